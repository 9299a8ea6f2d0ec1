#pragma once
// The date calculator: the age and the days between two dates, and a date
// moved forwards or backwards by days, months of 30 days or years of 365.
#include <QDialog>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmCalcDatas : public QDialog
{
    Q_OBJECT
public:
    explicit TfmCalcDatas(QWidget *pai = nullptr);

    QDateEdit *dtINI, *dtFIM;
    QLineEdit *edIDADE, *edDIAS;
    QPushButton *btDIFERENCA;
    QDateEdit *dtDATA;
    QLineEdit *edDIA_MES;
    QRadioButton *rbSOMAR, *rbSUBTRAIR, *rbDIA, *rbMES, *rbANO;
    QLabel *lbSINAL, *lbTMP;
    QLineEdit *edNOVA_DATA;
    QPushButton *btNOVA_DATA;
    QPushButton *btFEC;

    void calcularDiferenca();
    void calcularNovaData();

private:
    void mudarOpcao();
};

} // namespace bovanta
