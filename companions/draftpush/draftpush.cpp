#include "draftpush.h"

#include "arquivopedido.h"
#include "configdispositivo.h"
#include "envioblocos.h"
#include "listaaparte.h"
#include "portaserial.h"

#include <QFileInfo>

namespace bovanta {

QString TextoPortaMaximaDraftpush()
{
    return QStringLiteral("ERRO : Porta serial/Puerta serial : máximo COM99");
}

ResultadoEnvio ExecutarDraftpush(const QString &pasta, const serial::ConfigDispositivo &config,
                                 const serial::Relogio &relogio, PainelPrograma *painel)
{
    ResultadoEnvio r;
    const QString pedido = ArquivoNaPasta(pasta, QStringLiteral("apartelista.txt"));
    if (!QFileInfo::exists(pedido))
        return r;

    QList<QByteArray> linhasBrutas;
    if (!RemoverOkFinal(pedido, linhasBrutas)) {
        r.desfecho = DesfechoEnvio::Recusado;
        r.texto = QStringLiteral("ERRO : apartelista.txt não pôde ser lido/no se pudo leer");
        return r;
    }
    QStringList linhas;
    for (const QByteArray &l : linhasBrutas)
        linhas.append(DeCodigoWindows(l));

    const ListaAparte lista = MontarListaAparte(linhas);
    if (!lista.erro.isEmpty()) {
        r.desfecho = DesfechoEnvio::Recusado;
        r.texto = QStringLiteral("ERRO : ") + lista.erro;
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
        r.texto = TextoPortaMaximaDraftpush();
        return r;
    }

    serial::PortaSerial porta(relogio);
    if (!serial::ConectarLeitor(porta, config)) {
        r.desfecho = DesfechoEnvio::PortaNaoAbriu;
        return r;
    }

    if (painel) {
        painel->progresso(0, lista.linhas);
        painel->processarEventos();
    }
    QList<QByteArray> blocos;
    for (const QString &texto : lista.textos)
        blocos.append(BlocoUpload(RegistroAparte(texto)));
    const bool pedidosOk = EnviarBlocosPausados(
        porta, *cabeca, QByteArray::fromHex("0542003006"), blocos, [&](int enviados) {
            if (painel) {
                painel->observacao(QStringLiteral("%1/%2").arg(enviados).arg(lista.linhas), false);
                painel->progresso(enviados, lista.linhas);
                painel->processarEventos();
            }
        });
    if (pedidosOk) {
        if (painel) {
            painel->observacao(QStringLiteral("Finalizando..."), false);
            painel->processarEventos();
        }
    }
    if (pedidosOk && EnviarFimUpload(porta)) {
        const int n = int(lista.textos.size());
        porta.enviarComando(PacoteValor('d', std::uint8_t(n % 256)), *cabeca);
        porta.enviarComando(PacoteValor('e', std::uint8_t(n / 256)), *cabeca);
        porta.enviarComando(PacoteValor('f', std::uint8_t(lista.segundaMarca % 256)), *cabeca);
        porta.enviarComando(PacoteValor('g', std::uint8_t(lista.segundaMarca / 256)), *cabeca);
        porta.esperarSaida();
        r.desfecho = (!porta.falhaDeLinha() && MarcarEnviado(pedido)) ? DesfechoEnvio::Enviado
                                                                      : DesfechoEnvio::SemResposta;
    } else {
        r.desfecho = DesfechoEnvio::SemResposta;
        r.texto = QStringLiteral("Sem resposta/Sem respuesta");
    }
    serial::DesconectarLeitor(porta);
    return r;
}

} // namespace bovanta
