/*
 * Edits a single card row held in the query qrTAB: tag, task, up to three options and cost.
 * LigacaoCampos objects bind widgets to the row's columns. escolherTarefa rebuilds the option
 * bindings and labels whenever the task changes, and clears the old options when the user picks a
 * different task. preparar must run on each row before editing, since it resets the shown-task
 * marker and reloads the fields. gravar checks the row with RecusaGravarCartao, fills derived
 * columns and writes it; after a new row it starts another insert at once.
 */
#include "chute/tfmcad_tabela_peao.h"

#include "chute/regrastabelapeao.h"
#include "chute/tarefas.h"

#include "core/janelas/auxiliarjanelas.h"
#include "herd/gravacaorebanho.h"
#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/janelas/executar.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/teclas.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/mensagens.h"
#include "core/regras/parametros.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

// The task and option queries use qrTAB's connection. The task list is opened once, filtered by
// Pais and ordered by the caption column. Tag and task are required fields.
TfmCAD_TABELA_PEAO::TfmCAD_TABELA_PEAO(Consulta *qrTAB, QWidget *pai)
    : DialogoEdicao(pai), m_qrTAB(qrTAB)
{
    setObjectName(QStringLiteral("fmCAD_TABELA_PEAO"));
    RecarregarConfiguracoes();
    const QString conexao = qrTAB->conexao();
    qrTAR = criarConsulta(conexao, "qrTAR", {});
    qrOPC = criarConsulta(conexao, "qrOPC", {});
    qrOPC2 = criarConsulta(conexao, "qrOPC2", {});

    auto *pnCAD = new QWidget(this);
    pnCAD->setObjectName(QStringLiteral("pnCAD"));
    edTAG = CriarEdit(pnCAD, "edTAG", 30);
    ColorirEdit(edTAG, CorObrigatorio);
    cbTAR = CriarWidget<QComboBox>(pnCAD, "cbTAR");
    cbOPC1 = CriarWidget<QComboBox>(pnCAD, "cbOPC1");
    cbOPC2 = CriarWidget<QComboBox>(pnCAD, "cbOPC2");
    edNF = CriarEdit(pnCAD, "edNF", 60);
    edCUSTO = CriarEdit(pnCAD, "edCUSTO");
    lbTAG = CriarRotulo(pnCAD, "lbTAG", TextoIdioma(72), edTAG);
    lbTAR = CriarRotulo(pnCAD, "lbTAR", TextoIdioma(376), cbTAR);
    lbOPC1 = CriarRotulo(pnCAD, "lbOPC1", TextoIdioma(779), cbOPC1);
    lbOPC2 = CriarRotulo(pnCAD, "lbOPC2", TextoIdioma(780), cbOPC2);
    lbOPC3 = CriarRotulo(pnCAD, "lbOPC3", TextoIdioma(781), edNF);
    lbCUSTO = CriarRotulo(pnCAD, "lbCUSTO", TextoIdioma(799) + QStringLiteral(" ($)"), edCUSTO);
    btLER = CriarBotao(pnCAD, "btLER", TextoIdioma(369));

    auto *g = new QGridLayout(pnCAD);
    g->addWidget(lbTAG, 0, 0);
    g->addWidget(edTAG, 0, 1);
    g->addWidget(btLER, 0, 2);
    g->addWidget(lbTAR, 1, 0);
    g->addWidget(cbTAR, 1, 1, 1, 2);
    g->addWidget(lbOPC1, 2, 0);
    g->addWidget(cbOPC1, 2, 1, 1, 2);
    g->addWidget(lbOPC2, 3, 0);
    g->addWidget(cbOPC2, 3, 1, 1, 2);
    g->addWidget(lbOPC3, 4, 0);
    g->addWidget(edNF, 4, 1, 1, 2);
    g->addWidget(lbCUSTO, 5, 0);
    g->addWidget(edCUSTO, 5, 1);
    Colorir(pnCAD, CorCadastro);

    btGRA = CriarBotao(this, "btGRA", TextoIdioma(2));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    EmpilharPaineis(this, {pnCAD, PainelFuncoes(this, {btGRA, btCAN}, true)});

    const QString legenda = ColunaLegenda(Pais);
    qrTAR->definirSQL({QStringLiteral("SELECT ID_TAREFA, FG_ID_OPERACAO, DESCRICAO, ES_CAPTION FROM TAREFAS"),
                       CondicaoTarefasOferecidas(Pais), QStringLiteral("ORDER BY ") + legenda});
    qrTAR->abrir();
    m_campos = new LigacaoCampos(this, m_qrTAB, {
        {QStringLiteral("edTAG"), QStringLiteral("TAG"), {.obrigatorio = true}},
        {QStringLiteral("cbTAR"), QStringLiteral("FG_ID_TAREFA"),
         {.obrigatorio = true, .referencia = qrTAR, .chaveReferencia = QStringLiteral("ID_TAREFA"),
          .exibicaoReferencia = legenda}},
        {QStringLiteral("edCUSTO"), QStringLiteral("CUSTO")},
    });
    // Also fires while bindings load a row; the -1000 marker set by preparar keeps that from
    // clearing options.
    connect(cbTAR, &QComboBox::currentIndexChanged, this, [this] { escolherTarefa(true); });

    executarTagsnap = [] { return ExecutarCompanheiro(QStringLiteral("Tagsnap")); };
    connect(btGRA, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btCAN, &QPushButton::clicked, this, [this] { cancelar(); });
    connect(btLER, &QPushButton::clicked, this, &TfmCAD_TABELA_PEAO::lerTag);
    // F5 clicks the read button when it is enabled and is swallowed either way; other keys go to
    // teclaEdicao.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        if (e->key() == Qt::Key_F5 && SemModificador(e->modifiers())) {
            if (btLER->isEnabled())
                btLER->click();
            return true;
        }
        return teclaEdicao(e, btGRA, btCAN);
    });
}

// A null task reads as 0.
int TfmCAD_TABELA_PEAO::tarefaAtual() const
{
    const QVariant v = m_qrTAB->valor(QStringLiteral("FG_ID_TAREFA"));
    return v.isNull() ? 0 : v.toInt();
}

// The original tag is empty for an insert; it is passed to RecusaGravarCartao as the tag before
// editing.
void TfmCAD_TABELA_PEAO::preparar()
{
    iniciarEdicao();
    m_tagOriginal = m_qrTAB->estado() == Consulta::Inserindo ? QString() : m_qrTAB->valor(QStringLiteral("TAG")).toString();
    btGRA->setEnabled(true);
    // Loading the row shows its own task: its options stay.
    m_tarefaMostrada = -1000;
    m_campos->carregar();
    escolherTarefa(false);
    edTAG->setFocus();
}

// Returns when the task is already shown or the row is not being edited. Loading a row with task 5
// first sets the marker from -1000 to 5 without clearing anything, and later calls for task 5
// return at once.
void TfmCAD_TABELA_PEAO::escolherTarefa(bool pelaEscolha)
{
    const int tarefa = tarefaAtual();
    if (tarefa == m_tarefaMostrada || !m_qrTAB->editando())
        return;
    // Noted first: each value written below shows the row again, the task
    // combo included.
    const bool outraTarefa = pelaEscolha && m_tarefaMostrada != -1000;
    m_tarefaMostrada = tarefa;
    // Another task: options of the earlier one mean nothing to it.
    if (outraTarefa) {
        for (const char *c : {"FG_ID_OPCAO", "FG_ID_OPCAO2", "OPCAO", "OPCAO2", "OPCAO3"})
            m_qrTAB->definirValor(QLatin1String(c), QVariant());
    }
    // Deleting the old bindings also drops the connections that used m_opcao2 as their context.
    delete m_opcao1;
    delete m_opcao2;
    delete m_opcao3;
    cbOPC1->clear();
    cbOPC2->clear();
    edNF->clear();
    lbOPC1->setText(TextoIdioma(779));
    lbOPC2->setText(TextoIdioma(780));
    lbOPC3->setText(TextoIdioma(781));
    // The second option and the third field stay hidden unless the task has a second option query.
    for (QWidget *w : std::initializer_list<QWidget *>{lbOPC2, cbOPC2, lbOPC3, edNF})
        w->setVisible(false);

    // A task with no option query leaves cbOPC1 disabled, unbound and with the default caption.
    const QStringList sql = SqlOpcao(tarefa, Pais);
    cbOPC1->setEnabled(!sql.isEmpty());
    if (!sql.isEmpty()) {
        qrOPC->definirSQL(sql);
        qrOPC->definirParametro(QStringLiteral("P00"), tarefa);
        qrOPC->abrir();
        // Whether the first option is required depends on the task and ModoTouro.
        m_opcao1 = new LigacaoCampos(this, m_qrTAB, {
            {QStringLiteral("cbOPC1"), QStringLiteral("FG_ID_OPCAO"),
             {.obrigatorio = ExigeOpcao(tarefa, ModoTouro), .referencia = qrOPC,
              .chaveReferencia = QStringLiteral("IDOPCAO"), .exibicaoReferencia = ColunaExibicaoOpcao(tarefa, Pais)}},
        });
        // The option's caption by task (text number; a bull's option is required: " *").
        const struct
        {
            int tarefa, texto;
            bool exigida;
        } rotulos[] = {
            {tarefa::PesagemManual, 168, false}, {tarefa::PesagemEletronica, 168, false},
            {tarefa::Inseminacao, 206, false},   {tarefa::Cobertura, 206, false},
            {tarefa::Reprodutor, 206, true},     {tarefa::Rufiao, 206, true},
            {tarefa::Vacina, 130, false},        {tarefa::Medicamento, 130, false},
            {tarefa::Morte, 24, false},          {tarefa::SaidaFazenda, 751, false},
            {tarefa::EntradaFazenda, 129, false},
        };
        // Tasks missing from the table keep caption 779; a Reprodutor task, for example, gets text
        // 206 plus " *".
        for (const auto &r : rotulos)
            if (r.tarefa == tarefa)
                lbOPC1->setText(TextoIdioma(r.texto) + (r.exigida ? QStringLiteral(" *") : QString()));
    }
    // Three layouts follow. Inseminacao only relabels the second option. Vacina and Medicamento
    // bind an editable edNF to OPCAO3. Every other task with a second option shows the chosen
    // guide's DESCRICAO2 in a read-only edNF.
    const QStringList sql2 = SqlOpcao2(tarefa);
    if (!sql2.isEmpty()) {
        qrOPC2->definirSQL(sql2);
        qrOPC2->abrir();
        m_opcao2 = new LigacaoCampos(this, m_qrTAB, {
            {QStringLiteral("cbOPC2"), QStringLiteral("FG_ID_OPCAO2"),
             {.referencia = qrOPC2, .chaveReferencia = QStringLiteral("IDOPCAO"),
              .exibicaoReferencia = QStringLiteral("DESCRICAO")}},
        });
        lbOPC2->setVisible(true);
        cbOPC2->setVisible(true);
        if (tarefa == tarefa::Inseminacao) {
            lbOPC2->setText(TextoIdioma(208));
        } else if (tarefa == tarefa::Vacina || tarefa == tarefa::Medicamento) {
            lbOPC2->setText(TextoIdioma(761));
            lbOPC3->setText(TextoIdioma(567));
            lbOPC3->setVisible(true);
            edNF->setVisible(true);
            edNF->setReadOnly(false);
            m_opcao3 = new LigacaoCampos(this, m_qrTAB, {{QStringLiteral("edNF"), QStringLiteral("OPCAO3")}});
        } else {
            // Farm moves: the guide's invoice number shows beside it.
            lbOPC2->setText(TextoIdioma(800));
            lbOPC3->setText(TextoIdioma(782));
            lbOPC3->setVisible(true);
            edNF->setVisible(true);
            edNF->setReadOnly(true);
            // Looks up the guide chosen in FG_ID_OPCAO2 in qrOPC2 and shows its DESCRICAO2; the
            // field is emptied when no guide is chosen or none is found.
            const auto mostrarNota = [this] {
                const QVariant guia = m_qrTAB->valor(QStringLiteral("FG_ID_OPCAO2"));
                edNF->setText(!guia.isNull() && qrOPC2->localizar(QStringLiteral("IDOPCAO"), guia)
                                  ? qrOPC2->valor(QStringLiteral("DESCRICAO2")).toString()
                                  : QString());
            };
            connect(cbOPC2, &QComboBox::currentIndexChanged, m_opcao2, mostrarNota);
            mostrarNota();
        }
    }
}

// Acts only while editing. A reader that did not start is ignored silently, and a reader message
// leaves the tag unchanged. Otherwise the tag is written to the row and the fields are reloaded to
// show it.
void TfmCAD_TABELA_PEAO::lerTag()
{
    if (!m_qrTAB->editando())
        return;
    const LeituraTag leitura = LerTagDoLeitor(PastaPrograma, executarTagsnap);
    if (!leitura.iniciou)
        return;
    if (leitura.mensagem) {
        MostrarMensagem(false, leitura.mensagem);
        return;
    }
    m_qrTAB->definirValor(QStringLiteral("TAG"), leitura.tag);
    m_campos->carregar();
}

// A database error from the check goes to TratarErroBD. A refusal shows its message and focuses
// the field named by foco.
bool TfmCAD_TABELA_PEAO::gravar()
{
    if (!m_qrTAB->editando() || !m_campos->validar())
        return false;
    const QSqlDatabase banco = m_qrTAB->banco();
    const DadosCartao cartao{m_qrTAB->valor(QStringLiteral("ID_TABELA_PEAO")), m_qrTAB->valor(QStringLiteral("TAG")).toString(),
                             m_qrTAB->valor(QStringLiteral("FG_ID_TAREFA")), m_qrTAB->valor(QStringLiteral("FG_ID_OPCAO"))};
    const RecusaCartao recusa = RecusaGravarCartao(banco, cartao, m_tagOriginal, ModoTouro);
    if (!recusa.erroBanco.isEmpty()) {
        TratarErroBD(QSqlError(recusa.erroBanco, QString(), QSqlError::StatementError));
        return false;
    }
    if (recusa.mensagem) {
        MostrarMensagem(false, recusa.mensagem, recusa.extra);
        const std::pair<RecusaCartao::Foco, QWidget *> focos[] = {
            {RecusaCartao::Tag, edTAG}, {RecusaCartao::Tarefa, cbTAR}, {RecusaCartao::Opcao, cbOPC1}};
        for (const auto &[foco, campo] : focos)
            if (foco == recusa.foco)
                campo->setFocus();
        return false;
    }
    const int tarefa = tarefaAtual();
    QString sisbov;
    const QVariant opcao = m_qrTAB->valor(QStringLiteral("FG_ID_OPCAO"));
    // A SISBOV value is taken only for a breed task whose option query has that column and
    // contains the chosen option.
    if (tarefa == tarefa::Raca && !opcao.isNull() && qrOPC->temColuna(QStringLiteral("SISBOV"))
        && qrOPC->localizar(QStringLiteral("IDOPCAO"), opcao))
        sisbov = qrOPC->valor(QStringLiteral("SISBOV")).toString();
    // Option texts are taken only from widgets in use: cbOPC1 when enabled, cbOPC2 and edNF when
    // visible.
    const TextosOpcoes textos{cbOPC1->isEnabled() ? cbOPC1->currentText() : QString(),
                              cbOPC2->isVisible() ? cbOPC2->currentText() : QString(),
                              edNF->isVisible() ? edNF->text() : QString()};
    PrepararCartaoParaGravar(*m_qrTAB, Pais, ModoTouro, LerConfiguracaoParametros(ArquivoConfiguracoes()).tbrinco, sisbov,
                             textos);
    const bool novo = m_qrTAB->estado() == Consulta::Inserindo;
    if (!GravarRegistro(*m_qrTAB)) {
        // The save button is off while the failure is handled, so it cannot be pressed again
        // meanwhile.
        btGRA->setEnabled(false);
        falhaAoGravar(*m_qrTAB, m_qrTAB->ultimoErro());
        btGRA->setEnabled(true);
        return false;
    }
    m_qrTAB->atualizar();
    // After a new row the dialog stays open on a fresh insert; if that insert fails, or the row
    // already existed, it closes as accepted with result 1.
    if (novo) {
        // Cards are entered one after another: a fresh row, the tag focused.
        RetornoDialogo = 1;
        if (m_qrTAB->inserir()) {
            preparar();
            return true;
        }
    }
    fechar(1, QDialog::Accepted);
    return true;
}

// Cancels the edit on qrTAB and closes the dialog.
void TfmCAD_TABELA_PEAO::cancelar()
{
    cancelarEFechar(m_qrTAB);
}

} // namespace bovanta
