#pragma once
// The backup dialog: folder and name of the backup, then the backup itself.
#include "maintenance/herdsafe/copiaseguranca.h"

#include <QDialog>
#include <functional>
#include "core/base/classesqt.h"

namespace bovanta::herdsafe {

class TfmCOPSEG_BACKUP : public QDialog
{
    Q_OBJECT
public:
    TfmCOPSEG_BACKUP(const ServicoCopiaSeguranca &servico, QWidget *pai = nullptr);

    // The clock of the offered name (tests set it).
    std::function<QDate()> hoje = [] { return QDate::currentDate(); };
    // Shows the folder picker; tests answer it.
    std::function<int(QDialog &)> executarDialogo = [](QDialog &d) { return d.exec(); };

    // Offers the default name for today.
    void preparar();
    // F1: the folder picker; its OK puts the folder in edLOCAL.
    void escolherPasta();
    // F2: checks the name and runs the backup. Closes with OK when the backup
    // is done; a refusal or a failure leaves the dialog open, except when the
    // main program is running (the dialog closes; see resultado()).
    void iniciar();

    QString pasta() const;
    QString nome() const;
    const ResultadoCopia &resultado() const { return m_resultado; }

    QLabel *lbPATH;
    QLineEdit *edLOCAL;
    QLabel *lbNOME;
    QLineEdit *edNOME;
    QPushButton *btPATH;
    QPushButton *btINI;
    QPushButton *btFEC;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    const ServicoCopiaSeguranca &m_servico;
    ResultadoCopia m_resultado;
};

} // namespace bovanta::herdsafe
