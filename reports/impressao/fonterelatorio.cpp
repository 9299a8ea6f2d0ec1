/*
 * Settles the one family reports use, builds unhinted, unkerned QFonts from a report Fonte, and
 * measures text in millimetres. MedidorTexto reads each character's advance once at a 1000-pixel
 * reference size and scales it, so a width is a cached sum. ajustar and quebrar build on largura
 * and avanco to cut text with an ellipsis and wrap it at blanks. Text holding surrogate pairs
 * falls back to measuring the whole string through QFontMetricsF.
 */
#include "reports/impressao/fonterelatorio.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>

#include <map>
#include <tuple>

namespace bovanta {

namespace {

const QString Familia = QStringLiteral("DejaVu Sans");
// Where Debian's fonts-dejavu-core puts the files, for a system whose font
// configuration does not list them.
const QString PastaDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu");

constexpr double MmPorPonto = 25.4 / 72.0;
// Advances are read at this size in pixels: large enough for their fractions.
constexpr int TamanhoReferencia = 1000;

const QChar Reticencias(0x2026);

// When the family is not known, the four DejaVu files are registered from the Debian folder and
// the list is checked again; failing that, the system's general font family stands in.
QString resolverFamilia()
{
    if (QFontDatabase::families().contains(Familia))
        return Familia;
    for (const char *arquivo : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                "DejaVuSans-BoldOblique.ttf"})
        QFontDatabase::addApplicationFont(QDir(PastaDejaVu).filePath(QString::fromLatin1(arquivo)));
    if (QFontDatabase::families().contains(Familia))
        return Familia;
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
}

} // namespace

QString FamiliaFonteRelatorio()
{
    // A function-local static: resolved once on first call, so later calls return that family even
    // if fonts change afterwards.
    static const QString familia = resolverFamilia();
    return familia;
}

QFont FonteQt(const Fonte &fonte, double pontos)
{
    QFont f(fonte.familia.isEmpty() ? FamiliaFonteRelatorio() : fonte.familia);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(qMax(0.5, pontos));
    f.setBold(fonte.negrito);
    f.setItalic(fonte.italico);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

MedidorTexto::MedidorTexto(const Fonte &fonte)
{
    // The size given here is overridden by setPixelSize; a size of zero or less in the Fonte
    // counts as 8 points.
    m_fonte = FonteQt(fonte, 10);
    m_fonte.setPixelSize(TamanhoReferencia);
    const double pontos = fonte.pontos > 0 ? fonte.pontos : 8;
    // For 8 points: 8 × 25.4 / 72 / 1000 ≈ 0.002822 mm per reference pixel, so a 600-pixel advance
    // measures about 1.69 mm.
    m_escala = pontos * MmPorPonto / TamanhoReferencia;
    const QFontMetricsF fm(m_fonte);
    m_alturaLinha = fm.height() * m_escala;
    m_ascendente = fm.ascent() * m_escala;
    m_avancos.fill(-1);
    m_reticencias = avanco(Reticencias);
}

const MedidorTexto &MedidorTexto::de(const Fonte &fonte)
{
    using Chave = std::tuple<QString, double, bool, bool>;
    // Keyed by the exact point size as a double; entries are never removed, so the returned
    // references stay valid.
    static std::map<Chave, std::unique_ptr<MedidorTexto>> medidores;
    const Chave chave{fonte.familia, fonte.pontos, fonte.negrito, fonte.italico};
    auto it = medidores.find(chave);
    if (it == medidores.end())
        it = medidores.emplace(chave, std::make_unique<MedidorTexto>(fonte)).first;
    return *it->second;
}

double MedidorTexto::avanco(QChar c) const
{
    const char16_t u = c.unicode();
    // Characters below 0x250 use the array, where -1 marks a slot not read yet; the rest go to the
    // hash.
    if (u < m_avancos.size()) {
        double &a = m_avancos[u];
        if (a < 0)
            a = QFontMetricsF(m_fonte).horizontalAdvance(c) * m_escala;
        return a;
    }
    auto it = m_outros.constFind(u);
    if (it == m_outros.constEnd())
        it = m_outros.insert(u, QFontMetricsF(m_fonte).horizontalAdvance(c) * m_escala);
    return *it;
}

double MedidorTexto::largura(const QString &texto) const
{
    double w = 0;
    for (const QChar c : texto) {
        if (c.isSurrogate())
            return QFontMetricsF(m_fonte).horizontalAdvance(texto) * m_escala;
        w += avanco(c);
    }
    return w;
}

QString MedidorTexto::ajustar(const QString &texto, double maximo) const
{
    double w = 0;
    // Example with limit 10, advances of 3 and an ellipsis of 2: at i = 2, 6 + 3 + 2 = 11 > 10
    // sets cabe to 2; at i = 3 the width 12 passes the limit, giving the first two characters plus
    // "…".
    int cabe = -1; // characters that fit with the "…" after them
    // The tolerance lets a text exactly as wide as maximo fit despite rounding.
    const double limite = maximo + 1e-9;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isSurrogate()) {
            // Rare: measured whole, cut by the toolkit's own rule.
            QFontMetricsF fm(m_fonte);
            // elidedText works in reference pixels, hence the width divided by the scale.
            return fm.elidedText(texto, Qt::ElideRight, maximo / m_escala);
        }
        if (cabe < 0 && w + avanco(c) + m_reticencias > limite)
            cabe = i;
        w += avanco(c);
        if (w > limite) {
            QString r = texto.left(qMax(0, cabe));
            // Blanks before the cut are dropped so the ellipsis follows the last visible
            // character.
            while (r.endsWith(QLatin1Char(' ')))
                r.chop(1);
            return r + Reticencias;
        }
    }
    return texto;
}

QStringList MedidorTexto::quebrar(const QString &texto, double maximo) const
{
    QStringList linhas;
    const double limite = maximo + 1e-9;
    // Each newline-separated paragraph yields at least one line, an empty one included; runs of
    // blanks collapse, as empty words are skipped.
    for (const QString &paragrafo : texto.split(QLatin1Char('\n'))) {
        QString linha;
        double w = 0;
        const double espaco = avanco(QLatin1Char(' '));
        for (const QString &palavra : paragrafo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const double wp = largura(palavra);
            if (!linha.isEmpty() && w + espaco + wp <= limite) {
                linha += QLatin1Char(' ') + palavra;
                w += espaco + wp;
                continue;
            }
            if (!linha.isEmpty())
                linhas << linha;
            // A word too wide for a line of its own is cut with an ellipsis, and w then holds the
            // cut width.
            linha = wp <= limite ? palavra : ajustar(palavra, maximo);
            w = wp <= limite ? wp : largura(linha);
        }
        linhas << linha;
    }
    return linhas;
}

} // namespace bovanta
