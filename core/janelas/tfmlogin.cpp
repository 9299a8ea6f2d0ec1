/*
 * Builds the login dialog from the farm and login lists of ServicoLogin and preselects the choices
 * kept in configuracoes.ini. F1, Enter in the password or the proceed button asks the service to
 * check farm, login and password; only an accepted check stores the choices, fills CodigoFazenda
 * and ListaIdFazendas and accepts. Any exception on that path is caught in prosseguir, which
 * leaves the dialog usable. F3 opens the new-farm window, kept once made, and puts the returned
 * name into the farm combo.
 */
#include "core/janelas/tfmlogin.h"

#include "core/base/arquivoini.h"
#include "core/base/erros.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"
#include "core/janelas/tfmnovafazenda.h"
#include "core/janelas/widgetsjanela.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace bovanta {

TfmLOGIN::TfmLOGIN(QSqlDatabase banco, const QString &pastaPrograma, QWidget *pai)
    : QDialog(pai), servico_(std::move(banco)), pasta_(pastaPrograma)
{
    setObjectName(QStringLiteral("fmLOGIN"));
    setWindowTitle(QStringLiteral("BOVANTA ") + VersaoPrograma);

    QWidget *dados = PainelCadastro(this);
    auto *form = new QFormLayout(dados);
    cbFAZ = CriarWidget<QComboBox>(dados, "cbFAZ");
    cbLOG = CriarWidget<QComboBox>(dados, "cbLOG");
    edSEN = CriarWidget<QLineEdit>(dados, "edSEN");
    // The password box holds no more than the service's maximum length.
    edSEN->setMaxLength(ServicoLogin::TamanhoMaximoSenha);
    edSEN->setEchoMode(QLineEdit::Password);
    form->addRow(TextoIdioma(457), cbFAZ);
    form->addRow(TextoIdioma(183), cbLOG);
    form->addRow(TextoIdioma(184), edSEN);
    lbERR = CriarWidget<QLabel>(dados, "lbERR", TextoIdioma(373));
    lbERR->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lbERR->setVisible(false);
    form->addRow(lbERR);
    pbPROG = CriarWidget<QProgressBar>(dados, "pbPROG");
    // The bar only shows as full once a login is accepted; 30 is just its scale.
    pbPROG->setMaximum(30);
    pbPROG->setVisible(false);
    form->addRow(pbPROG);

    btPRO = CriarWidget<QPushButton>(this, "btPRO", TextoIdioma(66));
    btCAN = CriarWidget<QPushButton>(this, "btCAN", TextoIdioma(3));
    QWidget *botoes = ColunaComFuncoes(this, dados, {btPRO, btCAN});
    // Never shown (F3 reaches it); added on its own, so it keeps its auto-default.
    btFAZ = CriarWidget<QPushButton>(botoes, "btFAZ");
    btFAZ->setVisible(false);
    botoes->layout()->addWidget(btFAZ);

    connect(btPRO, &QPushButton::clicked, this, &TfmLOGIN::prosseguir);
    connect(btCAN, &QPushButton::clicked, this, &QDialog::reject);
    connect(btFAZ, &QPushButton::clicked, this, &TfmLOGIN::novaFazenda);
    connect(edSEN, &QLineEdit::returnPressed, this, &TfmLOGIN::prosseguir);
    // Any typing in the password hides the wrong-password line.
    connect(edSEN, &QLineEdit::textEdited, lbERR, [this] { lbERR->setVisible(false); });
    // Picking a farm or a login moves the cursor straight to the password.
    connect(cbFAZ, &QComboBox::activated, edSEN, [this] { edSEN->setFocus(); });
    connect(cbLOG, &QComboBox::activated, edSEN, [this] { edSEN->setFocus(); });

    // Lists and the choices of the last login.
    fazendas_ = servico_.fazendas();
    QStringList codigos;
    for (const FazendaPropria &f : fazendas_)
        codigos << f.codigo;
    cbFAZ->addItems(codigos);
    const QStringList logins = servico_.logins();
    cbLOG->addItems(logins);

    ArquivoIni ini(pasta_ + QStringLiteral("configuracoes.ini"));
    // TAG is passed as the fallback for the remembered farm; if the result is not in the list,
    // indexOf gives -1 and the combo shows no farm.
    const QString fazenda = ServicoLogin::escolhaPadrao(
        codigos, ini.readString(QStringLiteral("login"), QStringLiteral("Fazenda")), QStringLiteral("TAG"));
    cbFAZ->setCurrentIndex(codigos.indexOf(fazenda));
    const QString login = ServicoLogin::escolhaPadrao(
        logins, ini.readString(QStringLiteral("Terminal"), QStringLiteral("nome")), QStringLiteral("ADMIN"));
    // For logins a name not in the list falls back to the first item; an empty list stays at -1.
    cbLOG->setCurrentIndex(logins.isEmpty() ? -1 : qMax(0, logins.indexOf(login)));
    edSEN->setFocus();
}

QString TfmLOGIN::login() const
{
    return cbLOG->currentText();
}

QString TfmLOGIN::fazenda() const
{
    return cbFAZ->currentText();
}

int TfmLOGIN::idFazenda() const
{
    const int i = cbFAZ->currentIndex();
    // Indexes outside fazendas_ give 0: -1 for no choice, and a name added later by
    // aposNovaFazenda, which sits past the end of fazendas_.
    return i >= 0 && i < fazendas_.size() ? fazendas_.at(i).id : 0;
}

void TfmLOGIN::habilitarEntradas(bool habilitar)
{
    for (QWidget *w : std::initializer_list<QWidget *>{cbFAZ, cbLOG, edSEN, btPRO, btCAN})
        w->setEnabled(habilitar);
}

void TfmLOGIN::prosseguir()
{
    // Run from buttons and keys: nothing may leave it through the widgets'
    // event code. A refused statement is shown and the dialog stays usable.
    try {
        verificarEAceitar();
    } catch (...) {
        // The entries are re-enabled and the bar hidden in case the exception came after
        // verificarEAceitar had disabled them.
        habilitarEntradas(true);
        pbPROG->setVisible(false);
        TratarExcecao(std::current_exception());
    }
}

void TfmLOGIN::verificarEAceitar()
{
    lbERR->setVisible(false);
    switch (servico_.verificar(fazenda(), login(), edSEN->text())) {
    case ServicoLogin::Resultado::FazendaVazia:
        // Message 65, and the farm combo takes the focus.
        MostrarMensagem(false, 65);
        cbFAZ->setFocus();
        return;
    case ServicoLogin::Resultado::SenhaNaoConfere:
        // The red line shows and the entries stay enabled for another try.
        lbERR->setVisible(true);
        return;
    case ServicoLogin::Resultado::Aceito:
        break;
    }
    // From here on the login is accepted; the entries stay disabled until the dialog closes or an
    // exception is handled.
    habilitarEntradas(false);
    pbPROG->setVisible(true);
    pbPROG->setValue(pbPROG->maximum());

    // Remembering the choices is a convenience: a settings file that cannot
    // be written (read-only program folder) is reported and the login goes on.
    const QString arquivo = pasta_ + QStringLiteral("configuracoes.ini");
    try {
        ArquivoIni ini(arquivo);
        ini.writeString(QStringLiteral("login"), QStringLiteral("Fazenda"), fazenda());
        ini.writeString(QStringLiteral("Terminal"), QStringLiteral("nome"), login());
    } catch (const ErroArquivo &) {
        MostrarErro(TextoIdioma(1105).arg(QDir::toNativeSeparators(arquivo)));
    }

    // Rebuilt on each accept with the id of every own farm, not just the chosen one; CodigoFazenda
    // holds only the chosen code.
    ListaIdFazendas.clear();
    for (const FazendaPropria &f : fazendas_)
        ListaIdFazendas << QString::number(f.id);
    CodigoFazenda = fazenda();
    accept();
}

TfmNOVA_FAZENDA *TfmLOGIN::janelaNovaFazenda()
{
    // The QPointer turns null if the window was deleted, and a new one is then made.
    if (!novaFazenda_)
        novaFazenda_ = new TfmNOVA_FAZENDA(pasta_, this);
    return novaFazenda_;
}

void TfmLOGIN::novaFazenda()
{
    TfmNOVA_FAZENDA *janela = janelaNovaFazenda();
    // Modal; the name is read only after the window closes.
    janela->exec();
    aposNovaFazenda(janela->nome());
}

void TfmLOGIN::aposNovaFazenda(const QString &nome)
{
    if (nome.isEmpty()) {
        cbFAZ->setFocus();
        return;
    }
    int indice = -1;
    // No break, so with two names that differ only in case the last match wins.
    for (int i = 0; i < cbFAZ->count(); ++i)
        if (cbFAZ->itemText(i).compare(nome, Qt::CaseInsensitive) == 0)
            indice = i;
    // The new farm joins the list. Its database is another file: this one's
    // login still takes only its own farms (message 65 for the new name).
    if (indice < 0) {
        cbFAZ->addItem(nome);
        indice = cbFAZ->count() - 1;
    }
    cbFAZ->setCurrentIndex(indice);
    edSEN->setFocus();
}

void TfmLOGIN::keyPressEvent(QKeyEvent *evento)
{
    // F1 and F2 respect the disabled state set during a login; F3 and Escape do not check it.
    switch (evento->key()) {
    case Qt::Key_F1:
        if (btPRO->isEnabled())
            prosseguir();
        return;
    case Qt::Key_F2:
        if (btCAN->isEnabled())
            reject();
        return;
    case Qt::Key_F3:
        novaFazenda();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        // Other keys go to QDialog, which keeps its default Enter handling.
        QDialog::keyPressEvent(evento);
    }
}

} // namespace bovanta
