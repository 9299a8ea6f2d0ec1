/*
 * Plays a stick reader's side of its serial protocol on the simulator's thread. laco records every
 * byte read, and tratarByte's state machine answers the head byte and gathers length-prefixed
 * packets. despachar records each packet and tracks uploads, erasure and 'M' values under the
 * mutex, then builds the answer from a copy of the content. responder applies the first scripted
 * fault, and enviar writes, paced per byte when definirLinha set a real-time baud.
 */
#include "tests/simuladores/simuladorleitor.h"

#include "companions/serial/protocololeitor.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace bovanta::simulador {

using bovanta::serial::CabecaPadrao;
using bovanta::serial::respostaCabeca;

namespace {

// Sleeps until a steady-clock instant in microseconds; an instant already past returns at once.
void dormirAte(std::int64_t us)
{
    const std::int64_t falta = us - agoraUs();
    if (falta > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(falta));
}

// Writes the low `bytes` bytes of v, most significant first: country 900 in 2 bytes is 03 84.
void bigEndian(QByteArray &b, std::uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray registroEvento(std::uint16_t pais, std::uint64_t id, std::uint8_t tipo,
                          const QByteArray &texto, std::uint8_t coluna)
{
    QByteArray r;
    r.append('\0');
    bigEndian(r, pais, 2);
    bigEndian(r, id, 5);
    r.append(static_cast<char>(tipo));
    r.append(static_cast<char>(coluna));
    r.append('\0');
    // The 11 bytes before the text leave room for 30, so the text is cut there and space-padded to
    // 41.
    r.append(texto.left(30));
    while (r.size() < 41)
        r.append(' ');
    return r;
}

QByteArray registroLeitura(int dia, int mes, int hora, int minuto, std::uint16_t pais,
                           std::uint64_t id, const QByteArray &dados, const QByteArray &tipos)
{
    QByteArray r = carimboBcd(dia, mes, hora, minuto);
    bigEndian(r, pais, 2);
    bigEndian(r, id, 5);
    QByteArray d = dados.left(10);
    while (d.size() < 10)
        d.append('\0');
    r.append(d);
    // The type bytes go out as given, neither cut nor padded, so the payload length follows them.
    r.append(tipos);
    return r;
}

SimuladorLeitor::SimuladorLeitor(ConteudoLeitor conteudo)
    : m_cabeca(CabecaPadrao), m_conteudo(std::move(conteudo))
{
}

SimuladorLeitor::~SimuladorLeitor()
{
    m_terminal.parar();
}

void SimuladorLeitor::adicionarFalha(const FalhaRoteiro &f)
{
    std::lock_guard<std::mutex> g(m_mutex);
    m_falhas.push_back(f);
}

void SimuladorLeitor::definirConteudo(ConteudoLeitor c)
{
    std::lock_guard<std::mutex> g(m_mutex);
    m_conteudo = std::move(c);
}

void SimuladorLeitor::iniciar()
{
    m_terminal.iniciar([this] { laco(); });
}

void SimuladorLeitor::parar()
{
    m_terminal.parar();
}

std::vector<ComandoRecebido> SimuladorLeitor::comandos() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    return m_comandos;
}

int SimuladorLeitor::contagem(char letra) const
{
    std::lock_guard<std::mutex> g(m_mutex);
    const auto it = m_contagens.find(letra);
    return it == m_contagens.end() ? 0 : it->second;
}

std::vector<QByteArray> SimuladorLeitor::blocosRecebidos() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    return m_blocos;
}

std::map<char, std::uint8_t> SimuladorLeitor::valoresM(std::size_t esperados) const
{
    // Polls every 5 ms; at the deadline it returns what has arrived, possibly fewer than
    // esperados, and 0 returns at once.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            if (m_valoresM.size() >= esperados || std::chrono::steady_clock::now() >= limite)
                return m_valoresM;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int SimuladorLeitor::uploadsConcluidos() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    return m_uploads;
}

QByteArray SimuladorLeitor::bytesRecebidos() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    return m_recebidos;
}

bool SimuladorLeitor::apagado() const
{
    std::lock_guard<std::mutex> g(m_mutex);
    return m_apagado;
}

void SimuladorLeitor::laco()
{
    std::uint8_t buf[512];
    while (!m_terminal.parando()) {
        const ssize_t n = m_terminal.ler(buf, sizeof buf);
        if (n <= 0)
            continue;
        if (m_baud > 0 && m_tempoReal) {
            // 10 bits a byte: at 9600 baud one byte takes 10'000'000 / 9600 = 1041 us. A chunk is
            // taken to arrive after the later of the previous chunk's end and now.
            const std::int64_t porByte = 10'000'000 / m_baud;
            m_chegadaFimUs = std::max(m_chegadaFimUs, agoraUs()) + porByte * n;
        }
        {
            std::lock_guard<std::mutex> g(m_mutex);
            // Recorded before parsing, so bytesRecebidos() also holds partial packets and upload
            // blocks.
            m_recebidos.append(reinterpret_cast<const char *>(buf), n);
        }
        for (ssize_t i = 0; i < n && !m_terminal.parando(); ++i)
            tratarByte(buf[i]);
    }
}

void SimuladorLeitor::esperarChegada()
{
    if (m_baud > 0 && m_tempoReal)
        dormirAte(m_chegadaFimUs);
}

void SimuladorLeitor::enviar(const QByteArray &bytes)
{
    if (!(m_baud > 0 && m_tempoReal)) {
        m_terminal.escrever(bytes);
        return;
    }
    const std::int64_t porByte = 10'000'000 / m_baud;
    // The bytes of one answer follow each other without a gap on the line.
    const std::int64_t inicio = std::max(m_linhaLivreUs, agoraUs());
    for (qsizetype i = 0; i < bytes.size() && !m_terminal.parando(); ++i) {
        // Each byte reaches the other end when its last bit has crossed the line.
        const std::int64_t fim = inicio + porByte * (i + 1);
        dormirAte(fim);
        // The line stays busy until this byte, so the next answer queues behind it; at 9600 baud a
        // 3-byte answer goes out at +1041, +2082 and +3123 us.
        m_linhaLivreUs = fim;
        if (!m_terminal.escrever(bytes.mid(i, 1)))
            return;
    }
}

void SimuladorLeitor::tratarByte(std::uint8_t b)
{
    switch (m_estado) {
    case Estado::Ocioso:
        // During an upload the head byte's value is ordinary data, so a block containing it is not
        // cut.
        if (!m_emUpload && b == m_cabeca) {
            m_cabecaAntes = true;
            m_estado = Estado::AposCabeca;
            if (m_respondeCabeca) {
                esperarChegada();
                enviar(QByteArray(1, static_cast<char>(respostaCabeca(m_cabeca))));
            }
            return;
        }
        m_cabecaAntes = false;
        // Any other byte starts a packet with the flag cleared; after a head byte the next byte
        // always starts one, even another head byte.
        [[fallthrough]];
    case Estado::AposCabeca:
        m_pacote = QByteArray(1, static_cast<char>(b));
        m_estado = Estado::Pacote;
        // A length byte below 2 is dispatched at once as a one-byte packet, whose letter is '\0'.
        if (b < 2) {
            m_estado = Estado::Ocioso;
            despachar(m_pacote);
        }
        return;
    case Estado::Pacote:
        m_pacote.append(static_cast<char>(b));
        if (m_pacote.size() >= static_cast<std::uint8_t>(m_pacote[0])) {
            m_estado = Estado::Ocioso;
            despachar(m_pacote);
        }
        return;
    }
}

const FalhaRoteiro *SimuladorLeitor::falhaPara(char letra, int ocorrencia) const
{
    for (const FalhaRoteiro &f : m_falhas) {
        // Scripts are tried in the order added and the first match wins, so an every-occurrence
        // script added earlier hides a later one for a single occurrence.
        if (f.comando == letra && (f.ocorrencia == 0 || f.ocorrencia == ocorrencia))
            return &f;
    }
    return nullptr;
}

void SimuladorLeitor::responder(char letra, int ocorrencia, QByteArray resposta)
{
    FalhaRoteiro falha;
    bool comFalha = false;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // Copied while locked, because the pointer points into m_falhas, which adicionarFalha may
        // grow from another thread.
        if (const FalhaRoteiro *f = falhaPara(letra, ocorrencia)) {
            falha = *f;
            comFalha = true;
        }
    }
    if (comFalha) {
        switch (falha.falha) {
        case Falha::Silencio:
            return;
        case Falha::QuadroCortado:
            resposta = resposta.left(falha.parametro);
            break;
        case Falha::ComprimentoErrado:
            if (!resposta.isEmpty())
                resposta[0] = static_cast<char>(falha.parametro);
            break;
        case Falha::Ruido: {
            QByteArray ruido;
            // A fixed seed mixed with the occurrence number, so a given occurrence always gets the
            // same noise; each byte is the top byte of the next state.
            std::uint32_t x = 0x9E3779B9u ^ static_cast<std::uint32_t>(ocorrencia);
            for (int i = 0; i < falha.parametro; ++i) {
                x = x * 1664525u + 1013904223u;
                ruido.append(static_cast<char>(x >> 24));
            }
            resposta = ruido;
            break;
        }
        }
    }
    // The answer starts only after the command would have finished arriving over the line.
    esperarChegada();
    enviar(resposta);
}

void SimuladorLeitor::despachar(const QByteArray &pacote)
{
    const char letra = pacote.size() >= 2 ? pacote[1] : '\0';
    int ocorrencia = 0;
    ConteudoLeitor c;
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_comandos.push_back({letra, pacote, m_cabecaAntes});
        if (m_emUpload) {
            // The end packet is counted under its letter 0xAA and gets no answer; every other
            // packet during an upload is kept as a block and counted under no letter.
            if (pacote == QByteArray("\x02\xAA", 2)) {
                m_emUpload = false;
                ++m_uploads;
                ocorrencia = ++m_contagens[letra];
                return;
            }
            m_blocos.push_back(pacote);
        } else {
            ocorrencia = ++m_contagens[letra];
            if (letra == 'M' && pacote.size() >= 6)
                m_valoresM[pacote[2]] = static_cast<std::uint8_t>(pacote[5]);
            if (letra == 'U') {
                m_apagado = true;
                m_conteudo.registros.clear();
                // The count override goes too, so a later 'W' reports 0.
                m_conteudo.contagemRegistros = -1;
            }
            if (letra == 'B')
                m_emUpload = true;
        }
        c = m_conteudo;
    }
    if (m_emUpload) {
        // Asks for the next block (or, after the last, for the end).
        if (letra == 'B')
            m_pedidos = 0;
        responder('+', ++m_pedidos, QByteArray(1, static_cast<char>(bovanta::serial::PedidoBloco)));
        return;
    }
    switch (letra) {
    case 'T': {
        const int n = c.contagemEventos >= 0 ? c.contagemEventos : static_cast<int>(c.eventos.size());
        QByteArray r;
        r.append('T');
        r.append(static_cast<char>(n));
        // The count byte keeps only the low 8 bits of n, and 255 goes out alone; otherwise
        // definitions follow up to n and the stored ones, so a count of 5 with 2 stored sends 'T',
        // 5 and 2 definitions.
        if (n != 255) {
            for (int i = 0; i < n && i < static_cast<int>(c.eventos.size()); ++i)
                r.append(c.eventos[static_cast<std::size_t>(i)]);
        }
        responder(letra, ocorrencia, r);
        break;
    }
    case 'W': {
        const int n = c.contagemRegistros >= 0 ? c.contagemRegistros
                                               : static_cast<int>(c.registros.size());
        QByteArray p;
        p.append(static_cast<char>(n & 0xFF));
        p.append(static_cast<char>((n >> 8) & 0xFF));
        responder(letra, ocorrencia, quadro(p));
        break;
    }
    case 'G': {
        // Little-endian index from bytes 2 and 3, counted from 1; index 0, a short packet or one
        // past the records gets 23 bytes of FF.
        const int i = pacote.size() >= 4 ? static_cast<std::uint8_t>(pacote[2])
                                               + 256 * static_cast<std::uint8_t>(pacote[3])
                                         : 0;
        QByteArray p;
        if (i >= 1 && i <= static_cast<int>(c.registros.size()))
            p = c.registros[static_cast<std::size_t>(i - 1)];
        else
            p = QByteArray(23, '\xFF');
        responder(letra, ocorrencia, quadro(p));
        break;
    }
    case 'C':
        responder(letra, ocorrencia, c.tag.isEmpty() ? QByteArray("\x02\x00", 2) : quadro(c.tag));
        break;
    case 'Z':
        responder(letra, ocorrencia, quadro(c.identificador));
        break;
    case 'U':
        responder(letra, ocorrencia, QByteArray("\x02\x06", 2));
        break;
    default:
        break; // 'M' and anything unknown: no answer
    }
}

} // namespace bovanta::simulador
