#include "janelasrebanho.h"

#include "dados/dmbovanta.h"
#include "janelas/registrojanelas.h"
#include "base/variaveis.h"
#include "tfmcadpesagens.h"
#include "tfminventarios.h"
#include "tfmmovimentacoes.h"
#include "tfmpesagens.h"
#include "tfmsessoes_trabalho.h"

#include "janelasmovimentos.h"

namespace bovanta {

void RegistrarJanelasRebanho()
{
    RegistroJanelas &r = RegistroJanelas::global();
    r.registrar(QStringLiteral("TfmInventarios"),
                [](QWidget *pai) -> QDialog * {
                    return dmBovanta ? new TfmInventarios(dmBovanta->qrInv, pai) : nullptr;
                });
    // The session list and the weighings list are freed when closed; the
    // weighing window is kept.
    r.registrar(QStringLiteral("TfmSESSOES_TRABALHO"), [](QWidget *pai) -> QDialog * {
        if (!dmBovanta)
            return nullptr;
        auto *j = new TfmSESSOES_TRABALHO(dmBovanta->qrSPE, dmBovanta->curExportarSessao, pai);
        j->setAttribute(Qt::WA_DeleteOnClose);
        return j;
    });
    r.registrar(QStringLiteral("TfmPESAGENS"), [](QWidget *pai) -> QDialog * {
        if (!dmBovanta)
            return nullptr;
        auto *j = new TfmPESAGENS(dmBovanta->qrPES, dmBovanta->qrSPE, pai);
        j->setAttribute(Qt::WA_DeleteOnClose);
        return j;
    });
    r.registrar(QStringLiteral("TfmCADPESAGENS"), [](QWidget *pai) -> QDialog * {
        return dmBovanta ? new TfmCADPESAGENS(dmBovanta->qrPES, pai) : nullptr;
    });
    // The kind comes from the menu item that opens the list.
    r.registrar(QStringLiteral("TfmMOVIMENTACOES"), [](QWidget *pai) -> QDialog * {
        return dmBovanta ? new TfmMOVIMENTACOES(dmBovanta->qrMOV, TipoChamada, pai) : nullptr;
    });

    // Internal movements, entries and exits, deaths.
    RegistrarJanelasMovimentos();
}

} // namespace bovanta
