#include "reports/impressao/renderizador.h"

#include "reports/impressao/andamento.h"

#include "core/base/gravacaoarquivo.h"

#include <QFile>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

#include <cmath>
#include <functional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace bovanta {

namespace {

constexpr double MmPorPolegada = 25.4;
constexpr int ResolucaoPDF = 600;
// From this scale on (about 500 dpi: PDF files, printers) glyphs sit on
// whole device pixels; a PDF engine writes a glyph's place in a third
// fewer characters than with fractions, which is a third less to write and
// to compress. The screen keeps its fractions.
constexpr double PixelsPorMmFinos = 20;

QPageLayout paginaA4(QPageLayout::Orientation orientacao)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientacao, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Qt's PDF engine compresses each finished page through two 10 MB buffers.
// With the C library's default thresholds each of them is mapped, touched
// and returned to the system again page after page, which costs more than
// drawing the page; while a PDF is written they stay in the heap instead.
class BuffersDePagina
{
public:
    BuffersDePagina()
    {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    }
    ~BuffersDePagina()
    {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        malloc_trim(0);
#endif
    }
    BuffersDePagina(const BuffersDePagina &) = delete;
    BuffersDePagina &operator=(const BuffersDePagina &) = delete;
};

} // namespace

RenderizadorPaginas::RenderizadorPaginas(const ModeloPaginas &modelo, const QPaintDevice &dispositivo,
                                         double pixelsPorMm)
    : RenderizadorPaginas(dispositivo, pixelsPorMm)
{
    m_modelo = &modelo;
    prepararEstilos(modelo.estilos);
}

RenderizadorPaginas::RenderizadorPaginas(const QPaintDevice &dispositivo, double pixelsPorMm)
    : m_dispositivo(dispositivo)
    , m_escala(pixelsPorMm)
    , m_pontosInteiros(pixelsPorMm >= PixelsPorMmFinos)
{
}

void RenderizadorPaginas::prepararEstilos(const std::vector<EstiloImpresso> &estilos)
{
    if (m_glifos.size() >= estilos.size())
        return;
    // Points are 1/72 inch on the device; the drawing may be scaled (zoom),
    // and the fonts with it. Texts are placed by the page model's measure
    // of the same font, so they land where the model fitted them.
    const double dpi = m_dispositivo.logicalDpiY() > 0 ? m_dispositivo.logicalDpiY() : 96;
    const double fator = m_escala * MmPorPolegada / dpi;
    // Every character of the table but the controls, the no-break space and
    // the soft hyphen (which shaping treats apart), looked up in one go per
    // style; those stand in as blanks and stay out of the table.
    QString caracteres;
    for (int c = 0x20; c < LimiteTabela; ++c)
        caracteres += QChar((c >= 0x7f && c <= 0xa0) || c == 0xad ? 0x20 : c);
    const size_t primeiro = m_glifos.size();
    m_glifos.resize(estilos.size());
    for (size_t i = primeiro; i < estilos.size(); ++i) {
        const EstiloImpresso &e = estilos[i];
        m_fontes.push_back(FonteQt(e.fonte, e.fonte.pontos * fator));
        m_medidores.push_back(std::make_unique<MedidorTexto>(e.fonte));
        Glifos &g = m_glifos[i];
        g.fonte = QRawFont::fromFont(QFont(m_fontes.back(), &m_dispositivo));
        if (!g.fonte.isValid())
            continue;
        const QList<quint32> indices = g.fonte.glyphIndexesForString(caracteres);
        if (indices.size() != caracteres.size())
            continue;
        const QList<QPointF> avancos = g.fonte.advancesForGlyphIndexes(indices);
        for (int c = 0x20; c < LimiteTabela; ++c) {
            const qsizetype j = c - 0x20;
            if (caracteres.at(j).unicode() != c || j >= avancos.size())
                continue; // left out of the table: drawn as text
            g.indice[size_t(c)] = indices.at(j);
            g.avanco[size_t(c)] = avancos.at(j).x();
        }
    }
}

bool RenderizadorPaginas::acrescentar(Corridas &corridas, int estilo, const QString &linha, double x,
                                      double base) const
{
    const Glifos &g = m_glifos[size_t(estilo)];
    for (const QChar c : linha) {
        if (c.unicode() >= LimiteTabela || g.indice[c.unicode()] == 0)
            return false;
    }
    if (corridas.porEstilo.size() <= size_t(estilo))
        corridas.porEstilo.resize(m_glifos.size());
    Corrida &corrida = corridas.porEstilo[size_t(estilo)];
    if (corrida.indices.isEmpty())
        corridas.pendentes.push_back(estilo);
    corrida.estilo = estilo;
    for (const QChar c : linha) {
        corrida.indices.append(g.indice[c.unicode()]);
        if (m_pontosInteiros)
            corrida.posicoes.append(QPointF(std::round(x), std::round(base)));
        else
            corrida.posicoes.append(QPointF(x, base));
        x += g.avanco[c.unicode()];
    }
    return true;
}

void RenderizadorPaginas::descarregar(QPainter &p, Corridas &corridas, const std::vector<EstiloImpresso> &estilos) const
{
    for (const int estilo : corridas.pendentes) {
        Corrida &corrida = corridas.porEstilo[size_t(estilo)];
        const QColor &cor = estilos[size_t(estilo)].cor;
        if (p.pen().color() != cor || p.pen().style() != Qt::SolidLine)
            p.setPen(cor);
        QGlyphRun run;
        run.setRawFont(m_glifos[size_t(estilo)].fonte);
        run.setGlyphIndexes(corrida.indices);
        run.setPositions(corrida.posicoes);
        p.drawGlyphRun(QPointF(0, 0), run);
        corrida.indices.clear();
        corrida.posicoes.clear();
    }
    corridas.pendentes.clear();
}

void RenderizadorPaginas::desenharTexto(QPainter &p, const ItemImpresso &item,
                                        const std::vector<EstiloImpresso> &estilos, Corridas &corridas) const
{
    const EstiloImpresso &s = estilos[size_t(item.estilo)];
    const MedidorTexto &m = *m_medidores[size_t(item.estilo)];
    const double k = m_escala;
    const Qt::Alignment h = s.alinhamento & Qt::AlignHorizontal_Mask;
    const Qt::Alignment v = s.alinhamento & Qt::AlignVertical_Mask;
    const auto desenharLinha = [&](const QString &linha, double topo) {
        double x = item.area.left();
        if (h & Qt::AlignRight)
            x = item.area.right() - m.largura(linha);
        else if (h & Qt::AlignHCenter)
            x = item.area.left() + (item.area.width() - m.largura(linha)) / 2;
        const QPointF origem(x * k, (topo + m.ascendente()) * k);
        if (linha.isEmpty() || acrescentar(corridas, item.estilo, linha, origem.x(), origem.y()))
            return;
        // Drawn as text, over what came before it.
        descarregar(p, corridas, estilos);
        p.setPen(s.cor);
        p.setFont(m_fontes[size_t(item.estilo)]);
        p.drawText(origem, linha);
    };
    const qsizetype quebra = item.texto.indexOf(QLatin1Char('\n'));
    const int n = quebra < 0 ? 1 : int(item.texto.count(QLatin1Char('\n'))) + 1;
    const double altura = n * m.alturaLinha();
    double topo = item.area.top() + (item.area.height() - altura) / 2;
    if (v & Qt::AlignTop)
        topo = item.area.top();
    else if (v & Qt::AlignBottom)
        topo = item.area.bottom() - altura;
    if (quebra < 0) {
        desenharLinha(item.texto, topo);
        return;
    }
    for (const QString &linha : item.texto.split(QLatin1Char('\n'))) {
        desenharLinha(linha, topo);
        topo += m.alturaLinha();
    }
}

void RenderizadorPaginas::desenhar(QPainter &p, int indice)
{
    if (m_modelo && indice >= 0 && indice < int(m_modelo->paginas.size()))
        desenhar(p, m_modelo->paginas[size_t(indice)], *m_modelo);
}

void RenderizadorPaginas::desenhar(QPainter &p, const PaginaImpressa &pagina, const ModeloPaginas &modelo)
{
    prepararEstilos(modelo.estilos);
    const double k = m_escala;
    const auto px = [k](const QRectF &r) {
        return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
    };
    p.save();
    p.fillRect(QRectF(0, 0, modelo.tamanho.width() * k, modelo.tamanho.height() * k), Qt::white);
    // Texts go out in runs of glyphs, one per style for each stretch of
    // texts between lines and boxes: a band's cells, a page's rows.
    Corridas corridas;
    for (const FaixaImpressa &f : pagina.faixas) {
        for (const ItemImpresso &item : f.itens) {
            const EstiloImpresso &s = modelo.estilos[size_t(item.estilo)];
            if (item.tipo != Elemento::Texto)
                descarregar(p, corridas, modelo.estilos);
            switch (item.tipo) {
            case Elemento::Texto:
                if (!item.texto.isEmpty())
                    desenharTexto(p, item, modelo.estilos, corridas);
                break;
            case Elemento::Linha: {
                QPen caneta(s.cor, qMax(1.0, s.espessura * k));
                p.setPen(caneta);
                const QRectF r = px(item.area);
                p.drawLine(r.topLeft(), r.bottomRight());
                break;
            }
            case Elemento::Caixa: {
                const QRectF r = px(item.area);
                if (s.fundo.isValid())
                    p.fillRect(r, s.fundo);
                if (s.espessura > 0) {
                    p.setPen(QPen(s.cor, qMax(1.0, s.espessura * k)));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(r);
                }
                break;
            }
            }
        }
    }
    descarregar(p, corridas, modelo.estilos);
    p.restore();
}

namespace {

// A PDF that could not go on being written, with the reason.
struct FalhaPDF
{
    QString motivo;
};

// Draws the pages it receives into a PDF, one after the other, keeping none.
class DesenhoPDF final : public ReceptorPaginas
{
public:
    explicit DesenhoPDF(QIODevice &saida) : m_saida(saida) {}

    void receber(PaginaImpressa &&pagina, const ModeloPaginas &modelo) override { desenhar(pagina, modelo); }

    void desenhar(const PaginaImpressa &pagina, const ModeloPaginas &modelo)
    {
        if (!m_pdf)
            iniciar(modelo);
        else if (m_paginas > 0 && !m_pdf->newPage())
            throw FalhaPDF{m_saida.errorString()};
        m_renderizador->desenhar(m_pintor, pagina, modelo);
        ++m_paginas;
    }

    // Ends the file and lets go of the writer and its fonts.
    void terminar() override
    {
        if (!m_pdf)
            return;
        const bool fim = m_pintor.end();
        m_renderizador.reset();
        m_pdf.reset();
        if (!fim)
            throw FalhaPDF{m_saida.errorString()};
    }

    void iniciar(const ModeloPaginas &modelo)
    {
        m_pdf = std::make_unique<QPdfWriter>(&m_saida);
        m_pdf->setPageLayout(paginaA4(modelo.orientacao));
        m_pdf->setResolution(ResolucaoPDF);
        m_pdf->setTitle(modelo.titulo);
        m_pdf->setCreator(QStringLiteral("Bovanta"));
        if (!m_pintor.begin(m_pdf.get()))
            throw FalhaPDF{m_saida.errorString()};
        m_renderizador = std::make_unique<RenderizadorPaginas>(*m_pdf, m_pdf->resolution() / MmPorPolegada);
    }

private:
    QIODevice &m_saida;
    std::unique_ptr<QPdfWriter> m_pdf;
    QPainter m_pintor;
    std::unique_ptr<RenderizadorPaginas> m_renderizador;
    int m_paginas = 0; // drawn
};

// Writes the file through `desenhar`, which hands the pages to the drawing;
// a FalhaPDF becomes the reason of the failure.
bool EscreverPDF(const QString &arquivo, QString *erro,
                 const std::function<void(DesenhoPDF &desenho)> &desenhar)
{
    const auto escrever = [&desenhar](QIODevice &saida, QString &falha) {
        const BuffersDePagina buffers;
        DesenhoPDF desenho(saida);
        try {
            desenhar(desenho);
        } catch (const FalhaPDF &f) {
            falha = f.motivo;
            return false;
        }
        return true;
    };
    return GravarArquivo(arquivo, escrever, erro);
}

} // namespace

bool GravarPDF(const FontePaginas &paginas, const QString &arquivo, QString *erro)
{
    return EscreverPDF(arquivo, erro, [&paginas](DesenhoPDF &desenho) {
        const int total = paginas.quantidade();
        if (total == 0) {
            desenho.iniciar(paginas.modelo());
            desenho.terminar();
            return;
        }
        // Read here, drawn on the other thread while the next one is read.
        RecepcaoParalela paralela(desenho);
        for (int i = 0; i < total; ++i) {
            const std::shared_ptr<const PaginaImpressa> pagina = paginas.pagina(i);
            if (!pagina)
                throw FalhaPDF{QStringLiteral("page %1 could not be read back").arg(i + 1)};
            paralela.receber(PaginaImpressa(*pagina), paginas.modelo());
            AndamentoRelatorio::paginas(i + 1, total);
        }
        paralela.concluir();
    });
}

bool GravarPDF(const ModeloPaginas &modelo, const QString &arquivo, QString *erro)
{
    return GravarPDF(PaginasDoModelo(modelo), arquivo, erro);
}

bool GravarPDF(const LayoutRelatorio &layout, const FonteDados &dados, const QString &arquivo, QString *erro,
               const QDateTime &dataImpressao)
{
    return EscreverPDF(arquivo, erro, [&](DesenhoPDF &desenho) {
        RecepcaoParalela paralela(desenho);
        MontarPaginas(layout, dados, paralela, dataImpressao);
        paralela.concluir();
    });
}

namespace {

// Pages primeira..ultima (1-based) of another source, for a printer's page
// range written into a file.
class IntervaloPaginas final : public FontePaginas
{
public:
    IntervaloPaginas(const FontePaginas &todas, int primeira, int ultima)
        : m_todas(todas), m_primeira(primeira), m_quantidade(ultima - primeira + 1)
    {
    }
    const ModeloPaginas &modelo() const override { return m_todas.modelo(); }
    int quantidade() const override { return m_quantidade; }
    std::shared_ptr<const PaginaImpressa> pagina(int indice) const override
    {
        if (indice < 0 || indice >= m_quantidade)
            return nullptr;
        return m_todas.pagina(m_primeira - 1 + indice);
    }

private:
    const FontePaginas &m_todas;
    int m_primeira;
    int m_quantidade;
};

} // namespace

bool ImprimirPaginas(const FontePaginas &paginas, QPrinter &impressora, QString *erro)
{
    if (erro)
        erro->clear();
    const ModeloPaginas &modelo = paginas.modelo();
    impressora.setFullPage(true);
    impressora.setPageLayout(paginaA4(modelo.orientacao));
    if (impressora.docName().isEmpty())
        impressora.setDocName(modelo.titulo);
    const int total = paginas.quantidade();
    int primeira = 1, ultima = total;
    if (impressora.printRange() == QPrinter::PageRange && impressora.fromPage() > 0) {
        primeira = qMax(1, impressora.fromPage());
        ultima = qMin(total, impressora.toPage() > 0 ? impressora.toPage() : total);
    }
    if (primeira > ultima)
        return true;
    // Printed into a file: the printer's own PDF engine would write the
    // target in place and stop silently on a full disk, leaving a cut file
    // where the earlier one was; the file is written beside it and takes
    // its place only when whole, as a saved PDF is.
    if (impressora.outputFormat() == QPrinter::PdfFormat && !impressora.outputFileName().isEmpty()) {
        const IntervaloPaginas intervalo(paginas, primeira, ultima);
        return GravarPDF(intervalo, impressora.outputFileName(), erro);
    }
    // Printing on this system goes through the same PDF engine.
    const BuffersDePagina buffers;
    QPainter p;
    if (!impressora.isValid() || !p.begin(&impressora))
        return false;
    RenderizadorPaginas r(impressora, impressora.resolution() / MmPorPolegada);
    try {
        for (int n = primeira; n <= ultima; ++n) {
            if (n > primeira)
                impressora.newPage();
            const std::shared_ptr<const PaginaImpressa> pagina = paginas.pagina(n - 1);
            if (!pagina) {
                // Not a job with a blank page in it.
                impressora.abort();
                p.end();
                return false;
            }
            r.desenhar(p, *pagina, modelo);
            AndamentoRelatorio::paginas(n - primeira + 1, ultima - primeira + 1);
        }
    } catch (const RelatorioCancelado &) {
        // No job of part of the pages.
        impressora.abort();
        p.end();
        throw;
    }
    return p.end();
}

bool ImprimirPaginas(const ModeloPaginas &modelo, QPrinter &impressora, QString *erro)
{
    return ImprimirPaginas(PaginasDoModelo(modelo), impressora, erro);
}

QString NomeArquivoPDF(const QString &titulo)
{
    static const QRegularExpression proibidos(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString nome = titulo;
    nome.replace(proibidos, QStringLiteral("-"));
    nome = nome.simplified();
    while (nome.startsWith(QLatin1Char('.')))
        nome.remove(0, 1);
    if (nome.isEmpty())
        nome = QStringLiteral("relatorio");
    return nome + QStringLiteral(".pdf");
}

} // namespace bovanta
