/* The kept head count of each farm from a fresh count of its live animals
   (category neither dead, 5, nor sold, 14, or empty): one row per farm. */
DELETE FROM QTD_VIVOS;

INSERT INTO QTD_VIVOS (FG_ID_FAZENDA, QUANTIDADE)
    SELECT FG_ID_FAZENDA, COUNT(*) FROM ANIMAIS
    WHERE FG_ID_FAZENDA IS NOT NULL
      AND (FG_ID_CATEGORIA IS NULL OR FG_ID_CATEGORIA NOT IN (5, 14))
    GROUP BY FG_ID_FAZENDA;
