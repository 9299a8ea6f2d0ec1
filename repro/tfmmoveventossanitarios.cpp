/*
 * Holds the entry of a single vaccine or medication record, TfmCAD_MOV_EVENTOS_SANITARIOS, and the
 * list of these records and of write-offs, TfmMOV_EVENTOS_SANITARIOS, over the shared
 * dmBovanta->qrDAD_SAN. The list takes its kind from the global TipoEventoSanitario, sets the data
 * set's condition, parameter P01, orderings and visible columns, and on include or edit puts the
 * row in insert or edit mode before opening an editor from the window registry: the entry for
 * medications and other kinds, the death entry for write-offs. The entry binds its widgets to that
 * row, checks it with RecusaGravarRegistroSanitario and writes it with GravarRegistroSanitario.
 * The list then drops any row left pending and refreshes.
 */
#include "repro/tfmmoveventossanitarios.h"
#include "core/janelas/widgetsjanela.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "repro/definicoessanitarias.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

// ---- entry --------------------------------------------------------------------

TfmCAD_MOV_EVENTOS_SANITARIOS::TfmCAD_MOV_EVENTOS_SANITARIOS(QWidget *pai)
    : EditorRegistro(QStringLiteral("fmCAD_MOV_EVENTOS_SANITARIOS"), pai)
{
    const QString conexao = conexaoPrograma();
    // The definitions lookup lists one kind at a time: preparar sets its P00 before opening it.
    qrEVE_ENT = criarConsulta(conexao, "qrEVE_SAN",
                              {QStringLiteral("SELECT ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA FROM EVENTOS_SANITARIOS"),
                               CondicaoDefinicoesSanitarias(), QStringLiteral("ORDER BY CODIGO")});
    qrLAB_ENT = criarConsulta(conexao, "qrLAB",
                              {QStringLiteral("SELECT ID_LABORATORIO, CODIGO, DESCRICAO FROM LABORATORIOS"),
                               QStringLiteral("ORDER BY DESCRICAO")});

    // The panels include a close button, shown instead of save and cancel when the record is only
    // looked at.
    const Paineis p = montarPaineis({.comFechar = true});
    QWidget *pnCAD = p.pnCAD;
    animal = new EscolhaAnimal(pnCAD, conexao, ChamadorPesquisaAnimal::Sanitario);
    cbEVENTO = CriarWidget<QComboBox>(pnCAD, "cbEVENTO");
    cbLAB = CriarWidget<QComboBox>(pnCAD, "cbLAB");
    const DataHora momento = criarDataHora(pnCAD);
    edDATA = momento.edDATA;
    edHORA = momento.edHORA;
    edSERIE = CriarEdit(pnCAD, "edSERIE");
    edCUSTO = CriarEdit(pnCAD, "edCUSTO");
    mmOBSERVACAO = CriarWidget<QPlainTextEdit>(pnCAD, "mmOBSERVACAO");
    mmOBSERVACAO->setMaximumHeight(70);
    lbANIMAL = CriarRotulo(pnCAD, "lbANIMAL", TextoIdioma(64), animal->edANIMAL);
    lbEVENTO = CriarRotulo(pnCAD, "lbEVENTO", TextoIdioma(260), cbEVENTO);
    lbDATA = CriarRotulo(pnCAD, "lbDATA", TextoIdioma(4), edDATA);
    lbHORA = CriarRotulo(pnCAD, "lbHORA", TextoIdioma(224), edHORA);
    lbLAB = CriarRotulo(pnCAD, "lbLAB", TextoIdioma(761), cbLAB);
    lbSERIE = CriarRotulo(pnCAD, "lbSERIE", TextoIdioma(763), edSERIE);
    lbCUSTO = CriarRotulo(pnCAD, "lbCUSTO", TextoIdioma(799) + QStringLiteral(" ($)"), edCUSTO);
    lbOBSERVACAO = CriarRotulo(pnCAD, "lbOBSERVACAO", TextoIdioma(136), mmOBSERVACAO);
    const QString obrigatorio = QStringLiteral("background-color: #FF8A8A");   // $8A8AFF
    animal->edANIMAL->setStyleSheet(obrigatorio);
    cbEVENTO->setStyleSheet(obrigatorio);
    edDATA->setStyleSheet(obrigatorio);

    auto *g = new QGridLayout(pnCAD);
    // The animal picker is placed from row 0; the other fields start at row 2.
    animal->colocar(g, lbANIMAL, 0);
    g->addWidget(lbEVENTO, 2, 0);
    g->addWidget(cbEVENTO, 2, 1, 1, 3);
    g->addWidget(lbDATA, 3, 0);
    g->addWidget(edDATA, 3, 1);
    g->addWidget(lbHORA, 3, 2);
    g->addWidget(edHORA, 3, 3);
    g->addWidget(lbLAB, 4, 0);
    g->addWidget(cbLAB, 4, 1, 1, 3);
    g->addWidget(lbSERIE, 5, 0);
    g->addWidget(edSERIE, 5, 1);
    g->addWidget(lbCUSTO, 5, 2);
    g->addWidget(edCUSTO, 5, 3);
    g->addWidget(lbOBSERVACAO, 6, 0);
    g->addWidget(mmOBSERVACAO, 6, 1, 1, 3);

    btGRA = p.btGRA;
    btCAN = p.btCAN;
    btFEC = p.btFEC;

    connect(animal, &EscolhaAnimal::escolhido, this, [this] {
        // The picked animal is written to the row only while inserting; focus moves on only when
        // an animal was found.
        if (m_consulta && m_consulta->estado() == Consulta::Inserindo)
            m_consulta->definirValor(QStringLiteral("FG_ID_ANIMAL"), animal->id());
        if (animal->animal())
            cbEVENTO->setFocus();
    });
}

TfmCAD_MOV_EVENTOS_SANITARIOS::~TfmCAD_MOV_EVENTOS_SANITARIOS() = default;

void TfmCAD_MOV_EVENTOS_SANITARIOS::preparar(Consulta *q, int tipo, const QVariant &sessao, const QDate &dataHoje)
{
    // The row is expected to be already in insert or edit mode, or browsing for a read-only look;
    // gravar and cancelar later use m_consulta, m_tipo, m_sessao and hoje.
    m_consulta = q;
    m_tipo = tipo;
    m_sessao = sessao;
    hoje = dataHoje;
    iniciarEdicao();
    lbEVENTO->setText(TextoIdioma(tipo == RegistroMedicacao ? 262 : 260));
    // P00 is "N" for medications and "S" for any other kind.
    qrEVE_ENT->definirParametro(QStringLiteral("P00"), tipo == RegistroMedicacao ? QStringLiteral("N") : QStringLiteral("S"));
    // The lookups are reopened on each preparation, so definitions added in the meantime appear.
    qrEVE_ENT->abrir();
    qrLAB_ENT->abrir();
    const bool inserindo = q && q->estado() == Consulta::Inserindo;
    // A new row without a date gets hoje.
    if (inserindo && q->nulo(QStringLiteral("DATA")))
        q->definirValor(QStringLiteral("DATA"), hoje);
    // The event combo shows DESCRICAO from qrEVE_ENT and stores its ID_EVENTO_SANITARIO in
    // FG_ID_EVENTO; the event and the date are required and SERIE is kept in upper case.
    ligarCampos(q, {
        {QStringLiteral("cbEVENTO"), QStringLiteral("FG_ID_EVENTO"),
         {.obrigatorio = true, .referencia = qrEVE_ENT, .chaveReferencia = QStringLiteral("ID_EVENTO_SANITARIO"),
          .exibicaoReferencia = QStringLiteral("DESCRICAO")}},
        {QStringLiteral("cbLAB"), QStringLiteral("FG_ID_LABORATORIO"),
         {.referencia = qrLAB_ENT, .chaveReferencia = QStringLiteral("ID_LABORATORIO"),
          .exibicaoReferencia = QStringLiteral("DESCRICAO")}},
        {QStringLiteral("edDATA"), QStringLiteral("DATA"), {.obrigatorio = true}},
        {QStringLiteral("edHORA"), QStringLiteral("HORA")},
        {QStringLiteral("edSERIE"), QStringLiteral("SERIE"), {.maiusculas = true}},
        {QStringLiteral("edCUSTO"), QStringLiteral("CUSTO")},
        {QStringLiteral("mmOBSERVACAO"), QStringLiteral("OBSERVACAO")},
    });
    animal->mostrar(q ? q->valor(QStringLiteral("FG_ID_ANIMAL")) : QVariant());
    // The animal can be changed only while inserting.
    animal->habilitar(inserindo);
    // Save and cancel show while the row is editable; close alone shows for a read-only look.
    const bool editavel = q && q->editando();
    btGRA->setVisible(editavel);
    btCAN->setVisible(editavel);
    btFEC->setVisible(!editavel);
    btGRA->setEnabled(true);
    if (inserindo)
        animal->edANIMAL->setFocus();
    else
        cbEVENTO->setFocus();
}

int TfmCAD_MOV_EVENTOS_SANITARIOS::executar(Consulta *q, int tipo, const QVariant &sessao)
{
    preparar(q, tipo, sessao);
    return exec();
}

void TfmCAD_MOV_EVENTOS_SANITARIOS::focar(CampoSanitario campo)
{
    switch (campo) {
    case CampoSanitario::Animal:
        animal->edANIMAL->setFocus();
        break;
    case CampoSanitario::Data:
        edDATA->setFocus();
        break;
    case CampoSanitario::Evento:
        cbEVENTO->setFocus();
        break;
    case CampoSanitario::Nenhum:
        break;
    }
}

bool TfmCAD_MOV_EVENTOS_SANITARIOS::gravar()
{
    // A failed check keeps the window open, as does every false return below.
    if (!animal->prontaParaGravar(m_consulta, campos()))
        return false;
    Consulta &q = *m_consulta;
    // The id is null for a new row, so the check treats it as a new record.
    const EntradaSanitaria entrada{m_tipo,
                                   q.estado() == Consulta::Inserindo ? QVariant() : q.valor(QStringLiteral("ID_DADO_SANITARIO")),
                                   q.valor(QStringLiteral("FG_ID_ANIMAL")), q.valor(QStringLiteral("DATA")),
                                   q.valor(QStringLiteral("FG_ID_EVENTO"))};
    // The check runs against hoje; a refusal shows its message and focuses the field it names.
    const RecusaSanitaria recusa = RecusaGravarRegistroSanitario(q.banco(), entrada, hoje);
    if (recusa.mensagem) {
        MostrarMensagem(false, recusa.mensagem);
        focar(recusa.campo);
        return false;
    }
    QSqlError erro;
    // A failed write shows the database error and hands the row to falhaAoGravar.
    if (!GravarRegistroSanitario(q, m_tipo, m_sessao, &erro)) {
        TratarErroBD(erro, &q);
        falhaAoGravar(q, erro);
        return false;
    }
    // The card and the list show the animal's new withdrawal end.
    if (dmBovanta && dmBovanta->qrANI->ativa() && !dmBovanta->qrANI->editando())
        dmBovanta->qrANI->atualizar();
    fechar(1, Gravada);
    return true;
}

void TfmCAD_MOV_EVENTOS_SANITARIOS::cancelar()
{
    // Cancel drops the pending row and closes with 0.
    descartar(m_consulta);
    fechar(0, Cancelada);
}

// ---- list -----------------------------------------------------------------------

TfmMOV_EVENTOS_SANITARIOS::TfmMOV_EVENTOS_SANITARIOS(QWidget *pai)
    : TfmListaSaude(QStringLiteral("fmMOV_EVENTOS_SANITARIOS"), dmBovanta->qrDAD_SAN, pai)
{
    // The list is deleted when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // F4 opens the animal list filter; its Tag is set to 1.
    btFIL = CriarBotao(pnFUN, "btFIL", QStringLiteral("F4 - ") + TextoIdioma(801), TextoIdioma(802));
    btFIL->setProperty(PropriedadeTag, 1);
    pnFUN->layout()->addWidget(btFIL);
    connect(btFIL, &QPushButton::clicked, this, &TfmMOV_EVENTOS_SANITARIOS::filtrar);
    Consulta *q = consulta();
    titularColunas({
        {"ANIMAL", 64}, {"DNOME", 304}, {"NOME_LAB", 761}, {"SERIE", 763}, {"CARENCIA", 765},
        {"DATA", 4}, {"HORA", 224}, {"OBSERVACAO", 136}, {"OCORRENCIA", 175},
    });
    // The cost column is titled here because its title adds " ($)" to the text.
    q->definirTitulo(QStringLiteral("CUSTO"), TextoIdioma(799) + QStringLiteral(" ($)"));
    preparar(TipoEventoSanitario);
}

TfmMOV_EVENTOS_SANITARIOS::~TfmMOV_EVENTOS_SANITARIOS()
{
    // On destruction, unless a row is pending, the shared data set is left with no orderings and
    // the condition by :ID_SESSAO.
    if (Consulta *q = consulta(); q && !q->editando()) {
        q->definirOrdenacoes({});
        q->substituirCondicao(QStringLiteral("WHERE DS.FG_ID_SESSAO = :ID_SESSAO"));
    }
}

bool TfmMOV_EVENTOS_SANITARIOS::entradaBaixaDisponivel()
{
    // Write-offs can be entered only when the registry has the death entry.
    return RegistroJanelas::global().disponivel(QStringLiteral("TfmCADMORTES"));
}

void TfmMOV_EVENTOS_SANITARIOS::preparar(int tipoEventoSanitario)
{
    m_tipo = tipoEventoSanitario;
    Consulta *q = consulta();
    // While a row is pending only the kind is stored; the condition, orderings and columns stay as
    // they were.
    if (q->editando())
        return;
    q->substituirCondicao(CondicaoRegistrosSessao());
    // P01 is the kind as text, the same value aplicarBusca sets again after each search.
    q->definirParametro(QStringLiteral("P01"), QString::number(m_tipo));
    // Item 1 is chosen first and item 2 searches by dates, matching the test of qAbs(ordenacao) ==
    // 2 in aplicarBusca.
    definirOrdenacoes(OrdenacoesRegistrosSanitarios(), 1, 2);
    q->definirTitulo(QStringLiteral("EVENTO"), TextoIdioma(m_tipo == RegistroMedicacao ? 262 : 260));
    // An open failure is shown only when it left a valid error.
    if (!q->abrir() && q->ultimoErro().isValid())
        TratarErroBD(q->ultimoErro(), q);
    const bool baixa = m_tipo == RegistroBaixa;
    QStringList visiveis = {QStringLiteral("ANIMAL"), QStringLiteral("DNOME"), QStringLiteral("DATA"),
                            QStringLiteral("HORA"), QStringLiteral("OBSERVACAO")};
    // Write-offs show the occurrence; the other kinds show the event, laboratory, series,
    // withdrawal and cost.
    if (baixa)
        visiveis << QStringLiteral("OCORRENCIA");
    else
        visiveis << QStringLiteral("EVENTO") << QStringLiteral("NOME_LAB") << QStringLiteral("SERIE")
                 << QStringLiteral("CARENCIA") << QStringLiteral("CUSTO");
    mostrarSomente(visiveis);
    // A write-off is entered and changed in the death entry only.
    const bool podeEditar = !baixa || entradaBaixaDisponivel();
    btINC->setEnabled(podeEditar);
    btEDT->setEnabled(podeEditar);
    // F4 is available only when the registry has the animal list.
    btFIL->setEnabled(RegistroJanelas::global().disponivel(QStringLiteral("TfmLSTANI")));
    sincronizarCombo();
}

void TfmMOV_EVENTOS_SANITARIOS::showEvent(QShowEvent *evento)
{
    // The menu may change the global kind between shows; the list is prepared again only when it
    // differs.
    if (TipoEventoSanitario != m_tipo)
        preparar(TipoEventoSanitario);
    TfmListaSaude::showEvent(evento);
}

void TfmMOV_EVENTOS_SANITARIOS::aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &de,
                                             const QDate &ate)
{
    // Ordering 2 or -2 searches the period; any other ordering searches the text under the
    // condition built for it.
    definirBusca(qAbs(ordenacao) == 2, CondicaoBuscaRegistrosPorData(),
                 CondicaoBuscaRegistros(tipo, ordenacao, !texto.isEmpty()), texto, de, ate);
    // definirBusca sets only P00 and P02, so the kind goes back into P01 before reopening.
    consulta()->definirParametro(QStringLiteral("P01"), QString::number(m_tipo));
    consulta()->abrir();
}

QString TfmMOV_EVENTOS_SANITARIOS::titulo(int modo) const
{
    // The title reads text 242, the kind (796 write-offs, 48 medications, 47 otherwise) and the
    // mode text in parentheses.
    const int kind = m_tipo == RegistroBaixa ? 796 : m_tipo == RegistroMedicacao ? 48 : 47;
    return TextoIdioma(242) + QStringLiteral(" - ") + TextoIdioma(kind) + QStringLiteral(" (") + TextoIdioma(modo)
           + QLatin1Char(')');
}

void TfmMOV_EVENTOS_SANITARIOS::abrirEntrada(bool inclusao)
{
    Consulta *q = consulta();
    // The session is taken from the current row of dmBovanta->qrSPE.
    const QVariant sessao = dmBovanta->qrSPE->valor(QStringLiteral("ID_SESSAO"));
    bool editavel = true;
    if (!inclusao) {
        // Editing needs a current record; message 62 is shown otherwise.
        if (q->valor(QStringLiteral("ID_DADO_SANITARIO")).isNull()) {
            MostrarMensagem(false, 62);
            return;
        }
        const auto a = LerAnimal(q->banco(), q->valor(QStringLiteral("FG_ID_ANIMAL")));
        // A record of an animal of an inactive category opens read-only after message 222: no edit
        // mode, mode text 632.
        if (a && CategoriaInativa(a->categoria)) {
            MostrarMensagem(false, 222);
            editavel = false;
        }
    }
    EdicaoPermitida = editavel;
    // Edit or insert mode is set only when the record may be changed; on failure no window opens.
    if (editavel && !(inclusao ? q->inserir() : q->editar())) {
        if (q->ultimoErro().isValid())
            TratarErroBD(q->ultimoErro(), q);
        return;
    }
    auto *entrada = qobject_cast<TfmCAD_MOV_EVENTOS_SANITARIOS *>(
        RegistroJanelas::global().obter(QStringLiteral("TfmCAD_MOV_EVENTOS_SANITARIOS")));
    if (entrada) {
        // TextoAuxiliar gets the same mode text as the window title: 190 include, 289 edit, 632
        // look only.
        TextoAuxiliar = TextoIdioma(inclusao ? 190 : editavel ? 289 : 632);
        entrada->setWindowTitle(titulo(inclusao ? 190 : editavel ? 289 : 632));
        entrada->executar(q, m_tipo, sessao);
    }
    // Whatever the entry did, a row left pending is cancelled.
    if (q->editando())
        q->cancelar();
}

void TfmMOV_EVENTOS_SANITARIOS::abrirBaixa(bool inclusao)
{
    Consulta *q = consulta();
    if (!inclusao && q->valor(QStringLiteral("ID_DADO_SANITARIO")).isNull()) {
        MostrarMensagem(false, 62);
        return;
    }
    // Without the death entry nothing happens and the row's mode is left unchanged.
    QPointer<QDialog> morte = RegistroJanelas::global().obter(QStringLiteral("TfmCADMORTES"));
    if (!morte)
        return;
    if (!(inclusao ? q->inserir() : q->editar())) {
        if (q->ultimoErro().isValid())
            TratarErroBD(q->ultimoErro(), q);
        return;
    }
    // The death entry is titled 190 for an include and 289 for an edit.
    morte->setWindowTitle(titulo(inclusao ? 190 : 289));
    const int resultado = morte->exec();
    // The pending row is dropped before the number is freed and the data is refreshed.
    if (q->editando())
        q->cancelar();
    // The death entry frees the number itself when asked; the freeing routine
    // renames an animal's number at most once, so the check here never frees
    // it a second time.
    if (inclusao && morte && resultado == QDialog::Accepted) {
        // The death entry's free-number box counts as unchecked when it is not found.
        auto *libera = morte->findChild<QAbstractButton *>(QStringLiteral("ckLIBERA"));
        QSqlError erro;
        // A failure to free the number shows the error; the refreshes below still run.
        if (!LiberarNumeroAposBaixa(q->banco(), q->valor(QStringLiteral("FG_ID_ANIMAL")).toInt(),
                                    libera && libera->isChecked(), CodigoFabricanteTags(), &erro))
            TratarErroBD(erro);
        q->atualizar();
        if (dmBovanta->qrANI->ativa() && !dmBovanta->qrANI->editando())
            dmBovanta->qrANI->atualizar();
    }
    // An included death entry is deleted later; one opened for an edit is kept.
    if (inclusao && morte)
        morte->deleteLater();
}

void TfmMOV_EVENTOS_SANITARIOS::incluir()
{
    // The key path is also checked against the button, so a disabled include does nothing.
    if (btINC->isEnabled())
        abrir(true);
}

void TfmMOV_EVENTOS_SANITARIOS::editar()
{
    if (btEDT->isEnabled())
        abrir(false);
}

// The buttons stay off while the entry is open; afterwards the list is refreshed unless a row is
// still pending.
void TfmMOV_EVENTOS_SANITARIOS::abrir(bool inclusao)
{
    HabilitarBotoes(this, false);
    if (m_tipo == RegistroBaixa)
        abrirBaixa(inclusao);
    else
        abrirEntrada(inclusao);
    HabilitarBotoes(this, true);
    if (!consulta()->editando())
        consulta()->atualizar();
}

void TfmMOV_EVENTOS_SANITARIOS::excluir()
{
    Consulta *q = consulta();
    // Deleting needs a current record; message 62 is shown otherwise.
    if (q->valor(QStringLiteral("ID_DADO_SANITARIO")).isNull()) {
        MostrarMensagem(false, 62);
        return;
    }
    // The delete runs only after the confirmation (message 3) is answered yes.
    if (MostrarMensagem(true, 3) != RespostaSim)
        return;
    // The button is off and the wait cursor shows while deleting; both are restored before any
    // error is shown.
    btEXC->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QSqlError erro;
    const bool ok = ExcluirRegistroSanitario(*q, m_tipo, &erro);
    QApplication::restoreOverrideCursor();
    btEXC->setEnabled(true);
    if (!ok)
        TratarErroBD(erro, q);
}

void TfmMOV_EVENTOS_SANITARIOS::filtrar()
{
    // The key path is also checked against the button, so F4 does nothing while the filter is
    // unavailable.
    if (!btFIL->isEnabled())
        return;
    QPointer<QDialog> filtro = RegistroJanelas::global().obter(QStringLiteral("TfmLSTANI"));
    if (!filtro)
        return;
    HabilitarBotoes(this, false);
    // The batch window reads TipoListagem and ModoOperacao from these globals.
    TipoListagem = QStringLiteral("MANEJO");
    // The write-offs select animals for no operation of the batch window.
    ModoOperacao = m_tipo == RegistroBaixa ? QStringLiteral("Baixa") : QStringLiteral("Sanitario");
    filtro->setWindowTitle((TextoIdioma(454) + QStringLiteral(" - ") + TextoIdioma(17)).toUpper());
    if (auto *imprimir = filtro->findChild<QAbstractButton *>(QStringLiteral("btIMP")))
        imprimir->setText(QStringLiteral("F1 - ") + TextoIdioma(360));
    if (auto *inativos = filtro->findChild<QAbstractButton *>(QStringLiteral("ckINATIVO"))) {
        // Inactive animals are included, and the box is locked on.
        inativos->setChecked(true);
        inativos->setEnabled(false);
    }
    filtro->exec();
    // The list is refreshed after the filter window closes.
    consulta()->atualizar();
    HabilitarBotoes(this, true);
}

} // namespace bovanta
