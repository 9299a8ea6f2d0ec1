#pragma once
// A dialog that asks for one code for a given description (the caller sets
// the proposed code, its maximum length, the description and the prompt, and
// reads the code afterwards). It checks nothing; its OK button closes it.
#include <QDialog>
#include <optional>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmCadGeral : public QDialog
{
    Q_OBJECT
public:
    explicit TfmCadGeral(QWidget *pai = nullptr);

    QLineEdit *edDesc;   // read-only
    QLineEdit *edCod;
    QLabel *lbCad;
    QPushButton *Button1;

    // Fills the dialog for one question and runs it; gives the code typed.
    QString perguntar(const QString &titulo, const QString &descricao, const QString &codigoProposto,
                      int tamanhoMaximo, const QString &rotulo);

    // The same with a Cancel button (shown only here; Esc cancels too):
    // nullopt when the user cancels.
    std::optional<QString> perguntarOuCancelar(const QString &titulo, const QString &descricao,
                                               const QString &codigoProposto, int tamanhoMaximo,
                                               const QString &rotulo);
    QPushButton *btCancelar;

    // Only the OK button closes the dialog: the caller needs a code back
    // (unless it asked with perguntarOuCancelar).
    void reject() override
    {
        if (podeCancelar_)
            QDialog::reject();
    }

private:
    void preparar(const QString &titulo, const QString &descricao, const QString &codigoProposto,
                  int tamanhoMaximo, const QString &rotulo);
    bool podeCancelar_ = false;
};

} // namespace bovanta
