/*
 * The weighing entry edits one row of the weighings data set qrPES, either on its own or, through
 * TfmCAD_PESAGENS, within a work session. Showing runs preparar, which reads the weight
 * parameters, refreshes the four reference lookups, shows the animal and, for an existing row,
 * loads the earlier weighings into m_referencias and computes the indices. Typing a weight
 * recomputes the indices through entradaIndices without writing the row; choosing an animal copies
 * its diet, location, group and category into the row and records them in m_inicio. gravar
 * validates, compares m_inicio with the row's current values to ask about moving the animal, and
 * writes through GravarPesagem before closing. The session editor hides the group, location and
 * diet controls and keeps one weighing per animal and session, opening an existing one for editing
 * instead.
 */
#include "herd/tfmcadpesagens.h"
#include "core/dados/comandobd.h"
#include "core/janelas/widgetsjanela.h"
#include "core/dados/rotinasbd.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/configuracoes.h"
#include "core/base/conversoes.h"
#include "core/base/erros.h"
#include "core/base/rotinas.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "register/condicaopesquisaanimal.h"
#include "core/dados/consulta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"
#include "register/tfmpesqanimal.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// A read-only box that never takes the focus, so Tab passes over it.
QLineEdit *exibicao(QWidget *pai, const char *nome)
{
    QLineEdit *e = CriarEdit(pai, nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The class pictures: a down arrow for the lower class, an up arrow for the upper.
QLabel *figuraClasse(QWidget *pai, const char *nome, bool acima, const QColor &cor)
{
    // A 24 by 24 transparent picture: with acima the triangle's point is at the top (12,2),
    // otherwise at the bottom (12,22). Both labels start hidden; calcularIndices shows at most
    // one.
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(cor);
    pintor.setPen(Qt::NoPen);
    const QPolygonF seta = acima ? QPolygonF({QPointF(12, 2), QPointF(22, 20), QPointF(2, 20)})
                                 : QPolygonF({QPointF(2, 4), QPointF(22, 4), QPointF(12, 22)});
    pintor.drawPolygon(seta);
    pintor.end();
    auto *l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setPixmap(p);
    l->setVisible(false);
    return l;
}

// The lookup is owned by dono and selects key, CODIGO and DESCRICAO ordered by CODIGO; it is not
// opened here.
Consulta *referencia(QObject *dono, const QString &conexao, const char *nome, const char *tabela, const char *chave)
{
    auto *c = new Consulta(conexao, dono);
    c->setObjectName(QLatin1String(nome));
    c->definirSQL({QStringLiteral("SELECT %1, CODIGO, DESCRICAO FROM %2").arg(QLatin1String(chave), QLatin1String(tabela)),
                   QStringLiteral("ORDER BY CODIGO")});
    return c;
}

// A null reads as 0, so an empty group, location or diet compares as 0 in m_inicio and in gravar's
// current values.
int inteiro(const QVariant &v)
{
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

// Used with bare columns in the ANIMAIS queries of escolherCodigo and escolherAnimal.
QString TfmCADPESAGENS::CondicaoAnimaisPesagem()
{
    return CondicaoAnimalAtivo() + QStringLiteral(" AND ORIGEM <> 'E'");
}

TfmCADPESAGENS::TfmCADPESAGENS(Consulta *qrPES_, QWidget *pai)
    : TfmCADPESAGENS(qrPES_, false, pai)
{
}

TfmCADPESAGENS::TfmCADPESAGENS(Consulta *qrPES_, bool sessao, QWidget *pai)
    : EditorRegistro(pai), qrPES(qrPES_), m_sessao(sessao)
{
    setObjectName(sessao ? QStringLiteral("fmCAD_PESAGENS") : QStringLiteral("fmCADPESAGENS"));
    lerConfiguracoes();
    const QString conexao = qrPES->conexao();
    qrREG_PES = referencia(this, conexao, "qrREG_PES", "REGIMES_ALIMENTARES", "ID_REGIME");
    qrLOC_PES = referencia(this, conexao, "qrLOC_PES", "LOCAIS", "ID_LOCAL");
    qrLOT_PES = referencia(this, conexao, "qrLOT_PES", "LOTES", "ID_LOTE");
    qrSIT_PES = referencia(this, conexao, "qrSIT_PES", "SITUACOES_PESAGENS", "ID_SITUACAO_PESAGEM");

    auto *pnCAD = CriarWidget<QWidget>(this, "pnCAD");
    Colorir(pnCAD, CorCadastro);
    auto *g = new QGridLayout(pnCAD);
    // The asterisk marks animal and weight as required only outside a session.
    const QString asterisco = m_sessao ? QString() : QStringLiteral(" *");

    edANIMAL = CriarEdit(pnCAD, "edANIMAL", 15);
    btANIMAL = CriarBotao(pnCAD, "btANIMAL", QStringLiteral("..."));
    edNOME = exibicao(pnCAD, "edNOME");
    edNASCIMENTO = exibicao(pnCAD, "edNASCIMENTO");
    edDATA = CriarWidget<QDateEdit>(pnCAD, "edDATA");
    edDATA->setDisplayFormat(FormatoDataQt());
    edDATA->setCalendarPopup(true);
    edHORA = CriarEdit(pnCAD, "edHORA");
    edHORA->setInputMask(QStringLiteral("00:00"));
    edPESO = CriarEdit(pnCAD, "edPESO");
    InstalarFiltroNumerico(edPESO);
    ColorirEdit(edPESO, CorObrigatorio);
    cbREGIME = CriarWidget<QComboBox>(pnCAD, "cbREGIME");
    cbLOCAL = CriarWidget<QComboBox>(pnCAD, "cbLOCAL");
    cbLOTE = CriarWidget<QComboBox>(pnCAD, "cbLOTE");
    cbSITUACAO = CriarWidget<QComboBox>(pnCAD, "cbSITUACAO");
    btREGIME = CriarBotao(pnCAD, "btREGIME", QStringLiteral("..."));
    btLOCAL = CriarBotao(pnCAD, "btLOCAL", QStringLiteral("..."));
    btLOTE = CriarBotao(pnCAD, "btLOTE", QStringLiteral("..."));
    btSITUACAO = CriarBotao(pnCAD, "btSITUACAO", QStringLiteral("..."));
    edPESOANT = exibicao(pnCAD, "edPESOANT");
    edDTPESOANT = exibicao(pnCAD, "edDTPESOANT");
    edIdAnt = exibicao(pnCAD, "edIdAnt");
    edIdAtu = exibicao(pnCAD, "edIdAtu");
    edPEA = exibicao(pnCAD, "edPEA");
    edGPD = exibicao(pnCAD, "edGPD");
    edGPM = exibicao(pnCAD, "edGPM");
    edABA = exibicao(pnCAD, "edABA");
    edREN = exibicao(pnCAD, "edREN");
    imgFUNDO = figuraClasse(pnCAD, "imgFUNDO", false, QColor(200, 40, 40));
    imgCABECEIRA = figuraClasse(pnCAD, "imgCABECEIRA", true, QColor(30, 140, 60));

    // par places a label, its field at coluna + 1 and an optional extra at coluna + 2 on the
    // current row, without advancing linha; for example the date goes to columns 0 and 1, the time
    // to 3 and 4, and ++linha then moves on.
    int linha = 0;
    const auto par = [&](const char *nomeRotulo, const QString &texto, QWidget *campo, QWidget *extra = nullptr,
                         int coluna = 0) {
        g->addWidget(CriarRotulo(pnCAD, nomeRotulo, texto, campo), linha, coluna);
        g->addWidget(campo, linha, coluna + 1);
        if (extra)
            g->addWidget(extra, linha, coluna + 2);
    };
    par("lbANIMAL", TextoIdioma(64) + asterisco, edANIMAL, btANIMAL);
    // The name spans columns 3 to 5 of the animal row, and linha++ ends that row.
    g->addWidget(edNOME, linha++, 3, 1, 3);
    par("lbNASCIMENTO", TextoIdioma(126), edNASCIMENTO);
    ++linha;
    par("lbDATA", TextoIdioma(4), edDATA);
    par("lbHORA", TextoIdioma(224), edHORA, nullptr, 3);
    ++linha;
    par("lbPESO", TextoIdioma(196) + asterisco, edPESO);
    par("lbPESOANT", TextoIdioma(364), edPESOANT, nullptr, 3);
    ++linha;
    par("lbDTPESOANT", TextoIdioma(273), edDTPESOANT);
    par("lbIdAnt", TextoIdioma(197), edIdAnt, nullptr, 3);
    ++linha;
    par("lbIdAtu", TextoIdioma(197), edIdAtu);
    par("lbPEA", TextoIdioma(65), edPEA, nullptr, 3);
    ++linha;
    par("lbGPD", TextoIdioma(688), edGPD);
    par("lbGPM", QStringLiteral("GPM"), edGPM, nullptr, 3);
    ++linha;
    par("lbABA", TextoIdioma(365), edABA);
    par("lbREN", TextoIdioma(368), edREN, nullptr, 3);
    auto *figuras = new QHBoxLayout;
    figuras->addWidget(imgFUNDO);
    figuras->addWidget(imgCABECEIRA);
    // The two arrows sit in column 6 of the row holding ABA and REN.
    g->addLayout(figuras, linha++, 6);
    par("lbREGIME", TextoIdioma(19), cbREGIME, btREGIME);
    ++linha;
    par("lbLOCAL", TextoIdioma(82), cbLOCAL, btLOCAL);
    ++linha;
    par("lbLOTE", TextoIdioma(81), cbLOTE, btLOTE);
    ++linha;
    par("lbSITUACAO", TextoIdioma(168), cbSITUACAO, btSITUACAO);

    // The labels have no pointers here, so they are found by object name.
    if (m_sessao) {
        // Nothing here can change the animal's group, location or diet.
        for (QWidget *w : std::initializer_list<QWidget *>{cbREGIME, cbLOCAL, cbLOTE, btREGIME, btLOCAL, btLOTE, edABA,
                                                           edNOME})
            w->setVisible(false);
        for (const char *r : {"lbREGIME", "lbLOCAL", "lbLOTE", "lbABA"})
            if (QWidget *w = findChild<QWidget *>(QLatin1String(r)))
                w->setVisible(false);
    }

    btGRA = CriarBotao(this, "btGRA", TextoIdioma(2));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    empilharFuncoes(pnCAD, {btGRA, btCAN});

    // These fields are bound in both modes; diet, location and group are bound only outside a
    // session.
    QList<CampoLigado> campos = {
        {QStringLiteral("edDATA"), QStringLiteral("DATA"), {.obrigatorio = true}},
        {QStringLiteral("edHORA"), QStringLiteral("HORA")},
        {QStringLiteral("edPESO"), QStringLiteral("PESO"), {.obrigatorio = true}},
        {QStringLiteral("cbSITUACAO"), QStringLiteral("FG_ID_SITUACAO_PESAGEM"),
         {.referencia = qrSIT_PES, .chaveReferencia = QStringLiteral("ID_SITUACAO_PESAGEM"),
          .exibicaoReferencia = QStringLiteral("CODIGO")}},
    };
    if (!m_sessao) {
        campos.append({QStringLiteral("cbREGIME"), QStringLiteral("FG_ID_REGIME_ALIMENTAR"),
                       {.referencia = qrREG_PES, .chaveReferencia = QStringLiteral("ID_REGIME"),
                        .exibicaoReferencia = QStringLiteral("CODIGO")}});
        campos.append({QStringLiteral("cbLOCAL"), QStringLiteral("FG_ID_LOCAL"),
                       {.referencia = qrLOC_PES, .chaveReferencia = QStringLiteral("ID_LOCAL"),
                        .exibicaoReferencia = QStringLiteral("CODIGO")}});
        campos.append({QStringLiteral("cbLOTE"), QStringLiteral("FG_ID_LOTE"),
                       {.referencia = qrLOT_PES, .chaveReferencia = QStringLiteral("ID_LOTE"),
                        .exibicaoReferencia = QStringLiteral("CODIGO")}});
    }
    // The lookups are opened before binding; preparar refreshes them on each show.
    for (Consulta *c : {qrREG_PES, qrLOC_PES, qrLOT_PES, qrSIT_PES})
        c->abrir();
    ligarCampos(qrPES, campos);

    // Returns the animal id chosen in the animal search under the caller's condition; the window
    // argument is not used.
    escolherNoPesquisador = [this](QWidget *janela) -> QVariant {
        Q_UNUSED(janela);
        const CondicaoPesquisaAnimal c = CondicaoDoChamador(m_sessao ? ChamadorPesquisaAnimal::PesagemSessao
                                                                     : ChamadorPesquisaAnimal::Pesagem);
        return EditorRegistro::escolherAnimal(c.condicao, c.parametros);
    };

    connect(btGRA, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btCAN, &QPushButton::clicked, this, &TfmCADPESAGENS::cancelar);
    desligarDuranteEscolha({btGRA, btCAN});
    // A typed code is looked up only while inserting and not cancelling, when it is not blank and
    // differs from the row's ANIMAL, so leaving the box with the code already shown does not pick
    // again.
    connect(edANIMAL, &QLineEdit::editingFinished, this, [this] {
        if (m_inserindo && !CancelandoEdicao && !edANIMAL->text().trimmed().isEmpty()
            && edANIMAL->text().trimmed() != qrPES->valor(QStringLiteral("ANIMAL")).toString())
            escolherCodigo(edANIMAL->text());
    });
    // Save and Cancel are off while the search is open and back on afterwards whatever was chosen;
    // a null id changes nothing.
    connect(btANIMAL, &QPushButton::clicked, this, [this] {
        btGRA->setEnabled(false);
        btCAN->setEnabled(false);
        const QVariant id = escolherNoPesquisador ? escolherNoPesquisador(this) : QVariant();
        btGRA->setEnabled(true);
        btCAN->setEnabled(true);
        if (!id.isNull())
            escolherAnimal(id);
    });
    // The indices follow the text being typed: the row takes the weight
    // only after this signal, and nothing is written into the row here.
    connect(edPESO, &QLineEdit::textEdited, this, [this](const QString &texto) {
        // Blank text or text that fails conversion leaves peso at 0, and a weight of zero or less
        // computes nothing, so the indices keep their last values.
        double peso = 0;
        try {
            if (!texto.trimmed().isEmpty())
                peso = TextoParaReal(texto);
        } catch (const ErroConversao &) {
        }
        if (peso <= 0)
            return;
        const QDate data = qrPES->valor(QStringLiteral("DATA")).toDate();
        // Without a previous weighing the indices are still computed.
        if (m_referencias.anterior && !(m_referencias.anterior->data < data))
            return;   // dated on or before the previous weighing: no gains
        calcularIndices(peso);
    });
    connect(edDATA, &QDateEdit::dateChanged, this, [this] {
        // Date changes while the window is hidden, such as loading before it shows, are ignored.
        if (!isVisible())
            return;
        const QDate data = qrPES->valor(QStringLiteral("DATA")).toDate();
        // In a session the age is written into IDADE (when editing) and shown from the row;
        // outside one only the box's text changes, and only when both dates are valid.
        if (m_sessao) {
            if (qrPES->editando())
                qrPES->definirValor(QStringLiteral("IDADE"), IdadeMesesDias(data, m_nascimento));
            edIdAtu->setText(qrPES->valor(QStringLiteral("IDADE")).toString());
        } else if (data.isValid() && m_nascimento.isValid()) {
            QString texto = edIdAtu->text();
            // IdadeEntreDatas fills texto in place, starting from the box's current text.
            IdadeEntreDatas(texto, QDateTime(data, QTime(0, 0)), QDateTime(m_nascimento, QTime(0, 0)));
            edIdAtu->setText(texto);
        }
    });
    edPESO->installEventFilter(this);
    // The third argument is where the focus goes after a successful choice.
    connect(btREGIME, &QPushButton::clicked, this, [this] { escolherLista("TfmREGIMES", "FG_ID_REGIME_ALIMENTAR", cbLOCAL); });
    connect(btLOCAL, &QPushButton::clicked, this, [this] { escolherLista("TfmLOCAIS", "FG_ID_LOCAL", cbLOTE); });
    connect(btLOTE, &QPushButton::clicked, this, [this] { escolherLista("TfmLOTES", "FG_ID_LOTE", cbLOTE); });
    connect(btSITUACAO, &QPushButton::clicked, this,
            [this] { escolherLista("TfmSITUACOES_PESAGENS", "FG_ID_SITUACAO_PESAGEM", cbREGIME); });

    // F1 and F2 without modifiers act as the Save and Cancel buttons.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        return SemModificador(e->modifiers())
            && TeclaDeBotao(e->key(), {{Qt::Key_F1, btGRA}, {Qt::Key_F2, btCAN}});
    });
}

bool TfmCADPESAGENS::eventFilter(QObject *objeto, QEvent *evento)
{
    // The weight is typed for a date: without one the date comes first.
    if (objeto == edPESO && evento->type() == QEvent::FocusIn && qrPES->editando() && !CancelandoEdicao
        && qrPES->nulo(QStringLiteral("DATA"))) {
        MostrarMensagem(false, 12);
        edDATA->setFocus();
        // Returning true keeps the weight box from taking the focus.
        return true;
    }
    return EditorRegistro::eventFilter(objeto, evento);
}

void TfmCADPESAGENS::escolherLista(const char *classe, const char *coluna, QComboBox *proximo)
{
    // Nothing happens unless the row is in edit; the focus moves only when this window is active
    // and the target combo is visible, which in a session it may not be.
    if (!qrPES->editando())
        return;
    const QVariant escolhido = escolherNaLista(QLatin1String(classe));
    if (!escolhido.isNull()) {
        qrPES->definirValor(QLatin1String(coluna), escolhido);
        if (isActiveWindow() && proximo && proximo->isVisible())
            proximo->setFocus();
    }
}

void TfmCADPESAGENS::showEvent(QShowEvent *evento)
{
    // preparar runs before the base show handling, so the row's values are in place when the
    // window appears.
    preparar();
    EditorRegistro::showEvent(evento);
}

void TfmCADPESAGENS::limparIndicadores()
{
    // The class arrows are not touched here.
    for (QLineEdit *e : {edPESOANT, edDTPESOANT, edIdAnt, edIdAtu, edPEA, edGPD, edGPM, edABA, edREN})
        e->clear();
    m_indices = {};
}

void TfmCADPESAGENS::preparar()
{
    iniciarEdicao();
    // Fixed at each show; the animal box and escolherAnimal depend on it.
    m_inserindo = qrPES->estado() == Consulta::Inserindo;
    DestacarEdicao(m_inserindo, edANIMAL, edNOME, btANIMAL);
    edANIMAL->setReadOnly(!m_inserindo);
    QSqlError erro;
    // A failure to read the parameters is reported, and the show goes on with m_parametros as they
    // stand.
    if (!LerParametrosPeso(qrPES->banco(), m_parametros, &erro))
        TratarErroBD(erro);
    // The global unit becomes "L" when the parameters are in pounds, otherwise "K".
    UnidadePeso = m_parametros.libras ? QStringLiteral("L") : QStringLiteral("K");
    for (Consulta *c : {qrREG_PES, qrLOC_PES, qrLOT_PES, qrSIT_PES}) {
        // An open lookup is refreshed and a closed one opened; each failure is reported and the
        // loop goes on.
        if (c->ativa() ? !c->atualizar() : !c->abrir())
            TratarErroBD(c->ultimoErro());
    }
    // The references are cleared first so nothing of an earlier row's weighings stays.
    m_referencias = {};
    limparIndicadores();
    mostrarAnimal();
    // A new row gets situation 1 and an empty weight (and age in a session); m_inicio takes the
    // row's current values, and the references wait until an animal is picked.
    if (m_inserindo) {
        qrPES->definirValor(QStringLiteral("FG_ID_SITUACAO_PESAGEM"), 1);
        qrPES->definirValor(QStringLiteral("PESO"), QVariant());
        if (m_sessao)
            qrPES->definirValor(QStringLiteral("IDADE"), QVariant());
        m_inicio = {inteiro(qrPES->valor(QStringLiteral("FG_ID_LOTE"))),
                    inteiro(qrPES->valor(QStringLiteral("FG_ID_LOCAL"))),
                    inteiro(qrPES->valor(QStringLiteral("FG_ID_REGIME_ALIMENTAR")))};
        if (edANIMAL->isEnabled())
            edANIMAL->setFocus();
        return;
    }
    // An existing row loads the weighings before its date and computes the indices from the stored
    // weight when there is a previous one.
    carregarReferencias();
    if (m_referencias.anterior)
        calcularIndices(qrPES->valor(QStringLiteral("PESO")).toDouble());
    else
        limparIndicadores();
    m_inicio = {inteiro(qrPES->valor(QStringLiteral("FG_ID_LOTE"))), inteiro(qrPES->valor(QStringLiteral("FG_ID_LOCAL"))),
                inteiro(qrPES->valor(QStringLiteral("FG_ID_REGIME_ALIMENTAR")))};
    // The arrobas of the stored weight are shown even without a previous weighing.
    if (!qrPES->nulo(QStringLiteral("PESO")))
        edPEA->setText(FormatarIndice(Arrobas(qrPES->valor(QStringLiteral("PESO")).toDouble(), m_parametros.libras)));
    if (m_sessao)
        edIdAtu->setText(qrPES->valor(QStringLiteral("IDADE")).toString());
}

void TfmCADPESAGENS::mostrarAnimal()
{
    // Everything is cleared first, so a null animal or a failed lookup leaves name, birth date and
    // m_nascimento empty; the box shows the row's ANIMAL until COD_ANIMAL replaces it.
    m_nascimento = {};
    edNOME->clear();
    edNASCIMENTO->clear();
    const QVariant id = qrPES->valor(QStringLiteral("FG_ID_ANIMAL"));
    edANIMAL->setText(qrPES->valor(QStringLiteral("ANIMAL")).toString());
    if (id.isNull())
        return;
    ComandoBD q(qrPES->banco());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT COD_ANIMAL, NOME, DATA_NASCIMENTO FROM ANIMAIS WHERE ID_ANIMAL = :P00"));
    q.bindValue(QStringLiteral(":P00"), id);
    if (q.exec() && q.next()) {
        edANIMAL->setText(q.value(0).toString());
        edNOME->setText(q.value(1).toString());
        m_nascimento = q.value(2).toDate();
        edNASCIMENTO->setText(m_nascimento.isValid() ? FormatarData(m_nascimento) : QString());
    }
}

void TfmCADPESAGENS::carregarReferencias()
{
    // In a session the last session weighing; on a new row the latest weighing; on an existing row
    // the one before the row's date.
    const ReferenciaAnterior tipo = m_sessao ? ReferenciaAnterior::UltimaSessao
                                    : m_inserindo ? ReferenciaAnterior::Ultima
                                                  : ReferenciaAnterior::AntesDaData;
    QSqlError erro;
    // A failure is reported, and the boxes are still filled from whatever m_referencias holds.
    if (!CarregarPesagensReferencia(qrPES->banco(),
                                    qrPES->valor(QStringLiteral("FG_ID_ANIMAL")), tipo,
                                    qrPES->valor(QStringLiteral("DATA")).toDate(), m_referencias, &erro))
        TratarErroBD(erro);
    edPESOANT->setText(m_referencias.anterior ? FormatarIndice(m_referencias.anterior->peso) : QString());
    edDTPESOANT->setText(m_referencias.anterior ? FormatarData(m_referencias.anterior->data) : QString());
    if (m_sessao) {
        QString idade;
        if (m_referencias.anterior && m_nascimento.isValid())
            IdadeEntreDatas(idade, QDateTime(m_referencias.anterior->data, QTime(0, 0)),
                            QDateTime(m_nascimento, QTime(0, 0)));
        edIdAnt->setText(idade);
        // IDADE is rewritten only with a previous weight above zero, a known birth date and the
        // row in edit.
        if (m_referencias.anterior && m_referencias.anterior->peso > 0 && m_nascimento.isValid() && qrPES->editando()) {
            qrPES->definirValor(QStringLiteral("IDADE"),
                                IdadeMesesDias(qrPES->valor(QStringLiteral("DATA")).toDate(), m_nascimento));
            edIdAtu->setText(qrPES->valor(QStringLiteral("IDADE")).toString());
        }
    }
}

bool TfmCADPESAGENS::escolherCodigo(const QString &codigo)
{
    ComandoBD q(qrPES->banco());
    q.setForwardOnly(true);
    // The trimmed code must belong to an animal that meets the weighing condition; a failed query
    // also ends in message 11 with the text selected for retyping.
    q.prepare(QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = :P00 AND ") + CondicaoAnimaisPesagem());
    q.bindValue(QStringLiteral(":P00"), codigo.trimmed());
    if (q.exec() && q.next())
        return escolherAnimal(q.value(0));
    MostrarMensagem(false, 11);
    edANIMAL->selectAll();
    edANIMAL->setFocus();
    return false;
}

bool TfmCADPESAGENS::escolherAnimal(const QVariant &idAnimal)
{
    // Only a new row in edit takes an animal.
    if (!m_inserindo || !qrPES->editando())
        return false;
    ComandoBD q(qrPES->banco());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT FG_ID_REGIME_ALIMENTAR, FG_ID_LOCAL, FG_ID_LOTE, FG_ID_CATEGORIA FROM ANIMAIS "
                             "WHERE ID_ANIMAL = :P00 AND ")
              + CondicaoAnimaisPesagem());
    q.bindValue(QStringLiteral(":P00"), idAnimal);
    if (!q.exec()) {
        TratarErroBD(q.lastError());
        return false;
    }
    // An animal outside the condition is refused without a message.
    if (!q.next())
        return false;
    qrPES->definirValor(QStringLiteral("FG_ID_ANIMAL"), idAnimal);
    qrPES->definirValor(QStringLiteral("FG_ID_REGIME_ALIMENTAR"), q.value(0));
    qrPES->definirValor(QStringLiteral("FG_ID_LOCAL"), q.value(1));
    qrPES->definirValor(QStringLiteral("FG_ID_LOTE"), q.value(2));
    qrPES->definirValor(QStringLiteral("FG_ID_CATEGORIA"), q.value(3));
    // The same order as m_inicio elsewhere: group, location, diet.
    m_inicio = {inteiro(q.value(2)), inteiro(q.value(1)), inteiro(q.value(0))};
    // Nothing of the previous animal's weighings stays on show.
    limparIndicadores();
    imgFUNDO->setVisible(false);
    imgCABECEIRA->setVisible(false);
    mostrarAnimal();
    // IDADE is set in both modes when the birth date is known; only the session shows it in the
    // box.
    if (m_nascimento.isValid())
        qrPES->definirValor(QStringLiteral("IDADE"),
                            IdadeMesesDias(qrPES->valor(QStringLiteral("DATA")).toDate(), m_nascimento));
    if (m_sessao)
        edIdAtu->setText(qrPES->valor(QStringLiteral("IDADE")).toString());
    // The references load after mostrarAnimal because the session's ages need m_nascimento.
    carregarReferencias();
    if (isActiveWindow())
        edPESO->setFocus();
    return true;
}

// The weight comes from the caller, such as the text being typed; the date comes from the row.
// Ages and days to slaughter are asked for only outside a session.
EntradaIndices TfmCADPESAGENS::entradaIndices(double peso) const
{
    EntradaIndices e;
    e.peso = peso;
    e.data = qrPES->valor(QStringLiteral("DATA")).toDate();
    e.nascimento = m_nascimento;
    e.anterior = m_referencias.anterior;
    e.primeira = m_referencias.primeira;
    e.parametros = m_parametros;
    e.comIdades = !m_sessao;
    e.comDiasAbate = !m_sessao;
    return e;
}

void TfmCADPESAGENS::calcularIndices(double peso)
{
    // Outside a session an empty previous-weight box triggers a reload, which also happens on each
    // call when there is no previous weighing.
    if (!m_sessao && edPESOANT->text().isEmpty())
        carregarReferencias();
    m_indices = CalcularIndicesPesagem(entradaIndices(peso));
    edPEA->setText(m_indices.arrobas);
    // Without gains only the arrobas change; the other boxes keep their values.
    if (!m_indices.calculouGanhos)
        return;
    if (!m_sessao) {
        edIdAnt->setText(m_indices.idadeAnterior);
        edIdAtu->setText(m_indices.idadeAtual);
    }
    edGPD->setText(m_indices.gpd);
    edGPM->setText(m_indices.gpm);
    if (!m_sessao) {
        edABA->setText(m_indices.diasAbate);
    }
    // The yield box is replaced only by a non-empty value.
    if (!m_indices.carcaca.isEmpty())
        edREN->setText(m_indices.carcaca);
    // Manter leaves the arrows as they are; each other case shows at most one.
    switch (m_indices.classe) {
    case ClasseCarcaca::Manter:
        break;
    case ClasseCarcaca::Nenhuma:
        imgFUNDO->setVisible(false);
        imgCABECEIRA->setVisible(false);
        break;
    case ClasseCarcaca::Fundo:
        imgFUNDO->setVisible(true);
        imgCABECEIRA->setVisible(false);
        break;
    case ClasseCarcaca::Cabeceira:
        imgFUNDO->setVisible(false);
        imgCABECEIRA->setVisible(true);
        break;
    }
}

DadosPesagem TfmCADPESAGENS::dadosPesagem() const
{
    DadosPesagem d;
    d.animal = qrPES->valor(QStringLiteral("FG_ID_ANIMAL"));
    d.peso = qrPES->valor(QStringLiteral("PESO"));
    d.data = qrPES->valor(QStringLiteral("DATA")).toDate();
    d.nascimento = m_nascimento;
    d.anterior = m_referencias.anterior;
    d.inserindo = m_inserindo;
    return d;
}

void TfmCADPESAGENS::focar(RecusaPesagem::Foco foco)
{
    switch (foco) {
    case RecusaPesagem::Animal:
        // The animal box takes the focus only when enabled.
        if (edANIMAL->isEnabled())
            edANIMAL->setFocus();
        break;
    case RecusaPesagem::Peso:
        edPESO->setFocus();
        break;
    case RecusaPesagem::Data:
        edDATA->setFocus();
        break;
    case RecusaPesagem::Nenhum:
        break;
    }
}

bool TfmCADPESAGENS::verificar()
{
    DadosPesagem d = dadosPesagem();
    // A question answered yes sets mesmaDataConfirmada and checks again, so a later refusal can
    // still come; a no, or a plain refusal after its message, moves the focus to the named field
    // and returns false.
    for (;;) {
        const RecusaPesagem r = VerificarPesagem(d);
        if (!r.mensagem)
            return true;
        if (r.pergunta && MostrarMensagem(true, r.mensagem) == RespostaSim) {
            d.mesmaDataConfirmada = true;
            continue;
        }
        if (!r.pergunta)
            MostrarMensagem(false, r.mensagem);
        focar(r.foco);
        return false;
    }
}

bool TfmCADPESAGENS::verificarComIdade()
{
    if (!verificar())
        return false;
    const QDate data = qrPES->valor(QStringLiteral("DATA")).toDate();
    if (data.isValid() && m_nascimento.isValid()) {
        // The global IdadeTexto receives the age, which is written into IDADE only when both dates
        // are valid.
        IdadeEntreDatas(IdadeTexto, QDateTime(data, QTime(0, 0)), QDateTime(m_nascimento, QTime(0, 0)));
        qrPES->definirValor(QStringLiteral("IDADE"), IdadeTexto);
    }
    return true;
}

bool TfmCADPESAGENS::gravar()
{
    if (!qrPES->editando() || !campos()->validar())
        return false;
    if (!verificarComIdade())
        return false;
    GravacaoPesagem g;
    g.animal = qrPES->valor(QStringLiteral("FG_ID_ANIMAL"));
    g.inicio = m_inicio;
    g.agora = {inteiro(qrPES->valor(QStringLiteral("FG_ID_LOTE"))), inteiro(qrPES->valor(QStringLiteral("FG_ID_LOCAL"))),
               inteiro(qrPES->valor(QStringLiteral("FG_ID_REGIME_ALIMENTAR")))};
    g.alteracoes = CompararManejo(g.inicio, g.agora);
    g.fazenda = IdFazenda;
    // Any change of group, location or diet asks message 38, whose answer sets moverAnimal; with
    // no change moverAnimal keeps its default.
    if (g.alteracoes.alguma()) {
        TextoAuxiliar = PerguntaMovimentacao(g.alteracoes, Pais);
        g.moverAnimal = MostrarMensagem(true, 38, TextoAuxiliar) == RespostaSim;
    }
    // Only a new row is marked "M".
    if (m_inserindo)
        qrPES->definirValor(QStringLiteral("TIPO_LANCAMENTO"), QStringLiteral("M"));
    // The gain of the weight being saved; a GPM of "0,00" leaves the column as it was.
    const double peso = qrPES->valor(QStringLiteral("PESO")).toDouble();
    const QDate data = qrPES->valor(QStringLiteral("DATA")).toDate();
    // The gain is recomputed only for a positive weight after a previous weighing dated strictly
    // earlier, and written only when the result says so.
    if (peso > 0 && m_referencias.anterior && m_referencias.anterior->data < data) {
        const IndicesPesagem indices = CalcularIndicesPesagem(entradaIndices(peso));
        if (indices.calculouGanhos && indices.gravarGanho)
            qrPES->definirValor(QStringLiteral("GANHO_DE_PESO"), TextoParaReal(indices.gpm));
    }
    return gravarPesagemEFechar(g);
}

bool TfmCADPESAGENS::gravarPesagemEFechar(const GravacaoPesagem &g)
{
    QSqlError erro;
    if (!GravarPesagem(*qrPES, g, erro)) {
        TratarErroBD(erro, qrPES);
        return false;
    }
    // The data set is refreshed after the write, then the window closes as accepted.
    qrPES->atualizar();
    fechar(QDialog::Accepted);
    return true;
}

void TfmCADPESAGENS::cancelar()
{
    // Set before cancelling, so handlers that closing may trigger, such as the animal box's
    // editingFinished, do nothing.
    CancelandoEdicao = true;
    if (qrPES->editando())
        CancelarRegistro(*qrPES);
    fechar(QDialog::Rejected);
}

void TfmCADPESAGENS::fechar(int resultado)
{
    // Accepted maps to 1 and every other result to 0, passed along with the result itself.
    EditorRegistro::fechar(resultado == QDialog::Accepted ? 1 : 0, resultado);
}

// ---- within a work session ------------------------------------------------------

TfmCAD_PESAGENS::TfmCAD_PESAGENS(Consulta *qrPES_, Consulta *qrSPE, QWidget *pai)
    : TfmCADPESAGENS(qrPES_, true, pai), m_qrSPE(qrSPE)
{
    // Runs the registered TfmCADPESAGENS editor modally, or returns Rejected when none is
    // registered.
    editarExistente = [](QWidget *janela) {
        QDialog *edicao = RegistroJanelas::global().obter(QStringLiteral("TfmCADPESAGENS"));
        Q_UNUSED(janela);
        return edicao ? edicao->exec() : int(QDialog::Rejected);
    };
}

bool TfmCAD_PESAGENS::gravar()
{
    if (!qrPES->editando() || !campos()->validar())
        return false;
    const QVariant animal = qrPES->valor(QStringLiteral("FG_ID_ANIMAL"));
    // A missing animal is refused before the session is checked.
    if (animal.isNull()) {
        MostrarMensagem(false, 11);
        focar(RecusaPesagem::Animal);
        return false;
    }
    // One weighing per animal and session.
    const QVariant sessao = m_qrSPE ? m_qrSPE->valor(QStringLiteral("ID_SESSAO"))
                                    : qrPES->valor(QStringLiteral("FG_ID_SESSAO"));
    QSqlError erroLeitura;
    // An empty optional means the read failed; a null value inside means the animal has no
    // weighing in the session yet; otherwise it holds the existing ID_PESAGENS.
    const auto existente = PesagemNaSessao(qrPES->banco(), animal, sessao,
                                           &erroLeitura);
    if (!existente) {
        TratarErroBD(erroLeitura);
        return false;
    }
    if (!existente->isNull()) {
        // Declining leaves the new row in edit and the editor open.
        if (MostrarMensagem(true, 263) != RespostaSim)
            return false;
        // The new row goes before the existing one is opened: nothing half-made stays in the list.
        CancelarRegistro(*qrPES);
        int resultado = QDialog::Rejected;
        // A search in force on the list may hide it: the list then shows the whole session.
        bool achou = qrPES->localizar(QStringLiteral("ID_PESAGENS"), *existente);
        // Only when the row is not found, a filter is set and clearing it succeeds is the list
        // refreshed and searched again.
        if (!achou && !qrPES->filtro().isEmpty() && qrPES->definirFiltro(QString())) {
            if (!qrPES->atualizar())
                TratarErroBD(qrPES->ultimoErro());
            achou = qrPES->localizar(QStringLiteral("ID_PESAGENS"), *existente);
        }
        // The existing row is put into edit and edited in the standalone editor; any edit it
        // leaves open is cancelled.
        if (achou && qrPES->editar()) {
            if (QDialog *edicao = RegistroJanelas::global().obter(QStringLiteral("TfmCADPESAGENS")))
                edicao->setWindowTitle(TextoIdioma(35) + QStringLiteral(" - ") + TextoIdioma(289));
            resultado = editarExistente ? editarExistente(this) : int(QDialog::Rejected);
            if (qrPES->editando())
                CancelarRegistro(*qrPES);
        }
        // This editor closes with that result, which stays Rejected when the row was not found or
        // could not be edited.
        fechar(resultado);
        return resultado == QDialog::Accepted;
    }
    if (!verificarComIdade())
        return false;
    qrPES->definirValor(QStringLiteral("TIPO_LANCAMENTO"), QStringLiteral("M"));
    // The gain comes from the indices last computed while the weight was typed.
    qrPES->definirValor(QStringLiteral("GANHO_DE_PESO"), GanhoGravado(m_indices));
    GravacaoPesagem g;
    g.animal = animal;
    g.sessaoUnica = sessao;
    return gravarPesagemEFechar(g);
}

} // namespace bovanta
