#include "core/regras/entregabackup.h"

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

    if (passos.fecharBanco)
        passos.fecharBanco();
    if (passos.liberarMarca)
        passos.liberarMarca();

    const QFileInfo info(r.programa);
    if (!info.isFile() || !info.isExecutable())
        r.erro = QStringLiteral("O programa não existe ou não pode ser executado.");
    else if (!iniciar || !iniciar(r.programa, {}, pasta))
        r.erro = QStringLiteral("O programa não pôde ser iniciado.");
    else
        r.iniciado = true;

    if (r.iniciado) {
        if (passos.encerrar)
            passos.encerrar();
        return r;
    }
    if (passos.retomarMarca)
        passos.retomarMarca();
    if (passos.reabrirBanco && !passos.reabrirBanco())
        r.erro += QStringLiteral(" O banco de dados não pôde ser aberto novamente.");
    return r;
}

} // namespace bovanta
