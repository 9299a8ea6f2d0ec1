#pragma once
// One serial port of a companion program and the reader protocol on it:
// opening with the line settings and time-outs, the head-byte handshake,
// the command packet, the reply-frame reader and the callers' retry rule.
// POSIX terminal I/O; works on a real tty and on a pseudo-terminal.
#include "companions/serial/protocololeitor.h"
#include "companions/serial/relogio.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

namespace bovanta::serial {

class ConfigDispositivo;

// A reply frame as read by LerQuadro: byte 0 = bytes received (L when
// complete), byte 1 = L, bytes 2 onward the L - 1 payload bytes. The bytes
// past those received are zero (a short reply never shows an older one).
struct Quadro
{
    std::array<std::uint8_t, TamanhoQuadro> bytes{};

    int recebidos() const { return bytes[0]; }
    int comprimento() const { return bytes[1]; }
    // Payload byte k (buffer byte k + 2); 0 outside the buffer.
    std::uint8_t payload(int k) const
    {
        return (k >= 0 && k + 2 < TamanhoQuadro) ? bytes[static_cast<std::size_t>(k) + 2] : 0;
    }
    // Payload bytes that arrived.
    int tamanhoPayload() const { return recebidos() > 1 ? recebidos() - 1 : 0; }
    QByteArray payloadBytes() const
    {
        return QByteArray(reinterpret_cast<const char *>(bytes.data()) + 2, tamanhoPayload());
    }
};

enum class ErroQuadro {
    Nenhum = 0,     // complete frame
    Falhou = 1,     // nothing arrived within the port time-out, or the port failed
    Curto = 2,      // the frame stopped before its length byte said
    Tamanho = 3,    // the length byte does not fit the buffer (framing error)
};

class PortaSerial
{
public:
    enum Resultado { Aberta = 0, NaoAbriu = 1, ConfiguracaoRecusada = 2 };

    explicit PortaSerial(const Relogio &relogio = Relogio::padrao());
    ~PortaSerial();
    PortaSerial(const PortaSerial &) = delete;
    PortaSerial &operator=(const PortaSerial &) = delete;

    // Opens the device for reading and writing, exclusively, raw 8 data bits,
    // no parity, stop bits as the port had them, no flow control, DTR and RTS
    // off, the given baud rate. 0 opened, 1 not opened, 2 opened but refused
    // the settings (then closed again).
    int abrir(const QString &dispositivo, int baud);
    // Waits for the output to drain, drops unread input and closes.
    void fechar();
    bool aberta() const { return m_fd >= 0; }
    int descritor() const { return m_fd; }
    const Relogio &relogio() const { return m_relogio; }

    // Writes all bytes within the write time-out; true when all were written.
    bool escrever(const std::uint8_t *bytes, std::size_t n);
    bool escrever(const QByteArray &bytes);
    // Reads up to n bytes within the read time-outs; returns the count read
    // (n means success). Stops early when the line fails.
    std::size_t ler(std::uint8_t *destino, std::size_t n);
    // True when the last read or write met a failing line (not a time-out).
    bool falhaDeLinha() const { return m_falhaLinha; }

    // Drops unread input. Waits until written output has left.
    void purgarEntrada();
    void esperarSaida();

    // Handshake and packet: the head byte, up to PrazoCabecaMs for its answer
    // (tested after each read), then the packet whether or not it came.
    void enviarPacote(const QByteArray &pacote, std::uint8_t cabeca);
    // Drains output and drops old input first, so an old answer byte cannot
    // satisfy the handshake; then enviarPacote.
    void enviarComando(const QByteArray &pacote, std::uint8_t cabeca);

    // Reads one reply frame. A frame cut short stops at the first byte that
    // does not come; a length byte that does not fit is a framing error and
    // the unread input is dropped.
    ErroQuadro lerQuadro(Quadro &quadro);
    // Callers' retry rule: repeats lerQuadro until a complete frame or more
    // than limiteMs have passed since inicioMs.
    bool aguardarQuadro(Quadro &quadro, int limiteMs, std::int64_t inicioMs);
    // enviarComando, then aguardarQuadro from the moment of the command.
    bool comandoComResposta(const QByteArray &pacote, std::uint8_t cabeca, Quadro &quadro,
                            int limiteMs = LimiteRespostaMs);
    // Reads single bytes until one equals esperado (true) or more than limiteMs
    // have passed since the wait began (false). Used for the '+' of uploads.
    bool aguardarByte(std::uint8_t esperado, int limiteMs = LimiteRespostaMs);

private:
    bool esperarDescritor(short eventos, std::int64_t prazoMs);

    const Relogio &m_relogio;
    int m_fd = -1;
    bool m_falhaLinha = false;
};

// Up to four attempts, one right after the other, of opening the reader port
// of the settings; on success sleeps WAITONCONNECT and returns true. Refuses
// (false, without touching any device) a port number of 100 or more, a port
// number or baud rate that is not an integer.
bool ConectarLeitor(PortaSerial &porta, const ConfigDispositivo &config);
// Closes the port (no-op when closed).
void DesconectarLeitor(PortaSerial &porta);

// True for port numbers the programs accept (below 100).
constexpr bool portaAceita(int numero) { return numero <= PortaMaxima; }

} // namespace bovanta::serial
