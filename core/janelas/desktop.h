#pragma once
// What the program asks of the desktop: open a file or a web address with
// the desktop's default program, show a plain text in an OK box, ask a
// plain Yes/No question, and ask for the file a save goes to. The
// program uses the desktop; tests install a recorder that never blocks.
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include "core/base/classesqt.h"

namespace bovanta {

class ServicosDesktop
{
public:
    virtual ~ServicosDesktop() = default;
    // Opens the address with the desktop's default program; false when none took it.
    virtual bool abrirUrl(const QUrl &endereco);
    // Opens the file with the desktop's program for its kind. The window goes
    // on working meanwhile; resposta comes later, once: false when no program
    // took the file (no viewer for the kind, no opener at all), true when the
    // opener ended well or still runs after prazoVisualizador milliseconds
    // (it started a viewer, and some desktops' openers wait for the viewer
    // to close: nothing waits for that).
    virtual void abrirArquivo(const QString &caminho, std::function<void(bool aberto)> resposta);
    void definirPrazoVisualizador(int milissegundos) { m_prazoVisualizador = milissegundos; }
    // A plain OK box with the text.
    virtual void mostrarTexto(const QString &texto);
    // A plain Yes/No question; true for Yes.
    virtual bool perguntar(const QString &texto);
    // The file a save goes to, chosen in the desktop's save dialog; empty
    // when the user cancels. sufixo ("csv") is added to a name without one.
    virtual QString arquivoParaGravar(QWidget *pai, const QString &titulo, const QString &filtro,
                                      const QString &sufixo);

private:
    // An opener that finds no program ends within a moment.
    int m_prazoVisualizador = 3000;
};

// The services in use (the desktop's own until another is installed).
ServicosDesktop &Desktop();

// Installs the services used from now on; returns the previous ones.
// An empty pointer brings back the desktop's own.
std::shared_ptr<ServicosDesktop> InstalarServicosDesktop(std::shared_ptr<ServicosDesktop> novos);

} // namespace bovanta
