#pragma once
// The pages of a report as data: which band printed where on which page, and
// every text, line and box with its final text and its place on the paper
// (mm from the paper's top-left corner). Built from a layout and its rows
// without any printer; the renderer draws it, tests read it.
#include "reports/impressao/layoutrelatorio.h"

#include <QByteArray>
#include <QSizeF>
#include <memory>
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
    // The page as a receiver that keeps its pages as bytes wrote it out
    // ahead (ReceptorPaginas::prepararPagina), its bands then let go.
    QByteArray preparada;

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

// Receives a report's pages one at a time, in order, each as soon as it is
// complete; what it does not keep is let go.
class ReceptorPaginas
{
public:
    virtual ~ReceptorPaginas() = default;
    // `modelo`: the report's title and paper and every style the pages so
    // far use (this one's included), without pages.
    virtual void receber(PaginaImpressa &&pagina, const ModeloPaginas &modelo) = 0;
    // No more pages; on the thread that received them (what it made there,
    // fonts for one, is let go there).
    virtual void terminar() {}
    // Work on a page that needs nothing of the pages before it, done on the
    // thread that laid the page out when the pages are laid out on several
    // (the page then comes to receber as it left it). Called from several
    // threads at once. None by default.
    virtual void prepararPagina(PaginaImpressa &pagina) { Q_UNUSED(pagina); }
};

// The pages of a report as the preview, the printer and a PDF file take
// them: one at a time, by number, with the report's title, paper and
// styles. A page asked for is held by the caller for as long as it needs
// it; the source may let go of it afterwards.
class FontePaginas
{
public:
    virtual ~FontePaginas() = default;
    // The title, the paper and the styles of every page (no pages).
    virtual const ModeloPaginas &modelo() const = 0;
    virtual int quantidade() const = 0;
    // Page `indice` (0-based); null when there is none (or it cannot be read
    // back: PaginasGuardadas says why).
    virtual std::shared_ptr<const PaginaImpressa> pagina(int indice) const = 0;
};

// The pages of a model held whole (a small report, tests).
class PaginasDoModelo final : public FontePaginas
{
public:
    explicit PaginasDoModelo(const ModeloPaginas &modelo) : m_modelo(modelo) {}
    const ModeloPaginas &modelo() const override { return m_modelo; }
    int quantidade() const override { return int(m_modelo.paginas.size()); }
    std::shared_ptr<const PaginaImpressa> pagina(int indice) const override;

private:
    const ModeloPaginas &m_modelo;
};

// Hands the pages on to another receiver on a thread of its own, so that it
// works on a page while the next ones are laid out (the first page at once,
// the others a few at a time); at most `espera` pages
// wait for it (32 times as many when they come already written into their
// bytes, prepararPagina). When the other receiver throws, the next page handed here
// throws its exception, and so does concluir(). Its terminar() runs on that
// thread at the end, whether the pages all came or not.
class RecepcaoParalela final : public ReceptorPaginas
{
public:
    explicit RecepcaoParalela(ReceptorPaginas &destino, int espera = 8);
    // Stops the other thread; pages still waiting are dropped (a failure of
    // the other receiver's terminar() is then not told: another is on its way).
    ~RecepcaoParalela() override;
    RecepcaoParalela(const RecepcaoParalela &) = delete;
    RecepcaoParalela &operator=(const RecepcaoParalela &) = delete;

    void receber(PaginaImpressa &&pagina, const ModeloPaginas &modelo) override;
    void prepararPagina(PaginaImpressa &pagina) override;
    // Returns once the other receiver has every page and has terminated;
    // throws what it threw.
    void concluir();

private:
    struct Fila;
    std::unique_ptr<Fila> m_fila;
};

// Lays the rows out on pages, every text fitted to its element in the font
// it prints in (MedidorTexto). A band that does not fit in what is left of
// a page above its footer goes to the next page; a group header moves with
// the first row of its group, the last row of a group with its footers; a
// group with repetirCabecalho heads every page it goes on. A band taller
// than a whole page still prints, alone on its page.
//
// Each page goes to the receiver when it is complete; returns the number of
// pages. A text that prints the number of pages (CampoPaginaDeTotal) makes
// the rows be laid out once more beforehand, to count them.
int MontarPaginas(const LayoutRelatorio &layout, const FonteDados &dados, ReceptorPaginas &receptor,
                  const QDateTime &dataImpressao = QDateTime::currentDateTime());

// The same, every page kept in one model (the preview, tests).
ModeloPaginas MontarPaginas(const LayoutRelatorio &layout, const FonteDados &dados,
                            const QDateTime &dataImpressao = QDateTime::currentDateTime());

} // namespace bovanta
