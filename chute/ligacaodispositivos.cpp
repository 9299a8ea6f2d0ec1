#include "chute/ligacaodispositivos.h"

#include "companions/serial/configdispositivo.h"
#include "chute/portas.h"
#include "companions/serial/protocololeitor.h"

#include "core/base/variaveis.h"

#include <algorithm>
#include <chrono>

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

qint64 InstanteUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

LigacaoDispositivos::LigacaoDispositivos(QObject *pai)
    : QObject(pai)
{
    // The poll keeps its beat: a repeating timer is due every 500 ms from
    // the first poll, however long a tick or a save before it took (one
    // started again after each poll falls behind by that much on every
    // poll, and a busy machine reads fewer answers of a weight held for a
    // second). A coarse timer may fire 5 % (25 ms) late: a weight settling
    // just after a poll would wait that much longer for the next one.
    m_timer.setInterval(IntervaloPesoMs);
    m_timer.setTimerType(Qt::PreciseTimer);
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
    m_pollUs = 0;
    m_pollsRetidos = 0;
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
    if (!m_indicador.isOpen()) {
        m_timer.stop();
        return;
    }
    // The answer to the last poll is read before the next poll: on a busy
    // machine it may still wait in the line, and read together with the
    // next one the two would be no frame. A tag waiting in the reader's
    // line is read too, so it takes its moment before this poll's: a
    // reading polled after the tag came in never counts before it.
    m_indicador.waitForReadyRead(0);
    if (m_leitor.isOpen())
        m_leitor.waitForReadyRead(0);
    // Model 0's answers are decoded one by one: while the last poll's answer
    // has not come in (the poll went out late behind a long save, or the
    // line is slow) no other poll goes out, or the two answers would come in
    // together and neither would be a frame: an empty scale between two
    // animals would go unseen.
    if (m_modelo == ModeloIndicadorFrames && m_pollUs && m_pollsRetidos < MaximoPollsRetidos) {
        ++m_pollsRetidos;
        return;
    }
    m_pollsRetidos = 0;
    const QByteArray comando = ComandoPesoIndicador(m_modelo);
    if (comando.isEmpty() || !m_indicador.isOpen())
        return;
    m_indicador.write(comando);
    m_pollUs = InstanteUs();
}

void LigacaoDispositivos::lerLeitor()
{
    const QByteArray bloco = m_leitor.readAll();
    const qint64 us = InstanteUs();
    // Each tag is handed over from the event loop once this handler has
    // returned: a receiver that opens a modal box does not hold up the port
    // (whose data signal is not raised again while its handler runs), and
    // the tags read meanwhile come after it, in order.
    for (const QString &tag : m_separador.acrescentar(bloco)) {
        QMetaObject::invokeMethod(
            this,
            [this, tag, us] {
                TagLida = tag;
                emit tagLida(tag, us);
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
    // The answer tells what the scale showed when it was polled: read late
    // (the program busy), it keeps the poll's moment, so it is not judged
    // after a tag that came in later than it.
    if (m_bufferIndicador.isEmpty())
        m_chegadaResposta = m_pollUs ? m_pollUs : InstanteUs();
    m_pollUs = 0;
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
    tratarQuadro(resposta, m_chegadaResposta);
}

void LigacaoDispositivos::tratarQuadro(const QByteArray &resposta, qint64 us)
{
    if (m_modelo != ModeloIndicadorFrames)
        return;
    const std::optional<QuadroIndicador> quadro = LerQuadroIndicador(resposta);
    if (!quadro || !quadro->valido)
        return;
    // Every reading is kept, weighing open or not: the deck emptying
    // between two animals is seen whenever it happens.
    m_balanca.receber(us, quadro->peso, quadro->estavel);
    if (!m_pesagemAberta)
        return;
    const PesoDoAnimal peso = pesoAte(us);
    if (peso.temPeso()) {
        if (!m_pesoAvisado || peso.peso != m_pesoAvisadoValor) {
            m_pesoAvisado = true;
            m_pesoAvisadoValor = peso.peso;
            emit pesoLido(peso.peso, true);
        }
        return;
    }
    m_pesoAvisado = false;
    emit pesoLido(quadro->peso, false);
}

void LigacaoDispositivos::iniciarPesagem(int animal, qint64 desdeUs)
{
    m_balanca.iniciar(animal, desdeUs);
    m_pesoAvisado = false;
    m_pesagemAberta = true;
}

void LigacaoDispositivos::animalNaBalanca(qint64 lidoUs)
{
    m_balanca.naBalanca(lidoUs);
    const PesoDoAnimal peso = pesoAte(std::max(lidoUs, InstanteUs()));
    if (peso.temPeso()) {
        m_pesoAvisado = true;
        m_pesoAvisadoValor = peso.peso;
        emit pesoLido(peso.peso, true);
    }
}

void LigacaoDispositivos::pesarDeNovo(qint64 us)
{
    m_balanca.pesarDeNovo(us);
    m_pesoAvisado = false;
}

double LigacaoDispositivos::pesoTravado() const
{
    const PesoDoAnimal p = pesoAte(InstanteUs());
    return p.temPeso() ? p.peso : 0;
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
