#pragma once
// Locking of the main window's buttons while another window works over it.
//
// The main window registers itself with DefinirJanelaPrincipal. Its seven tool
// buttons carry the object names btINC, btEDT, btEXC, btIMP, btPES, btCFG and
// btFEC; the speed buttons that HabilitarBotoes switches carry the dynamic
// property "Tag" with the value 1 (any window may tag its buttons the same way).
#include "core/janelas/rotinasjanela.h" // HabilitarBotoes
#include <QWidget>

namespace bovanta {

void DefinirJanelaPrincipal(QWidget *janela);
QWidget *JanelaPrincipal();

// Enabled := not bloquear on the main window's seven tool buttons (one marked
// PropriedadeIndisponivel stays disabled).
void BloquearBotoesPrincipais(bool bloquear);

// Locks the main buttons for the length of a command.
struct TravaPrincipal
{
    TravaPrincipal() { BloquearBotoesPrincipais(true); }
    ~TravaPrincipal() { BloquearBotoesPrincipais(false); }
    TravaPrincipal(const TravaPrincipal &) = delete;
    TravaPrincipal &operator=(const TravaPrincipal &) = delete;
};

} // namespace bovanta
