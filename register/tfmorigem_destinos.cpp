/*
 * Lists and edits the establishments animals come from or go to, keeping the main window's farm
 * combo and the animal card's lookups in step. The list shows fixed columns in a fixed order,
 * starts a new row with MOSTRAR_DADOS S and drops a deleted farm from the combo. In select mode it
 * writes the chosen key into the data set named by the Tag and operation mode. TfmCADORIGEM binds
 * its widgets to the row and keeps the daily cost following the annual cost and average. Saving
 * checks refusal codes first, then adds a new own farm and counts its animals.
 */
#include "register/tfmorigem_destinos.h"

#include "core/janelas/auxiliarjanelas.h"
#include "register/estabelecimentos.h"
#include "register/tdmcadanimal.h"

#include "core/base/erros.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/dados/modeloconsulta.h"
#include "core/janelas/botoes.h"
#include "core/janelas/ligacaocampos.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/documentomensagem.h"
#include "core/mensagens/mensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>

#include <utility>
#include <QTableView>

namespace bovanta {

namespace {

// The main window's farm combo ("Todas" last), when there is a main window.
QComboBox *comboFazendas()
{
    QWidget *principal = JanelaPrincipal();
    return principal ? principal->findChild<QComboBox *>(QStringLiteral("cbFAZ")) : nullptr;
}

QStringList itensDe(const QComboBox *cb)
{
    QStringList itens;
    // A null combo gives an empty list, so the helpers below still run.
    for (int i = 0; cb && i < cb->count(); ++i)
        itens << cb->itemText(i);
    return itens;
}

void incluirFazendaPrincipal(const QString &codigo, const QVariant &id)
{
    QComboBox *cb = comboFazendas();
    QStringList itens = itensDe(cb);
    // IncluirFazendaPropria works on a copy of the combo's items and on ListaIdFazendas. A
    // negative position, or no main window, leaves the combo untouched.
    const int posicao = IncluirFazendaPropria(itens, ListaIdFazendas, codigo, id);
    if (cb && posicao >= 0)
        cb->insertItem(posicao, codigo);
}

void retirarFazendaPrincipal(const QString &codigo, const QVariant &id)
{
    QComboBox *cb = comboFazendas();
    QStringList itens = itensDe(cb);
    // The combo item is removed only at a nonnegative position.
    const int posicao = RetirarFazendaPropria(itens, ListaIdFazendas, codigo, id);
    if (cb && posicao >= 0)
        cb->removeItem(posicao);
}

// The notice beside the fields, from the message folder; none when missing.
QString textoAviso()
{
    try {
        // A missing or unreadable message file raises ErroBovanta, which leaves the notice empty
        // instead of failing the editor's construction.
        return CarregarArquivoMensagem(266)->toPlainText().trimmed();
    } catch (const ErroBovanta &) {
        return QString();
    }
}

bool marcado(const QVariant &v, const char *valor)
{
    // Trimming lets a padded value count: "S " matches "S".
    return v.toString().trimmed() == QLatin1String(valor);
}

} // namespace

// ---- list -----------------------------------------------------------------------

TfmORIGEM_DESTINOS::TfmORIGEM_DESTINOS(QWidget *pai)
    : TfmListaReferencia(ConfiguracaoEstabelecimentos(), pai)
{
    Consulta *q = consulta();
    const std::pair<const char *, int> titulos[] = {
        {"CODIGO", 79},       {"NOME", 80},          {"ENDERECO", 176},           {"BAIRRO", 177},
        {"CIDADE", 178},      {"UF", 179},           {"TELEFONE", 181},           {"EMAIL", 182},
        {"PROPRIETARIO", 185}, {"MOSTRAR_DADOS", 525}, {"CPF", 320},              {"CNPJ", 319},
        {"INSCRICAO_ESTADUAL", 440}, {"CUSTO_ANUAL", 773}, {"MEDIA_ANIMAIS", 874},
    };
    // ordem lists the titled columns in display order, then FRIG and COD_CERT, which show without
    // a caption set here. Every other column is hidden.
    QStringList ordem;
    for (const auto &[coluna, texto] : titulos) {
        q->definirTitulo(QLatin1String(coluna), TextoIdioma(texto));
        ordem << QLatin1String(coluna);
    }
    ordem << QStringLiteral("FRIG") << QStringLiteral("COD_CERT");
    for (const QString &c : q->colunas())
        q->definirVisivel(c, ordem.contains(c));
    OrdenarColunasGrade(gdGRID, ordem);
    // After reordering, the grid's column numbers differ from the query's. The UF column is
    // therefore found through the model's mapping before its width is set to 150.
    if (auto *modelo = qobject_cast<ModeloConsulta *>(gdGRID->model()))
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (modelo->colunaConsulta(c) == q->indiceColuna(QStringLiteral("UF")))
                gdGRID->setColumnWidth(c, 150);
    resize(760, 480);
}

void TfmORIGEM_DESTINOS::executarEditor(Consulta *dados, const QString &titulo, bool inclusao)
{
    // A new row starts with MOSTRAR_DADOS set to S, the column ckFAZ is bound to.
    if (inclusao)
        dados->definirValor(QStringLiteral("MOSTRAR_DADOS"), QStringLiteral("S"));
    if (auto *e = qobject_cast<TfmCADORIGEM *>(RegistroJanelas::global().obter(QStringLiteral("TfmCADORIGEM"))))
        e->executar(dados, titulo);
}

void TfmORIGEM_DESTINOS::aposExcluir(const QVariant &chave, const QVariant &codigo)
{
    // Removes the deleted farm from the main combo by the code and key it had before deletion.
    retirarFazendaPrincipal(codigo.toString(), chave);
}

bool TfmORIGEM_DESTINOS::selecionar()
{
    if (!modoSelecao())
        return false;
    const QVariant chave = controle().chaveAtual();
    // With no current row, nothing is chosen and the window stays open.
    if (chave.isNull())
        return false;
    // The Tag and the operation mode pick the data set and column that receive the key. The key is
    // written only if that data set is editing, yet it is returned in RetornoDialogo and the
    // window is accepted either way.
    const DestinoEscolha destino = DestinoEscolhaEstabelecimento(property(PropriedadeTag).toInt(), ModoOperacao);
    Consulta *alvo = dmBovanta ? dmBovanta->consulta(destino.consulta) : nullptr;
    if (alvo && alvo->editando())
        alvo->definirValor(destino.coluna, chave);
    RetornoDialogo = chave.toInt();
    accept();
    return true;
}

void TfmORIGEM_DESTINOS::done(int resultado)
{
    // The card's own farms and the sires' farms follow as its origins do.
    if (dmCadAnimal)
        for (const char *lookup : {"qrFAZ", "qrFPA"})
            dmCadAnimal->atualizarLookup(QLatin1String(lookup));
    TfmListaReferencia::done(resultado);
}

// ---- editor ---------------------------------------------------------------------

TfmCADORIGEM::TfmCADORIGEM(QWidget *pai)
    : EditorTabela(QStringLiteral("fmCADORIGEM"), pai)
{
    const Paineis paineis = montarPaineis({.aDireita = true});
    QWidget *pnCAD = paineis.pnCAD;
    // The plain edits, each named as its member.
    const std::pair<QLineEdit **, const char *> edits[] = {
        {&edCOD, "edCOD"},     {&edNOME, "edNOME"},   {&edEND, "edEND"},   {&edBAI, "edBAI"},     {&edCID, "edCID"},
        {&edUF, "edUF"},       {&edCEP, "edCEP"},     {&edTEL, "edTEL"},   {&edEMAIL, "edEMAIL"}, {&edCNPJ, "edCNPJ"},
        {&edIE, "edIE"},       {&edINCRA, "edINCRA"}, {&edNIRF, "edNIRF"}, {&edPR, "edPR"},       {&edCUSTO, "edCUSTO"},
        {&edMEDIA, "edMEDIA"}, {&edCERT, "edCERT"},
    };
    for (const auto &[campo, nome] : edits)
        *campo = CriarEdit(pnCAD, nome);
    edEMAIL->setValidator(new ValidadorCaixa(false, edEMAIL));
    InstalarFiltroNumerico(edCUSTO);
    InstalarFiltroNumerico(edMEDIA);
    edCustoDiario = CriarEditLeitura(pnCAD, "edCustoDiario");
    // This placeholder stays until preparar computes the daily cost from the row.
    edCustoDiario->setText(QStringLiteral("0,00"));
    mmOBS = CriarWidget<QPlainTextEdit>(pnCAD, "mmOBS");
    mmOBS->setMaximumHeight(70);
    ckFAZ = CriarWidget<QCheckBox>(pnCAD, "ckFAZ", TextoIdioma(471));
    ckFRIG = CriarWidget<QCheckBox>(pnCAD, "ckFRIG", TextoIdioma(892));
    ckCalcularAuto = CriarWidget<QCheckBox>(pnCAD, "ckCalcularAuto", TextoIdioma(875));
    btLimparHist = CriarBotao(pnCAD, "btLimparHist", TextoIdioma(877));

    auto *gbPRO = CriarWidget<QGroupBox>(pnCAD, "gbPRO", TextoIdioma(185));
    edPRO = CriarEdit(gbPRO, "edPRO");
    edCPF = CriarEdit(gbPRO, "edCPF");
    auto *gp = new QGridLayout(gbPRO);
    gp->addWidget(CriarRotulo(gbPRO, "lbPRO", TextoIdioma(80), edPRO), 0, 0);
    gp->addWidget(edPRO, 1, 0);
    gp->addWidget(CriarRotulo(gbPRO, "lbCPF", TextoIdioma(320), edCPF), 0, 1);
    gp->addWidget(edCPF, 1, 1);

    // The notice text is read once, when the editor is built.
    lbINFO = CriarAviso(pnCAD, "lbINFO", textoAviso());

    auto *g = new QGridLayout(pnCAD);
    // (label, field, row, column, span): four columns, so that the window
    // with its notice and its buttons fits a laptop screen.
    const struct
    {
        const char *rotulo;
        QString texto;
        QWidget *campo;
        int linha, coluna, largura;
    } campos[] = {
        {"lbCOD", TextoIdioma(79) + QStringLiteral(" *"), edCOD, 0, 0, 1},
        {"lbNOME", TextoIdioma(80), edNOME, 0, 1, 2},
        {"lbTEL", TextoIdioma(181), edTEL, 0, 3, 1},
        {"lbEND", TextoIdioma(176), edEND, 2, 0, 2},
        {"lbBAI", TextoIdioma(177), edBAI, 2, 2, 1},
        {"lbCID", TextoIdioma(178), edCID, 2, 3, 1},
        {"lbUF", TextoIdioma(179), edUF, 4, 0, 1},
        {"lbCEP", TextoIdioma(180), edCEP, 4, 0, 1},
        {"lbEMAIL", TextoIdioma(182), edEMAIL, 4, 1, 2},
        {"lbCNPJ", TextoIdioma(319), edCNPJ, 4, 3, 1},
        {"lbIE", TextoIdioma(440), edIE, 8, 0, 1},
        {"lbINCRA", TextoIdioma(324), edINCRA, 8, 1, 1},
        {"lbNIRF", TextoIdioma(322), edNIRF, 8, 0, 1},
        {"lbPR", TextoIdioma(441), edPR, 8, 1, 1},
        {"lbCUSTO", TextoIdioma(773), edCUSTO, 8, 2, 1},
        {"lbMEDIA", TextoIdioma(874), edMEDIA, 8, 3, 1},
        {"lbCustoDiario", TextoIdioma(876), edCustoDiario, 10, 0, 1},
        {"lbCERT", QStringLiteral("COD_CERT"), edCERT, 10, 1, 1},
        {"lbOBS", TextoIdioma(136), mmOBS, 10, 2, 2},
    };
    // Each label goes on its row and its field on the next, with the same column and span. For
    // example, lbNOME at row 0, column 1, span 2 puts edNOME in row 1 across columns 1 and 2.
    for (const auto &c : campos) {
        g->addWidget(CriarRotulo(pnCAD, c.rotulo, c.texto, c.campo), c.linha, c.coluna, 1, c.largura);
        g->addWidget(c.campo, c.linha + 1, c.coluna, 1, c.largura);
    }
    // The owner group fills rows 6 and 7 across all four columns, between the field pairs at rows
    // 4 and 5 and at rows 8 and 9.
    g->addWidget(gbPRO, 6, 0, 2, 4);
    auto *marcas = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{ckFAZ, ckFRIG, ckCalcularAuto, btLimparHist})
        marcas->addWidget(w);
    marcas->addStretch();
    g->addLayout(marcas, 12, 0, 1, 4);
    g->addWidget(lbINFO, 13, 0, 1, 4);
    // Kept in the row but not shown.
    for (const char *oculto : {"lbCEP", "lbNIRF", "lbPR"})
        pnCAD->findChild<QWidget *>(QLatin1String(oculto))->setVisible(false);
    // lbCEP, lbNIRF and lbPR and their edits share cells with lbUF, lbIE and lbINCRA and theirs,
    // so only the latter are seen.
    for (QWidget *w : std::initializer_list<QWidget *>{edCEP, edNIRF, edPR})
        w->setVisible(false);
    btGRA = paineis.btGRA;
    btCAN = paineis.btCAN;
    connect(ckCalcularAuto, &QCheckBox::toggled, this, [this](bool marcada) {
        // While preparar sets the box from the row, the toggle is ignored, so loading a row
        // neither writes AUTO_CALC_MEDIA nor counts animals.
        if (!m_preparando)
            calcularAutomatico(marcada);
    });
    connect(btLimparHist, &QPushButton::clicked, this, &TfmCADORIGEM::limparHistorico);
}

TfmCADORIGEM::~TfmCADORIGEM() = default;

void TfmCADORIGEM::preparar(Consulta *qrORI, const QString &titulo)
{
    // The flag stays set for the whole preparation and is cleared at its end; the ckCalcularAuto
    // handler checks it.
    m_preparando = true;
    const bool ligou = iniciarTabela(qrORI, titulo, [] {
        const auto texto = [](const char *objeto, const char *coluna, bool maiusculas = true) {
            // Text fields default to upper case; phone, e-mail and document numbers pass false and
            // keep their case.
            return CampoLigado{QLatin1String(objeto), QLatin1String(coluna), {.maiusculas = maiusculas}};
        };
        // Only the code is required. Cost and average keep 2 decimals, and the two boxes are bound
        // to MOSTRAR_DADOS and FRIG.
        return QList<CampoLigado>{
            {QStringLiteral("edCOD"), QStringLiteral("CODIGO"), {.maiusculas = true, .obrigatorio = true}},
            texto("edNOME", "NOME"), texto("edEND", "ENDERECO"), texto("edBAI", "BAIRRO"),
            texto("edCID", "CIDADE"), texto("edUF", "UF"), texto("edCEP", "CEP"),
            texto("edTEL", "TELEFONE", false), texto("edEMAIL", "EMAIL", false),
            texto("edPRO", "PROPRIETARIO"), texto("edCPF", "CPF", false), texto("edCNPJ", "CNPJ", false),
            texto("edIE", "INSCRICAO_ESTADUAL", false), texto("edINCRA", "INCRA", false),
            texto("edNIRF", "NIRF", false), texto("edPR", "PR", false), texto("edCERT", "COD_CERT"),
            {QStringLiteral("mmOBS"), QStringLiteral("OBSERVACOES")},
            {QStringLiteral("edCUSTO"), QStringLiteral("CUSTO_ANUAL"), {.casas = 2}},
            {QStringLiteral("edMEDIA"), QStringLiteral("MEDIA_ANIMAIS"), {.casas = 2}},
            {QStringLiteral("ckFAZ"), QStringLiteral("MOSTRAR_DADOS")},
            {QStringLiteral("ckFRIG"), QStringLiteral("FRIG")},
        };
    });
    // The cost follows what the binding has written (the average or the annual cost).
    if (ligou)
        connect(qrORI, &Consulta::rowChanged, campos(), [this] { atualizarCustoDiario(); });
    // The connection made above uses campos() as its context, so it lasts only as long as that
    // binding object.
    if (campos())
        campos()->carregar();
    btGRA->setEnabled(true);
    // AUTO_CALC_MEDIA T checks the box and makes the average read-only while it is automatic.
    const bool automatico = qrORI && marcado(qrORI->valor(QStringLiteral("AUTO_CALC_MEDIA")), "T");
    ckCalcularAuto->setChecked(automatico);
    edMEDIA->setReadOnly(automatico);
    atualizarCustoDiario();
    // A code is typed once, for a new row, and never changed.
    const bool inserindo = qrORI && qrORI->estado() == Consulta::Inserindo;
    // Only a new row gets the required colour and an enabled code. An existing row opens with the
    // focus at the start of the name.
    ColorirEdit(edCOD, inserindo ? CorObrigatorio : CorPadrao);
    edCOD->setEnabled(inserindo);
    if (inserindo)
        edCOD->setFocus();
    else
        FocarInicio(edNOME);
    m_preparando = false;
}

int TfmCADORIGEM::executar(Consulta *qrORI, const QString &titulo)
{
    return executarModal([&] { preparar(qrORI, titulo); });
}

void TfmCADORIGEM::atualizarCustoDiario()
{
    // Without a bound row, the field keeps whatever text it had.
    if (m_tabela)
        edCustoDiario->setText(TextoCustoDiario(m_tabela->valor(QStringLiteral("CUSTO_ANUAL")),
                                                m_tabela->valor(QStringLiteral("MEDIA_ANIMAIS"))));
}

void TfmCADORIGEM::contarAnimais(const QVariant &fazenda)
{
    if (!dmBovanta)
        return;
    // A failed count shows the data module's error, and the cost text is refreshed either way.
    if (!dmBovanta->ExecutarQtdAni(fazenda.toInt()))
        MostrarErro(dmBovanta->erro());
    atualizarCustoDiario();
}

void TfmCADORIGEM::calcularAutomatico(bool automatico)
{
    // Does nothing unless the row reports editando(). Even then, the count below runs only in the
    // Editando state, not for an insert.
    if (!m_tabela || !m_tabela->editando())
        return;
    m_tabela->definirValor(QStringLiteral("AUTO_CALC_MEDIA"), automatico ? QStringLiteral("T") : QStringLiteral("F"));
    edMEDIA->setReadOnly(automatico);
    // A farm not stored yet has no history: its count is taken when it is saved.
    if (automatico && m_tabela->estado() == Consulta::Editando)
        contarAnimais(m_tabela->valor(m_tabela->chave()));
}

void TfmCADORIGEM::limparHistorico()
{
    // Only a stored farm, in the Editando state, gets its history cleared.
    if (!m_tabela || m_tabela->estado() != Consulta::Editando)
        return;
    QString erro;
    // The history is cleared with today's date; an error text stops before any recount.
    if (!LimparHistoricoQuantidade(m_tabela->banco(), m_tabela->valor(m_tabela->chave()), QDate::currentDate(), &erro)) {
        MostrarErro(erro);
        return;
    }
    contarAnimais(m_tabela->valor(m_tabela->chave()));   // counts the live animals afresh
}

bool TfmCADORIGEM::gravar()
{
    if (!camposValidos())
        return false;
    // Key and code are read before saving; the refusal check, the combo and the count all use
    // them.
    const QVariant chave = m_tabela->valor(m_tabela->chave());
    const QVariant codigo = m_tabela->valor(QStringLiteral("CODIGO"));
    QString erro;
    const unsigned recusa = RecusaGravarEstabelecimento(m_tabela->banco(), chave, codigo,
                                                        m_tabela->valor(QStringLiteral("MOSTRAR_DADOS")), &erro);
    // Any error text from the check wins over its refusal code and stops the save.
    if (!erro.isEmpty()) {
        MostrarErro(erro);
        return false;
    }
    // Refusal 134 also sets MOSTRAR_DADOS to S before the message, so the row carries S into the
    // next save attempt.
    if (recusa == 134)
        m_tabela->definirValor(QStringLiteral("MOSTRAR_DADOS"), QStringLiteral("S"));
    if (recusa) {
        MostrarMensagem(false, recusa);
        // Refusal 21 also moves the focus to the code.
        if (recusa == 21)
            edCOD->setFocus();
        return false;
    }
    // All three are read before gravarTabela runs and decide what follows a successful save.
    const bool nova = m_tabela->estado() == Consulta::Inserindo;
    const bool propria = marcado(m_tabela->valor(QStringLiteral("MOSTRAR_DADOS")), "S");
    const bool automatico = marcado(m_tabela->valor(QStringLiteral("AUTO_CALC_MEDIA")), "T");
    // On failure the focus goes to the code while it is enabled, that is for a new row, and to the
    // name otherwise.
    if (!gravarTabela(*m_tabela, edCOD->isEnabled() ? static_cast<QWidget *>(edCOD) : edNOME))
        return false;
    // A new own farm is added to the main combo by its trimmed code, and a new automatic one has
    // its animals counted now.
    if (nova && propria)
        incluirFazendaPrincipal(codigo.toString().trimmed(), chave);
    if (nova && automatico)
        contarAnimais(chave);
    // Closes with result 1 and Accepted.
    fechar(1, QDialog::Accepted);
    return true;
}

} // namespace bovanta
