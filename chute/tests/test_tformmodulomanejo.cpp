// The handling module's window as a user works it at the chute: tags typed
// and read by the simulated reader, a global vaccination, a weighing typed
// and one taken from the simulated indicator, the session's totals at the end.
#include "chute/tformmodulomanejo.h"

#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "tests/simuladores/indicadorvivosimulado.h"
#include "tests/simuladores/leitorlinhasimulado.h"
#include "chute/tests/esperar.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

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

} // namespace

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
