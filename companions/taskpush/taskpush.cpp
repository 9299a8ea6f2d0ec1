/*
 * Plugs the task table into the generic upload steps. montar builds the table and returns its
 * error. enviarBlocos sends each record as five eight-byte blocks after a fixed header packet, and
 * contagens sends the record count. The lambdas share tabela by reference, so the sending steps
 * see rows only after montar has run.
 */
#include "companions/taskpush/taskpush.h"

#include "companions/serial/configdispositivo.h"
#include "companions/envio/envioblocos.h"
#include "companions/envio/pedidoenvio.h"
#include "companions/serial/portaserial.h"
#include "companions/taskpush/tabelatarefas.h"

namespace bovanta {

QString TextoPortaMaximaTaskpush()
{
    return QStringLiteral("ERRO : Porta/Puerta serial : máximo COM99");
}

ResultadoEnvio ExecutarTaskpush(const QString &pasta, const serial::ConfigDispositivo &config,
                                const serial::Relogio &relogio, PainelPrograma *painel)
{
    TabelaTarefas tabela;
    EtapasEnvio etapas;
    etapas.arquivo = QStringLiteral("eventos.txt");
    etapas.textoPortaMaxima = TextoPortaMaximaTaskpush();
    etapas.montar = [&](const QStringList &linhas) {
        tabela = MontarTabelaTarefas(linhas, config.iso());
        return tabela.erro;
    };
    etapas.enviarBlocos = [&](serial::PortaSerial &porta, std::uint8_t cabeca) {
        QList<QByteArray> blocos;
        for (const QString &texto : tabela.textos) {
            const QByteArray registro = RegistroTarefa(texto);
            for (int b = 0; b < 5; ++b)
                blocos.append(BlocoUpload(registro.mid(b * 8, 8)));
        }
        const int total = int(tabela.textos.size());
        if (painel)
            painel->progresso(0, total);
        return EnviarBlocosPausados(porta, cabeca, QByteArray::fromHex("0542000006"), blocos, [&](int enviados) {
            // Five blocks make one record, so with 13 records the panel moves once per record and
            // reaches 13/13 after block 65.
            if (painel && enviados % 5 == 0) {
                painel->progresso(enviados / 5, total);
                painel->processarEventos();
            }
        });
    };
    etapas.contagens = [&] {
        // The count fits in one byte because MontarTabelaTarefas refuses tables above 255.
        return QList<QByteArray>{PacoteValor('b', std::uint8_t(tabela.textos.size()))};
    };
    return ExecutarEnvio(pasta, config, relogio, etapas);
}

} // namespace bovanta
