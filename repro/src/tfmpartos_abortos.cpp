/*
 * Turns the shared births list into the abortions list: the constructor sets its name and
 * TipoChamada, and criarEntrada opens the abortion entry.
 */
#include "tfmpartos_abortos.h"

#include "base/variaveis.h"
#include "tfmcadabortos.h"

namespace bovanta {

TfmPARTOS_ABORTOS::TfmPARTOS_ABORTOS(Consulta *qrABO, Consulta *qrSPE, QWidget *pai)
    : ListaPartos(true, 226, qrABO, qrSPE, pai)
{
    setObjectName(QStringLiteral("fmPARTOS_ABORTOS"));
    TipoChamada = 2;
}

EntradaParto *TfmPARTOS_ABORTOS::criarEntrada()
{
    return new TfmCADABORTOS(dados(), sessoes(), this);
}

} // namespace bovanta
