/*
 * Turns RTF bytes into a QTextDocument in a single pass over the bytes. Leitor keeps a stack of
 * Estado, one entry per open group, so that a closing brace restores the formatting that was in
 * force before the group. It also keeps the colour table, a run of pending characters that share
 * one format, and the current paragraph alignment. Characters are buffered and written with one
 * insertText call whenever the format changes, a paragraph ends, or the input ends. Alignment is
 * set on each block just before that block is closed. Input that lacks the RTF header is decoded
 * as plain text instead.
 */
#include "core/mensagens/leitorrtf.h"

#include "core/base/codificacao.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <optional>
#include <vector>

namespace bovanta {

namespace {

// Texto collects characters, TabelaCores reads colour entries, and Ignorar drops everything until
// its group closes.
enum class Destino { Texto, TabelaCores, Ignorar };

// Each '{' pushes a copy of the current state and each '}' pops it, so a change made inside a
// group is lost when the group ends.
struct Estado
{
    bool negrito = false;
    bool italico = false;
    bool sublinhado = false;
    int cor = 0;               // index in the colour table; 0 is the default colour
    // 24 half points is 12 pt, the size used when nothing sets one.
    int meiosPontos = 24;      // font size in half points
    int uc = 1;                // fallback characters after \uN
    Destino destino = Destino::Texto;
    Qt::Alignment alinhamento = Qt::AlignLeft;
};

bool destinoSemTexto(const QByteArray &palavra)
{
    // The names are compared exactly and with case; after one of them, the rest of its group holds
    // no text.
    static const char *const nomes[] = {
        "fonttbl", "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "listtable", "listoverridetable",
        "rsidtbl", "themedata", "colorschememapping", "latentstyles", "datastore",
        "xmlnstbl", "generator", "object", "objdata", "fldinst", "filetbl", "revtbl",
        "pgdsctbl", "footnote", "annotation", "bkmkstart", "bkmkend", "shpinst", "sp",
        "nonshppict", "mmathPr", "wgrffmtfilter", "ftnsep", "ftnsepc", "aftnsep",
        "aftnsepc", "template", "userprops", "docvar", "author", "operator", "title",
        "subject", "keywords", "comment", "doccomm", "company", "category",
    };
    for (const char *n : nomes)
        if (palavra == n)
            return true;
    return false;
}

class Leitor
{
public:
    Leitor(const QByteArray &rtf, QTextDocument &doc) : rtf_(rtf), doc_(doc), cursor_(&doc) {}

    void ler()
    {
        // Slot 0 exists before any table is read, so \cf0, and documents without a table, fall
        // back to the automatic colour.
        cores_.push_back(QColor());  // index 0: automatic colour
        pilha_.push_back(Estado());
        const qsizetype n = rtf_.size();
        while (pos_ < n) {
            // pos_ is advanced before dispatch, so controle() starts reading at the byte after the
            // backslash.
            const char c = rtf_[pos_++];
            if (c == '{') {
                pilha_.push_back(pilha_.back());
                // Fallback skipping does not carry across a group boundary.
                pular_ = 0;
            } else if (c == '}') {
                // An entry that got its components but no ';' before the brace is still added to
                // the table.
                if (pilha_.back().destino == Destino::TabelaCores && corAberta_)
                    fecharCor();
                // The base state is never popped; the '}' that closes the outermost group ends the
                // reading, and any bytes after it are ignored.
                if (pilha_.size() > 1)
                    pilha_.pop_back();
                else
                    break;
                pular_ = 0;
            } else if (c == '\\') {
                controle();
            } else if (c == '\r' || c == '\n') {
                // line breaks of the file itself mean nothing
            } else if (pilha_.back().destino == Destino::TabelaCores) {
                // Inside the table only ';' matters; it closes an entry, and spaces or other
                // characters are dropped.
                if (c == ';')
                    fecharCor();
            } else {
                caractere(CaractereWindows1252(static_cast<unsigned char>(c)));
            }
        }
        // The last paragraph has no \par after it, so its run and its alignment are flushed here.
        descarregar();
        aplicarAlinhamento();
    }

private:
    Estado &estado() { return pilha_.back(); }

    void caractere(QChar ch)
    {
        // Characters from \'hh reach this point too, so they count as fallback characters.
        if (pular_ > 0) {
            --pular_;
            return;
        }
        if (estado().destino != Destino::Texto)
            return;
        const QTextCharFormat f = formato();
        // A run is written whenever the format changes, so "a{\b b}c" takes three insertText
        // calls.
        if (f != formatoPendente_) {
            descarregar();
            formatoPendente_ = f;
        }
        pendente_ += ch;
    }

    QTextCharFormat formato() const
    {
        const Estado &e = pilha_.back();
        QTextCharFormat f;
        f.setFontWeight(e.negrito ? QFont::Bold : QFont::Normal);
        f.setFontItalic(e.italico);
        f.setFontUnderline(e.sublinhado);
        f.setFontPointSize(e.meiosPontos / 2.0);
        // An index outside the table, or an invalid entry, leaves the foreground unset, so the
        // text keeps its default colour.
        if (e.cor >= 0 && e.cor < static_cast<int>(cores_.size()) && cores_[e.cor].isValid())
            f.setForeground(cores_[e.cor]);
        return f;
    }

    void descarregar()
    {
        if (!pendente_.isEmpty())
            cursor_.insertText(pendente_, formatoPendente_);
        pendente_.clear();
    }

    void aplicarAlinhamento()
    {
        // This is the cursor's current block, which is the paragraph being closed.
        QTextBlockFormat b = cursor_.blockFormat();
        b.setAlignment(alinhamentoParagrafo_);
        cursor_.setBlockFormat(b);
    }

    void paragrafo()
    {
        // A \par inside a skipped destination neither writes nor opens a block.
        if (estado().destino != Destino::Texto)
            return;
        descarregar();
        aplicarAlinhamento();
        cursor_.insertBlock();
        // The cursor takes the current state's format, so the new block starts with it.
        cursor_.setCharFormat(formato());
    }

    void fecharCor()
    {
        // Entry 0 is usually left empty (the automatic colour); an empty
        // entry elsewhere also means the automatic colour.
        const QColor cor = corAberta_ ? QColor(vermelho_, verde_, azul_) : QColor();
        // The first entry always goes to slot 0, so ";\red255\green0\blue0;" leaves slot 0
        // automatic and makes slot 1 red; a first entry that has components replaces the automatic
        // colour.
        if (!vistoPrimeiro_)
            cores_[0] = cor;
        else
            cores_.push_back(cor);
        vistoPrimeiro_ = true;
        corAberta_ = false;
        // The components are reset, so a component an entry leaves out is 0.
        vermelho_ = verde_ = azul_ = 0;
    }

    void controle()
    {
        const qsizetype n = rtf_.size();
        if (pos_ >= n)
            return;
        const char c = rtf_[pos_];
        if (c == '\'') {
            ++pos_;
            // Up to two hex digits are taken; if they do not parse, they are still consumed and
            // nothing is written.
            const QByteArray hex = rtf_.mid(pos_, 2);
            pos_ += hex.size();
            bool ok = false;
            const int byte = hex.toInt(&ok, 16);
            if (ok)
                caractere(CaractereWindows1252(static_cast<unsigned char>(byte)));
            return;
        }
        // A control symbol is one non-letter; symbols not handled below are consumed and ignored.
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            ++pos_;
            if (c == '*') {
                // \* makes the rest of the current group ignored, whatever its destination word
                // is.
                estado().destino = Destino::Ignorar;
            } else if (c == '\\' || c == '{' || c == '}') {
                caractere(QChar(c));
            } else if (c == '~') {
                caractere(QChar(0x00A0));
            } else if (c == '_') {
                caractere(QChar(0x2011));
            } else if (c == '\r' || c == '\n') {
                // A backslash followed by a line break acts as \par.
                paragrafo();
            } else if (c == '\t') {
                caractere(QChar('\t'));
            }
            return;
        }
        QByteArray palavra;
        while (pos_ < n && ((rtf_[pos_] >= 'a' && rtf_[pos_] <= 'z') || (rtf_[pos_] >= 'A' && rtf_[pos_] <= 'Z')))
            palavra += rtf_[pos_++];
        bool temParametro = false;
        int parametro = 0;
        bool negativo = false;
        if (pos_ < n && rtf_[pos_] == '-') {
            negativo = true;
            ++pos_;
        }
        while (pos_ < n && rtf_[pos_] >= '0' && rtf_[pos_] <= '9') {
            temParametro = true;
            // Digits stop accumulating once the value reaches 100000000, so int cannot overflow:
            // "1234567890" gives 123456789.
            if (parametro < 100000000)
                parametro = parametro * 10 + (rtf_[pos_] - '0');
            ++pos_;
        }
        if (negativo)
            parametro = -parametro;
        // One space after a control word belongs to the word as its delimiter and is not text.
        if (pos_ < n && rtf_[pos_] == ' ')
            ++pos_;
        if (palavra == "bin") {
            // \binN skips N raw bytes without reading them, even while fallback characters are
            // pending.
            pos_ += qMax(0, parametro);  // binary data: no text
            return;
        }
        if (pular_ > 0 && palavra != "u") {
            --pular_;  // a control word counts as one fallback character
            return;
        }
        palavraControle(palavra, temParametro, parametro);
    }

    void palavraControle(const QByteArray &p, bool temParametro, int v)
    {
        Estado &e = estado();
        // \b and \b1 turn a property on, \b0 turns it off.
        const bool liga = !temParametro || v != 0;
        if (p == "colortbl") {
            // Only the current group's destination changes, so the table ends when its group
            // closes.
            e.destino = Destino::TabelaCores;
        } else if (e.destino == Destino::TabelaCores) {
            if (p == "red") { vermelho_ = v; corAberta_ = true; }
            else if (p == "green") { verde_ = v; corAberta_ = true; }
            else if (p == "blue") { azul_ = v; corAberta_ = true; }
        } else if (destinoSemTexto(p)) {
            e.destino = Destino::Ignorar;
        } else if (p == "par" || p == "sect" || p == "page" || p == "row") {
            paragrafo();
        } else if (p == "pard") {
            // \pard resets only the alignment; no other paragraph property is kept.
            alinhamentoParagrafo_ = Qt::AlignLeft;
        } else if (p == "ql") {
            alinhamentoParagrafo_ = Qt::AlignLeft;
        } else if (p == "qc") {
            alinhamentoParagrafo_ = Qt::AlignHCenter;
        } else if (p == "qr") {
            alinhamentoParagrafo_ = Qt::AlignRight;
        } else if (p == "qj") {
            alinhamentoParagrafo_ = Qt::AlignJustify;
        } else if (p == "line") {
            caractere(QChar(QChar::LineSeparator));
        } else if (p == "tab" || p == "cell") {
            caractere(QChar('\t'));
        } else if (p == "b") {
            e.negrito = liga;
        } else if (p == "i") {
            e.italico = liga;
        } else if (p == "ul") {
            e.sublinhado = liga;
        } else if (p == "ulnone") {
            e.sublinhado = false;
        } else if (p == "cf") {
            e.cor = temParametro ? v : 0;
        } else if (p == "fs") {
            // \fs0, a negative size or a missing parameter falls back to 24 half points.
            e.meiosPontos = (temParametro && v > 0) ? v : 24;
        } else if (p == "plain") {
            e.negrito = e.italico = e.sublinhado = false;
            e.cor = 0;
            e.meiosPontos = 24;
        } else if (p == "uc") {
            e.uc = temParametro && v >= 0 ? v : 1;
        } else if (p == "u") {
            if (temParametro) {
                const int codigo = v < 0 ? v + 65536 : v;
                caractere(QChar(char16_t(codigo)));
                // pular_ is set after the character is written, so only the characters that follow
                // are skipped.
                pular_ = e.uc;
            }
        } else if (const auto simbolo = simboloDaPalavra(p)) {
            caractere(*simbolo);
        }
    }

    // The character a symbol control word stands for.
    static std::optional<QChar> simboloDaPalavra(const QByteArray &palavra)
    {
        static const struct {
            const char *palavra;
            char16_t caractere;
        } simbolos[] = {
            {"emdash", 0x2014}, {"endash", 0x2013},    {"bullet", 0x2022},  {"lquote", 0x2018},
            {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", u' '},
            {"enspace", u' '},  {"qmspace", u' '},
        };
        for (const auto &s : simbolos)
            if (palavra == s.palavra)
                return QChar(s.caractere);
        return std::nullopt;
    }

    // Only a reference to the bytes is held, so they must outlive the reader; LerRtf keeps them
    // for the whole call.
    const QByteArray &rtf_;
    QTextDocument &doc_;
    QTextCursor cursor_;
    qsizetype pos_ = 0;
    std::vector<Estado> pilha_;
    std::vector<QColor> cores_;
    int pular_ = 0;
    QString pendente_;
    QTextCharFormat formatoPendente_;
    // Shared by every group, and applied to a block only when that block closes.
    Qt::Alignment alinhamentoParagrafo_ = Qt::AlignLeft;
    // The entry being read in the colour table: whether a component has been seen, and its
    // components so far.
    bool corAberta_ = false;
    bool vistoPrimeiro_ = false;
    int vermelho_ = 0, verde_ = 0, azul_ = 0;
};

} // namespace

void LerRtf(const QByteArray &rtf, QTextDocument &documento)
{
    // Clearing first makes the result replace the document's content in both branches.
    documento.clear();
    // The first 16 bytes are trimmed, so whitespace before "{\rtf" is accepted.
    const QByteArray inicio = rtf.left(16).trimmed();
    if (!inicio.startsWith("{\\rtf")) {
        // Anything without the header is decoded by DecodificarTextoArquivo and loaded as plain
        // text.
        documento.setPlainText(DecodificarTextoArquivo(rtf));
        return;
    }
    Leitor(rtf, documento).ler();
}

std::unique_ptr<QTextDocument> DocumentoDeRtf(const QByteArray &rtf)
{
    auto doc = std::make_unique<QTextDocument>();
    LerRtf(rtf, *doc);
    return doc;
}

} // namespace bovanta
