#pragma once
// The inventories list: creates an inventory (F1), opens one in the
// inventory window (F2, or a double click), deletes one with its lines (F3),
// searches by date (ordering by date) or by description, Ctrl+F closes.
// A closed inventory opens read-only after message 264.
#include "core/janelas/listaregistros.h"

#include <QPointer>
#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

class TfmInventarioEditar;

class TfmInventarios : public ListaRegistros
{
    Q_OBJECT
public:
    // qrInv: the central data module's inventories list.
    explicit TfmInventarios(Consulta *qrInv, QWidget *pai = nullptr);

    // Asks the new inventory's description; false when cancelled. The
    // program shows a small modal editor; tests replace it.
    std::function<bool(QWidget *pai, QString &descricao)> pedirDescricao;
    // Shows the inventory window modally; tests replace it.
    std::function<void(TfmInventarioEditar *janela)> mostrarInventario;

    void incluir() override;   // F1
    void abrir();              // F2
    void editar() override { abrir(); }
    void excluir() override;   // F3
    // Runs the search of the current ordering (Enter, the search button).
    void pesquisar();
    void buscar() override { pesquisar(); }

    TfmInventarioEditar *janelaInventario() const;

    Consulta *qrInv;

protected:
    void showEvent(QShowEvent *evento) override;
    bool buscarDia() override;
    bool porData() const override;

private:
    bool haLinhaAtual() const;
    void ordenarColunas();

    QPointer<TfmInventarioEditar> m_editor;
};

} // namespace bovanta
