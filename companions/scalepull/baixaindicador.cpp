/*
 * Downloads the weighings stored in a scale indicator, on the port named by portaSerial2, into
 * pesagens_balanca.txt, a dated copy under tmp/, and dados.txt. executar checks the settings,
 * opens the port and hands it to baixar. baixar asks for the file count ('A') and the weighing
 * maximum ('C'), then each file header ('B'), and through baixarPesagensArquivo each weighing of
 * that file ('D'). Every path given to gravar is kept in m_gravados, so when any write fails
 * removerGravados deletes every file of this run. m_pesagens grows across files, so each file pass
 * rewrites pesagens_balanca.txt with all weighings so far.
 */
#include "companions/scalepull/baixaindicador.h"

#include "companions/envio/arquivopedido.h"
#include "companions/serial/configdispositivo.h"
#include "companions/scalepull/pesagens.h"
#include "companions/serial/portaserial.h"
#include "companions/serial/protocololeitor.h"
#include "companions/serial/saidaprograma.h"
#include "companions/serial/relogio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bovanta {

namespace {

// Four bytes: 0x04, the letter, then the index low byte and high byte; 'D' with index 300 (0x12C)
// gives 04 44 2C 01.
QByteArray PacoteIndice(char letra, int indice)
{
    QByteArray p;
    p.append('\x04');
    p.append(letra);
    p.append(char(indice & 0xFF));
    p.append(char((indice >> 8) & 0xFF));
    return p;
}

// Each line is converted with ParaCodigoWindows before it is written.
QList<QByteArray> ParaBytes(const QStringList &linhas)
{
    QList<QByteArray> b;
    for (const QString &l : linhas)
        b.append(ParaCodigoWindows(l));
    return b;
}

} // namespace

// m_idioma is 2 when espanhol() is set and 1 otherwise, and it chooses the language of every
// TextoIndicador text.
BaixaIndicador::BaixaIndicador(const QString &pasta, const serial::ConfigDispositivo &config,
                               const serial::Relogio &relogio, PainelIndicador *painel)
    : m_pasta(pasta), m_config(config), m_relogio(relogio), m_painel(painel),
      m_idioma(config.espanhol() ? 2 : 1), m_precisao(config.precisao())
{
}

ResultadoIndicador BaixaIndicador::executar()
{
    ResultadoIndicador r;
    const auto cabeca = m_config.cabeca();
    const auto baud = m_config.baud();
    // A missing head or baud refuses before any port is created. When both are missing, the text
    // names the head.
    if (!cabeca || !baud) {
        r.desfecho = DesfechoIndicador::Recusado;
        r.texto = !cabeca ? QStringLiteral("CABECA inválida/inválida") : QStringLiteral("BAUD inválido/inválido");
        return r;
    }
    serial::PortaSerial porta(m_relogio);
    const QString dispositivo = m_config.caminhoPorta(m_config.portaSerial2());
    bool aberta = false;
    // Up to TentativasAbertura attempts. An empty device path fails each attempt without calling
    // abrir.
    for (int tentativa = 0; tentativa < serial::TentativasAbertura && !aberta; ++tentativa)
        aberta = !dispositivo.isEmpty() && porta.abrir(dispositivo, *baud) == serial::PortaSerial::Aberta;
    if (!aberta) {
        r.desfecho = DesfechoIndicador::PortaNaoAbriu;
        r.texto = TextoIndicador(7, m_idioma);
        return r;
    }
    // Cleared before the download, so a failure removes only the paths written in this run.
    m_gravados.clear();
    const bool gravou = baixar(porta, *cabeca, r);
    porta.fechar();
    // On this path r.texto already holds the file and the reason, set by gravar.
    if (!gravou) {
        removerGravados();
        r.desfecho = DesfechoIndicador::NaoGravou;
        return r;
    }
    r.desfecho = DesfechoIndicador::Concluido;
    return r;
}

// The path is recorded before the write is tried, so a later failure removes it too. A path given
// twice is kept once.
bool BaixaIndicador::gravar(const QString &caminho, const QStringList &linhas, ResultadoIndicador &r)
{
    QString motivo;
    if (!m_gravados.contains(caminho))
        m_gravados.append(caminho);
    if (GravarLinhasArquivo(caminho, ParaBytes(linhas), &motivo))
        return true;
    r.texto = serial::ArquivoEMotivo(caminho, motivo);
    return false;
}

void BaixaIndicador::removerGravados()
{
    for (const QString &caminho : std::as_const(m_gravados))
        QFile::remove(caminho);
    m_gravados.clear();
}

bool BaixaIndicador::baixar(serial::PortaSerial &porta, std::uint8_t cabeca, ResultadoIndicador &r)
{
    const QDir pasta(m_pasta);
    // The old files go first and an empty pesagens_balanca.txt is written. A run that finds no
    // weighing then leaves an empty file, and a failure of that first write returns before any
    // request is sent.
    RemoverArquivoSemCaixa(m_pasta, QStringLiteral("dados.txt"));
    RemoverArquivoSemCaixa(m_pasta, QStringLiteral("pesagens_balanca.txt"));
    m_pesagens.clear();
    if (!gravar(pasta.filePath(QStringLiteral("pesagens_balanca.txt")), {}, r))
        return false;

    // The indicator needs this pause before the first request.
    m_relogio.dormir(3000);
    serial::Quadro q;
    int arquivos = 0;
    // Counts are two payload bytes, low byte first: 05 01 gives 5 + 256 = 261. With no reply the
    // count is 0, nothing more is asked, and the run still ends as Concluido.
    if (porta.comandoComResposta(QByteArray("\x02\x41", 2), cabeca, q, serial::LimiteRespostaLongoMs))
        arquivos = q.payload(0) + 256 * q.payload(1);
    r.arquivos = arquivos;
    // Without a reply the maximum is 0; it is used only for the panel.
    if (porta.comandoComResposta(QByteArray("\x02\x43", 2), cabeca, q, serial::LimiteRespostaLongoMs))
        m_maximoPesagens = q.payload(0) + 256 * q.payload(1);
    else
        m_maximoPesagens = 0;
    m_posicaoPesagens = 0;
    if (m_painel) {
        m_painel->arquivos(0, arquivos, TextoIndicador(2, m_idioma));
        m_painel->pesagens(0, m_maximoPesagens, TextoIndicador(3, m_idioma));
    }

    // A header that does not arrive or does not decode skips its weighings, and the loop goes on
    // with the next file.
    for (int i = 0; i < arquivos; ++i) {
        std::optional<RegistroArquivoIndicador> arquivo;
        if (porta.comandoComResposta(PacoteIndice('B', i), cabeca, q, serial::LimiteRespostaLongoMs))
            arquivo = DecodificarArquivo(q.payloadBytes());
        if (m_painel) {
            m_painel->arquivos(i + 1, arquivos,
                               TextoIndicador(2, m_idioma) + QStringLiteral("  %1/%2").arg(i + 1).arg(arquivos));
            m_painel->processarEventos();
        }
        // A file header that does not arrive tells nothing about its weighings.
        if (arquivo && !baixarPesagensArquivo(porta, cabeca, arquivo->primeira, arquivo->quantidade, r))
            return false;
    }
    return true;
}

bool BaixaIndicador::baixarPesagensArquivo(serial::PortaSerial &porta, std::uint8_t cabeca, int primeira,
                                          int quantidade, ResultadoIndicador &r)
{
    const QDir pasta(m_pasta);
    // dados.txt is read back on each file pass, so new lines follow those written for earlier
    // files; a file that cannot be read counts as empty.
    const QString caminhoDados = ArquivoNaPasta(m_pasta, QStringLiteral("dados.txt"));
    QStringList dados;
    QList<QByteArray> existentes;
    if (QFileInfo::exists(caminhoDados) && LerLinhasArquivo(caminhoDados, existentes)) {
        for (const QByteArray &l : existentes)
            dados.append(DeCodigoWindows(l));
    }

    serial::Quadro q;
    // The index is sent as 16 bits, so it stops at 0xFFFF; a first index of 65530 with quantity 10
    // asks only 65530 to 65535.
    for (int indice = primeira; indice < primeira + quantidade && indice <= 0xFFFF; ++indice) {
        m_relogio.dormir(500);
        // An unanswered weighing is skipped and does not fail the download.
        if (!porta.comandoComResposta(PacoteIndice('D', indice), cabeca, q, serial::LimiteRespostaLongoMs))
            continue;
        // A weighing without weight, or whose date or time do not decode,
        // carries no usable data.
        const auto pesagem = DecodificarPesagem(q.payloadBytes());
        if (!pesagem || pesagem->bruto == 0)
            continue;
        // Counts only the weighings kept, across all files, against m_maximoPesagens.
        ++m_posicaoPesagens;
        if (m_painel) {
            m_painel->pesagens(m_posicaoPesagens, m_maximoPesagens,
                               TextoIndicador(6, m_idioma)
                                   + QStringLiteral("%1/%2").arg(m_posicaoPesagens).arg(m_maximoPesagens));
            m_painel->processarEventos();
        }
        m_pesagens.append(pesagem->linhaPesagens(m_precisao));
        dados += pesagem->linhasDados(m_precisao);
        ++r.pesagens;
    }

    if (!gravar(pasta.filePath(QStringLiteral("pesagens_balanca.txt")), m_pesagens, r))
        return false;
    // The result of mkpath is not checked; a missing folder shows up as a failed write in gravar.
    pasta.mkpath(QStringLiteral("tmp"));
    if (!gravar(pasta.filePath(QStringLiteral("tmp/") + NomeCopiaDatada(agora())), m_pesagens, r))
        return false;
    // dados.txt is written only when it has lines. With none it is neither written nor recorded
    // for removal.
    return dados.isEmpty() || gravar(caminhoDados, dados, r);
}

} // namespace bovanta
