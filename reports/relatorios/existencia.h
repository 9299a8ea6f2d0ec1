#pragma once
// The stock-existence report's counts: for each category (dead left out) or
// each group, the head count of the farm's live herd (animals neither dead
// nor sold) at the start and at the end of a period and what changed it in
// between (entries, exits, births, deaths, internal moves), optionally the
// summed weights at both dates.
//
// The present count of a row is corrected back to the end date by what
// happened from the end date on, and the end count back to the start date
// by what happened in the period:
//   end   = present + exits' + moves out' + deaths' - entries' - births' - moves in'
//   start = end + exits + deaths + moves out - entries - births - moves in
// The period runs from the start date (included) to the end date
// (excluded): events dated on the end date fall after it.
//
// One rule per column, for what the program writes:
// - birth: an animal born in the interval whose origin is the farm or empty,
//   that came into the records on this farm (the destination of its own
//   entry row, the card's first save);
// - entry: an external movement into the farm from elsewhere, except the
//   registration entry of an animal without origin (that is its birth); a
//   category move from dead or sold back into the herd;
// - exit: an external movement out of the farm, except the exit nowhere the
//   card writes with a death; a move into sold (14). A sale through the card
//   writes both: one exit;
// - death: a dead animal, dated by its write-off record, or without one by
//   its move into dead (5): the herd's one definition of a death
//   (SqlMortes, core/regras/saidarebanho.h), which the causes-of-death
//   report counts too;
// - moves: every category move between live categories, every group move;
// - weights: real weighings only (the copies movements add have no entry
//   kind).
// Events of one animal on one day in one row count once. Entries, exits and
// deaths count in the row the animal was in at the time: the new value of
// its latest move of the kind up to then, else the value it was registered
// with.
//
// Each counting statement counts one kind of event for every row at once
// (grouped by the row's category or group), both intervals in one pass:
// QTD for [:Pini, :Pfim), QTD_DEPOIS for [:Pfim, ...); :Pfaz the farm.
#include <QDate>
#include <QHash>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace bovanta {

enum class AgrupamentoExistencia { Categoria, Lote };

// The counting statements, by the names the report knows them by.
enum class ContagemExistencia {
    Nascimentos, // curNasc
    Entradas,    // curEntrada
    Saidas,      // curSaida
    Baixas,      // curBaixa
    MovMais,     // curMovMais
    MovMenos,    // curMovMenos
    Total,       // curTotal: the present count (QTD only)
    TotalPeso,   // curTotalPeso: weight at the end date (:Pfim)
    SaldoPeso,   // curSaldoPeso: weight at the start date (:Pini)
};

// The rows (curID): ID, CODIGO, DESCRICAO; every category but dead (5), or every group.
QStringList SqlLinhasExistencia(AgrupamentoExistencia agrupar);
// A counting statement for the grouping; its rows are ID and QTD (and QTD_DEPOIS).
QStringList SqlContagemExistencia(ContagemExistencia contagem, AgrupamentoExistencia agrupar);

struct ParametrosExistencia
{
    QDate inicio;
    QDate fim;
    int fazenda = 0;
    AgrupamentoExistencia agrupar = AgrupamentoExistencia::Categoria;
    bool peso = false; // the two weight columns
};

struct LinhaExistencia
{
    QVariant id;
    QString codigo;
    int saldoInicial = 0;
    int entradas = 0;
    int saidas = 0;
    int nascimentos = 0;
    int baixas = 0;
    int movMais = 0;
    int movMenos = 0;
    int saldoFinal = 0;
    double pesoInicial = 0;
    double pesoFinal = 0;

    // The moves column: net moves into the row.
    int movimentos() const { return movMais - movMenos; }
};

struct TotaisExistencia
{
    int saldoInicial = 0, entradas = 0, saidas = 0, nascimentos = 0, baixas = 0, saldoFinal = 0;
    // Each internal move leaves one row and enters another: half the moves
    // in and out over all rows, rounded.
    int movimentos = 0;
    double pesoInicial = 0, pesoFinal = 0;
};

TotaisExistencia SomarExistencia(const std::vector<LinhaExistencia> &linhas);

// The message that refuses the period (12: a date missing, or the start
// after the end); 0 when it can be counted.
unsigned RecusaPeriodoExistencia(const ParametrosExistencia &p);

class CalculoExistencia
{
public:
    explicit CalculoExistencia(const QString &conexao = QString());

    // The rows with their counts; false on a database error (ultimoErro()).
    bool calcular(const ParametrosExistencia &p, std::vector<LinhaExistencia> &linhas);
    QSqlError ultimoErro() const { return m_erro; }

private:
    struct Contagem
    {
        int periodo = 0;
        int depois = 0;
    };
    bool contar(ContagemExistencia tipo, const ParametrosExistencia &p, QHash<qint64, Contagem> &saida);
    bool somarPeso(ContagemExistencia tipo, const ParametrosExistencia &p, QHash<qint64, double> &saida);

    QString m_conexao;
    QSqlError m_erro;
};

} // namespace bovanta
