/*
 * Keeps the entries and exits of animals in the shared external movement data set qrEXT:
 * TfmCAD_MOV_ENT_SAI edits one movement and TfmMOVIMENTACAO_CURRAL lists, searches, adds, edits
 * and deletes them. The list opens and filters qrEXT, puts it into insert or edit, shows the
 * editor through mostrarEditor, and cancels whatever is still being edited once the editor
 * returns. The editor binds its controls to qrEXT's columns, and whether the establishment combo
 * holds the origin or the destination follows ModoOperacao, read again each time the editor is
 * prepared. Saving and deleting go through GravarMovimentoExterno and ExcluirMovimentoExterno,
 * which report a refusal number, an error text or success.
 */
#include "herd/tfmmovimentacao_curral.h"

#include "core/janelas/painelpesquisa.h"

#include "core/janelas/auxiliarjanelas.h"
#include "register/condicaopesquisaanimal.h"
#include "herd/movimentoexterno.h"
#include "herd/movimentointerno.h"
#include "herd/tfmcad_mov_interna.h"
#include "register/tfmpesqanimal.h"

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
#include "core/regras/saidarebanho.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// Entry is the default: any ModoOperacao other than "Saida" or "Saída", trimmed and compared
// case-insensitively, counts as an entry. So " saida " records exits, while "Entrada", an empty
// mode or any unknown mode records entries.
bool modoEntrada()
{
    return ModoOperacao.trimmed().compare(QLatin1String("Saida"), Qt::CaseInsensitive) != 0
           && ModoOperacao.trimmed().compare(QStringLiteral("Saída"), Qt::CaseInsensitive) != 0;
}

} // namespace

// ---- editor -------------------------------------------------------------------

TfmCAD_MOV_ENT_SAI::TfmCAD_MOV_ENT_SAI(Consulta *qrEXT_, QWidget *pai)
    : EditorRegistro(pai), qrEXT(qrEXT_)
{
    setObjectName(QStringLiteral("fmCAD_MOV_ENT_SAI"));
    lerConfiguracoes();
    const QString conexao = qrEXT->conexao();
    // The animal lookup starts with "WHERE 1 = 0", so it holds no rows until preparar or
    // escolherAnimal gives it a real condition; escolherAnimal swaps only the second SQL part and
    // keeps sql().first().
    qrANI_MOV = criarConsulta(conexao, "qrANI_MOV",
                              {QStringLiteral("SELECT ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE, FG_ID_CATEGORIA, "
                                              "FG_ID_ORIGEM_DESTINO, FG_ID_FAZENDA, DATA_REIDENTIFICACAO FROM ANIMAIS"),
                               QStringLiteral("WHERE 1 = 0")},
                              {TextoIdioma(79) + QStringLiteral("=COD_ANIMAL;COD_ANIMAL DESC")});
    // These two lookups supply what the establishment and guide combos display (NOME and NR_GTA)
    // for the keys stored in qrEXT.
    qrOri_Des = criarConsulta(conexao, "qrOri_Des", {QStringLiteral("SELECT ID_ORIGEM_DESTINO, CODIGO, NOME FROM ORIGEM_DESTINOS")},
                              {TextoIdioma(79) + QStringLiteral("=CODIGO;CODIGO DESC")});
    qrGuia = criarConsulta(conexao, "qrGuia", {QStringLiteral("SELECT ID_GTA, NR_GTA, NR_NFS FROM GTAS")},
                           {QStringLiteral("GTA=NR_GTA;NR_GTA DESC")});

    // Rows 0 to 3 of the grid belong to the animal and moment fields; the kind, establishment,
    // guide and invoice follow from row 4 on, with each "..." button in column 2.
    const Paineis paineis = montarPaineis({.aDireita = true});
    QWidget *pnCAD = paineis.pnCAD;
    const CamposAnimal animal = criarCamposAnimal(pnCAD, "btANI");
    cbANI = animal.cbANI;
    edNOME = animal.edNOME;
    btANI = animal.botao;
    DataHora momento = criarDataHora(pnCAD, QStringLiteral("dd/MM/yyyy"));
    edDATA = momento.edDATA;
    edHORA = momento.edHORA;
    edTIPO = CriarEditLeitura(pnCAD, "edTIPO");
    cbATU = CriarWidget<QComboBox>(pnCAD, "cbATU");
    cbATU->setMinimumWidth(170);
    btLOT = CriarBotao(pnCAD, "btLOT", QStringLiteral("..."));
    cbGTA = CriarWidget<QComboBox>(pnCAD, "cbGTA");
    btGTA = CriarBotao(pnCAD, "btGTA", QStringLiteral("..."));
    edNFS = CriarEditLeitura(pnCAD, "edNFS");
    auto *lbTIPO = CriarRotulo(pnCAD, "lbTIPO", TextoIdioma(825) + QStringLiteral(" - ") + TextoIdioma(130), edTIPO);
    lbATU = CriarRotulo(pnCAD, "lbATU", TextoIdioma(129), cbATU);
    auto *lbGTA = CriarRotulo(pnCAD, "lbGTA", TextoIdioma(6), cbGTA);
    auto *lbNFS = CriarRotulo(pnCAD, "lbNFS", TextoIdioma(782), edNFS);
    auto *g = new QGridLayout(pnCAD);
    animal.colocar(g, 0);
    momento.colocar(g, 2);
    g->addWidget(lbTIPO, 4, 0);
    g->addWidget(edTIPO, 5, 0);
    g->addWidget(lbATU, 6, 0);
    g->addWidget(cbATU, 7, 0, 1, 2);
    g->addWidget(btLOT, 7, 2);
    g->addWidget(lbGTA, 8, 0);
    g->addWidget(lbNFS, 8, 1);
    g->addWidget(cbGTA, 9, 0);
    g->addWidget(edNFS, 9, 1);
    g->addWidget(btGTA, 9, 2);
    btGRA = paineis.btGRA;
    btCAN = paineis.btCAN;

    connect(btANI, &QPushButton::clicked, this, &TfmCAD_MOV_ENT_SAI::escolherAnimal);
    connect(btLOT, &QPushButton::clicked, this, &TfmCAD_MOV_ENT_SAI::escolherEstabelecimento);
    connect(btGTA, &QPushButton::clicked, this, &TfmCAD_MOV_ENT_SAI::escolherGuia);
    // Both signals are needed so the invoice text follows qrEXT whether a value of the row changes
    // or the current line moves.
    connect(qrEXT, &Consulta::rowChanged, this, &TfmCAD_MOV_ENT_SAI::atualizarNota);
    connect(qrEXT, &Consulta::linhaAtualMudou, this, &TfmCAD_MOV_ENT_SAI::atualizarNota);
    // The first binding happens here with m_entrada true, so the combo starts bound to the origin;
    // m_ligadoEntrada starts false so preparar can tell whether a rebinding is due.
    religarCampos();
}

void TfmCAD_MOV_ENT_SAI::religarCampos()
{
    // The combo of the establishment binds the origin of an entry, the
    // destination of an exit.
    m_ligadoEntrada = m_entrada;
    // The animal combo binds through qrANI_MOV; the establishment and guide combos store the key
    // columns and show the referenced name or guide number.
    ligarCampos(qrEXT, {
        CampoAnimalLigado(qrANI_MOV),
        {QStringLiteral("edNOME"), QStringLiteral("DNOME")},
        {QStringLiteral("edDATA"), QStringLiteral("DATA")},
        {QStringLiteral("edHORA"), QStringLiteral("HORA")},
        {QStringLiteral("edTIPO"), QStringLiteral("TIPO")},
        {QStringLiteral("cbATU"), m_entrada ? QStringLiteral("FG_ID_ORIGEM") : QStringLiteral("FG_ID_DESTINO"),
         {.referencia = qrOri_Des, .chaveReferencia = QStringLiteral("ID_ORIGEM_DESTINO"), .exibicaoReferencia = QStringLiteral("NOME")}},
        {QStringLiteral("cbGTA"), QStringLiteral("FG_ID_GTA"),
         {.referencia = qrGuia, .chaveReferencia = QStringLiteral("ID_GTA"), .exibicaoReferencia = QStringLiteral("NR_GTA")}},
    });
}

void TfmCAD_MOV_ENT_SAI::atualizarNota()
{
    // The invoice number is read from the guide row whose key matches FG_ID_GTA; a blank guide
    // leaves the read-only field to whatever textoDaReferencia gives.
    edNFS->setText(textoDaReferencia(*qrGuia, qrEXT->valor(QStringLiteral("FG_ID_GTA")), 2));
}

// Called each time the editor is shown, so a change of ModoOperacao between two openings is picked
// up before the controls are loaded.
void TfmCAD_MOV_ENT_SAI::preparar()
{
    CancelandoEdicao = false;
    // Rebinding happens only when the mode differs from the last binding. Example: built bound to
    // the origin, then shown with ModoOperacao "Saida": m_entrada becomes false, differs from
    // m_ligadoEntrada true, and the combo is rebound to FG_ID_DESTINO.
    m_entrada = modoEntrada();
    if (m_entrada != m_ligadoEntrada)
        religarCampos();
    // Text 129 is also the list's ORIGEM title and 751 its DESTINO title, so the label matches the
    // column the combo is bound to.
    lbATU->setText(TextoIdioma(m_entrada ? 129 : 751));
    const bool inserindo = qrEXT->estado() == Consulta::Inserindo;
    // An existing movement shows its own animal, whichever farm it is on now.
    prepararLinhaAnimal(*qrEXT, *qrANI_MOV, CondicaoAnimaisMovimentoExterno(m_entrada),
                        {{QStringLiteral("FAZENDA"), IdFazenda}}, QStringLiteral("ID_ANIMAL"), {qrOri_Des, qrGuia});
    // The caption names what is recorded: entries or exits.
    setWindowTitle(TituloEditorMovimento(m_entrada ? 813 : 814, inserindo));
    DestacarEdicao(inserindo, cbANI, edNOME, btANI);
    // An existing movement keeps its date and time; only a new one can set them.
    edDATA->setEnabled(inserindo);
    edHORA->setEnabled(inserindo);
    // Loading comes after the rebinding and the lookups are prepared, so the combos can find the
    // row's keys in them.
    campos()->carregar();
    atualizarNota();
    if (inserindo)
        cbANI->setFocus();
}

// Nothing is written when a cancel is under way, qrEXT is neither inserting nor editing, or a
// bound field fails validation.
bool TfmCAD_MOV_ENT_SAI::gravar()
{
    if (CancelandoEdicao || !qrEXT->editando() || !campos()->validar())
        return false;
    const ResultadoMovimentoExterno r = GravarMovimentoExterno(*qrEXT, IdFazenda);
    // For these three refusals the row stays in edit and focus returns to the animal, so another
    // animal can be chosen and saved again.
    if (r.recusa == MensagemForaDoRebanho || r.recusa == MensagemForaDaFazenda || r.recusa == MensagemJaNaFazenda) {
        // Another desk moved the animal, or recorded its death, since it was picked.
        MostrarMensagem(false, r.recusa, r.animal);
        cbANI->setFocus();
        return false;
    }
    // Every other outcome, including the other refusals, a database error and success, is settled
    // by ConcluirGravacaoMovimento with the controls it may focus; a false result keeps the editor
    // open.
    if (!ConcluirGravacaoMovimento({r.recusa, r.erro, r.gravado}, *qrEXT, r.recusa == 254 || r.recusa == 255,
                                   {cbATU, edDATA, cbANI}))
        return false;
    aceitarAtualizandoAnimais();
    return true;
}

void TfmCAD_MOV_ENT_SAI::cancelar()
{
    cancelarLinha(*qrEXT);
}

// The animal can be chosen only on a new movement, matching the controls DestacarEdicao marks; a
// null id means the search was left and nothing changes.
void TfmCAD_MOV_ENT_SAI::escolherAnimal()
{
    if (qrEXT->estado() != Consulta::Inserindo)
        return;
    const CondicaoPesquisaAnimal condicao = CondicaoDoChamador(ChamadorPesquisaAnimal::EntradaSaida);
    const QVariant id = EditorRegistro::escolherAnimal(condicao.condicao, condicao.parametros);
    if (id.isNull())
        return;
    // An animal the combo does not offer (another farm's) still shows its number.
    if (!qrANI_MOV->localizar(QStringLiteral("ID_ANIMAL"), id)) {
        // The lookup's condition is widened with "OR ID_ANIMAL = :ANIMAL" and both parameters are
        // set before reopening, so the chosen animal joins the rows the combo can show.
        qrANI_MOV->definirSQL({qrANI_MOV->sql().first(), QStringLiteral("WHERE ") + CondicaoAnimaisMovimentoExterno(m_entrada)
                                                             + QStringLiteral(" OR ID_ANIMAL = :ANIMAL")});
        qrANI_MOV->definirParametro(QStringLiteral("FAZENDA"), IdFazenda);
        qrANI_MOV->definirParametro(QStringLiteral("ANIMAL"), id);
        if (!qrANI_MOV->abrir())
            TratarErroBD(qrANI_MOV->ultimoErro(), qrANI_MOV);
    }
    // The animal is written even when reopening the lookup failed; the failure is only reported.
    qrEXT->definirValor(QStringLiteral("FG_ID_ANIMAL"), id);
    cbATU->setFocus();
}

// The establishment lookup is refreshed even when nothing was chosen, so an establishment added or
// renamed in the list reaches the combo.
void TfmCAD_MOV_ENT_SAI::escolherEstabelecimento()
{
    if (!qrEXT->editando())
        return;
    // The list writes the origin of an entry or the destination of an exit itself.
    const QVariant escolhido = escolherNaLista(QStringLiteral("TfmORIGEM_DESTINOS"), 3);
    if (!escolhido.isNull())
        qrEXT->definirValor(m_entrada ? QStringLiteral("FG_ID_ORIGEM") : QStringLiteral("FG_ID_DESTINO"), escolhido);
    qrOri_Des->atualizar();
    cbATU->setFocus();
}

void TfmCAD_MOV_ENT_SAI::escolherGuia()
{
    if (!qrEXT->editando())
        return;
    const QVariant escolhido = escolherNaLista(QStringLiteral("TfmGTAS"));
    // The refresh comes before the value is written so a guide just added in the list can be found
    // by the combo; the invoice text is then reread.
    qrGuia->atualizar();
    if (!escolhido.isNull())
        qrEXT->definirValor(QStringLiteral("FG_ID_GTA"), escolhido);
    atualizarNota();
    cbGTA->setFocus();
}

// ---- list ---------------------------------------------------------------------

namespace {

// Searched as it is typed: no period and no search button.
const OpcoesLista OpcoesCurral{.nomes = {.rotuloOrdem = "lbORD", .criterio = "lbCRI", .texto = "edBus",
                                          .comeca = "rbOPC1", .contem = "rbOPC2", .buscar = "btBUS"},
                                .pesquisa = {.comPeriodo = false, .tamanhoTexto = 15},
                                // read below, its failure shown
                                .configuracoes = OpcoesLista::Configuracoes::Nenhuma};

} // namespace

// A failure loading the settings is shown and the window still opens.
TfmMOVIMENTACAO_CURRAL::TfmMOVIMENTACAO_CURRAL(Consulta *qrEXT_, QWidget *pai)
    : ListaRegistros(qrEXT_, pai, OpcoesCurral), qrEXT(qrEXT_)
{
    setObjectName(QStringLiteral("fmMOVIMENTACAO_CURRAL"));
    setAttribute(Qt::WA_DeleteOnClose);
    try {
        CarregarConfiguracoes();
    } catch (...) {
        TratarExcecao(std::current_exception());
    }
    // The default shows the editor modally; incluir and editar regain control only when it closes.
    mostrarEditor = [](TfmCAD_MOV_ENT_SAI *e) { e->exec(); };

    const QList<std::pair<const char *, QString>> titulos = {
        {"ANIMAL", TextoIdioma(64)}, {"DNOME", RotuloBrinco},   {"DATA", TextoIdioma(4)},
        {"HORA", TextoIdioma(224)},  {"TIPO", TextoIdioma(130)}, {"NUMERO_GTA", TextoIdioma(800)},
        {"ORIGEM", TextoIdioma(129)}, {"DESTINO", TextoIdioma(751)},
    };
    for (const auto &[coluna, texto] : titulos)
        qrEXT->definirTitulo(QLatin1String(coluna), texto);
    // The key columns stay in the data set for binding and lookups but are hidden from the grid.
    for (const char *oculta : {"ID_MOV", "FG_ID_SESSAO", "FG_ID_ANIMAL", "FG_ID_GTA", "FG_ID_ORIGEM", "FG_ID_DESTINO",
                               "FG_ID_ORIGEM_DESTINO"})
        qrEXT->definirVisivel(QLatin1String(oculta), false);
    // Each ordering is "label=ascending;descending": by date and time, or by animal code.
    qrEXT->definirOrdenacoes({TextoIdioma(4) + QStringLiteral("=ME.DATA,ME.HORA;ME.DATA DESC,ME.HORA DESC"),
                              TextoIdioma(64) + QStringLiteral("=A.COD_ANIMAL;A.COD_ANIMAL DESC")});

    m_pesquisa->buscar->setVisible(false);
    botoesEdicao();
    btIMP = botaoFuncao("btIMP", TextoIdioma(815), TextoIdioma(97), Qt::Key_F4, [this] { filtrar(); });
    btSEL = botaoFuncao("btSEL", TextoIdioma(244), TextoIdioma(308));
    btSEL->setVisible(false);
    botaoFechar();
    resize(760, 460);

    connect(gdGRID, &QTableView::doubleClicked, this, &TfmMOVIMENTACAO_CURRAL::editar);
    // Combo index i selects ordering i+1; the check skips a reselection of the current ordering,
    // and a failing one is reported.
    connect(cbPES, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && qrEXT->ordenacao() != i + 1 && !qrEXT->selecionarOrdenacao(i + 1))
            TratarErroBD(qrEXT->ultimoErro(), qrEXT);
    });
    atualizarCriterio();
    // F4 works only when the animal filter window TfmLSTANI is registered.
    btIMP->setEnabled(RegistroJanelas::global().disponivel(QStringLiteral("TfmLSTANI")));
    if (!qrEXT->ativa() && !qrEXT->abrir())
        TratarErroBD(qrEXT->ultimoErro(), qrEXT);
}

// qrEXT is a QPointer and may already be null here; the filter is not cleared while a row is being
// edited.
TfmMOVIMENTACAO_CURRAL::~TfmMOVIMENTACAO_CURRAL()
{
    // The search is this window's own: the shared data set goes back to the whole session.
    if (qrEXT && !qrEXT->editando())
        qrEXT->definirFiltro(QString());
}

// The data set is refreshed on each showing, unless a row is being edited, to show movements
// written elsewhere; focus goes to the search text.
void TfmMOVIMENTACAO_CURRAL::showEvent(QShowEvent *evento)
{
    ListaRegistros::showEvent(evento);
    if (qrEXT->ativa() && !qrEXT->editando())
        qrEXT->atualizar();
    m_pesquisa->texto->setFocus();
}

// Created on first use with this list as Qt parent, so it is deleted with the list.
TfmCAD_MOV_ENT_SAI *TfmMOVIMENTACAO_CURRAL::editor()
{
    if (!m_editor)
        m_editor = new TfmCAD_MOV_ENT_SAI(qrEXT, this);
    return m_editor;
}

// Buttons are off while the editor runs and turned back on in every path, including the two
// failures.
void TfmMOVIMENTACAO_CURRAL::incluir()
{
    HabilitarBotoes(this, false);
    TfmCAD_MOV_ENT_SAI *e = editor();
    if (!qrEXT->ativa() && !qrEXT->abrir()) {
        TratarErroBD(qrEXT->ultimoErro(), qrEXT);
    } else if (!qrEXT->inserir()) {
        TratarErroBD(qrEXT->ultimoErro(), qrEXT);
    } else {
        // The new row's kind is E or S from the current ModoOperacao, before the editor reads it
        // in preparar.
        qrEXT->definirValor(QStringLiteral("TIPO"), modoEntrada() ? QStringLiteral("E") : QStringLiteral("S"));
        mostrarEditor(e);
        // A row still being edited here means the editor closed without saving; it is cancelled so
        // qrEXT is not left in insert.
        if (qrEXT->editando())
            CancelarRegistro(*qrEXT);
    }
    HabilitarBotoes(this, true);
}

void TfmMOVIMENTACAO_CURRAL::editar()
{
    HabilitarBotoes(this, false);
    // Message 62 is shown when there is no current movement: the data set is closed, no row is
    // current, or its ID_MOV is null.
    if (!qrEXT->ativa() || qrEXT->linhaAtual() < 0 || qrEXT->nulo(QStringLiteral("ID_MOV"))) {
        MostrarMensagem(false, 62);
    } else if (!qrEXT->editar()) {
        TratarErroBD(qrEXT->ultimoErro(), qrEXT);
    } else {
        mostrarEditor(editor());
        if (qrEXT->editando())
            CancelarRegistro(*qrEXT);
    }
    HabilitarBotoes(this, true);
}

// The same check as editar guards the delete, before any confirmation is asked.
void TfmMOVIMENTACAO_CURRAL::excluir()
{
    if (!qrEXT->ativa() || qrEXT->linhaAtual() < 0 || qrEXT->nulo(QStringLiteral("ID_MOV"))) {
        MostrarMensagem(false, 62);
        return;
    }
    // No refusal number or text is known before the confirmation here; refusals come from
    // ExcluirMovimentoExterno itself.
    if (!confirmarExclusao(0u, QString()))
        return;
    // The movement is undone on the animal: its farm follows the movements
    // that remain (the re-identification date stays as it is).
    aguardandoExclusao([&] {
        const ResultadoMovimentoFazenda r = ExcluirMovimentoExterno(*qrEXT, IdFazenda);
        if (r.recusa)
            MostrarMensagem(false, r.recusa, r.texto);
        else if (!r.erro.isEmpty())
            mostrarFalhaExclusao(0, r.erro);
    });
    // The list is reopened whatever the outcome, then the delete button is enabled again.
    reabrir();
    btEXC->setEnabled(true);
}

// The animal filter gets "Entrada" or "Saida" from the current mode, with ckINATIVO set to true;
// the list is refreshed only when the filter ran and no row is being edited.
void TfmMOVIMENTACAO_CURRAL::filtrar()
{
    const QString modo = modoEntrada() ? QStringLiteral("Entrada") : QStringLiteral("Saida");
    if (!executarFiltroAnimais(modo, TextoIdioma(454) + QStringLiteral(" - ") + modo, {{"ckINATIVO", true}}))
        return;
    if (qrEXT->ativa() && !qrEXT->editando())
        qrEXT->atualizar();
}

// A search never runs while a row is being edited, since changing the filter would move off it.
void TfmMOVIMENTACAO_CURRAL::pesquisar()
{
    if (qrEXT->editando())
        return;
    const QString texto = m_pesquisa->texto->text().trimmed();
    bool ok;
    // An empty text clears the filter. "Contains" uses LIKE with a pattern from PadraoContendo and
    // backslash as escape; otherwise STARTING WITH gets the text as typed, so "12" matches code
    // "123" but not "512".
    if (texto.isEmpty())
        ok = qrEXT->definirFiltro(QString());
    else if (m_pesquisa->contem->isChecked())
        ok = qrEXT->definirFiltro(QStringLiteral("A.COD_ANIMAL LIKE :BUSCA ESCAPE '\\'"),
                                  {{QStringLiteral("BUSCA"), PadraoContendo(texto)}});
    else
        ok = qrEXT->definirFiltro(QStringLiteral("A.COD_ANIMAL STARTING WITH :BUSCA"), {{QStringLiteral("BUSCA"), texto}});
    // A failure to set the filter or to open the data set is reported with its own error.
    if (!ok || !(qrEXT->ativa() || qrEXT->abrir()))
        TratarErroBD(qrEXT->ultimoErro(), qrEXT);
}

// A pending edit is cancelled before closing so the shared data set is not left in edit.
void TfmMOVIMENTACAO_CURRAL::reject()
{
    if (qrEXT->editando())
        CancelarRegistro(*qrEXT);
    QDialog::reject();
}

} // namespace bovanta
