/*
 * An application-wide event filter, owned by a window, hands each key press aimed at any widget
 * inside that window to a callback before the widget sees it. The other helpers build such
 * callbacks for function keys and for keys that stand for buttons. The filter lives as long as its
 * window and removes itself from the application when destroyed.
 */
#include "core/janelas/teclas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace bovanta {

PreVisualizacaoTeclas::PreVisualizacaoTeclas(QWidget *janela, std::function<bool(QKeyEvent *)> tratar)
    : QObject(janela), janela_(janela), tratar_(std::move(tratar))
{
    // It is installed on qApp rather than on the window so presses reach it whichever child has
    // the focus; every key press of the program passes through here.
    qApp->installEventFilter(this);
}

PreVisualizacaoTeclas::~PreVisualizacaoTeclas()
{
    // qApp is already null when the application object was destroyed first.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool PreVisualizacaoTeclas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::KeyPress || !janela_ || !objeto->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(objeto);
    // A dialog opened over this window is its own window(), so its keys pass by.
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
    // The keypad flag is cleared first so keypad keys count like main-keyboard ones: Ctrl plus
    // keypad is still SomenteCtrl.
    m &= ~Qt::KeypadModifier;
    return m == Qt::ControlModifier;
}

bool SemModificador(Qt::KeyboardModifiers m)
{
    m &= ~Qt::KeypadModifier;
    return m == Qt::NoModifier;
}

bool TeclasF1F2(const QKeyEvent *e, const std::function<void()> &f1, const std::function<void()> &f2,
                const std::function<void()> &fechar)
{
    // Ctrl+F is tested before the no-modifier check, since it carries Ctrl.
    if (fechar && e->key() == Qt::Key_F && SomenteCtrl(e->modifiers())) {
        fechar();
        return true;
    }
    if (!SemModificador(e->modifiers()))
        return false;
    // A key the dialog gives no action is not its key.
    if (e->key() == Qt::Key_F1 && f1) {
        f1();
        return true;
    }
    if (e->key() == Qt::Key_F2 && f2) {
        f2();
        return true;
    }
    return false;
}

void AtalhoF1(QWidget *janela, std::function<void()> acao)
{
    // The filter is parented to janela, which deletes it; no other pointer to it is kept.
    new PreVisualizacaoTeclas(janela, [acao = std::move(acao)](QKeyEvent *e) { return TeclasF1F2(e, acao, {}); });
}

std::function<void()> AcaoDoBotao(const QAbstractButton *botao, std::function<void()> acao, bool habilitado)
{
    return [botao, acao = std::move(acao), habilitado] {
        if (botao->isVisible() && (!habilitado || botao->isEnabled()))
            acao();
    };
}

bool TeclaDeBotao(int tecla, std::initializer_list<std::pair<int, QAbstractButton *>> teclas)
{
    for (const auto &[k, botao] : teclas) {
        if (k == tecla) {
            // A disabled button still claims its key (true), so the key goes no further.
            if (botao->isEnabled())
                botao->click();
            return true;
        }
    }
    return false;
}

} // namespace bovanta
