/*
 * Reads and rewrites request files as lists of raw byte lines. DividirLinhas and JuntarLinhas
 * convert between file content and lines, and LerLinhasArquivo and GravarLinhasArquivo put them
 * around the disk. RemoverOkFinal and MarcarEnviado use that read/write pair to take off or add
 * the trailing "#OK#" line. Text becomes Qt strings only through the windows-1252 codec pair, so
 * callers decode each line after reading and encode it before writing.
 */
#include "companions/envio/arquivopedido.h"

#include "companions/serial/configdispositivo.h"

#include "core/base/gravacaoarquivo.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace bovanta {

QString DeCodigoWindows(const QByteArray &bytes)
{
    QStringDecoder decodificador("windows-1252");
    return decodificador(bytes);
}

QByteArray ParaCodigoWindows(const QString &texto)
{
    QStringEncoder codificador("windows-1252");
    return codificador(texto);
}

QList<QByteArray> DividirLinhas(const QByteArray &conteudo)
{
    QList<QByteArray> linhas;
    qsizetype inicio = 0;
    while (inicio < conteudo.size()) {
        // For "a\r\nb\n" the loop gives "a" and "b", then inicio reaches the size and stops, so
        // there is no empty last line. For "a\n\nb" the empty middle line is kept. Empty content
        // gives an empty list.
        qsizetype fim = conteudo.indexOf('\n', inicio);
        if (fim < 0) {
            // A last piece without LF is taken as it stands, a trailing CR included.
            linhas.append(conteudo.mid(inicio));
            break;
        }
        QByteArray linha = conteudo.mid(inicio, fim - inicio);
        // Only the one CR right before the LF is removed, so CR LF and LF files read alike.
        if (linha.endsWith('\r'))
            linha.chop(1);
        linhas.append(linha);
        inicio = fim + 1;
    }
    return linhas;
}

QByteArray JuntarLinhas(const QList<QByteArray> &linhas)
{
    QByteArray saida;
    for (const QByteArray &l : linhas) {
        saida += l;
        // Every line, the last included, gets CR LF, so DividirLinhas on the result gives back the
        // same list for lines from DividirLinhas.
        saida += "\r\n";
    }
    return saida;
}

bool LerLinhasArquivo(const QString &caminho, QList<QByteArray> &linhas)
{
    QFile f(caminho);
    // An unopenable file leaves `linhas` untouched and sets no reason text; ExecutarEnvio tells a
    // failed read from a failed write by whether a reason was set.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    linhas = DividirLinhas(f.readAll());
    return true;
}

bool GravarLinhasArquivo(const QString &caminho, const QList<QByteArray> &linhas, QString *erro)
{
    return GravarArquivo(caminho, JuntarLinhas(linhas), erro);
}

QStringList DividirCampos(const QString &linha)
{
    QStringList campos;
    QString atual;
    for (QChar c : linha) {
        // Both ';' and '#' end a field: "A;B#" gives ["A","B"], "A;B" gives only ["A"], and "#OK#"
        // gives ["", "OK"].
        if (c == u';' || c == u'#') {
            campos.append(atual);
            atual.clear();
        } else {
            atual += c;
        }
    }
    return campos;
}

bool RemoverOkFinal(const QString &caminho, QList<QByteArray> &linhas, QString *erro)
{
    if (!LerLinhasArquivo(caminho, linhas))
        return false;
    // Only an exact last line "#OK#" counts. The file is rewritten only when the mark was removed,
    // and the rewrite turns LF endings into CR LF.
    if (!linhas.isEmpty() && linhas.last() == "#OK#") {
        linhas.removeLast();
        return GravarLinhasArquivo(caminho, linhas, erro);
    }
    return true;
}

bool MarcarEnviado(const QString &caminho, QString *erro)
{
    QList<QByteArray> linhas;
    if (!LerLinhasArquivo(caminho, linhas))
        return false;
    // JuntarLinhas ends every line with CR LF, so the mark becomes the file's own last line even
    // when the file had no final line break.
    linhas.append("#OK#");
    return GravarLinhasArquivo(caminho, linhas, erro);
}

QString ArquivoNaPasta(const QString &pasta, const QString &nome)
{
    const QString achado = serial::acharArquivoSemCaixa(pasta, nome);
    // An empty search result means no match, so the plain joined path is used; that file may not
    // exist yet.
    return achado.isEmpty() ? QDir(pasta).filePath(nome) : achado;
}

void RemoverArquivoSemCaixa(const QString &pasta, const QString &nome)
{
    QDir dir(pasta);
    // Hidden files are included, and every spelling that matches is removed, not only the first.
    for (const QString &n : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            dir.remove(n);
    }
}

} // namespace bovanta
