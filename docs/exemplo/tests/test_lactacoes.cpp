// docs/exemplo/tests/test_lactacoes.cpp
// The example of the recipe "Writing an editor window": its rules on a farm
// database with the example's table, and its list and editor as a user
// works them (keys typed, the editor answered once it is up), the table read
// back after each step.
#include "docs/exemplo/lactacoes.h"
#include "docs/exemplo/tfmlactacoes.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/janelamodal.h"
#include "tests/support/testebanco.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/janelas/botoes.h"
#include "core/janelas/registrojanelas.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

// The table as the schema (or an upgrade step) would make it.
void CriarTabela(const QSqlDatabase &banco)
{
    QFile sql(QStringLiteral(BOVANTA_EXEMPLO_DIR "/lactacoes.sql"));
    ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
    for (const QString &linha : QString::fromUtf8(sql.readAll()).split(QLatin1Char('\n'))) {
        if (!linha.isEmpty() && !linha.startsWith(QLatin1String("--")))
            executarSql(banco, linha.chopped(1));   // without its ";"
    }
}

class Lactacoes : public teste::TesteBanco
{
protected:
    void preparar() override
    {
        CriarTabela(bd.banco());
        Pais = QStringLiteral("br");
        pastaAnterior = PastaPrograma;
        PastaPrograma = bd.pasta();
        qrLAC = NovaConsultaLactacoes(bd.nomeConexao(), &dono);
        RegistrarJanelasLactacoes(qrLAC);
    }
    void TearDown() override
    {
        for (const char *classe : {"TfmLACTACOES", "TfmCADLACTACAO"})
            RegistroJanelas::global().remover(QLatin1String(classe));
        PastaPrograma = pastaAnterior;
    }
    QStringList linhas()
    {
        QStringList l;
        QSqlQuery q(bd.banco());
        q.exec(QStringLiteral("SELECT CODIGO, DESCRICAO FROM LACTACOES ORDER BY CODIGO"));
        while (q.next())
            l << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        return l;
    }
    static void digitar(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus();
        campo->selectAll();
        QTest::keyClick(campo, Qt::Key_Backspace);
        QTest::keyClicks(campo, texto);
    }

    QObject dono;
    Consulta *qrLAC = nullptr;
    GravadorMensagens mensagens;
    QString pastaAnterior;
};

TEST_F(Lactacoes, TheSearchConditionAndTheSaveRefusal)
{
    EXPECT_EQ(CondicaoBuscaLactacao(TipoBusca::ComecaPor, 1), QStringLiteral("CODIGO STARTING WITH :P00"));
    EXPECT_EQ(CondicaoBuscaLactacao(TipoBusca::Contem, -2), QStringLiteral("DESCRICAO CONTAINING :P00"));
    ASSERT_TRUE(qrLAC->abrir());
    ASSERT_TRUE(qrLAC->inserir());
    qrLAC->definirValor(QStringLiteral("CODIGO"), QStringLiteral("  "));
    EXPECT_EQ(RecusaGravarLactacao(*qrLAC), 21u);
    qrLAC->definirValor(QStringLiteral("CODIGO"), QStringLiteral("L1"));
    EXPECT_EQ(RecusaGravarLactacao(*qrLAC), 0u);
    qrLAC->cancelar();
}

TEST_F(Lactacoes, IncludedEditedSearchedAndDeletedFromTheList)
{
    QPointer<QDialog> janela = RegistroJanelas::global().obter(QStringLiteral("TfmLACTACOES"));
    auto *lista = qobject_cast<TfmLACTACOES *>(janela.data());
    ASSERT_NE(lista, nullptr);
    lista->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lista));
    EXPECT_EQ(lista->windowTitle(), TextoIdioma(1281));

    // F1: the editor shows its two fields; without a code the save is
    // refused, then the row is typed and saved.
    for (const auto &[codigo, descricao] : {std::pair{"l1", "primeira"}, std::pair{"l2", "segunda"}}) {
        bool camposVistos = false;
        const auto editor = teste::AoAbrirJanela<TfmCADLACTACAO>([&](TfmCADLACTACAO &e) {
            EXPECT_EQ(e.windowTitle(), TextoIdioma(1281) + QStringLiteral(" - ") + TextoIdioma(190));
            camposVistos = true;
            for (QWidget *campo : std::initializer_list<QWidget *>{e.edCODIGO, e.edDESCRICAO, e.lbCODIGO, e.lbDESCRICAO})
                camposVistos = camposVistos && campo->isVisible() && campo->width() > 20
                               && e.rect().contains(campo->mapTo(&e, campo->rect().bottomRight()));
            mensagens.limpar();
            QTest::keyClick(&e, Qt::Key_F1);
            EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{21});
            digitar(e.edCODIGO, QLatin1String(codigo));
            digitar(e.edDESCRICAO, QLatin1String(descricao));
            QTest::keyClick(&e, Qt::Key_F1);
        });
        QTest::keyClick(lista, Qt::Key_F1);
        EXPECT_TRUE(camposVistos);
    }
    EXPECT_EQ(linhas(), (QStringList{"L1/PRIMEIRA", "L2/SEGUNDA"}));
    EXPECT_GT(valorUnico(bd.banco(), QStringLiteral("SELECT MIN(ID_LACTACAO) FROM LACTACOES")).toInt(), 0);
    EXPECT_EQ(lista->gdGRID->model()->rowCount(), 2);

    // F2 on the first row: cancelled, nothing changes; saved, the description.
    ASSERT_TRUE(qrLAC->localizar(QStringLiteral("CODIGO"), QStringLiteral("L1")));
    for (const Qt::Key tecla : {Qt::Key_F2, Qt::Key_F1}) {
        const auto editor = teste::AoAbrirJanela<TfmCADLACTACAO>([&](TfmCADLACTACAO &e) {
            EXPECT_EQ(e.edCODIGO->text(), QStringLiteral("L1"));
            digitar(e.edDESCRICAO, QStringLiteral("primeira lactacao"));
            QTest::keyClick(&e, tecla);
        });
        QTest::keyClick(lista, Qt::Key_F2);
        EXPECT_EQ(linhas().first(), tecla == Qt::Key_F2 ? QStringLiteral("L1/PRIMEIRA") : QStringLiteral("L1/PRIMEIRA LACTACAO"));
    }

    // The search box: codes starting with what is typed.
    QLineEdit *busca = lista->pesquisa()->texto;
    busca->setFocus();
    QTest::keyClicks(busca, QStringLiteral("L2"));
    QTest::keyClick(busca, Qt::Key_Return);
    ASSERT_EQ(lista->gdGRID->model()->rowCount(), 1);
    EXPECT_EQ(qrLAC->valor(QStringLiteral("CODIGO")).toString(), QStringLiteral("L2"));

    // F3: the question, then the row goes.
    mensagens.limpar();
    mensagens.respostas = {RespostaSim};
    QTest::keyClick(lista, Qt::Key_F3);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{3});
    EXPECT_EQ(linhas(), QStringList{"L1/PRIMEIRA LACTACAO"});
    lista->close();
    delete janela;
}

// Opened from its menu (which locks the main window's buttons first) and
// closed with Ctrl+F: the main window's buttons work again.
TEST_F(Lactacoes, ClosedWithCtrlFTheMainWindowsButtonsWorkAgain)
{
    QWidget principal;
    QList<QToolButton *> botoes;
    for (const char *nome : {"btINC", "btEDT", "btEXC", "btIMP", "btFEC"}) {
        botoes << new QToolButton(&principal);
        botoes.last()->setObjectName(QLatin1String(nome));
    }
    DefinirJanelaPrincipal(&principal);
    BloquearBotoesPrincipais(true);
    QPointer<QDialog> lista = RegistroJanelas::global().obter(QStringLiteral("TfmLACTACOES"));
    ASSERT_NE(lista, nullptr);
    lista->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lista));
    QTest::keyClick(lista, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(lista.isNull() || lista->isHidden());
    for (const QToolButton *b : std::as_const(botoes))
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    DefinirJanelaPrincipal(nullptr);
    delete lista;
}

// On a farm the upgrade brings up to date the table comes after other
// changes than on the template: its key and the key's index are named the
// same all the same, so the upgrade test finds the two schemas equal.
TEST_F(Lactacoes, TheKeyIsNamedTheSameWhateverTheDatabaseMadeBefore)
{
    teste::BancoTeste atualizado;
    ASSERT_TRUE(atualizado.ok());
    executarSql(atualizado.banco(), QStringLiteral("CREATE TABLE ANTES (ID INTEGER NOT NULL PRIMARY KEY)"));
    CriarTabela(atualizado.banco());
    const QString nomes = QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) || '/' || TRIM(RDB$INDEX_NAME) "
                                         "FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = 'LACTACOES' "
                                         "AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'");
    EXPECT_EQ(valorUnico(atualizado.banco(), nomes).toString(), valorUnico(bd.banco(), nomes).toString());
}

} // namespace
