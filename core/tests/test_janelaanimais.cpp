/*
 * Tests the main animals window TfmANIMAIS: its caption and status bar panels before and after
 * login, the panel width rule in LargurasPaineis, key handling through AcaoTecla and the window's
 * signals, the close steps, and the legend menu texts for each country. The caption and panel
 * texts are checked against TextoIdioma entries. Before building a window, the tests set globals
 * such as PastaPrograma, VersaoPrograma, CodigoFazenda and Pais, whose values the panels and menus
 * are then seen to show.
 */
#include "core/janelas/janelaanimais.h"
#include "tests/support/gravadormensagens.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/base/versao.h"

#include "tests/support/impressaoqt.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <stdexcept>

using namespace bovanta;

namespace {
// Sends only a key press straight to the given widget, as if typed there.
void tecla(QWidget *alvo, int t, Qt::KeyboardModifiers m)
{
    QKeyEvent e(QEvent::KeyPress, t, m);
    QApplication::sendEvent(alvo, &e);
}
} // namespace

TEST(JanelaAnimais, ShowSetsCaptionAndPanelsBeforeLogin)
{
    PastaPrograma = "/opt/bovanta/";
    VersaoPrograma = "1.0.0";
    CodigoFazenda.clear();
    TfmANIMAIS janela;
    janela.show();
    EXPECT_EQ(janela.windowTitle(), "BOVANTA - " + TextoIdioma(170));
    EXPECT_EQ(janela.minimumSize(), QSize(800, 600));
    EXPECT_EQ(janela.sbarConexao->objectName(), "sbarConexao");
    EXPECT_EQ(janela.btFEC->text(), TextoIdioma(102));
    // Panel 0 holds the program folder, 1 the database, 2 the farm, 3 the login, 4 the live count
    // and 5 the version, each text starting with a space.
    EXPECT_EQ(janela.painel(0)->text(), " /opt/bovanta/");
    // The farm and login panels show their labels with nothing after the colon while no farm or
    // user is set.
    EXPECT_EQ(janela.painel(2)->text(), " " + TextoIdioma(457) + ": ");  // label, empty value
    EXPECT_EQ(janela.painel(3)->text(), " " + TextoIdioma(183) + ": ");
    EXPECT_EQ(janela.painel(5)->text(), " V 1.0.0");
    EXPECT_TRUE(janela.painel(1)->text().isEmpty());

    janela.LoginUsuario = "ADMIN";
    CodigoFazenda = "F01";
    janela.definirPainelBanco(" localhost:/dados/BOVANTA.FDB");
    janela.definirPainelVivos(" 1.234");
    EXPECT_EQ(janela.painel(2)->text(), " " + TextoIdioma(457) + ": F01");
    EXPECT_EQ(janela.painel(3)->text(), " " + TextoIdioma(183) + ": ADMIN");
    EXPECT_EQ(janela.painel(1)->text(), " localhost:/dados/BOVANTA.FDB");
    janela.hide();
    // Showing the window again keeps the live count set before.
    janela.show();  // shows again: the start-up's panels stay
    EXPECT_EQ(janela.painel(4)->text(), " 1.234");

    // On a 1366 x 768 laptop every panel's text is shown whole, the version's too.
    VersaoPrograma = LerVersaoCurta();
    janela.definirPainelVivos(" 1.234");
    janela.resize(1366, 700);
    QCoreApplication::processEvents();
    // The version panel ends inside the status bar's content area, so it is not cut off at 1366
    // pixels wide.
    EXPECT_LE(janela.painel(5)->geometry().right(), janela.sbarConexao->contentsRect().right());
    for (int i : {2, 3, 4, 5}) {
        // Each text is measured in both bold and regular and the wider is kept, so the check holds
        // whichever weight the panel draws with.
        QFont negrito = janela.painel(i)->font();
        negrito.setBold(true);
        const int texto = std::max(QFontMetrics(negrito).horizontalAdvance(janela.painel(i)->text()),
                                   janela.painel(i)->fontMetrics().horizontalAdvance(janela.painel(i)->text()));
        EXPECT_GE(janela.painel(i)->width(), texto) << i << " " << janela.painel(i)->text().toStdString();
    }
}

TEST(JanelaAnimais, PanelWidths)
{
    // Every character 7 wide.
    const auto largura = [](const QString &t) { return int(t.size()) * 7; };
    std::array<QString, 6> textos{" /p/", " banco", " Fazenda: F01", " Login: ADMIN", " 12", " V 1"};
    const auto l = LargurasPaineis(1200, textos, largura, "F01", "ADMIN");
    // Texts 457 and 183 come from the text table: measure with them.
    const int fazenda = int((TextoIdioma(457) + ": F01.").size()) * 7 + 5;
    const int login = int((TextoIdioma(183) + ": ADMIN.").size()) * 7 + 5;
    // Panel 0 is 300 wide, and the version panel is 50 when its text needs less.
    EXPECT_EQ(l[0], 300);
    EXPECT_EQ(l[4], 3 * 7 + 5);
    EXPECT_EQ(l[2], std::max(fazenda, login));
    EXPECT_EQ(l[3], l[2]);
    EXPECT_EQ(l[5], 50);
    // The database panel takes what the others leave, less 25; with a total of 300 that goes below
    // zero and is held at 0.
    EXPECT_EQ(l[1], 1200 - 300 - 2 * l[2] - l[4] - l[5] - 25);
    EXPECT_EQ(LargurasPaineis(300, textos, largura, "F01", "ADMIN")[1], 0);  // never negative
    // A longer version takes the room it needs from the database's panel.
    textos[5] = " V 10.20.300";
    const auto longa = LargurasPaineis(1200, textos, largura, "F01", "ADMIN");
    EXPECT_EQ(longa[5], 12 * 7 + 5);
    // The version's extra width comes wholly out of the database panel.
    EXPECT_EQ(longa[1], l[1] - (longa[5] - l[5]));
}

TEST(JanelaAnimais, KeysCloseAndRunCommands)
{
    struct Caso { int tecla; Qt::KeyboardModifiers mod; AcaoTeclaAnimais acao; };
    // Ctrl+F closes only with no other modifier; F1 and F4 give commands, while F5, Return and
    // Delete do nothing.
    const Caso casos[] = {
        {Qt::Key_F, Qt::ControlModifier, AcaoTeclaAnimais::Fechar},
        {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, AcaoTeclaAnimais::Nenhuma},
        {Qt::Key_F, Qt::ControlModifier | Qt::AltModifier, AcaoTeclaAnimais::Nenhuma},
        {Qt::Key_F, Qt::NoModifier, AcaoTeclaAnimais::Nenhuma},
        {Qt::Key_F1, Qt::NoModifier, AcaoTeclaAnimais::Comando1},
        {Qt::Key_F4, Qt::NoModifier, AcaoTeclaAnimais::Comando4},
        {Qt::Key_F5, Qt::NoModifier, AcaoTeclaAnimais::Nenhuma},
        {Qt::Key_Return, Qt::NoModifier, AcaoTeclaAnimais::Nenhuma},
        {Qt::Key_Delete, Qt::NoModifier, AcaoTeclaAnimais::Nenhuma},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(AcaoTecla(c.tecla, c.mod), c.acao) << c.tecla << " " << c.mod;

    TfmANIMAIS janela;
    std::vector<int> comandos;
    int fechada = 0;
    QObject::connect(&janela, &TfmANIMAIS::comandoAnimal, [&](int n) { comandos.push_back(n); });
    QObject::connect(&janela, &TfmANIMAIS::fechada, [&] { ++fechada; });
    janela.show();
    // Sent to the close button rather than the window, to show that keys are handled whichever
    // widget of the window gets them.
    tecla(janela.btFEC, Qt::Key_F3, Qt::NoModifier);  // keys typed on any widget of the window
    EXPECT_EQ(comandos, (std::vector<int>{3}));
    tecla(janela.btFEC, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(fechada, 0);
    // An exact Ctrl+F hides the window and emits fechada once.
    tecla(janela.centralWidget(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(fechada, 1);
}

TEST(JanelaAnimais, CloseRunsItsStepsInOrderEvenWhenOneFails)
{
    GravadorMensagens gravador;
    std::vector<QString> feitos;
    TfmANIMAIS janela;
    // Each close step pairs a name with an action; the second one throws, to show that a failure
    // does not stop the steps after it.
    janela.passosFechamento = {
        {"configuracoes da lista", [&] { feitos.push_back("lista"); }},
        {"layout da lista", [&] { throw std::runtime_error("disco cheio"); }},
        {"desconectar", [&] { feitos.push_back("desconectar"); }},
    };
    janela.show();
    janela.btFEC->click();
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(feitos, (std::vector<QString>{"lista", "desconectar"}));
    // The thrown message is shown once, through the recorder.
    ASSERT_EQ(gravador.textos.size(), 1u);
    EXPECT_EQ(gravador.textos[0].texto, "disco cheio");
}

TEST(JanelaAnimais, LegendMenuItemsComeFromTheTextTableOfTheLanguage)
{
    // Pais is global, so it is saved here and put back at the end for the tests that follow.
    const QString antes = Pais;
    const std::pair<const char *, QStringList> casos[] = {
        {"br", {"Status do Animal", "Sexo do Animal", "Reprodutivo", "Eras"}},
        {"co", {"Estado del Animal", "Sexo del Animal", "Reproductivo", "Rangos de Edad"}},
    };
    for (const auto &[pais, esperados] : casos) {
        Pais = QString::fromLatin1(pais);
        // A new window for each country, so each one is built while that Pais is in force.
        TfmANIMAIS janela;
        QStringList itens;
        for (QAction *a : janela.popStatus->actions())
            itens << a->text();
        EXPECT_EQ(itens, esperados) << pais;
    }
    Pais = antes;
}
