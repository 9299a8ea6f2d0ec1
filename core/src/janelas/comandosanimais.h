#pragma once
// The main window's commands that open the animal card: F1 (a new animal)
// and F2 (the current animal). The card belongs to the register and is
// reached through the window registry as "TfmCADANIMAIS"; it offers the
// slot HabilitarCamposAnimal(bool). While it is not registered both
// commands do nothing.
#include <QDate>
#include <QSqlDatabase>

#include <QVariant>

namespace bovanta {

class Consulta;

inline constexpr const char *ClasseCartaoAnimal = "TfmCADANIMAIS";

// Starts a new animal in the animal data set with the defaults of a new
// registration: the farm's default breed, born today, the farm chosen at
// login, re-identification due in 90 days, no drafting, and the internal
// number = the new id with 15 digits when none was given. False when the
// insert could not begin.
bool PrepararNovoAnimal(Consulta &animais, QSqlDatabase banco, int idFazenda, const QDate &hoje);

// Whether the card of an animal of this category opens for viewing only
// (dead, 5, or sold or gone, 14).
bool CartaoSomenteConsulta(const QVariant &categoria);

// F1 and F2 of the main window over its animal list. Each locks the main
// buttons while the card is open and refreshes the list afterwards.
// Give true when the card was saved.
bool IncluirAnimal(Consulta &animais, QSqlDatabase banco, int idFazenda);
bool EditarAnimal(Consulta &animais);

} // namespace bovanta
