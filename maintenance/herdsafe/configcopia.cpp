/*
 * Reads configuracoes.ini of the program folder into a ConfiguracoesCopia and copies its values
 * into the shared globals the core reads: program folder, country, message folder, panel colours
 * and regional formats. CaminhoLocal maps the file's Windows-style paths onto this machine, and
 * comBarra gives folders their trailing slash. GravarCaminhoGbak writes only the gbak path back.
 * CarregarConfiguracoesCopia must run before code that reads those globals.
 */
#include "maintenance/herdsafe/configcopia.h"

#include "core/base/arquivoini.h"
#include "core/base/configuracoes.h"
#include "core/base/conversoes.h"
#include "core/base/erros.h"
#include "core/base/variaveis.h"

#include <QDir>
#include <QRegularExpression>

#ifndef BOVANTA_GBAK_PADRAO
// Defining the macro at build time replaces this default.
#define BOVANTA_GBAK_PADRAO "/usr/bin/gbak"
#endif

namespace bovanta::herdsafe {

namespace {

const QString Arquivo = QStringLiteral("configuracoes.ini");

// Empty stays empty, so callers can still tell a missing folder from the root "/".
QString comBarra(QString pasta)
{
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

// A value TextoParaCor rejects falls back to the default, which is itself expected to convert.
QColor corOuPadrao(const ArquivoIni &ini, const char *chave, const char *padrao)
{
    try {
        return TextoParaCor(ini.readString(QStringLiteral("cores"), QLatin1String(chave), QLatin1String(padrao)));
    } catch (const ErroConversao &) {
        return TextoParaCor(QLatin1String(padrao));
    }
}

} // namespace

QString GbakPadrao()
{
    return QStringLiteral(BOVANTA_GBAK_PADRAO);
}

// Example with program folder "/opt/bovanta/": "C:\BOVANTA\MSG_PT\" becomes "C:/BOVANTA/MSG_PT/"
// and then "/BOVANTA/MSG_PT/". The installation prefix ends at 9, leaving "MSG_PT/". This gives
// "/opt/bovanta/MSG_PT", and the slash is restored because the input ended with one.
QString CaminhoLocal(const QString &valor, const QString &pastaPrograma)
{
    QString v = valor.trimmed();
    if (v.isEmpty())
        return v;
    // Remembered before the rewrite, because cleanPath drops a trailing separator.
    const bool pasta = v.endsWith(QLatin1Char('\\')) || v.endsWith(QLatin1Char('/'));
    v.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression unidade(QStringLiteral("^[A-Za-z]:"));
    if (unidade.match(v).hasMatch())
        v = v.mid(2);

    // The "(/|$)" keeps a folder such as "/bovanta2" from being taken as the installation.
    static const QRegularExpression instalacao(QStringLiteral("^/bovanta(/|$)"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString resultado;
    const auto m = instalacao.match(v);
    if (m.hasMatch())
        resultado = comBarra(pastaPrograma) + v.mid(m.capturedEnd());
    else if (v.startsWith(QLatin1Char('/')))
        resultado = v;
    else
        resultado = comBarra(pastaPrograma) + v;
    resultado = QDir::cleanPath(resultado);
    return pasta ? comBarra(resultado) : resultado;
}

ConfiguracoesCopia CarregarConfiguracoesCopia(const QString &pastaPrograma)
{
    ConfiguracoesCopia c;
    c.pastaPrograma = comBarra(pastaPrograma);
    const ArquivoIni ini(c.pastaPrograma + Arquivo);

    c.idiomaPadrao = ini.readInteger(QStringLiteral("idioma"), QStringLiteral("padrao"), 1);
    c.pais = ini.readString(QStringLiteral("idioma"), QStringLiteral("pais"), QStringLiteral("br"));
    const bool br = c.pais == QLatin1String("br");

    const QString mensagens = br
        ? ini.readString(QStringLiteral("mensagens"), QStringLiteral("caminho_pt"), QStringLiteral("C:\\BOVANTA\\MSG_PT\\"))
        : ini.readString(QStringLiteral("mensagens"), QStringLiteral("caminho_es"), QStringLiteral("C:\\BOVANTA\\MSG_ES\\"));
    // The result is empty only when the ini value is blank, and then the folder under the program
    // folder is used.
    c.pastaMensagens = comBarra(CaminhoLocal(mensagens, c.pastaPrograma));
    if (c.pastaMensagens.isEmpty())
        c.pastaMensagens = c.pastaPrograma + (br ? QStringLiteral("MSG_PT/") : QStringLiteral("MSG_ES/"));

    c.gbak = CaminhoLocal(ini.readString(QStringLiteral("firebird"), QStringLiteral("gbak"), GbakPadrao()),
                          c.pastaPrograma);

    const QString decimal = ini.readString(QStringLiteral("regionais"), QStringLiteral("decimalseparator"), QStringLiteral(","));
    // Only the first character is kept, and an empty value gives a comma.
    c.separadorDecimal = decimal.isEmpty() ? QLatin1Char(',') : decimal.at(0);
    c.simboloMoeda = ini.readString(QStringLiteral("regionais"), QStringLiteral("currencystring"), QStringLiteral("R$"));
    c.formatoDataCurta = ini.readString(QStringLiteral("regionais"), QStringLiteral("shortdateformat"), QStringLiteral("dd/mm/yyyy"));
    c.formatoDataLonga = ini.readString(QStringLiteral("regionais"), QStringLiteral("longdateformat"), QStringLiteral("dd/mm/yyyy"));

    PastaPrograma = c.pastaPrograma;
    Pais = c.pais;
    PastaMensagens = c.pastaMensagens;
    CorFuncoes = corOuPadrao(ini, "pfuncoes", "$808080");
    CorPainelSuperior = corOuPadrao(ini, "psuperio", "$00BCEBD3");
    CorPainelInferior = corOuPadrao(ini, "pinferio", "$00C9DCDC");
    CorObrigatorio = corOuPadrao(ini, "cobrigat", "$0080FFFF");

    Formatos = FormatosRegionais();
    Formatos.simboloMoeda = c.simboloMoeda;
    if (!c.formatoDataCurta.trimmed().isEmpty())
        Formatos.formatoDataCurta = c.formatoDataCurta;
    // A blank long date format takes the short one, whether that came from the file or from
    // FormatosRegionais.
    Formatos.formatoDataLonga = c.formatoDataLonga.trimmed().isEmpty() ? Formatos.formatoDataCurta : c.formatoDataLonga;
    Formatos.separadorDecimal = c.separadorDecimal;
    // The date and time separators are fixed, whatever the file says.
    Formatos.separadorData = QLatin1Char('/');
    Formatos.separadorHora = QLatin1Char(':');
    return c;
}

void GravarCaminhoGbak(const QString &pastaPrograma, const QString &caminho)
{
    ArquivoIni ini(comBarra(pastaPrograma) + Arquivo);
    ini.writeString(QStringLiteral("firebird"), QStringLiteral("gbak"), caminho);
}

} // namespace bovanta::herdsafe
