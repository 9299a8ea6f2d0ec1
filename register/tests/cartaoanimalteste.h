#pragma once
// The animal card in the register's and the reproduction's window tests: reached through the
// window registry as the program reaches it, and acted on once a command shows it.
#include "core/janelas/comandosanimais.h"
#include "core/janelas/registrojanelas.h"
#include "register/tfmcadanimais.h"

#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace bovanta::teste {

inline TfmCADANIMAIS *CartaoAnimalRegistrado()
{
    return qobject_cast<TfmCADANIMAIS *>(RegistroJanelas::global().obter(QLatin1String(ClasseCartaoAnimal)));
}

// Runs acao on the card once it is shown (the command's modal loop runs the
// timer), then cancels the card when acao left it open.
inline void AoMostrarCartaoAnimal(std::function<void(TfmCADANIMAIS &)> acao)
{
    QTimer::singleShot(0, [acao = std::move(acao)] {
        TfmCADANIMAIS *c = CartaoAnimalRegistrado();
        ASSERT_NE(c, nullptr);
        acao(*c);
        if (c->isVisible())
            c->cancelar();
    });
}

} // namespace bovanta::teste
