#pragma once
// The reader download: the event definitions ('T') into dados_eventos.txt and
// the stored records ('W', 'G') into Dados.txt, in the program folder. Each
// file is written whole or not at all.
#include "companions/serial/configdispositivo.h"
#include "companions/serial/portaserial.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace bovanta::readerpull {

// Texts of the window.
inline constexpr char TextoTitulo[] = "Pradelinko (15.07.2011)";
inline constexpr char TextoAplicacao[] = "Pradelinko";
inline constexpr char TextoErroPorta[] = "ERRO : Porta/Puerta serial : máximo COM99";
inline constexpr char TextoSemResposta[] = "Sem resposta/Sem respuesta";

inline constexpr char ArquivoEventos[] = "dados_eventos.txt";
inline constexpr char ArquivoDados[] = "Dados.txt";
inline constexpr char ArquivoCodigos[] = "eventos.csv";

// Pauses the reader needs (ms).
inline constexpr int PausaAposContagem = 1000;
inline constexpr int PausaPorItem = 150;
inline constexpr int PausaAntesSemResposta = 2000;

// What the download shows while it works; the hidden program shows nothing.
class Acompanhamento
{
public:
    virtual ~Acompanhamento() = default;
    virtual bool visivel() const = 0;
    // Before item numero of total: progress and "Pradelinko (numero/total)".
    virtual void item(int numero, int total) = 0;
    // A status text; erro shows it red and bold.
    virtual void mensagem(const QString &texto, bool erro) = 0;
};

// 15-digit id of a 41-byte event definition: country (bytes 1-2) to 3 digits,
// id (bytes 3-7) to 12 digits.
QByteArray FormatarIdEvento(const QByteArray &registro);
// Tag from 14 hex digits: ISO gives country (4 digits) to 3 decimal digits and
// id (10 digits) to 12; otherwise the first 10 hex digits as they stand.
QByteArray FormatarTag(const QByteArray &hex14, bool iso);
// Name of a task type byte ("NORMAL", "DATA", ...; empty when unknown).
QByteArray NomeTipo(std::uint8_t tipo);
// The reader's service definitions are left out of dados_eventos.txt.
bool EventoDeServico(const QByteArray &id);
// The Dados.txt line of a 'G' reply; nullopt for an empty record (tag bytes all FF).
std::optional<QByteArray> MontarLinhaDados(const serial::Quadro &quadro, bool iso);

// One line of eventos.csv: codes 1 and 2 and the two names it is known by.
struct CodigoEvento
{
    QByteArray codigo1, codigo2, nome1, nome2;
};
std::vector<CodigoEvento> LerCodigosEventos(const QByteArray &conteudo);
// Appends ";" + code 1 + ";" + code 2 to each line that the first matching
// eventos.csv line names.
void AplicarCodigos(std::vector<QByteArray> &linhas, const std::vector<CodigoEvento> &codigos);

// Writes the lines, each ended by CR LF, to a temporary file and renames it
// over caminho; false (and nothing written) on any error, with the reason
// in *erro.
bool GravarLinhas(const QString &caminho, const std::vector<QByteArray> &linhas, QString *erro = nullptr);

class Recebedor
{
public:
    Recebedor(serial::PortaSerial &porta, std::uint8_t cabeca, bool iso, QString pasta,
              Acompanhamento *acompanhamento = nullptr);

    // 'T': true when dados_eventos.txt was written.
    bool ReceberEventos();
    // 'W' then 'G' for each record: true when Dados.txt was written.
    bool ReceberRegistros();
    // The file that could not be written and the reason ("<file>: <reason>");
    // empty while every write worked.
    const QString &falhaGravacao() const { return m_falhaGravacao; }

private:
    bool gravar(const char *nome, const std::vector<QByteArray> &linhas);
    bool visivel() const { return m_acomp && m_acomp->visivel(); }
    void semResposta(bool pausaAntes);

    serial::PortaSerial &m_porta;
    std::uint8_t m_cabeca;
    bool m_iso;
    QString m_pasta;
    Acompanhamento *m_acomp;
    QString m_falhaGravacao;
};

// What ExecutarDownload did.
enum class Desfecho {
    Concluido,        // the port was used (each file tells what was received)
    PortaRecusada,    // port number of 100 or more: nothing sent
    ConfigInvalida,   // CABECA, PORTASERIAL or BAUD not usable: nothing sent
    PortaNaoAbriu,    // the port did not open after four attempts
    NaoGravou,        // a file could not be written: nothing more was asked of the reader
};

// The whole job of the program, the settings already read from pasta. When
// a file cannot be written the download stops there, the reason is shown
// as an error and *falha (when given) receives "<file>: <reason>".
Desfecho ExecutarDownload(const QString &pasta, const serial::ConfigDispositivo &config,
                          const serial::Relogio &relogio, Acompanhamento *acompanhamento,
                          QString *falha = nullptr);

} // namespace bovanta::readerpull
