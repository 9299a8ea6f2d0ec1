#pragma once
// The schema upgrade: each step probes the database and, only when its
// change is missing, runs its scripts (from the program folder) and its task
// renames. The steps run in order and stop at the first failure. After the
// last step the farm is compared with the template: the steps that make
// what it lacks run again, and the upgrade is done only when nothing is
// missing any more.
#include "maintenance/herdlift/conferencia.h"
#include "maintenance/herdlift/passos.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace bovanta::herdlift {

struct ResultadoAtualizacao
{
    bool conectou = false;
    bool concluido = false;      // every step done and the farm as the template
    std::vector<int> executados; // steps whose change was applied, in order
    int passoFalho = 0;          // the step that failed, 0 when none
    QString erro;                // what went wrong (connection, step or the end check)
    // What the farm lacked of the template after the last step, each with the
    // step that makes it ("... (passo 18)"), and the steps then run again.
    QStringList faltavam;
    std::vector<int> repetidos;
    // What it still lacks after those steps ran again: the upgrade is not done.
    QStringList faltando;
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
    // Called after each commit the upgrade makes (a schema statement, the
    // rows of a step); a test stops the upgrade there as a lost server would.
    std::function<void()> aoConfirmar;

    // The template to compare the farm with; read from BOVANTA.DAT of the
    // scripts' folder when none is given.
    void definirModelo(DescricaoEsquema modelo) { m_modelo = std::move(modelo); }
    // The fixed rows the steps add, the template's among them.
    const std::vector<LinhaFixa> &linhasFixas();
    // The steps that make the item, in order (none: no step makes it).
    std::vector<int> passosQueFazem(const ItemEsquema &item);

    // What the farm lacks of the template (or has otherwise); false with
    // `erro` when the template or the farm cannot be read.
    bool conferir(std::vector<Diferenca> &diferencas, QString &erro);

    // Whether the step's change is missing: its probe says to run it, or a
    // part of it is (its `pendente`, or anything its schema statements make).
    // False with `erro` set when the probe itself fails.
    bool precisaExecutar(const Passo &passo, QString &erro);

    // Runs the steps in order on the open connection, then concluir.
    ResultadoAtualizacao executar();

    // The end check, which executar runs after the last step: the farm
    // compared with the template, what it lacks named in r.faltavam, the
    // steps that make it run again (r.repetidos), and the farm compared
    // again. False with r.erro (what it still lacks in r.faltando, or the
    // step that failed in r.passoFalho) when it is not the template's.
    bool concluir(ResultadoAtualizacao &r);

private:
    bool executarPasso(const Passo &passo, QString &erro);
    // The statements of the step's scripts of the country, read once; a file
    // that cannot be read gives none (running the step reports it).
    const QStringList &comandos(const Passo &passo);
    // Whether something the step's schema statements make is not there.
    bool esquemaIncompleto(const Passo &passo);
    void mapear();

    QSqlDatabase m_banco;
    QString m_pasta;
    bool m_br;
    std::optional<DescricaoEsquema> m_modelo;
    std::map<int, QStringList> m_comandos;
    bool m_mapeado = false;
    std::map<ItemEsquema, std::vector<int>> m_passos;
    std::vector<LinhaFixa> m_linhas;
};

// The template database beside the program.
inline constexpr const char *ArquivoModelo = "BOVANTA.DAT";

// The upgrade as the program runs it: connects to the database named by
// configuracoes.ini of the program folder (its user and password), runs the
// steps with the scripts of the program folder, disconnects.
ResultadoAtualizacao AtualizarEsquema(const QString &pastaPrograma, bool br,
                                      const std::function<void(int)> &aoIniciarPasso = {});

} // namespace bovanta::herdlift
