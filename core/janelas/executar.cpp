#include "core/janelas/executar.h"
#include "core/janelas/desktop.h"
#include "core/base/gravacaoarquivo.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/mensagens/tratadorerros.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

namespace bovanta {

namespace {

// Drops the user's input and window closing while a started program runs, so
// that nothing of the waiting windows acts meanwhile; painting goes on.
class BloqueioEntrada : public QObject
{
public:
    BloqueioEntrada() { QCoreApplication::instance()->installEventFilter(this); }
    ~BloqueioEntrada() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        case QEvent::Close:
            return evento->spontaneous();
        default:
            return false;
        }
    }
};

} // namespace

QString CaminhoPrograma(const QString &programa)
{
    QString caminho = QDir(PastaPrograma).absoluteFilePath(programa);
    if (caminho.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        caminho.chop(4);
    return QDir::cleanPath(caminho);
}

namespace {

// A program of the program folder, started in that folder with nothing on
// its standard input.
void PrepararPrograma(QProcess &processo, const QString &caminho, const QStringList &argumentos,
                      QProcess::ProcessChannelMode canais)
{
    processo.setProgram(caminho);
    processo.setArguments(argumentos);
    const QString pasta = QFileInfo(caminho).absolutePath();
    processo.setWorkingDirectory(pasta);
    // The companion works on the folder it was started from, not on one a
    // folder setting of the caller's own environment names.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("BOVANTA_PASTA"), pasta);
    processo.setProcessEnvironment(ambiente);
    processo.setProcessChannelMode(canais);
    processo.setStandardInputFile(QProcess::nullDevice());
}

} // namespace

bool ExecutarEEsperar(const QString &programa, const QStringList &argumentos)
{
    QProcess processo;
    PrepararPrograma(processo, CaminhoPrograma(programa), argumentos, QProcess::ForwardedChannels);
    return IniciarEEsperar(processo);
}

namespace {

// How a companion program ended: nothing when with status 0; otherwise
// "<file>: <reason>" as it wrote them when it could not write a file of its
// answer, or the program and how it ended, in the user's language.
struct FimPrograma
{
    bool iniciou = false;
    bool arquivoNaoGravado = false;
    QString motivo;
};

FimPrograma executarLendoSaida(const QString &caminho, const QStringList &argumentos)
{
    FimPrograma fim;
    QProcess processo;
    PrepararPrograma(processo, caminho, argumentos, QProcess::ForwardedOutputChannel);
    // Read as it comes, so that a talkative program never waits on a full pipe.
    QByteArray erros;
    QObject::connect(&processo, &QProcess::readyReadStandardError, &processo,
                     [&] { erros += processo.readAllStandardError(); });
    fim.iniciou = IniciarEEsperar(processo);
    if (!fim.iniciou)
        return fim;
    erros += processo.readAllStandardError();
    const bool normal = processo.exitStatus() == QProcess::NormalExit;
    if (normal && processo.exitCode() == 0)
        return fim;
    const QString nome = QFileInfo(caminho).fileName();
    if (normal && processo.exitCode() == SaidaArquivoNaoGravado) {
        QString ultima;
        for (const QByteArray &linha : erros.split('\n'))
            if (!linha.trimmed().isEmpty())
                ultima = QString::fromLocal8Bit(linha).trimmed();
        const QString prefixo = nome + QStringLiteral(": ");
        if (ultima.startsWith(prefixo))
            ultima.remove(0, prefixo.size());
        fim.arquivoNaoGravado = true;
        fim.motivo = ultima.isEmpty() ? QDir::toNativeSeparators(caminho) : ultima;
        return fim;
    }
    fim.motivo = QDir::toNativeSeparators(caminho) + QStringLiteral(": ")
                 + TextoFimInesperado(normal ? processo.exitCode() : -1);
    return fim;
}

} // namespace

QString TextoFimInesperado(int codigo)
{
    if (codigo < 0)
        return TextoIdioma(1478);
    return TextoIdioma(1479).arg(codigo);
}

bool ExecutarEEsperar(const QString &programa, const QStringList &argumentos, QString *motivo)
{
    if (!motivo)
        return ExecutarEEsperar(programa, argumentos);
    const FimPrograma fim = executarLendoSaida(CaminhoPrograma(programa), argumentos);
    *motivo = fim.motivo;
    return fim.iniciou;
}

bool IniciarEEsperar(QProcess &processo)
{
    QEventLoop espera;
    QObject::connect(&processo, &QProcess::finished, &espera, &QEventLoop::quit);
    processo.start();
    if (!processo.waitForStarted(-1))
        return false;
    if (processo.state() != QProcess::NotRunning) {
        BloqueioEntrada bloqueio;
        espera.exec();
    }
    return true;
}

bool ExecutarCompanheiro(const QString &programa, const QStringList &arquivosResposta,
                         const QStringList &argumentos, QString *motivo)
{
    if (motivo)
        motivo->clear();
    const QDir pasta(PastaPrograma);
    for (const QString &arquivo : arquivosResposta)
        QFile::remove(pasta.absoluteFilePath(arquivo));

    const QString caminho = CaminhoPrograma(programa);
    const QFileInfo info(caminho);
    FimPrograma fim;
    if (info.isFile() && info.isExecutable())
        fim = executarLendoSaida(caminho, argumentos);
    if (!fim.iniciou) {
        Desktop().mostrarTexto(TextoIdioma(928) + QLatin1Char('\n') + QDir::toNativeSeparators(caminho));
        return false;
    }
    if (motivo) {
        *motivo = fim.motivo;
        return true;
    }
    if (fim.motivo.isEmpty())
        return true;
    // Nobody else tells the user: said here, in his language.
    QString texto = fim.motivo;
    if (fim.arquivoNaoGravado) {
        const qsizetype separador = fim.motivo.lastIndexOf(QStringLiteral(": "));
        texto = separador > 0 ? TextoArquivoNaoGravado(fim.motivo.left(separador), fim.motivo.mid(separador + 2))
                              : TextoArquivoNaoGravado(fim.motivo, QString());
    }
    MostrarTexto(AcaoErro::CaixaErro, texto);
    return false;
}

void AbrirPaginaWeb(const QString &endereco)
{
    Desktop().abrirUrl(QUrl(QLatin1String("http://") + endereco, QUrl::TolerantMode));
}

} // namespace bovanta
