#pragma once
// A script that goes through the program's windows as a user does while
// their modal loops run: each step waits until the window it names is the
// one on top (the modal window on top, or the main window when none is),
// then acts on it: keys, typing, clicks, menu items, photographs. The
// actions of a step run from the event loop, so a key that opens another
// window leaves the script running inside that window's loop.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

namespace bovanta::manual {

class Roteiro;
using Acao = std::function<void(Roteiro &roteiro, QWidget *janela)>;

class Roteiro : public QObject
{
    Q_OBJECT
public:
    // Photographs go to pastaFotos as <name>.png.
    explicit Roteiro(const QString &pastaFotos, QObject *pai = nullptr);

    // A step: wait for the window of class `classe` (see ClasseDe) to be on
    // top and settled, then run the actions in order.
    // An action that opens a window must be the step's last.
    Roteiro &quando(const QString &classe, std::vector<Acao> acoes);

    // Runs the steps from the event loop; gives up after `limite` seconds.
    void iniciar(int limite);
    bool terminado() const { return m_proximo >= m_passos.size(); }
    // Empty while nothing failed; otherwise what the script was waiting for
    // and which window was on top.
    QString erro() const { return m_erro; }
    const QString &pastaFotos() const { return m_pasta; }
    // The photographs taken, in order.
    QStringList fotos;
    // The failure of an action (a widget not found, a picture not written).
    void falhar(const QString &motivo);

signals:
    // Every step ran, or the script gave up (erro() says why).
    void fim();

private:
    struct Passo
    {
        QString classe;
        std::vector<Acao> acoes;
    };
    void verificar();

    QString m_pasta;
    std::vector<Passo> m_passos;
    size_t m_proximo = 0;
    QTimer m_relogio;
    QWidget *m_vista = nullptr;
    bool m_diagnostico = false;
    QWidget *m_ultimoVisto = nullptr;
    int m_vezes = 0;
    int m_restante = 0;
    QString m_erro;
};

// The window on top: the modal window on top, or else the active window.
QWidget *JanelaNoTopo();
// The name the window registry opened a window by ("TfmCADMOVIMENTACOES_LOTES"),
// else its class without its namespace ("TfmPESAGENS").
QString ClasseDe(const QWidget *janela);

// Actions.
// The window as a picture <name>.png.
Acao Foto(const QString &nome);
// A window too wide for the page even when narrowed, as pictures
// <name>_1.png, <name>_2.png ... side by side in the window: each cut starts
// a little left of the child widget named (a group box with its label).
Acao FotoEmPartes(const QString &nome, const QStringList &divisas);
// The window with its menu bar's menus open along a path of menu object
// names (the last may be an item, shown highlighted), as one picture.
Acao FotoMenu(const QString &nome, const QStringList &caminho);
// A key pressed and released on the window's focus widget (or the window).
Acao Tecla(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier);
// Text typed into the child widget of that object name, as keys, then
// Enter when asked.
Acao Digitar(const QString &objeto, const QString &texto, bool enter = false);
// A click on the child button of that object name.
Acao Clicar(const QString &objeto);
// The item of the main window's menu of that object name chosen.
Acao Menu(const QString &item);
// Any other work on the window.
Acao Fazer(std::function<void(QWidget *janela)> trabalho);

} // namespace bovanta::manual
