#pragma once
// The windows of the animal register and reference data, made known to the
// window registry by class name (the menu and the other subsystems reach
// them there).
namespace bovanta {

// Needs the central data module (dmBovanta) when a window is made; the list
// windows also refresh the card's lookups of dmCadAnimal as they close.
void RegistrarJanelasCadastro();

} // namespace bovanta
