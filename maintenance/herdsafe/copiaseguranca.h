#pragma once
// Backup and restore of the farm database through gbak, without any window.
//
// A backup is done only when gbak ends with status 0; a failed run leaves no
// half-written backup file behind. A restore never touches the live database
// before it has a good one: gbak restores into a new file beside it, and only
// when that succeeded is the live file moved to the safety copy in tmp/ and
// the new file put in its place. While the restore runs the live file is
// locked against every engine, and a restore is refused while anyone has the
// database open.
#include "core/dados/conexao.h"
#include "maintenance/herdsafe/ferramentagbak.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace bovanta::herdsafe {

// Messages of the backup program.
namespace msg {
inline constexpr unsigned DispositivoNaoPronto = 30;    // folder or drive not reachable
inline constexpr unsigned BackupFeito = 121;
inline constexpr unsigned ConfirmarRestauracao = 123;   // yes/no
inline constexpr unsigned RestauracaoFeita = 124;
inline constexpr unsigned ProgramaPrincipalAberto = 127;
inline constexpr unsigned GbakNaoEncontradoProcurar = 185;
inline constexpr unsigned BackupFalhou = 901;           // + gbak's last lines
inline constexpr unsigned RestauracaoFalhou = 902;      // + gbak's last lines
inline constexpr unsigned GbakNaoEncontrado = 903;
inline constexpr unsigned RestauracaoNoServidor = 904;  // the file is on another machine
inline constexpr unsigned RestauracaoNaoSubstituiu = 905;  // + the reason
inline constexpr unsigned BackupSemEspaco = 996;        // + the file and the system's reason
inline constexpr unsigned RestauracaoSemEspaco = 1042;  // + the file and the system's reason
inline constexpr unsigned ConexaoPerdida = 1086;        // the program's own word for a lost connection
inline constexpr unsigned BackupSemServidor = 1087;     // the server lost while gbak ran
} // namespace msg

// The name the main program's running mark carries in the program folder.
inline constexpr const char *ProgramaPrincipal = "Bovanta";

// What an operation came to. `mensagem` is the numbered message to show
// (with `extra` appended), or 0 when `textoCaixa` is to be shown in the error
// box instead.
struct ResultadoCopia
{
    enum Desfecho { Feito, Recusado, Falhou };
    Desfecho desfecho = Falhou;
    unsigned mensagem = 0;
    QString extra;
    QString textoCaixa;
    QString arquivo;  // the backup file written, or the safety copy of a restore

    bool feito() const { return desfecho == Feito; }
};

// The box shown when the database is in use at a restore, in the language of Pais.
QString TextoBancoEmUso();

class ServicoCopiaSeguranca
{
public:
    ServicoCopiaSeguranca(QString pastaPrograma, ParametrosConexao banco, QString gbak);

    // The clock of the names of the safety copies (tests set it).
    std::function<QDateTime()> agora = [] { return QDateTime::currentDateTime(); };

    const ParametrosConexao &banco() const { return m_banco; }
    const QString &gbak() const { return m_gbak; }

    // The default folder of backups: BACKUP in the program folder.
    QString pastaPadraoBackups() const;
    // gbak's log of a backup: logs/backup_<name>.log.
    QString logBackup(const QString &nome) const;
    // gbak's last lines of a restore that failed on a full disk:
    // logs/restauracao.log.
    QString logRestauracao() const;
    // The safety copy of a restore: tmp/BOVANTA_<YYMMDDHHMM>.fdb, or with
    // "_2", "_3", ... before ".fdb" when that name is taken.
    QString copiaDeSeguranca(const QDateTime &quando) const;
    // The file gbak restores into, beside the live database.
    QString arquivoRestauracao() const;

    // Whether the main program runs from the program folder.
    bool programaPrincipalAberto() const;

    // Backs the database up to <pasta>/<nome>.fbk.
    // Refusals: 126, 125 (name), 127 (main program), 30 (folder not
    // reachable), 903 (no gbak). Failure: 996 with the file and the
    // system's reason when the backup's folder takes no more data (a full
    // disk, a size limit; gbak's own words stay in its log), otherwise 901
    // with gbak's last lines.
    ResultadoCopia backup(const QString &pasta, const QString &nome) const;

    // Restores the database from a backup file.
    // Refusals: 127, 30 (file unreadable), 903, 904 (server on another
    // machine), the in-use box. Failure: 1042 with the restored file and the
    // system's reason when the database's folder takes no more data (a full
    // disk, a size limit; gbak's own words go to logRestauracao()), otherwise
    // 902 with gbak's last lines; 905 when the files could not be swapped
    // (the live file is put back). The live database is never touched by a
    // failure.
    ResultadoCopia restaurar(const QString &copia) const;

private:
    QString m_pasta;
    ParametrosConexao m_banco;
    QString m_gbak;
};

} // namespace bovanta::herdsafe
