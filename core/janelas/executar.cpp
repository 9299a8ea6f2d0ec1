#include "core/janelas/executar.h"
#include "core/janelas/desktop.h"
#include "core/base/gravacaoarquivo.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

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
    processo.setWorkingDirectory(QFileInfo(caminho).absolutePath());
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

bool ExecutarEEsperar(const QString &programa, const QStringList &argumentos, QString *naoGravado)
{
    if (!naoGravado)
        return ExecutarEEsperar(programa, argumentos);
    naoGravado->clear();
    const QString caminho = CaminhoPrograma(programa);
    QProcess processo;
    PrepararPrograma(processo, caminho, argumentos, QProcess::ForwardedOutputChannel);
    // Read as it comes, so that a talkative program never waits on a full pipe.
    QByteArray erros;
    QObject::connect(&processo, &QProcess::readyReadStandardError, &processo,
                     [&] { erros += processo.readAllStandardError(); });
    if (!IniciarEEsperar(processo))
        return false;
    erros += processo.readAllStandardError();
    if (processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != SaidaArquivoNaoGravado)
        return true;
    QString ultima;
    for (const QByteArray &linha : erros.split('\n'))
        if (!linha.trimmed().isEmpty())
            ultima = QString::fromLocal8Bit(linha).trimmed();
    const QString prefixo = QFileInfo(caminho).fileName() + QStringLiteral(": ");
    if (ultima.startsWith(prefixo))
        ultima.remove(0, prefixo.size());
    *naoGravado = ultima.isEmpty() ? QDir::toNativeSeparators(caminho) : ultima;
    return true;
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
                         const QStringList &argumentos, QString *naoGravado)
{
    if (naoGravado)
        naoGravado->clear();
    const QDir pasta(PastaPrograma);
    for (const QString &arquivo : arquivosResposta)
        QFile::remove(pasta.absoluteFilePath(arquivo));

    const QString caminho = CaminhoPrograma(programa);
    const QFileInfo info(caminho);
    const bool iniciou = info.isFile() && info.isExecutable() && ExecutarEEsperar(caminho, argumentos, naoGravado);
    if (!iniciou)
        Desktop().mostrarTexto(TextoIdioma(928) + QLatin1Char('\n') + QDir::toNativeSeparators(caminho));
    return iniciou;
}

void AbrirPaginaWeb(const QString &endereco)
{
    Desktop().abrirUrl(QUrl(QLatin1String("http://") + endereco, QUrl::TolerantMode));
}

} // namespace bovanta
