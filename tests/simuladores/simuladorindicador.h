#pragma once
// A weighing indicator played on the master end of a pseudo-terminal pair, on
// a thread of its own. The program under test opens the slave end (its path
// is caminhoEscravo(); put "COMn=<path>" in the device settings file).
//
// The indicator answers the head byte (protocololeitor.h) and the commands:
//   'A'        frame [03][file count lo][hi]
//   'C'        frame [03][weighing count lo][hi]
//   'B' lo hi  frame [0D][12-byte file record i (from 0)]
//   'D' lo hi  frame [1A][25-byte weighing record i (from 0)]
// Chosen commands can be left unanswered (a silent indicator, or one record).
#include "tests/simuladores/terminalsimulado.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

namespace bovanta::simulador {

// A file record: day, month, hour, minute (decimal numbers, sent as BCD), a
// 4-character name, the index of its first weighing and how many it has.
QByteArray registroArquivoIndicador(int dia, int mes, int hora, int minuto, const QByteArray &nome,
                                    int primeira, int quantidade);
// A weighing record: day, month, hour, minute (sent as BCD), the tag as 15
// characters, the raw weight (weight x 10).
QByteArray registroPesagemIndicador(int dia, int mes, int hora, int minuto, const QByteArray &tag,
                                    unsigned bruto);

struct ConteudoIndicador
{
    std::vector<QByteArray> arquivos;   // 12-byte file records
    std::vector<QByteArray> pesagens;   // 25-byte weighing records
    int contagemArquivos = -1;          // count sent for 'A'; -1: arquivos.size()
    int contagemPesagens = -1;          // count sent for 'C'; -1: pesagens.size()
};

struct ComandoIndicador
{
    char letra = 0;
    int indice = -1;            // record index of 'B' and 'D'
    bool comCabeca = false;     // the head byte came right before it
    std::int64_t instanteUs = 0;// when the packet was complete (steady clock)
};

class SimuladorIndicador : public SimuladorDeTerminal
{
public:
    explicit SimuladorIndicador(ConteudoIndicador conteudo = {});
    ~SimuladorIndicador();

    // Settings; call before iniciar().
    void definirCabeca(std::uint8_t cabeca) { m_cabeca = cabeca; }
    // Leaves every command of a letter unanswered.
    void silenciar(char letra) { m_silenciosos.insert(letra); }
    // Leaves the record request 'B' or 'D' for index i unanswered.
    void silenciarRegistro(char letra, int indice) { m_registrosSilenciosos.insert({letra, indice}); }

    void iniciar();
    void parar();

    std::vector<ComandoIndicador> comandos() const;

private:
    void laco();
    void tratarByte(std::uint8_t b);
    void despachar(const QByteArray &pacote);
    void enviar(const QByteArray &bytes);

    std::uint8_t m_cabeca;
    std::set<char> m_silenciosos;
    std::set<std::pair<char, int>> m_registrosSilenciosos;

    // Protocol state (indicator thread only).
    bool m_cabecaAntes = false;
    QByteArray m_pacote;

    mutable std::mutex m_mutex;
    ConteudoIndicador m_conteudo;
    std::vector<ComandoIndicador> m_comandos;
};

} // namespace bovanta::simulador
