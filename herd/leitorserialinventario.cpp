/*
 * Reads tags from a stick reader on a serial port. conectar opens and configures the port.
 * lerPorta gives each arriving chunk to the line splitter and passes every complete tag on through
 * tagLida. falhaPorta closes the port when it goes away. The state is kept in m_estado and changes
 * only through definirEstado, which emits estadoMudou only on an actual change.
 */
#include "herd/leitorserialinventario.h"

#include "core/base/variaveis.h"
#include "companions/serial/configdispositivo.h"
#include "companions/serial/protocololeitor.h"

namespace bovanta {

LeitorSerialInventario::LeitorSerialInventario(QObject *pai)
    : QObject(pai)
{
    connect(&m_porta, &QSerialPort::readyRead, this, &LeitorSerialInventario::lerPorta);
    connect(&m_porta, &QSerialPort::errorOccurred, this, &LeitorSerialInventario::falhaPorta);
}

LeitorSerialInventario::~LeitorSerialInventario()
{
    // Signals are dropped before the close, so nothing from the port reaches this object while it
    // is being destroyed.
    m_porta.disconnect(this);
    m_porta.close();
}

QString LeitorSerialInventario::TextoEstado(Estado estado)
{
    switch (estado) {
    case Estado::Conectado:
        return QStringLiteral("Conectado");
    case Estado::Falha:
        return QStringLiteral("Falha");
    case Estado::Desconectado:
        break;
    }
    return QStringLiteral("Desconectado");
}

bool LeitorSerialInventario::conectar(const QString &pasta)
{
    // Any earlier connection is closed first, so the state passes through Desconectado before it
    // becomes Falha or Conectado.
    desconectar();
    const serial::ConfigDispositivo config = serial::ConfigDispositivo::carregar(pasta);
    const std::optional<int> numero = config.portaSerial();
    // A missing port number, or one above PortaMaxima, gives an empty device, which leads to
    // Falha.
    const QString dispositivo =
        numero && *numero <= serial::PortaMaxima ? config.caminhoPorta(*numero) : QString();
    // Stored even when empty, so dispositivo() always reports the last attempt.
    m_dispositivo = dispositivo;
    if (dispositivo.isEmpty()) {
        definirEstado(Estado::Falha);
        return false;
    }
    m_porta.setPortName(dispositivo);
    if (!m_porta.open(QIODevice::ReadOnly)) {
        definirEstado(Estado::Falha);
        return false;
    }
    if (!m_porta.setBaudRate(Baud) || !m_porta.setDataBits(QSerialPort::Data8)
        || !m_porta.setParity(QSerialPort::NoParity) || !m_porta.setStopBits(QSerialPort::OneStop)
        || !m_porta.setFlowControl(QSerialPort::NoFlowControl)) {
        // If any line setting is refused, the port is closed again rather than left open
        // half-configured.
        m_porta.close();
        definirEstado(Estado::Falha);
        return false;
    }
    // Drops input left over from an earlier connection.
    m_separador.limpar();
    definirEstado(Estado::Conectado);
    return true;
}

void LeitorSerialInventario::desconectar()
{
    if (m_porta.isOpen())
        m_porta.close();
    m_separador.limpar();
    definirEstado(Estado::Desconectado);
}

void LeitorSerialInventario::lerPorta()
{
    const QByteArray bloco = m_porta.readAll();
    if (bloco.isEmpty())
        return;
    for (const QString &tag : m_separador.acrescentar(bloco)) {
        // The global TagLida is set before the signal, so handlers can already read it.
        TagLida = tag;
        emit tagLida(tag);
        // A handler may have closed the port (the window closed meanwhile).
        if (!m_porta.isOpen())
            return;
    }
}

void LeitorSerialInventario::falhaPorta(QSerialPort::SerialPortError erro)
{
    // Errors of opening are answered by conectar(); this is a port that went
    // away (a reader unplugged) while connected.
    if (erro == QSerialPort::NoError || m_estado != Estado::Conectado)
        return;
    // Other errors leave the connection and its state as they are.
    if (erro == QSerialPort::ResourceError || erro == QSerialPort::ReadError
        || erro == QSerialPort::PermissionError || erro == QSerialPort::DeviceNotFoundError) {
        m_porta.close();
        m_separador.limpar();
        definirEstado(Estado::Falha);
    }
}

void LeitorSerialInventario::definirEstado(Estado estado)
{
    if (m_estado == estado)
        return;
    m_estado = estado;
    emit estadoMudou(estado);
}

} // namespace bovanta
