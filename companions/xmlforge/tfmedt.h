#pragma once
// The row editor of the SINIGAN program: sex, breed, birth date, the DIN
// numbers of dam, sire and replacement (typed without their "01" and shown
// with their check digit as they are typed) and the purity certificate.
#include "companions/xmlforge/sinigan.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace bovanta::xmlforge {

// The breeds of the combo, "code - name".
const QStringList &RacasSinigan();

// The fields that fail, as the error box lists them ("- Fecha Nac.", ...);
// empty when the row can be saved.
QStringList CamposComErro(const QString &nascimento, const QString &dinMadre, const QString &dinPadre,
                          const QString &certPureza, const QString &reemplazo);

class TfmEDT : public QDialog
{
    Q_OBJECT
public:
    explicit TfmEDT(QWidget *pai = nullptr);

    QLineEdit *edDIN = nullptr;
    QRadioButton *rbMACH = nullptr;
    QRadioButton *rbHEMB = nullptr;
    QComboBox *cbRAZA = nullptr;
    QLineEdit *edFNAC = nullptr;
    QLineEdit *edDINM = nullptr;
    QLineEdit *edDINP = nullptr;
    QLineEdit *edREE = nullptr;
    QLabel *lbVDM = nullptr;
    QLabel *lbVDP = nullptr;
    QLabel *lbVRE = nullptr;
    QLineEdit *edCP = nullptr;
    QPushButton *btOK = nullptr;
    QPushButton *btCAN = nullptr;

    // Fills the fields from a grid row.
    void mostrar(const LinhaGrade &linha);
    // The row with the fields' values (the DIN and number kept).
    LinhaGrade linha(LinhaGrade base) const;

    // F1: checks the fields; closes with OK when they are right.
    void confirmar();
};

} // namespace bovanta::xmlforge
