#pragma once
// A new farm database: the farm name (letters, digits and "_"), the first
// password of its user ADMIN typed twice, and a copy of the template
// BOVANTA.DAT as bd/<name>.FDB holding that password's hash, never over an
// existing file.
#include <QDialog>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmNOVA_FAZENDA : public QDialog
{
    Q_OBJECT
public:
    explicit TfmNOVA_FAZENDA(const QString &pastaPrograma, QWidget *pai = nullptr);

    QLineEdit *edARQ, *edSENHA, *edCONFIRMA;
    QPushButton *btOK, *btCAN;

    // F1: makes the database once the user confirms it (956); message 106
    // when the name is taken, 955 when the password is empty or its
    // confirmation differs.
    bool confirmar();
    // F2: empties the name and closes.
    void cancelar();
    // The name of the database made (empty after a cancel).
    QString nome() const;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QString m_pasta;
};

} // namespace bovanta
