#pragma once
// The selection window of the stock-existence report: the period, by
// categories or by groups, head counts only or with weights. F1 prints
// (previews) and leaves the window open for another run; F2 closes.
#include "reports/relatorios/existencia.h"

#include "reports/relatorios/apoiojanelas.h"
#include "core/base/classesqt.h"

namespace bovanta {

class TfmPExistencia;

class TfmPExistenciaSelecionar : public JanelaSelecaoRelatorio
{
    Q_OBJECT
public:
    explicit TfmPExistenciaSelecionar(const QString &conexao, QWidget *pai = nullptr);
    ~TfmPExistenciaSelecionar() override;

    QDateEdit *dtIni = nullptr;
    QDateEdit *dtFim = nullptr;
    QGroupBox *rgrAgrupar = nullptr;
    QRadioButton *rbCategorias = nullptr; // item 0
    QRadioButton *rbLotes = nullptr;      // item 1
    QGroupBox *rgrContar = nullptr;
    QRadioButton *rbTotal = nullptr; // item 0
    QRadioButton *rbPeso = nullptr;  // item 1
    QPushButton *btIMP = nullptr;
    QPushButton *btFEC = nullptr;

    // The choices as the counts take them (the farm chosen at login).
    ParametrosExistencia parametros() const;
    // F1: counts the rows into the layout and previews it. False (the
    // error shown) on a database error.
    bool imprimir();
    // The layout of the last print; null before the first.
    const TfmPExistencia *relatorio() const { return m_relatorio.get(); }

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QString m_conexao;
    std::unique_ptr<TfmPExistencia> m_relatorio;
};

} // namespace bovanta
