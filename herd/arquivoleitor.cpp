#include "herd/arquivoleitor.h"

#include "companions/serial/configdispositivo.h"
#include "core/janelas/executar.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/mensagens/mensagens.h"

#include <QDir>
#include <QFile>

namespace bovanta {

namespace {

constexpr qsizetype InicioTag = 12;  // character 13
constexpr qsizetype TamanhoTag = 15;
constexpr unsigned MensagemSemArquivo = 70;
constexpr unsigned MensagemLeituraNaoGravada = 991;

// The record file of the folder, whatever the case of its name; empty when none.
QString arquivoDados(const QString &pasta)
{
    return serial::acharArquivoSemCaixa(pasta, QString::fromLatin1(ArquivoDadosLeitor));
}

} // namespace

QString FiltroArquivoTag()
{
    return QStringLiteral("Leitor Pradelinko HR-11/HR-12 (*.[tT][aA][gG])");
}

QStringList CodigosArquivoLeitor(const QByteArray &conteudo)
{
    QStringList codigos;
    QString anterior = QStringLiteral("0");
    for (QByteArray linha : conteudo.split('\n')) {
        if (linha.endsWith('\r'))
            linha.chop(1);
        const QString codigo = QString::fromLatin1(linha.mid(InicioTag, TamanhoTag)).trimmed();
        if (codigo != anterior && !codigo.isEmpty())
            codigos << codigo;
        anterior = codigo;
    }
    return codigos;
}

std::optional<QStringList> LerArquivoLeitor(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return CodigosArquivoLeitor(f.readAll());
}

std::optional<QStringList> BaixarCodigosLeitor()
{
    const QString pasta = PastaPrograma;
    // A file of an earlier download would be read as this one's readings
    // when the program reaches no reader.
    for (QString velho = arquivoDados(pasta); !velho.isEmpty(); velho = arquivoDados(pasta)) {
        if (!QFile::remove(velho))
            break;
    }
    QString naoGravado;
    if (!ExecutarCompanheiro(QStringLiteral("Readerpull"), {QString::fromLatin1(ArquivoDadosLeitor)}, {}, &naoGravado))
        return std::nullopt;
    if (!naoGravado.isEmpty()) {
        // The tags stay on the reader: said with the file and the reason.
        MostrarMensagem(false, MensagemLeituraNaoGravada, QLatin1Char(' ') + TextoArquivoEMotivoInformado(naoGravado));
        return std::nullopt;
    }
    const QString arquivo = arquivoDados(pasta);
    const std::optional<QStringList> codigos =
        arquivo.isEmpty() ? std::nullopt : LerArquivoLeitor(arquivo);
    if (!codigos)
        MostrarMensagem(false, MensagemSemArquivo);
    return codigos;
}

} // namespace bovanta
