#include "herd/janelasmovimentos.h"

#include "herd/tfmcad_mov_interna.h"
#include "herd/tfmcadmortes.h"
#include "herd/tfmmovimentacao_curral.h"
#include "herd/tfmmanejo.h"

#include "core/dados/dmbovanta.h"
#include "core/janelas/registrojanelas.h"

namespace bovanta {

void RegistrarJanelasMovimentos()
{
    RegistroJanelas &r = RegistroJanelas::global();
    r.registrar<TfmCADMOVIMENTACOES_CATEGORIAS>(QStringLiteral("TfmCADMOVIMENTACOES_CATEGORIAS"), &TdmBovanta::qrMOV);
    r.registrar<TfmCADMOVIMENTACOES_LOTES>(QStringLiteral("TfmCADMOVIMENTACOES_LOTES"), &TdmBovanta::qrMOV);
    r.registrar<TfmCADMOVIMENTACOES_LOCAIS>(QStringLiteral("TfmCADMOVIMENTACOES_LOCAIS"), &TdmBovanta::qrMOV);
    r.registrar<TfmCad_Mov_Interna_Locais>(QStringLiteral("TfmCad_Mov_Interna_Locais"), &TdmBovanta::qrMOV);
    r.registrar<TfmCad_Mov_Interna_Rebanhos>(QStringLiteral("TfmCad_Mov_Interna_Rebanhos"), &TdmBovanta::qrMOV);
    r.registrar<TfmMOVIMENTACAO_CURRAL>(QStringLiteral("TfmMOVIMENTACAO_CURRAL"), &TdmBovanta::qrEXT);
    r.registrar<TfmCAD_MOV_ENT_SAI>(QStringLiteral("TfmCAD_MOV_ENT_SAI"), &TdmBovanta::qrEXT);
    r.registrar<TfmCADMORTES>(QStringLiteral("TfmCADMORTES"), &TdmBovanta::qrDAD_SAN);
    r.registrar(QStringLiteral("TfmMANEJO"), [](QWidget *pai) -> QDialog * {
        return dmBovanta ? new TfmMANEJO(dmBovanta->nomeConexao(), pai) : nullptr;
    });
}

} // namespace bovanta
