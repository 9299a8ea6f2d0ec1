/* What the farm calls its management numbers. */
ALTER TABLE FAZENDAS ADD LABEL_BRINCO VARCHAR(30);
