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

// A label as the reader gives it back after an upload with its accents
// folded (SemAcentos): every character as it was sent, read again in the
// Windows code page, so ã and ç come back as the control characters 1 and
// 2. Folding a folded text changes nothing, so a label the reader gives back
// and the farm's own caption compare alike once both are folded.
QString TextoDobradoComoNoLeitor(const QString &texto);
// The reverse where it is known: the characters 1 and 2 back to ã and ç
// (other accents stay folded).
QString TextoDesdobradoDoLeitor(const QString &texto);

// Reads `tamanho` bytes from the upload text: "$" followed by two
// hexadecimal digits gives one byte; any other character gives its own byte;
// past the end of the text, blanks.
QByteArray BytesDoTexto(const QString &texto, int tamanho, ModoCaractere modo);

} // namespace bovanta
