#include "maintenance/herdsafe/copiaseguranca.h"

#include "core/base/gravacaoarquivo.h"
#include "core/base/travaprograma.h"
#include "core/base/variaveis.h"
#include "maintenance/herdsafe/nomecopia.h"
#include "maintenance/herdsafe/travabanco.h"
#include "core/base/textos.h"
#include "core/dados/errobd.h"
#include "core/dados/motorbd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QSqlDatabase>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

namespace bovanta::herdsafe {

namespace {

ResultadoCopia recusa(unsigned mensagem, const QString &extra = QString())
{
    ResultadoCopia r;
    r.desfecho = ResultadoCopia::Recusado;
    r.mensagem = mensagem;
    r.extra = extra;
    return r;
}

ResultadoCopia falha(unsigned mensagem, const QString &extra)
{
    ResultadoCopia r;
    r.desfecho = ResultadoCopia::Falhou;
    r.mensagem = mensagem;
    r.extra = extra;
    return r;
}

// A folder where a file can be written now (a removable drive that is not
// there, or a folder without rights, is not).
bool pastaGravavel(const QString &pasta)
{
    if (!QDir().mkpath(pasta))
        return false;
    QTemporaryFile teste(QDir(pasta).filePath(QStringLiteral(".gravavel-XXXXXX")));
    return teste.open();
}

QString linhas(const QStringList &l)
{
    return l.join(QLatin1Char('\n'));
}

// A server on this machine opens the database by a path of this machine.
bool servidorLocal(const QString &servidor)
{
    const QString s = servidor.trimmed();
    if (s.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0)
        return true;
    // the loopback addresses
    return s.startsWith(QLatin1String("127.")) || s == QLatin1String("::1") || s == QLatin1String("[::1]");
}

// Moves a file, replacing the target. Renames when it can; across file
// systems (the program folder on another disk than the database) it copies
// through the checked write of every other file (whole or not at all,
// nothing left of a copy that failed) and removes the original only after
// the copy is whole. On failure `erro` names the file and the reason in the
// user's words.
bool mover(const QString &de, const QString &para, QString &erro)
{
    QFile alvo(para);
    if (alvo.exists() && !alvo.remove()) {
        erro = TextoArquivoEMotivo(para, alvo.errorString());
        return false;
    }
    if (::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) == 0)
        return true;
    if (errno != EXDEV) {
        erro = TextoArquivoEMotivo(para, qt_error_string(errno));
        return false;
    }
    QFile origem(de);
    if (!origem.open(QIODevice::ReadOnly)) {
        erro = TextoArquivoEMotivo(de, origem.errorString());
        return false;
    }
    qint64 copiados = 0;
    QString motivo;
    const bool copiou = GravarArquivo(
        para,
        [&](QIODevice &saida, QString &falha) {
            QByteArray bloco(1024 * 1024, Qt::Uninitialized);
            qint64 lidos = 0;
            while ((lidos = origem.read(bloco.data(), bloco.size())) > 0) {
                if (saida.write(bloco.constData(), lidos) != lidos) {
                    falha = saida.errorString();
                    return false;
                }
                copiados += lidos;
            }
            if (lidos < 0)
                falha = origem.errorString();
            return lidos == 0;
        },
        &motivo, origem.permissions());
    if (!copiou) {
        erro = TextoArquivoEMotivo(para, motivo);
        return false;
    }
    if (copiados != origem.size() || QFileInfo(para).size() != copiados) {
        QFile::remove(para);
        erro = TextoArquivoEMotivo(para, TextoIdioma(1236));
        return false;
    }
    origem.close();
    if (!origem.remove()) {
        erro = TextoArquivoEMotivo(de, origem.errorString());
        QFile::remove(para);
        return false;
    }
    return true;
}

// Whether the database's server is out of reach now (it stopped, or the
// network to it is cut): asked after gbak failed, whose own account of a
// lost connection is English text.
bool servidorPerdido(const ParametrosConexao &banco)
{
    if (!banco.remoto())
        return false;
    const QString nome = QStringLiteral("herdsafe-conferencia");
    bool perdido = false;
    {
        QSqlDatabase conferencia = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        ConfigurarConexao(conferencia, banco);
        LimparCodigosMotor();
        if (!conferencia.open())
            perdido = ClassificarErroBD(ComCodigosMotor(conferencia.lastError())) == TipoErroBD::ConexaoPerdida;
        conferencia.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return perdido;
}

// gbak's last lines in its log, when it wrote none there itself (its
// output is otherwise lost with the run).
void guardarNoLog(const QString &log, const QStringList &ultimas)
{
    if (ultimas.isEmpty() || (QFileInfo(log).isFile() && QFileInfo(log).size() > 0))
        return;
    GravarArquivo(log, (ultimas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLocal8Bit(), nullptr,
                  PermissoesDadosFazenda);
}

// Why the folder takes no more data, in the system's words; empty when it
// still does. gbak itself only says that a volume ended, so the folder is
// asked directly, while the partial backup still holds its space.
QString semEspaco(const QString &pasta)
{
    // More than gbak writes at a time: a disk gbak found full refuses it.
    constexpr qsizetype Prova = 1024 * 1024;
    const QString prova = QDir(pasta).filePath(QStringLiteral(".espaco-livre"));
    QString motivo;
    if (GravarArquivo(prova, QByteArray(Prova, '\0'), &motivo)) {
        QFile::remove(prova);
        return QString();
    }
    return motivo;
}

} // namespace

QString TextoBancoEmUso()
{
    if (Pais == QLatin1String("br"))
        return QStringLiteral("O sistema não conseguiu deletar o arquivo BOVANTA.FDB \n"
                              "para fazer a restauração.\n"
                              "\n"
                              "Verifique se todos os usuários estão fora do sistema e repita o \n"
                              "procedimento.\n"
                              "\n"
                              "A restauração será abortada.");
    return QStringLiteral("El sistema no pudo borrar el archivo BOVANTA.FDB para hacer la\n"
                          "restauración.\n"
                          "\n"
                          "Asegúrese de que todos los usuarios están fuera del sistema y repita \n"
                          "el procedimiento.\n"
                          "\n"
                          "La restauración se aborta.");
}

ServicoCopiaSeguranca::ServicoCopiaSeguranca(QString pastaPrograma, ParametrosConexao banco, QString gbak)
    : m_pasta(std::move(pastaPrograma)), m_banco(std::move(banco)), m_gbak(std::move(gbak))
{
    if (!m_pasta.endsWith(QLatin1Char('/')))
        m_pasta += QLatin1Char('/');
}

QString ServicoCopiaSeguranca::pastaPadraoBackups() const
{
    return m_pasta + QStringLiteral("BACKUP");
}

QString ServicoCopiaSeguranca::logBackup(const QString &nome) const
{
    return m_pasta + QStringLiteral("logs/backup_") + nome + QStringLiteral(".log");
}

QString ServicoCopiaSeguranca::logRestauracao() const
{
    return m_pasta + QStringLiteral("logs/restauracao.log");
}

QString ServicoCopiaSeguranca::copiaDeSeguranca(const QDateTime &quando) const
{
    const QString base = m_pasta + QStringLiteral("tmp/BOVANTA_") + quando.toString(QStringLiteral("yyMMddHHmm"));
    // A second restore within the same minute must not overwrite the copy
    // of the database the first one replaced: it may be the only one left.
    QString nome = base + QStringLiteral(".fdb");
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = base + QStringLiteral("_%1.fdb").arg(n);
    return nome;
}

QString ServicoCopiaSeguranca::arquivoRestauracao() const
{
    return QFileInfo(m_banco.arquivo).absolutePath() + QStringLiteral("/BOVANTA_RESTAURACAO.FDB");
}

bool ServicoCopiaSeguranca::programaPrincipalAberto() const
{
    return ProgramaEmExecucao(m_pasta, QString::fromLatin1(ProgramaPrincipal));
}

ResultadoCopia ServicoCopiaSeguranca::backup(const QString &pasta, const QString &nome) const
{
    if (const unsigned m = RecusaNomeCopia(pasta, nome))
        return recusa(m);
    if (programaPrincipalAberto())
        return recusa(msg::ProgramaPrincipalAberto);
    if (!ProgramaExecutavel(m_gbak))
        return recusa(msg::GbakNaoEncontrado);
    if (!pastaGravavel(pasta) || !QDir().mkpath(m_pasta + QStringLiteral("logs")))
        return recusa(msg::DispositivoNaoPronto, QDir::toNativeSeparators(pasta));

    const QString log = logBackup(nome);
    QFile::remove(log);
    const QString destino = ArquivoCopia(pasta, nome);
    const QStringList argumentos{QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("-y"), log,
                                 BancoParaGbak(m_banco), destino};
    const ResultadoGbak r = ExecutorGbak(m_gbak).executar(argumentos, m_banco.usuario, m_banco.senha, log);
    if (!r.sucesso() || !QFileInfo(destino).isFile()) {
        const QString motivo = r.iniciou ? semEspaco(QFileInfo(destino).absolutePath()) : QString();
        // what a failed run leaves is no backup: nobody must restore it, and
        // it must not block a new attempt under the same name; a log gbak
        // opened and never wrote to says nothing either
        QFile::remove(destino);
        if (QFileInfo(log).isFile() && QFileInfo(log).size() == 0)
            QFile::remove(log);
        if (!motivo.isEmpty()) {
            // gbak's own account (in English, asking for another volume)
            // is kept for whoever looks into it, not shown.
            guardarNoLog(log, r.ultimasLinhas);
            return falha(msg::BackupSemEspaco, TextoArquivoEMotivo(destino, motivo));
        }
        if (r.iniciou && servidorPerdido(m_banco)) {
            // The connection to the server was lost: no backup, nothing
            // left; gbak's English lines stay in its log.
            guardarNoLog(log, r.ultimasLinhas);
            return falha(msg::BackupSemServidor, QString());
        }
        return falha(msg::BackupFalhou, linhas(r.ultimasLinhas));
    }
    // also where gbak gives its files a mode of its own
    QFile::setPermissions(destino, PermissoesDadosFazenda);
    if (QFileInfo::exists(log))
        QFile::setPermissions(log, PermissoesDadosFazenda);
    ResultadoCopia feito;
    feito.desfecho = ResultadoCopia::Feito;
    feito.mensagem = msg::BackupFeito;
    feito.arquivo = destino;
    return feito;
}

ResultadoCopia ServicoCopiaSeguranca::restaurar(const QString &copia) const
{
    if (programaPrincipalAberto())
        return recusa(msg::ProgramaPrincipalAberto);
    if (!QFileInfo(copia).isFile() || !QFileInfo(copia).isReadable())
        return recusa(msg::DispositivoNaoPronto, QDir::toNativeSeparators(copia));
    if (!ProgramaExecutavel(m_gbak))
        return recusa(msg::GbakNaoEncontrado);
    // The files are swapped here: a server's database must be a file of this machine.
    if (m_banco.remoto() && (!servidorLocal(m_banco.servidor) || !QFileInfo(QFileInfo(m_banco.arquivo).absolutePath()).isDir()))
        return recusa(msg::RestauracaoNoServidor, m_banco.servidor + QLatin1Char(':') + m_banco.arquivo);

    const QString vivo = m_banco.arquivo;
    const bool existe = QFileInfo::exists(vivo);
    TravaBanco trava(vivo);
    if (existe && !trava.adquirir()) {
        ResultadoCopia r = recusa(0);
        r.textoCaixa = TextoBancoEmUso();
        return r;
    }
    if (!pastaGravavel(QFileInfo(vivo).absolutePath()) || !QDir().mkpath(m_pasta + QStringLiteral("tmp")))
        return recusa(msg::DispositivoNaoPronto, QDir::toNativeSeparators(QFileInfo(vivo).absolutePath()));

    const QString novo = arquivoRestauracao();
    if (QFileInfo::exists(novo) && !QFile::remove(novo))
        return falha(msg::RestauracaoNaoSubstituiu, QDir::toNativeSeparators(novo));

    ParametrosConexao alvo = m_banco;
    alvo.arquivo = novo;
    const QStringList argumentos{QStringLiteral("-c"), QStringLiteral("-v"), copia, BancoParaGbak(alvo)};
    const ResultadoGbak r = ExecutorGbak(m_gbak).executar(argumentos, m_banco.usuario, m_banco.senha);
    if (!r.sucesso() || QFileInfo(novo).size() <= 0) {
        // asked while the partial database still holds its space
        const QString motivo = r.iniciou ? semEspaco(QFileInfo(novo).absolutePath()) : QString();
        QFile::remove(novo);
        if (!motivo.isEmpty()) {
            // gbak's own account (in English) is kept for whoever looks
            // into it, not shown.
            const QString log = logRestauracao();
            if (QDir().mkpath(QFileInfo(log).absolutePath())) {
                QFile::remove(log);
                guardarNoLog(log, r.ultimasLinhas);
            }
            return falha(msg::RestauracaoSemEspaco, TextoArquivoEMotivo(novo, motivo));
        }
        return falha(msg::RestauracaoFalhou, linhas(r.ultimasLinhas));
    }

    QString erro;
    QString seguranca;
    if (existe) {
        seguranca = copiaDeSeguranca(agora());
        if (!mover(vivo, seguranca, erro)) {
            QFile::remove(novo);
            return falha(msg::RestauracaoNaoSubstituiu, erro);
        }
    }
    if (!mover(novo, vivo, erro)) {
        QString volta;
        if (existe && !mover(seguranca, vivo, volta))
            erro += QLatin1Char('\n') + volta;
        QFile::remove(novo);
        return falha(msg::RestauracaoNaoSubstituiu, erro);
    }
    trava.liberar();

    ResultadoCopia feito;
    feito.desfecho = ResultadoCopia::Feito;
    feito.mensagem = msg::RestauracaoFeita;
    feito.arquivo = seguranca;
    return feito;
}

} // namespace bovanta::herdsafe
