#pragma once
// The weighing and milk report kinds:
//   "PESAGENS" analytic (TfmPPESAGENS_ANALITICO): every weighing of the
//     period with category, SISBOV number, situation, days since the
//     animal's previous weighing, daily gain and age at the weighing, in
//     blocks per animal closed by the animal's gain per day over the period
//     (AgruparPesagensAnimal), with the average gain of the animals;
//   "PESAGENS" summary and "PRODUCAO_LEITE" (TfmPPESAGENS_RESUMIDO): date
//     and weight (or milk) per record, a blank line between animals, the
//     herd's total of last weights (or the total production).
// The analytic rows are made one animal at a time while the statement's rows
// are still read: the animal's rows of the weighing grid, then its closing
// line; the summaries' rows (weighings and milk) one row of the statement at
// a time. Weights print with two decimals in both. An animal's lines (with its closing or blank
// line) start a new page together when they do not fit on the one begun.
#include "reports/filtro/construtorrelatorio.h"
#include "reports/impressao/layoutrelatorio.h"

#include <QStringList>
#include <QVector>

#include <functional>
#include <vector>

namespace bovanta {

// The total weight of the last weighing report (the herd's last weights, or
// the milk produced); set to 0 at the start of every run.
extern double PesoTotalRelatorio;

using GradeTexto = QVector<QStringList>;

// Number of columns of the weighing grid (gdANIMAL) and of the animal grid (gd1).
inline constexpr int ColunasGradePesagens = 15;
inline constexpr int ColunasGradeAnimais = 10;

// The statements: the weighings of the period (estilo 1 analytic, 2 summary),
// the milk records of the period.
SqlRelatorio SqlPesagens(const FiltroRelatorio &f, int estilo);
SqlRelatorio SqlProducaoLeite(const FiltroRelatorio &f);

// Closes every animal's block of the analytic grid with a separator row
// ("?" in column 0 while it is built, then the animal's id) holding in
// column 13 the animal's gain per day from its first to its last weighing,
// adds each animal's last weight (its first when it has no last) to
// PesoTotalRelatorio, and appends a row with text 736 and the average gain
// of the animals that have one (none: the row stays empty).
void AgruparPesagensAnimal(GradeTexto &grade);

// The gains of the animals' blocks, closed one at a time, and their average.
struct MediaGanhos
{
    double soma = 0;
    int animais = 0;

    // The gain per day of the block of rows [de, ate) of the analytic grid
    // (empty when it has none), counted into the average; adds the animal's
    // last weight (its first when it has no last) to PesoTotalRelatorio.
    QString fecharBloco(const GradeTexto &grade, int de, int ate);
    // The same of rows given by texto(row, column): the weight (8), the
    // date (7) and the gain (13) of the grid's row.
    template <typename Texto>
    QString fechar(int de, int ate, Texto texto);
    // The average gain ("#,##0.00"), empty when no animal has one.
    QString texto() const;
};

// The analytic preview prints, record by record, an animal's weighing rows
// (ANIMAL, NASCIMENTO and SEXO on its first line only, IDADE, DATA, PESO,
// SITUACAO, DIAS, GPD) and its closing line (SEPARADOR "S", DIAS
// "G.P.M.:"), made from the rows as they are read; ID, the animal's, keeps
// them together.

// What the summary preview prints: ANIMAL, NASCIMENTO, SEXO (an animal's
// first line only), DATA, PESO; ID, the animal a line belongs to (a blank
// line between animals: the animal before it).

// The previews' layouts. `gpm`: the average gain, asked for when the
// summary prints, as are the counts of e and PesoTotalRelatorio (e outlives
// the layout's pages).
LayoutRelatorio TfmPPESAGENS_ANALITICO(const ExecucaoRelatorio &e, std::function<QString()> gpm);
LayoutRelatorio TfmPPESAGENS_RESUMIDO(const ExecucaoRelatorio &e, bool leite);

class TipoPesagens : public TipoRelatorio
{
public:
    bool perguntarOpcoes(ExecucaoRelatorio &e) override;
    SqlRelatorio montarSql(const ExecucaoRelatorio &e) const override;
    // Both styles are laid out as their rows are read.
    bool leEmParalelo(const ExecucaoRelatorio &e) const override;
    FimRelatorio entregarLendo(ExecucaoRelatorio &e, LeituraRelatorio &linhas) override;
};

class TipoProducaoLeite : public TipoRelatorio
{
public:
    SqlRelatorio montarSql(const ExecucaoRelatorio &e) const override;
    // Laid out as its rows are read, as the weighing summary.
    bool leEmParalelo(const ExecucaoRelatorio &e) const override;
    FimRelatorio entregarLendo(ExecucaoRelatorio &e, LeituraRelatorio &linhas) override;
};

} // namespace bovanta
