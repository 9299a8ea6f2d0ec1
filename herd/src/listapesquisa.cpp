#include "listapesquisa.h"

#include "painelpesquisa.h"

#include "auxiliarjanelas.h"
#include "base/conversoes.h"
#include "base/textos.h"
#include "base/variaveis.h"
#include "dados/consulta.h"
#include "dados/errobd.h"
#include "dados/modeloconsulta.h"
#include "janelas/rotinasjanela.h"
#include "janelas/teclas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace bovanta {

ListaPesquisa::ListaPesquisa(Consulta *lista, QWidget *pai)
    : QDialog(pai), m_lista(lista)
{
    const NomesPainelPesquisa nomes{"lbORD", "lbCRI", "edBus", "dtDATA1", "lbDATA", "dtDATA2", "rbOPC1", "rbOPC2", "btBUS"};
    m_pesquisa = new PainelPesquisa(this, nomes, {.tamanhoTexto = 100});
    auto *pnPES = m_pesquisa;
    cbPES = pnPES->ordem;
    lbORD = pnPES->rotuloOrdem;
    lbCRI = pnPES->criterio;
    edBus = pnPES->texto;
    dtDATA1 = pnPES->inicio;
    lbDATA = pnPES->ate;
    dtDATA2 = pnPES->fim;
    rbOPC1 = pnPES->comeca;
    rbOPC2 = pnPES->contem;
    btBUS = pnPES->buscar;

    gdGRID = CriarGrade(this, "gdGRID", lista);
    m_modelo = qobject_cast<ModeloConsulta *>(gdGRID->model());

    pnFUN = new QWidget(this);
    pnFUN->setObjectName(QStringLiteral("pnFUN"));
    Colorir(pnFUN, CorFuncoes);
    m_botoes = new QHBoxLayout(pnFUN);

    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);
    coluna->addWidget(pnPES);
    coluna->addWidget(gdGRID, 1);
    coluna->addWidget(pnFUN);

    connect(pnPES, &PainelPesquisa::ordenacaoEscolhida, this, &ListaPesquisa::mudarOrdenacao);
    connect(pnPES, &PainelPesquisa::pesquisaPedida, this, [this] { pesquisar(); });
    connect(pnPES, &PainelPesquisa::opcaoMudou, this, &ListaPesquisa::atualizarCriterio);
}

QPushButton *ListaPesquisa::botao(const char *nome, const QString &texto, const QString &dica)
{
    QPushButton *b = CriarBotaoFuncao(pnFUN, nome, texto, dica);
    m_botoes->addWidget(b);
    return b;
}

bool ListaPesquisa::porData() const
{
    return qAbs(m_lista->ordenacao()) - 1 == indiceOrdenacaoData();
}

void ListaPesquisa::atualizarCriterio()
{
    if (porData())
        lbCRI->setText(TextoIdioma(415) + u':');
    else
        lbCRI->setText(TextoIdioma(254) + u' ' + TextoIdioma(rbOPC1->isChecked() ? 255 : 256));
}

void ListaPesquisa::mudarOrdenacao(int indice)
{
    if (indice < 0)
        return;
    if (indice + 1 != qAbs(m_lista->ordenacao()))
        m_lista->selecionarOrdenacao(indice + 1);
    cbPES->setCurrentIndex(indice);
    const bool data = porData();
    atualizarCriterio();
    m_pesquisa->mostrarPeriodo(data);
    if (!data)
        pesquisar();
}

void ListaPesquisa::reabrir()
{
    cbPES->setCurrentIndex(qAbs(m_lista->ordenacao()) - 1);
    if (!m_lista->abrir())
        TratarErroBD(m_lista->ultimoErro());
}

bool ListaPesquisa::teclaLista(QKeyEvent *e, const QList<std::pair<int, QPushButton *>> &teclas)
{
    const int t = e->key();
    if (t == Qt::Key_F && SomenteCtrl(e->modifiers())) {
        reject();
        return true;
    }
    if (t == Qt::Key_Control) {
        m_pesquisa->focar();
        return false;
    }
    if ((t == Qt::Key_Return || t == Qt::Key_Enter) && dtDATA1->hasFocus()) {
        pesquisarDia();
        return true;
    }
    if (!SemModificador(e->modifiers()))
        return false;
    for (const auto &[k, b] : teclas) {
        if (k == t) {
            if (b->isEnabled())
                b->click();
            return true;
        }
    }
    return false;
}

} // namespace bovanta
