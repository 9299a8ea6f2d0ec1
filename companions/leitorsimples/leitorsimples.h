#pragma once
// The shared core of the three one-command reader programs: Tagsnap reads
// the tag the reader holds now ('C'), Readerprobe asks for the reader's
// identifier ('Z') and Readerwipe erases the stored records ('U').
#include "companions/serial/portaserial.h"
#include "companions/envio/programa.h"

#include <QString>
#include <functional>

namespace bovanta {
namespace serial { class ConfigDispositivo; class Relogio; }

enum class DesfechoComando {
    PortaAcimaDoMaximo, // port number of 100 or more: nothing sent
    Recusado,           // a setting makes the job impossible (texto says why)
    PortaNaoAbriu,
    SemResposta,        // no complete frame within the limit
    Respondeu,
};

struct ResultadoComando
{
    DesfechoComando desfecho = DesfechoComando::PortaNaoAbriu;
    serial::Quadro quadro;
    QString texto;
};

// Connects, sends the command, waits up to limiteMs for a frame and, while
// the port is still open, runs aoTerminar with the outcome; then disconnects.
ResultadoComando ExecutarComando(const serial::ConfigDispositivo &config, const serial::Relogio &relogio,
                                 const QByteArray &pacote, int limiteMs,
                                 const std::function<void(const ResultadoComando &)> &aoTerminar = {});

// Tagsnap: writes the tag text to the tag file in `pasta`. The file is left
// alone when the port cannot be opened or is refused.
struct ResultadoTag
{
    DesfechoComando desfecho = DesfechoComando::PortaNaoAbriu;
    QString texto;        // the line written, or the refusal's text
    QString arquivo;      // the tag file's path when written
    // The tag was read but its file could not be written: "<file>: <reason>"
    // (serial::ArquivoEMotivo), for the program's end.
    QString naoGravado;
};
ResultadoTag CapturarTag(const QString &pasta, const serial::ConfigDispositivo &config,
                         const serial::Relogio &relogio);

// Readerprobe: the reader's identifier (first 8 payload bytes) on success.
struct ResultadoSonda
{
    DesfechoComando desfecho = DesfechoComando::PortaNaoAbriu;
    QString identificador;
};
ResultadoSonda ConsultarIdLeitor(const serial::ConfigDispositivo &config, const serial::Relogio &relogio,
                                 const std::function<void(const QString &)> &aoResponder = {});

// Readerwipe: true when the reader answered the erase command.
DesfechoComando ApagarMemoriaLeitor(const serial::ConfigDispositivo &config, const serial::Relogio &relogio,
                                    PainelPrograma *painel);

// The texts of the three programs.
QString TextoPortaMaximaTagsnap();
QString TextoPortaMaximaSonda();
QString TextoPortaMaximaApagar();

} // namespace bovanta
