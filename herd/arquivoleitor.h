#pragma once
// The tag files a stick reader leaves behind: its backup files (".tag") and
// the download program's record file (Dados.txt). Both hold one reading a
// line with the 15-digit tag at characters 13 to 27; a download line is
// "dd/mm;hh:mm;<tag>;<data>".
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace bovanta {

// The file dialog's filter for backup files; the extension matches in any
// case (".tag", ".TAG", ".Tag").
QString FiltroArquivoTag();

// The tags of the lines in order, a tag equal to the one of the line just
// before it left out (the reader stores a tag again while it stays in front
// of the antenna); lines without a tag give none.
QStringList CodigosArquivoLeitor(const QByteArray &conteudo);

// The same from a file; nothing when it cannot be read.
std::optional<QStringList> LerArquivoLeitor(const QString &caminho);

// The record file the download program writes in the program folder.
inline constexpr const char *ArquivoDadosLeitor = "Dados.txt";

// A reader download for the inventory: deletes the record file an earlier
// download left (whatever the case of its name), runs the download program
// Readerpull through the launcher and reads its record file, all in the
// program folder (PastaPrograma). Nothing when the program did not start (the
// launcher said why), could not write its file (message 991 with the file
// and the reason: the tags stay on the reader) or left no file (message 70).
std::optional<QStringList> BaixarCodigosLeitor();

} // namespace bovanta
