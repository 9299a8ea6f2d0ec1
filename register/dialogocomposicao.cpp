/*
 * Builds the shared part of a composition row editor from a Definicao: a read-only data set of the
 * reference table, a combo of codes, a read-only description, a share field, and the F1/F2
 * buttons. mostrarLinha fills the combo from the data set, storing each key as item data and each
 * description under PapelDescricao. A subclass then reads the choice through chaveEscolhida,
 * codigoEscolhido and descricaoEscolhida in its aceitarLinha.
 */
#include "register/dialogocomposicao.h"

#include "core/janelas/auxiliarjanelas.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/janelas/rotinasjanela.h"
#include "core/janelas/teclas.h"
#include "core/mensagens/mensagens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

// The description of a reference rides in its combo item under this role.
static constexpr int PapelDescricao = Qt::UserRole + 1;

DialogoComposicao::DialogoComposicao(const Definicao &d, const QString &conexao, QWidget *pai)
    : QDialog(pai), m_chave(QStringLiteral("ID_") + QLatin1String(d.referencia))
{
    setObjectName(QLatin1String(d.objeto));
    setWindowTitle(d.titulo);
    const QByteArray referencia(d.referencia);
    const QString tabela = QLatin1String(referencia + 'S');

    m_referencias = new Consulta(conexao, this);
    m_referencias->setObjectName(QStringLiteral("qr") + tabela);
    m_referencias->definirSQL({QStringLiteral("SELECT ") + m_chave, QStringLiteral(", CODIGO"),
                               QStringLiteral(", DESCRICAO"), QStringLiteral("FROM ") + tabela});
    m_referencias->definirPermissoes(false, false);
    // The data set has a single ordering by CODIGO, selected ascending, so the combo lists the
    // codes in order.
    m_referencias->definirOrdenacoes({QStringLiteral("CODIGO=CODIGO;CODIGO DESC")});
    m_referencias->selecionarOrdenacao(1);

    auto *cad = new QWidget(this);
    m_combo = new QComboBox(cad);
    m_combo->setObjectName(QLatin1String("cb" + referencia));
    m_descricao = CriarEditLeitura(cad, ("ed" + referencia).constData());   // shows the description only
    edVALOR = CriarEdit(cad, "edVALOR", d.tamanhoValor);
    InstalarFiltroNumerico(edVALOR);   // digits and one decimal comma
    m_rotulo = CriarRotulo(cad, ("lb" + referencia).constData(), d.textoRotulo, m_combo);
    lbVALOR = CriarRotulo(cad, "lbVALOR", TextoIdioma(401), edVALOR);
    m_grade = new QGridLayout(cad);
    m_grade->addWidget(m_rotulo, 0, 0);
    m_grade->addWidget(m_combo, 1, 0);
    // The description sits on the combo's row and spans the columns that the Definicao gives.
    m_grade->addWidget(m_descricao, 1, 1, 1, d.larguraDescricao);
    m_grade->addWidget(lbVALOR, 2, 0);
    m_grade->addWidget(edVALOR, 3, 0);
    Colorir(cad, CorCadastro);

    btGRA = CriarBotao(this, "btGRA", d.textoGravar);
    btCAN = CriarBotao(this, "btCAN", TextoIdioma(3));
    auto *fun = PainelFuncoes(this, {btGRA, btCAN});

    auto *coluna = new QVBoxLayout(this);
    coluna->addWidget(cad);
    coluna->addWidget(fun);

    connect(m_combo, &QComboBox::currentIndexChanged, this, &DialogoComposicao::mostrarDescricao);
    connect(btGRA, &QPushButton::clicked, this, [this] { aceitarLinha(); });
    connect(btCAN, &QPushButton::clicked, this, &DialogoComposicao::cancelar);
    // F1 and F2 are caught before the focused widget sees them, so they work from any field.
    m_teclas = new PreVisualizacaoTeclas(
        this, [this](QKeyEvent *e) { return TeclasF1F2(e, [this] { aceitarLinha(); }, [this] { cancelar(); }); });
}

void DialogoComposicao::cancelar()
{
    // Esc and the close box also end in reject, so every way out leaves the row unchanged.
    reject();
}

void DialogoComposicao::mostrarDescricao()
{
    m_descricao->setText(descricaoEscolhida());
}

void DialogoComposicao::mostrarLinha(bool nova, const QVariant &chave, const QString &valor)
{
    {
        // The signals are blocked while the combo is refilled, so mostrarDescricao does not run
        // once per item. It is called once at the end instead.
        const QSignalBlocker bloqueio(m_combo);
        m_combo->clear();
        Consulta *q = m_referencias;
        // An open data set is refreshed and a closed one is opened. If either fails, the combo
        // stays empty.
        if (q->ativa() ? q->atualizar() : q->abrir()) {
            // All rows are fetched first, so that the loaded count covers the whole table.
            q->buscarTudo();
            const int id = q->indiceColuna(m_chave);
            const int codigo = q->indiceColuna(QStringLiteral("CODIGO"));
            const int descricao = q->indiceColuna(QStringLiteral("DESCRICAO"));
            for (int i = 0; i < q->quantidadeCarregada(); ++i) {
                m_combo->addItem(q->valorEm(i, codigo).toString(), q->valorEm(i, id));
                // Item i was just added to an empty combo, so its index matches row i.
                m_combo->setItemData(i, q->valorEm(i, descricao), PapelDescricao);
            }
        }
        m_combo->setCurrentIndex(-1);
    }
    edVALOR->setText(valor);
    if (!nova) {
        const QSignalBlocker bloqueio(m_combo);
        // A key that is no longer in the table gives findData -1, which leaves the combo without a
        // choice.
        m_combo->setCurrentIndex(m_combo->findData(chave));
        edVALOR->setFocus();
    } else {
        m_combo->setFocus();
    }
    mostrarDescricao();
}

QVariant DialogoComposicao::chaveEscolhida(unsigned semEscolha) const
{
    const int i = m_combo->currentIndex();
    const QVariant chave = i >= 0 ? m_combo->itemData(i) : QVariant();
    if (chave.isNull())
        MostrarMensagem(false, semEscolha);
    return chave;
}

QString DialogoComposicao::codigoEscolhido() const
{
    return m_combo->currentIndex() >= 0 ? m_combo->currentText() : QString();
}

QString DialogoComposicao::descricaoEscolhida() const
{
    const int i = m_combo->currentIndex();
    return i >= 0 ? m_combo->itemData(i, PapelDescricao).toString() : QString();
}

QTableView *CriarGradeComposicao(QWidget *pai, QAbstractItemModel *modelo)
{
    auto *grade = new QTableView(pai);
    grade->setObjectName(QStringLiteral("gdCPR"));
    EncurtarTitulosADireita(grade);
    grade->setModel(modelo);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    return grade;
}

} // namespace bovanta
