#include "core/dados/edicaoregistro.h"

#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/transacao.h"
#include "core/mensagens/mensagens.h"

namespace bovanta {

namespace {

// Posting or deleting the row, in one transaction with what the data set's
// hooks write; a database error is shown, nothing is written and the data
// set stays as it was.
bool emTransacao(Consulta &consulta, bool (Consulta::*acao)())
{
    Consulta::Retomada retomada(consulta);
    Transacao t(consulta.conexao());
    if (!t.ativa()) {
        TratarErroBD(t.erro(), &consulta);
        return false;
    }
    if (!(consulta.*acao)()) {
        t.desfazer();
        TratarErroBD(consulta.ultimoErro(), &consulta);
        return false;
    }
    // From here a rollback puts the row back as the user left it.
    retomada.armar();
    if (!t.confirmar()) {
        // Nothing was stored (the server went away before the commit): the
        // row being saved is back in its state with the typed values, a
        // deleted one back in the list, for the user to try again.
        TratarErroBD(acao == &Consulta::excluir ? ErroNaExclusao(t.erro()) : t.erro(), &consulta);
        // The buffer of a data set that could not be put back took the
        // change the database refused: read again what it holds.
        if (!retomada.retomou())
            consulta.atualizar();
        return false;
    }
    return true;
}

} // namespace

bool GravarRegistro(Consulta &consulta)
{
    return !consulta.editando() || emTransacao(consulta, &Consulta::gravar);
}

bool ExcluirRegistro(Consulta &consulta, unsigned mensagemConfirmacao, const RecusaRegistro &recusa)
{
    if (!consulta.ativa() || consulta.linhaAtual() < 0)
        return false;
    if (recusa) {
        if (const unsigned m = recusa(consulta)) {
            MostrarMensagem(false, m);
            return false;
        }
    }
    if (mensagemConfirmacao > 0 && MostrarMensagem(true, mensagemConfirmacao) != RespostaSim)
        return false;
    return emTransacao(consulta, &Consulta::excluir);
}

void CancelarRegistro(Consulta &consulta)
{
    CancelandoEdicao = true;
    consulta.cancelar();
}

} // namespace bovanta
