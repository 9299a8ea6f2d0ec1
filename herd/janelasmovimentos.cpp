/*
 * Registers the movement windows by name in the global RegistroJanelas: one internal-movement
 * editor per ConfiguracaoEditorMovimento, plus the chute, entry/exit, death and handling windows.
 * The lambdas shown give null while dmBovanta does not exist.
 */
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
    for (const ConfiguracaoEditorMovimento &editor : EditoresMovimentoInterno())
        r.registrar(QLatin1String(editor.janela), [config = &editor](QWidget *pai) -> QDialog * {
            return dmBovanta ? new TfmCad_Mov_Interna(*config, dmBovanta->qrMOV, pai) : nullptr;
        });
    r.registrar<TfmMOVIMENTACAO_CURRAL>(QStringLiteral("TfmMOVIMENTACAO_CURRAL"), &TdmBovanta::qrEXT);
    r.registrar<TfmCAD_MOV_ENT_SAI>(QStringLiteral("TfmCAD_MOV_ENT_SAI"), &TdmBovanta::qrEXT);
    r.registrar<TfmCADMORTES>(QStringLiteral("TfmCADMORTES"), &TdmBovanta::qrDAD_SAN);
    r.registrar(QStringLiteral("TfmMANEJO"), [](QWidget *pai) -> QDialog * {
        return dmBovanta ? new TfmMANEJO(dmBovanta->nomeConexao(), pai) : nullptr;
    });
}

} // namespace bovanta
