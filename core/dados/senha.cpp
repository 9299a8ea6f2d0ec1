/*
 * Hashes and checks user passwords in libsodium's Argon2 text format, and still accepts rows
 * holding a plain legacy password. libsodium is started once, on the first hash or hash check, and
 * both refuse (empty hash, no match) if that start failed. Legacy values are compared after
 * dropping trailing blanks, with equal sizes required before a constant-time byte comparison.
 * RecusaSenhaLogin checks only length and control characters, in that order.
 */
#include "core/dados/senha.h"
#include "core/base/textos.h"

#include <sodium.h>

namespace bovanta {

namespace {

bool iniciarSodium()
{
    // A function-local static runs sodium_init once; it returns 0 on first success and 1 when
    // already started, so both count as ready and only -1 fails.
    static const bool pronto = sodium_init() >= 0;
    return pronto;
}

} // namespace

QString SemBrancosFinais(const QString &texto)
{
    qsizetype n = texto.size();
    // Only the space character is dropped, not tabs: "ab  " stops at n = 2 and gives "ab".
    while (n > 0 && texto.at(n - 1) == QLatin1Char(' '))
        --n;
    return texto.left(n);
}

QString GerarHashSenha(const QString &senha)
{
    if (!iniciarSodium())
        return {};
    const QByteArray texto = senha.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The interactive limits keep a login quick; a nonzero return gives an empty string, which
    // callers take as not saved.
    if (crypto_pwhash_str(hash, texto.constData(), static_cast<unsigned long long>(texto.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    // libsodium writes a NUL-terminated ASCII string into the buffer, which fromLatin1 copies.
    return QString::fromLatin1(hash);
}

QString RecusaSenhaLogin(const QString &senha)
{
    // size() counts UTF-16 units, so a character outside the basic plane counts twice.
    if (senha.size() > TamanhoMaximoSenha)
        return TextoIdioma(1333)
            .arg(senha.size())
            .arg(TamanhoMaximoSenha);
    for (const QChar c : senha) {
        if (c.category() == QChar::Other_Control)
            return TextoIdioma(1334);
    }
    return QString();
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
        // Legacy row: the password itself. The database compared it with the
        // typed one padding the shorter with blanks, so trailing blanks never
        // counted; compared here the same way, in constant time.
        // A value of blanks alone is no password either.
        const QByteArray a = SemBrancosFinais(senha).toUtf8();
        const QByteArray b = SemBrancosFinais(armazenada).toUtf8();
        if (b.isEmpty())
            return false;
        if (a.size() != b.size())
            return false;
        return sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
    }
    if (!iniciarSodium())
        return false;
    const QByteArray hash = armazenada.toLatin1();
    // A stored text as long as the whole buffer cannot be one of libsodium's strings and is
    // refused before verification reads it.
    if (hash.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES))
        return false;
    const QByteArray texto = senha.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), texto.constData(),
                                    static_cast<unsigned long long>(texto.size())) == 0;
}

} // namespace bovanta
