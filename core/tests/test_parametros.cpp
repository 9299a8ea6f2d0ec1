/*
 * Exercises the parameters window, whose save writes the FAZENDAS row, entries of
 * configuracoes.ini, global settings and the tag captions in TAREFAS. The tests also cover cancel,
 * a bad number that blocks every write, padding of management numbers, a weight unit change that
 * converts weights through a separate conversion window, and a restart. The fixture resets the
 * globals and the farm row before each test. It opens windows that survive closing and that count
 * requests to end the program instead of ending it.
 */
#include "tests/support/testebanco.h"
#include "core/dados/errobd.h"
#include "core/tests/mensagens_registro.h"
#include "core/base/arquivoini.h"
#include "core/base/configuracoes.h"
#include "core/base/conversoes.h"
#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/tfmatualizapesagens.h"
#include "core/janelas/tfmparametros.h"
#include "core/regras/controlelista.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

class Parametros : public TesteBanco
{
protected:
    // Globals are reset because earlier tests may have changed them. The farm starts in kilograms
    // with a slaughter weight of 450 and the label Brinco. Weighing 801 of 100 is the one the unit
    // test expects to be converted.
    void preparar() override
    {
        CarregarConfiguracoes(bd.pasta());
        Pais = QStringLiteral("br");
        MinimoManejo = 0;
        CopiarTagInicio = 1;
        CopiarTagLimite = 15;
        UnidadePeso.clear();
        executarSql(bd.banco(), "UPDATE FAZENDAS SET TIPO_PESO = 'K', PESO_ABATE = 450, LABEL_BRINCO = 'Brinco'");
        executarSql(bd.banco(), "INSERT INTO PESAGENS (ID_PESAGENS, PESO) VALUES (801, 100)");
    }

    std::unique_ptr<TfmPARAMETROS> abrir()
    {
        auto janela = std::make_unique<TfmPARAMETROS>(&dm);
        janela->setAttribute(Qt::WA_DeleteOnClose, false);
        // A save that would end the program only raises encerramentos, which the tests check to
        // see whether that path was taken.
        janela->encerrarPrograma = [this] { ++encerramentos; };
        janela->show();
        return janela;
    }

    QString texto(const QString &sql) { return valorUnico(bd.banco(), sql).toString(); }
    ArquivoIni ini() { return ArquivoIni(bd.pasta() + "configuracoes.ini"); }

    // Presses OK on the conversion window as soon as it has finished.
    void confirmarConversaoQuandoPronta()
    {
        // The timer is parented to qApp and polls every 10 ms from the event loop. It must be
        // started before gravar, which runs the conversion window.
        auto *relogio = new QTimer(qApp);
        // Shared so that each call of the copied lambda advances one tick count. After 3000 ticks,
        // about 30 seconds, the timer deletes itself without clicking.
        auto voltas = std::make_shared<int>(0);
        QObject::connect(relogio, &QTimer::timeout, relogio, [relogio, voltas] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *c = qobject_cast<TfmATUALIZA_PESAGENS *>(w);
                // OK becomes enabled only once the conversion has finished, so a visible window
                // with OK disabled is left alone.
                if (c && c->isVisible() && c->btOK->isEnabled()) {
                    c->btOK->click();
                    relogio->deleteLater();
                    return;
                }
            }
            if (++*voltas > 3000)
                relogio->deleteLater();
        });
        relogio->start(10);
    }

    TdmBovanta dm{bd.nomeConexao()};
    int encerramentos = 0;
};

} // namespace

// An empty label falls back to the country's default, "Manejo/Brinco" or "Manejo/Caravana".
// TAREFAS is written in DESCRICAO for br and in ES_CAPTION for co. Tasks 13, 10 and 9 get the
// label, then the label with a mother or father word, so co gives "Manejo/Caravana Madre" for task
// 10.
TEST_F(Parametros, SaveStoresTheRowTheSettingsAndTheTaskCaptions)
{
    struct Caso
    {
        const char *pais, *rotulo;
        const char *esperado, *coluna, *mae, *pai;
    } casos[] = {
        {"br", "", "Manejo/Brinco", "DESCRICAO", " Mãe", " Pai"},
        {"co", "", "Manejo/Caravana", "ES_CAPTION", " Madre", " Padre"},
        {"br", "Chip", "Chip", "DESCRICAO", " Mãe", " Pai"},
    };
    for (const Caso &c : casos) {
        teste::Gravadores g;
        // The country is written before opening; the assert below shows the window picked it up.
        ini().writeString("idioma", "pais", QString::fromLatin1(c.pais));
        auto janela = abrir();
        ASSERT_EQ(Pais, QString::fromLatin1(c.pais));
        janela->edLABEL_BRINCO->setText(QString::fromUtf8(c.rotulo));
        janela->edDIAS_SECAGEM->setText(QStringLiteral("60"));
        // The decimal comma is accepted and stored as 52.5.
        janela->edRENDIMENTO_CARCACA->setText(QStringLiteral("52,5"));
        janela->rbESPANHOL->setChecked(Pais == QLatin1String("co"));
        janela->rbPORTUGUES->setChecked(Pais != QLatin1String("co"));
        janela->seINICIO->setValue(4);
        janela->seLIMITE->setValue(12);
        janela->checkIncInterno->setChecked(false);
        ASSERT_TRUE(janela->gravar()) << c.pais << c.rotulo;
        EXPECT_EQ(janela->result(), QDialog::Accepted);

        const QString rotulo = QString::fromUtf8(c.esperado);
        EXPECT_EQ(texto("SELECT LABEL_BRINCO FROM FAZENDAS"), rotulo);
        EXPECT_EQ(texto("SELECT DIAS_SECAGEM FROM FAZENDAS"), "60");
        EXPECT_DOUBLE_EQ(valorUnico(bd.banco(), "SELECT RENDIMENTO_CARCACA FROM FAZENDAS").toDouble(), 52.5);
        const QString coluna = QString::fromLatin1(c.coluna);
        const QString tarefa = QStringLiteral("SELECT %1 FROM TAREFAS WHERE ID_TAREFA = %2").arg(coluna);
        EXPECT_EQ(texto(tarefa.arg(13)), rotulo);
        EXPECT_EQ(texto(tarefa.arg(10)), rotulo + QString::fromUtf8(c.mae));
        EXPECT_EQ(texto(tarefa.arg(9)), rotulo + QString::fromUtf8(c.pai));
        EXPECT_EQ(RotuloBrinco, rotulo);

        const ArquivoIni i = ini();
        // The ini stores 2 as the language for co and 1 otherwise, next to the country code.
        EXPECT_EQ(i.readString("idioma", "padrao"), Pais == QLatin1String("co") ? "2" : "1");
        EXPECT_EQ(i.readString("idioma", "pais"), Pais == QLatin1String("co") ? "co" : "br");
        EXPECT_EQ(i.readString("copia_tag", "ativo"), "1");
        EXPECT_EQ(i.readString("copia_tag", "inicio"), "4");
        EXPECT_EQ(i.readString("copia_tag", "limite"), "12");
        EXPECT_EQ(i.readString("copia_tag", "auto_inc"), "0");
        EXPECT_EQ(CopiarTagInicio, 4);
        EXPECT_EQ(CopiarTagLimite, 12);
        EXPECT_EQ(encerramentos, 0);
    }
}

// Cancel drops the typed label and leaves the row out of editing, but the tag length of 4 is
// already in the ini.
TEST_F(Parametros, CancelDropsTheRowButKeepsTheVisualTagLength)
{
    teste::Gravadores g;
    auto janela = abrir();
    janela->edLABEL_BRINCO->setText(QStringLiteral("Outro"));
    janela->tbarTBrinco->setValue(4);
    janela->cancelar();
    EXPECT_EQ(texto("SELECT LABEL_BRINCO FROM FAZENDAS"), "Brinco");
    EXPECT_EQ(ini().readString("mascaras", "tbrinco"), "4");
    EXPECT_FALSE(dm.qrCON->editando());
}

TEST_F(Parametros, AHalfTypedNumberIsNamedBeforeAnythingIsWritten)
{
    teste::Gravadores g;
    auto janela = abrir();
    // The edits show the stored row.
    EXPECT_EQ(janela->edLABEL_BRINCO->text(), "Brinco");
    EXPECT_EQ(TextoParaReal(janela->edPESO_ABATE->text()), 450);
    janela->seINICIO->setValue(4);
    janela->edLABEL_BRINCO->setText(QStringLiteral("Outro"));
    // A lone comma is not a number. The save stops with message 972 before writing the row or the
    // ini, and leaves the row in editing so the same window can save once the value is fixed.
    janela->edVALOR_ARROBA->setText(QStringLiteral(","));
    EXPECT_FALSE(janela->gravar());
    // The number check names the field in its message.
    EXPECT_EQ(g.mensagens.numeros(), std::vector<unsigned>{972});
    EXPECT_TRUE(dm.qrCON->editando());
    EXPECT_EQ(texto("SELECT LABEL_BRINCO FROM FAZENDAS"), "Brinco");
    EXPECT_NE(ini().readString("copia_tag", "inicio"), "4");

    // Corrected, the same window saves.
    janela->edVALOR_ARROBA->setText(QStringLiteral("12,5"));
    ASSERT_TRUE(janela->gravar());
    EXPECT_EQ(texto("SELECT LABEL_BRINCO FROM FAZENDAS"), "Outro");
    EXPECT_DOUBLE_EQ(valorUnico(bd.banco(), "SELECT VALOR_ARROBA FROM FAZENDAS").toDouble(), 12.5);
}

// The stored number "7" is padded to the new length of 5, giving "00007", only when the one
// question is answered yes. Either way the length 5 reaches both the ini and MinimoManejo.
TEST_F(Parametros, ManagementNumberLengthAsksBeforePadding)
{
    struct Caso
    {
        bool sim;
        const char *esperado;
    } casos[] = {{false, "7"}, {true, "00007"}};
    for (const Caso &c : casos) {
        // Each case starts from the single animal, so the first case's answer cannot change the
        // second's starting value.
        executarSql(bd.banco(), "DELETE FROM ANIMAIS");
        executarSql(bd.banco(), "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME) VALUES (5, 'A5', '7')");
        MinimoManejo = 0;
        ini().writeInteger("copia_tag", "min_manejo", 0);
        teste::Gravadores g;
        g.desktop->respostasPergunta = {c.sim};
        auto janela = abrir();
        janela->tbarCompletar->setValue(5);
        ASSERT_TRUE(janela->gravar());
        EXPECT_EQ(g.desktop->perguntas.size(), 1);
        EXPECT_EQ(texto("SELECT NOME FROM ANIMAIS WHERE ID_ANIMAL = 5"), c.esperado);
        EXPECT_EQ(ini().readString("copia_tag", "min_manejo"), "5");
        EXPECT_EQ(MinimoManejo, 5);
    }
}

// The first save fails partway through the conversion and must undo everything: unit, slaughter
// weight and weighing 801. The error is reported as message 227 plus MensagemErroBanco, with no
// engine text. After weighing 802 is removed, the second save converts: 500 typed becomes
// 1102.3113 and 100 becomes 220.4623, both a factor of 2.2046226. Converting twice would give 801
// about 486.
TEST_F(Parametros, AFailedUnitChangeLeavesEverythingAndASecondTryConvertsOnce)
{
    teste::Gravadores g;
    // This weighing cannot be held in pounds: the conversion fails halfway.
    executarSql(bd.banco(), "INSERT INTO PESAGENS (ID_PESAGENS, PESO) VALUES (802, 500000000000000)");
    auto janela = abrir();
    EXPECT_EQ(UnidadePeso, "K");
    janela->rbLB->setChecked(true);
    janela->edPESO_ABATE->setText(QStringLiteral("500"));
    confirmarConversaoQuandoPronta();
    EXPECT_FALSE(janela->gravar());
    // The database's error in the program's words, not the engine's.
    EXPECT_EQ(g.mensagens.numeros(), (std::vector<unsigned>{227, MensagemErroBanco}));
    EXPECT_TRUE(g.mensagens.textos.empty());
    EXPECT_EQ(texto("SELECT TIPO_PESO FROM FAZENDAS"), "K");
    EXPECT_DOUBLE_EQ(valorUnico(bd.banco(), "SELECT PESO_ABATE FROM FAZENDAS").toDouble(), 450);
    EXPECT_DOUBLE_EQ(valorUnico(bd.banco(), "SELECT PESO FROM PESAGENS WHERE ID_PESAGENS = 801").toDouble(), 100);
    EXPECT_EQ(UnidadePeso, "K");
    EXPECT_EQ(encerramentos, 0);
    EXPECT_TRUE(dm.qrCON->editando());
    EXPECT_TRUE(janela->btGRA->isEnabled());

    executarSql(bd.banco(), "DELETE FROM PESAGENS WHERE ID_PESAGENS = 802");
    confirmarConversaoQuandoPronta();
    ASSERT_TRUE(janela->gravar());
    EXPECT_EQ(texto("SELECT TIPO_PESO FROM FAZENDAS"), "L");
    // The slaughter weight typed in kilograms is stored in pounds.
    EXPECT_NEAR(valorUnico(bd.banco(), "SELECT PESO_ABATE FROM FAZENDAS").toDouble(), 1102.3113, 1e-9);
    EXPECT_NEAR(valorUnico(bd.banco(), "SELECT PESO FROM PESAGENS WHERE ID_PESAGENS = 801").toDouble(), 220.4623, 1e-9);
    EXPECT_EQ(UnidadePeso, "L");
    // Only the successful unit change asks to end the program.
    EXPECT_EQ(encerramentos, 1);
}

TEST_F(Parametros, RestartStartsThisProgramAgainAfterSaving)
{
    teste::Gravadores g;
    auto janela = abrir();
    QString programa;
    QStringList argumentos;
    // Replaced so that no process is started; the test only records what would be run.
    janela->iniciarPrograma = [&](const QString &p, const QStringList &a, const QString &) {
        programa = p;
        argumentos = a;
        return true;
    };
    janela->edLABEL_BRINCO->setText(QStringLiteral("Brinco novo"));
    janela->reiniciar();
    EXPECT_EQ(texto("SELECT LABEL_BRINCO FROM FAZENDAS"), "Brinco novo");
    // The restart saves first, then runs the same executable with the same arguments minus the
    // program name, then asks to end once.
    EXPECT_EQ(programa, QCoreApplication::applicationFilePath());
    EXPECT_EQ(argumentos, QCoreApplication::arguments().mid(1));
    EXPECT_EQ(encerramentos, 1);
}

TEST_F(Parametros, TheAnimalListFollowsANewTagLabel)
{
    ListaAnimaisControle lista(&dm);
    lista.definirOrdenacoes();
    ASSERT_TRUE(lista.abrir());
    // Ordering -2 is chosen before the label changes, so the test can show it is still selected
    // afterwards.
    ASSERT_TRUE(lista.consulta()->selecionarOrdenacao(-2));
    ASSERT_TRUE(lista.aplicarRotuloBrinco(QStringLiteral("Caravana")));
    EXPECT_EQ(RotuloBrinco, "Caravana");
    // The second ordering name and the title of the NOME column both follow the new label, and the
    // query stays open.
    EXPECT_EQ(lista.consulta()->nomesOrdenacoes().at(1), "Caravana");
    EXPECT_EQ(lista.consulta()->titulo("NOME"), "Caravana");
    EXPECT_EQ(lista.consulta()->ordenacao(), -2);
    EXPECT_TRUE(lista.consulta()->ativa());
}
