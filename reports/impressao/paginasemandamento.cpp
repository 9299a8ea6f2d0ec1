#include "reports/impressao/paginasemandamento.h"

#include "reports/impressao/andamento.h"

#include <chrono>

namespace bovanta {

namespace {

// The layout was stopped: no page after this one is wanted.
struct MontagemParada
{
};

// Hands the pages on until the layout is asked to stop.
class ReceptorInterrompivel final : public ReceptorPaginas
{
public:
    ReceptorInterrompivel(ReceptorPaginas &destino, const std::atomic<bool> &parar)
        : m_destino(destino)
        , m_parar(parar)
    {
    }
    void receber(PaginaImpressa &&pagina, const ModeloPaginas &modelo) override
    {
        if (m_parar)
            throw MontagemParada{};
        // Written into its bytes here: its bands, made on this thread, are
        // let go on it (memory let go on another thread costs both a lock).
        if (pagina.preparada.isEmpty())
            m_destino.prepararPagina(pagina);
        m_destino.receber(std::move(pagina), modelo);
    }
    void terminar() override { m_destino.terminar(); }
    void prepararPagina(PaginaImpressa &pagina) override { m_destino.prepararPagina(pagina); }

private:
    ReceptorPaginas &m_destino;
    const std::atomic<bool> &m_parar;
};

// How often the window's thread looks whether more pages came.
constexpr std::chrono::milliseconds IntervaloOlhar(10);

} // namespace

PaginasEmAndamento::PaginasEmAndamento(const LayoutRelatorio &layout, const FonteDados &dados,
                                       const QDateTime &dataImpressao)
    : m_dados(dados)
{
    m_trabalho = std::thread([this, &layout, dataImpressao] { montar(layout, dataImpressao); });
}

PaginasEmAndamento::~PaginasEmAndamento()
{
    parar();
    m_trabalho.join();
}

void PaginasEmAndamento::montar(const LayoutRelatorio &layout, const QDateTime &dataImpressao)
{
    // The rows this thread reads are told by the window's thread's wait.
    const AndamentoRelatorio::ContagemLinhas contagem(m_linhas);
    try {
        // Each page is written into the file on a thread of its own while
        // the next is laid out; the page count grows as each is written.
        RecepcaoParalela paralela(m_guardadas);
        ReceptorInterrompivel receptor(paralela, m_parar);
        MontarPaginas(layout, m_dados, receptor, dataImpressao);
        paralela.concluir();
        m_todas = !m_parar;
    } catch (const MontagemParada &) {
    } catch (...) {
        if (!m_parar)
            m_falha = std::current_exception();
    }
    m_fim = true;
}

void PaginasEmAndamento::parar()
{
    if (m_parar.exchange(true))
        return;
    // A layout waiting for rows stops waiting.
    m_dados.interromper();
}

void PaginasEmAndamento::aguardar(int paginas)
{
    while (!m_fim && m_guardadas.quantidade() < paginas) {
        AndamentoRelatorio::linhas(m_linhas.load(std::memory_order_relaxed));
        AndamentoRelatorio::paginas(m_guardadas.quantidade());
        std::this_thread::sleep_for(IntervaloOlhar);
    }
}

bool PaginasEmAndamento::atualizar()
{
    if (m_terminada)
        return false;
    // Whether it had ended before the count is taken: then the count is the last.
    const bool fim = m_fim;
    const int antes = m_quantidade;
    m_quantidade = m_guardadas.copiarAte(m_modelo);
    m_terminada = fim;
    return m_quantidade != antes || fim;
}

std::shared_ptr<const PaginaImpressa> PaginasEmAndamento::pagina(int indice) const
{
    if (indice < 0 || indice >= m_quantidade)
        return nullptr;
    return m_guardadas.pagina(indice);
}

} // namespace bovanta
