/*
 * Registers in the global window registry a factory for each register window under its class name.
 * Plain windows get a factory from fabrica<T>, which builds them from their parent alone. The
 * search windows read the central data module's connection name when they are made. The animal
 * card needs both data modules.
 */
#include "registrarjanelascadastro.h"

#include "dados/dmbovanta.h"
#include "tdmcadanimal.h"
#include "janelas/registrojanelas.h"
#include "tfmcad_regime_alimentar.h"
#include "tfmcadgeral.h"
#include "tfmcadanimais.h"
#include "tfmcadlab.h"
#include "tfmcadraca.h"
#include "tfmgeral.h"
#include "tfmgtas.h"
#include "tfmlistasreferencia.h"
#include "tfmorigem_destinos.h"
#include "tfmpesqanimal.h"
#include "tfmpesqgeral.h"

namespace bovanta {

namespace {

// A lambda without captures turned into a FabricaJanela; T must be constructible from a QWidget
// pointer alone.
template <typename T>
FabricaJanela fabrica()
{
    return [](QWidget *pai) -> QDialog * { return new T(pai); };
}

// Read at each window creation; empty while the central data module does not exist.
QString conexao()
{
    return dmBovanta ? dmBovanta->nomeConexao() : QString();
}

} // namespace

void RegistrarJanelasCadastro()
{
    RegistroJanelas &r = RegistroJanelas::global();
    r.registrar(QStringLiteral("TfmLOTES"), fabrica<TfmLOTES>());
    r.registrar(QStringLiteral("TfmEras"), fabrica<TfmEras>());
    r.registrar(QStringLiteral("TfmMOTIVOS_APARTACOES"), fabrica<TfmMOTIVOS_APARTACOES>());
    r.registrar(QStringLiteral("TfmREGIMES"), fabrica<TfmREGIMES>());
    r.registrar(QStringLiteral("TfmPELAGENS"), fabrica<TfmPELAGENS>());
    r.registrar(QStringLiteral("TfmGRAUS_DE_SANGUE"), fabrica<TfmGRAUS_DE_SANGUE>());
    r.registrar(QStringLiteral("TfmCATEGORIAS"), fabrica<TfmCATEGORIAS>());
    r.registrar(QStringLiteral("TfmREBANHOS"), fabrica<TfmREBANHOS>());
    r.registrar(QStringLiteral("TfmRACAS"), fabrica<TfmRACAS>());
    r.registrar(QStringLiteral("TfmLOCAIS"), fabrica<TfmLOCAIS>());
    r.registrar(QStringLiteral("TfmSITUACOES_PESAGENS"), fabrica<TfmSITUACOES_PESAGENS>());
    r.registrar(QStringLiteral("TfmINSUMOS"), fabrica<TfmINSUMOS>());
    r.registrar(QStringLiteral("TfmLABORATORIOS"), fabrica<TfmLABORATORIOS>());
    r.registrar(QStringLiteral("TfmCAUSAS_MORTIS"), fabrica<TfmCAUSAS_MORTIS>());
    r.registrar(QStringLiteral("TfmSITUACOES_CRIAS"), fabrica<TfmSITUACOES_CRIAS>());
    r.registrar(QStringLiteral("TfmTIPOS_PARTOS"), fabrica<TfmTIPOS_PARTOS>());
    r.registrar(QStringLiteral("TfmORIGEM_DESTINOS"), fabrica<TfmORIGEM_DESTINOS>());
    r.registrar(QStringLiteral("TfmGTAS"), fabrica<TfmGTAS>());

    r.registrar(QStringLiteral("TfmGERAL"), fabrica<TfmGERAL>());
    r.registrar(QStringLiteral("TfmCadGeral"), fabrica<TfmCadGeral>());
    r.registrar(QStringLiteral("TfmCADLAB"), fabrica<TfmCADLAB>());
    r.registrar(QStringLiteral("TfmCADRACA"), fabrica<TfmCADRACA>());
    r.registrar(QStringLiteral("TfmCAD_REGIME_ALIMENTAR"), fabrica<TfmCAD_REGIME_ALIMENTAR>());
    r.registrar(QStringLiteral("TfmCADORIGEM"), fabrica<TfmCADORIGEM>());
    r.registrar(QStringLiteral("TfmCAD_GTAS"), fabrica<TfmCAD_GTAS>());
    // The connection name is taken when the search window is made, not when it is registered.
    r.registrar(QStringLiteral("TfmPESQGERAL"),
                [](QWidget *pai) -> QDialog * { return new TfmPESQGERAL(conexao(), pai); });
    // With either data module missing the factory gives nullptr, so asking the registry for the
    // card yields no window.
    r.registrar(QStringLiteral("TfmCADANIMAIS"), [](QWidget *pai) -> QDialog * {
        return dmBovanta && dmCadAnimal ? new TfmCADANIMAIS(*dmBovanta, *dmCadAnimal, pai) : nullptr;
    });
    r.registrar(QStringLiteral("TfmPESQANIMAL"),
                [](QWidget *pai) -> QDialog * { return new TfmPESQANIMAL(conexao(), pai); });
}

} // namespace bovanta
