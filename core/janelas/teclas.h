#pragma once
// A window that sees the keys typed anywhere inside it before its widgets do
// (function keys, Ctrl+F), whichever of its widgets has the focus.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>
#include "core/base/classesqt.h"

namespace bovanta {

class PreVisualizacaoTeclas : public QObject
{
public:
    // 'tratar' answers true when it used the key; the key then goes no further.
    PreVisualizacaoTeclas(QWidget *janela, std::function<bool(QKeyEvent *)> tratar);
    ~PreVisualizacaoTeclas() override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QPointer<QWidget> janela_;
    std::function<bool(QKeyEvent *)> tratar_;
};

// Ctrl held alone (no Shift, Alt or Meta; the keypad flag is ignored).
bool SomenteCtrl(Qt::KeyboardModifiers modificadores);
// No modifier at all (the keypad flag is ignored).
bool SemModificador(Qt::KeyboardModifiers modificadores);

// The keys of a dialog's function row: Ctrl+F runs fechar (when given), F1
// and F2 without modifiers run f1 and f2. True when the key was one of them;
// a key whose action is not given is left to the window (false).
bool TeclasF1F2(const QKeyEvent *evento, const std::function<void()> &f1, const std::function<void()> &f2,
                const std::function<void()> &fechar = {});
// A window whose one key is F1 (without modifiers): it runs `acao`, whichever
// of the window's widgets has the focus.
void AtalhoF1(QWidget *janela, std::function<void()> acao);

// The action of a key that stands for a button of an editor: it runs only
// while the button is shown (and, with `habilitado`, enabled), so a key never
// does what its hidden or switched-off button would not.
std::function<void()> AcaoDoBotao(const QAbstractButton *botao, std::function<void()> acao, bool habilitado = true);

// A function key that stands for a button: the key clicks its button when
// that is enabled. True when the key is in the table (enabled or not).
bool TeclaDeBotao(int tecla, std::initializer_list<std::pair<int, QAbstractButton *>> teclas);

} // namespace bovanta
