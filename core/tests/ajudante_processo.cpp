// A tiny program the tests start.
//   (no option) [args...]       writes its working folder to pasta_trabalho.txt and
//                               each argument on a line of argumentos.txt, in its
//                               working folder
//   --esperar <ms> [args...]    the same after waiting that long
//   --travar <folder> <name>    takes the single-copy lock, prints "travado" or
//                               "recusado", then holds it until its input closes
//   --terminar <code> <line>    writes the line to its standard error and ends
//                               with that code
//   --abortar                   ends killed by SIGABRT, as a program that crashed
#include "core/base/travaprograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <cstdlib>

static bool escreverInteiro(const QString &nome, const QByteArray &conteudo)
{
    QSaveFile arquivo(nome);
    return arquivo.open(QIODevice::WriteOnly) && arquivo.write(conteudo) == conteudo.size() && arquivo.commit();
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    if (args.size() == 3 && args[0] == QLatin1String("--travar")) {
        bovanta::CopiaUnica copia(args[1], args[2]);
        const bool ok = copia.adquirir();
        std::printf("%s\n", ok ? "travado" : "recusado");
        std::fflush(stdout);
        char linha[64];
        while (std::fgets(linha, sizeof linha, stdin)) {
        }
        return ok ? 0 : 1;
    }

    if (args.size() == 3 && args[0] == QLatin1String("--terminar")) {
        std::fprintf(stderr, "uma linha antes\n%s\n", args[2].toLocal8Bit().constData());
        return args[1].toInt();
    }
    if (args.size() == 1 && args[0] == QLatin1String("--abortar"))
        std::abort();

    if (args.size() >= 2 && args[0] == QLatin1String("--esperar")) {
        QThread::msleep(args[1].toULong());
        args = args.mid(2);
    }

    // Each file appears whole or not at all (written under another name and
    // renamed), and the working folder comes last: a test that waits for
    // pasta_trabalho.txt of a program it started detached reads both whole.
    QByteArray linhas;
    for (const QString &a : args)
        linhas += a.toUtf8() + '\n';
    if (!escreverInteiro(QStringLiteral("argumentos.txt"), linhas)
        || !escreverInteiro(QStringLiteral("pasta_trabalho.txt"), QDir::currentPath().toUtf8()))
        return 2;
    return 0;
}
