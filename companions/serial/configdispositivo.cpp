/*
 * Reads the device settings file and answers typed questions about it. carregar looks up
 * pradelinko.ini by a case-insensitive name, or prdk.ini when soPradelinko is false. deTexto
 * decodes the file as windows-1252, or Latin-1 when that codec is missing, into name=value pairs
 * kept in file order. Each accessor asks valor, which returns the first pair whose name matches
 * regardless of case, then applies its own parsing or default. A missing or unreadable file gives
 * an empty configuration, so every accessor falls back to its default.
 */
#include "companions/serial/configdispositivo.h"
#include "companions/serial/protocololeitor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace bovanta::serial {

// An exact name wins. Otherwise the folder's files, hidden ones included, are scanned in name
// order and the first case-insensitive match is returned; with no match the result is an empty
// string.
QString acharArquivoSemCaixa(const QString &pasta, const QString &nome)
{
    QDir dir(pasta);
    const QString exato = dir.filePath(nome);
    if (QFileInfo(exato).isFile())
        return exato;
    const QStringList nomes = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &n : nomes) {
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    }
    return {};
}

ConfigDispositivo ConfigDispositivo::deTexto(const QByteArray &conteudo)
{
    ConfigDispositivo c;
    QStringDecoder dec("windows-1252");
    const QString texto = dec.isValid() ? dec.decode(conteudo) : QString::fromLatin1(conteudo);
    // Lines without '=' are dropped. Only the name is trimmed; the value keeps its spaces once a
    // trailing '\r' is removed.
    for (QString linha : texto.split('\n')) {
        if (linha.endsWith('\r'))
            linha.chop(1);
        const qsizetype igual = linha.indexOf('=');
        if (igual < 0)
            continue;
        // The split is at the first '=', so "XML=a=b" keeps "a=b" as the value.
        c.m_linhas.emplace_back(linha.left(igual).trimmed(), linha.mid(igual + 1));
    }
    return c;
}

ConfigDispositivo ConfigDispositivo::carregar(const QString &pasta, bool soPradelinko)
{
    QString caminho = acharArquivoSemCaixa(pasta, QStringLiteral("pradelinko.ini"));
    if (caminho.isEmpty() && !soPradelinko)
        caminho = acharArquivoSemCaixa(pasta, QStringLiteral("prdk.ini"));
    if (caminho.isEmpty())
        return {};
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    ConfigDispositivo c = deTexto(f.readAll());
    c.m_arquivo = caminho;
    return c;
}

std::optional<QString> ConfigDispositivo::valor(const QString &nome) const
{
    // With duplicate names the first line wins.
    for (const auto &[n, v] : m_linhas) {
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

static std::optional<int> inteiro(const std::optional<QString> &v)
{
    if (!v)
        return std::nullopt;
    bool ok = false;
    // The text is trimmed and read in base 10; anything that is not a whole number gives nothing.
    const int n = v->trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<std::uint8_t> HexParaByte(const QString &texto)
{
    const QString t = texto.trimmed();
    // QChar::isDigit alone would admit non-ASCII digits, so the checks against '9' keep only 0-9.
    // Each digit is then taken as a hex nibble: "12" gives 0x12, which is 18.
    if (t.size() != 2 || !t[0].isDigit() || !t[1].isDigit() || t[0].unicode() > '9'
        || t[1].unicode() > '9')
        return std::nullopt;
    return static_cast<std::uint8_t>(16 * (t[0].unicode() - '0') + (t[1].unicode() - '0'));
}

QString CompletarZeros(const QString &texto, int largura)
{
    // Blank text gives "0"; longer text is left unchanged; "7" at width 3 gives "007".
    QString t = texto.trimmed();
    if (t.isEmpty())
        t = QStringLiteral("0");
    while (t.size() < largura)
        t.prepend('0');
    return t;
}

int ValorHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Any other character counts as 0.
    return 0;
}

std::optional<std::uint8_t> ConfigDispositivo::cabeca() const
{
    const auto v = valor(QStringLiteral("CABECA"));
    // A missing CABECA gives the default, while a present but malformed one gives nothing, so
    // callers can tell the two apart.
    if (!v)
        return CabecaPadrao;
    return HexParaByte(*v);
}

bool ConfigDispositivo::iso() const
{
    // The value is compared untrimmed, so only exactly "1" turns this on.
    return valor(QStringLiteral("ISO")).value_or(QString()) == QLatin1String("1");
}

std::optional<int> ConfigDispositivo::portaSerial() const
{
    const auto v = valor(QStringLiteral("PORTASERIAL"));
    if (!v)
        return PortaPadrao;
    return inteiro(v);
}

std::optional<int> ConfigDispositivo::baud() const
{
    const auto v = valor(QStringLiteral("BAUD"));
    if (!v)
        return BaudPadrao;
    return inteiro(v);
}

bool ConfigDispositivo::interfaceVisivel() const
{
    // A missing INTERFACE counts as visible; any value other than exactly "1" hides the interface.
    return valor(QStringLiteral("INTERFACE")).value_or(QStringLiteral("1")) == QLatin1String("1");
}

int ConfigDispositivo::esperaConexao() const
{
    const int espera = inteiro(valor(QStringLiteral("WAITONCONNECT"))).value_or(EsperaConexaoPadrao);
    // Clamped: a negative wait becomes 0, and one above EsperaConexaoMaxima becomes that maximum.
    return qBound(0, espera, EsperaConexaoMaxima);
}

bool ConfigDispositivo::acumular() const
{
    return valor(QStringLiteral("ACUMULAR")).value_or(QString()) == QLatin1String("1");
}

QString ConfigDispositivo::arquivoTag() const
{
    const QString v = valor(QStringLiteral("TAGSNAP")).value_or(QString()).trimmed();
    // A blank or missing TAGSNAP gives "TAG.TXT".
    return v.isEmpty() ? QStringLiteral("TAG.TXT") : v;
}

bool ConfigDispositivo::emulador() const
{
    return valor(QStringLiteral("EMULADOR")).value_or(QString()) == QLatin1String("1");
}

QString ConfigDispositivo::xml() const
{
    return valor(QStringLiteral("XML")).value_or(QString());
}

int ConfigDispositivo::portaSerial2() const
{
    return inteiro(valor(QStringLiteral("PORTASERIAL2"))).value_or(PortaBalancaPadrao);
}

int ConfigDispositivo::precisao() const
{
    return inteiro(valor(QStringLiteral("PRECISAO"))).value_or(PrecisaoPadrao);
}

bool ConfigDispositivo::espanhol() const
{
    // Spanish only for exactly "es" as written in the file; "ES" or " es" stay Portuguese.
    return valor(QStringLiteral("IDIOMA")).value_or(QString()) == QLatin1String("es");
}

QString ConfigDispositivo::caminhoPorta(int numero) const
{
    // Port numbers below 1 give an empty path.
    if (numero < 1)
        return {};
    const auto v = valor(QStringLiteral("COM%1").arg(numero));
    if (v && !v->trimmed().isEmpty())
        return v->trimmed();
    // A non-blank COMn line overrides; otherwise port n maps to /dev/ttyS(n-1), so port 1 gives
    // /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(numero - 1);
}

} // namespace bovanta::serial
