/*
 * Turns label text into the bytes the reader receives. BytesDoTexto walks the upload text and
 * takes "$" plus two hex digits as a raw byte, using EhDigitoHex and ValorHex. It sends any other
 * character through ByteDeCaractere, which gives one windows-1252 byte after optional accent
 * folding. Escape builds the same "$hh" form. TextoDobradoComoNoLeitor folds a whole string, and
 * TextoDesdobradoDoLeitor undoes only the two special characters.
 */
#include "companions/envio/textoenvio.h"

#include "companions/envio/arquivopedido.h"

namespace bovanta {

int ValorHex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return 0;
}

bool EhDigitoHex(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

QString Escape(unsigned valor)
{
    // Only the low byte is kept: 0x1A5 gives "$A5", and 10 gives "$0A".
    return QStringLiteral("$") + QStringLiteral("%1").arg(valor & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// Only grave, acute, circumflex and diaeresis vowels fold; tilde vowels, ç and ñ are not in this
// table and pass through.
static QChar SemAcento(QChar c)
{
    switch (c.unicode()) {
    case u'À': case u'Á': case u'Â': case u'Ä': return u'A';
    case u'È': case u'É': case u'Ê': case u'Ë': return u'E';
    case u'Ì': case u'Í': case u'Î': case u'Ï': return u'I';
    case u'Ò': case u'Ó': case u'Ô': case u'Ö': return u'O';
    case u'Ù': case u'Ú': case u'Û': case u'Ü': return u'U';
    case u'à': case u'á': case u'â': case u'ä': return u'a';
    case u'è': case u'é': case u'ê': case u'ë': return u'e';
    case u'ì': case u'í': case u'î': case u'ï': return u'i';
    case u'ò': case u'ó': case u'ô': case u'ö': return u'o';
    case u'ù': case u'ú': case u'û': case u'ü': return u'u';
    default: return c;
    }
}

char ByteDeCaractere(QChar c, ModoCaractere modo)
{
    if (modo == ModoCaractere::SemAcentos) {
        // ã and ç are caught before folding. Their capitals Ã and Ç are not, and go out as their
        // code page bytes.
        if (c == u'ã')
            return 1;
        if (c == u'ç')
            return 2;
        c = SemAcento(c);
    }
    const QByteArray b = ParaCodigoWindows(QString(c));
    // An empty encoding becomes '?', and only the first byte of the result is kept.
    return b.isEmpty() ? '?' : b.at(0);
}

QString TextoDobradoComoNoLeitor(const QString &texto)
{
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (const QChar c : texto)
        bytes.append(ByteDeCaractere(c, ModoCaractere::SemAcentos));
    // Example: "Ação" gives the bytes 'A', 2, 1, 'o', which decode to "A\x02\x01o".
    return DeCodigoWindows(bytes);
}

QString TextoDesdobradoDoLeitor(const QString &texto)
{
    QString r = texto;
    // Applied to "A\x02\x01o" this gives "Ação" back; é folded to e stays e.
    r.replace(QChar(1), u'ã');
    r.replace(QChar(2), u'ç');
    return r;
}

QByteArray BytesDoTexto(const QString &texto, int tamanho, ModoCaractere modo)
{
    QByteArray saida;
    saida.reserve(tamanho);
    qsizetype i = 0;
    // Output is padded with blanks or cut at tamanho, and an escape counts as one byte: "$41B"
    // with tamanho 4 gives "AB  ".
    while (saida.size() < tamanho) {
        if (i >= texto.size()) {
            saida.append(' ');
            continue;
        }
        const QChar c = texto.at(i);
        // The check i + 2 < size needs both digits present, so "$4" at the end or "$G1" goes out
        // as plain characters, '$' included.
        if (c == u'$' && i + 2 < texto.size() && EhDigitoHex(texto.at(i + 1)) && EhDigitoHex(texto.at(i + 2))) {
            saida.append(char(16 * ValorHex(texto.at(i + 1)) + ValorHex(texto.at(i + 2))));
            i += 3;
        } else {
            saida.append(ByteDeCaractere(c, modo));
            ++i;
        }
    }
    return saida;
}

} // namespace bovanta
