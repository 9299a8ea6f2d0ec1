#pragma once
// The edit window of one staff member: the row of qrFUN that the staff list
// has put into insert or edit state. The stored password is never loaded:
// a row without one takes a new password in edSENHA; a row with one changes
// it only through TfmTROCA_SENHA. Either way the password's hash is stored
// when the row is saved, in the same transaction.
#include "core/dados/consulta.h"
#include "core/janelas/editorregistro.h"
#include "core/janelas/ligacaocampos.h"

#include <QPointer>
#include <QSqlDatabase>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmTROCA_SENHA;

class TfmCADFUNCIONARIO : public EditorRegistro
{
    Q_OBJECT
public:
    TfmCADFUNCIONARIO(Consulta *qrFUN, QSqlDatabase banco, QWidget *pai = nullptr);

    // The dialog result when the row could not be posted or cancelled.
    static constexpr int ResultadoAbortado = Perdida;

    // The edits and the columns they are bound to (the password is none of them).
    static QList<CampoLigado> campos();

    QLineEdit *edLOGIN, *edNOME, *edENDERECO, *edBAIRRO, *edCIDADE, *edUF, *edCEP, *edTELEFONE,
        *edEMAIL, *edCPF, *edRG;
    QLineEdit *edSENHA;        // a new password; never shows the stored one
    QPushButton *btSENHA;      // change the stored password
    QCheckBox *ckINSEMINADOR;
    QPlainTextEdit *mmOBERVACOES;
    QPushButton *btGRA, *btCAN;

    // F1: required fields, then the row and the password's hash in one
    // transaction; closes with OK. Message 38 lists a missing name.
    bool gravar() override;
    // F2, Esc, the close box: the row's changes are dropped; closes with Cancel.
    void cancelar() override;
    // The change-password button.
    void trocarSenha();

    // The password window, once it was opened.
    TfmTROCA_SENHA *janelaSenha() const;

protected:
    void showEvent(QShowEvent *evento) override;
    void done(int resultado) override;

private:
    Consulta *m_fun;
    QSqlDatabase m_banco;
    LigacaoCampos *m_campos = nullptr;
    QPointer<TfmTROCA_SENHA> m_troca;
};

} // namespace bovanta
