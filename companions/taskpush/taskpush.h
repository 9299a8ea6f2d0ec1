#pragma once
// Taskpush's whole job: reads "eventos.txt", uploads the task table to the
// reader and, when the reader took all of it, adds "#OK#" to the file.
#include "companions/envio/envioblocos.h"
#include "companions/envio/programa.h"

#include <QString>

namespace bovanta {
namespace serial { class ConfigDispositivo; class Relogio; }

// The texts shown when the port number is too high.
QString TextoPortaMaximaTaskpush();

ResultadoEnvio ExecutarTaskpush(const QString &pasta, const serial::ConfigDispositivo &config,
                                const serial::Relogio &relogio, PainelPrograma *painel);

} // namespace bovanta
