#pragma once
// The abortions list: every abortion (never a birth), searched as the
// births list; F1 a new abortion, F2 shows one (an abortion is never
// changed), F3 delete, which reopens the aborted covering.
#include "repro/listapartos.h"

namespace bovanta {

class TfmPARTOS_ABORTOS : public ListaPartos
{
    Q_OBJECT
public:
    // qrABO: the abortions; qrSPE: the work sessions (session of an
    // estimated covering), may be null.
    TfmPARTOS_ABORTOS(Consulta *qrABO, Consulta *qrSPE, QWidget *pai = nullptr);

    // The main menu locked the main window's buttons; closing unlocks them.
    void done(int resultado) override;

protected:
    EntradaParto *criarEntrada() override;
};

} // namespace bovanta
