#pragma once
// The selection window of the stock-existence report: the period, by
// categories or by groups, head counts only or with weights. F1 prints
// (previews) and leaves the window open for another run; F2 closes.
#include "reports/relatorios/tfmpexistencia.h"

#include "reports/relatorios/apoiojanelas.h"
#include "core/base/classesqt.h"

namespace bovanta {

class TfmPExistenciaSelecionar : public JanelaImpressaoRelatorio<TfmPExistencia>
{
    Q_OBJECT
public:
    explicit TfmPExistenciaSelecionar(const QString &conexao, QWidget *pai = nullptr);

    QDateEdit *dtIni = nullptr, *dtFim = nullptr;
    // Each group's items 0 and 1.
    QGroupBox *rgrAgrupar = nullptr;
    QRadioButton *rbCategorias = nullptr, *rbLotes = nullptr;
    QGroupBox *rgrContar = nullptr;
    QRadioButton *rbTotal = nullptr, *rbPeso = nullptr;
    QPushButton *btIMP = nullptr, *btFEC = nullptr;

    // The choices as the counts take them (the farm chosen at login).
    ParametrosExistencia parametros() const;
    // F1: counts the rows into the layout under the report's wait and
    // previews it. False (the error shown) on a database error, and when
    // the wait is cancelled (nothing shown).
    bool imprimir();

protected:
    void showEvent(QShowEvent *evento) override;
};

} // namespace bovanta
