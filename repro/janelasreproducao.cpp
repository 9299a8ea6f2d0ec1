/*
 * Makes the reproduction windows known to the window registry by class name, in two ways. The
 * template form takes the TdmBovanta member holding the window's data set. fabrica wraps a lambda
 * that builds the window from dmBovanta's data sets. Health, body measure and milk windows are
 * registered last through RegistrarJanelasSaude.
 */
#include "repro/janelasreproducao.h"

#include "core/dados/dmbovanta.h"
#include "core/janelas/registrojanelas.h"
#include "repro/janelassaude.h"
#include "repro/tfmcadcoberturas.h"
#include "repro/tfmcaddiagnosticos.h"
#include "repro/tfmcoberturas.h"
#include "repro/tfmdiagnosticos.h"
#include "repro/tfmtmpgestacao.h"
// -- births and abortions --
#include "repro/tfmcadabortos.h"
#include "repro/tfmcadpartos.h"
#include "repro/tfmpartos.h"
#include "repro/tfmpartos_abortos.h"
// -- end of births and abortions --

namespace bovanta {

namespace {

// dmBovanta is checked each time a window is made, not at registration, so registering may run
// before the data module exists; until then the factory returns null.
template <typename F>
FabricaJanela fabrica(F criar)
{
    return [criar](QWidget *pai) -> QDialog * { return dmBovanta ? criar(pai) : nullptr; };
}

} // namespace

void RegistrarJanelasReproducao()
{
    RegistroJanelas &r = RegistroJanelas::global();
    // The same qrCOB data set serves the covering and insemination lists and their entries.
    r.registrar<TfmCOBERTURAS>(QStringLiteral("TfmCOBERTURAS"), &TdmBovanta::qrCOB);
    r.registrar<TfmINSEMINACOES>(QStringLiteral("TfmINSEMINACOES"), &TdmBovanta::qrCOB);
    r.registrar(QStringLiteral("TfmDIAGNOSTICOS"),
                fabrica([](QWidget *p) { return new TfmDIAGNOSTICOS(dmBovanta->qrDIA, dmBovanta->qrSPE, p); }));
    r.registrar<TfmCADCOBERTURAS>(QStringLiteral("TfmCADCOBERTURAS"), &TdmBovanta::qrCOB);
    r.registrar<TfmCADINSEMINACOES>(QStringLiteral("TfmCADINSEMINACOES"), &TdmBovanta::qrCOB);
    r.registrar(QStringLiteral("TfmCADDIAGNOSTICOS"),
                fabrica([](QWidget *p) { return new TfmCADDIAGNOSTICOS(dmBovanta->qrDIA, dmBovanta->qrSPE, p); }));
    // The gestation window gets only the connection name, not a data set.
    r.registrar(QStringLiteral("TfmTMPGESTACAO"),
                fabrica([](QWidget *p) { return new TfmTMPGESTACAO(dmBovanta->nomeConexao(), p); }));
    // -- births and abortions --
    r.registrar(QStringLiteral("TfmPARTOS"), fabrica([](QWidget *p) {
                    // The birth windows also receive qrANI; the abortion windows get only their
                    // own data set and the sessions.
                    return new TfmPARTOS(dmBovanta->qrPAR, dmBovanta->qrSPE, dmBovanta->qrANI, p);
                }));
    r.registrar(QStringLiteral("TfmCADPARTOS"), fabrica([](QWidget *p) {
                    return new TfmCADPARTOS(dmBovanta->qrPAR, dmBovanta->qrSPE, dmBovanta->qrANI, p);
                }));
    r.registrar(QStringLiteral("TfmPARTOS_ABORTOS"),
                fabrica([](QWidget *p) { return new TfmPARTOS_ABORTOS(dmBovanta->qrABO, dmBovanta->qrSPE, p); }));
    r.registrar(QStringLiteral("TfmCADABORTOS"),
                fabrica([](QWidget *p) { return new TfmCADABORTOS(dmBovanta->qrABO, dmBovanta->qrSPE, p); }));
    // -- end of births and abortions --
    // -- health, body measures and milk --
    RegistrarJanelasSaude();
}

} // namespace bovanta
