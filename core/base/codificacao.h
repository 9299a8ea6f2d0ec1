#pragma once
// The Windows code page of the files this system shares with other programs
// (settings files, message files, exchange files).
#include <QByteArray>
#include <QString>

namespace bovanta {

// Bytes in windows-1252 to text. Bytes that the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control character of the same value.
QString DecodificarWindows1252(const QByteArray &bytes);
QChar CaractereWindows1252(unsigned char byte);

// Text to windows-1252. *ok (when given) is false when some character has no
// byte in the code page; such characters are written as '?'.
QByteArray CodificarWindows1252(const QString &texto, bool *ok = nullptr);

// UTF-8 when the bytes are valid UTF-8, otherwise windows-1252.
// *utf8 (when given) tells which was used.
QString DecodificarTextoArquivo(const QByteArray &bytes, bool *utf8 = nullptr);

} // namespace bovanta
