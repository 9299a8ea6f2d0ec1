/*
 * Edits the farm's FAZENDAS row through qrCON together with the settings of configuracoes.ini. The
 * constructor builds both groups, fills the settings from the file and binds the row's columns
 * through LigacaoCampos. Each showing reads the row and puts it in edit state unless it already
 * is. gravar writes the ini first, then posts the row, rewrites the task captions and, on a unit
 * change, converts the weights, all under one Transacao whose failure paths put the row back in
 * edit state with the typed values. done drops any pending edit and writes the tag character count
 * on every close.
 */
#include "core/janelas/tfmparametros.h"

#include "core/base/configuracoes.h"
#include "core/base/conversoes.h"
#include "core/base/erros.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/errobd.h"
#include "core/dados/novabase.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacao.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/widgetsjanela.h"
#include "core/janelas/desktop.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/janelas/tfmatualizapesagens.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"
#include "core/regras/parametros.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// The columns of the FAZENDAS row edited here; the breed, the reproduction
// control and the weight unit are the window's own widgets.
QList<CampoLigado> camposFazenda()
{
    // The first of each pair is the object name given to a widget below, the second its column;
    // gravar reuses these columns to keep what was typed.
    return {
        {"edDIAGNOSTICO_GESTACAO", "DIAGNOSTICO_GESTACAO"},
        {"edPERIODO_DESMAMA1", "PERIODO_DESMAMA1"},
        {"edPERIODO_DESMAMA2", "PERIODO_DESMAMA2"},
        {"edDIAS_SECAGEM", "DIAS_SECAGEM"},
        {"edDESCANSO_REPRODUTIVO", "DESCANSO_REPRODUTIVO"},
        {"edINTERVALO_PESAGENS", "INTERVALO_PESAGENS"},
        {"edVALOR_ARROBA", "VALOR_ARROBA"},
        {"edRENDIMENTO_CARCACA", "RENDIMENTO_CARCACA"},
        {"edPESO_ABATE", "PESO_ABATE"},
        {"edPESO_FUNDO", "PESO_FUNDO"},
        {"edPESO_CABECEIRA", "PESO_CABECEIRA"},
        {"ckUSAR_ULTIMO_CAD", "USAR_ULTIMO_CAD"},
        {"edLABEL_BRINCO", "LABEL_BRINCO"},
    };
}

QString unidadeGuardada(const Consulta &con)
{
    // A blank TIPO_PESO counts as kilograms, and upper-casing makes 'l' and 'L' both mean pounds.
    const QString u = con.valor(QStringLiteral("TIPO_PESO")).toString().trimmed().toUpper();
    return u.isEmpty() ? QStringLiteral("K") : u;
}

} // namespace

TfmPARAMETROS::TfmPARAMETROS(TdmBovanta *dm, QWidget *pai) : QDialog(pai), m_dm(dm), m_con(dm->qrCON)
{
    setObjectName(QStringLiteral("fmPARAMETROS"));
    // The dialog is deleted when it closes, so no pointer to it stays valid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    RecarregarConfiguracoes();
    setWindowTitle(TextoIdioma(318) + QStringLiteral(" | ") + TextoIdioma(63));

    pcPAGINAS = CriarWidget<QTabWidget>(this, "pcPAGINAS");
    auto *pagina = CriarWidget<QWidget>(nullptr, "tsPARAMETROS");
    pcPAGINAS->addTab(pagina, TextoIdioma(334));
    auto *colunas = new QHBoxLayout(pagina);

    // ---- the FAZENDAS row -------------------------------------------------
    auto *fazenda = CriarWidget<QGroupBox>(pagina, "gbFAZENDA", TextoIdioma(466));
    auto *form = new QFormLayout(fazenda);
    const auto inteiro = [fazenda](const char *nome) {
        auto *e = CriarWidget<QLineEdit>(fazenda, nome);
        // Whole numbers from 0 to 99999 only.
        e->setValidator(new QIntValidator(0, 99999, e));
        return e;
    };
    const auto decimal = [fazenda](const char *nome) {
        auto *e = CriarWidget<QLineEdit>(fazenda, nome);
        InstalarFiltroNumerico(e);
        return e;
    };
    // Puts a field and its unit caption on one row with no margins, so the pair lines up with the
    // fields that have no suffix.
    const auto comSufixo = [fazenda](QWidget *campo, const QString &sufixo) {
        auto *linha = new QWidget(fazenda);
        auto *h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(campo);
        h->addWidget(new QLabel(sufixo, linha));
        return linha;
    };
    edDIAGNOSTICO_GESTACAO = inteiro("edDIAGNOSTICO_GESTACAO");
    edPERIODO_DESMAMA1 = inteiro("edPERIODO_DESMAMA1");
    edPERIODO_DESMAMA2 = inteiro("edPERIODO_DESMAMA2");
    edDIAS_SECAGEM = inteiro("edDIAS_SECAGEM");
    edDESCANSO_REPRODUTIVO = inteiro("edDESCANSO_REPRODUTIVO");
    edINTERVALO_PESAGENS = inteiro("edINTERVALO_PESAGENS");
    edVALOR_ARROBA = decimal("edVALOR_ARROBA");
    edRENDIMENTO_CARCACA = decimal("edRENDIMENTO_CARCACA");
    edPESO_ABATE = decimal("edPESO_ABATE");
    edPESO_FUNDO = decimal("edPESO_FUNDO");
    edPESO_CABECEIRA = decimal("edPESO_CABECEIRA");
    edLABEL_BRINCO = CriarWidget<QLineEdit>(fazenda, "edLABEL_BRINCO");
    edLABEL_BRINCO->setMaxLength(30);

    form->addRow(TextoIdioma(218), comSufixo(edDIAGNOSTICO_GESTACAO, TextoIdioma(330)));
    auto *desmama = new QWidget(fazenda);
    auto *hDesmama = new QHBoxLayout(desmama);
    hDesmama->setContentsMargins(0, 0, 0, 0);
    hDesmama->addWidget(edPERIODO_DESMAMA1);
    hDesmama->addWidget(new QLabel(TextoIdioma(263), desmama));
    hDesmama->addWidget(edPERIODO_DESMAMA2);
    hDesmama->addWidget(new QLabel(TextoIdioma(331), desmama));
    form->addRow(TextoIdioma(326), desmama);
    form->addRow(TextoIdioma(327), comSufixo(edDIAS_SECAGEM, TextoIdioma(332)));
    form->addRow(TextoIdioma(328), comSufixo(edDESCANSO_REPRODUTIVO, TextoIdioma(333)));
    form->addRow(TextoIdioma(329), comSufixo(edINTERVALO_PESAGENS, TextoIdioma(225)));

    cbRACA = CriarWidget<QComboBox>(fazenda, "cbRACA");
    edRACA_DESCRICAO = CriarWidget<QLineEdit>(fazenda, "edRACA_DESCRICAO");
    // It is read-only and out of the tab order: it only shows the chosen breed's tooltip text,
    // which mostrarDescricaoRaca copies in.
    edRACA_DESCRICAO->setReadOnly(true);
    edRACA_DESCRICAO->setFocusPolicy(Qt::NoFocus);
    btRACA = CriarWidget<QPushButton>(fazenda, "btRACA", QStringLiteral("..."));
    // Kept from becoming the dialog's default button when it takes focus.
    btRACA->setAutoDefault(false);
    auto *raca = new QWidget(fazenda);
    auto *hRaca = new QHBoxLayout(raca);
    hRaca->setContentsMargins(0, 0, 0, 0);
    hRaca->addWidget(cbRACA);
    hRaca->addWidget(edRACA_DESCRICAO, 1);
    hRaca->addWidget(btRACA);
    form->addRow(TextoIdioma(410), raca);

    form->addRow(TextoIdioma(363), comSufixo(edVALOR_ARROBA, Formatos.simboloMoeda + QLatin1Char(':')));
    form->addRow(TextoIdioma(368), edRENDIMENTO_CARCACA);
    // Starts as Kg, and carregar sets Lb when the stored unit is L. It follows the stored unit,
    // not rbKG/rbLB, until a save.
    lbUNIDADE_ABATE = CriarWidget<QLabel>(fazenda, "lbUNIDADE_ABATE", QStringLiteral("Kg"));
    auto *abate = new QWidget(fazenda);
    auto *hAbate = new QHBoxLayout(abate);
    hAbate->setContentsMargins(0, 0, 0, 0);
    hAbate->addWidget(edPESO_ABATE);
    hAbate->addWidget(lbUNIDADE_ABATE);
    form->addRow(TextoIdioma(404), abate);
    form->addRow(TextoIdioma(402) + QStringLiteral(" - ") + TextoIdioma(405),
                 comSufixo(edPESO_FUNDO, QStringLiteral("@")));
    form->addRow(TextoIdioma(403) + QStringLiteral(" - ") + TextoIdioma(406),
                 comSufixo(edPESO_CABECEIRA, QStringLiteral("@")));

    // Each pair gets its own QButtonGroup, so each row's two choices exclude each other and
    // nothing else.
    const auto par = [fazenda](QRadioButton *&a, const char *nomeA, const QString &textoA, QRadioButton *&b,
                               const char *nomeB, const QString &textoB) {
        auto *linha = new QWidget(fazenda);
        auto *h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        a = CriarWidget<QRadioButton>(linha, nomeA, textoA);
        b = CriarWidget<QRadioButton>(linha, nomeB, textoB);
        auto *grupo = new QButtonGroup(linha);
        grupo->addButton(a);
        grupo->addButton(b);
        h->addWidget(a);
        h->addWidget(b);
        return linha;
    };
    form->addRow(TextoIdioma(411), par(rbIDADE, "rbIDADE", TextoIdioma(197), rbPESO, "rbPESO", TextoIdioma(196)));
    form->addRow(TextoIdioma(644), par(rbKG, "rbKG", QStringLiteral("Kg"), rbLB, "rbLB", QStringLiteral("Lb")));
    ckUSAR_ULTIMO_CAD = CriarWidget<QCheckBox>(fazenda, "ckUSAR_ULTIMO_CAD", TextoIdioma(729));
    form->addRow(ckUSAR_ULTIMO_CAD);
    form->addRow(TextoIdioma(109), edLABEL_BRINCO);
    colunas->addWidget(fazenda);

    // ---- settings of configuracoes.ini -------------------------------------
    auto *ajustes = CriarWidget<QGroupBox>(pagina, "gbAJUSTES", QString());
    auto *formAjustes = new QFormLayout(ajustes);
    // The copy of the electronic number: its long caption wraps above its two
    // settings (a group title cannot wrap).
    auto *copia = CriarWidget<QLabel>(ajustes, "lbCOPIA", TextoIdioma(738));
    copia->setWordWrap(true);
    formAjustes->addRow(copia);
    seINICIO = CriarWidget<QSpinBox>(ajustes, "seINICIO");
    // The two boxes are not tied to each other: any pair within these ranges is saved as set.
    seINICIO->setRange(1, 14);
    seLIMITE = CriarWidget<QSpinBox>(ajustes, "seLIMITE");
    seLIMITE->setRange(1, 15);
    formAjustes->addRow(TextoIdioma(739), seINICIO);
    formAjustes->addRow(TextoIdioma(740), seLIMITE);
    const auto trilha = [ajustes](QSlider *&barra, const char *nome, QLabel *&numero, const char *nomeNumero,
                                  int minimo, int maximo) {
        auto *linha = new QWidget(ajustes);
        auto *h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        barra = CriarWidget<QSlider>(linha, nome, Qt::Horizontal);
        barra->setRange(minimo, maximo);
        numero = CriarWidget<QLabel>(linha, nomeNumero);
        h->addWidget(barra, 1);
        h->addWidget(numero);
        QLabel *n = numero;
        // The label changes only on valueChanged; the constructor therefore sets it by hand as
        // well.
        QObject::connect(barra, &QSlider::valueChanged, n, [n](int v) { n->setText(QString::number(v)); });
        return linha;
    };
    formAjustes->addRow(TextoIdioma(909) + QStringLiteral(" (") + TextoIdioma(910) + QLatin1Char(')'),
                        trilha(tbarCompletar, "tbarCompletar", lbCompletar, "lbCompletar", 0, 10));
    formAjustes->addRow(TextoIdioma(731) + QStringLiteral(" (") + TextoIdioma(732) + QLatin1Char(')'),
                        trilha(tbarTBrinco, "tbarTBrinco", lbTBrinco, "lbTBrinco", 1, 10));
    checkIncInterno = CriarWidget<QCheckBox>(ajustes, "checkIncInterno", TextoIdioma(932));
    checkSisbov = CriarWidget<QCheckBox>(ajustes, "checkSisbov", TextoIdioma(933));
    formAjustes->addRow(checkIncInterno);
    formAjustes->addRow(checkSisbov);
    connect(checkIncInterno, &QCheckBox::toggled, checkSisbov, &QWidget::setEnabled);
    auto *idioma = new QWidget(ajustes);
    auto *hIdioma = new QHBoxLayout(idioma);
    hIdioma->setContentsMargins(0, 0, 0, 0);
    rbPORTUGUES = CriarWidget<QRadioButton>(idioma, "rbPORTUGUES", QStringLiteral("Português (BR)"));
    rbESPANHOL = CriarWidget<QRadioButton>(idioma, "rbESPANHOL", QStringLiteral("Español"));
    hIdioma->addWidget(rbPORTUGUES);
    hIdioma->addWidget(rbESPANHOL);
    formAjustes->addRow(TextoIdioma(873) + QStringLiteral(" (Language)"), idioma);
    colunas->addWidget(ajustes);
    // The settings' long captions wrap above their fields, so that the
    // window fits a laptop screen. The farm's captions stay on one line
    // beside their fields: a form gives a caption the height of its field,
    // so one that wrapped beside it lost its first and last lines.
    formAjustes->setRowWrapPolicy(QFormLayout::WrapAllRows);
    // This runs after the last addRow, so every caption in the settings form wraps.
    for (int i = 0; i < formAjustes->rowCount(); ++i)
        if (QLayoutItem *item = formAjustes->itemAt(i, QFormLayout::LabelRole))
            if (auto *rotulo = qobject_cast<QLabel *>(item->widget()))
                rotulo->setWordWrap(true);

    Colorir(pagina, CorCadastro);

    btGRA = CriarWidget<QPushButton>(this, "btGRA", TextoIdioma(2));
    btCAN = CriarWidget<QPushButton>(this, "btCAN", TextoIdioma(3));
    btREI = CriarWidget<QPushButton>(this, "btREI", QStringLiteral("F12 - ") + TextoIdioma(863));
    auto *rodape = PainelFuncoes(this, {btGRA, btCAN, btREI});
    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(pcPAGINAS, 1);
    coluna->addWidget(rodape);

    // The settings as the file holds them now.
    const ConfiguracaoParametros c = LerConfiguracaoParametros(ArquivoConfiguracoes());
    (c.idioma == 2 ? rbESPANHOL : rbPORTUGUES)->setChecked(true);
    seINICIO->setValue(c.inicio);
    seLIMITE->setValue(c.limite);
    tbarCompletar->setValue(c.minimoManejo);
    // Set by hand because a slider already at that value emits no valueChanged. Example: a minimum
    // of 0 equals the slider's starting value, so without this line the label would stay empty.
    lbCompletar->setText(QString::number(c.minimoManejo));
    tbarTBrinco->setValue(c.tbrinco);
    lbTBrinco->setText(QString::number(c.tbrinco));
    checkIncInterno->setChecked(c.autoIncremento);
    checkSisbov->setChecked(c.usaSisbov);
    // Set after both boxes, because toggled does not fire when the increment box keeps its
    // unchecked starting state. Without this line Sisbov would stay enabled.
    checkSisbov->setEnabled(c.autoIncremento);

    // The breed button works only when a TfmRACAS window is registered; escolherRaca also returns
    // at once when none is given.
    btRACA->setEnabled(RegistroJanelas::global().disponivel(QStringLiteral("TfmRACAS")));
    connect(btRACA, &QPushButton::clicked, this, &TfmPARAMETROS::escolherRaca);
    connect(cbRACA, &QComboBox::currentIndexChanged, this, &TfmPARAMETROS::mostrarDescricaoRaca);
    connect(btGRA, &QPushButton::clicked, this, [this] { gravar(); });
    connect(btCAN, &QPushButton::clicked, this, &TfmPARAMETROS::cancelar);
    connect(btREI, &QPushButton::clicked, this, &TfmPARAMETROS::reiniciar);
    // Keys are read before the focused widget gets them, and only with no modifier. F1, F2 and F12
    // are consumed even when their button is disabled, so they never reach a field.
    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) {
        if (!SemModificador(e->modifiers()))
            return false;
        switch (e->key()) {
        case Qt::Key_F1: if (btGRA->isEnabled()) gravar(); return true;
        case Qt::Key_F2: if (btCAN->isEnabled()) cancelar(); return true;
        case Qt::Key_F12: if (btREI->isEnabled()) reiniciar(); return true;
        default: return false;
        }
    });

    // An open failure is reported, but the construction carries on and the bindings are still
    // made.
    if (!m_con->ativa() && !m_con->abrir())
        TratarErroBD(m_con->ultimoErro(), m_con);
    m_campos = new LigacaoCampos(this, m_con, camposFazenda());
    // The list is loaded once here; escolherRaca loads it again after a choice in the breed
    // window.
    carregarRacas();
}

void TfmPARAMETROS::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Reloads only when the row is not already being edited, so what was typed survives another
    // show event.
    if (!m_con->editando())
        carregar();
}

void TfmPARAMETROS::carregar()
{
    if (!m_con->ativa() && !m_con->abrir()) {
        TratarErroBD(m_con->ultimoErro(), m_con);
        return;
    }
    // The global UnidadePeso is read from the stored row before editing starts; gravar compares
    // the chosen unit with it to detect a change.
    UnidadePeso = unidadeGuardada(*m_con);
    lbUNIDADE_ABATE->setText(UnidadePeso == QLatin1String("L") ? QStringLiteral("Lb") : QStringLiteral("Kg"));
    // The row stays in edit state while the window is open, and gravar refuses to run without it.
    if (!m_con->editar()) {
        TratarErroBD(m_con->ultimoErro(), m_con);
        return;
    }
    (UnidadePeso == QLatin1String("L") ? rbLB : rbKG)->setChecked(true);
    const QString controle = m_con->valor(QStringLiteral("CONTROLE_REPRODUCAO")).toString().trimmed().toUpper();
    // Compared after trimming and upper-casing, so 'i ' counts as I.
    rbIDADE->setChecked(controle == QLatin1String("I"));
    rbPESO->setChecked(controle == QLatin1String("P"));
    const QVariant raca = m_con->valor(QStringLiteral("FG_ID_RACA"));
    // A null FG_ID_RACA selects nothing. An id not in the list also gets -1 from findData, so no
    // breed shows.
    cbRACA->setCurrentIndex(raca.isNull() ? -1 : cbRACA->findData(raca.toInt()));
    mostrarDescricaoRaca();
}

void TfmPARAMETROS::carregarRacas()
{
    // The selected id is kept across the reload; if it is no longer listed, findData gives -1 and
    // no breed is selected.
    const QVariant atual = cbRACA->currentData();
    cbRACA->clear();
    QString erro;
    const QList<OpcaoRaca> racas = RacasPadrao(m_dm->cnBD(), &erro);
    // A read error is shown, but whatever list came back is still loaded.
    if (!erro.isEmpty())
        MostrarErro(erro);
    for (const OpcaoRaca &r : racas) {
        cbRACA->addItem(r.codigo, r.id);
        // The description is kept as the item's tooltip, where mostrarDescricaoRaca reads it.
        cbRACA->setItemData(cbRACA->count() - 1, r.descricao, Qt::ToolTipRole);
    }
    cbRACA->setCurrentIndex(atual.isValid() ? cbRACA->findData(atual) : -1);
}

void TfmPARAMETROS::mostrarDescricaoRaca()
{
    const int i = cbRACA->currentIndex();
    // An index of -1 (no breed) clears the description.
    edRACA_DESCRICAO->setText(i < 0 ? QString() : cbRACA->itemData(i, Qt::ToolTipRole).toString());
}

void TfmPARAMETROS::escolherRaca()
{
    QDialog *racas = RegistroJanelas::global().obter(QStringLiteral("TfmRACAS"));
    if (!racas)
        return;
    // RetornoDialogo is zeroed first, so only a value above zero written during exec counts as a
    // chosen id.
    RetornoDialogo = 0;
    racas->setProperty("Tag", 1);
    racas->exec();
    if (RetornoDialogo > 0) {
        const int escolhida = RetornoDialogo;
        // The list is reloaded before selecting, so a breed added in that window can be found; the
        // id is copied first.
        carregarRacas();
        cbRACA->setCurrentIndex(cbRACA->findData(escolhida));
    }
}

void TfmPARAMETROS::habilitarBotoes(bool habilitar)
{
    // The key handler checks isEnabled, so this also blocks F1, F2 and F12 while a long step runs.
    for (QPushButton *b : {btGRA, btCAN, btREI})
        b->setEnabled(habilitar);
}

void TfmPARAMETROS::voltarAEditar(const QVariantMap &digitado)
{
    // The stored row again, with what the user typed for the next try.
    m_con->atualizar();
    // If the row cannot be edited, the typed values are lost, but the buttons are enabled again
    // anyway.
    if (m_con->editar())
        for (auto i = digitado.cbegin(); i != digitado.cend(); ++i)
            m_con->definirValor(i.key(), i.value());
    habilitarBotoes(true);
}

bool TfmPARAMETROS::gravar()
{
    // A half-typed number is named before anything is written.
    if (!btGRA->isEnabled() || !m_con->editando() || !m_campos->validar())
        return false;
    const QString ini = ArquivoConfiguracoes();
    // The settings are gathered from the widgets and written before the row is posted; a later
    // database failure does not undo them.
    ConfiguracaoParametros c;
    c.idioma = rbESPANHOL->isChecked() ? 2 : 1;
    c.inicio = seINICIO->value();
    c.limite = seLIMITE->value();
    c.minimoManejo = tbarCompletar->value();
    c.autoIncremento = checkIncInterno->isChecked();
    c.usaSisbov = checkSisbov->isChecked();
    c.tbrinco = tbarTBrinco->value();

    // The globals take the new values at once, before the ini write, which can still fail.
    CopiarTagInicio = quint8(c.inicio);
    CopiarTagLimite = quint8(c.limite);
    // Only a changed minimum offers to re-pad the management numbers, and the global changes even
    // if the user answers no. This runs before the transaction opens, so a later rollback does not
    // undo it.
    if (c.minimoManejo != MinimoManejo) {
        MinimoManejo = quint8(c.minimoManejo);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        habilitarBotoes(false);
        // '? (' becomes '?\r(', so the part in parentheses goes on its own line.
        if (Desktop().perguntar(TextoIdioma(1351).replace(QStringLiteral("? ("), QStringLiteral("?\r(")))) {
            QString erro;
            // A negative count means failure; the error is shown and the save goes on.
            if (PadronizarNumerosManejo(m_dm->cnBD(), c.minimoManejo, &erro) < 0)
                MostrarErro(erro);
        }
        habilitarBotoes(true);
        QApplication::restoreOverrideCursor();
    }
    try {
        // A failed ini write stops the save before the row is touched, and the row stays in edit
        // state.
        GravarConfiguracaoParametros(ini, c);
    } catch (const ErroBovanta &e) {
        MostrarErro(e.texto());
        return false;
    }

    if (edLABEL_BRINCO->text().trimmed().isEmpty())
        edLABEL_BRINCO->setText(RotuloBrincoPadrao(Pais));
    // With neither radio button checked, the stored value is written back unchanged.
    m_con->definirValor(QStringLiteral("CONTROLE_REPRODUCAO"),
                        rbIDADE->isChecked() ? QVariant(QStringLiteral("I"))
                        : rbPESO->isChecked() ? QVariant(QStringLiteral("P"))
                                              : m_con->valor(QStringLiteral("CONTROLE_REPRODUCAO")));
    // No selection stores NULL.
    m_con->definirValor(QStringLiteral("FG_ID_RACA"), cbRACA->currentIndex() < 0 ? QVariant() : cbRACA->currentData());
    // antiga comes from the global read by carregar, not from the row, and an empty global counts
    // as K. Example: stored K with rbLB checked gives antiga K, nova L and mudouUnidade true.
    const QString antiga = UnidadePeso.isEmpty() ? QStringLiteral("K") : UnidadePeso;
    const QString nova = rbLB->isChecked() ? QStringLiteral("L") : QStringLiteral("K");
    const QString rotulo = edLABEL_BRINCO->text();
    const bool mudouUnidade = nova != antiga;
    // The row is stored with the old unit: the conversion sets the new one
    // together with the weights it converts.
    m_con->definirValor(QStringLiteral("TIPO_PESO"), antiga);
    // A snapshot of every edited column, the two set by hand included, so voltarAEditar can put it
    // back after a rollback.
    QVariantMap digitado;
    for (const CampoLigado &c : camposFazenda())
        digitado.insert(c.coluna, m_con->valor(c.coluna));
    for (const char *coluna : {"CONTROLE_REPRODUCAO", "FG_ID_RACA"})
        digitado.insert(QLatin1String(coluna), m_con->valor(QLatin1String(coluna)));

    // The buttons stay disabled through the conversion; each failure path below enables them
    // again, directly or through voltar.
    if (mudouUnidade) {
        habilitarBotoes(false);
        MostrarMensagem(false, 227);
    }
    // A rollback after the post (a later step failed, the commit was lost
    // with the server) puts the row back as typed; when it cannot be put
    // back, the stored row is edited again with what the user typed.
    Consulta::Retomada retomada(*m_con);
    const auto voltar = [&] {
        if (retomada.retomou())
            habilitarBotoes(true);
        else
            voltarAEditar(digitado);
    };
    // Opened after the ini write and the re-padding, so it covers only the row, the task captions
    // and the weight conversion.
    Transacao transacao(m_dm->nomeConexao());
    // A refused post is rolled back, and the typed values are put back only if the row has left
    // edit state.
    if (!m_con->gravar()) {
        transacao.desfazer();
        TratarErroBD(m_con->ultimoErro(), m_con);
        habilitarBotoes(true);
        if (!m_con->editando())
            voltarAEditar(digitado);
        return false;
    }
    // Armed only after a successful post; the refused-post path above does not use it.
    retomada.armar();
    QString erro;
    if (!AtualizarTarefasRotulo(m_dm->cnBD(), Pais, rotulo, &erro)) {
        transacao.desfazer();
        MostrarErro(erro);
        voltar();
        return false;
    }
    if (mudouUnidade) {
        TfmATUALIZA_PESAGENS conversao(m_dm->cnBD(), antiga.at(0), nova.at(0), this);
        conversao.exec();
        // A conversion that was not finished, or that ended in anything but Convertido, rolls
        // everything back, the posted row included. Text 1352 is shown when it gives no error
        // text.
        if (!conversao.concluida() || conversao.resultado() != ResultadoConversao::Convertido) {
            transacao.desfazer();
            MostrarErro(conversao.erro().isEmpty() ? TextoIdioma(1352)
                                                   : conversao.erro());
            voltar();
            return false;
        }
    }
    // A failed commit is handled like the other failures: the row goes back to edit state with
    // what was typed.
    if (!transacao.confirmar()) {
        TratarErroBD(transacao.erro(), m_con);
        voltar();
        return false;
    }
    // Reads the committed row again; RotuloBrinco takes the new label only after the commit.
    m_con->atualizar();
    RotuloBrinco = rotulo;
    if (mudouUnidade) {
        UnidadePeso = nova;
        // Every window works with one unit: the program ends and starts anew.
        m_encerrando = true;
        // Without encerrarPrograma the new unit is stored but the program keeps running, and
        // accept still closes the window.
        if (encerrarPrograma)
            encerrarPrograma();
    }
    accept();
    return true;
}

void TfmPARAMETROS::cancelar()
{
    if (m_con->editando())
        m_con->cancelar();
    reject();
}

void TfmPARAMETROS::reiniciar()
{
    // A failed save stops the restart.
    if (!gravar())
        return;
    const QString programa = QCoreApplication::applicationFilePath();
    // On a failed start the saved values stay, this program keeps running, and message 928 names
    // the program's path.
    if (!iniciarPrograma || !iniciarPrograma(programa, QCoreApplication::arguments().mid(1), QDir::currentPath())) {
        Desktop().mostrarTexto(TextoIdioma(928) + QLatin1Char(' ') + programa);
        return;
    }
    // Skipped when gravar already called encerrarPrograma for a unit change, so on this path it
    // runs at most once.
    if (!m_encerrando && encerrarPrograma)
        encerrarPrograma();
    m_encerrando = true;
}

void TfmPARAMETROS::done(int resultado)
{
    // Every close passes here. A row still in edit state (cancel, Escape or a failed save) is
    // cancelled, so qrCON is not left editing.
    if (m_con->editando())
        m_con->cancelar();
    try {
        // The tag character count is written on every close, OK or cancel, so a moved slider is
        // kept even when nothing else is saved. A write error is shown and the window closes
        // anyway.
        GravarCaracteresBrinco(ArquivoConfiguracoes(), tbarTBrinco->value());
    } catch (const ErroBovanta &e) {
        MostrarErro(e.texto());
    }
    QDialog::done(resultado);
}

} // namespace bovanta
