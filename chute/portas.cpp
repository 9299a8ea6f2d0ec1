/*
 * Reads and writes the integer settings of the device file in the given folder, lists the serial
 * ports a picker offers, and tests one port by opening and closing it. Every reader loads the file
 * through serial::ConfigDispositivo afresh on each call, so nothing is cached between calls.
 * Writes go through ArquivoIni on the path arquivo() picks. TextoTestePorta only formats the
 * result of TestarPorta for display.
 */
#include "chute/portas.h"

#include "core/base/arquivoini.h"
#include "companions/serial/configdispositivo.h"
#include "companions/serial/portaserial.h"
#include "core/base/textos.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace bovanta {

namespace {

QString arquivo(const QString &pasta)
{
    // An existing file keeps its spelling; a new one takes the program's.
    const QString achado = serial::acharArquivoSemCaixa(pasta, QLatin1String(ArquivoDispositivo));
    return achado.isEmpty() ? QDir(pasta).absoluteFilePath(QLatin1String(ArquivoDispositivo)) : achado;
}

} // namespace

int LerValorDispositivo(const QString &pasta, const char *chave, int padrao)
{
    const auto config = serial::ConfigDispositivo::carregar(pasta, true);
    const auto v = config.valor(QLatin1String(chave));
    int n = 0;
    // A missing key or a value LerInteiroIni cannot parse both yield padrao; the value is trimmed
    // first.
    return v && LerInteiroIni(v->trimmed(), n) ? n : padrao;
}

void GravarValorDispositivo(const QString &pasta, const char *chave, int valor)
{
    // An empty section name writes the key outside any section.
    ArquivoIni(arquivo(pasta)).writeInteger(QString(), QLatin1String(chave), valor);
}

QStringList ModelosIndicador()
{
    return {TextoIdioma(1388), TextoIdioma(1389)};
}

QStringList PortasDisponiveis(const QString &pasta)
{
    const auto config = serial::ConfigDispositivo::carregar(pasta, true);
    QStringList maquina;
    for (const QSerialPortInfo &p : QSerialPortInfo::availablePorts())
        maquina << p.systemLocation();
    QStringList portas;
    // Always 99 items, so list index i is port i + 1 whatever the file or machine holds.
    for (int n = 1; n <= 99; ++n) {
        QString item = QStringLiteral("COM%1").arg(n);
        const QString dispositivo = config.caminhoPorta(n);
        // The device is shown when the file has a COMn line or this machine lists that device
        // path.
        if (config.valor(QStringLiteral("COM%1").arg(n)) || maquina.contains(dispositivo))
            item += QStringLiteral(" (%1)").arg(dispositivo);
        portas << item;
    }
    return portas;
}

bool TestarPorta(const QString &pasta, int numero)
{
    const auto config = serial::ConfigDispositivo::carregar(pasta, true);
    const QString dispositivo = config.caminhoPorta(numero);
    if (dispositivo.isEmpty())
        return false;
    serial::PortaSerial porta;
    // Any result other than Aberta counts as failure; nothing is sent over the port.
    if (porta.abrir(dispositivo, 19200) != serial::PortaSerial::Aberta)
        return false;
    porta.fechar();
    return true;
}

QString TextoTestePorta(const QString &pais, int numero, bool funciona)
{
    // Any country other than "br" gets the Spanish text.
    const bool br = pais == QLatin1String("br");
    const QString nome = QStringLiteral("COM%1").arg(numero);
    QString texto = (br ? QStringLiteral("    Porta Serial ") : QStringLiteral("    ¡ Puerto señal ")) + nome;
    if (funciona)
        texto += br ? QStringLiteral(" está funcionando !") : QStringLiteral(" estás funcionando !");
    else
        texto += br ? QStringLiteral(" não está funcionando ou está em uso por outro \n    dispositivo !")
                    : QStringLiteral(" no estás funcionando !");
    return texto;
}

} // namespace bovanta
