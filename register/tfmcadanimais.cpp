/*
 * Builds and runs the animal card: a fixed panel and three pages of boxes bound to the animal
 * query qrANI through LigacaoCampos, with read-only boxes beside the combos that show the
 * description of each looked-up key. Each showing resets one editing session (colors, defaults for
 * a new animal, opening values, descriptions, composition, history). Later changes to the query's
 * row or state refresh the descriptions, and the "..." buttons open registered list windows, then
 * reload the bindings. gravar finishes the name, checks the record against the database, may ask
 * about release, and hands the write to ServicoGravacaoAnimal. done cancels the row whenever the
 * dialog closes without a save.
 */
#include "register/tfmcadanimais.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "register/composicaoracial.h"
#include "register/condicaopesquisaanimal.h"
#include "core/dados/conexao.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/dados/rotinasbd.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"
#include "register/regrasraca.h"
#include "register/tdmcadanimal.h"
#include "register/tfmpesqanimal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// These are the two shades aplicarCores paints. Which one a date box gets depends on the animal's
// ORIGEM value.
const QColor VermelhoClaro(0xFF, 0x8A, 0x8A);   // $008A8AFF
const QColor AmareloClaro(0xFF, 0xFF, 0x80);    // $0080FFFF

QComboBox *criarCombo(QWidget *pai, const char *nome)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}

// A date typed as dd/mm/yyyy.
QLineEdit *criarData(QWidget *pai, const char *nome)
{
    QLineEdit *e = CriarEdit(pai, nome);
    // Each 0 in the mask takes one digit, and the slashes stay in place.
    e->setInputMask(QStringLiteral("00/00/0000"));
    return e;
}

QLineEdit *criarNumero(QWidget *pai, const char *nome)
{
    QLineEdit *e = CriarEdit(pai, nome);
    InstalarFiltroNumerico(e);
    return e;
}

// The "..." button that opens a field's list.
QPushButton *botaoLista(QWidget *pai, const char *nome)
{
    return CriarBotao(pai, nome, QStringLiteral("..."));
}

QCheckBox *criarMarca(QWidget *pai, const char *nome, const QString &texto)
{
    auto *c = new QCheckBox(texto, pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}

// Both Base and Button are set so the color shows whichever role the style paints the combo with.
void colorirCombo(QComboBox *c, const QColor &cor)
{
    QPalette p = c->palette();
    p.setColor(QPalette::Base, cor);
    p.setColor(QPalette::Button, cor);
    c->setPalette(p);
}

QString texto(int n)
{
    return TextoIdioma(n);
}

// The width a line box needs to show the whole text (its frame and margins
// included, as the box measures its own size).
int LarguraParaTexto(const QLineEdit *e, const QString &t)
{
    // The text is measured with the box's own font and margins.
    const QFontMetrics fm(e->font());
    const QMargins tm = e->textMargins();
    const QMargins cm = e->contentsMargins();
    // The style option is filled like the box's own (frame width, sunken state, read-only state),
    // so the style adds the same frame the box draws.
    QStyleOptionFrame o;
    o.initFrom(e);
    o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
    o.midLineWidth = 0;
    o.state |= QStyle::State_Sunken;
    if (e->isReadOnly())
        o.state |= QStyle::State_ReadOnly;
    // 2 pixels each side: the box's own margin around its text.
    const int w = fm.horizontalAdvance(t) + 1 + 2 * 2 + tm.left() + tm.right() + cm.left() + cm.right();
    // For a text 100 pixels wide with no text or contents margins, w is 100 + 1 + 4 = 105. The
    // style then adds its frame to that.
    return e->style()->sizeFromContents(QStyle::CT_LineEdit, &o, QSize(w, fm.height()), e).width();
}

// A box never narrower than the text it shows: it only widens.
void AlargarParaTexto(QLineEdit *e, const QString &t)
{
    const int w = LarguraParaTexto(e, t);
    // Only raises the minimum width. A later, shorter text leaves the box as wide as before, so
    // the card does not shift while the user moves between rows.
    if (w > e->minimumWidth())
        e->setMinimumWidth(w);
}


} // namespace

// A box of the card that shows the description of the animal's value in a list.
struct DescricaoCartao
{
    QLineEdit *ed;
    Consulta *lookup;
    // chave is the key column in the lookup query. coluna is the animal's column holding that key.
    // exibicao is the lookup column whose text is shown.
    const char *chave, *coluna, *exibicao;
};

// Builds the fixed panel, the three pages, the hidden composition commands and the save and cancel
// row. It then binds every box to a column of qrANI, wires the buttons and the query signals,
// opens the lookup queries and sizes the boxes. The name and code boxes and the lists are then
// wide enough for their contents.
TfmCADANIMAIS::TfmCADANIMAIS(TdmBovanta &dm, TdmCadAnimal &cad, QWidget *pai)
    : EditorRegistro(pai), m_dm(dm), m_cad(cad), m_ani(dm.qrANI)
{
    setObjectName(QStringLiteral("fmCADANIMAIS"));
    setWindowTitle(QStringLiteral("<Cadastro de Animais>"));
    CarregarConfiguracoes();

    // ---- fixed top panel ----
    pnCadFixo = new QWidget(this);
    pnCadFixo->setObjectName(QStringLiteral("pnCadFixo"));
    QWidget *p = pnCadFixo;
    // Two columns of fields (here and on the first page), so that the card
    // fits a laptop screen.
    auto *colunasFixas = new QHBoxLayout(p);
    auto *fixaEsquerda = new QGridLayout;
    auto *fixaDireita = new QGridLayout;
    colunasFixas->addLayout(fixaEsquerda);
    colunasFixas->addLayout(fixaDireita);
    // DisporLinhas returns the labels of the rows in order, which is how lbNome is found below.
    const QList<QLabel *> rotulosFixos = DisporLinhas(fixaEsquerda, p, {
        {"lbCodigo", texto(64), {edCodigo = CriarEdit(p, "edCodigo", 15)}},
        {"lbNome", RotuloBrinco, {edNome = CriarEdit(p, "edNome", 30)}},
        {"lbSexo", texto(128), {cbSexo = criarCombo(p, "cbSexo"), edSexo = CriarEditLeitura(p, "edSexo")}},
        {"lbCAT", texto(84),
         {cbCAT = criarCombo(p, "cbCAT"), edCAT = CriarEditLeitura(p, "edCAT"), btCat = botaoLista(p, "btCat")}},
        {"lbERA", texto(792),
         {cbERA = criarCombo(p, "cbERA"), edERA = CriarEditLeitura(p, "edERA"), btEra = botaoLista(p, "btEra")}},
        {"lbRaca", texto(400),
         {cbRaca = criarCombo(p, "cbRaca"), edRaca = CriarEditLeitura(p, "edRaca"), btRaca = botaoLista(p, "btRaca")}},
    });
    DisporLinhas(fixaDireita, p, {
        {"lbPel", texto(116),
         {cbPel = criarCombo(p, "cbPel"), edPel = CriarEditLeitura(p, "edPel"), btPel = botaoLista(p, "btPel")}},
        {"lbAptd", texto(253), {cbAptd = criarCombo(p, "cbAptd"), edAptd = CriarEditLeitura(p, "edAptd")}},
        {"lbCast", texto(377), {cbCast = criarCombo(p, "cbCast"), edCast = CriarEditLeitura(p, "edCast")}},
        {"lbCarencia", texto(765) + u' ' + texto(46), {edCarencia = criarData(p, "edCarencia")}},
        {"lbREI", texto(765) + u' ' + texto(851), {edREI = criarData(p, "edREI")}},
    });
    // The second row's label is kept so that showEvent can reset its text to RotuloBrinco.
    lbNome = rotulosFixos.at(1);

    pcCadastro = new QTabWidget(this);
    pcCadastro->setObjectName(QStringLiteral("pcCadastro"));

    // ---- page "Dados do Animal" ----
    tbsDados = new QWidget(pcCadastro);
    tbsDados->setObjectName(QStringLiteral("tbsDados"));
    p = tbsDados;
    auto *colunasDados = new QHBoxLayout(p);
    auto *gd = new QGridLayout;
    auto *gdDireita = new QGridLayout;
    colunasDados->addLayout(gd);
    colunasDados->addLayout(gdDireita);
    DisporLinhas(gd, p, {
        {"lbFAZ", texto(797),
         {cbFAZ = criarCombo(p, "cbFAZ"), edFAZ = CriarEditLeitura(p, "edFAZ"), btFaz = botaoLista(p, "btFaz")}},
        {"lbREB", texto(117),
         {cbREB = criarCombo(p, "cbREB"), edREB = CriarEditLeitura(p, "edREB"), btREB = botaoLista(p, "btREB")}},
        {"lbLOC", texto(82),
         {cbLOC = criarCombo(p, "cbLOC"), edLOC = CriarEditLeitura(p, "edLOC"), btLOC = botaoLista(p, "btLOC")}},
        {"lbLOT", texto(81),
         {cbLOT = criarCombo(p, "cbLOT"), edLOT = CriarEditLeitura(p, "edLOT"), btLOT = botaoLista(p, "btLOT")}},
        {"lbORI", texto(798),
         {cbORI = criarCombo(p, "cbORI"), edORI = CriarEditLeitura(p, "edORI"), btORI = botaoLista(p, "btORI")}},
        {"lbDtNasc", texto(126), {edDtNasc = criarData(p, "edDtNasc")}},
    });
    DisporLinhas(gdDireita, p, {
        {"lbTipoEnt", texto(259), {cbTipoEnt = criarCombo(p, "cbTipoEnt")}},
        {"lbDtComp", texto(127), {edDtComp = criarData(p, "edDtComp")}},
        {"lbValComp", texto(233), {edValComp = criarNumero(p, "edValComp")}},
        // The aside mark stands where a label would, before the reason's combo.
        {nullptr, {},
         {ckAPAR = criarMarca(p, "ckAPAR", texto(133)), cbMTV = criarCombo(p, "cbMTV"),
          edMTV = CriarEditLeitura(p, "edMTV"), btMTV = botaoLista(p, "btMTV")}},
        {nullptr, {}, {ckLIST = criarMarca(p, "ckLIST", texto(604))}},
        {"lbREG", texto(849),
         {cbREG = criarCombo(p, "cbREG"), edREG = CriarEditLeitura(p, "edREG"), btREG = botaoLista(p, "btREG")}},
    });
    // A stretch row below the last field keeps the rows packed at the top of the page.
    gd->setRowStretch(gd->rowCount(), 1);
    gdDireita->setRowStretch(gdDireita->rowCount(), 1);
    pcCadastro->addTab(tbsDados, texto(110));

    // ---- page "Genealogia" ----
    tbsElite = new QWidget(pcCadastro);
    tbsElite->setObjectName(QStringLiteral("tbsElite"));
    p = tbsElite;
    auto *ge = new QGridLayout(p);
    DisporLinhas(ge, p, {
        {"lbGSangue", texto(883),
         {cbGSangue = criarCombo(p, "cbGSangue"), edGSangue = CriarEditLeitura(p, "edGSangue"),
          btGSangue = botaoLista(p, "btGSangue")}},
        {"lbRGN", texto(118), {cbRGN = CriarEdit(p, "cbRGN", 30)}},
        {"lbRGD", texto(119), {cbRGD = CriarEdit(p, "cbRGD", 30)}},
        {"lbPai", texto(120), {cbPai = CriarEdit(p, "cbPai"), nullptr, btPAI = botaoLista(p, "btPAI")}},
        {"lbMae", texto(270), {cbMae = CriarEdit(p, "cbMae"), nullptr, btMae = botaoLista(p, "btMae")}},
    });
    ge->setRowStretch(ge->rowCount(), 1);
    pcCadastro->addTab(tbsElite, texto(929));

    // ---- page "Outros Dados" ----
    tbsOutros = new QWidget(pcCadastro);
    tbsOutros->setObjectName(QStringLiteral("tbsOutros"));
    auto *go = new QVBoxLayout(tbsOutros);
    mmOBS = new QPlainTextEdit(tbsOutros);
    mmOBS->setObjectName(QStringLiteral("mmOBS"));
    go->addWidget(CriarRotulo(tbsOutros, "lbOBS", texto(931), mmOBS));
    go->addWidget(mmOBS);
    pcCadastro->addTab(tbsOutros, texto(112));
    criarHistorico();

    // ---- composition commands (hidden panel) and the function keys ----
    pnRAC = new QWidget(this);
    pnRAC->setObjectName(QStringLiteral("pnRAC"));
    auto *lr = new QHBoxLayout(pnRAC);
    btINC = CriarBotao(pnRAC, "btINC", QStringLiteral("F5 - Incluir"));
    btEDT = CriarBotao(pnRAC, "btEDT", QStringLiteral("F6 - Editar"));
    btEXC = CriarBotao(pnRAC, "btEXC", QStringLiteral("F7 - ") + TextoIdioma(600));
    btRPD = CriarBotao(pnRAC, "btRPD", QStringLiteral("F8 - ") + TextoIdioma(727));
    // The four buttons start disabled; HabilitarCamposAnimal turns them on.
    for (QPushButton *b : {btINC, btEDT, btEXC, btRPD}) {
        lr->addWidget(b);
        b->setEnabled(false);
    }
    criarComposicao();

    pnFUN = new QWidget(this);
    pnFUN->setObjectName(QStringLiteral("pnFUN"));
    btGRA = CriarBotao(pnFUN, "btGRA", texto(2));
    btCAN = CriarBotao(pnFUN, "btCAN", texto(3));
    auto *lf = new QHBoxLayout(pnFUN);
    lf->addWidget(btGRA);
    lf->addWidget(btCAN);
    lf->addStretch();

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(pnCadFixo);
    // Only the pages take extra height; the panels above and below keep their natural height.
    coluna->addWidget(pcCadastro, 1);
    coluna->addWidget(pnRAC);
    coluna->addWidget(pnFUN);

    // ---- the binding ----
    auto pesquisa = [](Consulta *lookup, const char *chave, const char *exibicao = "CODIGO") {
        OpcoesCampo o;
        o.referencia = lookup;
        o.chaveReferencia = QLatin1String(chave);
        o.exibicaoReferencia = QLatin1String(exibicao);
        return o;
    };
    // Options for a combo with a fixed list of pairs, each made of the shown text and the stored
    // value. For example, "Compra" is stored as C.
    auto itens = [](QList<QPair<QString, QVariant>> l) {
        OpcoesCampo o;
        o.itens = std::move(l);
        return o;
    };
    // A null value, so the blank first item of each fixed list stores NULL rather than an empty
    // string.
    const QVariant vazio;
    // Boxes are bound by their object names, so each name here must match the name the box was
    // created with.
    m_campos = new LigacaoCampos(this, m_ani, {
        {u"edCodigo"_qs, u"COD_ANIMAL"_qs, {.maiusculas = true}},
        {u"edNome"_qs, u"NOME"_qs, {.maiusculas = true}},
        {u"cbSexo"_qs, u"SEXO"_qs, itens({{QString(), vazio}, {u"M"_qs, u"M"_qs}, {u"F"_qs, u"F"_qs}})},
        {u"cbCAT"_qs, u"FG_ID_CATEGORIA"_qs, pesquisa(cad.qrCAT, "ID_CATEGORIA")},
        {u"cbERA"_qs, u"FG_ID_ERAS"_qs, pesquisa(cad.qrERA, "ID_ERAS")},
        {u"cbRaca"_qs, u"FG_ID_RACA"_qs, pesquisa(cad.qrRAC, "ID_RACA")},
        {u"cbPel"_qs, u"FG_ID_PELAGEM"_qs, pesquisa(cad.qrPEL, "ID_PELAGEM")},
        {u"cbAptd"_qs, u"APTIDAO"_qs, itens({{QString(), vazio}, {u"C"_qs, u"C"_qs}, {u"L"_qs, u"L"_qs}})},
        {u"cbCast"_qs, u"CASTRADO"_qs, itens({{QString(), vazio}, {u"N"_qs, u"N"_qs}, {u"S"_qs, u"S"_qs}})},
        {u"edCarencia"_qs, u"DATA_CARENCIA"_qs},
        {u"edREI"_qs, u"DATA_REIDENTIFICACAO"_qs},
        {u"cbFAZ"_qs, u"FG_ID_FAZENDA"_qs, pesquisa(cad.qrFAZ, "ID_ORIGEM_DESTINO")},
        {u"cbREB"_qs, u"FG_ID_REBANHO"_qs, pesquisa(cad.qrREB, "ID_REBANHO")},
        {u"cbLOC"_qs, u"FG_ID_LOCAL"_qs, pesquisa(cad.qrLOC, "ID_LOCAL")},
        {u"cbLOT"_qs, u"FG_ID_LOTE"_qs, pesquisa(cad.qrLOT, "ID_LOTE")},
        {u"cbORI"_qs, u"FG_ID_ORIGEM_DESTINO"_qs, pesquisa(cad.qrORI, "ID_ORIGEM_DESTINO")},
        {u"edDtNasc"_qs, u"DATA_NASCIMENTO"_qs},
        {u"cbTipoEnt"_qs, u"ORIGEM"_qs,
         itens({{QString(), vazio}, {u"Nascimento"_qs, u"N"_qs}, {u"Compra"_qs, u"C"_qs}, {u"Externo"_qs, u"E"_qs},
                {u"Transferencia"_qs, u"T"_qs}})},
        {u"edDtComp"_qs, u"DATA_COMPRA"_qs},
        {u"edValComp"_qs, u"VALOR_COMPRA"_qs},
        {u"ckAPAR"_qs, u"APARTE"_qs},
        {u"cbMTV"_qs, u"FG_ID_MOTIVO_APARTE"_qs, pesquisa(cad.qrMTV, "ID_MOTIVO_APARTACAO")},
        {u"ckLIST"_qs, u"LISTAR"_qs},
        {u"cbREG"_qs, u"FG_ID_REGIME_ALIMENTAR"_qs, pesquisa(cad.qrREG, "ID_REGIME")},
        {u"cbGSangue"_qs, u"FG_ID_GRAU_SANGUE"_qs, pesquisa(cad.qrGRS, "ID_GRSANGUE")},
        {u"cbRGN"_qs, u"RGN"_qs},
        {u"cbRGD"_qs, u"RGD"_qs},
        {u"cbPai"_qs, u"COD_PAI"_qs},
        {u"cbMae"_qs, u"COD_MAE_GENETICA"_qs},
        {u"mmOBS"_qs, u"OBSERVACAO"_qs},
    });

    // ---- behaviour ----
    connect(btGRA, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btCAN, &QPushButton::clicked, this, [this] { cancelar(); });
    // Padding runs as soon as the name is left, not only at save.
    connect(edNome, &QLineEdit::editingFinished, this, [this] { preencherZeros(); });
    connect(ckAPAR, &QCheckBox::clicked, this, [this](bool m) { marcarAparte(m); });
    connect(ckLIST, &QCheckBox::clicked, this, [this](bool m) { marcarListar(m); });
    // Each pick passes the window class, a tag, the lookup to refresh and the widget to focus
    // afterwards.
    connect(btCat, &QPushButton::clicked, this, [this] { escolherLista("TfmCATEGORIAS", 1, m_cad.qrCAT, cbCAT); });
    connect(btEra, &QPushButton::clicked, this, [this] { escolherLista("TfmEras", 1, m_cad.qrERA, cbERA); });
    // The breeds list gives back the chosen breed (F5); it goes into the animal.
    connect(btRaca, &QPushButton::clicked, this, [this] {
        escolherLista("TfmRACAS", 1, m_cad.qrRAC, cbRaca, [this](const QVariant &raca) {
            // A null choice means nothing was picked in the breeds list, and the animal is left as
            // it is.
            if (!raca.isNull())
                AplicarRacaEscolhida(*m_ani, raca.toInt(), m_ani->banco());
        });
    });
    connect(btPel, &QPushButton::clicked, this, [this] { escolherLista("TfmPELAGENS", 1, m_cad.qrPEL, cbPel); });
    connect(btFaz, &QPushButton::clicked, this,
            [this] { escolherLista("TfmORIGEM_DESTINOS", 2, m_cad.qrFAZ, cbFAZ); });
    connect(btREB, &QPushButton::clicked, this, [this] { escolherLista("TfmREBANHOS", 1, m_cad.qrREB, cbREB); });
    connect(btLOC, &QPushButton::clicked, this, [this] { escolherLista("TfmLOCAIS", 1, m_cad.qrLOC, cbLOC); });
    // The group's pick returns to the location combo, the next field to fill.
    connect(btLOT, &QPushButton::clicked, this, [this] { escolherLista("TfmLOTES", 1, m_cad.qrLOT, cbLOC); });
    connect(btORI, &QPushButton::clicked, this,
            [this] { escolherLista("TfmORIGEM_DESTINOS", 1, m_cad.qrORI, cbORI); });
    connect(btMTV, &QPushButton::clicked, this,
            [this] { escolherLista("TfmMOTIVOS_APARTACOES", 1, m_cad.qrMTV, cbMTV); });
    connect(btREG, &QPushButton::clicked, this, [this] { escolherLista("TfmREGIMES", 1, m_cad.qrREG, cbREG); });
    connect(btGSangue, &QPushButton::clicked, this,
            [this] { escolherLista("TfmGRAUS_DE_SANGUE", 1, m_cad.qrGRS, cbGSangue); });
    connect(btPAI, &QPushButton::clicked, this, [this] { escolherProgenitor(true); });
    connect(btMae, &QPushButton::clicked, this, [this] { escolherProgenitor(false); });
    // Three query signals refresh the descriptions: a row's values changing, another row becoming
    // current, and a change of state.
    connect(m_ani, &Consulta::rowChanged, this, [this](int) { atualizarDescricoes(); });
    connect(m_ani, &Consulta::linhaAtualMudou, this, [this](int) { atualizarDescricoes(); });
    connect(m_ani, &Consulta::estadoMudou, this, [this](int) { atualizarDescricoes(); });
    m_teclas = new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return tecla(e); });
    desligarDuranteEscolha({btGRA, btCAN});

    Colorir(pnCadFixo, CorCadastro);
    for (QWidget *p : {tbsDados, tbsElite, tbsOutros})
        Colorir(p, CorCadastro);
    Colorir(pnFUN, CorFuncoes);

    // Each closed lookup query is opened here, before ajustarLarguras reads their rows to size the
    // description boxes.
    for (Consulta *c : {cad.qrORI, cad.qrFAZ, cad.qrLOT, cad.qrLOC, cad.qrCAT, cad.qrREG, cad.qrGRS, cad.qrPEL,
                        cad.qrREB, cad.qrFPA, cad.qrMTV, cad.qrERA, cad.qrRAC})
        if (!c->ativa())
            c->abrir();
    ajustarLarguras();
    resize(720, 640);
}

TfmCADANIMAIS::~TfmCADANIMAIS() = default;

// The code, entry type, farm and category boxes are always red. With ORIGEM N the birth date is
// red and the purchase date white. With C the birth date is yellow and the purchase date red. With
// any other value they are yellow and white.
void TfmCADANIMAIS::aplicarCores()
{
    ColorirEdit(edCodigo, VermelhoClaro);
    colorirCombo(cbTipoEnt, VermelhoClaro);
    colorirCombo(cbFAZ, VermelhoClaro);
    colorirCombo(cbCAT, VermelhoClaro);
    const QString origem = m_ani->valor(QStringLiteral("ORIGEM")).toString();
    ColorirEdit(edDtNasc, origem == QLatin1String("N") ? VermelhoClaro : AmareloClaro);
    ColorirEdit(edDtComp, origem == QLatin1String("C") ? VermelhoClaro : QColor(Qt::white));
}

// Locks or opens the card for a view-only animal and stores that mode in m_somenteConsulta, which
// showEvent, marcarAparte and the parent-clearing keys read later.
void TfmCADANIMAIS::HabilitarCamposAnimal(bool habilitar)
{
    m_somenteConsulta = !habilitar;
    // A view-only card (a dead or sold animal) locks what says where the
    // animal is and where it came from; its category, breed, coat, sex,
    // aptitude, castration, withdrawal date, entry type, marks, blood grade,
    // RGN and RGD stay open and F1 saves them, so that a mistaken sale or
    // death can be corrected. F8 is never locked.
    const QList<QWidget *> bloqueados{
        edCodigo, edNome, cbLOT,  cbLOC, cbREG, cbERA, cbREB, edREI,  edDtNasc, edDtComp, edValComp, cbFAZ, cbORI,
        btORI,    cbPai,  btPAI,  cbMae, btMae, mmOBS, btLOT, btLOC,  btREB,    btREG,    btINC,     btEDT, btEXC};
    for (QWidget *w : bloqueados)
        w->setEnabled(habilitar);
    const QList<QWidget *> abertos{cbSexo, cbCAT,  btCat,     cbRaca,    btRaca, cbPel, btPel, cbAptd, cbCast, edCarencia,
                                   cbTipoEnt, ckAPAR, cbGSangue, btGSangue, cbRGN, cbRGD, btEra, btFaz,  btGRA,  btRPD};
    for (QWidget *w : abertos)
        w->setEnabled(true);
    // The reason combo and its button open only when the card is editable and the aside mark is
    // checked. The list mark is off whenever the aside mark is checked, in either mode.
    const bool motivo = habilitar && ckAPAR->isChecked();
    cbMTV->setEnabled(motivo);
    btMTV->setEnabled(motivo);
    ckLIST->setEnabled(!ckAPAR->isChecked());
    // A pick button whose list window is not there yet stays off.
    const RegistroJanelas &r = RegistroJanelas::global();
    const std::pair<QPushButton *, const char *> listas[] = {
        {btCat, "TfmCATEGORIAS"}, {btEra, "TfmEras"},     {btRaca, "TfmRACAS"}, {btPel, "TfmPELAGENS"},
        {btFaz, "TfmORIGEM_DESTINOS"}, {btREB, "TfmREBANHOS"}, {btLOC, "TfmLOCAIS"}, {btLOT, "TfmLOTES"},
        {btORI, "TfmORIGEM_DESTINOS"}, {btMTV, "TfmMOTIVOS_APARTACOES"}, {btREG, "TfmREGIMES"},
        {btGSangue, "TfmGRAUS_DE_SANGUE"}, {btPAI, "TfmPESQANIMAL"}, {btMae, "TfmPESQANIMAL"}};
    // This loop runs last, so a list window that is not registered turns its button off even where
    // the lists above turned it on.
    for (const auto &[botao, classe] : listas)
        if (!r.disponivel(QLatin1String(classe)))
            botao->setEnabled(false);
}

void TfmCADANIMAIS::showEvent(QShowEvent *evento)
{
    // The base show runs first; the rest resets the state of one editing session.
    QDialog::showEvent(evento);
    CancelandoEdicao = false;
    m_gravou = false;
    lbNome->setText(RotuloBrinco);
    pcCadastro->setCurrentIndex(0);
    // A new animal gets today as its entry date. It also gets the current farm of qrFAZ when no
    // farm is set and that query is open and not empty.
    if (m_ani->estado() == Consulta::Inserindo) {
        m_ani->definirValor(QStringLiteral("DATA_ENTRADA"), QDate::currentDate());
        if (m_ani->nulo(QStringLiteral("FG_ID_FAZENDA")) && m_cad.qrFAZ->ativa() && !m_cad.qrFAZ->vazia())
            m_ani->definirValor(QStringLiteral("FG_ID_FAZENDA"), m_cad.qrFAZ->valor(QStringLiteral("ID_ORIGEM_DESTINO")));
    }
    // The opening values are read after those defaults, so the defaults count as part of what the
    // record opened with.
    m_abertura = LerValoresAbertura(*m_ani);
    // When editing, InicioPeriodo becomes the start of the animal's birth day.
    if (m_abertura.edicao)
        InicioPeriodo = m_abertura.nascimento.startOfDay();
    if (!m_dm.qrCON->ativa())
        m_dm.qrCON->abrir();
    aplicarCores();
    // The aside column counts as marked only when it holds S.
    const bool aparte = m_ani->valor(QStringLiteral("APARTE")).toString() == QLatin1String("S");
    const bool habilitado = !m_somenteConsulta;
    cbMTV->setEnabled(habilitado && aparte);
    btMTV->setEnabled(habilitado && aparte && RegistroJanelas::global().disponivel(u"TfmMOTIVOS_APARTACOES"_qs));
    ckLIST->setEnabled(!aparte);
    atualizarDescricoes();
    prepararComposicao();
    prepararHistorico();
    edCodigo->setFocus();
}

void TfmCADANIMAIS::atualizarDescricoes()
{
    // With the animal query closed, the boxes keep whatever they showed.
    if (!m_ani->ativa())
        return;
    for (const DescricaoCartao &d : descricoes()) {
        const QVariant chave = m_ani->valor(QLatin1String(d.coluna));
        QString t;
        // A closed lookup is opened on demand. A null key, a lookup that will not open, or a key
        // that is not found leaves the box empty.
        if (!chave.isNull() && (d.lookup->ativa() || d.lookup->abrir())
            && d.lookup->localizar(QLatin1String(d.chave), chave))
            t = d.lookup->valor(QLatin1String(d.exibicao)).toString();
        d.ed->setText(t);
        AlargarParaTexto(d.ed, t);
    }
    // The number and the name as typed or read (a name padded with zeros
    // may hold more than its column's width of digits would).
    AlargarParaTexto(edCodigo, edCodigo->text());
    AlargarParaTexto(edNome, edNome->text());
    const QString sexo = m_ani->valor(QStringLiteral("SEXO")).toString();
    // M and F map to their texts; any other value, null included, empties the box. Aptitude C
    // shows the fixed text CARNE.
    edSexo->setText(sexo == QLatin1String("M") ? texto(139) : sexo == QLatin1String("F") ? texto(140) : QString());
    const QString aptidao = m_ani->valor(QStringLiteral("APTIDAO")).toString();
    edAptd->setText(aptidao == QLatin1String("C") ? QStringLiteral("CARNE")
                    : aptidao == QLatin1String("L") ? texto(142)
                                                    : QString());
    const QString castrado = m_ani->valor(QStringLiteral("CASTRADO")).toString();
    edCast->setText(castrado == QLatin1String("S") ? texto(245) : castrado == QLatin1String("N") ? texto(246) : QString());
    for (QLineEdit *e : {edSexo, edAptd, edCast})
        AlargarParaTexto(e, e->text());
}

// Builds one entry per description box from the current widget pointers. The farm and the origin
// both look up ID_ORIGEM_DESTINO, but each in its own query.
std::vector<DescricaoCartao> TfmCADANIMAIS::descricoes() const
{
    return {
        {edCAT, m_cad.qrCAT, "ID_CATEGORIA", "FG_ID_CATEGORIA", "DESCRICAO"},
        {edERA, m_cad.qrERA, "ID_ERAS", "FG_ID_ERAS", "DESCRICAO"},
        {edRaca, m_cad.qrRAC, "ID_RACA", "FG_ID_RACA", "DESCRICAO"},
        {edPel, m_cad.qrPEL, "ID_PELAGEM", "FG_ID_PELAGEM", "DESCRICAO"},
        {edFAZ, m_cad.qrFAZ, "ID_ORIGEM_DESTINO", "FG_ID_FAZENDA", "NOME"},
        {edREB, m_cad.qrREB, "ID_REBANHO", "FG_ID_REBANHO", "DESCRICAO"},
        {edLOC, m_cad.qrLOC, "ID_LOCAL", "FG_ID_LOCAL", "DESCRICAO"},
        {edLOT, m_cad.qrLOT, "ID_LOTE", "FG_ID_LOTE", "DESCRICAO"},
        {edORI, m_cad.qrORI, "ID_ORIGEM_DESTINO", "FG_ID_ORIGEM_DESTINO", "NOME"},
        {edMTV, m_cad.qrMTV, "ID_MOTIVO_APARTACAO", "FG_ID_MOTIVO_APARTE", "DESCRICAO"},
        {edREG, m_cad.qrREG, "ID_REGIME", "FG_ID_REGIME_ALIMENTAR", "DESCRICAO"},
        {edGSangue, m_cad.qrGRS, "ID_GRSANGUE", "FG_ID_GRAU_SANGUE", "DESCRICAO"},
    };
}

void TfmCADANIMAIS::ajustarLarguras()
{
    // A typed box as wide as its column's length in digits (the number is
    // digits, the name mostly a number padded with zeros).
    const QFontMetrics fm(edCodigo->font());
    // 15 and 30 are the lengths given to CriarEdit for these two boxes.
    AlargarParaTexto(edCodigo, QString(15, QLatin1Char('0')));
    AlargarParaTexto(edNome, QString(30, QLatin1Char('0')));
    // A date box shows its whole day, month and year.
    for (QLineEdit *e : {edCarencia, edREI, edDtNasc, edDtComp})
        AlargarParaTexto(e, QStringLiteral("00/00/0000"));
    // A box that shows a description as wide as the longest one of its list.
    for (const DescricaoCartao &d : descricoes()) {
        Consulta &c = *d.lookup;
        if (!c.ativa())
            continue;
        // All rows are fetched first, so the loop below sees the whole list and not just the rows
        // loaded so far.
        c.buscarTudo();
        const int coluna = c.indiceColuna(QLatin1String(d.exibicao));
        // A lookup without the shown column leaves its box at its current width.
        if (coluna < 0)
            continue;
        QString maior;
        for (int i = 0; i < c.quantidadeCarregada(); ++i) {
            const QString t = c.valorEm(i, coluna).toString();
            // Texts are compared by pixel width, not by character count, so "WWW" can win over
            // "iiiii".
            if (fm.horizontalAdvance(t) > fm.horizontalAdvance(maior))
                maior = t;
        }
        AlargarParaTexto(d.ed, maior);
    }
}

// Works only while the animal is in editing. The reason boxes follow the mark, the list mark is
// the reverse of it, and MarcarAparte writes the change into the record.
void TfmCADANIMAIS::marcarAparte(bool marcado)
{
    if (!m_ani->editando())
        return;
    cbMTV->setEnabled(marcado && !m_somenteConsulta);
    btMTV->setEnabled(marcado && !m_somenteConsulta
                      && RegistroJanelas::global().disponivel(u"TfmMOTIVOS_APARTACOES"_qs));
    ckLIST->setEnabled(!marcado);
    MarcarAparte(*m_ani, marcado);
}

void TfmCADANIMAIS::marcarListar(bool marcado)
{
    // Only checking the list mark does anything here; unchecking it is ignored.
    if (!m_ani->editando() || !marcado)
        return;
    cbMTV->setEnabled(false);
    btMTV->setEnabled(false);
    MarcarListar(*m_ani, marcado);
}

void TfmCADANIMAIS::preencherZeros()
{
    if (!m_ani->editando())
        return;
    const QString atual = m_ani->valor(QStringLiteral("NOME")).toString();
    // The same rule that re-pads every animal when the setting changes.
    const QString preenchido = NomeManejoPadronizado(atual, MinimoManejo);
    if (preenchido != atual)
        m_ani->definirValor(QStringLiteral("NOME"), preenchido);
}

// Does nothing when the list window class is not registered. Otherwise, after the list closes, the
// lookup is re-read, the callback gets the choice, and the bindings are reloaded from the query
// the list wrote into. The descriptions are then redone and the focus moves to foco if that widget
// is enabled.
void TfmCADANIMAIS::escolherLista(const char *classe, int tag, Consulta *lookup, QWidget *foco,
                                  const std::function<void(const QVariant &escolhido)> &aoEscolher)
{
    // The reference lists write what F5 chose into the animal themselves.
    if (!RegistroJanelas::global().disponivel(QLatin1String(classe)))
        return;
    const QVariant escolhido = escolherNaLista(QLatin1String(classe), tag);
    if (lookup && lookup->ativa())
        lookup->atualizar();
    if (aoEscolher)
        aoEscolher(escolhido);
    m_campos->carregar();
    atualizarDescricoes();
    if (foco && foco->isEnabled())
        foco->setFocus();
}

// Works only in editing. The search condition depends on whether the sire or the dam is wanted. A
// null result, meaning nothing was chosen, leaves the animal unchanged.
void TfmCADANIMAIS::escolherProgenitor(bool pai)
{
    if (!m_ani->editando())
        return;
    const CondicaoPesquisaAnimal c =
        CondicaoDoChamador(pai ? ChamadorPesquisaAnimal::CartaoPai : ChamadorPesquisaAnimal::CartaoMae);
    const QVariant escolhido = escolherAnimal(c.condicao, c.parametros);
    if (!escolhido.isNull()) {
        m_ani->definirValor(pai ? QStringLiteral("FG_ID_PAI") : QStringLiteral("FG_ID_MAE_GENETICA"), escolhido);
        (pai ? cbPai : cbMae)->setFocus();
    }
}

bool TfmCADANIMAIS::gravar()
{
    if (!m_ani->editando())
        return false;
    // The field being left finishes first (the management number's zeros).
    if (QWidget *f = focusWidget())
        f->clearFocus();
    preencherZeros();
    // TAG always takes the animal's code at save.
    m_ani->definirValor(QStringLiteral("TAG"), m_ani->valor(QStringLiteral("COD_ANIMAL")));

    // After a lost connection the save opens it again first: its checks
    // read the database before its transaction begins.
    QSqlError perdida;
    if (!RestabelecerConexao(m_ani->conexao(), &perdida)) {
        TratarErroBD(perdida, m_ani);
        return false;
    }
    QString erroBanco;
    const RecusaAnimal r = VerificarGravacaoAnimal(
        m_ani->banco(), [this](const QString &c) { return m_ani->valor(c); }, m_abertura.edicao, &erroBanco);
    // A database error during the checks stops the save before any refusal is looked at.
    if (!erroBanco.isEmpty()) {
        MostrarErro(erroBanco);
        return false;
    }
    // A refusal shows its message and moves to the page and box named by its focus.
    if (r) {
        MostrarMensagem(false, r.mensagem, r.extra);
        switch (r.foco) {
        case RecusaAnimal::Categoria:
            pcCadastro->setCurrentIndex(0);
            cbCAT->setFocus();
            break;
        case RecusaAnimal::Mae:
            pcCadastro->setCurrentWidget(tbsElite);
            cbMae->setFocus();
            break;
        case RecusaAnimal::Pai:
            pcCadastro->setCurrentWidget(tbsElite);
            cbPai->setFocus();
            break;
        case RecusaAnimal::Nenhum:
            break;
        }
        return false;
    }
    if (!m_campos->validar())
        return false;

    bool liberar = false;
    // Release is asked about only when SaidaNaGravacao says the category calls for it, and it
    // happens only on a yes to message 269.
    if (SaidaNaGravacao(m_abertura, m_ani->valor(QStringLiteral("FG_ID_CATEGORIA"))))
        liberar = MostrarMensagem(true, 269) == RespostaSim;
    const QDateTime agora = QDateTime::currentDateTime();
    // The time is cut to whole seconds: 14:03:27.845 becomes 14:03:27.
    const QTime hora(agora.time().hour(), agora.time().minute(), agora.time().second());
    ServicoGravacaoAnimal servico(m_ani->banco());
    // The pending composition lines and the calf's birth weight go to the service, which writes
    // them with the animal.
    servico.definirComposicaoNova(m_composicao->pendentes());
    servico.definirPesoNascimento(m_pesoNascimento);   // calf's birth weight
    if (!servico.gravar(*m_ani, m_abertura, {IdFazenda, agora.date(), hora}, liberar)) {
        AvisarFalhaGravacaoAnimal(servico, m_ani);
        return false;
    }
    AvisarResultadoLiberacao(servico.liberacao());
    // Sets the global AnimalGravado as well as m_gravou, which done checks so the close counts as
    // accepted.
    AnimalGravado = true;
    m_gravou = true;
    accept();
    return true;
}

void TfmCADANIMAIS::cancelar()
{
    // done() drops the row.
    QDialog::reject();
}

void TfmCADANIMAIS::done(int resultado)
{
    // The birth weight is cleared on every close, saved or not, so it applies to one save only.
    m_pesoNascimento = {};   // calf's birth weight: one save only
    preencherZeros();
    // Any close that did not come from a save counts as rejected, even an accept, and an edit
    // still open is cancelled.
    if (resultado != QDialog::Accepted || !m_gravou) {
        if (m_ani->editando())
            CancelarRegistro(*m_ani);
        resultado = QDialog::Rejected;
    }
    EditorRegistro::done(resultado);
}

bool TfmCADANIMAIS::tecla(QKeyEvent *e)
{
    // Keys pressed with any modifier pass through untouched.
    if (!SemModificador(e->modifiers()))
        return false;
    switch (e->key()) {
    case Qt::Key_F1:
        gravar();
        return true;
    case Qt::Key_F2:
        cancelar();
        return true;
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8: {
        // F5 maps to include, F6 to edit, F7 to delete and F8 to btRPD. The key is consumed even
        // when its button is disabled.
        QPushButton *b = e->key() == Qt::Key_F5 ? btINC : e->key() == Qt::Key_F6 ? btEDT : e->key() == Qt::Key_F7 ? btEXC : btRPD;
        if (b->isEnabled())
            b->click();
        return true;
    }
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // A parent is emptied from its field.
        if ((cbPai->hasFocus() || cbMae->hasFocus()) && m_ani->editando() && !m_somenteConsulta) {
            m_ani->definirValor(cbPai->hasFocus() ? QStringLiteral("FG_ID_PAI") : QStringLiteral("FG_ID_MAE_GENETICA"),
                                QVariant());
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The calf's birth weight.
void TfmCADANIMAIS::DefinirPesoNascimento(double peso, const QVariant &idSessao)
{
    // The weight is kept with its session id until the next gravar uses it or done clears it.
    m_pesoNascimento = {peso, idSessao};
}

} // namespace bovanta
