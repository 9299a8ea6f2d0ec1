#pragma once
// The traceability exports as the main menu reaches them: the SAG and
// TRAZACRUZ windows, and the item that starts the SINIGAN program.
#include "core/janelas/registrojanelas.h"

namespace bovanta {

void RegistrarJanelasExportacao(RegistroJanelas &registro = RegistroJanelas::global());

} // namespace bovanta
