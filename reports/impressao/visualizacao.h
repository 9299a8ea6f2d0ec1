#pragma once
// The preview every report opens: its pages, zoomable and scrollable, with
// print (the system's print dialog), save as PDF (a file dialog proposing the
// report's title as the file name) and close. It is modal: the report that
// opened it goes on when it closes.
//
// Reports call VisualizarRelatorio; what it does is the installed
// Visualizador's: the program shows the window, tests record the pages.
// A report handed over as its layout and rows is laid out on a thread of its
// own into a temporary file (PaginasEmAndamento): the report's wait (the
// wait cursor, its progress, Cancel) lasts until the first page is there,
// then the window shows it while the rest is laid out, the page count
// growing and a Cancel button of its own there until the last page. The
// window reads back the pages it shows, and prints and saves the PDF from
// there, page after page, so that no report is ever held whole in memory;
// printing and saving wait (under a wait of their own) for the last page.
// Cancel, in the wait or in the window while pages still come, ends the
// report: nothing is left shown. Closing the window stops the layout.
#include "reports/impressao/paginas.h"
#include "reports/impressao/paginasemandamento.h"
#include "reports/impressao/paginasguardadas.h"

#include <QDialog>
#include <memory>
#include "core/base/classesqt.h"

class QTimer;

namespace bovanta {

class Visualizador
{
public:
    virtual ~Visualizador() = default;
    virtual void mostrar(const ModeloPaginas &modelo, QWidget *pai) = 0;
    // A report handed over as its layout and rows; by default its pages are
    // laid out whole and shown as above. One that writes them elsewhere (a
    // PDF file) may take them page by page (MontarPaginas with a receiver).
    virtual void mostrarRelatorio(const LayoutRelatorio &layout, const FonteDados &dados, QWidget *pai)
    {
        mostrar(MontarPaginas(layout, dados), pai);
    }
};

// Installs the visualizer; returns the previous one. With none installed
// the preview window is shown.
std::shared_ptr<Visualizador> InstalarVisualizador(std::shared_ptr<Visualizador> novo);

// Shows the pages and returns when the user has closed them.
void VisualizarRelatorio(const ModeloPaginas &modelo, QWidget *pai = nullptr);
// The same for the pages of the layout and its rows. Cancelled in the wait:
// no preview, and RelatorioCancelado goes on to the caller when the wait is
// an outer one's (the report frame's); a file that cannot hold the pages is
// told to the user.
void VisualizarRelatorio(const LayoutRelatorio &layout, const FonteDados &dados, QWidget *pai = nullptr);

class PaginasVisiveis;

class TfmVisualizacao : public QDialog
{
    Q_OBJECT
public:
    explicit TfmVisualizacao(const ModeloPaginas &modelo, QWidget *pai = nullptr);
    // The pages read as they are shown; `paginas` outlives the window.
    explicit TfmVisualizacao(const FontePaginas &paginas, QWidget *pai = nullptr);
    // The pages as they are laid out: the window follows their count, with
    // Cancel (btCAN) until the last one; `paginas` outlives the window.
    explicit TfmVisualizacao(PaginasEmAndamento &paginas, QWidget *pai = nullptr);
    ~TfmVisualizacao() override;

    // Whether the report was cancelled from the window (btCAN).
    bool cancelado() const { return m_cancelado; }

    // Prints on the printer chosen, under the wait; a printer that cannot
    // start is told to the user. False when nothing was printed (cancelled
    // included: the job is aborted).
    bool imprimirEm(QPrinter &impressora);
    // Writes the PDF file under the wait; an error is told to the user.
    // False when the file was not written (cancelled included: the file is
    // left as it was).
    bool gravarPDFEm(const QString &arquivo);

    // Zoom as a factor (1 = 100 %); 0 fits the page width, -1 the whole page.
    void definirZoom(double zoom);
    double zoom() const;

    QPushButton *btIMP = nullptr;
    QPushButton *btPDF = nullptr;
    QPushButton *btFEC = nullptr;
    QPushButton *btCAN = nullptr; // while pages are still being laid out
    QComboBox *cbZoom = nullptr;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void montar();
    void imprimir();
    void salvarPDF();
    void aplicarZoom();
    void atualizarPagina();
    void acompanhar();
    // The pages still being laid out are waited for under a wait of the
    // window's own; false when its Cancel was pressed or the layout failed.
    bool esperarTodas();

    std::unique_ptr<PaginasDoModelo> m_doModelo;
    const FontePaginas &m_fonte;
    QScrollArea *m_rolagem = nullptr;
    PaginasVisiveis *m_paginas = nullptr;
    QLabel *m_rotuloPagina = nullptr;
    double m_zoom = 0;
    PaginasEmAndamento *m_andamento = nullptr;
    QTimer *m_acompanhar = nullptr;
    bool m_cancelado = false;
};

} // namespace bovanta
