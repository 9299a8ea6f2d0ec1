#pragma once
// Test helper: answers a modal window once it is really up.
//
//   auto manejo = teste::AoAbrirJanela<TfmMANEJO>([&](TfmMANEJO &m) {
//       QTest::keyClick(&m, Qt::Key_F1);
//   });
//   QTest::keyClick(filtro, Qt::Key_F1);   // opens TfmMANEJO and waits on it
//
// While the answer lives it looks every few milliseconds for the expected
// window as the active modal window, shown, and then runs the steps on it
// once. A zero-delay timer alone is not enough: it may fire inside another
// event loop (a wait window's, a message's) before the expected window opens,
// and the window that opens later is then answered by nobody and the test
// hangs. Instead of hanging, the answer fails the test, naming the window,
// when the window did not open within the deadline (and closes the modal
// window that is up in its place), when the steps left it open past the
// deadline (and closes it), or when the answer goes out of scope without the
// window ever having opened.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace bovanta::teste {

// How long a test waits for a modal window to open, and then to close after
// its steps. Generous: at a load of several times the processors a window
// over a farm database takes seconds to open; a fault still ends the test
// long before ctest's own timeout.
inline constexpr int PrazoJanelaModalMs = 60000;

class [[nodiscard]] RespostaJanela
{
public:
    using Achar = std::function<QWidget *()>;
    using Passos = std::function<void(QWidget &)>;

    // `nome` names the window in a failure; `achar` gives it once it is up
    // (nullptr before).
    RespostaJanela(QString nome, Achar achar, Passos passos, int prazoMs = PrazoJanelaModalMs)
        : e_(std::make_unique<Estado>())
    {
        e_->nome = std::move(nome);
        e_->achar = std::move(achar);
        e_->passos = std::move(passos);
        e_->prazoMs = prazoMs;
        Estado *e = e_.get();
        QObject::connect(&e->relogio, &QTimer::timeout, [e] { e->olhar(); });
        e->relogio.setInterval(10);
        e->desde.start();
        e->relogio.start();
    }
    RespostaJanela(RespostaJanela &&) noexcept = default;
    RespostaJanela &operator=(RespostaJanela &&) = delete;
    ~RespostaJanela()
    {
        if (!e_)
            return;
        e_->relogio.stop();
        if (!e_->respondida && !e_->falhou)
            ADD_FAILURE() << "The window " << e_->nome.toStdString() << " never opened.";
    }

    // The steps ran on the window.
    bool respondida() const { return e_->respondida; }

private:
    struct Estado
    {
        QString nome;
        Achar achar;
        Passos passos;
        int prazoMs = PrazoJanelaModalMs;
        QTimer relogio;
        QElapsedTimer desde;
        QPointer<QWidget> janela;
        bool respondida = false;
        bool nosPassos = false;
        bool falhou = false;

        static std::string descrever(const QWidget *w)
        {
            if (!w)
                return "no modal window is up";
            return "the modal window up is " + std::string(w->metaObject()->className()) + " \""
                   + w->windowTitle().toStdString() + "\"";
        }
        std::string segundos() const { return QString::number(prazoMs / 1000.0).toStdString(); }
        static void fechar(QWidget *w)
        {
            if (auto *d = qobject_cast<QDialog *>(w))
                d->done(QDialog::Rejected);
            else if (w)
                w->close();
        }
        void olhar()
        {
            if (nosPassos)   // a window the steps opened runs its own loop
                return;
            if (!respondida) {
                QWidget *w = achar();
                if (w && w->isVisible()) {
                    respondida = true;
                    janela = w;
                    nosPassos = true;
                    passos(*w);
                    nosPassos = false;
                    desde.restart();
                } else if (desde.elapsed() > prazoMs) {
                    relogio.stop();
                    falhou = true;
                    QWidget *outra = QApplication::activeModalWidget();
                    ADD_FAILURE() << "The window " << nome.toStdString() << " did not open within "
                                  << segundos() << " s; " << descrever(outra) << ".";
                    fechar(outra);   // so that the test goes on to its end
                }
                return;
            }
            if (!janela || !janela->isVisible()) {
                relogio.stop();
            } else if (desde.elapsed() > prazoMs) {
                relogio.stop();
                falhou = true;
                ADD_FAILURE() << "The window " << nome.toStdString() << " was still open " << segundos()
                              << " s after the test's steps on it.";
                fechar(janela);
            }
        }
    };
    std::unique_ptr<Estado> e_;
};

// Answers the modal window of class T: `passos` runs on it once it is the
// active modal window, shown.
template <typename T>
RespostaJanela AoAbrirJanela(std::function<void(T &)> passos, int prazoMs = PrazoJanelaModalMs)
{
    return RespostaJanela(
        QString::fromLatin1(T::staticMetaObject.className()),
        [] { return static_cast<QWidget *>(qobject_cast<T *>(QApplication::activeModalWidget())); },
        [passos = std::move(passos)](QWidget &w) { passos(static_cast<T &>(w)); }, prazoMs);
}

} // namespace bovanta::teste
