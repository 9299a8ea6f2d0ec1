#pragma once
// Registers the health, body measure and milk windows with the window
// registry, by class name: the vaccine and medication lists and editor, the
// sanitary records of a work session and their entry, the body measure
// windows and the milk production windows.
namespace bovanta {

void RegistrarJanelasSaude();

} // namespace bovanta
