#pragma once
// Milk production (PRODUCAO_LEITE): the list's statement and searches, the
// refusals of the entry and the cow's previous production.
#include "repro/consultasaude.h"
#include "core/dados/exportacaocsv.h"   // the list's export

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace bovanta {

class Consulta;

// The list's statement (the list's own data set) and its ordering items.
QStringList SqlProducaoLeite();
QStringList OrdenacoesProducaoLeite();
// Search conditions (P00: the text; P00 and P01 the dates): ordenacao 1 the
// internal number, 3 the management name; 2 is the date search.
QString CondicaoBuscaProducao(TipoBusca tipo, int ordenacao, bool comTexto);
QString CondicaoBuscaProducaoPorData();

// The save: 240 when the cow, the date or the production is missing
// (one message, whichever it is); 51 when the cow is dead or sold.
unsigned RecusaGravarProducao(const QSqlDatabase &banco, const QVariant &vaca, const QVariant &data,
                              const QVariant &producao);
// An edit: 62 without a current record, 51 when its cow is dead or sold.
unsigned RecusaEditarProducao(const QVariant &idRegistro, const QVariant &categoria);

struct ProducaoAnterior
{
    QDate data;
    double producao = 0;
};
// The cow's latest production by date and then time, leaving out the record
// being changed (alemDe); none when she has no other record.
std::optional<ProducaoAnterior> UltimaProducao(const QSqlDatabase &banco, const QVariant &vaca,
                                               const QVariant &alemDe = QVariant());


} // namespace bovanta
