#pragma once
// What a numbered message shows, built without a screen: which file it comes
// from and the document that the OK box or the yes/no box displays.
#include <QColor>
#include <QString>
#include <QTextDocument>
#include <memory>

namespace bovanta {

// The file of message n in PastaMensagens: "OBS<n>.RTF", or "OBS0.RTF" when
// that is missing. Names are matched without regard to case. The result may
// name a missing OBS0.RTF; CarregarArquivoMensagem reports that.
QString ArquivoMensagem(unsigned numero);

// The document of message n's file; throws ErroArquivo when neither the
// file nor OBS0.RTF can be read.
std::unique_ptr<QTextDocument> CarregarArquivoMensagem(unsigned numero);

struct ConteudoMensagem
{
    std::unique_ptr<QTextDocument> documento;
    bool fundoDica = false;  // shown on the info-tooltip colour with black text
};

// The content of MostrarMensagem(pergunta, numero, extra):
//  yes/no box: the file; for 112 and 158 with an extra text the file's plain text with
//  every "@@@@@" replaced by the extra text and "Aviso" in red bold 10 pt; for
//  another number with an extra text, the extra text alone (no file is read);
//  OK box: the file; for 117 three empty lines and the extra text after it,
//  "Aviso" in red bold 8 pt; otherwise an extra text is appended to the last
//  line, and for 38 "Dados incompletos" is red bold 10 pt and the names of the
//  fields (texts 64, 84, 274) red bold 8 pt.
// Line breaks in the extra text ("\r", "\n" or both) start new lines.
ConteudoMensagem MontarMensagem(bool pergunta, unsigned numero, const QString &extra);

// Gives every occurrence of the word (searched from the start, case
// ignored) the colour, size and weight. An empty word changes nothing.
void RealcarTexto(QTextDocument &documento, const QString &palavra, const QColor &cor,
                  qreal pontos, bool negrito);

// Appends text to the last line of the document (trailing empty lines are not lines).
void AcrescentarNaUltimaLinha(QTextDocument &documento, const QString &texto);

} // namespace bovanta
