/*
 * Declares one thin subclass of TfmListaReferencia per reference table, each adding only a
 * constructor with an optional parent. All data, layout and keys come from the base class and the
 * configuration row named in the constructor. Separate classes give each window its own type,
 * which code holding a TfmListaReferencia pointer can tell apart with qobject_cast.
 */
#pragma once
// One window class per reference table, each the shared list window over
// its row of ConfiguracoesListas(): the menu, the other windows and the
// central data module know the windows by these class names.
#include "register/tfmlistareferencia.h"

namespace bovanta {

// Q_OBJECT gives each of these classes its own meta-object, so metaObject()->className() reports
// TfmLOTES and not TfmListaReferencia.
class TfmLOTES : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmLOTES(QWidget *pai = nullptr);
};

class TfmEras : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmEras(QWidget *pai = nullptr);
};

class TfmMOTIVOS_APARTACOES : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmMOTIVOS_APARTACOES(QWidget *pai = nullptr);
};

class TfmREGIMES : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmREGIMES(QWidget *pai = nullptr);
};

class TfmPELAGENS : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmPELAGENS(QWidget *pai = nullptr);
};

class TfmGRAUS_DE_SANGUE : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmGRAUS_DE_SANGUE(QWidget *pai = nullptr);
};

class TfmCATEGORIAS : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmCATEGORIAS(QWidget *pai = nullptr);
};

class TfmREBANHOS : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmREBANHOS(QWidget *pai = nullptr);
};

class TfmRACAS : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmRACAS(QWidget *pai = nullptr);
};

class TfmLOCAIS : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmLOCAIS(QWidget *pai = nullptr);
};

class TfmSITUACOES_PESAGENS : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmSITUACOES_PESAGENS(QWidget *pai = nullptr);
};

class TfmINSUMOS : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmINSUMOS(QWidget *pai = nullptr);
};

class TfmLABORATORIOS : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmLABORATORIOS(QWidget *pai = nullptr);
};

class TfmCAUSAS_MORTIS : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmCAUSAS_MORTIS(QWidget *pai = nullptr);
};

class TfmSITUACOES_CRIAS : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmSITUACOES_CRIAS(QWidget *pai = nullptr);
};

class TfmTIPOS_PARTOS : public TfmListaReferencia
{
    Q_OBJECT
public:
    explicit TfmTIPOS_PARTOS(QWidget *pai = nullptr);
};

} // namespace bovanta
