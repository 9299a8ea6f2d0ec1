#include "core/dados/errobd.h"

#include "core/dados/conexao.h"
#include "core/mensagens/mensagens.h"

#include <QGuiApplication>

namespace bovanta {

void TratarErroBD(const QSqlError &erro, const Consulta *consulta)
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    const TipoErroBD tipo = ClassificarErroBD(erro);
    if (tipo == TipoErroBD::ConexaoPerdida)
        MarcarConexoesPerdidas();
    const std::vector<AvisoErroBD> avisos = AvisosErroBD(erro, consulta);
    // What the user is told in the program's own words leaves the engine's
    // account for whoever looks into it.
    if (tipo == TipoErroBD::ConexaoPerdida || tipo == TipoErroBD::ReconexaoImpossivel
        || tipo == TipoErroBD::BancoSomenteLeitura || tipo == TipoErroBD::Outro)
        RegistrarErroBD(erro);
    for (const AvisoErroBD &a : avisos) {
        if (a.mensagem > 0)
            MostrarMensagem(false, a.mensagem);
        else
            MostrarErro(a.texto);
    }
}

} // namespace bovanta
