#pragma once
// The windows of internal movements, entries and exits and deaths, made
// known to the window registry by their class names (the movements list,
// the work sessions and the sanitary records open them by name).
namespace bovanta {

void RegistrarJanelasMovimentos();

} // namespace bovanta
