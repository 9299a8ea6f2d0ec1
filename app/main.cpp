#include "copiaunica.h"
#include "pastaprograma.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Bovanta");
    // Held while the main program runs: the backup program refuses to work
    // while it is taken.
    const bovanta::MarcaExecucao emExecucao(bovanta::resolverPastaPrograma(app.arguments()), "Bovanta");
    QMainWindow janela;
    janela.setWindowTitle("BOVANTA - Cadastro de Animais");
    janela.setMinimumSize(800, 600);
    janela.showMaximized();
    return app.exec();
}
