/*
 * Sets up the abortion entry over EntradaParto: its object name and title, the calf panel hidden,
 * no extra field bindings.
 */
#include "repro/tfmcadabortos.h"

#include "core/base/textos.h"

namespace bovanta {

TfmCADABORTOS::TfmCADABORTOS(Consulta *qrABO, Consulta *qrSPE_, QWidget *pai) : EntradaParto(true, qrABO, qrSPE_, pai)
{
    setObjectName(QStringLiteral("fmCADABORTOS"));
    setWindowTitle(TextoIdioma(226));
    pnCRIA->hide();
    ligarCampos({});
}

} // namespace bovanta
