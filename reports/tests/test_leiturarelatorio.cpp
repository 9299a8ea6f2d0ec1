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
