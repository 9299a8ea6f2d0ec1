#pragma once
// The "--name=value" options of the manual's programs.
#include <QLatin1String>
#include <QString>

namespace bovanta::manual {

// When `argumento` is "--<nome>=...", puts what follows "=" into `destino`.
inline bool ValorOpcao(const QString &argumento, const char *nome, QString &destino)
{
    const QString prefixo = QStringLiteral("--") + QLatin1String(nome) + QLatin1Char('=');
    if (!argumento.startsWith(prefixo))
        return false;
    destino = argumento.mid(prefixo.size());
    return true;
}

} // namespace bovanta::manual
