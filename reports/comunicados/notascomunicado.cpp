/*
 * Builds the report layouts of the three printed SISBOV notices as stacks of bands, and hands them
 * with their rows to MontarPaginas. cabecalhoNota sets the title, orientation and frame, then
 * gives the title band. Into that band the establishment, guide and quantity blocks are drawn
 * top-down. Each helper takes a y and returns the y below what it drew, and the caller stores the
 * final y as the band's height. gradeNota then adds the column-title and detail bands, and a
 * summary band closes with totals and signature lines.
 */
#include "reports/comunicados/notascomunicado.h"

#include "reports/impressao/moldura.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

namespace bovanta {

namespace {

// Height of every label/value row and signature caption, in the same millimetres as the field
// widths.
constexpr double AlturaLinhaNota = 5.5;

// A label and its parameter's value ("lb" + the parameter's name) side by side.
struct CampoNota
{
    QString rotulo;
    QString parametro;
    double largura; // mm, label included
};

// Rows of labelled values starting at y; gives the y below them.
double camposNota(Faixa &f, double y, const QList<QList<CampoNota>> &linhas, const ParametrosComunicado &p)
{
    for (const QList<CampoNota> &linha : linhas) {
        double x = 2;
        for (const CampoNota &c : linha) {
            // The label's width grows with its text: "CPF" gets 3 + 1.6 × 3 = 7.8 mm, leaving its
            // value 66 − 7.8 − 1 = 57.2 mm.
            const double rotulo = 3 + 1.6 * c.rotulo.size();
            // The label element gets the suffix "Rotulo" so that the bare "lb" + name stays free
            // for the value.
            f.texto(QStringLiteral("lb") + c.parametro + QStringLiteral("Rotulo"), x, y, rotulo, AlturaLinhaNota,
                    CampoFixo(c.rotulo + QLatin1Char(':')), Qt::AlignLeft, 7, true);
            // A parameter missing from p prints blank, because value() gives an empty string; the
            // 1 mm taken off keeps a gap before the next field.
            f.texto(QStringLiteral("lb") + c.parametro, x + rotulo, y, c.largura - rotulo - 1, AlturaLinhaNota,
                    CampoFixo(p.value(c.parametro)));
            // Fields of a row sit end to end, so a row is as wide as the sum of its widths (120 +
            // 66 = 186 in the establishment blocks).
            x += c.largura;
        }
        y += AlturaLinhaNota;
    }
    return y;
}

// A boxed block titled in bold: the rows of labelled values; gives the y below it.
double blocoNota(Faixa &f, double y, double largura, const QString &titulo,
                 const QList<QList<CampoNota>> &linhas, const ParametrosComunicado &p)
{
    // The title element's name carries the block's y, which keeps it apart from the other blocks
    // of the same band, since each block starts lower.
    f.texto(QStringLiteral("lbBloco") + QString::number(int(y)), 0, y, largura, 6, CampoFixo(titulo), Qt::AlignLeft, 9,
            true);
    const double topo = y + 6.5;
    // The rows start 1 mm inside the box and the box ends 1 mm below them: four rows give a box 1
    // + 4 × 5.5 + 1 = 24 mm high, and the next block starts 3 mm under it.
    const double fim = camposNota(f, topo + 1, linhas, p) + 1;
    f.caixa(0, topo, largura, fim - topo);
    return fim + 3;
}

// The establishment of a transit notice under its prefix ("o" or "d").
QList<QList<CampoNota>> camposEstabelecimento(const QString &x)
{
    // Every row adds up to 186 mm (120+66, 120+66, 90+30+66, 60+60+66), and the parameter names
    // take the prefix, as in "dMUNIC".
    return {{{QStringLiteral("Produtor"), x + QStringLiteral("PROD"), 120}, {QStringLiteral("CPF"), x + QStringLiteral("CPF"), 66}},
            {{QStringLiteral("Propriedade"), x + QStringLiteral("PROP"), 120},
             {QStringLiteral("CNPJ"), x + QStringLiteral("CNPJ"), 66}},
            {{QStringLiteral("Município"), x + QStringLiteral("MUNIC"), 90},
             {QStringLiteral("UF"), x + QStringLiteral("UF"), 30},
             {QStringLiteral("Inscrição Estadual"), x + QStringLiteral("INSC"), 66}},
            {{QStringLiteral("NIRF"), x + QStringLiteral("NIRF"), 60},
             {QStringLiteral("INCRA"), x + QStringLiteral("INCRA"), 60},
             {QStringLiteral("PR"), x + QStringLiteral("PR"), 66}}};
}

// The farm of the death and imported notices.
QList<QList<CampoNota>> camposFazenda()
{
    // The names are fixed to "o", the ones ParametrosComunicadoFazenda fills, and INCRA gets a row
    // to itself.
    return {{{QStringLiteral("Produtor"), QStringLiteral("oPROD"), 120}, {QStringLiteral("CPF"), QStringLiteral("oCPF"), 66}},
            {{QStringLiteral("Propriedade"), QStringLiteral("oPROP"), 120}, {QStringLiteral("CNPJ"), QStringLiteral("oCNPJ"), 66}},
            {{QStringLiteral("Endereço"), QStringLiteral("oENDE"), 120},
             {QStringLiteral("Inscrição Estadual"), QStringLiteral("oINSC"), 66}},
            {{QStringLiteral("Município"), QStringLiteral("oMUNIC"), 90}, {QStringLiteral("UF"), QStringLiteral("oUF"), 30},
             {QStringLiteral("NIRF"), QStringLiteral("oNIRF"), 66}},
            {{QStringLiteral("INCRA"), QStringLiteral("oINCRA"), 120}}};
}

// The frame of a notice: the farm and the print date on every page, the
// title, the number when there is one; gives the title band.
Faixa &cabecalhoNota(LayoutRelatorio &l, const QString &titulo, const ParametrosComunicado &p,
                     QPageLayout::Orientation orientacao = QPageLayout::Portrait)
{
    l.titulo = titulo;
    l.orientacao = orientacao;
    // The frame receives the upper-case title, "SISBOV" and the property name from oPROP.
    AplicarMoldura(l, {titulo.toUpper(), {QStringLiteral("SISBOV")}, p.value(QStringLiteral("oPROP"))});
    Faixa &f = *l.faixa(TipoFaixa::Titulo);
    // Only the entry/exit parameters carry CTRL, so the death and imported notices print no
    // number.
    if (p.contains(QStringLiteral("CTRL"))) {
        // Both texts are placed from the right edge: the label covers width−60 to width−25, and
        // the number is flush right in the last 24 mm.
        f.texto(QStringLiteral("lbCTRLRotulo"), l.larguraUtil() - 60, 10, 35, AlturaLinhaNota,
                CampoFixo(QStringLiteral("Comunicado nº")), Qt::AlignRight, 9, true);
        f.texto(QStringLiteral("lbCTRL"), l.larguraUtil() - 24, 10, 24, AlturaLinhaNota,
                CampoFixo(p.value(QStringLiteral("CTRL"))), Qt::AlignRight, 9, true);
    }
    return f;
}

// Signature lines at the foot, side by side: one per caption.
void assinaturasNota(Faixa &f, double y, double largura, const QStringList &legendas)
{
    // Each caption gets an equal share of the width, with its line inset 5 mm on both sides;
    // callers pass one or two captions.
    const double passo = largura / legendas.size();
    for (int i = 0; i < legendas.size(); ++i) {
        const double x = passo * i + 5;
        f.linha(x, y + 12, x + passo - 10, y + 12);
        f.texto(QStringLiteral("lbAssinatura%1").arg(i + 1), x, y + 13, passo - 10, AlturaLinhaNota,
                CampoFixo(legendas.at(i)), Qt::AlignHCenter, 7);
    }
    // The place-and-date line ends 27.5 mm below y. That fits both callers: the exit summary (y 4,
    // band 36) and the death summary (y 13, band 43).
    f.texto(QStringLiteral("lbLocalData"), 0, y + 22, largura, AlturaLinhaNota,
            CampoFixo(QStringLiteral("Local e data: ______________________________, ____/____/________")));
}

void gradeNota(LayoutRelatorio &l, std::vector<Coluna> colunas)
{
    // How columns given with no width, or a zero width, share the space is left to GradeColunas.
    const GradeColunas grade(std::move(colunas), l.larguraUtil());
    grade.titulos(l.adicionar(TipoFaixa::CabecalhoColunas, 0));
    // One detail row of 4.5 mm per animal.
    grade.detalhe(l.adicionar(TipoFaixa::Detalhe, 4.5));
}

// A notice of the farm alone (deaths, imported animals): the farm's block,
// the animals' columns across the page, the totals, the person responsible
// and the signature.
LayoutRelatorio notaDaFazenda(const QString &titulo, const ParametrosComunicado &p, std::vector<Coluna> colunas,
                              QList<QList<CampoNota>> totais, const QString &assinatura)
{
    LayoutRelatorio l;
    // Landscape, so that the nine columns fit across the page.
    Faixa &f = cabecalhoNota(l, titulo, p, QPageLayout::Landscape);
    const double largura = l.larguraUtil();
    // The block starts 5 mm below the title band's current content, and the band then grows to end
    // 3 mm below the box.
    f.altura = blocoNota(f, f.altura + 5, largura, QStringLiteral("Estabelecimento"), camposFazenda(), p);
    gradeNota(l, std::move(colunas));

    // totais is a copy, so appending the owner row here leaves the caller's list alone; the row
    // spans the whole width.
    totais.append({{QStringLiteral("Responsável"), QStringLiteral("oRESP"), largura}});
    // One row height per totals row, plus room for the signature: the death notice, with Total and
    // Responsável, gets 32 + 2 × 5.5 = 43 mm.
    Faixa &resumo = l.adicionar(TipoFaixa::Resumo, 32 + AlturaLinhaNota * totais.size());
    resumo.linha(0, 1, largura, 1);
    const double y = camposNota(resumo, 2, totais, p);
    assinaturasNota(resumo, y, largura, {assinatura});
    return l;
}

} // namespace

LayoutRelatorio LayoutComunicadoSaida(TipoComunicado tipo, const ParametrosComunicado &p)
{
    // Any kind other than Entrada is laid out as an exit.
    const bool entrada = tipo == TipoComunicado::Entrada;
    LayoutRelatorio l;
    Faixa &f = cabecalhoNota(l, entrada ? QStringLiteral("Comunicado de Entrada de Animais")
                                        : QStringLiteral("Comunicado de Saída de Animais"),
                             p);
    const double largura = l.larguraUtil();
    // The animals go from the origin to the destination: the farm is the
    // origin of an exit and the destination of an entry.
    const QString origem = entrada ? QStringLiteral("d") : QStringLiteral("o");
    const QString destino = entrada ? QStringLiteral("o") : QStringLiteral("d");
    double y = f.altura + 5;
    y = blocoNota(f, y, largura, QStringLiteral("Estabelecimento de origem"), camposEstabelecimento(origem), p);
    y = blocoNota(f, y, largura, QStringLiteral("Estabelecimento de destino"), camposEstabelecimento(destino), p);
    QList<CampoNota> guias;
    for (int i = 1; i <= 6; ++i)
        guias.append({QStringLiteral("GTA %1").arg(i), QStringLiteral("GTA%1").arg(i), largura / 3});
    y = blocoNota(f, y, largura, QStringLiteral("Guias de Trânsito Animal (GTA)"), {guias.mid(0, 3), guias.mid(3)}, p);
    // The quantity row sits below the guide block, without a box, and 2 mm of space follows it
    // before the band ends.
    y = camposNota(f, y, {{{QStringLiteral("Quantidade de animais"), QStringLiteral("QTD_ANI"), 90}}}, p) + 2;
    f.altura = y;

    // The grid order differs from the field order of LinhasComunicadoSaida; the fields are matched
    // by name, with SISBOV printed first.
    gradeNota(l, {{QStringLiteral("SISBOV"), QStringLiteral("SISBOV"), 30},
                  {QStringLiteral("BRINCO"), TextoIdioma(64), 30},
                  {QStringLiteral("SEXO"), TextoIdioma(128), 10},
                  {QStringLiteral("CATEGORIA"), TextoIdioma(84), 28},
                  {QStringLiteral("DTNASC"), TextoIdioma(126), 22},
                  {QStringLiteral("MICROCHIP"), TextoIdioma(72), 30},
                  {QStringLiteral("RACA"), TextoIdioma(400)}});

    // With the signatures at y 4, their lines fall at 16 mm, their captions at 17 mm and the
    // place-and-date line at 26 mm.
    Faixa &resumo = l.adicionar(TipoFaixa::Resumo, 36);
    resumo.linha(0, 1, largura, 1);
    assinaturasNota(resumo, 4, largura,
                    {QStringLiteral("Produtor do estabelecimento de origem"),
                     QStringLiteral("Produtor do estabelecimento de destino")});
    return l;
}

LayoutRelatorio LayoutComunicadoMorte(const ParametrosComunicado &p)
{
    // oTOT is filled only when the count is passed to ParametrosComunicadoFazenda, as the death
    // print does.
    return notaDaFazenda(QStringLiteral("Comunicado de Morte de Animais"), p,
                         {{QStringLiteral("NInterno"), TextoIdioma(64), 30},
                          {QStringLiteral("SISBOV"), QStringLiteral("SISBOV"), 30},
                          {QStringLiteral("Manejo"), QStringLiteral("Manejo"), 16},
                          {QStringLiteral("Raca"), TextoIdioma(400), 36},
                          {QStringLiteral("Sexo"), TextoIdioma(128), 10},
                          {QStringLiteral("DtMorte"), QStringLiteral("Data da morte"), 22},
                          {QStringLiteral("TipoMorte"), QStringLiteral("Tipo de morte"), 38},
                          {QStringLiteral("Obs"), QStringLiteral("Observação"), 0},
                          {QStringLiteral("Era"), QStringLiteral("Faixa etária (meses)"), 20}},
                         {{{QStringLiteral("Total de animais"), QStringLiteral("oTOT"), 60}}},
                         QStringLiteral("Responsável pelo estabelecimento"));
}

LayoutRelatorio LayoutIdentificacaoImportados(const ParametrosComunicado &p)
{
    // No totals row: the imported notice's summary holds only the person responsible.
    return notaDaFazenda(QStringLiteral("Identificação de Animais Importados"), p,
                         {{QStringLiteral("NInterno"), TextoIdioma(64), 30},
                          {QStringLiteral("SISBOV"), QStringLiteral("SISBOV"), 30},
                          {QStringLiteral("MANEJO"), QStringLiteral("Manejo"), 16},
                          {QStringLiteral("RACA"), TextoIdioma(400), 12},
                          {QStringLiteral("IDADE"), QStringLiteral("Idade (meses)"), 20},
                          {QStringLiteral("DTNASC"), TextoIdioma(126), 22},
                          {QStringLiteral("SEXO"), TextoIdioma(128), 10},
                          {QStringLiteral("DATAID"), QStringLiteral("Data Identificação"), 30},
                          {QStringLiteral("TIPOID"), QStringLiteral("Tipo Identificação")}},
                         {}, QStringLiteral("Responsável pela identificação"));
}

// The print date defaults to the current moment, as declared.
ModeloPaginas PaginasComunicado(const LayoutRelatorio &layout, const TabelaDados &linhas, const QDateTime &dataImpressao)
{
    return MontarPaginas(layout, linhas, dataImpressao);
}

} // namespace bovanta
