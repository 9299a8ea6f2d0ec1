#include "core/dados/edicaoregistro.h"

#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/transacao.h"
#include "core/mensagens/mensagens.h"

namespace bovanta {

namespace {

// Posting or deleting the row, in one transaction with what the data set's
// hooks write; a database error is shown and nothing is written.
bool emTransacao(Consulta &consulta, bool (Consulta::*acao)())
{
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
    if (!t.confirmar()) {
        // The buffer took the change the database refused: read again
        // what the database holds.
        TratarErroBD(acao == &Consulta::excluir ? ErroNaExclusao(t.erro()) : t.erro(), &consulta);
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
