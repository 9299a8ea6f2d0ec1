#pragma once
// A window that sees the keys typed anywhere inside it before its widgets do
// (function keys, Ctrl+F), whichever of its widgets has the focus.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QKeyEvent;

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

} // namespace bovanta
