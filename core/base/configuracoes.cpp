/*
 * Loads the program's settings file into the shared globals and turns the colour texts of that
 * file into QColor values. CarregarConfiguracoes sets PastaPrograma first, because
 * ArquivoConfiguracoes builds the path from it. It then reads the text settings, the seven
 * colours, the message folder and the regional formats, and sets Qt's default locale from Pais.
 * Colour texts go through TextoParaCor, which tries a colour name first and then an ini integer.
 * Values whose top byte is FF are taken from the application palette through papelDoIndice.
 */
#include "core/base/configuracoes.h"

#include "core/base/arquivoini.h"
#include "core/base/conversoes.h"
#include "core/base/erros.h"
#include "core/base/pastaprograma.h"
#include "core/base/variaveis.h"
#include "core/base/textos.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <iterator>
#include <optional>

namespace bovanta {

namespace {

// A colour group and a role together, which is what QPalette::color needs to pick one colour.
struct PapelSistema
{
    QPalette::ColorGroup grupo;
    QPalette::ColorRole papel;
};

// Desktop system colour indexes and the palette role that plays their part here.
PapelSistema papelDoIndice(int indice)
{
    using P = QPalette;
    // Indexed by the low byte of a system colour value, so the order of the entries must match the
    // indexes in their comments.
    static const PapelSistema papeis[] = {
        {P::Active, P::Mid},                // 0: scroll bar
        {P::Active, P::Window},             // 1: desktop background
        {P::Active, P::Highlight},          // 2: active caption
        {P::Inactive, P::Highlight},        // 3: inactive caption
        {P::Active, P::Window},             // 4: menu
        {P::Active, P::Base},               // 5: window background
        {P::Active, P::Shadow},             // 6: window frame
        {P::Active, P::WindowText},         // 7: menu text
        {P::Active, P::Text},               // 8: window text
        {P::Active, P::HighlightedText},    // 9: caption text
        {P::Active, P::Window},             // 10: active border
        {P::Inactive, P::Window},           // 11: inactive border
        {P::Active, P::Mid},                // 12: application workspace
        {P::Active, P::Highlight},          // 13: selection
        {P::Active, P::HighlightedText},    // 14: selected text
        {P::Active, P::Button},             // 15: button face
        {P::Active, P::Dark},               // 16: button shadow
        {P::Disabled, P::Text},             // 17: grey text
        {P::Active, P::ButtonText},         // 18: button text
        {P::Inactive, P::HighlightedText},  // 19: inactive caption text
        {P::Active, P::Light},              // 20: 3-D highlight
        {P::Active, P::Shadow},             // 21: 3-D dark shadow
        {P::Active, P::Midlight},           // 22: 3-D light
        {P::Active, P::ToolTipText},        // 23: info text
        {P::Active, P::ToolTipBase},        // 24: info background
        {P::Active, P::Window},             // 25: none (the default)
        {P::Active, P::Link},               // 26: hot-tracked item
        {P::Active, P::Highlight},          // 27: active caption gradient
        {P::Inactive, P::Highlight},        // 28: inactive caption gradient
        {P::Active, P::Highlight},          // 29: menu highlight
        {P::Active, P::Window},             // 30: menu bar
    };
    // An index outside the table, such as 255 from "$FF0000FF", gives the active window colour,
    // the same as entry 25.
    if (indice < 0 || indice >= int(std::size(papeis)))
        return {P::Active, P::Window};
    return papeis[indice];
}

// The value is laid out with red in the low byte, then green, then blue; the top byte is ignored.
// For example, $00BCEBD3 gives red 0xD3, green 0xEB and blue 0xBC.
QColor corBGR(quint32 v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Names are compared without regard to case, so "CLRED" matches "clRed". nullopt lets TextoParaCor
// go on and try the text as an integer.
std::optional<quint32> valorNome(const QString &nome)
{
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
    // When the running application is not a QGuiApplication, a default-constructed QPalette
    // supplies the colour instead of the application palette.
    const QPalette paleta = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::palette()
                                : QPalette();
    return paleta.color(p.grupo, p.papel);
}

QColor TextoParaCor(const QString &texto)
{
    const QString t = texto.trimmed();
    // Only when no colour name matches is the text read as a "$hex", "0xhex" or decimal integer.
    std::optional<quint32> valor = valorNome(t);
    if (!valor) {
        int inteiro = 0;
        if (LerInteiroIni(t, inteiro))
            valor = static_cast<quint32>(inteiro);
    }
    if (!valor)
        throw ErroConversao(ErroConversao::EntradaInvalida,
                            TextoIdioma(1301).arg(texto));
    // A top byte of FF selects a system colour by the low byte: "$FF000016" gives index 0x16 = 22,
    // the active Midlight role.
    if ((*valor >> 24) == 0xFF)
        return CorDoSistema(int(*valor & 0xFF));
    return corBGR(*valor);
}

QString ArquivoConfiguracoes()
{
    return PastaPrograma + QStringLiteral("configuracoes.ini");
}

void CarregarConfiguracoes()
{
    CarregarConfiguracoes(resolverPastaPrograma(QCoreApplication::arguments()));
}

void CarregarConfiguracoes(const QString &pastaPrograma)
{
    // Set before the ini path is built, since ArquivoConfiguracoes reads this global. The slash is
    // appended so that every concatenation below gives a valid path.
    PastaPrograma = pastaPrograma;
    if (!PastaPrograma.endsWith(QLatin1Char('/')))
        PastaPrograma += QLatin1Char('/');
    const ArquivoIni ini(ArquivoConfiguracoes());

    ini.readInteger(QStringLiteral("idioma"), QStringLiteral("padrao"), 1);  // read, not used here
    // Keys doc0..doc8 of [doctos] fill nine document lines; a missing key gives an empty text.
    for (int i = 0; i < 9; ++i)
        LinhasDocumento[i] = ini.readString(QStringLiteral("doctos"), QStringLiteral("doc%1").arg(i));
    Pais = ini.readString(QStringLiteral("idioma"), QStringLiteral("pais"), QStringLiteral("br"));
    PrefixoTag = ini.readString(QStringLiteral("tag"), QStringLiteral("codigo"));
    ModoTouro = ini.readString(QStringLiteral("tarefa"), QStringLiteral("touro"), QStringLiteral("e"));

    // Only the first bad colour is kept. Every colour is still loaded before the throw at the end,
    // so the remaining settings are set too.
    std::optional<ErroConversao> primeiroErro;
    // Reads the colour's key from [cores], with the default text as fallback. A text that does not
    // convert leaves the colour with its default converted instead, and the first such error is
    // remembered.
    auto cor = [&](QColor &destino, const char *chave, const char *padrao) {
        const QString texto = ini.readString(QStringLiteral("cores"), QLatin1String(chave), QLatin1String(padrao));
        try {
            destino = TextoParaCor(texto);
        } catch (const ErroConversao &e) {
            destino = TextoParaCor(QLatin1String(padrao));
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

    // Any country other than "br" uses MSG_ES; the same test chooses the Spanish (Colombia)
    // default locale below.
    PastaMensagens = PastaPrograma + (Pais != QLatin1String("br") ? QStringLiteral("MSG_ES/") : QStringLiteral("MSG_PT/"));

    // Formatos is reset to the struct's defaults first, so nothing from an earlier load carries
    // over; only the three keys read next come from the file.
    Formatos = FormatosRegionais();
    Formatos.simboloMoeda = ini.readString(QStringLiteral("regionais"), QStringLiteral("currencystring"), QStringLiteral("R$"));
    Formatos.formatoDataCurta = ini.readString(QStringLiteral("regionais"), QStringLiteral("shortdateformat"), QStringLiteral("dd/mm/yyyy"));
    Formatos.formatoDataLonga = ini.readString(QStringLiteral("regionais"), QStringLiteral("longdateformat"), QStringLiteral("dd/mm/yyyy"));
    // A format written empty would show every date as nothing.
    if (Formatos.formatoDataCurta.trimmed().isEmpty())
        Formatos.formatoDataCurta = QStringLiteral("dd/mm/yyyy");
    // A blank long format falls back to the short format, which has already been corrected, not to
    // the fixed default.
    if (Formatos.formatoDataLonga.trimmed().isEmpty())
        Formatos.formatoDataLonga = Formatos.formatoDataCurta;

    // Qt's own widgets and number texts follow the same separators.
    QLocale::setDefault(Pais == QLatin1String("br") ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                    : QLocale(QLocale::Spanish, QLocale::Colombia));

    // Thrown last, after the locale is set, so a caller that catches it still has every other
    // setting loaded.
    if (primeiroErro)
        throw *primeiroErro;
}

} // namespace bovanta
