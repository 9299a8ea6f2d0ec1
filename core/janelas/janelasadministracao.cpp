/*
 * Adds the administration windows to a window registry, each under its class name with a factory
 * that builds the window over the parent it is given. The windows that work on the data module are
 * added only when the bindings carry one. The other factories need only the program folder, the
 * backup steps or nothing. Every bound value is captured by value.
 */
#include "core/janelas/janelasadministracao.h"

#include "core/janelas/tfmcalcdatas.h"
#include "core/janelas/tfmfuncionarios.h"
#include "core/janelas/tfmirbackup.h"
#include "core/janelas/tfmnewcrede.h"
#include "core/janelas/tfmnovafazenda.h"
#include "core/janelas/tfmparametros.h"
#include "core/janelas/tfmsobre.h"

namespace bovanta {

void RegistrarJanelasAdministracao(const LigacoesAdministracao &l, RegistroJanelas &registro)
{
    if (l.dm) {
        TdmBovanta *dm = l.dm;
        registro.registrar(QStringLiteral("TfmFUNCIONARIOS"),
                           [dm](QWidget *pai) { return new TfmFUNCIONARIOS(dm, pai); });
        // Copied into the factory so each parameters window built later receives the same
        // end-of-program callback without reading the bindings again.
        const auto encerrar = l.encerrarPrograma;
        registro.registrar(QStringLiteral("TfmPARAMETROS"), [dm, encerrar](QWidget *pai) {
            auto *janela = new TfmPARAMETROS(dm, pai);
            janela->encerrarPrograma = encerrar;
            return janela;
        });
    }
    const QString pasta = l.pastaPrograma;
    registro.registrar(QStringLiteral("TfmNEWcrede"), [pasta](QWidget *pai) { return new TfmNEWcrede(pasta, pai); });
    registro.registrar(QStringLiteral("TfmNOVA_FAZENDA"),
                       [pasta](QWidget *pai) { return new TfmNOVA_FAZENDA(pasta, pai); });
    registro.registrar(QStringLiteral("TfmCalcDatas"), [](QWidget *pai) { return new TfmCalcDatas(pai); });
    registro.registrar(QStringLiteral("TfmSOBRE"), [](QWidget *pai) { return new TfmSOBRE(pai); });
    const PassosEntregaBackup backup = l.backup;
    registro.registrar(QStringLiteral("TfmIrBackup"),
                       [pasta, backup](QWidget *pai) { return new TfmIrBackup(pasta, backup, pai); });
}

} // namespace bovanta
