/*
 * A test helper that writes a shell script named gbak into a temporary folder of its own. Its
 * switches are marker files beside the script (status, log_vazio, sem_destino), which the script
 * reads on every run. After a run, argumentos and ambiente read back the files the script wrote
 * there.
 */
#include "maintenance/herdsafe/tests/gbakfalso.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bovanta::teste {

namespace {
// "${VAR+x}" tells an unset variable from an empty one, which the "<unset>" checks need. The
// status defaults to 0. A -y file that already exists fails the run with status 1, so callers must
// clear an old log first. The last argument gets the content even on failure, unless sem_destino
// exists.
const char *Script = R"(#!/bin/sh
dir=$(dirname "$0")
: > "$dir/argumentos.txt"
for a in "$@"; do printf '%s\n' "$a" >> "$dir/argumentos.txt"; done
{
  if [ "${ISC_USER+x}" ]; then echo "ISC_USER=$ISC_USER"; else echo "ISC_USER=<unset>"; fi
  if [ "${ISC_PASSWORD+x}" ]; then echo "ISC_PASSWORD=$ISC_PASSWORD"; else echo "ISC_PASSWORD=<unset>"; fi
} > "$dir/ambiente.txt"
status=$(cat "$dir/status" 2>/dev/null || echo 0)
anterior=""
ultimo=""
for a in "$@"; do
  if [ "$anterior" = "-y" ]; then
    if [ -e "$a" ]; then echo "gbak: ERROR:cannot open status and error output file $a"; exit 1; fi
    if [ -e "$dir/log_vazio" ]; then : > "$a"; else
    printf 'gbak:readied database for backup\ngbak: ERROR:stand-in failure %s\n' "$status" > "$a"; fi
  fi
  anterior="$a"
  ultimo="$a"
done
if [ ! -e "$dir/sem_destino" ]; then printf 'CONTEUDO NOVO' > "$ultimo"; fi
echo "gbak:stand-in output"
exit "$status"
)";
} // namespace

GbakFalso::GbakFalso()
{
    QFile f(arquivo(QStringLiteral("gbak")));
    f.open(QIODevice::WriteOnly);
    f.write(Script);
    f.close();
    // The owner and group may read and run the script; other users get nothing.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
}

QString GbakFalso::arquivo(const QString &nome) const
{
    return QDir(m_dir.path()).filePath(nome);
}

QString GbakFalso::caminho() const
{
    return arquivo(QStringLiteral("gbak"));
}

void GbakFalso::definirStatus(int status)
{
    // Stored as decimal text, which the script reads with cat: 2 becomes "2".
    EscreverArquivo(arquivo(QStringLiteral("status")), QByteArray::number(status));
}

void GbakFalso::deixarLogVazio()
{
    EscreverArquivo(arquivo(QStringLiteral("log_vazio")), QByteArray());
}

void GbakFalso::naoEscreverDestino()
{
    EscreverArquivo(arquivo(QStringLiteral("sem_destino")), "1");
}

bool GbakFalso::executou() const
{
    return QFileInfo::exists(arquivo(QStringLiteral("argumentos.txt")));
}

QStringList GbakFalso::argumentos() const
{
    QString texto = QString::fromUtf8(LerArquivo(arquivo(QStringLiteral("argumentos.txt"))));
    // The final newline is cut so the last argument has no empty element after it. A run with no
    // arguments gives an empty list.
    if (texto.endsWith(QLatin1Char('\n')))
        texto.chop(1);
    return texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
}

QMap<QString, QString> GbakFalso::ambiente() const
{
    QMap<QString, QString> m;
    const QStringList linhas = QString::fromUtf8(LerArquivo(arquivo(QStringLiteral("ambiente.txt")))).split(QLatin1Char('\n'));
    for (const QString &l : linhas) {
        // Splits at the first '=', so a value that holds '=' stays whole. Lines with no name
        // before '=' are skipped, including the empty last line.
        const qsizetype i = l.indexOf(QLatin1Char('='));
        if (i > 0)
            m.insert(l.left(i), l.mid(i + 1));
    }
    return m;
}

QByteArray LerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void EscreverArquivo(const QString &caminho, const QByteArray &conteudo)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo);
}

} // namespace bovanta::teste
