/*
 * The filter window of the animal lists. The constructor builds eight code ranges, each with two
 * combo boxes, picker buttons and read-only edits showing descriptions, plus date, weight and gain
 * filters and the check boxes. Each show adapts the widgets to the list kind in TipoListagem,
 * resets dates and ranges, and reads the farm name and weight unit. imprimir re-reads lists a
 * failed server left empty, gathers the boxes with filtro(), lets recusado() refuse them, then
 * runs the report with the buttons disabled until it ends. The ckMAN tick is kept in the settings
 * file across windows.
 */
#include "reports/filtro/tfmlstani.h"

#include "reports/filtro/dialogosopcoes.h"
#include "reports/filtro/tiposreproducao.h"
#include "reports/relatorios/apoiojanelas.h"
#include "core/base/arquivoini.h"
#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/janelas/pesquisageral.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QValidator>
#include <QVBoxLayout>

#include <exception>

namespace bovanta {

// Weight unit the reports print: "Kg" until a window is shown, then whatever
// UnidadeRelatorioDoBanco reads on each show.
QString UnidadeRelatorio = QStringLiteral("Kg");

// Gives "Lb" only when the query opens, has a row and TIPO_PESO, trimmed, is exactly "L"; a failed
// query, no row or any other value gives "Kg".
QString UnidadeRelatorioDoBanco(const QString &conexao)
{
    Consulta q(conexao);
    q.definirSQL({QStringLiteral("SELECT TIPO_PESO FROM FAZENDAS")});
    if (q.abrir() && !q.vazia() && q.valor(QStringLiteral("TIPO_PESO")).toString().trimmed() == QLatin1String("L"))
        return QStringLiteral("Lb");
    return QStringLiteral("Kg");
}

namespace {

// Settings section and key under which the ckMAN tick is read by the constructor and written by
// done().
const QString SecaoIni = QStringLiteral("fmLSTANI");
const QString ChaveMan = QStringLiteral("ckMAN");

// The widget is owned by its Qt parent; the object name matters, since configurarTipo finds
// "labeGPD" by it.
template<typename T>
T *Novo(const QString &nome, QWidget *pai)
{
    auto *w = new T(pai);
    w->setObjectName(nome);
    return w;
}

// A named check box with its text and starting tick.
QCheckBox *Caixa(const QString &nome, const QString &texto, bool marcada, QWidget *pai)
{
    auto *c = Novo<QCheckBox>(nome, pai);
    c->setText(texto);
    c->setChecked(marcada);
    return c;
}

// The number boxes of the filter: digits and one decimal comma; a "." typed
// or pasted is the decimal comma. With sinal a leading minus may be there
// (it is put and taken away by SinalGanho, not typed in place).
class ValidadorNumeroFiltro : public QValidator
{
public:
    ValidadorNumeroFiltro(bool sinal, QObject *pai) : QValidator(pai), m_sinal(sinal) {}
    // The "." is swapped in place, so a pasted "12.5" becomes "12,5" before matching. Every part
    // of the pattern is optional, so an empty box is Acceptable; the weight boxes put "0" back on
    // editingFinished. With sinal "-3,5" passes and "1,2,3" is Invalid, which refuses the
    // keystroke or paste.
    State validate(QString &texto, int &) const override
    {
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
        static const QRegularExpression comSinal(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]*,?[0-9]*")));
        static const QRegularExpression semSinal(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]*,?[0-9]*")));
        return (m_sinal ? comSinal : semSinal).match(texto).hasMatch() ? Acceptable : Invalid;
    }

private:
    // Whether a leading minus is accepted (the gain boxes only).
    bool m_sinal;
};

// The daily-gain boxes: "-" puts a minus sign in front of the text, or takes
// it away when it is there; the key itself is not written.
class SinalGanho : public QObject
{
public:
    using QObject::QObject;

protected:
    // Acts only on line edits and on a key press whose text is "-". Returning true swallows the
    // key, so "12,5" becomes "-12,5" and a second "-" gives "12,5" back. Every other event goes on
    // to the base filter.
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *e = qobject_cast<QLineEdit *>(objeto);
        if (e && evento->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(evento)->text() == QLatin1String("-")) {
            const QString t = e->text();
            e->setText(t.startsWith(QLatin1Char('-')) ? t.mid(1) : QLatin1Char('-') + t);
            return true;
        }
        return QObject::eventFilter(objeto, evento);
    }
};

// Picker kind and title text of each range (the breed range has no picker kind).
struct Pesquisa
{
    // Kind passed to BTN_PESQUISAR; -1 makes pesquisar open the combo's own list instead.
    int tipo;
    // Number of the picker's title text, read through TextoIdioma.
    int titulo;
};

} // namespace

// qrLISTA is owned by the dialog and handed to the report, which fills it; perguntas comes from
// the connection.
TfmLSTANI::TfmLSTANI(const QString &conexao, QWidget *pai) : QDialog(pai), m_conexao(conexao)
{
    setObjectName(QStringLiteral("fmLSTANI"));
    qrLISTA = new Consulta(conexao, this);
    qrLISTA->setObjectName(QStringLiteral("qrLISTA"));
    perguntas = PerguntasDasJanelas(conexao, this);

    auto *corpo = new QWidget(this);
    auto *grade = new QGridLayout(corpo);
    // Builds one range: a group with start and end combos, "..." buttons and description edits,
    // named from the suffix ("FAZ" gives cbFAZ1, cbFAZ2, edFAZ1, edFAZ2), placed at linha, coluna
    // of the main grid.
    auto faixa = [&](FaixaJanela &f, const QString &sufixo, const QString &grupo, int texto, const QString &bt1,
                     const QString &bt2, int linha, int coluna) {
        f.grupo = Novo<QGroupBox>(grupo, corpo);
        f.grupo->setTitle(TextoIdioma(texto));
        auto *l = new QGridLayout(f.grupo);
        f.cb1 = Novo<QComboBox>(QStringLiteral("cb") + sufixo + QLatin1Char('1'), f.grupo);
        f.cb2 = Novo<QComboBox>(QStringLiteral("cb") + sufixo + QLatin1Char('2'), f.grupo);
        f.ed1 = Novo<QLineEdit>(QStringLiteral("ed") + sufixo + QLatin1Char('1'), f.grupo);
        f.ed2 = Novo<QLineEdit>(QStringLiteral("ed") + sufixo + QLatin1Char('2'), f.grupo);
        f.bt1 = Novo<QPushButton>(bt1, f.grupo);
        f.bt2 = Novo<QPushButton>(bt2, f.grupo);
        for (QLineEdit *e : {f.ed1, f.ed2}) {
            // The edits only show the description of the chosen code, so tabbing goes from combo
            // to combo.
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);   // never keeps the focus
        }
        for (QPushButton *b : {f.bt1, f.bt2}) {
            b->setText(QStringLiteral("..."));
            // Not autoDefault, so no picker button becomes the default button that Enter would
            // press.
            b->setAutoDefault(false);
            b->setFocusPolicy(Qt::NoFocus);
        }
        // Keeps each combo wide enough for eight characters, whatever its list holds.
        for (QComboBox *c : {f.cb1, f.cb2})
            c->setMinimumContentsLength(8);
        l->addWidget(f.cb1, 0, 0);
        l->addWidget(f.bt1, 0, 1);
        l->addWidget(f.ed1, 0, 2);
        l->addWidget(f.cb2, 1, 0);
        l->addWidget(f.bt2, 1, 1);
        l->addWidget(f.ed2, 1, 2);
        grade->addWidget(f.grupo, linha, coluna);
    };
    // Three columns, so that the window fits a laptop screen (1366 x 768):
    // the ranges, the traceability numbers and dates beside the last two,
    // then the weight filter and the check boxes.
    faixa(faz, QStringLiteral("FAZ"), QStringLiteral("gbFAZ"), 457, QStringLiteral("btPESQ_FAZ1"), QStringLiteral("btPESQ_FAZ2"), 0, 0);
    faixa(ani, QStringLiteral("ANI"), QStringLiteral("gbANI"), 64, QStringLiteral("btPESQ_ANI1"), QStringLiteral("btPESQ_ANI2"), 0, 1);
    faixa(loc, QStringLiteral("LOC"), QStringLiteral("gbLOC"), 82, QStringLiteral("btPESQ_LOC1"), QStringLiteral("btPESQ_LOC2"), 0, 2);
    faixa(lot, QStringLiteral("LOT"), QStringLiteral("gbLOT"), 81, QStringLiteral("btPESQ_LOT1"), QStringLiteral("btPESQ_LOT2"), 1, 0);
    faixa(cat, QStringLiteral("CAT"), QStringLiteral("gbCAT"), 84, QStringLiteral("btPESQ_CAT1"), QStringLiteral("btPESQ_CAT2"), 1, 1);
    faixa(reg, QStringLiteral("REG"), QStringLiteral("gbREG"), 19, QStringLiteral("btPESQ_REG1"), QStringLiteral("btPESQ_REG2"), 1, 2);
    // The breed buttons' object names are bt_PESQ_RAC1 and bt_PESQ_RAC2, unlike the other ranges.
    faixa(rac, QStringLiteral("RAC"), QStringLiteral("gbRAC"), 400, QStringLiteral("bt_PESQ_RAC1"), QStringLiteral("bt_PESQ_RAC2"), 2, 0);
    faixa(reb, QStringLiteral("REB"), QStringLiteral("gbRebanho"), 117, QStringLiteral("btPESQ_REB1"), QStringLiteral("btPESQ_REB2"), 2, 1);
    // Animals are typed or picked by their internal number (a herd is too
    // large for a drop-down list); the edit beside shows the animal's
    // management name, which the range binds with ckMAN ticked.
    for (const auto &[c, e] : {std::pair{ani.cb1, ani.ed1}, std::pair{ani.cb2, ani.ed2}}) {
        // Editable, since animal numbers are typed; these combos get no list from preencher.
        c->setEditable(true);
        connect(c, &QComboBox::editTextChanged, e, [this, e = e](const QString &texto) {
            // Each change of the text looks the animal up on the connection; no animal leaves the
            // name edit empty.
            const std::optional<AnimalFaixa> a = AnimalDaFaixa(m_conexao, texto.trimmed());
            e->setText(a ? a->nome : QString());
        });
    }

    // Traceability numbers, birth and registration dates.
    auto *gbSIS = Novo<QGroupBox>(QStringLiteral("gbSIS"), corpo);
    gbSIS->setTitle(TextoIdioma(1));
    auto *sis = new QHBoxLayout(gbSIS);
    Edit1 = Novo<QLineEdit>(QStringLiteral("Edit1"), gbSIS);
    Edit2 = Novo<QLineEdit>(QStringLiteral("Edit2"), gbSIS);
    // Traceability numbers take at most 15 characters.
    Edit1->setMaxLength(15);
    Edit2->setMaxLength(15);
    sis->addWidget(Edit1);
    sis->addWidget(Edit2);
    auto *numerosEDatas = new QVBoxLayout;
    // The numbers and dates stack in the grid's cell (2, 2), beside the breed and herd ranges.
    grade->addLayout(numerosEDatas, 2, 2);
    numerosEDatas->addWidget(gbSIS);

    auto *gbDATAS = new QWidget(corpo);
    auto *datas = new QGridLayout(gbDATAS);
    checkNascimento = Caixa(QStringLiteral("checkNascimento"), TextoIdioma(126), false, gbDATAS);
    checkCadastro = Caixa(QStringLiteral("checkCadastro"), TextoIdioma(303), false, gbDATAS);
    dtINI = NovoSeletorData(QStringLiteral("dtINI"), gbDATAS);
    dtFIM = NovoSeletorData(QStringLiteral("dtFIM"), gbDATAS);
    dtCAD1 = NovoSeletorData(QStringLiteral("dtCAD1"), gbDATAS);
    dtCAD2 = NovoSeletorData(QStringLiteral("dtCAD2"), gbDATAS);
    datas->addWidget(checkNascimento, 0, 0);
    datas->addWidget(dtINI, 0, 1);
    datas->addWidget(dtFIM, 0, 2);
    datas->addWidget(checkCadastro, 1, 0);
    datas->addWidget(dtCAD1, 1, 1);
    datas->addWidget(dtCAD2, 1, 2);
    // The date pickers stay disabled until their check box is ticked; the toggled connections
    // below enable them in pairs.
    for (QDateEdit *d : {dtINI, dtFIM, dtCAD1, dtCAD2})
        d->setEnabled(false);
    connect(checkNascimento, &QCheckBox::toggled, this, [this](bool m) { dtINI->setEnabled(m); dtFIM->setEnabled(m); });
    connect(checkCadastro, &QCheckBox::toggled, this, [this](bool m) { dtCAD1->setEnabled(m); dtCAD2->setEnabled(m); });
    numerosEDatas->addWidget(gbDATAS);

    // Weight filter.
    gbPES = Novo<QGroupBox>(QStringLiteral("gbPES"), corpo);
    // This title is a fixed text, not one read through TextoIdioma; GTA replaces it in
    // configurarTipo.
    gbPES->setTitle(QStringLiteral("Intervalos"));
    auto *pes = new QGridLayout(gbPES);
    ckPESO = Caixa(QStringLiteral("ckPESO"), TextoIdioma(624), false, gbPES);
    dtPES1 = NovoSeletorData(QStringLiteral("dtPES1"), gbPES);
    dtPES2 = NovoSeletorData(QStringLiteral("dtPES2"), gbPES);
    edPES1 = Novo<QLineEdit>(QStringLiteral("edPES1"), gbPES);
    edPES2 = Novo<QLineEdit>(QStringLiteral("edPES2"), gbPES);
    edGPD1 = Novo<QLineEdit>(QStringLiteral("edGPD1"), gbPES);
    edGPD2 = Novo<QLineEdit>(QStringLiteral("edGPD2"), gbPES);
    // One sign filter, owned by the dialog, serves both gain boxes.
    auto *sinal = new SinalGanho(this);
    for (QLineEdit *e : {edPES1, edPES2, edGPD1, edGPD2}) {
        const bool ganho = e == edGPD1 || e == edGPD2;
        e->setMaxLength(10);
        // Only the gain boxes accept a minus; the validator is parented to its edit.
        e->setValidator(new ValidadorNumeroFiltro(ganho, e));
        if (ganho)
            e->installEventFilter(sinal);
    }
    // Starting ends: weight 0 to 0 and gain -9999 to 9999; pesoMarcado(false) below then makes the
    // upper weight 9999.
    edPES1->setText(QStringLiteral("0"));
    edPES2->setText(QStringLiteral("0"));
    edGPD1->setText(QStringLiteral("-9999"));
    edGPD2->setText(QStringLiteral("9999"));
    auto *lbPER = new QLabel(TextoIdioma(415), gbPES);
    lbPES = Novo<QLabel>(QStringLiteral("lbPES"), gbPES);
    lbKG = Novo<QLabel>(QStringLiteral("lbKG"), gbPES);
    lbKG->setText(QStringLiteral("Kg"));
    auto *labeGPD = Novo<QLabel>(QStringLiteral("labeGPD"), gbPES);
    labeGPD->setText(TextoIdioma(688));
    cbCOB = Novo<QComboBox>(QStringLiteral("cbCOB"), gbPES);
    // The index of the chosen item goes to the filter's cobertura; the box starts hidden.
    cbCOB->addItems({TextoIdioma(478), TextoIdioma(215) + QLatin1Char('s'), QStringLiteral("Todas")});
    cbCOB->hide();
    // Buddies, so each label's shortcut moves focus to the first box of its row.
    lbPER->setBuddy(dtPES1);
    lbPES->setBuddy(edPES1);
    labeGPD->setBuddy(edGPD1);
    pes->addWidget(ckPESO, 0, 0, 1, 4);
    pes->addWidget(lbPER, 1, 0);
    pes->addWidget(dtPES1, 1, 1);
    pes->addWidget(dtPES2, 1, 2);
    pes->addWidget(lbPES, 2, 0);
    pes->addWidget(edPES1, 2, 1);
    pes->addWidget(edPES2, 2, 2);
    pes->addWidget(lbKG, 2, 3);
    pes->addWidget(labeGPD, 3, 0);
    pes->addWidget(edGPD1, 3, 1);
    pes->addWidget(edGPD2, 3, 2);
    pes->addWidget(cbCOB, 4, 1, 1, 2);
    // clicked, not toggled: a setChecked made by code does not call pesoMarcado, so configurarTipo
    // and showEvent call it themselves after ticking.
    connect(ckPESO, &QCheckBox::clicked, this, &TfmLSTANI::pesoMarcado);
    // The weight filter starts unticked, with its boxes disabled.
    pesoMarcado(false);
    // An emptied weight box goes back to "0" when editing ends.
    connect(edPES1, &QLineEdit::editingFinished, this, [this] { if (edPES1->text().isEmpty()) edPES1->setText(QStringLiteral("0")); });
    connect(edPES2, &QLineEdit::editingFinished, this, [this] { if (edPES2->text().isEmpty()) edPES2->setText(QStringLiteral("0")); });
    grade->addWidget(gbPES, 3, 0);

    // Check boxes.
    auto *caixas = new QWidget(corpo);
    auto *cx = new QGridLayout(caixas);
    // Moves the given check boxes into a titled group. Groups 0 to 2 fill row 0 and groups 3 and 4
    // fill row 1, columns 0 and 1, leaving cell (1, 2) for ckMAN.
    auto grupo = [&](const QString &nome, int texto, std::initializer_list<QCheckBox *> lista, int linha) {
        auto *g = Novo<QGroupBox>(nome, caixas);
        g->setTitle(TextoIdioma(texto));
        auto *l = new QHBoxLayout(g);
        for (QCheckBox *c : lista) {
            c->setParent(g);
            l->addWidget(c);
        }
        // Two rows of groups under the ranges.
        cx->addWidget(g, linha / 3, linha % 3);
    };
    ckMACHO = Caixa(QStringLiteral("ckMACHO"), TextoIdioma(139), true, caixas);
    ckFEMEA = Caixa(QStringLiteral("ckFEMEA"), TextoIdioma(140), true, caixas);
    ckCORTE = Caixa(QStringLiteral("ckCORTE"), TextoIdioma(141), true, caixas);
    ckLEITE = Caixa(QStringLiteral("ckLEITE"), TextoIdioma(142), true, caixas);
    ckNASC = Caixa(QStringLiteral("ckNASC"), TextoIdioma(126), true, caixas);
    ckCOMP = Caixa(QStringLiteral("ckCOMP"), TextoIdioma(144), true, caixas);
    ckEXTE = Caixa(QStringLiteral("ckEXTE"), TextoIdioma(145), true, caixas);
    ckTRAN = Caixa(QStringLiteral("ckTRAN"), TextoIdioma(472), true, caixas);
    ckINATIVO = Caixa(QStringLiteral("ckINATIVO"), TextoIdioma(269), false, caixas);
    ckAPAR = Caixa(QStringLiteral("ckAPAR"), TextoIdioma(416), false, caixas);
    grupo(QStringLiteral("gbSEX"), 128, {ckMACHO, ckFEMEA}, 0);
    grupo(QStringLiteral("gbAPT"), 253, {ckCORTE, ckLEITE}, 1);
    grupo(QStringLiteral("gbTIP"), 259, {ckNASC, ckCOMP, ckEXTE, ckTRAN}, 2);
    grupo(QStringLiteral("gbINA"), 105, {ckINATIVO}, 3);
    grupo(QStringLiteral("gbAPA"), 336, {ckAPAR}, 4);
    // The tick left by the last window, true when the settings hold none.
    ckMAN = Caixa(QStringLiteral("ckMAN"), TextoIdioma(718), ArquivoIni(ArquivoConfiguracoes()).readBool(SecaoIni, ChaveMan, true), caixas);
    cx->addWidget(ckMAN, 1, 2);
    grade->addWidget(caixas, 3, 1, 1, 2);

    auto *pnFUN = Novo<QWidget>(QStringLiteral("pnFUN"), this);
    auto *fun = new QHBoxLayout(pnFUN);
    btIMP = Novo<QPushButton>(QStringLiteral("btIMP"), pnFUN);
    btIMP->setText(TextoIdioma(298));
    btIMP->setToolTip(TextoIdioma(290));
    btCAN = Novo<QPushButton>(QStringLiteral("btCAN"), pnFUN);
    // The "F2 - " prefix matches the key keyPressEvent maps to this button.
    btCAN->setText(QStringLiteral("F2 - ") + TextoIdioma(103));
    btCAN->setToolTip(TextoIdioma(103));
    btIMP->setAutoDefault(false);
    btCAN->setAutoDefault(false);
    fun->addStretch();
    fun->addWidget(btIMP);
    fun->addWidget(btCAN);
    ColorirPainel(pnFUN, CorFuncoes);
    // The FimRelatorio result is dropped here; only a direct call uses it.
    connect(btIMP, &QPushButton::clicked, this, [this] { imprimir(); });
    // Result 2 is neither Accepted (1) nor Rejected (0), telling the caller the user cancelled.
    connect(btCAN, &QPushButton::clicked, this, [this] { done(2); });

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(corpo);
    coluna->addWidget(pnFUN);

    // Each query gives id, code and description; lerLista uses the code (column 1) and description
    // (column 2) only.
    preencher(faz, QStringLiteral("SELECT ID_ORIGEM_DESTINO, CODIGO, NOME FROM ORIGEM_DESTINOS WHERE MOSTRAR_DADOS = 'S' ORDER BY CODIGO"));
    preencher(loc, QStringLiteral("SELECT ID_LOCAL, CODIGO, DESCRICAO FROM LOCAIS ORDER BY CODIGO"));
    preencher(lot, QStringLiteral("SELECT ID_LOTE, CODIGO, DESCRICAO FROM LOTES ORDER BY CODIGO"));
    preencher(cat, QStringLiteral("SELECT ID_CATEGORIA, CODIGO, DESCRICAO FROM CATEGORIAS ORDER BY CODIGO"));
    preencher(reg, QStringLiteral("SELECT ID_REGIME, CODIGO, DESCRICAO FROM REGIMES_ALIMENTARES ORDER BY CODIGO"));
    preencher(rac, QStringLiteral("SELECT ID_RACA, CODIGO, DESCRICAO FROM RACAS ORDER BY CODIGO"));
    preencher(reb, QStringLiteral("SELECT ID_REBANHO, CODIGO, DESCRICAO FROM REBANHOS ORDER BY CODIGO"));

    // Picker kind and title per range; the breed range has kind -1.
    const std::pair<FaixaJanela *, Pesquisa> pesquisas[] = {{&faz, {8, 474}}, {&ani, {0, 64}},  {&loc, {3, 82}},
                                                             {&lot, {4, 81}}, {&cat, {5, 84}},  {&reg, {6, 19}},
                                                             {&reb, {9, 117}}, {&rac, {-1, 400}}};
    for (const auto &[f, p] : pesquisas) {
        // Both properties sit on bt1 only; pesquisar reads them from bt1 for either end.
        f->bt1->setProperty("TipoPesquisa", p.tipo);
        f->bt1->setProperty("TituloPesquisa", p.titulo);
        connect(f->bt1, &QPushButton::clicked, this, [this, f = f] { pesquisar(*f, true); });
        connect(f->bt2, &QPushButton::clicked, this, [this, f = f] { pesquisar(*f, false); });
    }
}

TfmLSTANI::~TfmLSTANI() = default;

// Records the range and its query in m_listas so imprimir can read the list again. The index
// connections are made here once, so later re-reads through lerLista do not duplicate them.
void TfmLSTANI::preencher(FaixaJanela &f, const QString &sql)
{
    m_listas.append({&f, sql});
    lerLista(f, sql);
    for (const auto &[c, e] : {std::pair{f.cb1, f.ed1}, std::pair{f.cb2, f.ed2}})
        connect(c, &QComboBox::currentIndexChanged, e,
                [c = c, e = e](int i) { e->setText(c->itemData(i, Qt::UserRole + 1).toString()); });
}

// Empties both combos and puts a blank item at index 0, meaning no bound, even when the query
// fails. Each row then adds its code as text and data, and its description at UserRole + 1; a row
// (7, "003", "Pasto") gives item "003" with description "Pasto".
void TfmLSTANI::lerLista(FaixaJanela &f, const QString &sql)
{
    Consulta q(m_conexao);
    q.definirSQL({sql});
    for (QComboBox *c : {f.cb1, f.cb2}) {
        c->clear();
        c->addItem(QString(), QString());
    }
    if (!q.abrir()) {
        // The lists are read together: a server that cannot be reached is
        // said once, not once per list.
        if (!m_listasSemLeitura)
            TratarErroBD(q.ultimoErro());
        m_listasSemLeitura = true;
    } else {
        // All rows are fetched first, so quantidadeCarregada counts the whole result.
        q.buscarTudo();
        for (int i = 0; i < q.quantidadeCarregada(); ++i) {
            const QString codigo = q.valorEm(i, 1).toString();
            for (QComboBox *c : {f.cb1, f.cb2}) {
                c->addItem(codigo, codigo);
                c->setItemData(c->count() - 1, q.valorEm(i, 2), Qt::UserRole + 1);
            }
        }
    }
}

// Fills one end of a range from the picker, or opens the breed list. A cancelled picker
// (RetornoDialogo below 1) clears the end. Otherwise an animal's number is set as text, which
// looks its name up, and any other code is looked up among the items' data, index 0 when absent.
// Focus then goes to the end box or onward.
void TfmLSTANI::pesquisar(FaixaJanela &f, bool primeiro)
{
    QComboBox *cb = primeiro ? f.cb1 : f.cb2;
    const int tipo = f.bt1->property("TipoPesquisa").toInt();
    if (tipo < 0) {   // no picker kind for breeds: the combo's own list
        cb->setFocus();
        cb->showPopup();
        return;
    }
    // The range is recognised by address, since only animals use COD_ANIMAL and free text.
    const bool animal = &f == &ani;
    const QString coluna = animal ? QStringLiteral("COD_ANIMAL") : QStringLiteral("CODIGO");
    const QVariant valor = BTN_PESQUISAR(tipo, TextoIdioma(f.bt1->property("TituloPesquisa").toInt()), coluna);
    if (RetornoDialogo < 1) {
        if (animal)
            cb->setEditText(QString());
        else
            cb->setCurrentIndex(0);
        return;
    }
    if (animal)
        cb->setEditText(valor.toString());
    else
        cb->setCurrentIndex(std::max(0, cb->findData(valor.toString())));
    if (primeiro)
        f.cb2->setFocus();
    else
        focusNextChild();
}

// Enables or disables the six weight and gain boxes together; both upper ends return to 9999
// whether ticked or not.
void TfmLSTANI::pesoMarcado(bool marcado)
{
    for (QWidget *w : std::initializer_list<QWidget *>{dtPES1, dtPES2, edPES1, edPES2, edGPD1, edGPD2})
        w->setEnabled(marcado);
    edPES2->setText(QStringLiteral("9999"));
    edGPD2->setText(QStringLiteral("9999"));
}

// Adapts the weight filter, categories and print button to the list kind. The checks run in order,
// so a kind in several lists gets each change in turn; PESAGENS, for example, gets 9999 and then a
// ticked, locked weight filter.
void TfmLSTANI::configurarTipo()
{
    m_tipo = TipoListagem;
    // True when m_tipo equals one of the given names exactly.
    const auto um = [this](std::initializer_list<const char *> tipos) {
        for (const char *t : tipos)
            if (m_tipo == QLatin1String(t))
                return true;
        return false;
    };
    if (um({"SANITARIOS", "REPRODUCAO", "PARTOS", "DIAGNOSTICOS", "APONTAMENTOS", "SECAGEM", "MOVIMENTOS", "ELITE"})) {
        ckPESO->setChecked(false);
        ckPESO->setEnabled(false);
    }
    if (um({"PESAGENS", "MANEJO", "GTA"}))
        edPES2->setText(QStringLiteral("9999"));
    if (m_tipo == QLatin1String("PESAGENS")) {
        ckPESO->setChecked(true);
        ckPESO->setEnabled(false);
        pesoMarcado(true);
    }
    if (m_tipo == QLatin1String("MANEJO")) {
        ckEXTE->setChecked(false);
        for (QWidget *w : std::initializer_list<QWidget *>{edGPD1, edGPD2, findChild<QLabel *>(QStringLiteral("labeGPD"))})
            w->hide();
    }
    if (m_tipo == QLatin1String("GTA")) {
        // GTA keeps only the period dates, enabled with ckPESO hidden; filtro() then reports
        // comPeso for GTA whatever the hidden box holds.
        gbPES->setTitle(TextoIdioma(1441));
        ckPESO->hide();
        dtPES1->setEnabled(true);
        dtPES2->setEnabled(true);
        for (QWidget *w : std::initializer_list<QWidget *>{lbPES, lbKG, edPES1, edPES2, edGPD1, edGPD2,
                                                          findChild<QLabel *>(QStringLiteral("labeGPD"))})
            w->hide();
    }
    // Set on every call from m_tipo, so the category group comes back for kinds other than
    // NASCIMENTOS.
    cat.grupo->setEnabled(m_tipo != QLatin1String("NASCIMENTOS"));
    // The appointments are those of the period.
    if (m_tipo == QLatin1String("APONTAMENTOS")) {
        dtPES1->setEnabled(true);
        dtPES2->setEnabled(true);
    }
    // A kind whose report (or receiving window) is not built yet cannot be run.
    const auto tipo = RegistroTiposRelatorio::global().criar(m_tipo);
    // imprimir returns at once while this button is disabled, so F1 and direct calls are stopped
    // too.
    btIMP->setEnabled(tipo && tipo->disponivel());
}

void TfmLSTANI::showEvent(QShowEvent *e)
{
    // The kind is applied on every show, before the dates and ranges are reset.
    configurarTipo();
    // The inventory editor reads qrLISTA after the window closed.
    setAttribute(Qt::WA_DeleteOnClose, m_tipo != QLatin1String("Inventario"));
    // Dates run from 1 January 1901 to today, wide enough to leave everything in until narrowed.
    dtINI->setDate(QDate(1901, 1, 1));
    dtCAD1->setDate(QDate(1901, 1, 1));
    dtPES1->setDate(QDate(1901, 1, 1));
    dtFIM->setDate(QDate::currentDate());
    dtCAD2->setDate(QDate::currentDate());
    dtPES2->setDate(QDate::currentDate());
    for (FaixaJanela *f : {&faz, &ani, &loc, &lot, &cat, &reg, &rac, &reb}) {
        // Setting -1 before 0 makes currentIndexChanged fire even when the combo already stood at
        // 0, so the description edit is refreshed as well.
        f->cb1->setCurrentIndex(-1);
        f->cb1->setCurrentIndex(0);
        f->cb2->setCurrentIndex(-1);
        f->cb2->setCurrentIndex(0);
        if (f == &ani) {
            f->cb1->setEditText(QString());
            f->cb2->setEditText(QString());
        }
    }
    faz.grupo->setEnabled(true);
    if (m_tipo == QLatin1String("GTA")) {
        // For GTA both farm ends start on the current farm's code, or on the blank item when it is
        // not listed.
        faz.cb1->setCurrentIndex(std::max(0, faz.cb1->findData(CodigoFazenda)));
        faz.cb2->setCurrentIndex(std::max(0, faz.cb2->findData(CodigoFazenda)));
    }
    Consulta q(m_conexao);
    q.definirSQL({QStringLiteral("SELECT NOME FROM ORIGEM_DESTINOS WHERE CODIGO = :P00")});
    q.definirParametro(QStringLiteral("P00"), CodigoFazenda);
    // At most 50 characters of the trimmed name; empty when the query fails or finds no row.
    m_nomeFazenda = q.abrir() && !q.vazia() ? q.valor(QStringLiteral("NOME")).toString().trimmed().left(50) : QString();
    UnidadeRelatorio = UnidadeRelatorioDoBanco(m_conexao);
    lbKG->setText(UnidadeRelatorio);
    // Milk production reuses the weight boxes: females only, ends of at most three digits, 0 to
    // 999. pesoMarcado(true) first puts 9999, which the 999 then replaces, so this order matters.
    if (m_tipo == QLatin1String("PRODUCAO_LEITE")) {
        lbKG->clear();
        ckPESO->setText(TextoIdioma(756));
        ckPESO->setChecked(true);
        ckPESO->setEnabled(false);
        pesoMarcado(true);
        lbPES->setText(TextoIdioma(754) + QStringLiteral(" entre"));
        ckMACHO->setChecked(false);
        ckFEMEA->setChecked(true);
        ckMACHO->setEnabled(false);
        ckFEMEA->setEnabled(false);
        edPES2->setMaxLength(3);
        edPES1->setMaxLength(3);
        edPES2->setText(QStringLiteral("999"));
    } else {
        ckPESO->setText(TextoIdioma(624));
        lbPES->setText(TextoIdioma(196) + QStringLiteral(" entre"));
    }
    // Runs last, after this window's widgets are set for the kind.
    ConfigurarFiltroReproducao(*this, m_tipo);
    QDialog::showEvent(e);
}

FiltroRelatorio TfmLSTANI::filtro() const
{
    FiltroRelatorio f;
    // The data of the current item: the code, or empty for the blank item.
    auto codigos = [](const FaixaJanela &j) {
        return FaixaCodigos{j.cb1->currentData().toString(), j.cb2->currentData().toString()};
    };
    f.porManejo = ckMAN->isChecked();
    // Animal ends go through ValorFaixaAnimal with the ckMAN choice; no value gives an empty end.
    f.animalInicio = ValorFaixaAnimal(m_conexao, ani.cb1->currentText().trimmed(), f.porManejo).value_or(QString());
    f.animalFim = ValorFaixaAnimal(m_conexao, ani.cb2->currentText().trimmed(), f.porManejo).value_or(QString());
    f.fazenda = codigos(faz);
    f.local = codigos(loc);
    f.lote = codigos(lot);
    f.categoria = codigos(cat);
    f.regime = codigos(reg);
    f.raca = codigos(rac);
    f.rebanho = codigos(reb);
    f.porNascimento = checkNascimento->isChecked();
    f.nascimentoInicio = dtINI->date();
    f.nascimentoFim = dtFIM->date();
    f.porCadastro = checkCadastro->isChecked();
    f.cadastroInicio = dtCAD1->date();
    f.cadastroFim = dtCAD2->date();
    f.semInativos = ckINATIVO->isChecked();
    f.machos = ckMACHO->isChecked();
    f.femeas = ckFEMEA->isChecked();
    f.corte = ckCORTE->isChecked();
    f.leite = ckLEITE->isChecked();
    f.nascidos = ckNASC->isChecked();
    f.comprados = ckCOMP->isChecked();
    f.externos = ckEXTE->isChecked();
    f.transferidos = ckTRAN->isChecked();
    f.soApartados = ckAPAR->isChecked();
    f.cobertura = cbCOB->currentIndex();
    f.comPeso = ckPESO->isChecked() || m_tipo == QLatin1String("GTA");
    f.pesagemInicio = dtPES1->date();
    f.pesagemFim = dtPES2->date();
    // Weights and gains are passed as typed, with a decimal comma; NumeroRecusado judges them in
    // recusado().
    f.pesoDe = edPES1->text();
    f.pesoAte = edPES2->text();
    f.gpdDe = edGPD1->text();
    f.gpdAte = edGPD2->text();
    return f;
}

// Returns the box to correct and sets mensagem, or nullptr leaving mensagem untouched. The animal
// ends are checked (start first) before the numbers.
QWidget *TfmLSTANI::recusado(const FiltroRelatorio &f, unsigned &mensagem) const
{
    // By management number, the range binds the names of the animals its
    // boxes show: a number that is no animal's has none.
    if (f.porManejo)
        for (QComboBox *c : {ani.cb1, ani.cb2})
            if (!ValorFaixaAnimal(m_conexao, c->currentText().trimmed(), true)) {
                mensagem = 11;
                return c;
            }
    if (const std::optional<NumeroFiltro> n = NumeroRecusado(f)) {
        mensagem = 168;
        switch (*n) {
        case NumeroFiltro::PesoDe: return edPES1;
        case NumeroFiltro::PesoAte: return edPES2;
        case NumeroFiltro::GanhoDe: return edGPD1;
        case NumeroFiltro::GanhoAte: return edGPD2;
        }
    }
    return nullptr;
}

FimRelatorio TfmLSTANI::imprimir()
{
    // Covers a kind that cannot run and a run still going, when the button is disabled.
    if (!btIMP->isEnabled())
        return FimRelatorio::Cancelado;
    // Taking focus from the box being edited lets its editingFinished run first, so an emptied
    // weight box is "0" before filtro() reads it.
    setFocus();
    // Lists left empty by a server that could not be reached as the window
    // opened are read now; while it still cannot be, that is said (once)
    // and nothing runs.
    if (m_listasSemLeitura) {
        // Cleared before re-reading so that lerLista can set it again and show the error only
        // once.
        m_listasSemLeitura = false;
        for (const auto &[f, sql] : m_listas)
            lerLista(*f, sql);
        if (m_listasSemLeitura)
            return FimRelatorio::Cancelado;
    }
    const FiltroRelatorio f = filtro();
    unsigned mensagem = 0;
    if (QWidget *campo = recusado(f, mensagem)) {
        MostrarMensagem(false, mensagem);
        // The box to correct takes the keys, also when a window shown
        // meanwhile (the wait of the last report) left this one inactive.
        if (!isActiveWindow())
            activateWindow();
        campo->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(campo))
            e->selectAll();
        return FimRelatorio::Cancelado;
    }
    // Disabled for the whole run; Botoes below enables them again however the function leaves,
    // exceptions included.
    btIMP->setEnabled(false);
    btCAN->setEnabled(false);
    // Whatever ends the run (an error the handler shows included), both
    // buttons come back.
    struct Botoes
    {
        QPushButton *imprimir, *cancelar;
        ~Botoes()
        {
            imprimir->setEnabled(true);
            cancelar->setEnabled(true);
        }
    } botoes{btIMP, btCAN};
    ExecucaoRelatorio e;
    e.filtro = f;
    e.conexao = m_conexao;
    e.perguntas = perguntas;
    e.janela = this;
    e.nomeFazenda = m_nomeFazenda;
    // Both farm ends empty: the lowest and the highest farm code.
    e.fazendaInicio = faz.cb1->currentText().isEmpty() && faz.cb2->currentText().isEmpty()
                          ? faz.cb1->itemText(std::min(1, faz.cb1->count() - 1))
                          : faz.cb1->currentText();
    e.fazendaFim = faz.cb1->currentText().isEmpty() && faz.cb2->currentText().isEmpty()
                       ? faz.cb2->itemText(faz.cb2->count() - 1)
                       : faz.cb2->currentText();
    e.modoOperacao = ModoOperacao;
    e.subtipo = SubtipoListagem;
    e.idFazenda = IdFazenda;
    e.pais = Pais;
    // The report fills qrLISTA; FecharFiltro closes the window as Accepted, while any other end
    // leaves it open for another run.
    const FimRelatorio fim = ExecutarRelatorio(m_tipo, e, *qrLISTA);
    if (fim == FimRelatorio::FecharFiltro)
        done(QDialog::Accepted);
    return fim;
}

void TfmLSTANI::keyPressEvent(QKeyEvent *e)
{
    // F1 and F2 click the buttons, so a disabled button ignores them.
    if (TeclasF1F2(e, [this] { btIMP->click(); }, [this] { btCAN->click(); }))
        return;
    switch (e->key()) {
    case Qt::Key_F3:
        // F3 opens the picker only from the animal and locality combos; elsewhere F3 is swallowed.
        for (const auto &[cb, f, primeiro] : {std::tuple{ani.cb1, &ani, true}, std::tuple{ani.cb2, &ani, false},
                                              std::tuple{loc.cb1, &loc, true}, std::tuple{loc.cb2, &loc, false}})
            if (cb->hasFocus()) {
                pesquisar(*f, primeiro);
                return;
            }
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// Every way of closing passes here, cancel's done(2) and the Accepted of a finished report
// included.
void TfmLSTANI::done(int r)
{
    try {
        ArquivoIni ini(ArquivoConfiguracoes());
        // The tick is written before closing, so the next window starts with it.
        ini.writeBool(SecaoIni, ChaveMan, ckMAN->isChecked());
    } catch (const std::exception &e) {
        // A setting that cannot be kept does not keep the window open.
        qWarning("%s", e.what());
    }
    // Runs after the write or its failure, so the dialog closes either way.
    QDialog::done(r);
}

} // namespace bovanta
