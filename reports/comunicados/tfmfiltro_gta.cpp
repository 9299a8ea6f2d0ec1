/*
 * Dialog where the user marks the animals that go into a SISBOV notice and, for entries and exits,
 * types up to six transit guides. The grid only mirrors a SelecaoComunicado: a click on column 0
 * flips the mark there and then repaints the check. On first show it takes the rows and kind from
 * the dynamic properties LinhasGTA and SubtipoListagem, and then marks every row once. Confirming
 * prints a death or imported notice at once; for entries and exits it passes the marked rows and
 * guides to TfmSELECIONA_DESTINO, which takes over.
 */
#include "reports/comunicados/tfmfiltro_gta.h"

#include "reports/comunicados/notascomunicado.h"
#include "reports/comunicados/tfmseleciona_destino.h"
#include "reports/relatorios/apoiojanelas.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/errobd.h"
#include "core/janelas/registrojanelas.h"
#include "core/janelas/widgetsjanela.h"
#include "core/mensagens/tratadorerros.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// Both buttons off while a confirmation runs, back on however it ends.
class BotoesDesligados
{
public:
    // Both buttons are disabled for as long as this guard lives.
    BotoesDesligados(QPushButton *a, QPushButton *b) : m_a(a), m_b(b)
    {
        m_a->setEnabled(false);
        m_b->setEnabled(false);
    }
    ~BotoesDesligados()
    {
        if (m_a)
            m_a->setEnabled(true);
        if (m_b)
            m_b->setEnabled(true);
    }

private:
    // QPointer lets the destructor skip a button that was destroyed while the guard was alive.
    QPointer<QPushButton> m_a, m_b;
};

} // namespace

TfmFILTRO_GTA::TfmFILTRO_GTA(const QString &conexao, QWidget *pai)
    : QDialog(pai)
    , m_conexao(conexao)
    , m_selecao(SubtipoListagem)
{
    setObjectName(QStringLiteral("fmFILTRO_GTA"));
    // The dialog frees itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);

    gdGTA = CriarWidget<QTableWidget>(this, "gdGTA", 0, 9);
    gdGTA->verticalHeader()->hide();
    gdGTA->verticalHeader()->setDefaultSectionSize(20);
    // Nothing is editable or selectable: marks change only through the column-0 click handler.
    gdGTA->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdGTA->setSelectionMode(QAbstractItemView::NoSelection);
    QFont negrito = gdGTA->font();
    negrito.setBold(true);
    negrito.setPointSize(9);
    gdGTA->setFont(negrito);
    gdGTA->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: yellow; font-weight: bold; }")
            .arg(CorGrade.isValid() ? CorGrade.name() : QStringLiteral("#808080")));

    pnGTA = CriarWidget<QGroupBox>(this, "pnGTA", QStringLiteral("GTAs"));
    auto *guias = new QGridLayout(pnGTA);
    for (int i = 0; i < 6; ++i) {
        auto *e = new QLineEdit(pnGTA);
        e->setObjectName(QStringLiteral("meGTA%1").arg(i + 1));
        // Six digits, with '_' shown for places not typed; confirmar turns those into blanks
        // before TextoGuia.
        e->setInputMask(QStringLiteral("000000;_"));
        auto *rotulo = new QLabel(QStringLiteral("GTA - %1").arg(i + 1), pnGTA);
        rotulo->setBuddy(e);
        guias->addWidget(rotulo, i, 0);
        guias->addWidget(e, i, 1);
        // The boxes' order is the order of GTA1 to GTA6 in the notice.
        meGTA[size_t(i)] = e;
    }
    guias->setRowStretch(6, 1);
    ColorirPainel(pnGTA, CorCadastro);

    btCON = CriarWidget<QPushButton>(this, "btCON");
    btFEC = CriarWidget<QPushButton>(this, "btFEC", QStringLiteral("F2 - ") + TextoIdioma(103));
    btSEL = CriarWidget<QPushButton>(this, "btSEL", QStringLiteral("Marcar todos"));
    // With auto-default off, Enter does not press a focused button; the actions go through clicks
    // and F1/F2.
    for (QPushButton *b : {btCON, btFEC, btSEL})
        b->setAutoDefault(false);
    QWidget *botoes = PainelFuncoes(this, {btSEL, btCON, btFEC});

    auto *meio = new QHBoxLayout;
    meio->addWidget(gdGTA, 1);
    meio->addWidget(pnGTA);
    auto *coluna = new QVBoxLayout(this);
    coluna->addLayout(meio, 1);
    coluna->addWidget(botoes);

    connect(btCON, &QPushButton::clicked, this, &TfmFILTRO_GTA::confirmar);
    connect(btFEC, &QPushButton::clicked, this, &QDialog::reject);
    connect(btSEL, &QPushButton::clicked, this, &TfmFILTRO_GTA::marcarTodos);
    connect(gdGTA, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
        if (coluna != 0)
            return;
        m_selecao.alternar(linha);
        mostrarMarca(linha);
    });
    // The selection built in the initializer is replaced here, along with the window's title, size
    // and columns.
    configurar(SubtipoListagem);
}

void TfmFILTRO_GTA::configurar(const QString &subtipo)
{
    // A new selection empties the rows and resets the mark-all caption.
    m_selecao = SelecaoComunicado(subtipo);
    const bool guias = ComunicadoComGuias(m_selecao.tipo());
    setWindowTitle(TituloFiltroGTA(subtipo));
    // The wider size leaves room for the guides panel, which only entries and exits show.
    resize(guias ? 856 : 615, 460);
    pnGTA->setVisible(guias);
    btCON->setText(TextoIdioma(guias ? 66 : 298));
    btSEL->setText(m_selecao.textoMarcarTodos());
    const auto colunas = ColunasGradeGTA(m_selecao.tipo());
    QStringList titulos;
    for (const ColunaGradeGTA &c : colunas)
        titulos << c.titulo;
    gdGTA->clearContents();
    gdGTA->setRowCount(0);
    gdGTA->setHorizontalHeaderLabels(titulos);
    for (int c = 0; c < int(colunas.size()); ++c)
        gdGTA->setColumnWidth(c, colunas[size_t(c)].largura);
}

// The grid is redrawn even when a death read fails, showing whatever rows the selection then
// holds.
bool TfmFILTRO_GTA::preencher(const QVariantList &animais)
{
    QSqlError erro;
    const bool ok = m_selecao.preencher(animais, m_conexao, QDate::currentDate(), &erro);
    if (!ok)
        TratarErroBD(erro);
    mostrarLinhas();
    return ok;
}

void TfmFILTRO_GTA::mostrarLinhas()
{
    gdGTA->setRowCount(m_selecao.quantidade());
    for (int l = 0; l < m_selecao.quantidade(); ++l) {
        // The mark cell has no text and is not user-checkable, so its check state changes only
        // through mostrarMarca.
        auto *marca = new QTableWidgetItem;
        marca->setFlags(Qt::ItemIsEnabled);
        marca->setBackground(Qt::white);
        gdGTA->setItem(l, 0, marca);
        for (int c = 1; c < 9; ++c) {
            // value() gives an empty text for a row shorter than nine columns.
            auto *item = new QTableWidgetItem(m_selecao.linha(l).value(c));
            item->setFlags(Qt::ItemIsEnabled);
            gdGTA->setItem(l, c, item);
        }
        mostrarMarca(l);
    }
}

void TfmFILTRO_GTA::mostrarMarca(int linha)
{
    // Rows without an item yet are skipped.
    if (QTableWidgetItem *marca = gdGTA->item(linha, 0))
        marca->setCheckState(m_selecao.marcado(linha) ? Qt::Checked : Qt::Unchecked);
}

void TfmFILTRO_GTA::marcarTodos()
{
    m_selecao.marcarTodos();
    btSEL->setText(m_selecao.textoMarcarTodos());
    for (int l = 0; l < m_selecao.quantidade(); ++l)
        mostrarMarca(l);
}

void TfmFILTRO_GTA::keyPressEvent(QKeyEvent *evento)
{
    // F1 confirms and F2 closes, but only while the button is enabled, so neither key acts during
    // a confirmation; other keys keep the dialog's handling.
    QPushButton *botao = evento->key() == Qt::Key_F1 ? btCON : evento->key() == Qt::Key_F2 ? btFEC : nullptr;
    if (!botao) {
        QDialog::keyPressEvent(evento);
        return;
    }
    if (botao->isEnabled())
        botao->click();
}

void TfmFILTRO_GTA::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Only the first show loads and marks, so showing again keeps the user's marks.
    if (m_mostrada)
        return;
    m_mostrada = true;
    // The rows the report kind handed, for the kind it ran.
    const QVariant linhas = property("LinhasGTA");
    if (linhas.isValid()) {
        const QVariant subtipo = property("SubtipoListagem");
        // The kind set as a property overrides the global SubtipoListagem.
        configurar(subtipo.isValid() ? subtipo.toString() : SubtipoListagem);
        preencher(linhas.toList());
    }
    marcarTodos();
}

void TfmFILTRO_GTA::confirmar()
{
    // The guard lasts until return, including through destino->exec(), so confirm and close stay
    // off while the destination window runs.
    BotoesDesligados desligados(btCON, btFEC);
    if (!m_selecao.algumMarcado()) {
        MostrarTexto(AcaoErro::TextoSimples, TextoIdioma(1449));
        return;
    }
    if (!ComunicadoComGuias(m_selecao.tipo())) {
        imprimirFazenda();
        return;
    }
    // GTA is rebuilt from the six boxes in order, each as six characters.
    GTA.clear();
    for (QLineEdit *e : meGTA)
        GTA << TextoGuia(e->displayText().replace(QLatin1Char('_'), QLatin1Char(' ')));
    QPointer<QDialog> janela = RegistroJanelas::global().obter(QStringLiteral("TfmSELECIONA_DESTINO"));
    auto *destino = qobject_cast<TfmSELECIONA_DESTINO *>(janela.data());
    // Without a registered TfmSELECIONA_DESTINO, confirming does nothing.
    if (!destino)
        return;
    destino->definirComunicado(m_selecao.tipo(), LinhasComunicadoSaida(m_selecao.marcadas()), GTA);
    destino->exec();
}

void TfmFILTRO_GTA::imprimirFazenda()
{
    QSqlError erro;
    // The farm of the login; a failed read is reported and nothing prints.
    const auto fazenda = LerEstabelecimento(m_conexao, CodigoFazenda, &erro);
    if (!fazenda) {
        TratarErroBD(erro);
        return;
    }
    const QVector<QStringList> marcadas = m_selecao.marcadas();
    ModeloPaginas paginas;
    if (m_selecao.tipo() == TipoComunicado::Importados) {
        paginas = PaginasComunicado(LayoutIdentificacaoImportados(ParametrosComunicadoFazenda(*fazenda)),
                                    LinhasIdentificacaoImportados(marcadas));
    } else {
        const TabelaDados linhas = LinhasComunicadoMorte(marcadas);
        // Only the death notice passes its row count, which prints as oTOT.
        paginas = PaginasComunicado(LayoutComunicadoMorte(ParametrosComunicadoFazenda(*fazenda, linhas.quantidade())),
                                    linhas);
    }
    VisualizarRelatorio(paginas, this);
}

} // namespace bovanta
