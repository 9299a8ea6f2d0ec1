/*
 * Registers this subsystem's report windows and menu actions with a window registry, either the
 * global one or one passed in. Each window entry is a factory lambda that builds its dialog on the
 * reports connection under the given parent widget. Each action entry runs a print routine and
 * ignores the string it is handed.
 */
#include "reports/relatorios/registrorelatorios.h"

#include "reports/relatorios/apoiojanelas.h"
#include "reports/relatorios/causasmortis.h"
#include "reports/relatorios/plantel.h"
#include "reports/relatorios/tfmfpl.h"
#include "reports/relatorios/tfmpexistenciaselecionar.h"
#include "reports/relatorios/tfmpfpl.h"
#include "reports/relatorios/tfmpinvselecionar.h"
#include "reports/filtro/tfmlstani.h"
#include "reports/comunicados/tfmfiltro_gta.h"
#include "reports/comunicados/tfmseleciona_destino.h"
#include "core/janelas/registrojanelas.h"

namespace bovanta {

void RegistrarJanelasRelatorios()
{
    // The no-argument form only forwards to the global registry.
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
    // The registry is captured by reference, so it must outlive this action; when run, the action
    // looks up the TfmFPL window through that same registry.
    registro.registrarAcao(QStringLiteral("imPPL"), [&registro](const QString &) { ImprimirPesagemPorLote(registro); });
    registro.registrarAcao(QStringLiteral("im0004h"), [](const QString &) { ImprimirCausasMortis(); });
    registro.registrarAcao(QStringLiteral("mitePlantel"), [](const QString &) { ImprimirPlantel(); });
}

} // namespace bovanta
