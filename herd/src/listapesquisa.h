#pragma once
// The frame both lists of a work session share (the sessions and the
// weighings of one session): the sort combo, the criterion label, the search
// box with its two radios or the two date pickers, the search button, the
// grid over the list's data set and the function-key panel. The search
// itself and the keys belong to each list.
#include <QDialog>
#include <QPointer>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace bovanta {

class Consulta;
class ModeloConsulta;
class PainelPesquisa;

class ListaPesquisa : public QDialog
{
    Q_OBJECT
public:
    ListaPesquisa(Consulta *lista, QWidget *pai);

    QComboBox *cbPES;
    QLabel *lbORD, *lbCRI, *lbDATA;
    QLineEdit *edBus;
    QRadioButton *rbOPC1, *rbOPC2;
    QDateEdit *dtDATA1, *dtDATA2;
    QPushButton *btBUS;
    QTableView *gdGRID;
    QWidget *pnFUN;

    // The sort combo's change: the ordering item, then the date pickers
    // (ordering by date) or the search box and radios, the criterion label,
    // and for a text search the box emptied and the empty search run.
    void mudarOrdenacao(int indice);
    // The search of the current ordering (Enter, the search button).
    virtual void pesquisar() = 0;
    // Enter in the first date picker: the rows of that one date.
    virtual void pesquisarDia() = 0;

protected:
    // The 0-based ordering item searched by dates.
    virtual int indiceOrdenacaoData() const = 0;
    QPushButton *botao(const char *nome, const QString &texto, const QString &dica);
    void atualizarCriterio();
    bool porData() const;
    // Ctrl alone, Enter in the first picker, F-keys of the panel's buttons.
    bool teclaLista(QKeyEvent *e, const QList<std::pair<int, QPushButton *>> &teclas);
    void reabrir();

    Consulta *m_lista;
    PainelPesquisa *m_pesquisa;
    ModeloConsulta *m_modelo;
    QHBoxLayout *m_botoes;
};

} // namespace bovanta
