#pragma once
// Body measures: the definitions (EVENTOS_MEDIDAS) with their refusals, and
// the values taken (DADOS_MEDIDAS): the entry writes one row per definition
// given a value, all in one transaction, with the time of a "  :  " mask
// stored empty.
#include "repro/consultasaude.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <optional>

namespace bovanta {

class Consulta;

// The reader task whose option is a measure definition.
inline constexpr int TarefaMedida = 114;
// The most characters a value takes in the entry.
inline constexpr int TamanhoValorMedida = 10;

// A refusal with the text shown after the message (message 38's list).
struct RecusaMedida
{
    unsigned mensagem = 0;
    QString extra;
    bool operator==(const RecusaMedida &) const = default;
};

// The definition's save: 38 with the missing name; 218 when another
// definition has this name (the row itself does not count).
RecusaMedida RecusaGravarDefinicaoMedida(const QSqlDatabase &banco, const QVariant &descricao, const QVariant &id);
// Edit: 62 without a current row, 239 while a task card names it.
unsigned RecusaEditarDefinicaoMedida(const QSqlDatabase &banco, const QVariant &id);
// Delete: 62 without a current row, 219 while a task card names it, 204
// while values of it are recorded (they would be left without their measure).
unsigned RecusaExcluirDefinicaoMedida(const QSqlDatabase &banco, const QVariant &id);

// Search conditions of the definitions (P00: the name).
QString CondicaoBuscaDefinicoesMedidas(TipoBusca tipo, bool comTexto);

// Search conditions of the values taken (P00: text; P00 and P02 the dates):
// ordenacao 1 the internal number, 2 the definition's name, 4 the
// management name; 3 is the date search.
QString CondicaoBuscaMedidas(TipoBusca tipo, int ordenacao, bool comTexto);
QString CondicaoBuscaMedidasPorData();
QStringList OrdenacoesMedidas();

// The time box of a mask "00:00": nothing typed ("  :  ") is an empty time
// (a null value); a valid time is that time; anything else is none (132).
std::optional<QVariant> HoraDaMascara(const QString &texto);

// One row of the entry's grid.
struct LinhaMedida
{
    QVariant evento;   // ID_EVENTO_MEDIDA
    QString nome;
    QString valor;     // as typed
};

// The definitions, one grid row each, by name.
QList<LinhaMedida> DefinicoesMedidas(const QSqlDatabase &banco, QSqlError *erro = nullptr);

// Writes a row for each line with a value, with the same animal, date and
// time, in one transaction: all or none. Gives how many were written, or
// nothing with the database error.
std::optional<int> GravarMedidas(const QSqlDatabase &banco, const QVariant &animal, const QDate &data,
                                 const QVariant &hora, const QList<LinhaMedida> &linhas, QSqlError *erro);

} // namespace bovanta
