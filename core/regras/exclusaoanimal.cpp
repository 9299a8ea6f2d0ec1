/*
 * Decides whether an animal may be deleted, and deletes it together with its own dependent rows.
 * RecusaExcluirAnimal checks, in order, the caller's movement flag, each table in registros, the
 * external movements and the parent references; it returns 0 when nothing blocks the deletion.
 * ExcluirAnimalComComposicao deletes the breed composition and the animal's own entry movement
 * inside one Transacao, then deletes the row through the Consulta, undoing everything on any
 * failure. condicaoEntradaPropria is shared, so the check and the delete agree on which entry row
 * belongs to the registration.
 */
#include "core/regras/exclusaoanimal.h"
#include "core/dados/comandobd.h"

#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/motorbd.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacao.h"

#include <QSqlQuery>

namespace bovanta {

namespace {

// A table, and the column in it that holds the animal's id, looked up through RegistroEmUso.
struct Uso
{
    const char *tabela;
    const char *coluna;
};

// Records of the animal itself.
constexpr Uso registros[] = {
    {"PESAGENS", "FG_ID_ANIMAL"},         {"MOVIMENTACOES", "FG_ID_ANIMAL"},
    {"MOVIMENTACOES_CURRAIS", "FG_ID_ANIMAL"}, {"COBERTURAS", "FG_ID_ANIMAL"},
    {"DIAGNOSTICOS", "FG_ID_ANIMAL"},     {"PARTOS", "FG_ID_ANIMAL"},
    {"DADOS_SANITARIOS", "FG_ID_ANIMAL"}, {"DADOS_MEDIDAS", "FG_ID_ANIMAL"},
    {"PRODUCAO_LEITE", "FG_ANIMAL"},      {"ESTOQUE_SEMENS", "FG_ID_ANIMAL"},
    {"INVENTARIOANIMAIS", "FG_ID_ANIMAL"}, {"INVENTARIO", "FG_ID_ANIMAL"},
    {"APONTAMENTOS", "FG_ID_ANIMAL"},
};

// Other rows that name the animal as a parent.
constexpr Uso progenitor[] = {
    {"ANIMAIS", "FG_ID_PAI"},
    {"ANIMAIS", "FG_ID_MAE_GENETICA"},
    {"ANIMAIS", "FG_ID_MAE_MATERNA"},
    {"COBERTURAS", "FG_ID_TOURO"},
};

// The entry row the card writes with the animal's first save: an entry
// outside any work session and transit guide.
const QString condicaoEntradaPropria =
    QStringLiteral("TIPO = 'E' AND FG_ID_SESSAO IS NULL AND FG_ID_GTA IS NULL");

// True when the animal has external movements beyond its own entry row
// (that one alone is part of its registration). Errors count as true.
bool temMovimentoExterno(const QSqlDatabase &banco, const QVariant &id, QString *erro)
{
    ComandoBD q(banco);
    q.setForwardOnly(true);
    // One row comes back: the count of all external movements and how many of them match the
    // own-entry condition.
    q.prepare(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN ") + condicaoEntradaPropria
              + QStringLiteral(" THEN 1 ELSE 0 END) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = :P00"));
    q.bindValue(QStringLiteral(":P00"), id);
    if (!q.exec() || !q.next()) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return true;
    }
    const int todas = q.value(0).toInt();
    const int proprias = q.value(1).toInt();
    // Only the own entry gives todas 1 and proprias 1, so false; two rows, or one that is not the
    // own entry, give true. No rows gives todas 0 and false.
    return todas > 1 || todas > proprias;
}

} // namespace

unsigned RecusaExcluirAnimal(const QSqlDatabase &banco, const QVariant &idAnimal, const QVariant &temMovimento,
                             QString *erro)
{
    if (erro)
        erro->clear();
    // Without an id, 62 is returned before any query runs.
    if (idAnimal.isNull())
        return 62;
    // A caller flag of "S" refuses at once without touching the database.
    if (temMovimento.toString() == QLatin1String("S"))
        return 3;
    QString e;
    for (const Uso &u : registros) {
        // The loop stops at the first table in use, and any lookup error is passed on through
        // erro.
        if (RegistroEmUso(banco, QLatin1String(u.tabela), QLatin1String(u.coluna), idAnimal, &e)) {
            if (erro)
                *erro = e;
            return 3;
        }
    }
    if (temMovimentoExterno(banco, idAnimal, &e)) {
        if (erro)
            *erro = e;
        return 3;
    }
    for (const Uso &u : progenitor) {
        if (RegistroEmUso(banco, QLatin1String(u.tabela), QLatin1String(u.coluna), idAnimal, &e)) {
            if (erro)
                *erro = e;
            // A parent reference found without error yields 204; when the lookup itself failed and
            // filled e, the general refusal 3 is returned instead.
            return e.isEmpty() ? 204 : 3;
        }
    }
    return 0;
}

bool ExcluirAnimalComComposicao(Consulta &animais, QSqlError *erro)
{
    const auto falhou = [erro](const QSqlError &e) {
        if (erro)
            *erro = ErroNaExclusao(e);
        return false;
    };
    const QVariant id = animais.valor(QStringLiteral("ID_ANIMAL"));
    if (id.isNull())
        return falhou(QSqlError(QString(), QStringLiteral("record was not found"), QSqlError::StatementError,
                                Consulta::CodigoRegistroNaoLocalizado));
    Transacao t(animais.conexao());
    if (!t.ativa())
        return falhou(t.erro());
    const QSqlDatabase banco = animais.banco();
    // Only the own entry row is deleted; any other external movement of the animal stays.
    const QString instrucoes[] = {
        QStringLiteral("DELETE FROM COMPOSICOES_RACIAIS WHERE FG_ID_ANIMAL = :P00"),
        QStringLiteral("DELETE FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = :P00 AND ") + condicaoEntradaPropria,
    };
    for (const QString &sql : instrucoes) {
        ComandoBD q(banco);
        LimparCodigosMotor();
        if (!ExecutarComValores(q, sql, {id})) {
            // With the engine's codes, a row another user holds reads as such.
            const QSqlError e = ComCodigosMotor(q.lastError());
            t.desfazer();
            return falhou(e);
        }
    }
    // The animal row is deleted last, through the list's data set, inside the same transaction as
    // the dependent rows.
    if (!animais.excluir()) {
        t.desfazer();
        return falhou(animais.ultimoErro());
    }
    if (!t.confirmar()) {
        const QSqlError e = t.erro();
        // The list dropped the row the database kept.
        animais.atualizar();
        return falhou(e);
    }
    return true;
}

} // namespace bovanta
