/*
 * Hashes passwords into libsodium's Argon2 string format and checks a typed password against a
 * stored value, which is either such a string or a legacy row holding the password itself. Hashing
 * and hash checks start libsodium once; any failure gives an empty hash or no match.
 */
#include "dados/senha.h"

#include <sodium.h>

namespace bovanta {

namespace {

bool iniciarSodium()
{
    // The static is set once per process; sodium_init returns 1 when libsodium is already started,
    // so >= 0 counts that as ready too.
    static const bool pronto = sodium_init() >= 0;
    return pronto;
}

} // namespace

QString GerarHashSenha(const QString &senha)
{
    if (!iniciarSodium())
        return {};
    const QByteArray texto = senha.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, texto.constData(), static_cast<unsigned long long>(texto.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(hash);
}

bool EhHashSenha(const QString &armazenada)
{
    return armazenada.startsWith(QLatin1String("$argon2"));
}

bool VerificarSenha(const QString &senha, const QString &armazenada)
{
    if (armazenada.isEmpty())
        return false;
    if (!EhHashSenha(armazenada)) {
        // legacy row: the password itself, compared in constant time
        const QByteArray a = senha.toUtf8();
        const QByteArray b = armazenada.toUtf8();
        if (a.size() != b.size())
            return false;
        return sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
    }
    if (!iniciarSodium())
        return false;
    const QByteArray hash = armazenada.toLatin1();
    // A stored string must fit with its terminator in crypto_pwhash_STRBYTES, so longer text is
    // rejected before verifying.
    if (hash.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray texto = senha.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), texto.constData(),
                                    static_cast<unsigned long long>(texto.size())) == 0;
}

} // namespace bovanta
