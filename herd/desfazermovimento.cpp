#include "herd/desfazermovimento.h"

#include "core/dados/transacao.h"
#include "core/regras/movimentacoes.h"

#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

struct LinhaMovimento
{
    int animal = 0;
    int tipo = 0;
    QVariant anterior;
};

// The row, or nullopt when it is gone; false on a database error.
bool lerMovimento(QSqlDatabase banco, int id, std::optional<LinhaMovimento> &saida, QString &erro)
{
    saida.reset();
    QSqlQuery q(banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM MOVIMENTACOES WHERE ID_MOVIMENTO = :P00"));
    q.bindValue(QStringLiteral(":P00"), id);
    if (!q.exec()) {
        erro = q.lastError().text();
        return false;
    }
    if (!q.next())
        return true;
    LinhaMovimento l;
    l.animal = q.value(QStringLiteral("FG_ID_ANIMAL")).toInt();
    l.tipo = q.value(QStringLiteral("TIPO")).toString().toInt();
    if (const auto colunas = ColunasDoTipo(l.tipo))
        l.anterior = q.value(colunas->anterior);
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
    QSqlQuery q(banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT FIRST 1 ID_MOVIMENTO FROM MOVIMENTACOES "
                             "WHERE FG_ID_ANIMAL = :P00 AND TIPO = :P01 "
                             "ORDER BY DATA DESC NULLS LAST, HORA DESC NULLS LAST, ID_MOVIMENTO DESC"));
    q.bindValue(QStringLiteral(":P00"), linha->animal);
    q.bindValue(QStringLiteral(":P01"), QString::number(linha->tipo));
    if (!q.exec() || !q.next()) {
        if (erro)
            *erro = q.lastError().text();
        return std::nullopt;
    }
    return q.value(0).toInt() == idMovimento ? 0u : 52u;
}

ResultadoDesfazerMovimento DesfazerMovimento(QSqlDatabase banco, int idMovimento)
{
    ResultadoDesfazerMovimento r;
    Transacao t(banco.connectionName());
    if (!t.ativa()) {
        r.erro = t.erro().text();
        return r;
    }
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
    const auto colunas = ColunasDoTipo(linha->tipo);
    if (colunas && !colunas->animal.isEmpty()) {
        // The column name comes from the kind's table, never from outside.
        QSqlQuery q(banco);
        q.prepare(QStringLiteral("UPDATE ANIMAIS SET %1 = :P00 WHERE ID_ANIMAL = :P01").arg(colunas->animal));
        q.bindValue(QStringLiteral(":P00"), linha->anterior.isNull() ? QVariant(QMetaType(QMetaType::Int))
                                                                     : QVariant(linha->anterior.toInt()));
        q.bindValue(QStringLiteral(":P01"), linha->animal);
        if (!q.exec()) {
            r.erro = q.lastError().text();
            return r;
        }
    }
    QSqlQuery apagar(banco);
    apagar.prepare(QStringLiteral("DELETE FROM MOVIMENTACOES WHERE ID_MOVIMENTO = :P00"));
    apagar.bindValue(QStringLiteral(":P00"), idMovimento);
    if (!apagar.exec()) {
        r.erro = apagar.lastError().text();
        return r;
    }
    if (!t.confirmar()) {
        r.erro = t.erro().text();
        return r;
    }
    r.desfeito = true;
    return r;
}

unsigned RecusaEditarMovimento(QSqlDatabase banco, const QVariant &idAnimal)
{
    // The animal's own category, not the code a list shows.
    QSqlQuery q(banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = :P00"));
    q.bindValue(QStringLiteral(":P00"), idAnimal);
    if (!q.exec() || !q.next() || q.value(0).isNull())
        return 0;
    const int c = q.value(0).toInt();
    return c == 5 || c == 14 ? 222 : 0;
}

} // namespace bovanta
