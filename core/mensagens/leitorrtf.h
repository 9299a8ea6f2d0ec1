#pragma once
// A small reader of rich-text (RTF) files, enough for the message files of the
// program whatever editor wrote them: paragraphs (\par, \pard, alignment),
// line breaks (\line), tabs, bold, italic, underline, the colour table and
// \cf, font sizes (\fs), \'hh bytes in windows-1252, \uN characters with their
// fallback characters skipped (\ucN), escaped braces and backslashes, groups,
// and the destinations that hold no text (\*..., font table, style sheet,
// document information, pictures, headers and footers) skipped.
// Text that does not start with "{\rtf" is taken as plain text.
#include <QByteArray>
#include <QTextDocument>
#include <memory>

namespace bovanta {

// Replaces the document's content with the text of the RTF bytes.
void LerRtf(const QByteArray &rtf, QTextDocument &documento);
std::unique_ptr<QTextDocument> DocumentoDeRtf(const QByteArray &rtf);

} // namespace bovanta
