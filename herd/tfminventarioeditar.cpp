/*
 * Edits the animals of one inventory and the readings that mark them. The grid shows qrInvAni, the
 * inventory's lines joined to their animals, above counts of selected, present, missing and excess
 * animals. m_leitura handles every reading, whether a download, a file, a serial reader tag or the
 * test field, and its leituraFeita signal brings the grid, the caller's inventory query and the
 * counts up to date through atualizarLinhas. definirInventario must run before the window is
 * shown, since it sets the :P00 parameter that showEvent opens the query with, and it sets the
 * read-only flag that both the commands and the row colours follow. done closes the query and the
 * serial port on the way out.
 */
#include "herd/tfminventarioeditar.h"

#include "herd/arquivoleitor.h"
#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/modeloconsulta.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/janelas/auxiliarjanelas.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// excluirLinha shows this message when the query is closed, empty or has no current row.
constexpr unsigned MensagemNadaSelecionado = 62;
// encerrar asks this question first, and only a Yes answer goes on to close the inventory.
constexpr unsigned MensagemConfirmar = 140;

// The picker offers the animals that may still be on the farm.
const char *const CondicaoPicker = "(FG_ID_CATEGORIA <> '14' AND FG_ID_CATEGORIA <> '5')  OR FG_ID_CATEGORIA IS NULL";

// An invalid colour puts back the application palette's text colour, so callers pass QColor() to
// undo an earlier red or gray.
void corTexto(QLabel *l, const QColor &cor)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor.isValid() ? cor : QGuiApplication::palette().color(QPalette::WindowText));
    l->setPalette(p);
}

// autoDefault is off so that Enter in the grid or an edit never presses a command button. Every
// button gets tag 1, and the constructor then sets btFEC alone back to 0.
QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, const QString &dica)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    b->setAutoDefault(false);
    b->setProperty(PropriedadeTag, 1);
    return b;
}

// A busy cursor while a reading runs.
class CursorEspera
{
public:
    // Each set is paired with a restore in the destructor, so the cursor comes back even when the
    // reading returns early or throws.
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
};

// The lines with their state in the colour of the first column.
class ModeloLinhasInventario : public ModeloConsulta
{
public:
    // The model holds a pointer to the window's read-only flag instead of a copy, so a later
    // definirInventario changes the colours without building a new model.
    ModeloLinhasInventario(Consulta *c, const bool *encerrado, QObject *pai)
        : ModeloConsulta(c, pai), m_encerrado(encerrado)
    {
    }
    QVariant data(const QModelIndex &indice, int papel) const override
    {
        // The PRESENTE column is looked up on every call, and if it is missing no colour is given.
        // For example, "P " trims to P and shows green, E shows yellow, and A shows red only while
        // the inventory is read-only.
        if (papel == Qt::BackgroundRole && indice.isValid() && indice.column() == 0) {
            const int c = consulta()->indiceColuna(QStringLiteral("PRESENTE"));
            const QString estado = c < 0 ? QString() : consulta()->valorEm(indice.row(), c).toString().trimmed();
            if (estado == QLatin1String("P"))
                return QBrush(Qt::green);
            if (estado == QLatin1String("E"))
                return QBrush(Qt::yellow);
            if (estado == QLatin1String("A") && *m_encerrado)
                return QBrush(Qt::red);
        }
        return ModeloConsulta::data(indice, papel);
    }
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override
    {
        // The header cells take CorGrade only when it is a valid colour; otherwise the base model
        // decides.
        if (orientacao == Qt::Horizontal && papel == Qt::BackgroundRole && CorGrade.isValid())
            return QBrush(CorGrade);
        return ModeloConsulta::headerData(secao, orientacao, papel);
    }

private:
    const bool *m_encerrado;
};

// Each entry is "caption=ascending order;descending order". The list is built anew on every call
// because the captions come from TextoIdioma and RotuloBrinco, which may change. Positions are
// 1-based in selecionarOrdenacao, so 1 means by animal code.
QStringList ordenacoes()
{
    return {
        TextoIdioma(64) + QStringLiteral("=COD_ANIMAL;COD_ANIMAL DESC"),
        RotuloBrinco + QStringLiteral("=ANI.NOME;ANI.NOME DESC"),
        TextoIdioma(4) + QStringLiteral("=INV.DATA DESC, INV.HORA DESC;INV.DATA DESC, INV.HORA DESC"),
        TextoIdioma(179) + QStringLiteral("=PRESENTE;PRESENTE DESC"),
    };
}

} // namespace

// m_leitura is bound to the database of qrInv's connection, or to an empty connection name when
// qrInv is null. qrInvAni uses that same connection, so readings and the grid see the same data.
TfmInventarioEditar::TfmInventarioEditar(Consulta *qrInv, QWidget *pai)
    : EditorRegistro(pai),
      m_qrInv(qrInv),
      m_leitura(ServicoInventario::banco(qrInv ? qrInv->conexao() : QString()))
{
    setObjectName(QStringLiteral("fmInventarioEditar"));
    setWindowTitle(TextoIdioma(538));
    lerConfiguracoes();
    escolherArquivo = [](QWidget *janela) {
        return QFileDialog::getOpenFileName(janela, TextoIdioma(524), PastaPrograma, FiltroArquivoTag());
    };

    // ---- the lines ----
    qrInvAni = new Consulta(qrInv ? qrInv->conexao() : QString(), this);
    qrInvAni->setObjectName(QStringLiteral("qrInvAni"));
    qrInvAni->definirSQL({
        QStringLiteral("SELECT INV.PRESENTE, INV.DATA, INV.HORA, ANI.COD_ANIMAL, ANI.NOME,"),
        QStringLiteral("  CAT.DESCRICAO AS CATEGORIA, RAC.DESCRICAO AS RACA, ANI.SEXO, LOT.DESCRICAO AS LOTE,"),
        QStringLiteral("  LOC.DESCRICAO AS LOCAL, REB.DESCRICAO AS REBANHO, FAZ.NOME AS FAZENDA,"),
        QStringLiteral("  INV.FG_ID_INVENTARIO, INV.FG_ID_ANIMAL"),
        QStringLiteral("FROM INVENTARIOANIMAIS INV"),
        QStringLiteral("JOIN ANIMAIS ANI ON ANI.ID_ANIMAL = INV.FG_ID_ANIMAL"),
        QStringLiteral("LEFT JOIN CATEGORIAS CAT ON CAT.ID_CATEGORIA = ANI.FG_ID_CATEGORIA"),
        QStringLiteral("LEFT JOIN RACAS RAC ON RAC.ID_RACA = ANI.FG_ID_RACA"),
        QStringLiteral("LEFT JOIN LOTES LOT ON LOT.ID_LOTE = ANI.FG_ID_LOTE"),
        QStringLiteral("LEFT JOIN LOCAIS LOC ON LOC.ID_LOCAL = ANI.FG_ID_LOCAL"),
        QStringLiteral("LEFT JOIN REBANHOS REB ON REB.ID_REBANHO = ANI.FG_ID_REBANHO"),
        QStringLiteral("LEFT JOIN ORIGEM_DESTINOS FAZ ON FAZ.ID_ORIGEM_DESTINO = ANI.FG_ID_FAZENDA"),
        QStringLiteral("WHERE INV.FG_ID_INVENTARIO = :P00"),
    });
    qrInvAni->definirPermissoes(false, false);
    qrInvAni->definirOrdenacoes(ordenacoes());
    qrInvAni->selecionarOrdenacao(1);

    // ---- counts and reader state ----
    auto *pnCON = CriarWidget<QWidget>(this, "pnCON");
    Colorir(pnCON, CorPainelSuperior);
    auto *contagens = new QGridLayout(pnCON);
    // The value label is named after its caption plus 'v', for example lbFAL and lbFALv. The
    // caption label is returned so that lbFAL can be recoloured later by atualizarContagens.
    const auto contagem = [&](int coluna, int texto, const char *nome, QLabel *&valor) {
        auto *rotulo = new QLabel(TextoIdioma(texto) + QLatin1Char(':'), pnCON);
        rotulo->setObjectName(QLatin1String(nome));
        valor = new QLabel(QStringLiteral("0"), pnCON);
        valor->setObjectName(QString::fromLatin1(nome) + u'v');
        QFont f = valor->font();
        f.setBold(true);
        valor->setFont(f);
        contagens->addWidget(rotulo, 0, coluna);
        contagens->addWidget(valor, 1, coluna);
        return rotulo;
    };
    contagem(0, 853, "lbSEL", lbSELv);
    contagem(1, 854, "lbPRE", lbPREv);
    lbFAL = contagem(2, 856, "lbFAL", lbFALv);
    contagem(3, 855, "lbEXC", lbEXCv);
    lbConexao = new QLabel(TextoIdioma(1406), pnCON);
    lbConexao->setObjectName(QStringLiteral("lbConexao"));
    lbEstado = CriarWidget<QLabel>(pnCON, "lbEstado");
    contagens->addWidget(lbConexao, 0, 4, Qt::AlignRight);
    contagens->addWidget(lbEstado, 1, 4, Qt::AlignRight);
    contagens->setColumnStretch(4, 1);

    auto *pnORD = new QWidget(this);
    auto *ordem = new QHBoxLayout(pnORD);
    ordem->setContentsMargins(4, 2, 4, 2);
    cbPES = CriarWidget<QComboBox>(pnORD, "cbPES");
    ordem->addWidget(CriarRotulo(pnORD, "lbORD", TextoIdioma(78), cbPES));
    ordem->addWidget(cbPES);
    ordem->addStretch(1);

    // ---- grid ----
    gdGRID = CriarWidget<QTableView>(this, "gdGRID");
    EncurtarTitulosADireita(gdGRID);
    gdGRID->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdGRID->setSelectionMode(QAbstractItemView::SingleSelection);
    gdGRID->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdGRID->verticalHeader()->setVisible(false);
    m_modelo = new ModeloLinhasInventario(qrInvAni, &m_somenteLeitura, this);
    gdGRID->setModel(m_modelo);
    // m_seguindo breaks the loop: a row picked in the grid moves the query, the query's
    // linhaAtualMudou calls seguirLinhaAtual, and the grid is not asked to select the row again.
    connect(gdGRID->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (!m_seguindo && atual.isValid())
                    qrInvAni->irPara(atual.row());
            });
    connect(qrInvAni, &Consulta::linhaAtualMudou, this, &TfmInventarioEditar::seguirLinhaAtual);
    // Combo indices start at 0 while orderings start at 1, so the first combo item selects
    // ordering 1.
    connect(cbPES, &QComboBox::activated, this, [this](int i) { qrInvAni->selecionarOrdenacao(i + 1); });

    // ---- test panel (Ctrl+F10) ----
    pnTeste = CriarWidget<QWidget>(this, "pnTeste");
    auto *teste = new QHBoxLayout(pnTeste);
    teste->setContentsMargins(4, 2, 4, 2);
    edCod = CriarWidget<QLineEdit>(pnTeste, "edCod");
    btLer = new QPushButton(QStringLiteral("Ler"), pnTeste);
    btLer->setObjectName(QStringLiteral("btLer"));
    btLer->setAutoDefault(false);
    teste->addWidget(edCod);
    teste->addWidget(btLer);
    teste->addStretch(1);
    pnTeste->setVisible(false);
    connect(btLer, &QPushButton::clicked, this, &TfmInventarioEditar::lerTeste);

    // ---- commands ----
    auto *pnFUN = CriarWidget<QWidget>(this, "pnFUN");
    Colorir(pnFUN, CorFuncoes);
    auto *funcoes = new QHBoxLayout(pnFUN);
    btINC = botao(pnFUN, "btINC", TextoIdioma(90), TextoIdioma(91));
    btEXC = botao(pnFUN, "btEXC", TextoIdioma(94), TextoIdioma(95));
    btFIL = botao(pnFUN, "btFIL", TextoIdioma(815), TextoIdioma(97));
    btEnd = botao(pnFUN, "btEnd", QStringLiteral("F5 - ") + TextoIdioma(554), TextoIdioma(557));
    btDadosOff = botao(pnFUN, "btDadosOff", QStringLiteral("F6 - ") + TextoIdioma(68), TextoIdioma(557));
    btArquivo = botao(pnFUN, "btArquivo", QStringLiteral("F7 - ") + TextoIdioma(524), TextoIdioma(557));
    btConL = botao(pnFUN, "btConL", QStringLiteral("F8 - ") + TextoIdioma(723), TextoIdioma(557));
    btFEC = botao(pnFUN, "btFEC", TextoIdioma(102), TextoIdioma(103));
    // btFEC is the one command with tag 0; every other button keeps the tag 1 given by botao.
    btFEC->setProperty(PropriedadeTag, 0);
    for (QPushButton *b : {btINC, btEXC, btFIL, btEnd, btDadosOff, btArquivo, btConL, btFEC})
        funcoes->addWidget(b);
    connect(btINC, &QPushButton::clicked, this, &TfmInventarioEditar::incluirAnimal);
    connect(btEXC, &QPushButton::clicked, this, &TfmInventarioEditar::excluirLinha);
    connect(btFIL, &QPushButton::clicked, this, &TfmInventarioEditar::incluirDoFiltro);
    connect(btEnd, &QPushButton::clicked, this, &TfmInventarioEditar::encerrar);
    connect(btDadosOff, &QPushButton::clicked, this, &TfmInventarioEditar::lerDescarga);
    connect(btArquivo, &QPushButton::clicked, this, &TfmInventarioEditar::lerArquivo);
    connect(btConL, &QPushButton::clicked, this, &TfmInventarioEditar::conectarLeitor);
    connect(btFEC, &QPushButton::clicked, this, &TfmInventarioEditar::cancelar);

    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(pnCON);
    coluna->addWidget(pnORD);
    coluna->addWidget(gdGRID, 1);
    coluna->addWidget(pnTeste);
    coluna->addWidget(pnFUN);
    resize(900, 560);

    // ---- readings ----
    connect(&m_leitura, &LeituraInventario::leituraFeita, this, &TfmInventarioEditar::atualizarLinhas);
    // Each tag from the serial reader is looked up at once under a busy cursor. Its result reaches
    // the grid through leituraFeita and atualizarLinhas, not through this lambda.
    connect(&m_porta, &LeitorSerialInventario::tagLida, this, [this](const QString &tag) {
        CursorEspera espera;
        m_leitura.lerCodigo(tag);
    });
    connect(&m_porta, &LeitorSerialInventario::estadoMudou, this, &TfmInventarioEditar::mostrarEstadoLeitor);
    // The reader state is shown once here, so that the label and the F8 caption are right before
    // the first estadoMudou.
    mostrarEstadoLeitor(m_porta.estado());

    // Every key goes to tecla before the focused widget sees it, and a true return keeps the key
    // from going any further.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return tecla(e->key(), e->modifiers()); });
}

TfmInventarioEditar::~TfmInventarioEditar()
{
    // Cuts the port's signals before its members are destroyed, so nothing the port emits while
    // being torn down can reach a slot of this half-destroyed window.
    m_porta.disconnect(this);
}

// The query is closed so that the next opening or refresh uses the new :P00. The read-only flag
// takes effect on the next habilitarComandos and repaint.
void TfmInventarioEditar::definirInventario(int idInventario, bool somenteLeitura)
{
    m_leitura.definirInventario(idInventario);
    m_somenteLeitura = somenteLeitura;
    qrInvAni->fechar();
    qrInvAni->definirParametro(QStringLiteral("P00"), idInventario);
}

void TfmInventarioEditar::cancelar()
{
    // Closing keeps the caller's RetornoDialogo as it was.
    fechar(RetornoDialogo, Cancelada);
}

// iniciarEdicao runs first, before the query is opened and before the base class show.
void TfmInventarioEditar::showEvent(QShowEvent *evento)
{
    iniciarEdicao();
    // The tag label may have changed in the farm parameters meanwhile.
    const int ordem = qMax(1, qAbs(qrInvAni->ordenacao()));
    qrInvAni->definirOrdenacoes(ordenacoes());
    qrInvAni->selecionarOrdenacao(ordem);
    cbPES->clear();
    cbPES->addItems(qrInvAni->nomesOrdenacoes());
    cbPES->setCurrentIndex(ordem - 1);
    // The query is opened only when it is not already open. A failure is reported, but the window
    // still shows with an empty grid.
    if (!qrInvAni->ativa() && !qrInvAni->abrir())
        TratarErroBD(qrInvAni->ultimoErro());
    const QList<std::pair<const char *, QString>> titulos = {
        {"PRESENTE", QStringLiteral(" ")}, {"DATA", TextoIdioma(4)},     {"HORA", TextoIdioma(224)},
        {"COD_ANIMAL", TextoIdioma(64)},  {"NOME", RotuloBrinco},       {"CATEGORIA", TextoIdioma(84)},
        {"RACA", TextoIdioma(400)},       {"SEXO", TextoIdioma(128)},   {"LOTE", TextoIdioma(81)},
        {"LOCAL", TextoIdioma(82)},       {"REBANHO", TextoIdioma(117)}, {"FAZENDA", TextoIdioma(457)},
    };
    for (const auto &[coluna, titulo] : titulos)
        qrInvAni->definirTitulo(QLatin1String(coluna), titulo);
    qrInvAni->definirVisivel(QStringLiteral("FG_ID_INVENTARIO"), false);
    qrInvAni->definirVisivel(QStringLiteral("FG_ID_ANIMAL"), false);
    // Passing true still leaves every command disabled when the inventory is read-only.
    habilitarComandos(true);
    atualizarContagens();
    EditorRegistro::showEvent(evento);
}

void TfmInventarioEditar::habilitarComandos(bool habilitar)
{
    // Adding an animal also needs the animal picker window registered, and adding from the filter
    // needs the listing window registered.
    const bool editavel = habilitar && !m_somenteLeitura;
    RegistroJanelas &registro = RegistroJanelas::global();
    btINC->setEnabled(editavel && registro.disponivel(QStringLiteral("TfmPESQANIMAL")));
    btFIL->setEnabled(editavel && registro.disponivel(QStringLiteral("TfmLSTANI")));
    for (QPushButton *b : {btEXC, btEnd, btConL, btDadosOff, btArquivo, btLer})
        b->setEnabled(editavel);
    if (m_somenteLeitura)
        pnTeste->setVisible(false);
}

bool TfmInventarioEditar::tecla(int t, Qt::KeyboardModifiers m)
{
    // Ctrl+F closes the window even for a read-only inventory, because it is checked before the
    // function-key rules.
    if (t == Qt::Key_F && SomenteCtrl(m)) {
        cancelar();
        return true;
    }
    const bool funcao = t >= Qt::Key_F1 && t <= Qt::Key_F35;
    if (!funcao)
        return false;
    // A closed inventory takes no command; the keys go nowhere else either.
    if (m_somenteLeitura)
        return true;
    // Ctrl+F10 shows or hides the test panel; any other modifier together with a function key is
    // left to other handlers.
    if (t == Qt::Key_F10 && SomenteCtrl(m)) {
        alternarPainelTeste();
        return true;
    }
    if (!SemModificador(m))
        return false;
    // F2 and F9 onward have no button here, so they come back unhandled.
    return TeclaDeBotao(t, {
        {Qt::Key_F1, btINC}, {Qt::Key_F3, btEXC}, {Qt::Key_F4, btFIL}, {Qt::Key_F5, btEnd},
        {Qt::Key_F6, btDadosOff}, {Qt::Key_F7, btArquivo}, {Qt::Key_F8, btConL},
    });
}

// Moves the grid selection to the query's current row, guarded by the same flag as the grid's own
// selection handler.
void TfmInventarioEditar::seguirLinhaAtual(int linha)
{
    if (m_seguindo || !gdGRID->selectionModel())
        return;
    m_seguindo = true;
    SelecionarLinhaGrade(gdGRID, linha);
    m_seguindo = false;
}

void TfmInventarioEditar::atualizarLinhas()
{
    // Refreshes the query if it is open and opens it otherwise. The caller's inventory list is
    // refreshed too, so its totals match the lines.
    if (qrInvAni->ativa() ? !qrInvAni->atualizar() : !qrInvAni->abrir())
        TratarErroBD(qrInvAni->ultimoErro());
    if (m_qrInv && m_qrInv->ativa())
        m_qrInv->atualizar();
    atualizarContagens();
}

void TfmInventarioEditar::atualizarContagens()
{
    // The missing caption is red whenever the inventory is read-only. The missing number is red
    // only when, in addition, at least one animal is missing; for example a closed inventory with
    // 0 missing keeps a red caption and a normal number.
    const ContagensInventario c = m_leitura.servico().contagens(inventario());
    lbSELv->setText(QString::number(c.selecionados()));
    lbPREv->setText(QString::number(c.presentes));
    lbFALv->setText(QString::number(c.faltantes));
    lbEXCv->setText(QString::number(c.excedentes));
    corTexto(lbFAL, m_somenteLeitura ? QColor(Qt::red) : QColor());
    corTexto(lbFALv, m_somenteLeitura && c.faltantes > 0 ? QColor(Qt::red) : QColor());
}

void TfmInventarioEditar::incluirAnimal()
{
    if (m_somenteLeitura)
        return;
    // Commands stay disabled while the picker is open, so no second command can start from a key
    // or a click.
    habilitarComandos(false);
    const QVariant animal = escolherAnimal(QLatin1String(CondicaoPicker));
    habilitarComandos(true);
    // A null result means the picker was left without an animal.
    if (animal.isNull())
        return;
    const ResultadoInclusao r = m_leitura.servico().incluirEsperados(inventario(), {animal.toInt()});
    // A refusal is shown as its message, and only when there is no refusal is a database error
    // reported. The grid is refreshed in every case.
    if (r.recusa)
        MostrarMensagem(false, r.recusa);
    else if (r.erro)
        TratarErroBD(m_leitura.servico().ultimoErro());
    atualizarLinhas();
}

void TfmInventarioEditar::incluirDoFiltro()
{
    if (m_somenteLeitura)
        return;
    habilitarComandos(false);
    // The listing window reads the global TipoListagem, so it is set before the window is
    // obtained.
    TipoListagem = QStringLiteral("Inventario");
    // A QPointer is used because the dialog may be destroyed while exec runs, and each later use
    // checks it again.
    QPointer<QDialog> filtro = RegistroJanelas::global().obter(QStringLiteral("TfmLSTANI"));
    QList<int> animais;
    bool escolheu = false;
    if (filtro) {
        filtro->setWindowTitle(TextoIdioma(454) + QStringLiteral(" - "));
        if (auto *b = filtro->findChild<QAbstractButton *>(QStringLiteral("btIMP")))
            b->setText(QStringLiteral("F1 - ") + TextoIdioma(360));
        if (auto *b = filtro->findChild<QAbstractButton *>(QStringLiteral("ckINATIVO"))) {
            b->setChecked(false);
            b->setEnabled(true);
        }
        escolheu = filtro->exec() == QDialog::Accepted;
        Consulta *lista = filtro ? filtro->findChild<Consulta *>(QStringLiteral("qrLISTA")) : nullptr;
        // buscarTudo loads every row before the loop, because the loop only walks the rows already
        // loaded. Rows with a null ID_ANIMAL are skipped.
        if (escolheu && lista && lista->ativa()) {
            lista->buscarTudo();
            const int c = lista->indiceColuna(QStringLiteral("ID_ANIMAL"));
            for (int i = 0; c >= 0 && i < lista->quantidadeCarregada(); ++i) {
                const QVariant v = lista->valorEm(i, c);
                if (!v.isNull())
                    animais << v.toInt();
            }
        }
        // Made anew for the next caller, with its own settings.
        delete filtro.data();
    }
    // Nothing is added when the listing was cancelled or returned no animals, but the grid is
    // still refreshed.
    if (escolheu && !animais.isEmpty()) {
        const ResultadoInclusao r = m_leitura.servico().incluirEsperados(inventario(), animais);
        if (r.recusa)
            MostrarMensagem(false, r.recusa);
        else if (r.erro)
            TratarErroBD(m_leitura.servico().ultimoErro());
    }
    atualizarLinhas();
    habilitarComandos(true);
}

void TfmInventarioEditar::excluirLinha()
{
    if (m_somenteLeitura)
        return;
    if (!qrInvAni->ativa() || qrInvAni->vazia() || qrInvAni->linhaAtual() < 0) {
        MostrarMensagem(false, MensagemNadaSelecionado);
        return;
    }
    // The line is identified by the inventory and the animal of the current row, not by its
    // position in the grid.
    const int animal = qrInvAni->valor(QStringLiteral("FG_ID_ANIMAL")).toInt();
    ServicoInventario &s = m_leitura.servico();
    if (!s.excluirLinha(inventario(), animal)) {
        if (s.ultimaRecusa())
            MostrarMensagem(false, s.ultimaRecusa());
        else
            TratarErroBD(s.ultimoErro());
    }
    atualizarLinhas();
}

void TfmInventarioEditar::encerrar()
{
    // A read-only inventory or any answer other than Yes leaves the window as it was.
    if (m_somenteLeitura || MostrarMensagem(true, MensagemConfirmar) != RespostaSim)
        return;
    ServicoInventario &s = m_leitura.servico();
    if (!s.encerrar(inventario())) {
        if (s.ultimaRecusa())
            MostrarMensagem(false, s.ultimaRecusa());
        else
            TratarErroBD(s.ultimoErro());
        return;
    }
    // After a successful close the caller's list is refreshed, and accept ends the window through
    // done.
    if (m_qrInv && m_qrInv->ativa())
        m_qrInv->atualizar();
    accept();
}

void TfmInventarioEditar::lerDescarga()
{
    if (m_somenteLeitura)
        return;
    // The download runs with the commands disabled, and its lines arrive through leituraFeita.
    habilitarComandos(false);
    m_leitura.lerDescarga();
    habilitarComandos(true);
}

void TfmInventarioEditar::lerArquivo()
{
    // escolherArquivo can be replaced, for example in tests; when it is empty, reading a file does
    // nothing.
    if (m_somenteLeitura || !escolherArquivo)
        return;
    const QString caminho = escolherArquivo(this);
    // An empty path means the file dialog was cancelled.
    if (caminho.isEmpty())
        return;
    habilitarComandos(false);
    {
        // The inner block ends the busy cursor before the commands are enabled again.
        CursorEspera espera;
        m_leitura.lerArquivo(caminho);
    }
    habilitarComandos(true);
}

void TfmInventarioEditar::conectarLeitor()
{
    // Disconnecting is allowed even when the inventory is read-only; only a new connection is
    // refused.
    if (m_porta.conectado()) {
        m_porta.desconectar();
        return;
    }
    if (m_somenteLeitura)
        return;
    // The button stays disabled while connecting, so a second press cannot start another
    // connection.
    btConL->setEnabled(false);
    {
        CursorEspera espera;
        m_porta.conectar(PastaPrograma);
    }
    btConL->setEnabled(true);
}

void TfmInventarioEditar::mostrarEstadoLeitor(LeitorSerialInventario::Estado estado)
{
    lbEstado->setText(LeitorSerialInventario::TextoEstado(estado));
    // Gray means disconnected, and every other state is red. The F8 caption switches to text 724
    // only while the reader is connected.
    corTexto(lbEstado, estado == LeitorSerialInventario::Estado::Desconectado ? QColor(Qt::gray) : QColor(Qt::red));
    btConL->setText(QStringLiteral("F8 - ")
                    + TextoIdioma(estado == LeitorSerialInventario::Estado::Conectado ? 724 : 723));
}

void TfmInventarioEditar::alternarPainelTeste()
{
    if (m_somenteLeitura)
        return;
    // The focus goes to the code field only when the panel becomes visible.
    pnTeste->setVisible(!pnTeste->isVisible());
    if (pnTeste->isVisible())
        edCod->setFocus();
}

void TfmInventarioEditar::lerTeste()
{
    if (m_somenteLeitura)
        return;
    CursorEspera espera;
    // Reads the typed code the same way as a tag from the serial reader, and takes an empty field
    // as it is.
    m_leitura.lerCodigo(edCod->text());
}

void TfmInventarioEditar::fecharLeitura()
{
    // Closes the lines query and disconnects the serial reader; done calls this on the way out.
    qrInvAni->fechar();
    m_porta.desconectar();
}

void TfmInventarioEditar::done(int resultado)
{
    // accept, reject and any other result all pass through done, so the query is closed and the
    // port is released before the dialog finishes.
    fecharLeitura();
    EditorRegistro::done(resultado);
}

} // namespace bovanta
