#include "pastaprograma.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Bovanta");
    QMainWindow janela;
    janela.setWindowTitle("BOVANTA - Cadastro de Animais");
    janela.setMinimumSize(800, 600);
    janela.showMaximized();
    return app.exec();
}
