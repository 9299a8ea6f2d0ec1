#pragma once
// The save, cancel and close flow the editor dialogs of one row share: F1
// saves, F2, Esc and the close box drop the row's changes; RetornoDialogo is
// 1 after a save and 0 otherwise. The window keeps its own rules, its save
// and its widgets; what it does on each key is its gravar() and cancelar().
#include <QDialog>

class QKeyEvent;
class QPushButton;
class QSqlError;

namespace bovanta {

class Consulta;

class DialogoEdicao : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    // F1: true when the row was stored (the window then closes).
    virtual bool gravar() = 0;
    // F2: the row's changes are dropped and the window closes.
    virtual void cancelar() = 0;
    // The close box and Esc cancel the row as F2 does.
    void reject() override;

protected:
    // A new showing: not closing, and the checks on leaving a field are on
    // again (CancelandoEdicao).
    void iniciarEdicao();
    // F1 and F2 without modifiers, each only while its button (when given)
    // is enabled.
    bool teclaEdicao(QKeyEvent *evento, const QPushButton *btGRA, const QPushButton *btCAN = nullptr);
    // After a save that wrote nothing (the error was shown): a row that
    // cannot be written at all, or one read again after a failed commit,
    // leaves nothing to correct here, so it is dropped and the window closes;
    // otherwise the row stays for the user to correct.
    void falhaAoGravar(Consulta &dados, const QSqlError &erro);
    // Drops the changes of the row being inserted or edited, with
    // CancelandoEdicao set.
    static void descartar(Consulta *dados);
    void fechar(int retorno, int resultado);

private:
    bool m_encerrando = false;
};

} // namespace bovanta
