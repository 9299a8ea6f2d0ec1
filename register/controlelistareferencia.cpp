/*
 * Turns a list configuration into the decisions and actions of a reference list. CondicaoBusca
 * builds the search filter, and LinhaEmUso, RecusaEditarLinha and RecusaExcluirLinha work out
 * refusals directly against the database. ControleListaReferencia applies these to a shared
 * Consulta: preparar sets its orderings and opens it, buscar and mudarOrdenacao refilter it,
 * excluir runs the refusal, the confirmation and a transactional delete, selecionar hands the
 * current key out, and fechar removes the filter again. Every action that changes the data set's
 * state refuses while a row is being edited, or cancels that edit first.
 */
#include "register/controlelistareferencia.h"
#include "core/dados/comandobd.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacao.h"
#include "core/mensagens/mensagens.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

// Appointments keep the option of their task as the task cards do.
bool ApontamentoUsaOpcao(const QSqlDatabase &banco, int tarefa, const QVariant &opcao, QString *erro)
{
    // FIRST 1 limits the result to one row, because only whether any row exists matters here.
    ComandoBD q(banco);
    if (!ExecutarComValores(
            q, QStringLiteral("SELECT FIRST 1 1 FROM APONTAMENTOS WHERE FG_ID_TAREFA = :P00 AND FG_ID_OPCAO = :P01"),
            {tarefa, opcao}, erro))
        return true;
    return q.next();
}

bool semLinha(const ConfiguracaoLista &config, const QVariant &chave, const QVariant &codigo)
{
    // For example, a categories row with a key but a null CODIGO still counts as a current row.
    return config.semLinhaPelaChave ? chave.isNull() : codigo.isNull();
}

// Sets the error text and tells whether a check failed.
bool falhou(const QString &erroLocal, QString *erro)
{
    if (erroLocal.isEmpty())
        return false;
    if (erro)
        *erro = erroLocal;
    return true;
}

} // namespace

QString CondicaoBusca(TipoBusca tipo, int ordenacao, const ConfiguracaoLista &config)
{
    // Only the absolute value of the ordering is used, and anything below 1 becomes 1. So -2 gives
    // index 1 (DESCRICAO), 0 gives index 0 (CODIGO), and 5 with two orderings falls back to the
    // first one. ordenacoes must not be empty.
    const size_t i = size_t(qMax(1, qAbs(ordenacao)) - 1);
    const QString coluna = i < config.ordenacoes.size() ? config.ordenacoes[i].coluna
                                                        : config.ordenacoes.front().coluna;
    return coluna + (tipo == TipoBusca::ComecaPor ? QStringLiteral(" STARTING WITH :P00")
                                                  : QStringLiteral(" CONTAINING :P00"));
}

bool LinhaEmUso(const QSqlDatabase &banco, const ConfiguracaoLista &config, const QVariant &chave, QString *erro)
{
    if (erro)
        erro->clear();
    // The loop stops at the first column that refers to the key. Any error text from that check is
    // passed on to the caller.
    for (const UsoRegistro &u : config.usos) {
        QString e;
        if (RegistroEmUso(banco, u.tabela, u.coluna, chave, &e)) {
            falhou(e, erro);
            return true;
        }
    }
    if (config.tarefa > 0) {
        QString e;
        // The task cards are checked before the appointments. Each check stops the search as soon
        // as it finds a use.
        if (TarefaOpcaoEmUso(banco, config.tarefa, chave.toInt(), &e)) {
            falhou(e, erro);
            return true;
        }
        if (ApontamentoUsaOpcao(banco, config.tarefa, chave, &e)) {
            falhou(e, erro);
            return true;
        }
    }
    return false;
}

unsigned RecusaEditarLinha(const QSqlDatabase &banco, const ConfiguracaoLista &config, const QVariant &chave,
                           const QVariant &codigo, QString *erro)
{
    if (erro)
        erro->clear();
    // A row named by a task card keeps its code and description as the card shows them.
    if (config.tarefa > 0 && !chave.isNull()) {
        QString e;
        const bool usada = TarefaOpcaoEmUso(banco, config.tarefa, chave.toInt(), &e);
        // A check that fails refuses the edit in the same way as a row that is in use, with the
        // reason left in erro.
        if (falhou(e, erro))
            return 239;
        if (usada)
            return 239;
    }
    if (semLinha(config, chave, codigo) || chave.isNull())
        return 62;
    return 0;
}

unsigned RecusaExcluirLinha(const QSqlDatabase &banco, const ConfiguracaoLista &config, const QVariant &chave,
                            const QVariant &codigo, QString *erro)
{
    if (erro)
        erro->clear();
    if (semLinha(config, chave, codigo) || chave.isNull())
        return 62;
    // Protected rows are refused before any in-use query runs.
    if (const ProtecaoLinha *p = config.protecao(chave, codigo.toString()))
        return p->mensagem;
    if (LinhaEmUso(banco, config, chave, erro))
        return config.mensagemUso;
    if (config.recusaAdicional)
        return config.recusaAdicional(banco, chave, codigo, erro);
    return 0;
}

ControleListaReferencia::ControleListaReferencia(const ConfiguracaoLista &config, Consulta *consulta)
    : m_config(config), m_consulta(consulta)
{
}

bool ControleListaReferencia::preparar()
{
    // A pending insert or edit is discarded before the orderings are replaced.
    if (m_consulta->editando())
        m_consulta->cancelar();
    QStringList itens;
    for (const OrdenacaoReferencia &o : m_config.ordenacoes)
        itens << TextoIdioma(o.texto) + QLatin1Char('=') + o.coluna + QLatin1Char(';') + o.coluna
                     + QStringLiteral(" DESC");
    m_consulta->definirOrdenacoes(itens);
    m_consulta->definirFiltro(QString());
    // An open data set is read again by the change of ordering itself.
    const bool estavaAberta = m_consulta->ativa();
    const bool ordenou = m_consulta->selecionarOrdenacao(m_config.ordenacaoInicial);
    return estavaAberta ? ordenou : m_consulta->abrir();
}

bool ControleListaReferencia::buscar(const QString &texto, TipoBusca tipo)
{
    if (m_consulta->editando())
        return false;
    if (texto.isEmpty()) {
        m_consulta->definirFiltro(QString());
    } else {
        // Typed text is a parameter, never part of the statement.
        m_consulta->definirFiltro(CondicaoBusca(tipo, m_consulta->ordenacao(), m_config),
                                  {{QStringLiteral("P00"), texto}});
    }
    return m_consulta->abrir();
}

bool ControleListaReferencia::mudarOrdenacao(int entrada)
{
    if (m_consulta->editando())
        return false;
    // Choosing the entry that is already current leaves its direction as it is, so a descending
    // ordering stays descending. Only the filter is then removed.
    if (entrada != qAbs(m_consulta->ordenacao()))
        m_consulta->selecionarOrdenacao(entrada);
    return buscar(QString(), TipoBusca::ComecaPor);
}

QVariant ControleListaReferencia::chaveAtual() const
{
    return m_consulta->valor(m_config.chave);
}

QVariant ControleListaReferencia::codigoAtual() const
{
    return m_consulta->valor(QStringLiteral("CODIGO"));
}

unsigned ControleListaReferencia::recusaEditar() const
{
    QString erro;
    const unsigned r = RecusaEditarLinha(m_consulta->banco(), m_config, chaveAtual(), codigoAtual(), &erro);
    // A failed check is shown here. The refusal number is returned to the caller unshown.
    if (!erro.isEmpty())
        MostrarErro(erro);
    return r;
}

ControleListaReferencia::Exclusao ControleListaReferencia::excluir()
{
    QString erro;
    const QVariant chave = chaveAtual();
    if (const unsigned recusa = RecusaExcluirLinha(m_consulta->banco(), m_config, chave, codigoAtual(), &erro)) {
        // An error text means the check itself did not run, so that error is shown instead of the
        // refusal message.
        if (!erro.isEmpty())
            MostrarErro(erro);   // the check itself failed: say why nothing is deleted
        else
            MostrarMensagem(false, recusa);
        return Exclusao::Recusada;
    }
    if (MostrarMensagem(true, m_config.mensagemPergunta) != RespostaSim)
        return Exclusao::NaoConfirmada;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Processing events lets the wait cursor appear before the delete statements block the window.
    QApplication::processEvents();
    {
        Transacao transacao(m_consulta->conexao());
        bool ok = transacao.ativa();
        QSqlError falha = transacao.erro();
        // Dependent rows are deleted before the row itself. The first failure stops the remaining
        // deletes.
        for (const UsoRegistro &d : m_config.dependentes) {
            if (!ok)
                break;
            ComandoBD q(m_consulta->banco());
            // Table and column are the program's own constants; the key is bound.
            if (!ExecutarComValores(q,
                                    QStringLiteral("DELETE FROM ") + d.tabela + QStringLiteral(" WHERE ") + d.coluna +
                                        QStringLiteral(" = :P00"),
                                    {chave})) {
                ok = false;
                falha = q.lastError();
            }
        }
        if (ok && !m_consulta->excluir()) {
            ok = false;
            falha = m_consulta->ultimoErro();
        }
        if (ok && !transacao.confirmar()) {
            ok = false;
            falha = transacao.erro();
            m_consulta->atualizar();   // the row is back in the database
        }
        if (!ok) {
            transacao.desfazer();
            // All override cursors are popped, not just the one pushed here, so the error dialog
            // is not shown under a wait cursor.
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
            TratarErroBD(falha, m_consulta);
            return Exclusao::Falhou;
        }
    }
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    return Exclusao::Excluida;
}

bool ControleListaReferencia::selecionar(Consulta *qrANI) const
{
    if (m_config.somenteMenu)
        return false;
    const QVariant chave = chaveAtual();
    if (chave.isNull())
        return false;
    // The animal column is written only while qrANI is inserting or editing, and the chosen key is
    // reported even when it is not written.
    if (!m_config.colunaAnimal.isEmpty() && qrANI && qrANI->editando())
        qrANI->definirValor(m_config.colunaAnimal, chave);
    if (m_config.retornaChave)
        RetornoDialogo = chave.toInt();
    return true;
}

void ControleListaReferencia::fechar(const std::function<void(const QString &)> &atualizarLookup)
{
    // The shared data set may already be destroyed at program end, which the QPointer shows as
    // null.
    if (!m_consulta)
        return;
    // The lookup is refreshed before the filter is removed.
    if (!m_config.lookup.isEmpty() && atualizarLookup)
        atualizarLookup(m_config.lookup);
    if (!m_consulta->filtro().isEmpty()) {
        m_consulta->definirFiltro(QString());
        // A data set that is closed or being edited is not reread. It keeps its rows until its
        // next open.
        if (m_consulta->ativa() && !m_consulta->editando())
            m_consulta->atualizar();
    }
}

} // namespace bovanta
