/*
 * Builds the staff list window: a search bar, a grid bound to the shared qrFUN query, and a row of
 * function buttons. It drives that query to search, include, edit, delete and, in picker mode,
 * hand back the chosen ID. Combo index i stands for ordering i+1, and every search closes the
 * query, rewrites its condition and reopens it. Include and edit share one lazily built editor,
 * run modally with the list's buttons, and so their F-keys, disabled. The destructor resets the
 * query to list every row.
 */
#include "janelas/tfmfuncionarios.h"

#include "base/configuracoes.h"
#include "base/textos.h"
#include "base/variaveis.h"
#include "dados/dmbovanta.h"
#include "dados/errobd.h"
#include "dados/modeloconsulta.h"
#include "janelas/botoes.h"
#include "janelas/widgetsjanela.h"
#include "janelas/teclas.h"
#include "janelas/tfmcadfuncionario.h"
#include "mensagens/mensagens.h"
#include "janelas/desktop.h"
#include "regras/funcionarios.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// Column names are those the query returns. Captions come from the language texts, and the ID and
// the other listed columns are hidden from the grid.
void titularColunas(Consulta &fun)
{
    static const std::pair<const char *, int> titulos[] = {
        {"LOGIN", 183}, {"NOME", 80},      {"ENDERECO", 176}, {"BAIRRO", 177},   {"CIDADE", 178},
        {"UF", 179},    {"CEP", 180},      {"TELEFONE", 181}, {"EMAIL", 182},    {"INSEMINADOR", 208},
    };
    for (const auto &[coluna, texto] : titulos)
        fun.definirTitulo(QString::fromLatin1(coluna), TextoIdioma(texto));
    for (const char *oculta : {"ID_FUNCIONARIO", "CPF", "RG", "CEP", "OBERVACOES", "TEM_SENHA"})
        fun.definirVisivel(QString::fromLatin1(oculta), false);
}

} // namespace

TfmFUNCIONARIOS::TfmFUNCIONARIOS(TdmBovanta *dm, QWidget *pai)
    : QDialog(pai), m_dm(dm), m_fun(dm->qrFUN)
{
    setObjectName(QStringLiteral("fmFUNCIONARIOS"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Settings are reloaded before any widget below is built or coloured.
    RecarregarConfiguracoes();
    setWindowTitle(TextoIdioma(171));

    auto *topo = new QWidget(this);
    auto *grade = new QGridLayout(topo);
    cbPES = CriarWidget<QComboBox>(topo, "cbPES");
    rbCOMECA = CriarWidget<QRadioButton>(topo, "rbCOMECA", TextoIdioma(87));
    rbCONTEM = CriarWidget<QRadioButton>(topo, "rbCONTEM", TextoIdioma(88));
    rbCOMECA->setChecked(true);
    lbCRITERIO = CriarWidget<QLabel>(topo, "lbCRITERIO");
    edPES = CriarWidget<QLineEdit>(topo, "edPES");
    btPES = CriarWidget<QPushButton>(topo, "btPES", TextoIdioma(86));
    btPES->setAutoDefault(false);
    lbCRITERIO->setBuddy(edPES);
    grade->addWidget(new QLabel(TextoIdioma(78), topo), 0, 0);
    grade->addWidget(cbPES, 0, 1);
    grade->addWidget(rbCOMECA, 0, 2);
    grade->addWidget(rbCONTEM, 0, 3);
    grade->addWidget(lbCRITERIO, 1, 0);
    grade->addWidget(edPES, 1, 1, 1, 2);
    grade->addWidget(btPES, 1, 3);
    Colorir(topo, CorPainelSuperior);

    gdGRID = CriarWidget<QTableView>(this, "gdGRID");
    gdGRID->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdGRID->setSelectionMode(QAbstractItemView::SingleSelection);
    gdGRID->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (CorGrade.isValid())
        gdGRID->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: %1; }").arg(CorGrade.name()));

    auto *rodape = new QWidget(this);
    auto *linha = new QHBoxLayout(rodape);
    const auto botao = [rodape, linha](const char *nome, int texto, int dica) {
        auto *b = CriarWidget<QPushButton>(rodape, nome, TextoIdioma(texto));
        b->setToolTip(TextoIdioma(dica));
        b->setAutoDefault(false);
        linha->addWidget(b);
        return b;
    };
    btINC = botao("btINC", 90, 91);
    btEDT = botao("btEDT", 92, 93);
    btEXC = botao("btEXC", 94, 95);
    btIMP = botao("btIMP", 96, 97);
    btSEL = botao("btSEL", 244, 308);
    // The "F5 - " prefix makes the caption name the key that the handler below binds to this
    // action.
    btSEL->setText(QStringLiteral("F5 - ") + TextoIdioma(244));
    btFEC = botao("btFEC", 102, 103);
    btIMP->setVisible(false);
    Colorir(rodape, CorFuncoes);

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(topo);
    coluna->addWidget(gdGRID, 1);
    coluna->addWidget(rodape);
    resize(800, 500);

    // The list: orderings login and name, by name first, every row.
    m_fun->fechar();
    m_fun->substituirCondicao(CondicaoTodosFuncionarios());
    m_fun->limparParametros();
    m_fun->definirOrdenacoes(OrdenacoesFuncionarios());
    cbPES->addItems(m_fun->nomesOrdenacoes());
    // Ordering 2 and combo index 1 agree through the index+1 mapping that mudarColuna and buscar
    // also use.
    m_fun->selecionarOrdenacao(2);
    cbPES->setCurrentIndex(1);
    if (!m_fun->abrir())
        TratarErroBD(m_fun->ultimoErro(), m_fun);
    titularColunas(*m_fun);
    m_modelo = new ModeloConsulta(m_fun, this);
    gdGRID->setModel(m_modelo);
    atualizarCriterio();

    connect(btINC, &QPushButton::clicked, this, &TfmFUNCIONARIOS::incluir);
    connect(btEDT, &QPushButton::clicked, this, &TfmFUNCIONARIOS::editar);
    connect(btEXC, &QPushButton::clicked, this, &TfmFUNCIONARIOS::excluir);
    connect(btSEL, &QPushButton::clicked, this, &TfmFUNCIONARIOS::selecionar);
    connect(btFEC, &QPushButton::clicked, this, &QDialog::reject);
    connect(btPES, &QPushButton::clicked, this, &TfmFUNCIONARIOS::buscar);
    connect(edPES, &QLineEdit::returnPressed, this, &TfmFUNCIONARIOS::buscar);
    connect(gdGRID, &QTableView::doubleClicked, this, &TfmFUNCIONARIOS::editar);
    connect(cbPES, &QComboBox::activated, this, &TfmFUNCIONARIOS::mudarColuna);
    for (QRadioButton *r : {rbCOMECA, rbCONTEM})
        connect(r, &QRadioButton::clicked, this, [this] {
            atualizarCriterio();
            edPES->clear();
            edPES->setFocus();
        });
    // Keeps the query's current row in step with the highlighted grid row, so edit, delete and
    // select act on it. The check skips a move when the query is already on that row.
    connect(gdGRID->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (atual.isValid() && m_fun->linhaAtual() != atual.row())
                    m_fun->irPara(atual.row());
            });
    // Ctrl+F closes the list. F1, F2, F3 and F5 without modifiers run their action only while the
    // matching button is enabled, yet the key is consumed either way and never reaches the focused
    // widget. The filter object is parented to this window.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        if (e->key() == Qt::Key_F && SomenteCtrl(e->modifiers())) {
            reject();
            return true;
        }
        if (!SemModificador(e->modifiers()))
            return false;
        switch (e->key()) {
        case Qt::Key_F1: if (btINC->isEnabled()) incluir(); return true;
        case Qt::Key_F2: if (btEDT->isEnabled()) editar(); return true;
        case Qt::Key_F3: if (btEXC->isEnabled()) excluir(); return true;
        case Qt::Key_F5: if (btSEL->isVisible() && btSEL->isEnabled()) selecionar(); return true;
        default: return false;
        }
    });
}

TfmFUNCIONARIOS::~TfmFUNCIONARIOS()
{
    // The next opening lists every row again.
    if (m_fun->editando())
        m_fun->cancelar();
    m_fun->substituirCondicao(CondicaoTodosFuncionarios());
    m_fun->limparParametros();
}

// Picker mode comes from the dynamic property Tag set by the caller; a missing or different value
// means a plain list.
bool TfmFUNCIONARIOS::modoEscolha() const
{
    return property("Tag").toInt() == 1;
}

void TfmFUNCIONARIOS::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // The Tag is read at each show, so a Tag set after construction still decides whether the
    // select button appears.
    btSEL->setVisible(modoEscolha());
    edPES->setFocus();
}

// Every close path (OK, Close, Ctrl+F) passes here. BloquearBotoesPrincipais(false) runs only when
// the list was not opened as a picker.
void TfmFUNCIONARIOS::done(int resultado)
{
    if (!modoEscolha())
        BloquearBotoesPrincipais(false);
    QDialog::done(resultado);
}

// The QPointer becomes null if the editor is destroyed. The next call then builds a fresh editor
// on qrFUN and the database connection.
TfmCADFUNCIONARIO *TfmFUNCIONARIOS::janelaEdicao()
{
    if (!m_cad)
        m_cad = new TfmCADFUNCIONARIO(m_fun, m_dm->cnBD(), this);
    return m_cad;
}

// Disabling the buttons also silences F1 to F5, because the key handler checks isEnabled first.
void TfmFUNCIONARIOS::habilitarBotoes(bool habilitar)
{
    for (QPushButton *b : {btINC, btEDT, btEXC, btSEL, btFEC})
        b->setEnabled(habilitar);
}

void TfmFUNCIONARIOS::atualizarCriterio()
{
    const QString modo = rbCONTEM->isChecked() ? TextoIdioma(88) : TextoIdioma(87);
    lbCRITERIO->setText(TextoIdioma(254) + QLatin1Char(' ') + modo.toLower());
}

// Combo index 0 selects ordering 1. The query is reordered only when the absolute value of its
// current ordering differs. The box is then cleared and buscar runs, which lists every row in the
// new order.
void TfmFUNCIONARIOS::mudarColuna(int indice)
{
    if (indice < 0)
        return;
    if (qAbs(m_fun->ordenacao()) != indice + 1)
        m_fun->selecionarOrdenacao(indice + 1);
    edPES->clear();
    atualizarCriterio();
    edPES->setFocus();
    buscar();
}

void TfmFUNCIONARIOS::buscar()
{
    // Does nothing while qrFUN is inserting or editing, because the steps below close and reopen
    // the query.
    if (m_fun->editando())
        return;
    // Repaints are held off while the query closes and reopens. They are switched back on at the
    // end, also after a failed open.
    setUpdatesEnabled(false);
    const QString texto = edPES->text();
    m_fun->fechar();
    m_fun->substituirCondicao(CondicaoBuscaFuncionarios(m_fun->ordenacao(), rbCONTEM->isChecked(), texto));
    m_fun->limparParametros();
    // P00 is bound only for a non-empty text. The empty case relies on the condition built from
    // the same text.
    if (!texto.isEmpty())
        m_fun->definirParametro(QStringLiteral("P00"), texto);
    // Resyncs the combo with the ordering the search actually used.
    cbPES->setCurrentIndex(qAbs(m_fun->ordenacao()) - 1);
    if (!m_fun->abrir())
        TratarErroBD(m_fun->ultimoErro(), m_fun);
    setUpdatesEnabled(true);
}

void TfmFUNCIONARIOS::incluir()
{
    TfmCADFUNCIONARIO *cad = janelaEdicao();
    habilitarBotoes(false);
    // The editor is shown only when qrFUN enters insert mode, and its inseminator box starts
    // unchecked for the new row. The buttons come back on however this ends.
    if (m_fun->inserir()) {
        cad->setWindowTitle(TextoIdioma(171) + QStringLiteral(" - ") + TextoIdioma(190));
        cad->ckINSEMINADOR->setChecked(false);
        cad->exec();
    } else {
        TratarErroBD(m_fun->ultimoErro(), m_fun);
    }
    habilitarBotoes(true);
}

void TfmFUNCIONARIOS::editar()
{
    habilitarBotoes(false);
    // A null ID_FUNCIONARIO shows message 62 and no editor opens.
    if (m_fun->nulo(QStringLiteral("ID_FUNCIONARIO"))) {
        MostrarMensagem(false, 62);
    } else {
        TfmCADFUNCIONARIO *cad = janelaEdicao();
        cad->setWindowTitle(TextoIdioma(171) + QStringLiteral(" - ") + TextoIdioma(289));
        if (m_fun->editar())
            cad->exec();
        else
            TratarErroBD(m_fun->ultimoErro(), m_fun);
    }
    habilitarBotoes(true);
}

void TfmFUNCIONARIOS::excluir()
{
    habilitarBotoes(false);
    // The ID is taken before buscarTudo runs. The row count passed to RecusaExcluirFuncionario is
    // read after it.
    const QVariant id = m_fun->valor(QStringLiteral("ID_FUNCIONARIO"));
    m_fun->buscarTudo();
    QString erro;
    const int recusa = RecusaExcluirFuncionario(m_dm->cnBD(), id, m_fun->quantidadeCarregada(), &erro);
    // A positive refusal is itself the message number to show. A value of -1 shows
    // TextoUltimoUsuarioComAcesso for Pais, and -2 shows the error text the call filled in. Any
    // other value asks for confirmation with message 3 and deletes only on RespostaSim.
    if (recusa > 0) {
        MostrarMensagem(false, unsigned(recusa));
    } else if (recusa == -1) {
        Desktop().mostrarTexto(TextoUltimoUsuarioComAcesso(Pais));
    } else if (recusa == -2) {
        MostrarErro(erro);
    } else if (MostrarMensagem(true, 3) == RespostaSim) {
        // The wait cursor is restored before any error dialog can appear.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = m_fun->excluir();
        QApplication::restoreOverrideCursor();
        if (!ok)
            TratarErroBD(m_fun->ultimoErro(), m_fun);
    }
    habilitarBotoes(true);
}

void TfmFUNCIONARIOS::selecionar()
{
    // Outside picker mode, or with a null ID, both F5 and the button do nothing.
    if (!modoEscolha() || m_fun->nulo(QStringLiteral("ID_FUNCIONARIO")))
        return;
    const int id = m_fun->valor(QStringLiteral("ID_FUNCIONARIO")).toInt();
    // When qrCOB exists and is editing, the chosen ID is written straight into its
    // FG_ID_FUNCIONARIO field. RetornoDialogo carries the ID back to the caller in either case.
    if (m_dm->qrCOB && m_dm->qrCOB->editando())
        m_dm->qrCOB->definirValor(QStringLiteral("FG_ID_FUNCIONARIO"), id);
    RetornoDialogo = id;
    accept();
}

} // namespace bovanta
