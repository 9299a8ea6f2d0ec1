/*
 * The preview window and the entry points reports call to show pages. VisualizarRelatorio hands
 * the pages to the installed Visualizador when there is one; otherwise it opens TfmVisualizacao
 * modally, and for a layout with rows it starts PaginasEmAndamento, waits for the first page,
 * shows the window, stops the layout when the window closes, then waits for the layout to end and
 * tells any failure. TfmVisualizacao reads its pages only through the FontePaginas reference
 * m_fonte. PaginasVisiveis, inside the scroll area, draws the pages at a scale in pixels per
 * millimetre that definirZoom and aplicarZoom set. While pages still come, a timer calls
 * acompanhar to grow the area and the counter; printing and saving first wait for every page
 * through esperarTodas.
 */
#include "reports/impressao/visualizacao.h"

#include "reports/impressao/andamento.h"
#include "reports/impressao/renderizador.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// Held in a function-local static, so it exists from first use; empty until InstalarVisualizador
// stores one.
std::shared_ptr<Visualizador> &visualizadorInstalado()
{
    static std::shared_ptr<Visualizador> v;
    return v;
}

// The preview's own words, which the text tables do not hold.
QString legenda(const char *portugues, const char *espanhol)
{
    // Only the value "br" picks the Portuguese text; any other country gets the Spanish one. Both
    // are read as UTF-8.
    return QString::fromUtf8(Pais == QLatin1String("br") ? portugues : espanhol);
}

constexpr int Espaco = 12; // pixels around and between pages
// Zoom bounds as factors (1 = 100 %). They bound the + and - steps, and aplicarZoom also turns
// them into bounds on the scale.
constexpr double ZoomMinimo = 0.1, ZoomMaximo = 8.0;

// Where the last PDF went, for the next one.
QString &pastaPDF()
{
    // Starts empty, so the first save proposes the Documents folder. It is kept in memory only.
    static QString pasta;
    return pasta;
}

} // namespace

std::shared_ptr<Visualizador> InstalarVisualizador(std::shared_ptr<Visualizador> novo)
{
    // The current visualizer is moved out before the new one is stored, so the caller gets the
    // previous one (possibly null) and can put it back.
    std::shared_ptr<Visualizador> anterior = std::move(visualizadorInstalado());
    visualizadorInstalado() = std::move(novo);
    return anterior;
}

void VisualizarRelatorio(const ModeloPaginas &modelo, QWidget *pai)
{
    // A copy of the pointer keeps the visualizer alive through mostrar even if another is
    // installed meanwhile.
    if (const std::shared_ptr<Visualizador> v = visualizadorInstalado()) {
        v->mostrar(modelo, pai);
        return;
    }
    // exec blocks until the window is closed; this constructor builds its own PaginasDoModelo over
    // the model.
    TfmVisualizacao janela(modelo, pai);
    janela.exec();
}

void VisualizarRelatorio(const LayoutRelatorio &layout, const FonteDados &dados, QWidget *pai)
{
    // The wait is set up before anything else, so a Cancel pressed while the first page is awaited
    // arrives as RelatorioCancelado and reaches the catch at the end.
    const AndamentoRelatorio espera(pai);
    try {
        if (const std::shared_ptr<Visualizador> v = visualizadorInstalado()) {
            v->mostrarRelatorio(layout, dados, pai);
            return;
        }
        // Laid out on a thread of its own; the window shows once the first
        // page is there (or the report has none) and follows the rest.
        PaginasEmAndamento paginas(layout, dados);
        // Returns once at least one page exists or the layout has ended. atualizar then refreshes
        // the pages this thread knows before the window reads their count.
        paginas.aguardar(1);
        paginas.atualizar();
        bool cancelado = false;
        // If the layout already failed before the first page, no window opens; the failure is told
        // below, after the final wait.
        if (!paginas.falha()) {
            TfmVisualizacao janela(paginas, pai);
            janela.exec();
            // Read before the window is destroyed at the end of this block.
            cancelado = janela.cancelado();
            // Closed before the last page: the rest is not laid out.
            paginas.parar();
        }
        // A Cancel in the window becomes the same exception as a Cancel in the wait, so both end
        // in the catch below.
        if (cancelado)
            throw RelatorioCancelado{};
        // Waits for the layout thread to end, whether it was stopped or finished, before its
        // failure is read.
        paginas.aguardar();
        paginas.atualizar();
        // Only FalhaPaginasGuardadas is shown to the user here; any other exception rethrown here
        // leaves the function.
        if (const std::exception_ptr falha = paginas.falha()) {
            try {
                std::rethrow_exception(falha);
            } catch (const FalhaPaginasGuardadas &f) {
                MostrarErro(legenda("Não foi possível preparar o relatório", "No fue posible preparar el informe")
                            + QStringLiteral(":\n") + f.motivo);
            }
        }
    } catch (const RelatorioCancelado &) {
        // principal() is false when this wait sits inside an outer one.
        if (!espera.principal())
            throw; // the outer wait's: its report ends there
    }
}

// The pages one below the other; only those in view are read and drawn.
class PaginasVisiveis : public QWidget
{
public:
    // m_paginas is a reference: the source, which is the dialog's m_fonte, must outlive this
    // widget.
    PaginasVisiveis(const FontePaginas &paginas, QWidget *pai)
        : QWidget(pai)
        , m_paginas(paginas)
    {
        // paintEvent fills the whole dirty rectangle itself, starting with the dark background, so
        // Qt does not have to clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    double pixelsPorMm() const { return m_escala; }
    void definirEscala(double pixelsPorMm)
    {
        m_escala = pixelsPorMm;
        // The renderer is built for one scale; dropping it makes the next paint build a new one at
        // the new scale.
        m_renderizador.reset();
        ajustarTamanho();
    }
    // As tall as the pages there are (more came).
    void ajustarTamanho()
    {
        // Width is the paper width times the scale plus a gap on each side; height is one page
        // plus gap per page, plus the top gap. Example: A4 at 3 px/mm gives 630 + 24 = 654 px
        // wide, and 2 pages of 891 px give 2 × 903 + 12 = 1818 px tall.
        resize(int(papel().width() * m_escala) + 2 * Espaco, m_paginas.quantidade() * (alturaPagina() + Espaco) + Espaco);
        update();
    }
    int alturaPagina() const { return int(papel().height() * m_escala); }
    // The page whose area holds the height y of this widget.
    int paginaEm(int y) const
    {
        const int passo = alturaPagina() + Espaco;
        // passo is 0 before any scale is set, which gives page 0. The result is clamped to the
        // last page, so the gap below the last page still counts as that page. Example: passo 903,
        // y 1000 → page 1.
        return passo > 0 ? qBound(0, y / passo, qMax(0, m_paginas.quantidade() - 1)) : 0;
    }

protected:
    void paintEvent(QPaintEvent *evento) override
    {
        QPainter p(this);
        p.fillRect(evento->rect(), palette().color(QPalette::Dark));
        // With no pages, or before the first scale is set, only the background is drawn.
        if (m_paginas.quantidade() == 0 || m_escala <= 0)
            return;
        if (!m_renderizador)
            m_renderizador = std::make_unique<RenderizadorPaginas>(*this, m_escala);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const int passo = alturaPagina() + Espaco;
        // Only the pages that overlap the dirty rectangle are read and drawn, so a long report
        // costs only the pages in view.
        const int primeira = paginaEm(evento->rect().top());
        const int ultima = paginaEm(evento->rect().bottom());
        for (int i = primeira; i <= ultima; ++i) {
            const int topo = Espaco + i * passo;
            p.save();
            p.translate(Espaco, topo);
            // When the source returns no page for i, a blank white sheet of the same size stands
            // in its place.
            if (const std::shared_ptr<const PaginaImpressa> pagina = m_paginas.pagina(i))
                m_renderizador->desenhar(p, *pagina, m_paginas.modelo());
            else
                p.fillRect(QRectF(0, 0, papel().width() * m_escala, alturaPagina()), Qt::white);
            // The outline is drawn after the content, so it stays on top of it.
            p.setPen(Qt::black);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(0, 0, papel().width() * m_escala, alturaPagina()));
            p.restore();
        }
    }

private:
    QSizeF papel() const
    {
        const QSizeF t = m_paginas.modelo().tamanho;
        // With no valid size in the model, A4 in millimetres is used; aplicarZoom uses the same
        // fallback, and the two must stay in step.
        return t.isValid() ? t : QSizeF(210, 297);
    }

    const FontePaginas &m_paginas;
    double m_escala = 0;
    std::unique_ptr<RenderizadorPaginas> m_renderizador;
};

// m_doModelo must be built before m_fonte binds to it; this holds because it is declared first in
// the class.
TfmVisualizacao::TfmVisualizacao(const ModeloPaginas &modelo, QWidget *pai)
    : QDialog(pai)
    , m_doModelo(std::make_unique<PaginasDoModelo>(modelo))
    , m_fonte(*m_doModelo)
{
    montar();
}

TfmVisualizacao::TfmVisualizacao(const FontePaginas &paginas, QWidget *pai)
    : QDialog(pai)
    , m_fonte(paginas)
{
    montar();
}

// A non-null m_andamento is what makes the window follow the layout: the label ellipsis,
// esperarTodas and acompanhar all depend on it.
TfmVisualizacao::TfmVisualizacao(PaginasEmAndamento &paginas, QWidget *pai)
    : QDialog(pai)
    , m_fonte(paginas)
    , m_andamento(&paginas)
{
    montar();
    // If the layout has already ended, the window shows no Cancel and runs no timer.
    if (paginas.terminada())
        return;
    btCAN->show();
    m_acompanhar = new QTimer(this);
    // Checks for new pages every 100 ms.
    m_acompanhar->setInterval(100);
    connect(m_acompanhar, &QTimer::timeout, this, &TfmVisualizacao::acompanhar);
    m_acompanhar->start();
}

void TfmVisualizacao::acompanhar()
{
    // atualizar returns false when nothing is new since the last tick, and then nothing is
    // redrawn.
    if (!m_andamento->atualizar())
        return;
    if (m_andamento->terminada()) {
        m_acompanhar->stop();
        // Once every page is there, Cancel is hidden, and closing the window no longer cancels the
        // report.
        btCAN->hide();
        // A report whose rows failed is not left shown in part: the failure
        // is told once the window is gone.
        if (m_andamento->falha()) {
            // m_cancelado stays false, so VisualizarRelatorio does not throw RelatorioCancelado;
            // it goes on to tell the failure instead.
            reject();
            return;
        }
    }
    // The pages' area grows with the pages, where the reader is.
    m_paginas->ajustarTamanho();
    // Refreshes the label with the new total.
    atualizarPagina();
}

bool TfmVisualizacao::esperarTodas()
{
    // A window over a model, or over a layout that has already ended, needs no waiting: it is
    // ready unless the layout failed.
    if (!m_andamento || m_andamento->terminada())
        return !m_andamento || !m_andamento->falha();
    try {
        // The window's own wait: its Cancel gives up only on the waiting, and the layout goes on.
        const AndamentoRelatorio espera(this);
        m_andamento->aguardar();
    } catch (const RelatorioCancelado &) {
        return false;   // the pages go on coming
    }
    // Brings the window up to date with the completed pages; if the layout failed, this rejects
    // the window.
    acompanhar();
    return m_andamento->terminada() && !m_andamento->falha();
}

void TfmVisualizacao::montar()
{
    const ModeloPaginas &modelo = m_fonte.modelo();
    setObjectName(QStringLiteral("fmVisualizacao"));
    // An empty report title falls back to text 632.
    setWindowTitle(modelo.titulo.isEmpty() ? TextoIdioma(632) : modelo.titulo);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto *barra = new QWidget(this);
    auto *linha = new QHBoxLayout(barra);
    linha->setContentsMargins(4, 4, 4, 4);
    auto *menos = new QPushButton(QStringLiteral("-"), barra);
    menos->setObjectName(QStringLiteral("btZoomMenos"));
    cbZoom = new QComboBox(barra);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    // The data 0 and -1 are the fitting zooms of definirZoom; each percentage is stored as a
    // factor, for example 125 → 1.25.
    cbZoom->addItem(legenda("Largura da página", "Ancho de página"), 0.0);
    cbZoom->addItem(legenda("Página inteira", "Página entera"), -1.0);
    for (int pct : {50, 75, 100, 125, 150, 200, 300})
        cbZoom->addItem(QStringLiteral("%1 %").arg(pct), pct / 100.0);
    auto *mais = new QPushButton(QStringLiteral("+"), barra);
    mais->setObjectName(QStringLiteral("btZoomMais"));
    m_rotuloPagina = new QLabel(barra);
    m_rotuloPagina->setObjectName(QStringLiteral("lbPagina"));
    btIMP = new QPushButton(legenda("Imprimir", "Imprimir"), barra);
    btIMP->setObjectName(QStringLiteral("btIMP"));
    btIMP->setToolTip(TextoIdioma(290));
    btPDF = new QPushButton(legenda("Salvar PDF", "Guardar PDF"), barra);
    btPDF->setObjectName(QStringLiteral("btPDF"));
    btFEC = new QPushButton(TextoIdioma(103), barra);
    btFEC->setObjectName(QStringLiteral("btFEC"));
    btCAN = new QPushButton(TextoIdioma(566), barra);
    btCAN->setObjectName(QStringLiteral("btCAN"));
    btCAN->hide();
    // Without this, Enter in the dialog would press one of these buttons.
    for (QPushButton *b : {menos, mais, btIMP, btPDF, btFEC, btCAN})
        b->setAutoDefault(false);
    menos->setFixedWidth(32);
    mais->setFixedWidth(32);
    linha->addWidget(menos);
    linha->addWidget(cbZoom);
    linha->addWidget(mais);
    linha->addSpacing(12);
    linha->addWidget(m_rotuloPagina);
    linha->addStretch();
    linha->addWidget(btIMP);
    linha->addWidget(btPDF);
    linha->addWidget(btFEC);
    linha->addWidget(btCAN);

    m_rolagem = new QScrollArea(this);
    m_rolagem->setObjectName(QStringLiteral("scPaginas"));
    m_rolagem->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_rolagem->setBackgroundRole(QPalette::Dark);
    m_paginas = new PaginasVisiveis(m_fonte, m_rolagem);
    m_rolagem->setWidget(m_paginas);
    // The scroll area keeps the size that ajustarTamanho gives the pages widget instead of
    // stretching it to the viewport.
    m_rolagem->setWidgetResizable(false);
    // The viewport's resize events reach eventFilter, where the fitting zooms are recomputed.
    m_rolagem->viewport()->installEventFilter(this);

    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(barra);
    coluna->addWidget(m_rolagem, 1);

    // activated fires only on the user's choice, so the setCurrentIndex inside definirZoom does
    // not call it again.
    connect(cbZoom, &QComboBox::activated, this, [this](int i) { definirZoom(cbZoom->itemData(i).toDouble()); });
    // The step starts from the zoom actually shown, which zoom() computes from the scale. After
    // "page width", a shown 0.83 goes down to 0.66.
    connect(menos, &QPushButton::clicked, this, [this] { definirZoom(qMax(ZoomMinimo, zoom() / 1.25)); });
    connect(mais, &QPushButton::clicked, this, [this] { definirZoom(qMin(ZoomMaximo, zoom() * 1.25)); });
    connect(btIMP, &QPushButton::clicked, this, &TfmVisualizacao::imprimir);
    connect(btPDF, &QPushButton::clicked, this, &TfmVisualizacao::salvarPDF);
    connect(btFEC, &QPushButton::clicked, this, &QDialog::accept);
    // The flag is set before reject, so VisualizarRelatorio can read it through cancelado() after
    // exec returns.
    connect(btCAN, &QPushButton::clicked, this, [this] {
        m_cancelado = true;
        reject();
    });
    connect(m_rolagem->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { atualizarPagina(); });

    if (const QScreen *tela = screen()) {
        const QRect area = tela->availableGeometry();
        // At most 1000 px wide, and 9/10 of the available height.
        resize(qMin(area.width(), 1000), area.height() * 9 / 10);
    }
    // The window opens at page width.
    definirZoom(0);
}

TfmVisualizacao::~TfmVisualizacao() = default;

double TfmVisualizacao::zoom() const
{
    const double dpi = m_paginas->logicalDpiX() > 0 ? m_paginas->logicalDpiX() : 96;
    // Converts pixels per millimetre to a factor. At 96 dpi, 100 % is 96 / 25.4 ≈ 3.78 px/mm.
    return m_paginas->pixelsPorMm() * 25.4 / dpi;
}

void TfmVisualizacao::definirZoom(double z)
{
    // Keeps the value as it was asked for (0 or -1 for the fitting zooms), not the resulting
    // factor; aplicarZoom and eventFilter test it.
    m_zoom = z;
    // An exact match of the data: 1.0 × 1.25 hits the 125 % item, while 1.25 × 1.25 = 1.5625 finds
    // no item and takes the extra one.
    int i = cbZoom->findData(z);
    if (i < 0) {
        // A zoom reached with + or - is shown as one more item, replaced each time.
        const QString texto = QStringLiteral("%1 %").arg(qRound(z * 100));
        i = cbZoom->count() - 1;
        // The extra item is marked in role UserRole + 1; only the last item is checked for that
        // mark.
        if (cbZoom->itemData(i, Qt::UserRole + 1).toBool()) {
            cbZoom->setItemText(i, texto);
            cbZoom->setItemData(i, z);
        } else {
            cbZoom->addItem(texto, z);
            i = cbZoom->count() - 1;
            cbZoom->setItemData(i, true, Qt::UserRole + 1);
        }
    }
    cbZoom->setCurrentIndex(i);
    aplicarZoom();
}

void TfmVisualizacao::aplicarZoom()
{
    // Page width takes off both gaps and the scroll bar's width from the viewport: an 800 px
    // viewport with a 17 px bar gives (800 − 24 − 17) / 210 ≈ 3.61 px/mm. Whole page takes the
    // smaller of the width and height fits.
    const QSize vista = m_rolagem->viewport()->size();
    const QSizeF papel = m_fonte.modelo().tamanho.isValid() ? m_fonte.modelo().tamanho : QSizeF(210, 297);
    const double dpi = m_paginas->logicalDpiX() > 0 ? m_paginas->logicalDpiX() : 96;
    double escala;
    if (m_zoom == 0)
        escala = (vista.width() - 2.0 * Espaco - m_rolagem->verticalScrollBar()->sizeHint().width()) / papel.width();
    else if (m_zoom < 0)
        escala = qMin((vista.width() - 2.0 * Espaco) / papel.width(), (vista.height() - 2.0 * Espaco) / papel.height());
    else
        escala = m_zoom * dpi / 25.4;
    // The page at the top of the view is noted before the scale changes, and the view is scrolled
    // back to its top afterwards.
    const int pagina = m_paginas->paginaEm(m_rolagem->verticalScrollBar()->value());
    // The factor bounds are turned into pixels per millimetre at the widget's dpi, so the fitting
    // zooms stay within them too.
    m_paginas->definirEscala(qBound(ZoomMinimo * dpi / 25.4, escala, ZoomMaximo * dpi / 25.4));
    m_rolagem->verticalScrollBar()->setValue(pagina * (m_paginas->alturaPagina() + Espaco));
    atualizarPagina();
}

void TfmVisualizacao::atualizarPagina()
{
    const int total = m_fonte.quantidade();
    // The page number shown starts at 1; with no pages it is 0.
    const int atual = total == 0 ? 0 : m_paginas->paginaEm(m_rolagem->verticalScrollBar()->value() + Espaco) + 1;
    // While pages still come the count is followed by "…".
    const bool vindo = m_andamento && !m_andamento->terminada();
    // Reads as text 283, then the current page / the total, followed by an ellipsis while pages
    // still come.
    m_rotuloPagina->setText(QStringLiteral("%1 %2 / %3%4")
                                .arg(TextoIdioma(283))
                                .arg(atual)
                                .arg(total)
                                .arg(vindo ? QStringLiteral("\u2026") : QString()));
}

bool TfmVisualizacao::eventFilter(QObject *objeto, QEvent *evento)
{
    // The fitting zooms follow the size of the view.
    if (objeto == m_rolagem->viewport() && evento->type() == QEvent::Resize && m_zoom <= 0)
        aplicarZoom();
    // The event is still passed on, not consumed.
    return QDialog::eventFilter(objeto, evento);
}

void TfmVisualizacao::keyPressEvent(QKeyEvent *evento)
{
    QScrollBar *barra = m_rolagem->verticalScrollBar();
    // Page Up and Page Down move by one page plus gap; the scroll bar clamps the value to its
    // range.
    const int passo = m_paginas->alturaPagina() + Espaco;
    switch (evento->key()) {
    case Qt::Key_PageDown:
        barra->setValue(barra->value() + passo);
        return;
    case Qt::Key_PageUp:
        barra->setValue(barra->value() - passo);
        return;
    case Qt::Key_Home:
        barra->setValue(0);
        return;
    case Qt::Key_End:
        barra->setValue(barra->maximum());
        return;
    case Qt::Key_Plus:
        definirZoom(qMin(ZoomMaximo, zoom() * 1.25));
        return;
    case Qt::Key_Minus:
        definirZoom(qMax(ZoomMinimo, zoom() / 1.25));
        return;
    default:
        // Any other key goes to QDialog; Escape there rejects without setting m_cancelado.
        QDialog::keyPressEvent(evento);
    }
}

void TfmVisualizacao::imprimir()
{
    // Every page must exist before the print dialog opens, so the page range is known.
    if (!esperarTodas())
        return;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setDocName(m_fonte.modelo().titulo);
    impressora.setFullPage(true);
    impressora.setPageOrientation(m_fonte.modelo().orientacao);
    impressora.setFromTo(1, m_fonte.quantidade());
    QPrintDialog dialogo(&impressora, this);
    // The upper bound is at least 1, even for a report with no pages.
    dialogo.setMinMax(1, qMax(1, m_fonte.quantidade()));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // The result is not used here: imprimirEm has already told the user of any failure.
    imprimirEm(impressora);
}

bool TfmVisualizacao::imprimirEm(QPrinter &impressora)
{
    // Returns at once when the layout has already ended, so calling it after imprimir costs
    // nothing.
    if (!esperarTodas())
        return false;
    bool ok = false;
    QString erro;
    try {
        const AndamentoRelatorio espera(this);
        ok = ImprimirPaginas(m_fonte, impressora, &erro);
    } catch (const RelatorioCancelado &) {
        return false;
    }
    if (ok)
        return true;
    // A printer set to write a PDF file is reported the same way a failed saved PDF is.
    const bool arquivo = impressora.outputFormat() == QPrinter::PdfFormat && !impressora.outputFileName().isEmpty();
    if (arquivo) {
        // Told as a saved PDF's failure is: the file, then the reason.
        MostrarErro(TextoArquivoNaoGravado(impressora.outputFileName(), erro));
    } else {
        const QString nome = impressora.printerName();
        MostrarErro(legenda("Não foi possível iniciar a impressão", "No fue posible iniciar la impresión")
                    + (nome.isEmpty() ? QString() : QStringLiteral(": ") + nome) + QLatin1Char('.'));
    }
    return false;
}

void TfmVisualizacao::salvarPDF()
{
    if (!esperarTodas())
        return;
    QString pasta = pastaPDF();
    // The first save in this run proposes the Documents folder.
    if (pasta.isEmpty())
        pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString arquivo = QFileDialog::getSaveFileName(this, btPDF->text(),
                                                   QDir(pasta).filePath(NomeArquivoPDF(m_fonte.modelo().titulo)),
                                                   QStringLiteral("PDF (*.pdf)"));
    if (arquivo.isEmpty())
        return;
    // Appends the extension only when it is missing; the check ignores case, so "Rel.PDF" is kept
    // as it is.
    if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".pdf");
    // The folder is remembered even if the write below fails.
    pastaPDF() = QFileInfo(arquivo).absolutePath();
    gravarPDFEm(arquivo);
}

bool TfmVisualizacao::gravarPDFEm(const QString &arquivo)
{
    if (!esperarTodas())
        return false;
    QString erro;
    bool ok = false;
    try {
        const AndamentoRelatorio espera(this);
        ok = GravarPDF(m_fonte, arquivo, &erro);
    } catch (const RelatorioCancelado &) {
        return false;
    }
    if (!ok)
        MostrarErro(TextoArquivoNaoGravado(arquivo, erro));
    return ok;
}

} // namespace bovanta
