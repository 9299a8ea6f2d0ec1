/*
 * A base for the session lists built on ListaRegistros, with fixed names for the search-strip
 * widgets, a 100-character search text, a glued layout, no default panel, and settings loaded with
 * any error shown. Subclasses supply the searches and the date ordering item.
 */
#include "herd/listapesquisa.h"

#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/janelas/teclas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace bovanta {

namespace {

OpcoesLista OpcoesSessoes()
{
    const NomesPainelPesquisa nomes{"lbORD", "lbCRI", "edBus", "dtDATA1", "lbDATA", "dtDATA2", "rbOPC1", "rbOPC2", "btBUS"};
    return {.nomes = nomes,
            .pesquisa = {.tamanhoTexto = 100},
            .colado = true,
            .painelPadrao = false,
            .configuracoes = OpcoesLista::Configuracoes::CarregarMostrandoErro};
}

} // namespace

ListaPesquisa::ListaPesquisa(Consulta *lista, QWidget *pai)
    : ListaRegistros(lista, pai, OpcoesSessoes()), m_lista(lista)
{
}

bool ListaPesquisa::porData() const
{
    // ordenacao() is signed and 1-based: -3 and 3 both give item 2.
    return qAbs(m_lista->ordenacao()) - 1 == indiceOrdenacaoData();
}

void ListaPesquisa::reabrir()
{
    // The ordering combo is set to match the query before the query is reopened.
    cbPES->setCurrentIndex(qAbs(m_lista->ordenacao()) - 1);
    if (!m_lista->abrir())
        TratarErroBD(m_lista->ultimoErro());
}

} // namespace bovanta
