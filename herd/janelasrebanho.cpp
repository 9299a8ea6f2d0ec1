#include "herd/janelasrebanho.h"

#include "core/dados/dmbovanta.h"
#include "core/janelas/registrojanelas.h"
#include "core/base/variaveis.h"
#include "herd/tfmcadpesagens.h"
#include "herd/tfminventarios.h"
#include "herd/tfmmovimentacoes.h"
#include "herd/tfmpesagens.h"
#include "herd/tfmsessoes_trabalho.h"

#include "herd/janelasmovimentos.h"

namespace bovanta {

namespace {

// A window made on the central data module once it exists, freed when it
// is closed.
void RegistrarLiberadaAoFechar(RegistroJanelas &r, const QString &classe,
                               std::function<QDialog *(TdmBovanta &dm, QWidget *pai)> fazer)
{
    r.registrar(classe, [fazer = std::move(fazer)](QWidget *pai) -> QDialog * {
        if (!dmBovanta)
            return nullptr;
        QDialog *j = fazer(*dmBovanta, pai);
        j->setAttribute(Qt::WA_DeleteOnClose);
        return j;
    });
}

} // namespace

void RegistrarJanelasRebanho()
{
    RegistroJanelas &r = RegistroJanelas::global();
    r.registrar<TfmInventarios>(QStringLiteral("TfmInventarios"), &TdmBovanta::qrInv);
    // The session list and the weighings list are freed when closed; the
    // weighing window is kept.
    RegistrarLiberadaAoFechar(r, QStringLiteral("TfmSESSOES_TRABALHO"), [](TdmBovanta &dm, QWidget *pai) {
        return new TfmSESSOES_TRABALHO(dm.qrSPE, dm.curExportarSessao, pai);
    });
    RegistrarLiberadaAoFechar(r, QStringLiteral("TfmPESAGENS"), [](TdmBovanta &dm, QWidget *pai) {
        return new TfmPESAGENS(dm.qrPES, dm.qrSPE, pai);
    });
    r.registrar<TfmCADPESAGENS>(QStringLiteral("TfmCADPESAGENS"), &TdmBovanta::qrPES);
    // The kind comes from the menu item that opens the list.
    r.registrar(QStringLiteral("TfmMOVIMENTACOES"), [](QWidget *pai) -> QDialog * {
        return dmBovanta ? new TfmMOVIMENTACOES(dmBovanta->qrMOV, TipoChamada, pai) : nullptr;
    });

    // Internal movements, entries and exits, deaths.
    RegistrarJanelasMovimentos();
}

} // namespace bovanta
