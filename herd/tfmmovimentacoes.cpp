/*
 * Lists the internal movements of one kind (m_tipo) from the data set it is given, showing only
 * the before and after pair that kind changes. Each search rebuilds the WHERE with
 * CondicaoBuscaMovimentos and reopens the data set with P00, P01 (the kind) and P02. Adding and
 * editing open editor windows found in RegistroJanelas by name; deleting asks
 * RecusaDesfazerMovimento first and then DesfazerMovimento, which puts the value back on the
 * animal. F4 hands the selected animals to the batch window with this list's kind as its mode.
 */
#include "herd/tfmmovimentacoes.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/janelas/painelpesquisa.h"

#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/errobd.h"
#include "core/dados/modeloconsulta.h"
#include "herd/desfazermovimento.h"
#include "core/janelas/botoes.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

// P01 is always the kind. Ordering 2 filters by date: an equal date when umaData, otherwise P00 to
// P02. Other orderings with empty text list every movement of the kind; otherwise a subquery on
// NOME (ordering 3) or COD_ANIMAL. Example: (1, true, false) gives "WHERE M.FG_ID_ANIMAL IN
// (SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL CONTAINING :P00) AND M.TIPO = :P01".
QString CondicaoBuscaMovimentos(int ordenacao, bool contem, bool vazio, bool umaData)
{
    if (ordenacao == 2)
        return umaData ? QStringLiteral("WHERE M.DATA = :P00 AND M.TIPO = :P01")
                       : QStringLiteral("WHERE (M.DATA BETWEEN :P00 AND :P02) AND M.TIPO = :P01");
    if (vazio)
        return QStringLiteral("WHERE M.TIPO = :P01");
    const QString coluna = ordenacao == 3 ? QStringLiteral("NOME") : QStringLiteral("COD_ANIMAL");
    return QStringLiteral("WHERE M.FG_ID_ANIMAL IN (SELECT ID_ANIMAL FROM ANIMAIS WHERE %1 %2 :P00) AND M.TIPO = :P01")
        .arg(coluna, contem ? QStringLiteral("CONTAINING") : QStringLiteral("STARTING WITH"));
}

// Maps a kind to the text number of its name for captions; any kind outside 1, 4, 5 and 8 gets 0.
int TextoTipoMovimento(int tipo)
{
    switch (tipo) {
    case 1: return 25;
    case 4: return 17;
    case 5: return 18;
    case 8: return 26;
    default: return 0;
    }
}

namespace {

OpcoesLista OpcoesMovimentos()
{
    const NomesPainelPesquisa nomes{"lbPES", "lbCRI", "edBus", "dtDATA1", "lbDATA", "dtDATA2", "rbOPC1", "rbOPC2", "btBUS"};
    return {.nomes = nomes, .colado = true};
}

} // namespace

// The data set is closed before titles and orderings are set; the first search at the end of the
// constructor opens it.
TfmMOVIMENTACOES::TfmMOVIMENTACOES(Consulta *consulta, int tipo, QWidget *pai)
    : ListaRegistros(consulta, pai, OpcoesMovimentos()), qrMOV(consulta), m_tipo(tipo)
{
    setObjectName(QStringLiteral("fmMOVIMENTACOES"));
    setAttribute(Qt::WA_DeleteOnClose);
    qrMOV->fechar();
    setWindowTitle(TextoIdioma(235) + QStringLiteral(" - ") + TextoIdioma(TextoTipoMovimento(m_tipo)));

    const std::pair<const char *, int> titulos[] = {
        {"ANIMAL", 64}, {"DNOME", 304}, {"DATA", 4}, {"HORA", 224}, {"LOCAL_ANTERIOR", 227}, {"LOCAL_ATUAL", 228},
        {"LOTE_ANTERIOR", 229}, {"LOTE_ATUAL", 230}, {"CATEGORIA_ANTERIOR", 354}, {"CATEGORIA_ATUAL", 238},
        {"REGIME_ANTERIOR", 231}, {"REGIME_ATUAL", 232}, {"FAZENDA_ANTERIOR", 355}, {"FAZENDA_ATUAL", 356},
        {"REBANHO_ANTERIOR", 817}, {"REBANHO_ATUAL", 816}, {"COMPRADOR", 241}, {"VALOR", 240}, {"PESO", 196},
        {"NUMERO_DE_GUIA", 6}};
    // Title 304 is replaced by RotuloBrinco.
    for (const auto &[coluna, texto] : titulos)
        qrMOV->definirTitulo(QLatin1String(coluna), texto == 304 ? RotuloBrinco : TextoIdioma(texto));
    // Orderings 1 to 3 are by animal, by date and by DNOME, each with its descending form after
    // the semicolon.
    qrMOV->definirOrdenacoes({
        TextoIdioma(64) + QStringLiteral("=M.FG_ID_ANIMAL,M.DATA DESC;M.FG_ID_ANIMAL DESC"),
        TextoIdioma(4) + QStringLiteral("=M.DATA DESC;M.DATA DESC"),
        RotuloBrinco + QStringLiteral("=DNOME,M.DATA DESC;DNOME DESC"),
    });
    qrMOV->selecionarOrdenacao(1);

    connect(gdGRID, &QTableView::doubleClicked, this, &TfmMOVIMENTACOES::editar);

    botoesEdicao();
    btFIL = botaoFuncao("btFIL", TextoIdioma(815), TextoIdioma(97), 0, [this] { filtrar(); });
    btSEL = botaoFuncao("btSEL", TextoIdioma(244), TextoIdioma(308));
    btSEL->setVisible(false);
    botaoFechar();
    // The kind's editors and the animal filter belong to other windows:
    // their buttons stay off until those are there.
    const RegistroJanelas &r = RegistroJanelas::global();
    btINC->setEnabled(r.disponivel(editorDoTipo(false)));
    // Herds have no edit window, but F2 still says why a row cannot be changed.
    btEDT->setEnabled(m_tipo == 8 || r.disponivel(editorDoTipo(true)));
    btFIL->setEnabled(r.disponivel(QStringLiteral("TfmLSTANI")));
    resize(860, 500);

    // Every movement of the kind, by internal number.
    mudarOrdenacao(0);
}

TfmMOVIMENTACOES::~TfmMOVIMENTACOES() = default;

// Besides animal, name and date, only the pair the kind changes stays visible: kind 5 shows
// LOTE_ANTERIOR and LOTE_ATUAL, and a kind outside the list shows the FAZENDA pair. It runs after
// every reopen.
void TfmMOVIMENTACOES::mostrarColunas()
{
    const char *par = m_tipo == 1   ? "CATEGORIA"
                      : m_tipo == 4 ? "LOCAL"
                      : m_tipo == 5 ? "LOTE"
                      : m_tipo == 8 ? "REBANHO"
                      : m_tipo == 3 ? "REGIME"
                                    : "FAZENDA";
    const QStringList visiveis{u"ANIMAL"_qs, u"DNOME"_qs, u"DATA"_qs, QLatin1String(par) + u"_ANTERIOR"_qs,
                               QLatin1String(par) + u"_ATUAL"_qs};
    for (const QString &c : qrMOV->colunas())
        qrMOV->definirVisivel(c, visiveis.contains(c));
}

// Nothing is reopened while a row is being edited. Painting is off while the data set closes and
// reopens, and the columns are set even if opening failed.
void TfmMOVIMENTACOES::reabrir(const QString &condicao, const QVariant &p00, const QVariant &p02)
{
    if (qrMOV->editando())
        return;
    setUpdatesEnabled(false);
    qrMOV->fechar();
    qrMOV->substituirCondicao(condicao);
    qrMOV->definirParametro(QStringLiteral("P00"), p00);
    // The kind goes in as text; P02 is set even when the condition does not use it.
    qrMOV->definirParametro(QStringLiteral("P01"), QString::number(m_tipo));
    qrMOV->definirParametro(QStringLiteral("P02"), p02);
    if (!qrMOV->abrir())
        TratarErroBD(qrMOV->ultimoErro(), qrMOV);
    mostrarColunas();
    setUpdatesEnabled(true);
}

void TfmMOVIMENTACOES::pesquisar()
{
    // The criterion is the combo index plus one; the date ordering searches from the start date to
    // the end date, the others by the typed text.
    const int ordem = cbPES->currentIndex() + 1;
    if (ordem == 2) {
        reabrir(CondicaoBuscaMovimentos(2, false, false), m_pesquisa->inicio->date(), m_pesquisa->fim->date());
        return;
    }
    const QString texto = m_pesquisa->texto->text();
    reabrir(CondicaoBuscaMovimentos(ordem, m_pesquisa->contem->isChecked(), texto.isEmpty()), texto, QVariant());
}

void TfmMOVIMENTACOES::pesquisarData()
{
    // Searches a single day: only the start date is used, as an equality.
    reabrir(CondicaoBuscaMovimentos(2, false, false, true), m_pesquisa->inicio->date(), QVariant());
}

// The combo is synced only when it differs; the period fields show only for the date ordering,
// which waits for its search while the others search at once.
void TfmMOVIMENTACOES::mudarOrdenacao(int indice)
{
    if (qrMOV->editando())
        return;
    const int ordem = indice + 1;
    const bool porData = ordem == 2;
    qrMOV->selecionarOrdenacao(ordem);
    if (cbPES->currentIndex() != indice)
        cbPES->setCurrentIndex(indice);
    atualizarCriterio();
    pesquisa()->mostrarPeriodo(porData);
    if (!porData)
        pesquisar();
}

bool TfmMOVIMENTACOES::porData() const
{
    return cbPES->currentIndex() == 1;
}

// Gives the registered window name for adding or editing this kind; kinds outside 1, 4, 5 and 8
// have none, kind 4 uses different windows for the two, and kind 8 has one only for adding.
QString TfmMOVIMENTACOES::editorDoTipo(bool edicao) const
{
    switch (m_tipo) {
    case 1: return QStringLiteral("TfmCADMOVIMENTACOES_CATEGORIAS");
    case 4: return edicao ? QStringLiteral("TfmCADMOVIMENTACOES_LOCAIS") : QStringLiteral("TfmCad_Mov_Interna_Locais");
    case 5: return QStringLiteral("TfmCADMOVIMENTACOES_LOTES");
    case 8: return edicao ? QString() : QStringLiteral("TfmCad_Mov_Interna_Rebanhos");
    default: return QString();
    }
}

// Without a registered window nothing happens. If the insert fails the editor is not shown, and
// any row still in insert afterwards is cancelled.
void TfmMOVIMENTACOES::incluir()
{
    QDialog *editor = RegistroJanelas::global().obter(editorDoTipo(false));
    if (!editor)
        return;
    HabilitarBotoes(this, false);
    if (qrMOV->inserir())
        editor->exec();
    if (qrMOV->editando())
        qrMOV->cancelar();
    HabilitarBotoes(this, true);
}

void TfmMOVIMENTACOES::editar()
{
    if (!qrMOV->ativa() || qrMOV->vazia() || qrMOV->valor(QStringLiteral("ID_MOVIMENTO")).isNull()) {
        MostrarMensagem(false, 62);
        return;
    }
    HabilitarBotoes(this, false);
    // A refusal is shown, yet the editor still opens with EdicaoPermitida false and the row not
    // put into edit; when allowed, the editor opens only if the row entered edit.
    const unsigned recusa = RecusaEditarMovimento(qrMOV->banco(), qrMOV->valor(QStringLiteral("FG_ID_ANIMAL")));
    if (recusa)
        MostrarMensagem(false, recusa);
    const bool permitida = recusa == 0;
    if (QDialog *editor = RegistroJanelas::global().obter(editorDoTipo(true))) {
        editor->setProperty("EdicaoPermitida", permitida);
        if (!permitida || qrMOV->editar())
            editor->exec();
        if (qrMOV->editando())
            qrMOV->cancelar();
    }
    HabilitarBotoes(this, true);
}

// The refusal and its text are worked out before asking, so confirmarExclusao can show why the
// movement cannot be undone.
void TfmMOVIMENTACOES::excluir()
{
    const QVariant id = qrMOV->ativa() ? qrMOV->valor(QStringLiteral("ID_MOVIMENTO")) : QVariant();
    if (id.isNull()) {
        MostrarMensagem(false, 62);
        return;
    }
    const QSqlDatabase banco = qrMOV->banco();
    QString erro;
    const auto recusa = RecusaDesfazerMovimento(banco, id.toInt(), &erro);
    if (!confirmarExclusao(recusa, erro))
        return;
    ResultadoDesfazerMovimento r;
    // The delete button is enabled again and any failure shown before checking the result; the
    // list and the animal list are refreshed only when the movement was undone.
    aguardandoExclusao([&] { r = DesfazerMovimento(banco, id.toInt()); });
    btEXC->setEnabled(true);
    mostrarFalhaExclusao(r.recusa, r.erro);
    if (!r.desfeito)
        return;
    qrMOV->atualizar();
    // The animal list shows the value put back.
    if (dmBovanta && dmBovanta->qrANI->ativa() && !dmBovanta->qrANI->editando())
        dmBovanta->qrANI->atualizar();
}

// Kinds outside 1, 4, 5 and 8 give an empty mode; the caption adds the kind's name in capitals,
// and the list is refreshed only when the filter ran and no row is being edited.
void TfmMOVIMENTACOES::filtrar()
{
    if (!RegistroJanelas::global().disponivel(QStringLiteral("TfmLSTANI")))
        return;
    HabilitarBotoes(this, false);
    // The batch window moves the selected animals by this list's kind.
    const QString modo = m_tipo == 1   ? QStringLiteral("Categoria")
                         : m_tipo == 4 ? QStringLiteral("Local")
                         : m_tipo == 5 ? QStringLiteral("Lote")
                         : m_tipo == 8 ? QStringLiteral("Rebanho")
                                       : QString();
    const bool executou = executarFiltroAnimais(
        modo, TextoIdioma(454) + QStringLiteral(" - ") + TextoIdioma(TextoTipoMovimento(m_tipo)).toUpper(),
        {{"ckINATIVO", true}});
    if (executou && qrMOV->ativa() && !qrMOV->editando())
        qrMOV->atualizar();
    HabilitarBotoes(this, true);
}

} // namespace bovanta
