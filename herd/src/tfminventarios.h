#pragma once
// The inventories list: creates an inventory (F1), opens one in the
// inventory window (F2, or a double click), deletes one with its lines (F3),
// searches by date (ordering by date) or by description, Ctrl+F closes.
// A closed inventory opens read-only after message 264.
#include <QDialog>
#include <QPointer>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace bovanta {

class Consulta;
class PainelPesquisa;
class TfmInventarioEditar;

class TfmInventarios : public QDialog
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

    void incluir();   // F1
    void abrir();     // F2
    void excluir();   // F3
    // Runs the search of the current ordering (Enter, the search button).
    void pesquisar();
    // The sort combo's change: ordering, search controls, search lifted.
    void mudarOrdenacao(int indice);

    TfmInventarioEditar *janelaInventario() const;

    Consulta *qrInv;
    QComboBox *cbPES;
    QLabel *lbCriterio;
    QLineEdit *edPES;
    QRadioButton *rbCOM, *rbCON;
    QDateEdit *dtINI, *dtFIM;
    QLabel *lbE;
    QPushButton *btPesq;
    QTableView *gdGRID;
    QPushButton *btINC, *btEDT, *btEXC, *btFEC;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    bool tecla(int t, Qt::KeyboardModifiers m);
    bool haLinhaAtual() const;
    void ordenarColunas();
    void atualizarCriterio();

    PainelPesquisa *m_pesquisa = nullptr;
    QPointer<TfmInventarioEditar> m_editor;
};

} // namespace bovanta
