#pragma once
// The report kind "ANIMAIS": the animal register, analytic (TfmPCADANI, one
// block per animal) or summary (TfmPCADANI_RESUMIDO, one line per animal),
// optionally only the animals weighed in a period with their last weighing
// inside the weight and daily-gain bounds.
#include "reports/filtro/construtorrelatorio.h"
#include "reports/impressao/layoutrelatorio.h"

namespace bovanta {

// The weighings of the period joined as `b` to the animals `a`: each
// weighing with the animal's latest earlier weighing, the days between them
// (dias, '-' for none) and the daily gain (GPD, 0 for none).
QString TabelaPesagensGanho();

// The statement of the kind for the style (1 analytic, 2 summary).
SqlRelatorio SqlAnimais(const FiltroRelatorio &f, int estilo);

// The rows of the previews, one per row of the open qrLISTA, with the
// sex letter ("F" is "H" outside Brazil) and the age today (empty without
// a birth date); counts the totals into e.
TabelaDados LinhasAnimais(Consulta &qrLISTA, ExecucaoRelatorio &e, const QDate &hoje);

// The two previews' layouts.
LayoutRelatorio TfmPCADANI(const ExecucaoRelatorio &e);
LayoutRelatorio TfmPCADANI_RESUMIDO(const ExecucaoRelatorio &e);

// The farm-range line of the report headers: text 457 + ": " + text 271 +
// " - " + first + " " + text 272 + " - " + last.
QString LinhaFaixaFazendas(const QString &inicio, const QString &fim);

class TipoAnimais : public TipoRelatorio
{
public:
    bool perguntarOpcoes(ExecucaoRelatorio &e) override;
    SqlRelatorio montarSql(const ExecucaoRelatorio &e) const override;
    FimRelatorio entregar(ExecucaoRelatorio &e, Consulta &qrLISTA) override;
};

} // namespace bovanta
