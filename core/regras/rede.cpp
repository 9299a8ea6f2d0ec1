/*
 * Reads and writes the [bdbanco] section of configuracoes.ini in the program folder, and tests a
 * connection to a database on a server. The read and the write share the section name, the key
 * names and the trimming of final separators, so a folder written with a final "\" reads back
 * without it. The test builds a one-off QIBASE connection with the user and password of the main
 * connection parameters, and removes that connection before it returns.
 */
#include "core/regras/rede.h"

#include "core/base/arquivoini.h"
#include "core/dados/conexao.h"
#include "core/base/textos.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

namespace bovanta {

namespace {

const QString Secao = QStringLiteral("bdbanco");
const QString ChaveServidor = QStringLiteral("server");
const QString ChavePasta = QStringLiteral("databasename");

// Appends "/" only when the folder lacks one, so "C:/app" and "C:/app/" both give
// "C:/app/configuracoes.ini".
QString arquivoIni(const QString &pastaPrograma)
{
    QString pasta = pastaPrograma;
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta + QStringLiteral("configuracoes.ini");
}

QString semSeparadorFinal(QString pasta)
{
    pasta = pasta.trimmed();
    while (pasta.size() > 1 && (pasta.endsWith(QLatin1Char('\\')) || pasta.endsWith(QLatin1Char('/'))))
        pasta.chop(1);
    return pasta;
}

} // namespace

ConfiguracaoRede LerConfiguracaoRede(const QString &pastaPrograma)
{
    const ArquivoIni ini(arquivoIni(pastaPrograma));
    const QString servidor = ini.readString(Secao, ChaveServidor).trimmed();
    const QString pasta = ini.readString(Secao, ChavePasta).trimmed();
    ConfiguracaoRede c;
    // If either text is missing, c keeps its defaults: the local database with empty texts.
    if (servidor.isEmpty() || pasta.isEmpty())
        return c;
    c.servidor = true;
    c.endereco = servidor;
    c.pasta = semSeparadorFinal(pasta);
    return c;
}

void GravarConfiguracaoRede(const QString &pastaPrograma, const ConfiguracaoRede &c)
{
    ArquivoIni ini(arquivoIni(pastaPrograma));
    if (c.servidor) {
        ini.writeString(Secao, ChaveServidor, c.endereco.trimmed());
        // Stored with exactly one final "\" whatever the caller passed; LerConfiguracaoRede strips
        // it again.
        ini.writeString(Secao, ChavePasta, semSeparadorFinal(c.pasta) + QLatin1Char('\\'));
    } else {
        ini.writeString(Secao, ChaveServidor, QString());
        ini.deleteKey(Secao, ChavePasta);
    }
}

bool TestarConexaoRede(const QString &pastaPrograma, const QString &endereco, const QString &pasta,
                       QString *erro)
{
    ParametrosConexao p;
    SepararServidor(endereco, p.servidor, p.porta);
    // An empty host (after the address is split into host and port) or an empty folder fails
    // before any connection is tried.
    if (p.servidor.isEmpty() || pasta.trimmed().isEmpty()) {
        if (erro)
            *erro = TextoIdioma(1445);
        return false;
    }
    p.arquivo = CaminhoBancoDados(semSeparadorFinal(pasta) + QLatin1Char('\\'), true, pastaPrograma, true);
    // the database user and password of the main connection
    const ParametrosConexao principal = LerParametrosConexao(pastaPrograma);
    p.usuario = principal.usuario;
    p.senha = principal.senha;

    // A new name on every call, so the test never replaces the main connection or another test in
    // QSqlDatabase's registry of named connections.
    const QString nome = QStringLiteral("cnTESTE-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // This scope ends cnTESTE before removeDatabase. Qt warns about, and keeps in use, a
        // connection that is removed while a QSqlDatabase still refers to it.
        QSqlDatabase cnTESTE = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        ConfigurarConexao(cnTESTE, p);
        ok = cnTESTE.open();
        if (!ok && erro) {
            const QSqlError e = cnTESTE.lastError();
            QString motivo = e.databaseText().isEmpty() ? e.text() : e.databaseText();
            // Masks the password in the driver's text, in case the text repeats it.
            if (!p.senha.isEmpty())
                motivo.replace(p.senha, QStringLiteral("****"));
            *erro = motivo;
        }
        cnTESTE.close();
        cnTESTE.setPassword(QString());
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

} // namespace bovanta
