/*
 * Formats the unwritten-file message, writes it as the last standard-error line, and applies that
 * ending to a program whose single-copy lock cannot be taken.
 */
#include "companions/serial/saidaprograma.h"

#include "core/base/gravacaoarquivo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace bovanta::serial {

QString ArquivoEMotivo(const QString &arquivo, const QString &motivo)
{
    return QDir::toNativeSeparators(arquivo) + QStringLiteral(": ")
           + (motivo.isEmpty() ? QStringLiteral("não foi possível gravar") : motivo);
}

int TerminarSemGravar(const QString &programa, const QString &arquivoEMotivo)
{
    // Flushing stdout first keeps buffered output from appearing after the message.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", programa.toLocal8Bit().constData(), arquivoEMotivo.toLocal8Bit().constData());
    std::fflush(stderr);
    return SaidaArquivoNaoGravado;
}

std::optional<int> RecusaCopiaUnica(CopiaUnica &copia, const QString &pasta, const QString &programa)
{
    if (copia.adquirir())
        return std::nullopt;
    if (ProgramaEmExecucao(pasta, programa))
        return 0;
    // No copy holds it: the lock itself could not be written. The reason is
    // the one a write beside it gets.
    QString motivo;
    // Probe of 256 newline bytes beside the lock, removed when written; motivo stays as
    // GravarArquivo left it, and an empty one falls back to ArquivoEMotivo's default reason.
    const QString prova = copia.arquivo() + QStringLiteral(".prova");
    if (GravarArquivo(prova, QByteArray(256, '\n'), &motivo))
        QFile::remove(prova);
    return TerminarSemGravar(programa, ArquivoEMotivo(copia.arquivo(), motivo));
}

} // namespace bovanta::serial
