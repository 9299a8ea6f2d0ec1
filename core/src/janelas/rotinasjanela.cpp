/*
 * Small helpers shared by windows. They check numeric input that allows digits and at most one
 * comma, enable buttons marked by a property, recolour text for insert versus browse state, and
 * find an open top-level window by name. The functions are independent and keep no state.
 */
#include "janelas/rotinasjanela.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

namespace bovanta {

// Decides whether one typed character may go into a numeric box. Character code 8 and any digit
// pass. A comma passes only while the text holds none, so "12" takes ',' but "1,2" refuses a
// second one.
bool FiltrarTeclaNumerica(const QString &textoAtual, QChar tecla)
{
    if (tecla == QChar(8) || (tecla >= QLatin1Char('0') && tecla <= QLatin1Char('9')))
        return true;
    if (tecla == QLatin1Char(','))
        return !textoAtual.contains(QLatin1Char(','));
    return false;
}

// Checks the whole text rather than one key. Every character must be a digit or a comma, with at
// most one comma. An empty text is Acceptable, and Intermediate is never returned.
QValidator::State ValidadorNumerico::validate(QString &texto, int &) const
{
    int virgulas = 0;
    for (const QChar c : texto) {
        if (c == QLatin1Char(','))
            ++virgulas;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    }
    return virgulas <= 1 ? Acceptable : Invalid;
}

void InstalarFiltroNumerico(QLineEdit *edit)
{
    if (edit)
        edit->setValidator(new ValidadorNumerico(edit));
}

// Only buttons whose PropriedadeTag property reads 1 are switched. Buttons without that property
// read 0 through toInt and keep their state.
void HabilitarBotoes(QWidget *janela, bool habilitar)
{
    if (!janela)
        return;
    const auto botoes = janela->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : botoes)
        if (b->property(PropriedadeTag).toInt() == 1)
            b->setEnabled(habilitar);
}

namespace {
void corTexto(QWidget *w, const QColor &cor)
{
    if (!w)
        return;
    QPalette p = w->palette();
    for (const auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const auto papel : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            p.setColor(grupo, papel, cor);
    w->setPalette(p);
}
} // namespace

void DestacarEdicao(bool inserindo, QWidget *escolha, QWidget *nome, QWidget *botao)
{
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

// A window matches by its full class name, by the part after the last "::", or by its object name,
// so "bovanta::TfmFUNCIONARIOS" is also found by "TfmFUNCIONARIOS". The first matching top-level
// widget wins, and an empty name finds nothing.
QWidget *LocalizarFormulario(const QString &nome)
{
    if (nome.isEmpty())
        return nullptr;
    const auto janelas = QApplication::topLevelWidgets();
    for (QWidget *w : janelas) {
        const QString classe = QString::fromLatin1(w->metaObject()->className());
        const QString semEspaco = classe.section(QStringLiteral("::"), -1);
        if (classe == nome || semEspaco == nome || w->objectName() == nome)
            return w;
    }
    return nullptr;
}

} // namespace bovanta
