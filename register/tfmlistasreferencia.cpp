/*
 * Each reference table's window class gets a constructor that passes a name to TfmListaReferencia.
 * The base class looks up that name's configuration row and builds the whole window from it, so
 * nothing else differs between the classes. The string is the key ConfiguracaoDaLista looks up;
 * each one here is spelled exactly as its own class name, TfmEras included, and the object name
 * then drops the leading T, as in fmLOTES.
 */
#include "register/tfmlistasreferencia.h"

namespace bovanta {

TfmLOTES::TfmLOTES(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmLOTES"), pai) {}
TfmEras::TfmEras(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmEras"), pai) {}
TfmMOTIVOS_APARTACOES::TfmMOTIVOS_APARTACOES(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmMOTIVOS_APARTACOES"), pai) {}
TfmREGIMES::TfmREGIMES(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmREGIMES"), pai) {}
TfmPELAGENS::TfmPELAGENS(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmPELAGENS"), pai) {}
TfmGRAUS_DE_SANGUE::TfmGRAUS_DE_SANGUE(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmGRAUS_DE_SANGUE"), pai) {}
TfmCATEGORIAS::TfmCATEGORIAS(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmCATEGORIAS"), pai) {}
TfmREBANHOS::TfmREBANHOS(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmREBANHOS"), pai) {}
TfmRACAS::TfmRACAS(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmRACAS"), pai) {}
TfmLOCAIS::TfmLOCAIS(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmLOCAIS"), pai) {}
TfmSITUACOES_PESAGENS::TfmSITUACOES_PESAGENS(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmSITUACOES_PESAGENS"), pai) {}
TfmINSUMOS::TfmINSUMOS(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmINSUMOS"), pai) {}
TfmLABORATORIOS::TfmLABORATORIOS(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmLABORATORIOS"), pai) {}
TfmCAUSAS_MORTIS::TfmCAUSAS_MORTIS(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmCAUSAS_MORTIS"), pai) {}
TfmSITUACOES_CRIAS::TfmSITUACOES_CRIAS(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmSITUACOES_CRIAS"), pai) {}
TfmTIPOS_PARTOS::TfmTIPOS_PARTOS(QWidget *pai) : TfmListaReferencia(QStringLiteral("TfmTIPOS_PARTOS"), pai) {}

} // namespace bovanta
