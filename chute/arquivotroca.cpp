#include "chute/arquivotroca.h"

#include "core/base/codificacao.h"
#include "core/base/gravacaoarquivo.h"

#include <QDir>
#include <QFile>

namespace bovanta {

bool GravarArquivoTroca(const QString &caminho, const QStringList &linhas, QString *erro)
{
    QByteArray bytes;
    for (const QString &l : linhas)
        bytes += CodificarWindows1252(l) + "\r\n";
    return GravarArquivo(caminho, bytes, erro);
}

QStringList LerArquivoTroca(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString texto = DecodificarTextoArquivo(f.readAll());
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

bool ConfirmadoPeloCompanheiro(const QString &caminho)
{
    const QStringList linhas = LerArquivoTroca(caminho);
    return !linhas.isEmpty() && linhas.last().trimmed() == QLatin1String("#OK#");
}

void RemoverArquivoTroca(const QString &pasta, const QString &nome)
{
    const QDir dir(pasta);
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
    return dir.absoluteFilePath(nome);
}

} // namespace bovanta
