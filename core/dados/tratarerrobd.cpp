#include "core/dados/errobd.h"

#include "core/mensagens/mensagens.h"

#include <QGuiApplication>

namespace bovanta {

void TratarErroBD(const QSqlError &erro, const Consulta *consulta)
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    for (const AvisoErroBD &a : AvisosErroBD(erro, consulta)) {
        if (a.mensagem > 0)
            MostrarMensagem(false, a.mensagem);
        else
            MostrarErro(a.texto);
    }
}

} // namespace bovanta
