/*
 * Runs the farm database upgrade once from a small window. The constructor reads update.ini of the
 * program folder, shows the version it names and the instructions, and leaves OK disabled. iniciar
 * runs the upgrade steps, showing progress in the memo. It then installs the shutdown signals
 * again and writes the server address when update.ini gives one. Last it enables OK and shows
 * either the finished text (with any contradictory captions and the log that lists them) or the
 * failure and its reason.
 */
#include "maintenance/herdlift/tfmupdate.h"

#include "core/base/gravacaoarquivo.h"
#include "core/dados/errobd.h"
#include "core/inicio/sinaisencerramento.h"
#include "maintenance/herdlift/legendascontraditorias.h"
#include "core/base/textos.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta::herdlift {

// The memo's text from construction until iniciar replaces it with progress and the outcome.
QString TextoInstrucoes()
{
    return QStringLiteral("Instruções\n"
                          "1) Necessário finalizar o BOVANTA antes de prosseguir\n"
                          "2) Clique em iniciar para que as atualizações sejam concluídas\n"
                          "\n"
                          "Instrucciones \n"
                          "1) Debe terminar antes de continuar la BOVANTA \n"
                          "2) Haga clic para iniciar la actualización se han completado");
}

QString TextoFinalizado()
{
    return QStringLiteral("Finalizado com sucesso, clique em OK\n"
                          "\n"
                          "Se ha completado correctamente, haga clic en OK");
}

namespace {

// Heading first, then where it stopped: no connection, or the numbered step that failed. A
// connected run with step 0 adds no such line, and the error text follows directly.
QString textoFalha(const ResultadoAtualizacao &r)
{
    QString texto = QStringLiteral("A atualização NÃO foi concluída, clique em OK\n"
                                   "\n"
                                   "La actualización NO se ha completado, haga clic en OK\n"
                                   "\n");
    if (!r.conectou)
        texto += QStringLiteral("Sem conexão com o banco de dados / Sin conexión con la base de datos:\n");
    else if (r.passoFalho != 0)
        texto += QStringLiteral("Passo / Paso %1:\n").arg(r.passoFalho);
    // otherwise the end check: the text names what the farm lacks of the template
    return texto + r.erro;
}

} // namespace

TfmUPDATE::TfmUPDATE(const QString &pastaPrograma, SinaisEncerramento *sinais, QWidget *pai)
    : QDialog(pai), m_pasta(pastaPrograma), m_sinais(sinais), m_update(LerArquivoUpdate(pastaPrograma))
{
    // The upgrade stops at a lost connection: its own message says so.
    DefinirMensagemConexaoPerdida(MensagemAtualizacaoInterrompida);
    setObjectName(QStringLiteral("fmUPDATE"));
    setWindowTitle(QStringLiteral("Pradelinko - Update BOVANTA"));

    auto *funcoes = new QWidget(this);
    funcoes->setObjectName(QStringLiteral("pnFUN"));
    btINI = new QPushButton(QStringLiteral("Iniciar"), funcoes);
    btINI->setObjectName(QStringLiteral("btINI"));
    btPRO = new QPushButton(QStringLiteral("OK"), funcoes);
    btPRO->setObjectName(QStringLiteral("btPRO"));
    // Enabled only at the end of iniciar, so the window cannot be accepted before the upgrade has
    // run.
    btPRO->setEnabled(false);
    labeVersao = new QLabel(QStringLiteral("BOVANTA X.X.X"), funcoes);
    labeVersao->setObjectName(QStringLiteral("labeVersao"));
    // An empty version in update.ini keeps the "X.X.X" placeholder.
    if (!m_update.versao.isEmpty())
        labeVersao->setText(QStringLiteral("BOVANTA ") + m_update.versao);
    auto *linha = new QHBoxLayout(funcoes);
    linha->addWidget(labeVersao);
    linha->addStretch();
    linha->addWidget(btINI);
    linha->addWidget(btPRO);

    mmMSG = new QPlainTextEdit(TextoInstrucoes(), this);
    mmMSG->setObjectName(QStringLiteral("mmMSG"));
    mmMSG->setReadOnly(true);

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(mmMSG, 1);
    coluna->addWidget(funcoes);
    setFixedSize(520, 300);

    connect(btINI, &QPushButton::clicked, this, &TfmUPDATE::iniciar);
    connect(btPRO, &QPushButton::clicked, this, &QDialog::accept);
    // Without sinais, no signal closes the window.
    if (m_sinais)
        connect(m_sinais, &SinaisEncerramento::encerrar, this, &QDialog::reject);
}

void TfmUPDATE::iniciar()
{
    // Never enabled again, so each window runs the upgrade at most once.
    btINI->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // With 12 steps, step 3 shows "3 / 12". processEvents repaints the memo between steps, but
    // clicks and keys are left unhandled until the run returns.
    m_resultado = AtualizarEsquema(m_pasta, m_update.br(), [this](int passo) {
        mmMSG->setPlainText(QStringLiteral("%1 / %2").arg(passo).arg(PassosAtualizacao().size()));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    // The engine loaded by the connection has put its own handlers in place.
    if (m_sinais)
        m_sinais->reinstalar();

    // The address is written after the steps, as it always was, unless a
    // step failed or the farm did not come out as the template.
    QString erroEndereco;
    // The address is written when the connection was never made, or when every step was done and
    // the end check passed. A connected run that did not conclude skips it. A failed write turns
    // the result into a failure and replaces its error with the write's reason.
    if ((!m_resultado.conectou || m_resultado.concluido) && !m_update.enderecoServidor.isEmpty()
        && !GravarEnderecoServidor(m_pasta, m_update.enderecoServidor, &erroEndereco)) {
        m_resultado.concluido = false;
        m_resultado.erro = erroEndereco;
    }
    btPRO->setEnabled(true);
    if (m_resultado.sucesso()) {
        if (m_resultado.legendasContraditorias.isEmpty()) {
            mmMSG->setPlainText(TextoFinalizado());
            return;
        }
        // Captions the farm wrote that contradict their card: listed, never
        // guessed at, on screen and in the upgrade's log.
        const QString lista = TextoLegendasContraditorias(m_resultado.legendasContraditorias);
        QString texto = TextoFinalizado() + QStringLiteral("\n\n") + lista;
        // The log goes to logs under the program folder, named from the current time by
        // ArquivoLogAtualizacao.
        QDir(m_pasta).mkpath(QStringLiteral("logs"));
        const QString log = QDir(m_pasta).absoluteFilePath(ArquivoLogAtualizacao(QDateTime::currentDateTime()));
        QString motivo;
        // A log that cannot be written still leaves the upgrade reported as finished; only the
        // file and reason are added to the text.
        if (!GravarArquivo(log, lista.toUtf8() + "\n", &motivo, PermissoesDadosFazenda))
            texto += QStringLiteral("\n\nO registro não pôde ser gravado / No se pudo grabar el registro: ") +
                     TextoArquivoEMotivo(log, motivo);
        else
            texto += QStringLiteral("\n\n") + QDir::toNativeSeparators(log);
        mmMSG->setPlainText(texto);
        return;
    }
    // The memo gets the full failure text, while the error box shows only the reason.
    mmMSG->setPlainText(TextoVisivel(textoFalha(m_resultado)));
    MostrarErro(m_resultado.erro);
}

} // namespace bovanta::herdlift
