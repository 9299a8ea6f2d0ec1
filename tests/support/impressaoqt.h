#pragma once
// Test helper: GoogleTest prints Qt texts as text in failure messages.
#include <QString>
#include <ostream>

inline void PrintTo(const QString &texto, std::ostream *saida)
{
    *saida << '"' << texto.toStdString() << '"';
}
