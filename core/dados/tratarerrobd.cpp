#include "core/dados/errobd.h"

#include "core/dados/conexao.h"
#include "core/mensagens/mensagens.h"

#include <QGuiApplication>
#include <QStringList>

namespace bovanta {

namespace {

// Marks a lost connection (the next action opens it again) and leaves the
// engine's account of an error told in the program's own words for whoever
// looks into it.
void AnotarErroBD(const QSqlError &erro)
{
    if (erro.nativeErrorCode().isEmpty() && MensagemDoTexto(erro.databaseText()) > 0)
        return;  // handed on by TextoErroBD, which did this already
    const TipoErroBD tipo = ClassificarErroBD(erro);
    if (tipo == TipoErroBD::ConexaoPerdida)
        MarcarConexoesPerdidas();
    if (tipo == TipoErroBD::ConexaoPerdida || tipo == TipoErroBD::ReconexaoImpossivel
        || tipo == TipoErroBD::BancoSomenteLeitura || tipo == TipoErroBD::Outro)
        RegistrarErroBD(erro);
}

} // namespace

QString TextoErroBD(const QSqlError &erro)
{
    if (!erro.isValid())
        return QString();
    // A text already made by this function (a service handing on another's
    // error) is kept as it came.
    if (erro.nativeErrorCode().isEmpty() && MensagemDoTexto(erro.databaseText()) > 0)
        return erro.databaseText();
    AnotarErroBD(erro);
    QStringList partes;
    for (const AvisoErroBD &a : AvisosErroBD(erro))
        partes << (a.mensagem > 0 ? TextoMensagemErro(a.mensagem) : a.texto);
    return partes.join(u'\n');
}

void TratarErroBD(const QSqlError &erro, const Consulta *consulta)
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    AnotarErroBD(erro);
    const std::vector<AvisoErroBD> avisos = AvisosErroBD(erro, consulta);
    for (const AvisoErroBD &a : avisos) {
        if (a.mensagem > 0)
            MostrarMensagem(false, a.mensagem);
        else
            MostrarErro(a.texto);
    }
}

} // namespace bovanta
