#pragma once
// Test recorder for the desktop's services: documents and addresses opened,
// plain texts shown, questions asked. Numbered messages are recorded by GravadorMensagens.
#include "core/janelas/desktop.h"
#include "tests/support/gravadormensagens.h"

#include <QList>
#include <QUrl>
#include <functional>
#include <memory>

namespace bovanta::teste {

class GravadorDesktop : public ServicosDesktop
{
public:
    QList<QUrl> abertos;
    QStringList textos;
    // False: no program of the desktop takes what is opened.
    bool abreUrl = true;
    bool abrirUrl(const QUrl &endereco) override
    {
        abertos.append(endereco);
        return abreUrl;
    }
    // Files are recorded as their addresses and answered at once, or kept
    // in `pendentes` to be answered later as a slow opener does, or handed
    // to the desktop's own opener (`abridorDoDesktop`; a test puts its own
    // xdg-open first in PATH).
    bool responderDepois = false;
    bool abridorDoDesktop = false;
    QList<std::function<void(bool)>> pendentes;
    void abrirArquivo(const QString &caminho, std::function<void(bool)> resposta) override
    {
        abertos.append(QUrl::fromLocalFile(caminho));
        if (abridorDoDesktop)
            ServicosDesktop::abrirArquivo(caminho, std::move(resposta));
        else if (responderDepois)
            pendentes.append(std::move(resposta));
        else
            resposta(abreUrl);
    }
    void mostrarTexto(const QString &texto) override { textos.append(texto); }
    // Questions asked, and the answers given in order (then No).
    QStringList perguntas;
    QList<bool> respostasPergunta;
    bool perguntar(const QString &texto) override
    {
        perguntas.append(texto);
        return respostasPergunta.isEmpty() ? false : respostasPergunta.takeFirst();
    }
    // Save dialogs asked for (their titles), and the file each answers (empty: cancelled).
    QStringList dialogosGravar;
    QString arquivoGravar;
    QString arquivoParaGravar(QWidget *, const QString &titulo, const QString &, const QString &) override
    {
        dialogosGravar.append(titulo);
        return arquivoGravar;
    }
};

// Installs the desktop recorder and the message recorder for the life of the object.
class Gravadores
{
public:
    Gravadores()
        : desktop(std::make_shared<GravadorDesktop>())
    {
        m_desktopAnterior = InstalarServicosDesktop(desktop);
    }
    ~Gravadores() { InstalarServicosDesktop(m_desktopAnterior); }
    GravadorMensagens mensagens;
    std::shared_ptr<GravadorDesktop> desktop;

private:
    std::shared_ptr<ServicosDesktop> m_desktopAnterior;
};

} // namespace bovanta::teste
