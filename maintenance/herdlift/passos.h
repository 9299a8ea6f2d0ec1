#pragma once
// The 32 steps of the schema upgrade, in their fixed order: how each one
// probes the database and what it runs when the change is missing.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace bovanta::herdlift {

enum class TipoSonda {
    Nenhuma,              // always runs
    TabelaAusente,        // runs when `sql` returns no row
    ColunaAusente,        // runs when no CAMPO of `sql` is `coluna` (the padding ignored)
    ContagemDiferenteDeUm,// runs when `sql` returns other than one row
    SemLinha,             // runs when `sql` returns no row
    ComLinha,             // runs when `sql` returns a row
};

// A task caption set by a step: the Portuguese DESCRICAO or the Spanish ES_CAPTION.
struct RenomeTarefa
{
    bool espanhol;
    int tarefa;
    QString texto;
};

struct Passo
{
    int numero = 0;
    TipoSonda sonda = TipoSonda::Nenhuma;
    QString sql;
    QString coluna;
    QVariantList parametros;   // :P00, :P01, ...
    // Asked when the probe finds the step's change there: returns a row
    // while something else the step makes is missing (a step cut short), so
    // that the step runs again. What its scripts' schema statements make
    // (tables, columns, indexes, generators, ...) the upgrade asks itself.
    QString pendente;
    QStringList scripts;       // run one after the other, whatever the country
    QStringList scriptsBr;     // then these when the country is "br"
    QStringList scriptsOutros; // or these for any other country
    std::vector<RenomeTarefa> renomesBr;     // then these renames ("br")
    std::vector<RenomeTarefa> renomesOutros; // or these (other countries)

    QStringList scriptsDoPais(bool br) const { return scripts + (br ? scriptsBr : scriptsOutros); }
    const std::vector<RenomeTarefa> &renomesDoPais(bool br) const { return br ? renomesBr : renomesOutros; }
};

const std::vector<Passo> &PassosAtualizacao();

// The statements of the renames.
inline constexpr const char *SqlTarefasBR = "update tarefas set descricao = :P01 where id_tarefa = :P00";
inline constexpr const char *SqlTarefasES = "update tarefas set es_caption = :P01 where id_tarefa = :P00";

} // namespace bovanta::herdlift
