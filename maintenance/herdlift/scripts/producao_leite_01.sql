/* Milk production: the readings. */
CREATE TABLE PRODUCAO_LEITE (
    PK_PRODUCAO_LEITE       INTEGER NOT NULL,
    FG_ANIMAL               INTEGER,
    DATA                    DATE,
    HORA                    TIME,
    PRODUCAO                NUMERIC(15,4),
    FG_SITUACAO             INTEGER
);
