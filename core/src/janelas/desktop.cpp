/*
 * Desktop services behind one replaceable shared instance: opening a URL, showing a text box, and
 * asking a yes/no question. Desktop() hands out the current instance and InstalarServicosDesktop
 * swaps it, so a subclass can stand in for every caller.
 */
#include "janelas/desktop.h"
#include "mensagens/tratadorerros.h"

#include <QApplication>
#include <QDesktopServices>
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
    // No is the default button, so pressing Enter alone answers no.
    return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Bovanta"), texto,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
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
    // A null argument restores the default services. The previous instance is returned so the
    // caller can reinstall it.
    servicos() = novos ? std::move(novos) : std::make_shared<ServicosDesktop>();
    return anterior;
}

} // namespace bovanta
