/*
 * Builds the stock-existence report from a filled ParametrosExistencia and a list of
 * LinhaExistencia rows. layout() picks the page orientation, divides the usable width among the
 * columns, and adds page header, title with period, column headings, detail, a summary row with
 * totals from SomarExistencia, and a footer. dados() turns each row into twelve values in
 * ColunasExistencia order, and the detail band reads them back by column name. paginas() combines
 * the two, so parametros and linhas must be set before it is called.
 */
#include "relatorios/tfmpexistencia.h"

#include "base/conversoes.h"
#include "base/textos.h"

namespace bovanta {

namespace {

// Column names of the data table; dados() adds values in exactly this order, so both must change
// together.
const QStringList ColunasExistencia{
    QStringLiteral("ANI"),       QStringLiteral("SALDO"),    QStringLiteral("ENTRADA"),  QStringLiteral("SAIDA"),
    QStringLiteral("NASC"),      QStringLiteral("BAIXA"),    QStringLiteral("MOV"),      QStringLiteral("TOTALANI"),
    QStringLiteral("SALDOPESO"), QStringLiteral("TOTALANIPESO"), QStringLiteral("MOVMAIS"), QStringLiteral("MOVMENOS")};

// One printed column: the band field name, the data column it reads, and whether it belongs to the
// weight mode.
struct ColunaExistencia
{
    const char *nome;   // label of the detail band
    const char *coluna; // column of the data
    // Weight columns are skipped entirely when the report is not in weight mode.
    bool peso;
};

// Code, the counts, then the two weights.
const ColunaExistencia Colunas[] = {
    {"lbANI", "ANI", false},           {"lbSaldo", "SALDO", false},       {"lbEntrada", "ENTRADA", false},
    {"lbSaida", "SAIDA", false},       {"lbNasc", "NASC", false},         {"lbBaixa", "BAIXA", false},
    {"lbMov", "MOV", false},           {"lbTotalAni", "TOTALANI", false}, {"lbSaldoPeso", "SALDOPESO", true},
    {"lbTotalAniPeso", "TOTALANIPESO", true},
};

// Fixed width of the first (code) column; the numeric columns share what is left.
constexpr double LarguraCodigo = 24;
constexpr double Folga = 1.5; // between a number and the next column

} // namespace

// Weights are printed with two decimals, in both the detail rows and the totals.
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
    const double largura = l.larguraUtil();
    // With weights there are nine numeric columns, otherwise seven; if the usable width were 184,
    // portrait would give (184 - 24) / 7, about 22.86 per column.
    const double larguraNumero = (largura - LarguraCodigo) / (comPeso ? 9 : 7);
    const QString inicio = FormatarData(parametros.inicio);
    const QString fim = FormatarData(parametros.fim);

    Faixa &cabecalho = l.adicionar(TipoFaixa::CabecalhoPagina, 6);
    cabecalho.texto(QStringLiteral("lbDATA"), largura - 50, 0, 50, 5, CampoDataImpressao(), Qt::AlignRight);

    Faixa &titulo = l.adicionar(TipoFaixa::Titulo, 16);
    titulo.texto(QStringLiteral("lbTITULO"), 0, 0, largura, 8, CampoFixo(TextoIdioma(867)), Qt::AlignHCenter, 12, true);
    titulo.texto(QStringLiteral("lbPERIODO"), 0, 9, largura, 5,
                 CampoFixo(TextoIdioma(4) + QStringLiteral(": ") + inicio + QStringLiteral(" - ") + fim),
                 Qt::AlignHCenter);

    // Indexed by the same position as Colunas, so order must match; the opening and closing
    // balance columns are headed by the start and end dates, and both weight columns share one
    // heading.
    const QString titulos[] = {
        TextoIdioma(parametros.agrupar == AgrupamentoExistencia::Categoria ? 84 : 81),
        inicio, TextoIdioma(813), TextoIdioma(814), TextoIdioma(582), TextoIdioma(796), TextoIdioma(41), fim,
        TextoIdioma(196), TextoIdioma(196)};

    const TotaisExistencia t = SomarExistencia(linhas);
    // Also indexed by Colunas position; the first entry is empty because the code column shows the
    // "Total" label instead.
    const QStringList somas{
        QString(), QString::number(t.saldoInicial), QString::number(t.entradas), QString::number(t.saidas),
        QString::number(t.nascimentos), QString::number(t.baixas), QString::number(t.movimentos),
        QString::number(t.saldoFinal), FormatarPesoExistencia(t.pesoInicial), FormatarPesoExistencia(t.pesoFinal)};

    Faixa &colunas = l.adicionar(TipoFaixa::CabecalhoColunas, 7);
    Faixa &detalhe = l.adicionar(TipoFaixa::Detalhe, 5);
    Faixa &resumo = l.adicionar(TipoFaixa::Resumo, 8);
    resumo.linha(0, 0.5, largura, 0.5);
    double x = 0;
    // Skipped weight columns do not advance x, but i keeps its original value so titulos and somas
    // still line up.
    for (size_t i = 0; i < std::size(Colunas); ++i) {
        const ColunaExistencia &c = Colunas[i];
        if (c.peso && !comPeso)
            continue;
        const QString nome = QString::fromLatin1(c.nome);
        const QString coluna = QString::fromLatin1(c.coluna);
        const Qt::Alignment lado = i == 0 ? Qt::AlignLeft : Qt::AlignRight;
        // Text stops Folga short of the next column; x later adds Folga back, so a 22.86 slot
        // holds 21.36 of text.
        const double w = (i == 0 ? LarguraCodigo : larguraNumero) - Folga;
        colunas.texto(nome + QStringLiteral("Titulo"), x, 0, w, 5, CampoFixo(titulos[i]), lado, 0, true);
        if (i == 0) {
            detalhe.texto(nome, x, 0, w, 5, CampoColuna(coluna), lado);
            resumo.texto(QStringLiteral("lbTotal"), x, 1.5, w, 5, CampoFixo(TextoIdioma(656)), lado, 0, true);
        } else {
            // Counts are printed as they come; weight columns switch to the two-decimal format.
            std::function<QString(const QVariant &)> formato = [](const QVariant &v) { return v.toString(); };
            if (c.peso)
                formato = [](const QVariant &v) { return FormatarPesoExistencia(v.toDouble()); };
            detalhe.texto(nome, x, 0, w, 5, CampoColuna(coluna, formato), lado);
            resumo.texto(nome + QStringLiteral("Soma"), x, 1.5, w, 5, CampoFixo(somas.at(int(i))), lado, 0, true);
        }
        x += w + Folga;
    }
    // The underline at 6 sits just below the 5-high headings inside the 7-high band.
    colunas.linha(0, 6, largura, 6);

    Faixa &rodape = l.adicionar(TipoFaixa::RodapePagina, 8);
    rodape.linha(0, 1, largura, 1);
    rodape.texto(QStringLiteral("lbBOVANTA"), 0, 2, 60, 5, CampoFixo(QStringLiteral("BOVANTA")));
    rodape.texto(QStringLiteral("lbPAGINA"), largura - 50, 2, 50, 5, CampoPagina(QStringLiteral("Página: ")),
                 Qt::AlignRight);
    return l;
}

TabelaDados TfmPExistencia::dados() const
{
    TabelaDados t(ColunasExistencia);
    // Movements are derived through movimentos() rather than stored.
    for (const LinhaExistencia &e : linhas)
        t.adicionar({e.codigo, e.saldoInicial, e.entradas, e.saidas, e.nascimentos, e.baixas, e.movimentos(),
                     e.saldoFinal, e.pesoInicial, e.pesoFinal, e.movMais, e.movMenos});
    return t;
}

ModeloPaginas TfmPExistencia::paginas(const QDateTime &dataImpressao) const
{
    // The layout is rebuilt on each call, so it reflects the current parameters and totals.
    return MontarPaginas(layout(), dados(), dataImpressao);
}

} // namespace bovanta
