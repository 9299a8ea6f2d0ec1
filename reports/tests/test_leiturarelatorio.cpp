// A report's rows read on a thread of their own while the report lays out
// those already read: the rows in order across blocks, values by column
// name; a row the database cannot give stops the reading with its error
// after the rows before it; a statement that does not run; a reading left
// half way gives the connection back. Through the report frame: a kind that
// lays its rows out as they come gets a preview, message 63 for no rows,
// and a failure half way is shown with no preview.
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "reports/filtro/construtorrelatorio.h"
#include "reports/filtro/leiturarelatorio.h"
#include "core/dados/consulta.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;

namespace {

// The numbers 1 to 1000 (two blocks of the reading), the reciprocal of
// (N - :ZERO) beside each: the row where N = :ZERO cannot be computed.
SqlRelatorio Numeros(int zero = 0)
{
    SqlRelatorio s;
    s.linhas = {QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 FROM RDB$DATABASE UNION ALL"
                               " SELECT i + 1 FROM n WHERE i < 1000)"),
                QStringLiteral("SELECT i AS Numero, 1E0 / (i - CAST(:ZERO AS INTEGER)) AS Inverso FROM n")};
    s.parametros.insert(QStringLiteral("ZERO"), zero);
    return s;
}

class LeituraRelatorioTeste : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(bd.ok()) << bd.erro().toStdString(); }
    QString conexao() const { return bd.banco().connectionName(); }
    BancoTeste bd;
};

TEST_F(LeituraRelatorioTeste, RowsComeInOrderWithTheirValuesByColumnName)
{
    LeituraRelatorio l(conexao());
    ASSERT_TRUE(l.abrir(Numeros())) << l.erro().text().toStdString();
    EXPECT_FALSE(l.vazia());
    const int numero = l.indiceColuna(QStringLiteral("numero")), inverso = l.indiceColuna(QStringLiteral("INVERSO"));
    EXPECT_EQ(numero, 0);
    EXPECT_EQ(inverso, 1);
    EXPECT_EQ(l.indiceColuna(QStringLiteral("OUTRA")), -1);
    int esperado = 0;
    while (l.proxima()) {
        ++esperado;
        ASSERT_EQ(l.valor(numero).toInt(), esperado);
        ASSERT_DOUBLE_EQ(l.valor(inverso).toDouble(), 1.0 / esperado);
        EXPECT_TRUE(l.valor(-1).isNull());
    }
    EXPECT_EQ(esperado, 1000);
    EXPECT_FALSE(l.proxima());

    SqlRelatorio nenhuma = Numeros();
    nenhuma.linhas << QStringLiteral("WHERE i > 5000");
    LeituraRelatorio vazia(conexao());
    ASSERT_TRUE(vazia.abrir(nenhuma));
    EXPECT_TRUE(vazia.vazia());
    EXPECT_FALSE(vazia.proxima());
}

TEST_F(LeituraRelatorioTeste, ARowThatCannotBeReadStopsTheReadingWithItsError)
{
    // Row 700 divides by zero: the 699 rows before it come, then the error.
    LeituraRelatorio l(conexao());
    ASSERT_TRUE(l.abrir(Numeros(700)));
    int lidas = 0;
    try {
        while (l.proxima())
            ASSERT_EQ(l.valor(0).toInt(), ++lidas);
        ADD_FAILURE() << "the error was not told";
    } catch (const FalhaLeituraRelatorio &f) {
        EXPECT_TRUE(f.erro.isValid());
        EXPECT_FALSE(f.erro.text().isEmpty());
    }
    EXPECT_EQ(lidas, 699);

    LeituraRelatorio errada(conexao());
    SqlRelatorio s;
    s.linhas = {QStringLiteral("SELECT * FROM TABELA_QUE_NAO_HA")};
    EXPECT_FALSE(errada.abrir(s));
    EXPECT_TRUE(errada.erro().isValid());
    EXPECT_TRUE(errada.vazia());
}

TEST_F(LeituraRelatorioTeste, AReadingLeftHalfWayGivesTheConnectionBack)
{
    {
        LeituraRelatorio l(conexao());
        ASSERT_TRUE(l.abrir(Numeros()));
        ASSERT_TRUE(l.proxima());
    }
    QSqlQuery q(bd.banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE"))) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

// A kind that lays its rows out as they are read: the numbers of its
// statement, one a line.
class TipoNumeros : public TipoRelatorio
{
public:
    static inline SqlRelatorio sql;
    SqlRelatorio montarSql(const ExecucaoRelatorio &) const override { return sql; }
    bool leEmParalelo(const ExecucaoRelatorio &) const override { return true; }
    FimRelatorio entregarLendo(ExecucaoRelatorio &e, LeituraRelatorio &q) override
    {
        // Made on a thread of their own, as the register and weighing reports do.
        const FonteEmLeitura linhas(
            {QStringLiteral("NUMERO")},
            [&q](FonteEmLeitura &f) {
                if (!q.proxima())
                    return false;
                f.adicionar({q.valor(0)});
                return true;
            },
            true);
        LayoutRelatorio l;
        l.titulo = QStringLiteral("NUMEROS");
        l.adicionar(TipoFaixa::Detalhe, 5).texto(QStringLiteral("lbNUMERO"), 0, 0, 40, 5,
                                                 CampoColuna(QStringLiteral("NUMERO")));
        VisualizarRelatorio(l, linhas, e.janela);
        return FimRelatorio::Entregue;
    }
};

TEST_F(LeituraRelatorioTeste, TheFrameShowsWhatCameOr63OrTheErrorAndNoPreview)
{
    // The test's kind lives as long as the test: the tests that go through
    // every kind of the program must not find it.
    RegistroTiposRelatorio::global().registrar(QStringLiteral("NUMEROS_EM_LEITURA"),
                                               [] { return std::make_unique<TipoNumeros>(); });
    struct Remover
    {
        ~Remover() { RegistroTiposRelatorio::global().remover(QStringLiteral("NUMEROS_EM_LEITURA")); }
    } remover;
    GravadorMensagens mensagens;
    GravadorVisualizacoes previas;
    ExecucaoRelatorio e;
    e.conexao = conexao();
    Consulta qrLISTA(conexao());
    const auto executar = [&](const SqlRelatorio &sql) {
        TipoNumeros::sql = sql;
        return ExecutarRelatorio(QStringLiteral("NUMEROS_EM_LEITURA"), e, qrLISTA);
    };

    EXPECT_EQ(executar(Numeros()), FimRelatorio::Entregue);
    ASSERT_EQ(previas.modelos.size(), 1u);
    const QStringList numeros = TextosDe(previas.modelos[0], TipoFaixa::Detalhe, QStringLiteral("lbNUMERO"));
    ASSERT_EQ(numeros.size(), 1000);
    EXPECT_EQ(numeros.first(), QStringLiteral("1"));
    EXPECT_EQ(numeros.last(), QStringLiteral("1000"));
    EXPECT_TRUE(mensagens.chamadas.empty());
    EXPECT_TRUE(mensagens.textos.empty());

    SqlRelatorio nenhuma = Numeros();
    nenhuma.linhas << QStringLiteral("WHERE i > 5000");
    EXPECT_EQ(executar(nenhuma), FimRelatorio::Vazio);
    ASSERT_EQ(mensagens.chamadas.size(), 1u);
    EXPECT_EQ(mensagens.chamadas[0].numero, 63u);

    // Half way: the error is shown, no preview of part of the rows.
    EXPECT_EQ(executar(Numeros(700)), FimRelatorio::Erro);
    EXPECT_EQ(previas.modelos.size(), 1u);
    EXPECT_EQ(mensagens.chamadas.size() + mensagens.textos.size(), 2u);
}

} // namespace

namespace {

// The animal list and the weighing report read the herd in the order of the
// animals' sort item through its index: animals whose code is one text,
// case aside, come in the order of their keys whatever order they were
// stored in, and an animal's weighings in date order (stored out of it),
// each with its previous weighing; two weighings alike in every column
// print once.
TEST_F(LeituraRelatorioTeste, TheHerdComesInTheLanguagesOrderWithAnAnimalsWeighingsByDate)
{
    // Stored in this order: the engine's own order among equal codes.
    const std::pair<int, const char *> animais[] = {{30, "b2"}, {12, "B2"}, {20, "a1"}, {11, "\u00C1baco"}, {5, "c"}};
    for (const auto &[id, codigo] : animais)
        executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, ORIGEM) VALUES (?, ?, ?, 'M', 'N')"),
                    {id, QString::fromUtf8(codigo), QString::fromUtf8(codigo)});
    // Animal 12's weighings stored out of date order, one twice.
    const std::tuple<int, int, const char *, int> pesagens[] = {
        {1, 12, "2024-03-01", 330}, {2, 12, "2024-01-01", 300}, {3, 12, "2024-02-01", 310},
        {4, 30, "2024-01-01", 200}, {5, 12, "2024-02-01", 310}};
    for (const auto &[id, animal, data, peso] : pesagens)
        executarSql(bd.banco(), QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO, TIPO_LANCAMENTO)"
                                               " VALUES (?, ?, ?, ?, 'M')"),
                    {id, animal, QDate::fromString(QString::fromLatin1(data), Qt::ISODate), peso});
    FiltroRelatorio f;
    f.porManejo = false;
    f.pesagemInicio = QDate(2000, 1, 1);
    f.pesagemFim = QDate(2030, 1, 1);
    const auto ler = [&](const SqlRelatorio &sql, const QStringList &colunas) {
        LeituraRelatorio l(conexao());
        EXPECT_TRUE(l.abrir(sql)) << l.erro().text().toStdString();
        QStringList linhas;
        while (l.proxima()) {
            QStringList valores;
            for (const QString &c : colunas) {
                const QVariant v = l.valor(l.indiceColuna(c));
                valores << (c == QLatin1String("ID_ANIMAL") || v.typeId() == QMetaType::QDate
                                ? v.toString()
                                : QString::number(v.toDouble(), 'f', 2));
            }
            linhas << valores.join(QLatin1Char(' '));
        }
        return linhas;
    };
    for (const bool porManejo : {false, true}) {
        SCOPED_TRACE(porManejo ? "by management name" : "by internal number");
        f.porManejo = porManejo;
        for (const int estilo : {1, 2})
            EXPECT_EQ(ler(SqlAnimais(f, estilo), {QStringLiteral("ID_ANIMAL")}),
                      QStringList({"20", "11", "12", "30", "5"}));
        EXPECT_EQ(ler(SqlPesagens(f, 1), {QStringLiteral("ID_ANIMAL"), QStringLiteral("PESO"), QStringLiteral("GPD")}),
                  QStringList({"12 300.00 0.00", "12 310.00 0.32", "12 330.00 0.69", "30 200.00 0.00"}));
        EXPECT_EQ(ler(SqlPesagens(f, 2), {QStringLiteral("ID_ANIMAL"), QStringLiteral("DATA")}),
                  QStringList({"12 2024-01-01", "12 2024-02-01", "12 2024-03-01", "30 2024-01-01"}));
    }
}

} // namespace

namespace {

// The rows of a report statement by animal, each as `colunas` texts: read
// as the reports read them (LeituraRelatorio, which completes the rows) and
// as the data sets do (the whole statement), which must agree.
QList<QStringList> LerAmbos(const QString &conexao, const SqlRelatorio &sql, const QStringList &colunas,
                            const std::function<QString(const QVariant &)> &texto)
{
    QList<QStringList> lidas, inteiras;
    LeituraRelatorio l(conexao);
    EXPECT_TRUE(l.abrir(sql)) << l.erro().text().toStdString();
    while (l.proxima()) {
        QStringList linha;
        for (const QString &c : colunas)
            linha << texto(l.valor(l.indiceColuna(c)));
        lidas << linha;
    }
    Consulta q(conexao);
    EXPECT_TRUE(AbrirListaRelatorio(q, sql)) << q.ultimoErro().text().toStdString();
    q.buscarTudo();
    for (int i = 0; i < q.quantidadeCarregada(); ++i) {
        QStringList linha;
        for (const QString &c : colunas)
            linha << texto(q.valorEm(i, q.indiceColuna(c)));
        inteiras << linha;
    }
    EXPECT_EQ(lidas, inteiras);
    return lidas;
}

// The animal list's codes and descriptions of the small tables and its
// parents: those of the animal's keys, by name in the analytic list and by
// internal number in the summary; a key found in no table, or none, leaves
// them empty.
TEST_F(LeituraRelatorioTeste, AnAnimalsCodesDescriptionsAndParentsAreThoseOfItsKeys)
{
    const char *tabelas[] = {
        "INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (901, 'L1', 'LOTE UM')",
        "INSERT INTO LOCAIS (ID_LOCAL, CODIGO, DESCRICAO) VALUES (901, 'P1', 'PASTO UM')",
        "INSERT INTO REGIMES_ALIMENTARES (ID_REGIME, CODIGO, DESCRICAO) VALUES (901, 'RG', 'REGIME RG')",
        "INSERT INTO CATEGORIAS (ID_CATEGORIA, CODIGO, DESCRICAO) VALUES (901, 'C9', 'CATEGORIA NOVE')",
        "INSERT INTO GRAUS_DE_SANGUE (ID_GRSANGUE, CODIGO, DESCRICAO) VALUES (901, '1/2', 'MEIO')",
        "INSERT INTO PELAGENS (ID_PELAGEM, CODIGO, DESCRICAO) VALUES (901, 'BR', 'BRANCA')",
        "INSERT INTO REBANHOS (ID_REBANHO, CODIGO, DESCRICAO) VALUES (901, 'R1', 'REBANHO UM')",
        "INSERT INTO RACAS (ID_RACA, CODIGO, DESCRICAO) VALUES (901, 'NL', 'NELORE')",
        "INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME) VALUES (901, 'F9', 'FAZENDA NOVE')",
        "INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME) VALUES (902, 'E1', 'ESTABELECIMENTO UM')",
        "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, ORIGEM) VALUES (1, 'P01', 'TOURO', 'M', 'N')",
        "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, ORIGEM) VALUES (2, 'M01', 'VACA', 'F', 'N')",
        "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, ORIGEM) VALUES (4, 'M02', 'AMA', 'F', 'N')",
        "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, ORIGEM, FG_ID_LOTE, FG_ID_LOCAL,"
        " FG_ID_REGIME_ALIMENTAR, FG_ID_CATEGORIA, FG_ID_GRAU_SANGUE, FG_ID_PELAGEM, FG_ID_REBANHO, FG_ID_RACA,"
        " FG_ID_ORIGEM_DESTINO, FG_ID_FAZENDA, FG_ID_PAI, FG_ID_MAE_GENETICA, FG_ID_MAE_MATERNA)"
        " VALUES (3, 'X01', 'CRIA', 'M', 'C', 901, 901, 901, 901, 901, 901, 901, 901, 902, 901, 1, 2, 4)",
        // Keys of rows that are not there.
        "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, ORIGEM, FG_ID_LOTE, FG_ID_FAZENDA, FG_ID_PAI)"
        " VALUES (5, 'X02', 'OUTRA', 'F', 'N', 999, 999, 999)"};
    for (const char *sql : tabelas)
        executarSql(bd.banco(), QString::fromUtf8(sql));
    FiltroRelatorio f;
    f.porManejo = false;
    const QStringList colunas = {"COD_ANIMAL", "LOTE", "DLOTE", "LOCAL", "DLOCAL", "REGIME", "DREGIME",
                                 "CATEGORIA", "DCATEGORIA", "GRAU_DE_SANGUE", "PELAGEM", "DPELAGEM",
                                 "REBANHO", "DREBANHO", "CORIGEM", "DORIGEM", "FAZENDA", "PAI", "MAE1",
                                 "MAE2", "RACA", "DRACA"};
    const QStringList cria = {"X01", "L1", "LOTE UM", "P1", "PASTO UM", "RG", "REGIME RG", "C9", "CATEGORIA NOVE",
                              "1/2", "BR", "BRANCA", "R1", "REBANHO UM", "E1", "ESTABELECIMENTO UM", "F9"};
    const QStringList vazia = QStringList{"X02"} + QStringList(colunas.size() - 1, QString());
    const auto texto = [](const QVariant &v) { return v.toString(); };
    struct Caso
    {
        int estilo;
        QStringList pais, raca;
    };
    const Caso casos[] = {{1, {"TOURO", "VACA", "AMA"}, {"NL", "NELORE"}}, {2, {"P01", "M01", "M02"}, {"", ""}}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.estilo);
        const QList<QStringList> linhas = LerAmbos(conexao(), SqlAnimais(f, c.estilo), colunas, texto);
        ASSERT_EQ(linhas.size(), 5);
        EXPECT_EQ(linhas[3], cria + c.pais + c.raca); // M01 M02 P01 X01 X02
        EXPECT_EQ(linhas[4], vazia);
    }
}

// The weighing report's previous weighing, worked out by hand: the latest
// earlier day's weighing (before the period too), of that day the one with
// an entry kind, then the heaviest, even one the weight bounds leave out;
// the gain truncated to four decimals; a first weighing gives '-' and 0;
// weighings without an entry kind and outside the bounds never print.
TEST_F(LeituraRelatorioTeste, TheWeighingsPreviousWeighingAndGainAreWorkedOutAsByHand)
{
    executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, ORIGEM)"
                                           " VALUES (40, 'A40', 'A40', 'M', 'N')"));
    executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, ORIGEM)"
                                           " VALUES (41, 'A41', 'A41', 'M', 'N')"));
    const std::tuple<int, int, const char *, int, const char *> pesagens[] = {
        {1, 40, "2023-12-01", 280, "M"},    // before the period: the previous of the next
        {2, 40, "2024-01-01", 300, nullptr}, // no entry kind: never printed, not chosen over one with it
        {3, 40, "2024-01-01", 290, "M"},
        {4, 40, "2024-02-01", 322, "M"},
        {5, 40, "2024-02-01", 500, "M"},    // over the weight bound: not printed, yet the previous of the next
        {6, 40, "2024-03-02", 380, "M"},
        {7, 41, "2024-05-05", 250, "M"}};
    for (const auto &[id, animal, data, peso, tipo] : pesagens)
        executarSql(bd.banco(), QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO, TIPO_LANCAMENTO)"
                                               " VALUES (?, ?, ?, ?, ?)"),
                    {id, animal, QDate::fromString(QString::fromLatin1(data), Qt::ISODate), peso,
                     tipo ? QVariant(QString::fromLatin1(tipo)) : QVariant()});
    FiltroRelatorio f;
    f.porManejo = false;
    f.pesagemInicio = QDate(2024, 1, 1);
    f.pesagemFim = QDate(2024, 12, 31);
    f.pesoAte = QStringLiteral("400");
    const auto texto = [](const QVariant &v) {
        return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 4) : v.toString();
    };
    struct Caso
    {
        const char *gpdDe;
        QList<QStringList> linhas; // ID_ANIMAL DATA PESO GPD DIAS
    };
    const QList<QStringList> todas = {{"40", "2024-01-01", "290.0000", "0.3225", "31"},
                                      {"40", "2024-02-01", "322.0000", "1.0322", "31"},
                                      {"40", "2024-03-02", "380.0000", "-4.0000", "30"},
                                      {"41", "2024-05-05", "250.0000", "0.0000", "-"}};
    const Caso casos[] = {{"-9999", todas}, {"0", {todas[0], todas[1], todas[3]}}, {"1", {todas[1]}}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.gpdDe);
        f.gpdDe = QLatin1String(c.gpdDe);
        EXPECT_EQ(LerAmbos(conexao(), SqlPesagens(f, 1), {"ID_ANIMAL", "DATA", "PESO", "GPD", "DIAS"}, texto),
                  c.linhas);
        QList<QStringList> resumo;
        for (const QStringList &l : c.linhas)
            resumo << l.mid(0, 3);
        EXPECT_EQ(LerAmbos(conexao(), SqlPesagens(f, 2), {"ID_ANIMAL", "DATA", "PESO"}, texto), resumo);
    }
}

} // namespace
