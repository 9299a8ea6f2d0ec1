/*
 * Lists inventories and runs their commands: new (a description prompt, then
 * ServicoInventario::criar), open (a reused TfmInventarioEditar, read-only when ESTADO is "E") and
 * delete through the same service. qrInv is shared by the list base class and the inventory
 * window. Each command that changes inventories refreshes it afterwards and reports database
 * errors through TratarErroBD without stopping. The prompt and the window are reached through the
 * two replaceable functions set in the constructor; their defaults run modally, so the refresh
 * that follows them sees the finished work.
 */
#include "herd/tfminventarios.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/janelas/painelpesquisa.h"

#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/modeloconsulta.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"
#include "herd/servicoinventario.h"
#include "herd/tfminventarioeditar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

namespace {

constexpr unsigned MensagemEncerrado = 264;
constexpr unsigned MensagemConfirmar = 140;
// The longest description: the new inventory's edit box and the list's search text are both sized
// with this value.
constexpr int TamanhoDescricao = 100;

// The description of a new inventory: the one field the user types.
class EditorDescricao : public QDialog
{
public:
    explicit EditorDescricao(QWidget *pai) : QDialog(pai)
    {
        setObjectName(QStringLiteral("fmDescricaoInventario"));
        setWindowTitle(TextoIdioma(538) + QStringLiteral(" - ") + TextoIdioma(190));
        auto *pnCAD = new QWidget(this);
        Colorir(pnCAD, CorCadastro);
        auto *cad = new QVBoxLayout(pnCAD);
        edDES = CriarEdit(pnCAD, "edDES", TamanhoDescricao);
        cad->addWidget(CriarRotulo(pnCAD, "lbDES", TextoIdioma(247), edDES));
        cad->addWidget(edDES);
        auto *pnFUN = new QWidget(this);
        Colorir(pnFUN, CorFuncoes);
        auto *fun = new QHBoxLayout(pnFUN);
        auto *btGRA = new QPushButton(TextoIdioma(2), pnFUN);
        btGRA->setObjectName(QStringLiteral("btGRA"));
        auto *btCAN = new QPushButton(TextoIdioma(3), pnFUN);
        btCAN->setObjectName(QStringLiteral("btCAN"));
        btGRA->setAutoDefault(false);
        btCAN->setAutoDefault(false);
        fun->addStretch(1);
        fun->addWidget(btGRA);
        fun->addWidget(btCAN);
        auto *coluna = new QVBoxLayout(this);
        coluna->setContentsMargins(0, 0, 0, 0);
        coluna->setSpacing(0);
        coluna->addWidget(pnCAD);
        coluna->addWidget(pnFUN);
        resize(420, 143);
        connect(btGRA, &QPushButton::clicked, this, &QDialog::accept);
        connect(btCAN, &QPushButton::clicked, this, &QDialog::reject);
        // Keys are seen before the focused widget. Plain F1 saves and plain F2 cancels, like the
        // two buttons. Returning true consumes the key; any other key, or F1/F2 with a modifier,
        // goes on as usual.
        new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
            if (SemModificador(e->modifiers()) && e->key() == Qt::Key_F1) {
                accept();
                return true;
            }
            if (SemModificador(e->modifiers()) && e->key() == Qt::Key_F2) {
                reject();
                return true;
            }
            return false;
        });
    }
    QLineEdit *edDES;
};

// The search text takes TamanhoDescricao characters, so any full description can be searched.
const OpcoesLista OpcoesInventarios{.nomes = {.rotuloOrdem = "lbORD"},
                                     .pesquisa = {.tamanhoTexto = TamanhoDescricao},
                                     .colado = true,
                                     .configuracoes = OpcoesLista::Configuracoes::CarregarMostrandoErro};

} // namespace

TfmInventarios::TfmInventarios(Consulta *qrInv_, QWidget *pai)
    : ListaRegistros(qrInv_, pai, OpcoesInventarios), qrInv(qrInv_)
{
    setObjectName(QStringLiteral("fmInventarios"));
    setWindowTitle(TextoIdioma(536));
    // The default prompt is the modal editor. On cancel it returns false and leaves descricao
    // untouched, so incluir creates nothing.
    pedirDescricao = [](QWidget *janela, QString &descricao) {
        EditorDescricao editor(janela);
        if (editor.exec() != QDialog::Accepted)
            return false;
        descricao = editor.edDES->text();
        return true;
    };
    // exec blocks until the inventory window closes, so abrir's refresh afterwards sees the counts
    // the window changed.
    mostrarInventario = [](TfmInventarioEditar *janela) { janela->exec(); };

    const QList<std::pair<const char *, int>> titulos = {
        {"DESCRICAO", 538}, {"DATA", 4}, {"HORA", 224}, {"ANIMAIS_SELECIONADOS", 853},
        {"ANIMAIS_PRESENTES", 854}, {"ANIMAIS_FALTANTES", 856}, {"ANIMAIS_EXCEDENTES", 855},
    };
    for (const auto &[coluna, texto] : titulos)
        qrInv->definirTitulo(QLatin1String(coluna), TextoIdioma(texto));
    qrInv->definirVisivel(QStringLiteral("ID_INVENTARIO"), false);
    qrInv->definirVisivel(QStringLiteral("ESTADO"), false);
    // Ordering 1 is by date, newest first, and ordering 2 is by description. porData and the
    // initial selection below rely on ordering 1 being the date one.
    qrInv->definirOrdenacoes({
        TextoIdioma(4) + QStringLiteral("=DATA DESC,HORA DESC;DATA DESC,HORA DESC"),
        TextoIdioma(247) + QStringLiteral("=DESCRICAO;DESCRICAO DESC"),
    });
    qrInv->selecionarOrdenacao(1);

    // The grid's columns are put back in their order each time the model is reset.
    connect(m_modelo, &QAbstractItemModel::modelReset, this, &TfmInventarios::ordenarColunas);
    connect(gdGRID, &QTableView::doubleClicked, this, &TfmInventarios::abrir);

    botoesEdicao();
    botaoFechar();
    resize(820, 480);
}

TfmInventarioEditar *TfmInventarios::janelaInventario() const
{
    return m_editor;
}

void TfmInventarios::showEvent(QShowEvent *evento)
{
    if (!qrInv->ativa() && !qrInv->abrir())
        TratarErroBD(qrInv->ultimoErro());
    ordenarColunas();
    // Orderings are numbered from 1 and may be negative, while the combo index counts from 0. For
    // example, ordering -2 gives index 1, and 0 is held at index 0.
    mudarOrdenacao(qMax(0, qAbs(qrInv->ordenacao()) - 1));
    ListaRegistros::showEvent(evento);
}

bool TfmInventarios::buscarDia()
{
    // The period of that one day.
    m_pesquisa->fim->setDate(m_pesquisa->inicio->date());
    // Both ends of the period become the start day, so the search covers that single day; it
    // always reports the key as handled.
    pesquisar();
    return true;
}

bool TfmInventarios::haLinhaAtual() const
{
    // A current row needs an open, non-empty list and a row index of at least 0; abrir and excluir
    // act only on such a row.
    return qrInv->ativa() && !qrInv->vazia() && qrInv->linhaAtual() >= 0;
}

void TfmInventarios::ordenarColunas()
{
    // The expected animals before what became of them.
    OrdenarColunasGrade(gdGRID, {QStringLiteral("DESCRICAO"), QStringLiteral("DATA"), QStringLiteral("HORA"),
                                 QStringLiteral("ANIMAIS_SELECIONADOS"), QStringLiteral("ANIMAIS_PRESENTES"),
                                 QStringLiteral("ANIMAIS_FALTANTES"), QStringLiteral("ANIMAIS_EXCEDENTES")});
}

bool TfmInventarios::porData() const
{
    // Orderings 1 and -1 are the date ordering.
    return qAbs(qrInv->ordenacao()) == 1;
}

void TfmInventarios::pesquisar()
{
    // Searches only while the list is open and browsing; the list is closed and reopened with the
    // new condition.
    if (!qrInv->ativa() || qrInv->estado() != Consulta::Navegando)
        return;
    qrInv->fechar();
    condicaoDataOuDescricao();
    // Keeps the search combo on the current ordering: ordering 2 or -2 selects item 1.
    cbPES->setCurrentIndex(qAbs(qrInv->ordenacao()) - 1);
    if (!qrInv->abrir())
        TratarErroBD(qrInv->ultimoErro());
}

void TfmInventarios::incluir()
{
    // The buttons stay disabled through the prompt and the database work; no path returns before
    // they are re-enabled.
    HabilitarBotoes(this, false);
    ModoOperacao = QStringLiteral("Inventario");
    QString descricao;
    if (pedirDescricao && pedirDescricao(this, descricao)) {
        ServicoInventario servico(qrInv->banco());
        const std::optional<int> id = servico.criar(descricao);
        if (!id) {
            TratarErroBD(servico.ultimoErro());
        } else {
            // Refreshes an open list or opens a closed one, then moves to the new row by its id so
            // that it becomes the current row.
            if (qrInv->ativa() ? !qrInv->atualizar() : !qrInv->abrir())
                TratarErroBD(qrInv->ultimoErro());
            qrInv->localizar(QStringLiteral("ID_INVENTARIO"), *id);
        }
    }
    HabilitarBotoes(this, true);
}

void TfmInventarios::abrir()
{
    if (!linhaEscolhida(haLinhaAtual()))
        return;
    const int id = qrInv->valor(QStringLiteral("ID_INVENTARIO")).toInt();
    // ESTADO "E", ignoring padding, marks a closed inventory: its title gets a tag and the window
    // opens read-only.
    const bool encerrado = qrInv->valor(QStringLiteral("ESTADO")).toString().trimmed() == QLatin1String("E");
    // One window is kept and reused. m_editor is a QPointer, so if the window is destroyed a new
    // one is made on the next open.
    if (!m_editor)
        m_editor = new TfmInventarioEditar(qrInv, this);
    QString titulo = TextoIdioma(538) + QStringLiteral(" : ") + qrInv->valor(QStringLiteral("DESCRICAO")).toString();
    if (encerrado) {
        MostrarMensagem(false, MensagemEncerrado);
        titulo += QStringLiteral(" <ENCERRADO>");
    }
    m_editor->setWindowTitle(titulo);
    m_editor->definirInventario(id, encerrado);
    if (mostrarInventario)
        mostrarInventario(m_editor);
    // The list is refreshed after the window closes, because reading and closing an inventory
    // change the counts it shows.
    if (qrInv->ativa() && !qrInv->atualizar())
        TratarErroBD(qrInv->ultimoErro());
}

void TfmInventarios::excluir()
{
    if (!linhaEscolhida(haLinhaAtual()))
        return;
    // Deletes only when the confirmation message is answered yes.
    if (MostrarMensagem(true, MensagemConfirmar) != RespostaSim)
        return;
    HabilitarBotoes(this, false);
    ServicoInventario servico(qrInv->banco());
    if (!servico.excluir(qrInv->valor(QStringLiteral("ID_INVENTARIO")).toInt()))
        TratarErroBD(servico.ultimoErro());
    // The list is refreshed even when the delete failed.
    if (!qrInv->atualizar())
        TratarErroBD(qrInv->ultimoErro());
    HabilitarBotoes(this, true);
}

} // namespace bovanta
