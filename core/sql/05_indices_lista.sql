/* Indexes that let the animal list show its first rows at once in its two
   orderings on the animal's own columns (internal number, and management
   number compared as a 30-character zero-padded text), ascending and
   descending, without sorting the whole herd first. */

CREATE DESCENDING INDEX IX_ANIMAIS_COD_ANIMAL_DESC ON ANIMAIS (COD_ANIMAL);
CREATE INDEX IX_ANIMAIS_NOME_LPAD ON ANIMAIS COMPUTED BY (LPAD(NOME, 30, '0'));
CREATE DESCENDING INDEX IX_ANIMAIS_NOME_LPAD_DESC ON ANIMAIS COMPUTED BY (LPAD(NOME, 30, '0'));

COMMIT;
