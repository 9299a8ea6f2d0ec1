#pragma once
// Changing the farm's weight unit between kilograms ('K') and pounds ('L'):
// every stored weight in the farm's unit is converted, together with the unit
// itself, in one transaction.
//
// Converted: RACAS.PESO_REPRODUCAO, the values of the weight tasks 100 and 101
// (APONTAMENTOS.VALOR, text with decimal comma), PESAGENS.PESO and
// FAZENDAS.PESO_ABATE; FAZENDAS.TIPO_PESO becomes the new unit. Nothing else
// (PESO_FUNDO and PESO_CABECEIRA are carcass arrobas; the expected breed
// weights, PARTOS.PESO_CRIA and MOVIMENTACOES.PESO keep their numbers).
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>
#include <optional>

namespace bovanta {

// The farm's weight unit, TIPO_PESO of the parameter row (the first farm):
// 'L' pounds, or 'K' kilograms (also for an empty value and when there is no
// farm row, as the column's default says). Nothing on a database error (erro
// says why).
std::optional<QChar> LerUnidadePeso(const QSqlDatabase &banco, QSqlError *erro = nullptr);

// 1 lb = 0.45359237 kg exactly.
inline constexpr double GramasPorLibra = 453.59237;

// A weight in unit `de` ('K' or 'L') expressed in `para`.
double ConverterPeso(double valor, QChar de, QChar para);

// A weight-task value as text ("350,5", "1.234,5"): the converted value
// written "##0.00" with the decimal comma; nothing when the text is not a
// number (the value is then left as it is).
std::optional<QString> ConverterValorApontamento(const QString &valor, QChar de, QChar para);

enum class EtapaConversao { Racas, Apontamentos, Pesagens, Fazenda };

// Progress of a conversion: the step and how far it is (feito of total).
using ProgressoConversao = std::function<void(EtapaConversao etapa, int feito, int total)>;

enum class ResultadoConversao {
    Convertido,     // every weight is now in `para`
    JaNaUnidade,    // FAZENDAS.TIPO_PESO was not `de`: nothing was touched
    Erro,           // a database error: nothing was changed
};

// Converts every stored weight from `de` to `para` and sets FAZENDAS.TIPO_PESO
// to `para`, only when TIPO_PESO is `de` (so running it twice never converts
// twice). One transaction, joining one already open on the connection; on an
// error everything is rolled back and erro tells why. Null weights stay null.
ResultadoConversao ConverterUnidadePeso(const QSqlDatabase &banco, QChar de, QChar para,
                                        const ProgressoConversao &progresso = {}, QString *erro = nullptr);

} // namespace bovanta
