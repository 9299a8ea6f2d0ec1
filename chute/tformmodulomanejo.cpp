/*
 * Runs the chute's handling window. A tag typed into the box or sent by the reader is queued, and
 * ProcessarTag handles it: it loads an animal, opens the weighing or event dialog for a task card,
 * switches a global event, or starts re-tagging, then refreshes the animal's history grid. The
 * weighing dialog takes its weight from the indicator through the window's LigacaoDispositivos
 * when weighing is electronic, otherwise from the typed box, and it ends on F1 or on the next tag
 * read. m_ocupado, emSequencia and processarFila make tag processing and user actions run one at a
 * time: tags that arrive during an action wait in m_fila until it ends. showEvent loads the
 * session, the settings and the reference lists once per showing, and done disconnects the
 * devices, confirms any open dialog and saves the animal before the window closes.
 */
#include "chute/tformmodulomanejo.h"
#include "core/dados/comandobd.h"

#include "chute/dialogoschute.h"
#include "chute/portas.h"
#include "chute/remarcacao.h"
#include "register/tfmpesqanimal.h"

#include "core/base/arquivoini.h"
#include "core/base/configuracoes.h"
#include "core/base/conversoes.h"
#include "core/base/gravacaoarquivo.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"
#include "core/dados/motorbd.h"
#include "core/janelas/registrojanelas.h"
#include "core/mensagens/documentomensagem.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// Builds a button that runs acao when clicked. When tecla is not empty it also adds a window-wide
// shortcut that clicks the button. antes sees the key first, and if it returns true the click is
// skipped, which is how the module hands F1 and F2 to an open dialog. The button never takes
// focus, so keyboard input stays in the tag box.
QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, const QKeySequence &tecla,
                   const std::function<void()> &acao, const std::function<bool(const QKeySequence &)> &antes = {})
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setFocusPolicy(Qt::NoFocus);
    // pai is the connection's context object, so the action is dropped together with pai.
    QObject::connect(b, &QPushButton::clicked, pai, acao);
    if (!tecla.isEmpty()) {
        auto *atalho = new QShortcut(tecla, pai);
        atalho->setContext(Qt::WindowShortcut);
        // The lambda captures a copy of the key and of antes, because the shortcut outlives this
        // call.
        QObject::connect(atalho, &QShortcut::activated, b, [b, tecla, antes] {
            if (!antes || !antes(tecla))
                b->click();
        });
    }
    return b;
}

// Creates a W child of pai with its object name set to nome.
template <class W>
W *widget(QWidget *pai, const char *nome)
{
    auto *w = new W(pai);
    w->setObjectName(QLatin1String(nome));
    return w;
}

// A box for values the code fills in: the user can't type into it or tab to it.
QLineEdit *caixaLeitura(QWidget *pai, const char *nome)
{
    auto *e = widget<QLineEdit>(pai, nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// An empty item, then the rows (id, text) of a reference table.
void preencher(QComboBox *combo, const QSqlDatabase &banco, const QString &sql)
{
    // Index 0 is always the empty item with null data, so escolherValor's fallback to 0 means
    // "none". If the query fails, the empty item is the only entry.
    combo->clear();
    combo->addItem(QString(), QVariant());
    ComandoBD q(banco);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return;
    while (q.next())
        combo->addItem(q.value(1).toString(), q.value(0));
}

void escolherValor(QComboBox *combo, const QVariant &valor)
{
    // A null value selects the empty item. Otherwise the id is looked up as an int. For example, 7
    // stored at index 3 selects 3, and 9 not in the list gives -1 and falls back to 0.
    const int i = valor.isNull() ? 0 : combo->findData(valor.toInt());
    combo->setCurrentIndex(i < 0 ? 0 : i);
}

QString rotulo(int texto)
{
    // The translated caption followed by a colon, for form labels.
    return TextoIdioma(texto) + QLatin1Char(':');
}

// A label naming its field: the field's accessible name is the label's text.
QLabel *rotuloDe(const QString &texto, QWidget *campo)
{
    // The label is created on the field's parent and made its buddy, so its mnemonic moves focus
    // to that field.
    auto *l = new QLabel(texto, campo->parentWidget());
    l->setBuddy(campo);
    return l;
}

// A card refused for the animal: message 51, or the text of the refusal
// in a plain box.
void MostrarRecusa(unsigned mensagem, int texto)
{
    // A message number takes priority over a text number. When both are zero nothing is shown.
    if (mensagem)
        MostrarMensagem(false, mensagem);
    else if (texto)
        MostrarTexto(AcaoErro::TextoSimples, TextoIdioma(texto));
}

} // namespace

// Returns true when the key was handled. F1 or F2 with no handler set falls through and returns
// false. Ctrl+F always counts as handled: it calls aoCtrlF, or closes this dialog when none is
// set.
bool DialogoManejo::tecla(const QKeySequence &tecla)
{
    if (tecla == QKeySequence(Qt::Key_F1) && aoF1)
        aoF1();
    else if (tecla == QKeySequence(Qt::Key_F2) && aoF2)
        aoF2();
    else if (tecla == QKeySequence(QStringLiteral("Ctrl+F")))
        aoCtrlF ? aoCtrlF() : static_cast<void>(close());
    else
        return false;
    return true;
}

void DialogoManejo::keyPressEvent(QKeyEvent *evento)
{
    // While m_escFecha is false, a plain Esc is swallowed here, so QDialog never gets it and
    // cannot reject the dialog.
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier && !m_escFecha) {
        evento->accept();
        return;
    }
    // tecla sees every key first. Only keys it leaves unhandled reach QDialog's own handling.
    if (!tecla(QKeySequence(evento->keyCombination())))
        QDialog::keyPressEvent(evento);
}

// Wires the entry dialog's keys and buttons. F1 and the OK button confirm through the module's
// emSequencia, so a confirmation never runs in the middle of tag processing. F2 and the close
// button reject, Ctrl+F closes the whole module, and Esc does nothing. The buttons get no
// shortcuts of their own: the keys arrive here through keyPressEvent, or through the module's
// encaminharTecla when the module window has them.
QHBoxLayout *DialogoManejo::botoesEntrada(TformModuloManejo *modulo, std::function<void()> confirmar, QPushButton *&ok,
                                          QPushButton *&fechar, const char *nomeFechar)
{
    // confirmar is moved into the handler, so the caller's lambda lives as long as aoF1 does.
    aoF1 = [modulo, confirmar = std::move(confirmar)] { modulo->emSequencia(confirmar); };
    aoF2 = [this] { reject(); };
    aoCtrlF = [modulo] { modulo->fechar(); };
    m_escFecha = false;
    // The button's click runs the same aoF1 as the key, so clicking and pressing F1 take the same
    // path.
    ok = botao(this, "butnOk", TextoIdioma(152), {}, aoF1);
    fechar = botao(this, nomeFechar, TextoIdioma(3), {}, aoF2);
    auto *linha = new QHBoxLayout;
    linha->addWidget(ok);
    linha->addWidget(fechar);
    return linha;
}

// ---- the event dialog ------------------------------------------------------------------

TformModuloManejoEvento::TformModuloManejoEvento(TformModuloManejo *modulo)
    : DialogoManejo(modulo), m_modulo(modulo)
{
    // Task caption in row 0, three captioned edit rows in rows 1 to 3, three note lines spanning
    // both columns, then the OK and cancel row. preparar sets the captions and the notes for each
    // card.
    setObjectName(QStringLiteral("TformModuloManejoEvento"));
    setWindowTitle(TextoIdioma(911));
    auto *grade = new QGridLayout(this);
    edTAREFA = caixaLeitura(this, "edTAREFA");
    grade->addWidget(rotuloDe(rotulo(828), edTAREFA), 0, 0);
    grade->addWidget(edTAREFA, 0, 1);
    for (int i = 0; i < 3; ++i) {
        labe[i] = new QLabel(this);
        edit[i] = widget<QLineEdit>(this, QStringLiteral("edit%1").arg(i + 1).toLatin1().constData());
        labe[i]->setBuddy(edit[i]);
        grade->addWidget(labe[i], i + 1, 0);
        grade->addWidget(edit[i], i + 1, 1);
    }
    labeObsA = new QLabel(this);
    labeObs1 = new QLabel(this);
    labeObs2 = new QLabel(this);
    grade->addWidget(labeObsA, 4, 0, 1, 2);
    grade->addWidget(labeObs1, 5, 0, 1, 2);
    grade->addWidget(labeObs2, 6, 0, 1, 2);
    grade->addLayout(botoesEntrada(m_modulo, [this] { confirmar(); }, butnOk, butnCancelar, "butnCancelar"), 7, 0, 1, 2);
    // Only user edits of the third box re-check the cover note. Text set by preparar does not
    // trigger this.
    connect(edit[2], &QLineEdit::textEdited, this, [this] { atualizarNota(); });
    // Runs on accept or reject alike: the module's history grid is reread and its window takes
    // focus back.
    connect(this, &QDialog::finished, m_modulo, [this] {
        m_modulo->atualizarHistorico();
        m_modulo->activateWindow();
    });
}

// Copies the card and fills the dialog from the module's PreparacaoEvento. Each of the three rows
// gets its caption, text, editability and visibility from it, and only the first row takes the
// input mask. Rows that can't be edited also leave the tab order.
void TformModuloManejoEvento::preparar(const CartaoManejo &cartao)
{
    m_cartao = cartao;
    edTAREFA->setText(cartao.descricao);
    const PreparacaoEvento p = m_modulo->modulo().prepararEvento(cartao);
    for (int i = 0; i < 3; ++i) {
        labe[i]->setText(rotulo(p.rotulo[i]));
        edit[i]->setInputMask(i == 0 ? p.mascara : QString());
        edit[i]->setText(p.caixa[i]);
        edit[i]->setReadOnly(!p.editavel[i]);
        edit[i]->setFocusPolicy(p.editavel[i] ? Qt::StrongFocus : Qt::NoFocus);
        edit[i]->setVisible(p.visivel[i]);
        labe[i]->setVisible(p.visivel[i]);
    }
    // Each note is shown only when its text number is non-zero, prefixed with "* ".
    labeObsA->setText(p.notaAnimal ? QStringLiteral("* ") + TextoIdioma(p.notaAnimal) : QString());
    labeObsA->setVisible(p.notaAnimal != 0);
    // The group note begins with the count of animals not weighed. For example, naoPesados 3 gives
    // "* 3 " followed by the note's text.
    labeObs1->setText(p.notaGrupo ? QStringLiteral("* %1 ").arg(p.naoPesados) + TextoIdioma(p.notaGrupo) : QString());
    labeObs1->setVisible(p.notaGrupo != 0);
    labeObs2->setText(p.notaCobertura ? QStringLiteral("* ") + TextoIdioma(p.notaCobertura) : QString());
    // The cover note's visibility follows mostrarNotaCobertura rather than its text, so its text
    // can be set while it stays hidden until atualizarNota shows it.
    labeObs2->setVisible(p.mostrarNotaCobertura);
    for (QLineEdit *e : edit) {
        if (e->isVisible() && !e->isReadOnly()) {
            e->setFocus();
            break;
        }
    }
}

// Applies only to Diagnostico cards whose cover note has text. Every edit of the third box
// re-evaluates whether that note is shown.
void TformModuloManejoEvento::atualizarNota()
{
    if (m_cartao.tarefa != tarefa::Diagnostico || labeObs2->text().isEmpty())
        return;
    // The second box is read as dd/MM/yyyy. Text that does not parse gives an invalid QDate, and
    // that is what MostrarNotaCobertura receives.
    const QDate cobertura = QDate::fromString(edit[1]->text(), QStringLiteral("dd/MM/yyyy"));
    labeObs2->setVisible(MostrarNotaCobertura(cobertura, m_cartao.idOpcao(), edit[2]->text(), QDate::currentDate()));
}

// Only the first and third boxes go into the EntradaEvento. The module applies the event before
// the dialog closes.
void TformModuloManejoEvento::confirmar()
{
    EntradaEvento e;
    e.caixa1 = edit[0]->text();
    e.caixa3 = edit[2]->text();
    const ResultadoEvento r = m_modulo->modulo().aplicarEvento(m_cartao, e);
    // The dialog closes before any message box appears. Its finished handler then rereads the
    // history.
    accept();
    if (!r.erro.isEmpty())
        MostrarErro(r.erro);
    else
        MostrarRecusa(r.mensagem, r.texto);
    // The animal's fields are reread, because applying the event may have changed its columns.
    m_modulo->mostrarAnimal();
}

// ---- the weighing dialog --------------------------------------------------------------

TformModuloManejoPesagem::TformModuloManejoPesagem(TformModuloManejo *modulo)
    : DialogoManejo(modulo), m_modulo(modulo)
{
    // A form of captioned rows: the task, the weighing situation, the current weight, two earlier
    // weighings with their gains, then values computed from the current weight, followed by the OK
    // and close row.
    setObjectName(QStringLiteral("TformModuloManejoPesagem"));
    setWindowTitle(TextoIdioma(359));
    auto *form = new QFormLayout(this);
    // (label, field) of the form's rows, from the top; each label is its
    // field's buddy. Only the task and the live weight take a colon: the
    // other captions are the texts as they stand.
    const std::pair<QString, QWidget *> campos[] = {
        {rotulo(828), edTAREFA = caixaLeitura(this, "edTAREFA")},
        {TextoIdioma(168), cobbSituacao = widget<QComboBox>(this, "cobbSituacao")},
        {rotulo(196), editPesoAtu = widget<QLineEdit>(this, "editPesoAtu")},
        {TextoIdioma(364), edPesoAnt = caixaLeitura(this, "edPesoAnt")},
        {TextoIdioma(832), edDataAnt = caixaLeitura(this, "edDataAnt")},
        {TextoIdioma(688), edGanhoAnt = caixaLeitura(this, "edGanhoAnt")},
        {TextoIdioma(364), edPesoAnt2 = caixaLeitura(this, "edPesoAnt2")},
        {TextoIdioma(832), edDataAnt2 = caixaLeitura(this, "edDataAnt2")},
        {TextoIdioma(688), edGanhoAnt2 = caixaLeitura(this, "edGanhoAnt2")},
        {TextoIdioma(196) + QStringLiteral(" (@)"), edArroba = caixaLeitura(this, "edArroba")},
        {TextoIdioma(688), edGanho = caixaLeitura(this, "edGanho")},
        {TextoIdioma(368), edCarcaca = caixaLeitura(this, "edCarcaca")},
        {TextoIdioma(689), edDias = caixaLeitura(this, "edDias")},
        {TextoIdioma(833), edEstimativa = caixaLeitura(this, "edEstimativa")},
    };
    // Each row's label is created by the form from the text and becomes the buddy of its field.
    for (const auto &[texto, campo] : campos)
        form->addRow(texto, campo);
    form->addRow(botoesEntrada(m_modulo, [this] { confirmar(); }, butnOk, butnFechar, "butnFechar"));
    // The module takes the tags again; the indicator's readings are no
    // longer looked at for a weight.
    connect(this, &QDialog::finished, m_modulo, [this] {
        // Ended by its confirming tag (or F1) at that moment, else now.
        const qint64 fim = std::exchange(m_encerradaUs, 0);
        // m_encerradaUs is reset to zero by the exchange, so the next weighing can't inherit this
        // end time. For example, a tag at time t that closes the weighing ends it at t, while F2
        // leaves zero, so the end is now.
        m_modulo->ligacao().encerrarPesagem(fim ? fim : InstanteUs());
        m_modulo->activateWindow();
    });
    // "." is the decimal comma; one comma; digits only.
    connect(editPesoAtu, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Keeps the weight box to digits and a single comma, with "." turned into ",". For
        // example, typing "12.5a,3" becomes "12,53": the dot turns into the comma, the letter is
        // dropped, and the second comma is dropped.
        QString limpo;
        for (QChar c : t) {
            if (c == QLatin1Char('.'))
                c = QLatin1Char(',');
            if (c.isDigit() || (c == QLatin1Char(',') && !limpo.contains(c)))
                limpo += c;
        }
        if (limpo != t) {
            // The cursor keeps its place but is held within the shorter cleaned text.
            const int pos = editPesoAtu->cursorPosition();
            editPesoAtu->setText(limpo);
            editPesoAtu->setCursorPosition(qMin(pos, static_cast<int>(limpo.size())));
        }
        // Runs after every user edit, even when nothing was removed.
        calcular();
    });
}

void TformModuloManejoPesagem::preparar(const CartaoManejo &cartao, qint64 lidoUs)
{
    m_cartao = cartao;
    edTAREFA->setText(cartao.descricao);
    // The situation list is refilled on each weighing from SITUACOES_PESAGENS in CODIGO order, and
    // the card's option then picks the entry.
    preencher(cobbSituacao, m_modulo->modulo().banco(),
              QStringLiteral("SELECT ID_SITUACAO_PESAGEM, DESCRICAO FROM SITUACOES_PESAGENS ORDER BY CODIGO"));
    escolherValor(cobbSituacao, cartao.opcao);
    m_ref = ReferenciasPesagemManejo();
    QString erro;
    if (!m_modulo->modulo().lerReferenciasPesagem(m_ref, &erro))
        MostrarErro(erro);
    // The two latest weighings before today, each with its daily gain.
    const QList<UltimoPeso> ultimos = LerUltimosPesos(m_modulo->modulo().banco(), m_modulo->modulo().animal().id, &erro);
    // The earlier weighings fill at most two rows, and any row without one is cleared. With a
    // single earlier weighing, only the first row is filled.
    const std::tuple<QLineEdit *, QLineEdit *, QLineEdit *> linhas[] = {{edPesoAnt, edDataAnt, edGanhoAnt},
                                                                       {edPesoAnt2, edDataAnt2, edGanhoAnt2}};
    // ultimos may hold fewer than two entries if the read failed, since its error is only
    // collected in erro.
    for (int i = 0; i < 2; ++i) {
        const auto &[p, d, g] = linhas[i];
        const bool tem = i < ultimos.size();
        p->setText(tem ? FormatarReal(ultimos.at(i).peso, 2) : QString());
        d->setText(tem ? FormatarData(ultimos.at(i).data) : QString());
        g->setText(tem ? FormatarReal(ultimos.at(i).gpd, 2) : QString());
    }
    edArroba->setText(FormatarReal(m_ref.valorArroba, 2));
    for (QLineEdit *e : {edGanho, edCarcaca, edDias, edEstimativa})
        e->clear();
    // The box starts at "0,0" on the red background that also marks an unstable reading. In
    // electronic weighing it is read-only because the indicator supplies the weight.
    editPesoAtu->setText(QStringLiteral("0,0"));
    editPesoAtu->setReadOnly(eletronica());
    editPesoAtu->setStyleSheet(QStringLiteral("background-color: #FF8080;"));
    editPesoAtu->setFocus();
    editPesoAtu->selectAll();
    // The indicator may still show the previous animal; a card processed
    // late may find its animal's weight settled already.
    m_avisadoAnterior = false;
    // The weighing is opened in the connection from the time the card's tag was read.
    // m_avisadoAnterior was cleared first, because terminar sets it and cartaoLidoDeNovo checks it
    // for this weighing only.
    m_modulo->ligacao().iniciarPesagem(m_modulo->modulo().animal().id, lidoUs);
    // A weight the indicator already holds up to now is shown at once, on a normal background.
    if (eletronica()) {
        const PesoDoAnimal p = m_modulo->ligacao().pesoAte(InstanteUs());
        if (p.temPeso()) {
            editPesoAtu->setText(FormatarReal(p.peso, 1));
            editPesoAtu->setStyleSheet(QString());
            calcular();
        }
    }
}

// Electronic: the weight the connection holds up to ateUs, or 0 when it holds none. Manual: the
// typed text parsed as a number, or 0 when parsing throws.
double TformModuloManejoPesagem::peso(qint64 ateUs) const
{
    if (eletronica()) {
        const PesoDoAnimal p = m_modulo->ligacao().pesoAte(ateUs);
        return p.temPeso() ? p.peso : 0;
    }
    try {
        return TextoParaReal(editPesoAtu->text());
    } catch (...) {
        return 0;
    }
}

// Connected to the connection's pesoLido. Readings are ignored while the dialog is hidden or the
// weighing is manual. An unstable reading is shown on red.
void TformModuloManejoPesagem::mostrarPeso(double peso, bool estavel)
{
    if (!isVisible() || !eletronica())
        return;
    editPesoAtu->setText(FormatarReal(peso, 1));
    editPesoAtu->setStyleSheet(estavel ? QString() : QStringLiteral("background-color: #FF8080;"));
    calcular();
}

// Nothing is computed without a previous weighing in m_ref. When the previous or current weight is
// not positive, the gain shows "0" and the other boxes keep what they had. The carcass box is
// replaced only when the calculation returns a value.
void TformModuloManejoPesagem::calcular()
{
    if (!m_ref.anterior)
        return;
    const double p = peso();
    if (m_ref.anterior->peso <= 0 || p <= 0) {
        edGanho->setText(QStringLiteral("0"));
        return;
    }
    const CalculoPesagemManejo c = CalcularPesagemManejo(p, QDate::currentDate(), m_ref);
    edGanho->setText(c.ganho);
    if (!c.carcaca.isEmpty())
        edCarcaca->setText(c.carcaca);
    edDias->setText(c.diasAbate);
    edEstimativa->setText(c.estimativa);
}

// The F1, OK and module-close path. The result of terminar is ignored here.
void TformModuloManejoPesagem::confirmar(qint64 ateUs)
{
    terminar(ateUs, false);
}

// Returns false only when the user chose to weigh again, or to close the module, in the
// two-weights question. ProcessarTag then drops the tag that ended the weighing.
bool TformModuloManejoPesagem::terminarPelaTag(qint64 ateUs)
{
    return terminar(ateUs, true);
}

// Ends the weighing with the weight up to ateUs. pelaTag says a tag read ended it rather than F1.
// Returns true when the caller may go on, including when the dialog was already hidden.
bool TformModuloManejoPesagem::terminar(qint64 ateUs, bool pelaTag)
{
    if (!isVisible())
        return true;
    // Closed without a weight: the tag came first.
    const auto semPeso = [this, ateUs](unsigned mensagem) {
        // Records the end time and rejects the dialog before the message box, so nothing is saved.
        // Returning true lets the tag go on to be processed.
        m_encerradaUs = ateUs;
        reject();
        MostrarMensagem(false, mensagem);
        return true;
    };
    double p = peso(ateUs);
    // Defaults for a manual weighing: read now, with perguntadoAte at its minimum meaning no
    // question was asked.
    qint64 lidoUs = InstanteUs();
    qint64 perguntadoAte = std::numeric_limits<qint64>::min();
    if (eletronica()) {
        const PesoDoAnimal r = m_modulo->ligacao().pesoAte(ateUs);
        lidoUs = r.us;
        switch (r.tipo) {
        case PesoDoAnimal::Tipo::Peso:
            break;
        // Two weights the deck can't tell apart: the user picks one in a modal chooser.
        case PesoDoAnimal::Tipo::DoisPesos: {
            // Kept on disk while the question is open: a program stopped
            // meanwhile names the animal as not weighed when it opens again.
            m_modulo->gravarPerguntaAberta(r.peso, r.outro);
            // The open-question file is written just before the chooser and removed after it,
            // whatever the answer.
            TformModuloManejoDoisPesos escolha(r.peso, r.outro, this);
            const int e = escolha.exec();
            m_modulo->apagarPerguntaAberta();
            if (e == TformModuloManejoDoisPesos::PesarDeNovo || e == TformModuloManejoDoisPesos::FecharModulo) {
                m_modulo->ligacao().pesarDeNovo(InstanteUs());
                // Ctrl+F is the module's close key: it closes once the
                // question is gone (and asks it again to save the weighing).
                if (e == TformModuloManejoDoisPesos::FecharModulo)
                    QMetaObject::invokeMethod(m_modulo, &TformModuloManejo::fechar, Qt::QueuedConnection);
                // Both answers tell the connection to weigh again from now and leave the weighing
                // dialog open. For close, fechar is queued to run after this returns and the
                // chooser is gone, and it then asks its own question before closing.
                return false;
            }
            // Any result other than Segundo takes the first weight and its reading time.
            p = e == TformModuloManejoDoisPesos::Segundo ? r.outro : r.peso;
            lidoUs = e == TformModuloManejoDoisPesos::Segundo ? r.outroUs : r.us;
            // perguntadoAte records that this weight was chosen at the question, and it is passed
            // on with the saved weight.
            perguntadoAte = ateUs;
            break;
        }
        // The weight on the deck belongs to the previous animal. A tag read closes the weighing
        // without a weight and shows message 1001. F1 keeps the dialog open, marks the warning so
        // cartaoLidoDeNovo can act on it, tells the connection when it was given, and shows
        // message 1000.
        case PesoDoAnimal::Tipo::Anterior:
            if (pelaTag)
                return semPeso(1001);
            // The note says so and how to weigh this one; the weighing stays
            // open, and once the deck reads empty the animal has left.
            m_avisadoAnterior = true;
            m_modulo->ligacao().avisadoAnterior(InstanteUs());
            MostrarMensagem(false, 1000);
            return true;
        case PesoDoAnimal::Tipo::Nenhum:
            // No weight at all. A tag read closes the weighing without one. F1 goes on to
            // gravarPesagem with p, which peso() set to 0.
            if (pelaTag)
                return semPeso(24);
            break;
        }
    } else if (pelaTag && p <= 0) {
        // Manual weighing ended by a tag with a zero or unparsable weight closes without saving.
        // F1 goes on to gravarPesagem even with 0.
        return semPeso(24);
    }
    // The situation is the chosen item's data, which is null for the empty first item.
    const ResultadoEvento r = m_modulo->modulo().gravarPesagem(p, cobbSituacao->currentData(), eletronica(), &m_ref);
    // A message from gravarPesagem leaves the dialog open and nothing is recorded in the
    // connection.
    if (r.mensagem) {
        MostrarMensagem(false, r.mensagem);
        return true;
    }
    // Only an applied weighing is reported to the connection, with the animal's id, the weight,
    // its reading time and perguntadoAte. lerPesoAnterior uses the same call.
    if (r.aplicado)
        m_modulo->ligacao().pesoGravado({m_modulo->modulo().animal().id, p, lidoUs, perguntadoAte});
    // Set before accept, so the finished handler closes the weighing at this end time.
    m_encerradaUs = ateUs;
    accept();
    if (!r.erro.isEmpty())
        MostrarErro(r.erro);
    m_modulo->atualizarHistorico();
    return true;
}

// Reading the weighing card again after the previous-animal note, while the connection holds no
// weight of this animal up to that read, tells it the animal is on the scale from then. Returns
// whether that happened.
bool TformModuloManejoPesagem::cartaoLidoDeNovo(qint64 lidoUs)
{
    if (!isVisible() || !eletronica() || !m_avisadoAnterior || m_modulo->ligacao().pesoAte(lidoUs).temPeso())
        return false;
    m_modulo->ligacao().animalNaBalanca(lidoUs);
    return true;
}

// ---- two weights the deck cannot tell apart -----------------------------------------------

TformModuloManejoDoisPesos::TformModuloManejoDoisPesos(double primeiro, double segundo, QWidget *pai)
    : QDialog(pai)
{
    setObjectName(QStringLiteral("TformModuloManejoDoisPesos"));
    setWindowTitle(TextoIdioma(359));
    auto *v = new QVBoxLayout(this);
    reMSG = widget<QTextEdit>(this, "reMSG");
    reMSG->setReadOnly(true);
    reMSG->setFocusPolicy(Qt::NoFocus);
    // The two weights with one decimal, as the F1 and F2 choices, for example "F1 - 450,5    F2 -
    // 452,0". The separator depends on FormatarReal.
    const QString pesos = QStringLiteral("F1 - %1    F2 - %2").arg(FormatarReal(primeiro, 1), FormatarReal(segundo, 1));
    // Message 1002 filled with those weights. If building the message throws, the plain weights
    // are shown instead. The clone is owned by reMSG.
    try {
        const ConteudoMensagem conteudo = MontarMensagem(false, 1002, pesos);
        reMSG->setDocument(conteudo.documento->clone(reMSG));
    } catch (...) {
        reMSG->setPlainText(pesos);
    }
    v->addWidget(reMSG);
    auto *botoes = new QHBoxLayout;
    // The buttons end the dialog with their own result code. Their keys come from keyPressEvent,
    // not from shortcuts.
    butnPrimeiro = botao(this, "butnPrimeiro", QStringLiteral("F1 - ") + FormatarReal(primeiro, 1), {},
                         [this] { done(Primeiro); });
    butnSegundo = botao(this, "butnSegundo", QStringLiteral("F2 - ") + FormatarReal(segundo, 1), {},
                        [this] { done(Segundo); });
    butnPesarDeNovo = botao(this, "butnPesarDeNovo", QStringLiteral("F3 - ") + TextoIdioma(1477), {},
                            [this] { done(PesarDeNovo); });
    // No key but its own chooses: Enter is no answer; Esc weighs again.
    for (QPushButton *b : {butnPrimeiro, butnSegundo, butnPesarDeNovo}) {
        // With no auto-default button, Enter presses none of them.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
}

void TformModuloManejoDoisPesos::keyPressEvent(QKeyEvent *evento)
{
    // Ctrl+F ends the chooser with FecharModulo, and terminar then queues the module's close.
    if (evento->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_F)) {
        done(FecharModulo);
        return;
    }
    // Unmodified F1 to F3 click their buttons. Every other key goes to QDialog.
    const std::pair<int, QPushButton *> teclas[] = {
        {Qt::Key_F1, butnPrimeiro}, {Qt::Key_F2, butnSegundo}, {Qt::Key_F3, butnPesarDeNovo}};
    for (const auto &[tecla, botao] : teclas) {
        if (evento->key() == tecla && evento->modifiers() == Qt::NoModifier) {
            botao->click();
            return;
        }
    }
    QDialog::keyPressEvent(evento);
}

// ---- the global events -------------------------------------------------------------------

TformModuloManejoGlobal::TformModuloManejoGlobal(TformModuloManejo *modulo)
    : DialogoManejo(modulo), m_modulo(modulo)
{
    // A list of checkable card tags. Checking or unchecking one adds it to or removes it from the
    // module's global events at once.
    setObjectName(QStringLiteral("TformModuloManejoGlobal"));
    setWindowTitle(TextoIdioma(912));
    auto *v = new QVBoxLayout(this);
    gdGlobal = widget<QListWidget>(this, "gdGlobal");
    v->addWidget(gdGlobal);
    butnFechar = botao(this, "butnFechar", TextoIdioma(102), {}, [this] { close(); });
    v->addWidget(butnFechar);
    connect(gdGlobal, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // preparar sets the check states while m_preenchendo is true, so filling the list does not
        // add or remove globals.
        if (m_preenchendo)
            return;
        // The tag is kept as item data, because the displayed text also holds the task and the
        // option.
        const QString tag = item->data(Qt::UserRole).toString();
        if (item->checkState() == Qt::Checked)
            m_modulo->modulo().adicionarGlobal(tag);
        else
            m_modulo->modulo().removerGlobal(tag);
        m_modulo->atualizarGlobais();
    });
}

// Relists the cards whose tag does not start with "EVE_", ordered by tag. A tag is checked when
// the module's globals hold it. If the query fails, the list stays empty.
void TformModuloManejoGlobal::preparar()
{
    m_preenchendo = true;
    gdGlobal->clear();
    ComandoBD q(m_modulo->modulo().banco());
    q.setForwardOnly(true);
    // The LEFT JOIN keeps cards that have no task, which then show an empty description.
    if (q.exec(QStringLiteral("SELECT T.TAG, TAREFAS.DESCRICAO, T.OPCAO FROM TABELA_PEAO T LEFT JOIN TAREFAS ON "
                              "TAREFAS.ID_TAREFA = T.FG_ID_TAREFA WHERE T.TAG NOT STARTING WITH 'EVE_' ORDER BY T.TAG"))) {
        while (q.next()) {
            auto *item = new QListWidgetItem(
                QStringLiteral("%1 - %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()),
                gdGlobal);
            item->setData(Qt::UserRole, q.value(0));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(m_modulo->modulo().globais().contains(q.value(0).toString()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_preenchendo = false;
}

// ---- the module ---------------------------------------------------------------------------

TformModuloManejo::TformModuloManejo(QSqlDatabase banco, const QString &pasta, QWidget *pai)
    : QDialog(pai), m_banco(std::move(banco)), m_pasta(pasta)
{
    setObjectName(QStringLiteral("TformModuloManejo"));
    setWindowTitle(TextoIdioma(788));
    // The module's logic object is built on the window's database handle with a null second
    // argument.
    m_modulo = std::make_unique<ModuloManejo>(m_banco, QVariant(), IdFazenda);
    auto *raiz = new QVBoxLayout(this);

    // Top panel: the tag box, the devices, the global events, the history filter.
    auto *topo = new QHBoxLayout;
    edTAG = widget<QLineEdit>(this, "edTAG");
    topo->addWidget(rotuloDe(rotulo(72), edTAG));
    topo->addWidget(edTAG);
    labeLeitor = widget<QLabel>(this, "labeLeitor");
    labeBalanca = widget<QLabel>(this, "labeBalanca");
    // The port buttons go through emSequencia, so tags read while the picker is open wait in the
    // queue.
    butnPortaLeitor = botao(this, "butnPortaLeitor", QString(), {}, [this] { emSequencia([this] { escolherPorta(false); }); });
    butnPortaBalanca = botao(this, "butnPortaBalanca", QString(), {}, [this] { emSequencia([this] { escolherPorta(true); }); });
    for (QPushButton *b : {butnPortaLeitor, butnPortaBalanca})
        b->setFlat(true);
    topo->addWidget(rotuloDe(rotulo(68), butnPortaLeitor));
    topo->addWidget(butnPortaLeitor);
    topo->addWidget(labeLeitor);
    topo->addWidget(rotuloDe(rotulo(826), butnPortaBalanca));
    topo->addWidget(butnPortaBalanca);
    topo->addWidget(labeBalanca);
    ckGlobal = widget<QCheckBox>(this, "ckGlobal");
    ckGlobal->setText(TextoIdioma(912));
    ckGlobal->setChecked(true);
    labeGlobais = widget<QLabel>(this, "labeGlobais");
    topo->addWidget(ckGlobal);
    topo->addWidget(labeGlobais);
    raiz->addLayout(topo);

    // The animal's card.
    auto *cartao = new QGridLayout;
    edCOD_ANIMAL = caixaLeitura(this, "edCOD_ANIMAL");
    edNOME = widget<QLineEdit>(this, "edNOME");
    edNASCIMENTO = widget<QLineEdit>(this, "edNASCIMENTO");
    // The mask takes digits only, with "_" marking unfilled places, so a partial date does not
    // parse.
    edNASCIMENTO->setInputMask(QStringLiteral("99/99/9999;_"));
    edULTPESO = caixaLeitura(this, "edULTPESO");
    cbSEXO = widget<QComboBox>(this, "cbSEXO");
    // The empty sex item has an empty string as data, so an animal without a sex matches index 0.
    cbSEXO->addItem(QString(), QString());
    cbSEXO->addItem(TextoIdioma(139), QStringLiteral("M"));
    cbSEXO->addItem(TextoIdioma(140), QStringLiteral("F"));
    cbCATEGORIA = widget<QComboBox>(this, "cbCATEGORIA");
    cbLOTE = widget<QComboBox>(this, "cbLOTE");
    cbLOCAL = widget<QComboBox>(this, "cbLOCAL");
    cbREBANHO = widget<QComboBox>(this, "cbREBANHO");
    labePeso = new QLabel(rotulo(364), this);
    const QList<std::pair<QString, QWidget *>> campos = {
        {rotulo(64), edCOD_ANIMAL}, {RotuloBrinco + QLatin1Char(':'), edNOME}, {rotulo(128), cbSEXO},
        {rotulo(126), edNASCIMENTO}, {rotulo(84), cbCATEGORIA}, {rotulo(81), cbLOTE},
        {rotulo(82), cbLOCAL}, {rotulo(117), cbREBANHO}};
    // Two fields per row: field i sits in row i/2, with its label in column (i%2)*2 and the field
    // after it. For example, field 5 lands in row 2, columns 2 and 3. The eight fields fill rows 0
    // to 3, and the last-weight row is 4.
    for (int i = 0; i < campos.size(); ++i) {
        QLabel *l = rotuloDe(campos.at(i).first, campos.at(i).second);
        cartao->addWidget(l, i / 2, (i % 2) * 2);
        cartao->addWidget(campos.at(i).second, i / 2, (i % 2) * 2 + 1);
    }
    labePeso->setBuddy(edULTPESO);
    cartao->addWidget(labePeso, 4, 0);
    cartao->addWidget(edULTPESO, 4, 1);
    raiz->addLayout(cartao);
    // The combo writes its column only on activated, which fires for user choices only. The
    // selection changes mostrarAnimal makes are not written back. The empty item writes a null
    // value.
    const auto ligar = [this](QComboBox *combo, const char *coluna) {
        connect(combo, &QComboBox::activated, this, [this, combo, coluna] {
            m_modulo->definirColuna(QLatin1String(coluna), combo->currentData());
        });
    };
    ligar(cbSEXO, "SEXO");
    ligar(cbCATEGORIA, "FG_ID_CATEGORIA");
    ligar(cbLOTE, "FG_ID_LOTE");
    ligar(cbLOCAL, "FG_ID_LOCAL");
    ligar(cbREBANHO, "FG_ID_REBANHO");
    // User edits of the name only. Example with SISBOV numbering on: "00123" becomes "123" in the
    // box and in the column. Empty text writes a null value.
    connect(edNOME, &QLineEdit::textEdited, this, [this](const QString &t) {
        QString nome = t;
        // SISBOV numbering keeps no leading zero.
        if (m_modulo->numeracaoSisbov) {
            while (nome.startsWith(QLatin1Char('0')))
                nome.remove(0, 1);
            if (nome != t)
                edNOME->setText(nome);
        }
        m_modulo->definirColuna(QStringLiteral("NOME"), nome.isEmpty() ? QVariant() : QVariant(nome));
    });
    connect(edNASCIMENTO, &QLineEdit::editingFinished, this, [this] {
        const QDate d = QDate::fromString(edNASCIMENTO->text(), QStringLiteral("dd/MM/yyyy"));
        // Only a complete, valid date is written. A blank or partial entry leaves DATA_NASCIMENTO
        // as it was.
        if (d.isValid())
            m_modulo->definirColuna(QStringLiteral("DATA_NASCIMENTO"), d);
    });

    // The corral panel.
    paneCurral = widget<QWidget>(this, "paneCurral");
    auto *curral = new QHBoxLayout(paneCurral);
    cobbTipoMov = widget<QComboBox>(paneCurral, "cobbTipoMov");
    // An empty first item, so lerCurral's index minus one gives -1 for none, 0 for the first type
    // and 1 for the second.
    cobbTipoMov->addItem(QString());
    cobbTipoMov->addItem(TextoIdioma(305));
    cobbTipoMov->addItem(TextoIdioma(857));
    cobbGta = widget<QComboBox>(paneCurral, "cobbGta");
    cobbOrigem = widget<QComboBox>(paneCurral, "cobbOrigem");
    cobbDestino = widget<QComboBox>(paneCurral, "cobbDestino");
    const QList<std::pair<int, QComboBox *>> curralCampos = {
        {130, cobbTipoMov}, {800, cobbGta}, {129, cobbOrigem}, {751, cobbDestino}};
    for (const auto &[texto, combo] : curralCampos) {
        curral->addWidget(rotuloDe(rotulo(texto), combo));
        curral->addWidget(combo);
        // currentIndexChanged also fires when showEvent refills the combos, so the module's corral
        // values follow those refills too.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { lerCurral(); });
    }
    // The panel starts hidden. showEvent copies whether it is visible into curral.ativo.
    paneCurral->setVisible(false);
    raiz->addWidget(paneCurral);

    // The history.
    auto *filtro = new QHBoxLayout;
    cobbFiltro = widget<QComboBox>(this, "cobbFiltro");
    cobbFiltro->addItems({TextoIdioma(787), TextoIdioma(36), TextoIdioma(46), TextoIdioma(41), TextoIdioma(838)});
    // The fifth filter entry is the default. atualizarHistorico maps it to filter 0 and entries 0
    // to 3 to filters 1 to 4.
    cobbFiltro->setCurrentIndex(4);
    ckSessao = widget<QCheckBox>(this, "ckSessao");
    ckSessao->setText(TextoIdioma(921));
    filtro->addWidget(rotuloDe(rotulo(360), cobbFiltro));
    filtro->addWidget(cobbFiltro);
    filtro->addWidget(ckSessao);
    filtro->addStretch();
    raiz->addLayout(filtro);
    connect(cobbFiltro, &QComboBox::currentIndexChanged, this, [this] { atualizarHistorico(); });
    connect(ckSessao, &QCheckBox::toggled, this, [this] { atualizarHistorico(); });
    gridManejo = widget<QTableView>(this, "gridManejo");
    m_historico = new QStandardItemModel(0, 11, this);
    // Eleven column titles for the query's columns 2 to 12. Four caption pairs repeat for the four
    // data and result pairs.
    const int titulos[] = {828, 4, 224, 839, 840, 839, 840, 839, 840, 839, 840};
    for (int c = 0; c < 11; ++c)
        m_historico->setHeaderData(c, Qt::Horizontal, TextoIdioma(titulos[c]));
    gridManejo->setModel(m_historico);
    gridManejo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridManejo->verticalHeader()->hide();
    raiz->addWidget(gridManejo, 1);

    auto *botoes = new QHBoxLayout;
    // Passed as antes to every shortcut button, so an open dialog can take the key first.
    const auto encaminhar = [this](const QKeySequence &tecla) { return encaminharTecla(tecla); };
    butnNovo = botao(this, "butnNovo", QStringLiteral("F1 - ") + TextoIdioma(919), Qt::Key_F1,
                     [this] { emSequencia([this] { novoAnimal(); }); }, encaminhar);
    butnAnimal = botao(this, "butnAnimal", QStringLiteral("F2 - ") + TextoIdioma(920), Qt::Key_F2,
                       [this] { emSequencia([this] { escolherAnimal(); }); }, encaminhar);
    butnConectar = botao(this, "butnConectar", QStringLiteral("F3 - ") + TextoIdioma(723), Qt::Key_F3, [this] { alternarConexao(); }, encaminhar);
    butnTarefa = botao(this, "butnTarefa", QStringLiteral("F5 - ") + TextoIdioma(911), Qt::Key_F5,
                       [this] { emSequencia([this] { escolherTarefa(); }); }, encaminhar);
    // The global events dialog is modeless: it is refilled each time it opens and stays beside the
    // module.
    butnGlobal = botao(this, "butnGlobal", QStringLiteral("F6 - ") + TextoIdioma(912), Qt::Key_F6, [this] {
        m_global->preparar();
        m_global->show();
        m_global->activateWindow();
    }, encaminhar);
    butnFechar = botao(this, "butnFechar", TextoIdioma(102), QKeySequence(QStringLiteral("Ctrl+F")),
                       [this] { fechar(); }, encaminhar);
    for (QPushButton *b : {butnNovo, butnAnimal, butnConectar, butnTarefa, butnGlobal, butnFechar})
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    // The dialogs are children of the module, so they close and are destroyed with it.
    m_evento = new TformModuloManejoEvento(this);
    m_pesagem = new TformModuloManejoPesagem(this);
    m_global = new TformModuloManejoGlobal(this);
    // Enter in the tag box: the trimmed text is taken and the box cleared before processing, so a
    // processing that opens a dialog finds the box empty.
    connect(edTAG, &QLineEdit::returnPressed, this, [this] {
        const QString tag = edTAG->text().trimmed();
        edTAG->clear();
        receberTag(tag);
    });
    // Reader tags go through receberTag like typed ones, so both share the queue.
    connect(&m_ligacao, &LigacaoDispositivos::tagLida, this, &TformModuloManejo::receberTag);
    connect(&m_ligacao, &LigacaoDispositivos::pesoLido, m_pesagem, &TformModuloManejoPesagem::mostrarPeso);
    connect(&m_ligacao, &LigacaoDispositivos::estadoMudou, this, &TformModuloManejo::mostrarEstados);
    // The connection starts with no weighing open.
    m_ligacao.encerrarPesagem();
    resize(1000, 650);
}

TformModuloManejo::~TformModuloManejo() = default;

void TformModuloManejo::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // m_mostrando keeps a second show, such as one after a minimize, from resetting the session.
    // done clears it.
    if (m_mostrando)
        return;
    m_mostrando = true;
    // Tags left over from an earlier showing are dropped.
    m_fila.clear();
    // The session id comes from the IdSessao property. An empty value means no session.
    const QVariant sessao = property("IdSessao");
    m_modulo->reiniciar();
    m_modulo->definirSessao(sessao.toString().isEmpty() ? QVariant() : QVariant(sessao.toInt()));
    // Both copy_tag settings default to true when configuracoes.ini lacks them.
    const ArquivoIni ini(QDir(m_pasta).filePath(QStringLiteral("configuracoes.ini")));
    m_modulo->autoIncremento = ini.readBool(QStringLiteral("copia_tag"), QStringLiteral("auto_inc"), true);
    m_modulo->numeracaoSisbov = ini.readBool(QStringLiteral("copia_tag"), QStringLiteral("usa_sisbov"), true);
    m_modulo->modeloIndicador = LerValorDispositivo(m_pasta, chavesdispositivo::ModeloIndicador, 0);
    // isVisibleTo reads the panel's own visibility even before the window is on screen.
    m_modulo->curral.ativo = paneCurral->isVisibleTo(this);
    ComandoBD q(m_banco);
    q.prepare(QStringLiteral("SELECT DESCRICAO FROM SESSOES_TRABALHO WHERE ID_SESSAO = :P00"));
    q.bindValue(QStringLiteral(":P00"), m_modulo->sessao());
    // The session's description is appended to the title only when the query finds it.
    setWindowTitle(TextoIdioma(788) + (q.exec() && q.next() ? QStringLiteral(": ") + q.value(0).toString() : QString()));
    preencher(cbCATEGORIA, m_banco, QStringLiteral("SELECT ID_CATEGORIA, DESCRICAO FROM CATEGORIAS ORDER BY DESCRICAO"));
    preencher(cbLOTE, m_banco, QStringLiteral("SELECT ID_LOTE, DESCRICAO FROM LOTES ORDER BY DESCRICAO"));
    preencher(cbLOCAL, m_banco, QStringLiteral("SELECT ID_LOCAL, DESCRICAO FROM LOCAIS ORDER BY DESCRICAO"));
    preencher(cbREBANHO, m_banco, QStringLiteral("SELECT ID_REBANHO, DESCRICAO FROM REBANHOS ORDER BY DESCRICAO"));
    preencher(cobbGta, m_banco, QStringLiteral("SELECT ID_GTA, NR_GTA FROM GTAS ORDER BY NR_GTA"));
    preencher(cobbOrigem, m_banco, QStringLiteral("SELECT ID_ORIGEM_DESTINO, NOME FROM ORIGEM_DESTINOS ORDER BY NOME"));
    preencher(cobbDestino, m_banco, QStringLiteral("SELECT ID_ORIGEM_DESTINO, NOME FROM ORIGEM_DESTINOS ORDER BY NOME"));
    cobbTipoMov->setCurrentIndex(0);
    // Runs after the session is set, because both calls read it. The interrupted-question check
    // follows.
    lerPesoAnterior();
    avisarPerguntaInterrompida();
    mostrarEstados();
    atualizarGlobais();
    mostrarAnimal();
    edTAG->setFocus();
}

// Seeds the connection with the session's last saved weight when it holds none. The comment below
// gives the reason.
void TformModuloManejo::lerPesoAnterior()
{
    // The weight saved in this window is the latest; after a restart it is
    // the session's last weighing: that animal may still stand on the
    // scale, and nothing read since the port opened has emptied it.
    if (m_ligacao.balanca().anterior() || m_modulo->sessao().isNull())
        return;
    // Skipped when the connection already holds an earlier weight or there is no session.
    ComandoBD q(m_banco);
    q.setForwardOnly(true);
    // The session's latest positive weighing: by date, then hour with nulls last, then the highest
    // id.
    q.prepare(QStringLiteral("SELECT FIRST 1 FG_ID_ANIMAL, PESO FROM PESAGENS WHERE FG_ID_SESSAO = :P00 AND PESO > 0 "
                             "ORDER BY DATA DESC, HORA DESC NULLS LAST, ID_PESAGENS DESC"));
    q.bindValue(QStringLiteral(":P00"), m_modulo->sessao());
    // Its reading time is the minimum qint64, which is earlier than any reading.
    if (q.exec() && q.next())
        m_ligacao.pesoGravado({q.value(0).toInt(), q.value(1).toDouble(), std::numeric_limits<qint64>::min()});
}

// A fixed file in the program folder, so only one open question is kept at a time.
QString TformModuloManejo::arquivoPerguntaAberta() const
{
    return QDir(m_pasta).filePath(QStringLiteral("PerguntaPesagem.txt"));
}

// Four lines: the session, the animal's code and the two weights with one decimal.
void TformModuloManejo::gravarPerguntaAberta(double primeiro, double segundo)
{
    // The session, the animal's code and the two weights, one a line.
    const QString texto = QStringList{m_modulo->sessao().toString(), m_modulo->animal().valor("COD_ANIMAL").toString(),
                                      FormatarReal(primeiro, 1), FormatarReal(segundo, 1)}
                              .join(QLatin1Char('\n'));
    QString erro;
    // A write failure is shown, but the question is still asked.
    if (!GravarArquivo(arquivoPerguntaAberta(), texto.toUtf8(), &erro))
        MostrarErro(erro);
}

void TformModuloManejo::apagarPerguntaAberta()
{
    QFile::remove(arquivoPerguntaAberta());
}

// If the program stopped during a two-weights question, the next showing names that animal and its
// two weights in message 1061.
void TformModuloManejo::avisarPerguntaInterrompida()
{
    QFile f(arquivoPerguntaAberta());
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    f.close();
    // The file is removed as soon as it is read, so the notice appears once.
    apagarPerguntaAberta();
    // A file with fewer than four lines is removed without a notice.
    if (linhas.size() < 4)
        return;
    // The code and the weights, for example "A7 (450,5 / 452,0)".
    MostrarMensagem(false, 1061, QStringLiteral("%1 (%2 / %3)").arg(linhas.at(1), linhas.at(2), linhas.at(3)));
}

// Tags are ignored while the window is not showing, and blank tags always are. Each tag is queued
// with its read time and the queue is drained unless a step is already running.
void TformModuloManejo::receberTag(const QString &tag, qint64 lidaUs)
{
    if (!m_mostrando || tag.trimmed().isEmpty())
        return;
    m_fila.append({tag.trimmed(), lidaUs});
    processarFila();
}

// Processes queued tags in arrival order. It stops when a step closes the module, because done
// clears m_mostrando.
void TformModuloManejo::processarLidas()
{
    while (m_mostrando && !m_fila.isEmpty()) {
        const TagNaFila lida = m_fila.takeFirst();
        ProcessarTag(lida.tag, lida.lidaUs);
    }
}

// ProcessarTag opens modal dialogs and message boxes whose event loops deliver further tags. The
// flag makes those tags only queue, and the outer loop in processarLidas picks them up.
void TformModuloManejo::processarFila()
{
    if (m_ocupado)
        return;
    m_ocupado = true;
    processarLidas();
    m_ocupado = false;
}

// Runs a user action as one step. Tags that arrive during it wait, and the queue is drained when
// it ends.
void TformModuloManejo::emSequencia(const std::function<void()> &acao)
{
    // Nested inside a running step, the action runs at once and leaves the flag alone, so only the
    // outermost step drains the queue.
    if (m_ocupado) {
        acao();
        return;
    }
    m_ocupado = true;
    acao();
    m_ocupado = false;
    processarFila();
}

// True with a weighing or an event dialog open, or with unsaved changes to the animal.
bool TformModuloManejo::haPendencias() const
{
    return m_pesagem->isVisible() || m_evento->isVisible() || m_modulo->animal().alterado;
}

void TformModuloManejo::fechar()
{
    // Closing after done has run does nothing.
    if (!m_mostrando)
        return;
    emSequencia([this] {
        // What the reader read before the close key goes in first.
        processarLidas();
        // The question is asked only when something is pending. Any answer but yes leaves the
        // module open.
        if (haPendencias()
            && MostrarMensagem(true, 158,
                               TextoIdioma(1393))
                   != RespostaSim)
            return;
        // The reader went on while the question was open: what it read is
        // processed (and saved with the rest) before the module closes.
        // "Não" leaves them queued, processed as the question ends.
        processarLidas();
        // done confirms what is open, saves the animal and closes.
        done(QDialog::Accepted);
    });
}

void TformModuloManejo::closeEvent(QCloseEvent *evento)
{
    // The window's own close button is the close key.
    evento->ignore();
    // The window's own close button is ignored here and passed to fechar, which decides whether to
    // close.
    fechar();
}

void TformModuloManejo::done(int r)
{
    // The devices are disconnected first, so no tag or weight arrives while the rest of the close
    // runs.
    if (m_ligacao.algumaAberta())
        m_ligacao.desconectar();
    // Open dialogs are confirmed as if by F1. A weighing confirmed this way goes through terminar
    // with pelaTag false.
    if (m_evento->isVisible())
        m_evento->confirmar();
    if (m_pesagem->isVisible())
        m_pesagem->confirmar();
    // Hidden even when the confirmation left it open.
    m_pesagem->hide();
    m_global->close();
    QString erro;
    // A save error is shown, and the close still goes on.
    if (!m_modulo->gravarAnimal(&erro))
        MostrarErro(erro);
    m_modulo->reiniciar();
    // Cleared so the next showing runs showEvent's setup again and receberTag ignores tags until
    // then.
    m_mostrando = false;
    QDialog::done(r);
}

bool TformModuloManejo::encaminharTecla(const QKeySequence &tecla)
{
    // While the weighing or the event dialog is open, F1 and F2 are its
    // keys, as the next tag read would confirm it too.
    if (tecla == QKeySequence(Qt::Key_F1) || tecla == QKeySequence(Qt::Key_F2)) {
        // F1 and F2 go to the visible weighing dialog first, then to the event dialog. Its tecla
        // result decides whether the module's button is skipped.
        for (DialogoManejo *d : std::initializer_list<DialogoManejo *>{m_pesagem, m_evento}) {
            if (d->isVisible())
                return d->tecla(tecla);
        }
    }
    // QApplication::focusWidget may be null, and then the check below fails.
    QWidget *foco = QApplication::focusWidget();
    if (m_global->isVisible() && foco && foco->window() == m_global)
        return m_global->tecla(tecla) || true;
    return false;
}

void TformModuloManejo::lerCurral()
{
    // The empty first item gives -1. The GTA, origin and destination take the chosen ids, which
    // are null for their empty items.
    m_modulo->curral.tipo = cobbTipoMov->currentIndex() - 1;
    m_modulo->curral.gta = cobbGta->currentData();
    m_modulo->curral.origem = cobbOrigem->currentData();
    m_modulo->curral.destino = cobbDestino->currentData();
}

void TformModuloManejo::mostrarEstados()
{
    const auto estado = [](QLabel *l, LigacaoDispositivos::Estado e) {
        l->setText(TextoIdioma(LigacaoDispositivos::NumeroTextoEstado(e)));
        // Connected shows lime, failure shows red, and any other state shows grey.
        l->setStyleSheet(e == LigacaoDispositivos::Estado::Conectado ? QStringLiteral("color: lime;")
                         : e == LigacaoDispositivos::Estado::Falha   ? QStringLiteral("color: red;")
                                                                     : QStringLiteral("color: grey;"));
    };
    estado(labeLeitor, m_ligacao.estadoLeitor());
    estado(labeBalanca, m_ligacao.estadoIndicador());
    // Each port button shows "COM" with the stored port, or PortaPadrao when none is stored.
    butnPortaLeitor->setText(QStringLiteral("COM%1").arg(LerValorDispositivo(m_pasta, chavesdispositivo::PortaLeitor, PortaPadrao)));
    butnPortaBalanca->setText(
        QStringLiteral("COM%1").arg(LerValorDispositivo(m_pasta, chavesdispositivo::PortaIndicador, PortaPadrao)));
    // A port can be changed only while its device is not connected.
    butnPortaLeitor->setEnabled(m_ligacao.estadoLeitor() != LigacaoDispositivos::Estado::Conectado);
    butnPortaBalanca->setEnabled(m_ligacao.estadoIndicador() != LigacaoDispositivos::Estado::Conectado);
    // The F3 caption follows whether any device is open.
    butnConectar->setText(QStringLiteral("F3 - ") + TextoIdioma(m_ligacao.algumaAberta() ? 724 : 723));
}

void TformModuloManejo::alternarConexao()
{
    // alternar runs synchronously. The button stays disabled and the cursor shows waiting until it
    // returns.
    butnConectar->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_ligacao.alternar(m_pasta);
    QApplication::restoreOverrideCursor();
    mostrarEstados();
    butnConectar->setEnabled(true);
}

void TformModuloManejo::escolherPorta(bool balanca)
{
    auto *picker = qobject_cast<TfmSerial *>(RegistroJanelas::global().obter(QStringLiteral("TfmSerial")));
    // Nothing happens when the registry has no serial picker.
    if (!picker)
        return;
    const char *chave = balanca ? chavesdispositivo::PortaIndicador : chavesdispositivo::PortaLeitor;
    picker->preparar(TextoIdioma(balanca ? 676 : 412), LerValorDispositivo(m_pasta, chave, PortaPadrao));
    // A cancelled picker changes nothing.
    if (picker->exec() != QDialog::Accepted)
        return;
    try {
        // A failed write names the ini file in an error box. The labels are refreshed either way.
        GravarValorDispositivo(m_pasta, chave, picker->porta());
    } catch (...) {
        MostrarErro(QStringLiteral("Pradelinko.Ini"));
    }
    mostrarEstados();
}

void TformModuloManejo::atualizarGlobais()
{
    // The count of globals is padded to at least three digits: 7 shows "007" and 1234 shows
    // "1234".
    labeGlobais->setText(QStringLiteral("%1").arg(m_modulo->globais().size(), 3, 10, QLatin1Char('0')));
}

void TformModuloManejo::mostrarAnimal()
{
    const AnimalManejo &a = m_modulo->animal();
    edCOD_ANIMAL->setText(a.valor("COD_ANIMAL").toString());
    edNOME->setText(a.valor("NOME").toString());
    const QDate nascimento = a.valor("DATA_NASCIMENTO").toDate();
    edNASCIMENTO->setText(nascimento.isValid() ? nascimento.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    // A sex not in the list selects the empty item.
    cbSEXO->setCurrentIndex(qMax(0, cbSEXO->findData(a.valor("SEXO").toString())));
    escolherValor(cbCATEGORIA, a.valor("FG_ID_CATEGORIA"));
    escolherValor(cbLOTE, a.valor("FG_ID_LOTE"));
    escolherValor(cbLOCAL, a.valor("FG_ID_LOCAL"));
    escolherValor(cbREBANHO, a.valor("FG_ID_REBANHO"));
    // The weight box is empty without an animal. With an animal that has no weighings it shows 0
    // under the plain label.
    const QList<UltimoPeso> pesos = m_modulo->temAnimal() ? LerUltimosPesos(m_banco, a.id) : QList<UltimoPeso>();
    edULTPESO->setText(m_modulo->temAnimal() ? FormatarReal(pesos.isEmpty() ? 0 : pesos.first().peso, 2) : QString());
    // When a weighing exists, the label carries its date.
    labePeso->setText(pesos.isEmpty() ? rotulo(364)
                                      : TextoIdioma(196) + QStringLiteral(" (%1):").arg(FormatarData(pesos.first().data)));
    atualizarHistorico();
}

void TformModuloManejo::atualizarHistorico()
{
    // The history statement is prepared once per filter and run again for
    // each animal: preparing its eight parts costs more than running them.
    const int filtro = cobbFiltro->currentIndex() == 4 ? 0 : cobbFiltro->currentIndex() + 1;
    // The statement is prepared again only when there is none yet or the filter changed. For
    // example, index 4 maps to filter 0, and index 0 maps to 1.
    if (!m_qrManejo || m_filtroPreparado != filtro) {
        // Kept, it keeps the read-only transaction it is prepared in.
        LeituraCurta leitura;
        m_qrManejo = std::make_unique<ComandoBD>(m_banco);
        m_qrManejo->setForwardOnly(true);
        if (!m_qrManejo->prepare(SqlHistoricoManejo(filtro))) {
            MostrarErro(TextoErroBD(m_qrManejo->lastError()));
            // The failed statement is dropped, so the next call prepares it again.
            m_qrManejo.reset();
            return;
        }
        m_filtroPreparado = filtro;
    }
    ComandoBD &q = *m_qrManejo;
    q.bindValue(QStringLiteral(":P00"), m_modulo->animal().id);
    // :P01 is the session's id as text, or "%" when the session box is unchecked.
    q.bindValue(QStringLiteral(":P01"), ckSessao->isChecked() ? m_modulo->sessao().toString() : QStringLiteral("%"));
    // The grid is cleared before the run, so a failed run leaves it empty.
    m_historico->removeRows(0, m_historico->rowCount());
    if (!q.exec()) {
        MostrarErro(TextoErroBD(q.lastError()));
        return;
    }
    // EVENTO, DATA, HORA, DADO1, RESULT1 ... DADO4, RESULT4.
    while (q.next()) {
        QList<QStandardItem *> linha;
        // Column 13 is the event type. It is trimmed of its padding before TextoHistoricoManejo
        // uses it to format each cell.
        const QString tipo = q.value(13).toString().trimmed();   // CHAR: padded
        // Query columns 2 to 12 fill the eleven grid columns in order.
        for (int c = 2; c <= 12; ++c)
            linha << new QStandardItem(TextoHistoricoManejo(q.value(c), c, tipo));
        m_historico->appendRow(linha);
    }
    // finish releases the result set so the kept statement can run again for the next animal.
    q.finish();
}

// Handles one tag: repeats are filtered, then an open dialog is closed by confirming it, then the
// module decides what the tag is. When no new card was shown, the history is reread at the end.
void TformModuloManejo::ProcessarTag(const QString &tagLida, qint64 lidaUs)
{
    // The tag is trimmed again, because novoAnimal, escolherAnimal and escolherTarefa call this
    // directly, bypassing the queue.
    const QString tag = tagLida.trimmed();
    if (tag.isEmpty())
        return;
    // The card of the dialog still open, or the current animal, read again
    // (a reader reads a tag more than once): nothing changes; but the
    // weighing card read again by the farm hand while its weighing has no
    // weight says the animal is on the scale.
    if (m_pesagem->isVisible() && tag == m_pesagem->cartao().tag) {
        // The same weighing card read again never reaches the module. At most it reports the
        // animal as on the scale.
        m_pesagem->cartaoLidoDeNovo(lidaUs);
        return;
    }
    // A repeat of the event card or of the current animal's tag is ignored.
    if ((m_evento->isVisible() && tag == m_evento->cartao().tag) || m_modulo->tagDoAnimalAtual(tag))
        return;
    // The next tag confirms what is open; a weighing without a weight says so.
    // The weight is the one the deck showed before this tag was read,
    // however late the tag is processed. Weighed again, the tag is let go.
    if (m_pesagem->isVisible() && !m_pesagem->terminarPelaTag(lidaUs))
        return;
    // Any other tag confirms an open event dialog with its current entries.
    if (m_evento->isVisible())
        m_evento->confirmar();
    const ResultadoTag r = m_modulo->processarTag(tag.trimmed());
    switch (r.acao) {
    case AcaoTag::Erro:
        MostrarErro(r.erro);
        break;
    case AcaoTag::EventoGlobal:
        atualizarGlobais();
        break;
    // A weighing that can be repeated opens only after a yes, and only with indicator model 0.
    case AcaoTag::PerguntarRepesagem:
        if (MostrarMensagem(true, 263) != RespostaSim)
            break;
        if (m_modulo->modeloIndicador != 0)
            break;
        [[fallthrough]];
    case AcaoTag::Pesagem:
        // The weighing starts from the tag's read time, not from the time it is processed.
        m_pesagem->preparar(*r.cartao, lidaUs);
        m_pesagem->show();
        m_pesagem->activateWindow();
        break;
    case AcaoTag::ProgramaExterno:
        // The outside weighing program is not part of this system.
        break;
    case AcaoTag::Evento:
        // Father and mother cards pick the parent in the animal picker instead of opening the
        // event dialog.
        if (r.cartao->tarefa == tarefa::Pai || r.cartao->tarefa == tarefa::Mae) {
            escolherParente(*r.cartao);
        } else {
            m_evento->preparar(*r.cartao);
            m_evento->show();
            m_evento->activateWindow();
        }
        break;
    case AcaoTag::Remarcacao:
        remarcar();
        break;
    case AcaoTag::Recusada:
        MostrarRecusa(r.recusa.mensagem, r.recusa.texto);
        break;
    case AcaoTag::RemarcacaoRecusada:
        MostrarErro(TextoIdioma(1394));
        break;
    case AcaoTag::Animal:
        // The global events applied to the animal are listed one per line in an error box.
        if (!r.globaisAplicados.isEmpty())
            MostrarErro(r.globaisAplicados.join(QLatin1Char('\n')));
        mostrarAnimal();
        MostrarRecusa(r.recusa.mensagem, r.recusa.texto);
        break;
    case AcaoTag::Nenhuma:
    case AcaoTag::MesmoAnimal:
        break;
    }
    // An animal's history was shown with its card.
    if (r.acao != AcaoTag::Animal)
        atualizarHistorico();
}

// The module's next free code is processed as if it had been read. An empty code shows the error
// instead.
void TformModuloManejo::novoAnimal()
{
    QString erro;
    const QString codigo = m_modulo->proximoCodigoNovo(&erro);
    // proximoCodigoNovo returns an empty code on failure, and erro then holds the reason.
    if (codigo.isEmpty())
        MostrarErro(erro);
    else
        ProcessarTag(codigo);
}

namespace {

// The animal picker offering the caller's animals: the ID_ANIMAL chosen, or
// null when none was or the picker is not there.
QVariant EscolherNoPicker(ChamadorPesquisaAnimal chamador)
{
    // Without a TfmPESQANIMAL in the registry the result is null, the same as choosing no animal.
    auto *picker = qobject_cast<TfmPESQANIMAL *>(RegistroJanelas::global().obter(QStringLiteral("TfmPESQANIMAL")));
    return picker ? picker->escolher(CondicaoDoChamador(chamador)) : QVariant();
}

} // namespace

// The chosen animal's code goes through ProcessarTag, so choosing an animal acts like reading its
// tag.
void TformModuloManejo::escolherAnimal()
{
    const QVariant id = EscolherNoPicker(ChamadorPesquisaAnimal::Todos);
    if (id.isNull())
        return;
    // An id without a matching row does nothing.
    ComandoBD q(m_banco);
    q.prepare(QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = :P00"));
    q.bindValue(QStringLiteral(":P00"), id);
    if (q.exec() && q.next())
        ProcessarTag(q.value(0).toString());
}

// The picker is limited by the card's caller kind. The chosen id is applied as the event's entry,
// and a refusal is shown.
void TformModuloManejo::escolherParente(const CartaoManejo &cartao)
{
    const QVariant id = EscolherNoPicker(cartao.tarefa == tarefa::Pai ? ChamadorPesquisaAnimal::CartaoPai
                                                                       : ChamadorPesquisaAnimal::CartaoMae);
    if (id.isNull())
        return;
    EntradaEvento e;
    e.escolhido = id;
    const ResultadoEvento r = m_modulo->aplicarEvento(cartao, e);
    MostrarRecusa(r.mensagem, r.texto);
    mostrarAnimal();
}

void TformModuloManejo::escolherTarefa()
{
    // The chosen card's tag is processed as if it had been read, so an open dialog is confirmed
    // first.
    if (const auto tag = TfmManejo_Cad_Evento::escolher(TextoIdioma(911)))
        ProcessarTag(*tag);
}

// Saves the current animal, runs the re-tagging dialog for its code and name, then reloads the
// animal and shows it.
void TformModuloManejo::remarcar()
{
    auto *dialogo = qobject_cast<TformRemarcar *>(RegistroJanelas::global().obter(QStringLiteral("TformRemarcar")));
    if (!dialogo)
        return;
    QString erro;
    // An animal that can't be saved is not re-tagged.
    if (!m_modulo->gravarAnimal(&erro)) {
        MostrarErro(erro);
        return;
    }
    // The code is taken before the dialog runs and is the one carregarAnimal loads afterwards.
    const QString novaTag = m_modulo->animal().valor("COD_ANIMAL").toString();
    dialogo->preparar(novaTag, m_modulo->animal().valor("NOME").toString());
    // The dialog's result is not checked. The animal is reloaded whatever it returns.
    dialogo->exec();
    // The re-tagged animal is the current one now.
    if (!m_modulo->carregarAnimal(novaTag, &erro) && !erro.isEmpty())
        MostrarErro(erro);
    // The card is refreshed even when the reload failed, or failed with an empty error and nothing
    // shown.
    mostrarAnimal();
}

} // namespace bovanta
