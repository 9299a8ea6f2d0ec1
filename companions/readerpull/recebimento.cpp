/*
 * Downloads a reader's event definitions and stored records over a serial port and writes them as
 * CRLF text files in the program folder. ExecutarDownload checks the port number and settings,
 * connects, and hands the port to a Recebedor, which runs ReceberEventos and then
 * ReceberRegistros. Along the way it reports progress and silence through the Acompanhamento and
 * keeps the text of a failed write. The free functions turn raw reader bytes into text fields
 * (padded ids, tags, type names, records lines) and append codes from an optional codes file to
 * event lines.
 */
#include "companions/readerpull/recebimento.h"

#include "core/base/gravacaoarquivo.h"
#include "companions/serial/saidaprograma.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace bovanta::readerpull {

using serial::PortaSerial;
using serial::Quadro;

namespace {

// Decimal, left-padded with zeros to at least largura digits; longer numbers are not cut.
QByteArray zeros(quint64 valor, int largura)
{
    return QByteArray::number(valor).rightJustified(largura, '0');
}

// Big-endian: bytes 01 2C from inicio give 300. inicio+bytes must stay within b.
quint64 numeroBE(const QByteArray &b, int inicio, int bytes)
{
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<std::uint8_t>(b.at(inicio + i));
    return v;
}

// Two upper-case hex digits for one byte.
QByteArray hex2(std::uint8_t b)
{
    return QByteArray(1, static_cast<char>(b)).toHex().toUpper();
}

// The answer file's path: the callers spell the names either way, so an
// existing file of the same name in another case is the one replaced.
QString caminhoResposta(const QString &pasta, const char *nome)
{
    // When no file matches in any case, the name is used as given inside pasta.
    const QString existente = serial::acharArquivoSemCaixa(pasta, QString::fromLatin1(nome));
    return existente.isEmpty() ? QDir(pasta).filePath(QString::fromLatin1(nome)) : existente;
}

} // namespace

// The two-byte number at bytes 1–2 padded to three digits, then the five-byte number at bytes 3–7
// padded to twelve; byte 0 is skipped and a record under eight bytes gives an empty id.
QByteArray FormatarIdEvento(const QByteArray &registro)
{
    if (registro.size() < 8)
        return {};
    return zeros(numeroBE(registro, 1, 2), 3) + zeros(numeroBE(registro, 3, 5), 12);
}

// With iso, the first four hex digits and the next ten are read as numbers (zero when they do not
// parse): 03D600075BCD15 gives 982 and 123456789, so "982000123456789". Otherwise the first ten
// digits are kept as they are.
QByteArray FormatarTag(const QByteArray &hex14, bool iso)
{
    if (!iso)
        return hex14.left(10);
    bool ok1 = false, ok2 = false;
    const quint64 pais = hex14.left(4).toULongLong(&ok1, 16);
    const quint64 id = hex14.mid(4, 10).toULongLong(&ok2, 16);
    return zeros(ok1 ? pais : 0, 3) + zeros(ok2 ? id : 0, 12);
}

// Maps the type byte's two hex digits to a name; no value matches two checks, and any other value
// gives an empty name.
QByteArray NomeTipo(std::uint8_t tipo)
{
    const QByteArray h = hex2(tipo);
    QByteArray nome;
    if (h == "02")
        nome = "NORMAL";
    if (h[0] == '1')
        nome = "DATA";
    if (h[0] == '2')
        nome = "NUMERO";
    if (h[0] == '3')
        nome = "ALFANUM";
    if (h == "03")
        nome = "PESAELE";
    if (h == "4F")
        nome = "SISBOV";
    return nome;
}

// Exact match against six fixed ids; events with these ids are left out of the events file.
bool EventoDeServico(const QByteArray &id)
{
    static const QByteArray servico[] = {"999090000000055", "999090000000056", "999090000000057",
                                         "999090000000058", "999090000000059", "999090000000060"};
    for (const QByteArray &s : servico) {
        if (id == s)
            return true;
    }
    return false;
}

// Payload bytes 0–10 become 22 hex digits: digits 0–3 give the first field joined by '/', 4–7 the
// second joined by ':', and 8–21 the tag. The hex of payload bytes 21 up to recebidos()-2 forms
// tipo, whose second digit picks how many data bytes follow from byte 11.
std::optional<QByteArray> MontarLinhaDados(const Quadro &quadro, bool iso)
{
    QByteArray trabalho;
    for (int k = 0; k <= 10; ++k)
        trabalho += hex2(quadro.payload(k));
    const QByteArray data = trabalho.mid(0, 2) + '/' + trabalho.mid(2, 2);
    const QByteArray hora = trabalho.mid(4, 2) + ':' + trabalho.mid(6, 2);

    QByteArray tipo;
    for (int k = 21; k < quadro.recebidos() - 1; ++k)
        tipo += hex2(quadro.payload(k));
    // For example, tipo starting "13" gives largura 3, "1A" or "10" gives 10, "1F" gives 8 and
    // "03" gives 6; a tipo shorter than two digits falls through to 10.
    const char segundo = tipo.size() >= 2 ? tipo[1] : '\0';
    int largura;
    if (tipo.startsWith("03"))
        largura = 6;
    else if (segundo == 'A' || segundo == '0')
        largura = 10;
    else if (segundo == 'F')
        largura = 8;
    else if (segundo >= '0' && segundo <= '9')
        largura = segundo - '0';
    else
        largura = 10;

    // With 'F' the data bytes are written as hex and the last digit is then dropped; otherwise
    // they are taken as characters, with zero bytes as blanks.
    for (int k = 11; k < 11 + largura; ++k) {
        const std::uint8_t b = quadro.payload(k);
        if (segundo == 'F')
            trabalho += hex2(b);
        else
            trabalho += b == 0 ? ' ' : static_cast<char>(b);
    }
    if (segundo == 'F')
        trabalho.chop(1);
    // Padding keeps tipo from starting before position 32.
    while (trabalho.size() < 32)
        trabalho += ' ';
    trabalho += tipo;

    // A tag whose first eight hex digits are all F gives no line.
    if (trabalho.mid(8, 8) == "FFFFFFFF")
        return std::nullopt;
    // The data field runs from position 22 to four characters before the end, leaving out the last
    // four characters of the appended tipo.
    const QByteArray dados = trabalho.mid(22, trabalho.size() - 4 - 22);
    const QByteArray tag = FormatarTag(trabalho.mid(8, 14), iso);
    return data + ';' + hora + ';' + tag + ';' + dados;
}

// Fixed positions per line: codigo1 is characters 1–3 and codigo2 7–9. Past position 13, nome1
// runs up to the next '"', and nome2 from two characters after the next ';' to two before the
// line's end. Short lines, including the empty piece after a final newline, give empty names,
// which never match in AplicarCodigos.
std::vector<CodigoEvento> LerCodigosEventos(const QByteArray &conteudo)
{
    std::vector<CodigoEvento> codigos;
    for (QByteArray linha : conteudo.split('\n')) {
        if (linha.endsWith('\r'))
            linha.chop(1);
        CodigoEvento c;
        c.codigo1 = linha.mid(1, 3);
        c.codigo2 = linha.mid(7, 3);
        if (linha.size() > 13) {
            const qsizetype aspas = linha.indexOf('"', 13);
            if (aspas >= 0)
                c.nome1 = linha.mid(13, aspas - 13);
            const qsizetype pv = linha.indexOf(';', 13);
            if (pv >= 0) {
                const qsizetype tamanho = linha.size() - pv - 4;
                if (tamanho > 0)
                    c.nome2 = linha.mid(pv + 2, tamanho);
            }
        }
        codigos.push_back(c);
    }
    return codigos;
}

// Each line gets the codes of the first entry whose non-empty name occurs anywhere in it, as
// ";codigo1;codigo2"; lines matching none are left as they are.
void AplicarCodigos(std::vector<QByteArray> &linhas, const std::vector<CodigoEvento> &codigos)
{
    for (QByteArray &l : linhas) {
        for (const CodigoEvento &c : codigos) {
            if ((!c.nome1.isEmpty() && l.contains(c.nome1))
                || (!c.nome2.isEmpty() && l.contains(c.nome2))) {
                l += ';' + c.codigo1 + ';' + c.codigo2;
                break;
            }
        }
    }
}

// Every line, the last included, ends in CRLF; an empty list writes an empty file.
bool GravarLinhas(const QString &caminho, const std::vector<QByteArray> &linhas, QString *erro)
{
    QByteArray dados;
    for (const QByteArray &l : linhas)
        dados += l + "\r\n";
    return GravarArquivo(caminho, dados, erro);
}

// On failure keeps "<path>: <reason>"; a later failing write replaces it.
bool Recebedor::gravar(const char *nome, const std::vector<QByteArray> &linhas)
{
    const QString caminho = caminhoResposta(m_pasta, nome);
    QString motivo;
    if (GravarLinhas(caminho, linhas, &motivo))
        return true;
    m_falhaGravacao = serial::ArquivoEMotivo(caminho, motivo);
    return false;
}

// The port is held by reference and must outlive the Recebedor.
Recebedor::Recebedor(PortaSerial &porta, std::uint8_t cabeca, bool iso, QString pasta,
                     Acompanhamento *acompanhamento)
    : m_porta(porta), m_cabeca(cabeca), m_iso(iso), m_pasta(std::move(pasta)),
      m_acomp(acompanhamento)
{
}

// Silence is reported only to a visible Acompanhamento; the pause, when asked for, comes before
// the message.
void Recebedor::semResposta(bool pausaAntes)
{
    if (!visivel())
        return;
    if (pausaAntes)
        m_porta.relogio().dormir(PausaAntesSemResposta);
    m_acomp->mensagem(QString::fromUtf8(TextoSemResposta), false);
}

bool Recebedor::ReceberEventos()
{
    const auto &relogio = m_porta.relogio();
    m_porta.enviarComando(QByteArray("\x02\x54", 2), m_cabeca);
    std::uint8_t inicio[2] = {};
    bool veio = false;
    const auto t0 = relogio.agoraMs();
    // Polls for the reply's two-byte start until the port closes or LimiteRespostaMs passes; only
    // a line fault adds a 10 ms sleep between tries.
    for (;;) {
        if (m_porta.ler(inicio, 2) == 2) {
            veio = true;
            break;
        }
        if (!m_porta.aberta() || relogio.agoraMs() - t0 > serial::LimiteRespostaMs)
            break;
        if (m_porta.falhaDeLinha())
            relogio.dormir(10);
    }
    // The pause follows the wait whether or not the start came.
    relogio.dormir(PausaAposContagem);
    if (!veio) {
        semResposta(true);
        return false;
    }
    // The count is the start's second byte; 0 and 255 return false with no message and no file
    // written.
    const int total = inicio[1];
    if (total == 255 || total == 0)
        return false; // the reader has no definitions

    std::vector<QByteArray> linhas;
    for (int i = 1; i <= total; ++i) {
        if (visivel())
            m_acomp->item(i, total);
        // Each definition is 41 bytes; a short read ends the step with a message and nothing
        // written.
        QByteArray registro(41, '\0');
        const std::size_t n = m_porta.ler(reinterpret_cast<std::uint8_t *>(registro.data()), 41);
        if (n < 41) {
            semResposta(false);
            return false;
        }
        const QByteArray id = FormatarIdEvento(registro);
        if (!EventoDeServico(id))
            linhas.push_back(id + ';' + registro.mid(11, 30) + ';'
                             + NomeTipo(static_cast<std::uint8_t>(registro[8])));
        relogio.dormir(PausaPorItem);
    }

    // Codes are added only when a codes file is found, in any case of its name, and opens.
    const QString csv = serial::acharArquivoSemCaixa(m_pasta, QString::fromLatin1(ArquivoCodigos));
    if (!csv.isEmpty()) {
        QFile f(csv);
        if (f.open(QIODevice::ReadOnly))
            AplicarCodigos(linhas, LerCodigosEventos(f.readAll()));
    }
    return gravar(ArquivoEventos, linhas);
}

bool Recebedor::ReceberRegistros()
{
    const auto &relogio = m_porta.relogio();
    Quadro q;
    const bool veio = m_porta.comandoComResposta(QByteArray("\x02\x57", 2), m_cabeca, q);
    relogio.dormir(PausaAposContagem);
    if (!veio) {
        semResposta(true);
        return false;
    }
    // Two-byte count, low byte first: 2C 01 gives 300.
    const int total = q.payload(0) + 256 * q.payload(1);
    std::vector<QByteArray> linhas;
    linhas.reserve(static_cast<std::size_t>(total));
    for (int i = 1; i <= total; ++i) {
        if (visivel())
            m_acomp->item(i, total);
        // Each record is requested by its 1-based index, low byte first, after the two command
        // bytes.
        QByteArray g("\x04\x47", 2);
        g.append(static_cast<char>(i & 0xFF));
        g.append(static_cast<char>((i >> 8) & 0xFF));
        // One unanswered request ends the step: no records file is written.
        if (!m_porta.comandoComResposta(g, m_cabeca, q)) {
            semResposta(false);
            return false;
        }
        if (const auto linha = MontarLinhaDados(q, m_iso))
            linhas.push_back(*linha);
        relogio.dormir(PausaPorItem);
    }
    // A count of zero still writes an empty records file.
    return gravar(ArquivoDados, linhas);
}

Desfecho ExecutarDownload(const QString &pasta, const serial::ConfigDispositivo &config,
                          const serial::Relogio &relogio, Acompanhamento *acompanhamento, QString *falha)
{
    // Cleared first, so callers see an empty string for every outcome except NaoGravou.
    if (falha)
        falha->clear();
    const auto mensagem = [&](const QString &texto, bool erro) {
        if (acompanhamento)
            acompanhamento->mensagem(texto, erro);
    };
    const auto porta = config.portaSerial();
    if (porta && !serial::portaAceita(*porta)) {
        mensagem(QString::fromUtf8(TextoErroPorta), true);
        return Desfecho::PortaRecusada;
    }
    const auto cabeca = config.cabeca();
    // The message names the first missing setting, checked in the order CABECA, PORTASERIAL, BAUD.
    if (!cabeca || !porta || !config.baud()) {
        mensagem(QStringLiteral("ERRO : %1").arg(!cabeca ? QStringLiteral("CABECA")
                                                 : !porta ? QStringLiteral("PORTASERIAL")
                                                          : QStringLiteral("BAUD")),
                 true);
        return Desfecho::ConfigInvalida;
    }
    PortaSerial p(relogio);
    // A port that does not open is only logged, not shown through the Acompanhamento.
    if (!serial::ConectarLeitor(p, config)) {
        qWarning("Readerpull: COM%d (%s) did not open", *porta,
                 qPrintable(config.caminhoPorta(*porta)));
        return Desfecho::PortaNaoAbriu;
    }
    Recebedor r(p, *cabeca, config.iso(), pasta, acompanhamento);
    // A file that cannot be written ends the download: the records stay on
    // the reader, and what is left of the disk is not spent on the rest.
    if (r.ReceberEventos() || r.falhaGravacao().isEmpty())
        r.ReceberRegistros();
    serial::DesconectarLeitor(p);
    // Concluido means no file failed to write; it is also returned when the reader never answered.
    if (r.falhaGravacao().isEmpty())
        return Desfecho::Concluido;
    mensagem(r.falhaGravacao(), true);
    if (falha)
        *falha = r.falhaGravacao();
    return Desfecho::NaoGravou;
}

} // namespace bovanta::readerpull
