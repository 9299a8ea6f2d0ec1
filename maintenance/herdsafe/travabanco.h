#pragma once
// Whether a database file is open by anyone on this machine, and keeping it
// closed to everyone while a restore replaces it.
//
// Every Firebird engine (the embedded engine of any program, or a server on
// this machine) holds a flock() lock on a database file while it has it open:
// exclusive in the default server mode, shared in the classic modes. An
// exclusive flock() of our own therefore succeeds only when no engine has
// the file open, and while we hold it no engine can open the file. Deleting or
// renaming an open file succeeds on Linux, so the file operations themselves
// would not notice a user still at work.
#include <QString>

namespace bovanta::herdsafe {

class TravaBanco
{
public:
    explicit TravaBanco(QString arquivo) : m_arquivo(std::move(arquivo)) {}
    ~TravaBanco();
    TravaBanco(const TravaBanco &) = delete;
    TravaBanco &operator=(const TravaBanco &) = delete;

    // Takes the exclusive lock without waiting. False when an engine (or
    // anyone else) holds a lock on the file, or when it cannot be opened.
    bool adquirir();
    bool adquirida() const { return m_fd >= 0; }
    void liberar();

private:
    QString m_arquivo;
    int m_fd = -1;
};

} // namespace bovanta::herdsafe
