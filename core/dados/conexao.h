#pragma once
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QString>

namespace bovanta {

// Where and how the farm database is opened, from [bdbanco] of
// configuracoes.ini in the program folder:
//   databasename  folder holding bd/BOVANTA.FDB (default "\Bovanta")
//   server        empty: the file is opened directly by the embedded engine;
//                 otherwise the database server, "host" or "host/port"
//   username, password  database user and password (default empty)
struct ParametrosConexao
{
    QString servidor;    // host name or address; empty for the embedded engine
    int porta = -1;      // -1: the server's default port
    QString arquivo;     // database file, as the engine (or the server) opens it
    QString usuario;
    QString senha;

    bool remoto() const { return !servidor.isEmpty(); }
};

// The database file for a [bdbanco] databasename value. The values come from
// Windows installations ("\Bovanta", "c:\bovanta\", "" for a local database),
// so they are mapped onto this machine:
//  - locally (embedded engine): a missing key, an empty value and the
//    installation folder "\Bovanta" (with or without drive letter) mean the
//    program folder; other drive-letter or root paths become absolute paths
//    with the drive letter dropped; relative paths are taken from the program
//    folder; backslashes become slashes;
//  - on a server the value is the server's path: backslashes become slashes,
//    a missing key gives "/Bovanta" and the rest is kept as written.
// In both cases the file is <folder>/bd/BOVANTA.FDB.
// `presente` is false when the key is missing from the file.
QString CaminhoBancoDados(const QString &databasename, bool presente, const QString &pastaPrograma,
                          bool remoto);

// A [bdbanco] server text, "host" or "host/port" (also "host:port" for a
// name or IPv4 address), split into the host and the port (-1 when none).
void SepararServidor(const QString &texto, QString &host, int &porta);

// Reads [bdbanco] of <pastaPrograma>/configuracoes.ini (missing file or keys
// give the defaults). With the embedded engine an empty user name is SYSDBA,
// the owner of the farm database's objects.
ParametrosConexao LerParametrosConexao(const QString &pastaPrograma);

// Sets up `banco` (a QIBASE connection) from the parameters: SQL dialect 3,
// character set UTF8.
void ConfigurarConexao(QSqlDatabase &banco, const ParametrosConexao &parametros);

// A QIBASE connection named `nome` set up for a farm database file opened by
// the embedded engine as SYSDBA (a new database, a copy); not opened yet. The
// caller closes it and removes it.
QSqlDatabase ConexaoArquivoBanco(const QString &nome, const QString &arquivo);

// Connects `banco` (a QIBASE connection, usually the central data module's)
// to the farm database named by the settings of the program folder and
// returns whether it is open. On failure `erro` (when given) receives a
// message naming the database and the reason in the user's words; it never contains the
// user's password.
bool ConectarBanco(QSqlDatabase &banco, const QString &pastaPrograma, QString *erro = nullptr);
// Why a connection could not be opened, in the user's words, from the
// engine's status codes (nativeErrorCode, comma separated); the engine's own
// text is written to the log instead.
QString MotivoFalhaConexao(const QString &codigos);

// The tables the program reads before and at the login. A database that lacks
// one is not a farm database (a file of another program, or of another
// schema): the first missing table, empty when the database has them all.
// Only the database's own catalogue is read, which every Firebird database has.
QString TabelaFazendaFaltante(const QSqlDatabase &banco);

// The farm database is marked read-only (gfix -mode read_only): it can be
// read, but every write is refused by the engine.
bool BancoSomenteLeitura(const QSqlDatabase &banco);

// After a lost connection (the server stopped or restarted, the network
// cut) every open connection of the program is marked lost; the next action
// on one opens it again first, with the settings of the program folder
// (PastaPrograma), rather than failing until the program is restarted.
void MarcarConexoesPerdidas();
bool ConexaoMarcadaPerdida(const QString &conexao);
// Opens the connection again when it is marked lost; true when it is usable
// (it was not marked, or it opened). On failure *erro receives the engine's
// error when the server still cannot be reached (a lost connection again),
// otherwise one marked CodigoReconexaoImpossivel (the program must be
// restarted); the connection stays marked.
bool RestabelecerConexao(const QString &conexao, QSqlError *erro = nullptr);

// How many times the connection was opened again after it was lost: a
// statement prepared under another count was prepared on a connection that
// is gone.
quint64 GeracaoConexao(const QString &conexao);
// The name of the program's connection whose driver that is; empty when none.
QString ConexaoDoDriver(const QSqlDriver *driver);

// The name Qt knows a connection by: an empty name (the data sets' and
// transactions' way of naming the default connection) is the default one's.
QString NomeConexao(const QString &conexao);
// The connection of that name as it stands (asking does not open it).
QSqlDatabase BancoDaConexao(const QString &conexao);

} // namespace bovanta
