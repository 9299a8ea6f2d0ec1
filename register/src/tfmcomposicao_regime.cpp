/*
 * Edits one line of a diet composition: the user picks an input from a combo filled from the
 * INSUMOS query and types its share as a number kept in hundredths. preparar must run before the
 * dialog is shown. It stores the ComposicaoDieta and the line index, rebuilds the combo, and fills
 * the value from the existing line, or from parteFaltante for a new line. confirmar checks the
 * choice and the number, asks the composition through recusaLinha whether the line is acceptable,
 * and only then passes it to confirmarLinha and accepts. The key hook passes confirmar and
 * cancelar to TeclasF1F2.
 */
#include "tfmcomposicao_regime.h"

#include "janelas/auxiliarjanelas.h"
#include "base/erros.h"
#include "base/textos.h"
#include "base/variaveis.h"
#include "composicaodieta.h"
#include "dados/consulta.h"
#include "janelas/rotinasjanela.h"
#include "janelas/teclas.h"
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

TfmCOMPOSICAO_REGIME::TfmCOMPOSICAO_REGIME(const QString &conexao, QWidget *pai)
    : QDialog(pai)
{
    setObjectName(QStringLiteral("fmCOMPOSICAO_REGIME"));
    setWindowTitle(TextoIdioma(769) + QStringLiteral(" - ") + TextoIdioma(190));

    // The query has the dialog as parent, so it lives as long as the dialog and is reused by every
    // later preparar.
    qrINSUMOS = new Consulta(conexao, this);
    qrINSUMOS->setObjectName(QStringLiteral("qrINSUMOS"));
    qrINSUMOS->definirSQL({QStringLiteral("SELECT ID_INSUMO"), QStringLiteral(", CODIGO"),
                           QStringLiteral(", DESCRICAO"), QStringLiteral("FROM INSUMOS")});
    qrINSUMOS->definirPermissoes(false, false);
    qrINSUMOS->definirOrdenacoes({QStringLiteral("CODIGO=CODIGO;CODIGO DESC")});
    // Orderings are numbered from 1, so this picks the single ordering defined just above.
    qrINSUMOS->selecionarOrdenacao(1);

    auto *cad = new QWidget(this);
    cbINSUMO = new QComboBox(cad);
    cbINSUMO->setObjectName(QStringLiteral("cbINSUMO"));
    edINSUMO = CriarEdit(cad, "edINSUMO");
    // The edit only mirrors the description of the chosen input. Nothing reads it back when
    // saving.
    edINSUMO->setReadOnly(true);
    edINSUMO->setFocusPolicy(Qt::NoFocus);   // shows the description only
    edVALOR = CriarEdit(cad, "edVALOR", 10);
    InstalarFiltroNumerico(edVALOR);   // digits and one decimal comma
    lbINSUMO = CriarRotulo(cad, "lbINSUMO", TextoIdioma(769), cbINSUMO);
    lbVALOR = CriarRotulo(cad, "lbVALOR", TextoIdioma(401), edVALOR);
    lbPORCENTO = CriarRotulo(cad, "lbPORCENTO", QStringLiteral("%"));
    auto *g = new QGridLayout(cad);
    g->addWidget(lbINSUMO, 0, 0);
    g->addWidget(cbINSUMO, 1, 0);
    g->addWidget(edINSUMO, 1, 1, 1, 2);
    g->addWidget(lbVALOR, 2, 0);
    g->addWidget(edVALOR, 3, 0);
    g->addWidget(lbPORCENTO, 3, 1);
    Colorir(cad, CorCadastro);

    btGRA = CriarBotao(this, "btGRA", TextoIdioma(562));
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    auto *fun = PainelFuncoes(this, {btGRA, btCAN});

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(cad);
    coluna->addWidget(fun);

    // Keeps the description in step with a choice the user makes. During preparar this signal is
    // blocked, so mostrarDescricao is called there by hand.
    connect(cbINSUMO, &QComboBox::currentIndexChanged, this, &TfmCOMPOSICAO_REGIME::mostrarDescricao);
    connect(btGRA, &QPushButton::clicked, this, &TfmCOMPOSICAO_REGIME::confirmar);
    connect(btCAN, &QPushButton::clicked, this, &TfmCOMPOSICAO_REGIME::cancelar);
    m_teclas = new PreVisualizacaoTeclas(this, [this](QKeyEvent *e) { return tecla(e); });
}

bool TfmCOMPOSICAO_REGIME::tecla(QKeyEvent *e)
{
    return TeclasF1F2(e, [this] { confirmar(); }, [this] { cancelar(); });
}

void TfmCOMPOSICAO_REGIME::mostrarDescricao()
{
    const int i = cbINSUMO->currentIndex();
    // Each combo item keeps its description under Qt::UserRole + 1. Index -1, meaning nothing is
    // chosen, empties the edit.
    edINSUMO->setText(i >= 0 ? cbINSUMO->itemData(i, Qt::UserRole + 1).toString() : QString());
}

void TfmCOMPOSICAO_REGIME::preparar(ComposicaoDieta *composicao, int indice)
{
    m_composicao = composicao;
    m_indice = indice;
    {
        // Blocking the combo keeps clear, addItem and setCurrentIndex from calling
        // mostrarDescricao once per change. It runs a single time at the end of preparar.
        const QSignalBlocker bloqueio(cbINSUMO);
        cbINSUMO->clear();
        // An open query is refreshed and a closed one is opened. If either fails, the combo stays
        // empty and confirmar can only refuse with message 241.
        if (qrINSUMOS->ativa() ? qrINSUMOS->atualizar() : qrINSUMOS->abrir()) {
            qrINSUMOS->buscarTudo();
            for (int i = 0; i < qrINSUMOS->quantidadeCarregada(); ++i) {
                // Each item holds CODIGO as its text, ID_INSUMO as its default (Qt::UserRole) data
                // and DESCRICAO under Qt::UserRole + 1. confirmar and mostrarDescricao read this
                // layout back.
                cbINSUMO->addItem(qrINSUMOS->valorEm(i, qrINSUMOS->indiceColuna(QStringLiteral("CODIGO"))).toString(),
                                  qrINSUMOS->valorEm(i, qrINSUMOS->indiceColuna(QStringLiteral("ID_INSUMO"))));
                cbINSUMO->setItemData(i, qrINSUMOS->valorEm(i, qrINSUMOS->indiceColuna(QStringLiteral("DESCRICAO"))),
                                      Qt::UserRole + 1);
            }
        }
        cbINSUMO->setCurrentIndex(-1);
    }
    // An existing line is edited only for a valid index into a non-null composition. Any other
    // index is a new line: with three lines, index 3 or -1 both start a new one.
    if (indice >= 0 && composicao && indice < int(composicao->linhas().size())) {
        const LinhaComposicao &l = composicao->linhas()[size_t(indice)];
        const QSignalBlocker bloqueio(cbINSUMO);
        // If the line's input is no longer among the loaded rows, findData returns -1 and the
        // combo is left without a choice.
        cbINSUMO->setCurrentIndex(cbINSUMO->findData(l.idInsumo));
        edVALOR->setText(CentesimosParaTexto(l.centesimos));
        edVALOR->setFocus();
    } else {
        // With no composition the value starts at 0 hundredths.
        edVALOR->setText(CentesimosParaTexto(composicao ? composicao->parteFaltante() : 0));
        cbINSUMO->setFocus();
    }
    mostrarDescricao();
}

bool TfmCOMPOSICAO_REGIME::confirmar()
{
    // Nothing is written unless preparar has supplied a composition.
    if (!m_composicao)
        return false;
    const int i = cbINSUMO->currentIndex();
    // itemData with no role reads Qt::UserRole, where ID_INSUMO was stored. A missing choice or a
    // null id both end in message 241.
    const QVariant idInsumo = i >= 0 ? cbINSUMO->itemData(i) : QVariant();
    if (idInsumo.isNull()) {
        MostrarMensagem(false, 241);
        return false;
    }
    const auto centesimos = TextoParaCentesimos(edVALOR->text());
    // The conversion result tests false when the text is not a number. The error goes to
    // TratarExcecao instead of being thrown, so the dialog stays open for correction.
    if (!centesimos) {
        TratarExcecao(std::make_exception_ptr(ErroConversao(
            ErroConversao::EntradaInvalida, QStringLiteral("'%1' não é um número válido.").arg(edVALOR->text()))));
        edVALOR->setFocus();
        return false;
    }
    // A nonzero result is the number of the message to show, and 0 accepts the line. Only refusal
    // 39 sends the focus to the value edit.
    if (const unsigned recusa = m_composicao->recusaLinha(m_indice, idInsumo, *centesimos)) {
        MostrarMensagem(false, recusa);
        if (recusa == 39)
            edVALOR->setFocus();
        return false;
    }
    LinhaComposicao linha;
    linha.idInsumo = idInsumo;
    // The code and description are copied from the combo item that was chosen, so the line carries
    // them along with the id.
    linha.codigoInsumo = cbINSUMO->itemText(i);
    linha.descricaoInsumo = cbINSUMO->itemData(i, Qt::UserRole + 1).toString();
    linha.centesimos = *centesimos;
    m_composicao->confirmarLinha(m_indice, linha);
    accept();
    return true;
}

void TfmCOMPOSICAO_REGIME::cancelar()
{
    reject();
}

} // namespace bovanta
