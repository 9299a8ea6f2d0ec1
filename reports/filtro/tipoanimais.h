#pragma once
// The report kind "ANIMAIS": the animal register, analytic (TfmPCADANI, one
// block per animal) or summary (TfmPCADANI_RESUMIDO, one line per animal),
// optionally only the animals weighed in a period with their last weighing
// inside the weight and daily-gain bounds.
#include "reports/filtro/construtorrelatorio.h"
#include "reports/impressao/layoutrelatorio.h"

#include <QDateTime>
#include <vector>

namespace bovanta {

// The animal's last weighing of the period joined as `b` to the animals `a`
// (one row per animal), with its previous weighing (the last one of an
// earlier date): the days between them (dias, '-' for none) and the daily
// gain (GPD, 0 for none).
QString TabelaPesagensGanho();

// The statement of the kind for the style (1 analytic, 2 summary).
SqlRelatorio SqlAnimais(const FiltroRelatorio &f, int estilo);

// The rows of the previews, one per row of the statement, with the sex
// letter ("F" is "H" outside Brazil) and the age today (empty without a
// birth date); counts the totals into e.
class LinhasAnimais
{
public:
    LinhasAnimais(const LeituraRelatorio &q, ExecucaoRelatorio &e, const QDate &hoje);
    static const QStringList &colunas();
    // The row of the statement's current row.
    QVariantList linha(const LeituraRelatorio &q);

private:
    ExecucaoRelatorio &m_e;
    QDateTime m_agora;
    QString m_letraFemea;
    std::vector<int> m_indices;
    int m_sexo = -1, m_nascimento = -1;
};

// The two previews' layouts; the totals of e are read when the summary
// prints (e outlives the layout's pages).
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
    // Laid out as its rows are read, both styles.
    bool leEmParalelo(const ExecucaoRelatorio &) const override { return true; }
    FimRelatorio entregarLendo(ExecucaoRelatorio &e, LeituraRelatorio &linhas) override;
};

} // namespace bovanta
