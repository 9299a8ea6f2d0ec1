/*
 * Asks a user for the current password and a new one. preparar sets the employee id, the login
 * shown and an optional pending password, and empties both fields. confirmar checks the current
 * password against the pending one when there is one, otherwise against the stored one through
 * ServicoFuncionarios. It accepts only when the new password is not empty, and the caller then
 * reads novaSenha.
 */
#include "core/janelas/tfmtrocasenha.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/janelas/widgetsjanela.h"
#include "core/janelas/desktop.h"
#include "core/janelas/teclas.h"
#include "core/regras/funcionarios.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

TfmTROCA_SENHA::TfmTROCA_SENHA(QSqlDatabase banco, QWidget *pai) : QDialog(pai), m_banco(std::move(banco))
{
    setObjectName(QStringLiteral("fmTROCA_SENHA"));
    setWindowTitle(TextoIdioma(427));
    auto *dados = new QWidget(this);
    auto *form = new QFormLayout(dados);
    edUSUARIO = CriarWidget<QLineEdit>(dados, "edUSUARIO");
    edUSUARIO->setReadOnly(true);
    edUSUARIO->setFocusPolicy(Qt::NoFocus);
    edSENHA_ATUAL = CriarWidget<QLineEdit>(dados, "edSENHA_ATUAL");
    edSENHA_NOVA = CriarWidget<QLineEdit>(dados, "edSENHA_NOVA");
    for (QLineEdit *e : {edSENHA_ATUAL, edSENHA_NOVA}) {
        e->setMaxLength(TamanhoMaximoSenhaFuncionario);
        e->setEchoMode(QLineEdit::Password);
    }
    form->addRow(TextoIdioma(183), edUSUARIO);
    form->addRow(TextoIdioma(428), edSENHA_ATUAL);
    form->addRow(TextoIdioma(429), edSENHA_NOVA);
    Colorir(dados, CorCadastro);

    std::tie(btOK, btCAN) = MontarDialogoF1F2(
        this, dados, {"btOK", TextoIdioma(152), [this] { confirmar(); }, "btCAN", TextoIdioma(3), [this] { reject(); }});
}

void TfmTROCA_SENHA::preparar(int idFuncionario, const QString &login, const QString &senhaPendente)
{
    m_id = idFuncionario;
    m_pendente = senhaPendente;
    edUSUARIO->setText(login);
    // Both fields are emptied, so a password typed for an earlier user does not stay in them.
    edSENHA_ATUAL->clear();
    edSENHA_NOVA->clear();
}

void TfmTROCA_SENHA::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    edSENHA_ATUAL->setFocus();
}

void TfmTROCA_SENHA::confirmar()
{
    const QString atual = edSENHA_ATUAL->text();
    // A non-empty pending password replaces the database check: the typed text must equal it
    // exactly.
    const bool confere = m_pendente.isEmpty() ? ServicoFuncionarios(m_banco).senhaConfere(m_id, atual)
                                              : atual == m_pendente;
    if (!confere) {
        Desktop().mostrarTexto(TextoSenhaAtualNaoConfere(Pais));
        edSENHA_ATUAL->setFocus();
        return;
    }
    // An empty new password would leave the user unable to log in.
    if (edSENHA_NOVA->text().isEmpty()) {
        edSENHA_NOVA->setFocus();
        return;
    }
    accept();
}

QString TfmTROCA_SENHA::novaSenha() const
{
    // After a cancel the caller gets an empty string, never the text typed.
    return result() == QDialog::Accepted ? edSENHA_NOVA->text() : QString();
}

} // namespace bovanta
