/*
 * Shows a selection of animals and applies one management or reproductive operation to all of
 * them. The caller passes the rows through the dialog's dynamic properties (LinhasManejo,
 * PorManejo, ComPeso) and the operation through the global ModoOperacao. Each showEvent reads
 * them, enables the matching tab, fills the combos and the grid, and resets the date and time
 * boxes. movimentar builds a PedidoManejo from the widgets through pedido, checks and confirms it,
 * and hands it to ServicoManejo on the dialog's connection. It then refreshes the central module's
 * movement and animal lists and closes the dialog.
 */
#include "herd/tfmmanejo.h"

#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/errobd.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// Makes a child widget of pai named nome, so it can be found later by its object name.
template<typename T>
T *Novo(const QString &nome, QWidget *pai)
{
    auto *w = new T(pai);
    w->setObjectName(nome);
    return w;
}

QDateEdit *Data(const QString &nome, QWidget *pai)
{
    auto *d = Novo<QDateEdit>(nome, pai);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// Twelve read-only columns selected by whole rows; preencherGrade fills exactly twelve, in the
// order of its header labels.
QTableWidget *Grade(const QString &nome, QWidget *pai)
{
    auto *g = Novo<QTableWidget>(nome, pai);
    g->setColumnCount(12);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    return g;
}

// A page of the tabs (titled with text `titulo`): its grid above a form.
struct PaginaManejo
{
    QWidget *pagina;
    QTableWidget *grade;
    QFormLayout *form;
};

// Adds the page as the next tab. The first call gives tab 0 (management) and the second gives tab
// 1 (reproduction), which showEvent's tab enabling and selection count on.
PaginaManejo NovaPagina(QTabWidget *abas, const QString &nomeGrade, int titulo)
{
    auto *pagina = new QWidget(abas);
    auto *coluna = new QVBoxLayout(pagina);
    QTableWidget *grade = Grade(nomeGrade, pagina);
    coluna->addWidget(grade);
    auto *form = new QFormLayout;
    coluna->addLayout(form);
    abas->addTab(pagina, TextoIdioma(titulo));
    return {pagina, grade, form};
}

// Rows of a form: each field after its label (a numbered text).
void AdicionarLinhas(QFormLayout *form, QWidget *pagina, std::initializer_list<std::pair<int, QWidget *>> campos)
{
    for (const auto &[texto, campo] : campos) {
        auto *l = new QLabel(TextoIdioma(texto), pagina);
        l->setBuddy(campo);
        form->addRow(l, campo);
    }
}

// A masked box left blank holds only its separators.
bool EmBranco(const QLineEdit *e)
{
    // With an input mask, QLineEdit::text drops the blank characters but keeps the separators. An
    // untouched date box therefore reads "//" and an untouched time box ":", and removing those
    // leaves nothing.
    QString t = e->text();
    t.remove(QLatin1Char(':')).remove(QLatin1Char('/'));
    return t.trimmed().isEmpty();
}

// The time typed in a masked box: null when blank or not a time (invalido
// tells which).
QTime Hora(const QLineEdit *e, bool *invalido = nullptr)
{
    const bool branco = EmBranco(e);
    const bool valida = !branco && HoraValida(e->text());
    // invalido is set only for a box that has something typed which HoraValida rejects. A blank
    // box gives a null time and invalido false, so blank and wrong can be told apart.
    if (invalido)
        *invalido = !branco && !valida;
    return valida ? TextoParaHora(e->text()) : QTime();
}

QDate DataDigitada(const QLineEdit *e, bool *invalido)
{
    const bool branco = EmBranco(e);
    const bool valida = !branco && DataValida(e->text());
    *invalido = !branco && !valida;
    return valida ? TextoParaData(e->text()) : QDate();
}

} // namespace

TfmMANEJO::TfmMANEJO(const QString &conexao, QWidget *pai) : QDialog(pai), m_conexao(conexao)
{
    setObjectName(QStringLiteral("fmMANEJO"));
    // The dialog is deleted after it closes, so a pointer to it must not be kept past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    pgManejo = Novo<QTabWidget>(QStringLiteral("pgManejo"), this);

    const PaginaManejo manejo = NovaPagina(pgManejo, QStringLiteral("gdMAN"), 362);
    QWidget *pagina0 = manejo.pagina;
    QFormLayout *form = manejo.form;
    gdMAN = manejo.grade;
    cbATU = Novo<QComboBox>(QStringLiteral("cbATU"), pagina0);
    lbATU = Novo<QLabel>(QStringLiteral("lbATU"), pagina0);
    lbATU->setBuddy(cbATU);
    form->addRow(lbATU, cbATU);
    edDATA = Data(QStringLiteral("edDATA"), pagina0);
    edHORA = Novo<QTimeEdit>(QStringLiteral("edHORA"), pagina0);
    edHORA->setDisplayFormat(QStringLiteral("HH:mm"));
    AdicionarLinhas(form, pagina0, {{4, edDATA}, {224, edHORA}});
    rgAparte = Novo<QGroupBox>(QStringLiteral("rgAparte"), pagina0);
    rgAparte->setTitle(TextoIdioma(133));
    auto *ap = new QVBoxLayout(rgAparte);
    rbApartar = Novo<QRadioButton>(QStringLiteral("rbApartar"), rgAparte);
    rbApartar->setText(TextoIdioma(619));
    rbCancelarAparte = Novo<QRadioButton>(QStringLiteral("rbCancelarAparte"), rgAparte);
    rbCancelarAparte->setText(TextoIdioma(621));
    rbApartar->setChecked(true);
    ap->addWidget(rbApartar);
    ap->addWidget(rbCancelarAparte);
    // Cancelling an aparte needs no value, so the value combo is disabled while that choice is
    // checked.
    connect(rbCancelarAparte, &QRadioButton::toggled, cbATU, [this](bool m) { cbATU->setEnabled(!m); });
    form->addRow(rgAparte);

    const PaginaManejo reproducao = NovaPagina(pgManejo, QStringLiteral("gdREPR"), 821);
    QWidget *pagina1 = reproducao.pagina;
    gdREPR = reproducao.grade;
    edDtCio = Novo<QLineEdit>(QStringLiteral("edDtCio"), pagina1);
    // The heat date is a masked text box rather than a date edit, so it can be left blank.
    edDtCio->setInputMask(QStringLiteral("99/99/9999;_"));
    edHrCio = Novo<QLineEdit>(QStringLiteral("edHrCio"), pagina1);
    edDtCob = Data(QStringLiteral("edDtCob"), pagina1);
    edHrCob = Novo<QLineEdit>(QStringLiteral("edHrCob"), pagina1);
    for (QLineEdit *h : {edHrCio, edHrCob}) {
        // The first hour digit is optional and the rest are required, with five characters at
        // most.
        h->setInputMask(QStringLiteral("90:00;_"));
        h->setMaxLength(5);
    }
    cbTOU = Novo<QComboBox>(QStringLiteral("cbTOU"), pagina1);
    cbFUN = Novo<QComboBox>(QStringLiteral("cbFUN"), pagina1);
    AdicionarLinhas(reproducao.form, pagina1,
                    {{202, edDtCio}, {203, edHrCio}, {4, edDtCob}, {224, edHrCob}, {206, cbTOU}, {208, cbFUN}});

    lbTOTAL = Novo<QLabel>(QStringLiteral("lbTOTAL"), this);
    btMOV = Novo<QPushButton>(QStringLiteral("btMOV"), this);
    btFEC = Novo<QPushButton>(QStringLiteral("btFEC"), this);
    btFEC->setText(QStringLiteral("F2 - ") + TextoIdioma(103));
    btMOV->setAutoDefault(false);
    btFEC->setAutoDefault(false);
    // keyPressEvent also goes through these buttons' click, so a disabled apply button blocks its
    // key as well.
    connect(btMOV, &QPushButton::clicked, this, [this] { movimentar(); });
    connect(btFEC, &QPushButton::clicked, this, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(lbTOTAL);
    botoes->addStretch();
    botoes->addWidget(btMOV);
    botoes->addWidget(btFEC);
    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(pgManejo);
    coluna->addLayout(botoes);
    resize(690, 560);
}

// Item text is columns 1 and 2 joined by " - ", and item data is column 0. vazio puts a blank
// first item whose data is invalid. If the query fails to open, the combo keeps only that optional
// blank item and nothing is reported.
void TfmMANEJO::preencherCombo(QComboBox *c, const QString &sql, bool vazio)
{
    c->clear();
    if (vazio)
        c->addItem(QString());
    Consulta q(m_conexao);
    q.definirSQL({sql});
    if (!q.abrir())
        return;
    q.buscarTudo();
    for (int i = 0; i < q.quantidadeCarregada(); ++i)
        c->addItem(q.valorEm(i, 1).toString() + QStringLiteral(" - ") + q.valorEm(i, 2).toString(), q.valorEm(i, 0));
}

void TfmMANEJO::preencherGrade()
{
    const bool reproducao = OperacaoReprodutiva(m_operacao);
    // Reproductive operations fill the second grid; all others fill the first.
    QTableWidget *g = reproducao ? gdREPR : gdMAN;
    const bool manejo = property("PorManejo").toBool();
    const bool peso = property("ComPeso").toBool();
    g->setHorizontalHeaderLabels({TextoIdioma(manejo ? 304 : 64), TextoIdioma(126), TextoIdioma(84), TextoIdioma(82),
                                  TextoIdioma(81), TextoIdioma(117), TextoIdioma(128), TextoIdioma(133),
                                  TextoIdioma(273), TextoIdioma(196), TextoIdioma(604), TextoIdioma(400)});
    // Each row is a map by column name, and colunas names the field for each grid column. Column 0
    // is read apart, as NOME when PorManejo is set and COD_ANIMAL otherwise, so colunas[0] is
    // never read.
    const QVariantList linhas = property("LinhasManejo").toList();
    const char *colunas[] = {nullptr, "DATA_NASCIMENTO", "CATEGORIA", "LOCAL", "LOTE", "REBANHO",
                             "SEXO", "APARTE", "DATA", "PESO", "LISTAR", "RACA"};
    g->setRowCount(int(linhas.size()));
    // m_animais is rebuilt in grid order from each row's ID_ANIMAL; pedido sends exactly these
    // ids.
    m_animais.clear();
    for (int i = 0; i < linhas.size(); ++i) {
        const QVariantMap l = linhas.at(i).toMap();
        m_animais << l.value(QStringLiteral("ID_ANIMAL")).toInt();
        for (int c = 0; c < 12; ++c) {
            const QVariant v = c == 0 ? l.value(manejo ? QStringLiteral("NOME") : QStringLiteral("COD_ANIMAL"))
                                      : l.value(QLatin1String(colunas[c]));
            // Date values show as day/month/year, and any other value as its plain text.
            const QString texto = v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                                 : v.toString();
            g->setItem(i, c, new QTableWidgetItem(texto));
        }
    }
    // Columns 8 and 9 (DATA and PESO) are shown only when ComPeso is set.
    g->setColumnHidden(8, !peso);
    g->setColumnHidden(9, !peso);
    pgManejo->setCurrentIndex(reproducao ? 1 : 0);
    // The row count, zero-padded to four digits: 7 rows show 0007.
    lbTOTAL->setText(TextoIdioma(421) + QStringLiteral(": ") + QString::asprintf("%04d", int(linhas.size())));
}

void TfmMANEJO::showEvent(QShowEvent *e)
{
    // The operation and the vaccine flag are read again on each show, from the globals
    // ModoOperacao and TipoEventoSanitario.
    m_operacao = OperacaoDoModo(ModoOperacao);
    m_vacina = TipoEventoSanitario != 1;
    // sessao is taken from qrSPE only while that list is open; otherwise it keeps its previous
    // value.
    if (dmBovanta && dmBovanta->qrSPE && dmBovanta->qrSPE->ativa())
        sessao = dmBovanta->qrSPE->valor(QStringLiteral("ID_SESSAO"));
    const bool reproducao = OperacaoReprodutiva(m_operacao);
    // A selection without an operation (the write-offs' "Baixa") shows its
    // animals and offers nothing to apply to them.
    const bool semOperacao = m_operacao == OperacaoManejo::Nenhuma;
    lbATU->setVisible(!semOperacao);
    cbATU->setVisible(!semOperacao);
    btMOV->setVisible(!semOperacao);
    btMOV->setEnabled(!semOperacao);
    setWindowTitle(TextoIdioma(m_operacao == OperacaoManejo::Inseminacao ? 820 : 362) + QStringLiteral(" - Filtro"));
    // Only the tab of the operation's kind can be used.
    pgManejo->setTabEnabled(0, !reproducao);
    pgManejo->setTabEnabled(1, reproducao);
    rgAparte->setVisible(m_operacao == OperacaoManejo::Aparte);
    cbFUN->setEnabled(m_operacao == OperacaoManejo::Inseminacao);
    // Only the combos the operation uses are filled: none without an operation, the value combo
    // for management, and bull and inseminator for reproduction.
    if (semOperacao) {
        cbATU->clear();
    } else if (!reproducao) {
        lbATU->setText(TextoIdioma(TextoValorManejo(m_operacao, m_vacina)));
        preencherCombo(cbATU, SqlValoresManejo(m_operacao, m_vacina));
    } else {
        preencherCombo(cbTOU, QStringLiteral("SELECT ID_ANIMAL, COD_ANIMAL, NOME FROM ANIMAIS WHERE SEXO = 'M'"
                                             " AND (FG_ID_CATEGORIA IS NULL OR (FG_ID_CATEGORIA <> 14 AND FG_ID_CATEGORIA <> 5))"
                                             " ORDER BY COD_ANIMAL"));
        preencherCombo(cbFUN, QStringLiteral("SELECT ID_FUNCIONARIO, LOGIN, NOME FROM FUNCIONARIOS WHERE INSEMINADOR = 'S'"));
    }
    btMOV->setText(reproducao ? TextoIdioma(562)
                              : QStringLiteral("F1 - ")
                                    + TextoIdioma(m_operacao == OperacaoManejo::Sanitario ? 463 : 361));
    // Each show resets the boxes: dates and times to now, the heat boxes to blank, and the cover
    // time to the current time as HH:mm text.
    edDATA->setDate(QDate::currentDate());
    edHORA->setTime(QTime::currentTime());
    edDtCob->setDate(QDate::currentDate());
    edDtCio->clear();
    edHrCio->clear();
    edHrCob->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    // The grid is filled after m_operacao is set, because it picks the grid and the tab from it.
    preencherGrade();
    QDialog::showEvent(e);
}

PedidoManejo TfmMANEJO::pedido() const
{
    PedidoManejo p;
    p.operacao = m_operacao;
    p.animais = m_animais;
    p.valor = cbATU->currentData();
    p.data = edDATA->date();
    // Seconds are dropped, so 14:05:37 is sent as 14:05.
    p.hora = QTime(edHORA->time().hour(), edHORA->time().minute());
    p.idFazenda = IdFazenda;
    p.sessao = sessao;
    p.apartar = rbApartar->isChecked();
    p.vacina = m_vacina;
    p.dataCobertura = edDtCob->date();
    // A blank cover time is sent as a null time, and so is a typed time that HoraValida rejects,
    // with no flag set.
    p.horaCobertura = Hora(edHrCob);
    // Each heat box on its own: a heat date is kept without its time.
    p.dataCio = DataDigitada(edDtCio, &p.dataCioInvalida);
    p.horaCio = Hora(edHrCio, &p.horaCioInvalida);
    p.touro = cbTOU->currentData();
    p.inseminador = cbFUN->currentData();
    return p;
}

bool TfmMANEJO::movimentar()
{
    // With no operation there is nothing to apply.
    if (m_operacao == OperacaoManejo::Nenhuma)
        return false;
    const PedidoManejo p = pedido();
    // The checks run in order: first RecusaManejo's refusal message, then the confirmation when
    // PerguntaManejo gives a message number, and only then the write.
    if (const auto recusa = RecusaManejo(p)) {
        MostrarMensagem(false, *recusa);
        return false;
    }
    if (const unsigned pergunta = PerguntaManejo(m_operacao))
        if (MostrarMensagem(true, pergunta) != RespostaSim)
            return false;
    // Both buttons are disabled and the cursor waits while ServicoManejo runs; they are restored
    // before any result is shown.
    btMOV->setEnabled(false);
    btFEC->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ResultadoManejo r = ServicoManejo(QSqlDatabase::database(m_conexao)).aplicar(p);
    QApplication::restoreOverrideCursor();
    btMOV->setEnabled(true);
    btFEC->setEnabled(true);
    if (r.recusa) {
        // Another desk changed an animal of the selection since it was made.
        MostrarMensagem(false, *r.recusa, r.animalRecusado);
        return false;
    }
    if (!r.erro.isEmpty()) {
        // A row another desk holds is told by its numbered message, as the
        // editors tell it; any other error in the error box.
        if (r.erroBanco.isValid())
            TratarErroBD(r.erroBanco);
        else
            MostrarTexto(AcaoErro::CaixaErro, r.erro);
        return false;
    }
    // On success, operations that asked for confirmation show message 120, others except Aparte
    // show text 746, and Aparte shows nothing.
    if (PerguntaManejo(m_operacao))
        MostrarMensagem(false, 120);
    else if (m_operacao != OperacaoManejo::Aparte)
        MostrarTexto(AcaoErro::TextoSimples, TextoIdioma(746));
    if (dmBovanta) {
        // The central module's movement and animal lists are refreshed, skipping any that is
        // closed or being edited.
        for (Consulta *q : {dmBovanta->qrMOV, dmBovanta->qrANI})
            if (q && q->ativa() && !q->editando())
                q->atualizar();
    }
    // The dialog is accepted only after a successful write; every failure path returns false and
    // leaves it open.
    accept();
    return true;
}

void TfmMANEJO::keyPressEvent(QKeyEvent *e)
{
    // The two callbacks click the apply and close buttons, so their keys obey the buttons' enabled
    // state. Keys that TeclasF1F2 does not take get QDialog's usual handling.
    if (!TeclasF1F2(e, [this] { btMOV->click(); }, [this] { btFEC->click(); }))
        QDialog::keyPressEvent(e);
}

} // namespace bovanta
