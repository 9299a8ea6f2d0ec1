/*
 * Edits the network settings kept under the program folder: the server box, an address and a
 * folder. The fields are loaded when the window is built and again on every show. With the server
 * box checked, Save stays off until a test succeeds, and any later edit of either field turns it
 * off again; unchecked, Save is on and both fields are off. Save writes the settings and closes
 * with OK, or shows the error and stays open.
 */
#include "core/janelas/tfmnewcrede.h"

#include "core/base/erros.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"
#include "core/janelas/widgetsjanela.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "core/regras/rede.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bovanta {

TfmNEWcrede::TfmNEWcrede(const QString &pastaPrograma, QWidget *pai) : QDialog(pai), m_pasta(pastaPrograma)
{
    setObjectName(QStringLiteral("fmNEWcrede"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(TextoIdioma(432));

    QWidget *dados = PainelCadastro(this);
    auto *form = new QFormLayout(dados);
    form->addRow(new QLabel(TextoIdioma(436), dados));
    chServer = CriarWidget<QCheckBox>(dados, "chServer", TextoIdioma(936));
    chServer->setToolTip(TextoIdioma(1350));
    edIP1 = CriarWidget<QLineEdit>(dados, "edIP1");
    edIP1->setToolTip(QStringLiteral("Ex.: 192.168.0.10"));
    edIP1->setPlaceholderText(QStringLiteral("127.0.0.1"));
    edIP2 = CriarWidget<QLineEdit>(dados, "edIP2");
    edIP2->setToolTip(TextoIdioma(1440));
    form->addRow(chServer);
    form->addRow(TextoIdioma(433), edIP1);
    form->addRow(TextoIdioma(934), edIP2);
    auto *dica = new QLabel(TextoIdioma(935), dados);
    dica->setWordWrap(true);
    form->addRow(dica);

    btGRA = CriarWidget<QPushButton>(this, "btGRA", TextoIdioma(2));
    btCAN = CriarWidget<QPushButton>(this, "btCAN", TextoIdioma(3));
    btTES = CriarWidget<QPushButton>(this, "btTES", TextoIdioma(435));
    ColunaComFuncoes(this, dados, {btGRA, btCAN, btTES});

    // Toggling the box reruns AtualizarControlesRede, which also resets Save, so switching to the
    // server needs a new test.
    connect(chServer, &QCheckBox::clicked, this, &TfmNEWcrede::AtualizarControlesRede);
    // A location changed after its test has to be tested again.
    for (QLineEdit *e : {edIP1, edIP2})
        connect(e, &QLineEdit::textEdited, this, [this] { btGRA->setEnabled(!chServer->isChecked()); });
    connect(btTES, &QPushButton::clicked, this, [this] { TestarConexaoRede(); });
    connect(btGRA, &QPushButton::clicked, this, &TfmNEWcrede::GravarConfiguracaoRede);
    connect(btCAN, &QPushButton::clicked, this, &QDialog::reject);
    // F1 saves only while Save is enabled; F2 cancels.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        const auto gravar = [this] {
            if (btGRA->isEnabled())
                GravarConfiguracaoRede();
        };
        return TeclasF1F2(e, gravar, [this] { reject(); });
    });
    // Loads before the first show so every control starts in a consistent state.
    CarregarConfiguracaoRede();
}

void TfmNEWcrede::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Reloading on each show puts the saved values back into the fields.
    CarregarConfiguracaoRede();
}

void TfmNEWcrede::CarregarConfiguracaoRede()
{
    const ConfiguracaoRede c = LerConfiguracaoRede(m_pasta);
    chServer->setChecked(c.servidor);
    edIP1->setText(c.endereco);
    edIP2->setText(c.pasta);
    AtualizarControlesRede();
}

void TfmNEWcrede::AtualizarControlesRede()
{
    const bool servidor = chServer->isChecked();
    btGRA->setEnabled(!servidor);
    btTES->setEnabled(servidor);
    edIP1->setEnabled(servidor);
    edIP2->setEnabled(servidor);
}

bool TfmNEWcrede::TestarConexaoRede()
{
    // Pending paint events run, without user input, before the test blocks, so the window is drawn
    // under the wait cursor.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString erro;
    // The qualified name calls the free function, not this member.
    const bool ok = bovanta::TestarConexaoRede(m_pasta, edIP1->text(), edIP2->text(), &erro);
    QApplication::restoreOverrideCursor();
    // Save follows the test: on only when it succeeded.
    btGRA->setEnabled(ok);
    // Message 93 on success, 94 with the error text on failure.
    MostrarMensagem(false, ok ? 93 : 94, ok ? QString() : erro);
    return ok;
}

void TfmNEWcrede::GravarConfiguracaoRede()
{
    // The same check as the F1 handler, so this path also stays closed while Save is disabled.
    if (!btGRA->isEnabled())
        return;
    ConfiguracaoRede c;
    c.servidor = chServer->isChecked();
    c.endereco = edIP1->text();
    c.pasta = edIP2->text();
    try {
        bovanta::GravarConfiguracaoRede(m_pasta, c);
    } catch (const ErroBovanta &e) {
        MostrarErro(e.texto());
        return;
    }
    accept();
}

} // namespace bovanta
