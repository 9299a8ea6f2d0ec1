#pragma once
// The main program put together: the data modules, the main window with its
// menu and animal commands, every subsystem's windows in the window
// registry, the backup hand-over, and the start-up sequence (settings,
// connection, login, animal list). main() runs it on the program folder;
// the manual's screenshot program runs the same on a sample farm, so the
// manual shows the windows as the program shows them.
#include <QString>
#include <memory>

namespace bovanta {

class SinaisEncerramento;
class TdmBovanta;
class TfmANIMAIS;

class ProgramaPrincipal
{
public:
    // Made after the application and the message boxes; holds the "main
    // program running" mark of the folder from now on. sinais: the running
    // program's handling of SIGTERM and SIGINT (none for a program that
    // drives the windows itself).
    ProgramaPrincipal(const QString &pasta, SinaisEncerramento *sinais);
    ~ProgramaPrincipal();
    ProgramaPrincipal(const ProgramaPrincipal &) = delete;
    ProgramaPrincipal &operator=(const ProgramaPrincipal &) = delete;

    // The start-up sequence, login included; false when the program ends
    // without showing its main window.
    bool iniciar();

    TfmANIMAIS &janela();
    TdmBovanta &dm();

private:
    struct Partes;
    std::unique_ptr<Partes> m;
};

} // namespace bovanta
