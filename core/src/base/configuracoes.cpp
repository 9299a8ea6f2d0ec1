/*
 * Turns the colour texts of the settings file into QColor and loads every setting of
 * configuracoes.ini into the program's globals. A colour text is a name from the table in
 * valorNome or an integer. In either form, a top byte of 0xFF means a system colour index, which
 * papelDoIndice maps to a role of the application palette; any other value holds red, green and
 * blue in its low three bytes, red lowest. CarregarConfiguracoes sets PastaPrograma first, since
 * ArquivoConfiguracoes and PastaMensagens are built from it, and throws only after every setting
 * was read.
 */
#include "base/configuracoes.h"

#include "base/arquivoini.h"
#include "base/conversoes.h"
#include "base/erros.h"
#include "base/pastaprograma.h"
#include "base/variaveis.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <optional>

namespace bovanta {

namespace {

// The palette group and role that stand for one system colour index.
struct PapelSistema
{
    QPalette::ColorGroup grupo;
    QPalette::ColorRole papel;
};

// Desktop system colour indexes and the palette role that plays their part here.
PapelSistema papelDoIndice(int indice)
{
    using P = QPalette;
    // Index 25 and any index outside the table fall to the active window background.
    switch (indice) {
    case 0: return {P::Active, P::Mid};                // scroll bar
    case 1: return {P::Active, P::Window};             // desktop background
    case 2: return {P::Active, P::Highlight};          // active caption
    case 3: return {P::Inactive, P::Highlight};        // inactive caption
    case 4: return {P::Active, P::Window};             // menu
    case 5: return {P::Active, P::Base};               // window background
    case 6: return {P::Active, P::Shadow};             // window frame
    case 7: return {P::Active, P::WindowText};         // menu text
    case 8: return {P::Active, P::Text};               // window text
    case 9: return {P::Active, P::HighlightedText};    // caption text
    case 10: return {P::Active, P::Window};            // active border
    case 11: return {P::Inactive, P::Window};          // inactive border
    case 12: return {P::Active, P::Mid};               // application workspace
    case 13: return {P::Active, P::Highlight};         // selection
    case 14: return {P::Active, P::HighlightedText};   // selected text
    case 15: return {P::Active, P::Button};            // button face
    case 16: return {P::Active, P::Dark};              // button shadow
    case 17: return {P::Disabled, P::Text};            // grey text
    case 18: return {P::Active, P::ButtonText};        // button text
    case 19: return {P::Inactive, P::HighlightedText}; // inactive caption text
    case 20: return {P::Active, P::Light};             // 3-D highlight
    case 21: return {P::Active, P::Shadow};            // 3-D dark shadow
    case 22: return {P::Active, P::Midlight};          // 3-D light
    case 23: return {P::Active, P::ToolTipText};       // info text
    case 24: return {P::Active, P::ToolTipBase};       // info background
    case 26: return {P::Active, P::Link};              // hot-tracked item
    case 27: return {P::Active, P::Highlight};         // active caption gradient
    case 28: return {P::Inactive, P::Highlight};       // inactive caption gradient
    case 29: return {P::Active, P::Highlight};         // menu highlight
    case 30: return {P::Active, P::Window};            // menu bar
    default: return {P::Active, P::Window};
    }
}

QColor corBGR(quint32 v)
{
    // Red comes from the lowest byte, green from the next and blue from the third; the top byte is
    // ignored here. Example: 0x00332211 gives red 0x11, green 0x22 and blue 0x33.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

std::optional<quint32> valorNome(const QString &nome)
{
    // Names are compared without case, and their values use the same layout as the numbers
    // TextoParaCor reads.
    static const struct { const char *nome; quint32 valor; } nomes[] = {
        {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000},
        {"clOlive", 0x008080}, {"clNavy", 0x800000}, {"clPurple", 0x800080},
        {"clTeal", 0x808000}, {"clGray", 0x808080}, {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
        {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
        {"clScrollBar", 0xFF000000}, {"clBackground", 0xFF000001},
        {"clActiveCaption", 0xFF000002}, {"clInactiveCaption", 0xFF000003},
        {"clMenu", 0xFF000004}, {"clWindow", 0xFF000005}, {"clWindowFrame", 0xFF000006},
        {"clMenuText", 0xFF000007}, {"clWindowText", 0xFF000008},
        {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A},
        {"clInactiveBorder", 0xFF00000B}, {"clAppWorkSpace", 0xFF00000C},
        {"clHighlight", 0xFF00000D}, {"clHighlightText", 0xFF00000E},
        {"clBtnFace", 0xFF00000F}, {"clBtnShadow", 0xFF000010}, {"clGrayText", 0xFF000011},
        {"clBtnText", 0xFF000012}, {"clInactiveCaptionText", 0xFF000013},
        {"clBtnHighlight", 0xFF000014}, {"cl3DDkShadow", 0xFF000015},
        {"cl3DLight", 0xFF000016}, {"clInfoText", 0xFF000017}, {"clInfoBk", 0xFF000018},
    };
    for (const auto &n : nomes) {
        if (nome.compare(QLatin1String(n.nome), Qt::CaseInsensitive) == 0)
            return n.valor;
    }
    return std::nullopt;
}

} // namespace

QColor CorDoSistema(int indice)
{
    const PapelSistema p = papelDoIndice(indice);
    // Without a QGuiApplication (a console program or a test) the colours come from a default
    // QPalette.
    const QPalette paleta = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::palette()
                                : QPalette();
    return paleta.color(p.grupo, p.papel);
}

QColor TextoParaCor(const QString &texto)
{
    // Spaces around the text are ignored, and a name is tried before a number.
    const QString t = texto.trimmed();
    std::optional<quint32> valor = valorNome(t);
    if (!valor) {
        int inteiro = 0;
        if (LerInteiroIni(t, inteiro))
            valor = static_cast<quint32>(inteiro);
    }
    // Neither a name nor an integer: ErroConversao carries the text as given.
    if (!valor)
        throw ErroConversao(ErroConversao::EntradaInvalida,
                            QStringLiteral("'%1' não é uma cor válida.").arg(texto));
    // A top byte of 0xFF is a system colour whose lowest byte is the index. Example: 0xFF000005
    // gives index 5, the active Base role.
    if ((*valor >> 24) == 0xFF)
        return CorDoSistema(int(*valor & 0xFF));
    return corBGR(*valor);
}

QString ArquivoConfiguracoes()
{
    // Built from PastaPrograma, so it names the right file only after CarregarConfiguracoes has
    // set that folder.
    return PastaPrograma + QStringLiteral("configuracoes.ini");
}

void CarregarConfiguracoes()
{
    CarregarConfiguracoes(resolverPastaPrograma(QCoreApplication::arguments()));
}

void CarregarConfiguracoes(const QString &pastaPrograma)
{
    // Held with a trailing slash, so the file and folder names below can be appended to it.
    PastaPrograma = pastaPrograma;
    if (!PastaPrograma.endsWith(QLatin1Char('/')))
        PastaPrograma += QLatin1Char('/');
    const ArquivoIni ini(ArquivoConfiguracoes());

    ini.readInteger(QStringLiteral("idioma"), QStringLiteral("padrao"), 1);  // read, not used here
    // Nine document lines, keys doc0 to doc8 of section doctos.
    for (int i = 0; i < 9; ++i)
        LinhasDocumento[i] = ini.readString(QStringLiteral("doctos"), QStringLiteral("doc%1").arg(i));
    Pais = ini.readString(QStringLiteral("idioma"), QStringLiteral("pais"), QStringLiteral("br"));
    PrefixoTag = ini.readString(QStringLiteral("tag"), QStringLiteral("codigo"));
    ModoTouro = ini.readString(QStringLiteral("tarefa"), QStringLiteral("touro"), QStringLiteral("e"));

    std::optional<ErroConversao> primeiroErro;
    // Reads one colour of section cores. An unreadable text takes the key's default instead, and
    // the first such error is kept.
    auto cor = [&](QColor &destino, const char *chave, const char *padrao) {
        const QString texto = ini.readString(QStringLiteral("cores"), QLatin1String(chave), QLatin1String(padrao));
        try {
            destino = TextoParaCor(texto);
        } catch (const ErroConversao &e) {
            destino = TextoParaCor(QLatin1String(padrao));
            // Only the first error is kept; later ones are dropped.
            if (!primeiroErro)
                primeiroErro = e;
        }
    };
    cor(CorFuncoes, "pfuncoes", "$808080");
    cor(CorPainelSuperior, "psuperio", "$00BCEBD3");
    cor(CorPainelInferior, "pinferio", "$00C9DCDC");
    cor(CorObrigatorio, "cobrigat", "$0080FFFF");
    cor(CorGrade, "colorgri", "$F0CAA6");
    cor(CorPadrao, "coPADRAO", "$FF000016");
    cor(CorCadastro, "cadastro", "$00C0DCC0");

    // Any country other than br reads its messages from the Spanish folder.
    PastaMensagens = PastaPrograma + (Pais != QLatin1String("br") ? QStringLiteral("MSG_ES/") : QStringLiteral("MSG_PT/"));

    // Formats start from their defaults; the file's values then replace the currency symbol and
    // the date formats.
    Formatos = FormatosRegionais();
    Formatos.simboloMoeda = ini.readString(QStringLiteral("regionais"), QStringLiteral("currencystring"), QStringLiteral("R$"));
    Formatos.formatoDataCurta = ini.readString(QStringLiteral("regionais"), QStringLiteral("shortdateformat"), QStringLiteral("dd/mm/yyyy"));
    Formatos.formatoDataLonga = ini.readString(QStringLiteral("regionais"), QStringLiteral("longdateformat"), QStringLiteral("dd/mm/yyyy"));
    // A format written empty would show every date as nothing.
    if (Formatos.formatoDataCurta.trimmed().isEmpty())
        Formatos.formatoDataCurta = QStringLiteral("dd/mm/yyyy");
    // The long format falls back to the short one, which has already been made valid above.
    if (Formatos.formatoDataLonga.trimmed().isEmpty())
        Formatos.formatoDataLonga = Formatos.formatoDataCurta;

    // Qt's own widgets and number texts follow the same separators.
    QLocale::setDefault(Pais == QLatin1String("br") ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                    : QLocale(QLocale::Spanish, QLocale::Colombia));

    // Thrown last, so every setting, the other colours included, is in place when the caller sees
    // the error.
    if (primeiroErro)
        throw *primeiroErro;
}

} // namespace bovanta
