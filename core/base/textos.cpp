#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>

#include <cstddef>
#include <vector>

namespace bovanta {

namespace dadostextos {
// Bytes of the tables (UTF-8, one "index<TAB>text" line per row), generated
// at build time from core/dados.
extern const unsigned char PtBr[];
extern const std::size_t PtBrTamanho;
extern const unsigned char Es[];
extern const std::size_t EsTamanho;
extern const unsigned char Legado[];
extern const std::size_t LegadoTamanho;
} // namespace dadostextos

namespace {

using Tabela = std::vector<QString>;

// Row n of the table goes to element n - 1; an index the data does not list
// stays an empty text. The text runs from the tab to the end of the line and
// keeps any blanks it has.
Tabela lerTabela(const unsigned char *bytes, std::size_t tamanho)
{
    const QString todo = QString::fromUtf8(reinterpret_cast<const char *>(bytes),
                                           static_cast<qsizetype>(tamanho));
    Tabela tabela;
    for (const QString &linha : todo.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = linha.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const int indice = tab > 0 ? linha.left(tab).toInt(&ok) : 0;
        if (!ok || indice < 1)
            continue;
        if (static_cast<std::size_t>(indice) > tabela.size())
            tabela.resize(static_cast<std::size_t>(indice));
        tabela[static_cast<std::size_t>(indice - 1)] = linha.mid(tab + 1);
    }
    return tabela;
}

const Tabela &tabelaBrasil()
{
    static const Tabela t = lerTabela(dadostextos::PtBr, dadostextos::PtBrTamanho);
    return t;
}

const Tabela &tabelaEspanhol()
{
    static const Tabela t = lerTabela(dadostextos::Es, dadostextos::EsTamanho);
    return t;
}

const Tabela &tabelaLegado()
{
    static const Tabela t = lerTabela(dadostextos::Legado, dadostextos::LegadoTamanho);
    return t;
}

} // namespace

QString TextoIdioma(int n)
{
    // Both rows name the management number, which each farm calls its own way.
    if (n == 304 || n == 629)
        return RotuloBrinco;

    const Tabela &tabela = Pais == QLatin1String("co")   ? tabelaEspanhol()
                           : Pais == QLatin1String("br") ? tabelaBrasil()
                                                         : tabelaLegado();
    if (n < 1 || static_cast<std::size_t>(n) > tabela.size())
        return QString();
    return tabela[static_cast<std::size_t>(n - 1)];
}

namespace {

// Text n of the user's language; the Brazilian one where the legacy table
// has none.
QString textoOuBrasil(int n)
{
    const QString texto = TextoIdioma(n);
    return texto.isEmpty() ? tabelaBrasil()[static_cast<std::size_t>(n - 1)] : texto;
}

QString semPontoFinal(const QString &texto)
{
    QString t = texto.trimmed();
    while (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

// The words a system error comes in: Qt's, which the file devices give, and
// the C library's in its neutral locale (a program started under another
// language may have reported it so).
QStringList palavrasDoErro(int erro)
{
    QStringList palavras{semPontoFinal(qt_error_string(erro))};
    if (const locale_t neutro = newlocale(LC_ALL_MASK, "C", locale_t(nullptr))) {
        palavras << semPontoFinal(QString::fromLocal8Bit(strerror_l(erro, neutro)));
        freelocale(neutro);
    }
    return palavras;
}

} // namespace

QString MotivoArquivo(const QString &motivoSistema)
{
    struct Conhecido
    {
        int erro;
        int texto;
    };
    static constexpr Conhecido conhecidos[] = {
        {ENOSPC, 1230}, {EDQUOT, 1230}, {EACCES, 1231}, {EPERM, 1231}, {ENOTDIR, 1232},
        {EROFS, 1233},  {ENOENT, 1234}, {EFBIG, 1235},  {EISDIR, 1237},
    };
    const QString motivo = semPontoFinal(motivoSistema);
    if (motivo.isEmpty())
        return motivo;
    for (const Conhecido &c : conhecidos) {
        for (const QString &palavras : palavrasDoErro(c.erro)) {
            if (!palavras.isEmpty() && motivo.contains(palavras, Qt::CaseInsensitive))
                return textoOuBrasil(c.texto);
        }
    }
    // The writing routine's own words for a write cut short, and the safe
    // save's for a file it may not replace or that is a folder.
    if (motivo == tabelaBrasil()[1236 - 1])
        return textoOuBrasil(1236);
    if (motivo.contains(QLatin1String("is not writable"), Qt::CaseInsensitive))
        return textoOuBrasil(1231);
    if (motivo.contains(QLatin1String("refers to a directory"), Qt::CaseInsensitive))
        return textoOuBrasil(1237);
    return motivo;
}

void RegistrarFalhaArquivo(const QString &arquivo, const QString &motivoSistema)
{
    const QString linha = QStringLiteral("%1 %2: %3")
                              .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                   QDir::toNativeSeparators(arquivo), motivoSistema.simplified());
    qWarning().noquote() << textoOuBrasil(1541) + u':' << linha;
    if (PastaPrograma.isEmpty())
        return;
    const QDir pasta(PastaPrograma);
    if (!pasta.mkpath(QStringLiteral("logs")))
        return;
    QFile log(pasta.filePath(QStringLiteral("logs/arquivos.log")));
    if (log.open(QIODevice::Append | QIODevice::Text))
        log.write(linha.toUtf8() + '\n');
}

QString TextoArquivoEMotivo(const QString &arquivo, const QString &motivoSistema)
{
    RegistrarFalhaArquivo(arquivo, motivoSistema);
    return QDir::toNativeSeparators(arquivo) + QStringLiteral(": ") + MotivoArquivo(motivoSistema);
}

QString TextoArquivoEMotivoInformado(const QString &arquivoEMotivo)
{
    const QString linha = arquivoEMotivo.trimmed();
    const qsizetype separador = linha.lastIndexOf(QStringLiteral(": "));
    if (separador <= 0)
        return linha;
    return TextoArquivoEMotivo(linha.left(separador), linha.mid(separador + 2));
}

QString TextoVisivel(const QString &texto)
{
    const auto desenhavel = [](char32_t c) {
        if (c == u'\n' || c == u'\t' || c == u'\r')
            return true;
        if (QChar::isNonCharacter(c))
            return false;
        const QChar::Category categoria = QChar::category(c);
        return categoria != QChar::Other_Control && categoria != QChar::Other_NotAssigned;
    };
    const auto marca = [](char32_t c) { return QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(); };
    QString visivel;
    bool mudou = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        char32_t ponto = c.unicode();
        bool inteiro = !c.isSurrogate();
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            ponto = QChar::surrogateToUcs4(c, texto.at(i + 1));
            inteiro = true;
        }
        if (inteiro && desenhavel(ponto)) {
            visivel += QChar::requiresSurrogates(ponto) ? texto.mid(i, 2) : QString(c);
        } else {
            mudou = true;
            visivel += marca(ponto);
        }
        if (QChar::requiresSurrogates(ponto))
            ++i;
    }
    return mudou ? visivel : texto;
}

QString TextoArquivoNaoGravado(const QString &arquivo, const QString &motivo)
{
    RegistrarFalhaArquivo(arquivo, motivo);
    return textoOuBrasil(1141).arg(QDir::toNativeSeparators(arquivo), MotivoArquivo(motivo));
}

} // namespace bovanta
