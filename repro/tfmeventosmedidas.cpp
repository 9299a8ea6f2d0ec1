/*
 * Implements the body-measure windows: a shared editor base, the definition editor and list over
 * dmBovanta->qrEVE_MED, the entry of many values at once, the change of one value and the values
 * list over qrDAD_MED. The lists get their editors from the window registry and show them modally,
 * with the list's buttons off while an editor runs. Editors close through done(), Accepted on a
 * save and Rejected otherwise; the definition editor also reports 1 or 0 through RetornoDialogo.
 * The entry reads the definitions again on each preparar, shows one grid row per definition and
 * saves every row in one GravarMedidas call. On destruction, a list that is not editing puts back
 * its default "starts with" condition.
 */
#include "repro/tfmeventosmedidas.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// Database for the checks and saves that have no Consulta at hand; its connection name comes from
// dmBovanta when it exists.
QSqlDatabase bancoPrograma()
{
    return QSqlDatabase::database(dmBovanta ? dmBovanta->nomeConexao() : QString());
}

// A value cell takes at most TamanhoValorMedida characters.
class DelegadoValor : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only a QLineEdit editor gets the length limit; any other editor kind is returned unchanged.
    QWidget *createEditor(QWidget *pai, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(pai, o, i);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setMaxLength(TamanhoValorMedida);
        return w;
    }
};

} // namespace

// ---- shared editor shape ----------------------------------------------------------

EditorSaude::EditorSaude(const QString &objeto, QWidget *pai)
    : EditorRegistro(objeto, pai)
{
    // Keeps the field panel and both buttons, which each subclass fills, lays out and enables.
    const Paineis p = montarPaineis(true);
    pnCAD = p.pnCAD;
    btGRA = p.btGRA;
    btCAN = p.btCAN;
}

void EditorSaude::cancelar()
{
    // Set before the record is cancelled; each subclass's preparar clears it again for the next
    // use.
    CancelandoEdicao = true;
    // Only a record that is inserting or editing is cancelled, and the dialog closes rejected
    // either way, so with no data set bound the dialog still closes.
    if (m_consulta && m_consulta->editando())
        CancelarRegistro(*m_consulta);
    done(QDialog::Rejected);
}

// ---- definition editor ----------------------------------------------------------

TfmCADEVENTOS_MEDIDAS::TfmCADEVENTOS_MEDIDAS(QWidget *pai)
    : EditorSaude(QStringLiteral("fmCADEVENTOS_MEDIDAS"), pai)
{
    edDESCRICAO = CriarEdit(pnCAD, "edDESCRICAO");
    edVALOR_MAXIMO = CriarEdit(pnCAD, "edVALOR_MAXIMO");
    // The pattern accepts digits only, and it also accepts an empty text; the required flag in the
    // field binding is what refuses an empty maximum.
    edVALOR_MAXIMO->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edVALOR_MAXIMO));
    lbDESCRICAO = CriarRotulo(pnCAD, "lbDESCRICAO", TextoIdioma(247), edDESCRICAO);
    lbVALOR_MAXIMO = CriarRotulo(pnCAD, "lbVALOR_MAXIMO", TextoIdioma(422), edVALOR_MAXIMO);
    TornarMaiusculo(edDESCRICAO);
    edDESCRICAO->setMinimumWidth(320);
    auto *g = new QGridLayout(pnCAD);
    g->addWidget(lbDESCRICAO, 0, 0);
    g->addWidget(edDESCRICAO, 1, 0);
    g->addWidget(lbVALOR_MAXIMO, 2, 0);
    g->addWidget(edVALOR_MAXIMO, 3, 0);
}

void TfmCADEVENTOS_MEDIDAS::preparar(Consulta *q, bool modoTabelaPeao)
{
    m_consulta = q;
    CancelandoEdicao = false;
    // The description is stored in capitals and both fields are required; the maximum is bound
    // with zero decimal places.
    ligarCampos(q, {
        {QStringLiteral("edDESCRICAO"), QStringLiteral("DESCRICAO"), {.maiusculas = true, .obrigatorio = true}},
        {QStringLiteral("edVALOR_MAXIMO"), QStringLiteral("VALOR_MAXIMO"), {.obrigatorio = true, .casas = 0}},
    });
    // With no data set, inserindo is false and the title uses the editing text 289.
    const bool inserindo = q && q->estado() == Consulta::Inserindo;
    // In task-list mode only the maximum can change, and the focus goes to it instead of the start
    // of the description.
    edDESCRICAO->setEnabled(!modoTabelaPeao);
    edVALOR_MAXIMO->setEnabled(true);
    btGRA->setEnabled(true);
    setWindowTitle(TextoIdioma(31) + QStringLiteral(" - ") + TextoIdioma(inserindo ? 190 : 289));
    if (modoTabelaPeao)
        edVALOR_MAXIMO->setFocus();
    else
        FocarInicio(edDESCRICAO);
}

int TfmCADEVENTOS_MEDIDAS::executar(Consulta *q, bool modoTabelaPeao)
{
    // Reset first, so a dialog closed without a successful save gives 0; only gravar sets 1.
    RetornoDialogo = 0;
    preparar(q, modoTabelaPeao);
    exec();
    return RetornoDialogo;
}

bool TfmCADEVENTOS_MEDIDAS::gravar()
{
    // Needs a bound data set that is inserting or editing, with fields bound by preparar.
    if (!m_consulta || !m_consulta->editando() || !campos())
        return false;
    if (!campos()->validar())
        return false;
    Consulta &q = *m_consulta;
    // Duplicate check on the description: a new record passes a null id, an edited one passes its
    // own ID_EVENTO_MEDIDA.
    const RecusaMedida recusa = RecusaGravarDefinicaoMedida(
        q.banco(), q.valor(QStringLiteral("DESCRICAO")),
        q.estado() == Consulta::Inserindo ? QVariant() : q.valor(QStringLiteral("ID_EVENTO_MEDIDA")));
    // A refusal carries a message number, with extra text, and keeps the dialog open on the
    // description.
    if (recusa.mensagem) {
        MostrarMensagem(false, recusa.mensagem, recusa.extra);
        edDESCRICAO->setFocus();
        return false;
    }
    if (!GravarRegistro(q)) {
        // Only an error classed NaoGravou cancels the record and closes the dialog; any other save
        // error leaves the dialog open so the user can correct and retry.
        if (ClassificarErroBD(q.ultimoErro()) == TipoErroBD::NaoGravou) {
            CancelarRegistro(q);
            done(QDialog::Rejected);
        }
        return false;
    }
    RetornoDialogo = 1;
    done(QDialog::Accepted);
    return true;
}

void TfmCADEVENTOS_MEDIDAS::cancelar()
{
    // Reports 0 before the shared cancel closes the dialog rejected.
    RetornoDialogo = 0;
    EditorSaude::cancelar();
}

// ---- definitions list -----------------------------------------------------------

TfmEVENTOS_MEDIDAS::TfmEVENTOS_MEDIDAS(QWidget *pai)
    : TfmListaSaude(QStringLiteral("fmEVENTOS_MEDIDAS"), dmBovanta->qrEVE_MED, pai)
{
    // Each opening builds a new window, freed when it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(TextoIdioma(31));
    Consulta *q = consulta();
    // The default condition with no text filter, the same one the destructor puts back.
    q->substituirCondicao(CondicaoBuscaDefinicoesMedidas(TipoBusca::ComecaPor, false));
    // A single sort option by description, ascending or descending.
    definirOrdenacoes({QStringLiteral("{247}=DESCRICAO;DESCRICAO DESC")}, 1);
    // A failed open is reported only when it left a valid error.
    if (!q->abrir() && q->ultimoErro().isValid())
        TratarErroBD(q->ultimoErro(), q);
    q->definirTitulo(QStringLiteral("DESCRICAO"), TextoIdioma(247));
    // The column title is the text of 422 up to its first '(', trimmed.
    q->definirTitulo(QStringLiteral("VALOR_MAXIMO"), TextoIdioma(422).section(QLatin1Char('('), 0, 0).trimmed());
    // Of all the columns, only the description and maximum stay visible.
    for (const QString &c : q->colunas())
        q->definirVisivel(c, c == QLatin1String("DESCRICAO") || c == QLatin1String("VALOR_MAXIMO"));
    sincronizarCombo();
}

TfmEVENTOS_MEDIDAS::~TfmEVENTOS_MEDIDAS()
{
    // Skipped while a record is being edited, so an open edit keeps its condition.
    if (Consulta *q = consulta(); q && !q->editando())
        q->substituirCondicao(CondicaoBuscaDefinicoesMedidas(TipoBusca::ComecaPor, false));
}

void TfmEVENTOS_MEDIDAS::aplicarBusca(const QString &texto, TipoBusca tipo, int, const QDate &, const QDate &)
{
    Consulta *q = consulta();
    // An empty text chooses the condition without a text filter; P00 is set either way.
    q->substituirCondicao(CondicaoBuscaDefinicoesMedidas(tipo, !texto.isEmpty()));
    q->definirParametro(QStringLiteral("P00"), texto);
    q->abrir();
}

void TfmEVENTOS_MEDIDAS::abrirEditor(bool inclusao)
{
    // The editor's return value is not used here; editarNaJanela does the insert or edit around
    // the call.
    editarNaJanela(inclusao, QStringLiteral("TfmCADEVENTOS_MEDIDAS"), [](QDialog *janela, Consulta *q) {
        if (auto *e = qobject_cast<TfmCADEVENTOS_MEDIDAS *>(janela))
            e->executar(q, false);
    });
}

void TfmEVENTOS_MEDIDAS::incluir()
{
    abrirEditor(true);
}

void TfmEVENTOS_MEDIDAS::editar()
{
    // A nonzero refusal is a message number, shown instead of opening the editor.
    if (const unsigned recusa = RecusaEditarDefinicaoMedida(bancoPrograma(), consulta()->valor(QStringLiteral("ID_EVENTO_MEDIDA")))) {
        MostrarMensagem(false, recusa);
        return;
    }
    abrirEditor(false);
}

void TfmEVENTOS_MEDIDAS::excluir()
{
    // The buttons stay off for the whole delete, including the confirmation and refusal message.
    HabilitarBotoes(this, false);
    // A null id means no current record, so message 62 is shown and nothing is deleted.
    if (consulta()->valor(QStringLiteral("ID_EVENTO_MEDIDA")).isNull())
        MostrarMensagem(false, 62);
    else
        ExcluirRegistro(*consulta(), 3, [](const Consulta &q) {
            return RecusaExcluirDefinicaoMedida(q.banco(), q.valor(QStringLiteral("ID_EVENTO_MEDIDA")));
        });
    HabilitarBotoes(this, true);
}

// ---- entry of values -------------------------------------------------------------

TfmCAD_MOV_EVENTOS_MEDIDAS::TfmCAD_MOV_EVENTOS_MEDIDAS(QWidget *pai)
    : EditorSaude(QStringLiteral("fmCAD_MOV_EVENTOS_MEDIDAS"), pai)
{
    setWindowTitle(TextoIdioma(49) + QLatin1Char(' ') + TextoIdioma(31) + QStringLiteral(" - ") + TextoIdioma(190));
    // Animal picker, with the Medidas caller passed to the picker search.
    animal = new EscolhaAnimal(pnCAD, conexaoPrograma(), ChamadorPesquisaAnimal::Medidas);
    const DataHora momento = criarDataHora(pnCAD, FormatoDataQt());
    edDATA = momento.edDATA;
    edHORA = momento.edHORA;
    lbANIMAL = CriarRotulo(pnCAD, "lbANIMAL", TextoIdioma(64) + QStringLiteral(" *"), animal->edANIMAL);
    lbDATA = CriarRotulo(pnCAD, "lbDATA", TextoIdioma(4) + QLatin1Char(':'), edDATA);
    lbHORA = CriarRotulo(pnCAD, "lbHORA", TextoIdioma(224), edHORA);
    // Four columns: key, name, value and maximum; the key and maximum are hidden, and only the
    // value column gets the length-limiting delegate.
    gdMEDIDAS = new QTableWidget(0, 4, pnCAD);
    gdMEDIDAS->setObjectName(QStringLiteral("gdMEDIDAS"));
    gdMEDIDAS->setHorizontalHeaderLabels({QStringLiteral("ID PERFIL"), QStringLiteral("Perfil"), TextoIdioma(401),
                                          TextoIdioma(422).section(QLatin1Char('('), 0, 0).trimmed()});
    gdMEDIDAS->setColumnHidden(0, true);
    gdMEDIDAS->setColumnHidden(3, true);
    gdMEDIDAS->setColumnWidth(1, 280);
    gdMEDIDAS->setItemDelegateForColumn(2, new DelegadoValor(gdMEDIDAS));
    gdMEDIDAS->verticalHeader()->setVisible(false);
    auto *g = new QGridLayout(pnCAD);
    animal->colocar(g, lbANIMAL, 0);
    g->addWidget(lbDATA, 2, 0);
    g->addWidget(edDATA, 2, 1);
    g->addWidget(lbHORA, 2, 2);
    g->addWidget(edHORA, 2, 3);
    g->addWidget(gdMEDIDAS, 3, 0, 1, 4);
    resize(520, 420);
    // A click in the grid before an animal is chosen warns and sends the focus back to the animal
    // code.
    connect(gdMEDIDAS, &QTableWidget::cellClicked, this, [this] {
        if (!animal->animal()) {
            MostrarMensagem(false, 11);
            animal->edANIMAL->setFocus();
        }
    });
    // Once an animal is chosen, the first row's value cell becomes current, ready for typing.
    connect(animal, &EscolhaAnimal::escolhido, this, [this] {
        if (animal->animal() && gdMEDIDAS->rowCount() > 0)
            gdMEDIDAS->setCurrentCell(0, 2);
    });
    // F3: the animal picker.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        // Any other key, or F3 with a modifier, returns false and goes on to the window.
        if (e->key() != Qt::Key_F3 || !SemModificador(e->modifiers()))
            return false;
        animal->escolherNoPicker();
        return true;
    });

}

void TfmCAD_MOV_EVENTOS_MEDIDAS::preparar(const QDate &hoje)
{
    CancelandoEdicao = false;
    // A null animal clears the picker.
    animal->mostrar(QVariant());
    animal->habilitar(true);
    edDATA->setDate(hoje);
    edHORA->clear();
    // Definitions are read again on each new entry, so the rows follow the current table;
    // setRowCount drops any rows left over from a longer earlier list.
    m_definicoes = DefinicoesMedidas(bancoPrograma());
    gdMEDIDAS->setRowCount(int(m_definicoes.size()));
    for (int i = 0; i < m_definicoes.size(); ++i) {
        const LinhaMedida &l = m_definicoes.at(i);
        auto *chave = new QTableWidgetItem(l.evento.toString());
        auto *nome = new QTableWidgetItem(l.nome);
        // With only ItemIsEnabled, the key and name cells can be neither edited nor selected; only
        // the value cell can be typed in.
        chave->setFlags(Qt::ItemIsEnabled);
        nome->setFlags(Qt::ItemIsEnabled);
        gdMEDIDAS->setItem(i, 0, chave);
        gdMEDIDAS->setItem(i, 1, nome);
        auto *valor = new QTableWidgetItem;
        valor->setTextAlignment(Qt::AlignCenter);
        valor->setForeground(Qt::red);
        gdMEDIDAS->setItem(i, 2, valor);
        // The hidden maximum column gets an empty cell in every row.
        gdMEDIDAS->setItem(i, 3, new QTableWidgetItem);
    }
    btGRA->setEnabled(true);
    animal->edANIMAL->setFocus();
}

QList<LinhaMedida> TfmCAD_MOV_EVENTOS_MEDIDAS::linhas() const
{
    // Starts from the definitions and overlays each row's typed text by index. It stops at
    // whichever of the list and the grid is shorter, and a row with no value cell keeps the
    // definition's value.
    QList<LinhaMedida> r = m_definicoes;
    for (int i = 0; i < r.size() && i < gdMEDIDAS->rowCount(); ++i)
        if (QTableWidgetItem *v = gdMEDIDAS->item(i, 2))
            r[i].valor = v->text().left(TamanhoValorMedida);
    return r;
}

void TfmCAD_MOV_EVENTOS_MEDIDAS::definirValor(int linha, const QString &valor)
{
    // A row without a value cell, including any out-of-range row, is ignored.
    if (QTableWidgetItem *v = gdMEDIDAS->item(linha, 2))
        v->setText(valor);
}

bool TfmCAD_MOV_EVENTOS_MEDIDAS::gravar()
{
    // A code typed but not yet confirmed is confirmed first, so the animal check below sees it.
    if (animal->edANIMAL->isModified())
        animal->confirmarCodigo();
    if (!animal->animal()) {
        MostrarMensagem(false, 11);
        animal->edANIMAL->setFocus();
        return false;
    }
    if (!edDATA->date().isValid()) {
        MostrarMensagem(false, 12);
        edDATA->setFocus();
        return false;
    }
    // HoraDaMascara gives no value for a text it cannot read, which is refused with message 132.
    const std::optional<QVariant> hora = HoraDaMascara(edHORA->text());
    if (!hora) {
        MostrarMensagem(false, 132);
        edHORA->setFocus();
        return false;
    }
    gdMEDIDAS->setCurrentCell(-1, -1);   // the cell being typed in is committed first
    QSqlError erro;
    // All rows are saved in one call with the animal, date and hour; on failure the error is
    // handled and the dialog stays open.
    if (!GravarMedidas(bancoPrograma(), animal->id(), edDATA->date(), *hora, linhas(), &erro)) {
        TratarErroBD(erro);
        return false;
    }
    // The values list is refreshed only when its data set is open.
    if (dmBovanta && dmBovanta->qrDAD_MED->ativa())
        dmBovanta->qrDAD_MED->atualizar();
    done(QDialog::Accepted);
    return true;
}

void TfmCAD_MOV_EVENTOS_MEDIDAS::cancelar()
{
    // The entry has no bound data set, so it closes rejected without the shared cancel.
    done(QDialog::Rejected);
}

// ---- change of one value -----------------------------------------------------------

TfmALT_MOV_EVENTOS_MEDIDAS::TfmALT_MOV_EVENTOS_MEDIDAS(QWidget *pai)
    : EditorSaude(QStringLiteral("fmALT_MOV_EVENTOS_MEDIDAS"), pai)
{
    setWindowTitle(TextoIdioma(49) + QLatin1Char(' ') + TextoIdioma(31) + QStringLiteral(" - ") + TextoIdioma(289));
    // Animal, name and event are shown as read-only labels.
    edANIMAL = CriarRotulo(pnCAD, "edANIMAL", QString());
    lbDNOME = CriarRotulo(pnCAD, "lbDNOME", QString());
    edEVENTO = CriarRotulo(pnCAD, "edEVENTO", QString());
    const DataHora momento = criarDataHora(pnCAD, FormatoDataQt());
    edDATA = momento.edDATA;
    edHORA = momento.edHORA;
    // The answer field takes at most TamanhoValorMedida characters, the same limit as the entry
    // grid.
    edRESPOSTA = CriarEdit(pnCAD, "edRESPOSTA", TamanhoValorMedida);
    lbANIMAL = CriarRotulo(pnCAD, "lbANIMAL", TextoIdioma(64), edANIMAL);
    lbEVENTO = CriarRotulo(pnCAD, "lbEVENTO", TextoIdioma(423), edEVENTO);
    lbDATA = CriarRotulo(pnCAD, "lbDATA", TextoIdioma(4), edDATA);
    lbHORA = CriarRotulo(pnCAD, "lbHORA", TextoIdioma(224), edHORA);
    lbRESPOSTA = CriarRotulo(pnCAD, "lbRESPOSTA", TextoIdioma(401), edRESPOSTA);
    auto *g = new QGridLayout(pnCAD);
    g->addWidget(lbANIMAL, 0, 0);
    g->addWidget(edANIMAL, 0, 1);
    g->addWidget(lbDNOME, 0, 2);
    g->addWidget(lbEVENTO, 1, 0);
    g->addWidget(edEVENTO, 1, 1, 1, 2);
    g->addWidget(lbDATA, 2, 0);
    g->addWidget(edDATA, 2, 1);
    g->addWidget(lbHORA, 3, 0);
    g->addWidget(edHORA, 3, 1);
    g->addWidget(lbRESPOSTA, 4, 0);
    g->addWidget(edRESPOSTA, 4, 1);
}

void TfmALT_MOV_EVENTOS_MEDIDAS::preparar(Consulta *q)
{
    m_consulta = q;
    CancelandoEdicao = false;
    // Only the date and answer are required.
    ligarCampos(q, {
        {QStringLiteral("edANIMAL"), QStringLiteral("ANIMAL")},
        {QStringLiteral("lbDNOME"), QStringLiteral("DNOME")},
        {QStringLiteral("edEVENTO"), QStringLiteral("EVENTO")},
        {QStringLiteral("edDATA"), QStringLiteral("DATA"), {.obrigatorio = true}},
        {QStringLiteral("edHORA"), QStringLiteral("HORA")},
        {QStringLiteral("edRESPOSTA"), QStringLiteral("RESPOSTA"), {.obrigatorio = true}},
    });
    btGRA->setEnabled(true);
    edDATA->setFocus();
}

bool TfmALT_MOV_EVENTOS_MEDIDAS::gravar()
{
    if (!m_consulta || !m_consulta->editando() || !campos())
        return false;
    if (!campos()->validar())
        return false;
    // Checked after validation: a null date is refused with message 12.
    if (m_consulta->nulo(QStringLiteral("DATA"))) {
        MostrarMensagem(false, 12);
        edDATA->setFocus();
        return false;
    }
    // On a failed save the dialog stays open, and the record stays in edit for the list to cancel.
    if (!GravarRegistro(*m_consulta))
        return false;
    done(QDialog::Accepted);
    return true;
}

// ---- values list --------------------------------------------------------------------

TfmMOV_EVENTOS_MEDIDAS::TfmMOV_EVENTOS_MEDIDAS(QWidget *pai)
    : TfmListaSaude(QStringLiteral("fmMOV_EVENTOS_MEDIDAS"), dmBovanta->qrDAD_MED, pai)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(TextoIdioma(49) + QLatin1Char(' ') + TextoIdioma(31));
    Consulta *q = consulta();
    q->substituirCondicao(CondicaoBuscaMedidas(TipoBusca::ComecaPor, 1, false));
    // The sort options come from OrdenacoesMedidas.
    definirOrdenacoes(OrdenacoesMedidas(), 1, 3);
    if (!q->abrir() && q->ultimoErro().isValid())
        TratarErroBD(q->ultimoErro(), q);
    // Only these six columns are shown, each titled with the text of its number.
    mostrarSomente(titularColunas(
        {{"ANIMAL", 64}, {"DNOME", 304}, {"EVENTO", 31}, {"DATA", 4}, {"HORA", 224}, {"RESPOSTA", 401}}));
    sincronizarCombo();
}

TfmMOV_EVENTOS_MEDIDAS::~TfmMOV_EVENTOS_MEDIDAS()
{
    if (Consulta *q = consulta(); q && !q->editando())
        q->substituirCondicao(CondicaoBuscaMedidas(TipoBusca::ComecaPor, 1, false));
}

void TfmMOV_EVENTOS_MEDIDAS::aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &de,
                                          const QDate &ate)
{
    // A sort of 3 in either direction (3 or -3) uses the date-range condition; the others use the
    // text condition.
    definirBusca(qAbs(ordenacao) == 3, CondicaoBuscaMedidasPorData(),
                 CondicaoBuscaMedidas(tipo, ordenacao, !texto.isEmpty()), texto, de, ate);
    consulta()->abrir();
}

void TfmMOV_EVENTOS_MEDIDAS::incluir()
{
    HabilitarBotoes(this, false);
    // With no definitions there is nothing to enter, so message 170 is shown instead of the entry.
    if (DefinicoesMedidas(bancoPrograma()).isEmpty()) {
        MostrarMensagem(false, 170);
    } else if (auto *e = qobject_cast<TfmCAD_MOV_EVENTOS_MEDIDAS *>(
                   RegistroJanelas::global().obter(QStringLiteral("TfmCAD_MOV_EVENTOS_MEDIDAS")))) {
        TextoAuxiliar = QStringLiteral("INSERINDO");
        e->preparar();
        e->exec();
        // The list is refreshed after the dialog closes, whether or not it saved.
        consulta()->atualizar();
    }
    HabilitarBotoes(this, true);
}

void TfmMOV_EVENTOS_MEDIDAS::editar()
{
    Consulta *q = consulta();
    // A null id means no current record.
    if (q->valor(QStringLiteral("ID_DADOS_MEDIDAS")).isNull()) {
        MostrarMensagem(false, 62);
        return;
    }
    HabilitarBotoes(this, false);
    auto *e = qobject_cast<TfmALT_MOV_EVENTOS_MEDIDAS *>(RegistroJanelas::global().obter(QStringLiteral("TfmALT_MOV_EVENTOS_MEDIDAS")));
    TextoAuxiliar = QStringLiteral("ALTERANDO");
    // The editor runs only when the registry gave it and the record went into edit; otherwise an
    // error is shown only if one is valid.
    if (e && q->editar()) {
        e->preparar(q);
        e->exec();
    } else if (q->ultimoErro().isValid()) {
        TratarErroBD(q->ultimoErro(), q);
    }
    // A record still in edit after the dialog, such as after a cancel or a failed save, is
    // cancelled here.
    if (q->editando())
        q->cancelar();
    HabilitarBotoes(this, true);
}

void TfmMOV_EVENTOS_MEDIDAS::excluir()
{
    if (consulta()->valor(QStringLiteral("ID_DADOS_MEDIDAS")).isNull()) {
        MostrarMensagem(false, 62);
        return;
    }
    // Message 3 is the confirmation; no refusal check is passed here.
    ExcluirRegistro(*consulta(), 3);
}

} // namespace bovanta
