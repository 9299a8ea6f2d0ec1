#include "core/janelas/tfmcadfuncionario.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacao.h"
#include "core/janelas/teclas.h"
#include "core/janelas/tfmtrocasenha.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/mensagens.h"
#include "core/regras/funcionarios.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

QList<CampoLigado> TfmCADFUNCIONARIO::campos()
{
    // The case of login, name and address is forced as typed or pasted by
    // the edits' validators; the e-mail's likewise, to lower case.
    const OpcoesCampo maiusculas{.maiusculas = true};
    return {
        {"edLOGIN", "LOGIN", maiusculas},       {"edNOME", "NOME", maiusculas},
        {"edENDERECO", "ENDERECO", maiusculas}, {"edBAIRRO", "BAIRRO", maiusculas},
        {"edCIDADE", "CIDADE", maiusculas},     {"edUF", "UF", maiusculas},
        {"edCEP", "CEP"},                       {"edTELEFONE", "TELEFONE"},
        {"edEMAIL", "EMAIL"},                   {"edCPF", "CPF"},
        {"edRG", "RG"},                         {"ckINSEMINADOR", "INSEMINADOR"},
        {"mmOBERVACOES", "OBERVACOES"},
    };
}

TfmCADFUNCIONARIO::TfmCADFUNCIONARIO(Consulta *qrFUN, QSqlDatabase banco, QWidget *pai)
    : EditorRegistro(pai), m_fun(qrFUN), m_banco(std::move(banco))
{
    setObjectName(QStringLiteral("fmCADFUNCIONARIO"));
    QWidget *dados = PainelCadastro(this);
    auto *form = new QFormLayout(dados);
    const auto edit = [dados](const char *nome, int maximo) {
        auto *e = CriarWidget<QLineEdit>(dados, nome);
        e->setMaxLength(maximo);
        return e;
    };
    // (label, edit) of the form's rows, from the top.
    const std::pair<int, QLineEdit *> linhas[] = {
        {80, edNOME = edit("edNOME", 60)},         {176, edENDERECO = edit("edENDERECO", 100)},
        {177, edBAIRRO = edit("edBAIRRO", 60)},    {178, edCIDADE = edit("edCIDADE", 60)},
        {179, edUF = edit("edUF", 30)},            {180, edCEP = edit("edCEP", 15)},
        {181, edTELEFONE = edit("edTELEFONE", 30)}, {182, edEMAIL = edit("edEMAIL", 100)},
        {320, edCPF = edit("edCPF", 30)},          {321, edRG = edit("edRG", 30)},
    };
    for (QLineEdit *e : {edNOME, edENDERECO, edBAIRRO, edCIDADE, edUF})
        e->setValidator(new ValidadorCaixa(true, e));
    edEMAIL->setValidator(new ValidadorCaixa(false, edEMAIL));
    for (const auto &[texto, campo] : linhas)
        form->addRow(TextoIdioma(texto), campo);
    ckINSEMINADOR = CriarWidget<QCheckBox>(dados, "ckINSEMINADOR", TextoIdioma(208));
    form->addRow(ckINSEMINADOR);

    auto *acesso = CriarWidget<QGroupBox>(dados, "gbACESSO", TextoIdioma(337));
    auto *formAcesso = new QFormLayout(acesso);
    edLOGIN = CriarWidget<QLineEdit>(acesso, "edLOGIN");
    edLOGIN->setMaxLength(30);
    edLOGIN->setValidator(new ValidadorCaixa(true, edLOGIN));
    edSENHA = CriarWidget<QLineEdit>(acesso, "edSENHA");
    edSENHA->setMaxLength(TamanhoMaximoSenhaFuncionario);
    edSENHA->setEchoMode(QLineEdit::Password);
    btSENHA = CriarWidget<QPushButton>(acesso, "btSENHA", TextoIdioma(236));
    btSENHA->setAutoDefault(false);
    formAcesso->addRow(TextoIdioma(183), edLOGIN);
    formAcesso->addRow(TextoIdioma(184), edSENHA);
    formAcesso->addRow(btSENHA);
    form->addRow(acesso);

    mmOBERVACOES = CriarWidget<QPlainTextEdit>(dados, "mmOBERVACOES");
    form->addRow(TextoIdioma(136), mmOBERVACOES);

    std::tie(btGRA, btCAN) = MontarDialogoF1F2(
        this, dados, {"btGRA", TextoIdioma(2), [this] { gravar(); }, "btCAN", TextoIdioma(3), [this] { cancelar(); }});

    m_campos = new LigacaoCampos(this, m_fun, campos());

    connect(btSENHA, &QPushButton::clicked, this, &TfmCADFUNCIONARIO::trocarSenha);
}

void TfmCADFUNCIONARIO::showEvent(QShowEvent *evento)
{
    EditorRegistro::showEvent(evento);
    edSENHA->clear();
    const bool semSenha = m_fun->estado() == Consulta::Inserindo
        || m_fun->valor(QStringLiteral("TEM_SENHA")).toString().trimmed() != QLatin1String("S");
    edSENHA->setEnabled(semSenha);
    btSENHA->setEnabled(!semSenha);
    edNOME->setFocus();
}

bool TfmCADFUNCIONARIO::gravar()
{
    // The bound edits wrote each change into the row as it was typed; the
    // columns' case holds whatever way the text arrived.
    if (!m_fun->editando() || !m_campos->validar())
        return false;
    for (const CampoLigado &c : campos())
        m_fun->definirValor(c.coluna, ValorFuncionario(c.coluna, m_fun->valor(c.coluna)));

    QString faltantes;
    CamposObrigatoriosFaltantes(QStringLiteral("FUNCIONARIOS"),
                                [this](const QString &c) { return m_fun->valor(c); }, faltantes);
    if (!faltantes.isEmpty()) {
        MostrarMensagem(false, 38, faltantes);
        edNOME->setFocus();
        return false;
    }

    const QString senha = edSENHA->text();
    // A rollback after the post (the password not written, the commit lost
    // with the server) puts the row back as typed.
    Consulta::Retomada retomada(*m_fun);
    Transacao transacao(m_fun->conexao());
    if (!m_fun->gravar()) {
        transacao.desfazer();
        const QSqlError erro = m_fun->ultimoErro();
        TratarErroBD(erro, m_fun);
        if (ClassificarErroBD(erro) == TipoErroBD::NaoGravou)
            encerrarPerdida();
        return false;
    }
    retomada.armar();
    const int id = m_fun->valor(QStringLiteral("ID_FUNCIONARIO")).toInt();
    ServicoFuncionarios servico(m_banco);
    QString falha;
    if (!senha.isEmpty() && !servico.gravarSenha(id, senha))
        falha = servico.erro();
    else if (!transacao.confirmar())
        falha = TextoErroBD(transacao.erro());
    if (!falha.isEmpty()) {
        // The row's post was rolled back with the password: nothing was
        // stored, and the row is back as typed for the user to save again
        // or cancel. A row that could not be put back leaves the list as
        // stored and the editor closed.
        transacao.desfazer();
        MostrarErro(falha);
        if (!retomada.retomou()) {
            m_fun->atualizar();
            encerrarPerdida();
        }
        return false;
    }
    edSENHA->clear();
    m_fun->atualizar();
    accept();
    return true;
}

void TfmCADFUNCIONARIO::cancelar()
{
    if (m_fun->editando())
        m_fun->cancelar();
    QDialog::reject();
}

void TfmCADFUNCIONARIO::done(int resultado)
{
    // Every way of closing without a save drops the row's changes.
    if (resultado != QDialog::Accepted && m_fun->editando())
        m_fun->cancelar();
    edSENHA->clear();
    EditorRegistro::done(resultado);
}

TfmTROCA_SENHA *TfmCADFUNCIONARIO::janelaSenha() const
{
    return m_troca;
}

void TfmCADFUNCIONARIO::trocarSenha()
{
    if (!m_troca)
        m_troca = new TfmTROCA_SENHA(m_banco, this);
    m_troca->preparar(m_fun->valor(QStringLiteral("ID_FUNCIONARIO")).toInt(), edLOGIN->text(), edSENHA->text());
    if (m_troca->exec() == QDialog::Accepted)
        edSENHA->setText(m_troca->novaSenha());
}

} // namespace bovanta
