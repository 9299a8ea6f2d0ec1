/*
 * Builds the shared health list on ListaRegistros with the named search widgets of OpcoesSaude,
 * the edit keys, a hidden select button for pick mode, a hidden F5 button that acts only after
 * usarExportacao, and close. A subclass calls definirOrdenacoes, which expands the titles and
 * keeps the 1-based item that searches by date; porData compares the data set's signed ordering
 * with that item so the search panel shows two dates. definirBusca, titularColunas, mostrarSomente
 * and editarNaJanela are helpers a list uses from its own aplicarBusca and edit keys.
 */
#include "repro/tfmlistasaude.h"

#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/janelas/auxiliarjanelas.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/menuprincipal.h"
#include "core/janelas/rotinasjanela.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace bovanta {

QStringList ExpandirOrdenacoes(const QStringList &itens)
{
    QStringList r;
    for (const QString &item : itens) {
        // Only the part before the first '=' is expanded; the '=' and the clauses are kept as they
        // are, so "{12}=CODIGO;CODIGO DESC" becomes the expanded title followed by "=CODIGO;CODIGO
        // DESC". Each item needs an '='.
        const int igual = item.indexOf(QLatin1Char('='));
        r << ExpandirLegenda(item.left(igual)) + item.mid(igual);
    }
    return r;
}

namespace {

const OpcoesLista OpcoesSaude{.nomes = {.criterio = "lbCRI", .texto = "edBus", .ate = "lbATE", .comeca = "rbOPC1",
                                         .contem = "rbOPC2", .buscar = "btBUS"},
                               .pesquisa = {.emLinha = false, .botaoReticencias = true}};

} // namespace

TfmListaSaude::TfmListaSaude(const QString &objeto, Consulta *consulta, QWidget *pai)
    : ListaRegistros(consulta, pai, OpcoesSaude)
{
    setObjectName(objeto);
    botoesEdicao();
    btSEL = botaoFuncao("btSEL", TextoIdioma(244), TextoIdioma(308));
    btSEL->setVisible(false);
    usarModoEscolha(btSEL);
    // F5 runs exportar only after usarExportacao has set m_exporta; before that the key does
    // nothing.
    btIMP = botaoFuncao("btIMP", TextoIdioma(96), TextoIdioma(97), Qt::Key_F5, [this] {
        if (m_exporta)
            exportar();
    });
    btIMP->setVisible(false);
    botaoFechar();
    resize(720, 480);
    connect(gdGRID, &QTableView::doubleClicked, this, [this] { editar(); });
    // The criterion label starts out matching the state with no ordering chosen.
    atualizarCriterio();
}

TfmListaSaude::~TfmListaSaude() = default;

void TfmListaSaude::definirOrdenacoes(const QStringList &itens, int inicial, int itemData)
{
    // The date item is stored even without a data set, so porData keeps using the value given.
    m_itemData = itemData;
    if (!m_dados)
        return;
    m_dados->definirOrdenacoes(ExpandirOrdenacoes(itens));
    // inicial is 1-based, as is every ordering passed to the data set.
    m_dados->selecionarOrdenacao(inicial);
    sincronizarCombo();
    atualizarCriterio();
}

void TfmListaSaude::usarExportacao(const QString &legenda, const QString &dica)
{
    m_exporta = true;
    btIMP->setText(legenda);
    btIMP->setToolTip(dica);
    btIMP->setVisible(true);
}

bool TfmListaSaude::porData() const
{
    // With itemData 2, ordering 2 or -2 searches by date; itemData 0 never does.
    return m_itemData > 0 && m_dados && qAbs(m_dados->ordenacao()) == m_itemData;
}

void TfmListaSaude::atualizarCriterio()
{
    ListaRegistros::atualizarCriterio();
    pesquisa()->exibirPeriodo(porData());
}

void TfmListaSaude::buscar()
{
    // No search while a row is being edited, so its filter and parameters stay as they are.
    if (!m_dados || m_dados->editando())
        return;
    ListaRegistros::buscar();
}

void TfmListaSaude::mudarOrdenacao(int indice)
{
    if (!m_dados || m_dados->editando())
        return;
    {
        // The blocker keeps the clearing from emitting the text field's signals, so no search is
        // started by it.
        const QSignalBlocker bloqueio(m_pesquisa->texto);
        m_pesquisa->texto->clear();
    }
    // The combo index is 0-based; the data set's ordering is 1-based.
    m_dados->selecionarOrdenacao(indice + 1);
    sincronizarCombo();
    atualizarCriterio();
    m_pesquisa->texto->setFocus();
}

void TfmListaSaude::fechar()
{
    accept();
}

void TfmListaSaude::definirBusca(bool porPeriodo, const QString &condicaoData, const QString &condicaoTexto,
                                 const QString &texto, const QDate &de, const QDate &ate)
{
    Consulta *q = consulta();
    if (porPeriodo) {
        // Only P00 and P02 are set here; any other parameter of the condition is left to the
        // caller.
        q->substituirCondicao(condicaoData);
        q->definirParametro(QStringLiteral("P00"), de);
        q->definirParametro(QStringLiteral("P02"), ate);
    } else {
        q->substituirCondicao(condicaoTexto);
        q->definirParametro(QStringLiteral("P00"), texto);
    }
}

void TfmListaSaude::editarNaJanela(bool inclusao, const QString &classe,
                                   const std::function<void(QDialog *, Consulta *)> &executar)
{
    HabilitarBotoes(this, false);
    Consulta *q = consulta();
    // A failure without a valid error shows nothing; either way no editor opens.
    if (!(inclusao ? q->inserir() : q->editar())) {
        if (q->ultimoErro().isValid())
            TratarErroBD(q->ultimoErro(), q);
    } else {
        // When the registry has no window of that class, executar is not run, but the row is still
        // cancelled below.
        if (QDialog *editor = RegistroJanelas::global().obter(classe))
            executar(editor, q);
        if (q->editando())
            q->cancelar();
    }
    HabilitarBotoes(this, true);
}

QStringList TfmListaSaude::titularColunas(std::initializer_list<std::pair<const char *, int>> titulos)
{
    QStringList colunas;
    for (const auto &[coluna, texto] : titulos) {
        // Each column gets its numbered text as title and is returned in the order listed.
        consulta()->definirTitulo(QLatin1String(coluna), TextoIdioma(texto));
        colunas << QLatin1String(coluna);
    }
    return colunas;
}

void TfmListaSaude::mostrarSomente(const QStringList &visiveis)
{
    Consulta *q = consulta();
    // Every column not named in visiveis is hidden; names in visiveis that are not columns are
    // ignored.
    for (const QString &c : q->colunas())
        q->definirVisivel(c, visiveis.contains(c));
}

} // namespace bovanta
