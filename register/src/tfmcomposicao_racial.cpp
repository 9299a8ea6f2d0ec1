/*
 * Edits one line of an animal's racial composition: a breed combo filled from RACAS by code, a
 * read-only description beside it and a numeric value. preparar must run before each showing: it
 * reads the breeds again and loads the line at the index, or defaults for a new line. gravar
 * builds a LinhaComposicaoRacial and hands it with the index (-1 for a new line) to the
 * composition. It accepts only when there is neither a refusal nor an error. Each combo item keeps
 * the breed key as its data and the description under Qt::UserRole + 1.
 */
#include "tfmcomposicao_racial.h"

#include "janelas/auxiliarjanelas.h"
#include "base/conversoes.h"
#include "base/erros.h"
#include "base/textos.h"
#include "base/variaveis.h"
#include "composicaoracial.h"
#include "dados/consulta.h"
#include "janelas/rotinasjanela.h"
#include "janelas/teclas.h"
#include "janelas/widgetsjanela.h"
#include "mensagens/mensagens.h"
#include "mensagens/tratadorerros.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bovanta {

TfmCOMPOSICAO_RACIAL::TfmCOMPOSICAO_RACIAL(ComposicaoRacialAnimal &composicao, const QString &conexao, QWidget *pai)
    : QDialog(pai), m_composicao(composicao)
{
    setObjectName(QStringLiteral("fmCOMPOSICAO_RACIAL"));
    setWindowTitle(TextoIdioma(137));

    qrRACAS = new Consulta(conexao, this);
    qrRACAS->setObjectName(QStringLiteral("qrRACAS"));
    qrRACAS->definirSQL({QStringLiteral("SELECT ID_RACA"), QStringLiteral(", CODIGO"), QStringLiteral(", DESCRICAO"),
                         QStringLiteral("FROM RACAS")});
    qrRACAS->definirPermissoes(false, false);
    qrRACAS->definirOrdenacoes({QStringLiteral("CODIGO=CODIGO;CODIGO DESC")});
    // Picks the first ordering defined above, by CODIGO.
    qrRACAS->selecionarOrdenacao(1);

    auto *cad = new QWidget(this);
    cbRACA = new QComboBox(cad);
    cbRACA->setObjectName(QStringLiteral("cbRACA"));
    edRACA = CriarEdit(cad, "edRACA");
    edRACA->setReadOnly(true);
    edRACA->setFocusPolicy(Qt::NoFocus);   // shows the description only
    edVALOR = CriarEdit(cad, "edVALOR", 15);
    InstalarFiltroNumerico(edVALOR);
    lbRACA = CriarRotulo(cad, "lbRACA", TextoIdioma(400), cbRACA);
    lbVALOR = CriarRotulo(cad, "lbVALOR", TextoIdioma(401), edVALOR);
    auto *g = new QGridLayout(cad);
    g->addWidget(lbRACA, 0, 0);
    g->addWidget(cbRACA, 1, 0);
    g->addWidget(edRACA, 1, 1);
    g->addWidget(lbVALOR, 2, 0);
    g->addWidget(edVALOR, 3, 0);
    Colorir(cad, CorCadastro);

    btGRA = CriarBotao(this, "btGRA", TextoIdioma(2));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    auto *fun = PainelFuncoes(this, {btGRA, btCAN});

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(cad);
    coluna->addWidget(fun);

    connect(cbRACA, &QComboBox::currentIndexChanged, this, &TfmCOMPOSICAO_RACIAL::mostrarDescricao);
    connect(btGRA, &QPushButton::clicked, this, &TfmCOMPOSICAO_RACIAL::gravar);
    connect(btCAN, &QPushButton::clicked, this, &TfmCOMPOSICAO_RACIAL::cancelar);
    // Every key the dialog receives is first offered to tecla.
    m_teclas = new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return tecla(e); });
}

bool TfmCOMPOSICAO_RACIAL::tecla(QKeyEvent *e)
{
    // Hands gravar and cancelar to TeclasF1F2 as its two actions and returns its answer.
    return TeclasF1F2(e, [this] { gravar(); }, [this] { cancelar(); });
}

void TfmCOMPOSICAO_RACIAL::mostrarDescricao()
{
    const int i = cbRACA->currentIndex();
    edRACA->setText(i >= 0 ? cbRACA->itemData(i, Qt::UserRole + 1).toString() : QString());
}

void TfmCOMPOSICAO_RACIAL::preparar(int indice)
{
    // An index outside the lines becomes -1, so the save adds a new line.
    m_indice = indice >= 0 && indice < m_composicao.linhas().size() ? indice : -1;
    {
        // Signals are held while the combo is rebuilt, so mostrarDescricao runs once at the end
        // instead of once per item.
        const QSignalBlocker bloqueio(cbRACA);
        cbRACA->clear();
        // Refreshes an open data set or opens a closed one; on failure the combo stays empty.
        if (qrRACAS->ativa() ? qrRACAS->atualizar() : qrRACAS->abrir()) {
            // Loads every row, so quantidadeCarregada covers all breeds.
            qrRACAS->buscarTudo();
            const int id = qrRACAS->indiceColuna(QStringLiteral("ID_RACA"));
            const int codigo = qrRACAS->indiceColuna(QStringLiteral("CODIGO"));
            const int descricao = qrRACAS->indiceColuna(QStringLiteral("DESCRICAO"));
            for (int i = 0; i < qrRACAS->quantidadeCarregada(); ++i) {
                cbRACA->addItem(qrRACAS->valorEm(i, codigo).toString(), qrRACAS->valorEm(i, id));
                // Items are added in order into an empty combo, so row i is also combo index i.
                cbRACA->setItemData(i, qrRACAS->valorEm(i, descricao), Qt::UserRole + 1);
            }
        }
        // No breed chosen until a line is loaded.
        cbRACA->setCurrentIndex(-1);
    }
    if (m_indice >= 0) {
        const LinhaComposicaoRacial &l = m_composicao.linhas().at(m_indice);
        const QSignalBlocker bloqueio(cbRACA);
        // findData gives -1 when the line's breed is no longer in RACAS; nothing is chosen then,
        // and gravar refuses with 40.
        cbRACA->setCurrentIndex(cbRACA->findData(l.idRaca));
        edVALOR->setText(TextoValorComposicao(l.valor));
        edVALOR->setFocus();
    } else {
        // A new line starts with the value 1.
        edVALOR->setText(TextoValorComposicao(1));
        cbRACA->setFocus();
    }
    // Shows the description once, since both changes of the combo were made with signals held.
    mostrarDescricao();
}

bool TfmCOMPOSICAO_RACIAL::gravar()
{
    const int i = cbRACA->currentIndex();
    LinhaComposicaoRacial linha;
    linha.idRaca = i >= 0 ? cbRACA->itemData(i) : QVariant();
    // No breed chosen: message 40, and the dialog stays open.
    if (linha.idRaca.isNull()) {
        MostrarMensagem(false, 40);
        return false;
    }
    linha.codigoRaca = cbRACA->itemText(i);
    linha.raca = cbRACA->itemData(i, Qt::UserRole + 1).toString();
    try {
        // A blank value counts as 0; any exception from the conversion is reported, and the value
        // field gets the focus back.
        linha.valor = edVALOR->text().trimmed().isEmpty() ? 0.0 : TextoParaReal(edVALOR->text());
    } catch (...) {
        TratarExcecao(std::current_exception());
        edVALOR->setFocus();
        return false;
    }
    // A nonzero answer is the number of the message shown; only 39 sends the focus to the value.
    const unsigned recusa = m_composicao.gravar(m_indice, linha);
    if (recusa) {
        MostrarMensagem(false, recusa);
        if (recusa == 39)
            edVALOR->setFocus();
        return false;
    }
    // The composition can still report an error after accepting the line; its text is shown and
    // the dialog stays open.
    if (!m_composicao.ok()) {
        MostrarTexto(AcaoErro::CaixaErro, m_composicao.erro());
        return false;
    }
    accept();
    return true;
}

void TfmCOMPOSICAO_RACIAL::cancelar()
{
    reject();
}

} // namespace bovanta
