#include "chute/ligacaodispositivos.h"

#include "companions/serial/configdispositivo.h"
#include "chute/portas.h"
#include "companions/serial/protocololeitor.h"

#include "core/base/variaveis.h"

#include <cmath>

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

std::optional<QuadroIndicador> LerQuadroIndicador(const QByteArray &resposta)
{
    if (resposta.size() != TamanhoQuadroIndicador)
        return std::nullopt;
    const auto byte = [&](int i) { return static_cast<unsigned char>(resposta.at(i)); };
    QuadroIndicador q;
    if (byte(3) > 1 || byte(4) > 2)
        return q;
    q.valido = true;
    const double peso = static_cast<double>(byte(1) | (byte(2) << 8)) / 10.0;
    q.peso = byte(3) == 0 ? -peso : peso;
    q.estavel = byte(4) == 1;
    return q;
}

void TravaPesoIndicador::reiniciar(std::optional<double> pesoAnterior)
{
    m_anterior = pesoAnterior;
    m_moveu = false;
    m_travada = false;
    m_peso = 0;
}

bool TravaPesoIndicador::receber(const QuadroIndicador &quadro)
{
    if (m_travada || !quadro.valido)
        return false;
    if (!quadro.estavel || quadro.peso <= 0) {
        m_moveu = true;
        return false;
    }
    // Half a tenth of slack for the binary fraction of the weights.
    const bool doAnterior = m_anterior && std::fabs(quadro.peso - *m_anterior) <= Resolucao + Resolucao / 2;
    if (doAnterior && !m_moveu)
        return false;
    m_travada = true;
    m_peso = quadro.peso;
    return true;
}

LigacaoDispositivos::LigacaoDispositivos(QObject *pai)
    : QObject(pai)
{
    m_timer.setInterval(IntervaloPesoMs);
    m_timer.setSingleShot(true);
    m_pausa.setInterval(PausaQuadroMs);
    m_pausa.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LigacaoDispositivos::tick);
    connect(&m_pausa, &QTimer::timeout, this, &LigacaoDispositivos::fecharResposta);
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
    // Each tag is handed over from the event loop once this handler has
    // returned: a receiver that opens a modal box does not hold up the port
    // (whose data signal is not raised again while its handler runs), and
    // the tags read meanwhile come after it, in order.
    for (const QString &tag : m_separador.acrescentar(bloco)) {
        QMetaObject::invokeMethod(
            this,
            [this, tag] {
                TagLida = tag;
                emit tagLida(tag);
            },
            Qt::QueuedConnection);
    }
}

void LigacaoDispositivos::lerIndicador()
{
    // An answer is decoded whole: a frame handed over in one piece at once,
    // an answer that comes in pieces once the line pauses (two answers run
    // together are no frame). A frame is never read from the middle of an
    // answer with noise.
    const QByteArray bloco = m_indicador.readAll();
    const bool inteiro = m_bufferIndicador.isEmpty() && bloco.size() == TamanhoQuadroIndicador;
    m_bufferIndicador += bloco;
    if (inteiro) {
        m_pausa.stop();
        fecharResposta();
        return;
    }
    m_pausa.start();
}

void LigacaoDispositivos::fecharResposta()
{
    const QByteArray resposta = m_bufferIndicador;
    m_bufferIndicador.clear();
    tratarQuadro(resposta);
}

void LigacaoDispositivos::tratarQuadro(const QByteArray &resposta)
{
    if (m_modelo != ModeloIndicadorFrames)
        return;
    const std::optional<QuadroIndicador> quadro = LerQuadroIndicador(resposta);
    if (!quadro || !quadro->valido)
        return;
    if (m_trava.travada())
        return;
    const bool travou = m_trava.receber(*quadro);
    emit pesoLido(quadro->peso, travou);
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
