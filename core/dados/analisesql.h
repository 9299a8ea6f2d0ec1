#pragma once
// A light reading of a data set's SELECT statement: where its select list,
// its FROM clause with each join, and its condition are, at the statement's
// own level (text inside brackets, quotes and comments is skipped). The
// keyed reads of a list (consultaleitura.cpp) build from it the statement of
// the list's keys, of its row count and of the rows of given keys; the
// editing of a data set (consultaedicao.cpp) the reads of the columns a key
// column brings from a joined table.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace bovanta {

struct JuncaoSql
{
    QString texto;            // the whole join, "LEFT JOIN T A ON A.K = B.C"
    QString tabela, alias;    // upper case
    bool esquerda = false;    // LEFT [OUTER] JOIN
    QString colunaLigada;     // the joined table's column compared in ON when ON is one equality, else empty
    QString aliasOutro, colunaOutra; // the other side of that equality (upper case), else empty
    QSet<QString> referencias; // aliases named in ON (upper case)
};

// A select item that is one column of a source: "ALIAS.COLUMN [[AS] NAME]".
struct ColunaSelecionada
{
    QString texto;            // "ALIAS.COLUMN" as written
    QString alias, coluna;    // upper case
    QString nome;             // the output name, upper case
};

struct SelectAnalisado
{
    // False when the statement is not a plain SELECT ... FROM ... [WHERE ...]
    // (UNION, GROUP BY, HAVING, DISTINCT, FIRST/SKIP/ROWS, its own ORDER BY,
    // PLAN, FOR UPDATE), or its first source is not a named table. The parts
    // below are still read from such a statement's first SELECT, up to the
    // clause that ends its condition, when its first source is a named table
    // (tabela then is not empty).
    bool simples = false;
    QString listaSelecao;     // text between SELECT and FROM
    QString origem;           // "FROM <table> [alias]" up to the first join
    QString tabela, alias;    // the first source, upper case; alias = table when none
    std::vector<JuncaoSql> juncoes;
    QString condicao;         // text after WHERE; empty when there is none
    // Output name of each select item with a name of its own ("X AS NOME"),
    // upper case, and the item's text.
    QHash<QString, QString> itensNomeados;
    std::vector<ColunaSelecionada> colunasDiretas;
};

SelectAnalisado AnalisarSelect(const QString &sql);

// The parameters the statement names (":NAME", a name starting with a letter
// or "_"), as written, in order and without repeats; quoted text and
// comments name none.
QStringList ParametrosCitados(const QString &sql);

// Aliases a text names in front of a dot ("LT.CODIGO" names LT), upper case.
QSet<QString> AliasesCitados(const QString &texto);

// Names the text uses without a qualifier and not as a function (upper case,
// in order, no repeats), leaving out SQL words, quoted text and parameters.
QStringList NomesSoltos(const QString &texto);

// The text with each bare name of `colunas` (upper case) written as
// alias.NAME; names in front of or after a dot, inside quotes, parameters
// and function names stay as they are.
QString QualificarNomes(const QString &texto, const QSet<QString> &colunas, const QString &alias);

} // namespace bovanta
