#include "tfmlistareproducao.h"

#include "auxiliarjanelas.h"
#include "base/configuracoes.h"
#include "base/textos.h"
#include "base/variaveis.h"
#include "dados/consulta.h"
#include "dados/errobd.h"
#include "dados/modeloconsulta.h"
#include "janelas/botoes.h"
#include "janelas/rotinasjanela.h"
#include "janelas/teclas.h"

#include <QHideEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

namespace {

// The grid model with the texts a column shows instead of its stored code.
class ModeloLista : public ModeloConsulta
{
public:
    ModeloLista(Consulta *c, const QList<ColunaLista> *colunas, QObject *pai)
        : ModeloConsulta(c, pai), m_colunas(colunas)
    {
    }
    QVariant data(const QModelIndex &indice, int papel) const override
    {
        if (papel == Qt::DisplayRole && indice.isValid()) {
            const int q = colunaConsulta(indice.column());
            const QString nome = q >= 0 ? consulta()->colunas().value(q) : QString();
            for (const ColunaLista &c : *m_colunas)
                if (c.texto && c.coluna == nome)
                    return c.texto(consulta()->valorEm(indice.row(), q));
        }
        return ModeloConsulta::data(indice, papel);
    }

private:
    const QList<ColunaLista> *m_colunas;
};

QPushButton *botao(QWidget *pai, const char *nome, int texto, int dica)
{
    QPushButton *b = CriarBotao(pai, nome, TextoIdioma(texto), dica > 0 ? TextoIdioma(dica) : QString());
    b->setProperty(PropriedadeTag, 1);
    return b;
}

} // namespace

TfmListaReproducao::TfmListaReproducao(Consulta *dados, const QString &colunaAnimal, const QString &colunaData,
                                       QWidget *pai)
    : QDialog(pai), m_dados(dados), m_colunaAnimal(colunaAnimal), m_colunaData(colunaData)
{
    CarregarConfiguracoes();

    auto *pnPES = new QWidget(this);
    pnPES->setObjectName(QStringLiteral("pnPES"));
    auto *pes = new QHBoxLayout(pnPES);
    pes->setContentsMargins(4, 2, 4, 2);
    cbPES = new QComboBox(pnPES);
    cbPES->setObjectName(QStringLiteral("cbPES"));
    lbREF = CriarRotulo(pnPES, "lbREF", TextoIdioma(78), cbPES);
    lbCriterio = new QLabel(pnPES);
    lbCriterio->setObjectName(QStringLiteral("lbCriterio"));
    edPES = CriarEdit(pnPES, "edPES", 30);
    dtINI = new QDateEdit(QDate::currentDate(), pnPES);
    dtINI->setObjectName(QStringLiteral("dtINI"));
    dtINI->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtINI->setCalendarPopup(true);
    lbE = new QLabel(TextoIdioma(264), pnPES);
    lbE->setObjectName(QStringLiteral("lbE"));
    dtFIM = new QDateEdit(QDate::currentDate(), pnPES);
    dtFIM->setObjectName(QStringLiteral("dtFIM"));
    dtFIM->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtFIM->setCalendarPopup(true);
    rbCOM = new QRadioButton(TextoIdioma(87), pnPES);
    rbCOM->setObjectName(QStringLiteral("rbCOM"));
    rbCOM->setChecked(true);
    rbCON = new QRadioButton(TextoIdioma(88), pnPES);
    rbCON->setObjectName(QStringLiteral("rbCON"));
    btPesq = CriarBotao(pnPES, "btPesq", TextoIdioma(99));
    for (QWidget *w : std::initializer_list<QWidget *>{lbREF, cbPES, lbCriterio, edPES, dtINI, lbE, dtFIM, rbCOM,
                                                       rbCON, btPesq})
        pes->addWidget(w);
    pes->addStretch(1);
    connect(cbPES, &QComboBox::activated, this, &TfmListaReproducao::mudarOrdenacao);
    connect(edPES, &QLineEdit::returnPressed, this, &TfmListaReproducao::pesquisar);
    connect(btPesq, &QPushButton::clicked, this, &TfmListaReproducao::pesquisar);

    gdGRID = new QTableView(this);
    gdGRID->setObjectName(QStringLiteral("gdGRID"));
    gdGRID->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdGRID->setSelectionMode(QAbstractItemView::SingleSelection);
    gdGRID->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdGRID->verticalHeader()->setVisible(false);
    if (CorGrade.isValid())
        gdGRID->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: %1; }").arg(CorGrade.name()));
    m_modelo = new ModeloLista(m_dados, &m_colunas, this);
    gdGRID->setModel(m_modelo);
    connect(gdGRID->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (!m_seguindo && atual.isValid() && m_dados->estado() == Consulta::Navegando)
                    m_dados->irPara(atual.row());
            });
    connect(m_dados, &Consulta::linhaAtualMudou, this, &TfmListaReproducao::seguirLinhaAtual);
    connect(m_dados, &Consulta::resetDone, this, &TfmListaReproducao::ajustarColunas);
    connect(gdGRID, &QTableView::doubleClicked, this, [this] { editar(); });

    auto *pnFUN = new QWidget(this);
    pnFUN->setObjectName(QStringLiteral("pnFUN"));
    auto *fun = new QHBoxLayout(pnFUN);
    btINC = botao(pnFUN, "btINC", 90, 91);
    btEDT = botao(pnFUN, "btEDT", 92, 93);
    btEXC = botao(pnFUN, "btEXC", 94, 95);
    btIMP = botao(pnFUN, "btIMP", 96, 97);
    btFEC = botao(pnFUN, "btFEC", 102, 103);
    for (QPushButton *b : {btINC, btEDT, btEXC, btIMP, btFEC})
        fun->addWidget(b);
    Colorir(pnFUN, CorFuncoes);
    connect(btINC, &QPushButton::clicked, this, [this] { incluir(); });
    connect(btEDT, &QPushButton::clicked, this, [this] { editar(); });
    connect(btEXC, &QPushButton::clicked, this, [this] { excluir(); });
    connect(btIMP, &QPushButton::clicked, this, [this] { imprimir(); });
    connect(btFEC, &QPushButton::clicked, this, &QDialog::reject);

    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(pnPES);
    coluna->addWidget(gdGRID, 1);
    coluna->addWidget(pnFUN);
    resize(900, 500);

    new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return tecla(e->key(), e->modifiers()); });
}

TfmListaReproducao::~TfmListaReproducao() = default;

void TfmListaReproducao::definirColunas(const QList<ColunaLista> &colunas)
{
    m_colunas = colunas;
    for (const ColunaLista &c : colunas)
        m_dados->definirTitulo(c.coluna, c.titulo);
    ajustarColunas();
}

void TfmListaReproducao::definirOrdenacoes(const QList<OrdenacaoLista> &ordenacoes)
{
    m_ordenacoes = ordenacoes;
    QStringList itens;
    for (const OrdenacaoLista &o : ordenacoes)
        itens << o.titulo + QLatin1Char('=') + o.ascendente + QLatin1Char(';') + o.descendente;
    m_dados->definirOrdenacoes(itens);
    cbPES->clear();
    cbPES->addItems(m_dados->nomesOrdenacoes());
}

void TfmListaReproducao::ajustarColunas()
{
    // Only the list's own columns, in its order.
    QStringList mostrar;
    for (const ColunaLista &c : std::as_const(m_colunas))
        mostrar << c.coluna;
    for (const QString &c : m_dados->colunas()) {
        const bool v = mostrar.contains(c);
        if (m_dados->visivel(c) != v)
            m_dados->definirVisivel(c, v);
    }
    QHeaderView *h = gdGRID->horizontalHeader();
    int destino = 0;
    for (const QString &nome : std::as_const(mostrar)) {
        for (int c = 0; c < m_modelo->columnCount(); ++c) {
            const int q = m_modelo->colunaConsulta(c);
            if (q >= 0 && m_dados->colunas().value(q) == nome) {
                h->moveSection(h->visualIndex(c), destino++);
                break;
            }
        }
    }
}

void TfmListaReproducao::reabrir()
{
    if (m_dados->ativa() ? !m_dados->atualizar() : !m_dados->abrir())
        TratarErroBD(m_dados->ultimoErro(), m_dados);
}

void TfmListaReproducao::showEvent(QShowEvent *evento)
{
    if (m_dados->ordenacao() == 0)
        m_dados->selecionarOrdenacao(1);
    reabrir();
    ajustarColunas();
    mudarOrdenacao(qMax(0, qAbs(m_dados->ordenacao()) - 1));
    QDialog::showEvent(evento);
}

void TfmListaReproducao::hideEvent(QHideEvent *evento)
{
    // The search goes with the window (however it was closed); the shared
    // data set stays as it was for the other windows.
    if (!m_dados->filtro().isEmpty() && (m_dados->estado() == Consulta::Navegando || !m_dados->ativa())) {
        m_dados->definirFiltro(QString());
        if (m_dados->ativa() && !m_dados->atualizar())
            TratarErroBD(m_dados->ultimoErro(), m_dados);
    }
    QDialog::hideEvent(evento);
}

bool TfmListaReproducao::tecla(int t, Qt::KeyboardModifiers m)
{
    if (t == Qt::Key_F && SomenteCtrl(m)) {
        reject();
        return true;
    }
    if (t == Qt::Key_Control) {
        (dtINI->isVisible() ? static_cast<QWidget *>(dtINI) : edPES)->setFocus();
        return false;
    }
    if (!SemModificador(m))
        return false;
    const std::pair<int, QPushButton *> teclas[] = {
        {Qt::Key_F1, btINC}, {Qt::Key_F2, btEDT}, {Qt::Key_F3, btEXC}, {Qt::Key_F4, btIMP}};
    for (const auto &[k, b] : teclas) {
        if (k == t) {
            if (b->isVisible() && b->isEnabled())
                b->click();
            return true;
        }
    }
    return false;
}

bool TfmListaReproducao::haLinhaAtual() const
{
    return m_dados->ativa() && !m_dados->vazia() && m_dados->linhaAtual() >= 0;
}

void TfmListaReproducao::seguirLinhaAtual(int linha)
{
    if (m_seguindo || !gdGRID->selectionModel())
        return;
    m_seguindo = true;
    if (linha >= 0 && linha < m_modelo->rowCount())
        gdGRID->selectionModel()->setCurrentIndex(m_modelo->index(linha, qMax(0, gdGRID->currentIndex().column())),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_seguindo = false;
}

void TfmListaReproducao::mudarOrdenacao(int indice)
{
    if (indice < 0 || indice >= m_ordenacoes.size())
        return;
    if (indice + 1 != qAbs(m_dados->ordenacao()))
        m_dados->selecionarOrdenacao(indice + 1);
    cbPES->setCurrentIndex(indice);
    const bool porData = m_ordenacoes.at(indice).colunaAnimal.isEmpty();
    for (QWidget *w : std::initializer_list<QWidget *>{dtINI, lbE, dtFIM})
        w->setVisible(porData);
    for (QWidget *w : std::initializer_list<QWidget *>{edPES, rbCOM, rbCON})
        w->setVisible(!porData);
    lbCriterio->setText(porData ? TextoIdioma(415) + QLatin1Char(':') : TextoIdioma(254));
    if (porData) {
        dtFIM->setDate(QDate::currentDate());
        dtINI->setFocus();
    } else {
        edPES->clear();
        edPES->setFocus();
        pesquisar();
    }
}

void TfmListaReproducao::pesquisar()
{
    if (!m_dados->ativa() || m_dados->estado() != Consulta::Navegando)
        return;
    const int item = qAbs(m_dados->ordenacao()) - 1;
    if (item < 0 || item >= m_ordenacoes.size())
        return;
    const OrdenacaoLista &o = m_ordenacoes.at(item);
    bool ok = true;
    if (o.colunaAnimal.isEmpty()) {
        ok = m_dados->definirFiltro(m_colunaData + QStringLiteral(" BETWEEN :PES_INI AND :PES_FIM"),
                                    {{QStringLiteral("PES_INI"), dtINI->date()}, {QStringLiteral("PES_FIM"), dtFIM->date()}});
    } else if (edPES->text().isEmpty()) {
        ok = m_dados->definirFiltro(QString());
    } else {
        // The column name comes from the program's own orderings; the text is bound.
        const QString comparacao = rbCOM->isChecked() ? QStringLiteral(" STARTING WITH :PES_TEXTO")
                                                      : QStringLiteral(" CONTAINING :PES_TEXTO");
        ok = m_dados->definirFiltro(m_colunaAnimal + QStringLiteral(" IN (SELECT ID_ANIMAL FROM ANIMAIS WHERE ")
                                        + o.colunaAnimal + comparacao + QLatin1Char(')'),
                                    {{QStringLiteral("PES_TEXTO"), edPES->text()}});
    }
    if (!ok)
        TratarErroBD(m_dados->ultimoErro(), m_dados);
    cbPES->setCurrentIndex(item);
    if (ok)
        reabrir();
}

} // namespace bovanta
