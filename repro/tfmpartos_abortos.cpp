/*
 * Abortions list on ListaPartos, with the true flag, whose entries are TfmCADABORTOS over the
 * list's data and sessions; closing it unlocks the main window's buttons.
 */
#include "repro/tfmpartos_abortos.h"

#include "core/base/variaveis.h"
#include "core/janelas/botoes.h"
#include "repro/tfmcadabortos.h"

namespace bovanta {

TfmPARTOS_ABORTOS::TfmPARTOS_ABORTOS(Consulta *qrABO, Consulta *qrSPE, QWidget *pai)
    : ListaPartos(true, 226, qrABO, qrSPE, pai)
{
    setObjectName(QStringLiteral("fmPARTOS_ABORTOS"));
    TipoChamada = 2;
}

void TfmPARTOS_ABORTOS::done(int resultado)
{
    // Unlocked before the base closes the dialog, whatever result it closes with.
    BloquearBotoesPrincipais(false);
    ListaPartos::done(resultado);
}

EntradaParto *TfmPARTOS_ABORTOS::criarEntrada()
{
    return new TfmCADABORTOS(dados(), sessoes(), this);
}

} // namespace bovanta
