// The report filter window as a user works it: the animal report of one
// group's females previewed and saved as PDF, and the animals of a group
// moved to another in one batch that the movements list then shows; the
// internal-number range and the number boxes typed key by key, refusals
// that give the buttons back; the report style kept from one filter window
// to the next; the write-offs' selection, which offers no operation.
#include "reports/tests/bancorelatorios.h"
#include "tests/support/digitacao.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/janelasteste.h"
#include "tests/support/janelamodal.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "reports/impressao/visualizacao.h"
#include "reports/filtro/dialogosopcoes.h"
#include "reports/filtro/tfmlstani.h"
#include "reports/impressao/andamento.h"
#include "reports/impressao/renderizador.h"
#include "core/base/arquivoini.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/registrojanelas.h"
#include "herd/tfmmanejo.h"
#include "herd/tfmmovimentacoes.h"
#include "repro/tfmmoveventossanitarios.h"
#include "core/base/textos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::valorUnico;

namespace {

// While it lives the wait window of a report shows at once.
class EsperaAMostra
{
public:
    EsperaAMostra() { AndamentoRelatorio::definirTempos(0, 0, &m_mostrar, &m_intervalo); }
    ~EsperaAMostra() { AndamentoRelatorio::definirTempos(m_mostrar, m_intervalo); }
    EsperaAMostra(const EsperaAMostra &) = delete;
    EsperaAMostra &operator=(const EsperaAMostra &) = delete;

private:
    int m_mostrar = 0, m_intervalo = 0;
};

// The report-style question answered "summary".
std::optional<int> Resumido(int)
{
    return 2;
}

class JanelaFiltro : public teste::TesteRelatoriosModulo
{
protected:
    void preparar() override
    {
        CodigoFazenda = QStringLiteral("TAG");
        const char *linhas[] = {
            "INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (11, 'L1', 'UM')",
            "INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (12, 'L2', 'DOIS')",
            "INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (13, 'L3', 'TRES')",
            "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_LOTE, FG_ID_FAZENDA, FG_ID_CATEGORIA)"
            " VALUES (1, 'BR001', '0001', 'F', 12, 1, 6)",
            "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_LOTE, FG_ID_FAZENDA, FG_ID_CATEGORIA)"
            " VALUES (2, 'BR002', '0002', 'M', 12, 1, 8)",
            "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_LOTE, FG_ID_FAZENDA, FG_ID_CATEGORIA)"
            " VALUES (3, 'BR003', '0003', 'F', 12, 1, 6)",
            "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_LOTE, FG_ID_FAZENDA, FG_ID_CATEGORIA)"
            " VALUES (4, 'BR004', '0004', 'F', 11, 1, 6)",
        };
        for (const char *l : linhas)
            executar(l);
    }

    // A new filter window of the report kind, shown; `estilo` answers the
    // report-style question (none: the real dialog asks).
    TfmLSTANI *abrir(const char *tipo, std::function<std::optional<int>(int)> estilo = {})
    {
        TipoListagem = QLatin1String(tipo);
        auto *j = new TfmLSTANI(bd.nomeConexao());
        if (estilo)
            j->perguntas.tipoRelatorio = std::move(estilo);
        j->show();
        return j;
    }
    // A weighing of the animal on the day (an SQL date expression), entered by hand.
    void pesagem(int id, int animal, const char *dia, const char *peso)
    {
        executar(QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO, TIPO_LANCAMENTO)"
                                " VALUES (%1, %2, %3, %4, 'M')")
                     .arg(id)
                     .arg(animal)
                     .arg(QLatin1String(dia), QLatin1String(peso)));
    }

    // The group range on one code, typed into both combos; only females.
    void filtrarGrupoEFemeas(TfmLSTANI &j, const char *lote)
    {
        for (QComboBox *c : {j.lot.cb1, j.lot.cb2}) {
            c->setFocus();
            teste::DigitarNaLista(c, QLatin1String(lote));
        }
        QTest::mouseClick(j.ckMACHO, Qt::LeftButton, {}, QPoint(5, j.ckMACHO->height() / 2));
    }

    GravadorMensagens mensagens;
    JanelasDoTeste janelas; // gone before the database
};

TEST_F(JanelaFiltro, FemalesOfAGroupPreviewedAndSavedAsPdf)
{
    GravadorVisualizacoes previas;
    auto *j = abrir("ANIMAIS", Resumido);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
    // The box starts as the settings file last kept it (another test may have
    // cleared it): the user ticks it for management numbers.
    if (!j->ckMAN->isChecked())
        QTest::mouseClick(j->ckMAN, Qt::LeftButton, {}, QPoint(5, j->ckMAN->height() / 2));
    ASSERT_TRUE(j->ckMAN->isChecked());
    filtrarGrupoEFemeas(*j, "L2");
    ASSERT_EQ(j->lot.cb1->currentText(), QStringLiteral("L2"));
    ASSERT_FALSE(j->ckMACHO->isChecked());
    QTest::keyClick(j, Qt::Key_F1);
    ASSERT_EQ(previas.modelos.size(), 1u);
    EXPECT_EQ(TextosDe(previas.modelos[0], TipoFaixa::Detalhe, QStringLiteral("lbNOME")),
              (QStringList{"0001", "0003"}));
    EXPECT_TRUE(j->btIMP->isEnabled());
    EXPECT_TRUE(j->isVisible());   // another report may follow

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("animais.pdf"));
    ASSERT_TRUE(GravarPDF(previas.modelos[0], pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // Nothing in the range: message 63, the buttons back.
    j->ckMACHO->setChecked(true);
    j->ckFEMEA->setChecked(false);
    j->lot.cb1->setCurrentIndex(j->lot.cb1->findText(QStringLiteral("L1")));
    j->lot.cb2->setCurrentIndex(j->lot.cb2->findText(QStringLiteral("L1")));
    QTest::keyClick(j, Qt::Key_F1);
    ASSERT_EQ(mensagens.chamadas.size(), 1u);
    EXPECT_EQ(mensagens.chamadas[0].numero, 63u);
    EXPECT_TRUE(j->btIMP->isEnabled());
    EXPECT_TRUE(j->btCAN->isEnabled());
    EXPECT_EQ(previas.modelos.size(), 1u);
    QTest::keyClick(j, Qt::Key_F2);   // frees itself
}

TEST_F(JanelaFiltro, WeighingsOfAGroupPreviewedAndSavedAsPdf)
{
    pesagem(1, 1, "CURRENT_DATE - 30", "300");
    pesagem(2, 1, "CURRENT_DATE", "330");
    pesagem(3, 3, "CURRENT_DATE", "600");
    GravadorVisualizacoes previas;
    QList<int> legendas;
    auto *j = abrir("PESAGENS", [&legendas](int legenda) {
        legendas << legenda;
        return std::optional<int>(1);
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
    // The weighing report always filters by weight: the box is ticked and locked.
    EXPECT_TRUE(j->ckPESO->isChecked());
    EXPECT_FALSE(j->ckPESO->isEnabled());
    EXPECT_TRUE(j->btIMP->isEnabled());
    filtrarGrupoEFemeas(*j, "L2");
    j->edPES2->selectAll();
    QTest::keyClicks(j->edPES2, QStringLiteral("500"));
    QTest::keyClick(j, Qt::Key_F1);
    EXPECT_EQ(legendas, QList<int>{310});
    ASSERT_EQ(previas.modelos.size(), 1u);
    const ModeloPaginas &m = previas.modelos[0];
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbPESO")), (QStringList{"300,00", "330,00", ""}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbGPD")).value(2), QStringLiteral("1,00"));
    EXPECT_EQ(m.titulo, QStringLiteral("Relatório de Pesagens - Analítico"));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("pesagens.pdf"));
    ASSERT_TRUE(GravarPDF(m, pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    QTest::keyClick(j, Qt::Key_F2);
}

TEST_F(JanelaFiltro, RegisterWeighingAndMilkReportsCanRun)
{
    for (const char *tipo : {"PESAGENS", "PRODUCAO_LEITE", "ELITE", "NASCIMENTOS"}) {
        TipoListagem = QLatin1String(tipo);
        TfmLSTANI j(bd.nomeConexao());
        j.show();
        EXPECT_TRUE(j.btIMP->isEnabled()) << tipo;
        j.hide();
    }
}

TEST_F(JanelaFiltro, BatchGroupMoveAppearsInTheMovementsList)
{
    janelas.registrar(QStringLiteral("TfmMANEJO"), [conexao = bd.nomeConexao()](QWidget *pai) -> QDialog * {
        return new TfmMANEJO(conexao, pai);
    });
    TipoListagem = QStringLiteral("MANEJO");
    ModoOperacao = QStringLiteral("Lote");
    auto *j = new TfmLSTANI(bd.nomeConexao());
    j->ckMAN->setChecked(false);
    j->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
    filtrarGrupoEFemeas(*j, "L2");
    mensagens.respostas = {RespostaSim, RespostaOK};   // confirm 246, then 120
    bool viuLote = false;
    auto lote = teste::AoAbrirJanela<TfmMANEJO>([&](TfmMANEJO &manejo) {
        viuLote = manejo.gdMAN->rowCount() == 2 && manejo.gdMAN->item(0, 0)->text() == QLatin1String("BR001");
        manejo.cbATU->setFocus();
        teste::DigitarNaLista(manejo.cbATU, QStringLiteral("L3"));
        QTest::keyClick(&manejo, Qt::Key_F1);
    });
    QTest::keyClick(j, Qt::Key_F1);
    EXPECT_TRUE(viuLote);
    ASSERT_GE(mensagens.chamadas.size(), 2u);
    EXPECT_EQ(mensagens.chamadas[0].numero, 246u);
    EXPECT_EQ(mensagens.chamadas[1].numero, 120u);

    auto *lista = new TfmMOVIMENTACOES(dm.qrMOV, 5);
    lista->qrMOV->buscarTudo();
    QStringList animais;
    for (int i = 0; i < lista->qrMOV->quantidadeCarregada(); ++i)
        animais << lista->qrMOV->valorEm(i, lista->qrMOV->indiceColuna(QStringLiteral("FG_ID_ANIMAL"))).toString();
    animais.sort();
    EXPECT_EQ(animais, (QStringList{"1", "3"}));
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE FG_ID_LOTE = 13")).toInt(), 2);
    delete lista;
}

QByteArray LerTudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The rows of the last animal summary: the management names printed, or
// the internal numbers (without management numbers).
QStringList NomesImpressos(const GravadorVisualizacoes &previas, const QString &elemento = QStringLiteral("lbNOME"))
{
    return previas.modelos.empty() ? QStringList() : TextosDe(previas.modelos.back(), TipoFaixa::Detalhe, elemento);
}

void Digitar(QWidget *campo, const QString &texto)
{
    campo->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(campo))
        e->selectAll();
    else if (auto *c = qobject_cast<QComboBox *>(campo); c && c->lineEdit())
        c->lineEdit()->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, texto);
}

TEST_F(JanelaFiltro, InternalNumbersTypedWithManagementNumbersTickedBindTheirAnimalsNames)
{
    // Names out of the order of the internal numbers: BR002 is "0009".
    executar(QStringLiteral("UPDATE ANIMAIS SET NOME = '0009' WHERE ID_ANIMAL = 2"));
    GravadorVisualizacoes previas;
    auto *j = abrir("ANIMAIS", Resumido);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
    if (!j->ckMAN->isChecked())
        QTest::mouseClick(j->ckMAN, Qt::LeftButton, {}, QPoint(5, j->ckMAN->height() / 2));
    Digitar(j->ani.cb1, QStringLiteral("BR001"));
    Digitar(j->ani.cb2, QStringLiteral("BR003"));
    // The box shows the internal number, the edit beside it the name.
    EXPECT_EQ(j->ani.ed1->text(), QStringLiteral("0001"));
    EXPECT_EQ(j->ani.ed2->text(), QStringLiteral("0003"));
    QTest::keyClick(j, Qt::Key_F1);
    // By management number: 0001 to 0003, so not BR002 ("0009").
    EXPECT_EQ(NomesImpressos(previas), (QStringList{"0001", "0003"}));

    // Unticked, the same boxes are a range of internal numbers.
    QTest::mouseClick(j->ckMAN, Qt::LeftButton, {}, QPoint(5, j->ckMAN->height() / 2));
    QTest::keyClick(j, Qt::Key_F1);
    EXPECT_EQ(NomesImpressos(previas, QStringLiteral("lbCOD_ANIMAL")), (QStringList{"BR001", "BR002", "BR003"}));

    // Ticked again, a number that is no animal's has no name to bind: the
    // message, the box to correct, both buttons back.
    QTest::mouseClick(j->ckMAN, Qt::LeftButton, {}, QPoint(5, j->ckMAN->height() / 2));
    Digitar(j->ani.cb2, QStringLiteral("BR999"));
    EXPECT_TRUE(j->ani.ed2->text().isEmpty());
    const size_t antes = previas.modelos.size();
    QTest::keyClick(j, Qt::Key_F1);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{11});
    EXPECT_EQ(previas.modelos.size(), antes);
    EXPECT_TRUE(QTest::qWaitFor([&] { return j->ani.cb2->hasFocus(); }, 60000));
    EXPECT_TRUE(j->btIMP->isEnabled());
    EXPECT_TRUE(j->btCAN->isEnabled());
    QTest::keyClick(j, Qt::Key_F2);
}

TEST_F(JanelaFiltro, PointInTheWeightAndGainBoxesIsTheDecimalCommaAndARefusalGivesTheButtonsBack)
{
    pesagem(1, 1, "CURRENT_DATE - 10", "45.5");
    pesagem(2, 3, "CURRENT_DATE - 10", "60");
    pesagem(3, 4, "CURRENT_DATE - 10", "0.3");
    // Every report's wait window shows, as on a busy machine: a refusal after
    // it gives the box to correct the keys all the same.
    const EsperaAMostra espera;
    GravadorVisualizacoes previas;
    auto *j = abrir("ANIMAIS", Resumido);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
    if (!j->ckMAN->isChecked())   // the names are printed by management number
        QTest::mouseClick(j->ckMAN, Qt::LeftButton, {}, QPoint(5, j->ckMAN->height() / 2));
    QTest::mouseClick(j->ckPESO, Qt::LeftButton, {}, QPoint(5, j->ckPESO->height() / 2));
    ASSERT_TRUE(j->edPES2->isEnabled());
    struct Caso
    {
        const char *nome;
        const char *de, *ate;
        const char *mostradoDe, *mostradoAte;
        QStringList nomes;
    };
    const Caso casos[] = {
        {"up to 50.0 is 50", "0", "50.0", "0", "50,0", {"0001", "0004"}},
        {"0.3 is three tenths", "0.3", "0.3", "0,3", "0,3", {"0004"}},
        {"a second point is refused", "45.5.1", "60", "45,51", "60", {"0003"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Digitar(j->edPES1, QLatin1String(c.de));
        Digitar(j->edPES2, QLatin1String(c.ate));
        EXPECT_EQ(j->edPES1->text(), QLatin1String(c.mostradoDe));
        EXPECT_EQ(j->edPES2->text(), QLatin1String(c.mostradoAte));
        QTest::keyClick(j, Qt::Key_F1);
        EXPECT_EQ(NomesImpressos(previas), c.nomes);
    }
    EXPECT_TRUE(mensagens.chamadas.empty());

    // "-" in a gain box puts the sign in front or takes it away.
    Digitar(j->edGPD1, QStringLiteral("12"));
    QTest::keyClick(j->edGPD1, Qt::Key_Minus);
    EXPECT_EQ(j->edGPD1->text(), QStringLiteral("-12"));
    QTest::keyClick(j->edGPD1, Qt::Key_Minus);
    EXPECT_EQ(j->edGPD1->text(), QStringLiteral("12"));
    Digitar(j->edGPD1, QStringLiteral("9999"));
    QTest::keyClick(j->edGPD1, Qt::Key_Minus);
    ASSERT_EQ(j->edGPD1->text(), QStringLiteral("-9999"));

    // A box holding a lone "-" or "," is no number: message 168, the box to
    // correct, F1 and F2 back; corrected, the report runs.
    const std::pair<QLineEdit *, const char *> recusas[] = {{j->edGPD2, "-"}, {j->edPES1, ","}};
    for (const auto &[caixa, texto] : recusas) {
        SCOPED_TRACE(texto);
        mensagens.limpar();
        Digitar(caixa, QLatin1String(texto));
        ASSERT_EQ(caixa->text(), QLatin1String(texto));
        const size_t antes = previas.modelos.size();
        QTest::keyClick(j, Qt::Key_F1);
        EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{168});
        EXPECT_EQ(previas.modelos.size(), antes);
        EXPECT_TRUE(QTest::qWaitFor([&] { return caixa->hasFocus(); }, 60000));
        EXPECT_TRUE(j->btIMP->isEnabled());
        EXPECT_TRUE(j->btCAN->isEnabled());
        Digitar(caixa, QStringLiteral("1"));
    }
    Digitar(j->edGPD2, QStringLiteral("9999"));
    Digitar(j->edPES1, QStringLiteral("0"));
    Digitar(j->edPES2, QStringLiteral("100"));
    mensagens.limpar();
    QTest::keyClick(j, Qt::Key_F1);
    EXPECT_TRUE(mensagens.chamadas.empty());
    EXPECT_EQ(NomesImpressos(previas), (QStringList{"0001", "0003", "0004"}));
    QTest::keyClick(j, Qt::Key_F2);
}

TEST_F(JanelaFiltro, TheReportStyleChosenIsOfferedAgainByTheNextFilterWindow)
{
    TipoListagem = QStringLiteral("ANIMAIS");
    GravadorVisualizacoes previas;
    bool resumidoMarcado = false;
    for (int vez = 0; vez < 2; ++vez) {
        auto *j = new TfmLSTANI(bd.nomeConexao());   // the real style dialog
        j->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
        auto estilo = teste::AoAbrirJanela<TfmTIPOREL>([&, vez](TfmTIPOREL &tipo) {
            if (vez == 0)
                QTest::mouseClick(tipo.rdRES, Qt::LeftButton, {}, QPoint(5, tipo.rdRES->height() / 2));
            else
                resumidoMarcado = tipo.rdRES->isChecked();
            QTest::keyClick(&tipo, Qt::Key_F1);
        });
        QTest::keyClick(j, Qt::Key_F1);
        QTest::keyClick(j, Qt::Key_F2);   // the window goes, and its dialog with it
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(resumidoMarcado);
    ASSERT_EQ(previas.modelos.size(), 2u);
    EXPECT_TRUE(previas.modelos[1].titulo.endsWith(TextoIdioma(599), Qt::CaseInsensitive))
        << previas.modelos[1].titulo.toStdString();
}

TEST_F(JanelaFiltro, WriteOffsSelectAnimalsForNoOperation)
{
    // The write-offs list loads the settings of the program's folder, as the
    // program gives it: the test's own.
    const QByteArray pastaAnterior = qgetenv("BOVANTA_PASTA");
    qputenv("BOVANTA_PASTA", bd.pasta().toLocal8Bit());
    const auto restaurar = qScopeGuard([&] {
        if (pastaAnterior.isEmpty())
            qunsetenv("BOVANTA_PASTA");
        else
            qputenv("BOVANTA_PASTA", pastaAnterior);
    });
    janelas.registrar(QStringLiteral("TfmLSTANI"), [conexao = bd.nomeConexao()](QWidget *pai) -> QDialog * {
        return new TfmLSTANI(conexao, pai);
    });
    janelas.registrar(QStringLiteral("TfmMANEJO"), [conexao = bd.nomeConexao()](QWidget *pai) -> QDialog * {
        return new TfmMANEJO(conexao, pai);
    });
    executar(QStringLiteral("INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA)"
                            " VALUES (500, 'AFT', 'AFTOSA', 'S')"));
    executar(QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (1, CURRENT_DATE, 'BAIXAS')"));
    ASSERT_TRUE(dm.qrSPE->abrir());
    ASSERT_TRUE(dm.qrSPE->localizar(QStringLiteral("ID_SESSAO"), 1));
    TipoEventoSanitario = 0;   // the menu's write-offs
    ModoOperacao = QStringLiteral("Baixa");
    auto *baixas = new TfmMOV_EVENTOS_SANITARIOS;
    baixas->show();
    bool semOperacao = false;
    auto filtro = teste::AoAbrirJanela<TfmLSTANI>([&](TfmLSTANI &f) {
        auto lista = teste::AoAbrirJanela<TfmMANEJO>([&](TfmMANEJO &manejo) {
            semOperacao = manejo.gdMAN->rowCount() == 4 && !manejo.btMOV->isVisible() && !manejo.cbATU->isVisible();
            QTest::keyClick(&manejo, Qt::Key_F1);   // nothing to apply
            QTest::keyClick(&manejo, Qt::Key_F2);
        });
        QTest::keyClick(&f, Qt::Key_F1);
    });
    QTest::mouseClick(baixas->btFIL, Qt::LeftButton);
    EXPECT_TRUE(semOperacao);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM DADOS_SANITARIOS")).toInt(), 0);
    EXPECT_TRUE(mensagens.chamadas.empty());
    EXPECT_TRUE(mensagens.textos.empty());
    baixas->close();
    // Nothing was written beside the test programs.
    EXPECT_NE(QDir(PastaPrograma), QDir(QCoreApplication::applicationDirPath()));
}

// The management-number box is kept in the program folder's settings file
// (here the test's own), never in the folder the program was started from.
TEST_F(JanelaFiltro, TheManagementNumberBoxIsKeptInTheProgramFolder)
{
    const QString naPastaAtual = QDir::current().absoluteFilePath(QStringLiteral("configuracoes.ini"));
    const bool existia = QFile::exists(naPastaAtual);
    const QByteArray antes = existia ? LerTudo(naPastaAtual) : QByteArray();
    for (const bool marcada : {false, true}) {
        auto *j = abrir("ANIMAIS");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
        if (j->ckMAN->isChecked() != marcada)
            QTest::mouseClick(j->ckMAN, Qt::LeftButton, {}, QPoint(5, j->ckMAN->height() / 2));
        QTest::keyClick(j, Qt::Key_F2);
        EXPECT_EQ(ArquivoIni(bd.pasta() + QStringLiteral("configuracoes.ini")).readBool(QStringLiteral("fmLSTANI"),
                                                                                        QStringLiteral("ckMAN"), !marcada),
                  marcada);
    }
    EXPECT_EQ(QFile::exists(naPastaAtual), existia);
    if (existia) {
        EXPECT_EQ(LerTudo(naPastaAtual), antes);
    }
}

TEST_F(JanelaFiltro, OptionDialogsGiveTheirChoiceOrNothing)
{
    TfmTIPOREL tipo;
    tipo.show();
    QTest::mouseClick(tipo.rdRES, Qt::LeftButton, {}, QPoint(5, tipo.rdRES->height() / 2));
    QTest::keyClick(&tipo, Qt::Key_F1);
    EXPECT_EQ(tipo.escolha(), std::optional<int>(2));
    EXPECT_EQ(TipoChamada, 2);
    tipo.show();
    QTest::keyClick(&tipo, Qt::Key_F2);
    EXPECT_FALSE(tipo.escolha().has_value());

    TfmPERIODO periodo(QStringLiteral("PARTOS"));
    periodo.show();
    QTest::keyClick(&periodo, Qt::Key_F2);
    EXPECT_FALSE(periodo.escolha().has_value());
    EXPECT_EQ(RetornoDialogo, 0);

    TfmTIPOMOV mov(bd.nomeConexao());
    mov.show();
    QTest::mouseClick(mov.rdFAZ, Qt::LeftButton, {}, QPoint(5, mov.rdFAZ->height() / 2));
    mov.btCON->click();
    ASSERT_TRUE(mov.escolha().has_value());
    EXPECT_EQ(mov.escolha()->tipo, 7);
    EXPECT_EQ(FazendaMovimento, 0);   // no origin chosen
    EXPECT_EQ(RetornoDialogo, 1);
}

TEST_F(JanelaFiltro, AppointmentsOfThePeriodTypedInTheFilterPreviewedAndSavedAsPdf)
{
    executar(QStringLiteral("INSERT INTO APONTAMENTOS (ID_APONTAMENTO, FG_ID_ANIMAL, DATA, FG_ID_TAREFA, OPCAO)"
                            " VALUES (1, 1, '2024-04-30', 1, 'ANTES')"));
    executar(QStringLiteral("INSERT INTO APONTAMENTOS (ID_APONTAMENTO, FG_ID_ANIMAL, DATA, FG_ID_TAREFA, OPCAO)"
                            " VALUES (2, 1, '2024-05-02', 1, 'DEPOIS')"));
    GravadorVisualizacoes previas;
    auto *j = abrir("APONTAMENTOS");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j));
    ASSERT_TRUE(j->btIMP->isEnabled());
    ASSERT_TRUE(j->dtPES1->isEnabled());   // the period of the appointments
    QTest::mouseClick(j->dtPES1, Qt::LeftButton, {}, QPoint(5, j->dtPES1->height() / 2));
    QTest::keyClick(j->dtPES1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(j->dtPES1, QStringLiteral("01/05/2024"));
    ASSERT_EQ(j->dtPES1->date(), QDate(2024, 5, 1));
    QTest::keyClick(j, Qt::Key_F1);
    ASSERT_EQ(previas.modelos.size(), 1u);
    EXPECT_EQ(TextosDe(previas.modelos[0], TipoFaixa::Detalhe, QStringLiteral("lbOPCAO")), QStringList{"DEPOIS"});
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("apontamentos.pdf"));
    ASSERT_TRUE(GravarPDF(previas.modelos[0], pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    QTest::keyClick(j, Qt::Key_F2);
}

} // namespace

namespace {

// F1 on the whole herd into the program's own preview: it shows page 1 and
// follows the pages until the last, then its Cancel has gone; the pages are
// those of the same report laid out whole, with the animals in the
// language's order; closed, the filter window's buttons are back.
TEST_F(JanelaFiltro, F1OpensThePreviewThatFollowsThePagesToTheLast)
{
    // A thousand animals more, stored in the reverse of their codes' order.
    executar("EXECUTE BLOCK AS DECLARE i INTEGER = 10; BEGIN WHILE (i < 1010) DO BEGIN "
             "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_LOTE, FG_ID_FAZENDA, FG_ID_CATEGORIA) "
             "VALUES (:i, 'Z' || (2000 - :i), 'N' || :i, 'F', 12, 1, 6); i = i + 1; END END");
    const auto analitico = [](int) { return std::optional<int>(1); };
    // The same report laid out whole, for its pages.
    int paginas = 0;
    QString primeiro;
    {
        GravadorVisualizacoes previas;
        auto *j = abrir("ANIMAIS", analitico);
        j->ckMAN->setChecked(false);
        QTest::keyClick(j, Qt::Key_F1);
        ASSERT_EQ(previas.modelos.size(), 1u);
        paginas = int(previas.modelos[0].paginas.size());
        primeiro = TextosDe(previas.modelos[0], TipoFaixa::Detalhe, QStringLiteral("lbCOD_ANIMAL")).value(0);
        QTest::keyClick(j, Qt::Key_F2);
    }
    ASSERT_GT(paginas, 100);
    EXPECT_EQ(primeiro, QStringLiteral("BR001"));

    QStringList vistos;
    bool cancelNoFim = true;
    QTimer olhar;
    QuandoPreviaNaTela(olhar, [&](TfmVisualizacao *previa, const QLabel *rotulo) {
        vistos << rotulo->text();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !previa->btCAN->isVisible(); }, 20000));
        vistos << rotulo->text();
        cancelNoFim = previa->btCAN->isVisible();
        QTest::mouseClick(previa->btFEC, Qt::LeftButton);
    });
    olhar.start();
    auto *j = abrir("ANIMAIS", analitico);
    j->ckMAN->setChecked(false);
    QTest::keyClick(j, Qt::Key_F1);
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_TRUE(vistos.at(0).contains(QStringLiteral(" 1 / "))) << vistos.at(0).toStdString();
    EXPECT_TRUE(vistos.at(1).endsWith(QStringLiteral(" 1 / %1").arg(paginas))) << vistos.at(1).toStdString();
    EXPECT_FALSE(cancelNoFim);
    EXPECT_TRUE(j->btIMP->isEnabled());
    EXPECT_TRUE(j->btCAN->isEnabled());
    EXPECT_TRUE(mensagens.chamadas.empty());
    QTest::keyClick(j, Qt::Key_F2);
}

} // namespace
