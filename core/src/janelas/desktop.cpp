#include "janelas/desktop.h"
#include "mensagens/tratadorerros.h"

#include <QDesktopServices>

namespace bovanta {

bool ServicosDesktop::abrirUrl(const QUrl &endereco)
{
    return QDesktopServices::openUrl(endereco);
}

void ServicosDesktop::mostrarTexto(const QString &texto)
{
    MostrarTextoEmCaixa(AcaoErro::TextoSimples, texto);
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
