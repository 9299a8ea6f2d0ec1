/*
 * Reads the three-line update.ini from the program folder and writes a server address into the
 * device settings file there.
 */
#include "maintenance/herdlift/arquivoupdate.h"

#include "core/base/arquivoini.h"
#include "core/base/gravacaoarquivo.h"
#include "core/base/textos.h"

#include <QDir>
#include <QFile>

namespace bovanta::herdlift {

ArquivoUpdate LerArquivoUpdate(const QString &pastaPrograma)
{
    ArquivoUpdate a;
    QFile f(QDir(pastaPrograma).filePath(QStringLiteral("update.ini")));
    // With no file, existe stays false and every field stays empty.
    if (!f.open(QIODevice::ReadOnly))
        return a;
    a.existe = true;
    QString texto = QString::fromUtf8(f.readAll());
    // Line endings are unified first; value() gives an empty string for a missing line, so a
    // two-line file leaves the address empty.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    a.versao = linhas.value(0).trimmed();
    a.pais = linhas.value(1).trimmed();
    a.enderecoServidor = linhas.value(2).trimmed();
    return a;
}

bool GravarEnderecoServidor(const QString &pastaPrograma, const QString &endereco, QString *erro)
{
    const QDir pasta(pastaPrograma);
    QString nome = QStringLiteral("Pradelinko.Ini");
    const QStringList achados = pasta.entryList(QDir::Files);
    // An existing file is matched without regard to case and its spelling is kept.
    for (const QString &a : achados) {
        if (a.compare(QLatin1String("pradelinko.ini"), Qt::CaseInsensitive) == 0) {
            nome = a;
            break;
        }
    }
    const QString arquivo = pasta.filePath(nome);

    QByteArray conteudo;
    {
        QFile f(arquivo);
        // A missing file counts as empty, but an existing file that cannot be read stops the
        // write.
        if (f.exists() && !f.open(QIODevice::ReadOnly)) {
            if (erro)
                *erro = arquivo + QStringLiteral(": ") + f.errorString();
            return false;
        }
        if (f.isOpen())
            conteudo = f.readAll();
    }
    // New lines use CRLF when the file has any CRLF or is empty, and LF otherwise.
    const QByteArray fim = conteudo.contains("\r\n") || conteudo.isEmpty() ? QByteArray("\r\n") : QByteArray("\n");
    QList<QByteArray> linhas = conteudo.split('\n');
    // Drops the empty piece after a final newline, so the join plus "\n" restores exactly one.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    const QByteArray nova = "IP=" + endereco.toLatin1();
    bool trocada = false;
    for (QByteArray &l : linhas) {
        const bool cr = l.endsWith('\r');
        QString chave, valor;
        // The "\r" is stripped before parsing and put back afterwards; only the first IP key is
        // replaced, and any later ones stay.
        if (!trocada && SepararChaveValorIni(QString::fromLatin1(cr ? l.chopped(1) : l), chave, valor)
            && chave.compare(QLatin1String("IP"), Qt::CaseInsensitive) == 0) {
            l = nova + (cr ? "\r" : "");
            trocada = true;
        }
    }
    if (!trocada)
        linhas << nova + (fim == "\r\n" ? "\r" : "");
    QString motivo;
    if (GravarArquivo(arquivo, linhas.join('\n') + "\n", &motivo))
        return true;
    if (erro)
        *erro = TextoArquivoEMotivo(arquivo, motivo);
    return false;
}

} // namespace bovanta::herdlift
