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
    // on working meanwhile; resposta comes later: false when no program took
    // the file (no viewer for the kind, no opener at all).
    virtual void abrirArquivo(const QString &caminho, std::function<void(bool aberto)> resposta);
    // A plain OK box with the text.
    virtual void mostrarTexto(const QString &texto);
    // A plain Yes/No question; true for Yes.
    virtual bool perguntar(const QString &texto);
    // The file a save goes to, chosen in the desktop's save dialog; empty
    // when the user cancels. sufixo ("csv") is added to a name without one.
    virtual QString arquivoParaGravar(QWidget *pai, const QString &titulo, const QString &filtro,
                                      const QString &sufixo);
};

// The services in use (the desktop's own until another is installed).
ServicosDesktop &Desktop();

// Installs the services used from now on; returns the previous ones.
// An empty pointer brings back the desktop's own.
std::shared_ptr<ServicosDesktop> InstalarServicosDesktop(std::shared_ptr<ServicosDesktop> novos);

} // namespace bovanta
