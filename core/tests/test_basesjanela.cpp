// The two window bases every list and editor sits on: the list's keys click
// only their enabled, shown buttons, its combo follows the data set's
// orderings, its search hands over the text and its kind; the editor's
// picker sequence switches its buttons off while the list is open and
// gives back the key chosen, and Esc cancels as F2 does.
#include "tests/support/bancoteste.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/janelas/editorregistro.h"
#include "core/janelas/listaregistros.h"
#include "core/janelas/registrojanelas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Adds two function-key buttons whose actions only count clicks, and records each search as
// text/kind/ordering so that a test can read what the base list passed to aplicarBusca.
class ListaTeste : public ListaRegistros
{
public:
    explicit ListaTeste(Consulta *dados)
        : ListaRegistros(dados, nullptr, {.pesquisa = {.comPeriodo = false}, .configuracoes = OpcoesLista::Configuracoes::Nenhuma})
    {
        btINC = botaoFuncao("btINC", u"F1 - Incluir"_qs, QString(), Qt::Key_F1, [this] { ++inclusoes; });
        btEXC = botaoFuncao("btEXC", u"F3 - Excluir"_qs, QString(), Qt::Key_F3, [this] { ++exclusoes; });
    }
    void aplicarBusca(const QString &texto, TipoBusca tipo, int ordenacao, const QDate &, const QDate &) override
    {
        buscas << u"%1/%2/%3"_qs.arg(texto).arg(tipo == TipoBusca::Contem ? u"contem"_qs : u"comeca"_qs).arg(ordenacao);
    }

    QPushButton *btINC, *btEXC;
    int inclusoes = 0, exclusoes = 0;
    QStringList buscas;
};

class BasesJanela : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
        executarSql(banco.banco(), u"insert into LOTES (ID_LOTE, CODIGO, DESCRICAO) values (1, 'A', 'LOTE A')"_qs);
        lotes.definirSQL({u"SELECT ID_LOTE, CODIGO, DESCRICAO FROM LOTES"_qs, u"WHERE 1 = 1"_qs});
        lotes.definirOrdenacoes({u"Código=CODIGO;CODIGO DESC"_qs, u"Descrição=DESCRICAO;DESCRICAO DESC"_qs});
        // Orderings are numbered from 1 and the combo from 0, so ordering 1 chosen here is combo
        // index 0 and ordering 2 is index 1.
        lotes.selecionarOrdenacao(1);
        ASSERT_TRUE(lotes.abrir());
    }

    BancoTeste banco;
    Consulta lotes{banco.nomeConexao()};
};

TEST_F(BasesJanela, ListKeysClickOnlyEnabledShownButtonsAndCtrlFCloses)
{
    ListaTeste lista(&lotes);
    lista.show();
    QTest::keyClick(&lista, Qt::Key_F1);
    lista.btEXC->setEnabled(false);
    // F3 with btEXC disabled and F1 with btINC hidden must not click; only the first F1 counts.
    QTest::keyClick(&lista, Qt::Key_F3);
    lista.btINC->hide();
    QTest::keyClick(&lista, Qt::Key_F1);
    EXPECT_EQ(lista.inclusoes, 1);
    EXPECT_EQ(lista.exclusoes, 0);
    QTest::keyClick(&lista, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(lista.isVisible());
    EXPECT_EQ(lista.result(), QDialog::Rejected);
}

TEST_F(BasesJanela, ListComboFollowsTheOrderingAndTheSearchGetsTextAndKind)
{
    ListaTeste lista(&lotes);
    lista.show();
    ASSERT_EQ(lista.cbPES->count(), 2);
    EXPECT_EQ(lista.cbPES->currentIndex(), 0);
    // Changing the data set's ordering after the list is shown moves the combo as well.
    lotes.selecionarOrdenacao(2);
    EXPECT_EQ(lista.cbPES->currentIndex(), 1);

    QLineEdit *texto = lista.pesquisa()->texto;
    QTest::mouseClick(lista.pesquisa()->contem, Qt::LeftButton);
    QTest::keyClicks(texto, u"lot"_qs);
    QTest::keyClick(texto, Qt::Key_Return);
    // The lowercase text typed reaches aplicarBusca uppercased, together with the contains kind
    // chosen by the radio button and the current ordering 2.
    EXPECT_EQ(lista.buscas, QStringList{u"LOT/contem/2"_qs});
}

// A list of another library, as the registry gives it: it sees the Tag and
// the editor's buttons off, and picks key 7 (or closes without a choice).
class ListaEscolha : public QDialog
{
public:
    // Reads the editor's save button through a pointer to the editor's member, and only in
    // showEvent, so what it records is the button's state while the picker is open.
    ListaEscolha(QPushButton *const *gravar, bool escolhe, QWidget *pai) : QDialog(pai), m_gravar(gravar), m_escolhe(escolhe) {}
    void showEvent(QShowEvent *e) override
    {
        QDialog::showEvent(e);
        etiqueta = property("Tag").toInt();
        gravarLigado = (*m_gravar)->isEnabled();
        // The zero-delay timer defers accept or reject until control is back in the event loop,
        // not inside showEvent.
        QTimer::singleShot(0, this, [this] {
            if (m_escolhe) {
                RetornoDialogo = 7;
                accept();
            } else {
                reject();
            }
        });
    }
    // Static, so the test can read them after the dialog made by the registry is gone.
    static inline int etiqueta = -1;
    static inline bool gravarLigado = true;

private:
    QPushButton *const *m_gravar;
    bool m_escolhe;
};

class EditorTeste : public EditorRegistro
{
public:
    EditorTeste()
    {
        const Paineis p = montarPaineis();
        btGRA = p.btGRA;
        btCAN = p.btCAN;
    }
    bool gravar() override
    {
        ++gravacoes;
        return false;
    }
    void cancelar() override
    {
        ++cancelamentos;
        // fechar with Cancelada hides the editor, which the Esc check relies on.
        fechar(0, Cancelada);
    }
    QVariant escolher(const QString &classe, int tag) { return escolherNaLista(classe, tag); }

    QPushButton *btGRA, *btCAN;
    int gravacoes = 0, cancelamentos = 0;
};

TEST_F(BasesJanela, EditorPickerSequenceAndItsKeys)
{
    EditorTeste editor;
    editor.show();
    QPushButton *const *gravar = &editor.btGRA;
    // Both pickers are registered under class names the editor asks for; TfmNinguem is not
    // registered, so that lookup gives a null result.
    RegistroJanelas::global().registrar(u"TfmListaEscolhaSim"_qs, [gravar](QWidget *p) { return new ListaEscolha(gravar, true, p); });
    RegistroJanelas::global().registrar(u"TfmListaEscolhaNao"_qs, [gravar](QWidget *p) { return new ListaEscolha(gravar, false, p); });

    EXPECT_EQ(editor.escolher(u"TfmListaEscolhaSim"_qs, 3), QVariant(7));
    EXPECT_EQ(ListaEscolha::etiqueta, 3);
    EXPECT_FALSE(ListaEscolha::gravarLigado);
    // The picker saw btGRA off, and both editor buttons are on again once it has closed.
    EXPECT_TRUE(editor.btGRA->isEnabled());
    EXPECT_TRUE(editor.btCAN->isEnabled());
    EXPECT_TRUE(editor.escolher(u"TfmListaEscolhaNao"_qs, 1).isNull());
    // After the rejected pick RetornoDialogo is 0, although the first pick set it to 7.
    EXPECT_EQ(RetornoDialogo, 0);
    EXPECT_TRUE(editor.escolher(u"TfmNinguem"_qs, 1).isNull());

    QTest::keyClick(&editor, Qt::Key_F1);
    editor.btGRA->setEnabled(false);
    // F1 is the save key; the second press, with btGRA disabled, does not call gravar.
    QTest::keyClick(&editor, Qt::Key_F1);
    EXPECT_EQ(editor.gravacoes, 1);
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_EQ(editor.cancelamentos, 1);
    EXPECT_FALSE(editor.isVisible());
}

} // namespace
