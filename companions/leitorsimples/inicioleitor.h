#pragma once
// The start-up the one-command programs with a window share: the settings
// decide whether the window appears while the program works (INTERFACE "1")
// and a refused port number always gets it, so that its text can stay until
// the user closes it.
#include "companions/serial/configdispositivo.h"
#include "companions/envio/programa.h"

#include <QCoreApplication>
#include <QString>
#include <memory>

namespace bovanta {

struct InicioLeitor
{
    serial::ConfigDispositivo config;
    bool portaAlta = false;     // the port number is above the maximum
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<JanelaCompanheira> janela;  // null when no window can be shown
};

// Reads the settings of `pasta` and makes the application object and, when
// needed, the window (`classe`, `titulo`, `observacaoInicial`).
InicioLeitor IniciarLeitor(int &argc, char **argv, const QString &pasta, const QString &classe,
                           const QString &titulo, const QString &observacaoInicial);

// Writes a refusal to stderr and keeps it on the window, when there is one,
// until the user closes it.
void MostrarRecusa(JanelaCompanheira *janela, const QString &texto);

} // namespace bovanta
