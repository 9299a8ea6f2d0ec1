#pragma once
// The births list: every birth (never an abortion), searched by the dam's
// internal number or name or by a period; F1 a new birth, F2 edit (view
// only with message 222 for a dead or sold dam), F3 delete, which reopens
// the birth's covering.
#include "repro/listapartos.h"

namespace bovanta {

class TfmPARTOS : public ListaPartos
{
    Q_OBJECT
public:
    // qrPAR: the births; qrSPE: the work sessions (session of an estimated
    // covering and of a calf's weighing), may be null; qrANI: the animals
    // a calf is registered in.
    TfmPARTOS(Consulta *qrPAR, Consulta *qrSPE, Consulta *qrANI, QWidget *pai = nullptr);

protected:
    EntradaParto *criarEntrada() override;

private:
    Consulta *m_animais;
};

} // namespace bovanta
