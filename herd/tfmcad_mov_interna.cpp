/*
 * Builds and runs the editor dialog for one kind of internal animal movement, set up from a
 * ConfiguracaoEditorMovimento taken from the Editores table. The constructor creates an animal
 * query and two reference queries, lays out the form, and binds it to the shared movement query
 * qrMOV, whose row and state signals all lead to aoMudarLinha. preparar runs before each showing:
 * it sets m_ativo and chooses between insert and view mode, and done clears m_ativo so a closed
 * editor stops following qrMOV. While a row is being inserted, choosing an animal copies that
 * animal's current value into the movement's previous-value column. gravar passes the row to
 * GravarMovimentoInterno and then to ConcluirGravacaoMovimento.
 */
#include "herd/tfmcad_mov_interna.h"
#include "core/dados/rotinasbd.h"

#include "core/janelas/auxiliarjanelas.h"
#include "register/condicaopesquisaanimal.h"
#include "herd/movimentointerno.h"
#include "register/tfmpesqanimal.h"
#include "register/tfmpesqgeral.h"

#include "core/janelas/pesquisageral.h"
#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"
#include "core/regras/movimentacoes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

// The explicit null test keeps rows whose ORIGEM is null, because in SQL "ORIGEM <> 'E'" is not
// true for null. Active animals with no category are included.
QString CondicaoAnimaisMovimentoInterno()
{
    return QStringLiteral("(ORIGEM <> 'E' OR ORIGEM IS NULL) AND ") + CondicaoAnimalAtivo({}, SemCategoria::Incluido);
}

// Returns the chosen row's CODIGO as text. escolherValor treats an empty result as no choice made.
QString EscolherCodigoReferencia(int tipoPesquisa, const QString &titulo, const QStringList &ordenacoes)
{
    return BTN_PESQUISAR(tipoPesquisa, titulo, QStringLiteral("CODIGO"), ordenacoes).toString();
}

namespace {

// Returns an empty string when ColunasDoTipo has nothing for the kind.
QString colunaAnimal(int tipo)
{
    const auto c = ColunasDoTipo(tipo);
    return c ? c->animal : QString();
}

} // namespace

// config.tipo must have an entry in ColunasDoTipo, because the constructor dereferences the result
// without checking.
TfmCad_Mov_Interna::TfmCad_Mov_Interna(const ConfiguracaoEditorMovimento &config, Consulta *qrMOV_, QWidget *pai)
    : EditorRegistro(pai), qrMOV(qrMOV_), m_config(config)
{
    setObjectName(QLatin1String(config.objeto));
    setAttribute(Qt::WA_DeleteOnClose);
    lerConfiguracoes();
    const auto colunas = *ColunasDoTipo(config.tipo);
    const QString conexao = qrMOV->conexao();

    // The fourth selected column holds the animal's current value for this kind, and aoMudarLinha
    // reads it by position. For the category kind it is aliased VALOR_ATUAL, so FG_ID_CATEGORIA is
    // not selected twice under one name. The query starts with no rows.
    qrANIMAL = criarConsulta(conexao, config.consultaAnimal,
                             {QStringLiteral("SELECT ID_ANIMAL, COD_ANIMAL, NOME, %1, FG_ID_CATEGORIA FROM ANIMAIS")
                                  .arg(colunaAnimal(config.tipo) == QLatin1String("FG_ID_CATEGORIA")
                                           ? QStringLiteral("FG_ID_CATEGORIA AS VALOR_ATUAL")
                                           : colunaAnimal(config.tipo)),
                              QStringLiteral("WHERE 1 = 0")},
                             {TextoIdioma(79) + QStringLiteral("=COD_ANIMAL;COD_ANIMAL DESC")});
    const QStringList referencia{QStringLiteral("SELECT %1, CODIGO, DESCRICAO FROM %2")
                                     .arg(QLatin1String(config.chave), QLatin1String(config.tabela))};
    const QStringList ordenacoesReferencia{TextoIdioma(79) + QStringLiteral("=CODIGO;CODIGO DESC"),
                                           TextoIdioma(247) + QStringLiteral("=DESCRICAO;DESCRICAO DESC")};
    // The previous and new values get separate queries over the same table, so moving qrATU in
    // escolherValor leaves qrANT's position alone.
    qrANT = criarConsulta(conexao, "qrANT", referencia, ordenacoesReferencia);
    qrATU = criarConsulta(conexao, "qrATU", referencia, ordenacoesReferencia);

    const Paineis paineis = montarPaineis({.aDireita = true, .comFechar = true});
    QWidget *pnCAD = paineis.pnCAD;
    const CamposAnimal animal = criarCamposAnimal(pnCAD, "btPESQ", "lbRotulo");
    cbANI = animal.cbANI;
    edNOME = animal.edNOME;
    btPESQ = animal.botao;
    DataHora momento = criarDataHora(pnCAD, QStringLiteral("dd/MM/yyyy"));
    edDATA = momento.edDATA;
    edHORA = momento.edHORA;
    cbANT = CriarWidget<QComboBox>(pnCAD, "cbANT");
    // The previous value is never typed; aoMudarLinha fills it from the chosen animal.
    cbANT->setEnabled(false);
    edDESC_ANT = CriarEditLeitura(pnCAD, "edDESC_ANT");
    cbATU = CriarWidget<QComboBox>(pnCAD, "cbATU");
    edDESC_ATU = CriarEditLeitura(pnCAD, "edDESC_ATU");
    btVALOR = CriarBotao(pnCAD, config.botaoValor, QStringLiteral("..."));

    lbRotulo = animal.lbNOME;
    // The label shows only when config.alteracao is false and the kind is not the category one.
    lbRotulo->setVisible(!config.alteracao && config.tipo != MovimentoCategoria);
    lbANI = animal.lbANI;
    lbANT = CriarRotulo(pnCAD, "lbANT", TextoIdioma(config.textoAnterior), cbANT);
    lbATU = CriarRotulo(pnCAD, "lbATU", TextoIdioma(config.textoAtual), cbATU);

    // Grid rows: 0-1 animal, 2-3 date and time, 4-5 previous value, 6-7 new value with its picker
    // button.
    auto *g = new QGridLayout(pnCAD);
    animal.colocar(g, 0);
    momento.colocar(g, 2);
    lbDATA = momento.lbDATA;
    lbHORA = momento.lbHORA;
    g->addWidget(lbANT, 4, 0);
    g->addWidget(cbANT, 5, 0);
    g->addWidget(edDESC_ANT, 5, 1);
    g->addWidget(lbATU, 6, 0);
    g->addWidget(cbATU, 7, 0);
    g->addWidget(edDESC_ATU, 7, 1);
    g->addWidget(btVALOR, 7, 2);
    btGRA = paineis.btGRA;
    btCAN = paineis.btCAN;
    btFEC = paineis.btFEC;

    // Both value combos store the reference key in the movement's column and display the
    // reference's CODIGO.
    ligarCampos(qrMOV, {
        CampoAnimalLigado(qrANIMAL),
        {QStringLiteral("edNOME"), QStringLiteral("DNOME")},
        {QStringLiteral("edDATA"), QStringLiteral("DATA")},
        {QStringLiteral("edHORA"), QStringLiteral("HORA")},
        {QStringLiteral("cbANT"), colunas.anterior,
         {.referencia = qrANT, .chaveReferencia = QLatin1String(config.chave), .exibicaoReferencia = QStringLiteral("CODIGO")}},
        {QStringLiteral("cbATU"), colunas.atual,
         {.referencia = qrATU, .chaveReferencia = QLatin1String(config.chave), .exibicaoReferencia = QStringLiteral("CODIGO")}},
    });

    // Three signals call the same handler. Its m_seguindo guard stops the re-entry that its own
    // definirValor call can trigger.
    connect(qrMOV, &Consulta::rowChanged, this, &TfmCad_Mov_Interna::aoMudarLinha);
    connect(qrMOV, &Consulta::linhaAtualMudou, this, &TfmCad_Mov_Interna::aoMudarLinha);
    connect(qrMOV, &Consulta::estadoMudou, this, &TfmCad_Mov_Interna::aoMudarLinha);
    connect(btPESQ, &QPushButton::clicked, this, &TfmCad_Mov_Interna::escolherAnimal);
    connect(btVALOR, &QPushButton::clicked, this, &TfmCad_Mov_Interna::escolherValor);
    // The animal check runs when the focus leaves the animal combo.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *) {
        // The check runs only while inserting, visible and not cancelling, so leaving the combo on
        // a stored record or during a cancel does nothing.
        if (antes == cbANI && isVisible() && !CancelandoEdicao && qrMOV->estado() == Consulta::Inserindo)
            verificarAnimal();
    });
}

TfmCad_Mov_Interna::~TfmCad_Mov_Interna() = default;

bool TfmCad_Mov_Interna::edicaoPermitida() const
{
    // When the property is not set, editing is allowed.
    const QVariant p = property("EdicaoPermitida");
    return !p.isValid() || p.toBool();
}

void TfmCad_Mov_Interna::preparar()
{
    m_ativo = true;
    CancelandoEdicao = false;
    const bool inserindo = qrMOV->estado() == Consulta::Inserindo;
    const bool permitida = inserindo || edicaoPermitida();
    prepararLinhaAnimal(*qrMOV, *qrANIMAL, CondicaoAnimaisMovimentoInterno(), {}, QStringLiteral("ID_ANIMAL"), {qrANT, qrATU});
    // Recording the current animal as already seen keeps aoMudarLinha from overwriting a stored
    // row's previous value.
    m_ultimoAnimal = qrMOV->valor(QStringLiteral("FG_ID_ANIMAL"));
    DestacarEdicao(inserindo, cbANI, edNOME, btPESQ);
    edDATA->setEnabled(inserindo);
    edHORA->setEnabled(inserindo);
    // An editable row shows save and cancel; a view-only row shows only close.
    btGRA->setVisible(permitida);
    btCAN->setVisible(permitida);
    btFEC->setVisible(!permitida);
    btVALOR->setEnabled(permitida);
    cbATU->setEnabled(permitida);
    setWindowTitle(TituloEditorMovimento(m_config.textoTipo, inserindo));
    campos()->carregar();
    atualizarDescricoes();
    if (inserindo)
        cbANI->setFocus();
}

void TfmCad_Mov_Interna::aoMudarLinha()
{
    // The shared movement row belongs to the editor shown, not to one closed.
    if (m_seguindo || !m_ativo)
        return;
    m_seguindo = true;
    // A new movement's previous value is the chosen animal's current one.
    const QVariant animal = qrMOV->valor(QStringLiteral("FG_ID_ANIMAL"));
    // Example: in a lot editor, picking animal 2 (on lot 13) sets the previous-lot column to 13. A
    // null animal, or one not found in qrANIMAL, sets it to null.
    if (qrMOV->estado() == Consulta::Inserindo && animal != m_ultimoAnimal) {
        m_ultimoAnimal = animal;
        const auto colunas = *ColunasDoTipo(m_config.tipo);
        QVariant valor;
        if (!animal.isNull() && qrANIMAL->localizar(QStringLiteral("ID_ANIMAL"), animal))
            valor = qrANIMAL->valor(qrANIMAL->colunas().value(3));
        qrMOV->definirValor(colunas.anterior, valor);
        // The category editor leaves the focus where it is.
        if (m_config.tipo != MovimentoCategoria && !animal.isNull() && isVisible())
            edHORA->setFocus();
    }
    atualizarDescricoes();
    m_seguindo = false;
}

void TfmCad_Mov_Interna::atualizarDescricoes()
{
    const auto colunas = *ColunasDoTipo(m_config.tipo);
    // Scans only the loaded rows, with the key in column 0 and the description in column 2. The
    // int comparison also matches a key held under another variant type, such as "12" against 12.
    auto descricao = [this](Consulta *ref, const QVariant &id) {
        if (id.isNull() || !ref->ativa())
            return QString();
        for (int i = 0; i < ref->quantidadeCarregada(); ++i)
            if (ref->valorEm(i, 0) == id || ref->valorEm(i, 0).toInt() == id.toInt())
                return ref->valorEm(i, 2).toString();
        return QString();
    };
    edDESC_ANT->setText(descricao(qrANT, qrMOV->valor(colunas.anterior)));
    edDESC_ATU->setText(descricao(qrATU, qrMOV->valor(colunas.atual)));
}

unsigned TfmCad_Mov_Interna::verificarAnimal()
{
    QSqlError erro;
    const unsigned m = RecusaAnimalMovimento(qrMOV->banco(),
                                             qrMOV->valor(QStringLiteral("FG_ID_ANIMAL")), &erro);
    // A refusal is shown and focus returns to the animal. A database error is handled, but the
    // method still returns 0 in that case.
    if (m) {
        MostrarMensagem(false, m);
        cbANI->setFocus();
        return m;
    }
    if (erro.type() != QSqlError::NoError)
        TratarErroBD(erro);
    CancelandoEdicao = false;
    return 0;
}

bool TfmCad_Mov_Interna::gravar()
{
    // Nothing is saved while a cancel is under way, outside an edit, or when a bound field fails
    // validation.
    if (CancelandoEdicao || !qrMOV->editando() || !campos()->validar())
        return false;
    const ResultadoMovimentoInterno r = GravarMovimentoInterno(*qrMOV, m_config.tipo, m_config.mensagemSemValor);
    if (!ConcluirGravacaoMovimento({r.recusa, r.erro, r.gravado}, *qrMOV, r.recusa == m_config.mensagemSemValor,
                                   {cbATU, edDATA, cbANI}))
        return false;
    // The movement list is re-read after a successful save.
    qrMOV->atualizar();
    // The animal's new value shows in the main list at once.
    aceitarAtualizandoAnimais();
    return true;
}

// A refusal is handled before a database error. With neither, the result is whether the row was
// saved. On a refusal, focus goes to the value field for the value refusal, to the date for
// message 12, and to the animal otherwise.
bool ConcluirGravacaoMovimento(const GravacaoMovimento &r, Consulta &dados, bool recusaDoValor,
                               const CamposMovimento &campos)
{
    if (r.recusa) {
        MostrarMensagem(false, r.recusa);
        if (recusaDoValor)
            campos.valor->setFocus();
        else if (r.recusa == 12)
            campos.data->setFocus();
        else
            campos.animal->setFocus();
        return false;
    }
    if (r.erro.type() != QSqlError::NoError) {
        TratarErroBD(r.erro, &dados);
        return false;
    }
    return r.gravado;
}

void TfmCad_Mov_Interna::cancelar()
{
    // Closing with a row pending drops it, as the cancel does.
    cancelarLinha(*qrMOV);
}

void TfmCad_Mov_Interna::done(int resultado)
{
    // Cleared before closing, so later signals from the shared qrMOV no longer reach this editor.
    m_ativo = false;
    EditorRegistro::done(resultado);
}

void TfmCad_Mov_Interna::closeEvent(QCloseEvent *evento)
{
    // A row still being edited is cancelled before the window closes.
    if (qrMOV->editando())
        CancelarRegistro(*qrMOV);
    EditorRegistro::closeEvent(evento);
}

void TfmCad_Mov_Interna::escolherAnimal()
{
    escolherAnimalDaLinha(*qrMOV, CondicaoAnimaisMovimentoInterno());
}

void TfmCad_Mov_Interna::escolherValor()
{
    if (!qrMOV->editando())
        return;
    // The picker orders as the new-value list does: by code, or by description.
    const QString codigo = EscolherCodigoReferencia(
        m_config.tipoPesquisa, TextoIdioma(m_config.tituloPesquisa),
        {TextoIdioma(79) + QStringLiteral("=CODIGO;CODIGO DESC"), TextoIdioma(247) + QStringLiteral("=DESCRICAO;DESCRICAO DESC")});
    // With no choice made, the combo's own list opens instead.
    if (codigo.isEmpty()) {
        cbATU->showPopup();
        return;
    }
    // A code missing from qrATU leaves the value unchanged. Focus moves to the combo either way.
    if (qrATU->localizar(QStringLiteral("CODIGO"), codigo))
        qrMOV->definirValor(ColunasDoTipo(m_config.tipo)->atual, qrATU->valor(QLatin1String(m_config.chave)));
    cbATU->setFocus();
}

// ---- the editors --------------------------------------------------------------

namespace {

// Each editor's name, kind and texts (see ConfiguracaoEditorMovimento).
using Config = ConfiguracaoEditorMovimento;
// Five editors. Two use MovimentoLocal under different window names, so editors are looked up by
// name, not by kind.
const Config Editores[] = {
    {"TfmCADMOVIMENTACOES_CATEGORIAS", MovimentoCategoria, "fmCADMOVIMENTACOES_CATEGORIAS", true, 25, 354, 238, "CATEGORIAS", "ID_CATEGORIA", "qrANI_CAT", "btCAT", 5, 84, 76},
    {"TfmCADMOVIMENTACOES_LOTES", MovimentoLote, "fmCADMOVIMENTACOES_LOTES", false, 18, 230, 774, "LOTES", "ID_LOTE", "qrANI_MOV_LOT", "btLOT", 4, 81, 76},
    {"TfmCADMOVIMENTACOES_LOCAIS", MovimentoLocal, "fmCADMOVIMENTACOES_LOCAIS", true, 17, 227, 228, "LOCAIS", "ID_LOCAL", "qrANI_MOV_LOC", "btLOC", 3, 82, 75},
    {"TfmCad_Mov_Interna_Locais", MovimentoLocal, "fmCad_Mov_Interna_Locais", false, 17, 228, 775, "LOCAIS", "ID_LOCAL", "qrANI", "btLOC", 3, 82, 76},
    {"TfmCad_Mov_Interna_Rebanhos", MovimentoRebanho, "fmCad_Mov_Interna_Rebanhos", false, 26, 816, 818, "REBANHOS", "ID_REBANHO", "qrANI", "btREB", 9, 26, 76},
};

} // namespace

std::span<const ConfiguracaoEditorMovimento> EditoresMovimentoInterno()
{
    // The span views the static table and stays valid for the whole run of the program.
    return Editores;
}

const ConfiguracaoEditorMovimento &EditorMovimentoInterno(QStringView janela)
{
    for (const Config &c : Editores)
        if (janela == QLatin1String(c.janela))
            return c;
    // An unknown name ends the program through qFatal, so callers must pass a name from the table.
    qFatal("no internal movement editor named %s", qPrintable(janela.toString()));
}

} // namespace bovanta
