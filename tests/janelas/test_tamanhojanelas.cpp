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
#include "reports/impressao/visualizacao.h"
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
#include "core/janelas/listaregistros.h"
#include "core/janelas/registrojanelas.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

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

// What a key pressed on a window opens: every window that shows meanwhile
// (a modal editor is measured from within its own run), measured and closed
// (cancelled) again, with its class name.
std::vector<std::pair<QString, QSize>> AbertasPelaTecla(QWidget *janela, int tecla)
{
    std::vector<std::pair<QString, QSize>> abertas;
    QSet<QWidget *> antes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            antes.insert(w);
    const auto medirEFechar = [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || antes.contains(w))
                continue;
            antes.insert(w);
            // The report preview takes its size from the screen it opens on
            // (nine tenths of it): what must fit is the least size it allows.
            const bool pelaTela = qobject_cast<TfmVisualizacao *>(w) != nullptr;
            abertas.emplace_back(QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName(),
                                 pelaTela ? w->minimumSizeHint().expandedTo(w->minimumSize()) : MenorTamanho(w));
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
        }
    };
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, medirEFechar);
    vigia.start();
    QTest::keyClick(janela, Qt::Key(tecla));
    vigia.stop();
    medirEFechar();
    return abertas;
}

// The editors and dialogs the registered list windows open (F1 a new row,
// F2 the current one where the list has a row) fit the same screen: the
// window opens whole, its function buttons in reach.
TEST_F(TamanhoJanelas, EveryEditorTheListWindowsOpenFitsALaptopScreen)
{
    RegistroJanelas &registro = RegistroJanelas::global();
    int medidas = 0;
    for (const QString &classe : registro.classes()) {
        QPointer<QDialog> janela = registro.obter(classe);
        ASSERT_TRUE(janela) << classe.toStdString();
        if (!qobject_cast<ListaRegistros *>(janela.data())) {
            delete janela;
            continue;
        }
        janela->show();
        for (const int tecla : {int(Qt::Key_F1), int(Qt::Key_F2)}) {
            if (!janela)
                break;
            for (const auto &[nome, tamanho] : AbertasPelaTecla(janela, tecla)) {
                ++medidas;
                EXPECT_TRUE(Cabe(tamanho)) << classe.toStdString() << " F" << (tecla - Qt::Key_F1 + 1) << ": "
                                           << nome.toStdString() << ' ' << Texto(tamanho) << " does not fit "
                                           << Texto(Disponivel);
            }
        }
        delete janela;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The list windows do open editors: the check measured something.
    EXPECT_GT(medidas, 10);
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
