/*
 * Turns a downloaded list of readings, from the scale program or from a reader file, into grids
 * the user reviews before they are applied to the database. BaixarDadosRevisao gets the
 * exchange-file lines. For a file it first checks the reader's task list, and for the scale it
 * first writes a backup. It then builds TfmBAIXAR_DADOS. preparar fills m_grades, which three
 * ModeloGradeTexto models show without copying. Invalid dates and times, kept in m_invalidas, must
 * be replaced through TfmDATA_HORA before aplicar passes the grids to AplicarRevisao. m_desfazer
 * holds the list from before the last correction so F4 can restore it, and the global
 * ListaDataHoraInvalidas is reset after every change.
 */
#include "chute/tfmbaixar_dados.h"

#include "chute/arquivotroca.h"
#include "chute/baixaleitor.h"
#include "chute/fontesbaixa.h"
#include "chute/tfmlista_tarefas.h"
#include "chute/verificacaotarefas.h"

#include "companions/serial/configdispositivo.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"
#include "core/janelas/auxiliarjanelas.h"
#include "core/janelas/botoes.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/teclas.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace bovanta {

// ---- text grid model ----------------------------------------------------------------

ModeloGradeTexto::ModeloGradeTexto(GradeTexto *grade, int colunas, bool titulo, QObject *pai)
    : QAbstractTableModel(pai), m_grade(grade), m_colunas(colunas), m_titulo(titulo)
{
}

// The title row is used as the header, so a titled grid of 5 lines shows 4 rows; std::max keeps an
// empty grid at 0 rather than -1.
int ModeloGradeTexto::rowCount(const QModelIndex &pai) const
{
    // A flat table: no index has children.
    if (pai.isValid())
        return 0;
    return std::max(0, m_grade->numLinhas() - (m_titulo ? 1 : 0));
}

int ModeloGradeTexto::columnCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : m_colunas;
}

// Each view row is mapped to its grid row first. Colours are given only to the task grid, the one
// model built with a title row and coltar::Total columns.
QVariant ModeloGradeTexto::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid())
        return {};
    const int r = linhaGrade(indice.row());
    if (papel == Qt::DisplayRole)
        return m_grade->celula(r, indice.column());
    if (m_titulo && m_colunas == coltar::Total) {
        // A row is an animal when its Tag cell reads "Animal". A date or time cell is flagged when
        // the hidden DataInvalida or HoraInvalida column of that row holds any text.
        const bool animal = m_grade->celula(r, coltar::Tag) == QLatin1String("Animal");
        const bool dataRuim = indice.column() == coltar::DiaMes && !m_grade->celula(r, coltar::DataInvalida).isEmpty();
        const bool horaRuim = indice.column() == coltar::Hora && !m_grade->celula(r, coltar::HoraInvalida).isEmpty();
        if (papel == Qt::BackgroundRole && animal)
            return QColor(204, 255, 204);
        if (papel == Qt::ForegroundRole) {
            if (dataRuim || horaRuim)
                return QColor(Qt::blue);
            if (animal && indice.column() == coltar::Animal)
                return QColor(Qt::red);
        }
    }
    return {};
}

// Horizontal display headers come from grid row 0 when the grid has a title row, otherwise from
// titulos; QStringList::value gives an empty string past its end.
QVariant ModeloGradeTexto::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    return m_titulo ? m_grade->celula(0, secao) : titulos.value(secao);
}

// The grids are changed in place by helper functions, so a full reset is the only way the views
// learn of it; no finer-grained signals are emitted.
void ModeloGradeTexto::atualizar()
{
    beginResetModel();
    endResetModel();
}

namespace {

// Builds a read-only view that selects one whole row at a time, with no row numbers and a bold
// header.
QTableView *criarVista(QWidget *pai, const char *nome, ModeloGradeTexto *modelo)
{
    auto *v = CriarWidget<QTableView>(pai, nome);
    EncurtarTitulosADireita(v);
    v->setModel(modelo);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->verticalHeader()->hide();
    QFont f = v->horizontalHeader()->font();
    f.setBold(true);
    v->horizontalHeader()->setFont(f);
    return v;
}

} // namespace

// ---- date and time dialog -------------------------------------------------------

TfmDATA_HORA::TfmDATA_HORA(QWidget *pai, const QDate &hoje)
    : QDialog(pai), m_hoje(hoje)
{
    setObjectName(QStringLiteral("fmDATA_HORA"));
    setWindowTitle(TextoIdioma(52) + QStringLiteral(" - ") + TextoIdioma(606));
    auto *nota = new QLabel(TextoIdioma(638), this);
    nota->setWordWrap(true);
    edDATA = CriarEdit(this, "edDATA");
    // The first day digit is optional and the rest are required; blanks show as underscores.
    edDATA->setInputMask(QStringLiteral("90/00;_"));
    edHORA = CriarEdit(this, "edHORA");
    edHORA->setInputMask(QStringLiteral("90:00;_"));
    auto *campos = new QWidget(this);
    auto *grade = new QGridLayout(campos);
    grade->addWidget(CriarRotulo(campos, "lbDATA", TextoIdioma(605), edDATA), 0, 0);
    grade->addWidget(edDATA, 0, 1);
    grade->addWidget(CriarRotulo(campos, "lbHORA", TextoIdioma(224), edHORA), 1, 0);
    grade->addWidget(edHORA, 1, 1);
    btCON = CriarBotao(this, "btCON", TextoIdioma(562));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    EmpilharPaineis(this, {nota, campos, PainelFuncoes(this, {btCON, btCAN}, true)});
    connect(btCON, &QPushButton::clicked, this, &TfmDATA_HORA::confirmar);
    connect(btCAN, &QPushButton::clicked, this, &QDialog::reject);
    // Once four digits of day and month have been typed (slash removed), focus jumps to the time
    // field, e.g. "12/05" gives "1205".
    connect(edDATA, &QLineEdit::textEdited, this, [this] {
        QString digitos = edDATA->text();
        digitos.remove(QLatin1Char('/'));
        if (digitos.trimmed().size() >= 4)
            edHORA->setFocus();
    });
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        return TeclasF1F2(e, [this] { confirmar(); }, [this] { reject(); });
    });
}

// Clears the fields and the last answer on every show, so a dialog shown again starts empty; focus
// is set after the base class has shown the window.
void TfmDATA_HORA::showEvent(QShowEvent *evento)
{
    edDATA->clear();
    edHORA->clear();
    m_resposta = {};
    QDialog::showEvent(evento);
    edDATA->setFocus();
    edDATA->setCursorPosition(0);
}

// aoConfirmar runs before the check, so it runs on every attempt, including ones that are refused.
// On a refusal the dialog stays open; only message 9 moves focus back to the date field.
void TfmDATA_HORA::confirmar()
{
    if (aoConfirmar)
        aoConfirmar();
    const DataHoraInformada r = VerificarDataHoraInformada(edDATA->text(), edHORA->text(), m_hoje);
    if (r.mensagem) {
        MostrarMensagem(false, r.mensagem);
        if (r.mensagem == 9)
            edDATA->setFocus();
        return;
    }
    m_resposta = r;
    // The global DataAuxiliar receives the accepted day and month.
    DataAuxiliar = r.diaMes;
    accept();
}

// ---- collection date dialog -----------------------------------------------------

TfmDATA_DE_COLETA::TfmDATA_DE_COLETA(QWidget *pai, const QDate &hoje)
    : QDialog(pai)
{
    setObjectName(QStringLiteral("fmDATA_DE_COLETA"));
    setWindowTitle(TextoIdioma(453));
    auto *nota = new QLabel(TextoIdioma(450) + QLatin1Char('\n') + TextoIdioma(451) + QLatin1Char('\n') + TextoIdioma(452), this);
    nota->setWordWrap(true);
    dtDATA = CriarWidget<QDateEdit>(this, "dtDATA");
    dtDATA->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtDATA->setCalendarPopup(true);
    dtDATA->setDate(hoje);
    // No collection date later than today can be picked.
    dtDATA->setMaximumDate(hoje);
    auto *rotulo = CriarRotulo(this, "lbDATA", TextoIdioma(4), dtDATA);
    btOK = CriarBotao(this, "btOK", TextoIdioma(152));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    EmpilharPaineis(this, {nota, rotulo, dtDATA, PainelFuncoes(this, {btOK, btCAN}, true)});
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCAN, &QPushButton::clicked, this, &QDialog::reject);
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        return TeclasF1F2(e, [this] { accept(); }, [this] { reject(); });
    });
}

// The dialog opens on today's date; an accepted date is also stored in the global DataAuxiliar as
// dd/MM/yyyy.
std::optional<QDate> PerguntarDataColeta(QWidget *pai)
{
    TfmDATA_DE_COLETA dialogo(pai);
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    DataAuxiliar = dialogo.dtDATA->date().toString(QStringLiteral("dd/MM/yyyy"));
    return dialogo.dtDATA->date();
}

// Returns true only when the card button was the one clicked. Animal is the default button, and
// closing the box any other way also yields false.
bool PerguntarCartaoOuAnimal(QWidget *pai, int linha, const QString &tag, const CartaoBaixa &cartao)
{
    QMessageBox caixa(QMessageBox::Question, TextoIdioma(52),
                      TextoIdioma(1491).arg(linha).arg(tag.trimmed(), cartao.tag.trimmed(), cartao.descricao.trimmed()),
                      QMessageBox::NoButton, pai);
    caixa.setObjectName(QStringLiteral("CartaoOuAnimal"));
    QPushButton *eCartao = caixa.addButton(TextoIdioma(1492), QMessageBox::YesRole);
    eCartao->setObjectName(QStringLiteral("btCARTAO"));
    QPushButton *eAnimal = caixa.addButton(TextoIdioma(1493), QMessageBox::NoRole);
    eAnimal->setObjectName(QStringLiteral("btANIMAL"));
    caixa.setDefaultButton(eAnimal);
    caixa.exec();
    return caixa.clickedButton() == eCartao;
}

// ---- the review window -------------------------------------------------------------

TfmBAIXAR_DADOS::TfmBAIXAR_DADOS(QSqlDatabase banco, const QString &pasta, ProcessadorDadosLeitor processador,
                                 QWidget *pai)
    : QDialog(pai), m_banco(banco), m_pasta(pasta), m_processador(std::move(processador))
{
    setObjectName(QStringLiteral("fmBAIXAR_DADOS"));
    setWindowTitle(TextoIdioma(52));
    auto *titulo = new QLabel(TextoIdioma(413).toUpper(), this);
    titulo->setObjectName(QStringLiteral("pnTITULO"));
    // Only the task grid keeps its header in row 0; the vaccine and medication grids have no title
    // row and take their headers from titulos.
    m_modeloTAR = new ModeloGradeTexto(&m_grades.gdTAR, coltar::Total, true, this);
    m_modeloVAC = new ModeloGradeTexto(&m_grades.gdVAC, colsan::Total, false, this);
    m_modeloMED = new ModeloGradeTexto(&m_grades.gdMED, colsan::Total, false, this);
    m_modeloVAC->titulos = {QString(), TextoIdioma(47), TextoIdioma(139), TextoIdioma(140)};
    m_modeloMED->titulos = {QString(), TextoIdioma(48), TextoIdioma(139), TextoIdioma(140)};
    gdTAR = criarVista(this, "gdTAR", m_modeloTAR);
    // The first seven task columns get these widths plus 20; every later column, including the
    // ones that flag invalid dates and times, is hidden.
    const int larguras[] = {40, 38, 110, 112, 140, 140, 44};
    for (int c = 0; c < coltar::Total; ++c) {
        if (c < 7)
            gdTAR->setColumnWidth(c, larguras[c] + 20);
        else
            gdTAR->setColumnHidden(c, true);
    }
    auto *sanitarios = new QWidget(this);
    auto *hs = new QHBoxLayout(sanitarios);
    auto *rotuloSan = new QLabel(TextoIdioma(376) + QStringLiteral("s - ") + TextoIdioma(46), sanitarios);
    gdVAC = criarVista(sanitarios, "gdVAC", m_modeloVAC);
    gdMED = criarVista(sanitarios, "gdMED", m_modeloMED);
    rotuloSan->setBuddy(gdVAC);
    for (QTableView *v : {gdVAC, gdMED}) {
        v->setColumnHidden(colsan::Evento, true);
        v->setColumnWidth(colsan::Opcao, 211);
        v->setColumnWidth(colsan::TodosMachos, 55);
        v->setColumnWidth(colsan::TodasFemeas, 55);
        hs->addWidget(v);
    }
    lbANIMAIS = new QLabel(this);
    lbANIMAIS->setObjectName(QStringLiteral("lbANIMAIS"));
    lbTOTANIMAIS = new QLabel(this);
    lbTOTANIMAIS->setObjectName(QStringLiteral("lbTOTANIMAIS"));
    auto *totais = new QWidget(this);
    auto *ht = new QHBoxLayout(totais);
    ht->addWidget(lbANIMAIS);
    ht->addWidget(lbTOTANIMAIS);
    ht->addStretch();
    ckLIBERA = CriarWidget<QCheckBox>(this, "ckLIBERA", TextoIdioma(715));
    ckLIBERA->setChecked(true);
    pnMSG = new QLabel(TextoIdioma(526), this);
    pnMSG->setObjectName(QStringLiteral("pnMSG"));
    pnMSG->hide();
    pbPROG = CriarWidget<QProgressBar>(this, "pbPROG");
    pbPROG->hide();
    btATU = CriarBotao(this, "btATU", QStringLiteral("F1 - ") + TextoIdioma(409));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    btCOR = CriarBotao(this, "btCOR", QStringLiteral("F3 - ") + TextoIdioma(607));
    btDES = CriarBotao(this, "btDES", QStringLiteral("F4 - ") + TextoIdioma(609));
    EmpilharPaineis(this, {titulo, gdTAR, rotuloSan, sanitarios, totais, ckLIBERA, pnMSG, pbPROG,
                           PainelFuncoes(this, {btATU, btCAN, btCOR, btDES})});
    connect(btATU, &QPushButton::clicked, this, &TfmBAIXAR_DADOS::aplicar);
    connect(btCAN, &QPushButton::clicked, this, &QDialog::reject);
    connect(btCOR, &QPushButton::clicked, this, &TfmBAIXAR_DADOS::corrigirDataHora);
    connect(btDES, &QPushButton::clicked, this, &TfmBAIXAR_DADOS::desfazerCorrecoes);
    // A click on the mark column toggles the record; the view row is converted to its grid row,
    // which is one lower because of the title row.
    connect(gdTAR, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == coltar::Marca)
            alternarMarca(m_modeloTAR->linhaGrade(i.row()));
    });
    // The sanitary grids have no title row, so a clicked view row is also the grid row. A click on
    // any cell toggles that cell's flag and then resets the model.
    for (auto [vista, grade, modelo] : {std::tuple{gdVAC, &m_grades.gdVAC, m_modeloVAC},
                                        std::tuple{gdMED, &m_grades.gdMED, m_modeloMED}}) {
        connect(vista, &QTableView::clicked, this, [grade, modelo](const QModelIndex &i) {
            AlternarFlag(*grade, i.row(), i.column());
            modelo->atualizar();
        });
    }
    // Space with no modifier on the task grid toggles the current row and is swallowed even when
    // there is no current row. Otherwise only unmodified F1 to F4 are handled, each clicking its
    // button.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        if (e->key() == Qt::Key_Space && SemModificador(e->modifiers()) && gdTAR->hasFocus()) {
            if (gdTAR->currentIndex().isValid())
                alternarMarca(m_modeloTAR->linhaGrade(gdTAR->currentIndex().row()));
            return true;
        }
        if (!SemModificador(e->modifiers()))
            return false;
        return TeclaDeBotao(e->key(), {{Qt::Key_F1, btATU}, {Qt::Key_F2, btCAN}, {Qt::Key_F3, btCOR}, {Qt::Key_F4, btDES}});
    });
    // Default callbacks that open the dialogs above; they are public members, so other callers can
    // replace them.
    pedirDataColeta = [this] { return PerguntarDataColeta(this); };
    perguntarCartaoOuAnimal = [this](int linha, const QString &tag, const CartaoBaixa &cartao) {
        return PerguntarCartaoOuAnimal(this, linha, tag, cartao);
    };
    resize(760, 600);
}

// The views let go of the grids before the grids go: ~QDialog hides a window
// still shown after the members of this class are destroyed, and each view
// hidden then asks its model for the titles.
TfmBAIXAR_DADOS::~TfmBAIXAR_DADOS()
{
    for (QTableView *v : {gdTAR, gdVAC, gdMED})
        v->setModel(nullptr);
}

// Steps run in this order: load the card table, build the grids (asking about each reading in
// doubt), store the card readings, fill the sanitary grids, then group and mark re-tagged animals.
// If any database step fails, the error is shown and false is returned before m_grades is
// replaced, although m_hoje and m_ano are already updated.
bool TfmBAIXAR_DADOS::preparar(const QStringList &linhas, const QDate &hoje)
{
    m_hoje = hoje;
    m_ano = hoje.year();
    QString erro;
    auto cartoes = TabelaCartoes::Carregar(m_banco, &erro);
    if (!cartoes) {
        MostrarErro(erro);
        return false;
    }
    MontagemGrades m = MontarGradesBaixa(linhas, *cartoes, Pais, m_ano, AnimalRegistrado(m_banco), perguntarCartaoOuAnimal);
    // The answers are kept: the card's reading becomes its own card row.
    if (!GuardarLeiturasDeCartao(m_banco, m.leiturasDeCartao, &erro)) {
        MostrarErro(erro);
        return false;
    }
    if (!PreencherSanitarios(m_banco, m.grades, &erro)) {
        MostrarErro(erro);
        return false;
    }
    AgruparRemarcacoes(m.grades.gdTAR);
    // The lookup lambda captures its own copy of the database handle.
    const QSqlDatabase banco = m_banco;
    MarcarRemarcacoes(m.grades, [banco](const QString &nome) { return BuscarAnimalPorNome(banco, nome); });
    if (!m.recusadas.isEmpty())
        MostrarTexto(AcaoErro::TextoSimples, m.recusadas.join(QLatin1Char('\n')));
    m_grades = std::move(m.grades);
    m_invalidas = m.invalidas;
    // The global list mirrors m_invalidas after each change in this window.
    ListaDataHoraInvalidas = m_invalidas;
    // Fresh data has no corrections yet, so there is nothing to undo.
    m_desfazer.clear();
    lbANIMAIS->setText(TextoIdioma(419));
    // The animal grid's line count minus its title row, zero-padded to four digits: 37 lines show
    // "0036".
    lbTOTANIMAIS->setText(QStringLiteral("%1").arg(m_grades.gdANI.numLinhas() - 1, 4, 10, QLatin1Char('0')));
    gdVAC->setEnabled(m_grades.gdVAC.numLinhas() > 0);
    gdMED->setEnabled(m_grades.gdMED.numLinhas() > 0);
    atualizarVistas();
    habilitarCorrecao();
    // Cleared so the next showEvent selects the first row and, if needed, starts the correction
    // prompt again.
    m_ativada = false;
    return true;
}

void TfmBAIXAR_DADOS::atualizarVistas()
{
    for (ModeloGradeTexto *m : {m_modeloTAR, m_modeloVAC, m_modeloMED})
        m->atualizar();
}

// F3 needs invalid entries; F4 also stays usable while an undo list exists.
void TfmBAIXAR_DADOS::habilitarCorrecao()
{
    btCOR->setEnabled(!m_invalidas.isEmpty());
    btDES->setEnabled(!m_invalidas.isEmpty() || !m_desfazer.isEmpty());
}

// Locks all four buttons while a nested dialog or the apply runs. Unlocking re-evaluates F3 and F4
// instead of simply enabling them.
void TfmBAIXAR_DADOS::travar(bool travado)
{
    for (QPushButton *b : {btATU, btCAN, btCOR, btDES})
        b->setEnabled(!travado);
    if (!travado)
        habilitarCorrecao();
}

// Acts only on the first show after preparar. The correction prompt is deferred with a zero timer
// so it opens after the window itself is shown.
void TfmBAIXAR_DADOS::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (m_ativada)
        return;
    m_ativada = true;
    gdTAR->setFocus();
    if (m_modeloTAR->rowCount() > 0)
        gdTAR->setCurrentIndex(m_modeloTAR->index(0, 0));
    if (!m_invalidas.isEmpty())
        QTimer::singleShot(0, this, [this] {
            MostrarMensagem(false, 205);
            Corrige_Data_Hora();
        });
}

// aoConfirmar copies the current invalid list into m_desfazer and writes it to the exchange file
// in the program folder on every confirm attempt. A failed write is reported but does not stop the
// correction. On accept, CorrigirDatasHoras rewrites the grid and shrinks m_invalidas, and the
// closing message depends on whether any entries remain.
void TfmBAIXAR_DADOS::Corrige_Data_Hora()
{
    travar(true);
    TfmDATA_HORA dialogo(this, m_hoje);
    dialogo.aoConfirmar = [this] {
        m_desfazer = m_invalidas;
        QString erro;
        const QString copia = QDir(m_pasta).absoluteFilePath(QLatin1String(ArquivoCopiaDataHora));
        if (!GravarArquivoTroca(copia, m_desfazer, &erro))
            MostrarErro(TextoArquivoNaoGravado(copia, erro));
    };
    if (dialogo.exec() == QDialog::Accepted) {
        CorrigirDatasHoras(m_grades.gdTAR, m_invalidas, dialogo.resposta().diaMes, dialogo.resposta().hora, m_ano);
        ListaDataHoraInvalidas = m_invalidas;
        m_modeloTAR->atualizar();
        MostrarMensagem(false, m_invalidas.isEmpty() ? 206 : 220);
    }
    travar(false);
}

void TfmBAIXAR_DADOS::corrigirDataHora()
{
    if (m_invalidas.isEmpty())
        MostrarMensagem(false, 207);
    else
        Corrige_Data_Hora();
}

// Needs a saved list and a yes answer; DesfazerCorrecoes restores the grid and m_invalidas from
// m_desfazer.
void TfmBAIXAR_DADOS::desfazerCorrecoes()
{
    if (m_desfazer.isEmpty()) {
        MostrarMensagem(false, 208);
        return;
    }
    travar(true);
    if (MostrarMensagem(true, 209) == RespostaSim) {
        DesfazerCorrecoes(m_grades.gdTAR, m_invalidas, m_desfazer);
        ListaDataHoraInvalidas = m_invalidas;
        m_modeloTAR->atualizar();
    }
    travar(false);
}

// Grid row g appears as view row g-1, so focus returns to the toggled row's mark cell. For
// example, grid row 3 becomes view row 2. The bounds check leaves the current index alone when the
// row is outside the view.
void TfmBAIXAR_DADOS::alternarMarca(int linhaGrade)
{
    AlternarMarca(m_grades.gdTAR, linhaGrade);
    m_modeloTAR->atualizar();
    const int r = linhaGrade - 1;
    if (r >= 0 && r < m_modeloTAR->rowCount())
        gdTAR->setCurrentIndex(m_modeloTAR->index(r, coltar::Marca));
}

// Applying is refused while any date or time is invalid; it reroutes to the correction dialog
// instead.
void TfmBAIXAR_DADOS::aplicar()
{
    if (!m_invalidas.isEmpty()) {
        MostrarMensagem(false, 205);
        Corrige_Data_Hora();
        return;
    }
    travar(true);
    // The initial maximum is the number of animals without the title row; the progress callback
    // may change it.
    pbPROG->setMaximum(std::max(0, m_grades.gdANI.numLinhas() - 1));
    pbPROG->setValue(0);
    pnMSG->show();
    pbPROG->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ContextoProcessamento contexto;
    contexto.agora = QDateTime::currentDateTime();
    // The wait cursor is lifted while the date question is open and set again afterwards. With no
    // callback the answer is empty, which stops the apply.
    contexto.pedirDataColeta = [this]() -> std::optional<QDate> {
        QApplication::restoreOverrideCursor();
        auto d = pedirDataColeta ? pedirDataColeta() : std::nullopt;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return d;
    };
    contexto.progresso = [this](int n, int total) {
        pbPROG->setMaximum(total);
        pbPROG->setValue(n);
        // Repaints the bar without letting clicks or keys reach the locked window.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_resultado = AplicarRevisao(m_banco, m_grades, ckLIBERA->isChecked(), m_processador, contexto);
    QApplication::restoreOverrideCursor();
    pnMSG->hide();
    pbPROG->hide();
    travar(false);
    if (!m_resultado.erro.isEmpty())
        MostrarErro(m_resultado.erro);
    // The window closes only when the review was applied; otherwise it stays open with its buttons
    // unlocked, after any error has been shown.
    if (m_resultado.situacao == ResultadoProcessamento::Aplicado)
        accept();
}

// ---- the menu handler ---------------------------------------------------------------

void BaixarDadosRevisao(QSqlDatabase banco, bool arquivo, const ProcessadorDadosLeitor &processador,
                        const FontesBaixaRevisao &fontes)
{
    // The lock is held for the whole download, including the review window.
    const TravaPrincipal trava;
    const QString pasta = PastaPrograma;
    const std::optional<QString> recebido =
        IniciarBaixa(banco, pasta, arquivo, arquivo ? fontes.importarArquivo : fontes.executarBalanca, [arquivo] {
            return arquivo ? EscolherEImportarArquivoLeitor(JanelaPrincipal())
                           : ExecutarProgramaBaixa(QLatin1String(ProgramaBalanca));
        });
    if (!recebido)
        return;
    const QString dados = *recebido;
    // Only a file import comes with the reader's event file. Its check can stop everything on an
    // error, show warnings, or list pending tasks that the user must confirm.
    if (arquivo) {
        const QString eventos = CaminhoArquivoTroca(pasta, QLatin1String(ArquivoEventosBaixa));
        if (QFile::exists(eventos)) {
            const ResultadoVerificacaoTarefas v = VerificarEventosLeitor(
                banco, LerArquivoTroca(eventos), Pais, serial::ConfigDispositivo::carregar(pasta).iso());
            if (!v.erro.isEmpty()) {
                MostrarErro(v.erro);
                return;
            }
            if (!v.avisos.isEmpty())
                MostrarTexto(AcaoErro::TextoSimples, v.avisos.join(QLatin1Char('\n')));
            if (!v.pendentes.isEmpty()) {
                TfmLISTA_TAREFAS lista(banco, JanelaPrincipal());
                lista.preencher(v.pendentes);
                lista.exec();
                if (!lista.confirmado())
                    return;
            }
        }
    }
    const QStringList linhas = LerArquivoTroca(dados);
    if (linhas.isEmpty()) {
        MostrarMensagem(false, 68);
        return;
    }
    // The global year, month and day are set from the moment of the download.
    const QDateTime agora = QDateTime::currentDateTime();
    AnoAtual = quint16(agora.date().year());
    MesAtual = quint16(agora.date().month());
    DiaAtual = quint16(agora.date().day());
    // Only the scale download writes a backup, and a failed backup stops it.
    if (!arquivo) {
        QString erro;
        if (!GravarBackupBaixa(pasta, agora, &erro)) {
            // No download goes on without its copy (as without Temp.txt).
            AvisarArquivoNaoGravado(QDir(pasta).absoluteFilePath(ArquivoBackupBaixa(agora)), erro);
            return;
        }
    }
    {
        TfmBAIXAR_DADOS janela(banco, pasta, processador, JanelaPrincipal());
        if (janela.preparar(linhas, agora.date()))
            janela.exec();
    }
    // Runs once the window is gone, whether or not the data was applied or preparar failed.
    RegistroJanelas::global().executarAcao(QStringLiteral("AtualizarListaAnimais"), QString());
}

} // namespace bovanta
