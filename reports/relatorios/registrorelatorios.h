#pragma once
// Makes this subsystem's report windows and menu routines known to the
// window registry: the weighings-by-group report ("imPPL", period window
// TfmFPL), the stock-existence report (TfmPExistenciaSelecionar) and the
// inventory report (TfmPInvSelecionar) and the report filter (TfmLSTANI);
// the SISBOV communications (TfmFILTRO_GTA, TfmSELECIONA_DESTINO).
// Called once at start-up.
namespace bovanta {

class RegistroJanelas;

void RegistrarJanelasRelatorios();
void RegistrarJanelasRelatorios(RegistroJanelas &registro);

} // namespace bovanta
