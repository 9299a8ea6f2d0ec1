#pragma once
// Rules of the database location window: where configuracoes.ini says the farm
// database lives ([bdbanco] server and databasename), what choosing "local" or
// a server writes there, and the connection test against a server.
#include <QString>

namespace bovanta {

struct ConfiguracaoRede
{
    bool servidor = false; // a database on a server (otherwise the local one)
    QString endereco;      // the server: host name or IPv4 address, optionally "/port"
    QString pasta;         // the folder on the server that holds bd/BOVANTA.FDB
};

// [bdbanco] of <pastaPrograma>configuracoes.ini: a server location when both
// server and databasename hold text (the folder without the final "\" or "/"
// this window writes); otherwise the local database with both texts empty.
ConfiguracaoRede LerConfiguracaoRede(const QString &pastaPrograma);

// A server location writes server and databasename (the folder followed by
// "\"). The local choice writes an empty server and removes databasename, so
// every reader falls back to its default location again (an empty
// databasename would name the root of the drive on the machines the file
// comes from).
void GravarConfiguracaoRede(const QString &pastaPrograma, const ConfiguracaoRede &c);

// Connects to bd/BOVANTA.FDB in the folder on the server, with the database
// user and password of configuracoes.ini, and disconnects again. False with
// the reason in erro (never the password).
bool TestarConexaoRede(const QString &pastaPrograma, const QString &endereco, const QString &pasta,
                       QString *erro = nullptr);

} // namespace bovanta
