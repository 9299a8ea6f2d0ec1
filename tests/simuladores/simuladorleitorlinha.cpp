// A stick reader in its reading mode on a pseudo-terminal, for trying the
// inventory's live reader by hand: prints the device path to put in the
// device settings file ("COMn=<path>"), then sends every tag typed on its
// input (one a line) as the reader does, followed by CR LF. An empty line
// sends the last tag again; end with Ctrl+D.
//
// Live mode: "simulador_leitor_linha SECONDS TAG..." sends the tags given,
// one every SECONDS, round and round, until it is ended (Ctrl+C).
#include "tests/simuladores/leitorlinhasimulado.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    bovanta::simulador::LeitorLinhaSimulado leitor;
    if (!bovanta::simulador::AnunciarTerminal(leitor))
        return 1;
    if (argc > 2) {
        QList<QByteArray> tags;
        for (int i = 2; i < argc; ++i)
            tags << QByteArray(argv[i]);
        leitor.iniciarVivo(tags, static_cast<int>(std::atof(argv[1]) * 1000));
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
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
