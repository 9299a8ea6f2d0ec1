/*
 * Plays the indicator's side of the download protocol on the simulator's thread. laco feeds each
 * byte read to tratarByte, which answers a lone head byte and gathers the length-prefixed packets
 * that follow. despachar records each packet under the mutex, with whether a head byte came before
 * it, then answers from a copy of the content. The silencing sets are read without the lock, so
 * they are settled before iniciar().
 */
#include "tests/simuladores/simuladorindicador.h"

#include "companions/serial/protocololeitor.h"

#include <utility>

namespace bovanta::simulador {

namespace {

// Appends v as a little-endian 16-bit word, low byte first: 300 (0x012C) gives 2C 01, and bits
// above 16 are dropped.
void palavra(QByteArray &b, unsigned v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}

} // namespace

QByteArray registroArquivoIndicador(int dia, int mes, int hora, int minuto, const QByteArray &nome,
                                    int primeira, int quantidade)
{
    QByteArray r = carimboBcd(dia, mes, hora, minuto);
    // The name is cut or space-padded to exactly 4 bytes: "AB" becomes "AB  ".
    r.append(nome.leftJustified(4, ' ', true));
    palavra(r, static_cast<unsigned>(primeira));
    palavra(r, static_cast<unsigned>(quantidade));
    return r;
}

QByteArray registroPesagemIndicador(int dia, int mes, int hora, int minuto, const QByteArray &tag,
                                    unsigned bruto)
{
    QByteArray r = carimboBcd(dia, mes, hora, minuto);
    r.append(tag.leftJustified(15, '\0', true));
    r.append('\x01');          // code byte
    // Only the low 16 bits of the raw weight go out: 350.5 is 3505 and is sent as B1 0D.
    palavra(r, bruto);
    palavra(r, 0);             // a number
    r.append('\0');            // a number
    return r;
}

SimuladorIndicador::SimuladorIndicador(ConteudoIndicador conteudo)
    : m_cabeca(serial::CabecaPadrao), m_conteudo(std::move(conteudo))
{
}

SimuladorIndicador::~SimuladorIndicador()
{
    m_terminal.parar();
}

void SimuladorIndicador::iniciar()
{
    m_terminal.iniciar([this] { laco(); });
}

void SimuladorIndicador::parar()
{
    m_terminal.parar();
}

std::vector<ComandoIndicador> SimuladorIndicador::comandos() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    return m_comandos;
}

void SimuladorIndicador::laco()
{
    std::uint8_t buf[256];
    while (!m_terminal.parando()) {
        const ssize_t n = m_terminal.ler(buf, sizeof buf);
        for (ssize_t i = 0; i < n && !m_terminal.parando(); ++i)
            tratarByte(buf[i]);
    }
}

void SimuladorIndicador::enviar(const QByteArray &bytes)
{
    m_terminal.escrever(bytes);
}

void SimuladorIndicador::tratarByte(std::uint8_t b)
{
    if (m_pacote.isEmpty()) {
        // A head byte is answered only when the byte before was not one too; a second head in a
        // row is taken as a packet's length byte.
        if (b == m_cabeca && !m_cabecaAntes) {
            m_cabecaAntes = true;
            enviar(QByteArray(1, static_cast<char>(serial::respostaCabeca(m_cabeca))));
            return;
        }
        m_pacote.append(static_cast<char>(b));
        // Length bytes 0 and 1 leave no room for a letter, so the byte is dropped and the flag
        // cleared, and the next head byte is answered again.
        if (b < 2) {
            m_pacote.clear();
            m_cabecaAntes = false;
        }
        return;
    }
    m_pacote.append(static_cast<char>(b));
    // The packet is complete once it holds as many bytes as its first byte says, so 04 'B' 02 00
    // ends at its fourth byte. The flag is cleared only after despachar, which records it.
    if (m_pacote.size() >= static_cast<std::uint8_t>(m_pacote[0])) {
        const QByteArray pacote = m_pacote;
        m_pacote.clear();
        despachar(pacote);
        m_cabecaAntes = false;
    }
}

void SimuladorIndicador::despachar(const QByteArray &pacote)
{
    const char letra = pacote.size() >= 2 ? pacote[1] : '\0';
    const int indice = pacote.size() >= 4
                           ? static_cast<std::uint8_t>(pacote[2]) + 256 * static_cast<std::uint8_t>(pacote[3])
                           : -1;
    ConteudoIndicador c;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // Silenced packets are recorded too. The content is copied so that the answer is built
        // without holding the lock.
        m_comandos.push_back({letra, (letra == 'B' || letra == 'D') ? indice : -1, m_cabecaAntes, agoraUs()});
        c = m_conteudo;
    }
    if (m_silenciosos.count(letra) || m_registrosSilenciosos.count({letra, indice}))
        return;
    QByteArray p;
    switch (letra) {
    case 'A':
        // A count of -1 reports the real number of records; a larger count announces records that
        // 'B' and 'D' then leave unanswered.
        palavra(p, static_cast<unsigned>(c.contagemArquivos >= 0 ? c.contagemArquivos
                                                                 : static_cast<int>(c.arquivos.size())));
        break;
    case 'C':
        palavra(p, static_cast<unsigned>(c.contagemPesagens >= 0 ? c.contagemPesagens
                                                                 : static_cast<int>(c.pesagens.size())));
        break;
    case 'B':
        if (indice < 0 || indice >= static_cast<int>(c.arquivos.size()))
            return;
        p = c.arquivos[static_cast<std::size_t>(indice)];
        break;
    case 'D':
        if (indice < 0 || indice >= static_cast<int>(c.pesagens.size()))
            return;
        p = c.pesagens[static_cast<std::size_t>(indice)];
        break;
    default:
        return;
    }
    enviar(quadro(p));
}

} // namespace bovanta::simulador
