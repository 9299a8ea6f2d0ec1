/*
 * Builds the print layouts of the reproduction previews. DadosGrade gives the printing a grid of
 * text rows, reached through column names of the form "C<n>". Each Tfm... function describes one
 * report as a list of ColunaImpressa, and ListaReproducao turns that list into four parts: the
 * frame, a column header band, a detail band bound to the grid columns, and a summary band with a
 * rule and a total line. The total is either fixed text made when the layout is built or, through
 * CampoTotalAnimais, a field that reads a referenced count at print time. TfmPINDICES instead lays
 * out four stacked sections of three values each in one detail band, with notes in its summary.
 */
#include "reports/relatorios/previasreproducao.h"

#include "reports/filtro/calculosreproducao.h"
#include "reports/filtro/tipoanimais.h"
#include "reports/impressao/moldura.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

namespace bovanta {

int DadosGrade::indiceColuna(const QString &nome) const
{
    bool ok = false;
    // Only a C (either case) followed by a number maps to a column, and the number must be below
    // m_colunas. Example: "c12" gives 12 when there are more than 12 columns, while "C", "X3" and
    // "Cx" give -1.
    const int c = nome.size() > 1 && nome.at(0).toUpper() == QLatin1Char('C') ? nome.mid(1).toInt(&ok) : -1;
    return ok && c >= 0 && c < m_colunas ? c : -1;
}

QVariant DadosGrade::valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= quantidade() || coluna < 0 || coluna >= m_colunas)
        return {};
    // Data row i is grid row i + 1, so the grid's first row never prints as data. A row or column
    // out of range gives a null QVariant, and a row shorter than the column gives value's default.
    return m_grade[linha + 1].value(coluna);
}

QString DadosGrade::texto(int linha, int coluna) const
{
    if (linha < 0 || linha >= quantidade() || coluna < 0 || coluna >= m_colunas)
        return {};
    // This uses the same bounds as valor and gives empty text when out of range.
    return m_grade[linha + 1].value(coluna);
}

namespace {

// A printed column: the grid's column, its caption, its width (0: a share
// of what is left), its alignment and what follows each value.
struct ColunaImpressa
{
    // With the defaults, {3, caption} is a left-aligned column with no suffix that takes a share
    // of the width the sized columns leave.
    ColunaImpressa(int coluna_, QString titulo_, double largura_ = 0, Qt::Alignment alinhamento_ = Qt::AlignLeft,
                   QString sufixo_ = {})
        : coluna(coluna_), titulo(std::move(titulo_)), largura(largura_), alinhamento(alinhamento_),
          sufixo(std::move(sufixo_))
    {
    }
    int coluna;
    QString titulo;
    double largura;
    Qt::Alignment alinhamento;
    QString sufixo;
};

// The caption of the animal column: management number or internal number.
QString TituloColunaAnimal(const ExecucaoRelatorio &e)
{
    // Text 304 is used when the filter is by management number, and text 64 otherwise.
    return TextoIdioma(e.filtro.porManejo ? 304 : 64);
}

// A list of grid rows under the frame, with the total after the last one.
LayoutRelatorio ListaReproducao(const QString &tituloRelatorio, const Moldura &moldura, const std::vector<ColunaImpressa> &colunas,
                      const TextoCampo &total, QPageLayout::Orientation orientacao = QPageLayout::Portrait)
{
    LayoutRelatorio l;
    l.titulo = tituloRelatorio;
    l.orientacao = orientacao;
    AplicarMoldura(l, moldura);
    std::vector<Coluna> grade;
    // Each printed column is bound by the name "C<n>", the form that DadosGrade::indiceColuna
    // accepts.
    for (const ColunaImpressa &c : colunas) {
        const QString sufixo = c.sufixo;
        std::function<QString(const QVariant &)> formato;
        // A formatter is made only for a non-empty suffix. An empty value prints empty rather than
        // the suffix alone, and 45 with "d" prints "45d".
        if (!sufixo.isEmpty())
            formato = [sufixo](const QVariant &v) {
                const QString t = v.toString();
                return t.isEmpty() ? t : t + sufixo;
            };
        grade.emplace_back(QStringLiteral("C%1").arg(c.coluna), c.titulo, c.largura, c.alinhamento, formato);
    }
    const GradeColunas g(grade, l.larguraUtil());
    g.titulos(l.adicionar(TipoFaixa::CabecalhoColunas, 0));
    g.detalhe(l.adicionar(TipoFaixa::Detalhe, 4.5));
    // The summary band is 7 high, with the rule at 0.5 and the bold total line at 1.5 with height
    // 5.
    Faixa &r = l.adicionar(TipoFaixa::Resumo, 7);
    r.linha(0, 0.5, l.larguraUtil(), 0.5);
    r.texto(QStringLiteral("lbTOTAL"), 0, 1.5, l.larguraUtil(), 5, total, Qt::AlignLeft, 0, true);
    return l;
}

LayoutRelatorio ListaReproducao(const QString &tituloRelatorio, const Moldura &moldura, const std::vector<ColunaImpressa> &colunas,
                      const QString &total, QPageLayout::Orientation orientacao = QPageLayout::Portrait)
{
    // This overload wraps fixed total text in CampoFixo for the overload above.
    return ListaReproducao(tituloRelatorio, moldura, colunas, CampoFixo(total), orientacao);
}

QString TotalAnimaisTexto(int quantidade)
{
    return TextoIdioma(421) + QStringLiteral(": ") + QString::number(quantidade);
}

// A count of animals read as the summary prints (the history and the
// evaluation count their cows while their last lines are made).
TextoCampo CampoTotalAnimais(const int &quantidade)
{
    // The lambda keeps a reference, so the int must stay alive until the summary prints. Any
    // change made to it before then shows in the printed total.
    return [&quantidade](const ContextoImpressao &) { return TotalAnimaisTexto(quantidade); };
}

QString LinhaPeriodoCobertura(const ExecucaoRelatorio &e, const QString &separador)
{
    // The caller picks the separator: " a " for the reproductive reports, or text 597 between
    // spaces for the evaluation.
    return TextoIdioma(635) + QStringLiteral(": ") + DataCurta(e.filtro.pesagemInicio) + separador
           + DataCurta(e.filtro.pesagemFim);
}

QString LinhaFazendasExecucao(const ExecucaoRelatorio &e)
{
    return LinhaFaixaFazendas(e.fazendaInicio, e.fazendaFim);
}

} // namespace

LayoutRelatorio TfmPCOBERTURAS(const ExecucaoRelatorio &e)
{
    // The country code "br" gets the first title, and any other code gets the second.
    const QString titulo = e.pais == QLatin1String("br") ? QStringLiteral("RELATÓRIO DE COBERTURAS")
                                                         : QStringLiteral("INFORME DE COBERTURAS");
    const QString periodo = TextoIdioma(302) + QStringLiteral(": ") + DataCurta(e.filtro.pesagemInicio) + QLatin1Char(' ')
                            + TextoIdioma(263) + QLatin1Char(' ') + DataCurta(e.filtro.pesagemFim);
    // Grid columns 0 to 3 print in order, and the last column takes the width the other three
    // leave.
    return ListaReproducao(TextoIdioma(637), Moldura(titulo, {periodo, LinhaFazendasExecucao(e)}, e.nomeFazenda, TextoIdioma(283) + QStringLiteral(": ")),
                 {{0, TituloColunaAnimal(e), 45}, {1, TextoIdioma(4), 30}, {2, TextoIdioma(130), 20}, {3, TextoIdioma(38)}},
                 TotalAnimaisTexto(e.totalAnimais));
}

LayoutRelatorio TfmPADIAGNOSTICAR(const ExecucaoRelatorio &e, const EscolhaPeriodo &p)
{
    const QString periodo = TextoIdioma(302) + QStringLiteral(": ") + DataCurta(p.inicio) + QLatin1Char(' ') + TextoIdioma(263)
                            + QLatin1Char(' ') + DataCurta(p.fim);
    const QString grupo = QStringLiteral("******************** ") + TextoIdioma(286).toUpper()
                          + QStringLiteral(" *******************");
    // Grid column 5 is not printed, and the day counts in column 2 get the "d" suffix.
    return ListaReproducao(TextoIdioma(317),
                 Moldura(TextoIdioma(287), {periodo, LinhaFazendasExecucao(e), grupo}, e.nomeFazenda,
                         TextoIdioma(283) + QStringLiteral(": ")),
                 {{0, TituloColunaAnimal(e), 40},
                  {1, TextoIdioma(4), 22},
                  {2, TextoIdioma(261), 18, Qt::AlignRight, QStringLiteral("d")},
                  {3, QStringLiteral("Nro."), 12, Qt::AlignRight},
                  {4, QStringLiteral("Tipo"), 12},
                  {6, QStringLiteral("Inseminador")},
                  {7, TextoIdioma(572), 25}},
                 TotalAnimaisTexto(e.totalAnimais));
}

LayoutRelatorio TfmPPREVPAR(const ExecucaoRelatorio &e, const EscolhaPeriodo &p)
{
    const QString periodo = TextoIdioma(278) + QStringLiteral(": ") + DataCurta(p.inicio) + QLatin1Char(' ')
                            + TextoIdioma(264) + QLatin1Char(' ') + DataCurta(p.fim);
    // Grid column 0 is not printed; the listing starts at column 1, and columns 3 and 6 carry the
    // "d" suffix.
    return ListaReproducao(TextoIdioma(469), Moldura(TextoIdioma(469).toUpper(), {periodo, LinhaFazendasExecucao(e)}, e.nomeFazenda),
                 {{1, TituloColunaAnimal(e), 40},
                  {2, TextoIdioma(84), 22},
                  {3, TextoIdioma(261), 20, Qt::AlignRight, QStringLiteral("d")},
                  {4, TextoIdioma(467) + QStringLiteral(" Parto"), 28},
                  {5, QStringLiteral("No."), 12, Qt::AlignRight},
                  {6, TextoIdioma(468), 18, Qt::AlignRight, QStringLiteral("d")},
                  {7, TextoIdioma(286)}},
                 TotalAnimaisTexto(e.totalAnimais));
}

LayoutRelatorio TfmPSECAGEM(const ExecucaoRelatorio &e, const EscolhaPeriodo &p)
{
    const QString periodo = TextoIdioma(302) + QStringLiteral(": ") + DataCurta(p.inicio) + QLatin1Char(' ') + TextoIdioma(263)
                            + QLatin1Char(' ') + DataCurta(p.fim);
    // The layout prints grid columns 0 to 3, and the total is fixed text made from e.totalAnimais.
    const QString previsao = TextoIdioma(277).chopped(1);   // the singular: forecast calving
    // The total is the number of cows printed.
    return ListaReproducao(TextoIdioma(455), Moldura(TextoIdioma(455).toUpper(), {periodo, LinhaFazendasExecucao(e)}, e.nomeFazenda),
                 {{0, TituloColunaAnimal(e), 45}, {1, TextoIdioma(84), 30}, {2, previsao, 40}, {3, TextoIdioma(327)}},
                 TotalAnimaisTexto(e.totalAnimais));
}

LayoutRelatorio TfmPREPRODUTIVO(const ExecucaoRelatorio &e)
{
    // Landscape, with twelve printed columns. Grid column 12 prints third, out of grid order. The
    // total reads e.totalAnimais by reference at print time.
    return ListaReproducao(TextoIdioma(531),
                 Moldura(TextoIdioma(573).toUpper(), {LinhaPeriodoCobertura(e, QStringLiteral(" a ")), LinhaFazendasExecucao(e)},
                         e.nomeFazenda),
                 {{1, TituloColunaAnimal(e), 28},
                  {2, TextoIdioma(126), 20},
                  {12, TextoIdioma(197), 22},
                  {3, TextoIdioma(286), 20},
                  {4, TextoIdioma(130), 10},
                  {5, TextoIdioma(206), 26},
                  {6, TextoIdioma(208), 22},
                  {7, TextoIdioma(592), 20},
                  {8, QStringLiteral("Diag."), 10},
                  {9, TextoIdioma(532), 20},
                  {10, QStringLiteral("Tipo"), 12},
                  {11, TextoIdioma(534)}},
                 CampoTotalAnimais(e.totalAnimais), QPageLayout::Landscape);
}

LayoutRelatorio TfmPReprodutivoResumido(const ExecucaoRelatorio &e)
{
    // A portrait subset of the same grid columns (1, 3, 7, 8 and 9), with no farm-range line in
    // the frame.
    return ListaReproducao(TextoIdioma(531),
                 Moldura(TextoIdioma(573).toUpper(), {LinhaPeriodoCobertura(e, QStringLiteral(" a "))}, e.nomeFazenda),
                 {{1, TituloColunaAnimal(e), 50},
                  {3, TextoIdioma(286), 30},
                  {7, TextoIdioma(592), 30},
                  {8, QStringLiteral("Diag."), 15},
                  {9, TextoIdioma(532)}},
                 CampoTotalAnimais(e.totalAnimais));
}

LayoutRelatorio TfmPACOMPANHAMENTO_M(const ExecucaoRelatorio &e)
{
    // The first column is grid column 9 under porManejo and column 0 otherwise. The other eight
    // are right-aligned and share what the 36-wide first column leaves.
    return ListaReproducao(TextoIdioma(316),
                 Moldura(TextoIdioma(316).toUpper(), {LinhaPeriodoCobertura(e, QStringLiteral(" a ")), LinhaFazendasExecucao(e)},
                         e.nomeFazenda),
                 {{e.filtro.porManejo ? 9 : 0, TextoIdioma(206), 36},
                  {1, TextoIdioma(293), 0, Qt::AlignRight},
                  {2, TextoIdioma(478), 0, Qt::AlignRight},
                  {3, TextoIdioma(215), 0, Qt::AlignRight},
                  {4, TextoIdioma(480), 0, Qt::AlignRight},
                  {5, QStringLiteral("Paridas"), 0, Qt::AlignRight},
                  {6, QStringLiteral("Abortos"), 0, Qt::AlignRight},
                  {7, QStringLiteral("% Paridas"), 0, Qt::AlignRight},
                  {8, QStringLiteral("I.S."), 0, Qt::AlignRight}},
                 TotalAnimaisTexto(e.totalAnimais));
}

LayoutRelatorio TfmPAVALIACAO_REPRODUTIVA_FEMEAS(const ExecucaoRelatorio &e, const int &vacasAvaliadas)
{
    // The averages line goes into the frame as its third line, and the country code chooses
    // between the two spellings.
    const QString medias = e.pais == QLatin1String("br") ? QStringLiteral("****************  MÉDIAS  ****************")
                                                         : QStringLiteral("****************  MEDIAS  ****************");
    // Grid columns print in the order 0, 3, 2, 1. The total reads vacasAvaliadas by reference, so
    // it shows the value that int holds when the summary prints.
    return ListaReproducao(TextoIdioma(590),
                 Moldura(TextoIdioma(530).toUpper(),
                         {LinhaPeriodoCobertura(e, QLatin1Char(' ') + TextoIdioma(597) + QLatin1Char(' ')), LinhaFazendasExecucao(e),
                          medias},
                         e.nomeFazenda.toUpper()),
                 {{0, TituloColunaAnimal(e), 50},
                  {3, TextoIdioma(39), 0, Qt::AlignRight},
                  {2, TextoIdioma(575), 0, Qt::AlignRight},
                  {1, TextoIdioma(574), 0, Qt::AlignRight}},
                 CampoTotalAnimais(vacasAvaliadas));
}

LayoutRelatorio TfmPINDICES(const ExecucaoRelatorio &e)
{
    LayoutRelatorio l;
    l.titulo = TextoIdioma(576);
    const QString periodo = TextoIdioma(302) + QStringLiteral(": ") + DataCurta(e.filtro.pesagemInicio) + QLatin1Char(' ')
                            + TextoIdioma(263) + QLatin1Char(' ') + DataCurta(e.filtro.pesagemFim);
    AplicarMoldura(l, Moldura(TextoIdioma(576).toUpper(), {periodo, LinhaFazendasExecucao(e)}, e.nomeFazenda.toUpper(),
                              TextoIdioma(283) + QStringLiteral(": ")));
    struct Secao
    {
        int titulo;
        int legendas[3];
        int colunas[3];
    };
    // Each section gives its title text, three caption texts and the three grid columns printed
    // under them. The second section, for example, prints C5, C4 and C6 under texts 583, 581 and
    // 588.
    const Secao secoes[] = {{577, {581, 582, 588}, {1, 2, 3}},
                            {578, {583, 581, 588}, {5, 4, 6}},
                            {579, {585, 584, 588}, {8, 7, 9}},
                            {580, {587, 586, 588}, {11, 10, 12}}};
    // Each section is 20 high and the page width is cut into thirds, with each text 2 narrower
    // than its third. Section index 2 starts at y = 40, with its title at 41, captions at 47 and
    // values at 52.
    const double altura = 20, largura = l.larguraUtil(), terco = largura / 3;
    Faixa &d = l.adicionar(TipoFaixa::Detalhe, altura * 4);
    for (int s = 0; s < 4; ++s) {
        const Secao &secao = secoes[s];
        const double y = s * altura;
        d.texto(QStringLiteral("lbSECAO%1").arg(s + 1), 0, y + 1, largura, 5,
                CampoFixo(QStringLiteral("********** ") + TextoIdioma(secao.titulo) + QStringLiteral(" **********")),
                Qt::AlignHCenter, 0, true);
        for (int i = 0; i < 3; ++i) {
            const QString coluna = QStringLiteral("C%1").arg(secao.colunas[i]);
            d.texto(QStringLiteral("lb") + coluna + QStringLiteral("Titulo"), i * terco, y + 7, terco - 2, 5,
                    CampoFixo(TextoIdioma(secao.legendas[i])), Qt::AlignHCenter, 0, true);
            d.texto(QStringLiteral("lb") + coluna, i * terco, y + 12, terco - 2, 5, CampoColuna(coluna),
                    Qt::AlignHCenter);
        }
    }
    // What the counts are, under them.
    const QStringList notas{
        TextoIdioma(1432),
        TextoIdioma(1433),
        TextoIdioma(1434),
    };
    // The summary is 2 high plus 5 per note, so three notes give 17. The notes sit at 1.5, 6.5 and
    // 11.5, under a rule at 0.5.
    Faixa &r = l.adicionar(TipoFaixa::Resumo, 2 + 5 * double(notas.size()));
    r.linha(0, 0.5, largura, 0.5);
    for (int i = 0; i < notas.size(); ++i)
        r.texto(QStringLiteral("lbNOTA%1").arg(i + 1), 0, 1.5 + 5 * i, largura, 4.5, CampoFixo(notas.at(i)));
    return l;
}

} // namespace bovanta
