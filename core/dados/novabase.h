#pragma once
#include <QString>

namespace bovanta {

// Name of the environment variable that holds the first password of the user
// ADMIN when a farm database is made from the template.
inline constexpr const char *VariavelSenhaAdmin = "BOVANTA_ADMIN_SENHA";

// Makes the farm database `destino` as a copy of the template `modelo`
// (refusing to overwrite an existing file) and, when `senhaAdmin` is not
// empty, stores its hash as the password of the user ADMIN. A password the
// login's password box cannot take (RecusaSenhaLogin: more than 8 characters,
// a control character) is refused before anything is made. The template
// holds ADMIN without a usable password. On failure nothing is left behind
// at `destino` and `erro` (when given) says why; the password never appears
// in it.
bool CriarBancoFazenda(const QString &modelo, const QString &destino, const QString &senhaAdmin,
                       QString *erro = nullptr);

// Stores the hash of `senha` as the password of ADMIN in the farm database
// file `arquivo`, opened directly by the embedded engine.
bool DefinirSenhaAdmin(const QString &arquivo, const QString &senha, QString *erro = nullptr);

} // namespace bovanta
