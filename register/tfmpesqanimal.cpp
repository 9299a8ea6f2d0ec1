/*
 * Builds the animal picker dialog: a query over ANIMAIS with four ordering items that match, in
 * order, four radio buttons and the four type-ahead search columns. Clicking a button chooses the
 * search column and flips that column's ordering between ascending and descending. A caller sets
 * its filter with definirCondicao, runs the dialog modally, and reads ID_ANIMAL from the current
 * row when RetornoDialogo is above zero.
 */
#include "register/tfmpesqanimal.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/janelas/teclas.h"
#include "register/localizacaoincremental.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

namespace {
// Indexed by m_coluna. The order must stay the same as the radio button ids and as ordering items
// 1 to 4.
const char *const colunasBusca[] = {"COD_ANIMAL", "NOME", "RGN", "RGD"};
}

QStringList SqlPesquisaAnimal()
{
    // The FG_ID_* foreign keys come back under ID_* aliases, and those are the names the
    // hidden-column list uses.
    return {QStringLiteral("SELECT ID_ANIMAL"), QStringLiteral(", COD_ANIMAL"), QStringLiteral(", NOME"),
            QStringLiteral(", RGN"), QStringLiteral(", RGD"), QStringLiteral(", CODSISBOV"),
            QStringLiteral(", FG_ID_LOTE AS ID_LOTE"), QStringLiteral(", FG_ID_LOCAL AS ID_LOCAL"),
            QStringLiteral(", FG_ID_REGIME_ALIMENTAR AS ID_REGIME"),
            QStringLiteral(", FG_ID_CATEGORIA AS ID_CATEGORIA"), QStringLiteral(", FG_ID_PELAGEM AS ID_PELAGEM"),
            QStringLiteral(", FG_ID_REBANHO AS ID_REBANHO"), QStringLiteral(", SEXO "),
            QStringLiteral("FROM ANIMAIS ")};
}

TfmPESQANIMAL::TfmPESQANIMAL(const QString &conexao, QWidget *pai)
    : JanelaEscolha("fmPESQANIMAL", pai)
{
    qrPESQ_ANI = new Consulta(conexao, this);
    qrPESQ_ANI->setObjectName(QStringLiteral("qrPESQ_ANI"));
    qrPESQ_ANI->definirSQL(SqlPesquisaAnimal());
    // Each item is "NAME=ascending;descending". Item n belongs to column index n-1, and a negative
    // item number selects the part after the semicolon.
    qrPESQ_ANI->definirOrdenacoes({QStringLiteral("COD_ANIMAL=COD_ANIMAL;COD_ANIMAL DESC"),
                                   QStringLiteral("NOME=NOME;NOME DESC"), QStringLiteral("RGN=RGN;RGN DESC"),
                                   QStringLiteral("RGD=RGD;RGD DESC")});
    // Starts ordered by COD_ANIMAL. This agrees with the first radio button being checked and with
    // m_coluna starting at 0.
    qrPESQ_ANI->selecionarOrdenacao(1);

    auto *topo = new QWidget(this);
    criarBusca(topo, 20);
    lbBUSCA = CriarRotulo(topo, "lbBUSCA", TextoIdioma(75) + QLatin1Char(':'), edBUSCA);
    lbOPC = CriarRotulo(topo, "lbOPC", TextoIdioma(243));
    m_grupo = new QButtonGroup(this);
    auto *opcoes = new QHBoxLayout;
    // The second button's caption is RotuloBrinco when that is set, otherwise text 304. The NOME
    // grid title below always uses text 304.
    const QString textos[] = {TextoIdioma(64), RotuloBrinco.isEmpty() ? TextoIdioma(304) : RotuloBrinco,
                              TextoIdioma(118), TextoIdioma(119)};
    for (int i = 0; i < 4; ++i) {
        auto *r = new QRadioButton(textos[i], topo);
        r->setObjectName(QStringLiteral("rgOPC%1").arg(i));
        rgOPC << r;
        // The button id is the column index that idClicked passes to escolherColuna.
        m_grupo->addButton(r, i);
        opcoes->addWidget(r);
    }
    rgOPC.first()->setChecked(true);
    auto *gradeTopo = new QGridLayout(topo);
    gradeTopo->addWidget(lbBUSCA, 0, 0);
    gradeTopo->addWidget(edBUSCA, 0, 1);
    gradeTopo->addWidget(lbOPC, 1, 0);
    gradeTopo->addLayout(opcoes, 1, 1);

    montar(topo, qrPESQ_ANI, 560, 420);
    connect(m_grupo, &QButtonGroup::idClicked, this, &TfmPESQANIMAL::escolherColuna);

    qrPESQ_ANI->abrir();
    qrPESQ_ANI->definirTitulo(QStringLiteral("COD_ANIMAL"), TextoIdioma(64));
    qrPESQ_ANI->definirTitulo(QStringLiteral("NOME"), TextoIdioma(304));
    qrPESQ_ANI->definirTitulo(QStringLiteral("RGN"), TextoIdioma(118));
    qrPESQ_ANI->definirTitulo(QStringLiteral("RGD"), TextoIdioma(119));
    // These columns stay in the result so callers can read them from the chosen row, but they are
    // hidden from the grid.
    for (const char *oculta : {"ID_ANIMAL", "CODSISBOV", "ID_LOTE", "ID_LOCAL", "ID_REGIME", "ID_CATEGORIA",
                               "ID_PELAGEM", "ID_REBANHO", "SEXO"})
        qrPESQ_ANI->definirVisivel(QLatin1String(oculta), false);
}

bool TfmPESQANIMAL::definirCondicao(const CondicaoPesquisaAnimal &condicao)
{
    // The query is closed before the filter changes and then reopened. If reopening fails,
    // escolher returns null without showing the dialog.
    qrPESQ_ANI->fechar();
    qrPESQ_ANI->definirFiltro(condicao.condicao, condicao.parametros);
    return qrPESQ_ANI->abrir();
}

QVariant TfmPESQANIMAL::escolher(const CondicaoPesquisaAnimal &condicao)
{
    // Reset so that closing the dialog without a choice gives a null result.
    RetornoDialogo = 0;
    if (!definirCondicao(condicao))
        return QVariant();
    exec();
    return RetornoDialogo > 0 ? qrPESQ_ANI->valor(QStringLiteral("ID_ANIMAL")) : QVariant();
}

QVariant TfmPESQANIMAL::escolherOnde(const QString &condicao, const QVariantMap &parametros)
{
    return escolher({condicao, parametros});
}

void TfmPESQANIMAL::showEvent(QShowEvent *evento)
{
    // Every showing clears the search and refreshes the rows: an open query is refreshed, a closed
    // one is opened.
    QDialog::showEvent(evento);
    RetornoDialogo = 0;
    limparBusca();
    if (qrPESQ_ANI->ativa())
        qrPESQ_ANI->atualizar();
    else
        qrPESQ_ANI->abrir();
}

void TfmPESQANIMAL::escolherColuna(int coluna)
{
    // Ids outside 0..3 are ignored, which keeps rgOPC and colunasBusca in range.
    if (coluna < 0 || coluna > 3)
        return;
    const int item = coluna + 1;
    const int atual = qrPESQ_ANI->ordenacao();
    m_coluna = coluna;
    rgOPC.at(coluna)->setChecked(true);
    // Example: with NOME ascending (ordering 2), clicking NOME gives -2. Clicking it again
    // compares -2 with 2, finds them different, and gives 2. Clicking RGN from any state gives 3.
    qrPESQ_ANI->selecionarOrdenacao(atual == item ? -item : item);
    limparBusca();
    qrPESQ_ANI->primeiro();
}

void TfmPESQANIMAL::localizar(const QString &texto)
{
    const int item = m_coluna + 1;
    // The direction of the chosen column's ordering is passed in, so the search works whether the
    // list is ascending or descending.
    LocalizarIncremental(*qrPESQ_ANI, QLatin1String(colunasBusca[m_coluna]), texto, SentidoDoItem(*qrPESQ_ANI, item));
}

void TfmPESQANIMAL::selecionar()
{
    // With no current animal (for example, an empty list) the dialog stays open and nothing is
    // chosen.
    if (qrPESQ_ANI->valor(QStringLiteral("ID_ANIMAL")).isNull())
        return;
    JanelaEscolha::selecionar();
}

} // namespace bovanta
