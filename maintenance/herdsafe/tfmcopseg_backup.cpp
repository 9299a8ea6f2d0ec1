/*
 * Backup dialog: it asks for a folder, which starts at the service's default, and a file name,
 * which is reset to today's default name. It then runs the backup through the service it was
 * given. escolherPasta opens the folder picker, and iniciar checks the name, runs the backup and
 * keeps the result that the main window reads after the dialog closes.
 */
#include "maintenance/herdsafe/tfmcopseg_backup.h"

#include "maintenance/herdsafe/apoiojanela.h"
#include "core/base/variaveis.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "maintenance/herdsafe/nomecopia.h"
#include "maintenance/herdsafe/textoscopia.h"
#include "maintenance/herdsafe/tfmcopseg_local.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace bovanta::herdsafe {

TfmCOPSEG_BACKUP::TfmCOPSEG_BACKUP(const ServicoCopiaSeguranca &servico, QWidget *pai)
    : QDialog(pai), m_servico(servico)
{
    setObjectName(QStringLiteral("fmCOPSEG_BACKUP"));
    setWindowTitle(TextoIdiomaCopia(494));

    lbPATH = Rotulo(this, "lbPATH", TextoIdiomaCopia(503));
    // The folder is shown with native separators; pasta() turns them back into '/' before the
    // service gets it.
    edLOCAL = CaixaLeitura(this, lbPATH, "edLOCAL", QDir::toNativeSeparators(servico.pastaPadraoBackups()));
    lbNOME = Rotulo(this, "lbNOME", TextoIdiomaCopia(499));
    edNOME = new QLineEdit(this);
    edNOME->setObjectName(QStringLiteral("edNOME"));
    // The length limit and validator only restrict typing; RecusaNomeCopia still checks the whole
    // name in iniciar.
    edNOME->setMaxLength(TamanhoMaximoNome);
    edNOME->setValidator(new ValidadorNomeCopia(edNOME));
    lbNOME->setBuddy(edNOME);

    auto *funcoes = new QWidget(this);
    funcoes->setObjectName(QStringLiteral("pnFUN"));
    auto *linha = new QHBoxLayout(funcoes);
    btPATH = BotaoFuncao(funcoes, "btPATH", TextoIdiomaCopia(500));
    btINI = BotaoFuncao(funcoes, "btINI", TextoIdiomaCopia(501));
    btFEC = BotaoFuncao(funcoes, "btFEC", TextoIdiomaCopia(102));
    linha->addWidget(btPATH);
    linha->addWidget(btINI);
    linha->addWidget(btFEC);
    Colorir(funcoes, CorFuncoes);

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(lbPATH);
    coluna->addWidget(edLOCAL);
    coluna->addWidget(lbNOME);
    coluna->addWidget(edNOME);
    coluna->addStretch();
    coluna->addWidget(funcoes);
    resize(560, 200);

    LigarBotoesFuncao(this, {btPATH, [this] { escolherPasta(); }}, {btINI, [this] { iniciar(); }},
                      {btFEC, [this] { reject(); }});
    // Called here and again on every show, so name() has a value even if the dialog is never
    // shown, and a reshown dialog offers today's name.
    preparar();
}

void TfmCOPSEG_BACKUP::showEvent(QShowEvent *evento)
{
    preparar();
    QDialog::showEvent(evento);
}

void TfmCOPSEG_BACKUP::preparar()
{
    edNOME->setText(NomePadraoCopia(hoje()));
}

QString TfmCOPSEG_BACKUP::pasta() const
{
    return QDir::fromNativeSeparators(edLOCAL->text());
}

QString TfmCOPSEG_BACKUP::nome() const
{
    return edNOME->text();
}

void TfmCOPSEG_BACKUP::escolherPasta()
{
    TfmCOPSEG_LOCAL local(pasta(), this);
    // Cancelling, or OK with an empty folder, keeps the current folder.
    if (executarDialogo(local) == QDialog::Accepted && !local.pasta().isEmpty())
        edLOCAL->setText(QDir::toNativeSeparators(local.pasta()));
}

void TfmCOPSEG_BACKUP::iniciar()
{
    // A nonzero value is the message to show and zero means the name is accepted. Focus moves to
    // the name only when it is empty.
    if (const unsigned recusa = RecusaNomeCopia(pasta(), nome())) {
        MostrarMensagem(false, recusa);
        if (recusa == MensagemNomeVazio)
            edNOME->setFocus();
        return;
    }
    // The result is kept in m_resultado for resultado().
    m_resultado = ExecutarPassoCopia(btINI, [this] { return m_servico.backup(pasta(), nome()); });
    MostrarMensagemCopia(m_resultado);
    // A completed backup closes with OK. A running main program or a missing gbak closes with
    // cancel, since retrying cannot help. Any other failure leaves the dialog open for another
    // try.
    if (m_resultado.feito())
        accept();
    else if (m_resultado.mensagem == msg::ProgramaPrincipalAberto || m_resultado.mensagem == msg::GbakNaoEncontrado)
        reject();
}

} // namespace bovanta::herdsafe
