/*
 * Moves a chosen animal (by ID_ANIMAL) onto a new COD_ANIMAL. Other animals already holding that
 * number are deleted first, but only if RecusaExcluirAnimal accepts every one of them. The lookups
 * run first, and the deletions and the update run inside one Transacao that is confirmed only at
 * the end. The file also supplies the SQL pieces of the animal picker list and its name search.
 */
#include "chute/remarcacao.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include "core/dados/transacao.h"
#include "core/regras/exclusaoanimal.h"

#include <QSqlError>
#include <QPair>
#include <QSqlQuery>

namespace bovanta {

ResultadoRemarcacao RemarcarAnimal(const QSqlDatabase &banco, const QString &novaTag, const QVariant &idEscolhido,
                                   QString *erro, unsigned *mensagem)
{
    // A null id or a blank tag returns SemAnimal before any query runs.
    if (idEscolhido.isNull() || novaTag.trimmed().isEmpty())
        return ResultadoRemarcacao::SemAnimal;
    const auto falhou = [erro](const QSqlQuery &q) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return ResultadoRemarcacao::Falhou;
    };
    ComandoBD q(banco);
    q.prepare(QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = ?"));
    q.addBindValue(idEscolhido);
    if (!q.exec())
        return falhou(q);
    if (!q.next())
        return ResultadoRemarcacao::SemAnimal;
    // The comparison is trimmed, so a tag that differs only in blanks is SemMudanca, and it
    // returns before any transaction opens.
    if (q.value(0).toString().trimmed() == novaTag.trimmed())
        return ResultadoRemarcacao::SemMudanca;
    // The read is finished before the transaction begins and the write command is used.
    q.finish();

    // Every return after this point other than the last one skips confirmar.
    Transacao transacao(banco.connectionName());
    if (!transacao.ativa()) {
        if (erro)
            *erro = TextoErroBD(transacao.erro());
        return ResultadoRemarcacao::Falhou;
    }
    ComandoBD escrita(banco);
    // A single command is reused for every statement, so its lastError is the one falhou reports
    // for whichever statement failed.
    const auto executar = [&escrita](const QString &sql, const QVariantList &valores) {
        escrita.prepare(sql);
        for (const QVariant &v : valores)
            escrita.addBindValue(v);
        return escrita.exec();
    };
    // The placeholder goes only when nothing of its own would be left
    // pointing at no animal.
    if (!executar(QStringLiteral("SELECT ID_ANIMAL, TEM_MOVIMENTO FROM ANIMAIS WHERE COD_ANIMAL = ? AND ID_ANIMAL <> ?"),
                  {novaTag, idEscolhido}))
        return falhou(escrita);
    QList<QPair<QVariant, QVariant>> marcadores;
    // All holders are collected and the command finished before RecusaExcluirAnimal runs queries
    // of its own on the connection.
    while (escrita.next())
        marcadores.append({escrita.value(0), escrita.value(1)});
    escrita.finish();
    for (const auto &[id, temMovimento] : marcadores) {
        QString e;
        const unsigned recusa = RecusaExcluirAnimal(banco, id, temMovimento, &e);
        // The error text is checked before the refusal code. The first holder that fails or is
        // refused stops the whole re-tag, before anything is deleted.
        if (!e.isEmpty()) {
            if (erro)
                *erro = e;
            return ResultadoRemarcacao::Falhou;
        }
        if (recusa) {
            if (mensagem)
                *mensagem = recusa;
            return ResultadoRemarcacao::Recusado;
        }
    }
    // The placeholder's racial composition and the entry row its
    // registration wrote go with it.
    if (!executar(QStringLiteral("DELETE FROM COMPOSICOES_RACIAIS WHERE FG_ID_ANIMAL IN "
                                 "(SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = ? AND ID_ANIMAL <> ?)"),
                  {novaTag, idEscolhido})
        || !executar(QStringLiteral("DELETE FROM MOVIMENTACOES_EXTERNAS WHERE TIPO = 'E' AND FG_ID_SESSAO IS NULL "
                                    "AND FG_ID_GTA IS NULL AND FG_ID_ANIMAL IN "
                                    "(SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = ? AND ID_ANIMAL <> ?)"),
                     {novaTag, idEscolhido})
        || !executar(QStringLiteral("DELETE FROM ANIMAIS WHERE COD_ANIMAL = ? AND ID_ANIMAL <> ?"), {novaTag, idEscolhido})
        || !executar(QStringLiteral("UPDATE ANIMAIS SET COD_ANIMAL = ? WHERE ID_ANIMAL = ?"), {novaTag, idEscolhido}))
        return falhou(escrita);
    // The deletions and the new number are committed only here. A failed commit gives Falhou with
    // the transaction's error.
    if (!transacao.confirmar()) {
        if (erro)
            *erro = TextoErroBD(transacao.erro());
        return ResultadoRemarcacao::Falhou;
    }
    return ResultadoRemarcacao::Remarcado;
}

QStringList SqlAnimaisRemarcacao()
{
    // LEFT JOINs keep animals that have no lot, place, regime and so on, showing null
    // descriptions. The WHERE 1 = 1 is always true, so the list stays unfiltered until conditions
    // are appended after it.
    return {
        QStringLiteral("SELECT ANIMAIS.ID_ANIMAL, ANIMAIS.COD_ANIMAL, ANIMAIS.NOME, ANIMAIS.SEXO, ANIMAIS.TAG, "
                       "ANIMAIS.DATA_NASCIMENTO, LT.DESCRICAO AS LOTE, LC.DESCRICAO AS LOCAL, "
                       "RG.DESCRICAO AS REGIME, CT.DESCRICAO AS CATEGORIA, PL.DESCRICAO AS PELAGEM, "
                       "RB.DESCRICAO AS REBANHO, FZ.NOME AS FAZENDA"),
        QStringLiteral("FROM ANIMAIS"),
        QStringLiteral("LEFT JOIN LOTES LT ON LT.ID_LOTE = ANIMAIS.FG_ID_LOTE"),
        QStringLiteral("LEFT JOIN LOCAIS LC ON LC.ID_LOCAL = ANIMAIS.FG_ID_LOCAL"),
        QStringLiteral("LEFT JOIN REGIMES_ALIMENTARES RG ON RG.ID_REGIME = ANIMAIS.FG_ID_REGIME_ALIMENTAR"),
        QStringLiteral("LEFT JOIN CATEGORIAS CT ON CT.ID_CATEGORIA = ANIMAIS.FG_ID_CATEGORIA"),
        QStringLiteral("LEFT JOIN PELAGENS PL ON PL.ID_PELAGEM = ANIMAIS.FG_ID_PELAGEM"),
        QStringLiteral("LEFT JOIN REBANHOS RB ON RB.ID_REBANHO = ANIMAIS.FG_ID_REBANHO"),
        QStringLiteral("LEFT JOIN ORIGEM_DESTINOS FZ ON FZ.ID_ORIGEM_DESTINO = ANIMAIS.FG_ID_FAZENDA"),
        QStringLiteral("WHERE 1 = 1"),
    };
}

QString CondicaoBuscaRemarcacao()
{
    // The search always uses CONTAINING on the name, bound as P00, whatever ordering the list
    // uses.
    return QStringLiteral("ANIMAIS.NOME CONTAINING :P00");
}

} // namespace bovanta
