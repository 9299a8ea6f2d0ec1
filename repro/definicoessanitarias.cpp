/*
 * Serves the vaccine and medication windows: maps the menu's number to a kind, builds the list and
 * search conditions that leave out the death event, decides when an edit, delete or save is
 * refused, and runs the save and delete over the shared qrEVE_SAN. Both writes open a transaction
 * on the query's connection and end through confirmarAlteracao, which commits or reports the error
 * and puts the data set back.
 */
#include "repro/definicoessanitarias.h"
#include "core/dados/comandobd.h"

#include "core/dados/consulta.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacao.h"

namespace bovanta {

TipoDefinicaoSanitaria TipoDefinicaoDe(int tipoEventoSanitario)
{
    return tipoEventoSanitario == 0 ? TipoDefinicaoSanitaria::Vacina : TipoDefinicaoSanitaria::Medicamento;
}

QString MarcaVacina(TipoDefinicaoSanitaria tipo)
{
    return tipo == TipoDefinicaoSanitaria::Vacina ? QStringLiteral("S") : QStringLiteral("N");
}

int TarefaDefinicaoSanitaria(TipoDefinicaoSanitaria tipo)
{
    return tipo == TipoDefinicaoSanitaria::Vacina ? 111 : 112;
}

QString CondicaoDefinicoesSanitarias()
{
    return QStringLiteral("WHERE VACINA = :P00 AND ID_EVENTO_SANITARIO <> %1").arg(EventoMorte);
}

QString CondicaoBuscaDefinicoes(TipoBusca tipo, int ordenacao, bool comTexto)
{
    if (!comTexto)
        return QStringLiteral("WHERE VACINA = :P01 AND ID_EVENTO_SANITARIO <> %1").arg(EventoMorte);
    // Only the magnitude of ordenacao matters, so -2 also searches DESCRICAO and any value other
    // than 2 or -2 searches CODIGO. Example: Contem, -2, with text gives WHERE DESCRICAO
    // CONTAINING :P00 AND ID_EVENTO_SANITARIO <> n AND VACINA = :P01; without text the kind is
    // still :P01, so the caller binds the same names either way.
    const QString coluna = qAbs(ordenacao) == 2 ? QStringLiteral("DESCRICAO") : QStringLiteral("CODIGO");
    return QStringLiteral("WHERE %1 %2 :P00 AND ID_EVENTO_SANITARIO <> %3 AND VACINA = :P01")
        .arg(coluna, OperadorBusca(tipo))
        .arg(EventoMorte);
}

unsigned RecusaEditarDefinicaoSanitaria(const QSqlDatabase &banco, TipoDefinicaoSanitaria tipo, const QVariant &id)
{
    if (id.isNull() || !id.isValid())
        return 62;
    if (TarefaOpcaoEmUso(banco, TarefaDefinicaoSanitaria(tipo), id.toInt()))
        return 239;
    return 0;
}

unsigned RecusaExcluirDefinicaoSanitaria(const QSqlDatabase &banco, TipoDefinicaoSanitaria tipo, const QVariant &id)
{
    if (id.isNull() || !id.isValid())
        return 62;
    // The death event is refused before any query runs; sanitary records are checked before task
    // cards.
    if (id.toInt() == EventoMorte
        || RegistroEmUso(banco, QStringLiteral("DADOS_SANITARIOS"), QStringLiteral("FG_ID_EVENTO"), id)
        || TarefaOpcaoEmUso(banco, TarefaDefinicaoSanitaria(tipo), id.toInt()))
        return 215;
    return 0;
}

unsigned RecusaGravarDefinicaoSanitaria(const QVariant &codigo)
{
    return codigo.toString().trimmed().isEmpty() ? 21 : 0;
}

EstadoEditorDefinicao EstadoEditorDefinicaoSanitaria(bool inserindo, bool modoTabelaPeao)
{
    // A shown definition keeps its code and may be renamed; a new one gets both fields, except
    // from the task list, where the name stays locked.
    if (!inserindo)
        return {false, true};
    return {true, !modoTabelaPeao};
}

namespace {

// The end of a change of the data set (`feito`: whether its save or delete
// went through) in the transaction `t`: confirmed, or the reason in erro. A
// commit that fails stores nothing: the data set is back as the user left
// it (`retomada`, made before the change), or, when it could not be put
// back, reads its rows again.
bool confirmarAlteracao(Consulta &q, bool feito, Transacao &t, Consulta::Retomada &retomada, QSqlError *erro)
{
    if (!feito) {
        if (erro)
            *erro = q.ultimoErro();
        return false;
    }
    // Armed only after the change went through and just before the commit, so only a failed commit
    // brings the data set back.
    retomada.armar();
    if (!t.confirmar()) {
        if (erro)
            *erro = t.erro();
        if (!retomada.retomou())
            q.atualizar();
        return false;
    }
    return true;
}

} // namespace

bool GravarDefinicaoSanitaria(Consulta &qrEVE_SAN, TipoDefinicaoSanitaria tipo, QSqlError *erro)
{
    // With nothing pending the save counts as done.
    if (!qrEVE_SAN.editando())
        return true;
    // VACINA is rewritten from the window's kind on every save, whatever the row held.
    qrEVE_SAN.definirValor(QStringLiteral("VACINA"), MarcaVacina(tipo));
    Consulta::Retomada retomada(qrEVE_SAN);
    Transacao t(qrEVE_SAN.conexao());
    const bool gravou = qrEVE_SAN.gravar();
    return confirmarAlteracao(qrEVE_SAN, gravou, t, retomada, erro);
}

bool ExcluirDefinicaoSanitaria(Consulta &qrEVE_SAN, QSqlError *erro)
{
    const QVariant id = qrEVE_SAN.valor(QStringLiteral("ID_EVENTO_SANITARIO"));
    // Without a current row the answer is false and erro is left as it was.
    if (id.isNull())
        return false;
    Consulta::Retomada retomada(qrEVE_SAN);
    Transacao t(qrEVE_SAN.conexao());
    ComandoBD q(qrEVE_SAN.banco());
    // The answers are removed before the definition, inside the same transaction.
    if (!ExecutarSQL(q, QStringLiteral("DELETE FROM AUXILIAR_SANITARIOS WHERE FG_ID_EVENTO = ?"), {id}, erro))
        return false;
    const bool excluiu = qrEVE_SAN.excluir();
    return confirmarAlteracao(qrEVE_SAN, excluiu, t, retomada, erro);
}

} // namespace bovanta
