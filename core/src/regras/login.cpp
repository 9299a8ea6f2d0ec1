/*
 * Runs the login queries on one connection: own farms, offered logins, the entry to preselect, and
 * the password check. The check rewrites a matching plain password as a hash. Any failing
 * statement throws std::runtime_error carrying the driver's text.
 */
#include "regras/login.h"
#include "dados/senha.h"

#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace bovanta {

namespace {
void executar(QSqlQuery &q)
{
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}
} // namespace

ServicoLogin::ServicoLogin(QSqlDatabase banco) : m_banco(std::move(banco)) {}

QList<FazendaPropria> ServicoLogin::fazendas() const
{
    QSqlQuery q(m_banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ID_ORIGEM_DESTINO, CODIGO FROM ORIGEM_DESTINOS "
                             "WHERE MOSTRAR_DADOS = 'S' ORDER BY CODIGO"));
    executar(q);
    QList<FazendaPropria> r;
    while (q.next())
        r.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return r;
}

QStringList ServicoLogin::logins() const
{
    QSqlQuery q(m_banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT LOGIN FROM FUNCIONARIOS WHERE LOGIN <> ''"));
    executar(q);
    QStringList r;
    while (q.next()) {
        const QString l = q.value(0).toString().trimmed();
        if (!l.isEmpty())
            r.append(l);
    }
    return r;
}

// With opcoes {"x","y"}, salvo "y" gives "y". Salvo "z" with padrao "x" gives "x". If neither is
// present the result is empty.
QString ServicoLogin::escolhaPadrao(const QStringList &opcoes, const QString &salvo, const QString &padrao)
{
    if (!salvo.isEmpty() && opcoes.contains(salvo))
        return salvo;
    if (opcoes.contains(padrao))
        return padrao;
    return QString();
}

ServicoLogin::Resultado ServicoLogin::verificar(const QString &codigoFazenda, const QString &login,
                                                const QString &senha) const
{
    // The code is trimmed, as the farm codes are, so " F1 " matches "F1". A blank code or one that
    // is not an own farm both give FazendaVazia.
    if (codigoFazenda.trimmed().isEmpty())
        return Resultado::FazendaVazia;
    bool propria = false;
    for (const FazendaPropria &f : fazendas())
        propria = propria || f.codigo == codigoFazenda.trimmed();
    if (!propria)
        return Resultado::FazendaVazia;

    QSqlQuery q(m_banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ID_FUNCIONARIO, SENHA FROM FUNCIONARIOS WHERE LOGIN = :PLOGIN"));
    q.bindValue(QStringLiteral(":PLOGIN"), login);
    executar(q);
    int idLegado = 0;
    // Several rows may share the login. Rows with no stored password, or whose password does not
    // match, are skipped. The first hashed match is accepted at once, and the first plain match
    // ends the scan so it can be rewritten.
    while (q.next()) {
        const QString guardada = q.value(1).toString();
        if (guardada.isEmpty())
            continue;
        if (!VerificarSenha(senha, guardada))
            continue;
        if (EhHashSenha(guardada))
            return Resultado::Aceito;
        idLegado = q.value(0).toInt();
        break;
    }
    // idLegado is still 0 here when no row matched.
    if (idLegado == 0)
        return Resultado::SenhaNaoConfere;

    // A plain password that matched: store it hashed from now on.
    QSqlQuery u(m_banco);
    u.prepare(QStringLiteral("UPDATE FUNCIONARIOS SET SENHA = :PHASH WHERE ID_FUNCIONARIO = :PID"));
    u.bindValue(QStringLiteral(":PHASH"), GerarHashSenha(senha));
    u.bindValue(QStringLiteral(":PID"), idLegado);
    executar(u);
    return Resultado::Aceito;
}

} // namespace bovanta
