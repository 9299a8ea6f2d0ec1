#pragma once
// The restore dialog: a backup file (*.fbk) picked from a drive and folder,
// its date, and the restore itself after a confirmation.
#include "maintenance/herdsafe/copiaseguranca.h"

#include <QDateTime>
#include <QDialog>
#include "core/base/classesqt.h"

namespace bovanta::herdsafe {

class TfmCOPSEG_RESTORE : public QDialog
{
    Q_OBJECT
public:
    TfmCOPSEG_RESTORE(const ServicoCopiaSeguranca &servico, QWidget *pai = nullptr);

    // Shows the folders of the drive holding `pasta` and the backups in it.
    void abrirPasta(const QString &pasta);
    // An existing backup file shows its path and date and enables F1;
    // anything else clears them and disables F1.
    void selecionarArquivo(const QString &arquivo);
    // F1: asks message 123; on Yes runs the restore. Closes with OK when the
    // restore is done, with Cancel otherwise (after its message).
    void iniciar();

    QString copia() const { return m_copia; }
    QDateTime dataCopia() const { return m_data; }
    const ResultadoCopia &resultado() const { return m_resultado; }

    QLabel *lbTIT;
    QComboBox *cbUNI;
    QTreeView *tvPASTAS;
    QListView *lvARQ;
    QLabel *lbFBK;
    QLineEdit *edFBK;
    QLabel *lbDATA;
    QLineEdit *edDATA;
    QPushButton *btINI;
    QPushButton *btCAN;

private:
    const ServicoCopiaSeguranca &m_servico;
    QFileSystemModel *m_pastas;
    QFileSystemModel *m_arquivos;
    QString m_copia;
    QDateTime m_data;
    ResultadoCopia m_resultado;
};

} // namespace bovanta::herdsafe
