#pragma once
// Picking a row in another window's list: the list is opened through the
// window registry in select mode and the key chosen with its select key
// comes back.
#include <QString>
#include <QVariant>

namespace bovanta {

// Shows the list window of the class modally with the Tag; the key chosen
// (RetornoDialogo), or null when it was closed without a choice or is not
// available.
QVariant EscolherNaLista(const QString &classe, int tag = 1);

} // namespace bovanta
