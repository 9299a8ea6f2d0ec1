/*
 * Converts stored weights between kilograms and pounds. LerUnidadePeso reads the unit now stored,
 * and ConverterPeso and ConverterValorApontamento turn single values. ConverterUnidadePeso runs
 * the whole change inside one TransacaoBD. Numeric columns are rewritten by UPDATE statements that
 * carry the factor as SQL text from fatorSql. Task values kept as text are read into memory,
 * converted in C++ and written back one by one. The unit read inside the transaction and the
 * guarded final update of FAZENDAS decide whether anything is committed.
 */
#include "core/regras/conversaopesos.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include "core/base/conversoes.h"
#include "core/base/erros.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacaobd.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

namespace bovanta {

namespace {

// Only 'L', in either case, means pounds; 'K', 'k' or any other letter all count as kilograms.
bool libras(QChar unidade)
{
    return unidade.toUpper() == QLatin1Char('L');
}

// The factor as SQL text: program constants only.
QString fatorSql(QChar de, QChar para)
{
    // When both sides are pounds or both are not, the text " * 1" keeps the expression well formed
    // without changing the value.
    if (libras(de) == libras(para))
        return QStringLiteral(" * 1");
    // The literal equals GramasPorLibra, so the SQL and ConverterPeso agree; 100 kg becomes 100 *
    // 1000 / 453.59237 ≈ 220.46 lb.
    return libras(para) ? QStringLiteral(" * 1000 / 453.59237") : QStringLiteral(" * 453.59237 / 1000");
}

QString convertido(const QString &coluna, QChar de, QChar para)
{
    // The CAST makes the arithmetic run in floating point whatever the column's type; a NULL
    // column stays NULL through the multiplication.
    return QStringLiteral("CAST(") + coluna + QStringLiteral(" AS DOUBLE PRECISION)") + fatorSql(de, para);
}

} // namespace

std::optional<QChar> LerUnidadePeso(const QSqlDatabase &banco, QSqlError *erro)
{
    ComandoBD q(banco);
    q.setForwardOnly(true);
    // The farm with the lowest ID_FAZENDA is taken as the parameter row.
    if (!q.exec(QStringLiteral("SELECT FIRST 1 TIPO_PESO FROM FAZENDAS ORDER BY ID_FAZENDA"))) {
        if (erro)
            *erro = q.lastError();
        return std::nullopt;
    }
    // Cleared on success, so an error left from an earlier call is not read as this one's.
    if (erro)
        *erro = QSqlError();
    // No row, a NULL or a blank value all fall to kilograms; only "L", after trimming and
    // upper-casing, means pounds.
    const bool lb = q.next() && q.value(0).toString().trimmed().toUpper() == QLatin1String("L");
    return lb ? QLatin1Char('L') : QLatin1Char('K');
}

double ConverterPeso(double valor, QChar de, QChar para)
{
    if (libras(de) == libras(para))
        return valor;
    // 1 kg gives about 2.2046 lb, and 10 lb gives about 4.536 kg.
    return libras(para) ? valor * 1000.0 / GramasPorLibra : valor * GramasPorLibra / 1000.0;
}

std::optional<QString> ConverterValorApontamento(const QString &valor, QChar de, QChar para)
{
    double numero = 0;
    try {
        // Text that does not parse ends in nothing, and the caller then leaves that value as it
        // is.
        numero = TextoParaReal(valor);
    } catch (const ErroConversao &) {
        return std::nullopt;
    }
    // Two decimals: "100,00" kg converted to pounds gives "220,46".
    return FormatarReal(ConverterPeso(numero, de, para), 2, false);
}

ResultadoConversao ConverterUnidadePeso(const QSqlDatabase &banco, QChar de, QChar para,
                                        const ProgressoConversao &progresso, QString *erro)
{
    const auto falhou = [erro](const QString &texto) {
        if (erro)
            *erro = texto;
        return ResultadoConversao::Erro;
    };
    const auto avancar = [&progresso](EtapaConversao etapa, int feito, int total) {
        if (progresso)
            progresso(etapa, feito, total);
    };
    const QString unidadeDe = QString(de.toUpper());
    const QString unidadePara = QString(para.toUpper());
    if (erro)
        erro->clear();

    TransacaoBD transacao(banco);
    if (!transacao.iniciar())
        return falhou(transacao.erro());

    // The unit stored now decides: a second run finds the new one and stops.
    {
        QSqlError e;
        // Read inside the transaction, so this check sees the same state the updates below will
        // change.
        const std::optional<QChar> agora = LerUnidadePeso(banco, &e);
        if (!agora)
            return falhou(e.text());
        // Both sides are upper-case here, so a call with 'k' still matches a stored 'K'.
        if (QString(*agora) != unidadeDe)
            return ResultadoConversao::JaNaUnidade;
    }
    if (unidadeDe == unidadePara)
        return ResultadoConversao::JaNaUnidade;

    const auto executar = [&banco](const QString &sql, QString &motivo) {
        ComandoBD q(banco);
        if (!q.exec(sql)) {
            motivo = TextoErroBD(q.lastError());
            return false;
        }
        return true;
    };
    QString motivo;

    avancar(EtapaConversao::Racas, 0, 1);
    if (!executar(QStringLiteral("UPDATE RACAS SET PESO_REPRODUCAO = ") + convertido(QStringLiteral("PESO_REPRODUCAO"), de, para),
                  motivo))
        return falhou(motivo);
    avancar(EtapaConversao::Racas, 1, 1);

    // The weight tasks keep their value as text: each is read and written back.
    {
        // Every row is read and the cursor finished before any update runs, so the SELECT is not
        // left open while the same table is written.
        QVector<std::pair<int, QString>> valores;
        ComandoBD q(banco);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT ID_APONTAMENTO, VALOR FROM APONTAMENTOS WHERE FG_ID_TAREFA IN (100, 101)")))
            return falhou(TextoErroBD(q.lastError()));
        while (q.next())
            valores.append({q.value(0).toInt(), q.value(1).toString()});
        q.finish();
        const int total = int(valores.size());
        avancar(EtapaConversao::Apontamentos, 0, total);
        ComandoBD u(banco);
        u.prepare(QStringLiteral("UPDATE APONTAMENTOS SET VALOR = :P01 WHERE ID_APONTAMENTO = :P00"));
        for (int i = 0; i < total; ++i) {
            const auto novo = ConverterValorApontamento(valores[i].second, de, para);
            // A value that does not parse is skipped but still counted in the progress.
            if (novo) {
                u.bindValue(QStringLiteral(":P00"), valores[i].first);
                u.bindValue(QStringLiteral(":P01"), *novo);
                if (!u.exec())
                    return falhou(TextoErroBD(u.lastError()));
            }
            avancar(EtapaConversao::Apontamentos, i + 1, total);
        }
    }

    avancar(EtapaConversao::Pesagens, 0, 1);
    if (!executar(QStringLiteral("UPDATE PESAGENS SET PESO = ") + convertido(QStringLiteral("PESO"), de, para), motivo))
        return falhou(motivo);
    avancar(EtapaConversao::Pesagens, 1, 1);

    avancar(EtapaConversao::Fazenda, 0, 1);
    {
        ComandoBD q(banco);
        if (!ExecutarComValores(q,
                                QStringLiteral("UPDATE FAZENDAS SET TIPO_PESO = :P00, PESO_ABATE = ") +
                                    convertido(QStringLiteral("PESO_ABATE"), de, para) +
                                    QStringLiteral(" WHERE COALESCE(NULLIF(TRIM(TIPO_PESO), ''), 'K') = :P01"),
                                {unidadePara, unidadeDe}))
            return falhou(TextoErroBD(q.lastError()));
        // The WHERE repeats the unit check, with an empty or NULL unit read as 'K'. Zero rows
        // means no farm was in `de`, so every earlier update is undone and the result is
        // JaNaUnidade.
        if (q.numRowsAffected() < 1) {
            transacao.desfazer();
            return ResultadoConversao::JaNaUnidade;
        }
    }
    avancar(EtapaConversao::Fazenda, 1, 1);

    // Only here do the updates to breeds, tasks and weighings become permanent.
    if (!transacao.confirmar())
        return falhou(transacao.erro());
    return ResultadoConversao::Convertido;
}

} // namespace bovanta
