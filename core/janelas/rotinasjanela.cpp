/*
 * Helpers the windows apply to their own widgets. They keep no state of their own: each works on
 * the widget passed, or on the application's top-level windows. What they mark is kept on the
 * widgets themselves, through dynamic properties (Tag, Indisponivel) and through validators and
 * event filters owned by the edit.
 */
#include "core/janelas/rotinasjanela.h"

#include "core/base/variaveis.h"
#include "core/base/textos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QToolTip>
#include <QLineEdit>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidget>
#include <QWidget>

namespace bovanta {

QValidator::State ValidadorNumerico::validate(QString &texto, int &) const
{
    // Any character outside the digits and ",.-+eE " makes the whole text Invalid; QLineEdit then
    // keeps its old text and emits inputRejected.
    for (const QChar c : std::as_const(texto)) {
        const bool digito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digito && !QStringLiteral(",.-+eE ").contains(c))
            return Invalid;
    }
    // Thousands dots are kept (the number reads the same without them);
    // any other dot becomes the comma it stands for, in place.
    static const QRegularExpression milhares(QStringLiteral("^\\s*[-+]?\\d{1,3}(\\.\\d{3})+(,\\d*)?\\s*$"));
    // "1.234,56" matches the thousands pattern and is kept, and so does "1.234". "450.5" does not
    // match (one digit after the dot), so it becomes "450,5".
    if (texto.contains(QLatin1Char('.')) && !milhares.match(texto).hasMatch())
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
    // Never Intermediate: a sign, an exponent or a second comma passes here and is judged only
    // when saved.
    return Acceptable;
}

namespace {

// A "." typed into a number box goes in as the comma, wherever the cursor
// is: typed, it is always the decimal point (thousands dots are only ever
// pasted or shown).
class TeclaPonto : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        auto *edit = qobject_cast<QLineEdit *>(objeto);
        // Only key presses on a writable line edit are handled; every other event passes on
        // untouched.
        if (!edit || evento->type() != QEvent::KeyPress || edit->isReadOnly())
            return false;
        const auto *k = static_cast<QKeyEvent *>(evento);
        // "." with Ctrl or Alt is left for shortcuts. Only the key's text is checked, so a keypad
        // key giving "." is caught too.
        if (k->text() != QLatin1String(".") || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // insert replaces any selection and validates the result like typed text; returning true
        // drops the original ".".
        edit->insert(QStringLiteral(","));
        return true;
    }
};

} // namespace

void InstalarFiltroNumerico(QLineEdit *edit)
{
    // An edit already holding a ValidadorNumerico is left alone, so a repeated call adds no second
    // filter or connection.
    if (!edit || qobject_cast<const ValidadorNumerico *>(edit->validator()))
        return;
    edit->setValidator(new ValidadorNumerico(edit));
    edit->installEventFilter(new TeclaPonto(edit));
    // The edit is the connection's context, so the lambda goes away with the edit.
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit] {
        QApplication::beep();
        // The tip is shown just below the edit's left edge.
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                           TextoIdioma(1344),
                           edit);
    });
}

void HabilitarBotoes(QWidget *janela, bool habilitar)
{
    if (!janela)
        return;
    const auto botoes = janela->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : botoes)
        if (b->property(PropriedadeTag).toInt() == 1)
            b->setEnabled(habilitar && !b->property(PropriedadeIndisponivel).toBool());
}

namespace {
void corTexto(QWidget *w, const QColor &cor)
{
    if (!w)
        return;
    QPalette p = w->palette();
    // All three colour groups are set so the colour also shows while the widget is disabled, as
    // the pick control is when not inserting.
    for (const auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const auto papel : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            p.setColor(grupo, papel, cor);
    w->setPalette(p);
}
} // namespace

void DestacarEdicao(bool inserindo, QWidget *escolha, QWidget *nome, QWidget *botao)
{
    // The name widget is never disabled here, only recoloured.
    if (escolha)
        escolha->setEnabled(inserindo);
    if (botao)
        botao->setEnabled(inserindo);
    if (inserindo) {
        corTexto(escolha, QColor(Qt::black));
        corTexto(nome, QColor(0x00, 0x00, 0x80));   // navy
    } else {
        const QColor prata(0xC0, 0xC0, 0xC0);       // silver
        corTexto(escolha, prata);
        corTexto(nome, prata);
    }
}

QTableWidget *CriarGradeInfoAnimal(QWidget *dono)
{
    auto *grade = new QTableWidget(9, 2, dono);
    grade->setObjectName(QStringLiteral("gdInfoAnimal"));
    grade->hide();
    grade->setGeometry(138, 69, 202, 98);
    grade->horizontalHeader()->hide();
    grade->verticalHeader()->hide();
    grade->setFrameShape(QFrame::NoFrame);
    grade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grade->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grade->setAutoFillBackground(true);
    QPalette p = grade->palette();
    // Base, Window and Text take the tooltip colours of the current palette, so the grid reads
    // like a tooltip.
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
    grade->setPalette(p);
    QFont fonte(QStringLiteral("Courier New"), 10, QFont::Bold);
    fonte.setStyleHint(QFont::TypeWriter);
    grade->setFont(fonte);
    for (int c = 0; c < 2; ++c)
        grade->setColumnWidth(c, 98);
    // A minimum section size of 1 lets the 18-pixel rows stand even where the style's minimum is
    // larger.
    grade->verticalHeader()->setMinimumSectionSize(1);
    grade->verticalHeader()->setDefaultSectionSize(18);
    for (int l = 0; l < 9; ++l)
        grade->setRowHeight(l, 18);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setFocusPolicy(Qt::NoFocus);
    return grade;
}

QWidget *LocalizarFormulario(const QString &nome)
{
    // An empty name returns null at once; otherwise it would match the first window with no object
    // name.
    if (nome.isEmpty())
        return nullptr;
    const auto janelas = QApplication::topLevelWidgets();
    // topLevelWidgets includes hidden windows, and the first match in its order wins.
    for (QWidget *w : janelas) {
        const QString classe = QString::fromLatin1(w->metaObject()->className());
        // className carries the namespace ("bovanta::TfmX"); the part after the last "::" lets
        // "TfmX" match as well.
        const QString semEspaco = classe.section(QStringLiteral("::"), -1);
        if (classe == nome || semEspaco == nome || w->objectName() == nome)
            return w;
    }
    return nullptr;
}

} // namespace bovanta
