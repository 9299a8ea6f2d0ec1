/*
 * Holds a diet's supply shares in memory as whole hundredths and checks them against the 100
 * percent rule. ComposicaoDieta keeps the rows plus the keys of stored rows removed since loading,
 * and nothing reaches the database until gravar. gravar writes the deletions, the changed and new
 * rows and then the diet row of qrREG in one transaction. Stored keys and change flags are updated
 * only after the commit succeeds. The free functions convert typed text to hundredths and back,
 * and read a diet's stored total.
 */
#include "register/composicaodieta.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include "core/dados/conexao.h"
#include "core/dados/consulta.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacao.h"

#include <QSqlQuery>

namespace bovanta {

namespace {

constexpr qint64 Cem = 10000;   // 100 percent in hundredths

// An empty text passes, so ",5" with no whole part and "5," with no fraction both get through
// TextoParaCentesimos.
bool somenteDigitos(const QString &t)
{
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

std::optional<qint64> TextoParaCentesimos(const QString &texto)
{
    QString t = texto.trimmed();
    // Every dot is dropped before parsing, so "1.000" reads as 1000 whole units, which is 100000.
    t.remove(QLatin1Char('.'));
    bool negativo = false;
    // Only one leading sign is taken; "--1" leaves a "-" that fails the digit check.
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    // More than one comma is refused.
    const QStringList partes = t.split(QLatin1Char(','));
    if (partes.size() > 2)
        return std::nullopt;
    const QString inteira = partes.at(0);
    const QString fracao = partes.size() > 1 ? partes.at(1) : QString();
    // A lone sign, a bare comma or an empty text is refused. Thirteen whole digits times 100 stays
    // far inside qint64.
    if ((inteira.isEmpty() && fracao.isEmpty()) || !somenteDigitos(inteira) || !somenteDigitos(fracao)
        || inteira.size() > 13)
        return std::nullopt;
    // ",5" gives 0 here, then "50" from the padded fraction, so 50; "7" gives 700 plus "00", so
    // 700.
    qint64 valor = inteira.isEmpty() ? 0 : inteira.toLongLong() * 100;
    const QString duas = (fracao + QStringLiteral("00")).left(2);
    valor += duas.toLongLong();
    // Only the third decimal rounds: "0,0049" keeps "00" and its third digit is 4, so the result
    // is 0.
    if (fracao.size() > 2 && fracao.at(2) >= u'5')
        ++valor;
    // The sign is applied after rounding, so "-0,005" gives -1.
    return negativo ? -valor : valor;
}

QString CentesimosParaTexto(qint64 c)
{
    // Works on the magnitude so that -5 prints as "-0,05"; a plain -5 / 100 would be 0 and lose
    // the sign.
    const QString sinal = c < 0 ? QStringLiteral("-") : QString();
    const qint64 a = c < 0 ? -c : c;
    return sinal + QString::number(a / 100) + QLatin1Char(',') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

std::optional<qint64> SomaComposicaoRegime(const QSqlDatabase &banco, const QVariant &idRegime, QString *erro)
{
    ComandoBD q(banco);
    q.setForwardOnly(true);
    // The column keeps two decimals: the sum in hundredths is exact.
    q.prepare(QStringLiteral("SELECT CAST(COALESCE(SUM(VALOR), 0) * 100 AS BIGINT) FROM COMPOSICOES_REGIMES "
                             "WHERE FG_ID_REGIME = :P00"));
    q.bindValue(QStringLiteral(":P00"), idRegime);
    // SUM with COALESCE always yields one row, so a missing row counts as a failure like a failed
    // exec.
    if (!q.exec() || !q.next()) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

bool ComposicaoDieta::carregar(const QSqlDatabase &banco, const QVariant &idRegime, QString *erro)
{
    // Both lists are cleared first, so a null diet id leaves an empty composition and no pending
    // deletions.
    m_linhas.clear();
    m_excluidas.clear();
    if (idRegime.isNull())
        return true;
    ComandoBD q(banco);
    // The LEFT JOIN keeps rows whose supply has no INSUMOS row, with an empty code and
    // description; ordering by code and then key gives a stable row order.
    if (!ExecutarComValores(q,
                            QStringLiteral("SELECT CR.ID_COMPOSICAO_REGIMES, CR.FG_ID_INSUMO, I.CODIGO, I.DESCRICAO, "
                                           "CAST(COALESCE(CR.VALOR, 0) * 100 AS BIGINT) "
                                           "FROM COMPOSICOES_REGIMES CR "
                                           "LEFT JOIN INSUMOS I ON I.ID_INSUMO = CR.FG_ID_INSUMO "
                                           "WHERE CR.FG_ID_REGIME = :P00 ORDER BY I.CODIGO, CR.ID_COMPOSICAO_REGIMES"),
                            {idRegime}, erro))
        return false;
    while (q.next()) {
        LinhaComposicao l;
        l.id = q.value(0);
        l.idInsumo = q.value(1);
        l.codigoInsumo = q.value(2).toString();
        l.descricaoInsumo = q.value(3).toString();
        l.centesimos = q.value(4).toLongLong();
        // Loaded rows have alterada false, so gravar skips them unless they are confirmed again.
        m_linhas.push_back(l);
    }
    return true;
}

qint64 ComposicaoDieta::total() const
{
    qint64 t = 0;
    for (const LinhaComposicao &l : m_linhas)
        t += l.centesimos;
    return t;
}

qint64 ComposicaoDieta::parteFaltante() const
{
    // Never negative: a total of 7550 gives 2450, and a total of 10000 gives 0.
    return qMax<qint64>(0, Cem - total());
}

unsigned ComposicaoDieta::recusaIncluir() const
{
    return total() == Cem ? 244 : 0;
}

unsigned ComposicaoDieta::recusaLinha(int indice, const QVariant &idInsumo, qint64 centesimos) const
{
    if (idInsumo.isNull())
        return 241;
    if (centesimos <= 0)
        return 39;
    qint64 outros = 0;
    // Row `indice` is skipped so that it is not compared with itself; an index of -1 skips none.
    for (int i = 0; i < int(m_linhas.size()); ++i) {
        if (i == indice)
            continue;
        // A supply appears once, whether the row is new or being changed.
        if (m_linhas[size_t(i)].idInsumo.toLongLong() == idInsumo.toLongLong())
            return 242;
        outros += m_linhas[size_t(i)].centesimos;
    }
    // Others 6000 plus 4500 gives 10500, which is refused; exactly 10000 is accepted.
    if (outros + centesimos > Cem)
        return 243;
    return 0;
}

void ComposicaoDieta::confirmarLinha(int indice, const LinhaComposicao &linha)
{
    LinhaComposicao l = linha;
    l.alterada = true;
    // An index out of range appends a new row with a null key, even if `linha` carried one; an
    // index in range keeps the stored key so the later write updates that same record.
    if (indice < 0 || indice >= int(m_linhas.size())) {
        l.id = QVariant();
        m_linhas.push_back(l);
    } else {
        l.id = m_linhas[size_t(indice)].id;
        m_linhas[size_t(indice)] = l;
    }
}

void ComposicaoDieta::excluirLinha(int indice)
{
    if (indice < 0 || indice >= int(m_linhas.size()))
        return;
    // Only rows already stored are queued for DELETE; a row that was never written simply
    // disappears.
    if (!m_linhas[size_t(indice)].id.isNull())
        m_excluidas.push_back(m_linhas[size_t(indice)].id);
    m_linhas.erase(m_linhas.begin() + indice);
}

unsigned ComposicaoDieta::recusaGravar(const QString &codigo) const
{
    if (codigo.trimmed().isEmpty())
        return 21;
    // An empty composition may be saved; 9999 or 10001 is refused.
    if (!m_linhas.empty() && total() != Cem)
        return 243;
    return 0;
}

bool ComposicaoDieta::gravar(Consulta &qrREG, QSqlError *erro)
{
    const QString conexao = qrREG.conexao();
    const QSqlDatabase banco = BancoDaConexao(conexao);
    const QVariant idRegime = qrREG.valor(qrREG.chave());
    const auto falhar = [erro](const QSqlError &e) {
        if (erro)
            *erro = e;
        return false;
    };

    // A commit lost after the diet row was posted puts the row back as typed.
    Consulta::Retomada retomada(qrREG);
    Transacao transacao(conexao);
    if (!transacao.ativa())
        return falhar(transacao.erro());
    // The deletions run before any insert or update, inside the same transaction.
    for (const QVariant &id : m_excluidas) {
        ComandoBD q(banco);
        if (!ExecutarComValores(q, QStringLiteral("DELETE FROM COMPOSICOES_REGIMES WHERE ID_COMPOSICAO_REGIMES = :P00"),
                                {id}))
            return falhar(q.lastError());
    }
    // Generated keys wait here and reach m_linhas only after the commit, so after a failed commit
    // those rows still have null keys and are inserted again on the next save.
    std::vector<QVariant> novosIds(m_linhas.size());
    for (size_t i = 0; i < m_linhas.size(); ++i) {
        const LinhaComposicao &l = m_linhas[i];
        // Stored rows that have not changed are not written.
        if (!l.alterada && !l.id.isNull())
            continue;
        ComandoBD q(banco);
        QVariant id = l.id;
        if (id.isNull()) {
            ComandoBD g(banco);
            if (!g.exec(QStringLiteral("SELECT GEN_ID(GEN_COMPOSICAO_REGIME, 1) FROM RDB$DATABASE")) || !g.next())
                return falhar(g.lastError());
            id = g.value(0);
            novosIds[i] = id;
            q.prepare(QStringLiteral("INSERT INTO COMPOSICOES_REGIMES (ID_COMPOSICAO_REGIMES, FG_ID_REGIME, "
                                     "FG_ID_INSUMO, VALOR) VALUES (:P00, :P01, :P02, CAST(:P03 AS BIGINT) / 100.00)"));
        } else {
            q.prepare(QStringLiteral("UPDATE COMPOSICOES_REGIMES SET FG_ID_REGIME = :P01, FG_ID_INSUMO = :P02, "
                                     "VALOR = CAST(:P03 AS BIGINT) / 100.00 WHERE ID_COMPOSICAO_REGIMES = :P00"));
        }
        q.bindValue(QStringLiteral(":P00"), id);
        q.bindValue(QStringLiteral(":P01"), idRegime);
        q.bindValue(QStringLiteral(":P02"), l.idInsumo);
        // Whole hundredths: the engine makes the exact decimal, no binary fraction on the way.
        q.bindValue(QStringLiteral(":P03"), l.centesimos);
        if (!q.exec())
            return falhar(q.lastError());
    }
    // The diet row last: when its post fails it keeps its state and nothing
    // of the composition stays.
    if (!qrREG.gravar())
        return falhar(qrREG.ultimoErro());
    // Armed only after the diet row was posted, so that a failed commit can restore it as it was
    // typed.
    retomada.armar();
    if (!transacao.confirmar()) {
        // Nothing was stored: the diet row is being inserted or edited
        // again as typed, the composition as it was. A data set that could
        // not be put back holds a row the database does not: read it again.
        if (!retomada.retomou())
            qrREG.atualizar();
        return falhar(transacao.erro());
    }
    // Runs only after a successful commit: new keys are recorded and every row counts as stored.
    for (size_t i = 0; i < m_linhas.size(); ++i) {
        if (!novosIds[i].isNull())
            m_linhas[i].id = novosIds[i];
        m_linhas[i].alterada = false;
    }
    m_excluidas.clear();
    return true;
}

} // namespace bovanta
