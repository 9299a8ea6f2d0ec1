/*
 * Builds and runs the modal editor for one row of qrDIA, a pregnancy diagnosis of one female. The
 * constructor lays out the female, date and time, empty/pregnant choice, covering and history
 * fields, and binds most of them to qrDIA's columns. showEvent resets the per-entry state on each
 * showing. For a new row it leaves only the female and the date editable, and keeps save off until
 * verificarData confirms the date for the chosen female. gravar checks the date again if it
 * changed since that confirmation, requires a PRENHA value, and hands the diagnosis to
 * ServicoCoberturas. m_nova, m_confirmado and m_dataVerificada are shared by all these steps, and
 * habilitarGravar turns them into the state of the save button.
 */
#include "repro/tfmcaddiagnosticos.h"
#include "core/janelas/widgetsjanela.h"
#include "core/dados/rotinasbd.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "register/condicaopesquisaanimal.h"
#include "core/dados/consulta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "register/tfmpesqanimal.h"
#include "repro/tfmtmpgestacao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace bovanta {

TfmCADDIAGNOSTICOS::TfmCADDIAGNOSTICOS(Consulta *qrDIA_, Consulta *qrSPE_, QWidget *pai)
    : EditorRegistro(pai), qrDIA(qrDIA_), qrSPE(qrSPE_)
{
    setObjectName(QStringLiteral("fmCADDIAGNOSTICOS"));
    setWindowTitle(TextoIdioma(218));
    CarregarConfiguracoes();
    cancelarAoFechar(qrDIA);

    // Active females ordered by code. The female field is bound to it through CampoAnimalLigado,
    // and atualizarNome looks names up in it, so showEvent opens or refreshes it on every showing.
    qrANI_DIA = criarConsulta(qrDIA->conexao(), "qrANI_DIA",
                              {QStringLiteral("SELECT ID_ANIMAL, COD_ANIMAL, NOME, DATA_NASCIMENTO FROM ANIMAIS"),
                               QStringLiteral("WHERE SEXO = 'F' AND ") + CondicaoAnimalAtivo(),
                               QStringLiteral("ORDER BY COD_ANIMAL")});

    // Default gestation prompt used by verificarData. A refused dialog gives nullopt. Otherwise
    // the days are parsed from DiasGestacaoTexto, which is read right after the dialog returns
    // together with TouroEscolhido; non-numeric text parses to 0.
    pedirGestacao = [this](const QDate &data) -> std::optional<RespostaGestacao> {
        if (!TfmTMPGESTACAO::perguntar(qrDIA->conexao(), this, data, 2))
            return std::nullopt;
        return RespostaGestacao{DiasGestacaoTexto.toInt(), DiasGestacaoTexto, TouroEscolhido};
    };

    auto *pnCAD = CriarWidget<QWidget>(this, "pnCAD");
    auto *grade = new QGridLayout(pnCAD);
    // When RotuloBrinco is empty, the tag label falls back to the stock text.
    const CamposAnimal femea = criarCamposAnimal(pnCAD, "btPESQ1", "lbNOME", TextoIdioma(64),
                                                 RotuloBrinco.isEmpty() ? TextoIdioma(304) : RotuloBrinco, 180);
    femea.colocarBotaoAoLado(grade, 0);
    cbANI = femea.cbANI;
    btPESQ1 = femea.botao;
    edNOME = femea.edNOME;

    // The asterisk marks the date as required, matching the .obrigatorio binding of DATA below.
    const DataHoraDigitada momento = criarDataHoraDigitada(pnCAD, grade, 2, TextoIdioma(4) + QStringLiteral(" *"));
    edDATA = momento.edDATA;
    edHORA = momento.edHORA;

    auto *rgDIAGNOSTICO = new QGroupBox(TextoIdioma(38), pnCAD);
    rgDIAGNOSTICO->setObjectName(QStringLiteral("rgDIAGNOSTICO"));
    rbVAZIA = new QRadioButton(TextoIdioma(215), rgDIAGNOSTICO);
    rbVAZIA->setObjectName(QStringLiteral("rbVAZIA"));
    rbPRENHE = new QRadioButton(TextoIdioma(358), rgDIAGNOSTICO);
    rbPRENHE->setObjectName(QStringLiteral("rbPRENHE"));
    auto *rg = new QHBoxLayout(rgDIAGNOSTICO);
    rg->addWidget(rbVAZIA);
    rg->addWidget(rbPRENHE);
    // The two buttons are not bound to a column: escolherPrenha writes PRENHA by hand, and
    // showEvent checks them from the stored value.
    grade->addWidget(rgDIAGNOSTICO, 4, 0, 1, 3);

    // m_cobertura owns the covering date and elapsed-days fields from grid row 5 on;
    // mostrarCobertura fills them.
    m_cobertura = std::make_unique<CamposCobertura>(pnCAD, grade, 5);
    edULTCOB = m_cobertura->edULTCOB;
    edTEMPO = m_cobertura->edTEMPO;
    edULTIMO_TOQUE = CriarEditLeitura(pnCAD, "edULTIMO_TOQUE");
    edULTIMA_PRENHEZ = CriarEditLeitura(pnCAD, "edULTIMA_PRENHEZ");
    grade->addWidget(CriarRotulo(pnCAD, "lbULTIMO_TOQUE", TextoIdioma(38), edULTIMO_TOQUE), 7, 0);
    grade->addWidget(edULTIMO_TOQUE, 8, 0);
    grade->addWidget(CriarRotulo(pnCAD, "lbULTIMA_PRENHEZ", TextoIdioma(358), edULTIMA_PRENHEZ), 7, 2);
    grade->addWidget(edULTIMA_PRENHEZ, 8, 2);
    edOBS = CriarWidget<QPlainTextEdit>(pnCAD, "edOBS");
    // Tab leaves the notes instead of inserting a tab character, so tabbing out fires the
    // focus-out that runs the date check.
    edOBS->setTabChangesFocus(true);
    edOBS->setMaximumHeight(70);
    grade->addWidget(CriarRotulo(pnCAD, "lbOBS", TextoIdioma(136), edOBS), 9, 0);
    grade->addWidget(edOBS, 10, 0, 1, 3);
    Colorir(pnCAD, CorCadastro);

    btGRA = CriarBotao(this, "btGRA", TextoIdioma(2));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    empilharFuncoes(pnCAD, {btGRA, btCAN});

    // PRENHA and DATA_COBERTURA are not bound here; escolherPrenha, showEvent and gravar handle
    // them in code.
    ligarCampos(qrDIA, {
        CampoAnimalLigado(qrANI_DIA, true),
        {QStringLiteral("edDATA"), QStringLiteral("DATA"), {.obrigatorio = true}},
        {QStringLiteral("edHORA"), QStringLiteral("HORA")},
        {QStringLiteral("edOBS"), QStringLiteral("OBSERVACAO")},
    });

    // activated fires only on a user choice, so loading a row in showEvent does not run
    // femeaEscolhida. currentIndexChanged also fires on changes made in code, so the name follows
    // every change.
    connect(cbANI, &QComboBox::activated, this, [this] { femeaEscolhida(); });
    connect(cbANI, &QComboBox::currentIndexChanged, this, [this] { atualizarNome(); });
    connect(rbVAZIA, &QRadioButton::clicked, this, [this] { escolherPrenha(false); });
    connect(rbPRENHE, &QRadioButton::clicked, this, [this] { escolherPrenha(true); });
    connect(btPESQ1, &QPushButton::clicked, this, &TfmCADDIAGNOSTICOS::pesquisarFemea);
    connect(btGRA, &QPushButton::clicked, this, &TfmCADDIAGNOSTICOS::gravar);
    connect(btCAN, &QPushButton::clicked, this, &TfmCADDIAGNOSTICOS::cancelar);
    desligarDuranteEscolha({btGRA, btCAN});
    // Leaving the date or the notes runs verificarData through eventFilter.
    edDATA->installEventFilter(this);
    edOBS->installEventFilter(this);
    // F1 and F2 pressed without a modifier are sent to the save and cancel buttons.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        return SemModificador(e->modifiers())
            && TeclaDeBotao(e->key(), {{Qt::Key_F1, btGRA}, {Qt::Key_F2, btCAN}});
    });
}

TfmCADDIAGNOSTICOS::~TfmCADDIAGNOSTICOS() = default;

// A null FG_ID_ANIMAL maps to 0, the "no female" value every caller tests with > 0.
int TfmCADDIAGNOSTICOS::femea() const
{
    const QVariant v = qrDIA->valor(QStringLiteral("FG_ID_ANIMAL"));
    return v.isNull() ? 0 : v.toInt();
}

void TfmCADDIAGNOSTICOS::mostrarCobertura(const QDate &data, std::optional<int> dias)
{
    m_cobertura->mostrar(data, dias);
}

void TfmCADDIAGNOSTICOS::showEvent(QShowEvent *evento)
{
    // Resets everything left from an earlier entry before the fields load. A new row starts
    // unconfirmed, with an empty covering display.
    CancelandoEdicao = false;
    m_nova = qrDIA->estado() == Consulta::Inserindo;
    m_confirmado = false;
    m_dataVerificada = QDate();
    m_resultado = ResultadoDiagnostico{};
    mostrarCobertura(QDate(), std::nullopt);
    // Opens the female list the first time and refreshes it afterwards, so later changes to the
    // animals show up. A failure is reported, but the dialog still opens.
    if (qrANI_DIA->ativa() ? !qrANI_DIA->atualizar() : !qrANI_DIA->abrir())
        TratarErroBD(qrANI_DIA->ultimoErro(), qrANI_DIA);
    campos()->carregar();
    // Only a new diagnosis may change its female or date; an existing one keeps both.
    cbANI->setEnabled(m_nova);
    edDATA->setEnabled(m_nova);
    btPESQ1->setEnabled(m_nova);
    // Any PRENHA other than 'S' or 'N', null included, leaves both buttons unchecked.
    const QString prenha = qrDIA->valor(QStringLiteral("PRENHA")).toString().trimmed();
    rbPRENHE->setChecked(prenha == QLatin1String("S"));
    rbVAZIA->setChecked(prenha == QLatin1String("N"));
    if (m_nova) {
        // Save stays off until verificarData confirms the date. An empty date defaults to today.
        btGRA->setEnabled(false);
        if (qrDIA->nulo(QStringLiteral("DATA")))
            qrDIA->definirValor(QStringLiteral("DATA"), QDate::currentDate());
        cbANI->setFocus();
    } else {
        // An existing row can be saved at once. The covering is recomputed only for display, e.g.
        // covering on 1 Mar and diagnosis on 30 Apr show 60 days.
        btGRA->setEnabled(true);
        // The covering judged: the female's covering of the stored date.
        const QDate cobertura = CoberturaJulgada(qrDIA->banco(), femea(),
                                                 qrDIA->valor(QStringLiteral("DATA_COBERTURA")).toDate());
        if (cobertura.isValid())
            mostrarCobertura(cobertura, int(cobertura.daysTo(qrDIA->valor(QStringLiteral("DATA")).toDate())));
    }
    atualizarNome();
    atualizarHistorico();
    // The base class runs last, after the fields and state above are ready.
    EditorRegistro::showEvent(evento);
}

bool TfmCADDIAGNOSTICOS::eventFilter(QObject *objeto, QEvent *evento)
{
    // The check runs only for a visible new row still inserting, and never while a check is
    // already running. It does not run when focus moves to Cancel, so cancelling raises no
    // prompts. It also skips a date already confirmed at its current value: a date confirmed for
    // 10/05 and retyped as 11/05 is checked again on leaving.
    if ((objeto == edDATA || objeto == edOBS) && evento->type() == QEvent::FocusOut && m_nova && isVisible()
        && qrDIA->estado() == Consulta::Inserindo && !m_verificando && QApplication::focusWidget() != btCAN
        && (!m_confirmado || m_dataVerificada != qrDIA->valor(QStringLiteral("DATA")).toDate()))
        verificarData();
    // The event always reaches the base filter, whether or not the check ran.
    return EditorRegistro::eventFilter(objeto, evento);
}

void TfmCADDIAGNOSTICOS::atualizarNome()
{
    QString nome;
    // With no female, or one not found in the active-female list, the name is cleared.
    if (const int id = femea(); id > 0 && qrANI_DIA->localizar(QStringLiteral("ID_ANIMAL"), id))
        nome = qrANI_DIA->valor(QStringLiteral("NOME")).toString();
    edNOME->setText(nome);
}

void TfmCADDIAGNOSTICOS::atualizarHistorico()
{
    edULTIMO_TOQUE->clear();
    edULTIMA_PRENHEZ->clear();
    // Both boxes are cleared first, so a missing female, a failed read or a record that does not
    // exist leaves them blank.
    if (femea() <= 0)
        return;
    const QSqlDatabase banco = qrDIA->banco();
    if (const auto u = AbrirUltimoDiagnostico(banco, femea(), 2); u && u->existe)
        edULTIMO_TOQUE->setText(TextoDataCaixa(u->data));
    if (const auto p = AbrirUltimaPrenhez(banco, femea()); p && p->existe)
        edULTIMA_PRENHEZ->setText(TextoDataCaixa(p->data));
}

void TfmCADDIAGNOSTICOS::habilitarGravar()
{
    // An existing row can always be saved. A new one needs a confirmed date and a chosen PRENHA.
    btGRA->setEnabled(!m_nova || (m_confirmado && !qrDIA->nulo(QStringLiteral("PRENHA"))));
}

void TfmCADDIAGNOSTICOS::escolherPrenha(bool prenhe)
{
    // Ignored unless qrDIA is in edit or insert state.
    if (!qrDIA->editando())
        return;
    qrDIA->definirValor(QStringLiteral("PRENHA"), prenhe ? QStringLiteral("S") : QStringLiteral("N"));
    // Both buttons are set explicitly, because verificarData also calls this when its result marks
    // the female pregnant.
    rbPRENHE->setChecked(prenhe);
    rbVAZIA->setChecked(!prenhe);
    habilitarGravar();
}

void TfmCADDIAGNOSTICOS::femeaEscolhida()
{
    // Only a new row with a female reacts. Choosing another female drops any earlier confirmation,
    // so the date must be checked again for her.
    if (!m_nova || femea() <= 0)
        return;
    m_confirmado = false;
    m_dataVerificada = QDate();
    mostrarCobertura(QDate(), std::nullopt);
    const QSqlDatabase banco = qrDIA->banco();
    QString erro;
    const auto cobertura = AbrirUltimaCobertura(banco, femea(), &erro);
    // If her last covering cannot be read, the error is shown and the name and history are not
    // refreshed.
    if (!cobertura) {
        MostrarErro(erro);
        return;
    }
    if (cobertura->existe)
        edULTCOB->setText(TextoDataCaixa(cobertura->data));
    atualizarNome();
    atualizarHistorico();
    habilitarGravar();
    // A covering on the very day of the diagnosis cannot be judged yet.
    if (const unsigned aviso = AvisoCoberturaNoDia(banco, femea(), qrDIA->valor(QStringLiteral("DATA")).toDate()))
        MostrarMensagem(false, aviso);
    // Focus moves to the date so that leaving it runs the check.
    edDATA->setFocus();
}

bool TfmCADDIAGNOSTICOS::verificarData()
{
    // Outside a new row, during a running check, or with the date locked, it only reports the
    // earlier confirmation. The guard on m_verificando stops nested runs when its own dialogs move
    // focus and fire focus-out again.
    if (!m_nova || m_verificando || !edDATA->isEnabled())
        return m_confirmado;
    const QDate data = qrDIA->valor(QStringLiteral("DATA")).toDate();
    // An invalid date or no female gives false without touching m_confirmado.
    if (!data.isValid() || femea() <= 0)
        return false;
    // m_verificando is restored on every return below, the error return included.
    const QScopedValueRollback guarda(m_verificando, true);
    CancelandoEdicao = false;
    // Cleared before anything is asked, so a failed read leaves the date unconfirmed.
    m_confirmado = false;

    QString erro;
    const auto fatos = LerFatosDiagnostico(qrDIA->banco(), femea(), &erro);
    if (!fatos) {
        MostrarErro(erro);
        return false;
    }
    PerguntasDiagnostico perguntas;
    perguntarNaTela(perguntas);
    // The member pedirGestacao is used, so a replaced prompt applies here too.
    perguntas.pedirGestacao = pedirGestacao;
    // The rules decide against today's date. The result carries the judged covering and days,
    // whether to reset DATA to today, whether to mark the female pregnant, the confirmation and
    // where to put focus.
    m_resultado = VerificarDataDiagnostico(*fatos, data, QDate::currentDate(), perguntas);
    mostrarCobertura(m_resultado.coberturaJulgada, m_resultado.dias);
    if (m_resultado.dataHoje)
        qrDIA->definirValor(QStringLiteral("DATA"), QDate::currentDate());
    if (m_resultado.marcarPrenhe)
        escolherPrenha(true);
    // The global Confirmado mirrors the result. Refusal raises CancelandoEdicao, which showEvent
    // and gravar clear again before the next try.
    m_confirmado = m_resultado.confirmado;
    Confirmado = m_confirmado;
    if (!m_confirmado)
        CancelandoEdicao = true;
    else
        m_dataVerificada = data;
    switch (m_resultado.foco) {
    case FocoDiagnostico::Femea: cbANI->setFocus(); break;
    case FocoDiagnostico::Data: edDATA->setFocus(); break;
    case FocoDiagnostico::Escolha: rbVAZIA->setFocus(); break;
    case FocoDiagnostico::Nenhum: break;
    }
    habilitarGravar();
    return m_confirmado;
}

bool TfmCADDIAGNOSTICOS::gravar()
{
    // Common pre-save checks on qrDIA, with the female read through femea() and cbANI given to the
    // helper.
    if (!prontoParaGravar(*qrDIA, [this] { return femea(); }, cbANI))
        return false;
    const QDate data = qrDIA->valor(QStringLiteral("DATA")).toDate();
    // Only a new row whose date is unconfirmed or changed since confirmation is checked again;
    // existing rows skip the check.
    if (m_nova && (!m_confirmado || m_dataVerificada != data)) {
        CancelandoEdicao = false;
        if (!verificarData())
            return false;
    }
    // Without a diagnosis choice nothing is saved, and focus goes to the choice.
    if (qrDIA->nulo(QStringLiteral("PRENHA"))) {
        MostrarMensagem(false, 0);
        rbVAZIA->setFocus();
        return false;
    }
    const bool prenhe = qrDIA->valor(QStringLiteral("PRENHA")).toString().trimmed() == QLatin1String("S");
    DiagnosticoAGravar g;
    g.animal = femea();
    g.data = data;
    g.prenhe = prenhe;
    if (m_nova) {
        // For a new row the service gets the judged covering, whether it was estimated, the bull
        // (null when 0 or less) and the current work session when qrSPE has a positioned row. The
        // covering date is also copied into the row's DATA_COBERTURA.
        g.dataCobertura = m_resultado.coberturaJulgada;
        g.estimada = m_resultado.estimada;
        g.touro = m_resultado.touro > 0 ? QVariant(m_resultado.touro) : QVariant();
        g.conferirCobertura = true;
        if (qrSPE && qrSPE->ativa() && qrSPE->linhaAtual() >= 0)
            g.sessao = qrSPE->valor(QStringLiteral("ID_SESSAO"));
        qrDIA->definirValor(QStringLiteral("DATA_COBERTURA"),
                            g.dataCobertura.isValid() ? QVariant(g.dataCobertura) : QVariant());
    } else {
        // An existing row takes the covering back from the covering field that mostrarCobertura
        // filled. Empty text or text in another format gives an invalid date.
        g.dataCobertura = QDate::fromString(edULTCOB->text(), QStringLiteral("dd/MM/yyyy"));
    }

    ServicoCoberturas servico(qrDIA->banco());
    // gravarPeloServico hands the service a callback that posts the row; the service's last error
    // is read through the second lambda.
    const ResultadoServico r = gravarPeloServico(
        *qrDIA, [&servico, &g](const PostarLinha &postar) { return servico.GravarDiagnostico(g, postar); },
        [&servico] { return servico.ultimoErro(); });
    // Encerrou ends the save quietly, leaving focus and buttons as they are.
    if (r == ResultadoServico::Encerrou)
        return false;
    if (r == ResultadoServico::Falhou && MensagemDoTexto(servico.ultimoErro())) {
        // Another desk closed the covering since the date was typed: the
        // date is checked again at the next save.
        m_confirmado = false;
        edDATA->setFocus();
        return false;
    }
    // Any other failure switches save off and sends focus back to the female.
    if (r == ResultadoServico::Falhou) {
        btGRA->setEnabled(false);
        cbANI->setFocus();
        return false;
    }
    // Reached only when the service did not report Encerrou or Falhou.
    accept();
    return true;
}

void TfmCADDIAGNOSTICOS::cancelar()
{
    // When descartarOuPerder returns true the dialog stays open. Otherwise a visible dialog is
    // rejected and a hidden one is left as is.
    if (descartarOuPerder(*qrDIA))
        return;
    if (isVisible())
        QDialog::reject();
}

void TfmCADDIAGNOSTICOS::pesquisarFemea()
{
    // The search works only on a new row in edit state.
    if (!qrDIA->editando() || !m_nova)
        return;
    const CondicaoPesquisaAnimal condicao = CondicaoDoChamador(ChamadorPesquisaAnimal::Diagnostico);
    const QVariant id = escolherAnimal(condicao.condicao, condicao.parametros);
    // A null id, such as a cancelled search, keeps the current female; the save button is
    // reevaluated either way.
    if (!id.isNull()) {
        qrDIA->definirValor(QStringLiteral("FG_ID_ANIMAL"), id);
        femeaEscolhida();
    }
    habilitarGravar();
}

} // namespace bovanta
