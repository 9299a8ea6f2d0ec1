/*
 * Builds the about box: the program name in bold, six points larger than the label's font, and the
 * full version from LerVersaoCompleta in both the title and a label. The button and F1 both accept
 * the dialog.
 */
#include "core/janelas/tfmsobre.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/base/versao.h"
#include "core/janelas/widgetsjanela.h"
#include "core/janelas/teclas.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

TfmSOBRE::TfmSOBRE(QWidget *pai) : QDialog(pai)
{
    setObjectName(QStringLiteral("fmSOBRE"));
    setWindowTitle(TextoIdioma(448) + QStringLiteral(" - ") + LerVersaoCompleta());
    lbNOME = CriarWidget<QLabel>(this, "lbNOME", QStringLiteral("BOVANTA"));
    QFont fonte = lbNOME->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 6);
    lbNOME->setFont(fonte);
    lbVERSAO = CriarWidget<QLabel>(this, "lbVERSAO", QStringLiteral("V ") + LerVersaoCompleta());
    btOK = CriarWidget<QPushButton>(this, "btOK", TextoIdioma(152));
    // Not auto-default, so it does not become the dialog's default button just by having focus.
    btOK->setAutoDefault(false);
    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(lbNOME, 0, Qt::AlignHCenter);
    coluna->addWidget(lbVERSAO, 0, Qt::AlignHCenter);
    coluna->addWidget(btOK);
    Colorir(this, CorCadastro);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    AtalhoF1(this, [this] { accept(); });
}

} // namespace bovanta
