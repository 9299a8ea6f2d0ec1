#pragma once
// Firebird's backup tool gbak: finding it, and running it as a child process.
// gbak gets an argument list (no shell); the database user and password
// travel in its environment (ISC_USER, ISC_PASSWORD), never on its command
// line, where any user of the machine could read them.
#include "core/dados/conexao.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace bovanta::herdsafe {

// The program's name as it is searched for.
inline constexpr const char *NomeGbak = "gbak";

// A regular, executable file.
bool ProgramaExecutavel(const QString &caminho);

// Recursive search for a file called `nome` under `pasta` (any kind of file
// when `executavel` is false). `andamento` is called with each folder entered
// (the window shows it and keeps painting). Folders reached through symbolic
// links are not entered, so a loop of links cannot hold the search. Returns
// the folder holding the file, ending with "/", or an empty text.
QString ProcurarArquivo(const QString &nome, const QString &pasta, bool executavel = true,
                        const std::function<void(const QString &)> &andamento = {});

// Where gbak is looked for when the configured path is missing: first the
// folders of PATH (no recursion), then recursively each folder of `raizes`.
struct BuscaGbak
{
    bool usarPath = true;
    QStringList raizes{QStringLiteral("/opt"), QStringLiteral("/usr")};
};
// The path of gbak found, or an empty text.
QString LocalizarGbak(const BuscaGbak &busca,
                      const std::function<void(const QString &raiz, const QString &pasta)> &andamento = {});

// The database as gbak names it: the file path for the embedded engine,
// "host[/port]:path" for a server.
QString BancoParaGbak(const ParametrosConexao &banco);

// The outcome of one run of gbak.
struct ResultadoGbak
{
    bool iniciou = false;
    bool terminouNormalmente = false;
    int codigo = -1;
    QStringList ultimasLinhas;  // the last lines of its log, or of its output

    // Only a normal end with status 0 is a success.
    bool sucesso() const { return iniciou && terminouNormalmente && codigo == 0; }
};

// How many lines of gbak's log a failure shows.
inline constexpr int LinhasMostradas = 12;

class ExecutorGbak
{
public:
    explicit ExecutorGbak(QString caminho) : m_caminho(std::move(caminho)) {}
    const QString &caminho() const { return m_caminho; }

    // Runs gbak with the arguments and waits for it (windows keep painting,
    // input is dropped). usuario/senha go to ISC_USER/ISC_PASSWORD (an empty
    // password is not set); inherited ISC_* variables are removed first.
    // arquivoLog: gbak's own log (-y); the last lines of it and of gbak's
    // output are kept.
    ResultadoGbak executar(const QStringList &argumentos, const QString &usuario, const QString &senha,
                           const QString &arquivoLog = QString()) const;

private:
    QString m_caminho;
};

} // namespace bovanta::herdsafe
