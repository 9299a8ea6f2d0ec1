#pragma once
// The cost report (TfmPCustos): for each animal chosen in the report filter
// its purchase value and three running costs, with their sum and the
// report's totals, every amount "#,##0.00":
//   fixed     the annual cost of the farm the animal belongs to, per head
//             (annual cost / average head count), for the days the animal
//             has been on the farm; none when the farm has no annual cost or
//             no average head count (or 0);
//   variable  the sum of the costs of its sanitary records;
//   diet      each diet's daily cost for the days it was fed, up to today
//             unless the animal has left.
#include "reports/filtro/construtorrelatorio.h"
#include "reports/impressao/layoutrelatorio.h"

#include <QDate>
#include <QSqlError>

#include <optional>
#include <vector>

namespace bovanta {

class TdmBovanta;

// A row of an animal's diet history, in date order: a diet change (dieta the
// new regime, custo its daily cost), an exit from the farm (dieta -1) or an
// entry (no dieta).
struct LinhaDieta
{
    QDate data;
    std::optional<int> dieta;
    double custo = 0;
};
// Each interval is charged at the daily cost in force before it; an interval
// ending in an entry is not charged (the animal was away); after the last
// row the cost runs to hoje unless that row is an exit.
double CustoDieta(const std::vector<LinhaDieta> &historico, const QDate &hoje);

// A farm entry or exit of the animal, in date order.
struct LinhaEstadia
{
    QDate data;
    bool saida = false;
};
// The days between each exit and the row before it, and from the last row to
// hoje when it is an entry. An animal without any entry or exit has been on
// the farm since semHistorico (its registration, else its birth); no date:
// 0 days.
int DiasNaFazenda(const std::vector<LinhaEstadia> &historico, const QDate &hoje, const QDate &semHistorico);

// custoPorCabeca (annual cost / average head count; none: 0) for the days.
double CustoFixo(std::optional<double> custoPorCabeca, int dias);

// The three costs of an animal read from the central data module's cursors.
class CustosAnimal
{
public:
    explicit CustosAnimal(TdmBovanta &dm, const QDate &hoje = QDate::currentDate());
    double CustoDietaAnimal(int idAnimal);
    double CustoFixoAnimal(int idAnimal);
    double CustoVariavelAnimal(int idAnimal);
    // The first database error met; the costs it hid count 0.
    QSqlError erro() const { return m_erro; }

private:
    bool abrir(Consulta *cursor, int idAnimal);
    TdmBovanta &m_dm;
    QDate m_hoje;
    QSqlError m_erro;
};

// The printed rows from the rows of the "Custos" kind (ID_ANIMAL,
// COD_ANIMAL, NOME and the purchase value CUSTO_COMPRA or VALOR_COMPRA;
// names in any case): ANIMAL (NOME by management number, else COD_ANIMAL),
// COMPRA (0 when empty), FIXO, VARIAVEL, DIETA and TOTAL as numbers.
TabelaDados LinhasCustoAnimais(const FonteDados &animais, CustosAnimal &custos, bool porManejo);

// The preview's layout: the six columns, then the totals of the five.
LayoutRelatorio TfmPCustos(const ExecucaoRelatorio &e);

// The kind's rows to the preview, the costs read through the central data
// module; Vazio when there is no row, Erro (shown) on a database error.
FimRelatorio ImprimirCustos(ExecucaoRelatorio &e, const FonteDados &animais);

} // namespace bovanta
