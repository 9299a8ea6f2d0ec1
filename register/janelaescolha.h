#pragma once
// The frame of the pickers: the caller's search strip on top, the grid, and
// the panel with "F1 - Selecionar" and "Cancelar". F1 (or a double click)
// chooses the current row and leaves RetornoDialogo at 1; F2, Ctrl+F, the
// cancel button and the close box leave it at 0. Typing in the search box
// runs localizar, the type-ahead search of the picker.
#include <QDialog>
#include "core/base/classesqt.h"

namespace bovanta {

class Consulta;

class JanelaEscolha : public QDialog
{
    Q_OBJECT
public:
    JanelaEscolha(const char *nome, QWidget *pai);

    QTableView *gdPESQ = nullptr;
    QLineEdit *edBUSCA = nullptr;
    QPushButton *btSEL = nullptr, *btCAN = nullptr;

    virtual void localizar(const QString &texto) = 0;
    virtual void selecionar();
    void cancelar();
    void reject() override;

protected:
    // The search box (tamanho characters at most) on the strip.
    QLineEdit *criarBusca(QWidget *topo, int tamanho);
    // The strip (holding edBUSCA), the grid over dados and the panel below,
    // at the window's first size.
    void montar(QWidget *topo, Consulta *dados, int largura, int altura);
    // The box emptied without a search, the focus in it.
    void limparBusca();
};

} // namespace bovanta
