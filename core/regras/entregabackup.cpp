/*
 * Hands the running program over to the backup program. EntregarAoBackup runs the caller's steps
 * around a detached start through a replaceable starter. After a start it ends the program; after
 * a failed start it undoes the release.
 */
#include "core/regras/entregabackup.h"
#include "core/base/textos.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace bovanta {

bool IniciarDesanexado(const QString &programa, const QStringList &argumentos, const QString &pasta)
{
    return QProcess::startDetached(programa, argumentos, pasta);
}

ResultadoEntregaBackup EntregarAoBackup(const QString &pastaPrograma, const PassosEntregaBackup &passos,
                                        const IniciadorDesanexado &iniciar)
{
    ResultadoEntregaBackup r;
    const QString pasta = QDir::cleanPath(pastaPrograma);
    r.programa = QDir(pasta).absoluteFilePath(QString::fromLatin1(ProgramaBackup));

    // The database and the mark are released before the file is checked, so a missing program also
    // goes through the undo steps below.
    if (passos.fecharBanco)
        passos.fecharBanco();
    if (passos.liberarMarca)
        passos.liberarMarca();

    const QFileInfo info(r.programa);
    // A missing or non-executable file gives text 1354; an empty starter or a failed start gives
    // 1355.
    if (!info.isFile() || !info.isExecutable())
        r.erro = TextoIdioma(1354);
    else if (!iniciar || !iniciar(r.programa, {}, pasta))
        r.erro = TextoIdioma(1355);
    else
        r.iniciado = true;

    if (r.iniciado) {
        if (passos.encerrar)
            passos.encerrar();
        return r;
    }
    if (passos.retomarMarca)
        passos.retomarMarca();
    // A failed reopen appends text 1356 to the start error.
    if (passos.reabrirBanco && !passos.reabrirBanco())
        r.erro += u' ' + TextoIdioma(1356);
    return r;
}

} // namespace bovanta
