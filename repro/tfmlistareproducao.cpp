/*
 * Builds the list shared by the reproduction records on ListaRegistros: the constructor wires the
 * double click, the edit keys, F4 print and close, and a subclass then calls
 * definirColunasDoAnimal and definirOrdenacoesDoAnimal (or definirOrdenacoes) so that item i of
 * the data set's orderings, of the combo and of m_ordenacoes is the same ordering. On show the
 * data set gets an ordering and is reopened. aplicarBusca turns the chosen ordering into a filter,
 * and hideEvent drops that filter again. abrirEntrada and exibirEntrada bracket an entry window
 * with insert or edit mode and the drop of a row left pending.
 */
#include "repro/tfmlistareproducao.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/janelas/rotinasjanela.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace bovanta {

TfmListaReproducao::TfmListaReproducao(Consulta *dados, const QString &colunaAnimal, const QString &colunaData,
                                       QWidget *pai)
    : ListaRegistros(dados, pai, {.pesquisa = {.tamanhoTexto = 30, .maiusculas = false}, .colado = true}),
      m_colunaAnimal(colunaAnimal), m_colunaData(colunaData)
{
    connect(gdGRID, &QTableView::doubleClicked, this, [this] { editar(); });

    botoesEdicao();
    // F4 calls the virtual imprimir, which does nothing unless a subclass overrides it;
    // semImpressao hides the button for lists without printing.
    btIMP = botaoFuncao("btIMP", TextoIdioma(96), TextoIdioma(97), Qt::Key_F4, [this] { imprimir(); });
    botaoFechar();
    resize(900, 500);
}

TfmListaReproducao::~TfmListaReproducao() = default;

void TfmListaReproducao::definirOrdenacoes(const QList<OrdenacaoLista> &ordenacoes)
{
    m_ordenacoes = ordenacoes;
    QStringList itens;
    // Each item is encoded as "title=ascending;descending" in the same order as m_ordenacoes, so a
    // combo index is also an index into m_ordenacoes.
    for (const OrdenacaoLista &o : ordenacoes)
        itens << o.titulo + QLatin1Char('=') + o.ascendente + QLatin1Char(';') + o.descendente;
    m_dados->definirOrdenacoes(itens);
    cbPES->clear();
    // The combo is filled from the names the data set parsed, not from the titles directly.
    cbPES->addItems(m_dados->nomesOrdenacoes());
}

namespace {

QString RotuloManejo()
{
    // The management label is RotuloBrinco when it is set, otherwise text 304.
    return RotuloBrinco.isEmpty() ? TextoIdioma(304) : RotuloBrinco;
}

} // namespace

void TfmListaReproducao::definirColunasDoAnimal(const QList<ColunaLista> &proprias)
{
    // The four columns of the animal always come first; the list's own columns follow in the order
    // given.
    definirColunas(QList<ColunaLista>{
                       {QStringLiteral("ANIMAL"), TextoIdioma(64)},
                       {QStringLiteral("DNOME"), RotuloManejo()},
                       {QStringLiteral("DATA"), TextoIdioma(4)},
                       {QStringLiteral("HORA"), TextoIdioma(224)},
                   }
                   + proprias);
}

void TfmListaReproducao::definirOrdenacoesDoAnimal(const QString &animalAscendente, const QString &animalDescendente)
{
    // With m_colunaData "CB.DATA" this gives "CB.DATA DESC" for both directions, so the date
    // ordering is newest first either way.
    const QString data = m_colunaData + QStringLiteral(" DESC");
    // The date entry has an empty colunaAnimal, which is what makes porData true and aplicarBusca
    // filter by period; the management-name ascending clause breaks ties by date, newest first.
    definirOrdenacoes({
        {TextoIdioma(64), animalAscendente, animalDescendente, QStringLiteral("COD_ANIMAL")},
        {TextoIdioma(4), data, data, QString()},
        {RotuloManejo(), QStringLiteral("DNOME,") + data, QStringLiteral("DNOME DESC"), QStringLiteral("NOME")},
    });
}

void TfmListaReproducao::semImpressao()
{
    btIMP->hide();
    btIMP->setProperty(PropriedadeTag, 0);
    btIMP->setEnabled(false);
}

void TfmListaReproducao::showEvent(QShowEvent *evento)
{
    // Ordering 0 means none is chosen yet; item 1, the first one, is taken.
    if (m_dados->ordenacao() == 0)
        m_dados->selecionarOrdenacao(1);
    reabrir();
    ajustarColunas();
    // The data set's ordering is 1-based with a sign for direction; for -2 the combo index is 1.
    // qMax keeps the index at 0 or above.
    mudarOrdenacao(qMax(0, qAbs(m_dados->ordenacao()) - 1));
    ListaRegistros::showEvent(evento);
}

void TfmListaReproducao::hideEvent(QHideEvent *evento)
{
    // The search goes with the window (however it was closed); the shared
    // data set stays as it was for the other windows.
    if (!m_dados->filtro().isEmpty() && (m_dados->estado() == Consulta::Navegando || !m_dados->ativa())) {
        m_dados->definirFiltro(QString());
        // A closed data set is not refreshed; a failed refresh shows the database error.
        if (m_dados->ativa() && !m_dados->atualizar())
            TratarErroBD(m_dados->ultimoErro(), m_dados);
    }
    ListaRegistros::hideEvent(evento);
}

bool TfmListaReproducao::haLinhaAtual() const
{
    return m_dados->ativa() && !m_dados->vazia() && m_dados->linhaAtual() >= 0;
}

bool TfmListaReproducao::porData() const
{
    // Ordering -2 gives item 1; after definirOrdenacoesDoAnimal that is the date entry, so the
    // result is true. Ordering 0 gives -1 and false.
    const int item = qAbs(m_dados->ordenacao()) - 1;
    return item >= 0 && item < m_ordenacoes.size() && m_ordenacoes.at(item).colunaAnimal.isEmpty();
}

void TfmListaReproducao::atualizarCriterio()
{
    m_pesquisa->criterio->setText(porData() ? TextoIdioma(415) + QLatin1Char(':') : TextoIdioma(254));
}

void TfmListaReproducao::mudarOrdenacao(int indice)
{
    // An index outside the orderings, such as -1 from an empty combo, is ignored.
    if (indice < 0 || indice >= m_ordenacoes.size())
        return;
    ListaRegistros::mudarOrdenacao(indice);
}

void TfmListaReproducao::aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &de,
                                      const QDate &ate)
{
    // No search runs while the data set is closed or a row is being edited.
    if (!m_dados->ativa() || m_dados->estado() != Consulta::Navegando)
        return;
    const int item = qAbs(ordenacao) - 1;
    if (item < 0 || item >= m_ordenacoes.size())
        return;
    const OrdenacaoLista &o = m_ordenacoes.at(item);
    bool ok = true;
    if (o.colunaAnimal.isEmpty()) {
        // The period is bound as two date parameters; BETWEEN includes both ends.
        ok = m_dados->definirFiltro(m_colunaData + QStringLiteral(" BETWEEN :PES_INI AND :PES_FIM"),
                                    {{QStringLiteral("PES_INI"), de}, {QStringLiteral("PES_FIM"), ate}});
    } else if (texto.isEmpty()) {
        // An empty text removes the filter, showing every row of the data set's own condition.
        ok = m_dados->definirFiltro(QString());
    } else {
        // The column name comes from the program's own orderings; the text is bound.
        const QString comparacao = tipo == TipoBusca::ComecaPor ? QStringLiteral(" STARTING WITH :PES_TEXTO")
                                                                : QStringLiteral(" CONTAINING :PES_TEXTO");
        // With "CB.FG_ID_ANIMAL", "NOME" and starts with, the filter reads "CB.FG_ID_ANIMAL IN
        // (SELECT ID_ANIMAL FROM ANIMAIS WHERE NOME STARTING WITH :PES_TEXTO)".
        ok = m_dados->definirFiltro(m_colunaAnimal + QStringLiteral(" IN (SELECT ID_ANIMAL FROM ANIMAIS WHERE ")
                                        + o.colunaAnimal + comparacao + QLatin1Char(')'),
                                    {{QStringLiteral("PES_TEXTO"), texto}});
    }
    if (!ok)
        TratarErroBD(m_dados->ultimoErro(), m_dados);
    // The combo follows the chosen ordering even when the filter failed; the data is reopened only
    // when the filter was accepted.
    cbPES->setCurrentIndex(item);
    if (ok)
        reabrir();
}

void TfmListaReproducao::descartarPendente()
{
    // A row still in insert or edit mode after the entry window closed is cancelled.
    if (dados()->editando())
        dados()->cancelar();
}

void TfmListaReproducao::abrirEntrada(ModoEntrada modo, const std::function<void()> &mostrar)
{
    // Consultar leaves the data set's mode as it is and shows the window directly.
    const bool pronta = modo == ModoEntrada::Inserir  ? dados()->inserir()
                        : modo == ModoEntrada::Editar ? dados()->editar()
                                                      : true;
    if (pronta)
        mostrar();
    else
        TratarErroBD(dados()->ultimoErro(), dados());
}

} // namespace bovanta
