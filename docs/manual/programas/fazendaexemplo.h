#pragma once
// The sample farm the manual's windows are photographed on: a program folder
// of its own with a farm database made from the built template as a new farm
// of its country is made (ADMIN with the password below, the reference rows
// in the country's language), the settings of that country, the message
// folders, and a small herd with its groups, pastures, work sessions,
// weighings, a vaccination, coverings and task cards.
#include <QString>

namespace bovanta::manual {

// ADMIN's password in the sample farm.
inline constexpr const char *SenhaExemplo = "manual";

// Makes the folder `destino` from the program folder the build assembled
// (`pastaPrograma`: the template BOVANTA.DAT and the message folders).
// pais: "br" (Portuguese) or another country (Spanish). False with erro.
bool CriarFazendaExemplo(const QString &pastaPrograma, const QString &destino, const QString &pais, QString &erro);

} // namespace bovanta::manual
