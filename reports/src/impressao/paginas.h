#pragma once
// The pages of a report as data: which band printed where on which page, and
// every text, line and box with its final text and its place on the paper
// (mm from the paper's top-left corner). Built from a layout and its rows
// without any printer; the renderer draws it, tests read it.
#include "impressao/layoutrelatorio.h"

#include <QSizeF>
#include <vector>

namespace bovanta {

// Font, alignment and colours of printed elements, shared by many of them.
struct EstiloImpresso
{
    Fonte fonte;
    Qt::Alignment alinhamento;
    QColor cor;
    QColor fundo;
    double espessura = 0;
    bool operator==(const EstiloImpresso &) const = default;
};

struct ItemImpresso
{
    Elemento::Tipo tipo = Elemento::Texto;
    QString nome;
    QRectF area;
    QString texto;
    int estilo = 0; // index into ModeloPaginas::estilos
};

struct FaixaImpressa
{
    TipoFaixa tipo = TipoFaixa::Detalhe;
    QString nome; // the band's name; for group bands the group's
    double topo = 0;
    double altura = 0;
    int linha = -1; // the data row it printed, -1 when none
    std::vector<ItemImpresso> itens;

    // Text of the element of that name; empty when it did not print.
    QString texto(const QString &nome) const;
    bool tem(const QString &nome) const;
    // Texts of its text elements in layout order.
    QStringList textos() const;
};

struct PaginaImpressa
{
    int numero = 0;
    std::vector<FaixaImpressa> faixas;

    std::vector<const FaixaImpressa *> faixasDoTipo(TipoFaixa tipo) const;
};

struct ModeloPaginas
{
    QString titulo;
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    QSizeF tamanho; // mm
    std::vector<EstiloImpresso> estilos;
    std::vector<PaginaImpressa> paginas;

    // Every band of a kind, page after page.
    std::vector<const FaixaImpressa *> faixasDoTipo(TipoFaixa tipo) const;
};

// Lays the rows out on pages, every text fitted to its element in the font
// it prints in (MedidorTexto). A band that does not fit in what is left of
// a page above its footer goes to the next page; a group header moves with
// the first row of its group, the last row of a group with its footers; a
// group with repetirCabecalho heads every page it goes on. A band taller
// than a whole page still prints, alone on its page.
ModeloPaginas MontarPaginas(const LayoutRelatorio &layout, const FonteDados &dados,
                            const QDateTime &dataImpressao = QDateTime::currentDateTime());

} // namespace bovanta
