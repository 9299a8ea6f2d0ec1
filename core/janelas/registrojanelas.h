#pragma once
// The windows and menu actions of the main program, reached by name.
//
// A window is known by its class name ("TfmLSTANI") and made by the factory
// its subsystem registers; it is created on first use and kept while it
// lives (a window that deletes itself when closed is made anew next time).
// An action is a routine of some subsystem that a menu item runs ("miEXP");
// it receives the name of the item that ran it. A name nobody registered is
// not available yet: the menu shows its item disabled.
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <functional>

namespace bovanta {

class Consulta;
class TdmBovanta;

using FabricaJanela = std::function<QDialog *(QWidget *pai)>;
using AcaoMenu = std::function<void(const QString &item)>;

class RegistroJanelas
{
public:
    // The program's registry.
    static RegistroJanelas &global();

    void registrar(const QString &classe, FabricaJanela fabrica);
    // The window made as `new T(pai)`: registrar<TfmLOTES>("TfmLOTES").
    // Windows that work on the central data module (Exige::ModuloDados) are
    // made only once it exists.
    enum class Exige { Nada, ModuloDados };
    template <typename T>
    void registrar(const QString &classe, Exige exige = Exige::Nada)
    {
        registrar(classe, [exige](QWidget *pai) -> QDialog * {
            return exige == Exige::Nada || moduloDadosPronto() ? new T(pai) : nullptr;
        });
    }
    // The window made on one of the central data module's data sets, as
    // `new T(dmBovanta->*dados, pai)`, once the module exists:
    // registrar<TfmCADMORTES>("TfmCADMORTES", &TdmBovanta::qrDAD_SAN).
    template <typename T>
    void registrar(const QString &classe, Consulta *TdmBovanta::*dados)
    {
        registrar(classe, [dados](QWidget *pai) -> QDialog * {
            Consulta *c = dadosDoModulo(dados);
            return c ? new T(c, pai) : nullptr;
        });
    }
    // Forgets the class: its factory, and the window it made, which is
    // deleted. For one who registers a window for a while only (a test's
    // window over its own database): no one reaches that window, or makes
    // another, once what it was made over is gone.
    void remover(const QString &classe);
    bool disponivel(const QString &classe) const;
    // The living window of that class, or none.
    QDialog *janela(const QString &classe) const;
    // The living window, created (with the main window as parent) when there
    // is none; none when the class is not available.
    QDialog *obter(const QString &classe);
    QStringList classes() const;

    void registrarAcao(const QString &nome, AcaoMenu acao);

    // Called after every registration of a window or an action, so that
    // what was built before (the main menu) can enable what became
    // available. Gives an id for deixarDeObservar.
    int observar(std::function<void()> aviso);
    void deixarDeObservar(int id);
    bool acaoDisponivel(const QString &nome) const;
    // Runs the action for the item; false when it is not available.
    bool executarAcao(const QString &nome, const QString &item);

private:
    static bool moduloDadosPronto();
    static Consulta *dadosDoModulo(Consulta *TdmBovanta::*dados);

    QHash<QString, FabricaJanela> m_fabricas;
    QHash<QString, QPointer<QDialog>> m_janelas;
    QHash<QString, AcaoMenu> m_acoes;
    QHash<int, std::function<void()>> m_observadores;
    int m_proximoObservador = 0;

    void avisar();
};

} // namespace bovanta
