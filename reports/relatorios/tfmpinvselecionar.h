#pragma once
// The selection window of the inventory report: which inventory, and all
// its lines, only the missing or only the present ones. F1 previews the
// report, F2 closes. The window frees itself (and its layout) when closed.
#include "reports/relatorios/inventarioanimais.h"

#include "reports/relatorios/apoiojanelas.h"
#include "core/base/classesqt.h"

namespace bovanta {

class TfmPInvAnimais;

class TfmPInvSelecionar : public JanelaImpressaoRelatorio<TfmPInvAnimais>
{
    Q_OBJECT
public:
    explicit TfmPInvSelecionar(const QString &conexao, QWidget *pai = nullptr);
    ~TfmPInvSelecionar() override;

    QComboBox *cbInventario = nullptr; // item data: ID_INVENTARIO
    QRadioButton *rbTodos = nullptr, *rbFaltantes = nullptr, *rbPresentes = nullptr;
    QPushButton *btOK = nullptr, *btFEC = nullptr;

    SelecaoInventario selecao() const;
    // F1: the chosen inventory's report, read under the report's wait,
    // into the preview. False when no inventory is chosen, on a database
    // error (shown) and when the wait is cancelled (nothing shown).
    bool imprimir();
};

} // namespace bovanta
