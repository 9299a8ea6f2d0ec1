/*
 * Registers in the global window registry a factory for each register window under its class name.
 * Most are built from their parent alone through registrar<T>. The two search windows also get the
 * central data module's connection name, and the animal card gets both data modules.
 */
#include "register/registrarjanelascadastro.h"

#include "core/dados/dmbovanta.h"
#include "register/tdmcadanimal.h"
#include "core/janelas/registrojanelas.h"
#include "register/tfmcad_regime_alimentar.h"
#include "register/tfmcadgeral.h"
#include "register/tfmcadanimais.h"
#include "register/tfmcadlab.h"
#include "register/tfmcadraca.h"
#include "register/tfmgeral.h"
#include "register/tfmgtas.h"
#include "register/tfmlistasreferencia.h"
#include "register/tfmorigem_destinos.h"
#include "register/tfmpesqanimal.h"
#include "register/tfmpesqgeral.h"

namespace bovanta {

namespace {

// An empty name when the central data module does not exist; it is read each time a window is
// made, not at registration.
QString conexao()
{
    return dmBovanta ? dmBovanta->nomeConexao() : QString();
}

} // namespace

void RegistrarJanelasCadastro()
{
    RegistroJanelas &r = RegistroJanelas::global();
    // The template form builds the window from its parent widget alone.
    r.registrar<TfmLOTES>(QStringLiteral("TfmLOTES"));
    r.registrar<TfmEras>(QStringLiteral("TfmEras"));
    r.registrar<TfmMOTIVOS_APARTACOES>(QStringLiteral("TfmMOTIVOS_APARTACOES"));
    r.registrar<TfmREGIMES>(QStringLiteral("TfmREGIMES"));
    r.registrar<TfmPELAGENS>(QStringLiteral("TfmPELAGENS"));
    r.registrar<TfmGRAUS_DE_SANGUE>(QStringLiteral("TfmGRAUS_DE_SANGUE"));
    r.registrar<TfmCATEGORIAS>(QStringLiteral("TfmCATEGORIAS"));
    r.registrar<TfmREBANHOS>(QStringLiteral("TfmREBANHOS"));
    r.registrar<TfmRACAS>(QStringLiteral("TfmRACAS"));
    r.registrar<TfmLOCAIS>(QStringLiteral("TfmLOCAIS"));
    r.registrar<TfmSITUACOES_PESAGENS>(QStringLiteral("TfmSITUACOES_PESAGENS"));
    r.registrar<TfmINSUMOS>(QStringLiteral("TfmINSUMOS"));
    r.registrar<TfmLABORATORIOS>(QStringLiteral("TfmLABORATORIOS"));
    r.registrar<TfmCAUSAS_MORTIS>(QStringLiteral("TfmCAUSAS_MORTIS"));
    r.registrar<TfmSITUACOES_CRIAS>(QStringLiteral("TfmSITUACOES_CRIAS"));
    r.registrar<TfmTIPOS_PARTOS>(QStringLiteral("TfmTIPOS_PARTOS"));
    r.registrar<TfmORIGEM_DESTINOS>(QStringLiteral("TfmORIGEM_DESTINOS"));
    r.registrar<TfmGTAS>(QStringLiteral("TfmGTAS"));

    r.registrar<TfmGERAL>(QStringLiteral("TfmGERAL"));
    r.registrar<TfmCadGeral>(QStringLiteral("TfmCadGeral"));
    r.registrar<TfmCADLAB>(QStringLiteral("TfmCADLAB"));
    r.registrar<TfmCADRACA>(QStringLiteral("TfmCADRACA"));
    r.registrar<TfmCAD_REGIME_ALIMENTAR>(QStringLiteral("TfmCAD_REGIME_ALIMENTAR"));
    r.registrar<TfmCADORIGEM>(QStringLiteral("TfmCADORIGEM"));
    r.registrar<TfmCAD_GTAS>(QStringLiteral("TfmCAD_GTAS"));
    // conexao() runs inside the factory, so the window gets the name current when it is made.
    r.registrar(QStringLiteral("TfmPESQGERAL"),
                [](QWidget *pai) -> QDialog * { return new TfmPESQGERAL(conexao(), pai); });
    r.registrar(QStringLiteral("TfmCADANIMAIS"), [](QWidget *pai) -> QDialog * {
        // Without either data module the factory gives nullptr, so asking the registry for the
        // card yields no window.
        return dmBovanta && dmCadAnimal ? new TfmCADANIMAIS(*dmBovanta, *dmCadAnimal, pai) : nullptr;
    });
    r.registrar(QStringLiteral("TfmPESQANIMAL"),
                [](QWidget *pai) -> QDialog * { return new TfmPESQANIMAL(conexao(), pai); });
}

} // namespace bovanta
