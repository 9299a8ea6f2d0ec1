/*
 * Checks the numbered message files against the catalogue and against the source tree. LerCatalogo
 * parses the tab-separated catalogue into entries. NomeArquivoMensagem and TextoCatalogoSimples
 * give each entry's expected file name and text, and TextoDeRtf reduces a generated RTF file to
 * plain text so the two can be compared. For the source scan, FontesDaArvore lists files,
 * CodigoSemComentariosNemTextos blanks comments and literals, and ConstantesNumericas collects
 * named integers from that cleaned text. ChamadasNoCodigo then finds the message calls and
 * resolves their number argument through those constants, so it must be given cleaned text or it
 * would match calls inside comments and strings.
 */
#include "core/mensagens/tests/apoio_mensagens.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace bovanta::testes {

std::optional<QList<EntradaCatalogo>> LerCatalogo(const QString &caminho, QString *erro)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        *erro = QStringLiteral("cannot open %1").arg(caminho);
        return std::nullopt;
    }
    // The whole file is decoded as UTF-8 and split on '\n'; a CRLF file still works because each
    // line loses its '\r' before it is checked.
    const QString conteudo = QString::fromUtf8(arquivo.readAll());
    QList<EntradaCatalogo> entradas;
    const QStringList linhas = conteudo.split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        QString linha = linhas[i];
        linha.remove(QLatin1Char('\r'));
        // A line holding only "\r" becomes empty here and is skipped like a blank line.
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('#')))
            continue;
        const QStringList campos = linha.split(QLatin1Char('\t'));
        bool ok = false;
        const unsigned numero = campos.value(0).toUInt(&ok);
        // Exactly five fields are required, so an extra tab fails just like a missing one. toUInt
        // rejects an empty, negative or non-digit first field, and the reported line is 1-based (i
        // + 1).
        if (campos.size() != 5 || !ok) {
            *erro = QStringLiteral("%1:%2: malformed line").arg(caminho).arg(i + 1);
            return std::nullopt;
        }
        // The field order is number, kind, status, Portuguese text, Spanish text.
        entradas.append({numero, campos[1], campos[2], campos[3], campos[4]});
    }
    return entradas;
}

QString NomeArquivoMensagem(const EntradaCatalogo &entrada)
{
    // Only the kind exactly equal to ROTULO gets the lower-case prefix: entry 9 ROTULO gives
    // obs9.RTF, and entry 7 OK gives OBS7.RTF.
    const QString prefixo = entrada.tipo == QLatin1String("ROTULO") ? QStringLiteral("obs") : QStringLiteral("OBS");
    return prefixo + QString::number(entrada.numero) + QStringLiteral(".RTF");
}

QString TextoCatalogoSimples(const QString &texto)
{
    QString t = texto;
    // The "**" marks are dropped before the bars become line breaks: "**Título** a|b" gives
    // "Título a\nb".
    t.remove(QStringLiteral("**"));
    t.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return t;
}

std::optional<QString> TextoDeRtf(const QByteArray &rtf, QString *erro)
{
    // erro is written only when it is non-null, so callers may pass nullptr.
    auto falha = [erro](const QString &motivo) -> std::optional<QString> {
        if (erro)
            *erro = motivo;
        return std::nullopt;
    };
    if (!rtf.startsWith("{\\rtf1"))
        return falha(QStringLiteral("does not start with {\\rtf1"));
    // The text must be 7-bit, so any non-ASCII character has to arrive as a \'hh escape that is
    // decoded at the end.
    for (char c : rtf)
        if (static_cast<unsigned char>(c) > 0x7f)
            return falha(QStringLiteral("holds a byte outside 7-bit ASCII"));

    QByteArray bytes; // text in the document's code page
    int profundidade = 0;
    // When the brace that closes this depth is reached, skipping stops (see the '}' branch).
    int profundidadeIgnorada = 0; // depth of a destination being skipped, 0 when none
    // True only right after '{', so \* or a destination word skips a group only when it is that
    // group's first token.
    bool inicioDeGrupo = false;
    const int n = rtf.size();
    for (int i = 0; i < n; ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++profundidade;
            inicioDeGrupo = true;
            continue;
        }
        if (c == '}') {
            if (profundidadeIgnorada == profundidade)
                profundidadeIgnorada = 0;
            --profundidade;
            if (profundidade < 0)
                return falha(QStringLiteral("unbalanced braces"));
            // Only whitespace may follow the outermost closing brace; a second top-level group is
            // rejected.
            if (profundidade == 0 && rtf.mid(i + 1).trimmed().size() != 0)
                return falha(QStringLiteral("text after the document's closing brace"));
            inicioDeGrupo = false;
            continue;
        }
        // Computed before the escape is handled, so escaped characters and keywords inside a
        // skipped group add nothing.
        const bool ignorando = profundidadeIgnorada != 0;
        if (c == '\\') {
            if (i + 1 >= n)
                return falha(QStringLiteral("backslash at the end"));
            const char d = rtf[i + 1];
            if (d == '\\' || d == '{' || d == '}') {
                if (!ignorando)
                    bytes.append(d);
                ++i;
            } else if (d == '\'') {
                bool ok = false;
                // The two hex digits after the quote form one code-page byte: \'e9 appends 0xE9,
                // which the decoder turns into é. Adding 3 to i, plus the loop's own step, moves
                // past the backslash, the quote and both digits.
                const int valor = rtf.mid(i + 2, 2).toInt(&ok, 16);
                if (!ok)
                    return falha(QStringLiteral("bad \\' escape"));
                if (!ignorando)
                    bytes.append(static_cast<char>(valor));
                i += 3;
            } else if (d == '*') {
                // \* at the start of a group marks an ignorable destination, and the whole group
                // is skipped.
                if (inicioDeGrupo && !ignorando)
                    profundidadeIgnorada = profundidade;
                ++i;
            } else if (std::isalpha(static_cast<unsigned char>(d))) {
                // A control word is a run of letters, then an optional signed number and one
                // optional delimiting space. For "\fs24 Hi" the word is "fs", j ends past "24 ",
                // and i = j - 1 makes the loop's ++i land on 'H'.
                int j = i + 1;
                while (j < n && std::isalpha(static_cast<unsigned char>(rtf[j])))
                    ++j;
                const QByteArray palavra = rtf.mid(i + 1, j - i - 1);
                if (j < n && (rtf[j] == '-' || std::isdigit(static_cast<unsigned char>(rtf[j])))) {
                    ++j;
                    while (j < n && std::isdigit(static_cast<unsigned char>(rtf[j])))
                        ++j;
                }
                if (j < n && rtf[j] == ' ')
                    ++j;
                i = j - 1;
                // Font, colour, style and info groups are skipped whole. par and line become '\n'
                // and tab becomes '\t'; every other word adds nothing.
                if (inicioDeGrupo && !ignorando
                    && (palavra == "fonttbl" || palavra == "colortbl" || palavra == "stylesheet" || palavra == "info"))
                    profundidadeIgnorada = profundidade;
                else if (!ignorando && (palavra == "par" || palavra == "line"))
                    bytes.append('\n');
                else if (!ignorando && palavra == "tab")
                    bytes.append('\t');
            } else {
                ++i; // other control symbols carry no text here
            }
            inicioDeGrupo = false;
            continue;
        }
        inicioDeGrupo = false;
        // Raw line breaks in the RTF source are layout only; text breaks come from \par and \line.
        if (c == '\n' || c == '\r' || ignorando)
            continue;
        bytes.append(c);
    }
    if (profundidade != 0)
        return falha(QStringLiteral("unbalanced braces"));
    // The bytes are decoded only once, at the end, so every \' escape maps through windows-1252.
    // The decoder is checked first because the codec may be unavailable.
    QStringDecoder decodificador("windows-1252");
    if (!decodificador.isValid())
        return falha(QStringLiteral("no windows-1252 decoder"));
    return QString(decodificador(bytes));
}

QString CodigoSemComentariosNemTextos(const QString &codigo)
{
    // Comments and literal contents are overwritten with spaces in a copy of the same length.
    // Because '\n' is never overwritten, offsets and line numbers still match the original. String
    // and character quotes stay in place; comment delimiters are blanked too.
    QString saida = codigo;
    const int n = codigo.size();
    auto ehIdentificador = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    int i = 0;
    auto apagar = [&saida](int de, int ate) {
        for (int k = de; k < ate; ++k)
            if (saida[k] != QLatin1Char('\n'))
                saida[k] = QLatin1Char(' ');
    };
    while (i < n) {
        const QChar c = codigo[i];
        const QChar d = i + 1 < n ? codigo[i + 1] : QChar();
        if (c == QLatin1Char('/') && d == QLatin1Char('/')) {
            // The erase stops before the newline, so the line count is kept.
            int fim = codigo.indexOf(QLatin1Char('\n'), i);
            if (fim < 0)
                fim = n;
            apagar(i, fim);
            i = fim;
        } else if (c == QLatin1Char('/') && d == QLatin1Char('*')) {
            int fim = codigo.indexOf(QStringLiteral("*/"), i + 2);
            fim = fim < 0 ? n : fim + 2;
            apagar(i, fim);
            i = fim;
        } else if (c == QLatin1Char('"')) {
            // A quote counts as a raw string when an R precedes it, and that R either starts a
            // token or follows one of the prefixes u8, u, U or L. In fooR"x" the R belongs to an
            // identifier, so the literal is read as an ordinary string.
            const bool bruto = i > 0 && codigo[i - 1] == QLatin1Char('R')
                               && (i < 2 || !ehIdentificador(codigo[i - 2]) || codigo[i - 2] == QLatin1Char('8')
                                   || codigo[i - 2] == QLatin1Char('u') || codigo[i - 2] == QLatin1Char('U')
                                   || codigo[i - 2] == QLatin1Char('L'));
            if (bruto) {
                const int abre = codigo.indexOf(QLatin1Char('('), i + 1);
                // With no '(' the rest of the text is blanked and the scan stops.
                if (abre < 0) {
                    apagar(i + 1, n);
                    break;
                }
                // The delimiter between the quote and '(' forms the closing sequence: R"x(a)x"
                // gives ")x\"". The erase leaves both quotes and blanks everything between them.
                const QString fecho = QLatin1Char(')') + codigo.mid(i + 1, abre - i - 1) + QLatin1Char('"');
                int fim = codigo.indexOf(fecho, abre + 1);
                fim = fim < 0 ? n : fim + fecho.size();
                apagar(i + 1, fim - 1);
                i = fim;
            } else {
                int j = i + 1;
                while (j < n && codigo[j] != QLatin1Char('"') && codigo[j] != QLatin1Char('\n'))
                    j += codigo[j] == QLatin1Char('\\') ? 2 : 1;
                j = std::min(j, n);
                apagar(i + 1, j);
                i = j + 1;
            }
        } else if (c == QLatin1Char('\'') && !(i > 0 && ehIdentificador(codigo[i - 1]))) {
            int j = i + 1;
            while (j < n && codigo[j] != QLatin1Char('\'') && codigo[j] != QLatin1Char('\n'))
                j += codigo[j] == QLatin1Char('\\') ? 2 : 1;
            j = std::min(j, n);
            apagar(i + 1, j);
            i = j + 1;
        } else {
            ++i;
        }
    }
    return saida;
}

QHash<QString, QList<unsigned>> ConstantesNumericas(const QString &codigoLimpo)
{
    QHash<QString, QList<unsigned>> constantes;
    // Each name keeps every distinct value seen, because the same name may be declared with
    // different values in different places. ChamadasNoCodigo then reports one call per value.
    auto juntar = [&constantes](const QString &nome, const QString &valor) {
        const unsigned v = valor.toUInt();
        if (!constantes[nome].contains(v))
            constantes[nome].append(v);
    };
    static const QRegularExpression declaracao(QStringLiteral(
        R"(\b(?:constexpr|const)\s+(?:static\s+)?(?:unsigned\s+int|unsigned|int|uint|quint32|(?:std\s*::\s*)?u?int\d+_t|size_t|long|auto)\s+([A-Za-z_]\w*)\s*(?:=\s*|\{\s*)(\d+)[uU]?\s*\}?\s*[;,])"));
    static const QRegularExpression define(QStringLiteral(R"(^\s*#\s*define\s+([A-Za-z_]\w*)\s+\(?\s*(\d+)[uU]?\s*\)?\s*$)"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression enumeracao(QStringLiteral(R"(\benum\b(?:\s+(?:class|struct))?[^{};]*\{([^{}]*)\})"));
    // Only enumerators with an explicit decimal value count: "A = 264, B = 265" gives both, while
    // implicitly numbered enumerators are not recorded. The enum body may not contain nested
    // braces.
    static const QRegularExpression enumerador(QStringLiteral(R"(([A-Za-z_]\w*)\s*=\s*(\d+)[uU]?\s*(?=,|$))"));
    for (const QRegularExpression *expressao : {&declaracao, &define}) {
        auto it = expressao->globalMatch(codigoLimpo);
        while (it.hasNext()) {
            const auto m = it.next();
            juntar(m.captured(1), m.captured(2));
        }
    }
    auto it = enumeracao.globalMatch(codigoLimpo);
    while (it.hasNext()) {
        const QString corpo = it.next().captured(1).trimmed();
        auto itens = enumerador.globalMatch(corpo);
        while (itens.hasNext()) {
            const auto m = itens.next();
            juntar(m.captured(1), m.captured(2));
        }
    }
    return constantes;
}

QList<ChamadaMensagem> ChamadasNoCodigo(const QString &codigoLimpo, const QString &arquivo,
                                        const QHash<QString, QList<unsigned>> &constantes,
                                        QList<ChamadaMensagem> *naoResolvidas)
{
    // MostrarMensagem(pergunta, numero, ...): the number is the second argument.
    static const QRegularExpression chamada(QStringLiteral(
        R"((?<![\w])MostrarMensagem\s*\(\s*(?:[^,()]|\([^()]*\))*,\s*((?:[A-Za-z_]\w*\s*::\s*)*[A-Za-z_]\w*|\d+[uU]?)\s*[,)])"));
    // The handling module's own box takes the number first.
    static const QRegularExpression chamadaManejo(QStringLiteral(
        R"((?<![\w])MostrarMensagemManejo\s*\(\s*((?:[A-Za-z_]\w*\s*::\s*)*[A-Za-z_]\w*|\d+[uU]?)\s*[,)])"));
    static const QRegularExpression espacos(QStringLiteral(R"(\s+)"));

    QList<ChamadaMensagem> chamadas;
    for (const QRegularExpression *expressao : {&chamada, &chamadaManejo}) {
        auto it = expressao->globalMatch(codigoLimpo);
        while (it.hasNext()) {
            const auto m = it.next();
            QString argumento = m.captured(1);
            // Whitespace is removed so that "bovanta :: X" and "bovanta::X" read alike.
            argumento.remove(espacos);
            ChamadaMensagem encontrada;
            encontrada.arquivo = arquivo;
            // The line is the number of newlines before the argument plus one. Because cleaning
            // keeps every newline, this is the argument's line in the original file.
            encontrada.linha = codigoLimpo.left(m.capturedStart(1)).count(QLatin1Char('\n')) + 1;
            encontrada.argumento = argumento;
            if (argumento[0].isDigit()) {
                QString digitos = argumento;
                // Only the u/U suffix can follow the digits, so stripping it leaves a plain
                // decimal.
                digitos.remove(QLatin1Char('u')).remove(QLatin1Char('U'));
                encontrada.numero = digitos.toUInt();
                chamadas.append(encontrada);
                continue;
            }
            // Only the last segment of a qualified name is looked up: Msg::B looks up B. Because
            // the caller merges constants from all files, any scope's B matches.
            const QString nome = argumento.section(QStringLiteral("::"), -1);
            const auto valores = constantes.value(nome);
            if (valores.isEmpty()) {
                if (naoResolvidas)
                    naoResolvidas->append(encontrada);
                continue;
            }
            for (unsigned v : valores) {
                encontrada.numero = v;
                chamadas.append(encontrada);
            }
        }
    }
    return chamadas;
}

namespace {
void JuntarFontes(const QDir &pasta, const QString &excluida, QStringList &saida)
{
    // A folder holding CMakeCache.txt is a build tree and is not searched.
    if (pasta.exists(QStringLiteral("CMakeCache.txt")))
        return; // a build tree
    static const QStringList extensoes = {QStringLiteral("cpp"), QStringLiteral("h"), QStringLiteral("hpp"),
                                          QStringLiteral("cc"), QStringLiteral("cxx"), QStringLiteral("hxx")};
    // The walk is recursive and depth-first, in name order. Hidden entries and symlinked folders
    // are skipped, and extensions are compared case-insensitively.
    const auto itens = pasta.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &item : itens) {
        if (item.fileName().startsWith(QLatin1Char('.')))
            continue;
        if (item.isDir()) {
            if (item.isSymLink())
                continue;
            // Tests call the message routine with made-up numbers on purpose;
            // only the program's own code must have every text.
            if (item.fileName() == QLatin1String("tests"))
                continue;
            // Folders are compared by canonical path, so a relative or symlinked spelling of the
            // excluded folder still matches.
            if (!excluida.isEmpty() && item.canonicalFilePath() == excluida)
                continue;
            JuntarFontes(QDir(item.filePath()), excluida, saida);
        } else if (extensoes.contains(item.suffix().toLower())) {
            saida.append(item.filePath());
        }
    }
}
} // namespace

QStringList FontesDaArvore(const QString &raiz, const QString &pastaExcluida)
{
    QStringList fontes;
    // canonicalFilePath returns an empty string for a folder that does not exist, and then nothing
    // is excluded.
    const QString excluida = pastaExcluida.isEmpty() ? QString() : QFileInfo(pastaExcluida).canonicalFilePath();
    JuntarFontes(QDir(raiz), excluida, fontes);
    return fontes;
}

} // namespace bovanta::testes
