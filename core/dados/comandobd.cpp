#include "core/dados/comandobd.h"

#include "core/dados/conexao.h"
#include "core/dados/errobd.h"
#include "core/dados/motorbd.h"
#include "core/dados/transacao.h"

#include <QSqlResult>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <utility>

namespace bovanta {

namespace {

bool perdida(const QSqlError &erro)
{
    return ClassificarErroBD(erro) == TipoErroBD::ConexaoPerdida;
}

// QSqlResult's own setter, reached the way a class of its own would: the
// query's error is then the one with the engine's codes, for whoever reads
// it (a caller holding the query as a QSqlQuery too).
struct AcessoResultado : QSqlResult
{
    using QSqlResult::setLastError;
};

// A statement that only reads: run again, it changes nothing.
bool soLeitura(const QString &sql)
{
    const QString t = sql.trimmed();
    return t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
           || t.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive);
}

} // namespace

ComandoBD::ComandoBD(const QSqlDatabase &banco)
    : QSqlQuery(banco),
      m_conexao(banco.connectionName()),
      m_geracao(GeracaoConexao(banco.connectionName()))
{
}

ComandoBD::ComandoBD(const QString &conexao) : ComandoBD(BancoDaConexao(conexao)) {}

bool ComandoBD::prepare(const QString &sql)
{
    return rodar(Passo::Preparar, sql);
}

bool ComandoBD::exec()
{
    // A statement whose prepare failed keeps that error.
    if (m_preparada.isEmpty() && m_erro.isValid())
        return false;
    return rodar(Passo::Executar, m_preparada);
}

bool ComandoBD::exec(const QString &sql)
{
    return rodar(Passo::ExecutarTexto, sql);
}

void ComandoBD::guardarErro(const QSqlError &erro)
{
    m_erro = erro;
    if (QSqlResult *r = const_cast<QSqlResult *>(result()))
        (r->*(&AcessoResultado::setLastError))(erro);
}

QSqlError ComandoBD::lastError() const
{
    return m_erro.isValid() ? m_erro : QSqlQuery::lastError();
}

void ComandoBD::renovar()
{
    const bool adiante = isForwardOnly();
    const QSql::NumericalPrecisionPolicy precisao = numericalPrecisionPolicy();
    QSqlQuery::operator=(QSqlQuery(BancoDaConexao(m_conexao)));
    setForwardOnly(adiante);
    setNumericalPrecisionPolicy(precisao);
    m_geracao = GeracaoConexao(m_conexao);
}

ComandoBD::Pronta ComandoBD::conexaoPronta()
{
    QSqlError erro;
    if (!RestabelecerConexao(m_conexao, &erro)) {
        guardarErro(erro);
        return Pronta::SemConexao;
    }
    if (m_geracao == GeracaoConexao(m_conexao))
        return Pronta::Sim;
    // Prepared on the connection that was lost: made again on the new one,
    // with the values it had.
    QVariantList valores = boundValues();
    if (valores.isEmpty())
        valores = std::exchange(m_valoresGuardados, {});
    renovar();
    if (m_preparada.isEmpty())
        return Pronta::Sim;
    std::optional<LeituraCurta> curta;
    if (m_leituraCurta)
        curta.emplace();
    LimparCodigosMotor();
    if (!QSqlQuery::prepare(m_preparada)) {
        guardarErro(ComCodigosMotor(QSqlQuery::lastError()));
        // Kept for the next try: the statement is made again then.
        m_geracao = GeracaoConexao(m_conexao) - 1;
        m_valoresGuardados = valores;
        return Pronta::PreparoFalhou;
    }
    for (int i = 0; i < valores.size(); ++i)
        bindValue(i, valores.at(i));
    return Pronta::Sim;
}

bool ComandoBD::podeRepetir(Passo passo, const QString &sql) const
{
    if (Transacao::emTransacao(m_conexao))
        return false;
    // Nothing of a statement ran when it failed in its prepare, in the
    // start of its transaction, or in sending its request (335544727: the
    // server never got it, nor the commit that would follow; 335544324: no
    // connection to send it on). A reply that could not be read may follow
    // a commit that was done.
    const QStringList codigos = m_erro.nativeErrorCode().split(u',');
    return passo == Passo::Preparar || InicioTransacaoFalhou() || soLeitura(sql)
           || codigos.contains(QLatin1String("335544727")) || codigos.contains(QLatin1String("335544324"));
}

bool ComandoBD::next()
{
    const bool primeira = m_primeiraLinha;
    m_primeiraLinha = false;
    LimparCodigosMotor();
    if (QSqlQuery::next())
        return true;
    if (!QSqlQuery::lastError().isValid())
        return false;   // past the last row
    guardarErro(ComCodigosMotor(QSqlQuery::lastError()));
    if (!perdida(m_erro))
        return false;
    MarcarConexoesPerdidas();
    if (!primeira || m_preparada.isEmpty() || !podeRepetir(Passo::Executar, m_preparada))
        return false;
    if (!rodar(Passo::Executar, m_preparada))
        return false;
    m_primeiraLinha = false;
    LimparCodigosMotor();
    if (QSqlQuery::next())
        return true;
    if (QSqlQuery::lastError().isValid()) {
        guardarErro(ComCodigosMotor(QSqlQuery::lastError()));
        if (perdida(m_erro))
            MarcarConexoesPerdidas();
    }
    return false;
}

bool ComandoBD::rodar(Passo passo, const QString &sql)
{
    m_erro = QSqlError();
    if (passo != Passo::Executar) {
        m_preparada.clear();
        m_leituraCurta = LeituraCurtaAtiva();
    }
    for (int tentativa = 0;; ++tentativa) {
        const Pronta pronta = conexaoPronta();
        if (pronta != Pronta::Sim) {
            if (!perdida(m_erro))
                return false;
            MarcarConexoesPerdidas();
            // Prepared again on a connection found lost there: nothing ran.
            if (pronta == Pronta::SemConexao || tentativa > 0 || Transacao::emTransacao(m_conexao))
                return false;
            continue;
        }
        LimparCodigosMotor();
        bool ok = false;
        switch (passo) {
        case Passo::Preparar:
            ok = QSqlQuery::prepare(sql);
            break;
        case Passo::Executar:
            ok = QSqlQuery::exec();
            break;
        case Passo::ExecutarTexto:
            ok = QSqlQuery::exec(sql);
            break;
        }
        if (ok) {
            m_erro = QSqlError();
            if (passo == Passo::Preparar)
                m_preparada = sql;
            else
                m_primeiraLinha = true;
            return true;
        }
        guardarErro(ComCodigosMotor(QSqlQuery::lastError()));
        if (!perdida(m_erro))
            return false;
        MarcarConexoesPerdidas();
        if (tentativa > 0 || !podeRepetir(passo, sql))
            return false;
    }
}

bool ExecutarPeloComando(QSqlQuery &q, const QString &sql, const QVariantList &valores, QSqlError &erro)
{
    ComandoBD c(ConexaoDoDriver(q.driver()));
    c.setForwardOnly(true);
    c.setNumericalPrecisionPolicy(q.numericalPrecisionPolicy());
    bool ok = c.prepare(sql);
    if (ok) {
        for (int i = 0; i < valores.size(); ++i)
            c.bindValue(QStringLiteral(":P%1").arg(i, 2, 10, QLatin1Char('0')), valores.at(i));
        ok = c.exec();
    }
    erro = ok ? QSqlError() : c.lastError();
    q = std::move(static_cast<QSqlQuery &>(c));
    return ok;
}

QString Marcadores(int n)
{
    QString m;
    m.reserve(n * 3);
    for (int i = 0; i < n; ++i)
        m += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return m;
}

} // namespace bovanta
