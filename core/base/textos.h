#pragma once
#include <QString>

namespace bovanta {

// Text n (1-based) of the user-interface text table of the current language
// (chosen by Pais at each call). Rows 304 and 629 give RotuloBrinco.
// An index outside the table gives an empty text.
QString TextoIdioma(int n);

// Every reason a file could not be written (or read, moved, made) reaches
// the user through the functions below: the system's words (English, as the
// file routines give them) go to the log, and the user reads the common
// reasons in his language.

// The reason in the user's language: a full disk (or quota), no permission,
// a part of the path that is not a folder, a read-only disk, a folder that
// does not exist, a file over the size limit, a folder where a file was
// meant; any other reason as the system gave it.
QString MotivoArquivo(const QString &motivoSistema);

// Writes the system's words of a file that could not be written to the
// program's log (logs/arquivos.log in the program folder, and the standard
// error). A line that cannot be added is let go.
void RegistrarFalhaArquivo(const QString &arquivo, const QString &motivoSistema);

// "<file>: <reason>", the file in the system's separators and the reason in
// the user's language, for the messages that end with the file and the
// reason; the system's words go to the log.
QString TextoArquivoEMotivo(const QString &arquivo, const QString &motivoSistema);
// The same for "<file>: <reason>" as a companion program reported it (the
// reason after the last ": "); a line without one comes back as it is.
QString TextoArquivoEMotivoInformado(const QString &arquivoEMotivo);

// "The file could not be written", naming the file (in the system's
// separators) and the reason, in the user's language; the system's words go
// to the log.
QString TextoArquivoNaoGravado(const QString &arquivo, const QString &motivo);

// The text with every character no font draws (a non-character such as
// U+FFFF, a code point not assigned, a control character other than line
// breaks and tabs, half of a surrogate pair) written as "<U+FFFF>", for a
// box that quotes what it was given (a statement, a value) and would draw
// such a character as an empty box.
QString TextoVisivel(const QString &texto);

} // namespace bovanta
