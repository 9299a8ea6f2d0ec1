/*
 * Reads a female's reproduction history for the windows: farm parameters and open covering through
 * ServicoCoberturas, and the latest diagnosis, positive diagnosis and covering by direct selects
 * with values bound to :P00 and :P01. A database error gives nothing with the text in erro, while
 * a female with no row gives a struct with existe false. ComposicaoRacialCria derives a calf's
 * breed shares from its parents' and the crossing matrix, and GerarComposicaoRacialCria reads the
 * parents, computes them and inserts them in one transaction.
 */
#include "repro/consultasreproducao.h"
#include "core/dados/comandobd.h"

#include "core/dados/rotinasbd.h"
#include "core/dados/transacaobd.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

bool LerParametrosFazenda(QSqlDatabase banco, ParametrosReproducao &parametros, QString *erro)
{
    // The service keeps its own last error, so the text is taken from the same instance that
    // failed.
    ServicoCoberturas servico(banco);
    const auto lidos = servico.LerParametrosReproducao();
    if (!lidos) {
        if (erro)
            *erro = servico.ultimoErro();
        return false;
    }
    parametros = *lidos;
    return true;
}

std::optional<CoberturaAberta> LerCoberturaAberta(QSqlDatabase banco, int animal, QString *erro)
{
    ServicoCoberturas servico(banco);
    const auto aberta = servico.LerCoberturaAberta(animal);
    if (!aberta && erro)
        *erro = servico.ultimoErro();
    return aberta;
}

std::optional<UltimoDiagnostico> AbrirUltimoDiagnostico(QSqlDatabase banco, int animal, int modo, QString *erro)
{
    UltimoDiagnostico u;
    // Modes other than 1 and 2 give an empty result, existe false, without running a query.
    if (modo != 1 && modo != 2)
        return u;
    ComandoBD q(banco);
    // Latest diagnosis by date, the higher ID_DIAGNOSTICO breaking ties; the subquery takes the
    // covering of the same female on the diagnosed covering date, the newest key when several
    // share it, and yields its CONTROLE or null when none is left.
    if (!ExecutarComValores(
            q,
            QStringLiteral(
                "SELECT FIRST 1 D.DATA, D.DATA_COBERTURA, D.PRENHA, "
                "(SELECT FIRST 1 C.CONTROLE FROM COBERTURAS C "
                "  WHERE C.FG_ID_ANIMAL = D.FG_ID_ANIMAL AND C.DATA = D.DATA_COBERTURA ORDER BY C.ID_COBERTURA DESC) "
                "FROM DIAGNOSTICOS D WHERE D.FG_ID_ANIMAL = :P00 "
                "ORDER BY D.DATA DESC, D.ID_DIAGNOSTICO DESC"),
            {animal}, erro))
        return std::nullopt;
    if (q.next()) {
        u.existe = true;
        u.data = q.value(0).toDate();
        u.dataCobertura = q.value(1).toDate();
        u.prenha = q.value(2).toString().trimmed();
        // CONTROLE is read only in mode 2; mode 1 leaves it empty.
        if (modo == 2)
            u.controle = q.value(3).toString().trimmed();
    }
    return u;
}

std::optional<UltimaPrenhez> AbrirUltimaPrenhez(QSqlDatabase banco, int animal, QString *erro)
{
    ComandoBD q(banco);
    // Only diagnoses marked 'S' count, newest by date and then by key.
    if (!ExecutarComValores(
            q,
            QStringLiteral("SELECT FIRST 1 DATA, DATA_COBERTURA FROM DIAGNOSTICOS "
                           "WHERE FG_ID_ANIMAL = :P00 AND PRENHA = :P01 ORDER BY DATA DESC, ID_DIAGNOSTICO DESC"),
            {animal, QStringLiteral("S")}, erro))
        return std::nullopt;
    UltimaPrenhez u;
    if (q.next()) {
        u.existe = true;
        u.data = q.value(0).toDate();
        u.dataCobertura = q.value(1).toDate();
    }
    return u;
}

std::optional<UltimaCobertura> AbrirUltimaCobertura(QSqlDatabase banco, int animal, QString *erro)
{
    ComandoBD q(banco);
    // Same-day coverings are ordered by NROCOBERTURA with unnumbered ones last, then by key, so
    // the newest record wins a full tie.
    if (!ExecutarComValores(
            q,
            QStringLiteral(
                "SELECT FIRST 1 ID_COBERTURA, DATA, CONTROLE, FG_ID_TOURO FROM COBERTURAS "
                "WHERE FG_ID_ANIMAL = :P00 ORDER BY DATA DESC, NROCOBERTURA DESC NULLS LAST, ID_COBERTURA DESC"),
            {animal}, erro))
        return std::nullopt;
    UltimaCobertura u;
    if (q.next()) {
        u.existe = true;
        u.id = q.value(0).toInt();
        u.data = q.value(1).toDate();
        u.controle = q.value(2).toString().trimmed();
        u.touro = q.value(3);
    }
    return u;
}

QList<ParcelaRaca> ComposicaoRacialCria(bool temPai, const QList<ParcelaRaca> &pai, bool temMae,
                                        const QList<ParcelaRaca> &mae,
                                        const std::function<std::optional<int>(int, int)> &cruzamento)
{
    // Without a sire the dam's shares pass unhalved; with neither parent the calf gets no rows.
    if (!temPai)
        return temMae ? mae : QList<ParcelaRaca>{};
    // Each parent pure in one breed. Example: sire {3:1}, dam {7:1}: the matrix's calf breed for
    // (3,7), when positive, gets 1; otherwise {3:0.5, 7:0.5}. A null cruzamento skips the matrix.
    if (pai.size() == 1 && mae.size() == 1) {
        const int a = pai.first().raca, b = mae.first().raca;
        if (a == b)
            return {{a, 1.0}};
        if (const auto c = cruzamento ? cruzamento(a, b) : std::nullopt; c && *c > 0)
            return {{*c, 1.0}};
        return {{a, 0.5}, {b, 0.5}};
    }
    // Otherwise each parent gives half of every share, summed per breed: sire {3:1}, dam {7:0.5,
    // 9:0.5} gives {3:0.5, 7:0.25, 9:0.25}; a sire alone {3:1} gives {3:0.5}. The QMap yields
    // breeds in ascending key order.
    QMap<int, double> soma;
    for (const ParcelaRaca &p : pai)
        soma[p.raca] += p.valor / 2;
    if (temMae)
        for (const ParcelaRaca &p : mae)
            soma[p.raca] += p.valor / 2;
    QList<ParcelaRaca> r;
    for (auto it = soma.cbegin(); it != soma.cend(); ++it)
        r.append({it.key(), it.value()});
    return r;
}

namespace {

std::optional<QList<ParcelaRaca>> lerComposicao(QSqlDatabase banco, int animal, QString *erro)
{
    ComandoBD q(banco);
    // SUM per breed merges several rows of one breed into a single share.
    if (!ExecutarComValores(q,
                            QStringLiteral("SELECT FG_ID_RACA, SUM(VALOR) AS SOMA FROM COMPOSICOES_RACIAIS "
                                           "WHERE FG_ID_ANIMAL = :P00 GROUP BY FG_ID_RACA"),
                            {animal}, erro))
        return std::nullopt;
    QList<ParcelaRaca> r;
    while (q.next())
        r.append({q.value(0).toInt(), q.value(1).toDouble()});
    return r;
}

} // namespace

std::optional<QList<ParcelaRaca>> GerarComposicaoRacialCria(QSqlDatabase banco, int cria, int pai, int mae,
                                                            QString *erro)
{
    QList<ParcelaRaca> dePai, deMae;
    // A parent key of 0 or less means no parent: its list stays empty and ComposicaoRacialCria is
    // told so through temPai or temMae.
    if (pai > 0) {
        const auto c = lerComposicao(banco, pai, erro);
        if (!c)
            return std::nullopt;
        dePai = *c;
    }
    if (mae > 0) {
        const auto c = lerComposicao(banco, mae, erro);
        if (!c)
            return std::nullopt;
        deMae = *c;
    }
    QString erroMatriz;
    // The lambda can only answer nullopt, which also means no matrix entry, so a failed lookup
    // leaves its text in erroMatriz, checked once the composition is built; the captured banco and
    // erroMatriz outlive the only call that uses it.
    auto cruzamento = [&](int racaPai, int racaMae) -> std::optional<int> {
        ComandoBD q(banco);
        if (!ExecutarComValores(
                q,
                QStringLiteral("SELECT FIRST 1 FG_ID_RACA_CRIA FROM MATRIZ_CRUZAMENTO_RACAS "
                               "WHERE FG_ID_RACA_PAI = :P00 AND FG_ID_RACA_MAE = :P01 AND FG_ID_RACA_CRIA IS NOT NULL"),
                {racaPai, racaMae}, &erroMatriz))
            return std::nullopt;
        if (q.next())
            return q.value(0).toInt();
        return std::nullopt;
    };
    const QList<ParcelaRaca> cria_ = ComposicaoRacialCria(pai > 0, dePai, mae > 0, deMae, cruzamento);
    if (!erroMatriz.isEmpty()) {
        if (erro)
            *erro = erroMatriz;
        return std::nullopt;
    }

    // The composition is computed before the transaction starts, so the reads and matrix lookups
    // run outside it and only the inserts share it.
    TransacaoBD transacao(banco);
    if (!transacao.iniciar()) {
        if (erro)
            *erro = transacao.erro();
        return std::nullopt;
    }
    ComandoBD ins(banco);
    // Each row draws its key from the generator inside the insert; the one prepared statement is
    // reused, its named values rebound for every share.
    ins.prepare(QStringLiteral("INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO,FG_ID_ANIMAL,FG_ID_RACA,VALOR) "
                               "VALUES ((SELECT GEN_ID(GEN_COMPOSICAO_RACIAL,1) FROM RDB$DATABASE),:P00,:P01,:P02)"));
    for (const ParcelaRaca &p : cria_) {
        ins.bindValue(QStringLiteral(":P00"), cria);
        ins.bindValue(QStringLiteral(":P01"), p.raca);
        ins.bindValue(QStringLiteral(":P02"), p.valor);
        if (!ins.exec())
            return FalhaLeitura(ins, erro);
    }
    if (!transacao.confirmar()) {
        if (erro)
            *erro = transacao.erro();
        return std::nullopt;
    }
    // The shares written are returned; with neither parent nothing is inserted and the empty
    // transaction is still confirmed.
    return cria_;
}

} // namespace bovanta
