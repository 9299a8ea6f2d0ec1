// The wait of the reports and the costs read for many animals at once: F1 of
// the report filter, and each report of the main menu that is no kind of it,
// shows the wait cursor and the wait window, and Cancel there (also while
// the engine runs a statement) leaves no preview, no message and the buttons
// back; the cost report's costs read in a few statements are those of the
// three statements an animal, on a farm of a thousand animals and more.
#include "reports/tests/bancorelatorios.h"
#include "tests/support/gravadormensagens.h"
#include "reports/tests/cancelarespera.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "reports/filtro/construtorrelatorio.h"
#include "reports/filtro/custos.h"
#include "reports/filtro/tfmlstani.h"
#include "reports/relatorios/causasmortis.h"
#include "reports/relatorios/pesagemporlote.h"
#include "reports/relatorios/plantel.h"
#include "reports/relatorios/tfmfpl.h"
#include "reports/relatorios/tfmpexistenciaselecionar.h"
#include "reports/relatorios/tfmpinvselecionar.h"
#include "core/janelas/rotinasjanela.h"
#include "core/base/conversoes.h"
#include "core/base/variaveis.h"
#include "core/dados/comandobd.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/transacao.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace bovanta;
using bovanta::teste::segundaConexao;

namespace {

class EsperaRelatorios : public teste::TesteRelatoriosModulo
{
protected:
    GravadorMensagens mensagens;
};

TEST_F(EsperaRelatorios, EveryKindShowsTheWaitAndItsCancelLeavesNothingBehind)
{
    const QDate hoje = QDate::currentDate();
    executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (11, 'L1', 'UM')");
    executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (12, 'L2', 'DOIS')");
    for (int id = 1; id <= 3; ++id)
        executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, FG_ID_LOTE, ORIGEM,"
                 " DATA_NASCIMENTO, FG_ID_MAE_GENETICA) VALUES (?, ?, ?, 'F', 1, 12, 'N', ?, ?)",
                 {id, QStringLiteral("A%1").arg(id), QStringLiteral("%1").arg(id), hoje.addYears(-2),
                  id == 1 ? QVariant() : QVariant(1)});
    for (int id = 1; id <= 3; ++id) {
        executar("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO, TIPO_LANCAMENTO) VALUES (?, ?, ?, 300, 'M')",
                 {id, id, hoje.addDays(-10)});
        executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, DATA, CUSTO) VALUES (?, ?, '1', ?, 5)",
                 {id, id, hoje.addDays(-5)});
        executar("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, TIPO, FG_ID_LOTE_ANTERIOR,"
                 " FG_ID_LOTE_ATUAL) VALUES (?, ?, ?, '5', 11, 12)",
                 {id, id, hoje.addDays(-3)});
    }
    struct Caso
    {
        const char *tipo;
        int estilo;
    };
    // Both ways the frame reads rows (as they are laid out, or into qrLISTA
    // first), the preview of laid out rows, the costs read apart.
    const Caso casos[] = {{"ANIMAIS", 1}, {"ANIMAIS", 2}, {"PESAGENS", 1}, {"PESAGENS", 2}, {"Custos", 1},
                          {"ELITE", 1},   {"MOVIMENTOS", 1}, {"SANITARIOS", 1}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.estilo));
        TipoListagem = QLatin1String(c.tipo);
        GravadorVisualizacoes previas;
        TfmLSTANI j(bd.nomeConexao());
        j.perguntas.tipoRelatorio = [&c](int) { return std::optional<int>(c.estilo); };
        j.perguntas.tipoMovimento = [hoje] {
            EscolhaTipoMovimento m;
            m.tipo = 5;
            m.subtipo = QStringLiteral("LOTE");
            m.inicio = QDate(1901, 1, 1);
            m.fim = hoje;
            return std::optional(m);
        };
        j.perguntas.sanitario = [hoje] { return std::optional(EscolhaSanitario{QDate(1901, 1, 1), hoje, 3, {}}); };
        j.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
        {
            CancelarEspera cancelar;
            QTest::keyClick(&j, Qt::Key_F1);
            EXPECT_TRUE(cancelar.clicado);
            EXPECT_EQ(cancelar.cursor, Qt::WaitCursor);
            EXPECT_FALSE(cancelar.texto.isEmpty());
        }
        EXPECT_TRUE(previas.modelos.empty());
        EXPECT_TRUE(mensagens.chamadas.empty());
        EXPECT_TRUE(mensagens.textos.empty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(j.btIMP->isEnabled());
        EXPECT_TRUE(j.btCAN->isEnabled());
        // Not cancelled, the same report comes out.
        QTest::keyClick(&j, Qt::Key_F1);
        EXPECT_EQ(previas.modelos.size(), 1u);
    }
}

// ---- a cancel while the engine works on the statement ---------------------------

// Every combination of four system tables counted: the engine works on it
// for as long as it is let, before any row. Read into qrLISTA or as it is
// laid out. Counted at once, the engine does the work as the first row is
// fetched; grouped by a column no index orders, it does it as the statement
// opens (it sorts every row before the first), while the rows asked for
// wait behind it.
class TipoSemFim : public TipoRelatorio
{
public:
    TipoSemFim(bool lendo, bool agrupado) : m_lendo(lendo), m_agrupado(agrupado) {}
    SqlRelatorio montarSql(const ExecucaoRelatorio &) const override
    {
        SqlRelatorio s;
        if (m_agrupado)
            s.linhas = {QStringLiteral("SELECT A.RDB$FIELD_TYPE, COUNT(*) AS SEM_FIM FROM RDB$FIELDS A WHERE (SELECT "
                                       "COUNT(*) FROM RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D WHERE B.RDB$FIELD_NAME "
                                       "<> A.RDB$FIELD_NAME) >= 0 GROUP BY A.RDB$FIELD_TYPE")};
        else
            s.linhas = {QStringLiteral("SELECT COUNT(*) AS SEM_FIM FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, "
                                       "RDB$FIELDS D")};
        return s;
    }
    bool leEmParalelo(const ExecucaoRelatorio &) const override { return m_lendo; }
    FimRelatorio entregar(ExecucaoRelatorio &, Consulta &) override
    {
        entregue = true;
        return FimRelatorio::Entregue;
    }
    FimRelatorio entregarLendo(ExecucaoRelatorio &, LeituraRelatorio &) override
    {
        entregue = true;
        return FimRelatorio::Entregue;
    }
    static inline bool entregue = false;

private:
    bool m_lendo;
    bool m_agrupado;
};

// Whether the engine is running a statement whose text holds `marca`, seen
// from another desk's connection.
bool EmCurso(const QSqlDatabase &outra, const QString &marca)
{
    QSqlQuery q(outra);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID <> "
                             "CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING ?"));
    q.addBindValue(marca);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

// The user: starts a report (`iniciar`), then, once the wait window is up
// and the engine is seen at work on the statement holding `marca`, presses
// Cancel. Whether Cancel was pressed so.
bool CancelarComMotorEmCurso(const std::function<void()> &iniciar, const QSqlDatabase &outra, const QString &marca)
{
    bool janelaComComando = false;
    QTimer usuario;
    usuario.setInterval(10);
    QObject::connect(&usuario, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *espera = qobject_cast<QProgressDialog *>(w);
            if (!espera || espera->objectName() != QLatin1String("fmAndamento") || !espera->isVisible())
                continue;
            if (!EmCurso(outra, marca))
                return;
            janelaComComando = true;
            usuario.stop();
            QTest::mouseClick(espera->findChild<QPushButton *>(), Qt::LeftButton);
            return;
        }
    });
    usuario.start();
    iniciar();
    usuario.stop();
    return janelaComComando;
}

// F1 of the filter window, cancelled so.
bool CancelarComMotorEmCurso(TfmLSTANI &j, const QSqlDatabase &outra, const QString &marca)
{
    return CancelarComMotorEmCurso([&j] { QTest::keyClick(&j, Qt::Key_F1); }, outra, marca);
}

// After a cancel: nothing shown, the cursor and the window's buttons back,
// and the engine no longer at work on the statement.
void ConferirCancelado(std::initializer_list<const QPushButton *> botoes, const GravadorVisualizacoes &previas,
                       const GravadorMensagens &mensagens, const QSqlDatabase &outra, const QString &marca)
{
    EXPECT_TRUE(previas.modelos.empty());
    EXPECT_TRUE(mensagens.chamadas.empty());
    EXPECT_TRUE(mensagens.textos.empty()) << mensagens.textos.front().texto.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (const QPushButton *b : botoes)
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    const QDeadlineTimer prazo(60000);
    while (EmCurso(outra, marca) && !prazo.hasExpired())
        QTest::qWait(20);
    EXPECT_FALSE(EmCurso(outra, marca));
}

void ConferirCancelado(const TfmLSTANI &j, const GravadorVisualizacoes &previas, const GravadorMensagens &mensagens,
                       const QSqlDatabase &outra, const QString &marca)
{
    ConferirCancelado({j.btIMP, j.btCAN}, previas, mensagens, outra, marca);
}

// F1 of the filter window on a statement the engine would work on for hours:
// the wait window shows while the engine runs it (the window is not frozen),
// Cancel pressed then stops it in the engine, no preview comes, F1 and F2 are
// back and the connection serves the next report. Both ways of reading, with
// the engine's work before the first row and as the statement opens.
TEST_F(EsperaRelatorios, CancelPressedWhileTheEngineRunsTheStatementStopsItAndShowsNothing)
{
    const QString marca = QStringLiteral("AS SEM_FIM");
    struct Caso
    {
        bool lendo;
        bool agrupado;
    };
    int proximoAnimal = 1;
    for (const Caso c : {Caso{false, false}, Caso{true, false}, Caso{false, true}, Caso{true, true}}) {
        const bool lendo = c.lendo;
        SCOPED_TRACE(std::string(lendo ? "read as laid out" : "read into qrLISTA")
                     + (c.agrupado ? ", grouped" : ", counted"));
        RegistroTiposRelatorio::global().registrar(QStringLiteral("SEM_FIM"), [c] {
            return std::make_unique<TipoSemFim>(c.lendo, c.agrupado);
        });
        struct Remover
        {
            ~Remover() { RegistroTiposRelatorio::global().remover(QStringLiteral("SEM_FIM")); }
        } remover;
        TipoSemFim::entregue = false;
        const QString nomeOutra = QStringLiteral("outra_mesa_%1").arg(proximoAnimal);
        {
            QSqlDatabase outra = segundaConexao(bd, nomeOutra);
            ASSERT_TRUE(outra.isOpen()) << outra.lastError().text().toStdString();

            TipoListagem = QStringLiteral("SEM_FIM");
            GravadorVisualizacoes previas;
            TfmLSTANI j(bd.nomeConexao());
            j.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
            EXPECT_TRUE(CancelarComMotorEmCurso(j, outra, marca));
            EXPECT_FALSE(TipoSemFim::entregue);
            ConferirCancelado(j, previas, mensagens, outra, marca);

            // The connection serves the next report as before.
            executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA) VALUES (?, ?, 'X', 'F', 1)",
                     {proximoAnimal, QStringLiteral("A%1").arg(proximoAnimal)});
            ++proximoAnimal;
            TipoListagem = QStringLiteral("ANIMAIS");
            TfmLSTANI lista(bd.nomeConexao());
            lista.perguntas.tipoRelatorio = [](int) { return std::optional<int>(2); };
            lista.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&lista));
            QTest::keyClick(&lista, Qt::Key_F1);
            EXPECT_EQ(previas.modelos.size(), 1u);
            EXPECT_TRUE(mensagens.textos.empty()) << mensagens.textos.front().texto.toStdString();
        }
        QSqlDatabase::removeDatabase(nomeOutra);
    }
}

// The cost report reads the costs of its animals in statements of its own,
// after the animals: on a farm whose sanitary records have no index by
// animal, the costs of animals asked for by key keep the engine at work for
// long (every animal's sum reads every record). Cancel pressed while the
// engine works on them stops it there and shows nothing; the next cost
// report, on a farm the engine reads quickly, comes out.
TEST_F(EsperaRelatorios, CancelPressedWhileTheCostsAreReadStopsTheirStatementAndShowsNothing)
{
    executar("DROP INDEX IX_DADOS_SANITARIOS_ANIMAL");
    // As many animals as are asked for by key, a thousand a statement.
    const int animais = CustosAnimais::LimitePorChave;
    executar(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN"
                            " INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA)"
                            " VALUES (:I, 'C' || :I, :I, 'F', 1); I = I + 1; END END")
                 .arg(animais));
    // Twenty records of 2 for every animal.
    executar(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20 * %1) DO BEGIN"
                            " INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, CUSTO)"
                            " VALUES (:I + 1, MOD(:I, %1) + 1, '1', 2); I = I + 1; END END")
                 .arg(animais));
    const QString marca = QStringLiteral("custo_diario");
    const QString nomeOutra = QStringLiteral("outra_mesa_custos");
    {
        QSqlDatabase outra = segundaConexao(bd, nomeOutra);
        ASSERT_TRUE(outra.isOpen()) << outra.lastError().text().toStdString();
        TipoListagem = QStringLiteral("Custos");
        GravadorVisualizacoes previas;
        TfmLSTANI j(bd.nomeConexao());
        j.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
        EXPECT_TRUE(CancelarComMotorEmCurso(j, outra, marca));
        ConferirCancelado(j, previas, mensagens, outra, marca);

        // With the index back the same report comes out, its costs read on
        // the same connection.
        executar("CREATE INDEX IX_DADOS_SANITARIOS_ANIMAL ON DADOS_SANITARIOS (FG_ID_ANIMAL)");
        QTest::keyClick(&j, Qt::Key_F1);
        ASSERT_EQ(previas.modelos.size(), 1u);
        EXPECT_TRUE(mensagens.textos.empty()) << mensagens.textos.front().texto.toStdString();
        const QStringList variaveis = TextosDe(previas.modelos[0], TipoFaixa::Detalhe, QStringLiteral("lbVARIAVEL"));
        EXPECT_EQ(variaveis, QStringList(animais, FormatarReal(40, 2, true)));

        // One animal more than are asked for by key: the whole farm's costs,
        // read beside the report's rows, print the same.
        executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA) VALUES (?, 'D', 'D', 'F', 1)",
                 {animais + 1});
        QTest::keyClick(&j, Qt::Key_F1);
        ASSERT_EQ(previas.modelos.size(), 2u);
        EXPECT_TRUE(mensagens.textos.empty()) << mensagens.textos.front().texto.toStdString();
        EXPECT_EQ(TextosDe(previas.modelos[1], TipoFaixa::Detalhe, QStringLiteral("lbVARIAVEL")),
                  variaveis + QStringList{FormatarReal(0, 2, true)});
    }
    QSqlDatabase::removeDatabase(nomeOutra);
}

// The preview of a test that tells when the layout begins, then keeps the
// pages as GravadorVisualizacoes does.
struct PreviaAvisada : Visualizador
{
    std::function<void()> aoMontar;
    std::function<void(const LayoutRelatorio &, const FonteDados &)> aoMontarCom;
    std::vector<ModeloPaginas> modelos;
    void mostrar(const ModeloPaginas &modelo, QWidget *) override { modelos.push_back(modelo); }
    void mostrarRelatorio(const LayoutRelatorio &layout, const FonteDados &dados, QWidget *pai) override
    {
        if (aoMontar)
            aoMontar();
        if (aoMontarCom)
            aoMontarCom(layout, dados);
        Visualizador::mostrarRelatorio(layout, dados, pai);
    }
};

// F1 on the cost report of a farm whose rows the reading has all fetched
// before the report takes them (the first time the window answers, it is
// held until they are): the window's thread takes the rows asked for by key
// block by block, and between two blocks the window answers (its timer
// fires), before the costs are read and the pages laid out. Then the report
// comes out whole.
TEST_F(EsperaRelatorios, CostReportLeavesTheWindowAnsweringWhileItTakesItsRows)
{
    const int animais = 16000; // about the rows a reading keeps waiting
    executar(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN"
                            " INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA)"
                            " VALUES (:I, 'C' || :I, :I, 'F', 1); I = I + 1; END END")
                 .arg(animais));
    TipoListagem = QStringLiteral("Custos");
    bool segurada = false;
    bool depois = false; // the costs are being read (on the report's connection, lent to
                         // a thread, or on one of their own) or the pages laid out
    int vezes = 0;       // the window answered after the hold, before that
    const auto previa = std::make_shared<PreviaAvisada>();
    previa->aoMontar = [&depois] { depois = true; };
    const std::shared_ptr<Visualizador> anterior = InstalarVisualizador(previa);
    TfmLSTANI j(bd.nomeConexao());
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    int mostrar = 0, intervalo = 0;
    AndamentoRelatorio::definirTempos(0, 0, &mostrar, &intervalo);
    const QSqlDatabase banco = bd.banco();
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!segurada) {
            segurada = true;
            QThread::msleep(1500); // the reading thread fetches every row meanwhile
            return;
        }
        depois = depois || banco.driver()->thread() != QThread::currentThread();
        for (const QString &nome : QSqlDatabase::connectionNames())
            depois = depois || nome.startsWith(QLatin1String("bovanta-custos-"));
        if (!depois)
            ++vezes;
    });
    timer.start();
    QTest::keyClick(&j, Qt::Key_F1);
    timer.stop();
    AndamentoRelatorio::definirTempos(mostrar, intervalo);
    InstalarVisualizador(anterior);
    ASSERT_EQ(previa->modelos.size(), 1u);
    EXPECT_TRUE(mensagens.textos.empty()) << mensagens.textos.front().texto.toStdString();
    EXPECT_EQ(TextosDe(previa->modelos[0], TipoFaixa::Detalhe, QStringLiteral("lbVARIAVEL")).size(), animais);
    EXPECT_TRUE(segurada);
    EXPECT_GE(vezes, 3) << "the window's thread took the rows without answering";
}

// F1 on the cost report of a farm of more animals than are asked for by
// key: the first page is laid out before the rows are all read (the rest
// come as the pages are), with the animal's column as wide as all the rows
// read first would make it: from the longest animal when every animal is in
// ASCII and none that long could widen it, otherwise every animal measured
// (a long management name widens it; an accented short one does not).
TEST_F(EsperaRelatorios, CostReportOfManyAnimalsLaysItsFirstPageOutWithTheColumnAllRowsGive)
{
    struct Caso
    {
        const char *nome;
        bool porManejo;
        const char *outro; // one animal's management name among short ones
    };
    const Caso casos[] = {
        {"internal numbers", false, "WAGNER MOURA DA MATA WOLF 0001"},
        {"a long management name", true, "WAGNER MOURA DA MATA WOLF 0001"},
        {"an accented short management name", true, "JOÃO"},
    };
    const int animais = CustosAnimais::LimitePorChave + 500;
    executar(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN"
                            " INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA)"
                            " VALUES (:I, 'C' || :I, :I, 'F', 1); I = I + 1; END END")
                 .arg(animais));
    TipoListagem = QStringLiteral("Custos");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        executar("UPDATE ANIMAIS SET NOME = ? WHERE ID_ANIMAL = 77", {QString::fromUtf8(c.outro)});
        int lidasAoMontar = -1;
        std::optional<QRectF> coluna; // lbANIMAL of the detail band
        const auto previa = std::make_shared<PreviaAvisada>();
        previa->aoMontarCom = [&](const LayoutRelatorio &l, const FonteDados &dados) {
            lidasAoMontar = dados.quantidade();
            for (const Faixa &f : l.faixas)
                for (const Elemento &el : f.elementos)
                    if (f.tipo == TipoFaixa::Detalhe && el.nome == QLatin1String("lbANIMAL"))
                        coluna = el.area;
        };
        const std::shared_ptr<Visualizador> anterior = InstalarVisualizador(previa);
        TfmLSTANI j(bd.nomeConexao());
        j.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
        if (j.ckMAN->isChecked() != c.porManejo)
            QTest::mouseClick(j.ckMAN, Qt::LeftButton, {}, QPoint(5, j.ckMAN->height() / 2));
        QTest::keyClick(&j, Qt::Key_F1);
        InstalarVisualizador(anterior);
        ASSERT_EQ(previa->modelos.size(), 1u);
        EXPECT_TRUE(mensagens.textos.empty()) << mensagens.textos.front().texto.toStdString();
        const QStringList impressos = TextosDe(previa->modelos[0], TipoFaixa::Detalhe, QStringLiteral("lbANIMAL"));
        EXPECT_EQ(impressos.size(), animais);
        EXPECT_LT(lidasAoMontar, animais) << "every row was read before the first page";
        // The column the rows read whole give.
        TabelaDados todas({QStringLiteral("ANIMAL")});
        QSqlQuery q(bd.banco());
        ASSERT_TRUE(q.exec(c.porManejo ? "SELECT NOME FROM ANIMAIS" : "SELECT COD_ANIMAL FROM ANIMAIS"));
        while (q.next())
            todas.adicionar({q.value(0).toString()});
        ExecucaoRelatorio e;
        e.filtro.porManejo = c.porManejo;
        std::optional<QRectF> esperada;
        for (const Faixa &f : TfmPCustos(e, todas).faixas)
            for (const Elemento &el : f.elementos)
                if (f.tipo == TipoFaixa::Detalhe && el.nome == QLatin1String("lbANIMAL"))
                    esperada = el.area;
        ASSERT_TRUE(coluna && esperada);
        EXPECT_EQ(*coluna, *esperada);
        EXPECT_TRUE(impressos.contains(c.porManejo ? QString::fromUtf8(c.outro) : QStringLiteral("C77")));
        for (const QString &t : impressos)
            ASSERT_FALSE(t.contains(QChar(0x2026))) << t.toStdString();
    }
}

// The cost report of a whole farm from F1: past the animals asked for by
// key, the first thousand rows take their costs by key and the rest from the
// whole farm's read meanwhile. Animals with every kind of cost before and
// after that thousandth row print what the statements of each animal give.
TEST_F(EsperaRelatorios, CostReportOfAWholeFarmPrintsEachAnimalsCostsOnBothSidesOfItsFirstRows)
{
    const QDate hoje = QDate::currentDate();
    executar("UPDATE ORIGEM_DESTINOS SET CUSTO_ANUAL = 3650, MEDIA_ANIMAIS = 7 WHERE ID_ORIGEM_DESTINO = 1");
    executar("INSERT INTO REGIMES_ALIMENTARES (ID_REGIME, CODIGO, DESCRICAO, CUSTO) VALUES (1, 'R1', 'PASTO', 3)");
    executar("INSERT INTO REGIMES_ALIMENTARES (ID_REGIME, CODIGO, DESCRICAO, CUSTO) VALUES (2, 'R2', 'COCHO', 7.25)");
    const int simples = CustosAnimais::LimitePorChave + 500;
    executar(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN"
                            " INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO, FG_ID_FAZENDA, DATA_NASCIMENTO)"
                            " VALUES (10000 + :I, 'M' || LPAD(:I, 5, '0'), 'M', 1, DATEADD(-:I DAY TO CURRENT_DATE));"
                            " I = I + 1; END END")
                 .arg(simples));
    // The same histories under codes that come first (A) and last (Z).
    int mov = 0, ext = 0, san = 0;
    for (const char *prefixo : {"A", "Z"}) {
        for (int k = 1; k <= 3; ++k) {
            const int id = (prefixo[0] == 'A' ? 100 : 200) + k;
            executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO, FG_ID_FAZENDA, DATA_NASCIMENTO, DATA_ENTRADA)"
                     " VALUES (?, ?, 'F', 1, ?, ?)",
                     {id, QStringLiteral("%1%2").arg(QLatin1String(prefixo)).arg(k), hoje.addYears(-3),
                      k == 2 ? QVariant(hoje.addDays(-200)) : QVariant()});
            executar("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, TIPO) VALUES (?, ?, ?, 'E')",
                     {++ext, id, hoje.addDays(-100 * k)});
            executar("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, TIPO, FG_ID_REGIME_ATUAL)"
                     " VALUES (?, ?, ?, '3', ?)", {++mov, id, hoje.addDays(-90 * k), k % 2 + 1});
            executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, CUSTO) VALUES (?, ?, '1', ?)",
                     {++san, id, 4.5 * k});
        }
    }
    TipoListagem = QStringLiteral("Custos");
    GravadorVisualizacoes previas;
    TfmLSTANI j(bd.nomeConexao());
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    if (j.ckMAN->isChecked())
        QTest::mouseClick(j.ckMAN, Qt::LeftButton, {}, QPoint(5, j.ckMAN->height() / 2));
    QTest::keyClick(&j, Qt::Key_F1);
    ASSERT_EQ(previas.modelos.size(), 1u);
    EXPECT_TRUE(mensagens.textos.empty()) << mensagens.textos.front().texto.toStdString();
    const ModeloPaginas &m = previas.modelos[0];
    const QStringList animais = TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbANIMAL"));
    ASSERT_EQ(animais.size(), simples + 6);
    EXPECT_EQ(animais.first(), QStringLiteral("A1"));
    EXPECT_EQ(animais.last(), QStringLiteral("Z3"));
    // Each printed row against the statements of its animal.
    CustosAnimal porAnimal(dm, hoje);
    const auto idDe = [&](const QString &codigo) {
        if (codigo.startsWith(u'A') || codigo.startsWith(u'Z'))
            return (codigo.startsWith(u'A') ? 100 : 200) + codigo.mid(1).toInt();
        return 10000 + codigo.mid(1).toInt();
    };
    const QStringList fixos = TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbFIXO")),
                      variaveis = TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbVARIAVEL")),
                      dietas = TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbDIETA"));
    int comCustos = 0;
    for (int i = 0; i < animais.size(); ++i) {
        const int id = idDe(animais.at(i));
        if (id >= 10000 && i % 97 != 0)
            continue;   // the plain ones: a sample
        const CustosDoAnimal c = porAnimal.custos(id);
        comCustos += c.dieta > 0 ? 1 : 0;
        EXPECT_EQ(fixos.at(i), FormatarReal(c.fixo, 2, true)) << animais.at(i).toStdString();
        EXPECT_EQ(variaveis.at(i), FormatarReal(c.variavel, 2, true)) << animais.at(i).toStdString();
        EXPECT_EQ(dietas.at(i), FormatarReal(c.dieta, 2, true)) << animais.at(i).toStdString();
    }
    EXPECT_EQ(comCustos, 6);
    ASSERT_FALSE(porAnimal.erro().isValid());
    for (const QString &nome : QSqlDatabase::connectionNames())
        EXPECT_FALSE(nome.startsWith(QLatin1String("bovanta-aparte"))) << nome.toStdString();
    QTest::keyClick(&j, Qt::Key_F2);
}

// ---- the reports of the main menu ------------------------------------------------

// F1 as the user types it: in the window brought to the front (the wait
// window, gone, leaves none in front here).
void TeclarF1(QWidget *janela)
{
    janela->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
    QTest::keyClick(janela, Qt::Key_F1);
}

// The existence report from its window: on a farm whose movements have no
// index by animal, the entries' statement keeps the engine at work for long
// (every entry looks for the animal's category through every movement).
// The wait window shows while the engine runs it, Cancel pressed then stops
// it there, nothing is shown, F1 and F2 are back; with the index back the
// same window's next F1 prints the figures.
TEST_F(EsperaRelatorios, CancelPressedWhileTheExistenceCountsRunStopsThemAndShowsNothing)
{
    executar("DROP INDEX IX_MOVIMENTACOES_ANIMAL");
    const int animais = 5000;
    // Cows of the farm, each come in from another farm in March.
    executar(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN"
                            " INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, FG_ID_CATEGORIA,"
                            " FG_ID_CATEGORIA_INICIAL) VALUES (:I, 'E' || :I, :I, 'F', 1, 6, 6);"
                            " INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, TIPO, FG_ID_ORIGEM,"
                            " FG_ID_DESTINO) VALUES (:I, :I, '2024-03-01', 'E', 2, 1); I = I + 1; END END")
                 .arg(animais));
    // Twenty group moves of each (they change no category).
    executar(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20 * %1) DO BEGIN"
                            " INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, TIPO)"
                            " VALUES (:I + 1, MOD(:I, %1) + 1, '2024-02-01', '5'); I = I + 1; END END")
                 .arg(animais));
    const QString marca = QStringLiteral("e.id_mov < mov.id_mov");
    const QString nomeOutra = QStringLiteral("outra_mesa_existencia");
    {
        QSqlDatabase outra = segundaConexao(bd, nomeOutra);
        ASSERT_TRUE(outra.isOpen()) << outra.lastError().text().toStdString();
        GravadorVisualizacoes previas;
        TfmPExistenciaSelecionar j(bd.nomeConexao());
        j.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
        j.dtIni->setDate(QDate(2024, 1, 1));
        j.dtFim->setDate(QDate(2024, 12, 31));
        EXPECT_TRUE(CancelarComMotorEmCurso([&j] { TeclarF1(&j); }, outra, marca));
        ConferirCancelado({j.btIMP, j.btFEC}, previas, mensagens, outra, marca);

        executar("CREATE INDEX IX_MOVIMENTACOES_ANIMAL ON MOVIMENTACOES (FG_ID_ANIMAL)");
        TeclarF1(&j);
        ASSERT_EQ(previas.modelos.size(), 1u);
        EXPECT_TRUE(mensagens.textos.empty()) << mensagens.textos.front().texto.toStdString();
        EXPECT_EQ(previas.modelos[0].faixasDoTipo(TipoFaixa::Resumo).at(0)->textos(),
                  (QStringList{"Total", "0", QString::number(animais), "0", "0", "0", "0", QString::number(animais)}));
    }
    QSqlDatabase::removeDatabase(nomeOutra);
}

// Every report of the main menu that is no kind of the filter window runs its
// statements under the same wait: the wait cursor and window while they
// run, Cancel there leaves no preview, no message, no file written, no rows
// kept and the buttons back; started again, the report comes out.
TEST_F(EsperaRelatorios, EveryMenuReportShowsTheWaitAndItsCancelLeavesNothingBehind)
{
    PastaPrograma = bd.pasta();
    const QDate hoje = QDate::currentDate();
    for (int id = 1; id <= 3; ++id)
        executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, FG_ID_CATEGORIA, ORIGEM,"
                 " DATA_NASCIMENTO) VALUES (?, ?, ?, 'M', 1, 6, 'N', ?)",
                 {id, QStringLiteral("A%1").arg(id), QStringLiteral("%1").arg(id), hoje.addDays(-200)});
    executar("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO, TIPO_LANCAMENTO) VALUES (1, 1, ?, 300, 'M')",
             {hoje.addDays(-2)});
    // Animal 3 died yesterday.
    executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, DATA, TIPO, FG_ID_CAUSA_MORTIS)"
             " VALUES (1, 3, ?, '0', 1)", {hoje.addDays(-1)});
    executar("UPDATE ANIMAIS SET FG_ID_CATEGORIA = 5 WHERE ID_ANIMAL = 3");
    executar("INSERT INTO INVENTARIOS (ID_INVENTARIO, DESCRICAO, DATA, HORA, ESTADO)"
             " VALUES (1, 'PASTO', '2024-05-01', '08:00', 'A')");
    executar("INSERT INTO INVENTARIOANIMAIS (FG_ID_INVENTARIO, FG_ID_ANIMAL, PRESENTE) VALUES (1, 1, 'P')");

    // The main window, one of whose buttons the menu routines lock.
    QWidget principal;
    auto *botao = new QPushButton(&principal);
    botao->setProperty(PropriedadeTag, 1);
    TfmPExistenciaSelecionar existencia(bd.nomeConexao());
    auto *inventario = new TfmPInvSelecionar(bd.nomeConexao());
    const std::unique_ptr<TfmPInvSelecionar> liberarInventario(inventario);
    TfmFPL pesagens(bd.nomeConexao());
    const QString fpl = ArquivoBufferPesagemPorLote();
    const auto periodo = [hoje] { return std::optional(EscolhaPeriodo{hoje.addYears(-1), hoje, 1}); };
    struct Caso
    {
        const char *nome;
        std::function<void()> iniciar;
        std::vector<QPushButton *> botoes;
        // Once the report came out (false when it did not).
        std::function<bool()> feito;
        // The files it writes, none of them there after a cancel.
        QStringList arquivos;
        // What the cancelled run read and left behind (none when empty).
        std::function<bool()> restos = {};
    };
    GravadorVisualizacoes previas;
    const auto previsto = [&previas] { return previas.modelos.size() == 1; };
    const Caso casos[] = {
        {"existence", [&] { TeclarF1(&existencia); }, {existencia.btIMP, existencia.btFEC},
         previsto, {}},
        {"inventory", [&] { TeclarF1(inventario); }, {inventario->btOK, inventario->btFEC},
         previsto, {}, [inventario] { return inventario->relatorio() != nullptr; }},
        {"weighings by group", [&] { QTest::mouseClick(pesagens.btCON, Qt::LeftButton); },
         {pesagens.btCON, pesagens.btCAN}, [&] { return pesagens.result() == QDialog::Accepted && QFile::exists(fpl); },
         {fpl}},
        {"causes of death", [&] { ImprimirCausasMortis(bd.nomeConexao(), &principal, periodo); }, {botao}, previsto,
         {}},
        {"herd count", [&] { ImprimirPlantel(bd.nomeConexao(), &principal); }, {botao}, previsto,
         {ArquivoCachePlantel(1), ArquivoCachePlantel(2), ArquivoCachePlantel(3)}},
    };
    for (QWidget *w : std::initializer_list<QWidget *>{&principal, &existencia, inventario, &pesagens}) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        previas.modelos.clear();
        {
            CancelarEspera cancelar;
            c.iniciar();
            EXPECT_TRUE(cancelar.clicado);
            EXPECT_EQ(cancelar.cursor, Qt::WaitCursor);
        }
        EXPECT_FALSE(c.feito());
        EXPECT_TRUE(mensagens.chamadas.empty());
        EXPECT_TRUE(mensagens.textos.empty()) << mensagens.textos.front().texto.toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        for (const QPushButton *b : c.botoes)
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        for (const QString &a : c.arquivos)
            EXPECT_FALSE(QFile::exists(a)) << a.toStdString();
        if (c.restos) {
            EXPECT_FALSE(c.restos());
        }
        // Not cancelled, the same report comes out.
        c.iniciar();
        EXPECT_TRUE(c.feito());
        EXPECT_TRUE(mensagens.textos.empty()) << mensagens.textos.front().texto.toStdString();
        for (const QPushButton *b : c.botoes)
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }
}

// A report's work that throws (on the thread of the wait) leaves the window
// as a finished one does: the exception reaches the caller, the buttons and
// the cursor are back.
TEST_F(EsperaRelatorios, WorkThatThrowsUnderTheWaitGivesTheButtonsAndTheCursorBack)
{
    QWidget janela;
    auto *f1 = new QPushButton(&janela), *f2 = new QPushButton(&janela);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    bool desligados = false;
    EXPECT_THROW(EmEspera(&janela, bd.nomeConexao(), {f1, f2},
                          [&]() -> bool {
                              desligados = !f1->isEnabled() && !f2->isEnabled();
                              throw std::runtime_error("falha");
                          }),
                 std::runtime_error);
    EXPECT_TRUE(desligados);
    EXPECT_TRUE(f1->isEnabled());
    EXPECT_TRUE(f2->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- costs ----------------------------------------------------------------------

TEST_F(EsperaRelatorios, CostsOfManyAnimalsAreThoseOfTheStatementsOfEachAnimal)
{
    const QDate hoje = QDate::currentDate();
    executar("UPDATE ORIGEM_DESTINOS SET CUSTO_ANUAL = 3650, MEDIA_ANIMAIS = 7 WHERE ID_ORIGEM_DESTINO = 1");
    executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (2, 'F2', 'OUTRA', 'S')");
    executar("INSERT INTO REGIMES_ALIMENTARES (ID_REGIME, CODIGO, DESCRICAO, CUSTO) VALUES (1, 'R1', 'PASTO', 3)");
    executar("INSERT INTO REGIMES_ALIMENTARES (ID_REGIME, CODIGO, DESCRICAO, CUSTO) VALUES (2, 'R2', 'COCHO', 7.25)");
    executar("INSERT INTO REGIMES_ALIMENTARES (ID_REGIME, CODIGO, DESCRICAO) VALUES (3, 'R3', 'SEM CUSTO')");
    // A thousand animals with nothing but their birth: the costs are read
    // a thousand animals at a time, and the ones below fall on both sides.
    {
        QSqlDatabase banco = bd.banco();
        ASSERT_TRUE(banco.transaction());
        QSqlQuery q(banco);
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO, FG_ID_FAZENDA,"
                                             " DATA_NASCIMENTO) VALUES (?, ?, 'M', 1, ?)")));
        for (int id = 1000; id < 2000; ++id) {
            q.addBindValue(id);
            q.addBindValue(QStringLiteral("X%1").arg(id));
            q.addBindValue(hoje.addDays(-id));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        ASSERT_TRUE(banco.commit());
    }
    int mov = 0, ext = 0, san = 0;
    const auto animal = [&](int id, int fazenda, const QVariant &entrada) {
        executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO, FG_ID_FAZENDA, DATA_NASCIMENTO, DATA_ENTRADA)"
                 " VALUES (?, ?, 'F', ?, ?, ?)",
                 {id, QStringLiteral("A%1").arg(id), fazenda, hoje.addYears(-3), entrada});
    };
    const auto dieta = [&](int id, int dias, const QVariant &regime) {
        executar("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, TIPO, FG_ID_REGIME_ATUAL)"
                 " VALUES (?, ?, ?, '3', ?)", {++mov, id, hoje.addDays(-dias), regime});
    };
    const auto externa = [&](int id, int dias, const char *tipo) {
        executar("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, TIPO) VALUES (?, ?, ?, ?)",
                 {++ext, id, hoje.addDays(-dias), QLatin1String(tipo)});
    };
    const auto sanitario = [&](int id, const QVariant &custo) {
        executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, CUSTO) VALUES (?, ?, '1', ?)",
                 {++san, id, custo});
    };
    // Entered, two diets, left, came back on another diet; sanitary costs.
    animal(1, 1, hoje.addDays(-400));
    externa(1, 300, "E");
    dieta(1, 290, 1);
    dieta(1, 200, 2);
    externa(1, 150, "S");
    externa(1, 100, "E");
    dieta(1, 90, 1);
    sanitario(1, 12.5);
    sanitario(1, 7.3);
    sanitario(1, QVariant());
    // No entry or exit: the stay counts from its registration, else its birth.
    animal(2, 1, hoje.addDays(-45));
    animal(3, 1, QVariant());
    // Left last: no diet after it; a diet without a cost; a change to no diet.
    animal(4, 1, QVariant());
    externa(4, 60, "E");
    dieta(4, 50, 2);
    dieta(4, 40, 3);
    dieta(4, 30, QVariant());
    externa(4, 20, "S");
    // On a farm without annual cost: no fixed cost; a diet and a sanitary cost all the same.
    animal(5, 2, QVariant());
    externa(5, 30, "E");
    dieta(5, 25, 1);
    sanitario(5, 40);
    // Moves of another kind and an animal left out of the report count nothing.
    animal(6, 1, QVariant());
    executar("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, TIPO, FG_ID_LOTE_ATUAL) VALUES (999, 6, ?, '5', 1)",
             {hoje.addDays(-9)});
    animal(7, 1, QVariant());
    externa(7, 10, "E");
    sanitario(7, 99);

    // The report's rows: the thousand, then the six with a history, 2 and 5
    // on either side of the thousandth.
    TabelaDados animais({QStringLiteral("ID_ANIMAL"), QStringLiteral("COD_ANIMAL"), QStringLiteral("NOME"),
                         QStringLiteral("VALOR_COMPRA")});
    for (int id = 1000; id < 2000; ++id) {
        if (id == 1999)
            animais.adicionar({2, QStringLiteral("A2"), QString(), 800});
        animais.adicionar({id, QStringLiteral("X%1").arg(id), QString(), QVariant()});
        if (id == 1999)
            animais.adicionar({5, QStringLiteral("A5"), QString(), QVariant()});
    }
    for (int id : {1, 3, 4, 6})
        animais.adicionar({id, QStringLiteral("A%1").arg(id), QString(), 1000.0 / 3});

    QList<int> ids;
    for (int i = 0; i < animais.quantidade(); ++i)
        ids << animais.valor(i, 0).toInt();
    CustosAnimal porAnimal(dm, hoje);
    // Asked for by key, a thousand at a time; and read with every animal of the farm.
    CustosAnimais juntos(bd.nomeConexao(), hoje), todos(bd.nomeConexao(), hoje);
    ASSERT_TRUE(juntos.ler(ids)) << juntos.erro().text().toStdString();
    QList<int> semO4 = ids;
    semO4.removeAll(4);
    ASSERT_TRUE(todos.ler(semO4, 0)) << todos.erro().text().toStdString();
    for (int id : {1, 2, 3, 4, 5, 6, 1000, 1500, 1998, 1999}) {
        const CustosDoAnimal b = porAnimal.custos(id);
        for (const CustosAnimais *c : {&juntos, &todos}) {
            if (c == &todos && id == 4)
                continue;
            const CustosDoAnimal a = c->custos(id);
            EXPECT_DOUBLE_EQ(a.fixo, b.fixo) << id;
            EXPECT_DOUBLE_EQ(a.variavel, b.variavel) << id;
            EXPECT_DOUBLE_EQ(a.dieta, b.dieta) << id;
        }
    }
    ASSERT_FALSE(porAnimal.erro().isValid());
    // Not asked for: nothing, though every animal was read.
    EXPECT_EQ(todos.custos(4), CustosDoAnimal());

    // The whole farm's costs put together with the report's rows (each
    // animal's farm and dates), read while those rows still come in: on a
    // connection of their own; and inside a user action's transaction, on
    // its connection, with what it wrote and has not committed.
    const auto comAsLinhas = [&](bool naAcao) {
        ComandoBD q(bd.banco());
        q.setForwardOnly(true);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID_ANIMAL, FG_ID_FAZENDA, DATA_ENTRADA, DATA_NASCIMENTO FROM ANIMAIS")));
        TabelaDados linhas({QStringLiteral("ID_ANIMAL"), QStringLiteral("FG_ID_FAZENDA"),
                            QStringLiteral("DATA_ENTRADA"), QStringLiteral("DATA_NASCIMENTO")});
        CustosAnimais c(bd.nomeConexao(), hoje);
        ASSERT_TRUE(c.lerFazenda(linhas, [&] {
            while (q.next())
                linhas.adicionar({q.value(0), q.value(1), q.value(2), q.value(3)});
        })) << c.erro().text().toStdString();
        ASSERT_EQ(linhas.quantidade(), int(ids.size()) + 1); // animal 7 as well
        for (int i = 0; i < linhas.quantidade(); ++i) {
            const int id = linhas.valor(i, 0).toInt();
            const CustosDoAnimal a = c.custosDaLinha(i), b = porAnimal.custos(id);
            EXPECT_DOUBLE_EQ(a.fixo, b.fixo) << id;
            EXPECT_DOUBLE_EQ(a.variavel, b.variavel) << id;
            EXPECT_DOUBLE_EQ(a.dieta, b.dieta) << id;
            if (id == 7) {
                EXPECT_DOUBLE_EQ(a.variavel, naAcao ? 100 : 99);
            }
        }
    };
    comAsLinhas(false);
    {
        Transacao acao(bd.nomeConexao());
        sanitario(7, 1);
        comAsLinhas(true);
    }
    // The fixture means what it says: costs of every kind, and none for 7.
    EXPECT_GT(juntos.custos(1).fixo, 0);
    EXPECT_DOUBLE_EQ(juntos.custos(1).variavel, 19.8);
    EXPECT_GT(juntos.custos(4).dieta, 0);
    EXPECT_DOUBLE_EQ(juntos.custos(5).fixo, 0);
    EXPECT_GT(juntos.custos(5).dieta, 0);
    EXPECT_EQ(juntos.custos(7), CustosDoAnimal());

    // The report prints, row by row, what the statements of each animal give.
    GravadorVisualizacoes previas;
    ExecucaoRelatorio e;
    e.conexao = bd.nomeConexao();
    e.filtro.porManejo = false;
    ASSERT_EQ(ImprimirCustos(e, animais), FimRelatorio::Entregue);
    ASSERT_EQ(previas.modelos.size(), 1u);
    const TabelaDados esperadas =
        LinhasCustoAnimais(animais, [&porAnimal](int id) { return porAnimal.custos(id); }, false);
    for (const char *coluna : {"ANIMAL", "COMPRA", "FIXO", "VARIAVEL", "DIETA", "TOTAL"}) {
        const int c = esperadas.indiceColuna(QLatin1String(coluna));
        QStringList textos;
        for (int i = 0; i < esperadas.quantidade(); ++i)
            textos << (c == 0 ? esperadas.valor(i, c).toString()
                              : FormatarReal(esperadas.valor(i, c).toDouble(), 2, true));
        EXPECT_EQ(TextosDe(previas.modelos[0], TipoFaixa::Detalhe, QStringLiteral("lb") + QLatin1String(coluna)), textos)
            << coluna;
    }
}

} // namespace
