#pragma once
// Upload texts: the record of one row written as escapes ("$" followed by two
// hexadecimal digits stands for one byte) followed by the row's label. The
// reader takes the record in fixed-size pieces of the text.
#include <QByteArray>
#include <QString>

namespace bovanta {

// 0 to 15 for "0"-"9", "A"-"F", "a"-"f"; 0 for anything else.
int ValorHex(QChar c);
bool EhDigitoHex(QChar c);

// "$" + the byte as two upper-case hexadecimal digits.
QString Escape(unsigned valor);

// How a plain character of a label goes out.
enum class ModoCaractere {
    Inalterado,     // the character's byte in the Windows code page
    SemAcentos,     // accents folded, ã as byte 1 and ç as byte 2
};

// The byte a label character is sent as.
char ByteDeCaractere(QChar c, ModoCaractere modo);

// Reads `tamanho` bytes from the upload text: "$" followed by two
// hexadecimal digits gives one byte; any other character gives its own byte;
// past the end of the text, blanks.
QByteArray BytesDoTexto(const QString &texto, int tamanho, ModoCaractere modo);

} // namespace bovanta
