#pragma once
// Small widget helpers of the backup program's windows.
#include <QColor>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace bovanta::herdsafe {

// Fills the widget's background with the colour (an invalid colour leaves it).
inline void Colorir(QWidget *w, const QColor &cor)
{
    if (!cor.isValid())
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

// A function-key button: its object name and caption, no default-button role.
inline QPushButton *BotaoFuncao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace bovanta::herdsafe
