/*
 * Registers the health, body measure and milk windows by class name, each declared as needing the
 * central data module. All eleven use the template form of registrar, so each window is built by
 * its type with no per-window factory.
 */
#include "repro/janelassaude.h"

#include "core/dados/dmbovanta.h"
#include "core/janelas/registrojanelas.h"
#include "repro/tfmeventosmedidas.h"
#include "repro/tfmeventossanitarios.h"
#include "repro/tfmmoveventossanitarios.h"
#include "repro/tfmproducaoleite.h"

namespace bovanta {

void RegistrarJanelasSaude()
{
    RegistroJanelas &r = RegistroJanelas::global();
    // The windows work on the central data module's data sets.
    constexpr auto Dados = RegistroJanelas::Exige::ModuloDados;
    r.registrar<TfmEVENTOS_SANITARIOS>(QStringLiteral("TfmEVENTOS_SANITARIOS"), Dados);
    r.registrar<TfmCADEVENTOS_SANITARIOS>(QStringLiteral("TfmCADEVENTOS_SANITARIOS"), Dados);
    r.registrar<TfmMOV_EVENTOS_SANITARIOS>(QStringLiteral("TfmMOV_EVENTOS_SANITARIOS"), Dados);
    r.registrar<TfmCAD_MOV_EVENTOS_SANITARIOS>(QStringLiteral("TfmCAD_MOV_EVENTOS_SANITARIOS"), Dados);
    r.registrar<TfmEVENTOS_MEDIDAS>(QStringLiteral("TfmEVENTOS_MEDIDAS"), Dados);
    r.registrar<TfmCADEVENTOS_MEDIDAS>(QStringLiteral("TfmCADEVENTOS_MEDIDAS"), Dados);
    r.registrar<TfmMOV_EVENTOS_MEDIDAS>(QStringLiteral("TfmMOV_EVENTOS_MEDIDAS"), Dados);
    r.registrar<TfmCAD_MOV_EVENTOS_MEDIDAS>(QStringLiteral("TfmCAD_MOV_EVENTOS_MEDIDAS"), Dados);
    r.registrar<TfmALT_MOV_EVENTOS_MEDIDAS>(QStringLiteral("TfmALT_MOV_EVENTOS_MEDIDAS"), Dados);
    // The milk production list and its entry follow the same rule as the sanitary and measure
    // windows.
    r.registrar<TformProducaoLeite>(QStringLiteral("TformProducaoLeite"), Dados);
    r.registrar<TformProducaoLeiteCadastro>(QStringLiteral("TformProducaoLeiteCadastro"), Dados);
}

} // namespace bovanta
