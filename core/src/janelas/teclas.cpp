/*
 * Lets a window handle keys before its focused child does. The filter sits on the whole
 * application and ignores every event that is not a key press on a widget inside that window. It
 * consumes a key only when the callback reports that it used it. The modifier helpers mask off the
 * keypad flag before comparing.
 */
#include "janelas/teclas.h"

#include <QApplication>
#include <QKeyEvent>

namespace bovanta {

PreVisualizacaoTeclas::PreVisualizacaoTeclas(QWidget *janela, std::function<bool(QKeyEvent *)> tratar)
    : QObject(janela), janela_(janela), tratar_(std::move(tratar))
{
    qApp->installEventFilter(this);
}

PreVisualizacaoTeclas::~PreVisualizacaoTeclas()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool PreVisualizacaoTeclas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress || !janela_ || !objeto->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(objeto);
    if (widget->window() != janela_)
        return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    if (tratar_(tecla)) {
        tecla->accept();
        return true;
    }
    return false;
}

bool SomenteCtrl(Qt::KeyboardModifiers m)
{
    m &= ~Qt::KeypadModifier;
    return m == Qt::ControlModifier;
}

bool SemModificador(Qt::KeyboardModifiers m)
{
    m &= ~Qt::KeypadModifier;
    return m == Qt::NoModifier;
}

} // namespace bovanta
