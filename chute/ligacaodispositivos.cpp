#include "chute/ligacaodispositivos.h"

#include "companions/serial/configdispositivo.h"
#include "chute/portas.h"
#include "companions/serial/protocololeitor.h"

#include "core/base/variaveis.h"

namespace bovanta {

QByteArray ComandoPesoIndicador(int modelo)
{
    if (modelo == ModeloIndicadorFrames)
        return QByteArrayLiteral("0\r");
    if (modelo == ModeloIndicadorTruTest)
        return QByteArrayLiteral("{RW}\r");
    return {};
}

QByteArray ComandoInicioIndicador(int modelo)
{
    return modelo == ModeloIndicadorTruTest ? QByteArrayLiteral("{ZA1}\r") : QByteArray();
}

double LerPesoIndicador(const QByteArray &quadro, bool &pesoEstavel)
{
    if (quadro.size() < 5 || quadro == "T" || quadro == "V")
        return 0;
    const auto byte = [&](int i) { return static_cast<unsigned char>(quadro.at(i)); };
    if (!pesoEstavel && byte(4) == 1)
        pesoEstavel = true;
    if (byte(3) > 1 || byte(4) > 2)
        return 0;
    const double peso = static_cast<double>(byte(1) | (byte(2) << 8)) / 10.0;
    return byte(3) == 0 ? -peso : peso;
}

LigacaoDispositivos::LigacaoDispositivos(QObject *pai)
    : QObject(pai)
{
    m_timer.setInterval(IntervaloPesoMs);
    m_timer.setSingleShot(true);
    m_pausa.setInterval(PausaQuadroMs);
    m_pausa.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LigacaoDispositivos::tick);
    connect(&m_pausa, &QTimer::timeout, this, [this] {
        const QByteArray quadro = m_bufferIndicador;
        m_bufferIndicador.clear();
        tratarQuadro(quadro);
    });
    connect(&m_leitor, &QSerialPort::readyRead, this, &LigacaoDispositivos::lerLeitor);
    connect(&m_indicador, &QSerialPort::readyRead, this, &LigacaoDispositivos::lerIndicador);
    connect(&m_leitor, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { falhaPorta(m_leitor, m_estadoLeitor, e); });
    connect(&m_indicador, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { falhaPorta(m_indicador, m_estadoIndicador, e); });
}

LigacaoDispositivos::~LigacaoDispositivos()
{
    m_leitor.disconnect(this);
    m_indicador.disconnect(this);
    m_leitor.close();
    m_indicador.close();
}

int LigacaoDispositivos::NumeroTextoEstado(Estado estado)
{
    switch (estado) {
    case Estado::Conectado:
        return 913;
    case Estado::Falha:
        return 915;
    case Estado::Desconectado:
        break;
    }
    return 914;
}

bool LigacaoDispositivos::alternar(const QString &pasta)
{
    if (algumaAberta())
        desconectar();
    else
        conectar(pasta);
    return algumaAberta();
}

bool LigacaoDispositivos::abrir(QSerialPort &porta, const QString &dispositivo)
{
    if (dispositivo.isEmpty())
        return false;
    porta.setPortName(dispositivo);
    if (!porta.open(QIODevice::ReadWrite))
        return false;
    if (!porta.setBaudRate(Baud) || !porta.setDataBits(QSerialPort::Data8) || !porta.setParity(QSerialPort::NoParity)
        || !porta.setStopBits(QSerialPort::OneStop) || !porta.setFlowControl(QSerialPort::NoFlowControl)) {
        porta.close();
        return false;
    }
    // A pseudo-terminal has no modem lines: their refusal is no failure.
    porta.setDataTerminalReady(true);
    porta.setRequestToSend(true);
    porta.clearError();
    return true;
}

void LigacaoDispositivos::conectar(const QString &pasta)
{
    desconectar();
    const auto config = serial::ConfigDispositivo::carregar(pasta, true);
    const auto numero = [&](const char *chave) {
        const int n = LerValorDispositivo(pasta, chave, PortaPadrao);
        return n >= 1 && n <= serial::PortaMaxima ? config.caminhoPorta(n) : QString();
    };
    m_modelo = LerValorDispositivo(pasta, chavesdispositivo::ModeloIndicador, ModeloIndicadorFrames);
    m_separador.limpar();
    m_estadoLeitor = abrir(m_leitor, numero(chavesdispositivo::PortaLeitor)) ? Estado::Conectado : Estado::Falha;
    m_estadoIndicador =
        abrir(m_indicador, numero(chavesdispositivo::PortaIndicador)) ? Estado::Conectado : Estado::Falha;
    if (m_indicador.isOpen()) {
        const QByteArray inicio = ComandoInicioIndicador(m_modelo);
        if (!inicio.isEmpty())
            m_indicador.write(inicio);
        m_timer.start();
    }
    emit estadoMudou();
}

void LigacaoDispositivos::desconectar()
{
    m_timer.stop();
    m_pausa.stop();
    m_bufferIndicador.clear();
    m_separador.limpar();
    if (m_leitor.isOpen())
        m_leitor.close();
    if (m_indicador.isOpen())
        m_indicador.close();
    const bool mudou = m_estadoLeitor != Estado::Desconectado || m_estadoIndicador != Estado::Desconectado;
    m_estadoLeitor = m_estadoIndicador = Estado::Desconectado;
    if (mudou)
        emit estadoMudou();
}

void LigacaoDispositivos::tick()
{
    if (!m_indicador.isOpen())
        return;
    const QByteArray comando = ComandoPesoIndicador(m_modelo);
    if (!comando.isEmpty())
        m_indicador.write(comando);
    if (m_indicador.isOpen())
        m_timer.start();
}

void LigacaoDispositivos::lerLeitor()
{
    const QByteArray bloco = m_leitor.readAll();
    for (const QString &tag : m_separador.acrescentar(bloco)) {
        TagLida = tag;
        emit tagLida(tag);
        // The handler may have closed the ports (the window closed meanwhile).
        if (!m_leitor.isOpen())
            return;
    }
}

void LigacaoDispositivos::lerIndicador()
{
    m_bufferIndicador += m_indicador.readAll();
    // A whole frame is decoded at once; a shorter answer ("T", "V", or a
    // frame still on its way) waits for the pause that closes it.
    if (m_modelo == ModeloIndicadorFrames && m_bufferIndicador.size() >= 5) {
        m_pausa.stop();
        const QByteArray quadro = m_bufferIndicador;
        m_bufferIndicador.clear();
        tratarQuadro(quadro);
        return;
    }
    m_pausa.start();
}

void LigacaoDispositivos::tratarQuadro(const QByteArray &quadro)
{
    if (m_modelo != ModeloIndicadorFrames || quadro.isEmpty())
        return;
    const bool antes = m_pesoEstavel;
    const double peso = LerPesoIndicador(quadro, m_pesoEstavel);
    if (quadro.size() < 5)
        return;
    m_ultimoPeso = peso;
    if (!antes)
        emit pesoLido(peso, m_pesoEstavel);
}

void LigacaoDispositivos::falhaPorta(QSerialPort &porta, Estado &estado, QSerialPort::SerialPortError erro)
{
    // Errors of opening are answered by conectar(); this is a device that
    // went away (unplugged) while connected.
    if (erro == QSerialPort::NoError || estado != Estado::Conectado)
        return;
    if (erro == QSerialPort::ResourceError || erro == QSerialPort::ReadError || erro == QSerialPort::PermissionError
        || erro == QSerialPort::DeviceNotFoundError) {
        porta.close();
        estado = Estado::Falha;
        if (!m_indicador.isOpen())
            m_timer.stop();
        emit estadoMudou();
    }
}

} // namespace bovanta
