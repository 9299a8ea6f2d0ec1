#pragma once
// One running copy per program folder. A program that must not run twice, or
// whose presence another program has to know about, holds a lock file
// "<program>.lock" in the program folder while it runs. The lock belongs to
// the process: when a copy ends in any way (even killed), the next copy takes
// the lock over. Only Qt Core is needed, so the small programs can use it.
#include <QString>
#include <memory>
#include "core/base/classesqt.h"

namespace bovanta {

class CopiaUnica
{
public:
    // pasta: the program folder; programa: the program's name ("Bovanta").
    CopiaUnica(const QString &pasta, const QString &programa);
    ~CopiaUnica();
    CopiaUnica(const CopiaUnica &) = delete;
    CopiaUnica &operator=(const CopiaUnica &) = delete;

    // Takes the lock without waiting. False while another copy holds it
    // (or when the folder cannot be written).
    bool adquirir();
    bool adquirida() const;
    void liberar();
    QString arquivo() const { return m_arquivo; }

private:
    QString m_arquivo;
    std::unique_ptr<QLockFile> m_trava;
    bool m_adquirida = false;
};

// Marks that a copy of a program that may run several times at once (the main
// program) is running: each copy holds a lock of its own, "<program>.lock"
// for the first, "<program>.<n>.lock" for the others, so that the mark stays
// while any copy runs.
class MarcaExecucao
{
public:
    MarcaExecucao(const QString &pasta, const QString &programa);
    bool marcada() const { return m_copia != nullptr; }

private:
    std::unique_ptr<CopiaUnica> m_copia;
};

// Whether a copy of the program is running from that folder now (another
// program asks this before it touches what that program uses).
bool ProgramaEmExecucao(const QString &pasta, const QString &programa);

} // namespace bovanta
