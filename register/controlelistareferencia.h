#pragma once
// What a reference list window does with its shared data set, without a
// screen: orderings, the search condition, the refusals before an edit or a
// delete, the delete itself, the select key and the clean-up on close.
// The list window wires its widgets to it; tests drive it directly.
#include "register/configuracaolista.h"
#include "core/dados/consulta.h"
#include "core/janelas/painelpesquisa.h"   // TipoBusca

#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace bovanta {

// The search condition for a kind and an ordering number of the list; the
// absolute value of the ordering names the column (by default 1 CODIGO, 2
// DESCRICAO). The text goes in as the parameter P00.
QString CondicaoBusca(TipoBusca tipo, int ordenacao, const ConfiguracaoLista &config);

// Whether a row still refers to the key: every column of config.usos, and,
// when the list has a task, the task cards and the appointments of that task
// that name the key as their option. A check that cannot run counts as in
// use (nothing is deleted) with the reason in erro.
bool LinhaEmUso(const QSqlDatabase &banco, const ConfiguracaoLista &config, const QVariant &chave,
                QString *erro = nullptr);

// The refusal of an edit: 62 without a current row, 239 when a task card
// names the row as the option of the list's task; 0 when it may be edited.
unsigned RecusaEditarLinha(const QSqlDatabase &banco, const ConfiguracaoLista &config, const QVariant &chave,
                           const QVariant &codigo, QString *erro = nullptr);

// The refusal of a delete, in order: 62 without a current row, the message
// of a protected row, the list's in-use message, the list's further
// refusal; 0 when it may be deleted.
unsigned RecusaExcluirLinha(const QSqlDatabase &banco, const ConfiguracaoLista &config, const QVariant &chave,
                            const QVariant &codigo, QString *erro = nullptr);

class ControleListaReferencia
{
public:
    ControleListaReferencia(const ConfiguracaoLista &config, Consulta *consulta);

    const ConfiguracaoLista &configuracao() const { return m_config; }
    Consulta *consulta() const { return m_consulta; }

    // The list's ordering items (by code, text 79, and by description, text
    // 247, unless it has its own), its first ordering current; any search
    // condition left behind is removed; the data set is opened.
    bool preparar();

    // Replaces the search condition by one for the text (none when it is
    // empty) and reopens; the ordering stays. Nothing happens while a row is
    // being inserted or edited (false).
    bool buscar(const QString &texto, TipoBusca tipo);
    // Entry (1-based) of the ordering list chosen: when it differs from the
    // current ordering it becomes current, ascending; the condition goes.
    bool mudarOrdenacao(int entrada);

    // The current row's key and code.
    QVariant chaveAtual() const;
    QVariant codigoAtual() const;

    unsigned recusaEditar() const;

    enum class Exclusao { Recusada, NaoConfirmada, Excluida, Falhou };
    // The whole delete: refusal messages, the question, the delete of the row
    // with the rows that belong to it in one transaction. A database error is
    // shown through TratarErroBD and nothing is deleted.
    Exclusao excluir();

    // The select key: the current row's key into the configured column of the
    // animal being inserted or edited (qrANI untouched otherwise) and into
    // RetornoDialogo when configured. False for a list without select mode or
    // without a current row.
    bool selecionar(Consulta *qrANI) const;

    // Leaving: the search condition goes, so that the next user of the shared
    // data set reads every row, and the card's lookup (by name) is refreshed.
    void fechar(const std::function<void(const QString &lookup)> &atualizarLookup);

private:
    ConfiguracaoLista m_config;
    QPointer<Consulta> m_consulta;   // the central data module's; may go first at program end
};

} // namespace bovanta
