/* Transit guide number of a movement. */
ALTER TABLE MOVIMENTACOES ADD NUMERO_DE_GUIA VARCHAR(30);
