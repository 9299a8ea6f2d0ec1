/*
 * Builds one dialog that edits a covering or, with the inseminacao flag, an insemination, bound to
 * the current row of qrCOB. The constructor opens look-ups of active females, males and
 * inseminator employees on qrCOB's connection, montar lays out and binds the widgets, and
 * showEvent refreshes the look-ups and derived boxes on every showing. For a new row, choosing a
 * female runs femeaEscolhida, leaving the date box runs sairData to number the covering, and
 * gravar repeats that check when the date changed and then saves through the covering service.
 * Existing rows are saved with GravarRegistro. m_dataVerificada and m_numeracao carry the checked
 * date and number between these steps and are cleared when the female or the showing changes.
 */
#include "repro/tfmcadcoberturas.h"
#include "core/janelas/widgetsjanela.h"
#include "core/dados/rotinasbd.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "register/condicaopesquisaanimal.h"
#include "core/dados/consulta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "repro/regrascobertura.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// In a QLineEdit input mask each 9 requires a digit, so the slashes and colon stay fixed while
// typing.
const QString MascaraData = QStringLiteral("99/99/9999");
const QString MascaraHora = QStringLiteral("99:99");

// An invalid time, such as one read from an empty column, gives an empty box rather than a
// formatted placeholder.
QString textoHora(const QTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

// The boxes of a covering group side by side, each labelled above it, in
// this order: covering date and time, heat date and time, the female's age
// and (the current covering only) the covering's number. A box "edX" is
// labelled by "lbX".
void colocarCobertura(QWidget *grupo, QGridLayout *grade, std::initializer_list<QLineEdit *> campos)
{
    // One label text per column, in the order colocarCobertura documents; both time columns share
    // text 224. At most six fields can be placed.
    const QString textos[] = {TextoIdioma(4),   TextoIdioma(224), TextoIdioma(823) + QLatin1Char(':'),
                              TextoIdioma(224), TextoIdioma(197) + QLatin1Char(':'),
                              TextoIdioma(822) + QLatin1Char(':')};
    int coluna = 0;
    for (QLineEdit *campo : campos) {
        // The label's name comes from the field's: "edIDADE2" drops "ed" to give "lbIDADE2".
        // montar finds labels by these names to hide them.
        const QByteArray rotulo = "lb" + campo->objectName().mid(2).toLatin1();
        // Labels go on grid row 0 and fields on row 1, in the same column.
        grade->addWidget(CriarRotulo(grupo, rotulo.constData(), textos[coluna], campo), 0, coluna);
        grade->addWidget(campo, 1, coluna);
        ++coluna;
    }
}

// A field chosen from a list, on `linha` of the grid: the combo labelled
// above it, below them the picker button "..." (column 1) and the read-only
// box of the choice (column 3).
struct CampoEscolha
{
    QComboBox *combo;
    QPushButton *botao;
    QLineEdit *exibicao;
    // The label is returned so the caller can hide it together with the other three widgets.
    QLabel *rotulo;
};
struct NomesEscolha
{
    // Object names for the four widgets, in the same order as CampoEscolha's members.
    const char *combo, *botao, *exibicao, *rotulo;
};
// Each choice uses two grid rows: the label at `linha`, column 0, and the widgets at `linha`+1.
// Column 2 stays empty.
CampoEscolha colocarEscolha(QWidget *painel, QGridLayout *grade, int linha, const NomesEscolha &nomes,
                            const QString &texto)
{
    CampoEscolha c;
    c.combo = CriarWidget<QComboBox>(painel, nomes.combo);
    c.botao = CriarBotao(painel, nomes.botao, QStringLiteral("..."));
    c.exibicao = CriarEditLeitura(painel, nomes.exibicao);
    c.rotulo = CriarRotulo(painel, nomes.rotulo, texto, c.combo);
    grade->addWidget(c.rotulo, linha, 0);
    grade->addWidget(c.combo, linha + 1, 0);
    grade->addWidget(c.botao, linha + 1, 1);
    grade->addWidget(c.exibicao, linha + 1, 3);
    return c;
}

} // namespace

// The public constructor builds the covering layout, with inseminacao false.
TfmCADCOBERTURAS::TfmCADCOBERTURAS(Consulta *qrCOB_, QWidget *pai) : TfmCADCOBERTURAS(qrCOB_, false, pai) {}

TfmCADCOBERTURAS::TfmCADCOBERTURAS(Consulta *qrCOB_, bool inseminacao, QWidget *pai)
    : EditorRegistro(inseminacao ? QStringLiteral("fmCADINSEMINACOES") : QStringLiteral("fmCADCOBERTURAS"), pai),
      qrCOB(qrCOB_), m_inseminacao(inseminacao)
{
    setWindowTitle(TextoIdioma(inseminacao ? 767 : 768));

    // Every look-up uses qrCOB's connection, so they read the same database as the row being
    // edited.
    const QString conexao = qrCOB->conexao();
    // Only females that pass CondicaoAnimalAtivo are listed. Each ordering entry pairs a name with
    // its ascending and descending expressions; names are left-padded to 30 with '0' before
    // sorting.
    qrANI_COB = criarConsulta(conexao, "qrANI_COB",
                              {QStringLiteral("SELECT A.ID_ANIMAL, A.COD_ANIMAL, A.NOME, A.DATA_NASCIMENTO,"),
                               QStringLiteral("  A.FG_ID_CATEGORIA, CT.CODIGO AS CODCATEG, CT.DESCRICAO AS DESCATEG"),
                               QStringLiteral("FROM ANIMAIS A"),
                               QStringLiteral("LEFT JOIN CATEGORIAS CT ON CT.ID_CATEGORIA = A.FG_ID_CATEGORIA"),
                               QStringLiteral("WHERE A.SEXO = 'F' AND ") + CondicaoAnimalAtivo(u"A"_qs)},
                              {QStringLiteral("COD_ANIMAL=A.COD_ANIMAL;A.COD_ANIMAL DESC"),
                               QStringLiteral("NOME=lpad(A.NOME,30,'0');lpad(A.NOME,30,'0') DESC")});
    // Every male is selected here. showEvent narrows the list to active bulls for a new covering.
    qrTOU = criarConsulta(conexao, "qrTOU",
                          {QStringLiteral("SELECT T.ID_ANIMAL, T.COD_ANIMAL, T.NOME, T.ORIGEM, T.FG_ID_ORIGEM_DESTINO,"),
                           QStringLiteral("  T.FG_ID_CATEGORIA, CT.DESCRICAO AS CATEGORIA"),
                           QStringLiteral("FROM ANIMAIS T"),
                           QStringLiteral("LEFT JOIN CATEGORIAS CT ON CT.ID_CATEGORIA = T.FG_ID_CATEGORIA"),
                           QStringLiteral("WHERE T.SEXO = 'M'")},
                          {QStringLiteral("COD_ANIMAL=T.COD_ANIMAL;T.COD_ANIMAL DESC"),
                           QStringLiteral("NOME=T.NOME;T.NOME DESC")});
    // Only employees flagged INSEMINADOR = 'S' can be chosen as inseminator.
    qrFUN = criarConsulta(conexao, "qrFUN",
                          {QStringLiteral("SELECT ID_FUNCIONARIO, LOGIN, NOME FROM FUNCIONARIOS"),
                           QStringLiteral("WHERE INSEMINADOR = 'S'")},
                          {QStringLiteral("LOGIN=LOGIN;LOGIN DESC")});
    cancelarAoFechar(qrCOB);

    // The widgets must exist before the key handler is installed, because tecla refers to btGRA,
    // btCAN and btFEC.
    montar();
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return tecla(e); });
}

TfmCADCOBERTURAS::~TfmCADCOBERTURAS() = default;

// The insemination twin differs only in passing inseminacao true.
TfmCADINSEMINACOES::TfmCADINSEMINACOES(Consulta *qrCOB_, QWidget *pai) : TfmCADCOBERTURAS(qrCOB_, true, pai) {}

// Creates every widget in both modes and hides the ones the mode does not use. Pointers are
// therefore never null for the connections and updates that follow.
void TfmCADCOBERTURAS::montar()
{
    auto *pnCAD = CriarWidget<QWidget>(this, "pnCAD");
    auto *grade = new QGridLayout(pnCAD);

    // ---- female ----
    cbANI = CriarWidget<QComboBox>(pnCAD, "cbANI");
    // The female's code combo uses a font 4 points larger than the default; for example, 9 pt
    // becomes 13 pt.
    QFont grande = cbANI->font();
    grande.setPointSize(grande.pointSize() + 4);
    cbANI->setFont(grande);
    cbANI->setMinimumWidth(180);
    cbNome = CriarWidget<QComboBox>(pnCAD, "cbNome");
    btPESQ1 = CriarBotao(pnCAD, "btPESQ1", QStringLiteral("..."));
    edCOD = CriarEditLeitura(pnCAD, "edCOD");
    lbINA = CriarWidget<QLabel>(pnCAD, "lbINA");
    edNOME = CriarEditLeitura(pnCAD, "edNOME");
    edCATA = CriarEditLeitura(pnCAD, "edCATA");
    grade->addWidget(CriarRotulo(pnCAD, "lbANI", TextoIdioma(64), cbANI), 0, 0);
    grade->addWidget(cbANI, 1, 0);
    // cbANI and edCOD share cell (1,0), and only one is shown at a time. definirSomenteConsulta
    // swaps them, and hideEvent swaps them back.
    grade->addWidget(edCOD, 1, 0);
    grade->addWidget(btPESQ1, 1, 1);
    grade->addWidget(lbINA, 1, 2);
    // The name column holds the read-only edNOME for inseminations and the editable cbNome combo
    // for coverings. The label text is RotuloBrinco when it is set, otherwise text 304.
    grade->addWidget(CriarRotulo(pnCAD, "lbNome", RotuloBrinco.isEmpty() ? TextoIdioma(304) : RotuloBrinco,
                                 m_inseminacao ? static_cast<QWidget *>(edNOME) : cbNome), 0, 3);
    grade->addWidget(m_inseminacao ? static_cast<QWidget *>(edNOME) : cbNome, 1, 3);
    grade->addWidget(CriarRotulo(pnCAD, "lbCATA", TextoIdioma(84), edCATA), 0, 4);
    grade->addWidget(edCATA, 1, 4);
    edCOD->hide();
    (m_inseminacao ? static_cast<QWidget *>(cbNome) : edNOME)->hide();
    // The female's category is shown only for inseminations. lbCATA is found by the name given
    // when it was created.
    if (!m_inseminacao) {
        edCATA->hide();
        pnCAD->findChild<QLabel *>(QStringLiteral("lbCATA"))->hide();
    }

    // ---- current covering ----
    auto *gbATU = new QGroupBox(TextoIdioma(821) + QLatin1Char(':'), pnCAD);
    gbATU->setObjectName(QStringLiteral("gbATU"));
    auto *atu = new QGridLayout(gbATU);
    edDTCOB1 = CriarEdit(gbATU, "edDTCOB1");
    edDTCOB1->setInputMask(MascaraData);
    // The date box is coloured as mandatory, matching its obrigatorio binding below.
    ColorirEdit(edDTCOB1, CorObrigatorio);
    edHRCOB1 = CriarEdit(gbATU, "edHRCOB1");
    edHRCOB1->setInputMask(MascaraHora);
    edDTCIO1 = CriarEdit(gbATU, "edDTCIO1");
    edDTCIO1->setInputMask(MascaraData);
    edHRCIO1 = CriarEdit(gbATU, "edHRCIO1");
    edHRCIO1->setInputMask(MascaraHora);
    edIDADE1 = CriarEditLeitura(gbATU, "edIDADE1");
    edCOBNRO = CriarEditLeitura(gbATU, "edCOBNRO");
    // Six fields give six columns. The age and number are read-only and filled by calcularIdade
    // and sairData.
    colocarCobertura(gbATU, atu, {edDTCOB1, edHRCOB1, edDTCIO1, edHRCIO1, edIDADE1, edCOBNRO});
    // The group spans the five columns of the outer grid.
    grade->addWidget(gbATU, 2, 0, 1, 5);

    // ---- previous covering ----
    auto *gbANT = new QGroupBox(TextoIdioma(819) + QLatin1Char(':'), pnCAD);
    gbANT->setObjectName(QStringLiteral("gbANT"));
    auto *ant = new QGridLayout(gbANT);
    // The previous covering's boxes are read-only and unbound; only atualizarAnterior fills them.
    edDTCOB2 = CriarEditLeitura(gbANT, "edDTCOB2");
    edHRCOB2 = CriarEditLeitura(gbANT, "edHRCOB2");
    edDTCIO2 = CriarEditLeitura(gbANT, "edDTCIO2");
    edHRCIO2 = CriarEditLeitura(gbANT, "edHRCIO2");
    edIDADE2 = CriarEditLeitura(gbANT, "edIDADE2");
    colocarCobertura(gbANT, ant, {edDTCOB2, edHRCOB2, edDTCIO2, edHRCIO2, edIDADE2});
    // Coverings hide the previous covering's age. Its label name "lbIDADE2" is derived by
    // colocarCobertura.
    if (!m_inseminacao) {
        edIDADE2->hide();
        gbANT->findChild<QLabel *>(QStringLiteral("lbIDADE2"))->hide();
    }
    grade->addWidget(gbANT, 3, 0, 1, 5);

    // ---- bull ----
    const CampoEscolha touro =
        colocarEscolha(pnCAD, grade, 4, {"cbTOU", "btPESQ2", "edREG", "lbTOU"}, TextoIdioma(206));
    // The bull uses grid rows 4 and 5. His category goes in column 4 of the same rows.
    cbTOU = touro.combo;
    btPESQ2 = touro.botao;
    edREG = touro.exibicao;
    edCATT = CriarEditLeitura(pnCAD, "edCATT");
    grade->addWidget(CriarRotulo(pnCAD, "lbCATT", TextoIdioma(84), edCATT), 4, 4);
    grade->addWidget(edCATT, 5, 4);

    // ---- inseminator (inseminations only) ----
    const CampoEscolha inseminador =
        colocarEscolha(pnCAD, grade, 6, {"cbFUN", "btPESQ3", "edFUN", "lbFUN"}, TextoIdioma(208));
    // The inseminator uses rows 6 and 7 and is shown only for inseminations.
    cbFUN = inseminador.combo;
    btPESQ3 = inseminador.botao;
    edFUN = inseminador.exibicao;
    for (QWidget *w : std::initializer_list<QWidget *>{cbFUN, btPESQ3, edFUN, inseminador.rotulo})
        w->setVisible(m_inseminacao);
    // The inseminator picker opens the TfmFUNCIONARIOS window, so it is enabled only when that
    // window is available.
    btPESQ3->setEnabled(RegistroJanelas::global().disponivel(QStringLiteral("TfmFUNCIONARIOS")));
    Colorir(pnCAD, CorCadastro);

    btGRA = CriarBotao(this, "btGRA", TextoIdioma(2));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    btFEC = CriarBotao(this, "btFEC", TextoIdioma(102));
    // The close button stays hidden until definirSomenteConsulta shows it.
    btFEC->hide();
    empilharFuncoes(pnCAD, {btGRA, btCAN, btFEC});

    // The female, the date (mandatory), heat date and time, number and bull are bound in both
    // modes.
    QList<CampoLigado> tabela = {
        CampoAnimalLigado(qrANI_COB, true),
        {QStringLiteral("edDTCOB1"), QStringLiteral("DATA"), {.obrigatorio = true}},
        {QStringLiteral("edHRCOB1"), QStringLiteral("HORA")},
        {QStringLiteral("edDTCIO1"), QStringLiteral("DATACIO")},
        {QStringLiteral("edHRCIO1"), QStringLiteral("HORACIO")},
        {QStringLiteral("edCOBNRO"), QStringLiteral("NROCOBERTURA")},
        CampoAnimalLigado(qrTOU, false, QStringLiteral("cbTOU"), QStringLiteral("FG_ID_TOURO")),
    };
    // Inseminations also store the age, plus the inseminator: his key is kept and his LOGIN is
    // shown. Coverings instead bind cbNome to FG_ID_ANIMAL through the females' names, so picking
    // by name sets the same column as cbANI.
    if (m_inseminacao) {
        tabela.append({QStringLiteral("edIDADE1"), QStringLiteral("IDADE")});
        tabela.append({QStringLiteral("cbFUN"), QStringLiteral("FG_ID_FUNCIONARIO"),
                       {.referencia = qrFUN, .chaveReferencia = QStringLiteral("ID_FUNCIONARIO"),
                        .exibicaoReferencia = QStringLiteral("LOGIN")}});
    } else {
        tabela.append({QStringLiteral("cbNome"), QStringLiteral("FG_ID_ANIMAL"),
                       {.referencia = qrANI_COB, .chaveReferencia = QStringLiteral("ID_ANIMAL"),
                        .exibicaoReferencia = QStringLiteral("NOME")}});
    }
    ligarCampos(qrCOB, tabela);
    // The age and number are set read-only again after binding, because only calcularIdade and
    // sairData fill them.
    edIDADE1->setReadOnly(true);
    edCOBNRO->setReadOnly(true);

    // The binding writes the row first (connected before), then the rules run.
    for (QComboBox *cb : {cbANI, cbNome}) {
        // activated fires only on a user choice. Loading the fields therefore never runs
        // femeaEscolhida and its questions.
        connect(cb, &QComboBox::activated, this, [this] { femeaEscolhida(); });
    }
    // currentIndexChanged also fires when campos()->carregar loads the row, so the display boxes
    // follow every change.
    connect(cbTOU, &QComboBox::currentIndexChanged, this, [this] { atualizarTouro(); });
    connect(cbFUN, &QComboBox::currentIndexChanged, this, [this] { atualizarInseminador(); });
    connect(cbANI, &QComboBox::currentIndexChanged, this, [this] { atualizarFemea(); });
    connect(btPESQ1, &QPushButton::clicked, this, &TfmCADCOBERTURAS::pesquisarFemea);
    connect(btPESQ2, &QPushButton::clicked, this, &TfmCADCOBERTURAS::pesquisarTouro);
    connect(btPESQ3, &QPushButton::clicked, this, &TfmCADCOBERTURAS::pesquisarInseminador);
    connect(btGRA, &QPushButton::clicked, this, &TfmCADCOBERTURAS::gravar);
    connect(btCAN, &QPushButton::clicked, this, &TfmCADCOBERTURAS::cancelar);
    desligarDuranteEscolha({btGRA, btCAN});
    connect(btFEC, &QPushButton::clicked, this, &QDialog::reject);
    // The date box's focus-out is watched in eventFilter to run sairData.
    edDTCOB1->installEventFilter(this);
}

// The keys run the same actions as the buttons. F1 saves and F2 cancels, as the header lists.
bool TfmCADCOBERTURAS::tecla(QKeyEvent *e)
{
    return TeclasF1F2(e, AcaoDoBotao(btGRA, [this] { gravar(); }), AcaoDoBotao(btCAN, [this] { cancelar(); }),
                      AcaoDoBotao(btFEC, [this] { reject(); }, false));
}

// The check runs only for a new row whose date box is still enabled (a repeat disables it), while
// not cancelling, not already inside sairData (its messages move the focus) and while visible. A
// date already checked and still valid is not checked again: leaving 10/03 a second time unchanged
// asks nothing.
bool TfmCADCOBERTURAS::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == edDTCOB1 && evento->type() == QEvent::FocusOut && m_nova && edDTCOB1->isEnabled()
        && !CancelandoEdicao && !m_verificando && isVisible()) {
        // Leaving the date to the cancel button must not ask anything.
        auto *foco = QApplication::focusWidget();
        // The date is read from the row's DATA rather than from the box text.
        const QDate data = qrCOB->valor(QStringLiteral("DATA")).toDate();
        if (foco != btCAN && (m_dataVerificada != data || !data.isValid()))
            sairData();
    }
    // The event is always passed on, so the base class also sees the focus change.
    return EditorRegistro::eventFilter(objeto, evento);
}

// A null FG_ID_ANIMAL becomes 0, and every caller treats a value of 0 or less as no female.
int TfmCADCOBERTURAS::femea() const
{
    const QVariant v = qrCOB->valor(QStringLiteral("FG_ID_ANIMAL"));
    return v.isNull() ? 0 : v.toInt();
}

// The dialog may be shown many times, so the per-showing state is reset here. m_nova is taken from
// qrCOB's state, so the caller must put qrCOB into insert or edit first.
void TfmCADCOBERTURAS::showEvent(QShowEvent *evento)
{
    CancelandoEdicao = false;
    m_nova = qrCOB->estado() == Consulta::Inserindo;
    m_numeracao = NumeracaoCobertura{};
    m_dataVerificada = QDate();
    // In view-only mode the buttons keep the layout that definirSomenteConsulta gave them.
    if (!m_somenteConsulta) {
        btGRA->show();
        btCAN->show();
        btFEC->hide();
        btGRA->setEnabled(true);
    }
    // The female and the date can be changed only on a new row.
    cbANI->setEnabled(m_nova);
    cbNome->setEnabled(m_nova);
    btPESQ1->setEnabled(m_nova);
    edDTCOB1->setEnabled(m_nova);

    // A new covering offers live bulls only; an existing one shows its bull
    // whatever became of him. Inseminations offer every male (semen of a dead
    // or sold bull may still be used).
    qrTOU->definirFiltro(m_nova && !m_inseminacao
                             ? CondicaoAnimalAtivo(u"T"_qs)
                             : QString());
    // On the first showing each look-up is opened, and on later ones it is refreshed. An error is
    // reported for that look-up and the loop goes on.
    for (Consulta *c : {qrANI_COB, qrTOU, qrFUN})
        if (c->ativa() ? !c->atualizar() : !c->abrir())
            TratarErroBD(c->ultimoErro(), c);
    // The fields are loaded after the look-ups are fresh, so the combos can find the row's keys.
    campos()->carregar();
    if (m_nova) {
        // A new row with no date gets today.
        if (qrCOB->nulo(QStringLiteral("DATA")))
            qrCOB->definirValor(QStringLiteral("DATA"), QDate::currentDate());
        cbANI->setFocus();
    }
    // The age is computed first, because for an insemination it is written into IDADE before the
    // boxes are updated.
    calcularIdade();
    atualizarFemea();
    atualizarTouro();
    atualizarInseminador();
    atualizarAnterior();
    EditorRegistro::showEvent(evento);
}

// hideEvent undoes definirSomenteConsulta. Once m_somenteConsulta is false, the next showEvent
// also restores the save and cancel buttons.
void TfmCADCOBERTURAS::hideEvent(QHideEvent *evento)
{
    // A window kept for another use starts editable again.
    if (m_somenteConsulta) {
        m_somenteConsulta = false;
        edCOD->hide();
        cbANI->show();
        btPESQ1->show();
        lbINA->clear();
    }
    EditorRegistro::hideEvent(evento);
}

// The list calls this before showing, so showEvent sees m_somenteConsulta set and leaves these
// buttons alone.
void TfmCADCOBERTURAS::definirSomenteConsulta(const QString &codigo, const QDate &nascimento)
{
    m_somenteConsulta = true;
    btGRA->hide();
    btCAN->hide();
    btFEC->show();
    edCOD->setText(codigo);
    edCOD->show();
    cbANI->hide();
    cbNome->setEnabled(false);
    btPESQ1->hide();
    lbINA->setText(QStringLiteral("(") + TextoIdioma(105) + QStringLiteral(")"));
    // An insemination shows its stored IDADE. A covering computes the age from the given birth
    // date and the covering's DATA.
    const QString idade = m_inseminacao ? qrCOB->valor(QStringLiteral("IDADE")).toString()
                                        : TextoIdade(nascimento, qrCOB->valor(QStringLiteral("DATA")).toDate());
    edIDADE1->setText(idade);
}

// Skipped in view-only mode, where definirSomenteConsulta already filled the age, and for an
// existing insemination.
void TfmCADCOBERTURAS::calcularIdade()
{
    if (m_somenteConsulta)
        return;
    if (m_inseminacao && !m_nova)
        return;   // an existing insemination shows its stored age
    QDate nascimento;
    if (const int id = femea(); id > 0) {
        // The look-up's current row is saved and restored, so the search leaves qrANI_COB where it
        // was.
        const int antes = qrANI_COB->linhaAtual();
        if (qrANI_COB->localizar(QStringLiteral("ID_ANIMAL"), id))
            nascimento = qrANI_COB->valor(QStringLiteral("DATA_NASCIMENTO")).toDate();
        qrANI_COB->irPara(antes);
    }
    // With no female, or one not in the look-up, nascimento stays invalid.
    const QString idade = TextoIdade(nascimento, qrCOB->valor(QStringLiteral("DATA")).toDate());
    // An insemination being edited stores the age in IDADE, null when empty, so it is saved with
    // the row. Otherwise the age is only shown.
    if (m_inseminacao && qrCOB->editando())
        qrCOB->definirValor(QStringLiteral("IDADE"), idade.isEmpty() ? QVariant() : QVariant(idade));
    else
        edIDADE1->setText(idade);
}

// The name and category stay blank when there is no female or she is not in the look-up. The
// look-up lists active females only.
void TfmCADCOBERTURAS::atualizarFemea()
{
    QString nome, categoria;
    if (const int id = femea(); id > 0 && qrANI_COB->localizar(QStringLiteral("ID_ANIMAL"), id)) {
        nome = qrANI_COB->valor(QStringLiteral("NOME")).toString();
        categoria = qrANI_COB->valor(QStringLiteral("CODCATEG")).toString();
    }
    edNOME->setText(nome);
    edCATA->setText(categoria);
}

// The bull's name and category come from qrTOU. They stay blank when no bull is set or he is
// filtered out of the list.
void TfmCADCOBERTURAS::atualizarTouro()
{
    QString nome, categoria;
    const QVariant touro = qrCOB->valor(QStringLiteral("FG_ID_TOURO"));
    if (!touro.isNull() && qrTOU->localizar(QStringLiteral("ID_ANIMAL"), touro)) {
        nome = qrTOU->valor(QStringLiteral("NOME")).toString();
        categoria = qrTOU->valor(QStringLiteral("CATEGORIA")).toString();
    }
    edREG->setText(nome);
    edCATT->setText(categoria);
}

// Looked up by the row's FG_ID_FUNCIONARIO. The box shows NOME, whereas the combo shows LOGIN.
void TfmCADCOBERTURAS::atualizarInseminador()
{
    QString nome;
    const QVariant f = qrCOB->valor(QStringLiteral("FG_ID_FUNCIONARIO"));
    if (!f.isNull() && qrFUN->localizar(QStringLiteral("ID_FUNCIONARIO"), f))
        nome = qrFUN->valor(QStringLiteral("NOME")).toString();
    edFUN->setText(nome);
}

// Reads the female's latest covering. On a read error the message is shown and the boxes keep
// their previous text.
void TfmCADCOBERTURAS::atualizarAnterior()
{
    CoberturaAnterior a;
    if (const int id = femea(); id > 0) {
        QString erro;
        const auto lida = LerCoberturaAnterior(qrCOB->banco(), id, &erro);
        if (!lida) {
            MostrarErro(erro);
            return;
        }
        a = *lida;
        // An existing covering's previous one is the one before it.
        if (!m_nova && a.existe && a.data == qrCOB->valor(QStringLiteral("DATA")).toDate())
            a = CoberturaAnterior{};
    }
    edDTCOB2->setText(TextoDataCaixa(a.data));
    edHRCOB2->setText(textoHora(a.hora));
    edDTCIO2->setText(TextoDataCaixa(a.dataCio));
    edHRCIO2->setText(textoHora(a.horaCio));
    edIDADE2->setText(a.idade);
}

// Runs only on a new row, outside a cancel, with a female set. The earlier check is cleared, so
// the date is checked again for this female.
void TfmCADCOBERTURAS::femeaEscolhida()
{
    if (!m_nova || CancelandoEdicao || femea() <= 0)
        return;
    m_dataVerificada = QDate();
    m_numeracao = NumeracaoCobertura{};
    calcularIdade();
    atualizarFemea();
    if (!m_inseminacao) {
        QString erro;
        // The weight check applies only to coverings, and only when the reproduction parameters
        // are read and enable controlePorPeso. A failed read of the parameters skips it.
        const auto parametros = ServicoCoberturas(qrCOB->banco()).LerParametrosReproducao();
        if (parametros && parametros->controlePorPeso) {
            const auto peso = LerPesoFemea(qrCOB->banco(), femea(), &erro);
            if (!peso) {
                MostrarErro(erro);
                return;
            }
            // When the weight calls for it, message 108 shows the last weight with two decimals.
            // Any answer other than yes keeps the female in the row, returns focus to her and
            // skips the previous covering.
            if (PerguntarPesoReprodutivo(peso->pesoRaca, peso->ultimoPeso)) {
                const QString ultimo = peso->ultimoPeso.isNull() ? QString() : FormatarReal(peso->ultimoPeso.toDouble(), 2, true);
                if (MostrarMensagem(true, 108, ultimo) != RespostaSim) {
                    cbANI->setFocus();
                    return;
                }
            }
        }
    }
    atualizarAnterior();
    edDTCOB1->setFocus();
}

// The m_verificando guard is set here and restored to false on every return by
// QScopedValueRollback. It stops the focus changes caused by the messages from running the check
// again.
bool TfmCADCOBERTURAS::sairData()
{
    if (!m_nova || m_verificando)
        return true;
    const QScopedValueRollback guarda(m_verificando, true);

    const QDate data = qrCOB->valor(QStringLiteral("DATA")).toDate();
    // An empty or invalid date gets message 12 and keeps the focus in the date box.
    if (!data.isValid()) {
        MostrarMensagem(false, 12);
        edDTCOB1->setFocus();
        return false;
    }
    calcularIdade();
    QString erro;
    // The female's covering facts are read fresh, and VerificarDataCobertura decides between a
    // refusal, questions and numbering.
    const auto fatos = LerFatosCobertura(qrCOB->banco(), femea(), &erro);
    if (!fatos) {
        MostrarErro(erro);
        return false;
    }
    const VerificacaoDataCobertura v = VerificarDataCobertura(*fatos, data);
    if (v.recusa) {
        MostrarMensagem(false, v.recusa);
        // On refusal 115 the date is also reset to today.
        if (v.recusa == 115)
            qrCOB->definirValor(QStringLiteral("DATA"), QDate::currentDate());
        edDTCOB1->setFocus();
        return false;
    }
    // A pregnant female is served only when the user says so (her pregnant
    // covering stays pregnant); then a repeat on an open covering is asked.
    if ((v.perguntarPrenhe && MostrarMensagem(true, 1074) != RespostaSim)
        || (v.perguntarRepeticao && MostrarMensagem(true, 53) != RespostaSim)) {
        qrCOB->definirValor(QStringLiteral("FG_ID_ANIMAL"), QVariant());
        m_numeracao = NumeracaoCobertura{};
        m_dataVerificada = QDate();
        atualizarFemea();
        atualizarAnterior();
        cbANI->setFocus();
        return false;
    }
    // The accepted numbering and date are kept for gravar, and the number is written to
    // NROCOBERTURA.
    m_numeracao = v.numeracao;
    m_dataVerificada = data;
    qrCOB->definirValor(QStringLiteral("NROCOBERTURA"), m_numeracao.numero);
    // A repeat disables the date box, so the date its number was computed for cannot change.
    // gravar and cancelar enable it again.
    if (m_numeracao.repeticao)
        edDTCOB1->setEnabled(false);
    if (!m_inseminacao)
        cbTOU->setFocus();
    return true;
}

// For a new row whose date was not checked, or changed since its check, sairData runs first. The
// facts are then read again, since they may have changed after the date was checked.
bool TfmCADCOBERTURAS::gravar()
{
    if (!prontoParaGravar(*qrCOB, [this] { return femea(); }, cbANI))
        return false;
    const QDate data = qrCOB->valor(QStringLiteral("DATA")).toDate();
    if (m_nova && (m_dataVerificada != data || !data.isValid()) && !sairData())
        return false;

    QString erro;
    const auto fatos = LerFatosCobertura(qrCOB->banco(), femea(), &erro);
    if (!fatos) {
        MostrarErro(erro);
        return false;
    }
    const CoberturaAGravar c{femea(), data.isValid(), data, m_nova, m_inseminacao};
    if (const unsigned recusa = RecusaGravarCobertura(*fatos, c, QDate::currentDate())) {
        MostrarMensagem(false, recusa);
        // Refusal 42 enables the date box again, and refusal 13 resets the date to today. Refusal
        // 11 sends the focus to the female; every other refusal sends it to the date.
        if (recusa == 42)
            edDTCOB1->setEnabled(true);
        if (recusa == 13)
            qrCOB->definirValor(QStringLiteral("DATA"), QDate::currentDate());
        (recusa == 11 ? static_cast<QWidget *>(cbANI) : edDTCOB1)->setFocus();
        return false;
    }
    // Inseminations are saved with TIPO '1'. A new insemination also gets CONTROLE '0'.
    if (m_inseminacao) {
        qrCOB->definirValor(QStringLiteral("TIPO"), QStringLiteral("1"));
        if (m_nova)
            qrCOB->definirValor(QStringLiteral("CONTROLE"), QStringLiteral("0"));
    }

    bool gravou = false;
    // A new row is saved by the covering service with the numbering from sairData and the checked
    // date, inside gravarPeloServico.
    if (m_nova) {
        ServicoCoberturas servico(qrCOB->banco());
        const ResultadoServico r = gravarPeloServico(
            *qrCOB,
            [this, &servico, data](const PostarLinha &postar) {
                return servico.GravarCoberturaNumerada(femea(), m_numeracao, postar, data);
            },
            [&servico] { return servico.ultimoErro(); });
        gravou = r == ResultadoServico::Gravou;
        // The Encerrou result returns at once, with nothing else reset.
        if (r == ResultadoServico::Encerrou)
            return false;
        if (!gravou && MensagemDoTexto(servico.ultimoErro())) {
            // Another desk served the female since her date was typed: the
            // number is read again when the date is confirmed.
            m_dataVerificada = QDate();
            m_numeracao = NumeracaoCobertura{};
            edDTCOB1->setEnabled(true);
            edDTCOB1->setFocus();
            return false;
        }
        // The save button is disabled, so the pending row cannot be posted again until it is
        // handled.
        if (!gravou) {
            // The row may have been taken into the buffer: it stays pending
            // for the user to correct or cancel.
            btGRA->setEnabled(false);
            cbANI->setFocus();
            return false;
        }
    } else {
        // An existing row is saved directly. When falhaAoGravar returns false, the save button is
        // disabled.
        gravou = GravarRegistro(*qrCOB);
        if (!gravou) {
            if (!falhaAoGravar(*qrCOB, qrCOB->ultimoErro()))
                btGRA->setEnabled(false);
            return false;
        }
    }
    // The date box is enabled again, because sairData may have disabled it and the dialog is
    // reused.
    edDTCOB1->setEnabled(true);
    accept();
    return true;
}

// The date box is enabled before anything else, so it starts enabled at the next showing even when
// the cancel stops early.
void TfmCADCOBERTURAS::cancelar()
{
    edDTCOB1->setEnabled(true);
    // When descartarOuPerder returns true the dialog stays open. Otherwise it is closed, but only
    // if it is visible.
    if (descartarOuPerder(*qrCOB))
        return;
    if (isVisible())
        QDialog::reject();
}

// The int is turned back into a ChamadorPesquisaAnimal to pick the search condition. A cancelled
// picker gives null, so the method returns false and leaves id unchanged.
bool TfmCADCOBERTURAS::escolherAnimalDe(int chamador, int &id)
{
    const CondicaoPesquisaAnimal condicao = CondicaoDoChamador(ChamadorPesquisaAnimal(chamador));
    const QVariant escolhido = escolherAnimal(condicao.condicao, condicao.parametros);
    if (escolhido.isNull())
        return false;
    id = escolhido.toInt();
    return true;
}

// Only a new row being edited takes a female. The picked key is written straight into
// FG_ID_ANIMAL, then the same path as a combo choice follows.
void TfmCADCOBERTURAS::pesquisarFemea()
{
    if (!qrCOB->editando() || !m_nova)
        return;
    int id = 0;
    if (!escolherAnimalDe(int(ChamadorPesquisaAnimal::InseminacaoFemea), id))
        return;
    qrCOB->definirValor(QStringLiteral("FG_ID_ANIMAL"), id);
    femeaEscolhida();
}

// A bull can be changed on an existing row too, as long as it is being edited.
void TfmCADCOBERTURAS::pesquisarTouro()
{
    if (!qrCOB->editando())
        return;
    // Inseminations may use the semen of any male; a controlled mating needs a live bull.
    int id = 0;
    if (!escolherAnimalDe(int(m_inseminacao ? ChamadorPesquisaAnimal::InseminacaoTouro : ChamadorPesquisaAnimal::GestacaoTouro),
                        id))
        return;
    aplicarEscolha(qrTOU, QStringLiteral("FG_ID_TOURO"), id);
    atualizarTouro();
}

// The inseminator is picked in the employees window, and a cancelled pick changes nothing.
void TfmCADCOBERTURAS::pesquisarInseminador()
{
    if (!qrCOB->editando())
        return;
    const QVariant id = escolherNaLista(QStringLiteral("TfmFUNCIONARIOS"));
    if (id.isNull())
        return;
    aplicarEscolha(qrFUN, QStringLiteral("FG_ID_FUNCIONARIO"), id);
    atualizarInseminador();
}

// A failed refresh is reported, but the key is still written and the fields are loaded again.
void TfmCADCOBERTURAS::aplicarEscolha(Consulta *lista, const QString &coluna, const QVariant &id)
{
    if (!lista->atualizar())
        TratarErroBD(lista->ultimoErro(), lista);
    qrCOB->definirValor(coluna, id);
    campos()->carregar();
}

} // namespace bovanta
