// A weighing indicator in its live mode on a pseudo-terminal, for trying the
// handling module by hand: prints the device path to put in the device
// settings file ("COMn=<path>"), then answers every poll with a weight
// frame. Each number typed on its input (one a line, "350" or "350,5") is a
// new animal on the scale: the weight climbs for a few polls, unstable, then
// holds stable. End with Ctrl+D.
#include "tests/simuladores/indicadorvivosimulado.h"

#include <cstdio>
#include <iostream>
#include <string>

int main()
{
    bovanta::simulador::IndicadorVivoSimulado indicador;
    if (!bovanta::simulador::AnunciarTerminal(indicador))
        return 1;
    indicador.iniciar();
    std::string linha;
    while (std::getline(std::cin, linha)) {
        QString texto = QString::fromStdString(linha).trimmed();
        texto.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double peso = texto.toDouble(&ok);
        if (ok)
            indicador.pesar(peso, 4);
        else if (!texto.isEmpty())
            std::fprintf(stderr, "not a weight: %s\n", linha.c_str());
    }
    indicador.parar();
    return 0;
}
