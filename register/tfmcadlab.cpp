/*
 * Laboratory editor on the shared TfmGERAL: the constructor changes the captions, with an asterisk
 * on the code, and executar colours the code before running in Padrao mode.
 */
#include "register/tfmcadlab.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <QLabel>
#include <QLineEdit>

namespace bovanta {

TfmCADLAB::TfmCADLAB(QWidget *pai)
    : TfmGERAL(pai)
{
    setObjectName(QStringLiteral("fmCADLAB"));
    lbCOD->setText(TextoIdioma(79) + QStringLiteral(" *"));
    lbDES->setText(TextoIdioma(80));
}

int TfmCADLAB::executar(Consulta *qrLAB, const QString &titulo)
{
    // Required colour only while inserting, when the code can be typed.
    ColorirEdit(edCOD, qrLAB && qrLAB->estado() == Consulta::Inserindo ? CorObrigatorio : CorPadrao);
    return TfmGERAL::executar({qrLAB, titulo, ModoGeral::Padrao});
}

} // namespace bovanta
