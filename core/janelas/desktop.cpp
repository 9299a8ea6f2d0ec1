#include "core/janelas/desktop.h"
#include "core/mensagens/tratadorerros.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace bovanta {

bool ServicosDesktop::abrirUrl(const QUrl &endereco)
{
    return QDesktopServices::openUrl(endereco);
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
