/*
 * Serves one general picker dialog for several kinds of list. DefinicaoTipoChamada turns a call
 * kind into a statement, two search columns, grid titles and hidden columns. preparar rebuilds the
 * one reused query from that definition before each showing, and pesquisar adds the caption and
 * the modal run. The two radio buttons switch between ordering item 1 and item 2 and, with them,
 * the column the type-ahead search uses.
 */
#include "register/tfmpesqgeral.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/janelas/teclas.h"
#include "register/localizacaoincremental.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

// Kinds 0 to 2 list animals: all of them, only SEXO 'M', or only SEXO 'F'. Kinds 3 to 7 and 9 list
// a reference table, and kind 8 lists establishments. Any other kind gives nullopt.
std::optional<DefinicaoPesquisaGeral> DefinicaoTipoChamada(int tipo)
{
    DefinicaoPesquisaGeral d;
    switch (tipo) {
    case 0:
    case 1:
    case 2:
        d.sql = {QStringLiteral("SELECT ID_ANIMAL,COD_ANIMAL,NOME FROM ANIMAIS")};
        if (tipo == 1)
            d.sql << QStringLiteral("WHERE SEXO = 'M'");
        if (tipo == 2)
            d.sql << QStringLiteral("WHERE SEXO = 'F'");
        d.textoCodigo = TextoIdioma(64);
        d.textoNome = TextoIdioma(304);
        d.colunaCodigo = QStringLiteral("COD_ANIMAL");
        d.colunaNome = QStringLiteral("NOME");
        // Each entry is "COLUMN=title" and is split at the first '=' in preparar.
        d.titulos = {QStringLiteral("COD_ANIMAL=") + TextoIdioma(64), QStringLiteral("NOME=") + TextoIdioma(304)};
        d.ocultas = {QStringLiteral("ID_ANIMAL")};
        return d;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9: {
        static const char *const tabelas[] = {"LOCAIS", "LOTES", "CATEGORIAS", "REGIMES_ALIMENTARES",
                                              "GRAUS_DE_SANGUE", nullptr, "REBANHOS"};
        // The table is chosen by tipo - 3. For example, kind 9 gives index 6, REBANHOS. The
        // nullptr slot at index 5 would be kind 8, which has its own case.
        d.sql = {QStringLiteral("SELECT CODIGO,DESCRICAO FROM ") + QLatin1String(tabelas[tipo - 3])};
        d.textoCodigo = TextoIdioma(79);
        d.textoNome = TextoIdioma(247);
        d.colunaCodigo = QStringLiteral("CODIGO");
        d.colunaNome = QStringLiteral("DESCRICAO");
        d.titulos = {QStringLiteral("CODIGO=") + TextoIdioma(79), QStringLiteral("DESCRICAO=") + TextoIdioma(247)};
        return d;
    }
    // Kind 8 defines no titles and no hidden columns, so preparar changes neither for it.
    case 8:
        d.sql = {QStringLiteral("SELECT CODIGO,NOME FROM ORIGEM_DESTINOS")};
        d.textoCodigo = TextoIdioma(64);
        d.textoNome = TextoIdioma(80);
        d.colunaCodigo = QStringLiteral("CODIGO");
        d.colunaNome = QStringLiteral("NOME");
        return d;
    default:
        return std::nullopt;
    }
}

TfmPESQGERAL::TfmPESQGERAL(const QString &conexao, QWidget *pai)
    : JanelaEscolha("fmPESQGERAL", pai)
{
    qrPES = new Consulta(conexao, this);
    qrPES->setObjectName(QStringLiteral("qrPES"));

    auto *topo = new QWidget(this);
    TornarMaiusculo(criarBusca(topo, 15));
    lbLOCALIZAR = CriarRotulo(topo, "lbLOCALIZAR", TextoIdioma(75) + QLatin1Char(':'), edBUSCA);
    lbCLAS = CriarRotulo(topo, "lbCLAS", TextoIdioma(243));
    rbCOD = new QRadioButton(topo);
    rbCOD->setObjectName(QStringLiteral("rbCOD"));
    rbNOM = new QRadioButton(topo);
    rbNOM->setObjectName(QStringLiteral("rbNOM"));
    rbCOD->setChecked(true);
    auto *g = new QGridLayout(topo);
    g->addWidget(lbCLAS, 0, 0);
    g->addWidget(rbCOD, 0, 1);
    g->addWidget(rbNOM, 0, 2);
    g->addWidget(lbLOCALIZAR, 1, 0);
    g->addWidget(edBUSCA, 1, 1, 1, 2);
    Colorir(topo, CorCadastro);

    montar(topo, qrPES, 520, 400);
    // Both buttons go through escolherCodigo, which switches the ordering as well as the check
    // mark.
    connect(rbCOD, &QRadioButton::clicked, this, [this] { escolherCodigo(true); });
    connect(rbNOM, &QRadioButton::clicked, this, [this] { escolherCodigo(false); });
}

bool TfmPESQGERAL::preparar(int tipoChamada, const QStringList &ordenacoes)
{
    // The global TipoChamada is set even when the kind turns out to be unknown.
    TipoChamada = tipoChamada;
    RetornoDialogo = 0;
    lbCLAS->setText(TextoIdioma(243));
    limparBusca();
    qrPES->fechar();
    m_definicao = DefinicaoTipoChamada(tipoChamada);
    // For an unknown kind the query stays closed with an empty statement. localizar then does
    // nothing, because m_definicao is empty.
    if (!m_definicao) {
        qrPES->definirSQL({});
        return false;
    }
    qrPES->definirSQL(m_definicao->sql);
    // The default items are "COLUMN=COLUMN" for the code column and then the name column. A
    // caller's list must keep that order, because escolherCodigo selects item 1 or item 2.
    qrPES->definirOrdenacoes(ordenacoes.isEmpty()
                                 ? QStringList{m_definicao->colunaCodigo + QLatin1Char('=') + m_definicao->colunaCodigo,
                                               m_definicao->colunaNome + QLatin1Char('=') + m_definicao->colunaNome}
                                 : ordenacoes);
    qrPES->selecionarOrdenacao(1);
    rbCOD->setText(m_definicao->textoCodigo);
    rbNOM->setText(m_definicao->textoNome);
    rbCOD->setChecked(true);
    const bool aberta = qrPES->abrir();
    // The same query serves every kind, so all columns are made visible first. Otherwise a column
    // hidden for an earlier kind, such as ID_ANIMAL, would stay hidden. Titles, hidden columns and
    // DB_KEY are applied after that.
    for (const QString &c : qrPES->colunas())
        qrPES->definirVisivel(c, true);
    for (const QString &t : m_definicao->titulos)
        qrPES->definirTitulo(t.section(QLatin1Char('='), 0, 0), t.section(QLatin1Char('='), 1));
    for (const QString &c : m_definicao->ocultas)
        qrPES->definirVisivel(c, false);
    qrPES->definirVisivel(QStringLiteral("DB_KEY"), false);
    return aberta;
}

int TfmPESQGERAL::pesquisar(int tipoChamada, const QString &titulo, const QStringList &ordenacoes)
{
    setWindowTitle(TextoIdioma(99) + QStringLiteral(" - ") + titulo);
    // The result of preparar is not checked, so the dialog is shown even when the query could not
    // be opened.
    preparar(tipoChamada, ordenacoes);
    exec();
    return RetornoDialogo;
}

void TfmPESQGERAL::escolherCodigo(bool porCodigo)
{
    (porCodigo ? rbCOD : rbNOM)->setChecked(true);
    // Unlike the animal picker, a click never reverses the direction: it always selects item 1 or
    // item 2 as given.
    qrPES->selecionarOrdenacao(porCodigo ? 1 : 2);
    limparBusca();
}

void TfmPESQGERAL::localizar(const QString &texto)
{
    if (!m_definicao)
        return;
    // The search column follows whichever button is checked, not the current ordering.
    const bool porCodigo = rbCOD->isChecked();
    const int item = porCodigo ? 1 : 2;
    LocalizarIncremental(*qrPES, porCodigo ? m_definicao->colunaCodigo : m_definicao->colunaNome, texto,
                         SentidoDoItem(*qrPES, item));
}

} // namespace bovanta
