#pragma once
// Draws a report's pages with QPainter: on the preview, on a printer, into a
// PDF file. The same drawing for all three; only the scale differs.
#include "impressao/fonterelatorio.h"
#include "impressao/paginas.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <array>
#include <vector>
#include "base/classesqt.h"

namespace bovanta {

class RenderizadorPaginas
{
public:
    // dispositivo: what the painter paints on (its resolution sizes the
    // fonts); pixelsPorMm: the scale of the drawing on it.
    RenderizadorPaginas(const ModeloPaginas &modelo, const QPaintDevice &dispositivo, double pixelsPorMm);

    // Page `indice` (0-based) with the paper's top-left corner at the
    // painter's origin; the paper is filled white first.
    void desenhar(QPainter &pintor, int indice) const;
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
    // Glyphs waiting to be drawn in one run: consecutive lines of one style.
    struct Corrida
    {
        int estilo = -1;
        QList<quint32> indices;
        QList<QPointF> posicoes;
    };

    void desenharTexto(QPainter &pintor, const ItemImpresso &item, Corrida &corrida) const;
    // Appends the line's glyphs to the run, starting at (x, base) in device
    // pixels; false when a character has no glyph in the table (the line is
    // then drawn as text).
    bool acrescentar(Corrida &corrida, int estilo, const QString &linha, double x, double base) const;
    void descarregar(QPainter &pintor, Corrida &corrida) const;

    const ModeloPaginas &m_modelo;
    double m_escala;
    bool m_pontosInteiros; // glyphs on whole device pixels
    std::vector<QFont> m_fontes; // one per style
    std::vector<const MedidorTexto *> m_medidores;
    std::vector<Glifos> m_glifos; // one per style
};

// Writes every page into a PDF file (A4, the layout's orientation, the
// report's title as the document title). False, with the reason in *erro,
// when the file cannot be written.
bool GravarPDF(const ModeloPaginas &modelo, const QString &arquivo, QString *erro = nullptr);

// Prints the pages the printer's settings ask for (its page range, else
// all). False when the printer cannot start (nothing printed).
bool ImprimirPaginas(const ModeloPaginas &modelo, QPrinter &impressora);

// A file name for the report's PDF: its title without the characters file
// names cannot hold, and ".pdf".
QString NomeArquivoPDF(const QString &titulo);

} // namespace bovanta
