#pragma once
// The chute library's windows and menu actions in the window registry: the
// task-tag table (Cadastros > Tabela do Peão), the re-tag dialog, the port
// picker and the task-row picker; the drafting-list send (im0002f2), the
// reader's and the indicator's port choice (im0006j, im005) and the port
// test (miTES, miTES2).
namespace bovanta {

void RegistrarJanelasChute();

} // namespace bovanta
