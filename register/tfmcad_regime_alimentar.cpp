/*
 * Edits one diet record and its composition in a dialog. A table model shows the rows of the
 * ComposicaoDieta member, the three commands change those rows through a modal row editor, and the
 * total label follows each change. preparar must run before the dialog shows: it binds the code,
 * description and cost boxes to the query, loads the stored composition by the record's key, and
 * enables the code and description boxes by the query's state and the mode. gravar checks the
 * composition and the bound fields, then writes through the composition and refreshes the table;
 * cancelar discards the record and empties the composition.
 */
#include "register/tfmcad_regime_alimentar.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "register/tfmcomposicao_regime.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace bovanta {

// The composition being edited, as the grid shows it.
class ModeloComposicao : public QAbstractTableModel
{
public:
    // The model keeps a pointer to the composition and reads it in place, so the composition has
    // to stay alive while the view still asks the model for data.
    ModeloComposicao(ComposicaoDieta *c, QObject *pai) : QAbstractTableModel(pai), m_c(c) {}
    // A full reset is used instead of row signals because callers change the composition's lines
    // directly. The view then re-reads the row count and every cell after each change.
    void recarregar()
    {
        beginResetModel();
        endResetModel();
    }
    // The table is flat: a valid parent, which would be a child of a cell, has no rows. Otherwise
    // there is one row per composition line.
    int rowCount(const QModelIndex &p) const override { return p.isValid() ? 0 : int(m_c->linhas().size()); }
    int columnCount(const QModelIndex &p) const override { return p.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &i, int papel) const override
    {
        if (!i.isValid() || papel != Qt::DisplayRole)
            return QVariant();
        // The view asks only for rows below rowCount, so this index stays in range as long as
        // recarregar follows every change to the lines.
        const LinhaComposicao &l = m_c->linhas()[size_t(i.row())];
        switch (i.column()) {
        case 0:
            return l.codigoInsumo;
        case 1:
            return l.descricaoInsumo;
        default:
            // The third column holds the share, stored in hundredths and turned to text by
            // CentesimosParaTexto.
            return CentesimosParaTexto(l.centesimos);
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int papel) const override
    {
        // Only the horizontal header gets captions; the vertical header and other roles get an
        // empty value.
        if (papel != Qt::DisplayRole || o != Qt::Horizontal)
            return QVariant();
        switch (s) {
        case 0:
            return TextoIdioma(770);
        case 1:
            return TextoIdioma(769);
        default:
            return TextoIdioma(401) + QStringLiteral(" (%)");
        }
    }

private:
    ComposicaoDieta *m_c;
};

// Builds the form panel: the code, the description, the numeric cost, then the composition grid
// with its three commands and the total. It goes inside a column with the save and cancel buttons.
// Keys pass through PreVisualizacaoTeclas to teclaEdicao, which is given only the save and cancel
// buttons.
TfmCAD_REGIME_ALIMENTAR::TfmCAD_REGIME_ALIMENTAR(QWidget *pai)
    : EditorTabela(QStringLiteral("fmCAD_REGIME_ALIMENTAR"), pai)
{
    pnCAD = new QWidget(this);
    std::tie(edCOD, edDES, lbCOD, lbDES) = criarCodigoDescricao(pnCAD, 60);
    edCusto = CriarEdit(pnCAD, "edCusto", 16);
    InstalarFiltroNumerico(edCusto);
    lbCUS = CriarRotulo(pnCAD, "lbCUS", TextoIdioma(772), edCusto);

    // The model reads m_composicao in place, so it must exist before the grid that shows it is
    // created.
    m_modelo = new ModeloComposicao(&m_composicao, this);
    gdCPR = CriarGradeComposicao(pnCAD, m_modelo);
    lbCOM = CriarRotulo(pnCAD, "lbCOM", TextoIdioma(771), gdCPR);
    btINC = CriarBotao(pnCAD, "btINC", QStringLiteral("F5 - Incluir"));
    btEDT = CriarBotao(pnCAD, "btEDT", QStringLiteral("F6 - Editar"));
    btEXC = CriarBotao(pnCAD, "btEXC", QStringLiteral("F7 - ") + TextoIdioma(600));
    lblTot = CriarRotulo(pnCAD, "lblTot", TextoIdioma(656) + QLatin1Char(':'));
    lblVal = CriarRotulo(pnCAD, "lblVal", QString());

    auto *g = new QGridLayout(pnCAD);
    g->addWidget(lbCOD, 0, 0);
    g->addWidget(edCOD, 0, 1);
    g->addWidget(lbDES, 1, 0);
    g->addWidget(edDES, 1, 1, 1, 3);
    g->addWidget(lbCUS, 2, 0);
    g->addWidget(edCusto, 2, 1);
    g->addWidget(lbCOM, 3, 0, 1, 4);
    g->addWidget(gdCPR, 4, 0, 1, 4);
    auto *comandos = new QHBoxLayout;
    comandos->addWidget(btINC);
    comandos->addWidget(btEDT);
    comandos->addWidget(btEXC);
    comandos->addStretch();
    comandos->addWidget(lblTot);
    comandos->addWidget(lblVal);
    g->addLayout(comandos, 5, 0, 1, 4);
    Colorir(pnCAD, CorCadastro);

    btGRA = CriarBotao(this, "btGRA", TextoIdioma(2));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    pnFUN = ColunaComFuncoes(this, pnCAD, {btGRA, btCAN});
    resize(520, 420);

    connect(btINC, &QPushButton::clicked, this, &TfmCAD_REGIME_ALIMENTAR::incluirLinha);
    connect(btEDT, &QPushButton::clicked, this, &TfmCAD_REGIME_ALIMENTAR::editarLinha);
    connect(btEXC, &QPushButton::clicked, this, &TfmCAD_REGIME_ALIMENTAR::excluirLinha);
    connect(btGRA, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btCAN, &QPushButton::clicked, this, [this] { cancelar(); });
    m_teclas = new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return teclaEdicao(e, btGRA, btCAN); });
}

TfmCAD_REGIME_ALIMENTAR::~TfmCAD_REGIME_ALIMENTAR() = default;

QString TfmCAD_REGIME_ALIMENTAR::textoTotal() const
{
    // The total is the sum of all lines as ComposicaoDieta::total gives it, in hundredths, with a
    // percent sign added.
    return CentesimosParaTexto(m_composicao.total()) + QLatin1Char('%');
}

void TfmCAD_REGIME_ALIMENTAR::atualizarComposicao()
{
    // The current row is read before the reset, because resetting the model clears the view's
    // current index.
    const int atual = linhaAtual();
    m_modelo->recarregar();
    lblVal->setText(textoTotal());
    // The same row stays current unless rows went away, in which case the new last row is taken.
    // With 3 rows and row 2 current, a deletion leaves 2 rows and selects row 1. An empty
    // composition gives -1, which selects nothing.
    selecionarLinha(qMin(atual, int(m_composicao.linhas().size()) - 1));
}

int TfmCAD_REGIME_ALIMENTAR::linhaAtual() const
{
    const QModelIndex i = gdCPR->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfmCAD_REGIME_ALIMENTAR::selecionarLinha(int indice)
{
    // Any index outside 0..rowCount-1, including -1, clears the current cell instead of selecting
    // one.
    if (indice < 0 || indice >= m_modelo->rowCount(QModelIndex())) {
        gdCPR->setCurrentIndex(QModelIndex());
        return;
    }
    gdCPR->setCurrentIndex(m_modelo->index(indice, 0));
}

bool TfmCAD_REGIME_ALIMENTAR::preparar(Consulta *qrREG, const QString &titulo, ModoGeral modo)
{
    // The field list is handed over as a factory. The code must be filled and is upper-cased, the
    // description is upper-cased, and the cost keeps two decimals.
    iniciarTabela(qrREG, titulo, [] {
        return QList<CampoLigado>{
            {QStringLiteral("edCOD"), QStringLiteral("CODIGO"), {.maiusculas = true, .obrigatorio = true}},
            {QStringLiteral("edDES"), QStringLiteral("DESCRICAO"), {.maiusculas = true}},
            {QStringLiteral("edCusto"), QStringLiteral("CUSTO"), {.casas = 2}},
        };
    });
    QString erro;
    // Returns false with no query or when loading fails. The composition is loaded by the value of
    // the query's key column, from the query's own database.
    const bool ok = qrREG && m_composicao.carregar(qrREG->banco(), qrREG->valor(qrREG->chave()), &erro);
    // A load error is shown, but the dialog is still prepared and shown.
    if (!erro.isEmpty())
        MostrarErro(erro);
    if (campos())
        campos()->carregar();
    m_modelo->recarregar();
    lblVal->setText(textoTotal());
    // The first line becomes current when there is one, so edit and delete work at once.
    selecionarLinha(m_composicao.linhas().empty() ? -1 : 0);
    habilitarComandos(true);

    // Without a query the state counts as browsing. SemCodigo is passed on as Padrao.
    const EstadoCamposGeral estado = EstadoEdicaoGeral(qrREG ? qrREG->estado() : Consulta::Navegando,
                                                       modo == ModoGeral::SemCodigo ? ModoGeral::Padrao : modo);
    edCOD->setEnabled(estado.codigoHabilitado);
    edDES->setEnabled(estado.descricaoHabilitada);
    if (estado.focoNoCodigo)
        edCOD->setFocus();
    else
        FocarInicio(edDES);
    return ok;
}

int TfmCAD_REGIME_ALIMENTAR::executar(Consulta *qrREG, const QString &titulo, ModoGeral modo)
{
    // Passes on what executarModal returns; the result of preparar is not used.
    return executarModal([&] { preparar(qrREG, titulo, modo); });
}

void TfmCAD_REGIME_ALIMENTAR::habilitarComandos(bool habilitar)
{
    for (QPushButton *b : {btINC, btEDT, btEXC, btGRA, btCAN})
        b->setEnabled(habilitar);
}

void TfmCAD_REGIME_ALIMENTAR::abrirLinha(int indice)
{
    // Save, cancel and the three commands stay off while the row editor runs modally. They come
    // back on after it returns.
    habilitarComandos(false);
    // The editor gets the table's connection name, or an empty name when there is no table.
    TfmCOMPOSICAO_REGIME editor(m_tabela ? m_tabela->conexao() : QString(), this);
    // Index -1 asks for a new line; any other index edits that line of m_composicao in place.
    editor.preparar(&m_composicao, indice);
    // When aoAbrirLinha is set it runs instead of exec, and its result is not used.
    if (aoAbrirLinha)
        aoAbrirLinha(editor);
    else
        editor.exec();
    habilitarComandos(true);
    atualizarComposicao();
    // After an addition the last row becomes current.
    if (indice < 0)
        selecionarLinha(int(m_composicao.linhas().size()) - 1);
}

void TfmCAD_REGIME_ALIMENTAR::incluirLinha()
{
    // Clearing the focus ends typing in the focused box before the check and the row editor.
    if (focusWidget())
        focusWidget()->clearFocus();
    // A nonzero refusal from the composition is a message number and blocks the addition; zero
    // lets the row editor open.
    if (const unsigned recusa = m_composicao.recusaIncluir()) {
        MostrarMensagem(false, recusa);
        return;
    }
    abrirLinha(-1);
}

void TfmCAD_REGIME_ALIMENTAR::editarLinha()
{
    const int i = linhaAtual();
    if (i < 0) {
        MostrarMensagem(false, 62);
        return;
    }
    abrirLinha(i);
}

void TfmCAD_REGIME_ALIMENTAR::excluirLinha()
{
    const int i = linhaAtual();
    if (i < 0) {
        MostrarMensagem(false, 62);
        return;
    }
    // Removal goes ahead only on a yes to confirmation 3.
    if (MostrarMensagem(true, 3) != RespostaSim)
        return;
    m_composicao.excluirLinha(i);
    atualizarComposicao();
}

bool TfmCAD_REGIME_ALIMENTAR::gravar()
{
    // Only when linhaEmEdicao reports a record in editing is anything checked or written.
    if (!linhaEmEdicao())
        return false;
    // The composition is checked against the typed code before the bound fields are. Refusal 21
    // also moves the focus to the code box.
    if (const unsigned recusa = m_composicao.recusaGravar(edCOD->text())) {
        MostrarMensagem(false, recusa);
        if (recusa == 21)
            edCOD->setFocus();
        return false;
    }
    if (!campos()->validar())
        return false;
    // The diet row and its composition rows go in one transaction.
    QSqlError erro;
    // On failure TratarErroBD handles the database error first, then falhaAoGravar runs, and the
    // dialog stays open.
    if (!m_composicao.gravar(*m_tabela, &erro)) {
        TratarErroBD(erro, m_tabela);
        falhaAoGravar(*m_tabela, erro);
        return false;
    }
    m_tabela->atualizar();
    // The global qrCPR query is re-read only when dmBovanta exists and the query is open.
    if (dmBovanta && dmBovanta->qrCPR->ativa())
        dmBovanta->qrCPR->atualizar();
    // A save closes with 1 and Accepted, which is the 1 that executar reports.
    fechar(1, QDialog::Accepted);
    return true;
}

void TfmCAD_REGIME_ALIMENTAR::cancelar()
{
    // The edited record in m_tabela is dropped before the composition is emptied and the grid
    // reset.
    descartar(m_tabela);
    m_composicao = ComposicaoDieta();   // nothing of it was written
    m_modelo->recarregar();
    fechar(0, QDialog::Rejected);
}

} // namespace bovanta
