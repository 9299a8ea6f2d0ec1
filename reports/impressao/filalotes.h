#pragma once
// The lots one thread makes and another takes, in order: at most a few wait
// (the maker waits for room), the taker may ask the maker to stop, and a
// failure of the maker reaches the taker after the lots made before it.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

namespace bovanta {

template <typename Lote>
class FilaDeLotes
{
public:
    explicit FilaDeLotes(std::size_t espera) : m_espera(espera > 0 ? espera : 1) {}

    // The maker: hands a lot on once there is room; false (the lot dropped)
    // when the taker has asked it to stop.
    bool entregar(Lote &&lote)
    {
        std::unique_lock trava(m_mutex);
        m_mudou.wait(trava, [this] { return m_parar || m_lotes.size() < m_espera; });
        if (m_parar)
            return false;
        m_lotes.push_back(std::move(lote));
        m_mudou.notify_all();
        return true;
    }

    // The maker, at its end: no more lots; `falha`, when there is one, is
    // thrown to the taker after the last lot.
    void terminar(std::exception_ptr falha = nullptr)
    {
        std::deque<Lote> devolvidos; // let go here, on the maker's thread
        const std::lock_guard trava(m_mutex);
        m_falha = falha;
        m_fim = true;
        devolvidos.swap(m_devolvidos);
        m_mudou.notify_all();
    }

    // Whether the taker has asked the maker to stop (for the maker's loop).
    bool parada() const { return m_parar; }

    // The taker: the next lot, none after the last (or once the taker has
    // asked the maker to stop); throws the maker's failure.
    std::optional<Lote> tomar()
    {
        std::unique_lock trava(m_mutex);
        m_mudou.wait(trava, [this] { return m_fim || m_parar || !m_lotes.empty(); });
        if (m_lotes.empty()) {
            if (m_parar)
                return std::nullopt;
            if (m_falha)
                std::rethrow_exception(m_falha);
            return std::nullopt;
        }
        std::optional<Lote> lote(std::move(m_lotes.front()));
        m_lotes.pop_front();
        m_mudou.notify_all();
        return lote;
    }

    // The taker: whether a lot (or the end) is there to take, waiting for
    // it at most `espera`; tomar() then does not wait.
    template <typename Duracao>
    bool pronto(Duracao espera)
    {
        std::unique_lock trava(m_mutex);
        return m_mudou.wait_for(trava, espera, [this] { return m_fim || m_parar || !m_lotes.empty(); });
    }

    // The taker: a lot it is done with goes back to the maker, which lets
    // what it holds go and fills it again (retomar). What a thread makes is
    // best let go on that thread: memory let go on another costs both of
    // them the lock of the one it came from, row after row. Only a few
    // wait to go back; one beyond them, or after the maker's end, is let
    // go here.
    void devolver(Lote &&lote)
    {
        Lote aqui;
        {
            const std::lock_guard trava(m_mutex);
            if (m_devolvidos.size() < DevolvidosEmEspera && !m_fim && !m_parar) {
                m_devolvidos.push_back(std::move(lote));
                return;
            }
            aqui = std::move(lote);
        }
    }

    // The maker: a lot handed back, emptied here (on the maker's thread),
    // its room kept; an empty one when none came back.
    Lote retomar()
    {
        Lote lote;
        {
            const std::lock_guard trava(m_mutex);
            if (m_devolvidos.empty())
                return lote;
            lote = std::move(m_devolvidos.front());
            m_devolvidos.pop_front();
        }
        lote.clear();
        return lote;
    }

    // The taker (from any thread): the maker is to stop; the lots waiting
    // are dropped, and a taker waiting for one gets none.
    void parar()
    {
        const std::lock_guard trava(m_mutex);
        m_parar = true;
        m_lotes.clear();
        m_mudou.notify_all();
    }

    // Empty and open again, for a maker that starts over (no maker may be
    // running).
    void reiniciar()
    {
        const std::lock_guard trava(m_mutex);
        m_lotes.clear();
        m_devolvidos.clear();
        m_fim = false;
        m_parar = false;
        m_falha = nullptr;
    }

private:
    static constexpr std::size_t DevolvidosEmEspera = 4;
    const std::size_t m_espera;
    std::mutex m_mutex;
    std::condition_variable m_mudou;
    std::deque<Lote> m_lotes;
    std::deque<Lote> m_devolvidos; // handed back, for the maker to fill again
    bool m_fim = false;
    std::atomic<bool> m_parar = false;
    std::exception_ptr m_falha;
};

} // namespace bovanta
