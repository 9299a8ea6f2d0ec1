/*
 * Registers the movement and death windows in the global window registry by class name, so they
 * can be opened from a name such as the ones DestinoDaSessao returns. Each factory builds its
 * window over a query of the data module, chosen by a member pointer, and returns null when
 * dmBovanta is not set. TfmMANEJO gets the connection name instead of a query.
 */
#include "janelasmovimentos.h"

#include "tfmcad_mov_interna.h"
#include "tfmcadmortes.h"
#include "tfmmovimentacao_curral.h"
#include "tfmmanejo.h"

#include "dados/dmbovanta.h"
#include "janelas/registrojanelas.h"

namespace bovanta {

namespace {

// Binds a member pointer, not a query, so the query is looked up each time the window opens, from
// whatever dmBovanta holds then.
template <class Janela>
FabricaJanela sobre(Consulta *TdmBovanta::*consulta)
{
    return [consulta](QWidget *pai) -> QDialog * {
        return dmBovanta ? new Janela(dmBovanta->*consulta, pai) : nullptr;
    };
}

} // namespace

void RegistrarJanelasMovimentos()
{
    RegistroJanelas &r = RegistroJanelas::global();
    r.registrar(QStringLiteral("TfmCADMOVIMENTACOES_CATEGORIAS"), sobre<TfmCADMOVIMENTACOES_CATEGORIAS>(&TdmBovanta::qrMOV));
    r.registrar(QStringLiteral("TfmCADMOVIMENTACOES_LOTES"), sobre<TfmCADMOVIMENTACOES_LOTES>(&TdmBovanta::qrMOV));
    r.registrar(QStringLiteral("TfmCADMOVIMENTACOES_LOCAIS"), sobre<TfmCADMOVIMENTACOES_LOCAIS>(&TdmBovanta::qrMOV));
    r.registrar(QStringLiteral("TfmCad_Mov_Interna_Locais"), sobre<TfmCad_Mov_Interna_Locais>(&TdmBovanta::qrMOV));
    r.registrar(QStringLiteral("TfmCad_Mov_Interna_Rebanhos"), sobre<TfmCad_Mov_Interna_Rebanhos>(&TdmBovanta::qrMOV));
    r.registrar(QStringLiteral("TfmMOVIMENTACAO_CURRAL"), sobre<TfmMOVIMENTACAO_CURRAL>(&TdmBovanta::qrEXT));
    r.registrar(QStringLiteral("TfmCAD_MOV_ENT_SAI"), sobre<TfmCAD_MOV_ENT_SAI>(&TdmBovanta::qrEXT));
    r.registrar(QStringLiteral("TfmCADMORTES"), sobre<TfmCADMORTES>(&TdmBovanta::qrDAD_SAN));
    r.registrar(QStringLiteral("TfmMANEJO"), [](QWidget *pai) -> QDialog * {
        return dmBovanta ? new TfmMANEJO(dmBovanta->nomeConexao(), pai) : nullptr;
    });
}

} // namespace bovanta
