/*
 * Sets up the list window shared by the work-session lists. The base list gets fixed options: the
 * panel names, a 100-character search text, no default panel and no saved settings. The
 * constructor then exposes the search panel's widgets under those names. The query's signed
 * ordering decides whether the date search applies and restores the sort combo on reopen. The key
 * handlers turn Enter in the first date picker and plain keys into searches and button clicks.
 */
#include "listapesquisa.h"

#include "dados/consulta.h"
#include "dados/errobd.h"
#include "janelas/teclas.h"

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
            .configuracoes = OpcoesLista::Configuracoes::Nenhuma};
}

} // namespace

ListaPesquisa::ListaPesquisa(Consulta *lista, QWidget *pai)
    : ListaRegistros(lista, pai, OpcoesSessoes()), m_lista(lista)
{
    PainelPesquisa *p = pesquisa();
    lbORD = p->rotuloOrdem;
    lbCRI = p->criterio;
    edBus = p->texto;
    dtDATA1 = p->inicio;
    lbDATA = p->ate;
    dtDATA2 = p->fim;
    rbOPC1 = p->comeca;
    rbOPC2 = p->contem;
    btBUS = p->buscar;
}

QPushButton *ListaPesquisa::botao(const char *nome, const QString &texto, const QString &dica)
{
    return botaoFuncao(nome, texto, dica);
}

bool ListaPesquisa::porData() const
{
    // The query's ordering is signed and 1-based, so qAbs and minus one give the 0-based item: -3
    // and 3 both give 2, a date search only when indiceOrdenacaoData returns 2.
    return qAbs(m_lista->ordenacao()) - 1 == indiceOrdenacaoData();
}

void ListaPesquisa::reabrir()
{
    cbPES->setCurrentIndex(qAbs(m_lista->ordenacao()) - 1);
    if (!m_lista->abrir())
        TratarErroBD(m_lista->ultimoErro());
}

bool ListaPesquisa::teclaPropria(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && dtDATA1->hasFocus()) {
        pesquisarDia();
        return true;
    }
    return false;
}

bool ListaPesquisa::teclaLista(QKeyEvent *e, const QList<std::pair<int, QPushButton *>> &teclas)
{
    // Keys with a modifier are left to the caller; the first matching key wins and is consumed
    // even when its button is disabled.
    if (!SemModificador(e->modifiers()))
        return false;
    for (const auto &[k, b] : teclas) {
        if (k == e->key()) {
            if (b->isEnabled())
                b->click();
            return true;
        }
    }
    return false;
}

} // namespace bovanta
