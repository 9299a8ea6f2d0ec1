// The animal card's history pages (weighings, reproduction, sanitary
// events, movements, and the measures on "Outros Dados") and the genealogy
// display. The pages show the rows historicoanimal.h reads; a page reads
// them when it is entered, so an opening of the card reads nothing it does
// not show.
#include "core/dados/errobd.h"
#include "core/janelas/auxiliarjanelas.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "register/historicoanimal.h"
#include "core/mensagens/tratadorerros.h"
#include "register/paginahistorico.h"
#include "register/tfmcadanimais.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// Wraps a new history page in a margin-free tab page and stores the page in the card member passed
// by reference, so each call also sets its pgX pointer while returning the wrapper for the tab
// widget.
QWidget *paginaCom(QTabWidget *abas, const char *nome, PaginaHistoricoAnimal *&pagina, PaginaHistorico tipo,
                   const PaginaHistoricoAnimal::Nomes &nomes, const QString &conexao)
{
    auto *w = new QWidget(abas);
    w->setObjectName(QLatin1String(nome));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    // Parented to w, so the page is destroyed with its tab page.
    pagina = new PaginaHistoricoAnimal(tipo, nomes, conexao, w);
    l->addWidget(pagina);
    return w;
}

// One side of the genealogy: the parent, its parents, its grandparents.
QGroupBox *ladoGenealogia(QWidget *pai, const QString &lado, int textoLado, int textoProgenitor,
                          QList<QLineEdit *> &caixas)
{
    // textoProgenitor titles the group; textoLado is appended to both generation labels, so the
    // same labels read differently on the dam's and sire's side.
    auto *g = new QGroupBox(TextoIdioma(textoProgenitor), pai);
    g->setObjectName(QStringLiteral("gbGenealogia") + lado);
    auto *grade = new QGridLayout(g);
    // The suffix order fixes the box order: 0 the parent, 1 and 2 its female and male parents, 3
    // to 6 the grandparents. The grid below and mostrarGenealogia fill the boxes by these indices,
    // so changing the order changes which box shows which ancestor.
    const QStringList sufixos{QString(), QStringLiteral("_AVO_FEMEA"), QStringLiteral("_AVO_MACHO"),
                              QStringLiteral("_BISA_FEMEA_AVO_FEMEA"), QStringLiteral("_BISA_MACHO_AVO_FEMEA"),
                              QStringLiteral("_BISA_FEMEA_AVO_MACHO"), QStringLiteral("_BISA_MACHO_AVO_MACHO")};
    for (const QString &s : sufixos) {
        QLineEdit *e = CriarEdit(g, ("edGEN_" + lado + s).toLatin1().constData());
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        // Appends to the card's list rather than replacing it; each side is built once, so each
        // list ends with seven boxes.
        caixas << e;
    }
    const QString sufixoLado = u' ' + TextoIdioma(textoLado);
    // Four columns: the parent spans all four, each of its parents spans two, and each grandparent
    // takes one column in row 4.
    grade->addWidget(caixas.at(0), 0, 0, 1, 4);
    grade->addWidget(new QLabel(TextoIdioma(844) + sufixoLado, g), 1, 0, 1, 4);
    grade->addWidget(caixas.at(1), 2, 0, 1, 2);
    grade->addWidget(caixas.at(2), 2, 2, 1, 2);
    grade->addWidget(new QLabel(TextoIdioma(845) + sufixoLado, g), 3, 0, 1, 4);
    for (int i = 0; i < 4; ++i)
        grade->addWidget(caixas.at(3 + i), 4, i);
    return g;
}

} // namespace

// Needs m_ani, pcCadastro, tbsOutros and tbsElite with their layouts already built, and must run
// before prepararHistorico, which calls preparar on every page it creates here.
void TfmCADANIMAIS::criarHistorico()
{
    const QString conexao = m_ani->conexao();
    tbsPesagens = paginaCom(pcCadastro, "tbsPesagens", pgPesagens, PaginaHistorico::Pesagens,
                            {"cbPES", "dtPES1", "dtPES2", "btPes", "gdPES", "qrPES"}, conexao);
    tbsReprodutivo = paginaCom(pcCadastro, "tbsReprodutivo", pgReprodutivo, PaginaHistorico::Reprodutivo,
                               {"cbRep", "dtRep1", "dtRep2", "btRep", "gdREP", "qrREP"}, conexao);
    tbsSanitarios = paginaCom(pcCadastro, "tbsSanitarios", pgSanitarios, PaginaHistorico::Sanitarios,
                              {"cbEve", "dtEve1", "dtEve2", "btEve", "gdEVE", "qrEVE"}, conexao);
    tbsMovimentacoes = paginaCom(pcCadastro, "tbsMovimentacoes", pgMovimentacoes, PaginaHistorico::Movimentacoes,
                                 {"cbMov", "dtMov1", "dtMov2", "btMov", "gdMov", "qrMov"}, conexao);
    // After "Dados do Animal", before "Genealogia".
    pcCadastro->insertTab(1, tbsPesagens, TextoIdioma(35));
    pcCadastro->insertTab(2, tbsReprodutivo, TextoIdioma(36));
    pcCadastro->insertTab(3, tbsSanitarios, TextoIdioma(46));
    pcCadastro->insertTab(4, tbsMovimentacoes, TextoIdioma(41));

    // Measures are not a tab of their own: the page sits in the "Outros Dados" layout with stretch
    // 2 and is run when that tab is entered.
    pgMedidas = new PaginaHistoricoAnimal(PaginaHistorico::Medidas,
                                          {"cbMedidas", "dtMedidas1", "dtMedidas2", "btMedidas", "gdMedidas",
                                           "qrMedidas"},
                                          conexao, tbsOutros);
    // Without a box layout on tbsOutros the page is parented but not placed.
    if (auto *l = qobject_cast<QBoxLayout *>(tbsOutros->layout()))
        l->addWidget(pgMedidas, 2);

    // Genealogy display, beside the parents.
    auto *genealogia = new QWidget(tbsElite);
    auto *lg = new QGridLayout(genealogia);
    lg->setContentsMargins(0, 0, 0, 0);
    rgrTipoVis = new QGroupBox(TextoIdioma(632), genealogia);
    rgrTipoVis->setObjectName(QStringLiteral("rgrTipoVis"));
    auto *lv = new QHBoxLayout(rgrTipoVis);
    rbVisCodigo = new QRadioButton(TextoIdioma(64), rgrTipoVis);
    rbVisCodigo->setObjectName(QStringLiteral("rbVisCodigo"));
    rbVisNome = new QRadioButton(RotuloBrinco, rgrTipoVis);
    rbVisNome->setObjectName(QStringLiteral("rbVisNome"));
    // Only rbVisCodigo's toggled is connected; the two buttons are exclusive in one group, so any
    // switch toggles it and refreshes the display.
    rbVisCodigo->setChecked(true);
    lv->addWidget(rbVisCodigo);
    lv->addWidget(rbVisNome);
    lg->addWidget(rgrTipoVis, 0, 0, 1, 2);
    lg->addWidget(ladoGenealogia(genealogia, QStringLiteral("MAE"), 846, 270, edGenealogiaMae), 1, 0);
    lg->addWidget(ladoGenealogia(genealogia, QStringLiteral("PAI"), 847, 120, edGenealogiaPai), 1, 1);
    if (auto *ge = qobject_cast<QGridLayout *>(tbsElite->layout())) {
        // Adds the genealogy in a new column right of the existing grid, spanning all its current
        // rows.
        const int linhas = ge->rowCount();
        ge->addWidget(genealogia, 0, ge->columnCount(), linhas, 1, Qt::AlignTop);
    }

    connect(rbVisCodigo, &QRadioButton::toggled, this, [this] { mostrarGenealogia(); });
    // History pages read their rows only on entry, so an opening reads nothing for tabs never
    // shown.
    connect(pcCadastro, &QTabWidget::currentChanged, this, [this](int i) { entrarPagina(i); });
    // A parent chosen or emptied while the page is shown.
    connect(m_ani, &Consulta::rowChanged, this, [this](int) {
        // A hidden Genealogia page is not refreshed here; entrarPagina refreshes it on the next
        // entry.
        if (pcCadastro->currentWidget() == tbsElite)
            mostrarGenealogia();
    });
}

// Run per opening: each page gets the animal's ID and the genealogy boxes are emptied, so the
// previous animal's ancestors do not show before mostrarGenealogia runs.
void TfmCADANIMAIS::prepararHistorico()
{
    const QVariant animal = m_ani->valor(QStringLiteral("ID_ANIMAL"));
    for (PaginaHistoricoAnimal *p : {pgPesagens, pgReprodutivo, pgSanitarios, pgMovimentacoes, pgMedidas})
        p->preparar(animal);
    rbVisNome->setText(RotuloBrinco);
    for (QLineEdit *e : edGenealogiaMae + edGenealogiaPai)
        e->clear();
}

void TfmCADANIMAIS::entrarPagina(int indice)
{
    // Compared by widget, not index, because the history tabs are inserted at positions 1 to 4 and
    // shift the indices of the original tabs.
    QWidget *w = pcCadastro->widget(indice);
    if (w == tbsPesagens)
        pgPesagens->entrar();
    else if (w == tbsReprodutivo)
        pgReprodutivo->entrar();
    else if (w == tbsSanitarios)
        pgSanitarios->entrar();
    else if (w == tbsMovimentacoes)
        pgMovimentacoes->entrar();
    else if (w == tbsElite)
        mostrarGenealogia();
    else if (w == tbsOutros)
        pgMedidas->executar();
}

void TfmCADANIMAIS::mostrarGenealogia()
{
    // Checked shows management names, otherwise internal numbers.
    const bool nomes = rbVisNome->isChecked();
    const std::pair<const char *, QList<QLineEdit *> *> lados[] = {{"MAE", &edGenealogiaMae}, {"PAI", &edGenealogiaPai}};
    for (const auto &[lado, caixas] : lados) {
        const QString progenitor = QLatin1String(lado);
        QVariantMap linha;
        QString erro;
        // The dam's side follows FG_ID_MAE_GENETICA, the sire's FG_ID_PAI.
        const QVariant id = m_ani->valor(progenitor == QLatin1String("MAE") ? QStringLiteral("FG_ID_MAE_GENETICA")
                                                                           : QStringLiteral("FG_ID_PAI"));
        // On a failed read the error is shown and the loop ends; if the dam's read fails, the
        // sire's boxes keep their earlier text.
        if (!LerAncestrais(m_ani->conexao(), progenitor, id, linha, &erro)) {
            MostrarErro(erro);
            return;
        }
        const QStringList textos = TextosGenealogia(progenitor, linha, nomes);
        // Bounded by both lists: if textos has 3 entries, boxes 3 to 6 are not written and keep
        // what they showed.
        for (int i = 0; i < caixas->size() && i < textos.size(); ++i)
            caixas->at(i)->setText(textos.at(i));
    }
}

} // namespace bovanta
