/*
 * Builds the document of a numbered message. The RTF file is found in PastaMensagens by a
 * case-insensitive name, with OBS0.RTF as the fallback, and read through DocumentoDeRtf.
 * MontarMensagem then picks one of four routes from the box kind, the number and the extra text:
 * the file as read, the file's plain text with a placeholder replaced, the extra text alone, or
 * the file with the extra text added after its last line of text. RealcarTexto colours the given
 * words afterwards. ultimaLinha and inserirLinhas let trailing empty blocks and multi-line extra
 * texts be handled the same way everywhere.
 */
#include "core/mensagens/documentomensagem.h"

#include "core/base/erros.h"
#include "core/mensagens/leitorrtf.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>

namespace bovanta {

namespace {

// The file named 'nome' in 'pasta', matched without regard to case; empty when none.
QString localizarArquivo(const QString &pasta, const QString &nome)
{
    // The folder is joined without a separator, so it must end with one; the exact name is tried
    // first, so the folder is listed only when the case differs.
    const QString exato = pasta + nome;
    if (QFileInfo(exato).isFile())
        return exato;
    const QDir dir(pasta);
    // Only files are listed; when several names differ only in case, the first one in listing
    // order wins.
    const QStringList nomes = dir.entryList(QDir::Files);
    for (const QString &n : nomes) {
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return pasta + n;
    }
    return QString();
}

QStringList linhasDoExtra(const QString &extra)
{
    // "\r\n" is tried first, so a CRLF makes one break and not two: "a\r\nb" gives ["a","b"], and
    // a trailing break gives a final empty line.
    return extra.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

// The last block with text, or the last block when all are empty.
QTextBlock ultimaLinha(QTextDocument &documento)
{
    QTextBlock b = documento.lastBlock();
    // The walk goes back over empty blocks but stops at the first block; if even that is empty,
    // every block is empty and the last one is returned.
    while (b.isValid() && b.text().isEmpty() && b.previous().isValid())
        b = b.previous();
    if (b.text().isEmpty())
        return documento.lastBlock();
    return b;
}

void inserirLinhas(QTextCursor &cursor, const QStringList &linhas, const QTextCharFormat *formato)
{
    for (int i = 0; i < linhas.size(); ++i) {
        // A block is opened before every line except the first, so n lines add n-1 blocks and the
        // first line continues the cursor's current block.
        if (i > 0)
            cursor.insertBlock();
        if (formato)
            cursor.insertText(linhas[i], *formato);
        else
            cursor.insertText(linhas[i]);
    }
}

} // namespace

QString ArquivoMensagem(unsigned numero)
{
    // The number is written in decimal, so message 5 looks for OBS5.RTF.
    const QString proprio = localizarArquivo(PastaMensagens, QStringLiteral("OBS%1.RTF").arg(numero));
    if (!proprio.isEmpty())
        return proprio;
    const QString reserva = localizarArquivo(PastaMensagens, QStringLiteral("OBS0.RTF"));
    // When OBS0.RTF is also missing, its path is still returned, so that the open in
    // CarregarArquivoMensagem fails and reports it.
    return reserva.isEmpty() ? PastaMensagens + QStringLiteral("OBS0.RTF") : reserva;
}

std::unique_ptr<QTextDocument> CarregarArquivoMensagem(unsigned numero)
{
    const QString caminho = ArquivoMensagem(numero);
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw ErroArquivo(TextoIdioma(1353).arg(QDir::toNativeSeparators(caminho)),
                          caminho);
    return DocumentoDeRtf(f.readAll());
}

void RealcarTexto(QTextDocument &documento, const QString &palavra, const QColor &cor, qreal pontos, bool negrito)
{
    if (palavra.isEmpty())
        return;
    // mergeCharFormat applies only the properties set here, so the font family and everything else
    // about each occurrence is kept; italic and underline are explicitly cleared.
    QTextCharFormat f;
    f.setForeground(cor);
    f.setFontPointSize(pontos);
    f.setFontWeight(negrito ? QFont::Bold : QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    // find without flags ignores case; each search resumes at the end of the previous match, so
    // every occurrence is changed once and the loop ends.
    QTextCursor achado = documento.find(palavra, 0);
    while (!achado.isNull()) {
        achado.mergeCharFormat(f);
        achado = documento.find(palavra, achado.selectionEnd());
    }
}

void AcrescentarNaUltimaLinha(QTextDocument &documento, const QString &texto)
{
    QTextBlock bloco = ultimaLinha(documento);
    // The first line of the text joins the last line with text; any further lines become new
    // blocks in front of the trailing empty blocks, which stay after the inserted text.
    QTextCursor cursor(bloco);
    cursor.movePosition(QTextCursor::EndOfBlock);
    inserirLinhas(cursor, linhasDoExtra(texto), nullptr);
}

ConteudoMensagem MontarMensagem(bool pergunta, unsigned numero, const QString &extra)
{
    ConteudoMensagem c;
    if (pergunta) {
        if (extra.isEmpty()) {
            c.documento = CarregarArquivoMensagem(numero);
        } else if (numero == 112 || numero == 158) {
            // Going through toPlainText drops the file's formatting; each "@@@@@" is replaced by
            // the extra text.
            const auto arquivo = CarregarArquivoMensagem(numero);
            QString texto = arquivo->toPlainText();
            texto.replace(QStringLiteral("@@@@@"), extra);
            c.documento = std::make_unique<QTextDocument>();
            c.documento->setPlainText(texto);
            RealcarTexto(*c.documento, QStringLiteral("Aviso"), Qt::red, 10, true);
        } else {
            c.documento = std::make_unique<QTextDocument>();
            QTextCursor cursor(c.documento.get());
            // The new document starts with one empty block, so the first line of the extra text
            // fills it.
            inserirLinhas(cursor, linhasDoExtra(extra), nullptr);
        }
        return c;
    }

    c.documento = CarregarArquivoMensagem(numero);
    QTextDocument &doc = *c.documento;
    if (numero == 117) {
        c.fundoDica = true;
        // Trailing empty lines of the file are not lines: three empty lines
        // follow the last line with text, then the extra text.
        QTextCursor cursor(ultimaLinha(doc));
        // Selecting from the end of the last line with text to the end of the document and
        // deleting it removes the trailing empty blocks.
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // The format is taken at the cursor, so the font carries over; only the colour and the
        // weight are forced.
        QTextCharFormat preto = cursor.charFormat();
        preto.setForeground(Qt::black);
        preto.setFontWeight(QFont::Normal);
        // An empty document still counts its one paragraph separator, so a count of 1 means no
        // text. With text, 4 new blocks leave 3 empty lines before the extra text. With an empty
        // file, the first block is already one of the empty lines, so 3 new blocks give the same
        // 3.
        const bool vazio = doc.characterCount() <= 1;
        for (int i = 0; i < (vazio ? 3 : 4); ++i)
            cursor.insertBlock();
        inserirLinhas(cursor, linhasDoExtra(extra), &preto);
        RealcarTexto(doc, QStringLiteral("Aviso"), Qt::red, 8, true);
    } else if (!extra.isEmpty()) {
        // An empty extra text leaves the file's document exactly as it was read.
        AcrescentarNaUltimaLinha(doc, extra);
        if (numero == 38) {
            RealcarTexto(doc, QStringLiteral("Dados incompletos"), Qt::red, 10, true);
            for (int n : {64, 84, 274})
                RealcarTexto(doc, TextoIdioma(n), Qt::red, 8, true);
        }
    }
    return c;
}

} // namespace bovanta
