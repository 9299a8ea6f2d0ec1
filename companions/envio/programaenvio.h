#pragma once
// The start-up both upload programs share: the settings decide whether a
// window is shown, the upload runs, and a refusal stays on screen until the
// user closes the window.
#include "companions/envio/envioblocos.h"
#include "companions/envio/programa.h"

#include <QString>
#include <functional>

namespace bovanta {
namespace serial { class ConfigDispositivo; class Relogio; }

using ExecucaoEnvio = std::function<ResultadoEnvio(const QString &pasta, const serial::ConfigDispositivo &config,
                                                   const serial::Relogio &relogio, PainelPrograma *painel)>;

// Runs one upload program from main(); `classe` and `titulo` name its window.
// Returns the program's exit code: 0, or SaidaArquivoNaoGravado when the
// request file could not be written back (the file and the reason on the
// standard error, for the program that started it).
int RodarProgramaEnvio(int &argc, char **argv, const QString &pasta, const QString &classe,
                       const QString &titulo, const ExecucaoEnvio &executar);

} // namespace bovanta
