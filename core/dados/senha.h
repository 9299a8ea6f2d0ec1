#pragma once
#include <QString>

namespace bovanta {

// User passwords are kept in FUNCIONARIOS.SENHA as salted slow hashes
// (Argon2id through libsodium, "$argon2id$..." text, under 128 characters).
// Rows written by older installations may still hold the password itself in
// plain text; EhHashSenha tells the two apart.

// Hash of a typed password, ready to be stored. Empty on failure (out of
// memory), which callers must treat as "not saved".
QString GerarHashSenha(const QString &senha);

// True when the typed password matches what is stored: a hash is verified;
// a legacy plain password is compared as the database compared it, trailing
// blanks on either side ignored. A null or empty stored value never matches
// (a user without a password cannot log in with one), nor does a legacy value
// of blanks alone.
bool VerificarSenha(const QString &senha, const QString &armazenada);

// Largest password the login's password box takes (characters as the box
// counts them).
inline constexpr int TamanhoMaximoSenha = 8;

// Why a new password could never be typed at the login: longer than
// TamanhoMaximoSenha, or holding a control character (tab, line break, ...).
// Empty when the login can take it.
QString RecusaSenhaLogin(const QString &senha);

// The text without its trailing blanks, as the database compares texts.
QString SemBrancosFinais(const QString &texto);

// True when the stored value is a hash (begins with "$argon2"), false when it
// is a legacy plain password.
bool EhHashSenha(const QString &armazenada);

// The value the template database holds for its first user: looks like a
// hash, so it is never compared as plain text, and never verifies.
inline constexpr const char *SenhaBloqueada = "$argon2id$bloqueada";

} // namespace bovanta
