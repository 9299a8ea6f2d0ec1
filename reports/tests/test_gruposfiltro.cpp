// Every group of the report filter on a 400-animal farm whose codes carry
// accents, quotes and ";": the animals each group selects equal those a plain
// query of the same condition finds, once each, whichever way the statement
// runs (qrLISTA read whole, or read on a thread of its own), for the animal
// list, the batch selection and the report frame; every kind's statement
// names no parameter it was not given. The weight filter keeps each animal's
// last weighing of the period once, and a batch on that selection writes one
// movement per animal.
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "reports/filtro/construtorrelatorio.h"
#include "reports/filtro/leiturarelatorio.h"
#include "reports/filtro/tipoanimais.h"
#include "reports/filtro/tiposelecao.h"
#include "herd/servicomanejo.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

constexpr int Animais = 400;

// Reference codes: plain, accented, with a quote, a double quote or ";".
const char *const Rebanhos[] = {"R1", "R2", "R'Q", "R;3", "RÉ"};   // ids 1..5
const char *const Lotes[] = {"L1", "L'2", "L;3", "ÁGUA"};          // ids 1..4
const char *const Locais[] = {"P1", "PÉ", "P\"3"};                 // ids 1..3
const char *const Regimes[] = {"RG1", "RÇ2"};                      // ids 1..2
const int Categorias[] = {6, 8, 4, 1, 5, 14};
const char *const Origens[] = {"N", "C", "E", "T", "X", nullptr};
const char *const Aptidoes[] = {"C", "L", nullptr};

QVariant Nulo(QMetaType::Type t)
{
    return QVariant(QMetaType(t));
}

// Animal i of the farm; the columns cycle at different rates so that every
// group cuts across the others.
QVariantList Animal(int i)
{
    QString codigo = QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'));
    if (i % 40 == 7)
        codigo = QStringLiteral("Á%1").arg(i, 3, 10, QLatin1Char('0'));
    else if (i % 40 == 13)
        codigo = QStringLiteral("A'%1").arg(i, 3, 10, QLatin1Char('0'));
    else if (i % 40 == 21)
        codigo = QStringLiteral("A;%1").arg(i, 3, 10, QLatin1Char('0'));
    QVariant nome = QString::number(i);
    if (i % 50 == 17)
        nome = QStringLiteral("N-É%1").arg(i);
    else if (i % 50 == 33)
        nome = Nulo(QMetaType::QString);
    auto id = [](int valor) { return valor ? QVariant(valor) : Nulo(QMetaType::Int); };
    auto texto = [](const char *t) { return t ? QVariant(QString::fromLatin1(t)) : Nulo(QMetaType::QString); };
    return {i,
            codigo,
            nome,
            QString::fromLatin1(i % 2 ? "F" : "M"),
            id(i % 6),
            id(i % 5),
            id(i % 4),
            Categorias[i % 6],
            id(i % 3),
            id(i % 4),
            i % 11 == 0 ? 3 : i % 7 == 0 ? 2 : 1,
            QDate(2015, 1, 1).addDays(i * 10),
            QDate(2016, 1, 1).addDays(i * 7),
            texto(Origens[i % 6]),
            texto(Aptidoes[i % 3]),
            QString::fromLatin1(i % 9 == 0 ? "S" : "N")};
}

class GruposFiltro : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Pais = QStringLiteral("br");
    }

    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        QSqlDatabase banco = bd.banco();
        ASSERT_TRUE(banco.transaction());
        auto tabela = [&](const char *sql, const auto &codigos) {
            int id = 0;
            for (const char *c : codigos)
                executarSql(banco, QString::fromLatin1(sql), {++id, QString::fromUtf8(c)});
        };
        tabela("INSERT INTO REBANHOS (ID_REBANHO, CODIGO) VALUES (?, ?)", Rebanhos);
        tabela("INSERT INTO LOTES (ID_LOTE, CODIGO) VALUES (?, ?)", Lotes);
        tabela("INSERT INTO LOCAIS (ID_LOCAL, CODIGO) VALUES (?, ?)", Locais);
        tabela("INSERT INTO REGIMES_ALIMENTARES (ID_REGIME, CODIGO) VALUES (?, ?)", Regimes);
        executarSql(banco, QStringLiteral("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS)"
                                          " VALUES (2, 'OUT', 'OUTRA', 'S')"));
        executarSql(banco, QStringLiteral("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS)"
                                          " VALUES (3, 'V;Z', 'VIZINHA', 'S')"));
        QSqlQuery animal(banco);
        ASSERT_TRUE(animal.prepare(QStringLiteral(
            "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_REBANHO, FG_ID_LOTE, FG_ID_LOCAL,"
            " FG_ID_CATEGORIA, FG_ID_REGIME_ALIMENTAR, FG_ID_RACA, FG_ID_FAZENDA, DATA_NASCIMENTO, DATA_ENTRADA,"
            " ORIGEM, APTIDAO, APARTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
        // A third of the herd weighed in January and in March; every sixth
        // animal twice on its March day, the later weighing 5 kg heavier.
        QSqlQuery pesagem(banco);
        ASSERT_TRUE(pesagem.prepare(QStringLiteral(
            "INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, TIPO_LANCAMENTO)"
            " VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, ?, ?, 'M')")));
        auto pesar = [&](int i, const QDate &d, const QTime &h, double peso) {
            for (const QVariant &v : QVariantList{i, d, h, peso})
                pesagem.addBindValue(v);
            ASSERT_TRUE(pesagem.exec()) << pesagem.lastError().text().toStdString();
        };
        for (int i = 1; i <= Animais; ++i) {
            for (const QVariant &v : Animal(i))
                animal.addBindValue(v);
            ASSERT_TRUE(animal.exec()) << animal.lastError().text().toStdString();
            if (i % 3 == 0) {
                pesar(i, QDate(2024, 1, 10), QTime(8, 0), 200 + i % 100);
                pesar(i, QDate(2024, 3, 1), QTime(8, 0), 250 + i % 100);
                if (i % 6 == 0)
                    pesar(i, QDate(2024, 3, 1), QTime(15, 30), 255 + i % 100);
            }
        }
        ASSERT_TRUE(banco.commit());
    }

    QString conexao() const { return bd.nomeConexao(); }

    // The keys a plain query of the condition finds, in order.
    QList<int> esperados(const QString &condicao)
    {
        QSqlQuery q(bd.banco());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT A.ID_ANIMAL FROM ANIMAIS A WHERE ") + condicao
                           + QStringLiteral(" ORDER BY A.ID_ANIMAL")))
            << q.lastError().text().toStdString() << ' ' << condicao.toStdString();
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }

    // The keys of the statement's rows (column `coluna`), qrLISTA read whole.
    QList<int> lidosInteiros(const SqlRelatorio &sql, const QString &coluna = QStringLiteral("ID_ANIMAL"))
    {
        Consulta q(conexao());
        EXPECT_TRUE(AbrirListaRelatorio(q, sql)) << q.ultimoErro().text().toStdString();
        QList<int> ids;
        const int c = q.indiceColuna(coluna);
        for (int i = 0; i < q.quantidadeCarregada(); ++i)
            ids << q.valorEm(i, c).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The same read on a thread of its own.
    QList<int> lidosEmParalelo(const SqlRelatorio &sql, const QString &coluna = QStringLiteral("ID_ANIMAL"))
    {
        LeituraRelatorio l(conexao());
        EXPECT_TRUE(l.abrir(sql)) << l.erro().text().toStdString();
        QList<int> ids;
        const int c = l.indiceColuna(coluna);
        while (l.proxima())
            ids << l.valor(c).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    BancoTeste bd;
};

struct Caso
{
    const char *nome;
    std::function<void(FiltroRelatorio &, const QString &conexao)> ajuste;
    const char *condicao;   // the same condition, plainly, on ANIMAIS A
};

FiltroRelatorio PorCodigo()
{
    FiltroRelatorio f;
    f.porManejo = false;
    return f;
}

const Caso Casos[] = {
    {"herd R2 to R2", [](FiltroRelatorio &f, const QString &) { f.rebanho = {"R2", "R2"}; }, "A.FG_ID_REBANHO = 2"},
    {"herd up to R1: the quoted code sorts below it, no herd passes",
     [](FiltroRelatorio &f, const QString &) { f.rebanho = {"", "R1"}; },
     "(A.FG_ID_REBANHO IN (1, 3) OR A.FG_ID_REBANHO IS NULL)"},
    {"herd from R;3: the accented code above it, no herd passes",
     [](FiltroRelatorio &f, const QString &) { f.rebanho = {"R;3", ""}; },
     "(A.FG_ID_REBANHO IN (4, 5) OR A.FG_ID_REBANHO IS NULL)"},
    {"lot with a quote", [](FiltroRelatorio &f, const QString &) { f.lote = {"L'2", "L'2"}; }, "A.FG_ID_LOTE = 2"},
    {"lots from L;3 to ÁGUA", [](FiltroRelatorio &f, const QString &) { f.lote = {"L;3", QStringLiteral("ÁGUA")}; },
     "A.FG_ID_LOTE IN (3, 4)"},
    {"location with a double quote", [](FiltroRelatorio &f, const QString &) { f.local = {"P\"3", "P\"3"}; },
     "A.FG_ID_LOCAL = 3"},
    {"locations from PÉ", [](FiltroRelatorio &f, const QString &) { f.local = {QStringLiteral("PÉ"), ""}; },
     "(A.FG_ID_LOCAL = 2 OR A.FG_ID_LOCAL IS NULL)"},
    {"category VAC", [](FiltroRelatorio &f, const QString &) { f.categoria = {"VAC", "VAC"}; }, "A.FG_ID_CATEGORIA = 6"},
    {"diet regime RÇ2", [](FiltroRelatorio &f, const QString &) { f.regime = {QStringLiteral("RÇ2"), QStringLiteral("RÇ2")}; },
     "A.FG_ID_REGIME_ALIMENTAR = 2"},
    {"breeds ANG to HOL", [](FiltroRelatorio &f, const QString &) { f.raca = {"ANG", "HOL"}; }, "A.FG_ID_RACA IN (2, 3)"},
    {"farm with ';'", [](FiltroRelatorio &f, const QString &) { f.fazenda = {"V;Z", "V;Z"}; }, "A.FG_ID_FAZENDA = 3"},
    {"internal numbers A0010 to A0020",
     [](FiltroRelatorio &f, const QString &) {
         f.animalInicio = QStringLiteral("A0010");
         f.animalFim = QStringLiteral("A0020");
     },
     "A.COD_ANIMAL BETWEEN 'A0010' AND 'A0020'"},
    {"management numbers of A0010 and A0020, as the range box binds them",
     [](FiltroRelatorio &f, const QString &conexao) {
         f.porManejo = true;
         f.animalInicio = ValorFaixaAnimal(conexao, QStringLiteral("A0010"), true).value_or(QStringLiteral("?"));
         f.animalFim = ValorFaixaAnimal(conexao, QStringLiteral("A0020"), true).value_or(QStringLiteral("?"));
     },
     "LPAD(A.NOME, 30, '0') BETWEEN LPAD('10', 30, '0') AND LPAD('20', 30, '0')"},
    {"born in 2017", [](FiltroRelatorio &f, const QString &) {
         f.porNascimento = true;
         f.nascimentoInicio = QDate(2017, 1, 1);
         f.nascimentoFim = QDate(2017, 12, 31);
     },
     "A.DATA_NASCIMENTO BETWEEN '2017-01-01' AND '2017-12-31'"},
    {"registered in 2018", [](FiltroRelatorio &f, const QString &) {
         f.porCadastro = true;
         f.cadastroInicio = QDate(2018, 1, 1);
         f.cadastroFim = QDate(2018, 12, 31);
     },
     "A.DATA_ENTRADA BETWEEN '2018-01-01' AND '2018-12-31'"},
    {"without the dead and sold", [](FiltroRelatorio &f, const QString &) { f.semInativos = true; },
     "A.FG_ID_CATEGORIA NOT IN (5, 14)"},
    {"females", [](FiltroRelatorio &f, const QString &) { f.machos = false; }, "A.SEXO = 'F'"},
    {"dairy", [](FiltroRelatorio &f, const QString &) { f.corte = false; }, "A.APTIDAO = 'L'"},
    {"bought and external entries",
     [](FiltroRelatorio &f, const QString &) { f.nascidos = f.transferidos = false; },
     "(A.ORIGEM IN ('C', 'E', 'X') OR A.ORIGEM IS NULL)"},
    {"drafted", [](FiltroRelatorio &f, const QString &) { f.soApartados = true; }, "A.APARTE = 'S'"},
    {"every group at once",
     [](FiltroRelatorio &f, const QString &) {
         f.rebanho = {"", "R2"};
         f.lote = {"L1", "L;3"};
         f.fazenda = {"TAG", "TAG"};
         f.semInativos = true;
         f.machos = false;
     },
     "(A.FG_ID_REBANHO IN (1, 2, 3) OR A.FG_ID_REBANHO IS NULL) AND A.FG_ID_LOTE IN (1, 3)"
     " AND A.FG_ID_FAZENDA = 1 AND A.FG_ID_CATEGORIA NOT IN (5, 14) AND A.SEXO = 'F'"},
};

TEST_F(GruposFiltro, EachGroupSelectsWhatAPlainQueryFindsOnceWhicheverWayTheStatementRuns)
{
    GravadorMensagens mensagens;
    GravadorVisualizacoes previas;
    for (const Caso &c : Casos) {
        SCOPED_TRACE(c.nome);
        FiltroRelatorio f = PorCodigo();
        c.ajuste(f, conexao());
        const QList<int> esperado = esperados(QString::fromUtf8(c.condicao));
        ASSERT_GT(esperado.size(), 0);
        ASSERT_LT(esperado.size(), Animais);
        for (const SqlRelatorio &sql : {SqlAnimais(f, 1), SqlAnimais(f, 2), SqlManejo(f, QStringLiteral("Lote"), 1)}) {
            EXPECT_TRUE(sql.parametrosSemValor().isEmpty()) << sql.parametrosSemValor().join(' ').toStdString();
            EXPECT_EQ(lidosInteiros(sql), esperado);
            EXPECT_EQ(lidosEmParalelo(sql), esperado);
        }
        // The animal report as the filter window runs it (its rows read on
        // a thread of their own): every animal counted, none twice.
        ExecucaoRelatorio e;
        e.filtro = f;
        e.conexao = conexao();
        e.perguntas.tipoRelatorio = [](int) { return std::optional<int>(2); };
        Consulta qrLISTA(conexao());
        EXPECT_EQ(ExecutarRelatorio(QStringLiteral("ANIMAIS"), e, qrLISTA), FimRelatorio::Entregue);
        EXPECT_EQ(e.totalAnimais, esperado.size());
    }
    EXPECT_TRUE(mensagens.chamadas.empty());
}

// The last weighing of the period, written plainly: no other weighing of the
// animal in the period is later (by date, then time).
const char *const UltimaPesagem =
    "EXISTS (SELECT 1 FROM PESAGENS B WHERE B.FG_ID_ANIMAL = A.ID_ANIMAL AND B.DATA BETWEEN '2024-01-01' AND '2024-12-31'"
    " AND B.PESO BETWEEN %1 AND %2 AND NOT EXISTS (SELECT 1 FROM PESAGENS C WHERE C.FG_ID_ANIMAL = A.ID_ANIMAL"
    " AND C.DATA BETWEEN '2024-01-01' AND '2024-12-31' AND (C.DATA > B.DATA OR (C.DATA = B.DATA AND C.HORA > B.HORA))))";

TEST_F(GruposFiltro, WeightFilterKeepsTheLastWeighingOnceAndABatchMovesEachAnimalOnce)
{
    struct Limites
    {
        const char *nome;
        const char *de, *ate;
    };
    // 300 to 304: the animals weighed twice on their last day whose later
    // weighing is 305 or more are out, though their earlier one is inside.
    const Limites limites[] = {{"any weight", "0", "9999"}, {"300 to 304", "300", "304"}, {"from 330", "330", "9999"}};
    FiltroRelatorio f = PorCodigo();
    f.comPeso = true;
    f.pesagemInicio = QDate(2024, 1, 1);
    f.pesagemFim = QDate(2024, 12, 31);
    for (const Limites &l : limites) {
        SCOPED_TRACE(l.nome);
        f.pesoDe = QString::fromLatin1(l.de);
        f.pesoAte = QString::fromLatin1(l.ate);
        const QList<int> esperado = esperados(QString::fromLatin1(UltimaPesagem).arg(l.de, l.ate));
        ASSERT_GT(esperado.size(), 0);
        EXPECT_EQ(lidosEmParalelo(SqlAnimais(f, 1)), esperado);
        EXPECT_EQ(lidosInteiros(SqlAnimais(f, 2)), esperado);
        EXPECT_EQ(lidosInteiros(SqlManejo(f, QStringLiteral("Lote"), 1)), esperado);
    }
    // An upper bound of 0 (the box left empty): the batch selection keeps
    // the weighed animals from the lower bound up; the animal list has no
    // weight filter then.
    f.pesoDe = QStringLiteral("330");
    f.pesoAte = QStringLiteral("0");
    EXPECT_EQ(lidosInteiros(SqlManejo(f, QStringLiteral("Lote"), 1)),
              esperados(QString::fromLatin1(UltimaPesagem).arg("330", "9999")));
    EXPECT_EQ(lidosInteiros(SqlAnimais(f, 2)).size(), Animais);

    // The batch on the animals of one lot weighed in the period: one
    // movement and one weighing copy each.
    f.pesoDe = QStringLiteral("0");
    f.pesoAte = QStringLiteral("9999");
    f.lote = {"L1", "L1"};
    Consulta qrLISTA(conexao());
    ASSERT_TRUE(AbrirListaRelatorio(qrLISTA, SqlManejo(f, QStringLiteral("Lote"), 1)));
    PedidoManejo p;
    p.operacao = OperacaoManejo::Lote;
    for (const QVariant &l : LinhasPorColuna(qrLISTA))
        p.animais << l.toMap().value(QStringLiteral("ID_ANIMAL")).toInt();
    const QList<int> esperado = esperados(QString::fromLatin1(UltimaPesagem).arg("0", "9999")
                                          + QStringLiteral(" AND A.FG_ID_LOTE = 1"));
    ASSERT_EQ(p.animais.size(), esperado.size());
    ASSERT_GT(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE FG_ID_LOTE = 1 AND MOD(ID_ANIMAL, 6) = 0"))
                  .toInt(),
              0);   // some of them were weighed twice on their last day
    p.valor = 2;
    p.data = QDate(2024, 6, 1);
    p.hora = QTime(10, 0);
    p.idFazenda = 1;
    const ResultadoManejo r = ServicoManejo(bd.banco()).aplicar(p);
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    EXPECT_EQ(r.gravados, esperado.size());
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE TIPO = '5'")).toInt(),
              esperado.size());
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(DISTINCT FG_ID_ANIMAL) FROM MOVIMENTACOES")).toInt(),
              esperado.size());
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE DATA = '2024-06-01'")).toInt(),
              esperado.size());
}

TEST_F(GruposFiltro, EveryKindsStatementHasItsParametersAndRunsAlikeBothWays)
{
    // Ranges of every group, open and closed, with the weight filter on.
    FiltroRelatorio f = PorCodigo();
    f.rebanho = {"", "R2"};
    f.lote = {"L'2", QStringLiteral("ÁGUA")};
    f.local = {"P1", ""};
    f.categoria = {"", "VAC"};
    f.regime = {"RG1", ""};
    f.raca = {"ANG", "NEL"};
    f.fazenda = {"TAG", "V;Z"};
    f.animalInicio = QStringLiteral("A0002");
    f.porNascimento = f.porCadastro = true;
    f.nascimentoInicio = f.cadastroInicio = QDate(2014, 1, 1);
    f.nascimentoFim = f.cadastroFim = QDate(2030, 1, 1);
    f.comPeso = true;
    f.pesagemInicio = QDate(2024, 1, 1);
    f.pesagemFim = QDate(2024, 12, 31);
    PerguntasRelatorio perguntas;
    perguntas.tipoRelatorio = [](int) { return std::optional<int>(1); };
    perguntas.periodo = [](const QString &) { return std::optional<EscolhaPeriodo>({QDate(2000, 1, 1), QDate(2030, 1, 1), 1}); };
    perguntas.tipoMovimento = [] { return std::optional<EscolhaTipoMovimento>({5, "LOTE", QDate(2000, 1, 1), QDate(2030, 1, 1), 0}); };
    perguntas.sanitario = [] { return std::optional<EscolhaSanitario>({QDate(2000, 1, 1), QDate(2030, 1, 1), 3, {}}); };
    const QStringList tipos = RegistroTiposRelatorio::global().tipos();
    ASSERT_GE(tipos.size(), 20);
    for (const QString &tipo : tipos) {
        SCOPED_TRACE(tipo.toStdString());
        for (const int estilo : {1, 2}) {
            ExecucaoRelatorio e;
            e.filtro = f;
            e.conexao = conexao();
            e.perguntas = perguntas;
            e.perguntas.tipoRelatorio = [estilo](int) { return std::optional<int>(estilo); };
            e.modoOperacao = QStringLiteral("Lote");
            e.idFazenda = 1;
            const auto t = RegistroTiposRelatorio::global().criar(tipo);
            ASSERT_TRUE(t->perguntarOpcoes(e));
            const SqlRelatorio sql = t->montarSql(e);
            EXPECT_TRUE(sql.parametrosSemValor().isEmpty()) << sql.parametrosSemValor().join(' ').toStdString();
            Consulta inteiro(conexao());
            ASSERT_TRUE(AbrirListaRelatorio(inteiro, sql)) << inteiro.ultimoErro().text().toStdString();
            LeituraRelatorio paralelo(conexao());
            ASSERT_TRUE(paralelo.abrir(sql)) << paralelo.erro().text().toStdString();
            // Column by column by name: the reading may carry its columns in
            // another order (those it fills come after the statement's own).
            std::vector<int> noParalelo;
            for (const QString &coluna : inteiro.colunas()) {
                noParalelo.push_back(paralelo.indiceColuna(coluna));
                EXPECT_GE(noParalelo.back(), 0) << coluna.toStdString();
            }
            int linhas = 0;
            bool iguais = true;
            while (paralelo.proxima()) {
                for (int c = 0; c < inteiro.colunas().size() && linhas < inteiro.quantidadeCarregada(); ++c)
                    iguais = iguais && paralelo.valor(noParalelo[size_t(c)]) == inteiro.valorEm(linhas, c);
                ++linhas;
            }
            EXPECT_EQ(linhas, inteiro.quantidadeCarregada());
            EXPECT_TRUE(iguais);
            // The kinds of the animal register and the weighings have rows on this farm.
            if (QStringList{"ANIMAIS", "PESAGENS", "MANEJO", "Custos", "Inventario", "NASCIMENTOS"}.contains(tipo)) {
                EXPECT_GT(linhas, 0);
            }
        }
    }
}

} // namespace
