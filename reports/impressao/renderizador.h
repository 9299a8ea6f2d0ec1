#pragma once
// Draws a report's pages with QPainter: on the preview, on a printer, into a
// PDF file. The same drawing for all three; only the scale differs.
#include "reports/impressao/fonterelatorio.h"
#include "reports/impressao/paginas.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <array>
#include <memory>
#include <vector>
#include "core/base/classesqt.h"

namespace bovanta {

class RenderizadorPaginas
{
public:
    // dispositivo: what the painter paints on (its resolution sizes the
    // fonts); pixelsPorMm: the scale of the drawing on it.
    RenderizadorPaginas(const ModeloPaginas &modelo, const QPaintDevice &dispositivo, double pixelsPorMm);
    // For pages that come one by one (ReceptorPaginas), each drawn with the
    // model of the report it came with.
    RenderizadorPaginas(const QPaintDevice &dispositivo, double pixelsPorMm);

    // Page `indice` (0-based) of the model with the paper's top-left corner
    // at the painter's origin; the paper is filled white first.
    void desenhar(QPainter &pintor, int indice);
    // A page of `modelo` (its paper and styles; its pages are not read).
    void desenhar(QPainter &pintor, const PaginaImpressa &pagina, const ModeloPaginas &modelo);
    double pixelsPorMm() const { return m_escala; }

private:
    // Characters below this are drawn from a style's table of glyphs.
    static constexpr int LimiteTabela = 0x250;
    // The glyph and advance (device pixels) of each character of a style,
    // read once from its font: a line of these characters is placed by
    // summing advances instead of going through text shaping, as the page
    // model measured it.
    struct Glifos
    {
        QRawFont fonte;
        std::array<quint32, LimiteTabela> indice{}; // 0: draw the text as text
        std::array<double, LimiteTabela> avanco{};
    };
    // Glyphs waiting to be drawn in one run: lines of one style.
    struct Corrida
    {
        int estilo = -1;
        QList<quint32> indices;
        QList<QPointF> posicoes;
    };
    // The runs of a page's texts, one per style, drawn when a line or a box
    // comes (it stays above the texts before it) and at the end of the page:
    // texts of alternating styles (a bold caption before each value) go out
    // in one run per style instead of one per text.
    struct Corridas
    {
        std::vector<Corrida> porEstilo;
        std::vector<int> pendentes; // styles with glyphs waiting, in order
    };

    // Fonts and glyphs of the styles not prepared yet.
    void prepararEstilos(const std::vector<EstiloImpresso> &estilos);
    void desenharTexto(QPainter &pintor, const ItemImpresso &item, const std::vector<EstiloImpresso> &estilos,
                       Corridas &corridas) const;
    // Appends the line's glyphs to the run, starting at (x, base) in device
    // pixels; false when a character has no glyph in the table (the line is
    // then drawn as text).
    bool acrescentar(Corridas &corridas, int estilo, const QString &linha, double x, double base) const;
    void descarregar(QPainter &pintor, Corridas &corridas, const std::vector<EstiloImpresso> &estilos) const;

    const ModeloPaginas *m_modelo = nullptr;
    const QPaintDevice &m_dispositivo;
    double m_escala;
    bool m_pontosInteiros; // glyphs on whole device pixels
    // One per style: the renderer's own measures, so that it may draw on a
    // thread other than the one laying pages out.
    std::vector<QFont> m_fontes;
    std::vector<std::unique_ptr<MedidorTexto>> m_medidores;
    std::vector<Glifos> m_glifos;
};

// Writes every page into a PDF file (A4, the layout's orientation, the
// report's title as the document title). False, with the reason in *erro,
// when the file cannot be written. The pages are taken one at a time and
// drawn on a thread of their own, reporting to the report's wait
// (AndamentoRelatorio); a cancel there (RelatorioCancelado) goes on to the
// caller, and the file is left as it was.
bool GravarPDF(const FontePaginas &paginas, const QString &arquivo, QString *erro = nullptr);
bool GravarPDF(const ModeloPaginas &modelo, const QString &arquivo, QString *erro = nullptr);

// The same straight from the layout and its rows: each page is drawn as soon
// as it is laid out (on a thread of its own, while the next pages are laid
// out) and let go, so that the pages are never all held. A failure while
// laying out or drawing stops both and comes back here (an exception thrown
// by the rows or the layout goes on to the caller); the file is then left
// as it was.
bool GravarPDF(const LayoutRelatorio &layout, const FonteDados &dados, const QString &arquivo,
               QString *erro = nullptr, const QDateTime &dataImpressao = QDateTime::currentDateTime());

// Prints the pages the printer's settings ask for (its page range, else
// all), one at a time, reporting to the report's wait. False when the
// printer cannot start (nothing printed). A cancel (RelatorioCancelado)
// aborts the print job and goes on to the caller. A printer that prints
// into a PDF file writes it as GravarPDF does: whole or not at all, an
// earlier file left as it was, the reason in *erro.
bool ImprimirPaginas(const FontePaginas &paginas, QPrinter &impressora, QString *erro = nullptr);
bool ImprimirPaginas(const ModeloPaginas &modelo, QPrinter &impressora, QString *erro = nullptr);

// A file name for the report's PDF: its title without the characters file
// names cannot hold, and ".pdf".
QString NomeArquivoPDF(const QString &titulo);

} // namespace bovanta
