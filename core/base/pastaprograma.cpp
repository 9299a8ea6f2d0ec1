/*
 * Resolves the program folder, first match wins, and turns it into an absolute, cleaned path
 * ending in "/".
 */
#include "core/base/pastaprograma.h"

#include <QCoreApplication>
#include <QDir>

namespace bovanta {

static QString comBarra(QString pasta)
{
    pasta = QDir::cleanPath(QDir(pasta).absolutePath());
    if (!pasta.endsWith('/'))
        pasta += '/';
    return pasta;
}

QString resolverPastaPrograma(const QStringList &argumentos)
{
    for (const QString &a : argumentos) {
        // The first "--pasta=" argument wins; mid(8) drops its 8-character prefix, and an empty
        // value becomes the current directory.
        if (a.startsWith(QLatin1String("--pasta=")))
            return comBarra(a.mid(8));
    }
    const QString doAmbiente = qEnvironmentVariable("BOVANTA_PASTA");
    if (!doAmbiente.isEmpty())
        return comBarra(doAmbiente);
    return comBarra(QCoreApplication::applicationDirPath());
}

} // namespace bovanta
