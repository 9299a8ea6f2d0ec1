/*
 * Checks and saves one internal movement of one animal. RecusaAnimalMovimento turns away a missing
 * or inactive animal, and MovimentoMaisRecente decides whether the movement is the animal's latest
 * of its kind. GravarMovimentoInterno runs both checks, then copies the weighing for categories
 * and groups, writes the animal's column only for a latest movement and posts the data set's row,
 * all inside one Transacao. The checks that come before the transaction only read, so a refusal
 * writes nothing.
 */
#include "herd/movimentointerno.h"
#include "core/dados/comandobd.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "herd/gravacaorebanho.h"
#include "core/dados/consulta.h"
#include "core/dados/transacao.h"
#include "core/regras/movimentacoes.h"
#include "core/dados/rotinasbd.h"

#include <QSqlQuery>

namespace bovanta {

namespace {

// Shorthand for every database failure below. What it builds is defined by FalhaDaGravacao.
constexpr auto falhou = FalhaDaGravacao<ResultadoMovimentoInterno>;

} // namespace

QString TituloEditorMovimento(int textoTipo, bool inserindo)
{
    // Joined as "<text 41> - <textoTipo text> (<text 190 or 289>)": 190 when inserting, 289 when
    // changing.
    return TextoIdioma(41) + QStringLiteral(" - ") + TextoIdioma(textoTipo) + QStringLiteral(" (")
           + TextoIdioma(inserindo ? 190 : 289) + QLatin1Char(')');
}

unsigned RecusaAnimalMovimento(QSqlDatabase banco, const QVariant &animal, QSqlError *erro)
{
    // A null or non-positive key is refused with 11 before any query runs.
    if (animal.isNull() || animal.toInt() <= 0)
        return 11;
    ComandoBD q(banco);
    q.prepare(QStringLiteral("SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = :P00"));
    q.bindValue(QStringLiteral(":P00"), animal.toInt());
    if (!q.exec()) {
        if (erro)
            *erro = q.lastError();
        // A failure returns 0, the same as acceptance, so callers must look at erro to tell them
        // apart, as GravarMovimentoInterno does.
        return 0;
    }
    // No row means the key points at no animal, and that is treated like no animal at all.
    if (!q.next())
        return 11;
    return CategoriaInativa(q.value(0)) ? 51 : 0;
}

bool MovimentoMaisRecente(QSqlDatabase banco, int animal, int tipo, const QDate &data, const QTime &hora, int id,
                          bool &maisRecente, QSqlError &erro)
{
    // A later one: later date; same date and a later time (an empty time
    // comes before any). On the same date and time (both empty included)
    // the movement being saved is the latest.
    QString depois = hora.isValid() ? QStringLiteral("M.HORA > :P04") : QStringLiteral("M.HORA IS NOT NULL");
    ComandoBD q(banco);
    // Counts the other movements (the row's own key is excluded) of the same animal and kind that
    // come later. Without a time, any row on the same date that has a time counts as later. The
    // date is bound twice, once for :P03 and once for :P07.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES M WHERE M.FG_ID_ANIMAL = :P00 AND M.TIPO = :P01 "
                             "AND M.ID_MOVIMENTO <> :P02 AND (M.DATA > :P03 OR (M.DATA = :P07 AND %1))")
                  .arg(depois));
    q.bindValue(QStringLiteral(":P00"), animal);
    // TIPO is compared as text, so the kind is bound as its decimal string.
    q.bindValue(QStringLiteral(":P01"), QString::number(tipo));
    q.bindValue(QStringLiteral(":P02"), id);
    q.bindValue(QStringLiteral(":P03"), data);
    q.bindValue(QStringLiteral(":P07"), data);
    // :P04 exists in the statement only when the time is valid, so it is bound only then.
    if (hora.isValid())
        q.bindValue(QStringLiteral(":P04"), hora);
    if (!q.exec() || !q.next()) {
        erro = q.lastError();
        return false;
    }
    // Zero later rows makes this the latest. One row dated after it makes it not the latest, and
    // the caller then leaves the animal's column alone.
    maisRecente = q.value(0).toInt() == 0;
    return true;
}

ResultadoMovimentoInterno GravarMovimentoInterno(Consulta &qrMOV, int tipo, unsigned mensagemSemValor)
{
    ResultadoMovimentoInterno r;
    const auto colunas = ColunasDoTipo(tipo);
    // A data set not being edited, an unknown kind, or a kind without an animal column returns the
    // default result: neither refused nor saved.
    if (!qrMOV.editando() || !colunas || colunas->animal.isEmpty())
        return r;
    // Only a new row checks the animal's state and takes the animal's value as its previous one.
    const bool novo = qrMOV.estado() == Consulta::Inserindo;
    const QVariant animal = qrMOV.valor(QStringLiteral("FG_ID_ANIMAL"));
    if (animal.isNull() || animal.toInt() <= 0) {
        r.recusa = 11;
        return r;
    }
    QSqlDatabase banco = qrMOV.banco();
    if (novo) {
        QSqlError e;
        // A non-zero message refuses the save. Zero with e set is a failure, so both are checked,
        // in this order.
        if (const unsigned m = RecusaAnimalMovimento(banco, animal, &e)) {
            r.recusa = m;
            return r;
        }
        if (e.type() != QSqlError::NoError)
            return falhou(e);
    }
    const QVariant atual = IdOuNulo(qrMOV.valor(colunas->atual));
    if (atual.isNull()) {
        r.recusa = mensagemSemValor;
        return r;
    }
    // The date is required. The time may be invalid, which means no time.
    const QDate data = qrMOV.valor(QStringLiteral("DATA")).toDate();
    if (!data.isValid()) {
        r.recusa = 12;
        return r;
    }
    const QTime hora = qrMOV.valor(QStringLiteral("HORA")).toTime();

    Transacao t(qrMOV.conexao());
    if (!t.ativa())
        return falhou(t.erro());

    // The animal as it is now, read inside the transaction.
    ComandoBD a(banco);
    QSqlError e;
    // One row holding the kind's column first and the category second, read as value(0) and
    // value(1).
    if (!LerLinhaAnimal(a, colunas->animal + QStringLiteral(", FG_ID_CATEGORIA"), animal.toInt(), e))
        return falhou(e);
    const QVariant valorAnimal = IdOuNulo(a.value(0));
    const QVariant categoriaAnimal = IdOuNulo(a.value(1));
    // Another desk may have taken it out of the herd since the check above.
    if (novo && CategoriaInativa(categoriaAnimal)) {
        r.recusa = 51;
        return r;
    }

    // TIPO is forced to the kind. The previous value is set only on a new row, so an edited one
    // keeps its own.
    if (!qrMOV.definirValor(QStringLiteral("TIPO"), QString::number(tipo))
        || (novo && !qrMOV.definirValor(colunas->anterior, valorAnimal)))
        return falhou(qrMOV.ultimoErro());

    // Stays true unless the check runs and finds a later movement.
    bool maisRecente = true;
    if (!MovimentoMaisRecente(banco, animal.toInt(), tipo, data, hora,
                              qrMOV.valor(QStringLiteral("ID_MOVIMENTO")).toInt(), maisRecente, e))
        return falhou(e);

    ServicoMovimentacoes servico(banco);
    // Only categories and groups copy a weighing. The copy is dated and referenced by the
    // movement's own date and time.
    if (tipo == MovimentoCategoria || tipo == MovimentoLote) {
        CopiaPesagem copia;
        copia.animal = animal.toInt();
        copia.dataReferencia = data;
        copia.data = data;
        copia.hora = hora;
        if (tipo == MovimentoCategoria) {
            copia.categoria = atual;
        } else {
            copia.lote = atual;
            copia.categoria = categoriaAnimal;
        }
        if (!servico.copiarPesagem(copia, &r.pesagemCopiada))
            return falhou(servico.ultimoErro());
    }

    // A back-dated movement skips this update and animalAtualizado stays false.
    if (maisRecente) {
        // The column name comes from the kind's table, never from outside.
        ComandoBD u(banco);
        u.prepare(QStringLiteral("UPDATE ANIMAIS SET %1 = :P00 WHERE ID_ANIMAL = :P01").arg(colunas->animal));
        u.bindValue(QStringLiteral(":P00"), atual);
        u.bindValue(QStringLiteral(":P01"), animal.toInt());
        if (!u.exec())
            return falhou(u.lastError());
        r.animalAtualizado = true;
    }

    // Posts the row and confirms the transaction. Any return before this point leaves the
    // Transacao unconfirmed.
    if (!GravarEConfirmar(qrMOV, t, e))
        return falhou(e);
    r.gravado = true;
    return r;
}

} // namespace bovanta
