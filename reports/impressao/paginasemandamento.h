#pragma once
// The pages of a report laid out on a thread of their own into a temporary
// file (PaginasGuardadas) while the preview already shows the first ones:
// the farmer reads page 1 of a herd of a quarter of a million animals while
// the rest is still being read and laid out.
//
//   PaginasEmAndamento paginas(layout, linhas);  // starts laying out
//   paginas.aguardar(1);        // on the window's thread, under the report's wait
//   TfmVisualizacao janela(paginas, pai);        // follows the pages as they come
//
// The window's thread takes what was laid out so far with atualizar(): the
// number of pages and the styles they print in, so that what it shows never
// changes under it. The layout stops at parar() (the preview closed or
// cancelled) after the page in hand; the rows stop being read with it.
#include "reports/impressao/paginasguardadas.h"

#include <QDateTime>

#include <atomic>
#include <climits>
#include <exception>
#include <thread>

namespace bovanta {

class PaginasEmAndamento final : public FontePaginas
{
public:
    // Starts laying the rows out; layout and dados outlive this object.
    PaginasEmAndamento(const LayoutRelatorio &layout, const FonteDados &dados,
                       const QDateTime &dataImpressao = QDateTime::currentDateTime());
    // Stops the layout (parar) and waits for its thread.
    ~PaginasEmAndamento() override;
    PaginasEmAndamento(const PaginasEmAndamento &) = delete;
    PaginasEmAndamento &operator=(const PaginasEmAndamento &) = delete;

    // No more pages are wanted: the layout stops after the page in hand, the
    // rows are no longer read. The pages laid out so far stay readable.
    void parar();

    // On the window's thread: returns once `paginas` pages are laid out or
    // the layout has ended (every page, a failure, or a stop), telling the
    // report's wait how far it got meanwhile (rows read, pages ready);
    // throws RelatorioCancelado when its Cancel is pressed (the layout goes
    // on: the caller decides).
    void aguardar(int paginas = INT_MAX);

    // On the window's thread: takes the pages laid out since the last call;
    // true when there are more, or the layout has just ended.
    bool atualizar();
    // As of the last atualizar(): whether the layout has ended, and whether
    // it ended with every page (not stopped, no failure).
    bool terminada() const { return m_terminada; }
    bool completa() const { return m_terminada && m_todas; }
    // What the layout threw (the rows' failure, a page file that cannot be
    // written); null when nothing. Read once the layout has ended.
    std::exception_ptr falha() const { return m_terminada ? m_falha : nullptr; }

    // FontePaginas, as of the last atualizar().
    const ModeloPaginas &modelo() const override { return m_modelo; }
    int quantidade() const override { return m_quantidade; }
    std::shared_ptr<const PaginaImpressa> pagina(int indice) const override;
    // Why a page could not be read back.
    QString erro() const { return m_guardadas.erro(); }
    qint64 tamanhoArquivo() const { return m_guardadas.tamanhoArquivo(); }

private:
    void montar(const LayoutRelatorio &layout, const QDateTime &dataImpressao);

    const FonteDados &m_dados;
    PaginasGuardadas m_guardadas;
    std::atomic<bool> m_parar{false};
    std::atomic<bool> m_fim{false}; // set by the layout's thread as it ends
    std::atomic<qint64> m_linhas{0}; // rows laid out so far, for the wait
    std::exception_ptr m_falha;     // written before m_fim
    bool m_todas = false;           // every page laid out; written before m_fim
    std::thread m_trabalho;

    // What the window's thread shows.
    ModeloPaginas m_modelo;
    int m_quantidade = 0;
    bool m_terminada = false;
};

} // namespace bovanta
