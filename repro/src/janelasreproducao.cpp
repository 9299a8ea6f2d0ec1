/*
 * Registers the reproduction windows in the global window registry under their class names, then
 * registers the health windows as well. Each factory builds a dialog over the central data
 * module's data sets and marks it to be deleted when it closes. A factory returns null when the
 * data module does not exist, so anyone asking the registry for one of these windows must handle
 * getting nothing back.
 */
#include "janelasreproducao.h"

#include "dados/dmbovanta.h"
#include "janelas/registrojanelas.h"
#include "janelassaude.h"
#include "tfmcadcoberturas.h"
#include "tfmcaddiagnosticos.h"
#include "tfmcoberturas.h"
#include "tfmdiagnosticos.h"
#include "tfmtmpgestacao.h"

namespace bovanta {

namespace {

// Windows of this subsystem are made for one use and released when they
// close (the next use starts fresh).
template <typename F>
FabricaJanela descartavel(F criar)
{
    // The data module is checked when a window is asked for, not at registration, because every
    // lambda dereferences dmBovanta and registration runs before that check matters.
    return [criar](QWidget *pai) -> QDialog * {
        if (!dmBovanta)
            return nullptr;
        QDialog *j = criar(pai);
        // Qt deletes the dialog once it closes, so a caller must not use or delete the pointer
        // after the window is closed.
        j->setAttribute(Qt::WA_DeleteOnClose);
        return j;
    };
}

} // namespace

void RegistrarJanelasReproducao()
{
    RegistroJanelas &r = RegistroJanelas::global();
    r.registrar(QStringLiteral("TfmCOBERTURAS"),
                descartavel([](QWidget *p) { return new TfmCOBERTURAS(dmBovanta->qrCOB, p); }));
    // The inseminations list works on the same qrCOB data set as the coverings list; TfmCOBERTURAS
    // builds it in its insemination mode.
    r.registrar(QStringLiteral("TfmINSEMINACOES"),
                descartavel([](QWidget *p) { return new TfmINSEMINACOES(dmBovanta->qrCOB, p); }));
    r.registrar(QStringLiteral("TfmDIAGNOSTICOS"),
                descartavel([](QWidget *p) { return new TfmDIAGNOSTICOS(dmBovanta->qrDIA, dmBovanta->qrSPE, p); }));
    r.registrar(QStringLiteral("TfmCADCOBERTURAS"),
                descartavel([](QWidget *p) { return new TfmCADCOBERTURAS(dmBovanta->qrCOB, p); }));
    r.registrar(QStringLiteral("TfmCADINSEMINACOES"),
                descartavel([](QWidget *p) { return new TfmCADINSEMINACOES(dmBovanta->qrCOB, p); }));
    r.registrar(QStringLiteral("TfmCADDIAGNOSTICOS"),
                descartavel([](QWidget *p) { return new TfmCADDIAGNOSTICOS(dmBovanta->qrDIA, dmBovanta->qrSPE, p); }));
    // This window is given the connection name instead of one of the module's data sets.
    r.registrar(QStringLiteral("TfmTMPGESTACAO"),
                descartavel([](QWidget *p) { return new TfmTMPGESTACAO(dmBovanta->nomeConexao(), p); }));
    // -- health, body measures and milk --
    RegistrarJanelasSaude();
}

} // namespace bovanta
