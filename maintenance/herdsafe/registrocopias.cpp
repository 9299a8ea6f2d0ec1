/*
 * Keeps the backup log as one text in memory. carregar reads the file, the static entrada
 * functions build an entry's lines with texts in the current language, and adicionarNoTopo puts an
 * entry in front and writes the whole text back.
 */
#include "maintenance/herdsafe/registrocopias.h"

#include "core/base/gravacaoarquivo.h"

#include "maintenance/herdsafe/textoscopia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bovanta::herdsafe {

QString DataHoraCopia(const QDateTime &quando)
{
    // 5 March 2024 at 09:05 gives "05/03/2024 09:05".
    return quando.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

RegistroCopias::RegistroCopias(QString arquivo) : m_arquivo(std::move(arquivo)) {}

QString RegistroCopias::arquivoPadrao(const QString &pastaPrograma)
{
    return QDir(pastaPrograma).filePath(QStringLiteral("logs/backup.log"));
}

void RegistroCopias::carregar()
{
    // Cleared first, so a file that cannot be opened leaves an empty log instead of the text of an
    // earlier load.
    m_texto.clear();
    QFile f(m_arquivo);
    if (f.open(QIODevice::ReadOnly))
        m_texto = QString::fromUtf8(f.readAll());
}

QStringList RegistroCopias::entradaBackup(const QDateTime &quando, const QString &pasta, const QString &nome)
{
    return {QStringLiteral("* ") + TextoIdiomaCopia(504) + QLatin1Char(' ') + DataHoraCopia(quando),
            TextoIdiomaCopia(503) + QStringLiteral(": ") + QDir::toNativeSeparators(pasta),
            TextoIdiomaCopia(499) + QStringLiteral(": ") + nome,
            QString()};
}

QStringList RegistroCopias::entradaRestauracao(const QDateTime &quando, const QString &copia,
                                               const QDateTime &dataCopia)
{
    return {QStringLiteral("# ") + TextoIdiomaCopia(506) + QLatin1Char(' ') + DataHoraCopia(quando),
            TextoIdiomaCopia(509) + QStringLiteral(": ") + QDir::toNativeSeparators(copia),
            TextoIdiomaCopia(510) + QStringLiteral(": ") + DataHoraCopia(dataCopia),
            QString()};
}

bool RegistroCopias::adicionarNoTopo(const QStringList &linhas)
{
    // Each entry's last element is empty, so the join ends in '\n'; the extra '\n' then leaves a
    // blank line between this entry and the older text it now comes before.
    m_texto = linhas.join(QLatin1Char('\n')) + QLatin1Char('\n') + m_texto;
    // The logs folder is created if missing. The test checks that the written log is not readable
    // by other users.
    QDir().mkpath(QFileInfo(m_arquivo).absolutePath());
    return GravarArquivo(m_arquivo, m_texto.toUtf8(), nullptr, PermissoesDadosFazenda);
}

} // namespace bovanta::herdsafe
