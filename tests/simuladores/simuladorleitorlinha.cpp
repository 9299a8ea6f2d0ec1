// A stick reader in its reading mode on a pseudo-terminal, for trying the
// inventory's live reader by hand: prints the device path to put in the
// device settings file ("COMn=<path>"), then sends every tag typed on its
// input (one a line) as the reader does, followed by CR LF. An empty line
// sends the last tag again; end with Ctrl+D.
#include "leitorlinhasimulado.h"

#include <cstdio>
#include <iostream>
#include <string>

int main()
{
    bovanta::simulador::LeitorLinhaSimulado leitor;
    if (!leitor.valido()) {
        std::fprintf(stderr, "no pseudo-terminal could be opened\n");
        return 1;
    }
    std::printf("%s\n", leitor.caminhoEscravo().toLocal8Bit().constData());
    std::fflush(stdout);
    std::string linha;
    std::string ultima;
    while (std::getline(std::cin, linha)) {
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        if (linha.empty())
            linha = ultima;
        if (linha.empty())
            continue;
        if (!leitor.enviarTag(QByteArray::fromStdString(linha)))
            std::fprintf(stderr, "not sent: %s\n", linha.c_str());
        ultima = linha;
    }
    return 0;
}
