#pragma once
// The windows of the reproduction, health and milk subsystem, made known to
// the window registry by class name: the work sessions open them there.
namespace bovanta {

// Needs the central data module (dmBovanta) when a window is made.
void RegistrarJanelasReproducao();

} // namespace bovanta
