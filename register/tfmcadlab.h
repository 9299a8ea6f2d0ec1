#pragma once
// The laboratory editor: the shared code/description editor with the
// laboratory's captions (the description is its name) and the code's colour
// telling a new row from an existing one.
#include "register/tfmgeral.h"

namespace bovanta {

class TfmCADLAB : public TfmGERAL
{
    Q_OBJECT
public:
    explicit TfmCADLAB(QWidget *pai = nullptr);

    // qrLAB inserting or editing a row; gives RetornoDialogo.
    int executar(Consulta *qrLAB, const QString &titulo);
};

} // namespace bovanta
