// The reports reach the main menu through the window registry: once
// registered, their items are enabled and open their windows.
#include "reports/relatorios/registrorelatorios.h"
#include "reports/relatorios/tfmfpl.h"
#include "reports/relatorios/tfmpexistenciaselecionar.h"
#include "tests/support/impressaoqt.h"
#include "core/janelas/menuprincipal.h"
#include "core/janelas/registrojanelas.h"
#include "core/base/variaveis.h"

#include <QAction>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

TEST(RegistroRelatorios, TheThreeReportItemsOfTheMenuBecomeAvailable)
{
    Pais = QStringLiteral("br");
    RegistroJanelas registro;
    QMenuBar barra;
    MenuPrincipal antes(&barra, registro);
    antes.construir();
    for (const char *item : {"imPPL", "miteExistencia", "im0004s", "im0004h", "mitePlantel"})
        EXPECT_FALSE(antes.acao(QLatin1String(item))->isEnabled()) << item;

    RegistrarJanelasRelatorios(registro);
    antes.atualizarDisponibilidade();
    for (const char *item : {"imPPL", "miteExistencia", "im0004s", "im0004h", "mitePlantel"})
        EXPECT_TRUE(antes.acao(QLatin1String(item))->isEnabled()) << item;
    // The animal report opens the report filter, registered here too.
    EXPECT_TRUE(antes.acao(QStringLiteral("im0004a"))->isEnabled());
}

TEST(RegistroRelatorios, ThePeriodAndExistenceWindowsAreKeptBetweenUses)
{
    RegistroJanelas registro;
    RegistrarJanelasRelatorios(registro);
    QDialog *fpl = registro.obter(QStringLiteral("TfmFPL"));
    ASSERT_NE(qobject_cast<TfmFPL *>(fpl), nullptr);
    EXPECT_EQ(registro.obter(QStringLiteral("TfmFPL")), fpl);
    QDialog *existencia = registro.obter(QStringLiteral("TfmPExistenciaSelecionar"));
    ASSERT_NE(qobject_cast<TfmPExistenciaSelecionar *>(existencia), nullptr);
    EXPECT_EQ(registro.obter(QStringLiteral("TfmPExistenciaSelecionar")), existencia);
    delete fpl;
    delete existencia;
}

} // namespace
