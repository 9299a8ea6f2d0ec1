#include "janelasrebanho.h"

#include "dados/dmbovanta.h"
#include "janelas/registrojanelas.h"
#include "base/variaveis.h"
#include "tfminventarios.h"
#include "tfmmovimentacoes.h"

namespace bovanta {

void RegistrarJanelasRebanho()
{
    RegistroJanelas &r = RegistroJanelas::global();
    r.registrar(QStringLiteral("TfmInventarios"),
                [](QWidget *pai) -> QDialog * {
                    return dmBovanta ? new TfmInventarios(dmBovanta->qrInv, pai) : nullptr;
                });
    // The kind comes from the menu item that opens the list.
    r.registrar(QStringLiteral("TfmMOVIMENTACOES"), [](QWidget *pai) -> QDialog * {
        return dmBovanta ? new TfmMOVIMENTACOES(dmBovanta->qrMOV, TipoChamada, pai) : nullptr;
    });
}

} // namespace bovanta
