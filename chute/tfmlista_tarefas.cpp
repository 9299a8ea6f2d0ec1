/*
 * Shows the pending task options of a download in a grid and lets the user register each one
 * before going on. Row 0 of m_linhas is a title row set in the constructor; preencher keeps it and
 * appends the pending rows, so data rows start at 1. cadastrar opens the option's register window
 * through abrirCadastro and then looks the option up in its table. When the option is found,
 * cadastrar ticks the row, stores the id and saves the tag card with GravarTagTabelaPeao.
 * prosseguir and cancelar set m_confirmado, which confirmado() reports after the dialog closes.
 */
#include "chute/tfmlista_tarefas.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"
#include "core/janelas/auxiliarjanelas.h"
#include "core/janelas/botoes.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/teclas.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/mensagens.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace bovanta {

TfmLISTA_TAREFAS::TfmLISTA_TAREFAS(QSqlDatabase banco, QWidget *pai)
    : QDialog(pai), m_banco(banco)
{
    setObjectName(QStringLiteral("fmLISTA_TAREFAS"));
    setWindowTitle(TextoIdioma(52) + QStringLiteral(" - ") + TextoIdioma(601));
    auto *nota = new QLabel(TextoIdioma(711) + QLatin1Char('\n') + TextoIdioma(712) + QLatin1Char('\n') + TextoIdioma(713) +
                                QLatin1Char('\n') + TextoIdioma(714),
                            this);
    nota->setWordWrap(true);
    // This title row stays at index 0 of m_linhas: preencher resizes to 1 to keep it, and
    // cadastrar refuses r < 1.
    m_linhas.linhas.append({TextoIdioma(376), TextoIdioma(247), TextoIdioma(1396),
                            QStringLiteral("BOVANTA"), TextoIdioma(72), TextoIdioma(1397),
                            TextoIdioma(1398), TextoIdioma(1399), TextoIdioma(417),
                            TextoIdioma(130), TextoIdioma(1400), TextoIdioma(1401)});
    // View rows are mapped back to m_linhas rows with linhaGrade before any cell is read.
    m_modelo = new ModeloGradeTexto(&m_linhas, colpend::Total, true, this);
    gdTAR1 = CriarWidget<QTableView>(this, "gdTAR1");
    EncurtarTitulosADireita(gdTAR1);
    gdTAR1->setModel(m_modelo);
    gdTAR1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdTAR1->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdTAR1->setSelectionMode(QAbstractItemView::SingleSelection);
    gdTAR1->verticalHeader()->hide();
    // The columns from NaTabela to Tamanho hold the keys and values that the save needs and are
    // never shown.
    for (int c = colpend::NaTabela; c <= colpend::Tamanho; ++c)
        gdTAR1->setColumnHidden(c, true);
    gdTAR1->setColumnWidth(colpend::Tarefa, 189);
    gdTAR1->setColumnWidth(colpend::Descricao, 271);
    gdTAR1->setColumnWidth(colpend::Cadastrada, 80);
    btCAD = CriarBotao(this, "btCAD", TextoIdioma(90));
    btPRO = CriarBotao(this, "btPRO", TextoIdioma(603));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(602));
    EmpilharPaineis(this, {nota, gdTAR1, PainelFuncoes(this, {btCAD, btPRO, btCAN})});
    connect(btCAD, &QPushButton::clicked, this, &TfmLISTA_TAREFAS::cadastrar);
    connect(btPRO, &QPushButton::clicked, this, &TfmLISTA_TAREFAS::prosseguir);
    connect(btCAN, &QPushButton::clicked, this, &TfmLISTA_TAREFAS::cancelar);
    // F1, F2 and F3 press the matching button only when no modifier is held; otherwise the key
    // passes on.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        if (!SemModificador(e->modifiers()))
            return false;
        return TeclaDeBotao(e->key(), {{Qt::Key_F1, btCAD}, {Qt::Key_F2, btPRO}, {Qt::Key_F3, btCAN}});
    });
    // The default opener finds the window by name in the registry, and an unknown name does
    // nothing. A non-negative tipoEventoSanitario is written to the global before exec.
    abrirCadastro = [this](const CadastroOpcao &c) {
        QDialog *janela = RegistroJanelas::global().obter(c.janela);
        if (!janela)
            return;
        if (c.tipoEventoSanitario >= 0)
            TipoEventoSanitario = c.tipoEventoSanitario;
        janela->exec();
    };
    resize(620, 420);
}

// The view lets go of the rows before they go (~QDialog hides a window
// still shown after the members of this class are destroyed).
TfmLISTA_TAREFAS::~TfmLISTA_TAREFAS()
{
    gdTAR1->setModel(nullptr);
}

void TfmLISTA_TAREFAS::preencher(const QList<QStringList> &pendentes)
{
    // Keeps the title row and drops any earlier pending rows; m_confirmado is reset so the answer
    // from a previous run does not carry over.
    m_linhas.linhas.resize(1);
    for (const QStringList &l : pendentes)
        m_linhas.linhas.append(l);
    m_modelo->atualizar();
    m_confirmado = false;
    if (m_modelo->rowCount() > 0)
        gdTAR1->setCurrentIndex(m_modelo->index(0, 0));
}

void TfmLISTA_TAREFAS::cadastrar()
{
    const QModelIndex atual = gdTAR1->currentIndex();
    // -1 when nothing is selected; together with the title row, this is refused by the r < 1 test.
    const int r = atual.isValid() ? m_modelo->linhaGrade(atual.row()) : -1;
    // Set as the global suggestion before the checks, so it already holds the option when the
    // register window opens.
    DescricaoSugerida = m_linhas.celula(r, colpend::Descricao);
    if (r < 1 || DescricaoSugerida.isEmpty()) {
        MostrarMensagem(false, 194);
        return;
    }
    // "S" marks a row already registered; message 195 is shown and nothing opens.
    if (m_linhas.celula(r, colpend::Cadastrada) == QLatin1String("S")) {
        MostrarMensagem(false, 195);
        return;
    }
    // The task caption chooses the register; an unknown caption yields nothing and the click ends
    // here.
    const auto cadastro = CadastroDoRotulo(m_linhas.celula(r, colpend::Tarefa));
    if (!cadastro)
        return;
    for (QPushButton *b : {btCAD, btPRO, btCAN})
        b->setEnabled(false);
    // ModoOperacao is "TABELA_PEAO" only while the register window runs, and the previous mode is
    // restored afterwards.
    const QString modoAnterior = ModoOperacao;
    ModoOperacao = QStringLiteral("TABELA_PEAO");
    if (abrirCadastro)
        abrirCadastro(*cadastro);
    ModoOperacao = modoAnterior;
    const QString opcao = m_linhas.celula(r, colpend::Opcao);
    // The option is looked up only after the window closes; an invalid or null id leaves the row
    // unticked and the grid unchanged.
    const QVariant id = IdOpcaoCadastrada(m_banco, *cadastro, opcao);
    if (id.isValid() && !id.isNull()) {
        m_linhas.definir(r, colpend::Cadastrada, QStringLiteral("S"));
        m_linhas.definir(r, colpend::IdOpcao, id.toString());
        QString erro;
        // The card is saved from the row's hidden columns: microchip, operation, size and type,
        // with the option, its new id and the task id.
        if (!GravarTagTabelaPeao(m_banco, m_linhas.celula(r, colpend::Microchip),
                                 m_linhas.celula(r, colpend::Operacao).toInt(), m_linhas.celula(r, colpend::Tamanho),
                                 m_linhas.celula(r, colpend::Tipo), opcao, id,
                                 m_linhas.celula(r, colpend::IdTarefa).toInt(), &erro))
            MostrarErro(erro);
        m_modelo->atualizar();
        // The new selection depends on whether the next grid row is still "N".
        if (m_linhas.celula(r + 1, colpend::Cadastrada) == QLatin1String("N"))
            gdTAR1->setCurrentIndex(m_modelo->index(r, 0));
        else
            gdTAR1->setCurrentIndex(m_modelo->index(r - 1, 0));
    }
    // Reached on both outcomes of the lookup, so the buttons always come back once the window has
    // run.
    for (QPushButton *b : {btCAD, btPRO, btCAN})
        b->setEnabled(true);
}

void TfmLISTA_TAREFAS::prosseguir()
{
    // Counts the data rows, from row 1 on, that are still "N"; with none the dialog accepts
    // without asking.
    int abertas = 0;
    for (int r = 1; r < m_linhas.numLinhas(); ++r)
        if (m_linhas.celula(r, colpend::Cadastrada) == QLatin1String("N"))
            ++abertas;
    if (abertas == 0) {
        m_confirmado = true;
        accept();
        return;
    }
    // With open rows, message 192 asks; only a yes accepts, and a no leaves the dialog open with
    // m_confirmado false.
    m_confirmado = MostrarMensagem(true, 192) == RespostaSim;
    if (m_confirmado)
        accept();
}

void TfmLISTA_TAREFAS::cancelar()
{
    m_confirmado = false;
    reject();
}

} // namespace bovanta
