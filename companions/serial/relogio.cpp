/*
 * Converts between protocol milliseconds and real time with one scale factor: readings are divided
 * by it, sleeps and poll waits multiplied, and padrao builds the shared clock once from the
 * environment.
 */
#include "companions/serial/relogio.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace bovanta::serial {

Relogio::Relogio(double escala) : m_escala(escala > 0 ? escala : 1.0) {}

std::int64_t Relogio::agoraMs() const
{
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    // With scale 0.01, 10 real ms read as 1000 protocol ms.
    return static_cast<std::int64_t>(std::floor(static_cast<double>(us) / 1000.0 / m_escala));
}

void Relogio::dormir(int ms) const
{
    if (ms <= 0)
        return;
    std::this_thread::sleep_for(
        std::chrono::microseconds(static_cast<std::int64_t>(std::ceil(ms * 1000.0 * m_escala))));
}

int Relogio::msReais(std::int64_t ms) const
{
    if (ms <= 0)
        return 0;
    const double r = std::ceil(static_cast<double>(ms) * m_escala);
    // At scale 0.01, 5000 gives 50, and 1 gives ceil(0.01) = 1, never 0, which poll would take as
    // no wait.
    return r < 1 ? 1 : static_cast<int>(r);
}

Relogio &Relogio::padrao()
{
    static Relogio relogio([] {
        const char *v = std::getenv("BOVANTA_ESCALA_RELOGIO");
        if (!v || !*v)
            return 1.0;
        char *fim = nullptr;
        const double e = std::strtod(v, &fim);
        // Only a fully parsed factor in (0, 1] is used: "2" or "0.5x" leave 1.0.
        return (fim && *fim == '\0' && e > 0 && e <= 1) ? e : 1.0;
    }());
    return relogio;
}

} // namespace bovanta::serial
