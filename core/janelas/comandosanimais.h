#pragma once
// The main window's commands over its animal list: F1 (a new animal, with
// the copy of the last one), F2 (the current animal), F3 (delete) and F4
// (the animal report), and the list's CSV export (menu item miEXP).
//
// The card belongs to the register and is reached through the window
// registry as "TfmCADANIMAIS"; it offers the slots
// HabilitarCamposAnimal(bool) and AplicarComposicaoPadrao(). The report
// filter belongs to the reports and is reached as "TfmLSTANI". While a
// window is not registered its commands do nothing (their buttons are off).
#include <QDate>
#include <QSqlDatabase>

#include <QVariant>

namespace bovanta {

class Consulta;
class TdmBovanta;
class TfmANIMAIS;
struct DadosUltimoCadastro;

inline constexpr const char *ClasseCartaoAnimal = "TfmCADANIMAIS";
inline constexpr const char *ClasseFiltroRelatorio = "TfmLSTANI";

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
// Give true when the card was saved. With `ultimo`, F1 copies it into the
// new animal when the farm parameters ask for it (then runs the card's
// default racial composition when the copy has a birth date and a
// category), and a saved animal becomes the new `ultimo`.
bool IncluirAnimal(Consulta &animais, QSqlDatabase banco, int idFazenda, DadosUltimoCadastro *ultimo = nullptr);
bool EditarAnimal(Consulta &animais);

// F3: refuses as RecusaExcluirAnimal says (message 62, 3 or 204), asks
// message 116, then deletes the animal with its racial composition in one
// transaction; a database error is shown through TratarErroBD and the animal
// stays. The main window's tagged buttons are off meanwhile. True when the
// animal was deleted.
bool ExcluirAnimal(Consulta &animais);

// F4: the report filter of the animal report (TipoListagem "ANIMAIS",
// caption text 309) when the list has a current animal, otherwise message
// 118. False when the filter is not registered.
bool ImprimirAnimais(Consulta &animais);

// Connects the main window's commands to the central data module's animal
// list (F1 copies into janela.UltimoCadastro) and registers the menu's
// export of the list (miEXP).
void LigarComandosAnimais(TfmANIMAIS &janela, TdmBovanta &dm);

} // namespace bovanta
