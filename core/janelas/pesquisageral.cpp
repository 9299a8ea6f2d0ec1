/*
 * Shows the registry's general picker through its invokable pesquisar method and reads one column
 * of the chosen row from the picker's child query qrPES.
 */
#include "core/janelas/pesquisageral.h"

#include "core/janelas/registrojanelas.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"

#include <QDialog>

namespace bovanta {

QVariant BTN_PESQUISAR(int tipoChamada, const QString &titulo, const QString &coluna, const QStringList &ordenacoes)
{
    // pesquisar may change the global TipoChamada, so it is saved here and put back afterwards,
    // whatever the outcome.
    const int tipoAntes = TipoChamada;
    QDialog *picker = RegistroJanelas::global().obter(QStringLiteral("TfmPESQGERAL"));
    int r = 0;
    // invokeMethod fails when the picker has no such invokable method or the argument types
    // differ; that counts as cancelled (r = 0).
    if (!picker || !QMetaObject::invokeMethod(picker, "pesquisar", Q_RETURN_ARG(int, r), Q_ARG(int, tipoChamada),
                                              Q_ARG(QString, titulo), Q_ARG(QStringList, ordenacoes)))
        r = 0;
    TipoChamada = tipoAntes;
    RetornoDialogo = r;
    if (r < 1 || !picker)
        return {};
    const auto *qrPES = picker->findChild<Consulta *>(QStringLiteral("qrPES"));
    return qrPES ? qrPES->valor(coluna) : QVariant();
}

} // namespace bovanta
