/*
 * Undoes one movement row. lerMovimento reads the row, and RecusaDesfazerMovimento checks that the
 * row exists and is the animal's latest of its kind. DesfazerMovimento then works inside one
 * Transacao: it either hands a move out of the herd to ServicoSaidaRebanho, or writes the previous
 * value back to ANIMAIS and deletes the row. RecusaEditarMovimento checks the animal's stored
 * category instead.
 */
#include "herd/desfazermovimento.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include "core/dados/transacao.h"
#include "core/regras/movimentacoes.h"
#include "core/regras/saidarebanho.h"

#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

// The fields of one MOVIMENTACOES row that undoing needs; anterior and atual stay null when
// ColunasDoTipo knows no columns for the kind.
struct LinhaMovimento
{
    int animal = 0;
    int tipo = 0;
    QVariant anterior;
    QVariant atual;
    QVariant data;
    QVariant hora;
};

// True only for categories 5 and 14; a null category never counts as inactive.
bool Inativa(const QVariant &categoria)
{
    return !categoria.isNull() && (categoria.toInt() == 5 || categoria.toInt() == 14);
}

// The row, or nullopt when it is gone; false on a database error.
bool lerMovimento(QSqlDatabase banco, int id, std::optional<LinhaMovimento> &saida, QString &erro)
{
    // Reset first, so that a missing row or a failed query never leaves an earlier row in the
    // caller's variable.
    saida.reset();
    ComandoBD q(banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM MOVIMENTACOES WHERE ID_MOVIMENTO = :P00"));
    q.bindValue(QStringLiteral(":P00"), id);
    if (!q.exec()) {
        erro = TextoErroBD(q.lastError());
        return false;
    }
    if (!q.next())
        return true;
    LinhaMovimento l;
    l.animal = q.value(QStringLiteral("FG_ID_ANIMAL")).toInt();
    // TIPO is read as text and converted, so a non-numeric value gives kind 0.
    l.tipo = q.value(QStringLiteral("TIPO")).toString().toInt();
    if (const auto colunas = ColunasDoTipo(l.tipo)) {
        l.anterior = q.value(colunas->anterior);
        l.atual = q.value(colunas->atual);
    }
    l.data = q.value(QStringLiteral("DATA"));
    l.hora = q.value(QStringLiteral("HORA"));
    saida = l;
    return true;
}

} // namespace

std::optional<unsigned> RecusaDesfazerMovimento(QSqlDatabase banco, int idMovimento, QString *erro)
{
    QString e;
    std::optional<LinhaMovimento> linha;
    if (!lerMovimento(banco, idMovimento, linha, e)) {
        if (erro)
            *erro = e;
        return std::nullopt;
    }
    if (!linha)
        return 62u;
    ComandoBD q(banco);
    q.setForwardOnly(true);
    // The animal's latest movement of this kind: rows without a date or time sort after dated
    // ones, and the key breaks ties, so of two rows at the same moment only the higher id may be
    // undone.
    q.prepare(QStringLiteral("SELECT FIRST 1 ID_MOVIMENTO FROM MOVIMENTACOES "
                             "WHERE FG_ID_ANIMAL = :P00 AND TIPO = :P01 "
                             "ORDER BY DATA DESC NULLS LAST, HORA DESC NULLS LAST, ID_MOVIMENTO DESC"));
    q.bindValue(QStringLiteral(":P00"), linha->animal);
    q.bindValue(QStringLiteral(":P01"), QString::number(linha->tipo));
    if (!q.exec() || !q.next()) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return std::nullopt;
    }
    // E.g. ids 10 and 12 of the same animal and kind, with 12 dated later: undoing 10 gives 52,
    // undoing 12 gives 0.
    return q.value(0).toInt() == idMovimento ? 0u : 52u;
}

ResultadoDesfazerMovimento DesfazerMovimento(QSqlDatabase banco, int idMovimento)
{
    ResultadoDesfazerMovimento r;
    Transacao t(banco.connectionName());
    if (!t.ativa()) {
        r.erro = TextoErroBD(t.erro());
        return r;
    }
    // The check and the row are read inside the transaction, so they see the same state the writes
    // below change.
    const auto recusa = RecusaDesfazerMovimento(banco, idMovimento, &r.erro);
    if (!recusa)
        return r;
    if (*recusa) {
        r.recusa = *recusa;
        return r;
    }
    std::optional<LinhaMovimento> linha;
    if (!lerMovimento(banco, idMovimento, linha, r.erro) || !linha)
        return r;
    // A category move out of the herd takes the whole leaving with it: the
    // write-off, the exit row and the farm move of the same moment,
    // whatever window, download or desk wrote them.
    if (linha->tipo == MovimentoCategoria && Inativa(linha->atual) && !Inativa(linha->anterior)) {
        // When volta.voltou is set, the service's work takes the place of the column revert and
        // delete below, and only the commit remains; otherwise the move is undone like any other.
        ServicoSaidaRebanho saidas(banco);
        VoltaRebanho v;
        v.animal = linha->animal;
        v.movimento = idMovimento;
        const ResultadoVolta volta = saidas.registrarVolta(v);
        if (!volta.ok()) {
            r.erro = volta.erro;
            return r;
        }
        if (volta.voltou) {
            if (!t.confirmar()) {
                r.erro = TextoErroBD(t.erro());
                return r;
            }
            r.desfeito = true;
            return r;
        }
    }
    const auto colunas = ColunasDoTipo(linha->tipo);
    // Kinds with no animal column only lose their row.
    if (colunas && !colunas->animal.isEmpty()) {
        // The column name comes from the kind's table, never from outside.
        ComandoBD q(banco);
        q.prepare(QStringLiteral("UPDATE ANIMAIS SET %1 = :P00 WHERE ID_ANIMAL = :P01").arg(colunas->animal));
        // A null previous value is bound as a typed null Int so the column becomes NULL; otherwise
        // it is written as an integer.
        q.bindValue(QStringLiteral(":P00"), linha->anterior.isNull() ? QVariant(QMetaType(QMetaType::Int))
                                                                     : QVariant(linha->anterior.toInt()));
        q.bindValue(QStringLiteral(":P01"), linha->animal);
        if (!q.exec()) {
            r.erro = TextoErroBD(q.lastError());
            return r;
        }
    }
    ComandoBD apagar(banco);
    apagar.prepare(QStringLiteral("DELETE FROM MOVIMENTACOES WHERE ID_MOVIMENTO = :P00"));
    apagar.bindValue(QStringLiteral(":P00"), idMovimento);
    if (!apagar.exec()) {
        r.erro = TextoErroBD(apagar.lastError());
        return r;
    }
    if (!t.confirmar()) {
        r.erro = TextoErroBD(t.erro());
        return r;
    }
    r.desfeito = true;
    return r;
}

unsigned RecusaEditarMovimento(QSqlDatabase banco, const QVariant &idAnimal)
{
    // The animal's own category, not the code a list shows.
    ComandoBD q(banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = :P00"));
    q.bindValue(QStringLiteral(":P00"), idAnimal);
    // A failed read, a missing animal or a null category all give 0; e.g. category 14 gives 222.
    if (!q.exec() || !q.next() || q.value(0).isNull())
        return 0;
    const int c = q.value(0).toInt();
    return c == 5 || c == 14 ? 222 : 0;
}

} // namespace bovanta
