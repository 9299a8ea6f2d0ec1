/*
 * Runs single-command exchanges with the reader. ExecutarComando checks the port number and
 * CABECA, connects, sends one packet and waits for one framed answer. It then passes the result to
 * a callback while the port is still open, and disconnects afterwards. CapturarTag,
 * ConsultarIdLeitor and ApagarMemoriaLeitor each supply a packet, a limit and a callback that does
 * their work on the answer, so file writes and pauses happen before the line closes. The Texto
 * functions give each program's refusal text for a port above the maximum.
 */
#include "companions/leitorsimples/leitorsimples.h"

#include "companions/envio/arquivopedido.h"
#include "companions/serial/configdispositivo.h"
#include "companions/serial/protocololeitor.h"
#include "companions/serial/relogio.h"
#include "companions/serial/saidaprograma.h"
#include "companions/leitorsimples/textotag.h"

#include <QDir>
#include <QFileInfo>

namespace bovanta {

QString TextoPortaMaximaTagsnap()
{
    return QStringLiteral("ERRO : Puerta serial : máximo COM99");
}

QString TextoPortaMaximaSonda()
{
    return QStringLiteral("ERRO : Porta serial/Puerta serial : máximo COM99");
}

QString TextoPortaMaximaApagar()
{
    return QStringLiteral("ERRO : Porta serial/Puerta serial : máximo COM99");
}

ResultadoComando ExecutarComando(const serial::ConfigDispositivo &config, const serial::Relogio &relogio,
                                 const QByteArray &pacote, int limiteMs,
                                 const std::function<void(const ResultadoComando &)> &aoTerminar)
{
    ResultadoComando r;
    const auto numeroPorta = config.portaSerial();
    // The port number is checked before CABECA, unlike in ExecutarEnvio, and PortaAcimaDoMaximo
    // leaves texto empty for the caller to fill.
    if (numeroPorta && !serial::portaAceita(*numeroPorta)) {
        r.desfecho = DesfechoComando::PortaAcimaDoMaximo;
        return r;
    }
    const auto cabeca = config.cabeca();
    if (!cabeca) {
        r.desfecho = DesfechoComando::Recusado;
        r.texto = QStringLiteral("ERRO : CABECA inválida/inválida");
        return r;
    }
    serial::PortaSerial porta(relogio);
    if (!serial::ConectarLeitor(porta, config)) {
        r.desfecho = DesfechoComando::PortaNaoAbriu;
        return r;
    }
    // comandoComResposta fills r.quadro; callers read the frame only when the outcome is
    // Respondeu.
    r.desfecho = porta.comandoComResposta(pacote, *cabeca, r.quadro, limiteMs) ? DesfechoComando::Respondeu
                                                                                : DesfechoComando::SemResposta;
    // The callback runs for Respondeu and SemResposta alike, never for the early returns above.
    if (aoTerminar)
        aoTerminar(r);
    serial::DesconectarLeitor(porta);
    return r;
}

ResultadoTag CapturarTag(const QString &pasta, const serial::ConfigDispositivo &config,
                         const serial::Relogio &relogio)
{
    ResultadoTag r;
    const auto numeroPorta = config.portaSerial();
    // Checked here as well so that the Tagsnap text is set; ExecutarComando would stop with no
    // text.
    if (numeroPorta && !serial::portaAceita(*numeroPorta)) {
        r.desfecho = DesfechoComando::PortaAcimaDoMaximo;
        r.texto = TextoPortaMaximaTagsnap();
        return r;
    }
    // A missing TAGSNAP value goes to NomeArquivoTag as an empty string, and an empty name is
    // refused before the port opens.
    const QString nome = NomeArquivoTag(config.valor(QStringLiteral("TAGSNAP")).value_or(QString()));
    if (nome.isEmpty()) {
        r.desfecho = DesfechoComando::Recusado;
        r.texto = QStringLiteral("ERRO : TAGSNAP deve ser um nome de arquivo/debe ser un nombre de archivo");
        return r;
    }
    const bool iso = config.iso();
    const bool acumular = config.acumular();
    const QString caminho = ArquivoNaPasta(pasta, nome);
    bool gravou = false;
    const ResultadoComando c = ExecutarComando(
        config, relogio, QByteArray("\x02\x43", 2), serial::LimiteRespostaLongoMs,
        [&](const ResultadoComando &res) {
            // On SemResposta carga stays empty and the file is still written, so
            // TextoTagDaResposta decides the text for no answer.
            std::optional<QByteArray> carga;
            if (res.desfecho == DesfechoComando::Respondeu)
                carga = res.quadro.payloadBytes();
            r.texto = TextoTagDaResposta(carga, iso);
            QList<QByteArray> brutas;
            // Earlier lines are read only when accumulating, and a failed read leaves brutas
            // empty. Otherwise the file holds only what LinhasArquivoTag builds from the new text.
            if (acumular && QFileInfo::exists(caminho))
                LerLinhasArquivo(caminho, brutas);
            QStringList antigas;
            for (const QByteArray &b : brutas)
                antigas.append(DeCodigoWindows(b));
            QList<QByteArray> novas;
            for (const QString &l : LinhasArquivoTag(antigas, r.texto, acumular))
                novas.append(ParaCodigoWindows(l));
            QString motivo;
            // The whole file is rewritten through GravarLinhasArquivo, so every line ends in CR
            // LF.
            gravou = GravarLinhasArquivo(caminho, novas, &motivo);
            if (!gravou)
                r.naoGravado = serial::ArquivoEMotivo(caminho, motivo);
        });
    r.desfecho = c.desfecho;
    // Here Recusado can only come from the CABECA check, whose text replaces any tag text. For the
    // other outcomes the callback's text stays.
    if (c.desfecho == DesfechoComando::Recusado)
        r.texto = c.texto;
    // arquivo is set only after a successful write; otherwise naoGravado holds the file and
    // reason.
    if (gravou)
        r.arquivo = caminho;
    return r;
}

ResultadoSonda ConsultarIdLeitor(const serial::ConfigDispositivo &config, const serial::Relogio &relogio,
                                 const std::function<void(const QString &)> &aoResponder)
{
    ResultadoSonda r;
    const ResultadoComando c = ExecutarComando(
        config, relogio, QByteArray("\x02\x5A", 2), serial::LimiteRespostaMs,
        [&](const ResultadoComando &res) {
            if (res.desfecho != DesfechoComando::Respondeu)
                return;
            // The identifier is the first eight payload bytes, or fewer when the payload is
            // shorter.
            r.identificador = DeCodigoWindows(res.quadro.payloadBytes().left(8));
            if (aoResponder)
                aoResponder(r.identificador);
            // dormir(500) comes after aoResponder and while the port is still open, before
            // ExecutarComando disconnects.
            relogio.dormir(500);
        });
    r.desfecho = c.desfecho;
    return r;
}

DesfechoComando ApagarMemoriaLeitor(const serial::ConfigDispositivo &config, const serial::Relogio &relogio,
                                    PainelPrograma *painel)
{
    const ResultadoComando c = ExecutarComando(
        config, relogio, QByteArray("\x02\x55", 2), serial::LimiteRespostaMs,
        [&](const ResultadoComando &res) {
            if (res.desfecho != DesfechoComando::Respondeu)
                return;
            if (painel) {
                painel->observacao(QStringLiteral("Dados excluídos/Datos extinguidos..."), false);
                painel->processarEventos();
            }
            relogio.dormir(1500);
        });
    // PortaAcimaDoMaximo is not in this list, so it gets no error text or pause here and is left
    // to the caller.
    if (c.desfecho == DesfechoComando::PortaNaoAbriu || c.desfecho == DesfechoComando::SemResposta
        || c.desfecho == DesfechoComando::Recusado) {
        if (painel) {
            painel->observacao(QStringLiteral("Erro ao apagar dados/Error al borrar los datos..."), true);
            painel->processarEventos();
        }
        relogio.dormir(1500);
    }
    return c.desfecho;
}

} // namespace bovanta
