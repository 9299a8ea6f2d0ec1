#pragma once
// The human-readable log of the backups and restores, logs/backup.log in the
// program folder: newest entry first, each entry followed by an empty line.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace bovanta::herdsafe {

class RegistroCopias
{
public:
    explicit RegistroCopias(QString arquivo);

    // logs/backup.log of the program folder.
    static QString arquivoPadrao(const QString &pastaPrograma);

    const QString &arquivo() const { return m_arquivo; }
    // Reads the file; a missing file is an empty log.
    void carregar();
    const QString &texto() const { return m_texto; }

    // "* " + text 504 + " DD/MM/YYYY HH:MM", text 503 + ": " + folder,
    // text 499 + ": " + name, an empty line.
    static QStringList entradaBackup(const QDateTime &quando, const QString &pasta, const QString &nome);
    // "# " + text 506 + " DD/MM/YYYY HH:MM", text 509 + ": " + backup file,
    // text 510 + ": " + that file's date, an empty line.
    static QStringList entradaRestauracao(const QDateTime &quando, const QString &copia, const QDateTime &dataCopia);

    // Puts the lines on top of the log and saves it. False when the file
    // cannot be written (the entry is kept in the text all the same).
    bool adicionarNoTopo(const QStringList &linhas);

private:
    QString m_arquivo;
    QString m_texto;
};

// "DD/MM/YYYY HH:MM".
QString DataHoraCopia(const QDateTime &quando);

} // namespace bovanta::herdsafe
