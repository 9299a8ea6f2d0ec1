#pragma once
// The abortion entry: one abortion of a dam (entradaparto.h), a PARTOS row
// of type 8 whose covering becomes aborted ('4'), or an estimated covering
// when the dam has none. Only a new abortion is editable; an existing one
// opens for viewing.
#include "repro/entradaparto.h"

namespace bovanta {

class TfmCADABORTOS : public EntradaParto
{
    Q_OBJECT
public:
    // qrABO: the abortions; qrSPE: the work sessions (the session of an
    // estimated covering), may be null.
    TfmCADABORTOS(Consulta *qrABO, Consulta *qrSPE, QWidget *pai = nullptr);
};

} // namespace bovanta
