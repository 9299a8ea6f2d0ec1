#pragma once
// The general search other windows borrow (the report filter's range
// pickers, the movement editors): the general picker of the window registry
// (TfmPESQGERAL, which the register subsystem provides) shown for the kind
// with the caller's orderings (item 1 chosen), captioned text 99 + " - " +
// titulo. Gives the chosen row's column, null when the picker was cancelled
// or is not available (RetornoDialogo then 0); the caller's TipoChamada is
// left as it was.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace bovanta {

QVariant BTN_PESQUISAR(int tipoChamada, const QString &titulo, const QString &coluna,
                       const QStringList &ordenacoes = {});

} // namespace bovanta
