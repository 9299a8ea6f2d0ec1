/*
 * Runs the download of a reader file one block at a time. ControleBaixaLeitor holds the file's
 * lines, the scan position, the current block and the card table. The dialog
 * TformBaixarDadosLeitor shows that block through three ModeloBlocoLeitor grids and applies it,
 * skips it or adds a global task to it. The lines after the current block are saved to the rest
 * file when the file loads and again when the window closes; the rest file is deleted once no
 * block remains. BaixarDadosLeitor drives the whole path: clearing old exchange files, getting the
 * data file, backing it up, repairing invalid stamps, then opening the window.
 */
#include "chute/baixaleitor.h"
#include "core/dados/comandobd.h"

#include "chute/arquivotroca.h"
#include "chute/dialogoschute.h"
#include "chute/fontesbaixa.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/gravacaoarquivo.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"
#include "core/janelas/botoes.h"
#include "core/mensagens/tratadorerros.h"
#include "core/janelas/executar.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/teclas.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/mensagens.h"

#include <algorithm>

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace bovanta {

// ---- rules of the download window ------------------------------------------------

ControleBaixaLeitor::ControleBaixaLeitor(QSqlDatabase banco, const QString &pasta)
    : m_banco(banco), m_pasta(pasta)
{
}

QString ControleBaixaLeitor::arquivoResto() const
{
    // The rest file is always addressed by its exact name in the folder, while the data file is
    // looked up in any case.
    return QDir(m_pasta).absoluteFilePath(QLatin1String(ArquivoRestoBaixa));
}

QString ControleBaixaLeitor::arquivoDados() const
{
    return CaminhoArquivoTroca(m_pasta, QLatin1String(ArquivoDadosBaixa));
}

bool ControleBaixaLeitor::iniciar(QString *erro)
{
    // Resets the block counter and the current block before loading the cards. A failed load
    // reports through erro and keeps the previous table.
    m_numero = 0;
    m_bloco = {};
    auto cartoes = TabelaCartoes::Carregar(m_banco, erro);
    if (!cartoes)
        return false;
    m_cartoes = *cartoes;
    return true;
}

void ControleBaixaLeitor::varrer()
{
    // The counter goes up on every scan, blocks without an animal included, so the number shown
    // follows the block's place in the file.
    ++m_numero;
    // Defaults to the end of the data, so the scan ends the file when it leaves proximo unchanged.
    int proximo = m_fimDados;
    m_bloco = VarrerBlocoEm(m_linhas, m_posicao, m_fimDados, m_cartoes, &proximo);
    m_posicao = proximo;
    // Blank lines after the last end card are no block.
    while (m_posicao < m_fimDados && m_linhas.at(m_posicao).trimmed().isEmpty())
        ++m_posicao;
}

bool ControleBaixaLeitor::carregarArquivo(const QString &arquivo, QString *erro)
{
    if (erro)
        erro->clear();
    // A missing file returns false with erro left empty. The window reads that as message 70, not
    // as a write failure.
    if (!QFile::exists(arquivo))
        return false;
    m_linhas = LerArquivoTroca(arquivo);
    m_fimDados = FimDosDados(m_linhas);
    m_cartoes.conhecerLeituras(m_linhas);
    m_posicao = 0;
    // A rest file from an earlier run is deleted before the first scan, so an old rest never
    // outlives a new load.
    QFile::remove(arquivoResto());
    varrer();
    // A file of one block needs no rest file.
    if (!restamBlocos())
        return true;
    // The rest waits on disk from the start; a disk that cannot take it
    // stops the download before anything is applied.
    QString motivo;
    if (!GravarArquivoTroca(arquivoResto(), linhasRestantes(), &motivo)) {
        if (erro)
            *erro = motivo.isEmpty() ? QStringLiteral("?") : motivo;
        // On failure the controller is emptied, so the window shows no block and nothing can be
        // applied from it.
        m_bloco = {};
        m_linhas.clear();
        m_fimDados = m_posicao = 0;
        return false;
    }
    return true;
}

QStringList ControleBaixaLeitor::linhasRestantes() const
{
    QStringList resto;
    // Only the lines from the scan position up to the end of the data are kept, and blank lines
    // are left out, so the rest file holds records only.
    for (int i = m_posicao; i < m_fimDados; ++i)
        if (!m_linhas.at(i).trimmed().isEmpty())
            resto << m_linhas.at(i);
    return resto;
}

bool ControleBaixaLeitor::proximoBloco()
{
    m_bloco = {};
    // Blocks without an animal are skipped in turn. Reaching the end clears the block and deletes
    // the rest file, so a finished download leaves nothing to resume.
    while (restamBlocos()) {
        varrer();
        if (!m_bloco.semAnimal())
            return true;   // a block without an animal is skipped at once
    }
    m_bloco = {};
    QFile::remove(arquivoResto());
    return false;
}

bool ControleBaixaLeitor::guardarResto(QString *erro)
{
    // With nothing left to scan, the rest file is deleted instead of written. Otherwise it is
    // rewritten from the scan position, which lies after the block now held.
    if (!restamBlocos()) {
        QFile::remove(arquivoResto());
        return true;
    }
    return GravarArquivoTroca(arquivoResto(), linhasRestantes(), erro);
}

bool ControleBaixaLeitor::incluirTarefaGlobal(const QString &tag, const QDateTime &agora)
{
    // An unknown tag changes nothing and returns false.
    const CartaoBaixa *c = m_cartoes.buscar(tag);
    if (!c)
        return false;
    LinhaBloco g;
    g.tipo = LinhaBloco::Global;
    g.data = agora.toString(QStringLiteral("dd/MM"));
    g.hora = agora.toString(QStringLiteral("hh:mm"));
    g.animal = QStringLiteral("TODOS");
    g.microchip = c->tag;
    g.tarefa = c->descricao;
    g.opcao = c->opcao;
    m_bloco.globais << g;
    return true;
}

ResultadoAplicacao ControleBaixaLeitor::aplicar(const QString &descricao, const OpcoesAplicacao &opcoes)
{
    return AplicarBlocoLeitor(m_banco, m_bloco, m_cartoes, descricao, opcoes);
}

// ---- date and time repair -------------------------------------------------------

TformCorrigirDataHora::TformCorrigirDataHora(QWidget *pai)
    : QDialog(pai)
{
    setObjectName(QStringLiteral("formCorrigirDataHora"));
    setWindowTitle(TextoIdioma(925));
    auto *titulo = new QLabel(TextoIdioma(926), this);
    titulo->setObjectName(QStringLiteral("paneTitulo"));
    titulo->setWordWrap(true);
    m_rolagem = new QScrollArea(this);
    m_rolagem->setWidgetResizable(true);
    sboxDataHora = new QWidget(m_rolagem);
    sboxDataHora->setObjectName(QStringLiteral("sboxDataHora"));
    m_linhas = new QVBoxLayout(sboxDataHora);
    m_linhas->addStretch();
    m_rolagem->setWidget(sboxDataHora);
    butnCorrigir = CriarBotao(this, "butnCorrigir", QStringLiteral("F1 - ") + TextoIdioma(927));
    butnFechar = CriarBotao(this, "butnFechar", TextoIdioma(102));
    EmpilharPaineis(this, {titulo, m_rolagem, PainelFuncoes(this, {butnCorrigir, butnFechar}, true)});
    connect(butnCorrigir, &QPushButton::clicked, this, [this] { corrigir(); });
    connect(butnFechar, &QPushButton::clicked, this, &QDialog::reject);
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        return TeclasF1F2(e, [this] { corrigir(); }, nullptr, [this] { reject(); });
    });
    resize(520, 360);
}

bool TformCorrigirDataHora::verificarDataHora(const QString &pasta, const QDateTime &agora)
{
    m_pasta = pasta;
    // Panels of an earlier check are deleted. The stretch added in the constructor stays as the
    // last item, so a count of 1 means no panels remain.
    while (m_linhas->count() > 1) {
        QLayoutItem *item = m_linhas->takeAt(0);
        delete item->widget();
        delete item;
    }
    // Each invalid stamp found in the data file gets one panel: the stamp as read, plus date and
    // time editors preset to its suggestion.
    m_carimbos = CarimbosInvalidos(LerArquivoTroca(CaminhoArquivoTroca(pasta, QLatin1String(ArquivoDadosBaixa))), agora);
    for (int n = 0; n < m_carimbos.size(); ++n) {
        const CarimboInvalido &c = m_carimbos.at(n);
        auto *painel = new QWidget(sboxDataHora);
        painel->setObjectName(QStringLiteral("dinPanel%1").arg(n));
        auto *h = new QHBoxLayout(painel);
        auto *texto = new QLabel(c.carimbo.texto(), painel);
        texto->setObjectName(QStringLiteral("dinEdit%1").arg(n));
        texto->setFrameShape(QFrame::Box);
        texto->setAlignment(Qt::AlignCenter);
        auto *data = new QDateEdit(c.sugestao.date(), painel);
        // The index in the object name is how corrigir finds this stamp's editors again.
        data->setObjectName(QStringLiteral("dinDatepicker%1").arg(n));
        data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        auto *hora = new QTimeEdit(c.sugestao.time(), painel);
        hora->setObjectName(QStringLiteral("dinTimepicker%1").arg(n));
        hora->setDisplayFormat(QStringLiteral("hh:mm"));
        auto *rotulo = new QLabel(TextoIdioma(924) + QLatin1Char(':'), painel);
        rotulo->setObjectName(QStringLiteral("dinLabel%1").arg(n));
        rotulo->setBuddy(data);
        h->addWidget(texto);
        h->addWidget(rotulo);
        h->addWidget(data);
        h->addWidget(hora);
        // Inserting at n keeps the panels in stamp order and above the stretch.
        m_linhas->insertWidget(n, painel);
    }
    // True only when there is something to repair; the caller shows the dialog only then.
    return !m_carimbos.isEmpty();
}

bool TformCorrigirDataHora::corrigir()
{
    QList<CorrecaoCarimbo> correcoes;
    for (int n = 0; n < m_carimbos.size(); ++n) {
        const auto *data = sboxDataHora->findChild<QDateEdit *>(QStringLiteral("dinDatepicker%1").arg(n));
        const auto *hora = sboxDataHora->findChild<QTimeEdit *>(QStringLiteral("dinTimepicker%1").arg(n));
        // A stamp whose editors cannot be found is left out of the corrections.
        if (data && hora)
            correcoes << CorrecaoCarimbo{m_carimbos.at(n).carimbo, data->date(), hora->time()};
    }
    const QString arquivo = CaminhoArquivoTroca(m_pasta, QLatin1String(ArquivoDadosBaixa));
    QString erro;
    // The data file is read again and rewritten whole with the corrections. A write failure shows
    // the error and keeps the dialog open, so the user can try again.
    if (!GravarArquivoTroca(arquivo, CorrigirCarimbos(LerArquivoTroca(arquivo), correcoes), &erro)) {
        MostrarErro(TextoArquivoNaoGravado(arquivo, erro));
        return false;
    }
    accept();
    return true;
}

// ---- notice before a download ---------------------------------------------------

TfmConfirma_Atualizacao::TfmConfirma_Atualizacao(QSqlDatabase banco, QWidget *pai)
    : QDialog(pai), m_banco(banco)
{
    setObjectName(QStringLiteral("fmConfirma_Atualizacao"));
    setWindowTitle(TextoIdioma(453));
    auto *texto = new QLabel(TextoIdioma(1376), this);
    texto->setAlignment(Qt::AlignCenter);
    chkExibir = CriarWidget<QCheckBox>(this, "chkExibir", TextoIdioma(1377));
    btOK = CriarBotao(this, "btOK", TextoIdioma(152));
    EmpilharPaineis(this, {texto, chkExibir, PainelFuncoes(this, {btOK}, true)});
    connect(btOK, &QPushButton::clicked, this, &TfmConfirma_Atualizacao::confirmar);
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return TeclasF1F2(e, [this] { confirmar(); }, nullptr); });
}

void TfmConfirma_Atualizacao::confirmar()
{
    // A ticked box turns the notice off in the FAZENDAS table and in ConfirmaAtualizacoes for this
    // session. A database error keeps the dialog open, and the setting stays unchanged.
    if (chkExibir->isChecked()) {
        ComandoBD q(m_banco);
        if (!q.exec(QStringLiteral("UPDATE FAZENDAS SET CONFIRMA_ATUALIZACOES = 'N'"))) {
            TratarErroBD(q.lastError());
            return;
        }
        ConfirmaAtualizacoes = QStringLiteral("N");
    }
    accept();
}

// ---- the download window ----------------------------------------------------------

namespace {

// Background of animal rows; data() gives their text red.
const QColor CorAnimal(204, 255, 204);

QStringList TitulosGrade()
{
    // Nine titles, one for each column of the combined view. The rows view uses the first eight
    // and the globals view the first seven.
    return {TextoIdioma(4), TextoIdioma(224), TextoIdioma(173), TextoIdioma(72), TextoIdioma(376),
            TextoIdioma(417), TextoIdioma(401), QStringLiteral("Controle Remarcação"), QString()};
}

QTableView *criarGrade(QWidget *pai, const char *nome, ModeloBlocoLeitor *modelo)
{
    auto *g = CriarWidget<QTableView>(pai, nome);
    EncurtarTitulosADireita(g);
    g->setModel(modelo);
    // Columns 7 and 8 get no width. Column 7, the re-tag control, is also hidden in any view that
    // has it.
    const int larguras[] = {50, 50, 100, 100, 200, 100, 100, 0, 0};
    const int colunas = modelo->columnCount();
    for (int c = 0; c < colunas; ++c)
        g->setColumnWidth(c, larguras[c]);
    if (colunas > 7)
        g->setColumnHidden(7, true);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    QFont f = g->horizontalHeader()->font();
    f.setBold(true);
    g->horizontalHeader()->setFont(f);
    return g;
}

} // namespace

ModeloBlocoLeitor::ModeloBlocoLeitor(Visao visao, QObject *pai)
    : QAbstractTableModel(pai), m_visao(visao)
{
}

void ModeloBlocoLeitor::mostrar(const BlocoLeitor *bloco)
{
    beginResetModel();
    m_bloco = bloco;
    m_inicio.clear();
    m_total = 0;
    if (bloco) {
        // Only the combined view with at least one global row needs the start table. Every other
        // case maps grid rows straight onto a list.
        if (m_visao == Globais) {
            m_total = int(bloco->globais.size());
        } else if (m_visao == Linhas || bloco->globais.isEmpty()) {
            m_total = int(bloco->linhas.size());
        } else {
            // Each animal row is followed by a copy of every global row.
            const int copias = int(bloco->globais.size());
            m_inicio.reserve(bloco->linhas.size());
            // With the rows Animal, Card and Animal and two globals, the starts are 0, 3 and 4,
            // and the total is 7.
            for (const LinhaBloco &l : bloco->linhas) {
                m_inicio << m_total;
                m_total += l.tipo == LinhaBloco::Animal ? 1 + copias : 1;
            }
        }
    }
    endResetModel();
}

int ModeloBlocoLeitor::rowCount(const QModelIndex &pai) const
{
    return pai.isValid() ? 0 : m_total;
}

int ModeloBlocoLeitor::columnCount(const QModelIndex &pai) const
{
    if (pai.isValid())
        return 0;
    // Rows view 8 columns, globals view 7, combined view 9.
    return m_visao == Linhas ? 8 : m_visao == Globais ? 7 : 9;
}

const LinhaBloco *ModeloBlocoLeitor::origem(int linha, bool *copia) const
{
    *copia = false;
    // Maps a grid row back to its source row. copia is set when the row is a repeated global row.
    if (!m_bloco || linha < 0 || linha >= m_total)
        return nullptr;
    const QList<LinhaBloco> &lista = m_visao == Globais ? m_bloco->globais : m_bloco->linhas;
    if (m_inicio.isEmpty())
        return linha < lista.size() ? &lista.at(linha) : nullptr;
    // upper_bound finds the first start after the row, and stepping back one gives the source row
    // that holds it. The first start is 0, so the step back never leaves the table. With starts 0,
    // 3 and 4, row 2 gives source 0 with offset 2, which is global 1 as a copy.
    const auto it = std::upper_bound(m_inicio.cbegin(), m_inicio.cend(), linha) - 1;
    const qsizetype i = it - m_inicio.cbegin();
    const int k = linha - *it;
    if (i >= lista.size())
        return nullptr;
    if (k == 0)
        return &lista.at(i);
    *copia = true;
    return k - 1 < m_bloco->globais.size() ? &m_bloco->globais.at(k - 1) : nullptr;
}

QString ModeloBlocoLeitor::texto(int linha, int coluna) const
{
    bool copia = false;
    const LinhaBloco *l = origem(linha, &copia);
    if (!l || coluna < 0 || coluna >= columnCount())
        return {};
    switch (coluna) {
    case 0: return l->data;
    case 1: return l->hora;
    // A copy shows "*" instead of an animal. Column 8 gives a copy its grid row, counted from 0.
    case 2: return copia ? QStringLiteral("*") : l->animal;
    case 3: return l->microchip;
    case 4: return l->tarefa;
    case 5: return l->opcao;
    case 6: return l->valor;
    case 7: return l->remarcacao;
    default: return copia ? QString::number(linha) : QString();
    }
}

QVariant ModeloBlocoLeitor::data(const QModelIndex &indice, int papel) const
{
    if (!indice.isValid())
        return {};
    switch (papel) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return texto(indice.row(), indice.column());
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        bool copia = false;
        const LinhaBloco *l = origem(indice.row(), &copia);
        if (!l)
            return {};
        // Copies are in italics.
        if (papel == Qt::FontRole) {
            if (!copia)
                return {};
            QFont f;
            f.setItalic(true);
            return f;
        }
        // Only a source animal row is coloured, red on green. Copies point at global rows, so they
        // keep the default colours.
        if (l->tipo != LinhaBloco::Animal)
            return {};
        return papel == Qt::BackgroundRole ? QBrush(CorAnimal) : QBrush(Qt::red);
    }
    default:
        return {};
    }
}

QVariant ModeloBlocoLeitor::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole)
        return secao >= 0 && secao < columnCount() ? QVariant(TitulosGrade().value(secao)) : QVariant();
    return QAbstractTableModel::headerData(secao, orientacao, papel);
}

Qt::ItemFlags ModeloBlocoLeitor::flags(const QModelIndex &indice) const
{
    return indice.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

TformBaixarDadosLeitor::TformBaixarDadosLeitor(QSqlDatabase banco, const QString &pasta, QWidget *pai)
    : QDialog(pai), m_controle(banco, pasta), m_pasta(pasta)
{
    setObjectName(QStringLiteral("formBaixarDadosLeitor"));
    setWindowTitle(TextoIdioma(1435));
    labeDados = new QLabel(TextoIdioma(413), this);
    labeDados->setObjectName(QStringLiteral("labeDados"));
    // The tooltip holds the title text plus a blank; mostrarBloco appends the block number to it
    // for the label.
    labeDados->setToolTip(TextoIdioma(1436) + u' ');
    paineis = new QStackedWidget(this);
    // Three models over the same block. The single grid, page 0 of paineis, shows each animal with
    // its global copies. Page 1 shows the globals and the rows in two grids of their own.
    modeloDados = new ModeloBlocoLeitor(ModeloBlocoLeitor::Linhas, this);
    modeloEventos = new ModeloBlocoLeitor(ModeloBlocoLeitor::Globais, this);
    modelo1Dados = new ModeloBlocoLeitor(ModeloBlocoLeitor::Unica, this);
    grid1Dados = criarGrade(paineis, "grid1Dados", modelo1Dados);
    auto *dois = new QWidget(paineis);
    dois->setObjectName(QStringLiteral("paneDoisGrids"));
    auto *v = new QVBoxLayout(dois);
    v->addWidget(new QLabel(TextoIdioma(896) + QStringLiteral(" (") + TextoIdioma(897) + QLatin1Char(')'), dois));
    gridEventos = criarGrade(dois, "gridEventos", modeloEventos);
    gridDados = criarGrade(dois, "gridDados", modeloDados);
    v->addWidget(gridEventos, 1);
    v->addWidget(gridDados, 3);
    paineis->addWidget(grid1Dados);
    paineis->addWidget(dois);
    checkLiberar = CriarWidget<QCheckBox>(this, "checkLiberar", TextoIdioma(716));
    checkLiberar->setToolTip(TextoIdioma(715));
    labeProgress = new QLabel(this);
    labeProgress->setObjectName(QStringLiteral("labeProgress"));
    pbarTarefas = CriarWidget<QProgressBar>(this, "pbarTarefas");
    pbarTarefas->hide();
    butnAplicar = CriarBotao(this, "butnAplicar", TextoIdioma(2));
    butnPularBloco = CriarBotao(this, "butnPularBloco", QStringLiteral("F2 - ") + TextoIdioma(895));
    butnIncluirTarefa = CriarBotao(this, "butnIncluirTarefa", QStringLiteral("F5 - ") + TextoIdioma(376), TextoIdioma(414));
    butnVisualizar = CriarBotao(this, "butnVisualizar", QStringLiteral("F9 - ") + TextoIdioma(1437));
    butnFechar = CriarBotao(this, "butnFechar", TextoIdioma(102));
    EmpilharPaineis(this, {labeDados, paineis, checkLiberar, labeProgress, pbarTarefas,
                           PainelFuncoes(this, {butnAplicar, butnPularBloco, butnIncluirTarefa, butnVisualizar, butnFechar})});
    connect(butnAplicar, &QPushButton::clicked, this, &TformBaixarDadosLeitor::aplicarBloco);
    connect(butnPularBloco, &QPushButton::clicked, this, &TformBaixarDadosLeitor::pularBloco);
    connect(butnIncluirTarefa, &QPushButton::clicked, this, &TformBaixarDadosLeitor::incluirTarefa);
    connect(butnVisualizar, &QPushButton::clicked, this, &TformBaixarDadosLeitor::alternarVisao);
    connect(butnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid1Dados->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &atual) {
        // Outside an apply, moving in the single grid shows the current row, counted from 1,
        // through text 1438.
        if (!m_aplicando)
            labeProgress->setText(TextoIdioma(1438).arg(atual.row() + 1));
    });
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        // Ctrl+F closes like the close button. The other keys act only without modifiers: F1, F2,
        // F5 and F9 click their buttons, which are disabled during an apply.
        if (SomenteCtrl(e->modifiers()) && e->key() == Qt::Key_F) {
            butnFechar->click();
            return true;
        }
        if (!SemModificador(e->modifiers()))
            return false;
        return TeclaDeBotao(e->key(), {{Qt::Key_F1, butnAplicar},
                                       {Qt::Key_F2, butnPularBloco},
                                       {Qt::Key_F5, butnIncluirTarefa},
                                       {Qt::Key_F9, butnVisualizar}});
    });
    pedirDescricao = [this](const QString &padrao) -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(this, TextoIdioma(1374), TextoIdioma(247).toUpper(),
                                                QLineEdit::Normal, padrao, &ok);
        // Cancelling returns the default, so this prompt always yields a description and the block
        // is applied with it.
        return ok ? t : padrao;   // cancelling gives the default
    };
    resize(840, 560);
}

bool TformBaixarDadosLeitor::preparar()
{
    labeProgress->clear();
    QString erro;
    // The card table comes first, since the blocks are scanned against it.
    if (!m_controle.iniciar(&erro)) {
        MostrarErro(erro);
        return false;
    }
    if (!m_controle.carregarArquivo(m_controle.arquivoDados(), &erro)) {
        // A non-empty erro means the rest file could not be written; an empty one means the data
        // file is missing (message 70). In either case the window is not opened.
        if (!erro.isEmpty())
            AvisarArquivoNaoGravado(m_controle.arquivoResto(), erro);
        else
            MostrarMensagem(false, 70);
        mostrarBloco();
        return false;
    }
    // A first block without an animal is skipped like the later ones.
    if (m_controle.bloco().semAnimal() && !m_controle.proximoBloco()) {
        // Nothing but cards: every block is skipped and the download is done.
        mostrarBloco();
        MostrarTexto(AcaoErro::TextoSimples, TextoIdioma(746));
        return false;
    }
    mostrarBloco();
    return true;
}

void TformBaixarDadosLeitor::reject()
{
    // Closing is ignored while a block is being applied.
    if (m_aplicando)
        return;
    // Closed with blocks left: they wait in Temp.txt.
    QString erro;
    // A failed save of the rest only warns. The window still closes.
    if (!m_controle.guardarResto(&erro))
        AvisarArquivoNaoGravado(m_controle.arquivoResto(), erro);
    QDialog::reject();
}

void TformBaixarDadosLeitor::limparGrades()
{
    // The grid's selection goes with its rows.
    if (grid1Dados->currentIndex().isValid() && !m_aplicando)
        labeProgress->setText(QStringLiteral("Selecionado: 0"));
    for (ModeloBlocoLeitor *m : {modeloDados, modeloEventos, modelo1Dados})
        m->mostrar(nullptr);
}

void TformBaixarDadosLeitor::mostrarBloco()
{
    limparGrades();
    // The grids read the block the controller holds: shown at once, whatever its size.
    const BlocoLeitor *b = &m_controle.bloco();
    for (ModeloBlocoLeitor *m : {modeloDados, modeloEventos, modelo1Dados})
        m->mostrar(b);
    // The label reads as the title text, a blank and the block number.
    labeDados->setText(labeDados->toolTip() + QString::number(m_controle.numeroBloco()));
}

void TformBaixarDadosLeitor::travar(bool travado)
{
    // Every button is disabled during an apply, and the progress bar is shown only then.
    for (QPushButton *b : {butnAplicar, butnPularBloco, butnIncluirTarefa, butnVisualizar, butnFechar})
        b->setEnabled(!travado);
    pbarTarefas->setVisible(travado);
}

void TformBaixarDadosLeitor::proximoOuFim()
{
    if (m_controle.proximoBloco()) {
        mostrarBloco();
        return;
    }
    // After the last block the grids are emptied before message 746, then the window closes as
    // accepted.
    limparGrades();
    MostrarTexto(AcaoErro::TextoSimples, TextoIdioma(746));
    accept();
}

void TformBaixarDadosLeitor::pularBloco()
{
    if (m_aplicando)
        return;
    proximoOuFim();
}

void TformBaixarDadosLeitor::aplicarBloco()
{
    // A block without an animal is never applied, and a running apply is not started again.
    if (m_aplicando || m_controle.bloco().semAnimal())
        return;
    // One instant feeds the default description, the options' agora and the log file name, so all
    // three match.
    const QDateTime agora = QDateTime::currentDateTime();
    const std::optional<QString> descricao = pedirDescricao(DescricaoSessaoBloco(m_controle.numeroBloco(), agora));
    if (!descricao)
        return;
    m_aplicando = true;
    travar(true);
    // The bar's range is the number of rows in the block.
    pbarTarefas->setMaximum(m_controle.bloco().linhas.size());
    OpcoesAplicacao opcoes;
    opcoes.idFazenda = IdFazenda;
    opcoes.liberarNumero = checkLiberar->isChecked();
    opcoes.copiarInicio = CopiarTagInicio;
    opcoes.copiarLimite = CopiarTagLimite;
    opcoes.agora = agora;
    // The bar moves a few times a second, not once per row: a block of
    // hundreds of thousands of rows spends its time writing, not painting.
    QElapsedTimer relogio;
    relogio.start();
    opcoes.progresso = [this, &relogio](int r, int n) {
        // The first and last rows always paint; the rows between paint at most once every 100 ms.
        // processEvents leaves out user input, so no key or click acts in the middle of an apply.
        if (r != 1 && r != n && relogio.elapsed() < 100)
            return;
        relogio.restart();
        labeProgress->setText(QStringLiteral("%1 de %2").arg(r).arg(n));
        pbarTarefas->setValue(r);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // A re-tag opens the registered re-tag window, made ready for the new tag and the search text.
    // If no such window is registered, nothing is shown.
    opcoes.remarcar = [this](const QString &tag, const QString &busca) {
        auto *dialogo = qobject_cast<TformRemarcar *>(RegistroJanelas::global().obter(QStringLiteral("TformRemarcar")));
        if (!dialogo)
            return;
        dialogo->preparar(tag, busca);
        dialogo->exec();
    };
    const ResultadoAplicacao r = m_controle.aplicar(*descricao, opcoes);
    travar(false);
    m_aplicando = false;
    switch (r.situacao) {
    // A refusal wrote nothing and leaves the block shown, so the user can apply it again.
    case ResultadoAplicacao::Recusado:
    {
        // 986 names the line, the field and the value itself.
        QString extra = r.recusa.isEmpty() || r.mensagem == MensagemValorInvalido ? r.recusa : QLatin1Char(' ') + r.recusa;
        if (r.linha > 0 && r.mensagem != MensagemValorInvalido)
            extra += QStringLiteral(" (%1)").arg(r.linha);
        MostrarMensagem(false, r.mensagem, extra);
        return;
    }
    case ResultadoAplicacao::Erro:
        // A database error also wrote nothing. The grid row is appended when the result names one.
        MostrarErro(r.linha > 0 ? r.erro + QStringLiteral(" (%1)").arg(r.linha) : r.erro);
        return;
    case ResultadoAplicacao::Aplicado:
    case ResultadoAplicacao::NadaNovo:
        break;
    }
    // Notices are shown, then written as UTF-8 to a log under logs in the program folder. A failed
    // log write only warns, and the download goes on to the next block.
    if (!r.avisos.isEmpty()) {
        const QString texto = r.avisos.join(QLatin1Char('\n'));
        MostrarTexto(AcaoErro::TextoSimples, texto);
        QDir(m_pasta).mkpath(QStringLiteral("logs"));
        QString erro;
        const QString log = QDir(m_pasta).absoluteFilePath(ArquivoAvisos(agora));
        if (!GravarArquivo(log, texto.toUtf8(), &erro, PermissoesDadosFazenda))
            AvisarArquivoNaoGravado(log, erro);
    }
    // Applied, or nothing new: the download goes on to the next block, or ends after the last.
    proximoOuFim();
}

void TformBaixarDadosLeitor::incluirTarefa()
{
    // The choice is in TagLida.
    if (!TfmManejo_Cad_Evento::escolher(TextoIdioma(896)))
        return;
    // An unknown tag leaves the block and the grids as they are.
    if (m_controle.incluirTarefaGlobal(TagLida))
        mostrarBloco();
}

void TformBaixarDadosLeitor::alternarVisao()
{
    // Switches between the single grid and the two-grid page.
    paineis->setCurrentIndex(paineis->currentIndex() == 0 ? 1 : 0);
}

// ---- the menu handler ---------------------------------------------------------------

bool PrepararBaixa(QSqlDatabase banco, const QString &pasta)
{
    QWidget *principal = JanelaPrincipal();
    // A download needs one farm. With "Todas" chosen in the main window's farm list, message 265
    // stops it before any file is touched.
    const auto *combo = principal ? principal->findChild<QComboBox *>(QStringLiteral("cbFAZ")) : nullptr;
    if (combo && combo->currentText() == QLatin1String("Todas")) {
        MostrarMensagem(false, 265);
        return false;
    }
    // The update notice shows only while the setting is "S".
    if (ConfirmaAtualizacoes == QLatin1String("S")) {
        TfmConfirma_Atualizacao aviso(banco, principal);
        aviso.exec();
    }
    // Old data and event files are removed first, so no answer of an earlier run is read as this
    // one's.
    RemoverArquivoTroca(pasta, QLatin1String(ArquivoDadosBaixa));
    RemoverArquivoTroca(pasta, QLatin1String(ArquivoEventosBaixa));
    return true;
}

std::optional<QString> ReceberArquivoDados(const QString &pasta, const std::function<bool()> &fonte, bool arquivo)
{
    // The wait cursor covers only a program run, not a file choice.
    if (!arquivo)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // A missing source counts as nothing produced.
    const bool produziu = fonte && fonte();
    if (!arquivo)
        QApplication::restoreOverrideCursor();
    if (!produziu) {
        // A cancelled file choice says nothing; the program's answer file
        // means nothing when the program did not run.
        if (!arquivo && !BaixaJaAvisada())
            MostrarMensagem(false, 69);
        return std::nullopt;
    }
    // The data file is looked up in any case. If it is absent after a run or an import, message 70
    // stops the download.
    const QString dados = CaminhoArquivoTroca(pasta, QLatin1String(ArquivoDadosBaixa));
    if (!QFile::exists(dados)) {
        MostrarMensagem(false, 70);
        return std::nullopt;
    }
    return dados;
}

std::optional<QString> IniciarBaixa(QSqlDatabase banco, const QString &pasta, bool arquivo, const std::function<bool()> &fonte,
                                    const std::function<bool()> &padrao)
{
    if (!PrepararBaixa(banco, pasta))
        return std::nullopt;
    // A source given by the caller replaces the default one.
    return ReceberArquivoDados(pasta, fonte ? fonte : padrao, arquivo);
}

void BaixarDadosLeitor(QSqlDatabase banco, bool importar, const QString &filtro, const FontesBaixaLeitor &fontes)
{
    const TravaPrincipal trava;
    const QString pasta = PastaPrograma;
    const std::optional<QString> recebido =
        IniciarBaixa(banco, pasta, importar, importar ? fontes.importarArquivo : fontes.executarPrograma, [&] {
            return importar ? EscolherEImportarArquivoLeitor(JanelaPrincipal(), filtro)
                            : ExecutarProgramaBaixa(QLatin1String(ProgramaBaixaLeitor));
        });
    if (!recebido)
        return;
    const QString dados = *recebido;
    // An empty or unreadable data file stops the download with message 68, before any backup is
    // made.
    if (LerArquivoTroca(dados).isEmpty()) {
        MostrarMensagem(false, 68);
        return;
    }
    // Only program downloads are backed up; an imported file is left as it is.
    if (!importar) {
        const QDateTime momento = QDateTime::currentDateTime();
        QString erro;
        if (!GravarBackupBaixa(pasta, momento, &erro)) {
            // No download goes on without its copy: the reader keeps its
            // data and the same download can be run again.
            AvisarArquivoNaoGravado(QDir(pasta).absoluteFilePath(ArquivoBackupBaixa(momento)), erro);
            return;
        }
    }
    TformCorrigirDataHora reparo(JanelaPrincipal());
    // With invalid stamps, the repair dialog must be accepted before the download goes on. With
    // none, it is not shown.
    if (reparo.verificarDataHora(pasta) && reparo.exec() != QDialog::Accepted)
        return;
    TformBaixarDadosLeitor janela(banco, pasta, JanelaPrincipal());
    // preparar shows its own messages and returns false when there is no block to show.
    if (janela.preparar())
        janela.exec();
    // The animal list is refreshed however the download ended, even when nothing was applied.
    RegistroJanelas::global().executarAcao(QStringLiteral("AtualizarListaAnimais"), QString());
}

} // namespace bovanta
