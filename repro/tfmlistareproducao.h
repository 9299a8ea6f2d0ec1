#pragma once
// The list window shared by the reproduction records (coverings,
// inseminations, diagnoses, births and abortions): a grid over a shared data
// set with its orderings, the search by the female's code or name (starts
// with / contains, the text bound as a parameter) or by a period, and the
// keys F1 include, F2 edit, F3 delete, F4 print or batch, Ctrl+F close. The
// search is a filter ANDed with the data set's own condition, so a detail of
// the work sessions keeps showing its session.
#include "core/janelas/listaregistros.h"

#include <QStringList>

#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

// An ordering of the list: title, ascending and descending clauses, and what
// its search looks at: a column of ANIMAIS compared with the typed text
// ("COD_ANIMAL", "NOME"), or, when empty, a period of `colunaData`.
struct OrdenacaoLista
{
    QString titulo, ascendente, descendente;
    QString colunaAnimal;
};

class TfmListaReproducao : public ListaRegistros
{
    Q_OBJECT
public:
    // colunaAnimal / colunaData: the data set's animal key and date columns
    // as the statement names them ("CB.FG_ID_ANIMAL", "CB.DATA").
    TfmListaReproducao(Consulta *dados, const QString &colunaAnimal, const QString &colunaData, QWidget *pai);
    ~TfmListaReproducao() override;

    virtual void imprimir() {}    // F4

    // The search of the current ordering (Enter, the search button).
    void pesquisar() { buscar(); }
    void mudarOrdenacao(int indice) override;

    QPushButton *btIMP;

protected:
    void definirOrdenacoes(const QList<OrdenacaoLista> &ordenacoes);
    // The grid: the columns every list of a female's records starts with
    // (code, management name, date, time), then the list's own.
    void definirColunasDoAnimal(const QList<ColunaLista> &proprias);
    // The three orderings of these lists: by the female's code (its
    // ascending and descending clauses), by date, newest first, and by
    // management name.
    void definirOrdenacoesDoAnimal(const QString &animalAscendente, const QString &animalDescendente);
    // F4 has nothing to print here: the button goes, off.
    void semImpressao();
    bool haLinhaAtual() const;
    // Shows an entry window: through `mostrarEntrada` when set (tests answer
    // it there), else modally; a row left pending (the window closed some
    // other way) is dropped.
    template <class Entrada>
    int exibirEntrada(Entrada *entrada, const std::function<int(Entrada *)> &mostrarEntrada)
    {
        const int r = mostrarEntrada ? mostrarEntrada(entrada) : entrada->exec();
        descartarPendente();
        return r;
    }
    // Puts the data set in insert or edit mode (a read-only look leaves it
    // as it is) and then shows the entry window by `mostrar`; a database
    // error is shown instead.
    enum class ModoEntrada { Inserir, Editar, Consultar };
    void abrirEntrada(ModoEntrada modo, const std::function<void()> &mostrar);
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;
    void aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &de, const QDate &ate) override;
    void atualizarCriterio() override;
    bool porData() const override;

private:
    void descartarPendente();

    QString m_colunaAnimal, m_colunaData;
    QList<OrdenacaoLista> m_ordenacoes;
};

} // namespace bovanta
