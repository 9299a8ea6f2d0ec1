#include "core/regras/login.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"
#include "core/dados/senha.h"
#include "core/base/textos.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

[[noreturn]] void falhar(const QSqlDatabase &banco, const QSqlError &erro)
{
    throw ErroLogin((TextoIdioma(1358) + QStringLiteral("\n%2"))
                        .arg(QDir::toNativeSeparators(banco.databaseName()), TextoErroLegivel(TextoErroBD(erro))));
}

// Prepares and runs a statement of the login. A statement the database did
// not prepare is never run (its error would only say it was not prepared).
void executar(const QSqlDatabase &banco, ComandoBD &q, const QString &sql, const QVariantMap &valores = {})
{
    if (!q.prepare(sql))
        falhar(banco, q.lastError());
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec())
        falhar(banco, q.lastError());
}

// After the last row: an error met while reading the rows.
void verificarLeitura(const QSqlDatabase &banco, const QSqlQuery &q)
{
    if (q.lastError().isValid())
        falhar(banco, q.lastError());
}

} // namespace

ServicoLogin::ServicoLogin(QSqlDatabase banco, std::function<QString(const QString &)> gerarHash)
    : m_banco(std::move(banco)), m_gerarHash(std::move(gerarHash))
{
}

QList<FazendaPropria> ServicoLogin::fazendas() const
{
    ComandoBD q(m_banco);
    q.setForwardOnly(true);
    executar(m_banco, q, QStringLiteral("SELECT ID_ORIGEM_DESTINO, CODIGO FROM ORIGEM_DESTINOS "
                                        "WHERE MOSTRAR_DADOS = 'S' ORDER BY CODIGO"));
    QList<FazendaPropria> r;
    while (q.next())
        r.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    verificarLeitura(m_banco, q);
    return r;
}

QStringList ServicoLogin::logins() const
{
    ComandoBD q(m_banco);
    q.setForwardOnly(true);
    executar(m_banco, q, QStringLiteral("SELECT LOGIN FROM FUNCIONARIOS WHERE LOGIN <> ''"));
    QStringList r;
    while (q.next()) {
        const QString l = q.value(0).toString().trimmed();
        if (!l.isEmpty())
            r.append(l);
    }
    verificarLeitura(m_banco, q);
    return r;
}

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
    if (codigoFazenda.trimmed().isEmpty())
        return Resultado::FazendaVazia;
    bool propria = false;
    for (const FazendaPropria &f : fazendas())
        propria = propria || f.codigo == codigoFazenda.trimmed();
    if (!propria)
        return Resultado::FazendaVazia;

    ComandoBD q(m_banco);
    q.setForwardOnly(true);
    executar(m_banco, q, QStringLiteral("SELECT ID_FUNCIONARIO, SENHA FROM FUNCIONARIOS WHERE LOGIN = :PLOGIN"),
             {{QStringLiteral(":PLOGIN"), login}});
    int idLegado = 0;
    QString legada;
    while (q.next()) {
        const QString guardada = q.value(1).toString();
        if (guardada.isEmpty())
            continue;
        if (!VerificarSenha(senha, guardada))
            continue;
        if (EhHashSenha(guardada))
            return Resultado::Aceito;
        idLegado = q.value(0).toInt();
        legada = guardada;
        break;
    }
    verificarLeitura(m_banco, q);
    q.finish();
    if (idLegado == 0)
        return Resultado::SenhaNaoConfere;

    // A plain password that matched: store it hashed from now on, as the
    // password it was (without the blanks the database never counted), so
    // that it is still accepted as it was typed until now. Without a hash
    // the plain password stays; the login goes on either way.
    const QString hash = m_gerarHash ? m_gerarHash(SemBrancosFinais(legada)) : QString();
    if (!EhHashSenha(hash))
        return Resultado::Aceito;
    ComandoBD u(m_banco);
    executar(m_banco, u, QStringLiteral("UPDATE FUNCIONARIOS SET SENHA = :PHASH WHERE ID_FUNCIONARIO = :PID"),
             {{QStringLiteral(":PHASH"), hash}, {QStringLiteral(":PID"), idLegado}});
    return Resultado::Aceito;
}

} // namespace bovanta
