#pragma once
// The schema upgrade: each step probes the database and, only when its
// change is missing, runs its scripts (from the program folder) and its task
// renames. The steps run in order and stop at the first failure.
#include "maintenance/herdlift/passos.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

namespace bovanta::herdlift {

struct ResultadoAtualizacao
{
    bool conectou = false;
    bool concluido = false;      // every step done
    std::vector<int> executados; // steps whose change was applied, in order
    int passoFalho = 0;          // the step that failed, 0 when none
    QString erro;                // what went wrong (connection or step)
    // After every step: the farm's captions that say the opposite of what
    // their card does (LegendasContraditorias), for the log and the screen.
    QStringList legendasContraditorias;

    bool sucesso() const { return conectou && concluido; }
};

class AtualizadorEsquema
{
public:
    // banco: an open connection; pastaScripts: where the scripts are;
    // br: the country of update.ini is "br".
    AtualizadorEsquema(QSqlDatabase banco, QString pastaScripts, bool br);

    // Called before each step (the window shows the progress).
    std::function<void(int passo)> aoIniciarPasso;

    // Whether the step's change is missing (its probe says to run it).
    // False with `erro` set when the probe itself fails.
    bool precisaExecutar(const Passo &passo, QString &erro) const;

    // Runs the steps in order on the open connection.
    ResultadoAtualizacao executar();

private:
    bool executarPasso(const Passo &passo, QString &erro);

    QSqlDatabase m_banco;
    QString m_pasta;
    bool m_br;
};

// The upgrade as the program runs it: connects to the database named by
// configuracoes.ini of the program folder (its user and password), runs the
// steps with the scripts of the program folder, disconnects.
ResultadoAtualizacao AtualizarEsquema(const QString &pastaPrograma, bool br,
                                      const std::function<void(int)> &aoIniciarPasso = {});

} // namespace bovanta::herdlift
