/*
 * Shows the breeds of the RACAS table, read through the destination's connection, and lets the
 * user reach one by typing its code or description. It copies that breed's gestation and
 * reproduction values into the destination data set. The chosen ordering drives the search: 1
 * means code and 2 means description, and a negative one is read as descending. This decides both
 * the column the search box looks in and the direction the incremental search assumes. A header
 * click or ordenarPor changes the ordering and empties the search box without starting a search.
 * confirmar is the only path that writes to the destination.
 */
#include "register/tfmimportar_raca.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "register/localizacaoincremental.h"
#include "register/regrasraca.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

TfmIMPORTAR_RACA::TfmIMPORTAR_RACA(Consulta *qrRAC, QWidget *pai)
    : QDialog(pai), m_destino(qrRAC)
{
    setObjectName(QStringLiteral("fmIMPORTAR_RACA"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(TextoIdioma(561));

    // The list uses the destination's connection when there is a destination.
    qrRACAS = new Consulta(qrRAC ? qrRAC->conexao() : QString(), this);
    qrRACAS->setObjectName(QStringLiteral("qrRACAS"));
    qrRACAS->definirSQL({QStringLiteral("SELECT ID_RACA"), QStringLiteral(", CODIGO"), QStringLiteral(", DESCRICAO"),
                         QStringLiteral(", GESTACAO_MINIMA"), QStringLiteral(", GESTACAO_MEDIA"),
                         QStringLiteral(", GESTACAO_MAXIMA"), QStringLiteral(", IDADE_REPRODUCAO"),
                         QStringLiteral(", PESO_REPRODUCAO"), QStringLiteral("FROM RACAS")});
    qrRACAS->definirPermissoes(false, false);
    // There are two orderings, each written as caption=ascending;descending. Item 1 is the code
    // and item 2 the description, the numbering ordenarPor and localizar rely on.
    qrRACAS->definirOrdenacoes({TextoIdioma(79) + QStringLiteral("=CODIGO;CODIGO DESC"),
                                TextoIdioma(247) + QStringLiteral("=DESCRICAO;DESCRICAO DESC")});
    qrRACAS->selecionarOrdenacao(1);

    lbTEXTO = CriarRotulo(this, "lbTEXTO", TextoIdioma(564));
    edBUSCA = CriarEdit(this, "edBUSCA", 10);
    TornarMaiusculo(edBUSCA);
    lbBUSCA = CriarRotulo(this, "lbBUSCA", TextoIdioma(563) + QLatin1Char(':'), edBUSCA);
    lbD_BUSCA = CriarRotulo(this, "lbD_BUSCA", QString());
    gdRACAS = CriarGrade(this, "gdRACAS", qrRACAS);
    btCON = CriarBotao(this, "btCON", TextoIdioma(562));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));

    auto *busca = new QHBoxLayout;
    busca->addWidget(lbBUSCA);
    busca->addWidget(edBUSCA, 1);
    busca->addWidget(lbD_BUSCA);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btCON);
    botoes->addWidget(btCAN);
    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(lbTEXTO);
    coluna->addLayout(busca);
    coluna->addWidget(gdRACAS, 1);
    coluna->addLayout(botoes);
    resize(520, 380);

    qrRACAS->abrir();
    qrRACAS->definirVisivel(QStringLiteral("ID_RACA"), false);
    qrRACAS->definirTitulo(QStringLiteral("CODIGO"), TextoIdioma(79));
    qrRACAS->definirTitulo(QStringLiteral("DESCRICAO"), TextoIdioma(247));
    // This is called only after edBUSCA and lbD_BUSCA exist, since it clears the one and fills the
    // other.
    ordenarPor(1);

    connect(edBUSCA, &QLineEdit::textChanged, this, &TfmIMPORTAR_RACA::localizar);
    // The header's caption, not the section index, picks the ordering, so clicks on any other
    // column change nothing.
    connect(gdRACAS->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        auto *modelo = gdRACAS->model();
        const QString titulo = modelo->headerData(secao, Qt::Horizontal).toString();
        if (titulo == TextoIdioma(79))
            ordenarPor(1);
        else if (titulo == TextoIdioma(247))
            ordenarPor(2);
    });
    connect(btCON, &QPushButton::clicked, this, &TfmIMPORTAR_RACA::confirmar);
    connect(btCAN, &QPushButton::clicked, this, &QDialog::reject);
}

TfmIMPORTAR_RACA::~TfmIMPORTAR_RACA()
{
    // The breed list is closed when the dialog, which deletes itself on close, is destroyed.
    qrRACAS->fechar();
}

void TfmIMPORTAR_RACA::ordenarPor(int item)
{
    qrRACAS->selecionarOrdenacao(item);
    {
        // The blocker keeps the clear from emitting textChanged, which would otherwise run
        // localizar on an empty text.
        const QSignalBlocker bloqueio(edBUSCA);
        edBUSCA->clear();
    }
    edBUSCA->setFocus();
    // The label names the search column in parentheses, taken from the same captions the orderings
    // use.
    lbD_BUSCA->setText(QLatin1Char('(') + TextoIdioma(item == 1 ? 79 : 247) + QLatin1Char(')'));
}

void TfmIMPORTAR_RACA::localizar(const QString &texto)
{
    const int ordem = qrRACAS->ordenacao();
    // Example: ordering -2 searches DESCRICAO assuming a descending order, while 1 searches CODIGO
    // ascending.
    const QString coluna = qAbs(ordem) == 1 ? QStringLiteral("CODIGO") : QStringLiteral("DESCRICAO");
    LocalizarIncremental(*qrRACAS, coluna, texto, ordem > 0 ? SentidoOrdem::Crescente : SentidoOrdem::Decrescente);
}

bool TfmIMPORTAR_RACA::confirmar()
{
    // Without a destination or a current breed, the dialog stays open and nothing is copied.
    if (!m_destino || qrRACAS->valor(QStringLiteral("ID_RACA")).isNull())
        return false;
    const ParametrosRaca p{qrRACAS->valor(QStringLiteral("GESTACAO_MINIMA")),
                           qrRACAS->valor(QStringLiteral("GESTACAO_MEDIA")),
                           qrRACAS->valor(QStringLiteral("GESTACAO_MAXIMA")),
                           qrRACAS->valor(QStringLiteral("IDADE_REPRODUCAO")),
                           qrRACAS->valor(QStringLiteral("PESO_REPRODUCAO"))};
    const bool copiou = CopiarParametrosRaca(*m_destino, p);
    // RetornoDialogo becomes 1 only when the copy succeeds, yet the dialog is accepted and closes
    // in both cases.
    if (copiou)
        RetornoDialogo = 1;
    accept();
    return copiou;
}

} // namespace bovanta
