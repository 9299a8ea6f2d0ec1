/*
 * Dialogs that ask for a report's options: its type, a period and ordering, a movement kind with
 * an origin farm, or a sanitary kind and event. On confirming, each dialog builds an Escolha
 * value, copies it into the shared report variables through the matching Aplicar function, and
 * passes it to escolher. Rejecting any of them sets RetornoDialogo to 0. The Escolher functions
 * show a dialog modally and return its escolha(), and PerguntasDasJanelas wraps them as callbacks
 * bound to a connection and a parent.
 */
#include "reports/filtro/dialogosopcoes.h"

#include "reports/relatorios/apoiojanelas.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/janelas/teclas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bovanta {

int OrdemRelatorio = 1;
int TipoSanitarioRelatorio = 3;
int FazendaMovimento = 0;

namespace {

QString TextoData(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Sets the period both as midnight datetimes and as dd/MM/yyyy texts, so the report's filter and
// its printed heading show the same two days.
void Periodo(const QDate &inicio, const QDate &fim)
{
    InicioPeriodo = QDateTime(inicio, QTime(0, 0));
    FimPeriodo = QDateTime(fim, QTime(0, 0));
    DataInicialRelatorio = TextoData(inicio);
    DataFinalRelatorio = TextoData(fim);
}

// The earliest date the period rows offer, and the start TfmTIPOMOV resets to each time it is
// shown.
const QDate InicioPadrao(1901, 1, 1);

// The period row of the dialogs: text 281, from, text 264, to; from
// 01/01/1901 to `ultimo`.
QHBoxLayout *LinhaPeriodo(QWidget *pai, QDateEdit *&inicio, QDateEdit *&fim, const QDate &ultimo)
{
    // NovoPeriodo assigns inicio and fim through the references, so it has to run before the
    // labels take them as buddies and before they are added to the row.
    auto *l = new QHBoxLayout;
    NovoPeriodo(pai, inicio, fim, InicioPadrao, ultimo);
    auto *de = new QLabel(TextoIdioma(281), pai);
    de->setBuddy(inicio);
    auto *ate = new QLabel(TextoIdioma(264), pai);
    ate->setBuddy(fim);
    l->addWidget(de);
    l->addWidget(inicio);
    l->addWidget(ate);
    l->addWidget(fim);
    return l;
}

} // namespace

void AplicarEscolhaPeriodo(const EscolhaPeriodo &e)
{
    Periodo(e.inicio, e.fim);
    RetornoDialogo = 1;
    // Clearing TextoAuxiliar keeps a sanitary event chosen for an earlier report out of this one.
    TextoAuxiliar.clear();
    OrdemRelatorio = e.ordem;
}

void AplicarEscolhaTipoMovimento(const EscolhaTipoMovimento &e)
{
    TipoChamada = e.tipo;
    SubtipoListagem = e.subtipo;
    // For any kind but 7 the previous origin farm stays as it was and is not reset to 0.
    FazendaMovimento = e.tipo == 7 ? e.fazendaOrigem : FazendaMovimento;
    // Unlike Periodo, this sets only the datetimes; DataInicialRelatorio and DataFinalRelatorio
    // keep their earlier texts.
    InicioPeriodo = QDateTime(e.inicio, QTime(0, 0));
    FimPeriodo = QDateTime(e.fim, QTime(0, 0));
    RetornoDialogo = 1;
}

void AplicarEscolhaSanitario(const EscolhaSanitario &e)
{
    Periodo(e.inicio, e.fim);
    RetornoDialogo = 1;
    TipoSanitarioRelatorio = e.tipo;
    TextoAuxiliar = e.evento;
}

QString SqlEventosSanitarios(int tipo)
{
    // Kind 1 selects events with VACINA 'N' and 2 those with 'S'; any other value selects every
    // event. Id 84 is left out of kind 1 and the default but not out of kind 2.
    switch (tipo) {
    case 1:
        return QStringLiteral("SELECT ID_EVENTO_SANITARIO, CODIGO, DESCRICAO FROM EVENTOS_SANITARIOS"
                              " WHERE ID_EVENTO_SANITARIO <> 84 AND VACINA = 'N' ORDER BY CODIGO");
    case 2:
        return QStringLiteral("SELECT ID_EVENTO_SANITARIO, CODIGO, DESCRICAO FROM EVENTOS_SANITARIOS"
                              " WHERE VACINA = 'S' ORDER BY CODIGO");
    default:
        return QStringLiteral("SELECT ID_EVENTO_SANITARIO, CODIGO, DESCRICAO FROM EVENTOS_SANITARIOS"
                              " WHERE ID_EVENTO_SANITARIO <> 84 ORDER BY CODIGO");
    }
}

// ---- base ----------------------------------------------------------------------

DialogoOpcoes::DialogoOpcoes(const QString &nome, const QString &titulo, QWidget *pai)
    : JanelaSelecaoRelatorio(nome, titulo, pai)
{
    btCON = CriarWidget<QPushButton>(this, "btCON", TextoIdioma(152));
    btCAN = CriarWidget<QPushButton>(this, "btCAN", TextoIdioma(3));
    // confirmar is virtual, so each dialog builds and applies its own choice.
    connect(btCON, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(this, &QDialog::rejected, this, [] { RetornoDialogo = 0; });
}

void DialogoOpcoes::montar(QWidget *corpo)
{
    // btCAN rejects, which clears RetornoDialogo.
    JanelaSelecaoRelatorio::montar(corpo, {btCON, btCAN}, false);
}

void DialogoOpcoes::keyPressEvent(QKeyEvent *e)
{
    // Keys that TeclasF1F2 takes click the confirm or cancel button, so they behave like the
    // buttons; every other key goes to QDialog.
    if (!TeclasF1F2(e, [this] { btCON->click(); }, [this] { btCAN->click(); }))
        QDialog::keyPressEvent(e);
}

// ---- TfmTIPOREL ----------------------------------------------------------------

TfmTIPOREL::TfmTIPOREL(QWidget *pai) : DialogoEscolha(QStringLiteral("fmTIPOREL"), QString(), pai)
{
    auto *corpo = new QWidget(this);
    auto *c = new QVBoxLayout(corpo);
    auto *lbTIP = new QLabel(TextoIdioma(130), corpo);
    lbTIP->setObjectName(QStringLiteral("lbTIP"));
    rdANA = CriarWidget<QRadioButton>(corpo, "rdANA", TextoIdioma(598));
    rdRES = CriarWidget<QRadioButton>(corpo, "rdRES", TextoIdioma(599));
    rdANA->setChecked(true);
    lbTIP->setBuddy(rdANA);
    c->addWidget(lbTIP);
    c->addWidget(rdANA);
    c->addWidget(rdRES);
    montar(corpo);
}

void TfmTIPOREL::showEvent(QShowEvent *e)
{
    // Resetting on every show means a dialog reused after an earlier confirmation gives no choice
    // if it is now cancelled.
    m_escolha.reset();
    DialogoOpcoes::showEvent(e);
}

void TfmTIPOREL::confirmar()
{
    // The choice is written to TipoChamada as well: 1 for rdANA, 2 for rdRES.
    TipoChamada = rdANA->isChecked() ? 1 : 2;
    escolher(TipoChamada);
}

// ---- TfmPERIODO ----------------------------------------------------------------

TfmPERIODO::TfmPERIODO(const QString &tipoListagem, QWidget *pai)
    : DialogoPeriodo(QStringLiteral("fmPERIODO"), QString(), pai)
{
    auto *corpo = new QWidget(this);
    auto *c = new QVBoxLayout(corpo);
    auto *pnPER = new QWidget(corpo);
    pnPER->setObjectName(QStringLiteral("pnPER"));
    // Unlike the other dialogs, this period may end up to 90 days after today.
    auto *per = LinhaPeriodo(pnPER, dtINI, dtFIM, QDate::currentDate().addDays(90));
    pnPER->setLayout(per);
    auto *lbORD = new QLabel(TextoIdioma(243), corpo);
    lbORD->setObjectName(QStringLiteral("lbORD"));
    auto *pnCLA = new QWidget(corpo);
    pnCLA->setObjectName(QStringLiteral("pnCLA"));
    auto *cla = new QHBoxLayout(pnCLA);
    rdANI = CriarWidget<QRadioButton>(pnCLA, "rdANI", QString());
    rdDTP = CriarWidget<QRadioButton>(pnCLA, "rdDTP", QString());
    lbORD->setBuddy(rdANI);
    rdANI->setChecked(true);
    cla->addWidget(rdANI);
    cla->addWidget(rdDTP);
    c->addWidget(pnPER);
    c->addWidget(lbORD);
    c->addWidget(pnCLA);

    struct Config
    {
        const char *tipo;
        int titulo;
        const char *separador;
        int segunda;
    };
    // For each listing kind: the title text, the separator between texts 64 and 304 on the first
    // radio, and the second radio's text. A kind not listed (MORTES, for example) keeps the empty
    // title and radio texts unless it is set below.
    const Config configs[] = {{"COBERTURAS", 637, "/", 200}, {"PARTOS", 277, " / ", 279},
                              {"DIAGNOSTICOS", 285, " / ", 200}, {"SECAGEM", 294, "/", 357}};
    for (const Config &k : configs) {
        if (tipoListagem != QLatin1String(k.tipo))
            continue;
        setWindowTitle(TextoIdioma(k.titulo));
        rdANI->setText(TextoIdioma(64) + QLatin1String(k.separador) + TextoIdioma(304));
        rdDTP->setText(TextoIdioma(k.segunda));
    }
    // The covering report takes the filter window's period: none is asked here.
    pnPER->setVisible(tipoListagem != QLatin1String("COBERTURAS"));
    if (tipoListagem == QLatin1String("MORTES")) {
        setWindowTitle(TextoIdioma(24));
        pnCLA->hide();
        lbORD->setText(TextoIdioma(24));
    }
    montar(corpo);
}

void TfmPERIODO::confirmar()
{
    // Ordem is 1 for rdANI and 2 for rdDTP, the same values OrdemRelatorio takes.
    const EscolhaPeriodo p{dtINI->date(), dtFIM->date(), rdANI->isChecked() ? 1 : 2};
    AplicarEscolhaPeriodo(p);
    escolher(p);
}

// ---- TfmTIPOMOV ----------------------------------------------------------------

TfmTIPOMOV::TfmTIPOMOV(const QString &conexao, QWidget *pai)
    : DialogoPeriodo(QStringLiteral("fmTIPOMOV"), TextoIdioma(41), pai)
    , m_conexao(conexao)
{
    btCON->setObjectName(QStringLiteral("btOK1"));
    auto *corpo = new QWidget(this);
    auto *c = new QVBoxLayout(corpo);
    rdLOT = CriarWidget<QRadioButton>(corpo, "rdLOT", TextoIdioma(81));
    rdLOC = CriarWidget<QRadioButton>(corpo, "rdLOC", TextoIdioma(82));
    rdCAT = CriarWidget<QRadioButton>(corpo, "rdCAT", TextoIdioma(84));
    rdREG = CriarWidget<QRadioButton>(corpo, "rdREG", TextoIdioma(19));
    rdFAZ = CriarWidget<QRadioButton>(corpo, "rdFAZ", TextoIdioma(457));
    for (QRadioButton *r : {rdLOT, rdLOC, rdCAT, rdREG, rdFAZ})
        c->addWidget(r);
    c->addLayout(LinhaPeriodo(corpo, dtINI, dtFIM, QDate::currentDate()));
    lookOrigem = CriarWidget<QComboBox>(corpo, "lookOrigem");
    auto *labeOrigem = new QLabel(TextoIdioma(748), corpo);
    labeOrigem->setBuddy(lookOrigem);
    c->addWidget(labeOrigem);
    c->addWidget(lookOrigem);
    // Clearing the check returns the combo to its empty first item, so a farm chosen earlier is
    // not shown while it does not apply.
    connect(rdFAZ, &QRadioButton::toggled, this, [this](bool marcado) {
        lookOrigem->setEnabled(marcado);
        if (!marcado)
            lookOrigem->setCurrentIndex(0);
    });
    montar(corpo);
}

void TfmTIPOMOV::showEvent(QShowEvent *e)
{
    m_escolha.reset();
    // Each show restores the defaults and reloads the origins. The first item is empty with data
    // 0, and if the query fails only that item remains.
    rdLOT->setChecked(true);
    lookOrigem->setEnabled(false);
    dtINI->setDate(InicioPadrao);
    dtFIM->setDate(QDate::currentDate());
    lookOrigem->clear();
    lookOrigem->addItem(QString(), 0);
    Consulta q(m_conexao);
    q.definirSQL({QStringLiteral("SELECT ID_ORIGEM_DESTINO, CODIGO, NOME FROM ORIGEM_DESTINOS ORDER BY CODIGO")});
    if (q.abrir()) {
        q.buscarTudo();
        for (int i = 0; i < q.quantidadeCarregada(); ++i)
            lookOrigem->addItem(q.valorEm(i, 1).toString() + QStringLiteral(" - ") + q.valorEm(i, 2).toString(),
                                q.valorEm(i, 0));
    }
    DialogoOpcoes::showEvent(e);
}

void TfmTIPOMOV::confirmar()
{
    EscolhaTipoMovimento m;
    // Each radio maps to a movement kind and a text number; subtipo is that text in upper case.
    const std::pair<QRadioButton *, std::pair<int, int>> tipos[] = {
        {rdLOT, {5, 81}}, {rdLOC, {4, 82}}, {rdCAT, {1, 84}}, {rdREG, {3, 19}}, {rdFAZ, {7, 457}}};
    for (const auto &[r, t] : tipos) {
        if (r->isChecked()) {
            m.tipo = t.first;
            m.subtipo = TextoIdioma(t.second).toUpper();
        }
    }
    m.inicio = dtINI->date();
    m.fim = dtFIM->date();
    // An origin is read only for kind 7; any other kind sends 0.
    m.fazendaOrigem = m.tipo == 7 ? lookOrigem->currentData().toInt() : 0;
    AplicarEscolhaTipoMovimento(m);
    escolher(m);
}

// ---- TfmSANITARIOS -------------------------------------------------------------

TfmSANITARIOS::TfmSANITARIOS(const QString &conexao, QWidget *pai)
    : DialogoPeriodo(QStringLiteral("fmSANITARIOS"), TextoIdioma(529), pai)
    , m_conexao(conexao)
{
    auto *corpo = new QWidget(this);
    auto *c = new QVBoxLayout(corpo);
    c->addLayout(LinhaPeriodo(corpo, dtINI, dtFIM, QDate::currentDate()));
    rbOP1 = CriarWidget<QRadioButton>(corpo, "rbOP1", TextoIdioma(48));
    rbOP2 = CriarWidget<QRadioButton>(corpo, "rbOP2", TextoIdioma(47));
    rbTOD = CriarWidget<QRadioButton>(corpo, "rbTOD", QStringLiteral("Todos"));
    // This is checked before the toggled connections below, so no events load at construction. The
    // combo stays empty and disabled, as carregarEventos(3) would leave it anyway.
    rbTOD->setChecked(true);
    c->addWidget(rbOP1);
    c->addWidget(rbOP2);
    c->addWidget(rbTOD);
    cbEVE = CriarWidget<QComboBox>(corpo, "cbEVE");
    cbEVE->setEnabled(false);
    auto *lbEVE = new QLabel(TextoIdioma(376), corpo);
    lbEVE->setBuddy(cbEVE);
    c->addWidget(lbEVE);
    c->addWidget(cbEVE);
    connect(rbOP1, &QRadioButton::toggled, this, [this](bool m) { if (m) carregarEventos(1); });
    connect(rbOP2, &QRadioButton::toggled, this, [this](bool m) { if (m) carregarEventos(2); });
    connect(rbTOD, &QRadioButton::toggled, this, [this](bool m) { if (m) carregarEventos(3); });
    montar(corpo);
}

void TfmSANITARIOS::carregarEventos(int tipo)
{
    cbEVE->clear();
    cbEVE->addItem(QString());
    Consulta q(m_conexao);
    q.definirSQL({SqlEventosSanitarios(tipo)});
    if (q.abrir()) {
        q.buscarTudo();
        for (int i = 0; i < q.quantidadeCarregada(); ++i)
            cbEVE->addItem(q.valorEm(i, 1).toString(), q.valorEm(i, 2));
    }
    cbEVE->setEnabled(tipo != 3);
}

void TfmSANITARIOS::confirmar()
{
    EscolhaSanitario s;
    s.inicio = dtINI->date();
    s.fim = dtFIM->date();
    // 1 for rbOP1, 2 for rbOP2, and otherwise 3.
    s.tipo = rbOP1->isChecked() ? 1 : rbOP2->isChecked() ? 2 : 3;
    s.evento = cbEVE->currentText();
    AplicarEscolhaSanitario(s);
    escolher(s);
}

// ---- shown modally -------------------------------------------------------------

std::optional<int> EscolherTipoRelatorio(int legenda, QWidget *pai)
{
    // The dialog goes with the filter window that shows it; the last choice
    // stays for the next report of the run, whichever filter window asks.
    static int ultimaEscolha = 1;
    // A single dialog is reused across calls. The QPointer turns null if the dialog is destroyed
    // (for example, with its parent), and then a new one is made with the current pai.
    static QPointer<TfmTIPOREL> dialogo;
    if (!dialogo)
        dialogo = new TfmTIPOREL(pai);
    (ultimaEscolha == 2 ? dialogo->rdRES : dialogo->rdANA)->setChecked(true);
    dialogo->setWindowTitle(TextoIdioma(legenda));
    dialogo->exec();
    // The pointer is checked again because the dialog may be destroyed while exec runs; if so,
    // there is no choice.
    const std::optional<int> escolha = dialogo ? dialogo->escolha() : std::nullopt;
    if (escolha)
        ultimaEscolha = *escolha;
    return escolha;
}

namespace {

// The dialog made with the arguments and shown modally; its choice.
template<class Dialogo, class... Argumentos>
auto Escolher(Argumentos &&...argumentos)
{
    // A new dialog is made for each call and destroyed on return; only its choice is returned.
    Dialogo d(std::forward<Argumentos>(argumentos)...);
    d.exec();
    return d.escolha();
}

} // namespace

std::optional<EscolhaPeriodo> EscolherPeriodo(const QString &tipoListagem, QWidget *pai)
{
    return Escolher<TfmPERIODO>(tipoListagem, pai);
}

std::optional<EscolhaTipoMovimento> EscolherTipoMovimento(const QString &conexao, QWidget *pai)
{
    return Escolher<TfmTIPOMOV>(conexao, pai);
}

std::optional<EscolhaSanitario> EscolherSanitario(const QString &conexao, QWidget *pai)
{
    return Escolher<TfmSANITARIOS>(conexao, pai);
}

PerguntasRelatorio PerguntasDasJanelas(const QString &conexao, QWidget *pai)
{
    PerguntasRelatorio p;
    // The callbacks capture pai and conexao by value, so pai has to outlive every use of the
    // returned PerguntasRelatorio.
    p.tipoRelatorio = [pai](int legenda) { return EscolherTipoRelatorio(legenda, pai); };
    p.periodo = [pai](const QString &tipo) { return EscolherPeriodo(tipo, pai); };
    p.tipoMovimento = [conexao, pai] { return EscolherTipoMovimento(conexao, pai); };
    p.sanitario = [conexao, pai] { return EscolherSanitario(conexao, pai); };
    return p;
}

} // namespace bovanta
