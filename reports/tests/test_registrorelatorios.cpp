// The reports reach the main menu through the window registry: once
// registered, their items (the communications' too) are enabled and open
// their windows.
#include "reports/relatorios/registrorelatorios.h"
#include "reports/relatorios/tfmfpl.h"
#include "reports/relatorios/tfmpexistenciaselecionar.h"
#include "tests/support/impressaoqt.h"
#include "core/janelas/menuprincipal.h"
#include "core/janelas/registrojanelas.h"
#include "core/base/variaveis.h"

#include <QAction>
#include <QMenuBar>

#include <vector>

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

// What registering the report windows makes available in the main menu:
// items off before and on after, items on after, windows in the registry.
struct Disponiveis
{
    const char *grupo;
    std::vector<const char *> ligados;
    std::vector<const char *> depois;
    std::vector<const char *> janelas;
};

const Disponiveis Grupos[] = {
    // The animal report opens the report filter, registered here too.
    {"the three report items", {"imPPL", "miteExistencia", "im0004s", "im0004h", "mitePlantel"}, {"im0004a"}, {}},
    {"the communications",
     {},
     {"miteComEntrada", "miteComSaida", "miteComImportacao", "miteComMortes"},
     {"TfmFILTRO_GTA", "TfmSELECIONA_DESTINO"}},
};

TEST(RegistroRelatorios, MenuItemsAndWindowsBecomeAvailableOnceRegistered)
{
    Pais = QStringLiteral("br");
    for (const Disponiveis &g : Grupos) {
        SCOPED_TRACE(g.grupo);
        RegistroJanelas registro;
        QMenuBar barra;
        MenuPrincipal menu(&barra, registro);
        menu.construir();
        for (const char *item : g.ligados)
            EXPECT_FALSE(menu.acao(QLatin1String(item))->isEnabled()) << item;

        RegistrarJanelasRelatorios(registro);
        menu.atualizarDisponibilidade();
        for (const auto &itens : {g.ligados, g.depois})
            for (const char *item : itens)
                EXPECT_TRUE(menu.acao(QLatin1String(item))->isEnabled()) << item;
        for (const char *janela : g.janelas)
            EXPECT_TRUE(registro.disponivel(QLatin1String(janela))) << janela;
    }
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
