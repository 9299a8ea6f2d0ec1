/*
 * Main window of the backup program. Call iniciar before use: it loads the settings, sets the
 * captions, creates the backup service, connects when the database exists and loads the log. Each
 * activation queues verificarAoAtivar, which ends the program while the main program is open and
 * otherwise searches for gbak at most once per run. That search can replace the service. Backup
 * and restore both pass through comBotoesDesligados and executarCopia: the buttons are off, the
 * window's own connection is closed while the dialog runs, then it reconnects and the log is
 * refreshed. The connection, the service and four flags are the state these steps share.
 */
#include "maintenance/herdsafe/tfmcopseg.h"

#include "maintenance/herdsafe/apoiojanela.h"
#include "core/base/gravacaoarquivo.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "maintenance/herdsafe/textoscopia.h"
#include "maintenance/herdsafe/tfmcopseg_backup.h"
#include "maintenance/herdsafe/tfmcopseg_restore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace bovanta::herdsafe {

// A trailing '/' is added so that later paths can be built by plain concatenation, e.g.
// "C:/Bovanta" becomes "C:/Bovanta/". m_registro is built from m_pasta, which works because
// m_pasta is declared first. The UUID gives each window its own named Qt SQL connection.
TfmCOPSEG::TfmCOPSEG(const QString &pastaPrograma, QWidget *pai)
    : QWidget(pai)
    , m_pasta(pastaPrograma.endsWith(QLatin1Char('/')) ? pastaPrograma : pastaPrograma + QLatin1Char('/'))
    , m_registro(RegistroCopias::arquivoPadrao(m_pasta))
    , m_nomeConexao(QStringLiteral("herdsafe-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    setObjectName(QStringLiteral("fmCOPSEG"));

    pnCAD = new QFrame(this);
    pnCAD->setObjectName(QStringLiteral("pnCAD"));
    lbLOG = Rotulo(pnCAD, "lbLOG");
    mmLOG = new QPlainTextEdit(pnCAD);
    mmLOG->setObjectName(QStringLiteral("mmLOG"));
    mmLOG->setReadOnly(true);
    lbLOG->setBuddy(mmLOG);
    auto *cad = new QVBoxLayout(pnCAD);
    cad->addWidget(lbLOG);
    cad->addWidget(mmLOG, 1);

    pnPROC = new QFrame(this);
    pnPROC->setObjectName(QStringLiteral("pnPROC"));
    pnPROC->setFrameShape(QFrame::StyledPanel);
    lbPC1 = Rotulo(pnPROC, "lbPC1");
    lbPC2 = Rotulo(pnPROC, "lbPC2");
    lbPC3 = Rotulo(pnPROC, "lbPC3");
    // edFILE shows the name of the tool being searched for; edPATH and edRES are filled by the
    // search in verificarAoAtivar.
    edFILE = CaixaLeitura(pnPROC, lbPC1, "edFILE", QString::fromLatin1(NomeGbak));
    edPATH = CaixaLeitura(pnPROC, lbPC2, "edPATH");
    edRES = CaixaLeitura(pnPROC, lbPC3, "edRES");
    auto *proc = new QGridLayout(pnPROC);
    const std::pair<QLabel *, QLineEdit *> linhas[] = {{lbPC1, edFILE}, {lbPC2, edPATH}, {lbPC3, edRES}};
    int n = 0;
    for (const auto &[rotulo, edicao] : linhas) {
        proc->addWidget(rotulo, n, 0);
        proc->addWidget(edicao, n, 1);
        ++n;
    }
    // The search panel stays hidden except while gbak is being searched for.
    pnPROC->setVisible(false);

    pnFUN = new QFrame(this);
    pnFUN->setObjectName(QStringLiteral("pnFUN"));
    // Captions are left empty here; iniciar fills them from the text table.
    btCOP = BotaoFuncao(pnFUN, "btCOP", QString());
    btRES = BotaoFuncao(pnFUN, "btRES", QString());
    btFEC = BotaoFuncao(pnFUN, "btFEC", QString());
    auto *fun = new QHBoxLayout(pnFUN);
    fun->addWidget(btCOP);
    fun->addWidget(btRES);
    fun->addStretch();
    fun->addWidget(btFEC);

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(pnCAD, 1);
    coluna->addWidget(pnPROC);
    coluna->addWidget(pnFUN);
    resize(720, 480);

    LigarBotoesFuncao(this, {btCOP, [this] { backup(); }}, {btRES, [this] { restaurar(); }},
                      {btFEC, [this] { close(); }});
}

// The m_banco handle is dropped before removeDatabase, because Qt warns about a connection that is
// still in use when a QSqlDatabase copy is alive.
TfmCOPSEG::~TfmCOPSEG()
{
    desconectar();
    m_banco = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_nomeConexao);
}

bool TfmCOPSEG::iniciar()
{
    // This program keeps no typed values nor reconnects at its next action,
    // as the main program's message for a lost connection says.
    DefinirMensagemConexaoPerdida(msg::ConexaoPerdida);
    m_config = CarregarConfiguracoesCopia(m_pasta);
    setWindowTitle(QStringLiteral("BOVANTA - ") + TextoIdiomaCopia(494));
    btCOP->setText(TextoIdiomaCopia(495));
    btRES->setText(TextoIdiomaCopia(496));
    btFEC->setText(TextoIdiomaCopia(102));
    lbLOG->setText(TextoIdiomaCopia(498));
    lbPC1->setText(TextoIdiomaCopia(594));
    lbPC2->setText(TextoIdiomaCopia(595));
    lbPC3->setText(TextoIdiomaCopia(596));
    Colorir(pnFUN, CorFuncoes);
    Colorir(pnCAD, CorPainelSuperior);

    m_servico = std::make_unique<ServicoCopiaSeguranca>(m_pasta, LerParametrosConexao(m_pasta), m_config.gbak);
    // bancoExiste reads m_servico, so it can only run after the service is created.
    if (!bancoExiste()) {
        // nothing to connect to yet: a restore can bring the database back
        btCOP->setEnabled(false);
    } else {
        // On failure conectar has already logged and shown the error, and the log is not loaded.
        if (!conectar())
            return false;
        btCOP->setEnabled(true);
    }

    m_registro.carregar();
    mmLOG->setPlainText(m_registro.texto());
    return true;
}

bool TfmCOPSEG::bancoExiste() const
{
    // A remote database cannot be checked on disk, so it counts as existing.
    return m_servico->banco().remoto() || QFileInfo::exists(m_servico->banco().arquivo);
}

bool TfmCOPSEG::conectar()
{
    // The connection is registered once and reused for every reconnect after a dialog.
    if (!m_banco.isValid())
        m_banco = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_nomeConexao);
    QString erro;
    if (ConectarBanco(m_banco, m_pasta, &erro))
        return true;
    registrarErroBD(erro);
    MostrarErro(erro);
    return false;
}

void TfmCOPSEG::desconectar()
{
    if (m_banco.isValid() && m_banco.isOpen())
        m_banco.close();
}

void TfmCOPSEG::registrarErroBD(const QString &texto)
{
    // one file per failing component, as the database errors of this program
    // have always been kept
    const QString arquivo = m_pasta + QStringLiteral("logs/errorlog_cnBD_CopiaSeguranca.log");
    QDir().mkpath(m_pasta + QStringLiteral("logs"));
    GravarArquivo(arquivo, QStringLiteral("ErrorMessage\n%1\n").arg(texto).toUtf8(), nullptr,
                  PermissoesDadosFazenda);
}

void TfmCOPSEG::habilitarBotoes(bool habilitar)
{
    // Backup needs gbak and an existing database. Restore needs only gbak, because it can create
    // the database.
    btCOP->setEnabled(habilitar && m_gbakDisponivel && bancoExiste());
    btRES->setEnabled(habilitar && m_gbakDisponivel);
    btFEC->setEnabled(habilitar);
}

void TfmCOPSEG::terminar()
{
    m_encerrado = true;
    emit encerrar();
    close();
}

void TfmCOPSEG::verificarAoAtivar()
{
    // Message boxes and processEvents can change activation and fire a queued check while one is
    // running; the flag stops that re-entry.
    if (m_verificando || m_encerrado)
        return;
    m_verificando = true;
    const auto fim = qScopeGuard([this] { m_verificando = false; });

    if (m_servico && m_servico->programaPrincipalAberto()) {
        MostrarMensagem(false, msg::ProgramaPrincipalAberto);
        terminar();
        return;
    }
    // After one failed search m_procurouGbak stays true, so later activations do not search again.
    if (ProgramaExecutavel(m_config.gbak) || m_procurouGbak)
        return;

    m_procurouGbak = true;
    btCOP->setEnabled(false);
    btRES->setEnabled(false);
    MostrarMensagem(false, msg::GbakNaoEncontradoProcurar);
    pnPROC->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int passo = 0;
    // The callback runs once for each folder visited. On calls 50, 100, 150 and so on it processes
    // non-input events so that edPATH and edRES repaint.
    const QString achado = LocalizarGbak(busca, [this, &passo](const QString &raiz, const QString &pasta) {
        edPATH->setText(QDir::toNativeSeparators(raiz));
        edRES->setText(QDir::toNativeSeparators(pasta));
        if (++passo % 50 == 0)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    pnPROC->setVisible(false);

    if (achado.isEmpty()) {
        // With m_gbakDisponivel false, habilitarBotoes keeps backup and restore off.
        m_gbakDisponivel = false;
        habilitarBotoes(true);
        MostrarMensagem(false, msg::GbakNaoEncontrado);
        return;
    }
    m_config.gbak = achado;
    GravarCaminhoGbak(m_pasta, achado);
    // The old service's database parameters are read before the reset, so the new service keeps
    // them and only the gbak path changes.
    m_servico = std::make_unique<ServicoCopiaSeguranca>(m_pasta, m_servico->banco(), achado);
    m_gbakDisponivel = true;
    habilitarBotoes(true);
}

void TfmCOPSEG::backup()
{
    comBotoesDesligados([this] {
        // The dialog lives on the stack for the whole call. executarCopia holds a reference to its
        // result, which the dialog fills while it runs.
        TfmCOPSEG_BACKUP dialogo(*m_servico, this);
        // The entry is built only after a completed copy, from the folder and name the dialog
        // holds at that point.
        executarCopia(dialogo, dialogo.resultado(),
                      [&] { return RegistroCopias::entradaBackup(agora(), dialogo.pasta(), dialogo.nome()); });
    });
}

void TfmCOPSEG::restaurar()
{
    comBotoesDesligados([this] {
        TfmCOPSEG_RESTORE dialogo(*m_servico, this);
        executarCopia(dialogo, dialogo.resultado(), [&] {
            return RegistroCopias::entradaRestauracao(agora(), dialogo.copia(), dialogo.dataCopia());
        });
    });
}

void TfmCOPSEG::comBotoesDesligados(const std::function<void()> &passo)
{
    if (!m_servico)
        return;
    habilitarBotoes(false);
    // The guard turns the buttons back on whatever happens in passo, and habilitarBotoes still
    // applies the gbak and database conditions.
    const auto fim = qScopeGuard([this] { habilitarBotoes(true); });
    passo();
}

void TfmCOPSEG::executarCopia(QDialog &dialogo, const ResultadoCopia &resultado,
                              const std::function<QStringList()> &entrada)
{
    // gbak and this program must not both hold the database: the embedded
    // engine opens a database file for one process at a time
    desconectar();
    const int r = executarDialogo(dialogo);
    // Reconnects only if the database exists now; a restore may have just created it.
    if (bancoExiste())
        conectar();
    // A running main program ends this one even when the dialog was rejected.
    if (resultado.mensagem == msg::ProgramaPrincipalAberto) {
        terminar();
        return;
    }
    if (r == QDialog::Accepted && resultado.feito()) {
        // If the log cannot be written, the message shows the log file path on a new line; the
        // memo is refreshed anyway.
        if (!m_registro.adicionarNoTopo(entrada()))
            MostrarMensagem(false, msg::DispositivoNaoPronto, QLatin1Char('\n') + m_registro.arquivo());
        mmLOG->setPlainText(m_registro.texto());
    }
}

void TfmCOPSEG::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    // The zero-delay timer runs the check after this event has finished, not inside changeEvent.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow() && !m_verificando)
        QTimer::singleShot(0, this, &TfmCOPSEG::verificarAoAtivar);
}

void TfmCOPSEG::closeEvent(QCloseEvent *evento)
{
    // The destructor calls desconectar again, which does nothing once the connection is closed.
    desconectar();
    QWidget::closeEvent(evento);
}

} // namespace bovanta::herdsafe
