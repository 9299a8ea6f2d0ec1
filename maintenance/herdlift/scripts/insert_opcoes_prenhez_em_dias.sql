/* Diagnosis option: pregnant, with the days of gestation. */
INSERT INTO OPCOES (ID_OPCOES, FG_ID_TAREFA, DESCRICAO, ES_CAPTION)
SELECT 5, 104, 'Prenhe em dias', 'Prenada en dias' FROM RDB$DATABASE
WHERE NOT EXISTS (SELECT 1 FROM OPCOES WHERE ID_OPCOES = 5);
