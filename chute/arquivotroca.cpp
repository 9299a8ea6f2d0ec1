/*
 * Reads and writes the line-based exchange files shared with the companion programs. Writing
 * encodes each line to windows-1252 and hands the whole byte block to GravarArquivo. Reading
 * decodes the bytes and folds every kind of line end into one. Lookups and removals match file
 * names without regard to case, so a file written by another program in other capitals is still
 * found.
 */
#include "chute/arquivotroca.h"

#include "core/base/codificacao.h"
#include "core/base/gravacaoarquivo.h"
#include "core/base/textos.h"
#include "core/mensagens/mensagens.h"

#include <QDir>
#include <QFile>

namespace bovanta {

void AvisarArquivoNaoGravado(const QString &caminho, const QString &motivo)
{
    // The failure is logged before the message is shown. The path, in native separators, and the
    // reason each follow a carriage return in the message's extra text.
    RegistrarFalhaArquivo(caminho, motivo);
    MostrarMensagem(false, MensagemArquivoNaoGravado,
                    QStringLiteral("\r") + QDir::toNativeSeparators(caminho) + QStringLiteral("\r") + MotivoArquivo(motivo));
}

bool GravarArquivoTroca(const QString &caminho, const QStringList &linhas, QString *erro)
{
    QByteArray bytes;
    // Every line, the last included, gets its CR LF: the lines "A" and "B" give "A\r\nB\r\n".
    for (const QString &l : linhas)
        bytes += CodificarWindows1252(l) + "\r\n";
    return GravarArquivo(caminho, bytes, erro);
}

QStringList LerArquivoTroca(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    // A UTF-8 mark leads some files whose later bytes are windows-1252: it is
    // no part of the first record in either reading.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString texto = DecodificarTextoArquivo(bytes);
    // CR LF, LF and a lone CR (older readers' files) each end a line.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // A text that ends in a line break splits into one empty last item. Dropping it makes "A\nB\n"
    // two lines, as "A\nB" is. Only one empty item is dropped, so a trailing blank line before it
    // stays.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

bool ConfirmadoPeloCompanheiro(const QString &caminho)
{
    const QStringList linhas = LerArquivoTroca(caminho);
    // Blanks around the mark do not spoil the match. An empty or missing file is never confirmed.
    return !linhas.isEmpty() && linhas.last().trimmed() == QLatin1String("#OK#");
}

void RemoverArquivoTroca(const QString &pasta, const QString &nome)
{
    const QDir dir(pasta);
    // Hidden files are listed too, so a hidden copy of the name is removed as well. Every case
    // variant is removed, not only the first found.
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            QFile::remove(dir.absoluteFilePath(f));
    }
}

QString CaminhoArquivoTroca(const QString &pasta, const QString &nome)
{
    const QDir dir(pasta);
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.absoluteFilePath(f);
    }
    // With no match, the path is built from the name as given, so the caller can create the file
    // there.
    return dir.absoluteFilePath(nome);
}

} // namespace bovanta
