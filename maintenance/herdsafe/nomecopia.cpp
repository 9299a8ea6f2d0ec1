/*
 * Builds and checks backup names: the name offered for a day, the .fbk path of a name in a folder,
 * the refusal number checked before a backup runs, and the validator that limits the name field to
 * ASCII letters, digits and "_" within TamanhoMaximoNome.
 */
#include "maintenance/herdsafe/nomecopia.h"

#include <QDir>
#include <QFileInfo>

namespace bovanta::herdsafe {

QString NomePadraoCopia(const QDate &dia)
{
    // 5 March 2024 gives "BKPBOVANTA_2024_03_05".
    return QStringLiteral("BKPBOVANTA_") + dia.toString(QStringLiteral("yyyy_MM_dd"));
}

bool CaractereNomeAceito(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

QString ArquivoCopia(const QString &pasta, const QString &nome)
{
    return QDir(pasta).filePath(nome + QStringLiteral(".fbk"));
}

unsigned RecusaNomeCopia(const QString &pasta, const QString &nome)
{
    // Emptiness is tested first, so an empty name gets 126 instead of a lookup of "<folder>/.fbk".
    if (nome.isEmpty())
        return MensagemNomeVazio;
    if (QFileInfo::exists(ArquivoCopia(pasta, nome)))
        return MensagemCopiaExiste;
    return 0;
}

QValidator::State ValidadorNomeCopia::validate(QString &texto, int &) const
{
    // Never returns Intermediate: empty text is Acceptable here and is refused later with 126 by
    // RecusaNomeCopia.
    if (texto.size() > TamanhoMaximoNome)
        return Invalid;
    for (const QChar c : texto) {
        if (!CaractereNomeAceito(c))
            return Invalid;
    }
    return Acceptable;
}

} // namespace bovanta::herdsafe
