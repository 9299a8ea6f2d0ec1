/* Indexes that let the reports by animal hand their first rows at once:
   each holds the sort item the reports order the animals by (the internal
   number or the management name in the language's order, a text ending in
   U+FFFF under UNICODE_CI; on a Spanish farm with Ñ written as N followed by
   U+FFFF), so the engine reads the herd in that order through the index
   instead of sorting it whole before the first row. Each expression is the
   very text the reports' statements order by. */

CREATE INDEX IX_ANIMAIS_ORDEM_COD ON ANIMAIS COMPUTED BY ((COALESCE(COD_ANIMAL, '') || '￿') COLLATE UNICODE_CI);
CREATE INDEX IX_ANIMAIS_ORDEM_NOME ON ANIMAIS COMPUTED BY ((COALESCE(NOME, '') || '￿') COLLATE UNICODE_CI);
CREATE INDEX IX_ANIMAIS_ORDEM_COD_ES ON ANIMAIS COMPUTED BY ((REPLACE(REPLACE(REPLACE(REPLACE(COALESCE(COD_ANIMAL, ''), 'Ñ', 'N￿'), 'ñ', 'N￿'), 'Ñ', 'N￿'), 'ñ', 'N￿') || '￿') COLLATE UNICODE_CI);
CREATE INDEX IX_ANIMAIS_ORDEM_NOME_ES ON ANIMAIS COMPUTED BY ((REPLACE(REPLACE(REPLACE(REPLACE(COALESCE(NOME, ''), 'Ñ', 'N￿'), 'ñ', 'N￿'), 'Ñ', 'N￿'), 'ñ', 'N￿') || '￿') COLLATE UNICODE_CI);

COMMIT;
