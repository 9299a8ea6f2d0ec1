#include "janelasrebanho.h"

#include "dados/dmbovanta.h"
#include "janelas/registrojanelas.h"
#include "tfminventarios.h"

#include "janelasmovimentos.h"

namespace bovanta {

void RegistrarJanelasRebanho()
{
    RegistroJanelas &r = RegistroJanelas::global();
    r.registrar(QStringLiteral("TfmInventarios"),
                [](QWidget *pai) -> QDialog * {
                    return dmBovanta ? new TfmInventarios(dmBovanta->qrInv, pai) : nullptr;
                });

    // Internal movements, entries and exits, deaths.
    RegistrarJanelasMovimentos();
}

} // namespace bovanta
