/*
 * Turns the payload of a reader's 'C' reply into the text Tagsnap writes, merges that text into
 * the tag file's lines and checks the TAGSNAP file name. The three functions keep no state and do
 * not call each other.
 */
#include "companions/leitorsimples/textotag.h"

namespace bovanta {

// True for "55" followed only by zeros, "55" alone included; used on both the ISO plain form and
// the ten hex digits.
static bool EhSemTag(const QString &texto)
{
    if (!texto.startsWith(QStringLiteral("55")))
        return false;
    for (qsizetype i = 2; i < texto.size(); ++i) {
        if (texto.at(i) != u'0')
            return false;
    }
    return true;
}

QString TextoTagDaResposta(const std::optional<QByteArray> &carga, bool iso)
{
    // "0" covers silence and any reply too short: ISO reads bytes 0 to 6, hex reads bytes 0 to 4.
    const int necessarios = iso ? 7 : 5;
    if (!carga || carga->size() < necessarios)
        return QStringLiteral("0");
    // Through quint8 so bytes above 0x7F are not sign-extended.
    const auto b = [&](int i) { return quint64(quint8(carga->at(i))); };

    QString texto;
    if (iso) {
        const quint64 pais = 256 * b(0) + b(1);
        quint64 id = 0;
        for (int i = 2; i <= 6; ++i)
            id = id * 256 + b(i);
        // The no-tag check uses the unpadded country: bytes 00 37 give pais 55, so "55" plus
        // twelve zeros returns "-1", whereas the padded "055…" could never start with "55".
        const QString idTexto = QStringLiteral("%1").arg(id, 12, 10, QLatin1Char('0'));
        // The reader's no-tag value reads "55" then zeros in its plain form.
        if (EhSemTag(QString::number(pais) + idTexto))
            return QStringLiteral("-1");
        texto = QStringLiteral("%1").arg(pais, 3, 10, QLatin1Char('0')) + idTexto;
    } else {
        texto = QString::fromLatin1(carga->left(5).toHex().toUpper());
        if (EhSemTag(texto))
            return QStringLiteral("-1");
    }
    return texto;
}

QStringList LinhasArquivoTag(const QStringList &antigas, const QString &texto, bool acumular)
{
    if (!acumular)
        return QStringList{texto};
    QStringList linhas = antigas;
    // Only the new text is checked; duplicates already in antigas stay.
    if (!linhas.contains(texto))
        linhas.append(texto);
    return linhas;
}

QString NomeArquivoTag(const QString &valor)
{
    const QString nome = valor.trimmed();
    if (nome.isEmpty())
        return QStringLiteral("TAG.TXT");
    // Any of these makes the value a path or drive reference, so an empty name is returned and the
    // caller writes nothing.
    if (nome.contains(u'/') || nome.contains(u'\\') || nome.contains(QStringLiteral("..")) || nome.contains(u':'))
        return QString();
    return nome;
}

} // namespace bovanta
