/*
 * Collects a new farm's name and its ADMIN password typed twice, and on F1 runs its checks in
 * order: an empty name, a name CaminhoNovaFazenda gives no path for, a name already taken, a
 * refused password, and then the user's yes, before CriarNovaFazenda makes the database. Each
 * refusal returns false with focus on the field to correct, so the dialog stays open. Only Criada
 * clears the passwords and accepts. The caller reads the result through nome(), which depends on
 * result().
 */
#include "core/janelas/tfmnovafazenda.h"

#include "core/base/variaveis.h"
#include "core/dados/senha.h"
#include "core/janelas/widgetsjanela.h"
#include "core/janelas/desktop.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "core/regras/novafazenda.h"
#include "core/base/textos.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

TfmNOVA_FAZENDA::TfmNOVA_FAZENDA(const QString &pastaPrograma, QWidget *pai)
    : QDialog(pai), m_pasta(pastaPrograma)
{
    setObjectName(QStringLiteral("fmNOVA_FAZENDA"));
    setWindowTitle(TextoIdioma(1439));
    QWidget *dados = PainelCadastro(this);
    auto *form = new QFormLayout(dados);
    edARQ = CriarWidget<QLineEdit>(dados, "edARQ");
    edARQ->setValidator(new ValidadorNomeFazenda(edARQ));
    form->addRow(TextoIdioma(1454), edARQ);
    // The template's ADMIN has no usable password: the new database gets its first one here.
    edSENHA = CriarWidget<QLineEdit>(dados, "edSENHA");
    edCONFIRMA = CriarWidget<QLineEdit>(dados, "edCONFIRMA");
    for (QLineEdit *e : {edSENHA, edCONFIRMA}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(TamanhoMaximoSenha);
    }
    form->addRow(TextoIdioma(1459), edSENHA);
    form->addRow(TextoIdioma(1460), edCONFIRMA);

    std::tie(btOK, btCAN) = MontarDialogoF1F2(this, dados,
                                              {"btOK", QStringLiteral("F1 - OK"), [this] { confirmar(); }, "btCAN",
                                               QStringLiteral("F2 - Cancelar"), [this] { cancelar(); }});
}

void TfmNOVA_FAZENDA::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    edARQ->setFocus();
}

bool TfmNOVA_FAZENDA::confirmar()
{
    const QString nome = edARQ->text();
    // An empty name stops the check with no message.
    if (nome.isEmpty())
        return false;
    // An empty path means the name is refused; no message is shown here, only focus back on the
    // name.
    if (CaminhoNovaFazenda(m_pasta, nome).isEmpty()) {
        edARQ->setFocus();
        return false;
    }
    // Checked before the password and the question, so a taken name is reported before anything
    // else is asked.
    if (NovaFazendaExiste(m_pasta, nome)) {
        MostrarMensagem(false, 106);
        edARQ->setFocus();
        return false;
    }
    // A non-zero value is the number of the message to show; zero means the password and its
    // confirmation are accepted.
    if (const unsigned recusa = RecusaSenhaNovaFazenda(edSENHA->text(), edCONFIRMA->text())) {
        MostrarMensagem(false, recusa);
        edSENHA->setFocus();
        return false;
    }
    // A new database file is made beside the one in use: asked first.
    if (MostrarMensagem(true, MensagemConfirmaNovaFazenda) != RespostaSim) {
        edARQ->setFocus();
        return false;
    }
    QString erro;
    // Each refusal CriarNovaFazenda can return gets the same message and focus as the early
    // checks; erro carries the detail shown for SenhaRecusada and ErroCopia.
    switch (CriarNovaFazenda(m_pasta, nome, edSENHA->text(), Pais, &erro)) {
    case ResultadoNovaFazenda::NomeVazio:
        return false;
    case ResultadoNovaFazenda::NomeInvalido:
        edARQ->setFocus();
        return false;
    case ResultadoNovaFazenda::JaExiste:
        MostrarMensagem(false, 106);
        edARQ->setFocus();
        return false;
    case ResultadoNovaFazenda::SenhaRecusada:
        Desktop().mostrarTexto(erro);
        edSENHA->setFocus();
        return false;
    case ResultadoNovaFazenda::ErroCopia:
        // The fixed text, and why (a full disk, a folder that cannot be written).
        Desktop().mostrarTexto(QString::fromLatin1(TextoErroCopiaFazenda)
                               + (erro.isEmpty() ? QString() : QLatin1Char('\n') + erro));
        return false;
    case ResultadoNovaFazenda::Criada:
        break;
    }
    // The password is in the new file as its hash only.
    edSENHA->clear();
    edCONFIRMA->clear();
    accept();
    return true;
}

void TfmNOVA_FAZENDA::cancelar()
{
    // All three fields are emptied, so no typed password stays in the widgets after the dialog
    // closes.
    edARQ->clear();
    edSENHA->clear();
    edCONFIRMA->clear();
    reject();
}

QString TfmNOVA_FAZENDA::nome() const
{
    // After a cancel or Escape, result() is not Accepted and an empty string comes back.
    return result() == QDialog::Accepted ? edARQ->text() : QString();
}

} // namespace bovanta
