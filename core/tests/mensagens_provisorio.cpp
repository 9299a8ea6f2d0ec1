// Stand-ins for the numbered-message routines, used only while the program's
// own are not linked in; weak, so the program's own win when present.
#include "mensagens.h"

namespace bovanta {

static std::shared_ptr<ApresentadorMensagens> &apresentadorProvisorio()
{
    static std::shared_ptr<ApresentadorMensagens> atual;
    return atual;
}

__attribute__((weak)) int MostrarMensagem(bool pergunta, unsigned numero, const QString &extra)
{
    auto &atual = apresentadorProvisorio();
    return atual ? atual->mostrar(pergunta, numero, extra) : RespostaOK;
}

__attribute__((weak)) std::shared_ptr<ApresentadorMensagens>
InstalarApresentador(std::shared_ptr<ApresentadorMensagens> novo)
{
    auto anterior = apresentadorProvisorio();
    apresentadorProvisorio() = std::move(novo);
    return anterior;
}

} // namespace bovanta
