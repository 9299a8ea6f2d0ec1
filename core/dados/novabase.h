#pragma once
#include <QString>

class QSqlDatabase;

namespace bovanta {

// Name of the environment variable that holds the first password of the user
// ADMIN when a farm database is made from the template.
inline constexpr const char *VariavelSenhaAdmin = "BOVANTA_ADMIN_SENHA";

// Makes the farm database `destino` as a copy of the template `modelo`
// (refusing to overwrite an existing file) for a farm of the country `pais`
// ("br" Brazil; any other a Spanish-speaking country, whose farm gets the
// Spanish rows of RotularFazendaNova) and, when `senhaAdmin` is not empty,
// stores its hash as the password of the user ADMIN. A password the
// login's password box cannot take (RecusaSenhaLogin: more than 8 characters,
// a control character) is refused before anything is made. The template
// holds ADMIN without a usable password. On failure nothing is left behind
// at `destino` and `erro` (when given) says why; the password never appears
// in it.
bool CriarBancoFazenda(const QString &modelo, const QString &destino, const QString &senhaAdmin,
                       const QString &pais, QString *erro = nullptr);

// The tag label of a farm of the country: "Manejo/Brinco" in Brazil,
// "Manejo/Caravana" otherwise (also what the parameters store for an empty
// label).
QString RotuloBrincoPadrao(const QString &pais);

// Names the template's rows of a new farm database as a farm of the country
// names them: outside Brazil the farm, its categories, age classes, breeds,
// calving and weighing situations, blood grades, laboratory, causes of
// death and sanitary events in Spanish, and the tag label of the country
// (codes and ids stay: the program and the readers rely on them). Nothing
// changes in Brazil, whose names the template holds. One transaction; false
// with the database's reason in erro.
bool RotularFazendaNova(QSqlDatabase &banco, const QString &pais, QString *erro = nullptr);

// Stores the hash of `senha` as the password of ADMIN in the farm database
// file `arquivo`, opened directly by the embedded engine.
bool DefinirSenhaAdmin(const QString &arquivo, const QString &senha, QString *erro = nullptr);

} // namespace bovanta
