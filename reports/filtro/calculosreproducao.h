#pragma once
// The figures of the reproduction reports, as plain functions over plain
// rows: the dates a covering foresees (calving, drying off, diagnosis), the
// printed covering kind, the bull's calving rate and service index, the
// herd rates of the reproductive indices, and the female evaluation's
// calving, diagnosis and covering intervals with their averages per cow.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

namespace bovanta {

// COBERTURAS.TIPO as printed: '0' "MC", '1' "IA", anything else "MO".
QString SiglaTipoCobertura(const QString &tipo);

// Expected calving: the covering date plus the breed's mean gestation.
QDate PrevisaoParto(const QDate &cobertura, int gestacao);
// Drying off: the expected calving less the farm's drying days.
QDate PrevisaoSecagem(const QDate &cobertura, int gestacao, int diasSecagem);
// Pregnancy diagnosis due: the covering date plus the farm's diagnosis days.
QDate PrevisaoDiagnostico(const QDate &cobertura, int diasDiagnostico);
// Both ends of the period included; an invalid date is never in it.
bool NoPeriodo(const QDate &data, const QDate &inicio, const QDate &fim);

// A date as the reports write it (dd/mm/yyyy); empty when invalid.
QString DataCurta(const QDate &data);

// A figure with two decimals and the decimal comma ("##0.00": 2.5 is "2,50").
QString DuasCasas(double valor);

// The bull's calving rate (calved / coverings × 100, 0 when either is below
// 1) and service index (coverings / calved, 0 when none calved), "##0.00".
struct FigurasTouro
{
    QString taxaParicao;
    QString indiceServico;
};
FigurasTouro CalcularFigurasTouro(int coberturas, int paridas);

// A rate of the reproductive indices: dividend × 100 / divisor with two
// decimals, or "0" when the divisor is below 1.
QString TaxaIndice(long long dividendo, long long divisor);

// One calving row of the female evaluation (PARTOS of one cow).
struct PartoAvaliado
{
    long long idAnimal = 0;
    QString animal;        // NOME or COD_ANIMAL, as the report shows the cow
    QString nroParto;      // the calving's number as text (NROPARTO, twins counted once)
    QDate data;
    QString tipoParto;     // FG_ID_TIPO_PARTO as text; "8" is an abortion
    QString descricao;     // DESC_PARTO
    QDate cobertura;       // DATA_COBERTURA: the births of one covering are one calving
};

// The first positive diagnosis of a cow after a date, with the covering
// date recorded with it.
struct DiagnosticoPositivo
{
    QDate data;
    QDate dataCobertura;
};
using ProximoDiagnostico = std::function<std::optional<DiagnosticoPositivo>(long long idAnimal, const QDate &apos)>;

// The positive diagnoses of many cows at hand: the first after a date is a
// search among the cow's own, held in date order.
class DiagnosticosPositivos
{
public:
    void adicionar(long long idAnimal, const QDate &data, const QDate &dataCobertura);
    // To call once after the last adicionar.
    void ordenar();
    std::optional<DiagnosticoPositivo> proximo(long long idAnimal, const QDate &apos) const;

private:
    struct Item
    {
        long long id;
        QDate data;
        QDate cobertura;
    };
    std::vector<Item> m_itens;
};

// The work sheet of the female evaluation (columns 0 to 11: cow, calving
// number, calving date, calving type, next positive diagnosis, diagnosis
// interval, its covering date, covering interval, next calving, calving
// interval (IEP), calvings, calving description) with a title row 0; each
// cow's rows are followed by her averages row ("MÉDIAS" in column 3, when
// any diagnosis interval was found) and a blank row. The summary holds one
// row per cow with an averages row: the cow, the average covering interval,
// the average IEP and the number of calvings.
struct AvaliacaoFemeas
{
    QVector<QStringList> calculos;
    QVector<QStringList> resumo;
    int vacasAvaliadas = 0;
};

// The female evaluation's work sheet, computed.
// The calvings are taken cow by cow in the order the cows first appear, each
// cow's in date order whatever order they come in. The births of one cow on
// one covering (twins recorded as two rows) are one calving: the first of
// them stands for it, the others are left out. A calving's next calving
// is the cow's following one unless that one is an abortion (type 8); after
// an abortion the calving before it gets the next calving, never a row of
// another cow. An abortion's intervals count from the cow's calving before
// it (from its own date when it is her first gestation or the first in the
// list).
// `andamento`, when given, is told each calving taken (its place in the
// pass); what it throws (a cancelled report) stops the work there. Without
// `comPlanilha` only the summary is made (the printed report needs no more;
// the work sheet of a whole herd is a few hundred thousand rows of texts).
AvaliacaoFemeas TfmCALCULOS(std::vector<PartoAvaliado> partos, const ProximoDiagnostico &proximo,
                            const std::function<void(qint64)> &andamento = {}, bool comPlanilha = true);

} // namespace bovanta
