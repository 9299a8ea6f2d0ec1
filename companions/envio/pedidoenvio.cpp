/*
 * Runs one upload from the request file to the "#OK#" mark, taking the program-specific parts from
 * EtapasEnvio. montar is called once with the decoded lines before the port is opened, and
 * enviarBlocos once with the open port. contagens is called only after the blocks and the end
 * packet went out. Every check that can refuse comes before ConectarLeitor, so a refused request
 * never opens the line. desfecho tells the caller which step stopped, and texto carries what to
 * show.
 */
#include "companions/envio/pedidoenvio.h"

#include "companions/envio/arquivopedido.h"
#include "companions/serial/configdispositivo.h"
#include "companions/serial/portaserial.h"
#include "companions/serial/saidaprograma.h"

#include <QFileInfo>

namespace bovanta {

ResultadoEnvio ExecutarEnvio(const QString &pasta, const serial::ConfigDispositivo &config,
                             const serial::Relogio &relogio, const EtapasEnvio &etapas)
{
    ResultadoEnvio r;
    const QString pedido = ArquivoNaPasta(pasta, etapas.arquivo);
    // A missing file gives the default result: SemPedido with empty text.
    if (!QFileInfo::exists(pedido))
        return r;

    QList<QByteArray> linhasBrutas;
    QString motivo;
    // Dropping an earlier mark first means an already-sent file is sent again and is marked anew
    // only when this run succeeds.
    if (!RemoverOkFinal(pedido, linhasBrutas, &motivo)) {
        // RemoverOkFinal sets a reason only when its write failed, so an empty reason means the
        // read failed.
        if (!motivo.isEmpty()) {
            // Read, but not written back without the earlier mark: nothing is sent.
            r.desfecho = DesfechoEnvio::NaoGravou;
            r.texto = serial::ArquivoEMotivo(pedido, motivo);
            return r;
        }
        r.desfecho = DesfechoEnvio::Recusado;
        r.texto = QStringLiteral("ERRO : ") + etapas.arquivo + QStringLiteral(" não pôde ser lido/no se pudo leer");
        return r;
    }
    QStringList linhas;
    for (const QByteArray &l : linhasBrutas)
        linhas.append(DeCodigoWindows(l));

    const QString erro = etapas.montar(linhas);
    if (!erro.isEmpty()) {
        r.desfecho = DesfechoEnvio::Recusado;
        r.texto = QStringLiteral("ERRO : ") + erro;
        return r;
    }
    const auto cabeca = config.cabeca();
    if (!cabeca) {
        r.desfecho = DesfechoEnvio::Recusado;
        r.texto = QStringLiteral("ERRO : CABECA inválida/inválida");
        return r;
    }
    const auto numeroPorta = config.portaSerial();
    // An absent port number passes; only a number that portaAceita refuses stops here.
    if (numeroPorta && !serial::portaAceita(*numeroPorta)) {
        r.desfecho = DesfechoEnvio::PortaAcimaDoMaximo;
        r.texto = etapas.textoPortaMaxima;
        return r;
    }

    serial::PortaSerial porta(relogio);
    if (!serial::ConectarLeitor(porta, config)) {
        r.desfecho = DesfechoEnvio::PortaNaoAbriu;
        return r;
    }

    // The end packet is written only when the reader asked for every block, and the count packets
    // only when the end packet was written.
    const bool pedidosOk = etapas.enviarBlocos(porta, *cabeca);
    if (pedidosOk && EnviarFimUpload(porta)) {
        for (const QByteArray &pacote : etapas.contagens())
            porta.enviarComando(pacote, *cabeca);
        porta.esperarSaida();
        // The fault is checked after the output has drained, so a fault while the counts go out
        // still gives SemResposta and no mark. Unlike the branch below, this SemResposta carries
        // no text.
        if (porta.falhaDeLinha()) {
            r.desfecho = DesfechoEnvio::SemResposta;
        } else if (MarcarEnviado(pedido, &motivo)) {
            r.desfecho = DesfechoEnvio::Enviado;
        } else {
            // The reader took it all: the fault is the disk's, not the line's.
            r.desfecho = DesfechoEnvio::NaoGravou;
            r.texto = serial::ArquivoEMotivo(pedido, motivo);
        }
    } else {
        r.desfecho = DesfechoEnvio::SemResposta;
        r.texto = QStringLiteral("Sem resposta/Sem respuesta");
    }
    // Reached on every path after the port opened, so the reader is disconnected whatever the
    // outcome.
    serial::DesconectarLeitor(porta);
    return r;
}

} // namespace bovanta
