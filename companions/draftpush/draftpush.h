#pragma once
// Draftpush's whole job: reads "apartelista.txt", uploads the drafting list
// to the reader and, when the reader took all of it, adds "#OK#" to the file.
#include "companions/envio/envioblocos.h"
#include "companions/envio/programa.h"

#include <QString>

namespace bovanta {
namespace serial { class ConfigDispositivo; class Relogio; }

QString TextoPortaMaximaDraftpush();

ResultadoEnvio ExecutarDraftpush(const QString &pasta, const serial::ConfigDispositivo &config,
                                 const serial::Relogio &relogio, PainelPrograma *painel);

} // namespace bovanta
