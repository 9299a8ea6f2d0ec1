/*
 * Reads and edits INI text while keeping every other line as it was. reload splits the file into
 * lines that each keep their own ending. localizarSecao finds the line range of a section by
 * case-insensitive name, localizarChave finds the line of a key within that range, and the read
 * methods parse that line with SepararChaveValorIni. Each write method reloads the file, throws
 * ErroArquivo when it could not be read, changes the line list, and has salvar rewrite the whole
 * file in the encoding it was read in.
 */
#include "core/base/arquivoini.h"

#include "core/base/codificacao.h"
#include "core/base/erros.h"
#include "core/base/gravacaoarquivo.h"
#include "core/base/textos.h"

#include <QFile>

namespace bovanta {

QString NomeSecaoIni(const QString &linha)
{
    // A null result means the line is not a header. "[]" yields an empty, non-null name, and a
    // header without ']' takes the rest of the line, so "[abc" names "abc".
    const QString t = linha.trimmed();
    if (!t.startsWith('['))
        return QString();
    int fim = t.indexOf(']');
    if (fim < 0)
        fim = t.size();
    QString nome = t.mid(1, fim - 1).trimmed();
    if (nome.isNull())
        nome = QLatin1String("");
    return nome;
}

bool SepararChaveValorIni(const QString &linha, QString &chave, QString &valor)
{
    const QString t = linha.trimmed();
    // Blank lines, ';' comments and headers are never key lines, and neither is a line without
    // '='.
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('['))
        return false;
    const int igual = t.indexOf('=');
    if (igual < 0)
        return false;
    chave = t.left(igual).trimmed();
    valor = t.mid(igual + 1).trimmed();
    // One matching pair of quotes is removed, so "a b" in quotes reads as a b, while a value
    // opening with '"' and closing with '\'' keeps both marks.
    if (valor.size() >= 2) {
        const QChar a = valor.front();
        if ((a == '"' || a == '\'') && valor.back() == a)
            valor = valor.mid(1, valor.size() - 2);
    }
    return true;
}

bool LerInteiroIni(const QString &texto, int &valor)
{
    QString t = texto.trimmed();
    bool negativo = false;
    // The sign comes first, then a '$' or "0x" prefix for hexadecimal; "-$10" reads as -16.
    if (t.startsWith('-') || t.startsWith('+')) {
        negativo = t.startsWith('-');
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith('$')) {
        base = 16;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty())
        return false;
    // Only ASCII digits, plus a-f in hexadecimal, are allowed, so spaces, a second sign or other
    // digit characters fail before toULongLong.
    for (QChar c : t) {
        if (!(c.isDigit() && c.unicode() < 128) && !(base == 16 && QStringLiteral("abcdefABCDEF").contains(c)))
            return false;
    }
    bool ok = false;
    const qulonglong u = t.toULongLong(&ok, base);
    if (!ok)
        return false;
    if (base == 16) {
        if (u > 0xFFFFFFFFull)
            return false;
        // Hexadecimal spells the 32-bit pattern: $FFFFFFFF is -1.
        qint32 v = static_cast<qint32>(static_cast<quint32>(u));
        valor = negativo ? -v : v;
        return true;
    }
    const qlonglong s = negativo ? -static_cast<qlonglong>(u) : static_cast<qlonglong>(u);
    // u may reach 0x80000000 only when the sign is negative. "-2147483648" passes as the minimum
    // int, while "2147483648" fails the upper limit.
    if (u > 0x80000000ull || s > 2147483647LL || s < -2147483648LL)
        return false;
    valor = static_cast<int>(s);
    return true;
}

ArquivoIni::ArquivoIni(const QString &caminho) : caminho_(caminho)
{
    // The file is read at once. A missing file gives an empty line list with existe_ false, not an
    // error.
    reload();
}

void ArquivoIni::reload()
{
    linhas_.clear();
    QFile f(caminho_);
    existe_ = f.exists();
    // Every flag is reset first, so a reload reflects only the current file and not an earlier
    // failed read.
    ilegivel_ = false;
    utf8_ = true;
    bom_ = false;
    if (!existe_)
        return;
    // An unreadable file leaves no lines. Reads then return their defaults, and writes throw in
    // exigirLegivel.
    if (!f.open(QIODevice::ReadOnly)) {
        ilegivel_ = true;
        return;
    }
    const QByteArray bytes = f.readAll();
    // A leading UTF-8 byte order mark is remembered so that salvar writes it back.
    bom_ = bytes.startsWith("\xEF\xBB\xBF");
    const QString texto = DecodificarTextoArquivo(bytes, &utf8_);
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        qsizetype i = inicio;
        while (i < texto.size() && texto[i] != '\n' && texto[i] != '\r')
            ++i;
        Linha l;
        l.texto = texto.mid(inicio, i - inicio);
        // "\r\n" counts as one ending, and a lone '\r' or '\n' as another. A last line without an
        // ending keeps an empty fim, so joining each texto and fim reproduces the text.
        if (i < texto.size()) {
            if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') {
                l.fim = QStringLiteral("\r\n");
                i += 2;
            } else {
                l.fim = QString(texto[i]);
                i += 1;
            }
        }
        linhas_.push_back(l);
        inicio = i;
    }
}

ArquivoIni::Faixa ArquivoIni::localizarSecao(const QString &secao) const
{
    Faixa faixa;
    const int n = static_cast<int>(linhas_.size());
    // The empty name: the lines before the first section (files of
    // name=value lines only, such as the device settings), a range without
    // a header line.
    if (secao.trimmed().isEmpty()) {
        // fim counts the lines before the first header, and no header index is set, so
        // localizarChave scans from the start of the file.
        faixa.fim = 0;
        while (faixa.fim < n && NomeSecaoIni(linhas_[faixa.fim].texto).isNull())
            ++faixa.fim;
        return faixa;
    }
    for (int i = 0; i < n; ++i) {
        const QString nome = NomeSecaoIni(linhas_[i].texto);
        // The first matching header wins; later sections with the same name are never reached by
        // reads or writes.
        if (!nome.isNull() && nome.compare(secao.trimmed(), Qt::CaseInsensitive) == 0) {
            faixa.cabecalho = i;
            int j = i + 1;
            while (j < n && NomeSecaoIni(linhas_[j].texto).isNull())
                ++j;
            faixa.fim = j;
            return faixa;
        }
    }
    return faixa;
}

int ArquivoIni::localizarChave(const Faixa &faixa, const QString &chave) const
{
    // A range in which neither field was set means the section is absent.
    if (faixa.cabecalho < 0 && faixa.fim < 0)
        return -1;
    const QString procurada = chave.trimmed();
    for (int i = faixa.cabecalho + 1; i < faixa.fim; ++i) {
        QString k, v;
        if (SepararChaveValorIni(linhas_[i].texto, k, v) && k.compare(procurada, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString ArquivoIni::readString(const QString &secao, const QString &chave, const QString &padrao) const
{
    const int i = localizarChave(localizarSecao(secao), chave);
    if (i < 0)
        return padrao;
    QString k, v;
    SepararChaveValorIni(linhas_[i].texto, k, v);
    // A key that is present but has no value returns an empty, non-null string rather than the
    // default.
    if (v.isNull())
        v = QLatin1String("");
    return v;
}

int ArquivoIni::readInteger(const QString &secao, const QString &chave, int padrao) const
{
    const int i = localizarChave(localizarSecao(secao), chave);
    if (i < 0)
        return padrao;
    QString k, v;
    SepararChaveValorIni(linhas_[i].texto, k, v);
    int valor = 0;
    // A value that is not an integer gives the default, just as a missing key does.
    return LerInteiroIni(v, valor) ? valor : padrao;
}

bool ArquivoIni::readBool(const QString &secao, const QString &chave, bool padrao) const
{
    // Any nonzero integer is true.
    return readInteger(secao, chave, padrao ? 1 : 0) != 0;
}

QString ArquivoIni::fimPadrao() const
{
    // New lines copy the first ending found in the file; CRLF is used only when no line has an
    // ending.
    for (const Linha &l : linhas_) {
        if (!l.fim.isEmpty())
            return l.fim;
    }
    return QStringLiteral("\r\n");
}

void ArquivoIni::writeString(const QString &secao, const QString &chave, const QString &valor)
{
    // Reloaded first, so the change lands on the file's current contents and not on what this
    // object read earlier.
    reload();
    exigirLegivel();
    // Line breaks become spaces so that the value stays on one line.
    QString limpo = valor;
    limpo.replace(QLatin1String("\r\n"), QLatin1String(" "));
    limpo.replace('\r', ' ');
    limpo.replace('\n', ' ');
    const QString fim = fimPadrao();
    Faixa faixa = localizarSecao(secao);
    const int i = localizarChave(faixa, chave);
    if (i >= 0) {
        QString k, v;
        SepararChaveValorIni(linhas_[i].texto, k, v);
        // The key keeps its spelling from the file, and any quotes around the old value are not
        // put back.
        linhas_[i].texto = k + '=' + limpo;
    } else if (faixa.cabecalho >= 0 || faixa.fim >= 0) {
        int depois = faixa.fim;
        // Blank lines at the end of the section are skipped, so the new key goes after the last
        // filled line and before the gap to the next header.
        while (depois - 1 > faixa.cabecalho && linhas_[depois - 1].texto.trimmed().isEmpty())
            --depois;
        // The line before the insertion point may be the file's last line and have no ending; it
        // gets one so that the two lines do not merge.
        if (depois > 0 && linhas_[depois - 1].fim.isEmpty())
            linhas_[depois - 1].fim = fim;
        linhas_.insert(linhas_.begin() + depois, Linha{chave.trimmed() + '=' + limpo, fim});
    } else {
        if (!linhas_.empty() && linhas_.back().fim.isEmpty())
            linhas_.back().fim = fim;
        // A missing section is appended at the end of the file, header first.
        linhas_.push_back(Linha{'[' + secao.trimmed() + ']', fim});
        linhas_.push_back(Linha{chave.trimmed() + '=' + limpo, fim});
    }
    salvar();
}

void ArquivoIni::writeInteger(const QString &secao, const QString &chave, int valor)
{
    writeString(secao, chave, QString::number(valor));
}

void ArquivoIni::writeBool(const QString &secao, const QString &chave, bool valor)
{
    writeString(secao, chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

bool ArquivoIni::sectionExists(const QString &secao) const
{
    return localizarSecao(secao).cabecalho >= 0;
}

bool ArquivoIni::valueExists(const QString &secao, const QString &chave) const
{
    return localizarChave(localizarSecao(secao), chave) >= 0;
}

QStringList ArquivoIni::sections() const
{
    QStringList nomes;
    for (const Linha &l : linhas_) {
        const QString nome = NomeSecaoIni(l.texto);
        if (!nome.isNull() && !nomes.contains(nome, Qt::CaseInsensitive))
            nomes << nome;
    }
    return nomes;
}

QStringList ArquivoIni::readSection(const QString &secao) const
{
    QStringList chaves;
    const Faixa faixa = localizarSecao(secao);
    if (faixa.cabecalho < 0)
        return chaves;
    for (int i = faixa.cabecalho + 1; i < faixa.fim; ++i) {
        QString k, v;
        if (SepararChaveValorIni(linhas_[i].texto, k, v) && !chaves.contains(k, Qt::CaseInsensitive))
            chaves << k;
    }
    return chaves;
}

void ArquivoIni::deleteKey(const QString &secao, const QString &chave)
{
    reload();
    exigirLegivel();
    const int i = localizarChave(localizarSecao(secao), chave);
    if (i < 0)
        return;
    linhas_.erase(linhas_.begin() + i);
    salvar();
}

void ArquivoIni::eraseSection(const QString &secao)
{
    reload();
    exigirLegivel();
    const Faixa faixa = localizarSecao(secao);
    if (faixa.cabecalho < 0)
        return;
    // The header and every line up to the next header are removed, comments and blank lines
    // included.
    linhas_.erase(linhas_.begin() + faixa.cabecalho, linhas_.begin() + faixa.fim);
    salvar();
}

void ArquivoIni::exigirLegivel() const
{
    if (ilegivel_)
        throw ErroArquivo(QStringLiteral("Não foi possível ler o arquivo %1.").arg(caminho_), caminho_);
}

void ArquivoIni::salvar()
{
    QString texto;
    for (const Linha &l : linhas_)
        texto += l.texto + l.fim;
    QByteArray bytes;
    bool cabe = true;
    // A file that was not read as UTF-8 is written back in Windows-1252, as long as every
    // character fits.
    if (!utf8_) {
        bytes = CodificarWindows1252(texto, &cabe);
        if (!cabe)
            utf8_ = true;  // a character the code page lacks: keep the whole file in UTF-8
    }
    if (utf8_)
        bytes = (bom_ ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + texto.toUtf8();
    QString motivo;
    if (!GravarArquivo(caminho_, bytes, &motivo))
        throw ErroArquivo(TextoArquivoNaoGravado(caminho_, motivo), caminho_);
    // The write has created the file, so existe_ now holds.
    existe_ = true;
}

} // namespace bovanta
