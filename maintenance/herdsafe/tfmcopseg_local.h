#pragma once
// The folder picker of the backup dialog: a drive (mounted volume) and its
// folders.
#include <QDialog>
#include "core/base/classesqt.h"

namespace bovanta::herdsafe {

class TfmCOPSEG_LOCAL : public QDialog
{
    Q_OBJECT
public:
    explicit TfmCOPSEG_LOCAL(const QString &inicial, QWidget *pai = nullptr);

    // The folder chosen (the initial one until another is picked).
    QString pasta() const { return m_pasta; }
    void definirPasta(const QString &pasta);

    QComboBox *cbUNI;
    QTreeView *tvPASTAS;
    QPushButton *btOK;
    QPushButton *btCAN;

private:
    void mostrarVolume(const QString &raiz);

    QFileSystemModel *m_modelo;
    QString m_pasta;
};

} // namespace bovanta::herdsafe
