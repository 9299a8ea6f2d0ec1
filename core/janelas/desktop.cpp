#include "core/janelas/desktop.h"
#include "core/mensagens/tratadorerros.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <utility>

namespace bovanta {

bool ServicosDesktop::abrirUrl(const QUrl &endereco)
{
    return QDesktopServices::openUrl(endereco);
}

void ServicosDesktop::abrirArquivo(const QString &caminho, std::function<void(bool aberto)> resposta)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // QDesktopServices answers true as soon as the desktop's opener has
    // started, even when it then finds no program for the file; the opener's
    // own exit status says whether one took it. The process has no parent:
    // the opener may wait for the viewer it started, and closing the program
    // must not end that viewer.
    auto *abridor = new QProcess;
    abridor->setProgram(QStringLiteral("xdg-open"));
    abridor->setArguments({caminho});
    abridor->setStandardInputFile(QProcess::nullDevice());
    abridor->setStandardOutputFile(QProcess::nullDevice());
    abridor->setStandardErrorFile(QProcess::nullDevice());
    // The first of the three paths answers: the opener's end, a start that
    // failed (which gives no finished signal), or the opener still running
    // when the deadline comes: it found a viewer, and on a desktop whose
    // opener waits for the viewer to close the program must not wait too.
    auto respondido = std::make_shared<bool>(false);
    const auto responder = [respondido, resposta](bool aberto) {
        if (std::exchange(*respondido, true))
            return;
        resposta(aberto);
    };
    QObject::connect(abridor, &QProcess::finished, abridor,
                     [abridor, responder](int codigo, QProcess::ExitStatus estado) {
        abridor->deleteLater();
        responder(estado == QProcess::NormalExit && codigo == 0);
    });
    QObject::connect(abridor, &QProcess::errorOccurred, abridor, [abridor, responder](QProcess::ProcessError erro) {
        if (erro != QProcess::FailedToStart)
            return;
        abridor->deleteLater();
        responder(false);
    });
    QTimer::singleShot(m_prazoVisualizador, abridor, [abridor, responder] {
        if (abridor->state() == QProcess::Running)
            responder(true);
    });
    abridor->start();
#else
    resposta(QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)));
#endif
}

void ServicosDesktop::mostrarTexto(const QString &texto)
{
    MostrarTextoEmCaixa(AcaoErro::TextoSimples, texto);
}

bool ServicosDesktop::perguntar(const QString &texto)
{
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Bovanta"), texto,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

QString ServicosDesktop::arquivoParaGravar(QWidget *pai, const QString &titulo, const QString &filtro,
                                           const QString &sufixo)
{
    QFileDialog dialogo(pai, titulo, QString(), filtro);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setDefaultSuffix(sufixo);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return QString();
    return dialogo.selectedFiles().constFirst();
}

static std::shared_ptr<ServicosDesktop> &servicos()
{
    static std::shared_ptr<ServicosDesktop> atual = std::make_shared<ServicosDesktop>();
    return atual;
}

ServicosDesktop &Desktop()
{
    return *servicos();
}

std::shared_ptr<ServicosDesktop> InstalarServicosDesktop(std::shared_ptr<ServicosDesktop> novos)
{
    auto anterior = servicos();
    servicos() = novos ? std::move(novos) : std::make_shared<ServicosDesktop>();
    return anterior;
}

} // namespace bovanta
