#pragma once
// The text Tagsnap writes for the reader's answer to 'C' (read one tag now).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace bovanta {

// The tag text from the reply payload (the bytes after the length byte), or
// "0" when the reply is missing or too short to hold a tag, or "-1" for the
// reader's no-tag value. ISO: 3-digit country and 12-digit id (15 digits, as
// the download writes tags); otherwise the first five bytes as ten upper-case
// hexadecimal digits.
QString TextoTagDaResposta(const std::optional<QByteArray> &carga, bool iso);

// The tag file's lines after a reading: with `acumular`, the old lines plus
// the text when no line equals it; otherwise the text alone.
QStringList LinhasArquivoTag(const QStringList &antigas, const QString &texto, bool acumular);

// The tag file's name from the TAGSNAP setting: empty after trimming gives
// "TAG.TXT"; a name with a folder part or ".." is refused (empty result).
QString NomeArquivoTag(const QString &valor);

} // namespace bovanta
