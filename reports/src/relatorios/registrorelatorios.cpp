/*
 * Registers the report dialogs and print actions in a window registry, either the global one or
 * one the caller passes in. Each dialog is stored under a name with a factory that builds it on
 * the reports connection, parented to the widget the registry supplies. Three named actions run
 * the weighing-by-lot, causes-of-death and herd printouts. The weighing-by-lot action captures the
 * registry by reference and later looks up the "TfmFPL" dialog in that same registry, so the
 * registry must outlive the action and must hold that entry.
 */
#include "relatorios/registrorelatorios.h"

#include "relatorios/apoiojanelas.h"
#include "relatorios/causasmortis.h"
#include "relatorios/plantel.h"
#include "relatorios/tfmfpl.h"
#include "relatorios/tfmpexistenciaselecionar.h"
#include "relatorios/tfmpfpl.h"
#include "relatorios/tfmpinvselecionar.h"
#include "filtro/tfmlstani.h"
#include "comunicados/tfmfiltro_gta.h"
#include "comunicados/tfmseleciona_destino.h"
#include "janelas/registrojanelas.h"

namespace bovanta {

void RegistrarJanelasRelatorios()
{
    // Delegates to the overload with the application-wide registry, so both forms register the
    // same set.
    RegistrarJanelasRelatorios(RegistroJanelas::global());
}

void RegistrarJanelasRelatorios(RegistroJanelas &registro)
{
    registro.registrar(QStringLiteral("TfmFPL"), [](QWidget *pai) { return new TfmFPL(ConexaoRelatorios(), pai); });
    registro.registrar(QStringLiteral("TfmPExistenciaSelecionar"),
                       [](QWidget *pai) { return new TfmPExistenciaSelecionar(ConexaoRelatorios(), pai); });
    registro.registrar(QStringLiteral("TfmPInvSelecionar"),
                       [](QWidget *pai) { return new TfmPInvSelecionar(ConexaoRelatorios(), pai); });
    registro.registrar(QStringLiteral("TfmLSTANI"), [](QWidget *pai) { return new TfmLSTANI(ConexaoRelatorios(), pai); });
    registro.registrar(QStringLiteral("TfmFILTRO_GTA"), [](QWidget *pai) { return new TfmFILTRO_GTA(ConexaoRelatorios(), pai); });
    registro.registrar(QStringLiteral("TfmSELECIONA_DESTINO"), [](QWidget *pai) { return new TfmSELECIONA_DESTINO(ConexaoRelatorios(), pai); });
    // The captured registry is the one ImprimirPesagemPorLote searches for "TfmFPL", so that entry
    // (registered above) must stay in the same registry.
    registro.registrarAcao(QStringLiteral("imPPL"), [&registro](const QString &) { ImprimirPesagemPorLote(registro); });
    registro.registrarAcao(QStringLiteral("im0004h"), [](const QString &) { ImprimirCausasMortis(); });
    registro.registrarAcao(QStringLiteral("mitePlantel"), [](const QString &) { ImprimirPlantel(); });
}

} // namespace bovanta
