/*
 * Builds a modal prompt that shows a read-only description and asks for one code, then hands back
 * what was typed. perguntar and perguntarOuCancelar both fill the dialog through preparar and then
 * run exec. Only perguntarOuCancelar shows the Cancel button and sets podeCancelar_, which the
 * header's reject override checks, so a plain perguntar cannot be closed with Esc or Cancel. Both
 * the flag and the button are reset after the run, so a later perguntar on the same object is
 * again OK-only.
 */
#include "register/tfmcadgeral.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/textos.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

TfmCadGeral::TfmCadGeral(QWidget *pai)
    : QDialog(pai)
{
    setObjectName(QStringLiteral("fmCadGeral"));
    edDesc = CriarEdit(this, "edDesc");
    edDesc->setReadOnly(true);
    // The description is shown for reading only, greyed to set it apart from the code that is
    // typed.
    ColorirEdit(edDesc, QColor(Qt::lightGray));
    edCod = CriarEdit(this, "edCod");
    TornarMaiusculo(edDesc);
    TornarMaiusculo(edCod);
    lbCad = CriarRotulo(this, "lbCad", TextoIdioma(878), edCod);
    Button1 = CriarBotao(this, "Button1", QStringLiteral("OK"));
    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(edDesc);
    coluna->addWidget(lbCad);
    coluna->addWidget(edCod);
    coluna->addWidget(Button1);
    btCancelar = CriarBotao(this, "btCancelar", TextoIdioma(566));
    // Hidden by default; perguntarOuCancelar shows it only for its own run.
    btCancelar->hide();
    coluna->addWidget(btCancelar);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // This reaches the reject override, which ignores it unless podeCancelar_ is set.
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmCadGeral::preparar(const QString &titulo, const QString &descricao, const QString &codigoProposto,
                           int tamanhoMaximo, const QString &rotulo)
{
    setWindowTitle(titulo);
    edDesc->setText(descricao.toUpper());
    // Zero or less keeps whatever limit the edit already has, including one left by an earlier
    // call.
    if (tamanhoMaximo > 0)
        edCod->setMaxLength(tamanhoMaximo);
    // Set after the limit, so a longer proposal is cut by QLineEdit: with a limit of 3, "abcd"
    // shows as "ABC".
    edCod->setText(codigoProposto.toUpper());
    lbCad->setText(rotulo.isEmpty() ? TextoIdioma(878) : rotulo);
    edCod->setFocus();
}

QString TfmCadGeral::perguntar(const QString &titulo, const QString &descricao, const QString &codigoProposto,
                               int tamanhoMaximo, const QString &rotulo)
{
    preparar(titulo, descricao, codigoProposto, tamanhoMaximo, rotulo);
    exec();
    // Read whatever way exec ended; here only OK can end it, since reject is blocked.
    return edCod->text();
}

std::optional<QString> TfmCadGeral::perguntarOuCancelar(const QString &titulo, const QString &descricao,
                                                        const QString &codigoProposto, int tamanhoMaximo,
                                                        const QString &rotulo)
{
    podeCancelar_ = true;
    btCancelar->show();
    preparar(titulo, descricao, codigoProposto, tamanhoMaximo, rotulo);
    const int resultado = exec();
    // Reset after exec so the same dialog used later through perguntar cannot be cancelled.
    podeCancelar_ = false;
    btCancelar->hide();
    if (resultado != QDialog::Accepted)
        return std::nullopt;
    return edCod->text();
}

} // namespace bovanta
