#pragma once
// The windows of weighing, movements and inventory, made known to the
// program's window registry (the main menu reaches them by class name).
namespace bovanta {

void RegistrarJanelasRebanho();

} // namespace bovanta
