#pragma once
// The login dialog: the own farm, the login and the password. Closes with
// Accepted once the password is right; cancelling ends the program.
#include "core/regras/login.h"

#include <QDialog>
#include <QPointer>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmNOVA_FAZENDA;

class TfmLOGIN : public QDialog
{
    Q_OBJECT
public:
    // pastaPrograma: where configuracoes.ini keeps the last choices.
    TfmLOGIN(QSqlDatabase banco, const QString &pastaPrograma, QWidget *pai = nullptr);

    QComboBox *cbFAZ;
    QComboBox *cbLOG;
    QLineEdit *edSEN;
    QLabel *lbERR;
    QProgressBar *pbPROG;
    QPushButton *btPRO;
    QPushButton *btCAN;
    QPushButton *btFAZ;   // new farm database: not shown, reached by F3

    // The own farms in the order of the farm combo.
    const QList<FazendaPropria> &fazendas() const { return fazendas_; }
    QString login() const;
    QString fazenda() const;
    // ID_ORIGEM_DESTINO of the own farm chosen (codes need not be unique);
    // 0 when none is chosen.
    int idFazenda() const;

    // Prosseguir: checks the farm and the password; on success remembers the
    // choices, sets CodigoFazenda and ListaIdFazendas and accepts. A database
    // error is shown and the dialog stays open for another attempt; choices
    // that cannot be written to the settings file (a read-only program
    // folder) are reported and the login goes on.
    void prosseguir();

    // F3: a new farm database (TfmNOVA_FAZENDA, made on first use and kept).
    void novaFazenda();
    TfmNOVA_FAZENDA *janelaNovaFazenda();
    // After the new farm database window: the new name is added to the farm
    // list (unless it is there already, in any case of letters), selected,
    // and the password box takes the focus; with no name (cancelled) the
    // farm combo takes the focus. The new database is a separate file: a
    // name that is no own farm of this one is refused by Prosseguir (65).
    void aposNovaFazenda(const QString &nome);

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void verificarEAceitar();
    void habilitarEntradas(bool habilitar);

    ServicoLogin servico_;
    QString pasta_;
    QList<FazendaPropria> fazendas_;
    QPointer<TfmNOVA_FAZENDA> novaFazenda_;
};

} // namespace bovanta
