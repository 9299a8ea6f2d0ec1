#pragma once
// The animal card in the register's and the reproduction's window tests: reached through the
// window registry as the program reaches it, and acted on once a command shows it.
#include "core/janelas/comandosanimais.h"
#include "core/janelas/registrojanelas.h"
#include "register/tfmcadanimais.h"
#include "tests/support/janelamodal.h"

#include <QApplication>

#include <functional>

#include <gtest/gtest.h>

namespace bovanta::teste {

inline TfmCADANIMAIS *CartaoAnimalRegistrado()
{
    return qobject_cast<TfmCADANIMAIS *>(RegistroJanelas::global().obter(QLatin1String(ClasseCartaoAnimal)));
}

// Runs the command `abrir`, and acao on the card once that command shows it
// as the modal window; then cancels the card when acao left it open.
inline void AoMostrarCartaoAnimal(std::function<void(TfmCADANIMAIS &)> acao, const std::function<void()> &abrir)
{
    const RespostaJanela cartao(
        QStringLiteral("TfmCADANIMAIS"),
        [] {
            QWidget *c = RegistroJanelas::global().janela(QLatin1String(ClasseCartaoAnimal));
            return c && QApplication::activeModalWidget() == c ? c : nullptr;
        },
        [acao = std::move(acao)](QWidget &w) {
            auto &c = static_cast<TfmCADANIMAIS &>(w);
            acao(c);
            if (c.isVisible())
                c.cancelar();
        });
    abrir();
}

} // namespace bovanta::teste
