#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <QDir>

#include <cstddef>
#include <vector>

namespace bovanta {

namespace dadostextos {
// Bytes of the tables (UTF-8, one "index<TAB>text" line per row), generated
// at build time from core/data.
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

QString TextoArquivoNaoGravado(const QString &arquivo, const QString &motivo)
{
    QString texto = TextoIdioma(1141);
    if (texto.isEmpty())
        texto = tabelaBrasil()[1141 - 1];
    QString razao = motivo.trimmed();
    while (razao.endsWith(QLatin1Char('.')))
        razao.chop(1);
    return texto.arg(QDir::toNativeSeparators(arquivo), razao);
}

} // namespace bovanta
