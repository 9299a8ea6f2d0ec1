#pragma once
// Reader and writer of the ini files of the system (configuracoes.ini, the
// device settings file, CTRL.INI, ...), with the rules of Windows ini files:
//  - section and key names are matched without regard to case;
//  - a key present with an empty value reads as the empty text, a missing key
//    (or a missing file) reads as the default;
//  - values are raw text: backslashes, commas, percent signs and the like are
//    kept as written; only blanks around the value, and one pair of matching
//    quotes ("..." or '...') enclosing the whole value, are removed;
//  - lines starting with ';' are comments; the first occurrence of a section
//    or key wins;
//  - CRLF and LF files read alike;
//  - writing a key changes only that key's line (or adds one); comments,
//    order, other sections, line endings and the file's encoding are kept.
// The file is read when the object is made (and by reload()). Every write
// reads the file again first and saves it at once, like the platform's ini
// routines, so changes made meanwhile by another reader/writer are kept.
// A file that exists but cannot be read is never overwritten: writes throw.
#include <QString>
#include <QStringList>
#include <vector>

namespace bovanta {

class ArquivoIni
{
public:
    explicit ArquivoIni(const QString &caminho);

    const QString &caminho() const { return caminho_; }
    // The file existed when it was last read.
    bool existe() const { return existe_; }
    void reload();

    QString readString(const QString &secao, const QString &chave, const QString &padrao = QString()) const;
    // Decimal, or hexadecimal written "$FF"/"0xFF"; anything else gives the default.
    int readInteger(const QString &secao, const QString &chave, int padrao) const;
    // An integer: non-zero is true. Text that is not an integer gives the default.
    bool readBool(const QString &secao, const QString &chave, bool padrao) const;

    // Saves the file at once; throws ErroArquivo when it cannot be written.
    // Line breaks inside a value are written as blanks (they would break the file).
    void writeString(const QString &secao, const QString &chave, const QString &valor);
    void writeInteger(const QString &secao, const QString &chave, int valor);
    void writeBool(const QString &secao, const QString &chave, bool valor);  // "1" / "0"

    bool sectionExists(const QString &secao) const;
    bool valueExists(const QString &secao, const QString &chave) const;
    QStringList sections() const;
    QStringList readSection(const QString &secao) const;  // key names, in file order
    void deleteKey(const QString &secao, const QString &chave);
    void eraseSection(const QString &secao);

private:
    struct Linha
    {
        QString texto;
        QString fim;  // the line ending as found; empty for a last line without one
    };
    struct Faixa
    {
        int cabecalho = -1;  // index of the "[...]" line
        int fim = -1;        // one past the section's last line
    };

    Faixa localizarSecao(const QString &secao) const;
    int localizarChave(const Faixa &faixa, const QString &chave) const;
    void salvar();
    void exigirLegivel() const;
    QString fimPadrao() const;

    QString caminho_;
    std::vector<Linha> linhas_;
    bool existe_ = false;
    bool ilegivel_ = false;
    bool utf8_ = true;
    bool bom_ = false;
};

// Helpers of the ini rules, shared with the readers of name=value files.
// The name of a section header line ("[ nome ]" -> "nome"), or a null text.
QString NomeSecaoIni(const QString &linha);
// Splits "chave = valor" into the trimmed key and the raw value (blanks and
// one pair of enclosing quotes removed). False for lines without '=' and comments.
bool SepararChaveValorIni(const QString &linha, QString &chave, QString &valor);
// Windows-style integer text: decimal or "$hex" / "0xhex", blanks around allowed.
bool LerInteiroIni(const QString &texto, int &valor);

} // namespace bovanta
