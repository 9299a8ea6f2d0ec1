#pragma once
// Start-up pieces shared by the companion programs: where the program folder
// is before any application object exists (the kind of application depends
// on the settings read from it), and the small always-on-top window they show
// while they work.
#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace bovanta {

// The program folder from the command line (--pasta=<folder>), else the
// environment (BOVANTA_PASTA), else the folder of the running executable.
// Ends with "/".
QString PastaAntesDaAplicacao(int argc, char **argv);

// The start of a program that runs one copy at a time: its folder and the
// folder's lock `programa`; `corpo` runs with the folder, holding the lock,
// only while no other copy is at work (otherwise the program ends quietly,
// 0), and when the lock could be written (otherwise it ends as
// serial::RecusaCopiaUnica says). Gives what `corpo` gives.
int RodarCopiaUnica(int argc, char **argv, const QString &programa,
                    const std::function<int(const QString &pasta)> &corpo);

// True when a window can be shown (a display or a chosen Qt platform).
bool HaTela();

// What a companion program tells the user while it works. The programs call
// it whether or not a window exists; without one nothing is shown.
class PainelPrograma
{
public:
    virtual ~PainelPrograma() = default;
    virtual void observacao(const QString &texto, bool erro) = 0;
    virtual void progresso(int posicao, int maximo) = 0;
    // Lets the window repaint between steps.
    virtual void processarEventos() = 0;
};

// The programs' window: fixed border, always on top, centred, a progress
// bar pbENV (optional) and a bold status label lbOBS along the bottom.
class JanelaCompanheira : public QDialog, public PainelPrograma
{
public:
    JanelaCompanheira(const QString &classe, const QString &titulo, const QString &observacaoInicial,
                      bool comProgresso);

    void observacao(const QString &texto, bool erro) override;
    void progresso(int posicao, int maximo) override;
    void processarEventos() override;

    void mostrarCentrada();

    QLabel *lbOBS = nullptr;
    QProgressBar *pbENV = nullptr;
};

} // namespace bovanta
