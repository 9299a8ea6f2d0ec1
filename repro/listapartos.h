#pragma once
// What the births list and the abortions list share: every PARTOS row of
// their kind (the data set's own condition keeps births and abortions
// apart, also while searching), include and edit through their entry, and
// the delete that reopens the covering ('0') and deletes the row in one
// transaction.
#include "repro/tfmlistareproducao.h"

#include <functional>

namespace bovanta {

class EntradaParto;

class ListaPartos : public TfmListaReproducao
{
    Q_OBJECT
public:
    void incluir() override;
    void editar() override;
    void excluir() override;

    // Shows the entry modally and gives its result; tests replace it.
    std::function<int(EntradaParto *entrada)> mostrarEntrada;

protected:
    // aborto: the abortions list; titulo: the text number of the caption.
    ListaPartos(bool aborto, int titulo, Consulta *partos, Consulta *sessoes, QWidget *pai);
    virtual EntradaParto *criarEntrada() = 0;
    Consulta *sessoes() const { return m_sessoes; }

private:
    int mostrar(EntradaParto *entrada);

    bool m_aborto;
    int m_titulo;
    Consulta *m_sessoes;
};

} // namespace bovanta
