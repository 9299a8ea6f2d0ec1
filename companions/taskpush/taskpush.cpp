#include "taskpush.h"

#include "arquivopedido.h"
#include "configdispositivo.h"
#include "envioblocos.h"
#include "portaserial.h"
#include "tabelatarefas.h"

#include <QFileInfo>

namespace bovanta {

QString TextoPortaMaximaTaskpush()
{
    return QStringLiteral("ERRO : Porta/Puerta serial : máximo COM99");
}

ResultadoEnvio ExecutarTaskpush(const QString &pasta, const serial::ConfigDispositivo &config,
                                const serial::Relogio &relogio, PainelPrograma *painel)
{
    ResultadoEnvio r;
    const QString pedido = ArquivoNaPasta(pasta, QStringLiteral("eventos.txt"));
    if (!QFileInfo::exists(pedido))
        return r;

    QList<QByteArray> linhasBrutas;
    if (!RemoverOkFinal(pedido, linhasBrutas)) {
        r.desfecho = DesfechoEnvio::Recusado;
        r.texto = QStringLiteral("ERRO : eventos.txt não pôde ser lido/no se pudo leer");
        return r;
    }
    QStringList linhas;
    for (const QByteArray &l : linhasBrutas)
        linhas.append(DeCodigoWindows(l));

    const TabelaTarefas tabela = MontarTabelaTarefas(linhas, config.iso());
    if (!tabela.erro.isEmpty()) {
        r.desfecho = DesfechoEnvio::Recusado;
        r.texto = QStringLiteral("ERRO : ") + tabela.erro;
        return r;
    }
    const auto cabeca = config.cabeca();
    if (!cabeca) {
        r.desfecho = DesfechoEnvio::Recusado;
        r.texto = QStringLiteral("ERRO : CABECA inválida/inválida");
        return r;
    }
    const auto numeroPorta = config.portaSerial();
    if (numeroPorta && !serial::portaAceita(*numeroPorta)) {
        r.desfecho = DesfechoEnvio::PortaAcimaDoMaximo;
        r.texto = TextoPortaMaximaTaskpush();
        return r;
    }

    serial::PortaSerial porta(relogio);
    if (!serial::ConectarLeitor(porta, config)) {
        r.desfecho = DesfechoEnvio::PortaNaoAbriu;
        return r;
    }

    QList<QByteArray> blocos;
    for (const QString &texto : tabela.textos) {
        const QByteArray registro = RegistroTarefa(texto);
        for (int b = 0; b < 5; ++b)
            blocos.append(BlocoUpload(registro.mid(b * 8, 8)));
    }
    const int total = int(tabela.textos.size());
    if (painel)
        painel->progresso(0, total);
    const bool pedidosOk = EnviarBlocosPausados(
        porta, *cabeca, QByteArray::fromHex("0542000006"), blocos, [&](int enviados) {
            if (painel && enviados % 5 == 0) {
                painel->progresso(enviados / 5, total);
                painel->processarEventos();
            }
        });
    if (pedidosOk && EnviarFimUpload(porta)) {
        porta.enviarComando(PacoteValor('b', std::uint8_t(total)), *cabeca);
        porta.esperarSaida();
        if (!porta.falhaDeLinha() && MarcarEnviado(pedido)) {
            r.desfecho = DesfechoEnvio::Enviado;
        } else {
            r.desfecho = DesfechoEnvio::SemResposta;
        }
    } else {
        r.desfecho = DesfechoEnvio::SemResposta;
        r.texto = QStringLiteral("Sem resposta/Sem respuesta");
    }
    serial::DesconectarLeitor(porta);
    return r;
}

} // namespace bovanta
