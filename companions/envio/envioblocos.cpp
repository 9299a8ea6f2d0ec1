/*
 * Writes the reader's paced upload over the serial port. EnviarBlocosPausados sends the begin
 * packet with the handshake, then alternates between waiting for the reader's block request and
 * writing the next block. The other helpers build the packets that it and its callers send.
 */
#include "companions/envio/envioblocos.h"

#include "companions/serial/protocololeitor.h"

namespace bovanta {

bool EnviarBlocosPausados(serial::PortaSerial &porta, std::uint8_t cabeca, const QByteArray &pacoteInicio,
                          const QList<QByteArray> &blocos, const std::function<void(int)> &aposBloco)
{
    porta.enviarComando(pacoteInicio, cabeca);
    for (qsizetype i = 0; i < blocos.size(); ++i) {
        if (!porta.aguardarByte(serial::PedidoBloco, serial::LimiteRespostaMs))
            return false;
        if (!porta.escrever(blocos.at(i)))
            return false;
        if (aposBloco)
            aposBloco(int(i + 1));
    }
    // The final wait means N blocks need N+1 requests: for two blocks the reader must ask three
    // times.
    return porta.aguardarByte(serial::PedidoBloco, serial::LimiteRespostaMs);
}

bool EnviarFimUpload(serial::PortaSerial &porta)
{
    return porta.escrever(QByteArray("\x02\xAA", 2));
}

QByteArray PacoteValor(char c, std::uint8_t v)
{
    QByteArray p("\x06\x4D", 2);
    p.append(c);
    p.append('\0');
    p.append('\0');
    p.append(char(v));
    return p;
}

QByteArray BlocoUpload(const QByteArray &bytes)
{
    // The length is one byte that counts itself: three data bytes give 04 followed by those three.
    return char(bytes.size() + 1) + bytes;
}

} // namespace bovanta
