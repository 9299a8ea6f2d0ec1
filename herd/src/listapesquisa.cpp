#include "listapesquisa.h"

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
    auto *pnPES = new QWidget(this);
    pnPES->setObjectName(QStringLiteral("pnPES"));
    auto *pes = new QHBoxLayout(pnPES);
    pes->setContentsMargins(4, 2, 4, 2);
    cbPES = CriarWidget<QComboBox>(pnPES, "cbPES");
    lbORD = CriarRotulo(pnPES, "lbORD", TextoIdioma(78), cbPES);
    lbCRI = CriarWidget<QLabel>(pnPES, "lbCRI");
    edBus = CriarEdit(pnPES, "edBus", 100);
    TornarMaiusculo(edBus);
    lbCRI->setBuddy(edBus);
    dtDATA1 = CriarWidget<QDateEdit>(pnPES, "dtDATA1", QDate::currentDate());
    dtDATA2 = CriarWidget<QDateEdit>(pnPES, "dtDATA2", QDate::currentDate());
    for (QDateEdit *d : {dtDATA1, dtDATA2}) {
        d->setDisplayFormat(FormatoDataQt());
        d->setCalendarPopup(true);
    }
    lbDATA = CriarRotulo(pnPES, "lbDATA", TextoIdioma(264), dtDATA2);
    rbOPC1 = CriarWidget<QRadioButton>(pnPES, "rbOPC1", TextoIdioma(87));
    rbOPC2 = CriarWidget<QRadioButton>(pnPES, "rbOPC2", TextoIdioma(88));
    rbOPC1->setChecked(true);
    btBUS = CriarBotao(pnPES, "btBUS", TextoIdioma(99));
    for (QWidget *w : std::initializer_list<QWidget *>{lbORD, cbPES, lbCRI, edBus, dtDATA1, lbDATA, dtDATA2, rbOPC1,
                                                       rbOPC2, btBUS})
        pes->addWidget(w);
    pes->addStretch(1);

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

    connect(cbPES, &QComboBox::activated, this, &ListaPesquisa::mudarOrdenacao);
    connect(edBus, &QLineEdit::returnPressed, this, [this] { pesquisar(); });
    connect(btBUS, &QPushButton::clicked, this, [this] { pesquisar(); });
    for (QRadioButton *r : {rbOPC1, rbOPC2}) {
        connect(r, &QRadioButton::clicked, this, [this] {
            atualizarCriterio();
            edBus->setFocus();
        });
    }
}

QPushButton *ListaPesquisa::botao(const char *nome, const QString &texto, const QString &dica)
{
    QPushButton *b = CriarBotao(pnFUN, nome, texto, dica);
    b->setProperty(PropriedadeTag, 1);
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
    for (QWidget *w : std::initializer_list<QWidget *>{dtDATA1, lbDATA, dtDATA2})
        w->setVisible(data);
    for (QWidget *w : std::initializer_list<QWidget *>{edBus, rbOPC1, rbOPC2})
        w->setVisible(!data);
    atualizarCriterio();
    if (data) {
        dtDATA2->setDate(QDate::currentDate());
        dtDATA1->setFocus();
    } else {
        edBus->clear();
        edBus->setFocus();
        pesquisar();
    }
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
        (dtDATA1->isVisible() ? static_cast<QWidget *>(dtDATA1) : edBus)->setFocus();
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
