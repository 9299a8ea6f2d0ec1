#pragma once
// The frame of the work-session lists (the sessions, the weighings of one
// session, the task table): the shared list window with its search strip
// named as these lists name it (the period searched by its first day with
// Enter), the grid and the function-key panel. The search itself belongs to
// each list.
#include "core/janelas/listaregistros.h"

#include <QPointer>
#include "core/base/classesqt.h"

namespace bovanta {

class ListaPesquisa : public ListaRegistros
{
    Q_OBJECT
public:
    ListaPesquisa(Consulta *lista, QWidget *pai);

    // The search of the current ordering (Enter, the search button).
    virtual void pesquisar() = 0;
    // Enter in the first date picker: the rows of that one date.
    virtual void pesquisarDia() = 0;
    void buscar() override { pesquisar(); }

protected:
    // The 0-based ordering item searched by dates.
    virtual int indiceOrdenacaoData() const = 0;
    bool porData() const override;
    // Enter in the first picker searches that day.
    bool buscarDia() override
    {
        pesquisarDia();
        return true;
    }
    void reabrir();

    Consulta *m_lista;
};

} // namespace bovanta
