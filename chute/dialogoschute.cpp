/*
 * Three modal dialogs for the chute's download work: one picks a serial port and, optionally, an
 * indicator model; one moves a tag read in the field onto an animal chosen from a searchable grid;
 * one picks a task card from TABELA_PEAO. Each dialog is built once in its constructor and then
 * set up by preparar before it is shown, so one instance can serve many calls. The re-tag and task
 * dialogs read through a Consulta on the given connection and report database failures through
 * TratarErroBD, with F1 confirming and F2 cancelling. The task picker returns its choice and also
 * stores it in the global TagLida.
 */
#include "chute/dialogoschute.h"

#include "chute/portas.h"
#include "chute/remarcacao.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/janelas/registrojanelas.h"
#include "herd/gravacaorebanho.h"
#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/janelas/teclas.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

// ---- port picker ----------------------------------------------------------

TfmSerial::TfmSerial(QWidget *pai)
    : QDialog(pai)
{
    setObjectName(QStringLiteral("fmSerial"));
    auto *pn = new QWidget(this);
    cobbSerial = CriarWidget<QComboBox>(pn, "cobbSerial");
    cobbModelo = CriarWidget<QComboBox>(pn, "cobbModelo");
    labelSerial = CriarRotulo(pn, "labelSerial", QString(), cobbSerial);
    labelModelo = CriarRotulo(pn, "labelModelo", QStringLiteral("Modelo"), cobbModelo);
    // The port list comes from the program's folder; preparar and porta() number its entries from
    // 1.
    cobbSerial->addItems(PortasDisponiveis(PastaPrograma));
    cobbModelo->addItems(ModelosIndicador());
    auto *g = new QVBoxLayout(pn);
    g->addWidget(labelSerial);
    g->addWidget(cobbSerial);
    g->addWidget(labelModelo);
    g->addWidget(cobbModelo);
    btOK = CriarBotao(this, "btOK", QStringLiteral("OK"));
    EmpilharPaineis(this, {pn, PainelFuncoes(this, {btOK}, true)});
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfmSerial::preparar(const QString &titulo, int porta, int modelo)
{
    labelSerial->setText(titulo);
    // Ports are numbered from 1 while combo indices start at 0, and an out-of-range number is
    // clamped: porta 0 selects the first port, and porta 9 with three ports selects the third.
    cobbSerial->setCurrentIndex(qBound(1, porta, cobbSerial->count()) - 1);
    // A negative model hides the model label and combo, so the dialog can ask for a port alone;
    // the model selection is then left as it was.
    labelModelo->setVisible(modelo >= 0);
    cobbModelo->setVisible(modelo >= 0);
    if (modelo >= 0)
        cobbModelo->setCurrentIndex(qBound(0, modelo, cobbModelo->count() - 1));
    adjustSize();
}

int TfmSerial::porta() const
{
    // With no port selected the index is -1, so this gives 0.
    return cobbSerial->currentIndex() + 1;
}

int TfmSerial::modelo() const
{
    // -1 when the combo holds no model.
    return cobbModelo->currentIndex();
}

// ---- re-tag -----------------------------------------------------------------

TformRemarcar::TformRemarcar(const QString &conexao, QWidget *pai)
    : QDialog(pai)
{
    setObjectName(QStringLiteral("formRemarcar"));
    // Settings are reloaded before the query and the captions are built.
    RecarregarConfiguracoes();
    qrAni = new Consulta(conexao, this);
    qrAni->setObjectName(QStringLiteral("qrAni"));
    qrAni->definirSQL(SqlAnimaisRemarcacao());
    qrAni->definirTabela(QStringLiteral("ANIMAIS"), QStringLiteral("ID_ANIMAL"));
    // Each grid column takes the language text of the number paired with it; NOME takes the tag
    // label instead.
    const std::pair<const char *, int> titulos[] = {{"COD_ANIMAL", 64}, {"LOTE", 81}, {"LOCAL", 82}, {"REGIME", 19},
                                                   {"CATEGORIA", 84}, {"PELAGEM", 116}, {"REBANHO", 117},
                                                   {"FAZENDA", 457}};
    for (const auto &[coluna, texto] : titulos)
        qrAni->definirTitulo(QLatin1String(coluna), TextoIdioma(texto));
    qrAni->definirTitulo(QStringLiteral("NOME"), RotuloBrinco);

    auto *pn = new QWidget(this);
    edTAG = CriarEdit(pn, "edTAG");
    // The new tag is only shown here; it comes from preparar and cannot be edited.
    edTAG->setEnabled(false);
    edPesquisa = CriarEdit(pn, "edPesquisa");
    DisporLinhas(new QGridLayout(pn), pn,
                 {{"lbTAG", TextoIdioma(72), {edTAG}}, {"lbPesquisa", RotuloBrinco, {edPesquisa}}});
    gdAnimais = CriarGrade(this, "gdAnimais", qrAni);
    btOK = CriarBotao(this, "btOK", QStringLiteral("F1 - ") + TextoIdioma(244));
    btCancelar = CriarBotao(this, "btCancelar", QStringLiteral("F2 - ") + TextoIdioma(566));
    EmpilharPaineis(this, {pn, gdAnimais, PainelFuncoes(this, {btOK, btCancelar}, true)});
    // Every change to the search text refilters the grid and reopens it.
    connect(edPesquisa, &QLineEdit::textChanged, this, &TformRemarcar::pesquisar);
    connect(btOK, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        return TeclasF1F2(e, AcaoDoBotao(btOK, [this] { confirmar(); }), AcaoDoBotao(btCancelar, [this] { reject(); }));
    });
    resize(700, 420);
}

void TformRemarcar::preparar(const QString &novaTag, const QString &nome)
{
    // The tag is trimmed before it is shown and stored, so blanks around a reading never reach
    // RemarcarAnimal.
    m_novaTag = novaTag.trimmed();
    edTAG->setText(m_novaTag);
    // Setting the name runs pesquisar through textChanged only when the text differs, so the
    // explicit call below makes sure the grid is always reopened.
    edPesquisa->setText(nome);
    pesquisar();
    edPesquisa->setFocus();
}

void TformRemarcar::pesquisar()
{
    const QString texto = edPesquisa->text();
    // An empty search removes the filter and lists every animal the query returns; otherwise the
    // text is bound as parameter P00 of the search condition.
    const bool ok = texto.isEmpty() ? qrAni->definirFiltro(QString())
                                    : qrAni->definirFiltro(CondicaoBuscaRemarcacao(), {{QStringLiteral("P00"), texto}});
    // If setting the filter fails, the query is not reopened; either failure is reported.
    if (!ok || !qrAni->abrir())
        TratarErroBD(qrAni->ultimoErro());
}

bool TformRemarcar::confirmar()
{
    // A closed query or no current row gives a null id, and the dialog then closes as cancelled.
    const QVariant id = qrAni->ativa() && qrAni->linhaAtual() >= 0 ? qrAni->valor(QStringLiteral("ID_ANIMAL")) : QVariant();
    if (id.isNull()) {
        reject();
        return false;
    }
    QString erro;
    unsigned mensagem = 0;
    // erro is used only for Falhou and mensagem only for Recusado.
    switch (RemarcarAnimal(qrAni->banco(), m_novaTag, id, &erro, &mensagem)) {
    // No change counts as success, exactly like a completed re-tag.
    case ResultadoRemarcacao::Remarcado:
    case ResultadoRemarcacao::SemMudanca:
        accept();
        return true;
    case ResultadoRemarcacao::SemAnimal:
        reject();
        return false;
    case ResultadoRemarcacao::Recusado:
        // The placeholder has records: the dialog stays for another choice.
        MostrarMensagem(false, mensagem);
        return false;
    case ResultadoRemarcacao::Falhou:
        // The failure text is wrapped as a transaction error so that it passes through the common
        // database-error handling; the dialog stays open.
        TratarErroBD(QSqlError(erro, QString(), QSqlError::TransactionError));
        return false;
    }
    return false;
}

// ---- task-row picker ------------------------------------------------------

TfmManejo_Cad_Evento::TfmManejo_Cad_Evento(const QString &conexao, QWidget *pai)
    : QDialog(pai)
{
    setObjectName(QStringLiteral("fmManejo_Cad_Evento"));
    RecarregarConfiguracoes();
    setWindowTitle(TextoIdioma(896));
    qrTAR = new Consulta(conexao, this);
    qrTAR->setObjectName(QStringLiteral("qrTAR"));
    // Lists each card row with its task captions and three options, ordered by tag. EVE_ service
    // rows are left out, and the inner join drops any row whose task has no TAREFAS row.
    qrTAR->definirSQL({QStringLiteral("SELECT T.ID_TABELA_PEAO, T.TAG, T.FG_ID_TAREFA, TR.DESCRICAO, TR.ES_CAPTION, "
                                      "T.FG_ID_OPCAO, T.OPCAO, T.FG_ID_OPCAO2, T.OPCAO2, T.FG_ID_OPCAO3, T.OPCAO3"),
                       QStringLiteral("FROM TABELA_PEAO T JOIN TAREFAS TR ON TR.ID_TAREFA = T.FG_ID_TAREFA"),
                       QStringLiteral("WHERE T.TAG NOT STARTING WITH 'EVE_'"), QStringLiteral("ORDER BY T.TAG")});
    auto *pn = new QWidget(this);
    cbTAR = CriarWidget<QComboBox>(pn, "cbTAR");
    // Read-only boxes that show the options of the selected row.
    edOPC1 = CriarEditLeitura(pn, "edOPC1");
    edOPC2 = CriarEditLeitura(pn, "edOPC2");
    edOPC3 = CriarEditLeitura(pn, "edOPC3");
    DisporLinhas(new QGridLayout(pn), pn,
                 {{"lbTAR", TextoIdioma(376), {cbTAR}},
                  {"lbOPC1", TextoIdioma(779), {edOPC1}},
                  {"lbOPC2", TextoIdioma(780), {edOPC2}},
                  {"lbOPC3", TextoIdioma(781), {edOPC3}}});
    btOK = CriarBotao(this, "btOK", QStringLiteral("F1 - OK"));
    EmpilharPaineis(this, {pn, PainelFuncoes(this, {btOK}, true)});
    connect(cbTAR, &QComboBox::currentIndexChanged, this, &TfmManejo_Cad_Evento::mostrarOpcoes);
    connect(btOK, &QPushButton::clicked, this, [this] { confirmar(); });
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        // F2 rejects directly, since the dialog has no Cancel button.
        return TeclasF1F2(e, AcaoDoBotao(btOK, [this] { confirmar(); }), [this] { reject(); });
    });
}

void TfmManejo_Cad_Evento::preparar()
{
    // The list is cleared first, so a failed query leaves no item that points at a stale row.
    cbTAR->clear();
    // If opening fails, a refresh is tried; the error is reported, and the list left empty, only
    // when both fail.
    if (!qrTAR->abrir() && !qrTAR->atualizar()) {
        TratarErroBD(qrTAR->ultimoErro());
        return;
    }
    // All rows are fetched so that every row index stored in the combo can be read with valorEm.
    qrTAR->buscarTudo();
    // For Brazil the DESCRICAO caption is shown; for any other country, ES_CAPTION.
    const QString legenda = Pais == QLatin1String("br") ? QStringLiteral("DESCRICAO") : QStringLiteral("ES_CAPTION");
    const int cTag = qrTAR->indiceColuna(QStringLiteral("TAG"));
    const int cLegenda = qrTAR->indiceColuna(legenda);
    const int cOpcao = qrTAR->indiceColuna(QStringLiteral("OPCAO"));
    // Each item shows "TAG - caption option" and stores its row index as data, which mostrarOpcoes
    // and tagEscolhida read back.
    for (int i = 0; i < qrTAR->quantidadeCarregada(); ++i)
        cbTAR->addItem(qrTAR->valorEm(i, cTag).toString() + QStringLiteral(" - ") + qrTAR->valorEm(i, cLegenda).toString()
                           + QStringLiteral(" ") + qrTAR->valorEm(i, cOpcao).toString(),
                       i);
    // Brings the option boxes in line with the item that is current after the reload.
    mostrarOpcoes();
}

void TfmManejo_Cad_Evento::mostrarOpcoes()
{
    // An empty combo has no current data, which gives -1 and blanks all three boxes.
    const int i = cbTAR->currentData().isValid() ? cbTAR->currentData().toInt() : -1;
    const auto valor = [this, i](const char *c) {
        return i < 0 ? QString() : qrTAR->valorEm(i, qrTAR->indiceColuna(QLatin1String(c))).toString();
    };
    edOPC1->setText(valor("OPCAO"));
    edOPC2->setText(valor("OPCAO2"));
    edOPC3->setText(valor("OPCAO3"));
}

QString TfmManejo_Cad_Evento::tagEscolhida() const
{
    const int i = cbTAR->currentData().isValid() ? cbTAR->currentData().toInt() : -1;
    return i < 0 ? QString() : qrTAR->valorEm(i, qrTAR->indiceColuna(QStringLiteral("TAG"))).toString();
}

bool TfmManejo_Cad_Evento::confirmar()
{
    const QString tag = tagEscolhida();
    // With no row chosen, the dialog stays open and TagLida is left unchanged.
    if (tag.isEmpty())
        return false;
    // The choice is also written to the global TagLida before the dialog closes.
    TagLida = tag;
    accept();
    return true;
}

std::optional<QString> TfmManejo_Cad_Evento::escolher(const QString &titulo)
{
    // The picker is the instance registered under its class name, so it is reused between calls;
    // if none is registered, the result is nullopt.
    auto *picker =
        qobject_cast<TfmManejo_Cad_Evento *>(RegistroJanelas::global().obter(QStringLiteral("TfmManejo_Cad_Evento")));
    if (!picker)
        return std::nullopt;
    picker->setWindowTitle(titulo);
    picker->preparar();
    // Any rejection gives nullopt; on acceptance, the same tag that confirmar stored in TagLida is
    // returned.
    if (picker->exec() != QDialog::Accepted)
        return std::nullopt;
    return picker->tagEscolhida();
}

} // namespace bovanta
