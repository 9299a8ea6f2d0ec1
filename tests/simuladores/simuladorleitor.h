#pragma once
// A stick reader played on the master end of a pseudo-terminal pair, on a
// thread of its own. The program under test opens the slave end (its path is
// caminhoEscravo(); put "COMn=<path>" in the device settings file).
//
// The reader answers the head byte (protocololeitor.h) and the commands:
//   'T' two raw bytes ('T', count) then 41 bytes per event definition
//   'W' frame [03][count lo][count hi]
//   'G' lo hi  frame [L][payload of record i (from 1)]
//   'C' frame [08][7 tag bytes], or [02][00] when it holds no tag
//   'Z' frame [09][8 identifier bytes]
//   'U' frame [02][06]; the records are erased
//   'B' ... begins an upload: '+' asks for each block, one more '+' after the
//       last; the block [L][L - 1 bytes] is recorded; 02 AA ends the upload
//   'M' c 00 00 v  records value c := v; no answer
// Faults can be scripted for the n-th command of a letter (or the n-th '+').
#include "tests/simuladores/terminalsimulado.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace bovanta::simulador {

// One event definition as the reader sends it for 'T' (41 bytes).
QByteArray registroEvento(std::uint16_t pais, std::uint64_t id, std::uint8_t tipo,
                          const QByteArray &texto, std::uint8_t coluna = 0);
// One stored record as the payload of the 'G' reply: day, month, hour, minute
// (given as decimal numbers, sent as BCD), the tag's country and 40-bit id,
// the data field (up to 10 bytes, zero-filled) and the type bytes.
QByteArray registroLeitura(int dia, int mes, int hora, int minuto, std::uint16_t pais,
                           std::uint64_t id, const QByteArray &dados,
                           const QByteArray &tipos = QByteArray("\x00\x00", 2));

struct ConteudoLeitor
{
    std::vector<QByteArray> eventos;          // 41-byte definitions
    int contagemEventos = -1;                 // count byte sent for 'T'; -1: eventos.size()
    std::vector<QByteArray> registros;        // payloads of the 'G' replies
    int contagemRegistros = -1;               // count sent for 'W'; -1: registros.size()
    QByteArray identificador = "SIMLEIT1";    // 'Z' (8 bytes)
    QByteArray tag;                           // 'C': 7 payload bytes; empty: no tag
};

enum class Falha {
    Silencio,          // no answer at all
    QuadroCortado,     // only the first `parametro` bytes of the answer
    ComprimentoErrado, // the answer with its first byte replaced by `parametro`
    Ruido,             // `parametro` noise bytes instead of the answer
};

struct FalhaRoteiro
{
    char comando = 0;    // command letter, or '+' for the upload's block requests
    int ocorrencia = 0;  // n-th command of that letter (from 1); 0: every one
    Falha falha = Falha::Silencio;
    int parametro = 0;
};

struct ComandoRecebido
{
    char letra = 0;        // packet byte 1 as a character (0xAA for the upload end)
    QByteArray pacote;     // the whole packet, length byte first
    bool comCabeca = false;// the head byte came right before it
};

class SimuladorLeitor : public SimuladorDeTerminal
{
public:
    explicit SimuladorLeitor(ConteudoLeitor conteudo = {});
    ~SimuladorLeitor();

    // Settings; call before iniciar().
    void definirCabeca(std::uint8_t cabeca) { m_cabeca = cabeca; }
    // false: the head byte is never answered (the commands still are).
    void definirRespostaCabeca(bool responde) { m_respondeCabeca = responde; }
    // At baud > 0 with tempoReal the reader paces its output (10 bits a byte)
    // and waits for the command's bytes to have crossed the line, as a real
    // line would; otherwise it answers at once.
    void definirLinha(int baud, bool tempoReal) { m_baud = baud; m_tempoReal = tempoReal; }
    void adicionarFalha(const FalhaRoteiro &f);
    void definirConteudo(ConteudoLeitor c);

    void iniciar();
    void parar();

    // What the reader received.
    std::vector<ComandoRecebido> comandos() const;
    int contagem(char letra) const;
    std::vector<QByteArray> blocosRecebidos() const;     // upload blocks, length byte first
    // 'M' values by c. The reader answers no 'M', so a program may end
    // before the reader's thread has read its last ones: waits (up to 5 s)
    // until at least `esperados` have arrived.
    std::map<char, std::uint8_t> valoresM(std::size_t esperados = 0) const;
    int uploadsConcluidos() const;                       // 02 AA received
    QByteArray bytesRecebidos() const;                   // every byte, in order
    bool apagado() const;                                // 'U' received

private:
    void laco();
    void tratarByte(std::uint8_t b);
    void despachar(const QByteArray &pacote);
    void responder(char letra, int ocorrencia, QByteArray resposta);
    void enviar(const QByteArray &bytes);
    const FalhaRoteiro *falhaPara(char letra, int ocorrencia) const;
    void esperarChegada();

    std::uint8_t m_cabeca;
    bool m_respondeCabeca = true;
    int m_baud = 0;
    bool m_tempoReal = false;

    // Line timing (reader thread only).
    std::int64_t m_linhaLivreUs = 0;
    std::int64_t m_chegadaFimUs = 0;

    // Protocol state (reader thread only).
    enum class Estado { Ocioso, AposCabeca, Pacote };
    Estado m_estado = Estado::Ocioso;
    bool m_cabecaAntes = false;
    QByteArray m_pacote;
    bool m_emUpload = false;
    int m_pedidos = 0;

    mutable std::mutex m_mutex;
    ConteudoLeitor m_conteudo;
    std::vector<FalhaRoteiro> m_falhas;
    std::vector<ComandoRecebido> m_comandos;
    std::map<char, int> m_contagens;
    std::vector<QByteArray> m_blocos;
    std::map<char, std::uint8_t> m_valoresM;
    int m_uploads = 0;
    QByteArray m_recebidos;
    bool m_apagado = false;
};

} // namespace bovanta::simulador
