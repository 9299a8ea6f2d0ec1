/*
 * Edits one birth or abortion row of qrPAR in a dialog: a dam from qrANI_PAR, date and hour, birth
 * number, covering through CamposCobertura, and birth type. For a new row, picking the dam reads
 * her birth facts, and VerificarDataParto checks the date on focus-out or on save; m_resultado,
 * m_dataVerificada and m_maeVerificada tie that confirmation to the date and dam it was made for,
 * and both are then locked. A stored row is written back through GravarRegistro, a new one through
 * GravarParto. ligarCampos has to run before the first showing, which loads the fields through
 * m_campos.
 */
#include "repro/entradaparto.h"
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
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/mensagens.h"
#include "register/tfmpesqanimal.h"
#include "repro/tfmtmpgestacao.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSqlDatabase>
#include <QVBoxLayout>

namespace bovanta {

EntradaParto::EntradaParto(bool aborto, Consulta *partos, Consulta *sessoes, QWidget *pai)
    : EditorRegistro(pai), qrPAR(partos), qrSPE(sessoes), m_aborto(aborto)
{
    CarregarConfiguracoes();

    // Dams offered: live females of the farm's own herd. An empty ORIGEM is
    // not an outside animal.
    qrANI_PAR = criarConsulta(qrPAR->conexao(), "qrANI_PAR",
                              {QStringLiteral("SELECT ID_ANIMAL, COD_ANIMAL, NOME, DATA_NASCIMENTO, FG_ID_CATEGORIA FROM ANIMAIS"),
                               aborto ? QStringLiteral("WHERE SEXO = 'F' AND ") + CondicaoAnimalAtivo()
                                             + QStringLiteral(" AND COALESCE(ORIGEM, '') <> 'E'")
                                      : QStringLiteral("WHERE SEXO = 'F' AND FG_ID_CATEGORIA <> 5 AND COALESCE(ORIGEM, '') <> 'E'"),
                               QStringLiteral("ORDER BY COD_ANIMAL")});
    // The type list feeds cbTIPO, shown by CODIGO and keyed by ID_PARTO in ligarCampos.
    qrTIP_PAR = abrirCodigos("qrTIP_PAR", QStringLiteral("SELECT ID_PARTO, CODIGO, DESCRICAO FROM TIPOS_DE_PARTOS"));

    // Handed to VerificarDataParto for the sire question: the gestation dialog opens with the
    // row's DATA rather than the date passed in; a cancelled dialog answers nothing, otherwise the
    // answer is TouroEscolhido.
    pedirTouro = [this](const QDate &) -> std::optional<int> {
        if (!TfmTMPGESTACAO::perguntar(qrPAR->conexao(), this, qrPAR->valor(QStringLiteral("DATA")).toDate(), 1))
            return std::nullopt;
        return TouroEscolhido;
    };

    auto *pnCAD = CriarWidget<QWidget>(this, "pnCAD");
    auto *grade = new QGridLayout(pnCAD);
    // The star after the dam's label is added only for births.
    const CamposAnimal femea = criarCamposAnimal(pnCAD, "btPESQ_ANI", "lbNOME",
                                                 TextoIdioma(64) + (aborto ? QString() : QStringLiteral(" *")),
                                                 RotuloBrinco.isEmpty() ? TextoIdioma(304) : RotuloBrinco, 180);
    femea.colocarBotaoAoLado(grade, 0);
    cbANI = femea.cbANI;
    btPESQ_ANI = femea.botao;
    edNOME = femea.edNOME;
    // The dam's code in place of the combo when the birth is only shown.
    edCOD_ANIMAL = CriarEditLeitura(pnCAD, "edCOD_ANIMAL");
    edCOD_ANIMAL->hide();
    grade->addWidget(edCOD_ANIMAL, 1, 0);
    // Tab order runs combo, code, search button, so whichever of the first two is visible comes
    // before the button.
    QWidget::setTabOrder(cbANI, edCOD_ANIMAL);
    QWidget::setTabOrder(edCOD_ANIMAL, btPESQ_ANI);
    lbINA = new QLabel(QStringLiteral("(") + TextoIdioma(105) + QLatin1Char(')'), pnCAD);
    lbINA->setObjectName(QStringLiteral("lbINA"));
    lbINA->setStyleSheet(QStringLiteral("color: red;"));
    lbINA->hide();
    grade->addWidget(lbINA, 1, 3);

    const DataHoraDigitada momento = criarDataHoraDigitada(pnCAD, grade, 2, TextoIdioma(4));
    edDATA = momento.edDATA;
    edHORA = momento.edHORA;
    edNROPARTO = CriarEdit(pnCAD, "edNROPARTO");
    // The number is never typed: maeEscolhida fills it from the dam's facts.
    edNROPARTO->setEnabled(false);
    grade->addWidget(CriarRotulo(pnCAD, "lbNROPARTO", TextoIdioma(221), edNROPARTO), 2, 3);
    grade->addWidget(edNROPARTO, 3, 3);

    m_cobertura = std::make_unique<CamposCobertura>(pnCAD, grade, 4);
    edULTCOB = m_cobertura->edULTCOB;
    edTEMPO = m_cobertura->edTEMPO;
    cbTIPO = CriarWidget<QComboBox>(pnCAD, "cbTIPO");
    grade->addWidget(CriarRotulo(pnCAD, "lbTIPO", TextoIdioma(222), cbTIPO), 6, 0);
    grade->addWidget(cbTIPO, 7, 0);
    if (aborto)
        cbTIPO->setEnabled(false);
    pnCRIA = CriarWidget<QWidget>(pnCAD, "pnCRIA");
    grade->addWidget(pnCRIA, 8, 0, 1, 4);
    Colorir(pnCAD, CorCadastro);

    btGRA = CriarBotao(this, "btGRA", TextoIdioma(2));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    btFEC = CriarBotao(this, "btFEC", TextoIdioma(102));
    QWidget *pnFUN = PainelFuncoes(this, {btGRA, btCAN, btFEC});
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(pnCAD);
    coluna->addWidget(pnFUN);

    // activated fires only on a user's pick, so the dam's facts are read then; currentIndexChanged
    // also follows loads and cleared values, so it only refreshes the name.
    connect(cbANI, &QComboBox::activated, this, [this] { maeEscolhida(); });
    connect(cbANI, &QComboBox::currentIndexChanged, this, [this] { atualizarNome(); });
    // The type is checked as soon as the user picks it, and again on save for births.
    connect(cbTIPO, &QComboBox::activated, this, [this] {
        if (const unsigned m = RecusaTipoParto(qrPAR->valor(QStringLiteral("FG_ID_TIPO_PARTO")))) {
            MostrarMensagem(false, m);
            cbTIPO->setFocus();
        }
    });
    connect(btPESQ_ANI, &QPushButton::clicked, this, &EntradaParto::pesquisarMae);
    connect(btGRA, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btCAN, &QPushButton::clicked, this, [this] { cancelar(); });
    connect(btFEC, &QPushButton::clicked, this, [this] { fechar(0, QDialog::Rejected); });
    edDATA->installEventFilter(this);
    m_teclas = new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return tecla(e); });
}

EntradaParto::~EntradaParto() = default;

void EntradaParto::ligarCampos(const QList<CampoLigado> &proprios)
{
    // The record's own fields come first and the caller's are appended, all bound to qrPAR; the
    // type combo shows CODIGO of qrTIP_PAR and stores its ID_PARTO.
    QList<CampoLigado> campos{
        CampoAnimalLigado(qrANI_PAR, true),
        {QStringLiteral("edDATA"), QStringLiteral("DATA"), {.obrigatorio = true}},
        {QStringLiteral("edHORA"), QStringLiteral("HORA")},
        {QStringLiteral("edNROPARTO"), QStringLiteral("NROPARTO")},
        {QStringLiteral("cbTIPO"), QStringLiteral("FG_ID_TIPO_PARTO"),
         {.referencia = qrTIP_PAR, .chaveReferencia = QStringLiteral("ID_PARTO"),
          .exibicaoReferencia = QStringLiteral("CODIGO")}},
    };
    campos << proprios;
    m_campos = new LigacaoCampos(this, qrPAR, campos);
}

bool EntradaParto::tecla(QKeyEvent *e)
{
    return TeclasF1F2(e, AcaoDoBotao(btGRA, [this] { gravar(); }), AcaoDoBotao(btCAN, [this] { cancelar(); }),
                      AcaoDoBotao(btFEC, [this] { btFEC->click(); }, false));
}

Consulta *EntradaParto::abrirCodigos(const char *nome, const QString &selecao)
{
    Consulta *c = criarConsulta(qrPAR->conexao(), nome, {selecao, QStringLiteral("ORDER BY CODIGO")});
    // A failed open is reported, but the query is still returned to the caller.
    if (!c->abrir())
        TratarErroBD(c->ultimoErro(), c);
    return c;
}

int EntradaParto::mae() const
{
    const QVariant v = qrPAR->valor(QStringLiteral("FG_ID_ANIMAL"));
    // A null dam reads as 0, which every check here takes as no dam.
    return v.isNull() ? 0 : v.toInt();
}

void EntradaParto::mostrarCobertura(const QDate &data, std::optional<int> dias)
{
    m_cobertura->mostrar(data, dias);
}

void EntradaParto::atualizarNome()
{
    QString nome;
    // The name comes from the offered dams when the dam is among them; a shown row whose dam is
    // not offered falls back to DNOME when its select has that column; otherwise the name is
    // cleared.
    if (const int id = mae(); id > 0 && qrANI_PAR->ativa() && qrANI_PAR->localizar(QStringLiteral("ID_ANIMAL"), id))
        nome = qrANI_PAR->valor(QStringLiteral("NOME")).toString();
    else if (!qrPAR->editando() && qrPAR->temColuna(QStringLiteral("DNOME")))
        nome = qrPAR->valor(QStringLiteral("DNOME")).toString();
    edNOME->setText(nome);
}

void EntradaParto::travarMaeEData(bool travar)
{
    cbANI->setEnabled(!travar);
    btPESQ_ANI->setEnabled(!travar);
    edDATA->setEnabled(!travar);
}

void EntradaParto::showEvent(QShowEvent *evento)
{
    iniciarEdicao();
    m_nova = qrPAR->estado() == Consulta::Inserindo;
    const bool editavel = qrPAR->editando();
    // The verification state is reset on every showing, so a confirmation made for an earlier row
    // never carries over.
    m_resultado = ResultadoParto{};
    m_dataVerificada = QDate();
    m_maeVerificada = 0;
    mostrarCobertura(QDate(), std::nullopt);
    // An open dam list is refreshed, so females that became eligible since the last showing are
    // offered.
    if (qrANI_PAR->ativa() ? !qrANI_PAR->atualizar() : !qrANI_PAR->abrir())
        TratarErroBD(qrANI_PAR->ultimoErro(), qrANI_PAR);
    if (m_nova) {
        // Defaults are set before carregar so the widgets show them: today when no date was given,
        // and the abortion or default type.
        if (qrPAR->nulo(QStringLiteral("DATA")))
            qrPAR->definirValor(QStringLiteral("DATA"), QDate::currentDate());
        qrPAR->definirValor(QStringLiteral("FG_ID_TIPO_PARTO"), m_aborto ? TipoPartoAborto : TipoPartoPadrao);
    }
    m_campos->carregar();

    // An editable row shows save, cancel and the dam combo; a row only shown gets close and the
    // dam's code in a read-only field.
    btGRA->setVisible(editavel);
    btCAN->setVisible(editavel);
    btFEC->setVisible(!editavel);
    cbANI->setVisible(editavel);
    edCOD_ANIMAL->setVisible(!editavel);
    edCOD_ANIMAL->setText(qrPAR->valor(QStringLiteral("ANIMAL")).toString());
    lbINA->setVisible(m_somenteConsulta);
    // Only a new row lets the dam, date and hour change.
    travarMaeEData(!m_nova);
    edHORA->setEnabled(m_nova);
    cbTIPO->setEnabled(editavel && !m_aborto);
    if (m_nova) {
        // Save stays off until the date of a new row is confirmed.
        btGRA->setEnabled(false);
        cbANI->setFocus();
    } else {
        btGRA->setEnabled(editavel);
        // A stored row shows the covering date it was saved with.
        edULTCOB->setText(TextoDataCaixa(qrPAR->valor(QStringLiteral("DATA_COBERTURA")).toDate()));
    }
    atualizarNome();
    EditorRegistro::showEvent(evento);
}

bool EntradaParto::eventFilter(QObject *objeto, QEvent *evento)
{
    // The check runs on leaving the date or a widget named edPESO_CRIA, only for a shown new row,
    // not while cancelling or already checking, not when focus goes to cancel, and only when the
    // confirmation is missing or was made for another date or dam.
    if (evento->type() == QEvent::FocusOut && m_nova && isVisible() && !CancelandoEdicao && !m_verificando
        && (objeto == edDATA || objeto->objectName() == QLatin1String("edPESO_CRIA"))
        && QApplication::focusWidget() != btCAN
        && (!m_resultado.confirmado || m_dataVerificada != qrPAR->valor(QStringLiteral("DATA")).toDate()
            || m_maeVerificada != mae()))
        verificarData();
    return EditorRegistro::eventFilter(objeto, evento);
}

void EntradaParto::maeEscolhida()
{
    // Only a user's choice on a new row counts; any earlier confirmation is dropped and save waits
    // for a new date check.
    if (!m_nova || mae() <= 0 || CancelandoEdicao)
        return;
    m_resultado = ResultadoParto{};
    btGRA->setEnabled(false);
    QString erro;
    const auto fatos = LerFatosParto(qrPAR->banco(), mae(), &erro);
    if (!fatos) {
        MostrarErro(erro);
        return;
    }
    qrPAR->definirValor(QStringLiteral("NROPARTO"), NumeroParto(*fatos));
    // A covering is shown only while still open, and without days until the date is checked.
    mostrarCobertura(CoberturaEmAberto(fatos->ultimaCobertura) ? fatos->ultimaCobertura.data : QDate(), std::nullopt);
    atualizarNome();
    edDATA->setFocus();
}

void EntradaParto::pesquisarMae()
{
    if (!m_nova || !qrPAR->editando())
        return;
    auto *picker = qobject_cast<TfmPESQANIMAL *>(RegistroJanelas::global().obter(QStringLiteral("TfmPESQANIMAL")));
    if (!picker)
        return;
    // Both buttons are off while the picker is open; save comes back only if a confirmation still
    // stands, which a newly chosen dam has just cleared.
    btGRA->setEnabled(false);
    btCAN->setEnabled(false);
    const QVariant id = picker->escolher(
        CondicaoDoChamador(m_aborto ? ChamadorPesquisaAnimal::Aborto : ChamadorPesquisaAnimal::Parto));
    btCAN->setEnabled(true);
    // A choice counts only when the picker returned an animal and RetornoDialogo is positive.
    if (!id.isNull() && RetornoDialogo > 0) {
        qrPAR->definirValor(QStringLiteral("FG_ID_ANIMAL"), id);
        maeEscolhida();
    }
    btGRA->setEnabled(m_resultado.confirmado);
}

bool EntradaParto::verificarData()
{
    // Outside a new row, during a check or with the date locked, the last confirmation is answered
    // unchanged; gravar unlocks the date before calling so the check can run.
    if (!m_nova || m_verificando || !edDATA->isEnabled())
        return m_resultado.confirmado;
    // m_verificando stays true until any return below, so focus moves caused by the questions
    // cannot start a second check through eventFilter.
    const QScopedValueRollback guarda(m_verificando, true);
    CancelandoEdicao = false;

    QString erro;
    const auto fatos = LerFatosParto(qrPAR->banco(), mae(), &erro);
    if (!fatos) {
        MostrarErro(erro);
        return false;
    }
    PerguntasParto perguntas;
    perguntarNaTela(perguntas);
    perguntas.pedirTouro = pedirTouro;
    // The buttons are off while VerificarDataParto may ask questions; save comes back only on
    // confirmation.
    btGRA->setEnabled(false);
    btCAN->setEnabled(false);
    const QDate data = qrPAR->valor(QStringLiteral("DATA")).toDate();
    m_resultado = VerificarDataParto(*fatos, mae() > 0, data, QDate::currentDate(), m_aborto, perguntas);
    btCAN->setEnabled(true);
    const ResultadoParto &r = m_resultado;
    // The answers may move the date to today or take the dam off the row, which blanks the
    // covering; otherwise the covering and its days are shown.
    if (r.dataHoje)
        qrPAR->definirValor(QStringLiteral("DATA"), QDate::currentDate());
    if (r.retirarMae) {
        qrPAR->definirValor(QStringLiteral("FG_ID_ANIMAL"), QVariant());
        mostrarCobertura(QDate(), std::nullopt);
    } else {
        mostrarCobertura(r.dataCobertura, r.dias);
    }
    Confirmado = r.confirmado;
    if (r.confirmado) {
        // The checked date and dam are kept so a change of either forces a new check; a birth with
        // no calf sex defaults to 'M', and dam and date are locked.
        m_dataVerificada = data;
        m_maeVerificada = mae();
        if (!m_aborto && qrPAR->nulo(QStringLiteral("SEXO_CRIA")))
            qrPAR->definirValor(QStringLiteral("SEXO_CRIA"), QStringLiteral("M"));
        travarMaeEData(true);
        btGRA->setEnabled(true);
    }
    switch (r.foco) {
    case FocoParto::Mae: cbANI->setFocus(); break;
    case FocoParto::Data: edDATA->setFocus(); break;
    // For an abortion the type combo is disabled, so focus goes to save.
    case FocoParto::Tipo: (m_aborto ? static_cast<QWidget *>(btGRA) : cbTIPO)->setFocus(); break;
    case FocoParto::Nenhum: break;
    }
    return r.confirmado;
}

bool EntradaParto::gravar()
{
    if (!qrPAR->editando())
        return false;
    // Clearing focus delivers the pending focus-out first, which can run the date check through
    // eventFilter before the fields are validated.
    if (QWidget *f = focusWidget())
        f->clearFocus();
    if (!m_campos->validar())
        return false;
    if (!m_aborto) {
        if (const unsigned m = RecusaTipoParto(qrPAR->valor(QStringLiteral("FG_ID_TIPO_PARTO")))) {
            MostrarMensagem(false, m);
            cbTIPO->setFocus();
            return false;
        }
    }
    // A stored row is simply written back and the window closes accepted.
    if (!m_nova) {
        if (!GravarRegistro(*qrPAR)) {
            falhaAoGravar(*qrPAR, qrPAR->ultimoErro());
            return false;
        }
        fechar(1, QDialog::Accepted);
        return true;
    }
    // A new row is refused without a dam.
    if (mae() <= 0) {
        MostrarMensagem(false, 11);
        cbANI->setFocus();
        return false;
    }
    if (!m_resultado.confirmado || m_dataVerificada != qrPAR->valor(QStringLiteral("DATA")).toDate()
        || m_maeVerificada != mae()) {
        // verificarData does nothing while the date is locked, so dam and date are unlocked before
        // the check is rerun.
        travarMaeEData(false);
        if (!verificarData())
            return false;
    }

    PartoAGravar p;
    p.mae = mae();
    p.aborto = m_aborto;
    p.dataCobertura = m_resultado.dataCobertura;
    p.estimada = m_resultado.estimada;
    p.touro = m_resultado.touro;
    // The session is the current row of qrSPE when there is one; otherwise p.sessao keeps its
    // default.
    if (qrSPE && qrSPE->ativa() && qrSPE->linhaAtual() >= 0)
        p.sessao = qrSPE->valor(QStringLiteral("ID_SESSAO"));
    p.corrigirDiagnostico = m_resultado.corrigirDiagnostico;
    // An abortion carries no diagnosis key.
    p.idDiagnostico = m_aborto ? 0 : m_resultado.idDiagnostico;

    QSqlError erro;
    bool erroDaLinha = false;
    unsigned recusa = 0;
    if (!GravarParto(*qrPAR, p, &erro, &erroDaLinha, &recusa)) {
        if (recusa) {
            // Another desk recorded a birth of the dam since she was chosen:
            // her number and covering are read again, the date confirmed again.
            MostrarMensagem(false, recusa);
            travarMaeEData(false);
            maeEscolhida();
            return false;
        }
        TratarErroBD(erro, qrPAR);
        // A row-level error is also passed to falhaAoGravar after the database error is shown.
        if (erroDaLinha)
            falhaAoGravar(*qrPAR, erro);
        return false;
    }
    // Only a successful write reaches depoisDeGravar and the accepted close.
    depoisDeGravar();
    fechar(1, QDialog::Accepted);
    return true;
}

void EntradaParto::cancelar()
{
    // The window closes rejected when descartarOuPerder answers false.
    if (!descartarOuPerder(*qrPAR))
        fechar(0, QDialog::Rejected);
}

} // namespace bovanta
