#pragma once
// Small database routines shared by the windows: whether a code is still
// referenced, primary-key lookup, inactive animals, the padding of numeric
// management names and the list of missing required fields.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <initializer_list>
#include <optional>

class QObject;
class QSqlQuery;

namespace bovanta {

class ComandoBD;
class Consulta;

// A typed null for a bound parameter (the driver then binds a null of that
// type instead of an empty text).
QVariant NuloDoTipo(QMetaType::Type tipo);

// A value for a reference column: the key as an integer when it is above 0,
// otherwise a null INTEGER (0, empty text and nonsense all mean "none").
QVariant IdOuNulo(const QVariant &valor);

// Prepares `sql` on the forward-only query `q`, binds `valores` to :P00,
// :P01, ... in that order and runs it: the query is left on its result.
// False, with the database's text in `erro` (when given), when it cannot
// be prepared or run.
bool ExecutarComValores(QSqlQuery &q, const QString &sql, const QVariantList &valores, QString *erro = nullptr);
// The same on the program's way to the database (ComandoBD), whose
// lastError() then carries the engine's codes.
bool ExecutarComValores(ComandoBD &q, const QString &sql, const QVariantList &valores, QString *erro = nullptr);

// The first column of the first row of `sql` run as ExecutarComValores
// runs it: an invalid QVariant when there is no row; nothing, with the
// database's text in `erro`, on an error.
std::optional<QVariant> LerValor(const QSqlDatabase &banco, const QString &sql, const QVariantList &valores,
                                 QString *erro = nullptr);

// The next value of the generator `gerador` (GEN_ID(gerador, 1)); nothing,
// with the database's text in `erro` (empty when it gave no row), on an error.
std::optional<int> ProximoValorGerador(const QSqlDatabase &banco, const char *gerador, QString *erro = nullptr);

// The lines of a statement written in the source as C strings (UTF-8).
QStringList LinhasSQL(std::initializer_list<const char *> linhas);

// A data set of a data module: on the connection `conexao`, owned by
// `dono`, named `nome`, with its statement and, when `tabela` is given, the
// table, key and generator it edits.
Consulta *NovaConsultaDoModulo(const QString &conexao, QObject *dono, const char *nome, const QStringList &sql,
                               const QString &tabela = QString(), const QString &chave = QString(),
                               const QString &gerador = QString());

// True when a row of `tabela` has `coluna` equal to `id` (the list windows
// refuse to delete a code still referenced). The table and column must be
// plain identifiers of a user table of the database; anything else is refused
// without running a statement. A refused name or a database error gives true
// (so nothing is deleted) with the reason in `erro`.
bool RegistroEmUso(const QSqlDatabase &banco, const QString &tabela, const QString &coluna,
                   const QVariant &id, QString *erro = nullptr);

// True when TABELA_PEAO has a row of the task and option. A database error
// gives true with the reason in `erro`.
bool TarefaOpcaoEmUso(const QSqlDatabase &banco, int tarefa, int opcao, QString *erro = nullptr);

// The first primary-key column of a table as the server returns it (possibly
// blank-padded); empty when the table has no primary key or on an error.
void CamposChavePrimaria(const QSqlDatabase &banco, const QString &tabela, QString &saida,
                         QString *erro = nullptr);

// Category 5 (dead) and 14 (sold or gone) mark an animal that is no longer
// in the herd: its card opens for viewing only and no new record may be
// written for it. A null or non-numeric category is an active animal.
bool CategoriaInativa(const QVariant &categoria);

// Whether an animal without a category passes CondicaoAnimalAtivo: the herd
// counts and movement pickers take it, the pickers of coverings, births,
// diagnoses and weighings leave it out.
enum class SemCategoria { Excluido, Incluido };

// The same rule as a SQL condition, bracketed, on FG_ID_CATEGORIA of the
// ANIMAIS alias `alias` (the bare column when empty).
QString CondicaoAnimalAtivo(const QString &alias = QString(), SemCategoria semCategoria = SemCategoria::Excluido);

// True when the animal's category is inactive (above); false for any other
// category, a null category, an unknown animal or an error.
bool AnimalInativo(const QSqlDatabase &banco, int idAnimal, QString *erro = nullptr);

// A management name as the padding rule writes it: a name of digits only
// that fits a 32-bit integer is written without leading zeros and then
// left-padded with "0" to `minimo` characters; any other name is kept.
QString NomeManejoPadronizado(const QString &nome, int minimo);

// Applies NomeManejoPadronizado to the NOME of every animal, in one
// transaction; gives the number of names changed, or -1 (nothing changed)
// with the reason in `erro`.
int PadronizarNumerosManejo(const QSqlDatabase &banco, int minimo, QString *erro = nullptr);

// Reads a column of the row being checked; a null QVariant for a null value.
using LeitorColuna = std::function<QVariant(const QString &coluna)>;

// The missing required fields of a row of one kind ("ANIMAIS", "PERFIS",
// "FUNCIONARIOS") as the text shown with message 38: empty when nothing is
// missing, otherwise "\r", a header in Portuguese ("br") or Spanish, and one
// line "    - <field>" per missing field, lines separated by "\r".
void CamposObrigatoriosFaltantes(const QString &tipo, const LeitorColuna &valor, QString &saida);

} // namespace bovanta
