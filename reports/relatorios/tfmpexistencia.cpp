/*
 * Builds the printed stock-existence report from lines already computed. layout builds the frame,
 * the column grid, the detail band and a summary band whose sums it adds up from linhas itself.
 * dados turns linhas into a table whose column names match the grid ids, and paginas joins the two
 * with a print time. The caller fills parametros, linhas and fazenda first; parametros.peso
 * decides the orientation and the weight columns, and parametros.agrupar decides the first
 * heading.
 */
#include "reports/relatorios/tfmpexistencia.h"

#include "reports/impressao/moldura.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"

namespace bovanta {

namespace {

// This is the table's column order; dados adds each row's values in exactly this order, so the two
// must change together. MOVMAIS and MOVMENOS are in the table but are never placed in the grid.
const QStringList ColunasExistencia{
    QStringLiteral("ANI"),       QStringLiteral("SALDO"),    QStringLiteral("ENTRADA"),  QStringLiteral("SAIDA"),
    QStringLiteral("NASC"),      QStringLiteral("BAIXA"),    QStringLiteral("MOV"),      QStringLiteral("TOTALANI"),
    QStringLiteral("SALDOPESO"), QStringLiteral("TOTALANIPESO"), QStringLiteral("MOVMAIS"), QStringLiteral("MOVMENOS")};

// The code column is the only grid column given an explicit width.
constexpr double LarguraCodigo = 20;
// The titles in 7 points: "Movimentações" fits a portrait column.
constexpr double PontosTitulos = 7;

} // namespace

QString FormatarPesoExistencia(double valor)
{
    return FormatarReal(valor, 2, true);
}

QString TfmPExistencia::tituloRelatorio()
{
    return TextoIdioma(867) + QStringLiteral(" - ") + TextoIdioma(425);
}

LayoutRelatorio TfmPExistencia::layout() const
{
    LayoutRelatorio l;
    l.titulo = tituloRelatorio();
    const bool comPeso = parametros.peso;
    // Ten columns with the weights' sums need the paper turned.
    l.orientacao = comPeso ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QString inicio = FormatarData(parametros.inicio);
    const QString fim = FormatarData(parametros.fim);
    AplicarMoldura(l, {TextoIdioma(867), {TextoIdioma(4) + QStringLiteral(": ") + inicio + QStringLiteral(" - ") + fim},
                       fazenda});

    // Counts print as their plain text, weights with two decimals and digit grouping.
    const auto numero = [](const QVariant &v) { return v.toString(); };
    const auto peso = [](const QVariant &v) { return FormatarPesoExistencia(v.toDouble()); };
    std::vector<Coluna> colunas{
        {QStringLiteral("ANI"), TextoIdioma(parametros.agrupar == AgrupamentoExistencia::Categoria ? 84 : 81),
         LarguraCodigo},
        {QStringLiteral("SALDO"), inicio, 0, Qt::AlignRight, numero},
        {QStringLiteral("ENTRADA"), TextoIdioma(813), 0, Qt::AlignRight, numero},
        {QStringLiteral("SAIDA"), TextoIdioma(814), 0, Qt::AlignRight, numero},
        {QStringLiteral("NASC"), TextoIdioma(582), 0, Qt::AlignRight, numero},
        {QStringLiteral("BAIXA"), TextoIdioma(796), 0, Qt::AlignRight, numero},
        {QStringLiteral("MOV"), TextoIdioma(41), 0, Qt::AlignRight, numero},
        {QStringLiteral("TOTALANI"), fim, 0, Qt::AlignRight, numero},
    };
    if (comPeso) {
        colunas.push_back({QStringLiteral("SALDOPESO"), TextoIdioma(196), 0, Qt::AlignRight, peso});
        colunas.push_back({QStringLiteral("TOTALANIPESO"), TextoIdioma(196), 0, Qt::AlignRight, peso});
    }
    const GradeColunas grade(std::move(colunas), l.larguraUtil());
    grade.titulos(l.adicionar(TipoFaixa::CabecalhoColunas, 0), PontosTitulos);
    grade.detalhe(l.adicionar(TipoFaixa::Detalhe, 5));

    // The totals come straight from linhas, not from the table built by dados.
    const TotaisExistencia t = SomarExistencia(linhas);
    // somas is indexed by grid position: 0 is the label column, 1 to 7 are the counts, and 8 and 9
    // are the weights. Without weights the grid has 8 columns, so the loop stops at 7 and the two
    // weight sums are never read.
    const QStringList somas{
        QString(), QString::number(t.saldoInicial), QString::number(t.entradas), QString::number(t.saidas),
        QString::number(t.nascimentos), QString::number(t.baixas), QString::number(t.movimentos),
        QString::number(t.saldoFinal), FormatarPesoExistencia(t.pesoInicial), FormatarPesoExistencia(t.pesoFinal)};
    Faixa &resumo = l.adicionar(TipoFaixa::Resumo, 8);
    resumo.linha(0, 0.5, l.larguraUtil(), 0.5);
    grade.texto(resumo, QStringLiteral("ANI"), QStringLiteral("lbTotal"), CampoFixo(TextoIdioma(656)), 1.5, 5, true);
    // The loop starts at 1 because column 0 carries the "total" label placed just above.
    for (size_t i = 1; i < grade.colunas().size(); ++i) {
        const QString &id = grade.colunas()[i].id;
        grade.texto(resumo, id, QStringLiteral("lb") + id + QStringLiteral("Soma"), CampoFixo(somas.at(int(i))), 1.5,
                    5, true);
    }
    return l;
}

TabelaDados TfmPExistencia::dados() const
{
    TabelaDados t(ColunasExistencia);
    for (const LinhaExistencia &e : linhas)
        t.adicionar({e.codigo, e.saldoInicial, e.entradas, e.saidas, e.nascimentos, e.baixas, e.movimentos(),
                     e.saldoFinal, e.pesoInicial, e.pesoFinal, e.movMais, e.movMenos});
    return t;
}

ModeloPaginas TfmPExistencia::paginas(const QDateTime &dataImpressao) const
{
    return MontarPaginas(layout(), dados(), dataImpressao);
}

} // namespace bovanta
