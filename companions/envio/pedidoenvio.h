#pragma once
// The course both upload programs follow: read the request file (dropping an
// earlier "#OK#"), build what goes out, check the reader's address and port,
// open the port, send the blocks, close with the end packet and the counts,
// and add "#OK#" when the reader took all of it. Each program supplies the
// steps that differ.
#include "companions/envio/envioblocos.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace bovanta {
namespace serial { class ConfigDispositivo; class PortaSerial; class Relogio; }

struct EtapasEnvio
{
    QString arquivo;            // the request file's name in the program folder
    QString textoPortaMaxima;   // shown when the port number is too high
    // Builds what goes out from the file's lines; the error text, or empty.
    std::function<QString(const QStringList &linhas)> montar;
    // Sends the blocks once the port is open; true when the reader asked for all.
    std::function<bool(serial::PortaSerial &porta, std::uint8_t cabeca)> enviarBlocos;
    // The packets that follow the end packet.
    std::function<QList<QByteArray>()> contagens;
};

ResultadoEnvio ExecutarEnvio(const QString &pasta, const serial::ConfigDispositivo &config,
                             const serial::Relogio &relogio, const EtapasEnvio &etapas);

} // namespace bovanta
