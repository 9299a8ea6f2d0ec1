/*
 * Finds the program folder, runs the single-copy start and provides the companion window.
 * PastaAntesDaAplicacao works only from argv, the environment and the file system, because it runs
 * before any QCoreApplication exists. RodarCopiaUnica uses it to pick the folder, takes the
 * folder's lock for the program, and runs the body only when RecusaCopiaUnica gives no exit code.
 * JanelaCompanheira builds its widgets in the constructor. mostrarCentrada must come after the
 * content is set, since it freezes the size the layout asks for at that moment.
 */
#include "companions/envio/programa.h"

#include "companions/serial/copiaunica.h"
#include "companions/serial/saidaprograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace bovanta {

static QString ComBarra(const QString &pasta)
{
    // cleanPath uses '/' and drops ".." and any trailing slash, so one '/' is added back:
    // "/a/b/../c" becomes "/a/c/", and "/" stays "/".
    QString p = QDir::cleanPath(QDir(pasta).absolutePath());
    if (!p.endsWith(u'/'))
        p += u'/';
    return p;
}

int RodarCopiaUnica(int argc, char **argv, const QString &programa,
                    const std::function<int(const QString &pasta)> &corpo)
{
    const QString pasta = PastaAntesDaAplicacao(argc, argv);
    // copia stays in scope while corpo runs, which is how the body runs holding the lock.
    serial::CopiaUnica copia(pasta, programa);
    if (const auto fim = serial::RecusaCopiaUnica(copia, pasta, programa))
        return *fim;
    return corpo(pasta);
}

QString PastaAntesDaAplicacao(int argc, char **argv)
{
    // The first --pasta= argument wins; the folder is its text after the eight-character prefix.
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--pasta=")))
            return ComBarra(a.mid(8));
    }
    const QString doAmbiente = qEnvironmentVariable("BOVANTA_PASTA");
    if (!doAmbiente.isEmpty())
        return ComBarra(doAmbiente);
    // On Linux /proc/self/exe links to the running executable. Elsewhere the target is empty and
    // argv[0] is used, which may be relative to the current directory.
    const QString executavel = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!executavel.isEmpty())
        return ComBarra(QFileInfo(executavel).absolutePath());
    return ComBarra(QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "")).absolutePath());
}

bool HaTela()
{
    // Any one of the three variables being non-empty counts, so QT_QPA_PLATFORM=offscreen counts
    // as a screen too.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

JanelaCompanheira::JanelaCompanheira(const QString &classe, const QString &titulo,
                                     const QString &observacaoInicial, bool comProgresso)
{
    setObjectName(classe);
    setWindowTitle(titulo);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    // Without a progress bar pbENV stays null, which progresso checks.
    if (comProgresso) {
        pbENV = new QProgressBar(this);
        pbENV->setObjectName(QStringLiteral("pbENV"));
        pbENV->setTextVisible(false);
        pbENV->setValue(0);
        layout->addWidget(pbENV);
    }
    lbOBS = new QLabel(observacaoInicial, this);
    lbOBS->setObjectName(QStringLiteral("lbOBS"));
    QFont negrito = lbOBS->font();
    negrito.setBold(true);
    lbOBS->setFont(negrito);
    layout->addWidget(lbOBS);
    setMinimumWidth(360);
}

void JanelaCompanheira::observacao(const QString &texto, bool erro)
{
    lbOBS->setText(texto);
    QPalette p = lbOBS->palette();
    // The normal colour comes from the dialog's palette, not the label's, so an earlier red is
    // undone.
    p.setColor(QPalette::WindowText, erro ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    lbOBS->setPalette(p);
}

void JanelaCompanheira::progresso(int posicao, int maximo)
{
    if (!pbENV)
        return;
    // The maximum is set before the value, so a position within the new maximum is accepted even
    // when it lies beyond the old one.
    pbENV->setMaximum(maximo);
    pbENV->setValue(posicao);
}

void JanelaCompanheira::processarEventos()
{
    QCoreApplication::processEvents();
}

void JanelaCompanheira::mostrarCentrada()
{
    adjustSize();
    // setFixedSize freezes the size adjustSize computed, and that keeps the border fixed.
    setFixedSize(size());
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    show();
    // One round of events lets the window paint before the caller's work holds the event loop.
    QCoreApplication::processEvents();
}

} // namespace bovanta
