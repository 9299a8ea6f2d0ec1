/*
 * The animal list window has five parts: a top panel of filters (farm combo, search text, two
 * checkboxes), a grid, a colour legend, a command button bar and a six-panel status bar. The grid
 * shows ModeloListaAnimais over the query of a ListaAnimaisControle. Filter widgets write their
 * state into the controller and call aplicarFiltro. The query's row changes move the grid's
 * current row, and grid selection moves the query's row, with seguindo_ stopping the echo between
 * the two. ligarDados must run before abrirLista; until then controle_ is null and the data
 * methods do nothing. Closing runs the passosFechamento steps once, with the list settings and
 * layout saved first.
 */
#include "core/janelas/janelaanimais.h"

#include "core/regras/controlelista.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/errobd.h"
#include "core/dados/modeloconsulta.h"
#include "core/janelas/auxiliarjanelas.h"
#include "core/janelas/comandosanimais.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/base/textos.h"
#include "core/mensagens/tratadorerros.h"
#include "core/base/variaveis.h"

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <memory>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

// Fixed prefix followed by text 170 in the user's language.
QString TituloJanelaAnimais()
{
    return QStringLiteral("BOVANTA - ") + TextoIdioma(170);
}

// Texts in status-bar order: folder, database, farm, user, animal count, version; the folder,
// farm, user and version texts get a leading space.
std::array<QString, 6> TextosPaineis(const DadosPaineis &d)
{
    return {
        QStringLiteral(" ") + d.pastaPrograma,
        d.banco,
        QStringLiteral(" ") + TextoIdioma(457) + QStringLiteral(": ") + d.codigoFazenda,
        QStringLiteral(" ") + TextoIdioma(183) + QStringLiteral(": ") + d.loginUsuario,
        d.vivos,
        QStringLiteral(" V ") + d.versaoPrograma,
    };
}

// The folder keeps 300. The count fits its text plus 5, and the version does the same but is never
// under 50. Farm and user share the wider of their two label-and-value texts, each measured with a
// trailing period. The database takes what remains after 25 pixels, never below 0. Example: window
// 1200, count text 75 (→80), version 50, farm/user 120: 1200−300−120−120−80−50−25 = 505.
std::array<int, 6> LargurasPaineis(int larguraJanela, const std::array<QString, 6> &textos,
                                   const std::function<int(const QString &)> &largura,
                                   const QString &codigoFazenda, const QString &loginUsuario)
{
    std::array<int, 6> l{300, 300, 100, 100, 150, 50};
    l[4] = largura(textos[4]) + 5;
    // The version is shown whole, however many digits its parts have.
    l[5] = qMax(l[5], largura(textos[5]) + 5);
    const int fazenda = largura(TextoIdioma(457) + QStringLiteral(": ") + codigoFazenda + QLatin1Char('.')) + 5;
    const int login = largura(TextoIdioma(183) + QStringLiteral(": ") + loginUsuario + QLatin1Char('.')) + 5;
    l[2] = l[3] = qMax(fazenda, login);
    l[1] = qMax(0, larguraJanela - l[0] - l[2] - l[3] - l[4] - l[5] - 25);
    return l;
}

// Ctrl+F closes when SomenteCtrl accepts the modifiers. F1 to F4 give the four commands only when
// SemModificador accepts them. Any other key gives Nenhuma, which tecla turns into "not taken".
AcaoTeclaAnimais AcaoTecla(int tecla, Qt::KeyboardModifiers modificadores)
{
    if (tecla == Qt::Key_F && SomenteCtrl(modificadores))
        return AcaoTeclaAnimais::Fechar;
    if (SemModificador(modificadores)) {
        switch (tecla) {
        case Qt::Key_F1: return AcaoTeclaAnimais::Comando1;
        case Qt::Key_F2: return AcaoTeclaAnimais::Comando2;
        case Qt::Key_F3: return AcaoTeclaAnimais::Comando3;
        case Qt::Key_F4: return AcaoTeclaAnimais::Comando4;
        default: break;
        }
    }
    return AcaoTeclaAnimais::Nenhuma;
}

// ---- the grid's model and the farm combo's drawing -------------------------------

namespace {

const QColor prata(192, 192, 192);

// SemCor, and any value not listed, gives silver.
QColor corLegenda(CorLegenda c)
{
    switch (c) {
    case Vermelho: return QColor(Qt::red);
    case Azul: return QColor(Qt::blue);
    case Amarelo: return QColor(Qt::yellow);
    case Verde: return QColor(0, 255, 0);
    case SemCor: break;
    }
    return prata;
}

// Last item ("Todas") red bold; the selected item white bold on the
// highlight colour; the others blue on white.
class DelegadoFazendas : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override
    {
        QStyleOptionViewItem o = opcao;
        initStyleOption(&o, indice);
        // The last row is the "Todas" item that preencherFazendas appends after the farm codes.
        const bool ultimo = indice.row() == indice.model()->rowCount() - 1;
        const bool selecionado = o.state & QStyle::State_Selected;
        QFont fonte = o.font;
        fonte.setBold(ultimo || selecionado);
        p->save();
        // The base paint is never called, so this fill and the text drawn below make up the whole
        // item; the text is inset 3 pixels on each side.
        p->fillRect(o.rect, selecionado ? o.palette.highlight() : QBrush(Qt::white));
        p->setFont(fonte);
        p->setPen(selecionado ? QColor(Qt::white) : ultimo ? QColor(Qt::red) : QColor(Qt::blue));
        p->drawText(o.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, o.text);
        p->restore();
    }
};

} // namespace

// The list model with the indicator column (vertical header) coloured by the
// legend, bold search matches and centred titles.
class ModeloListaAnimais : public ModeloConsulta
{
public:
    // The model reads the controller's query and keeps the controller, which it does not own, for
    // row colours and bold cells.
    ModeloListaAnimais(ListaAnimaisControle *controle, QObject *pai)
        : ModeloConsulta(controle->consulta(), pai), m_controle(controle)
    {
    }
    // Query column name behind a view section; empty when colunaConsulta gives a negative index,
    // so such a section matches no column name.
    QString nomeColuna(int secao) const
    {
        const int c = colunaConsulta(secao);
        return c < 0 ? QString() : consulta()->colunas().at(c);
    }
    // Only FontRole differs from the base: a bold font when the controller marks that row and
    // column name; every other role comes from ModeloConsulta.
    QVariant data(const QModelIndex &indice, int papel) const override
    {
        if (papel == Qt::FontRole && indice.isValid() && m_controle->negrito(indice.row(), nomeColuna(indice.column()))) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return ModeloConsulta::data(indice, papel);
    }
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        // The row header shows no text, only the row's legend colour as background, so the
        // 15-pixel header works as a colour strip; its other roles are empty.
        if (orientacao == Qt::Vertical) {
            if (papel == Qt::BackgroundRole)
                return QBrush(corLegenda(m_controle->corDaLinha(secao)));
            if (papel == Qt::DisplayRole)
                return QString();
            return QVariant();
        }
        if (papel == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        // Column titles take CorGrade only when that colour has been set.
        if (papel == Qt::BackgroundRole && CorGrade.isValid())
            return QBrush(CorGrade);
        return ModeloConsulta::headerData(secao, orientacao, papel);
    }
    // Redraws row colours and fonts after the legend, filter or search changed, without resetting
    // the model; with no rows nothing is emitted, since the index range would be invalid.
    void repintar()
    {
        if (rowCount() > 0) {
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::FontRole});
        }
    }

private:
    ListaAnimaisControle *m_controle;
};

// Builds the list parts first through montarLista, then the button bar and the status bar; no data
// are bound here, that is left to ligarDados.
TfmANIMAIS::TfmANIMAIS(QWidget *pai) : QMainWindow(pai)
{
    setObjectName(QStringLiteral("fmANIMAIS"));
    setMinimumSize(800, 600);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    montarLista();
    layout->addWidget(pnTOP);
    layout->addWidget(gdGRID, 1);
    layout->addWidget(pnLEG);

    // The button bar; the animal commands are the window's F1 to F4.
    pnFUN = new QWidget(central);
    pnFUN->setObjectName(QStringLiteral("pnFUN"));
    pnFUN->setFixedHeight(40);
    auto *barraBotoes = new QHBoxLayout(pnFUN);
    barraBotoes->setContentsMargins(4, 2, 4, 2);
    // Each button takes its text and tooltip from the language texts, takes no focus when clicked,
    // and is tagged 1 in PropriedadeTag.
    const auto botao = [&](QPushButton *&b, const char *nome, int texto, int dica) {
        b = new QPushButton(TextoIdioma(texto), pnFUN);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(TextoIdioma(dica));
        b->setFocusPolicy(Qt::NoFocus);
        b->setProperty(PropriedadeTag, 1);
        barraBotoes->addWidget(b);
    };
    botao(btINC, "btINC", 90, 91);
    botao(btEDT, "btEDT", 92, 93);
    botao(btEXC, "btEXC", 94, 95);
    botao(btIMP, "btIMP", 96, 97);
    botao(btPES, "btPES", 98, 99);
    botao(btCFG, "btCFG", 100, 101);
    barraBotoes->addStretch();
    botao(btFEC, "btFEC", 102, 103);
    // Search and settings buttons exist but stay hidden.
    btPES->hide();
    btCFG->hide();
    layout->addWidget(pnFUN);
    setCentralWidget(central);
    // Buttons and F1–F4 end in the same comandoAnimal numbers 1 to 4; whoever connects to that
    // signal carries out the command.
    connect(btINC, &QPushButton::clicked, this, [this] { emit comandoAnimal(1); });
    connect(btEDT, &QPushButton::clicked, this, [this] { emit comandoAnimal(2); });
    connect(btEXC, &QPushButton::clicked, this, [this] { emit comandoAnimal(3); });
    connect(btIMP, &QPushButton::clicked, this, [this] { emit comandoAnimal(4); });
    connect(btFEC, &QPushButton::clicked, this, [this] {
        QCoreApplication::processEvents();
        close();
    });

    sbarConexao = new QStatusBar(this);
    sbarConexao->setObjectName(QStringLiteral("sbarConexao"));
    sbarConexao->setSizeGripEnabled(false);
    // Starting widths equal LargurasPaineis' defaults; ajustarPaineis replaces them once texts are
    // set.
    const int larguras[6] = {300, 300, 100, 100, 150, 50};
    for (int i = 0; i < 6; ++i) {
        auto *rotulo = new QLabel(sbarConexao);
        rotulo->setObjectName(QStringLiteral("painel%1").arg(i));
        rotulo->setFixedWidth(larguras[i]);
        sbarConexao->addWidget(rotulo);
        paineis_[static_cast<size_t>(i)] = rotulo;
    }
    setStatusBar(sbarConexao);

    // The window's key presses are handed to tecla, whose result tells whether the key was taken.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return tecla(e->key(), e->modifiers()); });
    ajustarLarguraMinima();
}

void TfmANIMAIS::ajustarLarguraMinima()
{
    // Never narrower than the top panel: with a larger font or longer
    // texts, the window grows rather than cutting "Ordenar por:" off.
    setMinimumSize(qMax(800, pnTOP->minimumSizeHint().width()), 600);
}

TfmANIMAIS::~TfmANIMAIS() = default;

// Creates the top panel, grid and legend, wires every filter widget to aplicarFiltro and the grid
// to the title, right-click and double-click handlers, and shows the legend for the mode held in
// lbStatus.
void TfmANIMAIS::montarLista()
{
    // ---- top panel ----
    pnTOP = new QWidget(this);
    pnTOP->setObjectName(QStringLiteral("pnTOP"));
    pnTOP->setFixedHeight(41);
    auto *topo = new QHBoxLayout(pnTOP);
    topo->setContentsMargins(6, 2, 6, 2);
    lbFAZ = new QLabel(TextoIdioma(457) + QLatin1Char(':'), pnTOP);
    lbFAZ->setObjectName(QStringLiteral("lbFAZ"));
    cbFAZ = new QComboBox(pnTOP);
    cbFAZ->setObjectName(QStringLiteral("cbFAZ"));
    cbFAZ->setItemDelegate(new DelegadoFazendas(cbFAZ));
    cbFAZ->setMinimumWidth(120);
    lbBusca = new QLabel(TextoIdioma(99) + QLatin1Char(':'), pnTOP);
    lbBusca->setObjectName(QStringLiteral("lbBusca"));
    editBusca = new QLineEdit(pnTOP);
    editBusca->setObjectName(QStringLiteral("editBusca"));
    // The search text is limited to 30 characters.
    editBusca->setMaxLength(30);
    butnPesq = new QPushButton(QStringLiteral("..."), pnTOP);
    butnPesq->setObjectName(QStringLiteral("butnPesq"));
    butnPesq->setFocusPolicy(Qt::NoFocus);
    // A button of three dots, not of a word's width.
    butnPesq->setFixedWidth(butnPesq->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
    ckINA = new QCheckBox(TextoIdioma(89), pnTOP);
    ckINA->setObjectName(QStringLiteral("ckINA"));
    ckAPA = new QCheckBox(TextoIdioma(375), pnTOP);
    ckAPA->setObjectName(QStringLiteral("ckAPA"));
    lbREF = new QLabel(TextoIdioma(78), pnTOP);
    lbREF->setObjectName(QStringLiteral("lbREF"));
    for (QWidget *w : std::initializer_list<QWidget *>{lbFAZ, cbFAZ, lbBusca, editBusca, butnPesq, ckINA, ckAPA})
        topo->addWidget(w);
    topo->addStretch();
    topo->addWidget(lbREF);

    // A farm change refilters and gives the keyboard back to the search box.
    connect(cbFAZ, &QComboBox::currentIndexChanged, this, [this] {
        aplicarFiltro();
        editBusca->setFocus();
    });
    connect(editBusca, &QLineEdit::textChanged, this, [this](const QString &texto) {
        // Example: "ab%" with the cursor at 3 becomes "ab" with the cursor at 2. The setText below
        // emits textChanged again with the clean text, which then takes the filtering path, so
        // returning here avoids filtering twice.
        const QString limpo = LimparTextoBusca(texto);
        if (limpo != texto) {
            // "%" and "_" are dropped as typed; the cursor stays where it was.
            const int posicao = editBusca->cursorPosition() - int(texto.size() - limpo.size());
            editBusca->setText(limpo);
            editBusca->setCursorPosition(qMax(0, posicao));
            return;
        }
        aplicarFiltro();
    });
    // Enter and the "..." button refilter even when the text did not change.
    connect(editBusca, &QLineEdit::returnPressed, this, &TfmANIMAIS::aplicarFiltro);
    connect(butnPesq, &QPushButton::clicked, this, &TfmANIMAIS::aplicarFiltro);
    connect(ckINA, &QCheckBox::toggled, this, &TfmANIMAIS::aplicarFiltro);
    connect(ckAPA, &QCheckBox::toggled, this, &TfmANIMAIS::aplicarFiltro);

    // ---- grid ----
    gdGRID = new QTableView(this);
    gdGRID->setObjectName(QStringLiteral("gdGRID"));
    // One whole row selected at a time; cells are never edited in the grid.
    gdGRID->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdGRID->setSelectionMode(QAbstractItemView::SingleSelection);
    gdGRID->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Right-click reaches cliqueDireito with the point in viewport coordinates, as indexAt
    // expects.
    gdGRID->setContextMenuPolicy(Qt::CustomContextMenu);
    gdGRID->horizontalHeader()->setDefaultSectionSize(70);
    EncurtarTitulosADireita(gdGRID);
    gdGRID->horizontalHeader()->setSectionsClickable(true);
    gdGRID->horizontalHeader()->setSectionsMovable(true);
    // A fixed, narrow row header: it only shows the row's legend colour.
    gdGRID->verticalHeader()->setFixedWidth(15);
    gdGRID->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height follows the font, plus 4 pixels.
    gdGRID->verticalHeader()->setDefaultSectionSize(gdGRID->fontMetrics().height() + 4);
    {
        QPalette p = gdGRID->palette();
        // The grid background takes the palette's tooltip base colour.
        p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
        gdGRID->setPalette(p);
    }
    // Ctrl+End reads the last animals at once (see eventFilter).
    gdGRID->installEventFilter(this);
    connect(gdGRID->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfmANIMAIS::cliqueTitulo);
    connect(gdGRID, &QTableView::customContextMenuRequested, this, &TfmANIMAIS::cliqueDireito);
    // A double-click edits only when the edit button is enabled, as F2 does.
    connect(gdGRID, &QTableView::doubleClicked, this, [this] {
        if (btEDT->isEnabled())
            emit comandoAnimal(2);
    });

    // ---- legend ----
    pnLEG = new QWidget(this);
    pnLEG->setObjectName(QStringLiteral("pnLEG"));
    pnLEG->setFixedHeight(22);
    pnLEG->setAutoFillBackground(true);
    {
        QPalette p = pnLEG->palette();
        // Dark grey when CorPainelInferior has not been set.
        p.setColor(QPalette::Window, CorPainelInferior.isValid() ? CorPainelInferior : QColor(64, 64, 64));
        pnLEG->setPalette(p);
    }
    auto *legenda = new QHBoxLayout(pnLEG);
    legenda->setContentsMargins(6, 1, 6, 1);
    lbStatus = new QLabel(pnLEG);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    // lbStatus's PropriedadeTag holds the legend mode (0 at start); modoLegenda and
    // definirModoLegenda read and write it.
    lbStatus->setProperty(PropriedadeTag, 0);
    lbStatus->setStyleSheet(QStringLiteral("color: yellow; font-weight: bold"));
    lbStatus->setCursor(Qt::PointingHandCursor);
    lbStatus->installEventFilter(this);
    legenda->addWidget(lbStatus);
    // The same colours corLegenda gives to Vermelho, Azul, Amarelo and Verde.
    const QColor cores[4] = {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::yellow), QColor(0, 255, 0)};
    for (int i = 0; i < 4; ++i) {
        auto *forma = new QLabel(pnLEG);
        forma->setObjectName(QStringLiteral("shLeg0%1").arg(i + 1));
        forma->setFixedSize(12, 12);
        forma->setStyleSheet(QStringLiteral("background: %1; border: 1px solid black").arg(cores[i].name()));
        auto *rotulo = new QLabel(pnLEG);
        rotulo->setObjectName(QStringLiteral("lbLeg0%1").arg(i + 1));
        rotulo->setStyleSheet(QStringLiteral("color: white"));
        legenda->addWidget(forma);
        legenda->addWidget(rotulo);
        shLeg[size_t(i)] = forma;
        lbLeg[size_t(i)] = rotulo;
    }
    legenda->addStretch();
    popStatus = new QMenu(this);
    popStatus->setObjectName(QStringLiteral("popStatus"));
    // Legend modes 0 to 3; the custom legend (4) is reached only by a saved mode.
    const int itens[] = {1101, 1102, 36, 792};
    for (int i = 0; i < 4; ++i)
        popStatus->addAction(TextoIdioma(itens[i]), this, [this, i] { definirModoLegenda(i); });
    // Before any data are bound, the texts come from TextosDaLegenda for the stored mode.
    mostrarLegenda();
}

bool TfmANIMAIS::eventFilter(QObject *objeto, QEvent *evento)
{
    // Ctrl+End: the list reads its last rows through the index of its
    // ordering (the rows between are read when the list goes into them), so
    // the grid's own Ctrl+End that follows lands on the last animal at the
    // first press, where fetching a batch per press took hundreds.
    if (objeto == gdGRID && evento->type() == QEvent::KeyPress && controle_) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() == Qt::Key_End && (tecla->modifiers() & Qt::ControlModifier)
            && controle_->consulta()->ativa() && !controle_->consulta()->editando())
            controle_->consulta()->ultimo();
        // Always false, so the grid still handles every key itself, Ctrl+End included.
        return false;
    }
    // The legend title turns white under the pointer and yellow again when it leaves; a
    // left-button release opens the mode menu there and is consumed.
    if (objeto == lbStatus) {
        switch (evento->type()) {
        case QEvent::Enter:
            lbStatus->setStyleSheet(QStringLiteral("color: white; font-weight: bold"));
            break;
        case QEvent::Leave:
            lbStatus->setStyleSheet(QStringLiteral("color: yellow; font-weight: bold"));
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
                popStatus->popup(static_cast<QMouseEvent *>(evento)->globalPosition().toPoint());
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

// May run more than once. A previous controller is deleted, the grid's previous model is released
// later, and the close steps are registered only once. The custom legend and the mode reach the
// controller before the model is built, so the first paint already has them.
void TfmANIMAIS::ligarDados(TdmBovanta *dm)
{
    delete controle_;
    controle_ = new ListaAnimaisControle(dm, this);
    controle_->definirLegendaPersonalizada(LerLegendaPersonalizada(PastaPrograma + QStringLiteral("customfilter.ini")));
    controle_->definirModoLegenda(modoLegenda());
    modelo_ = new ModeloListaAnimais(controle_, gdGRID);
    // The old model is released only after the view has moved to the new one.
    QAbstractItemModel *antigo = gdGRID->model();
    gdGRID->setModel(modelo_);
    if (antigo && antigo != modelo_)
        antigo->deleteLater();
    // setModel gives the grid a new selection model, so this connection is made again on every
    // binding.
    connect(gdGRID->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                // seguindo_ guards both directions: grid row to query here, query row to grid in
                // seguirLinhaAtual; without it each move would echo back.
                if (!seguindo_ && atual.isValid() && controle_->consulta()->linhaAtual() != atual.row()) {
                    seguindo_ = true;
                    controle_->consulta()->irPara(atual.row());
                    seguindo_ = false;
                }
            });
    connect(controle_->consulta(), &Consulta::linhaAtualMudou, this, &TfmANIMAIS::seguirLinhaAtual);
    // After a reset the grid reselects the query's row and shows the sort mark. ordenacao 0 means
    // none; otherwise its absolute value 1 to 4 picks the column from the list below and its sign
    // the direction. Example: −2 gives NOME descending. The code expects a value from −4 to 4.
    connect(controle_->consulta(), &Consulta::resetDone, this, [this] {
        seguirLinhaAtual(controle_->consulta()->linhaAtual());
        const int n = controle_->consulta()->ordenacao();
        int secao = -1;
        if (n != 0) {
            static const char *const colunas[] = {"COD_ANIMAL", "NOME", "RACA", "CATEGORIA"};
            // Names are compared without case; when several sections match, the last one wins.
            for (int c = 0; c < modelo_->columnCount(); ++c)
                if (modelo_->nomeColuna(c).compare(QLatin1String(colunas[qAbs(n) - 1]), Qt::CaseInsensitive) == 0)
                    secao = c;
        }
        gdGRID->horizontalHeader()->setSortIndicatorShown(secao >= 0);
        if (secao >= 0)
            gdGRID->horizontalHeader()->setSortIndicator(secao, n > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    connect(controle_, &ListaAnimaisControle::legendaMudou, this, [this] { modelo_->repintar(); });
    // Rows are read while the grid paints: the message waits until the paint
    // is over, and errors that come meanwhile make one message.
    auto avisoPendente = std::make_shared<bool>(false);
    connect(controle_->consulta(), &Consulta::erroAoBuscar, this, [this, avisoPendente](const QSqlError &erro) {
        if (*avisoPendente)
            return;
        *avisoPendente = true;
        QMetaObject::invokeMethod(this, [this, avisoPendente, erro] {
            *avisoPendente = false;
            TratarErroBD(erro, controle_ ? controle_->consulta() : nullptr);
        }, Qt::QueuedConnection);
    });
    // The data module may outlive the window: a count after it is let go.
    dm->aoAtualizarQuantidade = [janela = QPointer<TfmANIMAIS>(this)](int quantidade) {
        if (janela)
            janela->definirPainelVivos(TextoQuantidadeAnimais(quantidade));
    };

    // The list settings, then the list layout, come first among the close steps.
    // (Once, however often the data are bound.)
    const bool registrados = std::any_of(passosFechamento.begin(), passosFechamento.end(),
                                         [](const PassoFechamento &p) { return p.nome == QLatin1String("lista"); });
    if (!registrados)
        passosFechamento.insert(passosFechamento.begin(),
                                {{QStringLiteral("lista"), [this] { salvarLista(); }},
                                 {QStringLiteral("layout da lista"), [this] { salvarLayout(); }}});
    mostrarLegenda();
}

// Moves the grid's current row to the query's row, keeping the grid's current column (0 when there
// is none). A row outside the model changes nothing, and nothing happens while seguindo_ is set or
// before a model exists.
void TfmANIMAIS::seguirLinhaAtual(int linha)
{
    if (seguindo_ || !modelo_)
        return;
    seguindo_ = true;
    if (linha >= 0 && linha < modelo_->rowCount())
        gdGRID->selectionModel()->setCurrentIndex(
            modelo_->index(linha, qMax(0, gdGRID->currentIndex().column())),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    seguindo_ = false;
}

void TfmANIMAIS::preencherFazendas(const QStringList &codigos)
{
    // The blocker keeps the refill from firing currentIndexChanged, which would filter; "Todas"
    // always ends up as the last item.
    const QSignalBlocker bloqueio(cbFAZ);
    cbFAZ->clear();
    cbFAZ->addItems(codigos);
    cbFAZ->addItem(QStringLiteral("Todas"));
}

void TfmANIMAIS::selecionarFazenda(const QString &codigo)
{
    // MatchFixedString finds the exact code ignoring case; an unknown code leaves the selection as
    // it was, while a found one fires the change handler and refilters.
    const int i = cbFAZ->findText(codigo, Qt::MatchFixedString);
    if (i >= 0)
        cbFAZ->setCurrentIndex(i);
}

void TfmANIMAIS::definirModoLegenda(int modo)
{
    // Out-of-range modes are clamped: 7 becomes 4, −1 becomes 0. The mode is stored, then passed
    // to the controller, then shown.
    modo = qBound(0, modo, 4);
    lbStatus->setProperty(PropriedadeTag, modo);
    if (controle_)
        controle_->definirModoLegenda(modo);
    mostrarLegenda();
}

int TfmANIMAIS::modoLegenda() const
{
    return lbStatus->property(PropriedadeTag).toInt();
}

void TfmANIMAIS::mostrarLegenda()
{
    // Texts come from the controller once bound, otherwise they are computed from the stored mode.
    const TextosLegenda t = controle_ ? controle_->textosLegenda()
                                      : TextosDaLegenda(modoLegenda(), LegendaPersonalizada());
    lbStatus->setText(t.titulo);
    for (size_t i = 0; i < 4; ++i) {
        lbLeg[i]->setText(t.rotulos[i]);
        lbLeg[i]->setVisible(t.visiveis[i]);
        shLeg[i]->setVisible(t.visiveis[i]);
    }
}

// Needs ligarDados first, otherwise it returns false. It pushes the whole filter state and the
// orderings into the controller and opens the list; a failure is reported and gives false. After a
// good open, columns are labelled, sized once per window, the current row is selected, and the
// search fields are copied into the global CamposPesquisa.
bool TfmANIMAIS::abrirLista()
{
    if (!controle_)
        return false;
    controle_->definirOrdenacoes();
    controle_->definirBusca(editBusca->text());
    controle_->definirOcultarInativos(ckINA->isChecked());
    controle_->definirSomenteAparte(ckAPA->isChecked());
    // An empty combo, or its last item ("Todas"), means all farms, passed as an empty string.
    const bool todas = cbFAZ->count() == 0 || cbFAZ->currentIndex() == cbFAZ->count() - 1;
    controle_->definirFazenda(todas ? QString() : cbFAZ->currentText());
    if (!controle_->abrir()) {
        TratarErroBD(controle_->consulta()->ultimoErro(), controle_->consulta());
        return false;
    }
    controle_->rotularColunas();
    if (!colunasAjustadas_) {
        colunasAjustadas_ = true;
        ajustarColunas();
    }
    seguirLinhaAtual(controle_->consulta()->linhaAtual());
    controle_->carregarCamposPesquisa(PastaPrograma);
    CamposPesquisa = controle_->CamposPesquisa;
    return true;
}

void TfmANIMAIS::ajustarColunas()
{
    // First the widths of a list never closed here: each column as wide as
    // its title (with room for the order mark) and as its widest value among
    // the rows of a first screen, a long value taking at most a third of the
    // screen.
    QHeaderView *h = gdGRID->horizontalHeader();
    const QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = tela ? tela->availableGeometry() : QRect(0, 0, 1024, 768);
    // Rows that fit one screen height, at least 1. Example: a 1000-pixel area with rows of 20
    // gives 50.
    const int linhas = qMax(1, area.height() / qMax(1, gdGRID->verticalHeader()->defaultSectionSize()));
    // Rows are fetched until that many are loaded or the query has no more.
    while (modelo_->rowCount() < linhas && modelo_->canFetchMore(QModelIndex()))
        modelo_->fetchMore(QModelIndex());
    // The cap for a long value, never below the default width of 70.
    const int limite = qMax(h->defaultSectionSize(), area.width() / 3);
    const bool marca = h->isSortIndicatorShown();
    // The mark is shown only while measuring, so each title's size hint includes room for it; the
    // earlier state comes back afterwards.
    h->setSortIndicatorShown(true);
    h->setResizeContentsPrecision(linhas);
    const QAbstractItemView *grade = gdGRID;   // its measure of a column's values, through the public base
    for (int c = 0; c < modelo_->columnCount(); ++c)
        h->resizeSection(c, qMax(h->sectionSizeHint(c), qMin(grade->sizeHintForColumn(c), limite)));
    h->setSortIndicatorShown(marca);

    // Then the layout the list had when it was last closed: its order and
    // its widths win (a column it does not name keeps the width above).
    const auto salvo = LerLayoutListaAnimais(PastaPrograma);
    if (!salvo)
        return;
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        // Widths are matched by the exact column name, case included, while the order below is
        // matched without case.
        const auto largura = salvo->larguras.constFind(modelo_->nomeColuna(c));
        if (largura != salvo->larguras.constEnd())
            h->resizeSection(c, *largura);
    }
    // Each saved name found moves its column to the next visual position; unknown names are
    // skipped, and columns the saved order does not name follow them.
    int posicao = 0;
    for (const QString &nome : salvo->ordem) {
        for (int c = 0; c < modelo_->columnCount(); ++c) {
            if (modelo_->nomeColuna(c).compare(nome, Qt::CaseInsensitive) == 0) {
                h->moveSection(h->visualIndex(c), posicao++);
                break;
            }
        }
    }
}

// Pushes the same filter state as abrirLista, without the orderings or a new open. Pending events
// are handled before filtering; a failure is reported; rows are then redrawn either way.
void TfmANIMAIS::aplicarFiltro()
{
    if (!controle_)
        return;
    controle_->definirBusca(editBusca->text());
    controle_->definirOcultarInativos(ckINA->isChecked());
    controle_->definirSomenteAparte(ckAPA->isChecked());
    const bool todas = cbFAZ->count() == 0 || cbFAZ->currentIndex() == cbFAZ->count() - 1;
    controle_->definirFazenda(todas ? QString() : cbFAZ->currentText());
    QCoreApplication::processEvents();
    if (!controle_->aplicarFiltro())
        TratarErroBD(controle_->consulta()->ultimoErro(), controle_->consulta());
    modelo_->repintar();
}

// Before binding, the label is only kept in the global RotuloBrinco.
void TfmANIMAIS::atualizarRotuloBrinco(const QString &rotulo)
{
    if (!controle_) {
        RotuloBrinco = rotulo;
        return;
    }
    if (!controle_->aplicarRotuloBrinco(rotulo))
        TratarErroBD(controle_->consulta()->ultimoErro(), controle_->consulta());
    modelo_->repintar();
}

// The global search fields go to the controller and come back from it, since a title click may
// change them.
void TfmANIMAIS::cliqueTitulo(int secao)
{
    if (!controle_ || !modelo_)
        return;
    controle_->CamposPesquisa = CamposPesquisa;
    if (!controle_->cliqueTitulo(modelo_->nomeColuna(secao)))
        TratarErroBD(controle_->consulta()->ultimoErro(), controle_->consulta());
    CamposPesquisa = controle_->CamposPesquisa;
    modelo_->repintar();
}

// Only the APARTE and LISTAR columns react. An error is shown only when the call fails with an
// error set; a false result without one stays silent.
void TfmANIMAIS::cliqueDireito(const QPoint &posicao)
{
    if (!controle_ || !modelo_)
        return;
    const QModelIndex i = gdGRID->indexAt(posicao);
    if (!i.isValid())
        return;
    const QString coluna = modelo_->nomeColuna(i.column());
    if (coluna.compare(QLatin1String("APARTE"), Qt::CaseInsensitive) != 0
        && coluna.compare(QLatin1String("LISTAR"), Qt::CaseInsensitive) != 0)
        return;
    if (!controle_->cliqueDireito(i.row(), coluna) && controle_->consulta()->ultimoErro().isValid())
        TratarErroBD(controle_->consulta()->ultimoErro(), controle_->consulta());
}

// The inactive checkbox and search fields are synced into the controller before its settings are
// written.
void TfmANIMAIS::salvarLista()
{
    if (!controle_)
        return;
    controle_->CamposPesquisa = CamposPesquisa;
    controle_->definirOcultarInativos(ckINA->isChecked());
    controle_->salvarConfiguracoes(PastaPrograma);
}

// Stores columns in visual order with their widths by name; with no columns nothing is saved.
void TfmANIMAIS::salvarLayout()
{
    if (!controle_ || !modelo_ || modelo_->columnCount() == 0)
        return;
    QHeaderView *h = gdGRID->horizontalHeader();
    QStringList ordem;
    QHash<QString, int> larguras;
    for (int v = 0; v < h->count(); ++v) {
        const QString nome = modelo_->nomeColuna(h->logicalIndex(v));
        ordem << nome;
        larguras.insert(nome, h->sectionSize(h->logicalIndex(v)));
    }
    controle_->salvarLayout(PastaPrograma, ordem, larguras);
}

// Every command key is taken, even with its button off, so the key never reaches another widget.
bool TfmANIMAIS::tecla(int t, Qt::KeyboardModifiers m)
{
    // A command key does what its button does, and nothing while the button is off.
    const auto comando = [this](QPushButton *botao, int numero) {
        if (botao->isEnabled())
            emit comandoAnimal(numero);
        return true;
    };
    switch (AcaoTecla(t, m)) {
    case AcaoTeclaAnimais::Nenhuma: return false;
    case AcaoTeclaAnimais::Fechar: close(); return true;
    case AcaoTeclaAnimais::Comando1: return comando(btINC, 1);
    case AcaoTeclaAnimais::Comando2: return comando(btEDT, 2);
    case AcaoTeclaAnimais::Comando3: return comando(btEXC, 3);
    case AcaoTeclaAnimais::Comando4: return comando(btIMP, 4);
    }
    return false;
}

// The include and edit buttons follow the card window's availability in the registry, and the
// print button that of the report filter. An unavailable button is disabled and marked. Only a
// button this method itself disabled is turned back on, so one disabled elsewhere stays off. The
// delete button is not checked here.
void TfmANIMAIS::atualizarDisponibilidade()
{
    const RegistroJanelas &registro = RegistroJanelas::global();
    const std::pair<QPushButton *, const char *> botoes[] = {
        {btINC, ClasseCartaoAnimal}, {btEDT, ClasseCartaoAnimal}, {btIMP, ClasseFiltroRelatorio}};
    for (const auto &[botao, classe] : botoes) {
        const bool indisponivel = !registro.disponivel(QLatin1String(classe));
        const bool antes = botao->property(PropriedadeIndisponivel).toBool();
        botao->setProperty(PropriedadeIndisponivel, indisponivel);
        if (indisponivel)
            botao->setEnabled(false);
        else if (antes)
            botao->setEnabled(true);
    }
}

void TfmANIMAIS::definirPainelBanco(const QString &texto)
{
    banco_ = texto;
    atualizarTextos();
}

void TfmANIMAIS::definirPainelVivos(const QString &texto)
{
    vivos_ = texto;
    atualizarTextos();
}

void TfmANIMAIS::atualizarTextos()
{
    // The title and panels are rebuilt from the globals and the stored database and count texts,
    // then sized again.
    setWindowTitle(TituloJanelaAnimais());
    const auto textos = TextosPaineis({PastaPrograma, CodigoFazenda, LoginUsuario, VersaoPrograma, banco_, vivos_});
    for (int i = 0; i < 6; ++i)
        paineis_[static_cast<size_t>(i)]->setText(textos[static_cast<size_t>(i)]);
    ajustarPaineis();
}

void TfmANIMAIS::ajustarPaineis()
{
    // Widths are measured with the bold form of the panel font, against the window's current
    // width.
    QFont negrito = paineis_[0]->font();
    negrito.setBold(true);
    const QFontMetrics medidas(negrito);
    std::array<QString, 6> textos;
    for (int i = 0; i < 6; ++i)
        textos[static_cast<size_t>(i)] = paineis_[static_cast<size_t>(i)]->text();
    const auto larguras = LargurasPaineis(width(), textos,
                                          [&](const QString &t) { return medidas.horizontalAdvance(t); },
                                          CodigoFazenda, LoginUsuario);
    for (int i = 0; i < 6; ++i)
        paineis_[static_cast<size_t>(i)]->setFixedWidth(larguras[static_cast<size_t>(i)]);
}

void TfmANIMAIS::showEvent(QShowEvent *evento)
{
    // The minimum width is checked again before each show. Then texts and button availability are
    // refreshed, and the list is refiltered when its query is open.
    ajustarLarguraMinima();
    QMainWindow::showEvent(evento);
    atualizarTextos();
    atualizarDisponibilidade();
    // Each show runs the farm combo's change handler.
    if (controle_ && controle_->consulta()->ativa()) {
        aplicarFiltro();
        editBusca->setFocus();
    }
}

void TfmANIMAIS::mostrarMaximizada()
{
    // The window is first placed on the screen's available area, then maximized.
    if (const QScreen *tela = screen())
        setGeometry(tela->availableGeometry());
    showMaximized();
}

void TfmANIMAIS::resizeEvent(QResizeEvent *evento)
{
    QMainWindow::resizeEvent(evento);
    ajustarPaineis();
}

void TfmANIMAIS::closeEvent(QCloseEvent *evento)
{
    // fechada_ makes the steps run once; any later close event is only accepted.
    if (fechada_) {
        evento->accept();
        return;
    }
    fechada_ = true;
    for (const PassoFechamento &passo : passosFechamento) {
        if (!passo.executar)
            continue;
        // Each step is guarded on its own, so an exception in one is handled and the rest still
        // run; steps without a function are skipped.
        try {
            passo.executar();
        } catch (...) {
            TratarExcecao(std::current_exception());
        }
    }
    evento->accept();
    QMainWindow::closeEvent(evento);
    // Emitted after the steps, so listeners see the settings already saved.
    emit fechada();
}

} // namespace bovanta
