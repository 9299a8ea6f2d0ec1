#pragma once
// The paced upload shared by the two upload programs: after the begin
// packet the reader asks for each block with '+', and once more after the
// last block; then the end packet and the counts follow.
#include "companions/serial/portaserial.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

namespace bovanta {

enum class DesfechoEnvio {
    SemPedido,          // no request file: nothing happens
    Recusado,           // the request cannot be sent as it stands (texto says why)
    PortaAcimaDoMaximo, // port number of 100 or more: nothing is sent
    PortaNaoAbriu,
    SemResposta,        // the reader stopped asking for blocks
    Enviado,            // everything went out; "#OK#" added
    NaoGravou,          // the request file could not be written back (its "#OK#"
                        // above all): texto is "<file>: <reason>"
};

struct ResultadoEnvio
{
    DesfechoEnvio desfecho = DesfechoEnvio::SemPedido;
    QString texto;      // what the window shows at the end
};


// Sends the begin packet with the handshake, then each block as soon as the
// reader's '+' for it arrives. Stops at once, writing nothing more, when a
// '+' does not come within the answer limit or a block cannot be written.
// aposBloco(n) runs after the n-th block (from 1) went out. True when the
// reader asked once more after the last block.
bool EnviarBlocosPausados(serial::PortaSerial &porta, std::uint8_t cabeca, const QByteArray &pacoteInicio,
                          const QList<QByteArray> &blocos, const std::function<void(int)> &aposBloco);

// The end-of-upload packet 02 AA, written without the handshake.
bool EnviarFimUpload(serial::PortaSerial &porta);

// The packet that sets reader value c to v: 06 4D c 00 00 v.
QByteArray PacoteValor(char c, std::uint8_t v);

// An upload block: its length byte (counting itself) and the bytes.
QByteArray BlocoUpload(const QByteArray &bytes);

} // namespace bovanta
