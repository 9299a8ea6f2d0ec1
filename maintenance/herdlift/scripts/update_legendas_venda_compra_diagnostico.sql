/* Captions the first templates seeded the wrong way round: task 117 is the
   exit to another farm (a sale) and 118 the entry from another farm (a
   purchase); diagnosis option 3 is the empty cow and 4 the pregnant one. A
   caption the farm changed itself is left as it is. */
UPDATE TAREFAS SET DESCRICAO = 'Venda' WHERE ID_TAREFA = 117 AND DESCRICAO = 'Compra';
UPDATE TAREFAS SET ES_CAPTION = 'Venta' WHERE ID_TAREFA = 117 AND ES_CAPTION = 'Compra';
UPDATE TAREFAS SET DESCRICAO = 'Compra' WHERE ID_TAREFA = 118 AND DESCRICAO = 'Venda';
UPDATE TAREFAS SET ES_CAPTION = 'Compra' WHERE ID_TAREFA = 118 AND ES_CAPTION = 'Venta';
UPDATE OPCOES SET DESCRICAO = 'Vazia' WHERE ID_OPCOES = 3 AND FG_ID_TAREFA = 104 AND DESCRICAO = 'Prenhe';
UPDATE OPCOES SET ES_CAPTION = 'Vacia' WHERE ID_OPCOES = 3 AND FG_ID_TAREFA = 104 AND ES_CAPTION = 'Prenada';
UPDATE OPCOES SET DESCRICAO = 'Prenhe' WHERE ID_OPCOES = 4 AND FG_ID_TAREFA = 104 AND DESCRICAO = 'Vazia';
UPDATE OPCOES SET ES_CAPTION = 'Prenada' WHERE ID_OPCOES = 4 AND FG_ID_TAREFA = 104 AND ES_CAPTION = 'Vacia';
/* A diagnosis card keeps the caption it was saved with: one saved as
   "Prenhe" under option 3 (or "Vazia" under 4) meant what its caption says,
   so it takes the option that now has that caption. */
UPDATE TABELA_PEAO SET FG_ID_OPCAO = IIF(FG_ID_OPCAO = 3, 4, 3)
WHERE FG_ID_TAREFA = 104 AND ((FG_ID_OPCAO = 3 AND TRIM(OPCAO) IN ('Prenhe', 'Prenada'))
    OR (FG_ID_OPCAO = 4 AND TRIM(OPCAO) IN ('Vazia', 'Vacia')));
