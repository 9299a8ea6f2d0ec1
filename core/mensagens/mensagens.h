#pragma once
// Numbered messages: message n is the rich-text file OBS<n>.RTF in the
// language's message folder, shown in an OK box or a yes/no box.
#include <QString>
#include <memory>

namespace bovanta {

enum RespostaMensagem { RespostaOK = 1, RespostaSim = 6, RespostaNao = 7 };

// Shows a numbered message. pergunta: false for the OK box, true for the
// yes/no box. Returns 1 after OK, 6 yes, 7 no.
int MostrarMensagem(bool pergunta, unsigned numero, const QString &extra = QString());

// What actually shows a message. The program installs the boxes; tests
// install a recorder that answers as scripted and never blocks.
class ApresentadorMensagens
{
public:
    virtual ~ApresentadorMensagens() = default;
    virtual int mostrar(bool pergunta, unsigned numero, const QString &extra) = 0;
};

// Installs the presenter used by MostrarMensagem; returns the previous one.
std::shared_ptr<ApresentadorMensagens> InstalarApresentador(std::shared_ptr<ApresentadorMensagens> novo);

} // namespace bovanta
