/*
 * Births list on ListaPartos whose entries are TfmCADPARTOS built from the list's data and
 * sessions and the animals data set it keeps.
 */
#include "repro/tfmpartos.h"

#include "repro/tfmcadpartos.h"

namespace bovanta {

TfmPARTOS::TfmPARTOS(Consulta *qrPAR, Consulta *qrSPE, Consulta *qrANI, QWidget *pai)
    : ListaPartos(false, 219, qrPAR, qrSPE, pai), m_animais(qrANI)
{
    setObjectName(QStringLiteral("fmPARTOS"));
}

EntradaParto *TfmPARTOS::criarEntrada()
{
    return new TfmCADPARTOS(dados(), sessoes(), m_animais, this);
}

} // namespace bovanta
