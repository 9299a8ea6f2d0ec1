// The older download path on a farm database: the check of the reader's task
// list, the missing-task list, the review window a user repairs, marks and
// applies, and the menu handler from the scale program or a file.
#include "chute/arquivotroca.h"
#include "chute/blocosleitor.h"
#include "chute/fontesbaixa.h"
#include "chute/revisaobaixa.h"
#include "chute/tarefas.h"
#include "chute/tfmbaixar_dados.h"
#include "chute/tfmlista_tarefas.h"
#include "chute/verificacaotarefas.h"

#include "tests/support/bancoteste.h"
#include "chute/tests/esperar.h"
#include "tests/support/gravadormensagens.h"
#include "tests/simuladores/pastaprogramateste.h"
#include "tests/simuladores/simuladorindicador.h"

#include "core/base/variaveis.h"
#include "core/janelas/botoes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "chute/tests/cartoesteste.h"

#include <gtest/gtest.h>

#include <memory>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

// Acts on each modal dialog of the class that comes up while it lives, as the user would.
template <class Dialogo>
class Respondedor
{
public:
    // A timer polls every 20 ms, which also runs inside the event loop of a modal dialog's exec;
    // on each tick, while the active modal widget is a visible Dialogo, it counts the tick and
    // runs the action, so an action that leaves the dialog open runs again on later ticks. The
    // timer is a member, so the polling stops when the object goes.
    explicit Respondedor(std::function<void(Dialogo *)> acao)
    {
        QObject::connect(&relogio_, &QTimer::timeout, [this, acao = std::move(acao)] {
            if (auto *d = qobject_cast<Dialogo *>(QApplication::activeModalWidget()); d && d->isVisible()) {
                ++vezes;
                acao(d);
            }
        });
        relogio_.start(20);
    }
    // Counts the ticks on which a matching dialog was found and acted on.
    int vezes = 0;

private:
    QTimer relogio_;
};

// Each test gets its own test database in bd; SetUp checks that it opened and points the globals
// at it, and TearDown clears any main window a test set with DefinirJanelaPrincipal.
class RevisaoBaixa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        PastaPrograma = bd.pasta();
        Pais = QStringLiteral("br");
        ConfirmaAtualizacoes = QStringLiteral("N");
    }
    void TearDown() override { DefinirJanelaPrincipal(nullptr); }

    // Adds a card row with a generated id, the operation derived from the task, and type NORMAL; a
    // null QVariant leaves FG_ID_OPCAO without an id.
    void cartao(const char *tag, int tarefa, const QVariant &opcao, const char *texto)
    {
        executarSql(bd.banco(),
                    QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_OPERACAO, FG_ID_TAREFA, FG_ID_OPCAO, "
                                   "OPCAO, TIPO) VALUES (GEN_ID(GEN_TABELA_PEAO, 1), ?, ?, ?, ?, ?, 'NORMAL')"),
                    {QLatin1String(tag), OperacaoTarefa(tarefa), tarefa, opcao, QString::fromUtf8(texto)});
    }
    // Adds a row to a reference table, with the id written as its code; the table and key names
    // are placed straight into the SQL text.
    void referencia(const char *tabela, const char *chave, int id, const char *descricao)
    {
        executarSql(bd.banco(), QStringLiteral("INSERT INTO %1 (%2, CODIGO, DESCRICAO) VALUES (?, ?, ?)")
                                    .arg(QLatin1String(tabela), QLatin1String(chave)),
                    {id, QString::number(id), QLatin1String(descricao)});
    }
    QVariant valor(const QString &sql) { return valorUnico(bd.banco(), sql); }
    QString arquivo(const char *nome) const { return QDir(bd.pasta()).filePath(QLatin1String(nome)); }
    // GravarArquivoTroca writes the lines in the reader's encoding; the ASSERT stops only this
    // helper on failure, not the calling test.
    void escrever(const char *nome, const QStringList &linhas)
    {
        ASSERT_TRUE(GravarArquivoTroca(arquivo(nome), teste::ComoOLeitorGrava(linhas)));
    }

    BancoTeste bd;
};

// ---- the task check ----------------------------------------------------------------

TEST_F(RevisaoBaixa, ReaderOptionOfALotIsMatchedByPrefixOrUpdatedOrListed)
{
    // The farm has lot 12, and the card already points at it by id 12 and text "Lote 12".
    referencia("LOTES", "ID_LOTE", 12, "Lote 12");
    cartao("C_LOTE", tarefa::Lote, 12, "Lote 12");
    const auto opcaoDoCartao = [this] {
        return valor(QStringLiteral("SELECT FG_ID_OPCAO || '/' || OPCAO FROM TABELA_PEAO WHERE TAG = 'C_LOTE'")).toString();
    };

    // "Lote 1" is a prefix of the stored "Lote 12": nothing changes.
    ResultadoVerificacaoTarefas r = VerificarEventosLeitor(bd.banco(), {QStringLiteral("C_LOTE;Lote:Lote 1;NORMAL;1;4")}, Pais, true);
    EXPECT_TRUE(r.erro.isEmpty());
    EXPECT_TRUE(r.pendentes.isEmpty());
    EXPECT_EQ(opcaoDoCartao(), QStringLiteral("12/Lote 12"));

    // "Lote 3" is no lot of the farm: listed, the card unchanged.
    r = VerificarEventosLeitor(bd.banco(), {QStringLiteral("C_LOTE;Lote:Lote 3;NORMAL;1;4")}, Pais, true);
    ASSERT_EQ(r.pendentes.size(), 1);
    // A pending row has twelve fields, among them the caption, the option read, the tag, the
    // line's two numbers and the type.
    EXPECT_EQ(r.pendentes[0], (QStringList{"Lote", "Lote 3", "S", "N", "C_LOTE", "1", "4", "", "Lote 3", "NORMAL", "", "N"}));
    EXPECT_EQ(opcaoDoCartao(), QStringLiteral("12/Lote 12"));

    // Once the lot exists the card is brought up to date.
    referencia("LOTES", "ID_LOTE", 3, "Lote 3");
    // The same line now finds lot 3, so the card takes both its id and its text.
    r = VerificarEventosLeitor(bd.banco(), {QStringLiteral("C_LOTE;Lote:Lote 3;NORMAL;1;4")}, Pais, true);
    EXPECT_TRUE(r.pendentes.isEmpty());
    EXPECT_EQ(opcaoDoCartao(), QStringLiteral("3/Lote 3"));
}

// A vaccine whose name holds ";" goes to the reader with "-" in its place
// and comes back so: it is the card's own vaccine, nothing is listed and no
// second vaccine is made.
TEST_F(RevisaoBaixa, VaccineNameWithASemicolonComesBackAsTheTaskFileWroteIt)
{
    // Two vaccines whose names hold characters the task file replaces: ";" in the first, "#" in
    // the second.
    executarSql(bd.banco(), QStringLiteral("INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA) "
                                           "VALUES (21, 'AFC', 'Aftosa;Clostridiose', 'S')"));
    executarSql(bd.banco(), QStringLiteral("INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA) "
                                           "VALUES (22, 'RAB', 'Raiva#2', 'S')"));
    cartao("C_VAC", tarefa::Vacina, 21, "Aftosa;Clostridiose");
    CartaoTarefa c;
    c.tag = QStringLiteral("C_VAC");
    c.tarefa = tarefa::Vacina;
    c.tarefaPt = QStringLiteral("Vacina");
    c.opcao = QStringLiteral("Aftosa;Clostridiose");
    c.tipo = QStringLiteral("NORMAL");
    // Takes the second ";" field of the task-file line written for the card, the "caption:option"
    // part, in which the ";" of the vaccine name became "-".
    const QString doArquivo = ObterCampo(LinhaArquivoTarefas(c, Pais), 2);
    ASSERT_EQ(doArquivo, QStringLiteral("Vacina:Aftosa-Clostridiose"));
    const auto eventos = [this] { return valor(QStringLiteral("SELECT COUNT(*) FROM EVENTOS_SANITARIOS")).toInt(); };
    const int antes = eventos();

    // Reading back the line as the file wrote it keeps the card on vaccine 21, with its stored
    // name still holding ";".
    ResultadoVerificacaoTarefas r = VerificarEventosLeitor(bd.banco(), {QStringLiteral("C_VAC;") + doArquivo + QStringLiteral(";NORMAL;2;111")}, Pais, true);
    EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_TRUE(r.pendentes.isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT FG_ID_OPCAO || '/' || OPCAO FROM TABELA_PEAO WHERE TAG = 'C_VAC'")).toString(),
              QStringLiteral("21/Aftosa;Clostridiose"));

    // The card changed on the reader to another such vaccine finds it.
    r = VerificarEventosLeitor(bd.banco(), {QStringLiteral("C_VAC;Vacina:Raiva-2;NORMAL;2;111")}, Pais, true);
    EXPECT_TRUE(r.pendentes.isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT FG_ID_OPCAO FROM TABELA_PEAO WHERE TAG = 'C_VAC'")).toInt(), 22);
    EXPECT_EQ(eventos(), antes);
}

TEST_F(RevisaoBaixa, UnknownCardsAreRegisteredByTheirTaskCaption)
{
    referencia("LOCAIS", "ID_LOCAL", 5, "Pasto A");
    // The first line has only tag, "caption:option" and type; it is still accepted and registers a
    // new card.
    const ResultadoVerificacaoTarefas r = VerificarEventosLeitor(bd.banco(),
                                                                 {QStringLiteral("C_NOVO;Local:Pasto A;NORMAL"),
                                                                  QStringLiteral("C_COMPRA;Compra:Vizinho;NORMAL;2;117"),
                                                                  QStringLiteral("C_XYZ;Coisa:Pasto A;NORMAL")},
                                                                 Pais, true);
    EXPECT_TRUE(r.pendentes.isEmpty());
    // "Local" is found as a task caption and "Pasto A" as location 5, giving the new card task 3,
    // operation 1 and option 5.
    EXPECT_EQ(valor(QStringLiteral("SELECT FG_ID_TAREFA || '/' || FG_ID_OPERACAO || '/' || FG_ID_OPCAO FROM TABELA_PEAO "
                                   "WHERE TAG = 'C_NOVO'")).toString(),
              QStringLiteral("3/1/5"));
    // Farm moves and labels no task has are never registered.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TABELA_PEAO WHERE TAG IN ('C_COMPRA', 'C_XYZ')")).toInt(), 0);
}

// The first line has all five fields and the second only two; the second must not take the task,
// type or numbers of the first.
TEST_F(RevisaoBaixa, AShortLineTakesNothingFromTheLineBefore)
{
    referencia("LOTES", "ID_LOTE", 3, "Lote 3");
    referencia("LOCAIS", "ID_LOCAL", 6, "Pasto B");
    cartao("C_LOCAL", tarefa::Local, QVariant(), "Pasto A");
    const ResultadoVerificacaoTarefas r = VerificarEventosLeitor(
        bd.banco(), {QStringLiteral("C_LOTE;Lote:Lote 3;NORMAL;1;4"), QStringLiteral("C_LOCAL;Local:Pasto B")}, Pais, true);
    EXPECT_TRUE(r.erro.isEmpty());
    // The location card keeps its own task (not the lot task of the line before).
    EXPECT_EQ(valor(QStringLiteral("SELECT FG_ID_TAREFA || '/' || FG_ID_OPCAO || '/' || OPCAO FROM TABELA_PEAO "
                                   "WHERE TAG = 'C_LOCAL'")).toString(),
              QStringLiteral("3/6/Pasto B"));
}

TEST_F(RevisaoBaixa, UnknownInseminatorBecomesStaffThatCannotLogIn)
{
    // An inseminator named in a reader line that the farm has no record of.
    const QStringList linhas{QStringLiteral("C_INS;REPROD:Inseminador-JOAO SILVA;NORMAL;2;116")};
    ResultadoVerificacaoTarefas r = VerificarEventosLeitor(bd.banco(), linhas, Pais, true);
    EXPECT_TRUE(r.pendentes.isEmpty());
    ASSERT_EQ(r.avisos.size(), 1);
    // The name is stored cut to its first seven characters, as both queries show, and the single
    // warning names it in that form.
    EXPECT_TRUE(r.avisos[0].contains(QStringLiteral("JOAO SI")));
    // The new employee can inseminate and has neither a password nor a login.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIOS WHERE NOME = 'JOAO SI' AND INSEMINADOR = 'S' "
                                   "AND SENHA IS NULL AND LOGIN IS NULL")).toInt(),
              1);
    // The card points at the new employee through FG_ID_OPCAO and takes task 116 from the line.
    EXPECT_EQ(valor(QStringLiteral("SELECT T.FG_ID_TAREFA FROM TABELA_PEAO T JOIN FUNCIONARIOS F "
                                   "ON F.ID_FUNCIONARIO = T.FG_ID_OPCAO WHERE T.TAG = 'C_INS'")).toInt(),
              116);
    // A second download finds him.
    r = VerificarEventosLeitor(bd.banco(), linhas, Pais, true);
    EXPECT_TRUE(r.avisos.isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIOS WHERE NOME = 'JOAO SI'")).toInt(), 1);
}

// ---- the missing-task list ------------------------------------------------------------

TEST_F(RevisaoBaixa, UserRegistersTheMissingLotThenProceeds)
{
    cartao("C_LOTE", tarefa::Lote, QVariant(), "Lote 12");
    // Two pending rows: lot 3 does not exist, and neither does location "Pasto Z".
    const ResultadoVerificacaoTarefas r = VerificarEventosLeitor(
        bd.banco(), {QStringLiteral("C_LOTE;Lote:Lote 3;NORMAL;1;4"), QStringLiteral("C_LOC;Local:Pasto Z;NORMAL;1;3")},
        Pais, true);
    ASSERT_EQ(r.pendentes.size(), 2);

    // Collects the number of each message shown, and answers questions from the queued respostas.
    GravadorMensagens mensagens;
    TfmLISTA_TAREFAS lista(bd.banco());
    int aberturas = 0;
    // Stands in for the registry window: the list must have set ModoOperacao and DescricaoSugerida
    // before the call, and the test adds the lot just as the user would.
    lista.abrirCadastro = [&](const CadastroOpcao &c) {
        // The user adds the lot in the lot list the window opened.
        ++aberturas;
        EXPECT_EQ(c.janela, QStringLiteral("TfmLOTES"));
        EXPECT_EQ(ModoOperacao, QStringLiteral("TABELA_PEAO"));
        EXPECT_EQ(DescricaoSugerida, QStringLiteral("Lote 3"));
        referencia("LOTES", "ID_LOTE", 30, "Lote 3");
    };
    lista.preencher(r.pendentes);
    lista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));

    // Proceeding with open rows asks; "no" keeps the list open.
    mensagens.respostas = {RespostaNao};
    // With rows still unregistered, F2 asks message 192; answered "no", the list stays open and
    // unconfirmed.
    QTest::keyClick(&lista, Qt::Key_F2);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{192});
    EXPECT_TRUE(lista.isVisible());
    EXPECT_FALSE(lista.confirmado());

    // F1 registers the current row; row 1 of linhas() matches the view's row 0, since an F1 on
    // view row 0 next finds it already registered.
    QTest::keyClick(&lista, Qt::Key_F1);
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(lista.linhas().celula(1, colpend::Cadastrada), QStringLiteral("S"));
    // Registering also updates the card from option 12 to the new lot 30.
    EXPECT_EQ(valor(QStringLiteral("SELECT FG_ID_OPCAO || '/' || OPCAO FROM TABELA_PEAO WHERE TAG = 'C_LOTE'")).toString(),
              QStringLiteral("30/Lote 3"));
    // Registered already: message 195.
    lista.gdTAR1->setCurrentIndex(lista.gdTAR1->model()->index(0, 0));
    QTest::keyClick(&lista, Qt::Key_F1);
    EXPECT_EQ(mensagens.numeros().back(), 195u);

    mensagens.respostas = {RespostaSim};
    // Answered "yes", F2 confirms and closes the list, though "Pasto Z" was never registered.
    QTest::keyClick(&lista, Qt::Key_F2);
    EXPECT_TRUE(lista.confirmado());
    EXPECT_FALSE(lista.isVisible());
}

// A card of the reader's list (15 digits whatever the setting) whose lot the
// farm lacks: listed and then registered through the list in the form the
// reader's setting writes; the next check finds it and registers nothing.
TEST_F(RevisaoBaixa, AMissingCardIsRegisteredThroughTheListInTheFormTheSettingWrites)
{
    struct Caso
    {
        bool iso;
        const char *lida;
        const char *gravada;
        int lote;
    };
    // Per case, the 15-digit tag read and the form in which it is expected to be stored: rewritten
    // without ISO, kept as read with ISO.
    const Caso casos[] = {{false, "076000033554432", "004C000200", 41}, {true, "076000033619968", "076000033619968", 42}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.iso ? "ISO" : "without ISO");
        const QString descricao = QStringLiteral("Lote %1").arg(c.lote);
        const QStringList linhas{QLatin1String(c.lida) + QStringLiteral(";Lote:") + descricao + QStringLiteral(";NORMAL;1;4")};
        ResultadoVerificacaoTarefas r = VerificarEventosLeitor(bd.banco(), linhas, Pais, c.iso);
        ASSERT_EQ(r.pendentes.size(), 1);
        // The pending row already carries the stored form in its Microchip column, not the 15
        // digits read.
        EXPECT_EQ(r.pendentes[0][colpend::Microchip], QLatin1String(c.gravada));

        GravadorMensagens mensagens;
        TfmLISTA_TAREFAS lista(bd.banco());
        lista.abrirCadastro = [&](const CadastroOpcao &) {
            referencia("LOTES", "ID_LOTE", c.lote, descricao.toUtf8().constData());
        };
        lista.preencher(r.pendentes);
        lista.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
        // F1 creates the card with the tag in its stored form and the new lot's id.
        QTest::keyClick(&lista, Qt::Key_F1);
        EXPECT_EQ(valor(QStringLiteral("SELECT TAG || '/' || FG_ID_OPCAO FROM TABELA_PEAO WHERE FG_ID_OPCAO = %1")
                            .arg(c.lote))
                      .toString(),
                  QStringLiteral("%1/%2").arg(QLatin1String(c.gravada)).arg(c.lote));
        // The list is closed before the second check, which must find the card just created.
        lista.close();

        const int cartoes = valor(QStringLiteral("SELECT COUNT(*) FROM TABELA_PEAO")).toInt();
        // The same line now matches the stored card, so there is nothing pending and no new card.
        r = VerificarEventosLeitor(bd.banco(), linhas, Pais, c.iso);
        EXPECT_TRUE(r.pendentes.isEmpty());
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TABELA_PEAO")).toInt(), cartoes);
    }
}

// ---- the date and time dialog -------------------------------------------------------------

TEST(DialogoDataHora, UserTypesADateThatDoesNotExistThenOneThatDoes)
{
    GravadorMensagens mensagens;
    // The dialog's today is 10 January 2027, so a December day falls in 2026.
    TfmDATA_HORA d(nullptr, QDate(2027, 1, 10));
    int tentativas = 0;
    // Runs on each attempt to confirm, the refused one included.
    d.aoConfirmar = [&] { ++tentativas; };
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::keyClicks(d.edDATA, QStringLiteral("2902"));
    EXPECT_TRUE(d.edHORA->hasFocus());   // four digits move on to the time
    QTest::keyClicks(d.edHORA, QStringLiteral("0800"));
    // 29/02 exists neither in 2027 nor in 2026, so message 168 is shown and the dialog stays open.
    QTest::keyClick(&d, Qt::Key_F1);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{168});
    EXPECT_TRUE(d.isVisible());

    // A December day typed in January belongs to last year.
    d.edDATA->clear();
    QTest::keyClicks(d.edDATA, QStringLiteral("2012"));
    // The confirm button does the same as F1; the time "08:00" typed earlier is kept.
    QTest::keyClick(d.btCON, Qt::Key_Space);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.resposta().data, QDate(2026, 12, 20));
    EXPECT_EQ(d.resposta().hora, QStringLiteral("08:00"));
    // The dialog also leaves the day/month it accepted in the global DataAuxiliar.
    EXPECT_EQ(DataAuxiliar, QStringLiteral("20/12"));
    // Two attempts: the F1 refused with 168, then the button.
    EXPECT_EQ(tentativas, 2);
}

// ---- the review window ------------------------------------------------------------------

class JanelaRevisao : public RevisaoBaixa
{
protected:
    void SetUp() override
    {
        RevisaoBaixa::SetUp();
        // A weighing card, a vaccine card on vaccine 21, and an animal with id 900 whose tag and
        // code are the third tag of the lines.
        cartao(TagPesagemEletronica, tarefa::PesagemEletronica, QVariant(), "");
        cartao("C_VACINA", tarefa::Vacina, 21, "Aftosa");
        executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, TAG, SEXO, FG_ID_CATEGORIA) "
                                               "VALUES (900, '999000000000001', 'MORTA', '999000000000001', 'F', 5)"));
        // Stands in for the record processor: one weighing per weighing row.
        processador = [this](const GradesBaixa &g, const ContextoProcessamento &c) {
            ResultadoProcessamento resultado;
            recebidas = g;
            descricaoSessao = valor(QStringLiteral("SELECT DESCRICAO FROM SESSOES_TRABALHO WHERE ID_SESSAO = %1")
                                        .arg(c.idSessao)).toString();
            if (cancelar && !c.pedirDataColeta()) {
                resultado.situacao = ResultadoProcessamento::Cancelado;
                return resultado;
            }
            // Writes one weighing for animal 900 per weighing row only when gravarPesagens is set,
            // so a test can get an apply that writes nothing.
            for (int r = 1; r < g.gdTAR.numLinhas(); ++r)
                if (gravarPesagens && g.gdTAR.celula(r, coltar::Tag) == QLatin1String(TagPesagemEletronica))
                    executarSql(c.banco, QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, "
                                                        "PESO) VALUES (GEN_ID(GEN_PESAGEM, 1), 900, ?, ?, ?)"),
                                {c.idSessao, QDate(2027, 3, 1), 350});
            resultado.situacao = ResultadoProcessamento::Aplicado;
            return resultado;
        };
    }

    // Rows 1 and 2 carry 31/02, two invalid date cells; the three tags make the count "0003"; the
    // last line's value is padded blanks.
    const QStringList linhas{
        QStringLiteral("31/02;08:00;982000000000001;**********"),
        QStringLiteral("31/02;08:00;EVE_PESA_ELETRO;350,00"),
        QStringLiteral("01/03;08:01;982000000000002;**********"),
        QStringLiteral("01/03;08:01;EVE_PESA_ELETRO;360,00"),
        QStringLiteral("01/03;08:02;999000000000001;          "),
    };
    // The date taken as today when the window builds its grids.
    const QDate hoje{2027, 3, 10};

    // Types the day/month and time into the date dialog and confirms.
    static void responderDataHora(TfmDATA_HORA *d)
    {
        QTest::keyClicks(d->edDATA, QStringLiteral("2802"));
        QTest::keyClicks(d->edHORA, QStringLiteral("0800"));
        QTest::keyClick(d, Qt::Key_F1);
    }

    // Clicks the Marca cell of a row of the view; view row n shows grid row n+1, since the grid's
    // row 0 is its title.
    void clicarMarca(TfmBAIXAR_DADOS &j, int linhaVista)
    {
        const QRect r = j.gdTAR->visualRect(j.gdTAR->model()->index(linhaVista, coltar::Marca));
        QTest::mouseClick(j.gdTAR->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Handed to each window in its constructor; it captures this, so it runs against this
    // fixture's members.
    ProcessadorDadosLeitor processador;
    GradesBaixa recebidas;
    // Stays empty unless the processor ran.
    QString descricaoSessao;
    bool gravarPesagens = true;
    bool cancelar = false;
};

TEST_F(JanelaRevisao, UserRepairsTheDateSkipsARecordAndApplies)
{
    GravadorMensagens mensagens;
    TfmBAIXAR_DADOS janela(bd.banco(), bd.pasta(), processador);
    ASSERT_TRUE(janela.preparar(linhas, hoje));
    EXPECT_EQ(janela.lbTOTANIMAIS->text(), QStringLiteral("0003"));
    EXPECT_EQ(janela.invalidas().size(), 2);
    // The vaccine grid has no title row: its row 0 is the vaccine of the C_VACINA card.
    EXPECT_EQ(janela.grades().gdVAC.numLinhas(), 1);
    EXPECT_EQ(janela.grades().gdVAC.celula(0, colsan::Opcao), QStringLiteral("Aftosa"));

    Respondedor<TfmDATA_HORA> data(responderDataHora);
    janela.show();
    // On opening: 205, the date dialog, then 206 once every invalid cell is repaired.
    ASSERT_TRUE(teste::esperar([&] { return mensagens.numeros().size() == 2; }));
    EXPECT_EQ(mensagens.numeros(), (std::vector<unsigned>{205, 206}));
    // Both 31/02 cells are repaired by the one answer.
    EXPECT_EQ(data.vezes, 1);   // the two 31/02 rows asked once
    EXPECT_TRUE(janela.invalidas().isEmpty());
    EXPECT_EQ(janela.grades().gdTAR.celula(1, coltar::DiaMes), QStringLiteral("28/02"));
    EXPECT_EQ(janela.grades().gdTAR.celula(2, coltar::DiaMes), QStringLiteral("28/02"));
    // Opening with invalid dates writes a two-line copy file in the folder.
    EXPECT_EQ(LerArquivoTroca(arquivo(ArquivoCopiaDataHora)).size(), 2);

    // The second animal's weighing is skipped.
    clicarMarca(janela, 3);
    EXPECT_EQ(janela.grades().gdTAR.celula(4, coltar::Marca), QStringLiteral("S"));
    // Vaccine for all females.
    const QRect f = janela.gdVAC->visualRect(janela.gdVAC->model()->index(0, colsan::TodasFemeas));
    QTest::mouseClick(janela.gdVAC->viewport(), Qt::LeftButton, {}, f.center());
    EXPECT_EQ(janela.grades().gdVAC.celula(0, colsan::TodasFemeas), QStringLiteral("S"));

    // F1 applies: no dates are invalid any more, so the processor runs.
    QTest::keyClick(&janela, Qt::Key_F1);
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    // The processor got the grids without the skipped row, in a session "DADOS - " + now.
    ASSERT_EQ(recebidas.gdTAR.numLinhas(), 5);
    EXPECT_EQ(recebidas.gdTAR.celula(3, coltar::Animal), QStringLiteral("982000000000002"));
    EXPECT_EQ(recebidas.gdTAR.celula(4, coltar::Animal), QStringLiteral("999000000000001"));
    EXPECT_EQ(recebidas.gdVAC.celula(0, colsan::TodasFemeas), QStringLiteral("S"));
    EXPECT_TRUE(descricaoSessao.startsWith(QStringLiteral("DADOS - ")));
    // Only the first animal's weighing was written, so the session keeps one weighing.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_SESSAO = %1").arg(janela.resultado().idSessao))
                  .toInt(),
              1);
    // The dead maker-tag animal's number is freed.
    EXPECT_EQ(janela.resultado().numerosLiberados, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = 900")).toString(),
              QStringLiteral("(A)000000000001"));
}

TEST_F(JanelaRevisao, UndoBringsTheInvalidDatesBackAndApplyAsksAgain)
{
    GravadorMensagens mensagens;
    TfmBAIXAR_DADOS janela(bd.banco(), bd.pasta(), processador);
    // The first block repairs the dates; leaving it destroys the responder, so the later date
    // dialog gets the cancelling answer instead.
    ASSERT_TRUE(janela.preparar(linhas, hoje));
    {
        Respondedor<TfmDATA_HORA> data(responderDataHora);
        janela.show();
        ASSERT_TRUE(teste::esperar([&] { return janela.invalidas().isEmpty() && mensagens.numeros().size() == 2; }));
    }
    mensagens.respostas = {RespostaSim};
    // F4, confirmed "yes" after message 209, undoes the repair: both cells get 31/02 and their
    // flags back.
    QTest::keyClick(&janela, Qt::Key_F4);
    EXPECT_EQ(mensagens.numeros().back(), 209u);
    EXPECT_EQ(janela.invalidas().size(), 2);
    EXPECT_EQ(janela.grades().gdTAR.celula(1, coltar::DiaMes), QStringLiteral("31/02"));
    EXPECT_EQ(janela.grades().gdTAR.celula(1, coltar::DataInvalida), QStringLiteral("D"));

    // F1 refuses to apply while dates are invalid and asks again; cancelling leaves them.
    Respondedor<TfmDATA_HORA> cancelarData([](TfmDATA_HORA *d) { QTest::keyClick(d, Qt::Key_F2); });
    // F1 with invalid dates shows 205 and the date dialog again; once that is cancelled the
    // processor never runs and no session is left.
    QTest::keyClick(&janela, Qt::Key_F1);
    EXPECT_EQ(cancelarData.vezes, 1);
    EXPECT_EQ(mensagens.numeros().back(), 205u);
    EXPECT_EQ(janela.invalidas().size(), 2);
    EXPECT_TRUE(descricaoSessao.isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM SESSOES_TRABALHO")).toInt(), 0);
}

TEST_F(JanelaRevisao, NothingWrittenRemovesTheSessionAndCancelKeepsTheWindowOpen)
{
    GravadorMensagens mensagens;
    // From the third line on: no invalid date, so the window opens without asking.
    const QStringList validas{linhas.mid(2)};
    {
        // The processor writes nothing and the release is turned off.
        gravarPesagens = false;
        TfmBAIXAR_DADOS janela(bd.banco(), bd.pasta(), processador);
        ASSERT_TRUE(janela.preparar(validas, hoje));
        janela.ckLIBERA->setChecked(false);
        janela.show();
        QTest::keyClick(&janela, Qt::Key_F1);
        EXPECT_EQ(janela.result(), QDialog::Accepted);
        EXPECT_FALSE(descricaoSessao.isEmpty());
        // The processor ran in a session, but a session with nothing written is removed, and the
        // result gives id 0.
        EXPECT_EQ(janela.resultado().idSessao, 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM SESSOES_TRABALHO")).toInt(), 0);
        // With the release off, animal 900 keeps its code.
        EXPECT_EQ(valor(QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = 900")).toString(),
                  QStringLiteral("999000000000001"));
    }
    {
        // The collection date is asked and cancelled: the apply stops.
        gravarPesagens = true;
        cancelar = true;
        TfmBAIXAR_DADOS janela(bd.banco(), bd.pasta(), processador);
        ASSERT_TRUE(janela.preparar(validas, hoje));
        // The collection date dialog comes up with the current date; F2 cancels it, the processor
        // returns Cancelado and the window stays open.
        Respondedor<TfmDATA_DE_COLETA> coleta([](TfmDATA_DE_COLETA *d) {
            EXPECT_EQ(d->dtDATA->date(), QDate::currentDate());
            QTest::keyClick(d, Qt::Key_F2);
        });
        janela.show();
        QTest::keyClick(&janela, Qt::Key_F1);
        EXPECT_EQ(coleta.vezes, 1);
        EXPECT_TRUE(janela.isVisible());
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM SESSOES_TRABALHO")).toInt(), 0);
    }
}

TEST_F(JanelaRevisao, WithoutAProcessorNothingIsApplied)
{
    GravadorMensagens mensagens;
    // An empty processor: F1 shows one message, keeps the window open and opens no session.
    TfmBAIXAR_DADOS janela(bd.banco(), bd.pasta(), {});
    ASSERT_TRUE(janela.preparar(linhas.mid(2), hoje));
    janela.show();
    QTest::keyClick(&janela, Qt::Key_F1);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(mensagens.textos.size(), 1u);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM SESSOES_TRABALHO")).toInt(), 0);
}

// ---- a window that goes while it is shown ---------------------------------------------

// Watches the headers of a window's views as the window goes. ~QDialog hides
// a window still shown only after the members of its own class are
// destroyed, and each view hidden then asks its model for the titles: a view
// still on a model over those members reads rows that are gone. Counts the
// headers hidden, and those hidden on their model after the window's own
// class was gone.
class HeadersAoSair : public QObject
{
public:
    // Remembers each view's header together with the model it has now, and watches the header's
    // events.
    HeadersAoSair(const QMetaObject &classe, const QList<QTableView *> &vistas) : classe_(classe)
    {
        for (QTableView *v : vistas) {
            modelos_.insert(v->horizontalHeader(), v->model());
            v->horizontalHeader()->installEventFilter(this);
        }
    }
    int escondidos = 0;
    int semAJanela = 0;

protected:
    // On each hide of a watched header it counts one; when the window no longer casts to the class
    // and the header still has the model it had at the start, it counts one in semAJanela.
    // Returning false lets the event go on as usual.
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Hide && modelos_.contains(objeto)) {
            const auto *h = static_cast<QHeaderView *>(objeto);
            ++escondidos;
            if (!classe_.cast(h->window()) && h->model() == modelos_.value(objeto))
                ++semAJanela;
        }
        return false;
    }

private:
    // Held by reference; the class's static meta-object lasts as long as the program.
    const QMetaObject &classe_;
    QHash<QObject *, QAbstractItemModel *> modelos_;
};

// Shows the window and lets it go while shown: no header of its views is
// hidden on its model once the window's own class is gone.
template <class Janela>
void SairMostrada(std::unique_ptr<Janela> janela, const std::function<QList<QTableView *>(Janela &)> &vistas)
{
    // The watcher is set up on the views before the window is shown.
    HeadersAoSair headers(Janela::staticMetaObject, vistas(*janela));
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    // Destroys the window while it is still shown.
    janela.reset();
    // At least one hide must be seen, or the zero below would prove nothing.
    EXPECT_GT(headers.escondidos, 0);
    EXPECT_EQ(headers.semAJanela, 0);
}

TEST_F(JanelaRevisao, AWindowThatGoesWhileShownLetsGoOfItsGridsFirst)
{
    GravadorMensagens mensagens;
    {
        SCOPED_TRACE("the review window");
        auto janela = std::make_unique<TfmBAIXAR_DADOS>(bd.banco(), bd.pasta(), processador);
        ASSERT_TRUE(janela->preparar(linhas.mid(2), hoje));
        SairMostrada<TfmBAIXAR_DADOS>(std::move(janela), [](TfmBAIXAR_DADOS &j) {
            return QList<QTableView *>{j.gdTAR, j.gdVAC, j.gdMED};
        });
    }
    {
        SCOPED_TRACE("the missing-task list");
        auto lista = std::make_unique<TfmLISTA_TAREFAS>(bd.banco());
        // One pending row in the twelve-field form of the task check.
        lista->preencher({{"Lote", "Lote 3", "S", "N", "C_LOTE", "1", "4", "", "Lote 3", "NORMAL", "", "N"}});
        SairMostrada<TfmLISTA_TAREFAS>(std::move(lista), [](TfmLISTA_TAREFAS &l) { return QList<QTableView *>{l.gdTAR1}; });
    }
}

// ---- the menu handler ------------------------------------------------------------------

class HandlerRevisao : public JanelaRevisao
{
protected:
    // Writes a shell script with the given body into the test folder and makes it executable by
    // its owner.
    void programa(const char *nome, const QByteArray &corpo)
    {
        QFile f(arquivo(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + corpo + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
    // Joins the folder and "tmp" without a separator, so bd.pasta() must end in one for this to be
    // the tmp folder.
    QStringList backups() const { return QDir(bd.pasta() + QStringLiteral("tmp")).entryList({QStringLiteral("*.tag")}); }
    // The real Scalepull copied into the program folder.
    void copiarScalepull()
    {
        // Copies the built scale program from the simulators' program folder and keeps its
        // permissions, so it can still run.
        const QString origem = simulador::PastaProgramaTeste::pastaProgramas() + QStringLiteral("/Scalepull");
        ASSERT_TRUE(QFile::copy(origem, arquivo("Scalepull"))) << origem.toStdString();
        QFile(arquivo("Scalepull")).setPermissions(QFile(origem).permissions());
    }
    // The indicator's file of lot LT01 with two weighings: 56,7 for tag1 and 123,4 for tag2.
    static simulador::ConteudoIndicador duasPesagens(const char *tag1, const char *tag2)
    {
        simulador::ConteudoIndicador conteudo;
        conteudo.arquivos = {simulador::registroArquivoIndicador(1, 3, 8, 0, "LT01", 0, 2)};
        conteudo.pesagens = {simulador::registroPesagemIndicador(1, 3, 8, 5, tag1, 567),
                             simulador::registroPesagemIndicador(1, 3, 8, 6, tag2, 1234)};
        return conteudo;
    }
    // Scalepull's device settings: the indicator on port 7.
    void portaDoIndicador(const simulador::SimuladorIndicador &indicador)
    {
        // Points the program's serial port 7 at the simulator's slave end.
        escrever("pradelinko.ini", {QStringLiteral("PORTASERIAL2=7"), QStringLiteral("COM7=") + indicador.caminhoEscravo(),
                                    QStringLiteral("WAITONCONNECT=0"), QStringLiteral("INTERFACE=0")});
    }
};

TEST_F(HandlerRevisao, EachFailureHasItsMessage)
{
    GravadorMensagens mensagens;
    struct Caso
    {
        const char *nome;
        std::function<bool()> balanca;
        unsigned mensagem;
    };
    // The function stands in for the scale program: absent, returning false, returning true with
    // no file left, or leaving an empty file.
    const Caso casos[] = {
        {"the program is not there", {}, 69},
        {"the program did not start", [] { return false; }, 69},
        {"it left no file", [] { return true; }, 70},
        {"it left an empty file", [this] { return GravarArquivoTroca(arquivo("dados.txt"), teste::ComoOLeitorGrava({})); }, 68},
    };
    for (const Caso &c : casos) {
        mensagens.chamadas.clear();
        // An answer file of an earlier run is never read.
        escrever("dados.txt", {QStringLiteral("01/03;08:01;982000000000002;")});
        // false selects the scale download; true, with an import source, reads a reader file.
        BaixarDadosRevisao(bd.banco(), false, processador, FontesBaixaRevisao{c.balanca, {}});
        EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{c.mensagem}) << c.nome;
    }
    // No failure leaves a backup copy in tmp.
    EXPECT_TRUE(backups().isEmpty());

    // "Todas" chosen in the main window: refused before anything is deleted.
    QMainWindow principal;
    auto *cbFAZ = new QComboBox(&principal);
    cbFAZ->setObjectName(QStringLiteral("cbFAZ"));
    cbFAZ->addItem(QStringLiteral("Todas"));
    // The handler reads the farm from the cbFAZ combo of the main window; TearDown clears the
    // window again.
    DefinirJanelaPrincipal(&principal);
    escrever("dados.txt", {QStringLiteral("01/03;08:01;982000000000002;")});
    mensagens.chamadas.clear();
    BaixarDadosRevisao(bd.banco(), false, processador, FontesBaixaRevisao{[] { return true; }, {}});
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{265});
    // The refusal with 265 leaves dados.txt in place.
    EXPECT_TRUE(QFile::exists(arquivo("dados.txt")));
}

TEST_F(HandlerRevisao, ScaleDownloadIsBackedUpAndReviewed)
{
    GravadorMensagens mensagens;
    // An old events file that the download must remove.
    escrever("dados_eventos.txt", {QStringLiteral("old")});
    // The script writes two lines ending in CRLF into dados.txt, as the real program is run from
    // the folder.
    programa("Scalepull", "printf '01/03;08:01;982000000000002;**********\\r\\n01/03;08:01;EVE_PESA_ELETRO;360,00\\r\\n' > dados.txt");
    Respondedor<TfmBAIXAR_DADOS> revisao([](TfmBAIXAR_DADOS *j) { QTest::keyClick(j, Qt::Key_F1); });
    BaixarDadosRevisao(bd.banco(), false, processador);
    EXPECT_EQ(revisao.vezes, 1);
    EXPECT_TRUE(mensagens.numeros().empty());
    EXPECT_FALSE(QFile::exists(arquivo("dados_eventos.txt")));
    // One backup of the download is kept in tmp.
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(recebidas.gdTAR.celula(2, coltar::Valor), QStringLiteral("360,00"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PESAGENS")).toInt(), 1);
}

// The copy of the download cannot be written (a file stands where the tmp
// folder should): message 931, and the download stops before the review.
TEST_F(HandlerRevisao, ACopyThatCannotBeWrittenStopsTheDownload)
{
    GravadorMensagens mensagens;
    programa("Scalepull", "printf '01/03;08:01;982000000000002;**********\\r\\n01/03;08:01;EVE_PESA_ELETRO;360,00\\r\\n' > dados.txt");
    // A file takes the place of the tmp folder, so the backup copy cannot be written.
    QDir(arquivo("tmp")).removeRecursively();
    {
        QFile ocupado(arquivo("tmp"));
        ASSERT_TRUE(ocupado.open(QIODevice::WriteOnly));
    }
    Respondedor<TfmBAIXAR_DADOS> revisao([](TfmBAIXAR_DADOS *j) { QTest::keyClick(j, Qt::Key_F1); });
    BaixarDadosRevisao(bd.banco(), false, processador);
    EXPECT_EQ(revisao.vezes, 0);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{MensagemArquivoNaoGravado});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PESAGENS")).toInt(), 0);
    // Removes the file so that nothing else finds a file where tmp should be.
    QFile::remove(arquivo("tmp"));
}

// The whole road from the weighing indicator: Scalepull downloads the
// simulated indicator's weighings, the review shows them and F1 applies them.
TEST_F(HandlerRevisao, ScaleSimulatorWeighingsReachTheProcessor)
{
    simulador::SimuladorIndicador indicador(duasPesagens("982000000000001", "982000000000002"));
    ASSERT_TRUE(indicador.valido());
    ASSERT_NO_FATAL_FAILURE(copiarScalepull());
    portaDoIndicador(indicador);
    // The environment tells the copied program the test's clock scale and folder; both are unset
    // again after the download.
    qputenv("BOVANTA_ESCALA_RELOGIO", QByteArray::number(simulador::EscalaTeste));
    qputenv("BOVANTA_PASTA", bd.pasta().toLocal8Bit());
    indicador.iniciar();

    GravadorMensagens mensagens;
    Respondedor<TfmBAIXAR_DADOS> revisao([](TfmBAIXAR_DADOS *j) { QTest::keyClick(j, Qt::Key_F1); });
    BaixarDadosRevisao(bd.banco(), false, processador);
    indicador.parar();
    qunsetenv("BOVANTA_ESCALA_RELOGIO");
    qunsetenv("BOVANTA_PASTA");

    EXPECT_TRUE(mensagens.numeros().empty());
    EXPECT_EQ(revisao.vezes, 1);
    // Title plus the two animals of the simulator's weighings.
    ASSERT_EQ(recebidas.gdANI.numLinhas(), 3);
    EXPECT_EQ(recebidas.gdTAR.celula(2, coltar::Valor), QStringLiteral("56,70"));
    EXPECT_EQ(recebidas.gdTAR.celula(4, coltar::Valor), QStringLiteral("123,00"));
    EXPECT_EQ(backups().size(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PESAGENS")).toInt(), 2);
}

// The whole older path as the menu runs it: the scale simulator's weighings
// downloaded, reviewed, applied by the record processor; the same download a
// second time adds nothing and leaves no empty session behind.
TEST_F(HandlerRevisao, ScaleDownloadAppliedTwiceWritesItsAnimalsAndWeighingsOnce)
{
    // The farm id is a global: set to 1 for the download and restored at the end.
    const int fazenda = IdFazenda;
    IdFazenda = 1;
    ASSERT_NO_FATAL_FAILURE(copiarScalepull());
    qputenv("BOVANTA_ESCALA_RELOGIO", QByteArray::number(simulador::EscalaTeste));
    qputenv("BOVANTA_PASTA", bd.pasta().toLocal8Bit());
    GravadorMensagens mensagens;
    Respondedor<TfmBAIXAR_DADOS> revisao([](TfmBAIXAR_DADOS *j) { QTest::keyClick(j, Qt::Key_F1); });
    for (int vez = 0; vez < 2; ++vez) {
        // A fresh simulator per round, with the port file rewritten for it.
        simulador::SimuladorIndicador indicador(duasPesagens("982000000000011", "982000000000012"));
        ASSERT_TRUE(indicador.valido());
        portaDoIndicador(indicador);
        indicador.iniciar();
        BaixarDadosRevisao(bd.banco(), false, ProcessadorRevisao());
        indicador.parar();
    }
    qunsetenv("BOVANTA_ESCALA_RELOGIO");
    qunsetenv("BOVANTA_PASTA");
    IdFazenda = fazenda;

    EXPECT_TRUE(mensagens.numeros().empty());
    EXPECT_EQ(revisao.vezes, 2);
    // After two rounds each animal exists once on farm 1.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE COD_ANIMAL IN ('982000000000011', "
                                   "'982000000000012') AND FG_ID_FAZENDA = 1")).toInt(),
              2);
    // Both weighings, written once each, in ascending order.
    EXPECT_EQ(valor(QStringLiteral("SELECT LIST(p.PESO, ';') FROM (SELECT PESO FROM PESAGENS ORDER BY PESO) p")).toString(),
              QStringLiteral("56.7000;123.0000"));
    // Only one session is left; the second round wrote nothing new and left no session behind.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM SESSOES_TRABALHO WHERE DESCRICAO STARTING WITH 'DADOS - '")).toInt(),
              1);
}

TEST_F(HandlerRevisao, ReaderFileChecksItsTasksAndKeepsNoBackup)
{
    GravadorMensagens mensagens;
    const QString tag = arquivo("leitor.tag");
    // A reader file: two data lines, the "<eventos>" marker, then the reader's task lines.
    ASSERT_TRUE(GravarArquivoTroca(tag, teste::ComoOLeitorGrava({QStringLiteral("01/03;08:01;982000000000002;"),
                                         QStringLiteral("01/03;08:02;C_INS;"),
                                         QStringLiteral("<eventos>"),
                                         QStringLiteral("C_INS;REPROD:Inseminador-PEDRO;NORMAL;2;116"),
                                         QStringLiteral("C_LOTE;Lote:Lote 9;NORMAL;1;4")})));
    cartao("C_LOTE", tarefa::Lote, QVariant(), "Lote 1");
    // The missing-task list comes up for "Lote 9"; the user cancels the download.
    Respondedor<TfmLISTA_TAREFAS> lista([](TfmLISTA_TAREFAS *l) { QTest::keyClick(l, Qt::Key_F3); });
    Respondedor<TfmBAIXAR_DADOS> revisao([](TfmBAIXAR_DADOS *j) { QTest::keyClick(j, Qt::Key_F2); });
    const auto importar = [&] { return ImportarArquivoLeitor(tag, bd.pasta()); };
    BaixarDadosRevisao(bd.banco(), true, processador, FontesBaixaRevisao{{}, importar});
    EXPECT_EQ(lista.vezes, 1);
    EXPECT_EQ(revisao.vezes, 0);
    // The inseminator was created on the way, and said so.
    ASSERT_EQ(mensagens.textos.size(), 1u);
    EXPECT_TRUE(mensagens.textos[0].texto.contains(QStringLiteral("PEDRO")));

    // With the lot registered the review opens; the inseminator's card is now known.
    referencia("LOTES", "ID_LOTE", 9, "Lote 9");
    // With lot 9 registered nothing is pending, so the review opens; F2 closes it.
    BaixarDadosRevisao(bd.banco(), true, processador, FontesBaixaRevisao{{}, importar});
    EXPECT_EQ(lista.vezes, 1);
    EXPECT_EQ(revisao.vezes, 1);
    // Downloads from a reader file leave no backup in tmp.
    EXPECT_TRUE(backups().isEmpty());
}

} // namespace
