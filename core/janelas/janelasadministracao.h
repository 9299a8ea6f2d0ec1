#pragma once
// The administration windows of the core, registered with the window
// registry under their class names: staff and users, farm parameters,
// database location, new farm database, date calculator, about box and the
// hand-over to the backup program.
#include "core/janelas/registrojanelas.h"
#include "core/regras/entregabackup.h"

#include <functional>

namespace bovanta {

class TdmBovanta;

struct LigacoesAdministracao
{
    TdmBovanta *dm = nullptr;
    // The program folder (ends with "/").
    QString pastaPrograma;
    // What the backup hand-over does with the running program.
    PassosEntregaBackup backup;
    // Ends the program after a weight-unit change or a restart.
    std::function<void()> encerrarPrograma;
};

void RegistrarJanelasAdministracao(const LigacoesAdministracao &ligacoes,
                                   RegistroJanelas &registro = RegistroJanelas::global());

} // namespace bovanta
