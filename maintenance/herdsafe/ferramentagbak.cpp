/*
 * Finds Firebird's gbak and runs it as a child process. LocalizarGbak tries the PATH first and
 * then walks each root through ProcurarArquivo, which reports every folder it enters and does not
 * follow symbolic links. BancoParaGbak builds the database name that gbak expects.
 * ExecutorGbak::executar starts gbak with a cleaned environment that carries the credentials. It
 * gathers gbak's merged output line by line, keeps only the last LinhasMostradas lines, and joins
 * them to the tail of gbak's -y log in the result.
 */
#include "maintenance/herdsafe/ferramentagbak.h"

#include "core/janelas/executar.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <sys/stat.h>

namespace bovanta::herdsafe {

namespace {

// Makes sure base + nome forms a path and that the folder is returned ending in "/": "/opt"
// becomes "/opt/", and "/opt/" is left as it is.
QString comBarra(QString pasta)
{
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    return pasta;
}

QStringList ultimas(const QStringList &linhas, int n)
{
    QStringList r;
    for (const QString &l : linhas) {
        if (!l.trimmed().isEmpty())
            r << l;
    }
    return r.mid(qMax(0, r.size() - n));
}

// Turning CRLF into LF first means no line keeps a trailing '\r'. Text that ends in '\n' gives a
// final empty element, which ultimas drops later.
QStringList linhasDe(const QByteArray &dados)
{
    QString texto = QString::fromLocal8Bit(dados);
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return texto.split(QLatin1Char('\n'));
}

} // namespace

bool ProgramaExecutavel(const QString &caminho)
{
    const QFileInfo info(caminho);
    // The empty check covers what findExecutable returns when it finds nothing, so an empty result
    // never counts as a program.
    return !caminho.isEmpty() && info.isFile() && info.isExecutable();
}

QString ProcurarArquivo(const QString &nome, const QString &pasta, bool executavel,
                        const std::function<void(const QString &)> &andamento)
{
    // The folder itself is tested before any subfolder, so the shallowest match wins. Subfolders
    // are searched depth first in name order.
    const QString base = comBarra(pasta);
    if (andamento)
        andamento(base);
    const QString candidato = base + nome;
    if (executavel ? ProgramaExecutavel(candidato) : QFileInfo::exists(candidato))
        return base;
    // Hidden and system folders are searched too. Leaving out "." and ".." keeps the recursion
    // from entering the same folder or its parent again.
    const QFileInfoList entradas =
        QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &e : entradas) {
        if (e.isSymLink())
            continue;
        const QString achado = ProcurarArquivo(nome, e.filePath(), executavel, andamento);
        if (!achado.isEmpty())
            return achado;
    }
    return QString();
}

QString LocalizarGbak(const BuscaGbak &busca,
                      const std::function<void(const QString &, const QString &)> &andamento)
{
    const QString nome = QString::fromLatin1(NomeGbak);
    // The PATH hit is checked again with ProgramaExecutavel, so an empty or non-executable result
    // falls through to the roots.
    if (busca.usarPath) {
        const QString noPath = QStandardPaths::findExecutable(nome);
        if (ProgramaExecutavel(noPath))
            return noPath;
    }
    for (const QString &raiz : busca.raizes) {
        // A root that is missing or is not a folder is skipped, and the next root is tried.
        if (!QFileInfo(raiz).isDir())
            continue;
        const QString pasta = ProcurarArquivo(nome, raiz, true, [&](const QString &p) {
            if (andamento)
                andamento(raiz, p);
        });
        // pasta already ends in "/", so appending the name gives the full path of the program.
        if (!pasta.isEmpty())
            return pasta + nome;
    }
    return QString();
}

QString BancoParaGbak(const ParametrosConexao &banco)
{
    if (!banco.remoto())
        return banco.arquivo;
    QString host = banco.servidor;
    if (banco.porta > 0)
        host += QLatin1Char('/') + QString::number(banco.porta);
    return host + QLatin1Char(':') + banco.arquivo;
}

ResultadoGbak ExecutorGbak::executar(const QStringList &argumentos, const QString &usuario, const QString &senha,
                                     const QString &arquivoLog) const
{
    ResultadoGbak r;
    QProcess processo;
    processo.setProgram(m_caminho);
    processo.setArguments(argumentos);
    processo.setWorkingDirectory(QFileInfo(m_caminho).absolutePath());
    // gbak's input is the null device, so anything it reads gets end of file at once and the wait
    // cannot hang on input.
    processo.setStandardInputFile(QProcess::nullDevice());
    // Errors written to stderr land in the same stream, so they reach the kept tail together with
    // the verbose lines.
    processo.setProcessChannelMode(QProcess::MergedChannels);

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Inherited ISC_* variables are removed before the credentials are inserted. Without this, an
    // ISC_PASSWORD from the parent would reach gbak whenever senha is empty.
    for (const QString &chave : ambiente.keys()) {
        if (chave.startsWith(QLatin1String("ISC_")))
            ambiente.remove(chave);
    }
    if (!usuario.isEmpty())
        ambiente.insert(QStringLiteral("ISC_USER"), usuario);
    if (!senha.isEmpty())
        ambiente.insert(QStringLiteral("ISC_PASSWORD"), senha);
    processo.setProcessEnvironment(ambiente);
    // A backup and its log hold the whole farm: whatever gbak creates gets
    // the database's permissions (owner and group), never readable by all.
    processo.setChildProcessModifier([] { ::umask(S_IRWXO); });

    // The verbose output of a large database is long: keep only its end.
    QStringList saida;
    QByteArray resto;
    // Only complete lines are split off. A partial last line waits in resto until its newline
    // arrives, and saida is cut back to the tail after each chunk so a long verbose run stays
    // small.
    QObject::connect(&processo, &QProcess::readyReadStandardOutput, [&] {
        resto += processo.readAllStandardOutput();
        const qsizetype fim = resto.lastIndexOf('\n');
        if (fim < 0)
            return;
        saida += linhasDe(resto.left(fim));
        resto.remove(0, fim + 1);
        saida = ultimas(saida, LinhasMostradas);
    });

    r.iniciou = IniciarEEsperar(processo);
    // When gbak could not be started, the result holds only Qt's error text and codigo stays -1.
    if (!r.iniciou) {
        r.ultimasLinhas = {processo.errorString()};
        return r;
    }
    // After gbak ends, whatever is still buffered is read, including a last line that has no
    // newline.
    resto += processo.readAllStandardOutput();
    saida += linhasDe(resto);
    r.terminouNormalmente = processo.exitStatus() == QProcess::NormalExit;
    r.codigo = processo.exitCode();

    QStringList log;
    if (!arquivoLog.isEmpty()) {
        QFile f(arquivoLog);
        // The log is read only after gbak has ended. A log that is missing or cannot be read
        // contributes no lines.
        if (f.open(QIODevice::ReadOnly))
            log = ultimas(linhasDe(f.readAll()), LinhasMostradas);
    }
    // gbak writes to its log while it can, and what it says before it opens
    // the log (or when it cannot) to its output: keep both ends.
    r.ultimasLinhas = log + ultimas(saida, LinhasMostradas);
    // A crash or kill adds Qt's reason after gbak's own lines.
    if (!r.terminouNormalmente)
        r.ultimasLinhas << processo.errorString();
    return r;
}

} // namespace bovanta::herdsafe
