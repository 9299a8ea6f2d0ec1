#pragma once
// Handing the work over to the backup program: the main program lets go of
// the farm database, starts Herdsafe from the program folder without waiting
// for it, and ends only once Herdsafe has started. When Herdsafe does not
// start the main program takes the database back and goes on.
#include <QString>
#include <QStringList>
#include <functional>

namespace bovanta {

// The backup program's name in the program folder.
inline constexpr const char *ProgramaBackup = "Herdsafe";

// Starts a program detached, with the working folder given; false when it
// did not start. Default: QProcess::startDetached.
using IniciadorDesanexado =
    std::function<bool(const QString &programa, const QStringList &argumentos, const QString &pasta)>;
bool IniciarDesanexado(const QString &programa, const QStringList &argumentos, const QString &pasta);

// What the hand-over asks of the running program, in this order:
// fecharBanco, liberarMarca, then the start; after a start encerrar; after a
// failed start retomarMarca and reabrirBanco. Steps left empty are skipped.
struct PassosEntregaBackup
{
    std::function<void()> fecharBanco;   // close the data sets and the connection
    std::function<void()> liberarMarca;  // let go of the "main program running" mark
    std::function<void()> retomarMarca;
    std::function<bool()> reabrirBanco;  // connect again and reopen what the windows show
    std::function<void()> encerrar;      // ask the application to end
};

struct ResultadoEntregaBackup
{
    bool iniciado = false;
    QString programa; // the path that was started (or could not be)
    QString erro;     // why it did not start
};

// Runs the hand-over with the program of the program folder.
ResultadoEntregaBackup EntregarAoBackup(const QString &pastaPrograma, const PassosEntregaBackup &passos,
                                        const IniciadorDesanexado &iniciar = IniciarDesanexado);

} // namespace bovanta
