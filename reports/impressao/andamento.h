#pragma once
// The wait of a report: while a report reads its rows and lays out its pages
// (or draws them on the printer or into a PDF), the wait cursor, and after a
// moment a small window telling how far it got, with Cancel.
//
// One wait for a whole run: the report frame opens it around the run of a
// kind, the preview around laying out, printing and saving; a wait opened
// inside another joins it. The work goes on on the window's thread, and the
// loops that read rows and lay out or draw pages report to it (linhas,
// paginas); every few tenths of a second that lets the windows paint and
// Cancel answer. Once Cancel is pressed the next report throws
// RelatorioCancelado, which the one who opened the wait catches: nothing is
// shown and no file is written. The wait window is application modal, so
// nothing else is clicked meanwhile. While a modal window shows during the
// wait (the preview, a message, the window the rows are handed to) the wait
// window hides and the usual cursor is back, until that window closes; a
// wait opened meanwhile (printing from the preview) is a wait of its own.
//
//   AndamentoRelatorio espera(janela);
//   try { ... VisualizarRelatorio(layout, linhas, janela); }
//   catch (const RelatorioCancelado &) { ... }
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

class QProgressDialog;
class QWidget;

namespace bovanta {

// The user cancelled the report.
struct RelatorioCancelado
{
};

class AndamentoRelatorio
{
public:
    // On the window's thread: the wait cursor at once; the window over
    // `pai` once the report has taken longer than a moment.
    explicit AndamentoRelatorio(QWidget *pai = nullptr);
    // The cursor and the window go (also when a report is cancelled).
    ~AndamentoRelatorio();
    AndamentoRelatorio(const AndamentoRelatorio &) = delete;
    AndamentoRelatorio &operator=(const AndamentoRelatorio &) = delete;

    // Whether this wait is the outer one (the one that catches a cancel).
    bool principal() const { return m_principal; }

    // What the loops report. From any other thread, and with no wait open,
    // they do nothing (but for the rows counted below). Both throw
    // RelatorioCancelado once Cancel is pressed.
    // Rows read so far (every row may report: it costs a clock reading).
    static void linhas(qint64 lidas);
    // On a thread that lays a report out for the window's thread (the
    // preview's pages): while an object of this class lives there, the rows
    // that thread reports are counted into `destino`, which the window's
    // thread hands to linhas() as it waits for the pages.
    class ContagemLinhas
    {
    public:
        explicit ContagemLinhas(std::atomic<qint64> &destino);
        ~ContagemLinhas();
        ContagemLinhas(const ContagemLinhas &) = delete;
        ContagemLinhas &operator=(const ContagemLinhas &) = delete;

    private:
        std::atomic<qint64> *m_anterior;
    };
    // Pages laid out or drawn so far, of `total` when it is known.
    static void paginas(int prontas, int total = 0);

    // Whether a wait is open (and not paused) on this thread.
    static bool ativo();

    // For tests: how long before the window shows and how often the windows
    // are let paint (milliseconds; 0: at once, at every report). Gives the
    // previous ones back through the pointers when given.
    static void definirTempos(int mostrarApos, int intervalo, int *mostrarAnterior = nullptr,
                              int *intervaloAnterior = nullptr);

private:
    class Filtro;
    void relatar();
    void mostrarJanela();
    void esconder();
    void pausar(QWidget *janela);
    void retomar();

    bool m_principal = false;
    QPointer<QWidget> m_pai;
    QElapsedTimer m_relogio;
    qint64 m_ultimoRelato = 0; // ns on m_relogio
    qint64 m_linhas = 0;
    int m_paginas = 0, m_totalPaginas = 0;
    bool m_cancelado = false;
    bool m_cursor = false;
    QPointer<QProgressDialog> m_janela; // a child of m_pai: it may go with it
    std::unique_ptr<Filtro> m_filtro;
    QPointer<QWidget> m_pausaPor; // the modal window shown meanwhile
};

} // namespace bovanta
