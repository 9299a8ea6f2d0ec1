/*
 * Opens a registered list window modally with the given Tag and returns the positive key left in
 * RetornoDialogo; otherwise null.
 */
#include "escolhanalista.h"

#include "base/variaveis.h"
#include "janelas/registrojanelas.h"
#include "janelas/rotinasjanela.h"

namespace bovanta {

QVariant EscolherNaLista(const QString &classe, int tag)
{
    QDialog *lista = RegistroJanelas::global().obter(classe);
    if (!lista)
        return {};
    lista->setProperty(PropriedadeTag, tag);
    // Cleared first, so that a key left by an earlier dialog is not taken.
    RetornoDialogo = 0;
    const bool escolheu = lista->exec() == QDialog::Accepted;
    if (!escolheu || RetornoDialogo <= 0)
        return {};
    return RetornoDialogo;
}

} // namespace bovanta
