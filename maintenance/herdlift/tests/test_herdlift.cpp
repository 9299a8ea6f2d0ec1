// The schema upgrade on farm databases made from the template: which steps
// run, what the scripts leave, and how failures are reported.
#include "maintenance/herdlift/arquivoupdate.h"
#include "maintenance/herdlift/atualizador.h"
#include "maintenance/herdlift/legendascontraditorias.h"
#include "tests/support/apoiochute.h"
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "maintenance/herdlift/passos.h"
#include "maintenance/herdlift/roteiro.h"
#include "maintenance/herdlift/tfmupdate.h"
#include "core/dados/errobd.h"
#include "core/dados/motorbd.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/inicio/sinaisencerramento.h"
#include "maintenance/herdlift/conferencia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <set>

using namespace bovanta;
using namespace bovanta::herdlift;
using namespace bovanta::teste;

namespace {

QString pastaProgramas()
{
    // The folder the build installed the upgrade scripts to, read from the environment;
    // qEnvironmentVariable gives an empty string when the variable is not set.
    return qEnvironmentVariable("BOVANTA_PROGRAM_DIR");
}

// Puts the upgrade scripts the build installed into the test's program folder.
void instalarRoteiros(const QString &pasta)
{
    // A QDir over that folder; with an empty path QDir stands for the current folder.
    const QDir origem(pastaProgramas());
    // Only regular files ending in .sql are copied. QFile::copy does not overwrite, so a script of
    // the same name already in the test's folder stays as it is; tests that remove or rewrite a
    // script do it after this call.
    for (const QString &nome : origem.entryList({QStringLiteral("*.sql")}, QDir::Files))
        QFile::copy(origem.filePath(nome), QDir(pasta).filePath(nome));
}


// The rows of sql, each "v1|v2|..." trimmed, a null as empty.
QStringList consultar(const QSqlDatabase &banco, const QString &sql)
{
    return LinhasConsulta(banco, sql, QString(), true);
}

// Tables, columns (type, size, character set, null flag, default), indexes,
// key constraints and generators, each in name order: two databases with the
// same description have the same schema whatever the order of their columns.
QStringList Esquema(const QSqlDatabase &banco)
{
    // One row per user column: table, column, its domain's type, sub-type, length, scale,
    // precision, character length and set, the null flag (the column's own before its domain's, 0
    // when neither is set) and the default text cast from its blob so it compares as text. Ordered
    // by table then column name, so a column a step appended at the end gives the same row as the
    // one in its template place.
    QStringList d = consultar(banco, QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
        "COALESCE(F.RDB$FIELD_SUB_TYPE, 0), F.RDB$FIELD_LENGTH, COALESCE(F.RDB$FIELD_SCALE, 0), "
        "COALESCE(F.RDB$FIELD_PRECISION, 0), COALESCE(F.RDB$CHARACTER_LENGTH, 0), "
        "COALESCE(F.RDB$CHARACTER_SET_ID, 0), COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
        "CAST(COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE, '') AS VARCHAR(200)) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 2"));
    // One row per index segment, ordered by index name then segment position, so two indexes on
    // the same columns in another order differ. The LEFT JOIN keeps an expression index, which has
    // no segments, as a single row with empty position and field. Uniqueness, index type and
    // expression text are part of the row.
    d += consultar(banco, QStringLiteral(
        "SELECT 'INDEX', TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0), "
        "COALESCE(I.RDB$INDEX_TYPE, 0), CAST(COALESCE(I.RDB$EXPRESSION_SOURCE, '') AS VARCHAR(200)), "
        "S.RDB$FIELD_POSITION, TRIM(S.RDB$FIELD_NAME) "
        "FROM RDB$INDICES I LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 2, 7"));
    // Only primary, unique and foreign keys; NOT NULL and CHECK constraints are left out, NOT NULL
    // being seen through the null flag above. Each row also names the index that backs the key.
    d += consultar(banco, QStringLiteral(
        "SELECT 'CONSTRAINT', TRIM(RDB$CONSTRAINT_NAME), TRIM(RDB$CONSTRAINT_TYPE), TRIM(RDB$RELATION_NAME), "
        "TRIM(RDB$INDEX_NAME) FROM RDB$RELATION_CONSTRAINTS "
        "WHERE RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY') ORDER BY 2"));
    // Names only: a generator's current value is not read, so a farm's counters never make it
    // differ from the template.
    d += consultar(banco, QStringLiteral(
        "SELECT 'GENERATOR', TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 2"));
    // User collations with their character set and attributes, so a collation made with other
    // attributes shows as different.
    d += consultar(banco, QStringLiteral(
        "SELECT 'COLLATION', TRIM(RDB$COLLATION_NAME), RDB$CHARACTER_SET_ID, COALESCE(RDB$COLLATION_ATTRIBUTES, 0), "
        "CAST(COALESCE(RDB$SPECIFIC_ATTRIBUTES, '') AS VARCHAR(200)) FROM RDB$COLLATIONS "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 2"));
    // Rows of the first query start with a table name, the others with a fixed word, so a row of
    // one section cannot match a row of another; the sections keep this order in both databases
    // compared.
    return d;
}

// Every row of a table as "COLUMN=value" pairs in column-name order.
QStringList Linhas(const QSqlDatabase &banco, const QString &tabela, const QString &ordem)
{
    QStringList linhas;
    // The lambda gets each row of the table in the order of `ordem`, so two databases with the
    // same rows give the same list.
    ParaCadaLinha(banco, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tabela, ordem), [&](const QSqlQuery &q) {
        QStringList campos;
        // The record gives the field names, in the table's column order.
        const QSqlRecord r = q.record();
        // Each field as NAME=value; a null is written "<null>" so it differs from an empty text.
        for (int i = 0; i < r.count(); ++i)
            campos << r.fieldName(i) + QLatin1Char('=') + (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        // Sorting the pairs makes the row independent of column order: for ID=1 and CODIGO=A the
        // row is "CODIGO=A;ID=1" in both databases, even where a step appended CODIGO after other
        // columns.
        campos.sort();
        linhas << campos.join(QLatin1Char(';'));
    });
    return linhas;
}

// A table whose rows Dados compares, with the column its rows are read in order of.
struct TabelaReferencia { const char *tabela; const char *ordem; };
// The tables of fixed rows the scripts seed or change. Only these are compared row by row; every
// other table is compared only through its schema.
const TabelaReferencia TabelasReferencia[] = {
    {"FAZENDAS", "ID_FAZENDA"},           {"ERAS", "ID_ERAS"},
    {"GRAUS_DE_SANGUE", "ID_GRSANGUE"},   {"LABORATORIOS", "ID_LABORATORIO"},
    {"RACAS", "ID_RACA"},                 {"EVENTOS_SANITARIOS", "ID_EVENTO_SANITARIO"},
    {"TABELA_PEAO", "ID_TABELA_PEAO"},    {"OPCOES", "ID_OPCOES"},
    {"SITUACOES_PESAGENS", "ID_SITUACAO_PESAGEM"},
    {"TAREFAS", "ID_TAREFA"},
};

// Table name to its rows, so two databases' fixed rows compare in one EXPECT_EQ, and table by
// table where a test walks the map.
QMap<QString, QStringList> Dados(const QSqlDatabase &banco)
{
    QMap<QString, QStringList> m;
    // One query per table of TabelasReferencia, each through Linhas.
    for (const TabelaReferencia &t : TabelasReferencia)
        m.insert(QLatin1String(t.tabela), Linhas(banco, QLatin1String(t.tabela), QLatin1String(t.ordem)));
    return m;
}

// The statements run one by one in the order given; the order matters where one needs another gone
// first, such as an index before a column it covers.
void executarTodos(const QSqlDatabase &banco, const QStringList &comandos)
{
    for (const QString &c : comandos)
        executarSql(banco, c);
}

// One whole upgrade of the test database in its folder; `br` true picks the Brazilian scripts,
// false the Spanish variants, as the test of other countries shows.
ResultadoAtualizacao atualizar(BancoTeste &banco, bool br)
{
    // A new updater for each call, so no state is carried from one upgrade to the next.
    AtualizadorEsquema atualizador(banco.banco(), banco.pasta(), br);
    return atualizador.executar();
}

// What undoes each probed change of the template.
// A farm from before the reports read the herd in order through its indexes.
const QStringList IndicesOrdemAnimais{
    QStringLiteral("DROP INDEX IX_ANIMAIS_ORDEM_COD"),
    QStringLiteral("DROP INDEX IX_ANIMAIS_ORDEM_NOME"),
    QStringLiteral("DROP INDEX IX_ANIMAIS_ORDEM_COD_ES"),
    QStringLiteral("DROP INDEX IX_ANIMAIS_ORDEM_NOME_ES"),
};

// Applied to a template database, these make a farm from before every probed step. The session
// indexes go before the session columns they are on, and QTD_VIVOS_JUNTAR and ANIMAIS_QTD_VIVOS
// before the QTD_VIVOS table. The animals' order indexes are appended from IndicesOrdemAnimais.
const QStringList Remocoes = QStringList{
    QStringLiteral("DROP TABLE INVENTARIO"),
    QStringLiteral("ALTER TABLE ANIMAIS DROP DATA_REIDENTIFICACAO"),
    QStringLiteral("ALTER TABLE ANIMAIS DROP SISBOV_ANTERIOR"),
    QStringLiteral("ALTER TABLE ANIMAIS DROP LISTAR"),
    QStringLiteral("ALTER TABLE CATEGORIAS DROP SEXO"),
    QStringLiteral("ALTER TABLE FAZENDAS DROP TIPO_PESO"),
    QStringLiteral("ALTER TABLE ORIGEM_DESTINOS DROP SINIGAN"),
    QStringLiteral("DELETE FROM TABELA_PEAO WHERE TAG = 'EVE_PESA_ELETRO'"),
    QStringLiteral("DELETE FROM OPCOES WHERE ID_OPCOES IN (5, 6)"),
    QStringLiteral("ALTER TABLE DIAGNOSTICOS DROP OBSERVACAO"),
    QStringLiteral("ALTER TABLE FAZENDAS DROP USAR_ULTIMO_CAD"),
    QStringLiteral("ALTER TABLE FAZENDAS DROP LABEL_BRINCO"),
    QStringLiteral("ALTER TABLE MOVIMENTACOES DROP NUMERO_DE_GUIA"),
    QStringLiteral("DELETE FROM TAREFAS WHERE ID_TAREFA IN (117, 118)"),
    // the generator stays: its step must not stop at it
    QStringLiteral("DROP TABLE PRODUCAO_LEITE"),
    QStringLiteral("DROP TABLE SESSOES_TRABALHO"),
    // the records' session, its indexes and its generator, with the sessions
    QStringLiteral("DROP INDEX IX_PESAGENS_SESSAO"),
    QStringLiteral("DROP INDEX IX_DADOS_SANITARIOS_SESSAO"),
    QStringLiteral("DROP INDEX IX_COBERTURAS_SESSAO"),
    QStringLiteral("DROP INDEX IX_MOVIMENTACOES_EXT_SESSAO"),
    QStringLiteral("ALTER TABLE PESAGENS DROP FG_ID_SESSAO"),
    QStringLiteral("ALTER TABLE DADOS_SANITARIOS DROP FG_ID_SESSAO"),
    QStringLiteral("ALTER TABLE COBERTURAS DROP FG_ID_SESSAO"),
    QStringLiteral("ALTER TABLE MOVIMENTACOES_EXTERNAS DROP FG_ID_SESSAO"),
    QStringLiteral("ALTER TABLE MOVIMENTACOES_CURRAIS DROP FG_ID_SESSAO"),
    QStringLiteral("DROP GENERATOR GEN_SESSAO_TRABALHO"),
    QStringLiteral("DELETE FROM ERAS"),
    QStringLiteral("DELETE FROM RACAS WHERE CODIGO IN ('CRU', 'CAN')"),
    QStringLiteral("DELETE FROM EVENTOS_SANITARIOS WHERE CODIGO IN ('ANT', 'RAV')"),
    QStringLiteral("DELETE FROM GRAUS_DE_SANGUE"),
    QStringLiteral("DELETE FROM LABORATORIOS"),
    QStringLiteral("UPDATE TAREFAS SET DESCRICAO = 'raça' WHERE ID_TAREFA = 8"),
    QStringLiteral("ALTER TABLE MOVIMENTACOES_EXTERNAS DROP FG_ID_DESTINO"),
    QStringLiteral("DROP PROCEDURE QTD_VIVOS_JUNTAR"),
    QStringLiteral("DROP TRIGGER ANIMAIS_QTD_VIVOS"),
    QStringLiteral("DROP TABLE QTD_VIVOS"),
    // the first templates' captions of the diagnosis options, the wrong way round
    QStringLiteral("UPDATE OPCOES SET DESCRICAO = 'Prenhe', ES_CAPTION = 'Prenada' WHERE ID_OPCOES = 3"),
    QStringLiteral("UPDATE OPCOES SET DESCRICAO = 'Vazia', ES_CAPTION = 'Vacia' WHERE ID_OPCOES = 4"),
    QStringLiteral("DROP INDEX IX_COBERTURAS_TOURO"),
    QStringLiteral("DROP COLLATION UNICODE_ES_CI"),
    QStringLiteral("DROP INDEX IX_PESAGENS_ANIMAL_DATA"),
} + IndicesOrdemAnimais;

// The numbers of every step in the order PassosAtualizacao lists them: what a farm lacking every
// probed change must run.
std::vector<int> Todos()
{
    std::vector<int> v;
    // One entry per step, whatever its scripts.
    for (const Passo &p : PassosAtualizacao())
        v.push_back(p.numero);
    return v;
}

// The steps that run on every upgrade, even of a farm that already matches the template, as the
// current database's test shows.
const std::vector<int> Sempre{5, 13, 29};

// The country of the texts while it lives.
class PaisTeste
{
public:
    // Keeps the country in force and sets `pais` for as long as the object lives.
    explicit PaisTeste(const QString &pais) : m_antes(Pais) { Pais = pais; }
    // Puts the country back, so one case's country does not reach the next.
    ~PaisTeste() { Pais = m_antes; }
    // True only for exactly "br"; used as the upgrade's `br` argument.
    bool br() const { return Pais == QLatin1String("br"); }

private:
    QString m_antes;
};

// The database file's writes left to the system's pace instead of being
// flushed at each commit (the file closed).
void escritaSemEspera(const QString &arquivo)
{
    // gfix is looked up on the PATH; an empty result stops here with the package hint.
    const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    ASSERT_FALSE(gfix.isEmpty()) << "gfix (firebird3.0-utils) not found";
    QProcess p;
    // Switches the file to asynchronous writes. The file must not be open, which is why the caller
    // closes the database first.
    p.start(gfix, {QStringLiteral("-write"), QStringLiteral("async"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                   arquivo});
    // Up to 60000 ms. An ASSERT in this void helper only leaves the helper, so the caller wraps
    // the call in ASSERT_NO_FATAL_FAILURE to stop the test too.
    ASSERT_TRUE(p.waitForFinished(60000));
    // A non-zero exit shows the tool's error output.
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

} // namespace

TEST(HerdliftBanco, EveryScriptOfTheStepsShipsBesideTheProgram)
{
    // A set, so a script used by both countries or by two steps is checked once.
    std::set<QString> nomes;
    for (const Passo &p : PassosAtualizacao()) {
        // Both the Brazilian and the Spanish scripts of each step.
        for (bool br : {true, false}) {
            for (const QString &s : p.scriptsDoPais(br))
                nomes.insert(s);
        }
    }
    // Each name is looked for in the program folder, not the test's.
    for (const QString &nome : nomes)
        EXPECT_TRUE(QFileInfo(QDir(pastaProgramas()).filePath(nome)).isFile()) << nome.toStdString();
}

TEST(HerdliftBanco, CurrentDatabaseRunsOnlyTheStepsWithoutProbeAndStaysAsItWas)
{
    // A fresh test database, used here as the template itself.
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    // Taken before the upgrade: the steps that always run must change neither schema nor fixed
    // rows.
    const QStringList esquema = Esquema(banco.banco());
    const auto dados = Dados(banco.banco());

    const ResultadoAtualizacao r = atualizar(banco, true);
    ASSERT_TRUE(r.sucesso()) << r.passoFalho << ": " << r.erro.toStdString();
    // Only the steps that always run, since nothing probed is missing.
    EXPECT_EQ(r.executados, Sempre);
    EXPECT_EQ(Esquema(banco.banco()), esquema);
    EXPECT_EQ(Dados(banco.banco()), dados);
}

TEST(HerdliftBanco, SomeChangesMissingRunOnlyTheirStepsThenOnlyTheAlwaysSteps)
{
    // An untouched database: what the upgraded farm must match.
    BancoTeste modelo;
    BancoTeste banco;
    ASSERT_TRUE(banco.ok() && modelo.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    // Six probed changes undone: their steps must run, and besides them only those that always
    // run.
    executarTodos(banco.banco(), {QStringLiteral("DROP TABLE INVENTARIO"),
                                  QStringLiteral("ALTER TABLE ANIMAIS DROP LISTAR"),
                                  QStringLiteral("DELETE FROM OPCOES WHERE ID_OPCOES = 5"),
                                  QStringLiteral("DELETE FROM TAREFAS WHERE ID_TAREFA = 117"),
                                  QStringLiteral("DELETE FROM ERAS"),
                                  QStringLiteral("ALTER TABLE MOVIMENTACOES_EXTERNAS DROP FG_ID_DESTINO")});

    ResultadoAtualizacao r = atualizar(banco, true);
    ASSERT_TRUE(r.sucesso()) << r.passoFalho << ": " << r.erro.toStdString();
    // Six steps besides 5, 13 and 29; step 1 makes INVENTARIO, step 3 the LISTAR column and step
    // 20 the age classes, as other tests show.
    EXPECT_EQ(r.executados, (std::vector<int>{1, 3, 5, 9, 13, 16, 20, 28, 29}));
    EXPECT_EQ(Esquema(banco.banco()), Esquema(modelo.banco()));
    EXPECT_EQ(Dados(banco.banco()), Dados(modelo.banco()));

    // After the upgrade, a second run must find nothing to do and leave schema and rows as they
    // are.
    const QStringList esquema = Esquema(banco.banco());
    const auto dados = Dados(banco.banco());
    r = atualizar(banco, true);
    ASSERT_TRUE(r.sucesso()) << r.erro.toStdString();
    EXPECT_EQ(r.executados, Sempre);
    EXPECT_EQ(Esquema(banco.banco()), esquema);
    EXPECT_EQ(Dados(banco.banco()), dados);
}

// The bull index of the coverings, the Spanish collation of the reports, the
// animals' indexes in the reports' order, the weighings' index on the animal
// and the day; and a step cut short with its
// first change there and a later one missing, which the step's own check
// finds (the end check has nothing left to run again).
TEST(HerdliftBanco, AFarmWithoutAnIndexCollationOrAPartOfAStepGetsItFromThatStep)
{
    // Each case: what is undone and the one step that must put it back. The second animal-index
    // case drops only two of the four indexes, so a step runs for a part of it missing too; the
    // generator case drops only the generator, the session indexes and columns staying.
    const std::pair<QStringList, int> casos[] = {
        {{"DROP INDEX IX_COBERTURAS_TOURO"}, 32},
        {{"DROP COLLATION UNICODE_ES_CI"}, 37},
        {IndicesOrdemAnimais, 38},
        {{"DROP INDEX IX_ANIMAIS_ORDEM_NOME", "DROP INDEX IX_ANIMAIS_ORDEM_NOME_ES"}, 38},
        {{"DROP INDEX IX_INVENTARIO_LEITURA"}, 1},
        {{"DROP INDEX IX_MOVIMENTACOES_EXT_SESSAO", "ALTER TABLE MOVIMENTACOES_EXTERNAS DROP FG_ID_SESSAO",
          "ALTER TABLE MOVIMENTACOES_CURRAIS DROP FG_ID_SESSAO"}, 18},
        {{"DROP INDEX IX_COBERTURAS_SESSAO"}, 18},
        {{"DROP GENERATOR GEN_SESSAO_TRABALHO"}, 18},
        {{"ALTER TABLE SESSOES_TRABALHO DROP TOTAL_SANIT", "ALTER TABLE SESSOES_TRABALHO DROP TOTAL_MOV"}, 19},
        {{"DROP INDEX IX_PESAGENS_ANIMAL_DATA"}, 39},
    };
    BancoTeste modelo;
    ASSERT_TRUE(modelo.ok()) << modelo.erro().toStdString();
    for (const auto &[remocao, passo] : casos) {
        // Names the case's statements in any failure.
        SCOPED_TRACE(remocao.join(' ').toStdString());
        // A database of its own for each case, so no case sees another's removals.
        BancoTeste banco;
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        instalarRoteiros(banco.pasta());
        executarTodos(banco.banco(), remocao);
        // The removal must change the schema, or the case would prove nothing.
        ASSERT_NE(Esquema(banco.banco()), Esquema(modelo.banco()));

        ResultadoAtualizacao r = atualizar(banco, true);
        ASSERT_TRUE(r.sucesso()) << r.passoFalho << ": " << r.erro.toStdString();
        // The always-run steps plus the case's step, sorted because executados comes in step
        // order: for the collation {5, 13, 29, 37} stays as it is; for INVENTARIO's index {5, 13,
        // 29, 1} becomes {1, 5, 13, 29}.
        std::vector<int> esperados{5, 13, 29, passo};
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(r.executados, esperados);
        // faltavam lists what the end check found lacking; empty means the step's own check found
        // the gap.
        EXPECT_TRUE(r.faltavam.isEmpty()) << r.faltavam.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Esquema(banco.banco()), Esquema(modelo.banco()));
        // The repaired farm needs only the always-run steps.
        EXPECT_EQ(atualizar(banco, true).executados, Sempre);
    }
}

TEST(HerdliftBanco, EveryChangeMissingRunsEveryStepAndGivesTheCurrentSchema)
{
    BancoTeste modelo;
    BancoTeste banco;
    ASSERT_TRUE(banco.ok() && modelo.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    // Every probed change undone.
    executarTodos(banco.banco(), Remocoes);

    const ResultadoAtualizacao r = atualizar(banco, true);
    ASSERT_TRUE(r.sucesso()) << r.passoFalho << ": " << r.erro.toStdString();
    // Every step runs, in order.
    EXPECT_EQ(r.executados, Todos());
    EXPECT_EQ(Esquema(banco.banco()), Esquema(modelo.banco()));

    // The rows come back as the template has them, but for the caption of
    // task 10, which the old task renames leave in their own words.
    auto dados = Dados(banco.banco());
    // The template's rows, what the farm's must equal once task 10's caption is set.
    auto esperado = Dados(modelo.banco());
    // Task 10 keeps the words the older task renames left, without the accent.
    EXPECT_EQ(valorUnico(banco.banco(), QStringLiteral("SELECT DESCRICAO FROM TAREFAS WHERE ID_TAREFA = 10")).toString(),
              QStringLiteral("Brinco/Manejo Mae"));
    // The template's caption written in, so the comparison below covers every other row.
    executarSql(banco.banco(), QStringLiteral("UPDATE TAREFAS SET DESCRICAO = 'Manejo/Brinco Mãe' WHERE ID_TAREFA = 10"));
    // Read again after the caption change.
    dados = Dados(banco.banco());
    // Table by table, so a difference names its table.
    for (auto i = esperado.cbegin(); i != esperado.cend(); ++i)
        EXPECT_EQ(dados.value(i.key()), i.value()) << i.key().toStdString();

    // A second run finds nothing left to do.
    EXPECT_EQ(atualizar(banco, true).executados, Sempre);
}

TEST(HerdliftBanco, OtherCountriesGetTheSpanishVariants)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    // the CAN breed is there, the rabies vaccine is not
    executarTodos(banco.banco(), {QStringLiteral("ALTER TABLE FAZENDAS DROP LABEL_BRINCO"),
                                  QStringLiteral("DELETE FROM EVENTOS_SANITARIOS WHERE CODIGO = 'RAV'"),
                                  QStringLiteral("DELETE FROM GRAUS_DE_SANGUE")});

    // false: the Spanish variants of the scripts.
    const ResultadoAtualizacao r = atualizar(banco, false);
    ASSERT_TRUE(r.sucesso()) << r.passoFalho << ": " << r.erro.toStdString();
    // Step 25 brings the blood grades back; steps 14 and 24 the ear-tag label and the rabies
    // vaccine, each in Spanish text checked below.
    EXPECT_EQ(r.executados, (std::vector<int>{5, 13, 14, 24, 25, 29}));
    const QSqlDatabase bd = banco.banco();
    // The farm's ear-tag label in the Spanish wording.
    EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT LABEL_BRINCO FROM FAZENDAS")).toString(), QStringLiteral("Manejo/Caravana"));
    EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT DESCRICAO FROM EVENTOS_SANITARIOS WHERE CODIGO = 'RAV'")).toString(),
              QStringLiteral("RABIA"));
    EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT DESCRICAO FROM GRAUS_DE_SANGUE WHERE ID_GRSANGUE = 3")).toString(),
              QStringLiteral("MEDIA SANGRE"));
    // Tasks 9, 10 and 13 carry both captions: the Portuguese in DESCRICAO, the Spanish in
    // ES_CAPTION.
    EXPECT_EQ(consultar(bd, QStringLiteral("SELECT ID_TAREFA, DESCRICAO, ES_CAPTION FROM TAREFAS "
                                           "WHERE ID_TAREFA IN (9, 10, 13) ORDER BY 1")),
              (QStringList{QStringLiteral("9|Manejo/Brinco Pai|Manejo/Caravana Padre"),
                           QStringLiteral("10|Manejo/Brinco Mãe|Manejo/Caravana Madre"),
                           QStringLiteral("13|Manejo/Brinco|Manejo/Caravana")}));
}

TEST(HerdliftBanco, FixedRowsAreAddedOnlyWhereMissing)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    // bd is a const handle; the helpers take it by const reference.
    const QSqlDatabase bd = banco.banco();
    // a second weighing card (step 8 runs: not exactly one), breed 98 taken
    // by a breed of the farm's own, and the crossbred code gone
    executarTodos(bd, {QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_OPERACAO, FG_ID_TAREFA) "
                                      "VALUES (1001, 'EVE_PESA_ELETRO', 2, 101)"),
                       QStringLiteral("UPDATE RACAS SET CODIGO = 'MIN', DESCRICAO = 'MESTICA DA FAZENDA' WHERE ID_RACA = 98")});

    const ResultadoAtualizacao r = atualizar(banco, true);
    ASSERT_TRUE(r.sucesso()) << r.erro.toStdString();
    // Step 8 runs for the second card and step 21 for the breed row; neither overwrites what the
    // farm has.
    EXPECT_EQ(r.executados, (std::vector<int>{5, 8, 13, 21, 29}));
    // Still two cards: with more than one there, the step adds none.
    EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT COUNT(*) FROM TABELA_PEAO WHERE TAG = 'EVE_PESA_ELETRO'")).toInt(), 2)
        << "no third card";
    // Row 98 keeps the farm's own breed.
    EXPECT_EQ(valorUnico(bd, QStringLiteral("SELECT DESCRICAO FROM RACAS WHERE ID_RACA = 98")).toString(),
              QStringLiteral("MESTICA DA FAZENDA"));
    // CRU comes back under an id of 1000 or more, since 98 is taken.
    EXPECT_GE(valorUnico(bd, QStringLiteral("SELECT ID_RACA FROM RACAS WHERE CODIGO = 'CRU'")).toInt(), 1000);
}

// The sale and purchase tasks and the empty and pregnant diagnosis options
// the first templates captioned the wrong way round: a database that still
// has those captions gets the right ones, and its diagnosis cards keep
// meaning what their captions say; a caption the farm wrote itself stays.
TEST(HerdliftBanco, CaptionsSeededTheWrongWayRoundAreCorrected)
{
    // One database state, the captions and cards it must end with, and the contradicting captions
    // the upgrade must list, in that order.
    struct Caso
    {
        const char *nome;
        QStringList antes;
        QStringList tarefas;   // ID_TAREFA|DESCRICAO|ES_CAPTION of 117 and 118
        QStringList opcoes;    // ID_OPCOES|DESCRICAO|ES_CAPTION of 3 and 4
        QStringList cartoes;   // TAG|FG_ID_OPCAO of the diagnosis cards
        // Empty by default, for a case that must list nothing.
        QStringList legendas = {};   // what each contradicting caption starts with
    };
    // The old captions on tasks 117 and 118 and options 3 and 4, and three cards of task 104 saved
    // under them.
    const QStringList velhas{
        QStringLiteral("UPDATE TAREFAS SET DESCRICAO = 'Compra', ES_CAPTION = 'Compra' WHERE ID_TAREFA = 117"),
        QStringLiteral("UPDATE TAREFAS SET DESCRICAO = 'Venda', ES_CAPTION = 'Venta' WHERE ID_TAREFA = 118"),
        QStringLiteral("UPDATE OPCOES SET DESCRICAO = 'Prenhe', ES_CAPTION = 'Prenada' WHERE ID_OPCOES = 3"),
        QStringLiteral("UPDATE OPCOES SET DESCRICAO = 'Vazia', ES_CAPTION = 'Vacia' WHERE ID_OPCOES = 4"),
        // cards saved under the old captions, and one the farm saved as "Outra"
        QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO, OPCAO) "
                       "VALUES (901, 'C_PRENHE', 104, 3, 'Prenhe')"),
        QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO, OPCAO) "
                       "VALUES (902, 'C_VACIA', 104, 4, 'Vacia')"),
        QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO, OPCAO) "
                       "VALUES (903, 'C_OUTRA', 104, 3, 'Outra')"),
    };
    // The template's captions of tasks 117 and 118.
    const QStringList corretas{QStringLiteral("117|Venda|Venta"), QStringLiteral("118|Compra|Compra")};
    // In the first case the captions swap back and each card follows its caption: C_PRENHE, saved
    // on option 3 as "Prenhe", now points at option 4, which reads Prenhe; C_VACIA goes from 4 to
    // 3; C_OUTRA stays at 3. In the second the farm's own captions stay, and the one now saying
    // the opposite of its option is listed.
    const Caso casos[] = {
        {"legendas_velhas", velhas, corretas,
         {QStringLiteral("3|Vazia|Vacia"), QStringLiteral("4|Prenhe|Prenada")},
         {QStringLiteral("C_OUTRA|3"), QStringLiteral("C_PRENHE|4"), QStringLiteral("C_VACIA|3")}},
        {"legendas_da_fazenda",
         velhas + QStringList{QStringLiteral("UPDATE TAREFAS SET DESCRICAO = 'Saida p/ vizinho' WHERE ID_TAREFA = 117"),
                              QStringLiteral("UPDATE OPCOES SET ES_CAPTION = 'Preñada' WHERE ID_OPCOES = 3")},
         {QStringLiteral("117|Saida p/ vizinho|Venta"), QStringLiteral("118|Compra|Compra")},
         {QStringLiteral("3|Vazia|Preñada"), QStringLiteral("4|Prenhe|Prenada")},
         {QStringLiteral("C_OUTRA|3"), QStringLiteral("C_PRENHE|4"), QStringLiteral("C_VACIA|3")},
         {QStringLiteral("Diagnóstico, opção 3 (ES): \"Preñada\" - o cartão registra a vaca VAZIA")}},
        // Captions the farm wrote that say the opposite of the card are
        // listed, not rewritten; a negated or matching caption is not.
        {"legendas_contrarias_da_fazenda",
         QStringList{QStringLiteral("UPDATE OPCOES SET DESCRICAO = 'Prenhe confirmada' WHERE ID_OPCOES = 3"),
                     QStringLiteral("UPDATE OPCOES SET DESCRICAO = 'Não prenhe' WHERE ID_OPCOES = 6"),
                     QStringLiteral("UPDATE TAREFAS SET DESCRICAO = 'Compra de gado' WHERE ID_TAREFA = 117"),
                     QStringLiteral("UPDATE TAREFAS SET ES_CAPTION = 'Venta a vecino' WHERE ID_TAREFA = 117"),
                     QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO, OPCAO) "
                                    "VALUES (904, 'C_VAZIA4', 104, 4, 'Vazia de novo')")},
         {QStringLiteral("117|Compra de gado|Venta a vecino"), QStringLiteral("118|Compra|Compra")},
         {QStringLiteral("3|Prenhe confirmada|Vacia"), QStringLiteral("4|Prenhe|Prenada")},
         {QStringLiteral("C_VAZIA4|4")},
         {QStringLiteral("Diagnóstico, opção 3: \"Prenhe confirmada\" - o cartão registra a vaca VAZIA"),
          QStringLiteral("Tarefa 117: \"Compra de gado\" - o cartão registra a SAÍDA do animal"),
          QStringLiteral("Cartão C_VAZIA4 (Diagnóstico, opção 4): \"Vazia de novo\" - o cartão registra a vaca PRENHE")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        BancoTeste banco;
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        instalarRoteiros(banco.pasta());
        executarTodos(banco.banco(), c.antes);
        ResultadoAtualizacao r = atualizar(banco, true);
        ASSERT_TRUE(r.sucesso()) << r.passoFalho << ": " << r.erro.toStdString();
        // The step list is checked only where the old captions were seeded; step 31 is then the
        // one run besides 5, 13 and 29.
        if (c.antes.contains(velhas.first())) {
            EXPECT_EQ(r.executados, (std::vector<int>{5, 13, 29, 31}));
        }
        // Same count first, so the loop below cannot read past either list.
        ASSERT_EQ(r.legendasContraditorias.size(), c.legendas.size()) << r.legendasContraditorias.join(QLatin1Char('\n')).toStdString();
        // In order; each line must start with the expected text, the rest of it not compared.
        for (int i = 0; i < c.legendas.size(); ++i)
            EXPECT_TRUE(r.legendasContraditorias.at(i).startsWith(c.legendas.at(i))) << r.legendasContraditorias.at(i).toStdString();
        const QSqlDatabase bd = banco.banco();
        EXPECT_EQ(consultar(bd, QStringLiteral("SELECT ID_TAREFA, DESCRICAO, ES_CAPTION FROM TAREFAS "
                                               "WHERE ID_TAREFA IN (117, 118) ORDER BY 1")),
                  c.tarefas);
        EXPECT_EQ(consultar(bd, QStringLiteral("SELECT ID_OPCOES, DESCRICAO, ES_CAPTION FROM OPCOES "
                                               "WHERE ID_OPCOES IN (3, 4) ORDER BY 1")),
                  c.opcoes);
        // The cards of task 104, by tag.
        EXPECT_EQ(consultar(bd, QStringLiteral("SELECT TAG, FG_ID_OPCAO FROM TABELA_PEAO WHERE FG_ID_TAREFA = 104 "
                                               "ORDER BY 1")),
                  c.cartoes);
        // Corrected once: a second run leaves it.
        r = atualizar(banco, true);
        // A corrected database needs only the always-run steps.
        EXPECT_EQ(r.executados, Sempre);
    }
}

// A Spanish caption is read as the Portuguese one: "preñez" is "prenhez",
// "ingreso" an entry and "egreso" an exit; a negation ("não", "sin",
// "negativa") turns what it negates. Each caption on its own row of
// a fresh database; listed (true) or not.
TEST(HerdliftBanco, SpanishCaptionsAreReadAsThePortugueseOnes)
{
    struct Caso
    {
        const char *sql;
        bool listada;
    };
    // Each statement changes one caption or adds one card; true where the caption then says the
    // opposite of what its option or card records.
    const Caso casos[] = {
        {"UPDATE OPCOES SET ES_CAPTION = 'Preñez confirmada' WHERE ID_OPCOES = 3", true},
        {"UPDATE OPCOES SET ES_CAPTION = 'Preñez (ecografía)' WHERE ID_OPCOES = 6", true},
        {"UPDATE OPCOES SET DESCRICAO = 'Prenhez confirmada' WHERE ID_OPCOES = 3", true},
        {"UPDATE OPCOES SET ES_CAPTION = 'Vacía' WHERE ID_OPCOES = 4", true},
        {"UPDATE TAREFAS SET ES_CAPTION = 'Ingreso de animales' WHERE ID_TAREFA = 117", true},
        {"UPDATE TAREFAS SET ES_CAPTION = 'Egreso de animales' WHERE ID_TAREFA = 118", true},
        {"INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO, OPCAO) "
         "VALUES (905, 'C_ECO', 104, 6, 'Preñez por ecografía')", true},
        // A negation read the right way: a negative pregnancy is an empty cow.
        {"UPDATE OPCOES SET ES_CAPTION = 'Preñez negativa' WHERE ID_OPCOES = 4", true},
        {"UPDATE OPCOES SET DESCRICAO = 'Não prenhe' WHERE ID_OPCOES = 4", true},
        {"UPDATE OPCOES SET DESCRICAO = 'Não vazia' WHERE ID_OPCOES = 3", true},
        // Captions that say what the card does, negated or not.
        {"UPDATE OPCOES SET ES_CAPTION = 'Preñez confirmada' WHERE ID_OPCOES = 4", false},
        {"UPDATE OPCOES SET ES_CAPTION = 'Sin preñez' WHERE ID_OPCOES = 3", false},
        {"UPDATE OPCOES SET DESCRICAO = 'Gestação negativa' WHERE ID_OPCOES = 3", false},
        {"UPDATE OPCOES SET ES_CAPTION = 'Preñez positiva' WHERE ID_OPCOES = 4", false},
        {"UPDATE TAREFAS SET ES_CAPTION = 'Egreso de animales' WHERE ID_TAREFA = 117", false},
        {"UPDATE TAREFAS SET ES_CAPTION = 'Ingreso de animales' WHERE ID_TAREFA = 118", false},
    };
    // A fresh database without scripts: LegendasContraditorias reads it directly.
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    const QSqlDatabase bd = banco.banco();
    QString erro;
    // The baseline: each case must add one line to it or none.
    const QStringList semNada = LegendasContraditorias(bd, &erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        // bd is const and transaction() is not, so the same connection is fetched by name to open
        // a transaction.
        QSqlDatabase::database(bd.connectionName()).transaction();
        QSqlQuery q(bd);
        ASSERT_TRUE(q.exec(QString::fromUtf8(c.sql))) << q.lastError().text().toStdString();
        // Read inside the transaction, which sees its own uncommitted change.
        const QStringList linhas = LegendasContraditorias(bd, &erro);
        // Rolled back before the error check, so every case starts from the fresh rows.
        QSqlDatabase::database(bd.connectionName()).rollback();
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
        // One line more than the baseline when listed, the same count otherwise.
        EXPECT_EQ(linhas.size(), semNada.size() + (c.listada ? 1 : 0)) << linhas.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(HerdliftBanco, ADatabaseWithoutTheKeptHeadCountGetsItFilledFromAFreshCount)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    const QSqlDatabase bd = banco.banco();
    // The kept head count dropped with its trigger and procedure, both before the table, and
    // ORIGEM_DESTINOS row 2 added, used as the second farm below.
    executarTodos(bd, {QStringLiteral("DROP PROCEDURE QTD_VIVOS_JUNTAR"), QStringLiteral("DROP TRIGGER ANIMAIS_QTD_VIVOS"),
                       QStringLiteral("DROP TABLE QTD_VIVOS"),
                       QStringLiteral("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) "
                                      "VALUES (2, 'F2', 'OUTRA', 'S')")});
    // farm 1: three live (one without category), one dead, one sold; farm 2: one live
    const char *animais[][3] = {{"1", "1", "1"}, {"2", "1", "2"}, {"3", "1", "null"}, {"4", "1", "5"},
                                {"5", "1", "14"}, {"6", "2", "1"}};
    // Each triple is animal id, farm and category (or null).
    for (const auto &a : animais)
        executarSql(bd, QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) VALUES (%1, %2, %3)")
                            .arg(QLatin1String(a[0]), QLatin1String(a[1]), QLatin1String(a[2])));
    // The count kept for one farm: the sum of its QTD_VIVOS rows, 0 when it has none.
    const auto mantida = [&](int fazenda) {
        return valorUnico(bd, QStringLiteral("SELECT COALESCE(SUM(QUANTIDADE), 0) FROM QTD_VIVOS WHERE FG_ID_FAZENDA = %1")
                                  .arg(fazenda)).toInt();
    };

    ResultadoAtualizacao r = atualizar(banco, true);
    ASSERT_TRUE(r.sucesso()) << r.passoFalho << ": " << r.erro.toStdString();
    // Step 30 fills the count in from the animals.
    EXPECT_EQ(r.executados, (std::vector<int>{5, 13, 29, 30}));
    // Animals 1, 2 and 3 count on farm 1; 4 and 5 do not.
    EXPECT_EQ(mantida(1), 3);
    EXPECT_EQ(mantida(2), 1);

    // The trigger keeps it from now on, and the login's fold gives the same.
    executarTodos(bd, {QStringLiteral("UPDATE ANIMAIS SET FG_ID_CATEGORIA = 5 WHERE ID_ANIMAL = 1"),
                       QStringLiteral("UPDATE ANIMAIS SET FG_ID_FAZENDA = 2 WHERE ID_ANIMAL = 2"),
                       QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) VALUES (7, 2, 1)")});
    // Animal 1 to category 5 and animal 2 to farm 2 take two from farm 1: 3 - 2 = 1.
    EXPECT_EQ(mantida(1), 1);
    // Farm 2 gains animal 2 and the new animal 7: 1 + 2 = 3.
    EXPECT_EQ(mantida(2), 3);
    // The procedure's answer for farm 2 agrees with the kept count.
    EXPECT_EQ(valorUnico(bd, QStringLiteral("EXECUTE PROCEDURE QTD_VIVOS_JUNTAR(2)")).toInt(), 3);

    // A second run leaves the kept count alone.
    r = atualizar(banco, true);
    ASSERT_TRUE(r.sucesso()) << r.erro.toStdString();
    EXPECT_EQ(r.executados, Sempre);
    EXPECT_EQ(mantida(2), 3);
}

TEST(HerdliftBanco, StatementsOfObjectsThatExistAreSkipped)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    // The executor alone, without scripts: only whether each statement would be skipped.
    ExecutorRoteiro executor(banco.banco());
    struct Caso { const char *comando; bool aplicado; };
    // A leading comment does not hide the CREATE; CREATE SEQUENCE counts as a generator; a key
    // counts by its own name, not its table's. A widening counts as done when the column is at
    // least that wide: 50 and 40 are, 60 is not, so DESCRICAO is 50 to 59 wide. An UPDATE makes
    // nothing, so it is not skipped.
    const Caso casos[] = {
        {"CREATE TABLE ANIMAIS (X INTEGER)", true},
        {"create table nova_tabela (x integer)", false},
        {"/* a note */ CREATE TABLE ANIMAIS (X INTEGER)", true},
        {"ALTER TABLE ANIMAIS ADD LISTAR VARCHAR(1)", true},
        {"alter table animais add nova_coluna integer", false},
        {"ALTER TABLE PRODUCAO_LEITE ADD CONSTRAINT PK_PRODUCAO_LEITE PRIMARY KEY (PK_PRODUCAO_LEITE)", true},
        {"ALTER TABLE PRODUCAO_LEITE ADD CONSTRAINT PK_OUTRA PRIMARY KEY (PK_PRODUCAO_LEITE)", false},
        {"CREATE GENERATOR GEN_ANIMAL", true},
        {"CREATE SEQUENCE GEN_NOVO", false},
        {"CREATE DESCENDING INDEX IX_ANIMAIS_COD_ANIMAL_DESC ON ANIMAIS (COD_ANIMAL)", true},
        {"CREATE UNIQUE INDEX IX_NOVO ON ANIMAIS (TAG)", false},
        {"ALTER TABLE EVENTOS_SANITARIOS ALTER COLUMN DESCRICAO TYPE VARCHAR(50)", true},
        {"ALTER TABLE EVENTOS_SANITARIOS ALTER DESCRICAO TYPE VARCHAR(40)", true},
        {"ALTER TABLE EVENTOS_SANITARIOS ALTER COLUMN DESCRICAO TYPE VARCHAR(60)", false},
        {"UPDATE ANIMAIS SET LISTAR = 'N'", false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(executor.jaAplicado(QString::fromUtf8(c.comando)), c.aplicado) << c.comando;
}

TEST(HerdliftBanco, AMissingOrFailingScriptStopsTheUpgradeAtItsStep)
{
    struct Caso { const char *nome; bool apagar; const char *conteudo; const char *textoErro; };
    // The step-3 script gone, or one that fails on an unknown type: both must stop the upgrade at
    // step 3.
    const Caso casos[] = {
        {"missing", true, "", "alter_table_animais_listar.sql"},
        {"failing", false, "ALTER TABLE ANIMAIS ADD LISTAR TIPO_QUE_NAO_EXISTE;", "TIPO_QUE_NAO_EXISTE"},
    };
    for (const Caso &c : casos) {
        BancoTeste banco;
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        instalarRoteiros(banco.pasta());
        // The step-3 script in the test's folder, the one the upgrade reads.
        const QString roteiro = banco.pasta() + QStringLiteral("alter_table_animais_listar.sql");
        if (c.apagar)
            QFile::remove(roteiro);
        else
            EscreverArquivo(roteiro, c.conteudo);
        // INVENTARIO, LISTAR and the age classes undone, so steps 1, 3 and 20 are due.
        executarTodos(banco.banco(), {QStringLiteral("DROP TABLE INVENTARIO"),
                                      QStringLiteral("ALTER TABLE ANIMAIS DROP LISTAR"),
                                      QStringLiteral("DELETE FROM ERAS")});

        const ResultadoAtualizacao r = atualizar(banco, true);
        EXPECT_FALSE(r.sucesso()) << c.nome;
        EXPECT_EQ(r.passoFalho, 3) << c.nome;
        // Step 1 ran; step 3 stopped the upgrade.
        EXPECT_EQ(r.executados, (std::vector<int>{1})) << c.nome;
        // The error names the missing file or quotes the bad type from the statement.
        EXPECT_TRUE(r.erro.contains(QLatin1String(c.textoErro))) << c.nome << ": " << r.erro.toStdString();
        // The engine's English account goes to the log, not to the window.
        EXPECT_FALSE(r.erro.contains(QRegularExpression(QStringLiteral("\\b(error|unknown|token)\\b"),
                                                        QRegularExpression::CaseInsensitiveOption)))
            << c.nome << ": " << r.erro.toStdString();
        // Age classes still empty: step 20, after the failing step, did not run.
        EXPECT_EQ(valorUnico(banco.banco(), QStringLiteral("SELECT COUNT(*) FROM ERAS")).toInt(), 0)
            << c.nome << ": the steps after it did not run";
    }
}

// A step cut short after its first row (another user holds a row the step
// inserts; the server could as well be lost between two statements) leaves
// nothing of it, and the next run does the whole step, not "any row is
// there, so it is done".
TEST(HerdliftBanco, AStepCutAfterItsFirstRowLeavesNothingAndTheNextRunDoesItWhole)
{
    struct Caso
    {
        const char *nome;
        int passo;
        const char *tabela;
        const char *chave;
        int linhas;
        const char *retida;   // the row another user holds, uncommitted
    };
    // Each case: step, table, key column, how many rows the step inserts under keys 1 upward, and
    // the row another connection holds uncommitted under key 2.
    const Caso casos[] = {
        {"age classes", 20, "ERAS", "ID_ERAS", 4, "INSERT INTO ERAS (ID_ERAS, CODIGO, DESCRICAO) VALUES (2, 'X', 'X')"},
        {"blood grades", 25, "GRAUS_DE_SANGUE", "ID_GRSANGUE", 5,
         "INSERT INTO GRAUS_DE_SANGUE (ID_GRSANGUE, CODIGO, DESCRICAO) VALUES (2, 'X', 'X')"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        BancoTeste banco;
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        instalarRoteiros(banco.pasta());
        const QString tabela = QLatin1String(c.tabela);
        // Emptied, so the step is due.
        executarSql(banco.banco(), QStringLiteral("DELETE FROM ") + tabela);
        // Counts only the template's keys: ERAS must hold keys 1 to 4, GRAUS_DE_SANGUE 1 to 5.
        const QString contagem = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 BETWEEN 1 AND %3")
                                     .arg(tabela, QLatin1String(c.chave))
                                     .arg(c.linhas);

        // A second connection stands for another user.
        QSqlDatabase outro = banco.segundaConexao(QStringLiteral("outro_usuario"));
        ASSERT_TRUE(outro.isOpen());
        // A short lock wait, so the step's insert of key 2 fails soon instead of waiting on the
        // other transaction.
        DefinirEsperaBloqueio(1);
        ASSERT_TRUE(outro.transaction());
        executarSql(outro, QString::fromUtf8(c.retida));
        const ResultadoAtualizacao cortada = atualizar(banco, true);
        EXPECT_FALSE(cortada.sucesso());
        // The upgrade stops at the step that met the held row.
        EXPECT_EQ(cortada.passoFalho, c.passo);
        // Key 1, inserted before the refused row, is gone too: the step's rows are written
        // together or not at all.
        EXPECT_EQ(valorUnico(banco.banco(), QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(), 0)
            << "the rows before the refused one stayed";
        ASSERT_TRUE(outro.rollback());
        outro.close();
        // The handle is dropped before removeDatabase, which wants no open handles on that
        // connection.
        outro = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("outro_usuario"));
        // The lock wait back to 5 for the rest of the test.
        DefinirEsperaBloqueio(5);

        // The same cut as a farm of the old way left it: one row of the step
        // there, the others missing.
        executarSql(banco.banco(), QStringLiteral("DELETE FROM %1 WHERE %2 > 1").arg(tabela, QLatin1String(c.chave)));
        // Run again, the step must run whole.
        const ResultadoAtualizacao outra = atualizar(banco, true);
        ASSERT_TRUE(outra.sucesso()) << outra.erro.toStdString();
        // The step is among those run.
        EXPECT_NE(std::find(outra.executados.begin(), outra.executados.end(), c.passo), outra.executados.end());
        // Every key of the step is there.
        EXPECT_EQ(valorUnico(banco.banco(), contagem).toInt(), c.linhas);
    }
}

// The steps that add a column and fill it in, or add several things, are
// run again while a part of them is missing.
TEST(HerdliftBanco, AStepWithAPartMissingRunsAgain)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    // Four parts of three steps undone: 2, 14 and 16 must run besides those that always do.
    executarTodos(banco.banco(), {QStringLiteral("ALTER TABLE ANIMAIS DROP SISBOV_ANTERIOR"),
                                  QStringLiteral("UPDATE FAZENDAS SET LABEL_BRINCO = NULL"),
                                  QStringLiteral("UPDATE TAREFAS SET DESCRICAO = 'x' WHERE ID_TAREFA = 13"),
                                  QStringLiteral("DELETE FROM TAREFAS WHERE ID_TAREFA = 118")});
    const ResultadoAtualizacao r = atualizar(banco, true);
    ASSERT_TRUE(r.sucesso()) << r.erro.toStdString();
    EXPECT_EQ(r.executados, (std::vector<int>{2, 5, 13, 14, 16, 29}));
    // Every farm has its label again.
    EXPECT_EQ(valorUnico(banco.banco(), QStringLiteral("SELECT COUNT(*) FROM FAZENDAS WHERE LABEL_BRINCO IS NULL")).toInt(), 0);
    EXPECT_EQ(valorUnico(banco.banco(), QStringLiteral("SELECT DESCRICAO FROM TAREFAS WHERE ID_TAREFA = 13")).toString(),
              QStringLiteral("Manejo/Brinco"));
    // Task 118 is back.
    EXPECT_EQ(valorUnico(banco.banco(), QStringLiteral("SELECT COUNT(*) FROM TAREFAS WHERE ID_TAREFA = 118")).toInt(), 1);
    // The column is there again, read from the system tables.
    EXPECT_EQ(valorUnico(banco.banco(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE "
                                                       "RDB$RELATION_NAME = 'ANIMAIS' AND RDB$FIELD_NAME = 'SISBOV_ANTERIOR'"))
                  .toInt(),
              1);
}

// The end check on its own, after steps that passed for done: each thing
// the farm lacks of the template is named with the step that makes it, that
// step runs again, and the farm comes out as the template.
TEST(HerdliftBanco, TheEndCheckNamesWhatIsMissingAndRunsItsStepAgain)
{
    // Portuguese texts for the names compared below.
    PaisTeste pais(QStringLiteral("br"));
    struct Caso
    {
        QStringList remocao;
        QString nome;
        int passo;
    };
    // Each case undoes one thing a step makes, with the name the end check must give it and that
    // step.
    const Caso casos[] = {
        {{"ALTER TABLE SESSOES_TRABALHO DROP TOTAL_REP"}, "coluna SESSOES_TRABALHO.TOTAL_REP (passo 19)", 19},
        {{"DROP INDEX IX_PESAGENS_SESSAO"}, "índice IX_PESAGENS_SESSAO (passo 18)", 18},
        {{"DROP GENERATOR GEN_PRODUCAO_LEITE"}, "gerador GEN_PRODUCAO_LEITE (passo 17)", 17},
        {{"DELETE FROM LABORATORIOS WHERE ID_LABORATORIO = 1"},
         "linha fixa da tabela LABORATORIOS em que ID_LABORATORIO = 1 (passo 26)", 26},
    };
    BancoTeste modelo;
    ASSERT_TRUE(modelo.ok()) << modelo.erro().toStdString();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        BancoTeste banco;
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        instalarRoteiros(banco.pasta());
        executarTodos(banco.banco(), c.remocao);

        // Only the end check, called directly, so no step's own check finds the gap first.
        AtualizadorEsquema atualizador(banco.banco(), banco.pasta(), true);
        ResultadoAtualizacao r;
        // The result as if connected, which concluir is given here by hand.
        r.conectou = true;
        ASSERT_TRUE(atualizador.concluir(r)) << r.erro.toStdString();
        // Exactly this one thing lacking.
        EXPECT_EQ(r.faltavam, QStringList{c.nome});
        // Its step run once more.
        EXPECT_EQ(r.repetidos, std::vector<int>{c.passo});
        // faltando, what still lacks after the rerun, is empty.
        EXPECT_TRUE(r.faltando.isEmpty());
        // After the rerun the farm matches the template in schema and fixed rows.
        EXPECT_EQ(Esquema(banco.banco()), Esquema(modelo.banco()));
        EXPECT_EQ(Dados(banco.banco()), Dados(modelo.banco()));
    }

    // In a whole upgrade: the laboratory of the template deleted and one of
    // the farm's own there, so the step's check ("any laboratory") passes.
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    executarTodos(banco.banco(), {QStringLiteral("INSERT INTO LABORATORIOS (ID_LABORATORIO, CODIGO, DESCRICAO) "
                                                 "VALUES (2, 'LF', 'LAB DA FAZENDA')"),
                                  QStringLiteral("DELETE FROM LABORATORIOS WHERE ID_LABORATORIO = 1")});
    // The step's own check passes, so only the end check finds laboratory 1 missing.
    const ResultadoAtualizacao r = atualizar(banco, true);
    ASSERT_TRUE(r.sucesso()) << r.erro.toStdString();
    EXPECT_EQ(r.executados, Sempre);
    // Step 26 run again by the end check, outside the executed steps.
    EXPECT_EQ(r.repetidos, std::vector<int>{26});
    // Both rows: the template's back and the farm's own kept.
    EXPECT_EQ(consultar(banco.banco(), QStringLiteral("SELECT ID_LABORATORIO FROM LABORATORIOS ORDER BY 1")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

// What running its step again does not bring (an index on other columns, a
// column of another size, a thing no step makes, no template to compare
// with) fails the upgrade with its name, in the user's language.
TEST(HerdliftBanco, TheEndCheckFailsNamingWhatTheFarmStillLacks)
{
    struct Caso
    {
        const char *pais;
        QStringList antes;
        QStringList faltando;
        std::vector<int> repetidos;
        const char *inicioErro;
    };
    // Each case: country, what is done to the farm, what stays lacking, the steps the end check
    // reran, and how the error begins. An index of the same name on another column, a column wider
    // than the template's, and an index no step makes, the last in both languages.
    const Caso casos[] = {
        {"br",
         {"DROP INDEX IX_PESAGENS_SESSAO", "CREATE INDEX IX_PESAGENS_SESSAO ON PESAGENS (FG_ID_ANIMAL)"},
         {"índice IX_PESAGENS_SESSAO, diferente do modelo (passo 18)"},
         {18},
         "A atualização NÃO foi concluída: o banco de dados da fazenda continua diferente do modelo"},
        {"br",
         {"ALTER TABLE EVENTOS_SANITARIOS ALTER DESCRICAO TYPE VARCHAR(60)"},
         {"coluna EVENTOS_SANITARIOS.DESCRICAO, diferente do modelo (passo 5)"},
         {5},
         "A atualização NÃO foi concluída"},
        {"br",
         {"DROP INDEX IX_ANIMAIS_NOME_LPAD"},
         {"índice IX_ANIMAIS_NOME_LPAD (nenhum passo da atualização o cria)"},
         {},
         "A atualização NÃO foi concluída"},
        {"co",
         {"DROP INDEX IX_ANIMAIS_NOME_LPAD"},
         {"índice IX_ANIMAIS_NOME_LPAD (ningún paso de la actualización lo crea)"},
         {},
         "La actualización NO se ha completado: la base de datos de la finca sigue distinta del modelo"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.antes.join(' ').toStdString() + " / " + c.pais);
        // The country in force for this case only.
        PaisTeste pais(QLatin1String(c.pais));
        BancoTeste banco;
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        instalarRoteiros(banco.pasta());
        executarTodos(banco.banco(), c.antes);
        // br follows the country.
        const ResultadoAtualizacao r = atualizar(banco, pais.br());
        EXPECT_FALSE(r.sucesso());
        // Step 0: the failure comes from the end check, not from a step.
        EXPECT_EQ(r.passoFalho, 0);
        EXPECT_EQ(r.faltando, c.faltando);
        EXPECT_EQ(r.repetidos, c.repetidos);
        EXPECT_TRUE(r.erro.startsWith(QString::fromUtf8(c.inicioErro))) << r.erro.toStdString();
        // The error names the first thing lacking.
        EXPECT_TRUE(r.erro.contains(c.faltando.first())) << r.erro.toStdString();
        // And the database file, in the system's separators.
        EXPECT_TRUE(r.erro.contains(QDir::toNativeSeparators(banco.pasta() + QStringLiteral("BOVANTA.DAT"))))
            << r.erro.toStdString();
    }

    // Brazilian texts again for the last case.
    PaisTeste pais(QStringLiteral("br"));
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    // Without the database file the upgrade cannot connect.
    QFile::remove(banco.pasta() + QStringLiteral("BOVANTA.DAT"));
    const ResultadoAtualizacao r = atualizar(banco, true);
    EXPECT_FALSE(r.sucesso());
    // The whole error is the language text with the file's path in the system's separators.
    EXPECT_EQ(r.erro, TextoIdioma(1324).arg(QDir::toNativeSeparators(banco.pasta() + QStringLiteral("BOVANTA.DAT"))));
}

// Herdlift cut after any commit of a whole upgrade of an older farm (a
// schema statement, the rows of a step), as a lost server or a killed
// program leaves it, then run again, is done and ends as a fresh farm of
// the template; never called done with a part of a step missing.
TEST(HerdliftBanco, AnUpgradeCutAfterAnyCommitEndsAsTheTemplateWhenRunAgain)
{
    // The older farm, made once and copied for every cut. Its writes are
    // not flushed at each commit: the walk makes some thousands of them.
    BancoTeste velha;
    ASSERT_TRUE(velha.ok()) << velha.erro().toStdString();
    // The older farm: every probed change undone.
    executarTodos(velha.banco(), Remocoes);
    // Closed so gfix can change the file.
    velha.banco().close();
    // Stops the test if the helper's assertion failed.
    ASSERT_NO_FATAL_FAILURE(escritaSemEspera(velha.arquivo()));

    BancoTeste modelo;
    BancoTeste banco;
    ASSERT_TRUE(banco.ok() && modelo.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    // The template's schema, what every run must end with.
    const QStringList esquema = Esquema(modelo.banco());
    // A fresh copy of the older farm in place of the test database, reconnected; false when the
    // copy or the reconnection fails.
    const auto farmDaVelha = [&] {
        banco.banco().close();
        QFile::remove(banco.arquivo());
        const bool copiou = QFile::copy(velha.arquivo(), banco.arquivo());
        // Owner read and write set on the copy, whatever the source file allowed.
        QFile::setPermissions(banco.arquivo(), QFile::ReadOwner | QFile::WriteOwner);
        return copiou && banco.reconectar();
    };
    // The template is read once for all the runs.
    DescricaoEsquema descricaoModelo;
    {
        // Only for linhasFixas, which describing the template needs.
        AtualizadorEsquema a(banco.banco(), banco.pasta(), true);
        QString erro;
        // The template described once for all the runs.
        ASSERT_TRUE(DescreverModelo(BancoTeste::modelo(), a.linhasFixas(), descricaoModelo, erro)) << erro.toStdString();
    }
    // A new updater for each run, given that description instead of reading the template again.
    const auto atualizador = [&] {
        auto a = std::make_unique<AtualizadorEsquema>(banco.banco(), banco.pasta(), true);
        a->definirModelo(descricaoModelo);
        return a;
    };

    // The whole upgrade uncut: its commits are counted, its rows are what
    // every cut one must end with.
    ASSERT_TRUE(farmDaVelha()) << banco.erro().toStdString();
    // The uncut run's commits.
    int commits = 0;
    {
        auto a = atualizador();
        // aoConfirmar is called at each commit.
        a->aoConfirmar = [&] { ++commits; };
        const ResultadoAtualizacao r = a->executar();
        ASSERT_TRUE(r.sucesso()) << r.erro.toStdString();
        // Every step runs on the older farm.
        ASSERT_EQ(r.executados, Todos());
    }
    ASSERT_EQ(Esquema(banco.banco()), esquema);
    const auto dados = Dados(banco.banco());
    // More commits than steps: schema statements commit one by one besides each step's row
    // transaction.
    ASSERT_GT(commits, static_cast<int>(Todos().size()));

    // A type of its own, so EXPECT_THROW tells the cut from any other exception.
    struct Corte {};
    // k from 1 to commits: a cut after every commit, the last included.
    for (int k = 1; k <= commits; ++k) {
        SCOPED_TRACE("cut after commit " + std::to_string(k) + " of " + std::to_string(commits));
        ASSERT_TRUE(farmDaVelha()) << banco.erro().toStdString();
        {
            auto a = atualizador();
            int feitos = 0;
            // Throws out of executar at the k-th commit, leaving the database as a lost server
            // would after that commit.
            a->aoConfirmar = [&] {
                if (++feitos == k)
                    throw Corte{};
            };
            EXPECT_THROW(a->executar(), Corte);
        }
        // A fresh updater on the cut farm.
        const ResultadoAtualizacao r = atualizador()->executar();
        EXPECT_TRUE(r.sucesso()) << r.passoFalho << ": " << r.erro.toStdString();
        // Empty: no step had to wait for the end check.
        EXPECT_TRUE(r.repetidos.empty()) << "the steps' own checks find what the cut left out";
        // Schema and rows as after the uncut run.
        EXPECT_EQ(Esquema(banco.banco()), esquema);
        EXPECT_EQ(Dados(banco.banco()), dados);
    }
}

// Once the upgrade has run (and the database engine has taken the signals
// over), SIGTERM still closes the window and so ends the program.
TEST(HerdliftBanco, SigtermAfterTheUpgradeClosesTheWindow)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    GravadorMensagens gravador;
    // The window is given the signal handler object.
    SinaisEncerramento sinais;
    TfmUPDATE janela(banco.pasta(), &sinais);
    janela.show();
    // Clicking start runs the upgrade.
    QTest::mouseClick(janela.btINI, Qt::LeftButton);
    // Finished, the window still up.
    ASSERT_EQ(janela.mmMSG->toPlainText(), TextoFinalizado());
    ASSERT_TRUE(janela.isVisible());
    // Sends SIGTERM to this process; 0 means it was sent.
    ASSERT_EQ(::raise(SIGTERM), 0);
    // Up to 100 waits of 50 ms, 5 seconds in all, for the window to close.
    for (int i = 0; i < 100 && janela.isVisible(); ++i)
        QTest::qWait(50);
    EXPECT_FALSE(janela.isVisible());
}

TEST(HerdliftBanco, ScriptsAreReadFromTheProgramFolderNotTheWorkingFolder)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    // INVENTARIO gone, so step 1 runs.
    executarSql(banco.banco(), QStringLiteral("DROP TABLE INVENTARIO"));
    QTemporaryDir outra;
    // A bad script of the same name in another folder, made the working folder below.
    EscreverArquivo(outra.filePath(QStringLiteral("create_inventario.sql")), "CREATE TABLE INVENTARIO (X TIPO_RUIM);");
    const QString antes = QDir::currentPath();
    QDir::setCurrent(outra.path());
    // The upgrade given the test's folder; the result shows which script ran.
    const ResultadoAtualizacao r = AtualizarEsquema(banco.pasta(), true);
    // The working folder put back before any assertion can leave the test.
    QDir::setCurrent(antes);
    ASSERT_TRUE(r.sucesso()) << r.erro.toStdString();
    // Step 1 succeeded, so the good script of the test's folder ran, not the bad one.
    EXPECT_EQ(r.executados, (std::vector<int>{1, 5, 13, 29}));
}

TEST(HerdliftBanco, WindowShowsTheFinishedTextAndWritesTheConfiguredAddress)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    // The address file with a setting of its own, to see whether the window keeps it.
    EscreverArquivo(banco.pasta() + QStringLiteral("Pradelinko.Ini"), "PORTASERIAL=3\r\n");
    // Records the messages the program shows; it must stay empty.
    GravadorMensagens gravador;
    {
        TfmUPDATE janela(banco.pasta());
        // Without update.ini the version shows as X.X.X.
        EXPECT_EQ(janela.labeVersao->text(), QStringLiteral("BOVANTA X.X.X"));
        EXPECT_EQ(janela.mmMSG->toPlainText(), TextoInstrucoes());
        // btPRO stays disabled until the upgrade ends.
        EXPECT_FALSE(janela.btPRO->isEnabled());
        // iniciar runs the upgrade without a click.
        janela.iniciar();
        EXPECT_EQ(janela.mmMSG->toPlainText(), TextoFinalizado());
        EXPECT_TRUE(janela.btPRO->isEnabled());
        EXPECT_FALSE(janela.btINI->isEnabled());
        // Unchanged byte for byte.
        EXPECT_EQ(LerArquivo(banco.pasta() + QStringLiteral("Pradelinko.Ini")), QByteArray("PORTASERIAL=3\r\n"))
            << "no address configured: the file is not touched";
    }

    // update.ini: version, country, and an address on the third line.
    EscreverArquivo(banco.pasta() + QStringLiteral("update.ini"), "2.3.4\r\nbr\r\n192.0.2.10\r\n");
    TfmUPDATE janela(banco.pasta());
    EXPECT_EQ(janela.labeVersao->text(), QStringLiteral("BOVANTA 2.3.4"));
    janela.iniciar();
    EXPECT_EQ(janela.mmMSG->toPlainText(), TextoFinalizado());
    // The address appended as an IP line after the existing setting, with the same CRLF ends.
    EXPECT_EQ(LerArquivo(banco.pasta() + QStringLiteral("Pradelinko.Ini")), QByteArray("PORTASERIAL=3\r\nIP=192.0.2.10\r\n"));
    // No message recorded in either run.
    EXPECT_TRUE(gravador.textos.empty());
}

TEST(HerdliftBanco, WindowListsTheCaptionsThatContradictTheirCardOnScreenAndInTheLog)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    // A farm caption that contradicts task 117's card.
    executarSql(banco.banco(), QStringLiteral("UPDATE TAREFAS SET DESCRICAO = 'Compra de gado' WHERE ID_TAREFA = 117"));
    GravadorMensagens gravador;
    TfmUPDATE janela(banco.pasta());
    janela.iniciar();
    const QString texto = janela.mmMSG->toPlainText();
    // Listed after the finished text.
    EXPECT_TRUE(texto.startsWith(TextoFinalizado())) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Tarefa 117: \"Compra de gado\""))) << texto.toStdString();
    // The upgrade's log in the logs folder.
    const QStringList logs = QDir(banco.pasta() + QStringLiteral("logs")).entryList({QStringLiteral("Herdlift_*.log")});
    // One log for one run.
    ASSERT_EQ(logs.size(), 1);
    const QString log = QString::fromUtf8(LerArquivo(banco.pasta() + QStringLiteral("logs/") + logs.first()));
    EXPECT_TRUE(log.contains(QStringLiteral("Tarefa 117: \"Compra de gado\" - o cartão registra a SAÍDA"))) << log.toStdString();
    // The window gives the log's full path in the system's separators.
    EXPECT_TRUE(texto.contains(QDir::toNativeSeparators(QDir(banco.pasta()).absoluteFilePath(QStringLiteral("logs/") + logs.first()))));
    EXPECT_TRUE(gravador.textos.empty());
}

TEST(HerdliftBanco, WindowReportsAFailedConnectionOrStepInsteadOfSuccess)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    GravadorMensagens gravador;
    {
        // Step 4's script removed while its column is missing, so step 4 is due and cannot run.
        QFile::remove(banco.pasta() + QStringLiteral("alter_table_categorias_sexo.sql"));
        executarSql(banco.banco(), QStringLiteral("ALTER TABLE CATEGORIAS DROP SEXO"));
        TfmUPDATE janela(banco.pasta());
        janela.iniciar();
        EXPECT_NE(janela.mmMSG->toPlainText(), TextoFinalizado());
        // The step named in both languages.
        EXPECT_TRUE(janela.mmMSG->toPlainText().contains(QStringLiteral("Passo / Paso 4")));
        EXPECT_TRUE(janela.btPRO->isEnabled());
        // One message, naming the script.
        ASSERT_EQ(gravador.textos.size(), 1u);
        EXPECT_TRUE(gravador.textos[0].texto.contains(QStringLiteral("alter_table_categorias_sexo.sql")));
    }

    // Every step done but the farm not the template's: the window names what
    // it lacks and writes no address.
    {
        // The first part's message cleared.
        gravador.limpar();
        // The script back from the program folder.
        ASSERT_TRUE(QFile::copy(QDir(pastaProgramas()).filePath(QStringLiteral("alter_table_categorias_sexo.sql")),
                                banco.pasta() + QStringLiteral("alter_table_categorias_sexo.sql")));
        // An index no step makes, so only the end check can fail.
        executarSql(banco.banco(), QStringLiteral("DROP INDEX IX_ANIMAIS_NOME_LPAD"));
        // With an address configured, which must not be written on failure.
        EscreverArquivo(banco.pasta() + QStringLiteral("update.ini"), "2.3.4\r\nbr\r\n192.0.2.10\r\n");
        PaisTeste pais(QStringLiteral("br"));
        TfmUPDATE janela(banco.pasta());
        janela.iniciar();
        const QString texto = janela.mmMSG->toPlainText();
        // Neither the success text nor a step named.
        EXPECT_FALSE(texto.contains(QStringLiteral("Finalizado com sucesso"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("Passo / Paso"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("índice IX_ANIMAIS_NOME_LPAD"))) << texto.toStdString();
        EXPECT_TRUE(janela.btPRO->isEnabled());
        ASSERT_EQ(gravador.textos.size(), 1u);
        EXPECT_TRUE(gravador.textos[0].texto.contains(QStringLiteral("índice IX_ANIMAIS_NOME_LPAD")));
        // No address file written.
        EXPECT_FALSE(QFile::exists(banco.pasta() + QStringLiteral("Pradelinko.Ini")));
        // Removed so the last part runs without an address.
        QFile::remove(banco.pasta() + QStringLiteral("update.ini"));
    }

    gravador.limpar();
    // configuracoes.ini points the window at a database file that does not exist, so the
    // connection fails.
    EscreverArquivo(banco.pasta() + QStringLiteral("configuracoes.ini"),
             "[bdbanco]\ndatabasename=" + (banco.pasta() + QStringLiteral("nao_existe")).toUtf8() + "\nserver=\n");
    TfmUPDATE janela(banco.pasta());
    janela.iniciar();
    // The result shows the connection failed.
    EXPECT_FALSE(janela.resultado().conectou);
    // The window begins with the Portuguese failure text.
    EXPECT_TRUE(janela.mmMSG->toPlainText().startsWith(QStringLiteral("A atualização NÃO foi concluída")));
    EXPECT_EQ(gravador.textos.size(), 1u);
}

// A server lost under the upgrade: it stopped and is run again, in this
// program's words, never the main program's (typed values that stay on
// screen, a reconnection at the next action). A statement quoting a
// character no font draws (the U+FFFF of the reports' indexes) shows it
// written out, in the box and in the window.
TEST(HerdliftBanco, WindowTellsALostServerAndAnUndrawableCharacterInItsOwnWords)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    instalarRoteiros(banco.pasta());
    GravadorMensagens gravador;
    {
        // A step-3 script that fails and quotes U+FFFF in its default.
        EscreverArquivo(banco.pasta() + QStringLiteral("alter_table_animais_listar.sql"),
                        QStringLiteral("ALTER TABLE ANIMAIS ADD LISTAR TIPO_QUE_NAO_EXISTE DEFAULT '\uFFFF';").toUtf8());
        // LISTAR dropped so the step runs.
        executarSql(banco.banco(), QStringLiteral("ALTER TABLE ANIMAIS DROP LISTAR"));
        TfmUPDATE janela(banco.pasta());
        janela.iniciar();
        ASSERT_EQ(gravador.textos.size(), 1u);
        // The same check on the recorded message and the window.
        for (const QString &texto : {gravador.textos[0].texto, janela.mmMSG->toPlainText()}) {
            // The character written out as <U+FFFF>.
            EXPECT_TRUE(texto.contains(QStringLiteral("DEFAULT '<U+FFFF>'"))) << texto.toStdString();
            EXPECT_FALSE(texto.contains(QChar(0xFFFF)));
        }
    }

    // Once the window is made, the connection lost in the middle of a step
    // (the engine's code of a network failure, as every statement gets it
    // once the server is gone).
    const QSqlError perdida(QStringLiteral("Unable to execute query"), QStringLiteral("Error writing data to the connection."),
                            QSqlError::ConnectionError, QStringLiteral("335544726,-902"));
    // An error carrying the engine's code, read as this program's text.
    const QString texto = TextoErroLegivel(TextoErroBD(perdida));
    // The same text as the interrupted-upgrade message.
    EXPECT_EQ(texto, TextoErroLegivel(TextoMensagemErro(MensagemAtualizacaoInterrompida)));
    // Not the lost-connection message.
    EXPECT_NE(texto, TextoErroLegivel(TextoMensagemErro(MensagemConexaoPerdida)));
}
