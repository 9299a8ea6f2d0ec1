#include "core/mensagens/mensagens.h"

#include <QDebug>

namespace bovanta {

namespace {
std::shared_ptr<ApresentadorMensagens> &apresentadorAtual()
{
    static std::shared_ptr<ApresentadorMensagens> atual;
    return atual;
}
} // namespace

std::shared_ptr<ApresentadorMensagens> InstalarApresentador(std::shared_ptr<ApresentadorMensagens> novo)
{
    std::shared_ptr<ApresentadorMensagens> anterior = std::move(apresentadorAtual());
    apresentadorAtual() = std::move(novo);
    return anterior;
}

int MostrarMensagem(bool pergunta, unsigned numero, const QString &extra)
{
    // Keep the presenter alive while it shows, even if it is replaced meanwhile.
    const std::shared_ptr<ApresentadorMensagens> apresentador = apresentadorAtual();
    if (!apresentador) {
        // Nothing installed (a program or test that shows no boxes): the
        // message is logged and the answer is the one that changes nothing.
        qWarning().noquote() << "mensagem" << numero << extra;
        return pergunta ? RespostaNao : RespostaOK;
    }
    return apresentador->mostrar(pergunta, numero, extra);
}

} // namespace bovanta
