#pragma once
// The list window shared by the health, body measure and milk lists: a grid
// over a data set, the ordering and search above it (a text search, or two
// dates for an ordering by date), and the keys F1 include, F2 edit, F3
// delete, F5 select or export, Ctrl+F close. Each list says what its keys
// and its search do.
#include "controlelistareferencia.h"   // TipoBusca

#include <QDate>
#include <QDialog>
#include <QPointer>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;

namespace bovanta {

class Consulta;
class PainelPesquisa;
class PreVisualizacaoTeclas;

class TfmListaSaude : public QDialog
{
    Q_OBJECT
public:
    // objeto: the object name (the class name without its "T").
    TfmListaSaude(const QString &objeto, Consulta *consulta, QWidget *pai = nullptr);
    ~TfmListaSaude() override;

    Consulta *consulta() const { return m_consulta; }

    QTableView *gdGRID;
    QLabel *lbREF, *lbCRI, *lbATE;
    QComboBox *cbPES;
    QLineEdit *edBus;
    QDateEdit *dtINI, *dtFIM;
    QPushButton *btBUS;
    QRadioButton *rbOPC1, *rbOPC2;
    QPushButton *btINC, *btEDT, *btEXC, *btSEL, *btIMP, *btFEC;
    QWidget *pnFUN;

    virtual void incluir() {}   // F1
    virtual void editar() {}    // F2, double click
    virtual void excluir() {}   // F3
    virtual void exportar() {}  // F5 when btIMP is the export button
    void fechar();              // Ctrl+F
    // Enter in the search box, or the search button.
    void buscar();
    void mudarOrdenacao(int indice);
    TipoBusca tipoBusca() const;

    // Select mode (Tag 1) shows btSEL; it has no action of its own.
    bool modoSelecao() const;

    void done(int resultado) override;

protected:
    // The ordering items ("{text}=clause;descending"), the one chosen first,
    // and the item (1-based) that searches by two dates instead of a text; 0 none.
    void definirOrdenacoes(const QStringList &itens, int inicial, int itemData = 0);
    // The search: the condition and its parameters for the text (or, for the
    // date item, the two dates), then the data set reopened.
    virtual void aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &de,
                              const QDate &ate) = 0;
    // Main-window buttons unlocked when the window closes (lists the menu opens).
    bool m_destravaPrincipal = false;
    // Export in place of print: F5 runs exportar().
    void usarExportacao(const QString &legenda, const QString &dica);
    void showEvent(QShowEvent *evento) override;
    // After the data set was replaced or reopened: the combo follows the ordering.
    void sincronizarCombo();

private:
    bool tecla(QKeyEvent *evento);
    void atualizarCriterio();

    QPointer<Consulta> m_consulta;
    int m_itemData = 0;
    bool m_exporta = false;
    bool m_fechada = false;
    PreVisualizacaoTeclas *m_teclas = nullptr;
    PainelPesquisa *m_pesquisa = nullptr;
};

// Ordering items whose title is "{n}" take text n of the text table.
QStringList ExpandirOrdenacoes(const QStringList &itens);

} // namespace bovanta
