/*
 * Converts between bytes and text in windows-1252, and decodes files as UTF-8 when the bytes allow
 * it, otherwise as windows-1252. Bytes below 0x80 and from 0xA0 up map to the code point of the
 * same value. Only 0x80..0x9F go through the table, and both directions consult it, so encoding
 * gives back the byte for every character that decoding produces.
 */
#include "core/base/codificacao.h"

#include <QStringDecoder>

namespace bovanta {

namespace {
// 0x80..0x9F of windows-1252; 0 where the code page defines nothing.
const char16_t kFaixa80[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};
} // namespace

QChar CaractereWindows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0) {
        const char16_t c = kFaixa80[byte - 0x80];
        // A zero entry falls back to the byte's own value, so the undefined bytes still come back
        // through CodificarWindows1252.
        return QChar(c ? c : char16_t(byte));
    }
    return QChar(char16_t(byte));
}

QString DecodificarWindows1252(const QByteArray &bytes)
{
    QString saida;
    saida.reserve(bytes.size());
    for (char b : bytes)
        saida.append(CaractereWindows1252(static_cast<unsigned char>(b)));
    return saida;
}

QByteArray CodificarWindows1252(const QString &texto, bool *ok)
{
    QByteArray saida;
    saida.reserve(texto.size());
    bool tudo = true;
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            saida.append(char(u));
            continue;
        }
        int achado = -1;
        for (int i = 0; i < 32; ++i) {
            // A zero entry matches only the control character of its own index, which is what
            // decoding produced for that byte.
            if (kFaixa80[i] == u || (kFaixa80[i] == 0 && u == 0x80 + i)) {
                achado = 0x80 + i;
                break;
            }
        }
        if (achado < 0) {
            tudo = false;
            saida.append('?');
        } else {
            saida.append(char(achado));
        }
    }
    if (ok)
        *ok = tudo;
    return saida;
}

QString DecodificarTextoArquivo(const QByteArray &bytes, bool *utf8)
{
    // With Stateless, a sequence cut short at the end also counts as an error; any error sends the
    // whole content to windows-1252.
    QStringDecoder decodificador(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = decodificador.decode(bytes);
    if (!decodificador.hasError()) {
        if (utf8)
            *utf8 = true;
        // The byte-order mark is dropped so it does not become part of the first line's text.
        if (texto.startsWith(QChar(0xFEFF)))
            texto.remove(0, 1);
        return texto;
    }
    if (utf8)
        *utf8 = false;
    return DecodificarWindows1252(bytes);
}

} // namespace bovanta
