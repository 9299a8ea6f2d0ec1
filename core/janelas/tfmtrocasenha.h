#pragma once
// The password change of the staff member being edited: the current password
// is checked against the stored hash (or against the new password chosen
// earlier in the same edit, not yet saved); the new one is handed back to the
// edit window, which stores its hash when it saves.
#include <QDialog>
#include <QSqlDatabase>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmTROCA_SENHA : public QDialog
{
    Q_OBJECT
public:
    TfmTROCA_SENHA(QSqlDatabase banco, QWidget *pai = nullptr);

    // What is being changed: the row's key and login, and a new password
    // already chosen in this edit (empty when none).
    void preparar(int idFuncionario, const QString &login, const QString &senhaPendente);

    QLineEdit *edUSUARIO;
    QLineEdit *edSENHA_ATUAL;
    QLineEdit *edSENHA_NOVA;
    QPushButton *btOK;
    QPushButton *btCAN;

    // F1: checks the current password; right: closes with OK.
    void confirmar();
    // The new password after OK.
    QString novaSenha() const;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QSqlDatabase m_banco;
    int m_id = 0;
    QString m_pendente;
};

} // namespace bovanta
