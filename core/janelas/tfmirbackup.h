#pragma once
// The hand-over to the backup program: confirming lets go of the farm
// database and starts Herdsafe from the program folder; the main program ends
// only once Herdsafe has started. When it cannot start, the reason is shown,
// the database is taken back and the window stays open.
#include "core/regras/entregabackup.h"

#include <QDialog>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmIrBackup : public QDialog
{
    Q_OBJECT
public:
    TfmIrBackup(const QString &pastaPrograma, PassosEntregaBackup passos, QWidget *pai = nullptr);

    IniciadorDesanexado iniciar = IniciarDesanexado;

    QLabel *lbMSG;
    QPushButton *btOK, *btCAN;

    // F1: true when Herdsafe started (the window has then closed with OK).
    bool confirmar();

private:
    QString m_pasta;
    PassosEntregaBackup m_passos;
};

} // namespace bovanta
