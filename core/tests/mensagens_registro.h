#pragma once
// Test recorders for numbered messages and for the desktop's services.
#include "desktop.h"
#include "mensagens.h"

#include <QList>
#include <QUrl>
#include <memory>

namespace bovanta::teste {

struct MensagemMostrada {
    bool pergunta;
    unsigned numero;
    QString extra;
};

class GravadorMensagens : public ApresentadorMensagens
{
public:
    QList<MensagemMostrada> mostradas;
    int resposta = RespostaOK;
    int mostrar(bool pergunta, unsigned numero, const QString &extra) override
    {
        mostradas.append({pergunta, numero, extra});
        return resposta;
    }
};

class GravadorDesktop : public ServicosDesktop
{
public:
    QList<QUrl> abertos;
    QStringList textos;
    bool abrirUrl(const QUrl &endereco) override
    {
        abertos.append(endereco);
        return true;
    }
    void mostrarTexto(const QString &texto) override { textos.append(texto); }
};

// Installs both recorders for the life of the object.
class Gravadores
{
public:
    Gravadores()
        : mensagens(std::make_shared<GravadorMensagens>())
        , desktop(std::make_shared<GravadorDesktop>())
    {
        m_mensagensAnterior = InstalarApresentador(mensagens);
        m_desktopAnterior = InstalarServicosDesktop(desktop);
    }
    ~Gravadores()
    {
        InstalarApresentador(m_mensagensAnterior);
        InstalarServicosDesktop(m_desktopAnterior);
    }
    std::shared_ptr<GravadorMensagens> mensagens;
    std::shared_ptr<GravadorDesktop> desktop;

private:
    std::shared_ptr<ApresentadorMensagens> m_mensagensAnterior;
    std::shared_ptr<ServicosDesktop> m_desktopAnterior;
};

} // namespace bovanta::teste
