/* Tag readings of the inventory function of the reader. */
CREATE TABLE INVENTARIO (
    FG_ID_ANIMAL            INTEGER,
    FG_ID_FAZENDA           INTEGER,
    DATA_LEITURA            DATE,
    HORA_LEITURA            TIME,
    DATA_DOWNLOAD           DATE
);
CREATE INDEX IX_INVENTARIO_LEITURA ON INVENTARIO (FG_ID_ANIMAL, FG_ID_FAZENDA, DATA_LEITURA);
