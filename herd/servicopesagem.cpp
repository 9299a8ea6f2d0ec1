/*
 * Reads reference weighings and the farm's weight parameters, checks a weighing before it is
 * saved, and saves or deletes it inside a Transacao. GravarPesagem first reads the session again
 * for an existing weighing of the animal. It then writes the movement rows for a changed group,
 * location or diet, and then posts qrPES. An edit also recomputes the stored gains through
 * RecalcularGanhosPesagem before the commit. ExcluirPesagem runs the same recomputation between
 * its delete and its commit, so both paths leave GANHO_DE_PESO matching the remaining weighings.
 * Failures return false with the database error handed back.
 */
#include "herd/servicopesagem.h"
#include "core/dados/comandobd.h"

#include "core/base/textos.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/transacao.h"
#include "herd/gravacaorebanho.h"
#include "core/regras/conversaopesos.h"
#include "herd/movimentopesagem.h"

#include <QSqlQuery>

namespace bovanta {

namespace {

// Copies the query's last error out when the caller gave a place for it and yields false, so each
// failure branch is a single return.
bool falhou(QSqlQuery &q, QSqlError *erro)
{
    if (erro)
        *erro = q.lastError();
    return false;
}

// Reads only the first row: column 0 as the date and column 1 as the weight. An empty result gives
// nullopt, so each statement's ORDER BY decides which row wins.
std::optional<ReferenciaPeso> lerReferencia(ComandoBD &q)
{
    if (!q.next())
        return std::nullopt;
    return ReferenciaPeso{q.value(0).toDate(), q.value(1).toDouble()};
}

} // namespace

bool CarregarPesagensReferencia(const QSqlDatabase &banco, const QVariant &idAnimal, ReferenciaAnterior tipo,
                                const QDate &data, PesagensReferencia &saida, QSqlError *erro)
{
    // Cleared first so a failure or an empty result keeps no reference from an earlier call.
    saida = {};
    ComandoBD q(banco);
    q.setForwardOnly(true);
    QString sql;
    switch (tipo) {
    case ReferenciaAnterior::Ultima:
        // All rows on the animal's latest date, newest ID first, so the last one entered that day
        // is taken.
        sql = QStringLiteral("SELECT DATA, PESO FROM PESAGENS WHERE FG_ID_ANIMAL = :P00 AND DATA = "
                             "(SELECT MAX(DATA) FROM PESAGENS WHERE FG_ID_ANIMAL = :P00) ORDER BY ID_PESAGENS DESC");
        break;
    case ReferenciaAnterior::AntesDaData:
        // Strictly earlier than data, so a weighing on the edited one's own date is never its
        // reference; ROWS 1 keeps that single row.
        sql = QStringLiteral("SELECT DATA, PESO FROM PESAGENS WHERE FG_ID_ANIMAL = :P00 AND DATA < :P01 "
                             "ORDER BY DATA DESC, ID_PESAGENS DESC ROWS 1");
        break;
    case ReferenciaAnterior::UltimaSessao:
        // The date is the latest among weighings that have a session, but the outer select does
        // not filter by session, so any weighing on that date can be taken, newest ID first.
        sql = QStringLiteral("SELECT DATA, PESO FROM PESAGENS WHERE FG_ID_ANIMAL = :P00 AND DATA = "
                             "(SELECT MAX(DATA) FROM PESAGENS WHERE FG_ID_ANIMAL = :P00 AND FG_ID_SESSAO IS NOT NULL) "
                             "ORDER BY ID_PESAGENS DESC");
        break;
    }
    if (!q.prepare(sql))
        return falhou(q, erro);
    q.bindValue(QStringLiteral(":P00"), idAnimal);
    // :P01 exists only in the AntesDaData statement, so it is bound only then.
    if (tipo == ReferenciaAnterior::AntesDaData)
        q.bindValue(QStringLiteral(":P01"), data);
    if (!q.exec())
        return falhou(q, erro);
    saida.anterior = lerReferencia(q);

    ComandoBD p(banco);
    p.setForwardOnly(true);
    // The first weighing: the earliest date, the lowest ID on that date.
    if (!p.prepare(QStringLiteral("SELECT DATA, PESO FROM PESAGENS WHERE FG_ID_ANIMAL = :P00 AND DATA = "
                                  "(SELECT MIN(DATA) FROM PESAGENS WHERE FG_ID_ANIMAL = :P00) ORDER BY ID_PESAGENS")))
        return falhou(p, erro);
    p.bindValue(QStringLiteral(":P00"), idAnimal);
    if (!p.exec())
        return falhou(p, erro);
    // A first weighing of 0 or less is dropped, while anterior keeps whatever was read.
    if (auto primeira = lerReferencia(p); primeira && primeira->peso > 0)
        saida.primeira = primeira;
    return true;
}

bool LerParametrosPeso(const QSqlDatabase &banco, ParametrosPeso &saida, QSqlError *erro)
{
    saida = {};
    // LerUnidadePeso fills erro itself; an empty result ends the call with saida at its defaults.
    const std::optional<QChar> unidade = LerUnidadePeso(banco, erro);
    if (!unidade)
        return false;
    // Only 'L' sets libras; any other letter leaves it false.
    saida.libras = *unidade == QLatin1Char('L');
    ComandoBD q(banco);
    q.setForwardOnly(true);
    // Only the lowest-ID farm row is read; with no row the parameters stay at their defaults and
    // the call still succeeds.
    if (!q.exec(QStringLiteral("SELECT PESO_ABATE, RENDIMENTO_CARCACA, PESO_FUNDO, PESO_CABECEIRA "
                               "FROM FAZENDAS ORDER BY ID_FAZENDA ROWS 1")))
        return falhou(q, erro);
    if (q.next()) {
        saida.pesoAbate = q.value(0).toDouble();
        saida.rendimentoCarcaca = q.value(1).toDouble();
        saida.pesoFundo = q.value(2).toDouble();
        saida.pesoCabeceira = q.value(3).toDouble();
    }
    return true;
}

RecusaPesagem VerificarPesagem(const DadosPesagem &d)
{
    // The first failure wins, so a record lacking both animal and weight reports only the animal.
    // An animal id that converts to 0 counts as missing.
    if (d.animal.isNull() || d.animal.toInt() == 0)
        return {11, false, RecusaPesagem::Animal};
    if (d.peso.isNull() || d.peso.toDouble() <= 0)
        return {24, false, RecusaPesagem::Peso};
    if (!d.data.isValid())
        return {12, false, RecusaPesagem::Data};
    if (d.anterior) {
        // Example: previous weighing on the 10th and this one on the 8th gives 56. Both on the
        // 10th while inserting gives question 55 until mesmaDataConfirmada is set; when editing,
        // an equal date passes.
        if (d.anterior->data > d.data)
            return {56, false, RecusaPesagem::Data};
        if (d.inserindo && d.anterior->data == d.data && !d.mesmaDataConfirmada)
            return {55, true, RecusaPesagem::Data};
    } else if (d.nascimento.isValid() && d.nascimento > d.data) {
        // Birth is compared only when there is no previous weighing.
        return {6, false, RecusaPesagem::Data};
    }
    // The future-date check comes last, after the reference checks have passed.
    if (d.data > d.hoje)
        return {9, false, RecusaPesagem::Data};
    return {};
}

AlteracoesManejo CompararManejo(const ValoresManejo &inicio, const ValoresManejo &agora)
{
    return {inicio.lote != agora.lote, inicio.local != agora.local, inicio.regime != agora.regime};
}

QString PerguntaMovimentacao(const AlteracoesManejo &a, const QString &pais)
{
    const QString cr = QStringLiteral("\r");
    QString linhas;
    // Fixed order group, location, diet; the int is the TextoIdioma id of each line.
    const std::pair<bool, int> itens[] = {{a.lote, 81}, {a.local, 82}, {a.regime, 19}};
    for (const auto &[mudou, texto] : itens) {
        if (mudou)
            linhas += QStringLiteral("    - ") + TextoIdioma(texto) + cr;
    }
    // Any pais other than "br" gets the Spanish text. The question and the note follow each other
    // with no line break between them.
    if (pais == QLatin1String("br"))
        return cr + QStringLiteral("    Os seguintes campos foram alterados:") + cr + cr + linhas + cr + cr
               + QStringLiteral("    Deseja gerar uma movimentação para estes dados ?")
               + QStringLiteral("    OBS: As alterações também serão aplicadas ao registro do animal.");
    return cr + QStringLiteral("    Los siguientes campos fueron alterados:") + cr + cr + linhas + cr + cr
           + QStringLiteral("    Desea gerar una movimentación para estos datos ?")
           + QStringLiteral("    OBS: Las alteraciones tambien serán aplicadas al registro del animal.");
}

bool GravarPesagem(Consulta &qrPES, const GravacaoPesagem &g, QSqlError &erro)
{
    erro = QSqlError();
    // With nothing pending in qrPES, success is returned without opening a transaction.
    if (!qrPES.editando())
        return true;
    Transacao t(qrPES.conexao());
    if (!t.ativa()) {
        erro = t.erro();
        return false;
    }
    const QSqlDatabase banco = qrPES.banco();
    // Only a new weighing with a valid session id reads the session again; edits and weighings
    // outside a session skip it.
    if (qrPES.estado() == Consulta::Inserindo && IdValido(g.sessaoUnica)) {
        // Read again here: another desk may have weighed the animal in the
        // session since the window looked.
        const auto existente = PesagemNaSessao(banco, g.animal, g.sessaoUnica, &erro);
        // nullopt means the read itself failed, and PesagemNaSessao has filled erro.
        if (!existente) {
            t.desfazer();
            return false;
        }
        // A non-null id means the animal already has a weighing in the session, so the insert is
        // refused.
        if (!existente->isNull()) {
            t.desfazer();
            erro = QSqlError(QString(), TextoMensagemErro(MensagemPesagemDeOutraMesa), QSqlError::StatementError);
            return false;
        }
    }
    if (g.moverAnimal) {
        // Applied in group, location, diet order; the first failing move rolls back any moves
        // already written.
        const struct { bool mudou; TipoMovimentoPesagem tipo; int anterior, novo; } passos[] = {
            {g.alteracoes.lote, TipoMovimentoPesagem::Lote, g.inicio.lote, g.agora.lote},
            {g.alteracoes.local, TipoMovimentoPesagem::Local, g.inicio.local, g.agora.local},
            {g.alteracoes.regime, TipoMovimentoPesagem::Regime, g.inicio.regime, g.agora.regime},
        };
        for (const auto &p : passos) {
            if (p.mudou && !MoverAnimalPesagem(banco, p.tipo, g.animal, p.anterior, p.novo, g.momento, g.fazenda, erro)) {
                t.desfazer();
                return false;
            }
        }
    }
    // Edits post, recompute and commit here; inserts go through GravarEConfirmar.
    if (qrPES.estado() == Consulta::Editando) {
        // The weight or date of a weighing the later ones measured their gain from may have changed.
        const QVariant animal = qrPES.valor(QStringLiteral("FG_ID_ANIMAL"));
        if (!qrPES.gravar()) {
            erro = qrPES.ultimoErro();
            return false;
        }
        if (!RecalcularGanhosPesagem(banco, animal, erro))
            return false;   // the guard rolls the post back
        if (!t.confirmar()) {
            erro = t.erro();
            // qrPES is refreshed after a failed commit.
            qrPES.atualizar();
            return false;
        }
        return true;
    }
    // A refused post rolls back with the guard.
    return GravarEConfirmar(qrPES, t, erro);
}

bool RecalcularGanhosPesagem(const QSqlDatabase &banco, const QVariant &animal, QSqlError &erro)
{
    // One weighing as read: its id, date, weight and the gain stored now (null when none).
    struct Linha
    {
        QVariant id;
        QDate data;
        double peso = 0;
        QVariant ganho;
    };
    QList<Linha> linhas;
    {
        ComandoBD q(banco);
        q.setForwardOnly(true);
        // Ordered by date and then ID, so the rows below i are earlier or same-day rows, and row 0
        // is the first weighing CarregarPesagensReferencia would take.
        q.prepare(QStringLiteral("SELECT ID_PESAGENS, DATA, PESO, GANHO_DE_PESO FROM PESAGENS WHERE FG_ID_ANIMAL = :P00 "
                                 "ORDER BY DATA, ID_PESAGENS"));
        q.bindValue(QStringLiteral(":P00"), animal);
        if (!q.exec())
            return falhou(q, &erro);
        while (q.next())
            linhas.append({q.value(0), q.value(1).toDate(), q.value(2).toDouble(), q.value(3)});
    }
    // The first weighing as the entry reads it: the first row of the earliest
    // date, taken only when its weight is above 0.
    std::optional<ReferenciaPeso> primeira;
    if (!linhas.isEmpty() && linhas.first().peso > 0)
        primeira = ReferenciaPeso{linhas.first().data, linhas.first().peso};
    ComandoBD u(banco);
    for (int i = 0; i < linhas.size(); ++i) {
        const Linha &l = linhas.at(i);
        // Rows without a stored gain or without a date are not rewritten, but a dated one still
        // serves as an earlier weighing.
        if (l.ganho.isNull() || !l.data.isValid())
            continue;
        EntradaIndices e;
        e.peso = l.peso;
        e.data = l.data;
        e.comIdades = false;
        e.comDiasAbate = false;
        e.primeira = primeira;
        // The previous weighing: the latest one dated before this one.
        for (int j = i - 1; j >= 0; --j) {
            // Same-day rows are skipped. Example: for dates 1st, 5th, 5th, 9th, the row on the 9th
            // takes the second row on the 5th, and both rows on the 5th take the 1st.
            if (linhas.at(j).data.isValid() && linhas.at(j).data < l.data) {
                e.anterior = ReferenciaPeso{linhas.at(j).data, linhas.at(j).peso};
                break;
            }
        }
        // A null result means no gain; it is written as a typed null Double.
        const QVariant ganho = GanhoGravado(CalcularIndicesPesagem(e));
        // Differences under 0.00005 count as unchanged. A null new gain always writes.
        if (!ganho.isNull() && qAbs(ganho.toDouble() - l.ganho.toDouble()) < 0.00005)
            continue;
        // u is reused and prepared again for each changed row.
        u.prepare(QStringLiteral("UPDATE PESAGENS SET GANHO_DE_PESO = :P00 WHERE ID_PESAGENS = :P01"));
        u.bindValue(QStringLiteral(":P00"), ganho.isNull() ? QVariant(QMetaType(QMetaType::Double)) : ganho);
        u.bindValue(QStringLiteral(":P01"), l.id);
        if (!u.exec())
            return falhou(u, &erro);
        Consulta::linhaAlteradaFora(banco.connectionName(), QStringLiteral("PESAGENS"), l.id);
    }
    return true;
}

QString PrimeiraPesagemARefazer(const QString &animal)
{
    // %1 is pasted in as SQL text three times, and the single ? is positional. Example: with ?
    // bound to the 10th, an animal first weighed on the 12th that has a stored gain yields the
    // 12th; one also weighed on the 3rd yields null.
    return QStringLiteral("CASE WHEN NOT EXISTS (SELECT 1 FROM PESAGENS PA WHERE PA.FG_ID_ANIMAL = %1 AND PA.DATA < ?) "
                          "AND EXISTS (SELECT 1 FROM PESAGENS PG WHERE PG.FG_ID_ANIMAL = %1 AND PG.GANHO_DE_PESO IS NOT NULL) "
                          "THEN (SELECT MIN(PM.DATA) FROM PESAGENS PM WHERE PM.FG_ID_ANIMAL = %1) END")
        .arg(animal);
}

bool ExcluirPesagem(Consulta &qrPES, QSqlError &erro)
{
    erro = QSqlError();
    // With no open query or no current row: false, with erro left empty.
    if (!qrPES.ativa() || qrPES.linhaAtual() < 0)
        return false;
    const QVariant animal = qrPES.valor(QStringLiteral("FG_ID_ANIMAL"));
    // Created before the delete, while the row is still current.
    Consulta::Retomada retomada(qrPES);
    Transacao t(qrPES.conexao());
    if (!t.ativa()) {
        erro = t.erro();
        return false;
    }
    if (!qrPES.excluir()) {
        erro = qrPES.ultimoErro();
        t.desfazer();
        return false;
    }
    if (!RecalcularGanhosPesagem(qrPES.banco(), animal, erro)) {
        t.desfazer();
        return false;
    }
    // From here a rollback puts the row back in the list.
    retomada.armar();
    if (!t.confirmar()) {
        erro = ErroNaExclusao(t.erro());
        // When Retomada did not put the row back, the list is refreshed instead.
        if (!retomada.retomou())
            qrPES.atualizar();
        return false;
    }
    return true;
}

std::optional<QVariant> PesagemNaSessao(const QSqlDatabase &banco, const QVariant &animal, const QVariant &sessao,
                                        QSqlError *erro)
{
    ComandoBD q(banco);
    q.setForwardOnly(true);
    // Newest by date, time and then ID, so with several weighings in the session the latest one is
    // returned.
    q.prepare(QStringLiteral("SELECT ID_PESAGENS FROM PESAGENS WHERE FG_ID_ANIMAL = :P00 AND FG_ID_SESSAO = :P01 "
                             "ORDER BY DATA DESC, HORA DESC, ID_PESAGENS DESC"));
    q.bindValue(QStringLiteral(":P00"), animal);
    q.bindValue(QStringLiteral(":P01"), sessao);
    if (!q.exec()) {
        if (erro)
            *erro = q.lastError();
        return std::nullopt;
    }
    return q.next() ? q.value(0) : QVariant();
}

} // namespace bovanta
