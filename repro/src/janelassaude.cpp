/*
 * Registers the health, body-measure and milk windows in the global registry under their class
 * names. Each factory builds the window with only its parent and returns null while the central
 * data module does not exist. Unlike the reproduction factories, nothing here marks these windows
 * to be deleted on close.
 */
#include "janelassaude.h"

#include "dados/dmbovanta.h"
#include "janelas/registrojanelas.h"
#include "tfmeventosmedidas.h"
#include "tfmeventossanitarios.h"
#include "tfmmoveventossanitarios.h"
#include "tfmproducaoleite.h"

namespace bovanta {

namespace {

// The class name string is the key callers look the window up by, so it has to match exactly; T
// must be constructible from a parent widget alone.
template <typename T>
void registrar(RegistroJanelas &r, const char *classe)
{
    // The windows work on the central data module's data sets.
    r.registrar(QLatin1String(classe), [](QWidget *pai) -> QDialog * { return dmBovanta ? new T(pai) : nullptr; });
}

} // namespace

void RegistrarJanelasSaude()
{
    RegistroJanelas &r = RegistroJanelas::global();
    registrar<TfmEVENTOS_SANITARIOS>(r, "TfmEVENTOS_SANITARIOS");
    registrar<TfmCADEVENTOS_SANITARIOS>(r, "TfmCADEVENTOS_SANITARIOS");
    registrar<TfmMOV_EVENTOS_SANITARIOS>(r, "TfmMOV_EVENTOS_SANITARIOS");
    registrar<TfmCAD_MOV_EVENTOS_SANITARIOS>(r, "TfmCAD_MOV_EVENTOS_SANITARIOS");
    registrar<TfmEVENTOS_MEDIDAS>(r, "TfmEVENTOS_MEDIDAS");
    registrar<TfmCADEVENTOS_MEDIDAS>(r, "TfmCADEVENTOS_MEDIDAS");
    registrar<TfmMOV_EVENTOS_MEDIDAS>(r, "TfmMOV_EVENTOS_MEDIDAS");
    registrar<TfmCAD_MOV_EVENTOS_MEDIDAS>(r, "TfmCAD_MOV_EVENTOS_MEDIDAS");
    registrar<TfmALT_MOV_EVENTOS_MEDIDAS>(r, "TfmALT_MOV_EVENTOS_MEDIDAS");
    registrar<TformProducaoLeite>(r, "TformProducaoLeite");
    registrar<TformProducaoLeiteCadastro>(r, "TformProducaoLeiteCadastro");
}

} // namespace bovanta
