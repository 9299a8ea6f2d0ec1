// The field-application import: reading a phone's file into the grid rows
// (every line checked, a bad one named), applying it to a farm database in
// one session and one transaction, and a user importing from the window.
#include "chute/aplicacaoandroid.h"
#include "chute/importacaoandroid.h"
#include "chute/janelaschute.h"
#include "register/tfmcadgeral.h"
#include "chute/tfmimportarandroid.h"

#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"

#include "core/base/textos.h"
#include "core/janelas/registrojanelas.h"
#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

// The macro and the file name are adjacent string literals, joined at compile time into one path.
const QString Fixture = QStringLiteral(PASTA_DADOS_ANDROID "/android.txt");
// A fixed "today" keeps the date rules deterministic. Because 2024 is a leap year, moving a date
// back one year across 29 February spans 366 days.
const QDate Hoje(2024, 6, 15);   // a leap year

// If the fixture can't be read, this records a non-fatal failure and returns an empty reading, so
// the caller keeps running and fails on its own checks.
LeituraAndroid lerFixture()
{
    const auto l = LerArquivoAndroid(Fixture, QStringLiteral("Brinco"));
    if (!l)
        ADD_FAILURE() << "fixture not found";
    return l.value_or(LeituraAndroid{});
}

// ---- reading ---------------------------------------------------------------

TEST(LeituraAndroid, FixtureGivesTheGridRows)
{
    const LeituraAndroid l = lerFixture();
    ASSERT_TRUE(l.ok()) << l.erro.toStdString();
    // The row indexes used below (2, 6, 12, 15) point into these 16 fixture rows.
    ASSERT_EQ(l.linhas.size(), 16);
    const LinhaAndroid &cadastro = l.linhas.at(0);
    EXPECT_EQ(cadastro.animal, QStringLiteral("NOVA01"));
    EXPECT_EQ(cadastro.tarefa, QStringLiteral("Cadastro"));
    EXPECT_TRUE(cadastro.cadastro());
    const LinhaAndroid &peso = l.linhas.at(2);
    EXPECT_EQ(peso.animal, QStringLiteral("NOVA01"));   // from the row above
    EXPECT_EQ(peso.evento, QStringLiteral("EVE_PESA_MAN"));
    EXPECT_EQ(peso.tarefa, TextoIdioma(841));
    EXPECT_EQ(peso.valor, QStringLiteral("312.5"));
    EXPECT_EQ(peso.linhaArquivo, 3);
    EXPECT_EQ(l.linhas.at(6).tarefa, QString());         // unknown code: empty caption
    EXPECT_EQ(l.linhas.at(12).valor, QString());         // missing field: empty
    EXPECT_EQ(l.linhas.at(15).animal, QStringLiteral("OUTRA01"));
}

TEST(LeituraAndroid, MalformedLineIsNamedByItsNumber)
{
    // Each case holds a file text, the file line expected to be named (counting from 1) and the
    // expected message number.
    struct Caso
    {
        const char *texto;
        int linha;
        unsigned mensagem;
    } casos[] = {
        {"01/06/2024;08:00;EVE_SEXO;F\n", 1, MensagemEventoSemAnimal},
        {"01/06/2024;08:00;A1;\n\n01/06/2024;08:00;;\n", 3, MensagemNumeroVazio},   // blank line counted
        {"01/06/2024;08:00;A1;\n01/06/2024;08:00;EVE_PESA_MAN;12a\n", 2, MensagemPesoInvalido},
        {"01/06/2024;08:00;1234567890123456;\n", 1, MensagemNumeroLongo},            // 16 characters
    };
    for (const Caso &c : casos) {
        const LeituraAndroid l = LerTextoAndroid(QString::fromUtf8(c.texto), QString());
        EXPECT_FALSE(l.ok()) << c.texto;
        EXPECT_EQ(l.linhaErro, c.linha) << c.texto;
        EXPECT_EQ(l.mensagem, c.mensagem) << c.texto;
        // The error text must open with the same line number that linhaErro holds.
        EXPECT_TRUE(l.erro.startsWith(QStringLiteral("Linha %1").arg(c.linha))) << l.erro.toStdString();
    }
}

TEST(LeituraAndroid, DatesWeightsAndTimes)
{
    // A date after hoje goes back one year: 10/12/2024 is after 15/06/2024, so it becomes
    // 10/12/2023, a span of 366 days because it takes in 29/02/2024. The next case, with no leap
    // day between, spans 365.
    EXPECT_EQ(DataAndroid(QStringLiteral("10/12/2024"), Hoje), QDate(2023, 12, 10));   // 366 days back
    EXPECT_EQ(DataAndroid(QStringLiteral("10/12/2023"), QDate(2023, 6, 1)), QDate(2022, 12, 10));  // 365
    // With no year given, hoje's year is used.
    EXPECT_EQ(DataAndroid(QStringLiteral("05/03"), Hoje), QDate(2024, 3, 5));
    // An impossible date falls back to hoje itself.
    EXPECT_EQ(DataAndroid(QStringLiteral("31/02/2024"), Hoje), Hoje);
    // The two-digit year 24 gives 2024 here.
    EXPECT_EQ(DataAndroid(QStringLiteral("05/03/24"), Hoje), QDate(2024, 3, 5));
    // A dot or a comma is accepted as the decimal separator; text that is not a number gives an
    // empty optional.
    EXPECT_DOUBLE_EQ(PesoAndroid(QStringLiteral("312.5")).value_or(0), 312.5);
    EXPECT_DOUBLE_EQ(PesoAndroid(QStringLiteral("312,5")).value_or(0), 312.5);
    EXPECT_FALSE(PesoAndroid(QStringLiteral("abc")));
    EXPECT_EQ(HoraAndroid(QStringLiteral("08:01"), QTime(1, 2)), QTime(8, 1));
    // An unreadable time gives the fallback passed as the second argument.
    EXPECT_EQ(HoraAndroid(QStringLiteral("x"), QTime(1, 2)), QTime(1, 2));
}

// ---- applying ----------------------------------------------------------------

class AplicacaoAndroidTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        // A second origin/destination row with id 2, so OUTRA01 below can belong to another farm
        // than opcoes.fazenda.
        executarSql(bd.banco(), QStringLiteral("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) "
                                               "VALUES (2, 'OUT', 'OUTRA FAZENDA', 'S')"));
        executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO, FG_ID_FAZENDA) "
                                               "VALUES (10, 'VACA01', 'F', 1)"));
        executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO, FG_ID_FAZENDA) "
                                               "VALUES (11, 'OUTRA01', 'F', 2)"));
        // VACA01 already calved from her last covering.
        executarSql(bd.banco(), QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, NROCOBERTURA, "
                                               "TIPO, CONTROLE, PRENHA, PARIU) VALUES (10, 10, '2023-05-01', 1, '2', '3', '0', 'S')"));
        executarSql(bd.banco(), QStringLiteral("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, DATA_COBERTURA, "
                                               "FG_ID_TIPO_PARTO) VALUES (10, 10, 1, '2024-02-05', '2023-05-01', 6)"));
        // Farm, date and time are fixed, so the session description and the date shifts checked
        // below come out the same on every run.
        opcoes.fazenda = 1;
        opcoes.hoje = Hoje;
        opcoes.agora = QTime(12, 0);
    }

    // Each code request is recorded as "table:description" and answered with the proposed code, so
    // tests can count the dialogs without showing any window.
    ResultadoAndroid aplicar(const QVector<LinhaAndroid> &linhas)
    {
        return AplicarImportacaoAndroid(bd.banco(), linhas, opcoes, [this](const PedidoCodigo &p) {
            pedidos << p.tabela + QLatin1Char(':') + p.descricao;
            return std::optional<QString>(p.codigoProposto);
        });
    }

    // Reads the first column of the first row as an int.
    int contar(const QString &sqlCount) { return valorUnico(bd.banco(), sqlCount).toInt(); }

    // Rows of every table an import writes, to compare before and after.
    QString totais()
    {
        QStringList t;
        for (const char *tabela : {"ANIMAIS", "PESAGENS", "DADOS_SANITARIOS", "COBERTURAS", "DIAGNOSTICOS", "PARTOS",
                                   "MOVIMENTACOES_EXTERNAS", "SESSOES_TRABALHO", "CATEGORIAS", "EVENTOS_SANITARIOS",
                                   "ORIGEM_DESTINOS", "SITUACOES_PESAGENS"})
            t << QStringLiteral("%1=%2").arg(QLatin1String(tabela))
                     .arg(contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))));
        // Adds each animal's sex, category and farm, so a change to an existing animal shows up in
        // the result as well as new rows.
        t << valorUnico(bd.banco(), QStringLiteral("SELECT LIST(COALESCE(SEXO,'-') || COALESCE(FG_ID_CATEGORIA,0) || "
                                                   "COALESCE(FG_ID_FAZENDA,0), ',') FROM ANIMAIS")).toString();
        return t.join(QLatin1Char(' '));
    }

    // Declared after the methods, yet built before SetUp runs; every fixture test reaches the
    // database through it.
    BancoTeste bd;
    OpcoesAndroid opcoes;
    QStringList pedidos;
};

TEST_F(AplicacaoAndroidTeste, FixtureGivesItsRows)
{
    const ResultadoAndroid r = aplicar(lerFixture().linhas);
    ASSERT_TRUE(r.gravado) << r.erro.toStdString();
    ASSERT_GT(r.sessao, 0);
    // The description is built from opcoes.hoje and opcoes.agora.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT DESCRICAO FROM SESSOES_TRABALHO WHERE ID_SESSAO = %1").arg(r.sessao))
                  .toString(), QStringLiteral("Android - 15/06/2024 12:00:00"));

    // New animal with its sex and a category created through the code dialog.
    QSqlQuery q(bd.banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT A.ID_ANIMAL, A.SEXO, A.FG_ID_FAZENDA, C.CODIGO, A.FG_ID_CATEGORIA_INICIAL, "
                                      "A.FG_ID_CATEGORIA FROM ANIMAIS A JOIN CATEGORIAS C ON C.ID_CATEGORIA = A.FG_ID_CATEGORIA "
                                      "WHERE A.COD_ANIMAL = 'NOVA01'")));
    ASSERT_TRUE(q.next());
    const int nova = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("F"));
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("GA"));
    // A new animal starts with its initial category equal to its current one.
    EXPECT_EQ(q.value(4), q.value(5));

    // Weighings: "." read as the decimal separator, the future one moved back 366 days.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DATA, PESO, TIPO_LANCAMENTO, FG_ID_SESSAO FROM PESAGENS WHERE FG_ID_ANIMAL = %1 "
                                      "ORDER BY DATA").arg(nova)));
    // Ordered by DATA, so the first row is the shifted 2023-12-10 weighing.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), QDate(2023, 12, 10));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("E"));
    EXPECT_EQ(q.value(3).toInt(), r.sessao);
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 312.5);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("M"));
    // Exactly one situation row with this description exists after the import.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM SITUACOES_PESAGENS WHERE DESCRICAO = 'NAO INFORMADA'")), 1);

    // Vaccine with its event created once.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS D JOIN EVENTOS_SANITARIOS E ON "
                                    "E.ID_EVENTO_SANITARIO = D.FG_ID_EVENTO WHERE D.FG_ID_ANIMAL = %1 AND D.TIPO = '2' "
                                    "AND D.VACINA = 'S' AND E.DESCRICAO = 'AFTOSA BIVALENTE' AND E.CODIGO = 'AFT'").arg(nova)), 1);
    // The vaccination moves the animal's withdrawal end (the new event has no withdrawal days).
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE ID_ANIMAL = %1 "
                                    "AND DATA_CARENCIA = DATE '2024-06-01'").arg(nova)), 1);

    // Diagnosis "P" after a calved covering: a covering 30 days earlier, pregnant.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DATA, CONTROLE, TIPO, NROCOBERTURA, ID_FAZENDA FROM COBERTURAS "
                                      "WHERE FG_ID_ANIMAL = 10 AND ID_COBERTURA <> 10")));
    ASSERT_TRUE(q.next());
    // The diagnosis is dated 2024-06-01; going back 30 days gives the covering date 2024-05-02,
    // and its number is 2 because covering 1 already exists.
    EXPECT_EQ(q.value(0).toDate(), QDate(2024, 5, 2));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2"));
    EXPECT_EQ(q.value(3).toInt(), 2);
    EXPECT_FALSE(q.next());
    // The earlier calved covering keeps its CONTROLE value unchanged.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE ID_COBERTURA = 10 AND CONTROLE = '3'")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = 10 AND PRENHA = 'S' "
                                    "AND DATA = '2024-06-01' AND DATA_COBERTURA = '2024-05-02'")), 1);

    // Entry from an establishment created by name.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS M JOIN ORIGEM_DESTINOS O ON "
                                    "O.ID_ORIGEM_DESTINO = M.FG_ID_ORIGEM WHERE M.FG_ID_ANIMAL = 10 AND M.TIPO = 'E' "
                                    "AND M.FG_ID_DESTINO = 1 AND O.NOME = 'FAZENDA VIZINHA' AND O.CODIGO = 'FAZE'")), 1);

    // Coverings of VACA02: the bull created once; no bull for an empty field.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE COD_ANIMAL = 'TOURO9' AND ORIGEM = 'E'")), 1);
    // A covering whose bull field is empty must not create an animal with an empty or null code.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE COD_ANIMAL = '' OR COD_ANIMAL IS NULL")), 0);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral(
                  "SELECT LIST(C.TIPO || COALESCE(T.COD_ANIMAL, '-'), ',') FROM (SELECT * FROM COBERTURAS ORDER BY DATA, HORA) C "
                  "JOIN ANIMAIS V ON V.ID_ANIMAL = C.FG_ID_ANIMAL LEFT JOIN ANIMAIS T ON T.ID_ANIMAL = C.FG_ID_TOURO "
                  "WHERE V.COD_ANIMAL = 'VACA02'")).toString(),
              QStringLiteral("0TOURO9,1-,0TOURO9"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_SESSAO = %1").arg(r.sessao)), 3);

    // The animal of another farm: reported, unchanged.
    ASSERT_EQ(r.avisos.size(), 1);
    // The warning names the file line and the animal's number, and that line writes nothing.
    EXPECT_TRUE(r.avisos.at(0).contains(QStringLiteral("OUTRA01")));
    EXPECT_TRUE(r.avisos.at(0).startsWith(QStringLiteral("Linha 15")));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_ANIMAL = 11")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE COD_ANIMAL = 'OUTRA01'")), 1);

    // The unknown code changed nothing (its only trace would be on NOVA01,
    // whose columns are checked above); each missing value was asked once.
    EXPECT_EQ(pedidos.size(), 4) << pedidos.join(QLatin1Char('|')).toStdString();
}

TEST_F(AplicacaoAndroidTeste, SameFileTwiceAddsNothing)
{
    const QVector<LinhaAndroid> linhas = lerFixture().linhas;
    ASSERT_TRUE(aplicar(linhas).gravado);
    const QString depois = totais();
    const ResultadoAndroid r = aplicar(linhas);
    ASSERT_TRUE(r.gravado) << r.erro.toStdString();
    // On the second run nothing is written; a session id of 0 means no session was created, and
    // the table totals stay the same.
    EXPECT_EQ(r.linhasGravadas, 0);
    EXPECT_EQ(r.sessao, 0);
    EXPECT_EQ(totais(), depois);
}

TEST_F(AplicacaoAndroidTeste, FailureOnTheLastLineOrCancelWritesNothing)
{
    const QVector<LinhaAndroid> linhas = lerFixture().linhas;
    const QString antes = totais();
    opcoes.antesDaLinha = [](const LinhaAndroid &l, QString &erro) {
        erro = QStringLiteral("falha simulada");
        return l.linhaArquivo != 16;
    };
    ResultadoAndroid r = aplicar(linhas);
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(r.linhaErro, 16);
    EXPECT_EQ(r.erro, QStringLiteral("Linha 16: falha simulada"));
    EXPECT_EQ(totais(), antes);

    opcoes.antesDaLinha = nullptr;
    // Returning nullopt for ORIGEM_DESTINOS stands for the user cancelling that code dialog; the
    // result is marked cancelled and the totals stay unchanged.
    r = AplicarImportacaoAndroid(bd.banco(), linhas, opcoes, [](const PedidoCodigo &p) -> std::optional<QString> {
        if (p.tabela == QLatin1String("ORIGEM_DESTINOS"))
            return std::nullopt;
        return p.codigoProposto;
    });
    EXPECT_FALSE(r.gravado);
    EXPECT_TRUE(r.cancelado);
    EXPECT_EQ(totais(), antes);
}

TEST_F(AplicacaoAndroidTeste, EventOnTheCreatingLineAndDuplicateCodeAskedAgain)
{
    LinhaAndroid l;
    l.linhaArquivo = 1;
    l.data = QStringLiteral("01/06/2024");
    l.hora = QStringLiteral("07:00");
    l.animal = QStringLiteral("SOLO01");
    l.evento = QStringLiteral("EVE_REBA");
    l.valor = QStringLiteral("NELORE PO");
    // The proposed code "NE" is taken: the dialog comes back with the reason.
    executarSql(bd.banco(), QStringLiteral("INSERT INTO REBANHOS (ID_REBANHO, CODIGO, DESCRICAO) VALUES (900, 'NE', 'OUTRO')"));
    QStringList erros;
    // The callback answers the proposed code first, and "NP" once a previous error is passed back.
    const ResultadoAndroid r = AplicarImportacaoAndroid(bd.banco(), {l}, opcoes, [&](const PedidoCodigo &p) {
        erros << p.erroAnterior;
        return std::optional<QString>(p.erroAnterior.isEmpty() ? p.codigoProposto : QStringLiteral("NP"));
    });
    ASSERT_TRUE(r.gravado) << r.erro.toStdString();
    // Two requests: the first has an empty erroAnterior, and the second carries the reason the
    // duplicate was refused.
    EXPECT_EQ(erros.size(), 2);
    EXPECT_TRUE(erros.value(0).isEmpty());
    EXPECT_FALSE(erros.value(1).isEmpty());
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT R.CODIGO FROM ANIMAIS A JOIN REBANHOS R ON "
                                                    "R.ID_REBANHO = A.FG_ID_REBANHO WHERE A.COD_ANIMAL = 'SOLO01'")).toString(),
              QStringLiteral("NP"));
}

TEST_F(AplicacaoAndroidTeste, AValueItsColumnCannotHoldRefusesTheFileBeforeAnythingIsWritten)
{
    // The first animal's category is new, so a check done late would come
    // after its code dialog.
    const QString inicio = QStringLiteral("01/06/2024;08:00:00;NOVA01;\n01/06/2024;08:01:00;EVE_CATE;NOVA CATEGORIA\n");
    struct Caso
    {
        const char *nome;
        QString linha;    // line 3 of the file
        QString texto;    // appended to the message
    };
    // 33 characters, one past a 30-character limit.
    const QString longo33 = QString(33, u'7');
    const Caso casos[] = {
        {"a 33-character management number", QStringLiteral("01/06/2024;08:02:00;EVE_NUME_MANEJO;") + longo33,
         QStringLiteral("Linha 3, Brinco: \"%1\" (mais de 30 caracteres)").arg(longo33)},
        {"a weight past the column's digits", QStringLiteral("01/06/2024;08:02:00;EVE_PESA_MAN;123456789012.5"),
         QStringLiteral("Linha 3, %1: \"123456789012.5\" (número grande demais para o campo)").arg(TextoIdioma(841))},
        // What the weighing window's weight box or its save refuses.
        {"a weight below zero", QStringLiteral("01/06/2024;08:02:00;EVE_PESA_MAN;-5"),
         QStringLiteral("Linha 3, %1: \"-5\" (número negativo não é aceito)").arg(TextoIdioma(841))},
        {"a weight with more decimals than are kept", QStringLiteral("01/06/2024;08:02:00;EVE_PESA_ELETRO;12,345678"),
         QStringLiteral("Linha 3, %1: \"12,345678\" (mais de 4 casas decimais)").arg(TextoIdioma(359))},
        {"a weight of zero", QStringLiteral("01/06/2024;08:02:00;EVE_PESA_MAN;0,0"),
         QStringLiteral("Linha 3, %1: \"0,0\" (o peso precisa ser maior que zero)").arg(TextoIdioma(841))},
        {"a bull's number of 16 characters", QStringLiteral("01/06/2024;08:02:00;EVE_COBE;TOURO90123456789"),
         QStringLiteral("Linha 3, %1: \"TOURO90123456789\" (mais de 15 caracteres)").arg(TextoIdioma(206))},
        {"an establishment's name of 31 characters",
         QStringLiteral("01/06/2024;08:02:00;EVE_MOVI_SAIDA;") + QString(31, u'F'),
         QStringLiteral("Linha 3, %1: \"%2\" (mais de 30 caracteres)").arg(TextoIdioma(797), QString(31, u'F'))},
        {"a vaccine's name of 51 characters", QStringLiteral("01/06/2024;08:02:00;EVE_VACI;") + QString(51, u'V'),
         QStringLiteral("Linha 3, %1: \"%2\" (mais de 50 caracteres)").arg(TextoIdioma(260), QString(51, u'V'))},
    };
    const QString antes = totais();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const LeituraAndroid leitura = LerTextoAndroid(inicio + c.linha + QLatin1Char('\n'), QStringLiteral("Brinco"));
        ASSERT_TRUE(leitura.ok()) << leitura.erro.toStdString();
        // The check uses the database's columns, through the connection name, and returns the
        // first refusal with its file line and text.
        const auto recusa = VerificarColunasAndroid(bd.nomeConexao(), leitura.linhas);
        ASSERT_TRUE(recusa);
        EXPECT_EQ(recusa->linhaArquivo, 3);
        EXPECT_EQ(recusa->texto, c.texto);

        pedidos.clear();
        const ResultadoAndroid r = aplicar(leitura.linhas);
        EXPECT_FALSE(r.gravado);
        // Applying refuses with the same message number and text, with no code request and no row
        // written.
        EXPECT_EQ(r.mensagem, MensagemValorNaoCabe);
        EXPECT_EQ(r.erro, c.texto);
        EXPECT_TRUE(pedidos.isEmpty()) << pedidos.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(totais(), antes);
    }
    // The fixture's values all fit.
    EXPECT_FALSE(VerificarColunasAndroid(bd.nomeConexao(), lerFixture().linhas));
}

// ---- the window ----------------------------------------------------------------

// Answers each code dialog that comes up while it lives, as the user would.
class Respondedor
{
public:
    explicit Respondedor(std::function<void(TfmCadGeral *)> acao)
    {
        // The timer polls every 20 ms for the active modal TfmCadGeral. A modal dialog runs a
        // nested event loop, where this timer keeps firing while the call that opened the dialog
        // is still blocked.
        QObject::connect(&relogio_, &QTimer::timeout, [acao = std::move(acao)] {
            if (auto *d = qobject_cast<TfmCadGeral *>(QApplication::activeModalWidget()); d && d->isVisible())
                acao(d);
        });
        relogio_.start(20);
    }

private:
    // The timer is destroyed with the Respondedor, so dialogs stop being answered when it goes out
    // of scope.
    QTimer relogio_;
};

TEST_F(AplicacaoAndroidTeste, UserAppliesTheFileWithF1)
{
    GravadorMensagens gravador;
    TfmImportarAndroid janela(bd.nomeConexao(), 1);
    ASSERT_TRUE(janela.abrirArquivo(Fixture));
    EXPECT_EQ(janela.gdTAR->rowCount(), 16);
    EXPECT_EQ(janela.gdTAR->item(2, 2)->text(), QStringLiteral("NOVA01"));
    EXPECT_EQ(janela.gdTAR->item(2, 4)->text(), QStringLiteral("312.5"));
    // Column 5 of the grid is hidden.
    EXPECT_TRUE(janela.gdTAR->isColumnHidden(5));
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));

    // Each code dialog: the user types the code and clicks OK.
    int dialogos = 0;
    Respondedor respondedor([&](TfmCadGeral *d) {
        ++dialogos;
        d->edCod->selectAll();
        // The codes typed are Z1, Z2 and so on in dialog order; the third dialog's category is
        // checked below as Z3.
        QTest::keyClicks(d->edCod, QStringLiteral("Z%1").arg(dialogos));
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    });
    // F1 applies the import; the call returns once the modal code dialogs have been answered.
    QTest::keyClick(&janela, Qt::Key_F1);
    ASSERT_TRUE(janela.resultado().gravado) << janela.resultado().erro.toStdString();
    EXPECT_EQ(dialogos, 4);
    // After a successful apply the window hides itself.
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CATEGORIAS WHERE CODIGO = 'Z3' AND DESCRICAO = 'GARROTA DE CRIA'")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_SESSAO = %1").arg(janela.resultado().sessao)), 2);
}

TEST_F(AplicacaoAndroidTeste, CancelInTheCodeDialogWritesNothingAndKeepsTheWindow)
{
    GravadorMensagens gravador;
    const QString antes = totais();
    TfmImportarAndroid janela(bd.nomeConexao(), 1);
    ASSERT_TRUE(janela.abrirArquivo(Fixture));
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // Every code dialog is cancelled, so the import stops with nothing written, and the window
    // stays open with its apply button enabled.
    Respondedor respondedor([](TfmCadGeral *d) { QTest::mouseClick(d->btCancelar, Qt::LeftButton); });
    QTest::mouseClick(janela.btATU, Qt::LeftButton);
    EXPECT_TRUE(janela.resultado().cancelado);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_TRUE(janela.btATU->isEnabled());
    EXPECT_EQ(totais(), antes);

    // A missing file: its numbered message, the grid stays empty.
    EXPECT_FALSE(janela.abrirArquivo(QStringLiteral("/nao/existe.txt")));
    EXPECT_EQ(janela.gdTAR->rowCount(), 0);
    // GravadorMensagens records the number of each message shown; this case shows only the
    // file-not-found message.
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{MensagemArquivoNaoEncontrado});
}

// Answers each file dialog that comes up with the next file of the list, as
// a user gives its name; an empty name cancels the dialog.
class EscolhaArquivo
{
public:
    explicit EscolhaArquivo(QStringList arquivos) : arquivos_(std::move(arquivos))
    {
        // respondido_ keeps a dialog from being answered again on later ticks while it closes.
        // Being a QPointer, it becomes null when that dialog is deleted, so it never matches a
        // dialog opened later.
        QObject::connect(&relogio_, &QTimer::timeout, [this] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            if (d == respondido_)
                return;
            respondido_ = d;
            // Cancelled dialogs count too, and the tests wait on this count.
            ++pedidos;
            // Once the list is used up, or at an empty entry, Escape cancels the dialog.
            const QString arquivo = arquivos_.isEmpty() ? QString() : arquivos_.takeFirst();
            if (arquivo.isEmpty()) {
                QTest::keyClick(d, Qt::Key_Escape);
                return;
            }
            // The name pasted into the dialog's name box, then Enter (typed
            // key by key, the box's completion list would take the Enter).
            auto *nome = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // This ASSERT only leaves the lambda; the failure is still recorded. It relies on the
            // widget-based dialog having a child line edit named "fileNameEdit".
            ASSERT_TRUE(nome);
            nome->setFocus();
            nome->setText(arquivo);
            QTest::keyClick(nome, Qt::Key_Return);
        });
        relogio_.start(20);
    }
    int pedidos = 0;

private:
    QStringList arquivos_;
    QPointer<QFileDialog> respondido_;
    QTimer relogio_;
};

// The window as the menu item makes it: through the registry, anew when the
// last one was closed.
QDialog *abrirJanela()
{
    // show() is non-modal and returns at once, so the test then drives the window through timers
    // and qWaitFor.
    QDialog *janela = RegistroJanelas::global().obter(QStringLiteral("TfmImportarAndroid"));
    if (janela)
        janela->show();
    return janela;
}

void fechadaELiberada(QPointer<QDialog> janela)
{
    // Waits up to 60 s for the QPointer to turn null, which happens only when the dialog has been
    // deleted.
    EXPECT_TRUE(QTest::qWaitFor([&janela] { return janela.isNull(); }, 60000))
        << "the window must free itself when closed";
}

// What the tests through the menu's window run in: the data module, the
// login farm 1 and the chute's windows registered; the module and the farm
// before given back at the end, whatever the test's outcome.
struct NaJanelaDoMenu
{
    explicit NaJanelaDoMenu(const QString &conexao)
        : dm(conexao)
    {
        // The constructor sets the program-wide data module pointer and login farm that the menu's
        // window reads.
        dmBovanta = &dm;
        IdFazenda = 1;
        RegistrarJanelasChute();
    }
    ~NaJanelaDoMenu()
    {
        // Cleared so that no later test reaches dm after this object is gone.
        dmBovanta = nullptr;
        IdFazenda = fazendaAntes;
    }
    NaJanelaDoMenu(const NaJanelaDoMenu &) = delete;
    NaJanelaDoMenu &operator=(const NaJanelaDoMenu &) = delete;

    TdmBovanta dm;
    // Members are initialized in declaration order before the constructor body runs, so this
    // captures the farm before the body sets it to 1.
    const int fazendaAntes = IdFazenda;
};

TEST_F(AplicacaoAndroidTeste, EachOpeningAsksForAFileAndTheCorrectedFileIsImportedInTheSameRun)
{
    const NaJanelaDoMenu programa(bd.nomeConexao());
    GravadorMensagens gravador;
    QTemporaryDir pasta;
    const QString recusado = pasta.filePath(QStringLiteral("campo.txt"));
    const QString corrigido = pasta.filePath(QStringLiteral("campo_corrigido.txt"));
    // Writes two lines: VACA01 and then a management-number event with the given value.
    const auto escrever = [](const QString &caminho, const QString &manejo) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("01/06/2024;08:00:00;VACA01;\n01/06/2024;08:01:00;EVE_NUME_MANEJO;%1\n").arg(manejo).toUtf8());
    };
    escrever(recusado, QString(33, u'7'));
    escrever(corrigido, QStringLiteral("VACA UM"));
    const QString antes = totais();

    // The file is refused: nothing to apply, the window can only be left.
    EscolhaArquivo escolha({recusado, QString(), corrigido});
    QPointer<QDialog> janela = abrirJanela();
    ASSERT_TRUE(janela);
    // Waits until the first dialog is answered and a message has been shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return escolha.pedidos == 1 && !gravador.chamadas.empty(); }, 60000));
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{MensagemValorNaoCabe});
    auto *importar = qobject_cast<TfmImportarAndroid *>(janela.data());
    ASSERT_TRUE(importar);
    // A refused file leaves the grid empty and apply disabled, with only cancel enabled.
    EXPECT_EQ(importar->gdTAR->rowCount(), 0);
    EXPECT_FALSE(importar->btATU->isEnabled());
    EXPECT_TRUE(importar->btCAN->isEnabled());
    QTest::mouseClick(importar->btCAN, Qt::LeftButton);
    fechadaELiberada(janela);

    // Opened again: the file is asked for again; cancelling it closes the window.
    janela = abrirJanela();
    ASSERT_TRUE(janela);
    // On the second opening the dialog is cancelled, and the window then closes and frees itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return escolha.pedidos == 2; }, 60000));
    fechadaELiberada(janela);

    // And again, with the corrected file: listed and applied.
    gravador.limpar();
    janela = abrirJanela();
    ASSERT_TRUE(janela);
    importar = qobject_cast<TfmImportarAndroid *>(janela.data());
    // The corrected file fills the grid with its two lines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return escolha.pedidos == 3 && importar->gdTAR->rowCount() == 2; }, 60000));
    EXPECT_TRUE(gravador.numeros().empty());
    ASSERT_TRUE(importar->btATU->isEnabled());
    QTest::mouseClick(importar->btATU, Qt::LeftButton);
    EXPECT_NE(totais(), antes);
    // The management number applied to VACA01 is written into the NOME column.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT NOME FROM ANIMAIS WHERE ID_ANIMAL = 10")).toString(),
              QStringLiteral("VACA UM"));
    fechadaELiberada(janela);

}

// A file that registers two animals, applied from the menu's window: the
// main window's count of live animals (its status bar) shows them at once.
TEST_F(AplicacaoAndroidTeste, AnimalsAFileRegistersAreCountedInTheMainWindowAtOnce)
{
    NaJanelaDoMenu programa(bd.nomeConexao());
    GravadorMensagens gravador;
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("campo.txt"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("01/06/2024;08:00:00;NOVA01;\n01/06/2024;08:05:00;NOVA02;\n");
    }
    // The count is refreshed first so that antes holds the current value.
    ASSERT_TRUE(programa.dm.atualizarQuantidade());
    const int antes = programa.dm.quantidadeAnimais();
    int mostrado = -1;
    // Records the count passed on each update, the value the status bar would show.
    programa.dm.aoAtualizarQuantidade = [&mostrado](int n) { mostrado = n; };

    EscolhaArquivo escolha({arquivo});
    QPointer<QDialog> janela = abrirJanela();
    ASSERT_TRUE(janela);
    auto *importar = qobject_cast<TfmImportarAndroid *>(janela.data());
    ASSERT_TRUE(importar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return escolha.pedidos == 1 && importar->gdTAR->rowCount() == 2; }, 60000));
    QTest::mouseClick(importar->btATU, Qt::LeftButton);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE COD_ANIMAL STARTING WITH 'NOVA'"))
                  .toInt(),
              2);
    // The count shown right after applying already includes both new animals.
    EXPECT_EQ(mostrado, antes + 2);
    fechadaELiberada(janela);

}

TEST(JanelaImportarAndroid, RegisteredSoItsMenuItemIsEnabled)
{
    // Registration is what makes disponivel report the window available.
    RegistrarJanelasChute();
    EXPECT_TRUE(RegistroJanelas::global().disponivel(QStringLiteral("TfmImportarAndroid")));
}

} // namespace
