#pragma once
// The backup program's main window: backup (F1), restore (F2), close
// (Ctrl+F), the log of what was done, and the search for gbak.
#include "maintenance/herdsafe/configcopia.h"
#include "maintenance/herdsafe/copiaseguranca.h"
#include "maintenance/herdsafe/ferramentagbak.h"
#include "maintenance/herdsafe/registrocopias.h"

#include <QSqlDatabase>
#include <QWidget>
#include <functional>
#include <memory>
#include "core/base/classesqt.h"

namespace bovanta::herdsafe {

class TfmCOPSEG : public QWidget
{
    Q_OBJECT
public:
    explicit TfmCOPSEG(const QString &pastaPrograma, QWidget *pai = nullptr);
    ~TfmCOPSEG() override;

    // Settings, captions and colours, the database connection and the log.
    // False when the program cannot go on (the connection failed: the error
    // was logged and shown). A database file that does not exist yet is no
    // reason to stop: only the backup is unavailable, a restore can make it.
    bool iniciar();

    // What runs each time the window becomes active: message 127 and the end
    // of the program while the main program runs; otherwise, when gbak is not
    // where the settings say, message 185 and a search (once per run), whose
    // result is written back to the settings; message 903 when none is found
    // (backup and restore then stay unavailable).
    void verificarAoAtivar();

    // F1 and F2: the backup and restore dialogs, each over the main window
    // with its buttons disabled; a done operation goes on top of the log.
    void backup();
    void restaurar();

    // Shows the dialogs; tests answer them.
    std::function<int(QDialog &)> executarDialogo = [](QDialog &d) { return d.exec(); };
    // Where gbak is searched for.
    BuscaGbak busca;
    // The clock of the log entries.
    std::function<QDateTime()> agora = [] { return QDateTime::currentDateTime(); };

    const ConfiguracoesCopia &configuracoes() const { return m_config; }
    const RegistroCopias &registro() const { return m_registro; }
    ServicoCopiaSeguranca *servico() const { return m_servico.get(); }
    QSqlDatabase cnBD() const { return m_banco; }
    bool encerrado() const { return m_encerrado; }

    QFrame *pnCAD;
    QLabel *lbLOG;
    QPlainTextEdit *mmLOG;
    QFrame *pnPROC;
    QLabel *lbPC1;
    QLabel *lbPC2;
    QLabel *lbPC3;
    QLineEdit *edFILE;
    QLineEdit *edPATH;
    QLineEdit *edRES;
    QFrame *pnFUN;
    QPushButton *btCOP;
    QPushButton *btRES;
    QPushButton *btFEC;

signals:
    // The program is to end (main program running).
    void encerrar();

protected:
    void changeEvent(QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    bool conectar();
    void desconectar();
    void registrarErroBD(const QString &texto);
    void habilitarBotoes(bool habilitar);
    // With a database service: `passo` runs with the function buttons off.
    void comBotoesDesligados(const std::function<void()> &passo);
    void terminar();
    bool bancoExiste() const;
    // Runs a copy dialog with the database released and connects again
    // afterwards; the main program found running ends this one, and a done
    // operation puts its log entry (entrada) on top of the log.
    void executarCopia(QDialog &dialogo, const ResultadoCopia &resultado,
                       const std::function<QStringList()> &entrada);

    QString m_pasta;
    ConfiguracoesCopia m_config;
    RegistroCopias m_registro;
    std::unique_ptr<ServicoCopiaSeguranca> m_servico;
    QString m_nomeConexao;
    QSqlDatabase m_banco;
    bool m_verificando = false;
    bool m_procurouGbak = false;
    bool m_gbakDisponivel = true;
    bool m_encerrado = false;
};

} // namespace bovanta::herdsafe
