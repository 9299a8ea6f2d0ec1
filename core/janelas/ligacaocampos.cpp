/*
 * Binds a window's widgets, found by object name, to columns of a Consulta: the widgets show the
 * current row and write user edits back into it. The constructor resolves and prepares each field
 * by widget type (limits, filters, formats, colours, label buddies, change signals), then follows
 * the query's row, reset and state signals. Every time the code itself fills a widget it raises
 * m_carregando, so the change signals that the fill fires are not written back. While escrever
 * sets a value, m_escrevendo marks that field, so the row-change reload it causes leaves the field
 * alone. Typed text passes through converter; validar and gravar report the first bad field before
 * the record is saved.
 */
#include "core/janelas/ligacaocampos.h"
#include "core/dados/valorescolunas.h"

#include "core/base/conversoes.h"
#include "core/base/erros.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/edicaoregistro.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"
#include "core/base/textos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolTip>
#include <QWidget>

namespace bovanta {

// The stored value is the ID_ANIMAL key while the combo shows COD_ANIMAL texts, because a
// reference query makes preparar treat the combo as a lookup.
CampoLigado CampoAnimalLigado(Consulta *animais, bool obrigatorio, const QString &objeto, const QString &coluna)
{
    return {objeto, coluna,
            {.obrigatorio = obrigatorio, .referencia = animais, .chaveReferencia = QStringLiteral("ID_ANIMAL"),
             .exibicaoReferencia = QStringLiteral("COD_ANIMAL")}};
}

namespace {

// Message shown by validar for a number field that does not convert, with the field's name
// appended.
constexpr unsigned MensagemNumeroInvalido = 972;

// Guard of a counter: loading writes nothing back.
struct Contador
{
    // Guards nest: two live guards leave the counter at 2, and writes resume only when it is back
    // to 0.
    explicit Contador(int &n) : n_(n) { ++n_; }
    ~Contador() { --n_; }
    int &n_;
};

// A masked edit whose mask holds no typed character is empty.
bool vazioComMascara(const QString &texto)
{
    // Mask literals and blanks are neither letters nor digits, so a date mask still showing only
    // separators counts as empty.
    for (QChar c : texto)
        if (c.isLetterOrNumber())
            return false;
    return true;
}

// A keystroke or a paste the field does not take is said beside the field.
void avisarRecusa(QWidget *w, int limite)
{
    QString texto;
    // A positive limit picks the numbered text that takes the length as its argument; otherwise
    // the general refusal text is used.
    if (limite > 0)
        texto = TextoIdioma(1343)
                    .arg(limite);
    else
        texto = TextoIdioma(1344);
    QApplication::beep();
    // The tooltip appears just under the widget's lower-left corner, mapped to screen coordinates.
    QToolTip::showText(w->mapToGlobal(QPoint(0, w->height())), texto, w);
}

} // namespace

// Without an explicit parent the binding is owned by the window and ends with it. Object names not
// found in the window are kept in m_naoEncontrados and the field is skipped.
LigacaoCampos::LigacaoCampos(QWidget *janela, Consulta *consulta, const QList<CampoLigado> &campos, QObject *pai)
    : QObject(pai ? pai : janela), m_consulta(consulta)
{
    for (const CampoLigado &def : campos) {
        Campo c;
        c.def = def;
        // " cod_animal" becomes "COD_ANIMAL", so every later metadata and value lookup uses one
        // spelling.
        c.def.coluna = def.coluna.trimmed().toUpper();
        c.w = janela ? janela->findChild<QWidget *>(def.objeto) : nullptr;
        if (!c.w) {
            m_naoEncontrados << def.objeto;
            continue;
        }
        m_campos.push_back(c);
    }
    // preparar works out a field's index from its position in m_campos, so it runs only after the
    // vector is complete.
    for (size_t i = 0; i < m_campos.size(); ++i)
        preparar(m_campos[i]);
    if (consulta) {
        connect(consulta, &Consulta::linhaAtualMudou, this, [this] { carregar(); });
        connect(consulta, &Consulta::resetDone, this, [this] { carregar(); });
        // A state change first switches each widget's read-only mode and then reloads, since
        // whether the query is editing decides the edit or display number format.
        connect(consulta, &Consulta::estadoMudou, this, [this] {
            aplicarEstado();
            carregar();
        });
        // Changes to rows other than the current one are ignored.
        connect(consulta, &Consulta::rowChanged, this, [this](int linha) {
            if (!m_consulta || linha != m_consulta->linhaAtual())
                return;
            // Another field's change (a joined column, a rule): the field
            // being written and one holding a half-typed value stay as typed.
            Contador g(m_carregando);
            for (size_t i = 0; i < m_campos.size(); ++i)
                if (int(i) != m_escrevendo && !m_campos[i].invalido)
                    carregarCampo(m_campos[i]);
        });
    }
    // The first pass makes the widgets match the query as it already is, before any signal
    // arrives.
    aplicarEstado();
    carregar();
}

LigacaoCampos::~LigacaoCampos() = default;

QWidget *LigacaoCampos::campo(const QString &objeto) const
{
    for (const Campo &c : m_campos)
        if (c.def.objeto == objeto)
            return c.w;
    return nullptr;
}

void LigacaoCampos::preparar(Campo &c)
{
    QWidget *w = c.w;
    // Without a query, default metadata is used, so no length limit, numeric filter or date format
    // applies.
    const MetadadosColuna m = m_consulta ? m_consulta->metadados(c.def.coluna) : MetadadosColuna();
    // The widget class decides the kind: a combo with a reference query becomes a lookup, and a
    // widget of any class not listed is treated as text.
    if (qobject_cast<QDateTimeEdit *>(w))
        c.tipo = Tipo::DataHora;
    else if (qobject_cast<QComboBox *>(w))
        c.tipo = c.def.opcoes.referencia ? Tipo::Pesquisa : Tipo::Combo;
    else if (qobject_cast<QCheckBox *>(w))
        c.tipo = Tipo::Marca;
    else if (qobject_cast<QPlainTextEdit *>(w))
        c.tipo = Tipo::Memo;
    else if (qobject_cast<QTextEdit *>(w))
        c.tipo = Tipo::MemoRico;
    else if (qobject_cast<QLabel *>(w))
        c.tipo = Tipo::Rotulo;
    else
        c.tipo = Tipo::Texto;

    // The lambdas keep the index rather than a reference and fetch the field again through
    // m_campos.
    const int indice = int(&c - m_campos.data());
    // Only changes made while no load guard is active reach escrever.
    auto aoMudar = [this, indice] {
        if (m_carregando == 0)
            escrever(indice);
    };
    switch (c.tipo) {
    case Tipo::Texto:
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // The length comes from a textual column and is set only without an input mask, which
            // fixes its own length.
            if (m.textual() && m.tamanho > 0 && e->inputMask().isEmpty())
                e->setMaxLength(m.tamanho);
            // A number box of the program's own: "." is the decimal comma,
            // and a refused key says so itself.
            if (m.numerica() && e->inputMask().isEmpty() && !e->validator())
                InstalarFiltroNumerico(e);
            // past the length, or refused by the field's own filter
            if (!qobject_cast<const ValidadorNumerico *>(e->validator()))
                connect(e, &QLineEdit::inputRejected, this, [e, m] {
                    // Takes a textual column's maxLength as the limit when the text already has
                    // that many characters. Example: a 10-character column with 10 typed gives the
                    // message with 10; any other refused key gives the general text.
                    avisarRecusa(e, m.textual() && e->text().size() >= e->maxLength() ? e->maxLength() : 0);
                });
            connect(e, &QLineEdit::textChanged, this, aoMudar);
            if (m.numerica())
                e->installEventFilter(this);   // display and edit formats
        }
        break;
    case Tipo::DataHora: {
        auto *e = static_cast<QDateTimeEdit *>(w);
        // A blank special value text makes the minimum date and time show as empty, which is how
        // this binding shows null.
        if (e->specialValueText().isEmpty())
            e->setSpecialValueText(QStringLiteral(" "));
        // The display format follows the column type; other column types keep the widget's own
        // format.
        if (m.tipo == TipoColuna::Hora)
            e->setDisplayFormat(QStringLiteral("HH:mm"));
        else if (m.tipo == TipoColuna::DataHora)
            e->setDisplayFormat(FormatoDataQt() + QStringLiteral(" HH:mm"));
        else if (m.tipo == TipoColuna::Data)
            e->setDisplayFormat(FormatoDataQt());
        // The filter serves both the Delete key here and focus changes, handled in eventFilter.
        e->installEventFilter(this);   // Delete empties it
        connect(e, &QDateTimeEdit::dateTimeChanged, this, aoMudar);
        break;
    }
    case Tipo::Combo: {
        auto *cb = static_cast<QComboBox *>(w);
        // Clearing and refilling change the current index; the guard keeps those changes out of
        // the row.
        Contador g(m_carregando);
        cb->clear();
        // first is the shown text and second the stored value, which carregarCampo compares as
        // strings.
        for (const auto &item : std::as_const(c.def.opcoes.itens))
            cb->addItem(item.first, item.second);
        connect(cb, &QComboBox::currentIndexChanged, this, aoMudar);
        break;
    }
    case Tipo::Pesquisa: {
        preencherPesquisa(c);
        connect(static_cast<QComboBox *>(w), &QComboBox::currentIndexChanged, this, aoMudar);
        Consulta *ref = c.def.opcoes.referencia;
        // When the reference query is reset or one of its rows changes, is removed or is added,
        // the list is rebuilt and the row's value reselected under a guard, so the bound row
        // itself is not changed.
        auto refazer = [this, indice] {
            Campo &k = m_campos[size_t(indice)];
            preencherPesquisa(k);
            Contador g(m_carregando);
            carregarCampo(k);
        };
        connect(ref, &Consulta::resetDone, this, refazer);
        connect(ref, &Consulta::rowChanged, this, refazer);
        connect(ref, &Consulta::rowRemoved, this, refazer);
        connect(ref, &Consulta::appended, this, refazer);
        break;
    }
    case Tipo::Marca:
        connect(static_cast<QCheckBox *>(w), &QCheckBox::toggled, this, aoMudar);
        break;
    case Tipo::Memo:
        connect(static_cast<QPlainTextEdit *>(w), &QPlainTextEdit::textChanged, this, aoMudar);
        break;
    case Tipo::MemoRico: {
        auto *t = static_cast<QTextEdit *>(w);
        t->setAcceptRichText(false);
        connect(t, &QTextEdit::textChanged, this, aoMudar);
        break;
    }
    case Tipo::Rotulo:
        break;
    }

    // Labels and check boxes keep their colour; the others take the required colour when either
    // the binding or the column metadata marks them required.
    if (c.tipo != Tipo::Rotulo && c.tipo != Tipo::Marca) {
        const bool obrigatorio = c.def.opcoes.obrigatorio || m.obrigatoria();
        ColorirCampo(w, obrigatorio ? CorObrigatorio : CorCadastro);
    }
    // The label beside the field names it (keyboard users, screen readers).
    const QString nome = w->objectName();
    // A widget named "edNOME" pairs with the label "lbNOME" (its first two characters replaced by
    // "lb"). A label that already has a buddy keeps it.
    if (nome.size() > 2 && w->parentWidget()) {
        QWidget *janela = w->window();
        if (auto *rotulo = janela->findChild<QLabel *>(QStringLiteral("lb") + nome.mid(2)))
            if (!rotulo->buddy() && rotulo != w)
                rotulo->setBuddy(w);
    }
}

void LigacaoCampos::preencherPesquisa(Campo &c)
{
    auto *cb = static_cast<QComboBox *>(c.w.data());
    Consulta *ref = c.def.opcoes.referencia;
    if (!cb || !ref)
        return;
    // Guard, since clearing and adding items move the current index.
    Contador g(m_carregando);
    if (!ref->ativa())
        ref->abrir();
    // Every reference row is fetched so the list is complete, not just the rows loaded so far.
    ref->buscarTudo();
    const int chave = ref->indiceColuna(c.def.opcoes.chaveReferencia);
    const int exib = ref->indiceColuna(c.def.opcoes.exibicaoReferencia);
    cb->clear();
    const MetadadosColuna m = m_consulta ? m_consulta->metadados(c.def.coluna) : MetadadosColuna();
    // An empty choice with null data goes first unless the field is required or the column is not
    // nullable.
    if (!(c.def.opcoes.obrigatorio || !m.anulavel))
        cb->addItem(QString(), QVariant());
    // If the key or display column is missing, the combo keeps at most that empty choice.
    if (chave < 0 || exib < 0)
        return;
    for (int i = 0; i < ref->quantidadeCarregada(); ++i) {
        if (ref->editando() && i == ref->linhaAtual() && ref->estado() == Consulta::Inserindo)
            continue;   // a reference row not stored yet cannot be chosen
        cb->addItem(ref->valorEm(i, exib).toString(), ref->valorEm(i, chave));
    }
}

bool LigacaoCampos::editavel(const Campo &c) const
{
    // A field is editable only while the query is editing, never as a label, and never for a
    // read-only column.
    if (!m_consulta || !m_consulta->editando() || c.tipo == Tipo::Rotulo)
        return false;
    return !m_consulta->metadados(c.def.coluna).somenteLeitura;
}

void LigacaoCampos::aplicarEstado()
{
    for (Campo &c : m_campos) {
        QWidget *w = c.w;
        if (!w)
            continue;
        const bool e = editavel(c);
        if (auto *l = qobject_cast<QLineEdit *>(w))
            l->setReadOnly(!e);
        else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
            s->setReadOnly(!e);
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->setReadOnly(!e);
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            t->setReadOnly(!e);
        else if (c.tipo == Tipo::Combo || c.tipo == Tipo::Pesquisa || c.tipo == Tipo::Marca) {
            // Read-only without greying out, and leaving setEnabled to the
            // window's own rules.
            w->setAttribute(Qt::WA_TransparentForMouseEvents, !e);
            // The current focus policy is stored in a dynamic property so the same policy comes
            // back when the field becomes editable.
            if (!e && w->focusPolicy() != Qt::NoFocus) {
                w->setProperty("bovanta_foco", int(w->focusPolicy()));
                w->setFocusPolicy(Qt::NoFocus);
            } else if (e && w->property("bovanta_foco").isValid()) {
                w->setFocusPolicy(Qt::FocusPolicy(w->property("bovanta_foco").toInt()));
            }
        }
    }
}

QString LigacaoCampos::textoValor(const Campo &c, const QVariant &v, bool edicao) const
{
    // Null gives empty text for every column type.
    if (v.isNull())
        return QString();
    const MetadadosColuna m = m_consulta->metadados(c.def.coluna);
    const int casas = c.def.opcoes.casas;
    switch (m.tipo) {
    case TipoColuna::Decimal:
        // The field's own decimal count wins when it is 0 or more, else the column scale. The last
        // argument is true outside editing, which selects the display format.
        return FormatarReal(v.toDouble(), casas >= 0 ? casas : m.escala, !edicao);
    case TipoColuna::Real:
        // Without a fixed decimal count, a real column uses RealParaTexto in both modes.
        return casas >= 0 ? FormatarReal(v.toDouble(), casas, !edicao) : RealParaTexto(v.toDouble());
    case TipoColuna::Inteiro: return QString::number(v.toLongLong());
    case TipoColuna::Data: return FormatarData(v.toDate());
    case TipoColuna::Hora: return FormatarHora(v.toTime());
    case TipoColuna::DataHora: return FormatarDataHora(v.toDateTime());
    default:
        // A column of no known type: by the value's own type.
        if (v.typeId() == QMetaType::Double)
            return FormatarReal(v.toDouble(), casas >= 0 ? casas : 2, !edicao);
        return ValorParaTexto(v);
    }
}

void LigacaoCampos::carregar()
{
    Contador g(m_carregando);
    for (Campo &c : m_campos) {
        // A full reload drops every invalid mark, so half-typed text is replaced by the new row's
        // value.
        c.invalido = false;
        carregarCampo(c);
    }
}

void LigacaoCampos::carregarCampo(Campo &c)
{
    QWidget *w = c.w;
    if (!w || !m_consulta)
        return;
    const QVariant v = m_consulta->valor(c.def.coluna);
    switch (c.tipo) {
    case Tipo::Texto: {
        auto *e = qobject_cast<QLineEdit *>(w);
        if (!e)
            break;
        // The edit format is used only when the field has focus and the query is editing;
        // otherwise the display format is used.
        const QString t = textoValor(c, v, e->hasFocus() && m_consulta->editando());
        // Text is set only when it differs, which keeps the cursor and avoids a needless
        // textChanged. An empty value is always set again on a masked edit.
        if (e->text() != t || (t.isEmpty() && !e->inputMask().isEmpty()))
            e->setText(t);
        break;
    }
    case Tipo::DataHora: {
        auto *e = static_cast<QDateTimeEdit *>(w);
        // Null becomes the minimum, shown blank by the special value text.
        if (v.isNull())
            e->setDateTime(e->minimumDateTime());
        else if (v.typeId() == QMetaType::QTime)
            e->setTime(v.toTime());
        else if (v.typeId() == QMetaType::QDate)
            e->setDate(v.toDate());
        else
            e->setDateTime(v.toDateTime());
        break;
    }
    case Tipo::Combo: {
        auto *cb = static_cast<QComboBox *>(w);
        int achado = -1;
        // A null value matches nothing and leaves no item selected. With repeated values the last
        // matching item is chosen.
        for (int i = 0; i < cb->count() && !v.isNull(); ++i)
            if (cb->itemData(i).toString() == v.toString())
                achado = i;
        cb->setCurrentIndex(achado);
        break;
    }
    case Tipo::Pesquisa: {
        auto *cb = static_cast<QComboBox *>(w);
        int achado = -1;
        for (int i = 0; i < cb->count(); ++i) {
            const QVariant d = cb->itemData(i);
            // An item with null data matches only a null value; the others compare as strings, so
            // 5 and "5" match. The first match is taken.
            if (d.isNull() ? v.isNull() : (!v.isNull() && d.toString() == v.toString())) {
                achado = i;
                break;
            }
        }
        cb->setCurrentIndex(achado);
        break;
    }
    case Tipo::Marca:
        // Checked only when the value is exactly the marcado text; null or any other value leaves
        // it unchecked.
        static_cast<QCheckBox *>(w)->setChecked(!v.isNull() && v.toString() == c.def.opcoes.marcado);
        break;
    case Tipo::Memo: {
        auto *p = static_cast<QPlainTextEdit *>(w);
        // Compared first so that reloading the same text neither moves the cursor nor fires
        // textChanged.
        if (p->toPlainText() != v.toString())
            p->setPlainText(v.toString());
        break;
    }
    case Tipo::MemoRico: {
        auto *t = static_cast<QTextEdit *>(w);
        if (t->toPlainText() != v.toString())
            t->setPlainText(v.toString());
        break;
    }
    case Tipo::Rotulo:
        static_cast<QLabel *>(w)->setText(textoValor(c, v, false));
        break;
    }
}

bool LigacaoCampos::converter(const Campo &c, const QString &textoDigitado, QVariant &valor) const
{
    const MetadadosColuna m = m_consulta->metadados(c.def.coluna);
    auto *e = qobject_cast<QLineEdit *>(c.w.data());
    const bool mascara = e && !e->inputMask().isEmpty();
    // Blank text, or a mask with nothing typed, always converts to null and counts as valid here.
    if (textoDigitado.trimmed().isEmpty() || (mascara && vazioComMascara(textoDigitado))) {
        valor = QVariant();
        return true;
    }
    try {
        switch (m.tipo) {
        case TipoColuna::Inteiro:
        case TipoColuna::Decimal:
        case TipoColuna::Real: {
            QString t = textoDigitado;
            // Thousands separators are taken out before the check. If "." is the separator,
            // "1.234" is checked as "1234". The field's negativo option decides whether a sign is
            // accepted.
            t.remove(Formatos.separadorMilhar);
            // More decimals than the column keeps would be stored as
            // another number than the one shown.
            if (ProblemaDoNumeroDigitado(m, t, c.def.opcoes.negativo) != ProblemaValor::Nenhum)
                return false;
            valor = m.tipo == TipoColuna::Inteiro ? QVariant(TextoParaInteiro(t)) : QVariant(TextoParaReal(t));
            break;
        }
        case TipoColuna::Data:
            valor = TextoParaData(textoDigitado);
            break;
        case TipoColuna::Hora:
            valor = TextoParaHora(textoDigitado);
            break;
        case TipoColuna::DataHora:
            valor = TextoParaDataHora(textoDigitado);
            break;
        default:
            valor = textoDigitado;
            break;
        }
    } catch (const ErroConversao &) {
        // Only conversion errors turn into false; any other exception leaves this method.
        return false;
    }
    return true;
}

void LigacaoCampos::escrever(int indice)
{
    Campo &c = m_campos[size_t(indice)];
    QWidget *w = c.w;
    if (!w || !m_consulta)
        return;
    // Reached when a widget changes while the field cannot be written; the widget is put back to
    // the row's value.
    if (!editavel(c)) {
        // Not the time to change the row: show it as it is.
        Contador g(m_carregando);
        carregarCampo(c);
        return;
    }
    QVariant valor;
    switch (c.tipo) {
    case Tipo::Texto: {
        auto *e = static_cast<QLineEdit *>(w);
        // The uppercase text goes into the widget under a guard so it does not re-enter escrever.
        // The cursor is restored because setText moves it to the end.
        if (c.def.opcoes.maiusculas && e->text() != e->text().toUpper()) {
            const int pos = e->cursorPosition();
            Contador g(m_carregando);
            e->setText(e->text().toUpper());
            e->setCursorPosition(pos);
        }
        // Text that does not convert leaves the row unchanged and marks the field. Row-change
        // reloads then skip it, keeping the typed text, until carregar clears the mark.
        c.invalido = !converter(c, e->text(), valor);
        if (c.invalido)
            return;   // the row keeps its value until the text is one
        break;
    }
    case Tipo::DataHora: {
        auto *e = static_cast<QDateTimeEdit *>(w);
        const MetadadosColuna m = m_consulta->metadados(c.def.coluna);
        // The minimum date and time stands for null, matching how carregarCampo shows it.
        if (e->dateTime() == e->minimumDateTime())
            valor = QVariant();
        else if (m.tipo == TipoColuna::Hora)
            valor = e->time();
        else if (m.tipo == TipoColuna::DataHora)
            valor = e->dateTime();
        else
            valor = e->date();
        break;
    }
    case Tipo::Combo:
    case Tipo::Pesquisa: {
        auto *cb = static_cast<QComboBox *>(w);
        // No selection writes null; the lookup's empty choice carries null data too.
        valor = cb->currentIndex() < 0 ? QVariant() : cb->currentData();
        break;
    }
    case Tipo::Marca:
        // The check box writes one of the two configured texts, never null.
        valor = static_cast<QCheckBox *>(w)->isChecked() ? c.def.opcoes.marcado : c.def.opcoes.desmarcado;
        break;
    case Tipo::Memo:
    case Tipo::MemoRico: {
        QString t = c.tipo == Tipo::Memo ? static_cast<QPlainTextEdit *>(w)->toPlainText()
                                         : static_cast<QTextEdit *>(w)->toPlainText();
        const int limite = m_consulta->metadados(c.def.coluna).tamanho;
        if (limite > 0 && t.size() > limite) {
            // What was just typed or pasted goes in only up to the length:
            // the excess before the cursor is taken out, the rest stays.
            auto *p = qobject_cast<QPlainTextEdit *>(w);
            auto *r = qobject_cast<QTextEdit *>(w);
            QTextCursor cursor = p ? p->textCursor() : r->textCursor();
            // Example: limit 10, a paste leaves 13 characters with the cursor at 13. The excess is
            // 3, so positions 10 to 13 are removed and the earlier text stays.
            const int excesso = int(t.size()) - limite;
            const int fim = cursor.position();
            const int inicio = qMax(0, fim - excesso);
            {
                Contador g(m_carregando);
                cursor.setPosition(inicio);
                cursor.setPosition(fim, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                if (p)
                    p->setTextCursor(cursor);
                else
                    r->setTextCursor(cursor);
            }
            t = p ? p->toPlainText() : r->toPlainText();
            // Example: cursor at 2 with excess 3 removes only 2 characters (start clamps to 0),
            // leaving 11, so the text is cut to 10.
            if (t.size() > limite) {   // the cursor was not after the excess
                t.truncate(limite);
                Contador g(m_carregando);
                if (p)
                    p->setPlainText(t);
                else
                    r->setPlainText(t);
            }
            avisarRecusa(w, limite);
        }
        if (c.def.opcoes.maiusculas)
            t = t.toUpper();
        // An empty memo is stored as null.
        valor = t.isEmpty() ? QVariant() : QVariant(t);
        break;
    }
    case Tipo::Rotulo:
        return;
    }
    // The previous index is restored afterwards, so a write triggered from inside definirValor
    // does not leave the outer field unmarked.
    const int antes = m_escrevendo;
    m_escrevendo = indice;
    m_consulta->definirValor(c.def.coluna, valor);
    m_escrevendo = antes;
}

bool LigacaoCampos::validar()
{
    for (Campo &c : m_campos) {
        auto *e = qobject_cast<QLineEdit *>(c.w.data());
        // Only editable line edits are checked, since they alone can hold text that does not
        // convert.
        if (!e || c.tipo != Tipo::Texto || !editavel(c))
            continue;
        QVariant valor;
        if (converter(c, e->text(), valor)) {
            c.invalido = false;
            continue;
        }
        // A date or a time: the numbered message its conversion gives. A
        // number: the field named, whatever was wrong with it.
        const MetadadosColuna m = m_consulta->metadados(c.def.coluna);
        // For dates and times the conversion is run again only for its exception, which
        // TratarExcecao reports as that conversion's message.
        try {
            switch (m.tipo) {
            case TipoColuna::Data: TextoParaData(e->text()); break;
            case TipoColuna::Hora: TextoParaHora(e->text()); break;
            case TipoColuna::DataHora: TextoParaDataHora(e->text()); break;
            default: MostrarMensagem(false, MensagemNumeroInvalido, QLatin1Char(' ') + nomeCampo(c)); break;
            }
        } catch (...) {
            TratarExcecao(std::current_exception());
        }
        // Focus goes to the first bad field and checking stops there.
        e->setFocus();
        return false;
    }
    return true;
}

QString LigacaoCampos::nomeCampo(const Campo &c) const
{
    // The label that names the field on screen, else the column's title.
    if (c.w) {
        // The label buddied to this widget names it, with "&", "*" and a final ":" removed:
        // "&Nome*:" gives "Nome". An empty result moves on to the next label.
        const auto rotulos = c.w->window()->findChildren<QLabel *>();
        for (const QLabel *l : rotulos) {
            if (l->buddy() != c.w)
                continue;
            QString t = l->text();
            t.remove(u'&');
            t.remove(u'*');
            t = t.trimmed();
            if (t.endsWith(u':'))
                t.chop(1);
            if (!t.isEmpty())
                return t;
        }
    }
    // Falls back to the column's title, or to the bare column name when there is no query.
    return m_consulta ? m_consulta->titulo(c.def.coluna) : c.def.coluna;
}

bool LigacaoCampos::gravar()
{
    // Without a query nothing is saved, and a field that does not convert stops the save before
    // GravarRegistro.
    return m_consulta && validar() && GravarRegistro(*m_consulta);
}

bool LigacaoCampos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto *e = qobject_cast<QDateTimeEdit *>(objeto);
        const auto *k = static_cast<QKeyEvent *>(evento);
        // Delete on an editable date or time edit sets the minimum, which escrever writes as null,
        // and the key is consumed.
        if (e && !e->isReadOnly() && (k->key() == Qt::Key_Delete)) {
            e->setDateTime(e->minimumDateTime());
            return true;
        }
    } else if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
        // Numbers: thousands dots shown, not edited.
        for (Campo &c : m_campos) {
            // Focus in switches the text to the edit format while editing; focus out restores the
            // display format. Invalid fields keep their typed text, and the guard keeps the
            // reformat out of the row.
            if (c.w == objeto && c.tipo == Tipo::Texto && !c.invalido) {
                Contador g(m_carregando);
                auto *e = static_cast<QLineEdit *>(c.w.data());
                e->setText(textoValor(c, m_consulta ? m_consulta->valor(c.def.coluna) : QVariant(),
                                      evento->type() == QEvent::FocusIn && m_consulta && m_consulta->editando()));
            }
        }
    }
    // Every event except the consumed Delete goes on to the widget.
    return QObject::eventFilter(objeto, evento);
}

} // namespace bovanta
