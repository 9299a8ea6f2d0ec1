#pragma once
// The printed reproduction reports, one layout each, reading the grid their
// kind filled (filtro/tiposreproducao.h): the grid's column n is the rows'
// column "C<n>", its data rows from row 1 (DadosGrade).
//
// Every one prints the farm's name and the date at the top of each page,
// its title with the period and the farm range under it, "BOVANTA" and the
// page number at the foot, and its total after the last line.
#include "reports/filtro/construtorrelatorio.h"
#include "reports/impressao/layoutrelatorio.h"

namespace bovanta {

// The data rows of a grid (row 0, the titles, left out) as report rows,
// read where they are (the grid outlives the pages laid out from it).
class DadosGrade final : public FonteDados
{
public:
    DadosGrade(const QVector<QStringList> &grade, int colunas) : m_grade(grade), m_colunas(colunas) {}
    int quantidade() const override { return qMax(0, int(m_grade.size()) - 1); }
    int indiceColuna(const QString &nome) const override;
    QVariant valor(int linha, int coluna) const override;
    QString texto(int linha, int coluna) const override;

private:
    const QVector<QStringList> &m_grade;
    int m_colunas;
};

// Covering, diagnosis, calving-forecast and drying lists.
LayoutRelatorio TfmPCOBERTURAS(const ExecucaoRelatorio &e);
LayoutRelatorio TfmPADIAGNOSTICAR(const ExecucaoRelatorio &e, const EscolhaPeriodo &periodo);
LayoutRelatorio TfmPPREVPAR(const ExecucaoRelatorio &e, const EscolhaPeriodo &periodo);
LayoutRelatorio TfmPSECAGEM(const ExecucaoRelatorio &e, const EscolhaPeriodo &periodo);

// Reproductive follow-up.
LayoutRelatorio TfmPREPRODUTIVO(const ExecucaoRelatorio &e);
LayoutRelatorio TfmPReprodutivoResumido(const ExecucaoRelatorio &e);
LayoutRelatorio TfmPACOMPANHAMENTO_M(const ExecucaoRelatorio &e);
// The count of cows evaluated is read when the summary prints.
LayoutRelatorio TfmPAVALIACAO_REPRODUTIVA_FEMEAS(const ExecucaoRelatorio &e, const int &vacasAvaliadas);
// One detail record: the four sections of the reproductive indices.
LayoutRelatorio TfmPINDICES(const ExecucaoRelatorio &e);

} // namespace bovanta
