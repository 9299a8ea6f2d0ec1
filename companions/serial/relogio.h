#pragma once
// The clock of every protocol wait (port time-outs, answer limits, pauses).
// Protocol times are given in milliseconds as the reader protocol knows them;
// a clock with a scale below 1 runs them faster (tests), the default clock
// runs them in real time unless the environment variable
// BOVANTA_ESCALA_RELOGIO holds a factor (e.g. "0.01": every wait 100 times shorter).
#include <cstdint>

namespace bovanta::serial {

class Relogio
{
public:
    explicit Relogio(double escala = 1.0);
    virtual ~Relogio() = default;

    double escala() const { return m_escala; }

    // Protocol milliseconds since an arbitrary start (monotonic).
    virtual std::int64_t agoraMs() const;
    // Sleeps ms protocol milliseconds.
    virtual void dormir(int ms) const;
    // Real milliseconds that a protocol wait of ms lasts (rounded up, at least 1 for ms > 0).
    virtual int msReais(std::int64_t ms) const;

    // The program's clock: scale from BOVANTA_ESCALA_RELOGIO, else 1.
    static Relogio &padrao();

private:
    double m_escala;
};

} // namespace bovanta::serial
