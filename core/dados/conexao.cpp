/*
 * Turns the [bdbanco] settings into the database file, host, port and user, then sets up and opens
 * QIBASE connections with them and checks what was opened. It also keeps the program's record of
 * lost connections, by connection name. MarcarConexoesPerdidas marks every open connection, and
 * RestabelecerConexao probes a marked one and reopens it when it no longer answers. Each reopening
 * adds one to that name's count, which GeracaoConexao reads. The marks and counts live in
 * function-local statics that every caller shares.
 */
#include "core/dados/conexao.h"

#include "core/base/arquivoini.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"
#include "core/dados/motorbd.h"
#include "core/base/textos.h"
#include "core/dados/transacao.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace bovanta {

namespace {

const QString ArquivoConfiguracoes = QStringLiteral("configuracoes.ini");
// The value used when the key is missing, written the way a Windows installation writes it; its
// backslash becomes a slash below.
const QString PadraoDatabasename = QStringLiteral("\\Bovanta");

QString comBarraFinal(QString pasta)
{
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

QString anexarBanco(const QString &pasta)
{
    return QDir::cleanPath(comBarraFinal(pasta) + QStringLiteral("bd/BOVANTA.FDB"));
}

} // namespace

QString CaminhoBancoDados(const QString &databasename, bool presente, const QString &pastaPrograma,
                          bool remoto)
{
    // A key that is present but empty stays empty here, unlike a missing one, and locally it then
    // means the program folder.
    QString valor = (presente ? databasename : PadraoDatabasename).trimmed();
    valor.replace(QLatin1Char('\\'), QLatin1Char('/'));

    // On a server the drive letter is kept: "C:\dados" gives "C:/dados/bd/BOVANTA.FDB", and a
    // missing key gives "/Bovanta/bd/BOVANTA.FDB".
    if (remoto) {
        // a path on the server, which may be a Windows machine: keep it
        return QDir::cleanPath(comBarraFinal(valor) + QStringLiteral("bd/BOVANTA.FDB"));
    }

    static const QRegularExpression unidade(QStringLiteral("^[A-Za-z]:"));
    const bool temUnidade = unidade.match(valor).hasMatch();
    // The drive letter is dropped. "c:\bovanta\" becomes "/bovanta/", which cleanPath makes
    // "/bovanta", and the check below matches that case-insensitively as the installation folder.
    if (temUnidade)
        valor = valor.mid(2);
    const QString limpo = QDir::cleanPath(valor);

    // the Windows installation folder is this machine's program folder
    if (limpo.isEmpty() || limpo == QLatin1String(".") || limpo == QLatin1String("/")
        || limpo.compare(QLatin1String("/Bovanta"), Qt::CaseInsensitive) == 0)
        return anexarBanco(pastaPrograma);
    // "d:\dados" arrives here as "/dados" and gives "/dados/bd/BOVANTA.FDB".
    if (limpo.startsWith(QLatin1Char('/')))
        return anexarBanco(limpo);
    if (temUnidade)  // "c:dados": relative to that drive's root
        return anexarBanco(QLatin1Char('/') + limpo);
    // A relative "dados" gives <program folder>/dados/bd/BOVANTA.FDB.
    return anexarBanco(comBarraFinal(pastaPrograma) + limpo);
}

void SepararServidor(const QString &texto, QString &host, int &porta)
{
    QString servidor = texto.trimmed();
    // The port stays -1 unless a valid number follows the separator.
    porta = -1;
    // "host/port" as Firebird writes it; "host:port" is accepted for a name
    // or IPv4 address with one colon
    qsizetype sep = servidor.lastIndexOf(QLatin1Char('/'));
    // The colon is tried only when there is no slash, so an IPv6 address, with its several colons,
    // is kept whole as the host.
    if (sep < 0 && servidor.count(QLatin1Char(':')) == 1)
        sep = servidor.indexOf(QLatin1Char(':'));
    // sep > 0 requires a host before the separator. "srv/3050" gives host "srv" and port 3050,
    // while "srv/abc" or a port outside 1..65535 leaves the whole text as the host and the port
    // -1.
    if (sep > 0) {
        bool ok = false;
        const int numero = servidor.mid(sep + 1).toInt(&ok);
        if (ok && numero > 0 && numero < 65536) {
            porta = numero;
            servidor = servidor.left(sep);
        }
    }
    host = servidor;
}

ParametrosConexao LerParametrosConexao(const QString &pastaPrograma)
{
    const ArquivoIni ini(comBarraFinal(pastaPrograma) + ArquivoConfiguracoes);
    const QString secao = QStringLiteral("bdbanco");
    ParametrosConexao p;

    // The server is read first because whether it is remote decides how databasename is mapped.
    SepararServidor(ini.readString(secao, QStringLiteral("server")), p.servidor, p.porta);

    const QString chaveNome = QStringLiteral("databasename");
    p.arquivo = CaminhoBancoDados(ini.readString(secao, chaveNome), ini.valueExists(secao, chaveNome),
                                  pastaPrograma, p.remoto());
    p.usuario = ini.readString(secao, QStringLiteral("username"));
    p.senha = ini.readString(secao, QStringLiteral("password"));
    // Only the embedded engine gets a default user; a server connection keeps the user name as
    // written, even when it is empty.
    if (!p.remoto() && p.usuario.isEmpty())
        p.usuario = QStringLiteral("SYSDBA");
    return p;
}

QSqlDatabase ConexaoArquivoBanco(const QString &nome, const QString &arquivo)
{
    // addDatabase with a name already in use replaces the connection of that name.
    QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    ParametrosConexao p;
    p.arquivo = arquivo;
    p.usuario = QStringLiteral("SYSDBA");
    ConfigurarConexao(banco, p);
    return banco;
}

void ConfigurarConexao(QSqlDatabase &banco, const ParametrosConexao &parametros)
{
    banco.setHostName(parametros.servidor);
    // Locally the port is always -1, whatever the settings held.
    banco.setPort(parametros.remoto() ? parametros.porta : -1);
    banco.setDatabaseName(parametros.arquivo);
    banco.setUserName(parametros.usuario);
    banco.setPassword(parametros.senha);
    banco.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
}

QString MotivoFalhaConexao(const QString &codigos)
{
    struct Motivo
    {
        const char *codigo;
        int texto;   // row of the text tables
    };
    static const Motivo motivos[] = {
        {"335544472", 1307},
        {"335544721", 1308},
        {"335544722", 1308},
        {"335544344", 1309},
        {"335544323", 1310},
        {"335544379", 1311},
        {"335544528", 1312},
        {"335544375", 1313},
    };
    const QStringList lista = codigos.split(u',', Qt::SkipEmptyParts);
    // The outer loop runs over the table, not over the codes, so when the engine reports several
    // known codes the table's order decides which text is shown.
    for (const Motivo &m : motivos)
        for (const QString &c : lista)
            if (c.trimmed() == QLatin1String(m.codigo))
                return TextoIdioma(m.texto);
    // Codes not in the table, or no codes at all, give the general text.
    return TextoIdioma(1314);
}

bool ConectarBanco(QSqlDatabase &banco, const QString &pastaPrograma, QString *erro)
{
    const ParametrosConexao p = LerParametrosConexao(pastaPrograma);
    ConfigurarConexao(banco, p);
    if (banco.isOpen())
        banco.close();

    QString motivo;
    // A local file that does not exist is reported with its own text, without calling open.
    if (!p.remoto() && !QFile::exists(p.arquivo)) {
        motivo = TextoIdioma(1315);
    } else {
        LimparCodigosMotor();
        if (!banco.open()) {
            QSqlError e = ComCodigosMotor(banco.lastError());
            // The engine's own words (English, and they may quote the
            // connection string) go to the log only.
            if (!p.senha.isEmpty())
                e = QSqlError(e.driverText().replace(p.senha, QStringLiteral("****")),
                              e.databaseText().replace(p.senha, QStringLiteral("****")), e.type(),
                              e.nativeErrorCode());
            RegistrarErroBD(e);
            motivo = MotivoFalhaConexao(e.nativeErrorCode());
        }
    }
    banco.setPassword(QString());  // not kept beyond the connect
    if (motivo.isEmpty())
        return true;

    if (erro) {
        // Example: server "srv", port 3050 and file "/dados/bd/BOVANTA.FDB" are shown as
        // "srv/3050:/dados/bd/BOVANTA.FDB". Without a port it is "srv:/dados/bd/BOVANTA.FDB", and
        // a local database is named by its file alone.
        const QString onde = p.remoto()
            ? QStringLiteral("%1%2:%3").arg(p.servidor,
                                            p.porta > 0 ? QStringLiteral("/%1").arg(p.porta) : QString(),
                                            p.arquivo)
            : p.arquivo;
        *erro = TextoIdioma(1316).arg(onde, motivo);
    }
    return false;
}

QString TabelaFazendaFaltante(const QSqlDatabase &banco)
{
    static const char *const tabelas[] = {"FAZENDAS", "ORIGEM_DESTINOS", "FUNCIONARIOS", "ANIMAIS", "HIST_QTD"};
    QSqlQuery q(banco);
    q.setForwardOnly(true);
    QStringList presentes;
    // When the catalogue cannot be read the list stays empty, and FAZENDAS, the first table, is
    // reported missing.
    if (q.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS")))
        while (q.next())
            presentes << q.value(0).toString().trimmed().toUpper();
    // Tables are checked in the list's order, so the first one missing is named; names are trimmed
    // and upper-cased before the comparison.
    for (const char *t : tabelas)
        if (!presentes.contains(QLatin1String(t)))
            return QString::fromLatin1(t);
    return QString();
}

bool BancoSomenteLeitura(const QSqlDatabase &banco)
{
    QSqlQuery q(banco);
    q.setForwardOnly(true);
    // Any failure to read the flag, or no row at all, counts as writable.
    return q.exec(QStringLiteral("SELECT MON$READ_ONLY FROM MON$DATABASE")) && q.next() && q.value(0).toInt() == 1;
}

namespace {

QSet<QString> &conexoesPerdidas()
{
    // Built on first use and shared by every caller for the program's life.
    static QSet<QString> s;
    return s;
}

QHash<QString, quint64> &geracoes()
{
    static QHash<QString, quint64> g;
    return g;
}

} // namespace

void MarcarConexoesPerdidas()
{
    // Only open connections are marked; database(nome, false) does not open a closed one.
    for (const QString &nome : QSqlDatabase::connectionNames())
        if (QSqlDatabase::database(nome, false).isOpen())
            conexoesPerdidas().insert(nome);
}

bool ConexaoMarcadaPerdida(const QString &conexao)
{
    // Names go through NomeConexao, so an empty name and the default connection's name share one
    // mark.
    return conexoesPerdidas().contains(NomeConexao(conexao));
}

bool RestabelecerConexao(const QString &conexao, QSqlError *erro)
{
    const QString nome = NomeConexao(conexao);
    if (!conexoesPerdidas().contains(nome))
        return true;
    QSqlDatabase banco = QSqlDatabase::database(nome, false);
    // A connection of the program that still answers (another one than the
    // one that failed) is left as it is.
    {
        QSqlQuery q(banco);
        q.setForwardOnly(true);
        // A connection that still answers only loses its mark. Marking every open connection
        // therefore costs each unaffected one just this query.
        if (banco.isOpen() && q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")) && q.next()) {
            conexoesPerdidas().remove(nome);
            return true;
        }
    }
    // A user action's transaction was lost with the connection: that action
    // failed, and none of its statements may run on a connection opened
    // anew (they would be stored without the ones before). Its guard rolls
    // back as it ends; the next action opens the connection again.
    if (Transacao::emTransacao(nome)) {
        // The connection stays marked and this ConnectionError comes back, so each statement of
        // that action fails the same way until its guard ends.
        if (erro)
            *erro = QSqlError(QString(), QStringLiteral("connection lost to database"), QSqlError::ConnectionError,
                              QStringLiteral("335544741"));
        return false;
    }
    // What the lost connection held (its transaction, its statements) is
    // gone with the server: closing only lets go of the handles.
    banco.close();
    // The settings are read again, so the reopened connection uses configuracoes.ini as it stands
    // now.
    const ParametrosConexao p = LerParametrosConexao(PastaPrograma);
    ConfigurarConexao(banco, p);
    LimparCodigosMotor();
    const bool abriu = banco.open();
    const QSqlError falha = abriu ? QSqlError() : ComCodigosMotor(banco.lastError());
    banco.setPassword(QString());   // not kept beyond the connect
    if (abriu) {
        conexoesPerdidas().remove(nome);
        // The count rises only on a successful reopening. operator[] starts a new name at 0, so
        // its first reopening makes the count 1.
        ++geracoes()[nome];
        return true;
    }
    if (erro) {
        QString codigos = falha.nativeErrorCode();
        // A server that still cannot be reached may come back; anything
        // else (the settings, the file) needs the program started anew.
        static const QStringList rede = {QStringLiteral("335544721"), QStringLiteral("335544722"),
                                         QStringLiteral("335544726"), QStringLiteral("335544727"),
                                         QStringLiteral("335544741"), QStringLiteral("335544648"),
                                         QStringLiteral("335544528"), QStringLiteral("335544856")};
        bool deRede = false;
        // If any code is in the list, codigos is left as it is. A code X outside the list becomes
        // "X," followed by CodigoReconexaoImpossivel, and no code at all becomes that code alone.
        for (const QString &c : codigos.split(u','))
            deRede = deRede || rede.contains(c.trimmed());
        if (!deRede)
            codigos = codigos.isEmpty() ? QString::fromLatin1(CodigoReconexaoImpossivel)
                                        : codigos + u',' + QString::fromLatin1(CodigoReconexaoImpossivel);
        QString texto = falha.databaseText();
        if (!p.senha.isEmpty())
            texto.replace(p.senha, QStringLiteral("****"));
        *erro = QSqlError(falha.driverText(), texto, QSqlError::ConnectionError, codigos);
    }
    return false;
}

quint64 GeracaoConexao(const QString &conexao)
{
    // A name that was never reopened gives 0, QHash::value's default.
    return geracoes().value(NomeConexao(conexao));
}

QString ConexaoDoDriver(const QSqlDriver *driver)
{
    if (!driver)
        return QString();
    // A linear search of the connection names; the first connection whose driver is that object is
    // returned.
    for (const QString &nome : QSqlDatabase::connectionNames())
        if (QSqlDatabase::database(nome, false).driver() == driver)
            return nome;
    return QString();
}

QString NomeConexao(const QString &conexao)
{
    // Example: "" gives the name in QSqlDatabase::defaultConnection, and "leitor" stays "leitor".
    return conexao.isEmpty() ? QString::fromLatin1(QSqlDatabase::defaultConnection) : conexao;
}

QSqlDatabase BancoDaConexao(const QString &conexao)
{
    return QSqlDatabase::database(NomeConexao(conexao), false);
}

} // namespace bovanta
