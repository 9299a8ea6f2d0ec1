#pragma once
// The frame of the work-session lists (the sessions, the weighings of one
// session, the task table): the shared list window with its search strip
// named as these lists name it (the period searched by its first day with
// Enter), the grid and the function-key panel. The search itself belongs to
// each list.
#include "janelas/listaregistros.h"

#include <QPointer>
#include "base/classesqt.h"

namespace bovanta {

class ListaPesquisa : public ListaRegistros
{
    Q_OBJECT
public:
    ListaPesquisa(Consulta *lista, QWidget *pai);

    QLabel *lbORD, *lbCRI, *lbDATA;
    QLineEdit *edBus;
    QRadioButton *rbOPC1, *rbOPC2;
    QDateEdit *dtDATA1, *dtDATA2;
    QPushButton *btBUS;

    // The search of the current ordering (Enter, the search button).
    virtual void pesquisar() = 0;
    // Enter in the first date picker: the rows of that one date.
    virtual void pesquisarDia() = 0;
    void buscar() override { pesquisar(); }

protected:
    // The 0-based ordering item searched by dates.
    virtual int indiceOrdenacaoData() const = 0;
    bool porData() const override;
    // A panel button without a key of its own (see botaoFuncao for one with its key).
    QPushButton *botao(const char *nome, const QString &texto, const QString &dica);
    // Enter in the first picker searches that day.
    bool teclaPropria(QKeyEvent *e) override;
    // The panel's keys given at once (each clicks its button when enabled).
    bool teclaLista(QKeyEvent *e, const QList<std::pair<int, QPushButton *>> &teclas);
    void reabrir();

    Consulta *m_lista;
};

} // namespace bovanta
