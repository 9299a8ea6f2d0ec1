/* Notes of a pregnancy diagnosis. */
ALTER TABLE DIAGNOSTICOS ADD OBSERVACAO VARCHAR(500);
