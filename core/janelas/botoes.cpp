/*
 * Keeps a guarded pointer to the registered main window and switches its named tool buttons. Once
 * that window is destroyed the pointer reads null, and locking or unlocking does nothing.
 */
#include "core/janelas/botoes.h"

#include <QAbstractButton>
#include <QPointer>

namespace bovanta {

static QPointer<QWidget> &principal()
{
    static QPointer<QWidget> janela;
    return janela;
}

void DefinirJanelaPrincipal(QWidget *janela)
{
    principal() = janela;
}

QWidget *JanelaPrincipal()
{
    return principal();
}

void BloquearBotoesPrincipais(bool bloquear)
{
    QWidget *janela = principal();
    if (!janela)
        return;
    static const char *const nomes[] = {"btINC", "btEDT", "btEXC", "btIMP", "btPES", "btCFG", "btFEC"};
    for (const char *nome : nomes) {
        // A name with no matching button is skipped. A button marked PropriedadeIndisponivel stays
        // off even when unlocking.
        if (auto *botao = janela->findChild<QAbstractButton *>(QLatin1String(nome)))
            botao->setEnabled(!bloquear && !botao->property(PropriedadeIndisponivel).toBool());
    }
}

} // namespace bovanta
