// The handling module's window as a user works it at the chute: tags typed
// and read by the simulated reader, the simulated indicator settling (or not)
// after each weighing card, a global vaccination and a corral exit, a
// question answered while the reader goes on reading, the card's labels as
// a screen reader finds them, and closing; the session's rows at the end.
#include "chute/tformmodulomanejo.h"

#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/janelamodal.h"
#include "tests/simuladores/indicadorvivosimulado.h"
#include "tests/simuladores/leitorlinhasimulado.h"
#include "chute/tests/esperar.h"
#include "chute/tests/diasnabalanca.h"

#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTimer>
#include <QAccessible>
#include <QComboBox>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::esperar;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

void digitar(QWidget *w, const QString &texto)
{
    QTest::keyClicks(w, texto);
    QTest::keyClick(w, Qt::Key_Return);
}

// The task cards the reader reads (15 digits, as a reader's cards are).
const QString CartaoPesoEletronico = QStringLiteral("900000000000101");
const QString CartaoPesoManual = QStringLiteral("900000000000100");
const QString CartaoVacina = QStringLiteral("900000000000111");
constexpr int Vacina = 81;

QString brinco(int n)
{
    return QStringLiteral("982000000%1").arg(n, 6, 10, QLatin1Char('0'));
}

// What a screen reader announces as a field's label (the label whose buddy
// the field is).
QString rotuloAcessivel(QWidget *campo)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(campo);
    if (!i)
        return QString();
    const auto rotulos = i->relations(QAccessible::Label);
    return rotulos.isEmpty() ? QString() : rotulos.first().first->text(QAccessible::Name);
}

// A box that stays open while the reader goes on: when a yes/no question is
// asked, `enquanto` runs with the event loop turning (as under a modal box),
// then the recorder under it answers.
class PerguntaAberta : public ApresentadorMensagens
{
public:
    explicit PerguntaAberta(std::function<void(unsigned)> enquanto) : m_enquanto(std::move(enquanto)) {}
    int mostrar(bool pergunta, unsigned numero, const QString &extra) override
    {
        if (pergunta && m_enquanto)
            m_enquanto(numero);
        return m_gravador->mostrar(pergunta, numero, extra);
    }
    std::shared_ptr<ApresentadorMensagens> m_gravador;

private:
    std::function<void(unsigned)> m_enquanto;
};

// A numbered message (a question or a notice) that stays open while the
// chute goes on: `enquanto` runs with the event loop turning when message
// `numero` is shown, then the recorder under it answers.
class CaixaAberta : public ApresentadorMensagens
{
public:
    CaixaAberta(unsigned numero, std::function<void()> enquanto) : m_numero(numero), m_enquanto(std::move(enquanto))
    {
        m_gravador = InstalarApresentador(std::shared_ptr<ApresentadorMensagens>(this, [](ApresentadorMensagens *) {}));
    }
    ~CaixaAberta() override { InstalarApresentador(m_gravador); }
    int mostrar(bool pergunta, unsigned numero, const QString &extra) override
    {
        if (numero == m_numero && m_enquanto) {
            const auto enquanto = std::exchange(m_enquanto, {});
            enquanto();
        }
        return m_gravador->mostrar(pergunta, numero, extra);
    }

private:
    unsigned m_numero;
    std::function<void()> m_enquanto;
    std::shared_ptr<ApresentadorMensagens> m_gravador;
};

// Installed over the message recorder while it lives.
class InstalarPergunta
{
public:
    explicit InstalarPergunta(std::function<void(unsigned)> enquanto)
        : m_pergunta(std::make_shared<PerguntaAberta>(std::move(enquanto)))
    {
        m_pergunta->m_gravador = InstalarApresentador(m_pergunta);
    }
    ~InstalarPergunta() { InstalarApresentador(m_pergunta->m_gravador); }

private:
    std::shared_ptr<PerguntaAberta> m_pergunta;
};

} // namespace

// The chute: a farm database with a work session, the reader and the
// indicator simulators on their pseudo-terminals, and the module's window.
class ModuloNaMangueira : public ::testing::Test
{
protected:
    static constexpr int Sessao = 56;

    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        ASSERT_TRUE(leitor.valido() && indicador.valido());
        IdFazenda = 1;
        executarSql(bd.banco(), "INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (?, CURRENT_DATE, "
                                "'MANGUEIRA')", {Sessao});
        executarSql(bd.banco(), "INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA) VALUES "
                                "(?, 'AFT', 'AFTOSA', 'S')", {Vacina});
        cartao(CartaoVacina, 111, Vacina);
        cartao(CartaoPesoEletronico, 101);
        cartao(CartaoPesoManual, 100);
        QFile f(QDir(bd.pasta()).filePath(QStringLiteral("Pradelinko.Ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("PortaSerial=5\r\nPORTASERIAL2=6\r\nINDICADOR_BALANCA=0\r\nCOM5=" + leitor.caminhoEscravo().toLocal8Bit()
                + "\r\nCOM6=" + indicador.caminhoEscravo().toLocal8Bit() + "\r\n");
    }

    void cartao(const QString &tag, int tarefa, const QVariant &opcao = QVariant())
    {
        executarSql(bd.banco(), "INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO) VALUES "
                                "(GEN_ID(GEN_TABELA_PEAO, 1), ?, ?, ?)",
                    {tag, tarefa, opcao.isValid() ? opcao : QVariant(QMetaType::fromType<int>())});
    }
    int animal(const QString &codigo)
    {
        const int id = valorUnico(bd.banco(), "SELECT GEN_ID(GEN_ANIMAL, 1) FROM RDB$DATABASE").toInt();
        executarSql(bd.banco(), "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO, FG_ID_CATEGORIA, FG_ID_FAZENDA) VALUES "
                                "(?, ?, 'F', 6, 1)", {id, codigo});
        return id;
    }
    int contar(const QString &sql) { return valorUnico(bd.banco(), sql).toInt(); }

    // The work session opened in the module (with the corral panel for a
    // "Curral" session), the ports connected with F3.
    void abrir(bool curral = false)
    {
        janela = std::make_unique<TformModuloManejo>(bd.banco(), bd.pasta());
        janela->setProperty("IdSessao", QString::number(Sessao));
        janela->paneCurral->setVisible(curral);
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    }
    void conectar()
    {
        ativar();
        QTest::keyClick(janela.get(), Qt::Key_F3);
        ASSERT_EQ(janela->ligacao().estadoLeitor(), LigacaoDispositivos::Estado::Conectado);
        ASSERT_EQ(janela->ligacao().estadoIndicador(), LigacaoDispositivos::Estado::Conectado);
    }
    void ativar()
    {
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }
    // The reader reads a tag; true once the module shows it as the animal.
    bool lerAnimal(const QString &tag)
    {
        return leitor.enviarTag(tag.toLatin1()) && esperar([&] { return janela->edCOD_ANIMAL->text() == tag; });
    }
    bool lerCartaoDePeso(const QString &cartao = CartaoPesoEletronico)
    {
        return leitor.enviarTag(cartao.toLatin1()) && esperar([&] { return janela->pesagem()->isVisible(); });
    }
    // The open weighing has a weight; when none comes, the previous animal's
    // weight and what the indicator showed from a second before it was read
    // (forty readings) tell why.
    ::testing::AssertionResult pesoTomado()
    {
        if (esperar([&] { return janela->ligacao().pesoEstavel(); }))
            return ::testing::AssertionSuccess();
        const BalancaManejo &pesos = janela->ligacao().balanca();
        auto r = ::testing::AssertionFailure();
        qint64 desde = std::numeric_limits<qint64>::min();
        if (const auto &a = pesos.anterior()) {
            r << "previous animal " << a->animal << " at " << a->peso << " read at " << a->us << "\n";
            desde = std::max(a->us, desde + 1000000) - 1000000;
        }
        int n = 0;
        for (const LeituraIndicador &l : pesos.leituras()) {
            if (l.us < desde || n++ >= 40)
                continue;
            r << l.us << ' ' << l.peso << (l.estavel ? " stable" : "") << "\n";
        }
        return r;
    }
    // The module has read `vezes` answers of the indicator at this weight
    // (stable or not) since the call.
    bool leu(double peso, bool estavel, int vezes = 1)
    {
        const qint64 desde = InstanteUs();
        return esperar([&] {
            int n = 0;
            for (const LeituraIndicador &l : janela->ligacao().balanca().leituras())
                n += l.us >= desde && qAbs(l.peso - peso) < 0.05 && l.estavel == estavel ? 1 : 0;
            return n >= vezes;
        });
    }
    // F1 on the open weighing.
    void salvarPesagem()
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela->pesagem()));
        QTest::keyClick(janela->pesagem()->editPesoAtu, Qt::Key_F1);
        ASSERT_FALSE(janela->pesagem()->isVisible());
    }
    // F1 on the open weighing, the deck's question answered with `tecla`:
    // the two weights it showed.
    QStringList salvarRespondendo(Qt::Key tecla)
    {
        QStringList pesos;
        auto escolha = teste::AoAbrirJanela<TformModuloManejoDoisPesos>([&](TformModuloManejoDoisPesos &d) {
            pesos << d.butnPrimeiro->text() << d.butnSegundo->text();
            QTest::keyClick(&d, tecla);
        });
        salvarPesagem();
        return pesos;
    }
    // Ctrl+F (in the weighing dialog when it is open), then the module shown
    // again on the same session, connected.
    void fecharEReabrir()
    {
        if (janela->pesagem()->isVisible()) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(janela->pesagem()));
            QTest::keyClick(janela->pesagem()->editPesoAtu, Qt::Key_F, Qt::ControlModifier);
        } else {
            ativar();
            QTest::keyClick(janela.get(), Qt::Key_F, Qt::ControlModifier);
        }
        ASSERT_FALSE(janela->isVisible());
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        conectar();
    }
    // The corral panel: exit to establishment `destino`, chosen with keys.
    void escolherSaida(int destino)
    {
        QTest::keyClick(janela->cobbTipoMov, Qt::Key_Down);
        QTest::keyClick(janela->cobbTipoMov, Qt::Key_Down);
        ASSERT_EQ(janela->cobbTipoMov->currentText(), TextoIdioma(857));
        for (int i = 0; i < janela->cobbDestino->count() && janela->cobbDestino->currentData() != destino; ++i)
            QTest::keyClick(janela->cobbDestino, Qt::Key_Down);
        ASSERT_EQ(janela->cobbDestino->currentData(), QVariant(destino));
    }
    int idAnimal(const QString &codigo)
    {
        return contar(QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = '%1'").arg(codigo));
    }
    // Polls of the indicator go by (it answers every 500 ms).
    static void deixarPassarLeituras(int leituras = 2) { QTest::qWait(leituras * 500 + 200); }
    // The session's weighings of an animal: weight by weight.
    QList<double> pesagens(const QString &codigo)
    {
        QList<double> r;
        QSqlQuery q(bd.banco());
        q.exec(QStringLiteral("SELECT P.PESO FROM PESAGENS P JOIN ANIMAIS A ON A.ID_ANIMAL = P.FG_ID_ANIMAL WHERE "
                              "A.COD_ANIMAL = '%1' AND P.FG_ID_SESSAO = %2 ORDER BY P.ID_PESAGENS").arg(codigo).arg(Sessao));
        while (q.next())
            r << q.value(0).toDouble();
        return r;
    }

    BancoTeste bd;
    GravadorMensagens mensagens;
    simulador::LeitorLinhaSimulado leitor;
    simulador::IndicadorVivoSimulado indicador;
    std::unique_ptr<TformModuloManejo> janela;
};

TEST(JanelaModuloManejo, DezAnimaisComPesagensVacinaGlobalEUmNovo)
{
    BancoTeste bd;
    ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
    GravadorMensagens mensagens;
    IdFazenda = 1;
    constexpr int Sessao = 55;
    executarSql(bd.banco(), "INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (?, CURRENT_DATE, 'CURRAL')",
                {Sessao});
    executarSql(bd.banco(), "INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA) VALUES "
                            "(81, 'AFT', 'AFTOSA', 'S')");
    executarSql(bd.banco(), "INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO) VALUES (GEN_ID(GEN_TABELA_PEAO, 1), 'VAC', 111, 81)");
    executarSql(bd.banco(), "INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA) VALUES (GEN_ID(GEN_TABELA_PEAO, 1), 'PESO', 100)");
    executarSql(bd.banco(), "INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA) VALUES (GEN_ID(GEN_TABELA_PEAO, 1), '900000000000101', 101)");
    for (int i = 1; i <= 9; ++i)
        executarSql(bd.banco(), "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO, FG_ID_CATEGORIA, FG_ID_FAZENDA) VALUES "
                                "(?, ?, 'F', 6, 1)",
                    {i, QStringLiteral("98200000000000%1").arg(i)});

    simulador::LeitorLinhaSimulado leitor;
    simulador::IndicadorVivoSimulado indicador;
    ASSERT_TRUE(leitor.valido() && indicador.valido());
    indicador.iniciar();
    {
        QFile f(QDir(bd.pasta()).filePath(QStringLiteral("Pradelinko.Ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("PortaSerial=5\r\nPORTASERIAL2=6\r\nINDICADOR_BALANCA=0\r\nCOM5=" + leitor.caminhoEscravo().toLocal8Bit()
                + "\r\nCOM6=" + indicador.caminhoEscravo().toLocal8Bit() + "\r\n");
    }

    TformModuloManejo janela(bd.banco(), bd.pasta());
    janela.setProperty("IdSessao", QString::number(Sessao));
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));

    // The vaccination card before any animal: a global event.
    digitar(janela.edTAG, QStringLiteral("VAC"));
    EXPECT_EQ(janela.labeGlobais->text(), QStringLiteral("001"));

    // Four animals typed, each weighed by hand.
    for (int i = 1; i <= 4; ++i) {
        digitar(janela.edTAG, QStringLiteral("98200000000000%1").arg(i));
        EXPECT_EQ(janela.edCOD_ANIMAL->text(), QStringLiteral("98200000000000%1").arg(i));
        digitar(janela.edTAG, QStringLiteral("PESO"));
        ASSERT_TRUE(janela.pesagem()->isVisible()) << i;
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.pesagem())) << i;
        janela.pesagem()->editPesoAtu->selectAll();
        QTest::keyClicks(janela.pesagem()->editPesoAtu, QStringLiteral("30%1.5").arg(i));
        EXPECT_EQ(janela.pesagem()->editPesoAtu->text(), QStringLiteral("30%1,5").arg(i));
        QTest::keyClick(janela.pesagem()->editPesoAtu, Qt::Key_F1);
        EXPECT_FALSE(janela.pesagem()->isVisible()) << i;
    }

    // The reader and the indicator connected with F3.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    QTest::keyClick(&janela, Qt::Key_F3);
    ASSERT_EQ(janela.ligacao().estadoLeitor(), LigacaoDispositivos::Estado::Conectado);
    ASSERT_EQ(janela.ligacao().estadoIndicador(), LigacaoDispositivos::Estado::Conectado);
    for (int i = 5; i <= 9; ++i) {
        const QString tag = QStringLiteral("98200000000000%1").arg(i);
        ASSERT_TRUE(leitor.enviarTag(tag.toLatin1()));
        ASSERT_TRUE(esperar([&] { return janela.edCOD_ANIMAL->text() == tag; })) << i;
        indicador.pesar(400 + i, 1);
        ASSERT_TRUE(leitor.enviarTag("900000000000101"));
        ASSERT_TRUE(esperar([&] { return janela.pesagem()->isVisible(); })) << i;
        ASSERT_TRUE(esperar([&] { return janela.ligacao().pesoEstavel(); })) << i;
        EXPECT_EQ(janela.pesagem()->editPesoAtu->text(), QStringLiteral("40%1,0").arg(i));
    }
    // A new animal (F1) and its weighing: the next tag confirms the open weighing first.
    QTest::mouseClick(janela.butnNovo, Qt::LeftButton);
    EXPECT_FALSE(janela.pesagem()->isVisible());
    const QString novo = janela.edCOD_ANIMAL->text();
    EXPECT_EQ(novo.size(), 15);
    indicador.pesar(250, 1);
    ASSERT_TRUE(leitor.enviarTag("900000000000101"));
    ASSERT_TRUE(esperar([&] { return janela.pesagem()->isVisible() && janela.ligacao().pesoEstavel(); }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.pesagem()));
    QTest::keyClick(janela.pesagem()->editPesoAtu, Qt::Key_F1);
    EXPECT_FALSE(janela.pesagem()->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));

    // Ctrl+F closes: the ports, and the last animal saved.
    QTest::keyClick(&janela, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_FALSE(janela.ligacao().algumaAberta());

    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(DISTINCT FG_ID_ANIMAL) FROM PESAGENS WHERE FG_ID_SESSAO = %1")
                                         .arg(Sessao)).toInt(), 10);
    EXPECT_DOUBLE_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT SUM(PESO) FROM PESAGENS WHERE FG_ID_SESSAO = %1").arg(Sessao))
                         .toDouble(),
                     301.5 + 302.5 + 303.5 + 304.5 + 405 + 406 + 407 + 408 + 409 + 250);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_SESSAO = %1 AND "
                                                    "TIPO_LANCAMENTO = 'E'").arg(Sessao)).toInt(), 6);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(DISTINCT FG_ID_ANIMAL) FROM DADOS_SANITARIOS WHERE "
                                                    "FG_ID_SESSAO = %1 AND FG_ID_EVENTO = 81").arg(Sessao)).toInt(), 10);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE COD_ANIMAL = '%1' AND TAG = '%1'")
                                         .arg(novo)).toInt(), 1);
    for (const auto &t : mensagens.textos)
        ADD_FAILURE() << t.texto.toStdString();
}

TEST(JanelaModuloManejo, CadaBotaoDizSuaTeclaUmaVez)
{
    // The module's and its dialogs' buttons read "F2 - Cancelar", never
    // "F2 - F2 - Cancelar": the texts already begin with their key.
    BancoTeste bd;
    ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
    const QRegularExpression duasTeclas(QStringLiteral("^(F\\d+|Ctrl\\+F) - (F\\d+|Ctrl\\+F) - "));
    for (const char *pais : {"br", "co"}) {
        SCOPED_TRACE(pais);
        Pais = QString::fromLatin1(pais);
        TformModuloManejo janela(bd.banco(), bd.pasta());
        const QList<QPushButton *> botoes = janela.findChildren<QPushButton *>();
        ASSERT_FALSE(botoes.isEmpty());
        for (const QPushButton *b : botoes)
            EXPECT_FALSE(duasTeclas.match(b->text()).hasMatch()) << b->objectName().toStdString() << ": "
                                                                  << b->text().toStdString();
        EXPECT_EQ(janela.pesagem()->findChild<QPushButton *>(QStringLiteral("butnFechar"))->text(), TextoIdioma(3));
    }
    Pais = QStringLiteral("br");
}

TEST_F(ModuloNaMangueira, PesaOQueAssentaDepoisDoCartaoEAvisaQuandoNaoAssenta)
{
    for (int n = 301; n <= 305; ++n)
        animal(brinco(n));
    indicador.pesar(330, 0);
    indicador.iniciar();
    abrir();
    conectar();

    // The first animal settles at 330.
    ASSERT_TRUE(lerAnimal(brinco(301)));
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(pesoTomado());
    EXPECT_EQ(janela->pesagem()->editPesoAtu->text(), QStringLiteral("330,0"));

    // The next animal's card is read while the first one's 330 still stands:
    // not taken; it settles at 410.
    ASSERT_TRUE(lerAnimal(brinco(302)));
    ASSERT_TRUE(lerCartaoDePeso());
    deixarPassarLeituras();
    EXPECT_FALSE(janela->ligacao().pesoEstavel());
    indicador.pesar(410, 2);
    ASSERT_TRUE(pesoTomado());
    EXPECT_EQ(janela->pesagem()->editPesoAtu->text(), QStringLiteral("410,0"));

    // The scale is empty when the card is read: its stable 0 is not taken;
    // the animal steps on and settles at 420.
    indicador.pesar(0, 0);
    deixarPassarLeituras(1);
    ASSERT_TRUE(lerAnimal(brinco(303)));
    ASSERT_TRUE(lerCartaoDePeso());
    deixarPassarLeituras();
    EXPECT_FALSE(janela->ligacao().pesoEstavel());
    EXPECT_EQ(janela->pesagem()->editPesoAtu->text(), QStringLiteral("0,0"));
    indicador.pesar(420, 2);
    ASSERT_TRUE(pesoTomado());

    // A stray byte before each frame, then frames with sign byte 2 (stable
    // flag set): neither is a weight; then it settles at 380.
    ASSERT_TRUE(lerAnimal(brinco(304)));
    ASSERT_TRUE(lerCartaoDePeso());
    indicador.responderSempre(QByteArray(1, '\x55') + simulador::quadroPesoIndicador(380, 1));
    deixarPassarLeituras();
    QByteArray sinal2 = simulador::quadroPesoIndicador(380, 1);
    sinal2[3] = 2;
    indicador.responderSempre(sinal2);
    deixarPassarLeituras();
    EXPECT_FALSE(janela->ligacao().pesoEstavel());
    indicador.responderSempre(QByteArray());
    indicador.pesar(380, 1);
    ASSERT_TRUE(pesoTomado());
    EXPECT_EQ(janela->pesagem()->editPesoAtu->text(), QStringLiteral("380,0"));

    // The last one never settles: the next tag ends its weighing, which says so.
    ASSERT_TRUE(lerAnimal(brinco(305)));
    ASSERT_TRUE(lerCartaoDePeso());
    indicador.responderSempre(simulador::quadroPesoIndicador(250, 0));
    deixarPassarLeituras();
    EXPECT_TRUE(mensagens.chamadas.empty());
    ASSERT_TRUE(lerAnimal(brinco(301)));
    EXPECT_FALSE(janela->pesagem()->isVisible());
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{24});

    const std::pair<int, QList<double>> esperadas[] = {
        {301, {330}}, {302, {410}}, {303, {420}}, {304, {380}}, {305, {}}};
    for (const auto &[n, pesos] : esperadas)
        EXPECT_EQ(pesagens(brinco(n)), pesos) << n;
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE PESO <= 0")), 0);
}

TEST_F(ModuloNaMangueira, TagLidaDuranteAPerguntaEProcessadaDepoisNaOrdem)
{
    indicador.iniciar();
    abrir();
    conectar();
    ASSERT_TRUE(leitor.enviarTag(CartaoVacina.toLatin1()));
    ASSERT_TRUE(esperar([&] { return janela->labeGlobais->text() == QStringLiteral("001"); }));
    // A new animal, weighed by hand.
    ASSERT_TRUE(lerAnimal(brinco(201)));
    ASSERT_TRUE(lerCartaoDePeso(CartaoPesoManual));
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela->pesagem()));
    janela->pesagem()->editPesoAtu->selectAll();
    QTest::keyClicks(janela->pesagem()->editPesoAtu, QStringLiteral("350"));
    QTest::keyClick(janela->pesagem()->editPesoAtu, Qt::Key_F1);
    ASSERT_FALSE(janela->pesagem()->isVisible());

    // The weighing card comes again: message 263 asks, and while it is open
    // the next two animals pass the reader. "Não".
    InstalarPergunta pergunta([&](unsigned numero) {
        if (numero != 263)
            return;
        leitor.enviarTag(brinco(202).toLatin1());
        leitor.enviarTag(brinco(203).toLatin1());
        EXPECT_TRUE(esperar([&] { return janela->tagsNaFila() == 2; }));
        EXPECT_EQ(janela->edCOD_ANIMAL->text(), brinco(201));
    });
    mensagens.respostas = {RespostaNao};
    ASSERT_TRUE(leitor.enviarTag(CartaoPesoManual.toLatin1()));
    ASSERT_TRUE(esperar([&] { return janela->edCOD_ANIMAL->text() == brinco(203); }));
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{263});
    EXPECT_FALSE(janela->pesagem()->isVisible());
    EXPECT_EQ(janela->tagsNaFila(), 0);

    // Both were processed, in the order read, each vaccinated once.
    const int id202 = contar(QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = '%1'").arg(brinco(202)));
    const int id203 = contar(QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = '%1'").arg(brinco(203)));
    EXPECT_GT(id202, 0);
    EXPECT_GT(id203, id202);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_SESSAO = %1 AND FG_ID_EVENTO = %2")
                         .arg(Sessao).arg(Vacina)), 3);
    EXPECT_EQ(pesagens(brinco(201)), QList<double>{350});
}

TEST_F(ModuloNaMangueira, RotulosNomeiamSeusCamposSemLegendaDobrada)
{
    abrir();
    const auto r = [](int texto) { return TextoIdioma(texto) + QLatin1Char(':'); };
    TformModuloManejoPesagem *p = janela->pesagem();
    const std::pair<QWidget *, QString> campos[] = {
        {janela->edCOD_ANIMAL, r(64)},  {janela->cbSEXO, r(128)},   {janela->edNASCIMENTO, r(126)},
        {janela->cbCATEGORIA, r(84)},   {janela->cbLOTE, r(81)},    {janela->cbLOCAL, r(82)},
        {janela->cbREBANHO, r(117)},    {janela->edTAG, r(72)},     {janela->cobbFiltro, r(360)},
        {janela->cobbTipoMov, r(130)},  {janela->cobbGta, r(800)},  {janela->cobbDestino, r(751)},
        {p->editPesoAtu, r(196)},       {p->cobbSituacao, TextoIdioma(168)},
        {p->edDataAnt, TextoIdioma(832)}, {p->edDataAnt2, TextoIdioma(832)}, {p->edGanhoAnt2, TextoIdioma(688)},
        {p->edDias, TextoIdioma(689)},  {janela->evento()->edTAREFA, r(828)},
    };
    for (const auto &[campo, texto] : campos)
        EXPECT_EQ(rotuloAcessivel(campo), texto) << campo->objectName().toStdString();

    // No caption repeats its key or its colon.
    const QRegularExpression dobrada(QStringLiteral("^(F\\d+|Ctrl\\+F) - \\1 - |::$"));
    for (QWidget *w : std::initializer_list<QWidget *>{janela.get(), p, janela->evento(), janela->global()}) {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            EXPECT_FALSE(dobrada.match(b->text()).hasMatch()) << b->text().toStdString();
        for (QLabel *l : w->findChildren<QLabel *>())
            EXPECT_FALSE(dobrada.match(l->text()).hasMatch()) << l->text().toStdString();
    }
    EXPECT_EQ(p->butnOk->text(), TextoIdioma(152));
    EXPECT_EQ(janela->butnFechar->text(), TextoIdioma(102));
}

TEST_F(ModuloNaMangueira, PesagemMostraAsDuasAnterioresEDiasInteiros)
{
    executarSql(bd.banco(), "UPDATE FAZENDAS SET PESO_ABATE = 450, RENDIMENTO_CARCACA = 50, VALOR_ARROBA = 150");
    const int id = animal(brinco(501));
    const QDate hoje = QDate::currentDate();
    executarSql(bd.banco(), "UPDATE ANIMAIS SET DATA_NASCIMENTO = ? WHERE ID_ANIMAL = ?",
                {hoje.addDays(-(4 * 365 + 9 * 30 + 10)), id});
    for (const auto &[dias, peso] : {std::pair{100, 200}, std::pair{30, 300}})
        executarSql(bd.banco(), "INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, TIPO_LANCAMENTO) "
                                "VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, '10:00', ?, 'M')",
                    {id, hoje.addDays(-dias), peso});
    abrir();
    digitar(janela->edTAG, brinco(501));
    digitar(janela->edTAG, CartaoPesoManual);
    TformModuloManejoPesagem *p = janela->pesagem();
    ASSERT_TRUE(p->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    p->editPesoAtu->selectAll();
    QTest::keyClicks(p->editPesoAtu, QStringLiteral("330"));
    const std::pair<QLineEdit *, QString> caixas[] = {
        {p->edPesoAnt, QStringLiteral("300,00")},  {p->edDataAnt, hoje.addDays(-30).toString(u"dd/MM/yyyy")},
        {p->edGanhoAnt, QStringLiteral("1,43")},   {p->edPesoAnt2, QStringLiteral("200,00")},
        {p->edDataAnt2, hoje.addDays(-100).toString(u"dd/MM/yyyy")}, {p->edGanhoAnt2, QStringLiteral("0,00")},
        {p->edGanho, QStringLiteral("1,00")},      {p->edCarcaca, QStringLiteral("11,00")},
        {p->edDias, QStringLiteral("92")},         {p->edEstimativa, QStringLiteral("1650,00")},
    };
    for (const auto &[caixa, texto] : caixas)
        EXPECT_EQ(caixa->text(), texto) << caixa->objectName().toStdString();
    // The animal's history beside the card writes the weights as the card does.
    QStringList pesos;
    const QAbstractItemModel *historico = janela->gridManejo->model();
    for (int l = 0; l < historico->rowCount(); ++l)
        pesos << historico->index(l, 4).data().toString();
    EXPECT_EQ(pesos, (QStringList{QStringLiteral("300,00"), QStringLiteral("200,00")}));
    QTest::keyClick(p->editPesoAtu, Qt::Key_F1);
    EXPECT_FALSE(p->isVisible());
    // The row's age is the shared age text, as the office weighing writes it.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT IDADE FROM PESAGENS WHERE FG_ID_SESSAO = %1").arg(Sessao))
                  .toString(),
              QStringLiteral("4a 9m 10d"));
}

TEST_F(ModuloNaMangueira, EscNaoFechaEFecharPerguntaComPesagemDigitadaAberta)
{
    animal(brinco(401));
    // Something stands stable on the scale: the weight typed is the one saved.
    indicador.pesar(500, 0);
    indicador.iniciar();
    abrir();
    conectar();
    ASSERT_TRUE(lerAnimal(brinco(401)));
    ASSERT_TRUE(lerCartaoDePeso(CartaoPesoManual));
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela->pesagem()));
    janela->pesagem()->editPesoAtu->selectAll();
    QTest::keyClicks(janela->pesagem()->editPesoAtu, QStringLiteral("275"));
    deixarPassarLeituras(1);
    EXPECT_EQ(janela->pesagem()->editPesoAtu->text(), QStringLiteral("275"));

    // Esc, on the weighing and on the module: nothing closes, the devices
    // stay connected.
    QTest::keyClick(janela->pesagem()->editPesoAtu, Qt::Key_Escape);
    QTest::keyClick(janela.get(), Qt::Key_Escape);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->ligacao().algumaAberta());
    EXPECT_TRUE(janela->pesagem()->isVisible());

    // Ctrl+F asks (158) while the weighing is open: "Não" keeps it all open.
    mensagens.respostas = {RespostaNao};
    QTest::keyClick(janela->pesagem()->editPesoAtu, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{158});
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->pesagem()->isVisible());
    EXPECT_TRUE(pesagens(brinco(401)).isEmpty());
    // "Sim": the weighing is saved, dated today, and the module closes.
    mensagens.respostas = {RespostaSim};
    QTest::keyClick(janela->pesagem()->editPesoAtu, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_FALSE(janela->ligacao().algumaAberta());
    EXPECT_EQ(pesagens(brinco(401)), QList<double>{275});
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT DATA FROM PESAGENS WHERE FG_ID_SESSAO = %1").arg(Sessao)).toDate(),
              QDate::currentDate());
}

// Twenty animals through a corral session: each weighed on the indicator, a
// global vaccination, a corral exit; some tags read twice; a question
// answered while the next animal is read.
TEST_F(ModuloNaMangueira, VinteAnimaisNoCurralComPesagemVacinaESaida)
{
    constexpr int Animais = 20;
    executarSql(bd.banco(), "INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES "
                            "(90, 'VIZ', 'VIZINHO', 'N')");
    executarSql(bd.banco(), "INSERT INTO GTAS (ID_GTA, NR_GTA) VALUES (91, '12345')");
    for (int i = 1; i <= Animais; ++i)
        animal(brinco(1000 + i));
    const auto peso = [](int i) { return 300.0 + 7 * i + 0.5; };
    indicador.iniciar();
    abrir(true);
    // The corral panel: exit, the GTA, from this farm to the neighbour.
    const auto escolher = [](QComboBox *combo, const QVariant &valor) {
        for (int i = 0; i < combo->count() && combo->currentData() != valor; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        return combo->currentData() == valor;
    };
    QTest::keyClick(janela->cobbTipoMov, Qt::Key_Down);
    QTest::keyClick(janela->cobbTipoMov, Qt::Key_Down);
    ASSERT_EQ(janela->cobbTipoMov->currentText(), TextoIdioma(857));
    ASSERT_TRUE(escolher(janela->cobbGta, 91));
    ASSERT_TRUE(escolher(janela->cobbOrigem, 1));
    ASSERT_TRUE(escolher(janela->cobbDestino, 90));
    conectar();
    ASSERT_TRUE(leitor.enviarTag(CartaoVacina.toLatin1()));
    ASSERT_TRUE(esperar([&] { return janela->labeGlobais->text() == QStringLiteral("001"); }));

    // At the tenth animal the weighing card is read again after its weighing:
    // 263 asks, and the eleventh animal steps on and is read meanwhile.
    // Each animal steps on after the one before left (the scale reads
    // empty between them).
    InstalarPergunta pergunta([&](unsigned numero) {
        if (numero != 263)
            return;
        indicador.pesar(peso(11), 2);
        leitor.enviarTag(brinco(1011).toLatin1());
        EXPECT_TRUE(esperar([&] { return janela->tagsNaFila() == 1; }));
    });
    mensagens.respostas = {RespostaNao, RespostaSim};
    for (int i = 1; i <= Animais; ++i) {
        const QString tag = brinco(1000 + i);
        if (i != 11) {
            indicador.pesar(peso(i), 2);
            ASSERT_TRUE(lerAnimal(tag)) << i;
        } else {
            ASSERT_TRUE(esperar([&] { return janela->edCOD_ANIMAL->text() == tag; })) << i;
        }
        if (i % 5 == 0) {
            ASSERT_TRUE(lerAnimal(tag)) << i;   // read twice in a row
        }
        ASSERT_TRUE(lerCartaoDePeso()) << i;
        if (i % 4 == 0) {
            // Read again while its weighing waits for the indicator.
            ASSERT_TRUE(leitor.enviarTag(tag.toLatin1()));
            QTest::qWait(100);
            ASSERT_TRUE(janela->pesagem()->isVisible()) << i;
        }
        ASSERT_TRUE(pesoTomado()) << i;
        EXPECT_EQ(janela->pesagem()->editPesoAtu->text(), QString::number(peso(i), 'f', 1).replace('.', ',')) << i;
        if (i == 10) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(janela->pesagem()));
            QTest::keyClick(janela->pesagem()->editPesoAtu, Qt::Key_F1);
            ASSERT_FALSE(janela->pesagem()->isVisible());
            ASSERT_TRUE(leitor.enviarTag(CartaoPesoEletronico.toLatin1()));
        }
    }
    // The last weighing is still open when the farm hand closes: asked, saved.
    QTest::keyClick(janela->pesagem()->editPesoAtu, Qt::Key_F, Qt::ControlModifier);
    ASSERT_FALSE(janela->isVisible());
    EXPECT_EQ(mensagens.numeros(), (std::vector<unsigned>{263, 158}));
    for (const auto &t : mensagens.textos)
        ADD_FAILURE() << t.texto.toStdString();

    for (int i = 1; i <= Animais; ++i) {
        const QString tag = brinco(1000 + i);
        EXPECT_EQ(pesagens(tag), QList<double>{peso(i)}) << i;
        const QString animalDaTag = QStringLiteral("(SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = '%1')").arg(tag);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1 AND FG_ID_EVENTO = %2")
                             .arg(animalDaTag).arg(Vacina)), 1) << i;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = %1 AND TIPO = 'S' "
                                        "AND FG_ID_GTA = 91 AND FG_ID_DESTINO = 90 AND FG_ID_SESSAO = %2")
                             .arg(animalDaTag).arg(Sessao)), 1) << i;
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_SESSAO = %1").arg(Sessao)), Animais);
}

// Two animals of the same weight in a row: the first leaves (the scale reads
// empty), the next steps on and settles at exactly its weight; and again
// after the module was closed and opened on the same session.
TEST_F(ModuloNaMangueira, MesmoPesoEmSeguidaDepoisDeABalancaEsvaziar)
{
    for (int n = 601; n <= 604; ++n)
        animal(brinco(n));
    indicador.pesar(0, 0);
    indicador.iniciar();
    abrir();
    conectar();

    ASSERT_TRUE(lerAnimal(brinco(601)));
    indicador.pesar(330, 2);
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(pesoTomado());
    salvarPesagem();
    // It leaves; the next one steps on and settles at 330 before its tag.
    indicador.pesar(0, 0);
    ASSERT_TRUE(leu(0, true));
    indicador.pesar(330, 2);
    ASSERT_TRUE(leu(330, true));
    ASSERT_TRUE(lerAnimal(brinco(602)));
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(pesoTomado());
    EXPECT_EQ(janela->pesagem()->editPesoAtu->text(), QStringLiteral("330,0"));
    EXPECT_TRUE(janela->pesagem()->editPesoAtu->styleSheet().isEmpty());
    // The next tag confirms it; the third also weighs 330 and settles while
    // its card waits.
    ASSERT_TRUE(lerAnimal(brinco(603)));
    indicador.pesar(330, 2);
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(pesoTomado());
    salvarPesagem();

    // Closed and opened again; the fourth steps on at 330 once the third left.
    fecharEReabrir();
    indicador.pesar(330, 3);
    ASSERT_TRUE(lerAnimal(brinco(604)));
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(pesoTomado());
    salvarPesagem();

    for (int n = 601; n <= 604; ++n)
        EXPECT_EQ(pesagens(brinco(n)), QList<double>{330}) << n;
    EXPECT_TRUE(mensagens.chamadas.empty());
}

// The previous animal stays on the scale, shifts and settles again 0,8 kg
// above its saved weight: that is not the next animal's weight. The next
// one settles at 410 as the other makes room, the scale never empty: the
// operator is asked between 410 and the two less the previous 333,3.
TEST_F(ModuloNaMangueira, AnteriorMexendoNaBalancaNaoDaSeuPesoAoSeguinte)
{
    animal(brinco(701));
    animal(brinco(702));
    indicador.pesar(333.3, 2);
    indicador.iniciar();
    abrir();
    conectar();
    ASSERT_TRUE(lerAnimal(brinco(701)));
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(pesoTomado());
    salvarPesagem();

    indicador.mexer(337);
    ASSERT_TRUE(leu(337, false));
    indicador.pesar(334.1, 0);
    ASSERT_TRUE(leu(334.1, true));
    ASSERT_TRUE(lerAnimal(brinco(702)));
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(leu(334.1, true, 3));
    EXPECT_FALSE(janela->ligacao().pesoEstavel());
    // Shown as it reads, in red: not taken.
    EXPECT_FALSE(janela->pesagem()->editPesoAtu->styleSheet().isEmpty());
    // The first steps off while the second steps on: never empty. The 410
    // may be the second alone or the two together: the operator answers.
    indicador.mexer(250);
    ASSERT_TRUE(leu(250, false));
    indicador.pesar(410, 0);
    ASSERT_TRUE(leu(410, true, 3));
    EXPECT_FALSE(janela->ligacao().pesoEstavel());
    EXPECT_EQ(salvarRespondendo(Qt::Key_F1), (QStringList{QStringLiteral("F1 - 410,0"), QStringLiteral("F2 - 76,7")}));

    EXPECT_EQ(pesagens(brinco(701)), QList<double>{333.3});
    EXPECT_EQ(pesagens(brinco(702)), QList<double>{410});
    EXPECT_TRUE(mensagens.chamadas.empty());
}

// Readings behind a box the farm hand has not answered yet: the next
// animal's card, its weight settled for 3 s, and the tag after it are
// processed once the box is answered, and judged by what the scale showed
// when each was read: the weighing takes the 400 between its card and the
// next tag, not the 520 the scale shows when they are processed.
TEST_F(ModuloNaMangueira, LeiturasAtrasDeUmaCaixaJulgadasPeloQueABalancaMostravaAoLer)
{
    struct Caso { const char *nome; unsigned caixa; int base; };
    const Caso casos[] = {
        {"atrás do 24 de uma pesagem sem peso", 24, 800},
        {"atrás do 263 respondido Não", 263, 900},
    };
    indicador.pesar(0, 0);
    indicador.iniciar();
    abrir();
    conectar();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString a = brinco(c.base + 1), b = brinco(c.base + 2), cc = brinco(c.base + 3);
        ASSERT_TRUE(lerAnimal(a));
        ASSERT_TRUE(lerCartaoDePeso());
        if (c.caixa == 24) {
            // A never settles: the next tag ends its weighing with message 24.
            indicador.mexer(250);
        } else {
            indicador.pesar(350, 1);
            ASSERT_TRUE(pesoTomado());
            salvarPesagem();
        }
        ASSERT_TRUE(leu(c.caixa == 24 ? 250 : 350, c.caixa != 24));
        const auto mensagensAntes = mensagens.chamadas.size();
        CaixaAberta caixa(c.caixa, [&] {
            if (c.caixa == 263)
                leitor.enviarTag(b.toLatin1());
            indicador.pesar(0, 0);
            EXPECT_TRUE(leu(0, true));
            leitor.enviarTag(CartaoPesoEletronico.toLatin1());
            indicador.pesar(400, 1);
            EXPECT_TRUE(leu(400, true, 6));
            leitor.enviarTag(cc.toLatin1());
            indicador.pesar(520, 0);
            EXPECT_TRUE(leu(520, true));
            EXPECT_TRUE(esperar([&] { return janela->tagsNaFila() == (c.caixa == 263 ? 3 : 2); }));
        });
        mensagens.respostas = {c.caixa == 263 ? RespostaNao : RespostaOK};
        if (c.caixa == 24)
            ASSERT_TRUE(leitor.enviarTag(b.toLatin1()));
        else
            ASSERT_TRUE(leitor.enviarTag(CartaoPesoEletronico.toLatin1()));
        ASSERT_TRUE(esperar([&] { return janela->edCOD_ANIMAL->text() == cc && janela->tagsNaFila() == 0; }));
        EXPECT_FALSE(janela->pesagem()->isVisible());
        // The box itself, and no message 24 for the weighing processed late.
        const std::vector<unsigned> numeros = mensagens.numeros();
        EXPECT_EQ(std::vector<unsigned>(numeros.begin() + static_cast<std::ptrdiff_t>(mensagensAntes), numeros.end()),
                  std::vector<unsigned>{c.caixa});
        EXPECT_EQ(pesagens(a), c.caixa == 24 ? QList<double>{} : QList<double>{350});
        EXPECT_EQ(pesagens(b), QList<double>{400});
        EXPECT_TRUE(pesagens(cc).isEmpty());
        indicador.pesar(0, 0);
        ASSERT_TRUE(leu(0, true));
    }
}

// A corral session with a global vaccination and an exit, closed and opened
// again on the same session: the animals read again get neither a second
// vaccination nor a second exit.
TEST_F(ModuloNaMangueira, ReabertoNaMesmaSessaoNaoRepeteVacinaNemSaida)
{
    executarSql(bd.banco(), "INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES "
                            "(90, 'VIZ', 'VIZINHO', 'N')");
    for (int n = 1101; n <= 1103; ++n)
        animal(brinco(n));
    indicador.iniciar();
    const auto saida = [&] { escolherSaida(90); };
    abrir(true);
    saida();
    conectar();
    ASSERT_TRUE(leitor.enviarTag(CartaoVacina.toLatin1()));
    ASSERT_TRUE(esperar([&] { return janela->labeGlobais->text() == QStringLiteral("001"); }));
    for (int n : {1101, 1102})
        ASSERT_TRUE(lerAnimal(brinco(n))) << n;
    fecharEReabrir();
    saida();
    EXPECT_EQ(janela->labeGlobais->text(), QStringLiteral("001"));
    for (int n : {1101, 1102, 1103})
        ASSERT_TRUE(lerAnimal(brinco(n))) << n;
    ativar();
    QTest::keyClick(janela.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_FALSE(janela->isVisible());
    for (int n = 1101; n <= 1103; ++n) {
        const int id = idAnimal(brinco(n));
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1 AND FG_ID_SESSAO = %2")
                             .arg(id).arg(Sessao)), 1) << n;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = %1 AND TIPO = 'S' "
                                        "AND FG_ID_SESSAO = %2").arg(id).arg(Sessao)), 1) << n;
    }
    for (const auto &t : mensagens.textos)
        ADD_FAILURE() << t.texto.toStdString();
}

// A tag read while the close question is open: "Sim" processes it before the
// module closes (the new animal is created, the open weighing saved).
TEST_F(ModuloNaMangueira, TagLidaDuranteAPerguntaDeFecharEProcessadaAntes)
{
    animal(brinco(1201));
    indicador.iniciar();
    abrir();
    conectar();
    ASSERT_TRUE(lerAnimal(brinco(1201)));
    ASSERT_TRUE(lerCartaoDePeso(CartaoPesoManual));
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela->pesagem()));
    janela->pesagem()->editPesoAtu->selectAll();
    QTest::keyClicks(janela->pesagem()->editPesoAtu, QStringLiteral("288"));
    InstalarPergunta pergunta([&](unsigned numero) {
        if (numero != 158)
            return;
        leitor.enviarTag(brinco(1202).toLatin1());
        EXPECT_TRUE(esperar([&] { return janela->tagsNaFila() == 1; }));
    });
    mensagens.respostas = {RespostaSim};
    QTest::keyClick(janela->pesagem()->editPesoAtu, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{158});
    EXPECT_EQ(pesagens(brinco(1201)), QList<double>{288});
    EXPECT_GT(idAnimal(brinco(1202)), 0);
    EXPECT_EQ(janela->tagsNaFila(), 0);
}

// A covering card on a male, a vaccination, a weighing and a global
// vaccination on a dead animal: each refused with its note, nothing written.
TEST_F(ModuloNaMangueira, MachoEMortoRecusamOCartaoComUmaNota)
{
    const QString cobertura = QStringLiteral("900000000000103");
    cartao(cobertura, 103);
    const int macho = animal(brinco(1301));
    const int morto = animal(brinco(1302));
    executarSql(bd.banco(), "UPDATE ANIMAIS SET SEXO = 'M' WHERE ID_ANIMAL = ?", {macho});
    executarSql(bd.banco(), "UPDATE ANIMAIS SET FG_ID_CATEGORIA = 5 WHERE ID_ANIMAL = ?", {morto});
    indicador.pesar(420, 0);
    indicador.iniciar();
    abrir();
    conectar();
    ASSERT_TRUE(lerAnimal(brinco(1301)));
    ASSERT_TRUE(leitor.enviarTag(cobertura.toLatin1()));
    ASSERT_TRUE(esperar([&] { return mensagens.textos.size() == 1; }));
    EXPECT_EQ(mensagens.textos.at(0).texto, TextoIdioma(918));
    EXPECT_FALSE(janela->evento()->isVisible());
    ASSERT_TRUE(lerAnimal(brinco(1302)));
    for (const QString &c : {CartaoVacina, CartaoPesoEletronico, CartaoPesoManual})
        ASSERT_TRUE(leitor.enviarTag(c.toLatin1()));
    ASSERT_TRUE(esperar([&] { return mensagens.chamadas.size() == 3; }));
    EXPECT_EQ(mensagens.numeros(), (std::vector<unsigned>{51, 51, 51}));
    EXPECT_FALSE(janela->pesagem()->isVisible());
    EXPECT_FALSE(janela->evento()->isVisible());
    // The vaccination as a global card: the dead animal read again is passed over, with its note.
    ASSERT_TRUE(lerAnimal(brinco(1301)));
    ativar();
    QTest::keyClick(janela.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_FALSE(janela->isVisible());
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    conectar();
    ASSERT_TRUE(leitor.enviarTag(CartaoVacina.toLatin1()));
    ASSERT_TRUE(esperar([&] { return janela->labeGlobais->text() == QStringLiteral("001"); }));
    ASSERT_TRUE(lerAnimal(brinco(1302)));
    ASSERT_TRUE(esperar([&] { return mensagens.chamadas.size() == 4; }));
    EXPECT_EQ(mensagens.chamadas.back().numero, 51u);

    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE FG_ID_ANIMAL = %1").arg(macho)), 0);
    for (const char *tabela : {"DADOS_SANITARIOS", "PESAGENS", "COBERTURAS"})
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FG_ID_ANIMAL = %2").arg(QLatin1String(tabela)).arg(morto)),
                  0) << tabela;
}

// Forty animals through a corral session as a crew works them: a global
// vaccination and an exit; three animals of the same weight in a row and
// neighbours 3 kg apart, the scale emptying between them; an animal
// shifting on the scale while the next one's card is read; questions
// answered while the reader reads; the module closed and opened again half
// way, an animal coming back through the chute after it; a male with a
// covering card and a dead animal in the line. At the
// end each live animal has exactly one weighing at the weight it settled
// at, one vaccination and one exit; the male no covering, the dead animal
// nothing.
TEST_F(ModuloNaMangueira, QuarentaAnimaisNoCurralComPesosIguaisPerguntasEReabertura)
{
    constexpr int Animais = 40, Macho = 13, Morto = 27, Mexe = 15;
    const QString cobertura = QStringLiteral("900000000000103");
    cartao(cobertura, 103);
    executarSql(bd.banco(), "INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES "
                            "(90, 'VIZ', 'VIZINHO', 'N')");
    const auto tag = [](int i) { return brinco(1500 + i); };
    for (int i = 1; i <= Animais; ++i)
        animal(tag(i));
    executarSql(bd.banco(), "UPDATE ANIMAIS SET SEXO = 'M' WHERE COD_ANIMAL = ?", {tag(Macho)});
    executarSql(bd.banco(), "UPDATE ANIMAIS SET FG_ID_CATEGORIA = 5 WHERE COD_ANIMAL = ?", {tag(Morto)});
    const auto peso = [](int i) {
        if (i >= 5 && i <= 7)
            return 330.0;                 // the same weight three times in a row
        if (i == Mexe + 1)
            return 410.5;
        return 280.0 + 3 * i + 0.5;       // neighbours 3 kg apart
    };
    const auto texto = [](double p) { return QString::number(p, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')); };
    indicador.pesar(0, 0);
    indicador.iniciar();
    abrir(true);
    escolherSaida(90);
    conectar();
    ASSERT_TRUE(leitor.enviarTag(CartaoVacina.toLatin1()));
    ASSERT_TRUE(esperar([&] { return janela->labeGlobais->text() == QStringLiteral("001"); }));

    std::vector<unsigned> esperadas;
    bool proximoJaLido = false;
    for (int i = 1; i <= Animais; ++i) {
        SCOPED_TRACE(i);
        if (i == Mexe + 1) {
            // The previous animal shifts and settles again 0,8 kg higher
            // while this one's tag and card are read; it steps off as this
            // one steps on, the scale never empty.
            indicador.mexer(peso(Mexe) + 3);
            ASSERT_TRUE(leu(peso(Mexe) + 3, false));
            indicador.pesar(peso(Mexe) + 0.8, 0);
            ASSERT_TRUE(leu(peso(Mexe) + 0.8, true));
            ASSERT_TRUE(lerAnimal(tag(i)));
            ASSERT_TRUE(lerCartaoDePeso());
            ASSERT_TRUE(leu(peso(Mexe) + 0.8, true, 2));
            EXPECT_FALSE(janela->ligacao().pesoEstavel());
            indicador.mexer(200);
            ASSERT_TRUE(leu(200, false));
            indicador.pesar(peso(i), 0);
            // Never seen leaving: the operator takes the heavier weight.
            ASSERT_TRUE(leu(peso(i), true, 3));
            EXPECT_FALSE(janela->ligacao().pesoEstavel());
            EXPECT_EQ(salvarRespondendo(Qt::Key_F1).value(0), QStringLiteral("F1 - ") + texto(peso(i)));
            continue;
        } else if (i == Morto) {
            esperadas.push_back(51);   // the global vaccination passed over
            ASSERT_TRUE(lerAnimal(tag(i)));
            ASSERT_TRUE(leitor.enviarTag(CartaoPesoEletronico.toLatin1()));
            esperadas.push_back(51);
            ASSERT_TRUE(esperar([&] { return mensagens.numeros() == esperadas; }));
            EXPECT_FALSE(janela->pesagem()->isVisible());
            continue;
        } else {
            if (!proximoJaLido) {
                indicador.pesar(peso(i), 2);
                ASSERT_TRUE(lerAnimal(tag(i)));
            }
            proximoJaLido = false;
            if (i == Macho) {
                ASSERT_TRUE(leitor.enviarTag(cobertura.toLatin1()));
                ASSERT_TRUE(esperar([&] { return !mensagens.textos.empty(); }));
                EXPECT_EQ(mensagens.textos.back().texto, TextoIdioma(918));
            }
            ASSERT_TRUE(lerCartaoDePeso());
        }
        ASSERT_TRUE(pesoTomado());
        EXPECT_EQ(janela->pesagem()->editPesoAtu->text(), texto(peso(i)));
        if (i == 10 || i == 30) {
            // Saved, then its card read again: 263 asks, and while it is
            // open this one leaves and the next steps on and is read. "Não".
            salvarPesagem();
            InstalarPergunta pergunta([&](unsigned numero) {
                if (numero != 263)
                    return;
                indicador.pesar(peso(i + 1), 2);
                leitor.enviarTag(tag(i + 1).toLatin1());
                EXPECT_TRUE(esperar([&] { return janela->tagsNaFila() == 1; }));
            });
            mensagens.respostas = {RespostaNao};
            esperadas.push_back(263);
            ASSERT_TRUE(leitor.enviarTag(CartaoPesoEletronico.toLatin1()));
            ASSERT_TRUE(esperar([&] { return janela->edCOD_ANIMAL->text() == tag(i + 1); }));
            proximoJaLido = true;
        } else if (i == 20) {
            // Closed with its weighing open: asked, saved; opened again.
            mensagens.respostas = {RespostaSim};
            esperadas.push_back(158);
            fecharEReabrir();
            escolherSaida(90);
            // An animal comes back through the chute.
            ASSERT_TRUE(lerAnimal(tag(i - 1)));
        } else if (i % 3 == 0) {
            salvarPesagem();
        }
    }
    mensagens.respostas = {RespostaSim};
    esperadas.push_back(158);
    QTest::keyClick(janela->pesagem()->editPesoAtu, Qt::Key_F, Qt::ControlModifier);
    ASSERT_FALSE(janela->isVisible());
    EXPECT_EQ(mensagens.numeros(), esperadas);
    ASSERT_EQ(mensagens.textos.size(), 1u);

    for (int i = 1; i <= Animais; ++i) {
        const int id = idAnimal(tag(i));
        const int linhas = i == Morto ? 0 : 1;
        EXPECT_EQ(pesagens(tag(i)), i == Morto ? QList<double>{} : QList<double>{peso(i)}) << i;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1 AND FG_ID_EVENTO = %2")
                             .arg(id).arg(Vacina)), linhas) << i;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = %1 AND TIPO = 'S' "
                                        "AND FG_ID_DESTINO = 90 AND FG_ID_SESSAO = %2").arg(id).arg(Sessao)), linhas) << i;
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM COBERTURAS")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_SESSAO = %1").arg(Sessao)), Animais - 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE PESO <= 0")), 0);
}

// Partial weights: the weight saved is the plateau the animal stood at
// whole. A is saved at 410 by B's tag; B's card is read while A still
// stands; A steps half off (a stable 200 for about a second) and leaves; B
// settles at 395. C's front feet give a stable 190 before it settles at 405.
TEST_F(ModuloNaMangueira, PesaOPatamarInteiroNuncaUmPesoParcial)
{
    for (int n = 1201; n <= 1204; ++n)
        animal(brinco(n));
    indicador.pesar(0, 0);
    indicador.iniciar();
    abrir();
    conectar();

    ASSERT_TRUE(lerAnimal(brinco(1201)));
    indicador.pesar(410, 2);
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(pesoTomado());
    ASSERT_TRUE(lerAnimal(brinco(1202)));
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(leu(410, true));
    indicador.pesar(200, 0);
    ASSERT_TRUE(leu(200, true, 2));
    indicador.pesar(395, 2);
    ASSERT_TRUE(leu(395, true, 3));
    EXPECT_EQ(janela->pesagem()->editPesoAtu->text(), QStringLiteral("395,0"));

    // C's tag confirms B; C's front feet, then C whole: the deck cannot
    // tell it from a light animal and a heavier one pushing on, F1 asks
    // (in the deck's order) and F2 takes the whole weight.
    ASSERT_TRUE(lerAnimal(brinco(1203)));
    ASSERT_TRUE(lerCartaoDePeso());
    indicador.pesar(190, 2);
    ASSERT_TRUE(leu(190, true, 2));
    indicador.pesar(405, 0);
    ASSERT_TRUE(leu(405, true, 4));
    EXPECT_EQ(janela->pesagem()->editPesoAtu->text(), QStringLiteral("405,0"));
    EXPECT_EQ(salvarRespondendo(Qt::Key_F2), (QStringList{QStringLiteral("F1 - 190,0"), QStringLiteral("F2 - 405,0")}));

    EXPECT_EQ(pesagens(brinco(1201)), QList<double>{410});
    EXPECT_EQ(pesagens(brinco(1202)), QList<double>{395});
    EXPECT_EQ(pesagens(brinco(1203)), QList<double>{405});
    EXPECT_TRUE(mensagens.chamadas.empty());
}

// A session worked across midnight: cows read before midnight with the
// global diagnosis (pregnant) and birth cards, the module closed, and read
// again on the same session after midnight (their rows moved a day back,
// as if written at 23:59): no second diagnosis, no phantom second calving.
TEST_F(ModuloNaMangueira, SessaoPelaMeiaNoiteNaoRepeteDiagnosticoNemParto)
{
    const QString diagnostico = QStringLiteral("900000000000104"), parto = QStringLiteral("900000000000105");
    cartao(diagnostico, 104, 4);
    cartao(parto, 105, 2);
    for (int n = 1301; n <= 1303; ++n)
        animal(brinco(n));
    abrir();
    ativar();
    digitar(janela->edTAG, diagnostico);
    digitar(janela->edTAG, parto);
    ASSERT_EQ(janela->labeGlobais->text(), QStringLiteral("002"));
    for (int n = 1301; n <= 1303; ++n) {
        digitar(janela->edTAG, brinco(n));
        ASSERT_EQ(janela->edCOD_ANIMAL->text(), brinco(n));
    }
    QTest::keyClick(janela.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_FALSE(janela->isVisible());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS")), 3);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARTOS")), 3);

    // Midnight passes.
    for (const char *tabela : {"SESSOES_TRABALHO", "DIAGNOSTICOS", "PARTOS", "COBERTURAS"})
        executarSql(bd.banco(), QStringLiteral("UPDATE %1 SET DATA = DATA - 1").arg(QLatin1String(tabela)));

    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    ativar();
    for (int n = 1301; n <= 1303; ++n) {
        digitar(janela->edTAG, brinco(n));
        ASSERT_EQ(janela->edCOD_ANIMAL->text(), brinco(n));
    }
    QTest::keyClick(janela.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_FALSE(janela->isVisible());
    for (int n = 1301; n <= 1303; ++n) {
        const int id = idAnimal(brinco(n));
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = %1 AND PRENHA = 'S'").arg(id)), 1) << n;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARTOS WHERE FG_ID_ANIMAL = %1").arg(id)), 1) << n;
        EXPECT_EQ(contar(QStringLiteral("SELECT MAX(NROPARTO) FROM PARTOS WHERE FG_ID_ANIMAL = %1").arg(id)), 1) << n;
    }
}

// After a restart in mid-session the previous animal is the session's last
// weighing: P saved at 450 by Q's tag, the program killed and started
// again; with P still on the scale Q's card is read; P leaves, Q settles at
// 470.
TEST_F(ModuloNaMangueira, DepoisDeReiniciarOAnteriorEAUltimaPesagemDaSessao)
{
    animal(brinco(1401));
    animal(brinco(1402));
    indicador.pesar(450, 2);
    indicador.iniciar();
    abrir();
    conectar();
    ASSERT_TRUE(lerAnimal(brinco(1401)));
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(pesoTomado());
    ASSERT_TRUE(lerAnimal(brinco(1402)));
    ASSERT_EQ(pesagens(brinco(1401)), QList<double>{450});

    // Killed: nothing closes; a new window on the same session.
    janela.reset();
    abrir();
    conectar();
    ASSERT_TRUE(leu(450, true));
    ASSERT_TRUE(lerAnimal(brinco(1402)));
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(leu(450, true, 2));
    EXPECT_FALSE(janela->ligacao().pesoEstavel());
    indicador.pesar(470, 2);
    ASSERT_TRUE(pesoTomado());
    EXPECT_EQ(janela->pesagem()->editPesoAtu->text(), QStringLiteral("470,0"));
    salvarPesagem();
    EXPECT_EQ(pesagens(brinco(1402)), QList<double>{470});
    EXPECT_TRUE(mensagens.chamadas.empty());
}

// An animal that steps on as the last steps off, the scale never reading
// empty, within 5 kg of it: F1 says the weight was taken as the previous
// animal's (note 1000, not 24); the weighing card read again says this
// animal is on the scale, and the weight standing is taken. The same after
// the indicator's port was out (nothing read meanwhile empties the scale).
// The next tag ending such a weighing says so too (1001).
TEST_F(ModuloNaMangueira, CartaoLidoDeNovoTomaOPesoDeQuemSubiuSemEsvaziar)
{
    for (int n = 1501; n <= 1505; ++n)
        animal(brinco(n));
    indicador.pesar(38, 2);
    indicador.iniciar();
    abrir();
    conectar();
    ASSERT_TRUE(lerAnimal(brinco(1501)));
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(pesoTomado());
    salvarPesagem();

    // D steps on as C steps off.
    indicador.pesar(41, 0);
    ASSERT_TRUE(leu(41, true));
    ASSERT_TRUE(lerAnimal(brinco(1502)));
    ASSERT_TRUE(lerCartaoDePeso());
    // The reader reading the card twice in a row is not the farm hand.
    ASSERT_TRUE(leitor.enviarTag(CartaoPesoEletronico.toLatin1()));
    ASSERT_TRUE(leu(41, true, 2));
    EXPECT_FALSE(janela->ligacao().pesoEstavel());
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela->pesagem()));
    QTest::keyClick(janela->pesagem()->editPesoAtu, Qt::Key_F1);
    EXPECT_TRUE(janela->pesagem()->isVisible());
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{1000});
    ASSERT_TRUE(leitor.enviarTag(CartaoPesoEletronico.toLatin1()));
    ASSERT_TRUE(pesoTomado());
    EXPECT_EQ(janela->pesagem()->editPesoAtu->text(), QStringLiteral("41,0"));
    salvarPesagem();

    // The indicator's port out (F3) while D steps off and E steps on at 44
    // (more than the deck's two divisions of 1 from D).
    ativar();
    QTest::keyClick(janela.get(), Qt::Key_F3);
    ASSERT_FALSE(janela->ligacao().algumaAberta());
    indicador.pesar(44, 0);
    conectar();
    ASSERT_TRUE(lerAnimal(brinco(1503)));
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(leu(44, true, 2));
    EXPECT_FALSE(janela->ligacao().pesoEstavel());
    // Read again 2,5 s after the card, before any note: still no word of
    // the farm hand's (the previous animal may stand there).
    QTest::qWait(2500);
    ASSERT_TRUE(leitor.enviarTag(CartaoPesoEletronico.toLatin1()));
    ASSERT_TRUE(leu(44, true, 2));
    EXPECT_FALSE(janela->ligacao().pesoEstavel());
    // After note 1000 it is.
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela->pesagem()));
    QTest::keyClick(janela->pesagem()->editPesoAtu, Qt::Key_F1);
    ASSERT_TRUE(janela->pesagem()->isVisible());
    ASSERT_TRUE(leitor.enviarTag(CartaoPesoEletronico.toLatin1()));
    ASSERT_TRUE(pesoTomado());
    salvarPesagem();

    // F steps on as E steps off; G's tag ends F's weighing: 1001.
    indicador.pesar(47, 0);
    ASSERT_TRUE(leu(47, true));
    ASSERT_TRUE(lerAnimal(brinco(1504)));
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(leu(47, true, 2));
    ASSERT_TRUE(lerAnimal(brinco(1505)));
    EXPECT_FALSE(janela->pesagem()->isVisible());
    EXPECT_EQ(mensagens.numeros(), (std::vector<unsigned>{1000, 1000, 1001}));

    EXPECT_EQ(pesagens(brinco(1501)), QList<double>{38});
    EXPECT_EQ(pesagens(brinco(1502)), QList<double>{41});
    EXPECT_EQ(pesagens(brinco(1503)), QList<double>{44});
    EXPECT_TRUE(pesagens(brinco(1504)).isEmpty());
}

// The animal's own partial weights never are its weight: front feet held
// longer than the whole animal (a); the whole animal shifting, its weight
// cut by unstable readings (b); whole, then half off as long (c); front
// feet, backing off the scale, then whole (d: the two weights cannot be
// told apart, the operator is asked at the next tag and takes the whole
// one with F1).
TEST_F(ModuloNaMangueira, PesaOAnimalInteiroNuncaUmParcialSeu)
{
    for (int n = 1801; n <= 1805; ++n)
        animal(brinco(n));
    indicador.pesar(0, 0);
    indicador.iniciar();
    abrir();
    conectar();
    // The next animal's tag confirms the weighing; the deck's question
    // (both weights in the order the deck showed them) answered with F2.
    QStringList perguntas;
    const auto lerRespondendoF2 = [&](int n) {
        auto escolha = teste::AoAbrirJanela<TformModuloManejoDoisPesos>([&](TformModuloManejoDoisPesos &d) {
            perguntas << d.butnPrimeiro->text() + QLatin1Char(' ') + d.butnSegundo->text();
            QTest::keyClick(&d, Qt::Key_F2);
        });
        return lerAnimal(brinco(n));
    };

    // a) Front feet 3 s, whole 1,5 s: a light animal with a heavier one
    // pushing on would look the same.
    ASSERT_TRUE(lerAnimal(brinco(1801)));
    ASSERT_TRUE(lerCartaoDePeso());
    indicador.pesar(190, 2);
    ASSERT_TRUE(leu(190, true, 6));
    indicador.pesar(405, 0);
    ASSERT_TRUE(leu(405, true, 3));
    // b) Front feet 1,5 s, whole with two unstable readings as it shifts.
    ASSERT_TRUE(lerRespondendoF2(1802));
    ASSERT_TRUE(lerCartaoDePeso());
    indicador.pesar(190, 2);
    ASSERT_TRUE(leu(190, true, 3));
    for (const double mexida : {409.0, 401.0}) {
        indicador.pesar(405, 0);
        ASSERT_TRUE(leu(405, true));
        indicador.mexer(mexida);
        ASSERT_TRUE(leu(mexida, false));
    }
    indicador.pesar(405, 0);
    ASSERT_TRUE(leu(405, true));
    // c) Whole 1,5 s, half off 1,5 s: no question.
    ASSERT_TRUE(lerRespondendoF2(1803));
    ASSERT_TRUE(lerCartaoDePeso());
    indicador.pesar(380, 2);
    ASSERT_TRUE(leu(380, true, 3));
    indicador.pesar(230, 0);
    ASSERT_TRUE(leu(230, true, 3));
    // d) Its card on the empty deck; front feet, backs off (0 for 1 s),
    // walks on whole for 3 s. Enter is no answer; Esc weighs again: the
    // tag that confirmed it is let go, the weight standing is taken, and
    // the tag read again saves it.
    ASSERT_TRUE(lerAnimal(brinco(1804)));
    indicador.pesar(0, 0);
    ASSERT_TRUE(leu(0, true, 2));
    ASSERT_TRUE(lerCartaoDePeso());
    indicador.pesar(190, 2);
    ASSERT_TRUE(leu(190, true, 3));
    indicador.pesar(0, 0);
    ASSERT_TRUE(leu(0, true, 2));
    indicador.pesar(405, 2);
    ASSERT_TRUE(leu(405, true, 6));
    {
        auto escolha = teste::AoAbrirJanela<TformModuloManejoDoisPesos>([&](TformModuloManejoDoisPesos &d) {
            perguntas << d.butnPrimeiro->text() + QLatin1Char(' ') + d.butnSegundo->text();
            QTest::keyClick(&d, Qt::Key_Return);
            ASSERT_TRUE(d.isVisible());
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        ASSERT_TRUE(leitor.enviarTag(brinco(1805).toLatin1()));
        ASSERT_TRUE(esperar([&] { return perguntas.size() == 3; }));
    }
    EXPECT_EQ(janela->edCOD_ANIMAL->text(), brinco(1804));
    ASSERT_TRUE(janela->pesagem()->isVisible());
    ASSERT_TRUE(pesoTomado());
    ASSERT_TRUE(lerAnimal(brinco(1805)));

    EXPECT_EQ(perguntas, (QStringList{QStringLiteral("F1 - 190,0 F2 - 405,0"), QStringLiteral("F1 - 190,0 F2 - 405,0"),
                                      QStringLiteral("F1 - 190,0 F2 - 405,0")}));
    EXPECT_EQ(pesagens(brinco(1801)), QList<double>{405});
    EXPECT_EQ(pesagens(brinco(1802)), QList<double>{405});
    EXPECT_EQ(pesagens(brinco(1803)), QList<double>{380});
    EXPECT_EQ(pesagens(brinco(1804)), QList<double>{405});
    EXPECT_FALSE(QFile::exists(janela->arquivoPerguntaAberta()));
    EXPECT_TRUE(mensagens.chamadas.empty());
}

// The previous animal never gives its weight to the next one: its half-off
// weight while the next steps on beside it (the scale never empty: F
// weighs 395, not E's 200); the card read twice with the previous animal
// still on (I weighs 470, not H's 450); and after note 1000 the animal
// leaves (the scale reads empty) and the next one settles before its tag:
// L has no weight (1001), never M's 450.
TEST_F(ModuloNaMangueira, PesoDoAnteriorNuncaPassaAoSeguinte)
{
    for (int n = 1901; n <= 1908; ++n)
        animal(brinco(n));
    indicador.pesar(0, 0);
    indicador.iniciar();
    abrir();
    conectar();

    // E at 410, saved by F's tag; F's card with E on; E half off 2 s; F
    // beside it 1 s; F alone 1,5 s; G's tag.
    ASSERT_TRUE(lerAnimal(brinco(1901)));
    ASSERT_TRUE(lerCartaoDePeso());
    indicador.pesar(410, 2);
    ASSERT_TRUE(leu(410, true, 3));
    ASSERT_TRUE(lerAnimal(brinco(1902)));
    ASSERT_TRUE(lerCartaoDePeso());
    indicador.pesar(200, 0);
    ASSERT_TRUE(leu(200, true, 4));
    indicador.pesar(595, 0);
    ASSERT_TRUE(leu(595, true, 2));
    indicador.pesar(395, 0);
    ASSERT_TRUE(leu(395, true, 3));
    ASSERT_TRUE(lerAnimal(brinco(1903)));

    // H at 450, saved by I's tag; I's card, and again 2,5 s later with H
    // on; H leaves; I settles at 470 for 2 s; J's tag.
    ASSERT_TRUE(lerCartaoDePeso());
    indicador.pesar(450, 2);
    ASSERT_TRUE(leu(450, true, 3));
    ASSERT_TRUE(lerAnimal(brinco(1904)));
    ASSERT_TRUE(lerCartaoDePeso());
    QTest::qWait(2500);
    ASSERT_TRUE(leitor.enviarTag(CartaoPesoEletronico.toLatin1()));
    ASSERT_TRUE(leu(450, true));
    indicador.pesar(0, 0);
    ASSERT_TRUE(leu(0, true, 2));
    indicador.pesar(470, 2);
    ASSERT_TRUE(leu(470, true, 4));
    ASSERT_TRUE(lerAnimal(brinco(1905)));

    // K at 380, saved by L's tag; L steps on as K steps off (383, never
    // empty); L's card; F1: note 1000; L leaves; M settles at 450; M's tag.
    ASSERT_TRUE(lerCartaoDePeso());
    indicador.pesar(380, 2);
    ASSERT_TRUE(leu(380, true, 3));
    ASSERT_TRUE(lerAnimal(brinco(1906)));
    indicador.pesar(383, 0);
    ASSERT_TRUE(leu(383, true));
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(leu(383, true, 2));
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela->pesagem()));
    QTest::keyClick(janela->pesagem()->editPesoAtu, Qt::Key_F1);
    ASSERT_TRUE(janela->pesagem()->isVisible());
    indicador.pesar(0, 0);
    ASSERT_TRUE(leu(0, true, 2));
    indicador.pesar(450, 2);
    ASSERT_TRUE(leu(450, true, 4));
    ASSERT_TRUE(lerAnimal(brinco(1907)));
    EXPECT_FALSE(janela->pesagem()->isVisible());

    EXPECT_EQ(pesagens(brinco(1901)), QList<double>{410});
    EXPECT_EQ(pesagens(brinco(1902)), QList<double>{395});
    EXPECT_EQ(pesagens(brinco(1903)), QList<double>{450});
    EXPECT_EQ(pesagens(brinco(1904)), QList<double>{470});
    EXPECT_EQ(pesagens(brinco(1905)), QList<double>{380});
    EXPECT_TRUE(pesagens(brinco(1906)).isEmpty());
    EXPECT_EQ(mensagens.numeros(), (std::vector<unsigned>{1000, 1001}));
}

// A busy day at the chute: cows with the global diagnosis (pregnant) and
// birth cards, each weighed on the indicator, one arriving while the one
// before stands half off, one on its front feet first, the program killed
// and started again with a cow on the scale, one stepping on as the one
// before steps off (its card read again), midnight passing with the module
// closed and opened again and the first cows read again. The database holds
// one weighing per cow at the weight it stood at whole, one diagnosis and
// one calving each.
TEST_F(ModuloNaMangueira, DiaCheioComParciaisReinicioEMeiaNoite)
{
    const QString diagnostico = QStringLiteral("900000000000104"), parto = QStringLiteral("900000000000105");
    cartao(diagnostico, 104, 4);
    cartao(parto, 105, 2);
    constexpr int Vacas = 10;
    const double pesos[Vacas] = {410, 395, 405, 380, 380, 450, 470, 38, 41, 300};
    for (int n = 0; n < Vacas; ++n)
        animal(brinco(1701 + n));
    indicador.pesar(0, 0);
    indicador.iniciar();
    const auto abrirComGlobais = [&] {
        abrir();
        conectar();
        ativar();
        digitar(janela->edTAG, diagnostico);
        digitar(janela->edTAG, parto);
        ASSERT_EQ(janela->labeGlobais->text(), QStringLiteral("002"));
    };
    abrirComGlobais();
    for (int n = 0; n < Vacas; ++n) {
        SCOPED_TRACE(n);
        const QString tag = brinco(1701 + n);
        const double peso = pesos[n];
        if (n == 6) {
            // The program killed with the sixth cow saved and still on the
            // scale: a new window, the global cards read again.
            janela.reset();
            abrirComGlobais();
        }
        if (n == 8) {
            // Steps on as the one before (38) steps off: 41, never empty.
            indicador.pesar(peso, 0);
            ASSERT_TRUE(leu(peso, true));
        }
        {
            // The cow before stood on its front feet first: asked between
            // the two weights in the deck's order, F2 takes the whole one.
            std::optional<teste::RespostaJanela> pergunta;
            if (n == 3)
                pergunta.emplace(teste::AoAbrirJanela<TformModuloManejoDoisPesos>(
                    [](TformModuloManejoDoisPesos &d) { QTest::keyClick(&d, Qt::Key_F2); }));
            ASSERT_TRUE(lerAnimal(tag));
        }
        ASSERT_TRUE(lerCartaoDePeso());
        switch (n) {
        case 1:
            // The one before stands half off, then leaves.
            indicador.pesar(205, 0);
            ASSERT_TRUE(leu(205, true, 2));
            indicador.pesar(peso, 2);
            ASSERT_TRUE(leu(peso, true, 2));
            break;
        case 2:
            // Front feet, then whole.
            indicador.pesar(182, 2);
            ASSERT_TRUE(leu(182, true, 2));
            indicador.pesar(peso, 0);
            ASSERT_TRUE(leu(peso, true, 4));
            break;
        case 6:
            ASSERT_TRUE(leu(pesos[5], true, 2));
            indicador.pesar(peso, 2);
            ASSERT_TRUE(leu(peso, true, 2));
            break;
        case 8:
            ASSERT_TRUE(leu(peso, true, 2));
            ASSERT_TRUE(QTest::qWaitForWindowActive(janela->pesagem()));
            QTest::keyClick(janela->pesagem()->editPesoAtu, Qt::Key_F1);
            ASSERT_TRUE(janela->pesagem()->isVisible());
            ASSERT_TRUE(leitor.enviarTag(CartaoPesoEletronico.toLatin1()));
            break;
        default:
            indicador.pesar(peso, 2);
            ASSERT_TRUE(leu(peso, true, 2));
        }
        if (n == 2) {
            // Front feet then whole: a question at the next tag.
            ASSERT_TRUE(esperar([&] {
                return janela->ligacao().pesoAte(InstanteUs()).tipo == PesoDoAnimal::Tipo::DoisPesos;
            }));
            continue;
        }
        ASSERT_TRUE(pesoTomado());
        // Most are confirmed by the next cow's tag, some by F1.
        if (n == 5 || n == 7 || n == 8 || n == Vacas - 1)
            salvarPesagem();
        if (n == 8) {
            // Midnight passes: the module closed, the day's rows a day back,
            // opened again on the session; the first cows come back.
            ativar();
            QTest::keyClick(janela.get(), Qt::Key_F, Qt::ControlModifier);
            ASSERT_FALSE(janela->isVisible());
            for (const char *tabela : {"SESSOES_TRABALHO", "DIAGNOSTICOS", "PARTOS", "COBERTURAS", "PESAGENS"})
                executarSql(bd.banco(), QStringLiteral("UPDATE %1 SET DATA = DATA - 1").arg(QLatin1String(tabela)));
            janela->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
            conectar();
            for (int m = 0; m < 3; ++m)
                ASSERT_TRUE(lerAnimal(brinco(1701 + m)));
            indicador.pesar(0, 0);
            ASSERT_TRUE(leu(0, true));
        }
    }
    ativar();
    QTest::keyClick(janela.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_FALSE(janela->isVisible());

    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{1000});
    for (int n = 0; n < Vacas; ++n) {
        const QString tag = brinco(1701 + n);
        const int id = idAnimal(tag);
        EXPECT_EQ(pesagens(tag), QList<double>{pesos[n]}) << n;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = %1 AND PRENHA = 'S'").arg(id)), 1) << n;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARTOS WHERE FG_ID_ANIMAL = %1 AND NROPARTO = 1").arg(id)), 1) << n;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PARTOS WHERE FG_ID_ANIMAL = %1").arg(id)), 1) << n;
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PESAGENS")), Vacas);
}

// The deck's question kept on disk while it is open: Ctrl+F there is the
// module's close key (the weighing stays open, message 158 asks, "Não"
// keeps the module); a program stopped with the question open names the
// animal as not weighed when the module is shown again.
TEST_F(ModuloNaMangueira, PerguntaAbertaNaQuedaNomeiaOAnimalAoReabrir)
{
    for (int n = 2001; n <= 2003; ++n)
        animal(brinco(n));
    indicador.pesar(0, 0);
    indicador.iniciar();
    abrir();
    conectar();
    mensagens.respostas = {RespostaNao};

    // A stands at 380 when its card is read; B pushes on and stands at 395
    // (the deck never empty); B's tag: asked, A's weight first.
    indicador.pesar(380, 2);
    ASSERT_TRUE(leu(380, true, 2));
    ASSERT_TRUE(lerAnimal(brinco(2001)));
    ASSERT_TRUE(lerCartaoDePeso());
    ASSERT_TRUE(leu(380, true, 2));
    indicador.pesar(395, 0);
    ASSERT_TRUE(leu(395, true, 4));
    QStringList noDisco;
    QString pesos;
    {
        auto escolha = teste::AoAbrirJanela<TformModuloManejoDoisPesos>([&](TformModuloManejoDoisPesos &d) {
            pesos = d.butnPrimeiro->text() + QLatin1Char(' ') + d.butnSegundo->text();
            QFile f(janela->arquivoPerguntaAberta());
            if (f.open(QIODevice::ReadOnly))
                noDisco = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            QTest::keyClick(&d, Qt::Key_F, Qt::ControlModifier);
        });
        ASSERT_TRUE(leitor.enviarTag(brinco(2002).toLatin1()));
        ASSERT_TRUE(esperar([&] { return !mensagens.chamadas.empty(); }));
    }
    EXPECT_EQ(pesos, QStringLiteral("F1 - 380,0 F2 - 395,0"));
    EXPECT_EQ(noDisco, (QStringList{QString::number(Sessao), brinco(2001), QStringLiteral("380,0"),
                                    QStringLiteral("395,0")}));
    EXPECT_FALSE(QFile::exists(janela->arquivoPerguntaAberta()));
    EXPECT_EQ(mensagens.numeros(), (std::vector<unsigned>{158}));
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->pesagem()->isVisible());
    EXPECT_EQ(janela->edCOD_ANIMAL->text(), brinco(2001));

    // The program stopped with the question open (what it leaves on disk),
    // started again: the module names the animal, and forgets the question.
    janela.reset();
    QFile f(QDir(bd.pasta()).filePath(QStringLiteral("PerguntaPesagem.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringList{QString::number(Sessao), brinco(2001), QStringLiteral("380,0"), QStringLiteral("395,0")}
                .join(QLatin1Char('\n'))
                .toUtf8());
    f.close();
    mensagens.chamadas.clear();
    abrir();
    ASSERT_EQ(mensagens.chamadas.size(), 1u);
    EXPECT_EQ(mensagens.chamadas[0].numero, 1061u);
    EXPECT_EQ(mensagens.chamadas[0].extra, brinco(2001) + QStringLiteral(" (380,0 / 395,0)"));
    EXPECT_FALSE(f.exists());
    EXPECT_TRUE(pesagens(brinco(2001)).isEmpty());
}

// A busy day through the window, in both orders of the reads: animals of
// known weight play the deck's behaviours on the simulated indicator (one
// reading a poll), the reader reads their tags and weighing cards when the
// farm hand would, and the operator answers each question with the
// animal's own weight when it is asked (else weighs again). Each animal is
// saved once at its own weight, or not at all with a word; plain animals
// are saved without a question.
TEST_F(ModuloNaMangueira, DiaMovimentadoNasDuasOrdensComOsComportamentos)
{
    using namespace teste;
    const std::vector<unsigned> comportamentos{Simples, Patas,       BezerroAoLado, Empurrado,    Simples,
                                               AnteriorEncosta, MeioFora, Mexe,     Recua,        BezerroFica,
                                               AnteriorFica,    Simples};
    GeradorDia gerador(9311);
    indicador.pesar(0, 0);
    indicador.iniciar();
    abrir();
    conectar();
    int primeiro = 3001;
    for (const int ordem : {1, 2}) {
        SCOPED_TRACE(ordem);
        ParametrosDia p;
        p.animais = static_cast<int>(comportamentos.size());
        p.ordem = ordem;
        p.divisao = ordem == 1 ? 1 : 0.5;
        p.ruido = ordem == 2;
        p.comportamentos = comportamentos;
        const DiaSimulado dia = gerador.gerar(p);
        const auto tag = [&](int numero) { return brinco(primeiro - 1 + numero); };
        for (const AnimalSimulado &a : dia.animais)
            animal(tag(a.numero));

        // The operator at the deck's question, who sees the animal.
        int perguntas = 0;
        QTimer operador;
        operador.setInterval(20);
        QObject::connect(&operador, &QTimer::timeout, [&] {
            auto *d = qobject_cast<TformModuloManejoDoisPesos *>(QApplication::activeModalWidget());
            if (!d)
                return;
            const QString codigo = janela->modulo().animal().valor("COD_ANIMAL").toString();
            const auto a = std::find_if(dia.animais.begin(), dia.animais.end(),
                                        [&](const AnimalSimulado &x) { return tag(x.numero) == codigo; });
            const auto seu = [&](QPushButton *b) {
                const double peso = TextoParaReal(b->text().mid(5));
                return a != dia.animais.end() && std::fabs(peso - a->mostrado) <= dia.divisao + 0.05;
            };
            ++perguntas;
            (seu(d->butnPrimeiro) ? d->butnPrimeiro : seu(d->butnSegundo) ? d->butnSegundo : d->butnPesarDeNovo)->click();
        });
        operador.start();
        // One reading a poll; the reads due before the next poll go out
        // after the module has the reading before them.
        std::size_t l = 0;
        for (std::size_t k = 0; k < dia.leituras.size(); ++k) {
            const LeituraSimulada &r = dia.leituras[k];
            const int antes = indicador.respostas();
            if (r.estavel)
                indicador.pesar(r.peso, 0);
            else
                indicador.mexer(r.peso);
            ASSERT_TRUE(esperar([&] { return indicador.respostas() > antes; }));
            const qint64 ate = k + 1 < dia.leituras.size() ? dia.leituras[k + 1].us : std::numeric_limits<qint64>::max();
            for (; l < dia.lidas.size() && dia.lidas[l].us < ate; ++l) {
                ASSERT_TRUE(leitor.enviarTag(
                    (dia.lidas[l].cartao ? CartaoPesoEletronico : tag(dia.lidas[l].animal)).toLatin1()));
                QTest::qWait(50);
            }
        }
        // The last weighing confirmed by one more tag.
        animal(tag(p.animais + 1));
        ASSERT_TRUE(lerAnimal(tag(p.animais + 1)));
        operador.stop();

        int pesados = 0;
        for (const AnimalSimulado &a : dia.animais) {
            const QList<double> linhas = pesagens(tag(a.numero));
            ASSERT_LE(linhas.size(), 1) << a.numero;
            if (!linhas.isEmpty()) {
                EXPECT_NEAR(linhas.first(), a.mostrado, dia.divisao + 0.05) << a.numero << " flags " << a.comportamento;
            }
            pesados += static_cast<int>(linhas.size());
        }
        // The first, plain with nothing before it, is weighed. (Weighing
        // again lets the confirming tag go: the next animal is not read
        // again here, so later ones may go unweighed, never misweighed.)
        EXPECT_EQ(pesagens(tag(1)).size(), 1);
        std::printf("order %d: %d animals, %d weighed, %d questions, %d notes so far\n", ordem, p.animais, pesados,
                    perguntas, static_cast<int>(mensagens.chamadas.size()));
        primeiro += p.animais + 1;
    }
}
