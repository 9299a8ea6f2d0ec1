// Every window of the main program fits a 1366 x 768 laptop screen: each
// window the subsystems register is made as the program makes it, on a farm
// database, and the least size its layout allows (or the size it sets itself)
// must fit the screen less the taskbar and the window's frame. The report
// filter is opened for every report kind, as each kind shows and hides
// its own controls.
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "reports/filtro/construtorrelatorio.h"
#include "reports/filtro/dialogosopcoes.h"
#include "reports/filtro/tfmlstani.h"
#include "reports/relatorios/registrorelatorios.h"
#include "exports/janelasexportacao.h"
#include "chute/janelaschute.h"
#include "herd/janelasrebanho.h"
#include "repro/janelasreproducao.h"
#include "register/registrarjanelascadastro.h"
#include "register/tdmcadanimal.h"
#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/dmselects.h"
#include "core/janelas/janelasadministracao.h"
#include "core/janelas/registrojanelas.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QPointer>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;

namespace {

// What a 1366 x 768 screen leaves a window: less a 40-pixel taskbar, a title
// bar and its borders.
const QSize Tela(1366, 768);
const QSize Disponivel(Tela.width() - 2 * 4, Tela.height() - 40 - 30 - 2 * 4);

// The size the window cannot go below (its layout's least size, or a size
// of its own), or the size it sets itself when it is larger.
QSize MenorTamanho(QWidget *w)
{
    w->ensurePolished();
    if (QLayout *l = w->layout())
        l->activate();
    QSize s = w->minimumSize().expandedTo(w->minimumSizeHint());
    if (w->testAttribute(Qt::WA_Resized))
        s = s.expandedTo(w->size());
    return s;
}

bool Cabe(const QSize &s)
{
    return s.width() <= Disponivel.width() && s.height() <= Disponivel.height();
}

std::string Texto(const QSize &s)
{
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

class TamanhoJanelas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        PastaPrograma = bd.pasta();
        Pais = QStringLiteral("br");
        IdFazenda = 1;
        CodigoFazenda = QStringLiteral("TAG");
        dmSELECTS = &selects;
        dmBovanta = &dm;
        dmCadAnimal = &cad;
        // Every window, registered as the program registers them.
        RegistrarJanelasCadastro();
        RegistrarJanelasReproducao();
        RegistrarJanelasRebanho();
        RegistrarJanelasChute();
        LigacoesAdministracao administracao;
        administracao.dm = &dm;
        administracao.pastaPrograma = bd.pasta();
        RegistrarJanelasAdministracao(administracao);
        RegistrarJanelasRelatorios();
        RegistrarJanelasExportacao();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dmCadAnimal = nullptr;
        dmBovanta = nullptr;
        dmSELECTS = nullptr;
    }

    BancoTeste bd;
    TdmSELECTS selects{bd.nomeConexao()};
    TdmBovanta dm{bd.nomeConexao()};
    TdmCadAnimal cad{dm};
    GravadorMensagens mensagens;
};

TEST_F(TamanhoJanelas, EveryRegisteredWindowFitsALaptopScreen)
{
    RegistroJanelas &registro = RegistroJanelas::global();
    const QStringList classes = registro.classes();
    ASSERT_GT(classes.size(), 40);
    for (const QString &classe : classes) {
        SCOPED_TRACE(classe.toStdString());
        QPointer<QDialog> janela = registro.obter(classe);
        ASSERT_TRUE(janela) << "not made";
        const QSize s = MenorTamanho(janela);
        EXPECT_TRUE(Cabe(s)) << Texto(s) << " does not fit " << Texto(Disponivel);
        delete janela;
    }
}

TEST_F(TamanhoJanelas, TheReportFilterOfEveryKindAndTheOptionDialogsFit)
{
    const QStringList tipos = RegistroTiposRelatorio::global().tipos();
    ASSERT_GE(tipos.size(), 20);
    for (const QString &tipo : tipos) {
        SCOPED_TRACE(tipo.toStdString());
        TipoListagem = tipo;
        auto *filtro = new TfmLSTANI(bd.nomeConexao());
        filtro->show();   // each kind shows and hides controls of its own
        const QSize s = MenorTamanho(filtro);
        EXPECT_TRUE(Cabe(s)) << Texto(s) << " does not fit " << Texto(Disponivel);
        EXPECT_TRUE(Cabe(filtro->frameGeometry().size())) << Texto(filtro->frameGeometry().size());
        filtro->hide();
        delete filtro;
    }
    TfmTIPOREL estilo;
    TfmTIPOMOV movimento(bd.nomeConexao());
    TfmSANITARIOS sanitario(bd.nomeConexao());
    for (QWidget *w : std::initializer_list<QWidget *>{&estilo, &movimento, &sanitario}) {
        EXPECT_TRUE(Cabe(MenorTamanho(w))) << w->objectName().toStdString() << ' ' << Texto(MenorTamanho(w));
    }
    for (const char *tipo : {"COBERTURAS", "PARTOS", "DIAGNOSTICOS", "SECAGEM", "MORTES"}) {
        TfmPERIODO periodo{QLatin1String(tipo)};
        EXPECT_TRUE(Cabe(MenorTamanho(&periodo))) << tipo << ' ' << Texto(MenorTamanho(&periodo));
    }
}

} // namespace
