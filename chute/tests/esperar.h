#pragma once
// Waits, with the event loop running, until a condition holds (true) or the
// time is up (false): the devices answer on their own threads. The deadline
// is only for a fault: at a load of several times the processors a device's
// answer, its frame read and the row saved take seconds, so it is generous.
#include <QDeadlineTimer>
#include <QTest>
#include <functional>

namespace bovanta::teste {

inline bool esperar(const std::function<bool()> &condicao, int ms = 60000)
{
    QDeadlineTimer prazo(ms);
    while (!condicao()) {
        if (prazo.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace bovanta::teste
