#pragma once
// The upgrade's end: the farm database described as the template is, and
// the two compared. The upgrade is done only when the farm has every table,
// column (of the template's type, size and null flag), index (on the
// template's columns or expression), generator, trigger, procedure,
// collation and fixed row of the template; what the farm has besides is its
// own and is left alone.
#include <QSqlDatabase>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace bovanta::herdlift {

struct ItemEsquema
{
    enum Tipo { Tabela, Coluna, Indice, Gerador, Objeto, LinhaFixa };
    Tipo tipo;
    // "TABLE.COLUMN" for a column, "TABLE: condition" for a fixed row, the
    // name for the rest (Objeto: a trigger, procedure or collation).
    QString nome;

    bool operator<(const ItemEsquema &o) const { return tipo != o.tipo ? tipo < o.tipo : nome < o.nome; }
    bool operator==(const ItemEsquema &o) const { return tipo == o.tipo && nome == o.nome; }
};

// Each item with its definition: a column's type, subtype, size, scale,
// precision and null flag; an index's table, uniqueness, direction,
// expression and columns in order; empty for the rest.
using DescricaoEsquema = std::map<ItemEsquema, QString>;

// A fixed row: the row of `tabela` for which `condicao` holds.
struct LinhaFixa
{
    QString tabela;
    QString condicao;

    ItemEsquema item() const { return {ItemEsquema::LinhaFixa, tabela + QStringLiteral(": ") + condicao}; }
};

// The fixed row an insert of the upgrade scripts adds where it is missing,
// read from its guard "WHERE NOT EXISTS (SELECT 1 FROM <table> WHERE
// <condition>)"; nothing for any other statement.
std::optional<LinhaFixa> LinhaFixaDoComando(const QString &comando);

// Describes the database: its tables, columns, indexes, generators,
// triggers, procedures and collations, and those of `linhas` it holds.
// False with `erro` when the system tables cannot be read.
bool DescreverEsquema(const QSqlDatabase &banco, const std::vector<LinhaFixa> &linhas, DescricaoEsquema &descricao,
                      QString &erro);

// Describes the template database file `arquivo` (BOVANTA.DAT) through a
// copy of it in a temporary folder, so the template itself is never opened
// for writing. False with `erro`, in the user's language, when it is missing
// or cannot be read.
bool DescreverModelo(const QString &arquivo, const std::vector<LinhaFixa> &linhas, DescricaoEsquema &descricao,
                     QString &erro);

struct Diferenca
{
    ItemEsquema item;
    bool diferente = false;   // there, but not as the template defines it
};

// What the template has that the farm lacks or defines otherwise, in the
// description's order.
std::vector<Diferenca> CompararComModelo(const DescricaoEsquema &modelo, const DescricaoEsquema &banco);

// The difference for the user: "coluna SESSOES_TRABALHO.TOTAL_MOV", "índice
// IX_PESAGENS_SESSAO, diferente do modelo", ... in the user's language.
QString TextoDiferenca(const Diferenca &d);

} // namespace bovanta::herdlift
