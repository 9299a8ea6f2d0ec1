/*
 * Builds the ordered list of upgrade steps once and hands it out by reference; nothing here
 * touches a database. Small helpers fill a Passo for each kind of probe: a table missing from the
 * catalogue, a column missing from a table, a query with no row, with a row or with other than one
 * row, or no probe at all. pendente attaches a second query that is asked when the probe finds the
 * change already there, so a step cut short runs again. Each step names its common scripts, then
 * optional per-country scripts, and the task captions it sets afterwards.
 */
#include "maintenance/herdlift/passos.h"

namespace bovanta::herdlift {

namespace {

// Returns the table's name only when it is a user table. Views (which have a BLR) and system
// relations (flag neither 0 nor null) give no row, so a view with that name still counts as
// missing.
QString tabelaSistema(const char *tabela)
{
    return QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE (RDB$VIEW_BLR IS NULL) AND "
                          "(RDB$SYSTEM_FLAG = 0 OR RDB$SYSTEM_FLAG IS NULL) AND (RDB$RELATION_NAME = '%1')")
        .arg(QLatin1String(tabela));
}

// A ColunaAusente probe: the query lists every field of the table, and the step runs when none of
// those names equals nomeColuna. The table name goes into the SQL exactly as given, so it has to
// be the catalogue's stored form, e.g. "ANIMAIS".
Passo coluna(int n, const char *tabela, const char *nomeColuna, QStringList scripts)
{
    Passo p;
    p.numero = n;
    p.sonda = TipoSonda::ColunaAusente;
    p.sql = QStringLiteral("SELECT RDB$FIELD_NAME AS CAMPO FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1'")
                .arg(QLatin1String(tabela));
    p.coluna = QLatin1String(nomeColuna);
    p.scripts = std::move(scripts);
    return p;
}

// A step whose probe is a plain query of the given kind. No parameters, column or pendente are set
// here; callers add them afterwards when needed, as steps 16 and 25 do.
Passo consulta(int n, TipoSonda sonda, const char *sql, QStringList scripts)
{
    Passo p;
    p.numero = n;
    p.sonda = sonda;
    p.sql = QString::fromUtf8(sql);
    p.scripts = std::move(scripts);
    return p;
}

// A probe of the rest of a step: a row while the condition holds.
QString enquanto(const char *condicao)
{
    // The single row of RDB$DATABASE makes this return exactly one row when the condition is true
    // and none when it is false.
    return QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE ") + QLatin1String(condicao);
}

// The rest of a step that adds a column and fills it in the rows there.
QString semValor(const char *tabela, const char *nomeColuna)
{
    // A row comes back while any row of the table still has the column NULL. A step whose script
    // added the column but stopped before filling it, e.g. FAZENDAS.TIPO_PESO, therefore runs
    // again.
    return QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM %1 WHERE %2 IS NULL)")
        .arg(QLatin1String(tabela), QLatin1String(nomeColuna));
}

// Takes the step by value and returns it with pendente set, so it can wrap the other helpers
// inline, as in pendente(coluna(...), semValor(...)).
Passo pendente(Passo p, QString resto)
{
    p.pendente = std::move(resto);
    return p;
}

// A step with the Nenhuma probe: its one script is run again on every upgrade, whatever the
// database holds.
Passo sempre(int n, const char *script)
{
    Passo p;
    p.numero = n;
    p.scripts = {QLatin1String(script)};
    return p;
}

// Steps are listed in the order they run, and later probes look at what earlier steps make. For
// example, step 19 looks for a column of SESSOES_TRABALHO, the table whose absence step 18 probes
// for.
std::vector<Passo> montar()
{
    std::vector<Passo> passos;

    Passo p1 = consulta(1, TipoSonda::TabelaAusente,
                        "select rdb$relation_name from rdb$relations where rdb$system_flag= 0 and "
                        "rdb$relation_name  = 'INVENTARIO'",
                        {QStringLiteral("create_inventario.sql")});
    passos.push_back(p1);
    // The probe looks only at DATA_REIDENTIFICACAO, but two scripts run. The pendente asks again
    // while SISBOV_ANTERIOR is missing, so a run that stopped after the first script still gets
    // the second.
    passos.push_back(pendente(coluna(2, "ANIMAIS", "DATA_REIDENTIFICACAO",
                                     {QStringLiteral("alter_table_animais_data_reidentificacao.sql"),
                                      QStringLiteral("alter_table_animais_sisbov_anterior.sql")}),
                              enquanto("NOT EXISTS (SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                       "'ANIMAIS' AND RDB$FIELD_NAME = 'SISBOV_ANTERIOR')")));
    passos.push_back(pendente(coluna(3, "ANIMAIS", "LISTAR", {QStringLiteral("alter_table_animais_listar.sql")}),
                              semValor("ANIMAIS", "LISTAR")));
    passos.push_back(coluna(4, "CATEGORIAS", "SEXO", {QStringLiteral("alter_table_categorias_sexo.sql")}));
    passos.push_back(sempre(5, "alter_table_eventos_sanitarios_desc_30_para_50.sql"));
    passos.push_back(pendente(coluna(6, "FAZENDAS", "TIPO_PESO", {QStringLiteral("alter_fazendas_tipo_peso.sql")}),
                              semValor("FAZENDAS", "TIPO_PESO")));
    passos.push_back(coluna(7, "ORIGEM_DESTINOS", "SINIGAN", {QStringLiteral("alter_table_origem_destino_sinigan.sql")}));
    // With ContagemDiferenteDeUm, the step runs when no row carries the tag EVE_PESA_ELETRO and
    // also when two or more rows do.
    passos.push_back(consulta(8, TipoSonda::ContagemDiferenteDeUm,
                              "SELECT ID_TABELA_PEAO FROM TABELA_PEAO WHERE TAG = 'EVE_PESA_ELETRO'",
                              {QStringLiteral("insert_tabela_peao_pesagem_de_balanca.sql")}));
    // The step runs unless exactly one option row has ID 5; step 11 does the same for ID 6.
    passos.push_back(consulta(9, TipoSonda::ContagemDiferenteDeUm, "SELECT ID_OPCOES FROM opcoes WHERE ID_OPCOES = 5",
                              {QStringLiteral("insert_opcoes_prenhez_em_dias.sql")}));
    passos.push_back(coluna(10, "DIAGNOSTICOS", "OBSERVACAO", {QStringLiteral("alter_table_diagnosticos_observacao.sql")}));
    passos.push_back(consulta(11, TipoSonda::ContagemDiferenteDeUm, "SELECT ID_OPCOES FROM opcoes WHERE ID_OPCOES = 6",
                              {QStringLiteral("insert_opcoes_prenhez_vazia_com_obs.sql")}));
    passos.push_back(pendente(coluna(12, "FAZENDAS", "USAR_ULTIMO_CAD",
                                     {QStringLiteral("alter_fazendas_ultimo_cadastro.sql")}),
                              semValor("FAZENDAS", "USAR_ULTIMO_CAD")));
    // A Nenhuma step like 5 and 29: its script runs on every upgrade.
    passos.push_back(sempre(13, "update_tarefas_id14.sql"));

    // Country-split step. The common script adds LABEL_BRINCO, then the "br" or the other
    // initialising script fills it. After that, the captions of tasks 13, 10 and 9 are set: in
    // DESCRICAO for "br" and in ES_CAPTION for other countries.
    Passo p14 = pendente(coluna(14, "FAZENDAS", "LABEL_BRINCO", {QStringLiteral("alter_fazendas_label_brinco.sql")}),
                         semValor("FAZENDAS", "LABEL_BRINCO"));
    p14.scriptsBr = {QStringLiteral("alter_fazendas_label_brinco_inicializa_br.sql")};
    p14.scriptsOutros = {QStringLiteral("alter_fazendas_label_brinco_inicializa_es.sql")};
    p14.renomesBr = {{false, 13, QStringLiteral("Manejo/Brinco")},
                     {false, 10, QStringLiteral("Manejo/Brinco Mãe")},
                     {false, 9, QStringLiteral("Manejo/Brinco Pai")}};
    p14.renomesOutros = {{true, 13, QStringLiteral("Manejo/Caravana")},
                         {true, 10, QStringLiteral("Manejo/Caravana Madre")},
                         {true, 9, QStringLiteral("Manejo/Caravana Padre")}};
    passos.push_back(p14);

    passos.push_back(coluna(15, "MOVIMENTACOES", "NUMERO_DE_GUIA", {QStringLiteral("alter_movimentacoes_numero_de_guia.sql")}));
    // :P00 is bound from parametros, so the probe looks for task 117. The pendente keeps the step
    // coming back until both 117 and 118 exist, because the two insert scripts could stop between
    // them.
    Passo p16 = consulta(16, TipoSonda::SemLinha, "select id_tarefa from tarefas where id_tarefa = :P00",
                         {QStringLiteral("insert_tarefas_venda.sql"), QStringLiteral("insert_tarefas_compra.sql")});
    p16.parametros = {117};
    p16.pendente = enquanto("(SELECT COUNT(*) FROM TAREFAS WHERE ID_TAREFA IN (117, 118)) < 2");
    passos.push_back(p16);

    QStringList leite;
    // Builds producao_leite_01.sql to producao_leite_06.sql: width 2, base 10, padded with '0', so
    // i = 1 gives "01".
    for (int i = 1; i <= 6; ++i)
        leite << QStringLiteral("producao_leite_%1.sql").arg(i, 2, 10, QLatin1Char('0'));
    Passo p17;
    p17.numero = 17;
    p17.sonda = TipoSonda::TabelaAusente;
    p17.sql = tabelaSistema("PRODUCAO_LEITE");
    p17.scripts = leite;
    // The six scripts make more than the table, so the pendente reruns the step while task 119 or
    // weighing situation 1 is missing.
    p17.pendente = enquanto("NOT EXISTS (SELECT 1 FROM TAREFAS WHERE ID_TAREFA = 119) OR "
                            "NOT EXISTS (SELECT 1 FROM SITUACOES_PESAGENS WHERE ID_SITUACAO_PESAGEM = 1)");
    passos.push_back(p17);
    Passo p18;
    p18.numero = 18;
    p18.sonda = TipoSonda::TabelaAusente;
    p18.sql = tabelaSistema("SESSOES_TRABALHO");
    p18.scripts = {QStringLiteral("atualizador_2_0_0.sql")};
    passos.push_back(p18);

    passos.push_back(coluna(19, "SESSOES_TRABALHO", "TOTAL_PES", {QStringLiteral("2_0_1_Sessao.sql")}));
    // Every age class and every blood grade the step adds, not any one of them.
    passos.push_back(pendente(consulta(20, TipoSonda::SemLinha, "SELECT ID_ERAS FROM ERAS", {QStringLiteral("2_0_1_Eras.sql")}),
                              enquanto("(SELECT COUNT(*) FROM ERAS WHERE ID_ERAS BETWEEN 1 AND 4) < 4")));
    // Steps 21 to 23 find their row by CODIGO, so each one runs only while no row carries its
    // code.
    passos.push_back(consulta(21, TipoSonda::SemLinha, "SELECT ID_RACA FROM RACAS WHERE CODIGO = 'CRU'",
                              {QStringLiteral("2_0_1_Raca_Cruzado.sql")}));
    passos.push_back(consulta(22, TipoSonda::SemLinha, "SELECT ID_RACA FROM RACAS WHERE CODIGO = 'CAN'",
                              {QStringLiteral("2_0_1_Raca_Canchim.sql")}));
    passos.push_back(consulta(23, TipoSonda::SemLinha,
                              "SELECT ID_EVENTO_SANITARIO FROM EVENTOS_SANITARIOS WHERE CODIGO = 'ANT'",
                              {QStringLiteral("2_0_1_Antibiotico.sql")}));
    // This step has no common scripts: only 2_0_1_Raiva.sql for "br" or 2_0_1_Raiva_es.sql
    // otherwise.
    Passo p24 = consulta(24, TipoSonda::SemLinha,
                         "SELECT ID_EVENTO_SANITARIO FROM EVENTOS_SANITARIOS WHERE CODIGO = 'RAV'", {});
    p24.scriptsBr = {QStringLiteral("2_0_1_Raiva.sql")};
    p24.scriptsOutros = {QStringLiteral("2_0_1_Raiva_es.sql")};
    passos.push_back(p24);
    // The probe fires only on an empty table. The pendente then reruns the step while any of
    // grades 1 to 5 is missing, as step 20 does for ERAS 1 to 4.
    Passo p25 = consulta(25, TipoSonda::SemLinha, "SELECT ID_GRSANGUE FROM GRAUS_DE_SANGUE", {});
    p25.scriptsBr = {QStringLiteral("2_0_1_Graus.sql")};
    p25.scriptsOutros = {QStringLiteral("2_0_1_Graus_es.sql")};
    p25.pendente = enquanto("(SELECT COUNT(*) FROM GRAUS_DE_SANGUE WHERE ID_GRSANGUE BETWEEN 1 AND 5) < 5");
    passos.push_back(p25);
    passos.push_back(consulta(26, TipoSonda::SemLinha, "SELECT ID_LABORATORIO FROM LABORATORIOS",
                              {QStringLiteral("2_0_1_Lab.sql")}));

    // ComLinha: the step runs while a task is still described 'raça', and it has no scripts, only
    // renames. The same list goes to both countries, so entries with espanhol false set DESCRICAO
    // and those with true set ES_CAPTION, whatever the country.
    Passo p27 = consulta(27, TipoSonda::ComLinha, "select descricao from tarefas where descricao = 'raça'", {});
    const std::vector<RenomeTarefa> renomes27{
        {false, 8, QStringLiteral("Raca")},
        {false, 15, QStringLiteral("Castracao")},
        {false, 16, QStringLiteral("Remarcacao")},
        {false, 102, QStringLiteral("Inseminacao")},
        {false, 104, QStringLiteral("Diagnostico")},
        {false, 10, QStringLiteral("Brinco/Manejo Mae")},
        {false, 119, QStringLiteral("Producao Leite")},
        {true, 15, QStringLiteral("Castracion")},
        {true, 102, QStringLiteral("Inseminacion")},
        {true, 104, QStringLiteral("Diagnostico")},
        {true, 119, QStringLiteral("Produccion de leche")},
    };
    p27.renomesBr = renomes27;
    p27.renomesOutros = renomes27;
    passos.push_back(p27);

    passos.push_back(coluna(28, "MOVIMENTACOES_EXTERNAS", "FG_ID_DESTINO", {QStringLiteral("2_0_8_Mov_Externa.sql")}));
    passos.push_back(sempre(29, "update_tarefas_id-1.sql"));
    // The live head count kept by the animals' changes: the table, its
    // trigger and the folding procedure, then the table filled from a fresh
    // count of each farm.
    Passo p30 = consulta(30, TipoSonda::SemLinha,
                         "SELECT 1 FROM RDB$DATABASE WHERE "
                         "EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'QTD_VIVOS') AND "
                         "EXISTS (SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'ANIMAIS_QTD_VIVOS') AND "
                         "EXISTS (SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'QTD_VIVOS_JUNTAR')",
                         {QStringLiteral("06_quantidade_vivos.sql"), QStringLiteral("quantidade_vivos_contagem.sql")});
    // the count of a farm with live animals is there
    p30.pendente = QStringLiteral(
        "SELECT FIRST 1 1 FROM ANIMAIS A WHERE A.FG_ID_FAZENDA IS NOT NULL "
        "AND (A.FG_ID_CATEGORIA IS NULL OR A.FG_ID_CATEGORIA NOT IN (5, 14)) "
        "AND NOT EXISTS (SELECT 1 FROM QTD_VIVOS Q WHERE Q.FG_ID_FAZENDA = A.FG_ID_FAZENDA)");
    passos.push_back(p30);
    // The sale and purchase tasks and the empty and pregnant diagnosis
    // options the first templates captioned the wrong way round, and the
    // diagnosis cards saved under those captions.
    passos.push_back(consulta(31, TipoSonda::ComLinha,
                              "SELECT 1 FROM RDB$DATABASE WHERE "
                              "EXISTS (SELECT 1 FROM TAREFAS WHERE (ID_TAREFA = 117 AND (DESCRICAO = 'Compra' "
                              "OR ES_CAPTION = 'Compra')) OR (ID_TAREFA = 118 AND (DESCRICAO = 'Venda' "
                              "OR ES_CAPTION = 'Venta'))) OR "
                              "EXISTS (SELECT 1 FROM OPCOES WHERE FG_ID_TAREFA = 104 AND ((ID_OPCOES = 3 AND "
                              "(DESCRICAO = 'Prenhe' OR ES_CAPTION = 'Prenada')) OR (ID_OPCOES = 4 AND "
                              "(DESCRICAO = 'Vazia' OR ES_CAPTION = 'Vacia')))) OR "
                              "EXISTS (SELECT 1 FROM TABELA_PEAO WHERE FG_ID_TAREFA = 104 AND ((FG_ID_OPCAO = 3 "
                              "AND TRIM(OPCAO) IN ('Prenhe', 'Prenada')) OR (FG_ID_OPCAO = 4 AND TRIM(OPCAO) "
                              "IN ('Vazia', 'Vacia'))))",
                              {QStringLiteral("update_legendas_venda_compra_diagnostico.sql")}));
    // The coverings' index on their bull, which the bull follow-up report
    // reads them by.
    passos.push_back(consulta(32, TipoSonda::SemLinha,
                              "SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_COBERTURAS_TOURO'",
                              {QStringLiteral("indice_coberturas_touro.sql")}));
    // The Spanish order of texts the reports' statements sort by.
    passos.push_back(consulta(37, TipoSonda::SemLinha,
                              "SELECT 1 FROM RDB$COLLATIONS WHERE RDB$COLLATION_NAME = 'UNICODE_ES_CI'",
                              {QStringLiteral("07_colacoes.sql")}));
    // The animals' indexes in the reports' order by animal, through which
    // the reports on the whole herd hand their first page at once.
    passos.push_back(consulta(38, TipoSonda::SemLinha,
                              "SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_ANIMAIS_ORDEM_COD'",
                              {QStringLiteral("08_indices_relatorios.sql")}));
    // The weighings' index on the animal and the day, through which the
    // downloads read each animal's weighings of the file's days.
    passos.push_back(consulta(39, TipoSonda::SemLinha,
                              "SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_PESAGENS_ANIMAL_DATA'",
                              {QStringLiteral("indice_pesagens_animal_data.sql")}));
    return passos;
}

} // namespace

// Built on the first call and kept for the life of the program. A static local is initialised only
// once, even with several threads, and every caller gets the same list.
const std::vector<Passo> &PassosAtualizacao()
{
    static const std::vector<Passo> passos = montar();
    return passos;
}

} // namespace bovanta::herdlift
