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
// The rows go through two text grids as the old report did (row 0 titles,
// rows from 1, a trailing empty row); the previews walk them.
#include "reports/filtro/construtorrelatorio.h"
#include "reports/impressao/layoutrelatorio.h"

#include <QStringList>
#include <QVector>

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

struct GradesPesagens
{
    GradeTexto gd1;      // analytic: one row per animal
    GradeTexto gdANIMAL; // one row per weighing (and the separators of the summary)
};

// The analytic copy of the open qrLISTA: gd1 and gdANIMAL with their titles
// and trailing empty rows; counts the animals into e.totalAnimais.
GradesPesagens CopiarPesagensAnalitico(Consulta &qrLISTA, ExecucaoRelatorio &e, const QDate &hoje);
// The summary copy (weighings, or milk with leite): one row per record, a
// blank row between animals; sets PesoTotalRelatorio and e.totalAnimais.
GradeTexto CopiarPesagensResumo(Consulta &qrLISTA, ExecucaoRelatorio &e, bool leite);

// Closes every animal's block of the analytic grid with a separator row
// ("?" in column 0 while it is built, then the animal's id) holding in
// column 13 the animal's gain per day from its first to its last weighing,
// adds each animal's last weight (its first when it has no last) to
// PesoTotalRelatorio, and appends a row with text 736 and the average gain
// of the animals that have one (none: the row stays empty).
void AgruparPesagensAnimal(GradeTexto &grade);

// What the analytic preview prints, record by record, walking the two grids
// as the old preview did: columns ANIMAL, NASCIMENTO, SEXO (an animal's first
// line only), IDADE, DATA, PESO, SITUACAO, DIAS, GPD and SEPARADOR ("S" on
// an animal's closing line, whose DIAS is "G.P.M.:"). It reads the grids,
// which must outlive it.
class RegistrosPesagensAnalitico : public FonteDados
{
public:
    RegistrosPesagensAnalitico(const GradeTexto &gd1, const GradeTexto &gdANIMAL);
    int quantidade() const override { return int(m_registros.size()); }
    int indiceColuna(const QString &nome) const override;
    QVariant valor(int linha, int coluna) const override;

private:
    struct Registro
    {
        int animal;   // row of gd1, -1: the animal's fields stay empty
        int pesagem;  // row of gdANIMAL
    };
    const GradeTexto &m_gd1;
    const GradeTexto &m_pesagens;
    std::vector<Registro> m_registros;
};

// What the summary preview prints: ANIMAL, NASCIMENTO, SEXO (an animal's
// first line only), DATA, PESO.
TabelaDados RegistrosPesagensResumo(const GradeTexto &gdANIMAL, bool porManejo);

// The previews' layouts. `gpm`: the average gain (the last row of the
// analytic grid, column 13).
LayoutRelatorio TfmPPESAGENS_ANALITICO(const ExecucaoRelatorio &e, const QString &gpm);
LayoutRelatorio TfmPPESAGENS_RESUMIDO(const ExecucaoRelatorio &e, bool leite);

class TipoPesagens : public TipoRelatorio
{
public:
    bool perguntarOpcoes(ExecucaoRelatorio &e) override;
    SqlRelatorio montarSql(const ExecucaoRelatorio &e) const override;
    FimRelatorio entregar(ExecucaoRelatorio &e, Consulta &qrLISTA) override;
};

class TipoProducaoLeite : public TipoRelatorio
{
public:
    SqlRelatorio montarSql(const ExecucaoRelatorio &e) const override;
    FimRelatorio entregar(ExecucaoRelatorio &e, Consulta &qrLISTA) override;
};

} // namespace bovanta
