#pragma once
// The breed parameter import: a list of breeds with a type-ahead search; OK
// copies the gestation lengths and the reproduction age and weight of the
// breed under the cursor into the breed being edited. The copy becomes part
// of that breed only when the breed window saves it. The dialog frees itself
// when it closes.
#include <QDialog>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;

class TfmIMPORTAR_RACA : public QDialog
{
    Q_OBJECT
public:
    // qrRAC: the breed being inserted or edited, which receives the values.
    TfmIMPORTAR_RACA(Consulta *qrRAC, QWidget *pai = nullptr);
    ~TfmIMPORTAR_RACA() override;

    Consulta *qrRACAS;
    QTableView *gdRACAS;
    QLabel *lbTEXTO, *lbBUSCA, *lbD_BUSCA;
    QLineEdit *edBUSCA;
    QPushButton *btCON, *btCAN;

    // Ordering item 1 (code) or 2 (description): search box emptied and focused.
    void ordenarPor(int item);
    void localizar(const QString &texto);
    // btCON: copies and closes; false when nothing could be copied.
    bool confirmar();

private:
    Consulta *m_destino;
};

} // namespace bovanta
