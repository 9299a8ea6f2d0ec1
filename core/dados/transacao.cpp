#include "core/dados/transacao.h"

#include "core/dados/conexao.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/motorbd.h"

#include <QSet>
#include <QSqlDatabase>

namespace bovanta {

namespace {

QSet<QString> &abertas()
{
    static QSet<QString> s;
    return s;
}

} // namespace

Transacao::Transacao(const QString &conexao)
    : m_conexao(NomeConexao(conexao))
{
    if (abertas().contains(m_conexao)) {
        m_aberta = true;   // joins the outer guard
        return;
    }
    // After a lost connection the next action opens it again first; a
    // connection found lost as the transaction starts (nothing of the
    // action ran yet) is opened again and the start tried once more.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        if (!RestabelecerConexao(m_conexao, &m_erro)) {
            if (ClassificarErroBD(m_erro) == TipoErroBD::ConexaoPerdida)
                MarcarConexoesPerdidas();
            return;
        }
        QSqlDatabase bd = QSqlDatabase::database(m_conexao, false);
        LimparCodigosMotor();
        if (bd.transaction()) {
            m_erro = QSqlError();
            m_propria = true;
            m_aberta = true;
            abertas().insert(m_conexao);
            return;
        }
        m_erro = ComCodigosMotor(bd.lastError());
        if (ClassificarErroBD(m_erro) != TipoErroBD::ConexaoPerdida)
            return;
        MarcarConexoesPerdidas();
    }
}

Transacao::~Transacao()
{
    if (m_aberta)
        desfazer();
}

bool Transacao::confirmar()
{
    if (!m_aberta)
        return false;
    if (!m_propria) {
        m_aberta = false;
        return true;
    }
    if (!abertas().contains(m_conexao)) {
        // An inner guard rolled the whole transaction back.
        m_aberta = false;
        m_erro = QSqlError(QString(), QStringLiteral("transaction was rolled back"), QSqlError::TransactionError);
        return false;
    }
    QSqlDatabase bd = QSqlDatabase::database(m_conexao, false);
    LimparCodigosMotor();
    if (bd.commit()) {
        m_aberta = false;
        abertas().remove(m_conexao);
        Consulta::fimDaTransacao(m_conexao, true);
        return true;
    }
    m_erro = ComCodigosMotor(bd.lastError());
    desfazer();
    return false;
}

void Transacao::desfazer()
{
    if (!m_aberta)
        return;
    m_aberta = false;
    QSqlDatabase bd = QSqlDatabase::database(m_conexao, false);
    // A joined guard cannot undo only its part: the whole transaction goes.
    if (abertas().contains(m_conexao)) {
        bd.rollback();
        abertas().remove(m_conexao);
        // The data sets that posted inside it show the rows as stored again.
        Consulta::fimDaTransacao(m_conexao, false);
    }
}

bool Transacao::emTransacao(const QString &conexao)
{
    return abertas().contains(NomeConexao(conexao));
}

} // namespace bovanta
