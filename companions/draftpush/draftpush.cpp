/*
 * Uploads the drafting list by filling in the generic upload steps. One step builds the list from
 * the file's lines, one sends each record as an upload block while showing progress on the panel,
 * and one gives the four count packets. All three steps share the ListaAparte captured by
 * reference, so sending and counting read what the build step left in it.
 */
#include "companions/draftpush/draftpush.h"

#include "companions/envio/envioblocos.h"
#include "companions/draftpush/listaaparte.h"
#include "companions/envio/pedidoenvio.h"
#include "companions/serial/portaserial.h"

namespace bovanta {

QString TextoPortaMaximaDraftpush()
{
    return QStringLiteral("ERRO : Porta serial/Puerta serial : máximo COM99");
}

ResultadoEnvio ExecutarDraftpush(const QString &pasta, const serial::ConfigDispositivo &config,
                                 const serial::Relogio &relogio, PainelPrograma *painel)
{
    ListaAparte lista;
    EtapasEnvio etapas;
    etapas.arquivo = QStringLiteral("apartelista.txt");
    etapas.textoPortaMaxima = TextoPortaMaximaDraftpush();
    // A non-empty error text refuses the list; the tests show such a list is refused before any
    // command goes out.
    etapas.montar = [&](const QStringList &linhas) {
        lista = MontarListaAparte(linhas);
        return lista.erro;
    };
    etapas.enviarBlocos = [&](serial::PortaSerial &porta, std::uint8_t cabeca) {
        if (painel) {
            // The progress total is the file's line count (lista.linhas), which includes lines
            // that send nothing.
            painel->progresso(0, lista.linhas);
            painel->processarEventos();
        }
        QList<QByteArray> blocos;
        for (const QString &texto : lista.textos)
            blocos.append(BlocoUpload(RegistroAparte(texto)));
        const bool pedidosOk = EnviarBlocosPausados(
            porta, cabeca, QByteArray::fromHex("0542003006"), blocos, [&](int enviados) {
                if (painel) {
                    painel->observacao(QStringLiteral("%1/%2").arg(enviados).arg(lista.linhas), false);
                    painel->progresso(enviados, lista.linhas);
                    painel->processarEventos();
                }
            });
        if (pedidosOk && painel) {
            painel->observacao(QStringLiteral("Finalizando..."), false);
            painel->processarEventos();
        }
        return pedidosOk;
    };
    etapas.contagens = [&] {
        const int n = int(lista.textos.size());
        // Each count goes out as a low byte and a high byte: 300 records give d=44 and e=1. With
        // at most 1024 records, the high byte stays between 0 and 4.
        return QList<QByteArray>{PacoteValor('d', std::uint8_t(n % 256)), PacoteValor('e', std::uint8_t(n / 256)),
                                 PacoteValor('f', std::uint8_t(lista.segundaMarca % 256)),
                                 PacoteValor('g', std::uint8_t(lista.segundaMarca / 256))};
    };
    return ExecutarEnvio(pasta, config, relogio, etapas);
}

} // namespace bovanta
