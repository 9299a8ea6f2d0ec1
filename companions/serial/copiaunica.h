#pragma once
// Single copy of a companion program: a lock file "<program>.lock" in the
// program folder, held while the program runs. A lock left by a program that
// died is taken over. programa is the executable's file name.
#include <QString>
#include <memory>

class QLockFile;

namespace bovanta::serial {

class CopiaUnica
{
public:
    CopiaUnica(const QString &pasta, const QString &programa);
    ~CopiaUnica();
    // True when this is the only running copy (the lock is now held).
    bool adquirir();
    QString arquivo() const { return m_arquivo; }

private:
    QString m_arquivo;
    std::unique_ptr<QLockFile> m_trava;
};

} // namespace bovanta::serial
