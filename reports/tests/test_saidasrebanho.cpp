// Deaths and sales recorded and undone as a farm office does it, keys typed
// in the windows, with a second desk (a second connection) saving between a
// window's opening and its save; after each step the printed causes-of-death
// and existence reports against counts made by hand.
//
// The farm: twenty cows (VAC) and an ox (BOI) on the card long before the
// year; everything below happens today.
#include "reports/tests/bancorelatorios.h"
#include "reports/tests/cartaorelatorios.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "register/tests/cartaoanimalteste.h"
#include "tests/support/digitacao.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/janelasteste.h"

#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/janelas/comandosanimais.h"
#include "core/janelas/painelpesquisa.h"
#include "core/regras/saidarebanho.h"
#include "herd/janelasmovimentos.h"
#include "herd/morte.h"
#include "herd/tfmcadmortes.h"
#include "herd/tfmmovimentacao_curral.h"
#include "herd/tfmmovimentacoes.h"
#include "register/registrarjanelascadastro.h"
#include "register/tdmcadanimal.h"
#include "register/tfmcadanimais.h"
#include "reports/relatorios/causasmortis.h"
#include "reports/relatorios/tfmpexistenciaselecionar.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::valorUnico;

namespace {

constexpr int Fazenda = 1;
constexpr int NOV = 4, VAC = 6, BOI = 8, VEN = 14, MOR = 5;

class SaidasRebanho : public teste::TesteRelatorios
{
protected:
    void preparar() override
    {
        PastaPrograma = bd.pasta();
        IdFazenda = Fazenda;
        dmBovanta = &dm;
        dmCadAnimal = &cad;
        RegistrarJanelasCadastro();
        RegistrarJanelasMovimentos();
        executar("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (7, CURRENT_DATE, 'DIA')");
        ASSERT_TRUE(dm.qrSPE->abrir());
        ASSERT_TRUE(dm.qrSPE->localizar(QStringLiteral("ID_SESSAO"), 7));
        ASSERT_TRUE(dm.qrANI->abrir());
        const QDate registro(hoje.year() - 2, 3, 1);
        for (int i = 1; i <= 20; ++i)
            vacas << teste::CadastrarNoCartao(bd.banco(), *dm.qrANI,
                                              {QStringLiteral("V%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("F"),
                                               QDate(hoje.year() - 5, 1, i), VAC, Fazenda},
                                              registro);
        boi = teste::CadastrarNoCartao(bd.banco(), *dm.qrANI,
                                       {QStringLiteral("BOI60"), QStringLiteral("M"), QDate(hoje.year() - 4, 2, 1), BOI, Fazenda},
                                       registro);
    }
    void TearDown() override
    {
        for (QWidget *janela : QApplication::topLevelWidgets())
            if (janela->isVisible())
                janela->close();
        delete RegistroJanelas::global().janela(QLatin1String(ClasseCartaoAnimal));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dmBovanta = nullptr;
        dmCadAnimal = nullptr;
        teste::TesteRelatorios::TearDown();
    }

    // The death entry of a desk (its data module) as the write-offs list
    // opens it, the animal and the cause typed, F1.
    void morrerNaBaixa(TdmBovanta &mesa, const QString &animal, const char *causa, bool aceita = true)
    {
        Consulta &q = *mesa.qrDAD_SAN;
        ASSERT_TRUE(q.ativa() || q.abrir());
        ASSERT_TRUE(q.inserir());
        TfmCADMORTES janela(&q);
        janela.preparar();
        janela.show();
        janela.ckLIBERA->setChecked(false);
        teste::DigitarNaLista(janela.cbANI, animal);
        ASSERT_EQ(janela.cbANI->currentText(), animal);
        teste::DigitarNaLista(janela.cbCAU, QLatin1String(causa));
        QTest::keyClick(janela.cbCAU, Qt::Key_F1);
        EXPECT_EQ(janela.isVisible(), !aceita);
        if (janela.isVisible())
            janela.cancelar();
    }
    // Movimentações > Categorias: the animal's number searched, F3, Yes.
    void desfazerCategoria(const QString &animal)
    {
        auto *lista = new TfmMOVIMENTACOES(dm.qrMOV, 1);
        lista->show();
        QTest::keyClicks(lista->pesquisa()->texto, animal);
        QTest::keyClick(lista->pesquisa()->texto, Qt::Key_Return);
        ASSERT_EQ(lista->qrMOV->valor(QStringLiteral("ANIMAL")).toString(), animal);
        mensagens.respostas = {RespostaSim};
        QTest::keyClick(lista, Qt::Key_F3);
        delete lista;
    }
    // The card opened from the main window (F2), the category typed, F1.
    void categoriaNoCartao(int animal, const char *categoria)
    {
        ASSERT_TRUE(dm.qrANI->localizar(QStringLiteral("ID_ANIMAL"), animal));
        teste::AoMostrarCartaoAnimal([categoria](TfmCADANIMAIS &c) {
            c.cbCAT->setFocus();
            teste::DigitarNaLista(c.cbCAT, QLatin1String(categoria));
            EXPECT_EQ(c.cbCAT->currentText(), QLatin1String(categoria));
            QTest::keyClick(c.cbCAT, Qt::Key_F1);
        }, [&] { EditarAnimal(*dm.qrANI); });
    }

    // The printed causes of death of the year: "CAUSE n" lines, sorted, and
    // the printed total; "63" when nothing was printed (no death).
    QStringList causasImpressas()
    {
        GravadorVisualizacoes previas;
        QWidget principal;
        const QDate inicio(hoje.year(), 1, 1), fim = hoje;
        ImprimirCausasMortis(bd.nomeConexao(), &principal, [&] { return std::optional(EscolhaPeriodo{inicio, fim, 1}); });
        if (previas.modelos.empty())
            return {QStringLiteral("63")};
        const ModeloPaginas &m = previas.modelos[0];
        const QStringList causas = TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbDCAUSA"));
        const QStringList totais = TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbTOTAL"));
        QStringList r;
        for (int i = 0; i < causas.size(); ++i)
            r << causas[i] + QLatin1Char(' ') + totais.value(i);
        r.sort();
        r << QStringLiteral("total ") + TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")).value(0);
        return r;
    }
    // The printed existence line of a category, from the first of the year
    // to today included: "start entries exits births deaths moves end".
    QString existenciaImpressa(const char *categoria)
    {
        TfmPExistenciaSelecionar janela(bd.nomeConexao());
        janela.dtIni->setDate(QDate(hoje.year(), 1, 1));
        janela.dtFim->setDate(hoje.addDays(1));
        janela.rbCategorias->setChecked(true);
        janela.rbTotal->setChecked(true);
        GravadorVisualizacoes previas;
        EXPECT_TRUE(janela.imprimir());
        if (previas.modelos.empty())
            return QStringLiteral("nothing printed");
        for (const FaixaImpressa *f : previas.modelos[0].faixasDoTipo(TipoFaixa::Detalhe))
            if (f->texto(QStringLiteral("lbANI")) == QLatin1String(categoria))
                return f->textos().mid(1).join(QLatin1Char(' '));
        return QStringLiteral("no line");
    }
    // Movimentação no curral of the day's work session in the mode given
    // ("Saida" or "Entrada"): F1, the animal and the other end typed, F1.
    TfmMOVIMENTACAO_CURRAL *listaCurral(const char *modo)
    {
        ModoOperacao = QLatin1String(modo);
        auto *lista = qobject_cast<TfmMOVIMENTACAO_CURRAL *>(
            RegistroJanelas::global().obter(QStringLiteral("TfmMOVIMENTACAO_CURRAL")));
        EXPECT_TRUE(lista);
        if (lista)
            lista->show();
        return lista;
    }
    void registrarNoCurral(TfmMOVIMENTACAO_CURRAL *lista, const QString &animal, const char *outraPonta)
    {
        lista->mostrarEditor = [&](TfmCAD_MOV_ENT_SAI *e) {
            e->preparar();
            e->show();
            teste::DigitarNaLista(e->cbANI, animal);
            EXPECT_EQ(e->cbANI->currentText(), animal);
            teste::DigitarNaLista(e->cbATU, QLatin1String(outraPonta));
            QTest::keyClick(e->cbATU, Qt::Key_F1);
            EXPECT_FALSE(e->isVisible());
        };
        QTest::keyClick(lista, Qt::Key_F1);
    }
    // F3 on the animal's row of the list, Yes.
    void excluirNoCurral(TfmMOVIMENTACAO_CURRAL *lista, int animal)
    {
        ASSERT_TRUE(lista->qrEXT->localizar(QStringLiteral("FG_ID_ANIMAL"), animal));
        mensagens.respostas = {RespostaSim};
        QTest::keyClick(lista, Qt::Key_F3);
    }
    int fazendaDe(int animal)
    {
        return valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_FAZENDA FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(animal))
            .toInt();
    }

    // Write-offs and exit rows of an animal, then its category.
    QString linhas(int animal)
    {
        return valorUnico(bd.banco(),
                          QStringLiteral("SELECT (SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1 AND TIPO = '0')"
                                         " || ' ' || (SELECT COUNT(*) FROM MOVIMENTACOES_EXTERNAS WHERE FG_ID_ANIMAL = %1 "
                                         "AND TIPO = 'S') || ' ' || FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = %1")
                              .arg(animal))
            .toString();
    }
    QString codigo(int animal)
    {
        return valorUnico(bd.banco(), QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(animal))
            .toString();
    }

    const QDate hoje = QDate::currentDate();
    TdmBovanta dm{bd.nomeConexao()};
    TdmCadAnimal cad{dm};
    GravadorMensagens mensagens;
    QList<int> vacas;
    int boi = 0;
};

} // namespace

// A death entered in Baixas and undone by F3 on its move in Movimentações >
// Categorias: the cow is back in the herd with no write-off left, so neither
// report counts it; the other death counts in both.
TEST_F(SaidasRebanho, ADeathEnteredInBaixasAndUndoneInTheMovementsListIsNoDeathAnywhere)
{
    morrerNaBaixa(dm, QStringLiteral("V01"), "DOE");
    morrerNaBaixa(dm, QStringLiteral("V02"), "ACI");
    EXPECT_EQ(linhas(vacas[0]), QStringLiteral("1 0 5"));
    EXPECT_EQ(causasImpressas(), (QStringList{"ACIDENTE 1", "DOENCA 1", "total 2"}));
    EXPECT_EQ(existenciaImpressa("VAC"), QStringLiteral("20 0 0 0 2 0 18"));

    desfazerCategoria(QStringLiteral("V01"));
    EXPECT_EQ(linhas(vacas[0]), QStringLiteral("0 0 6"));
    EXPECT_EQ(causasImpressas(), (QStringList{"ACIDENTE 1", "total 1"}));
    EXPECT_EQ(existenciaImpressa("VAC"), QStringLiteral("20 0 0 0 1 0 19"));

    // Dead again, another day's mistake: written once more, counted once.
    morrerNaBaixa(dm, QStringLiteral("V01"), "ACI");
    EXPECT_EQ(linhas(vacas[0]), QStringLiteral("1 0 5"));
    EXPECT_EQ(causasImpressas(), (QStringList{"ACIDENTE 2", "total 2"}));
    EXPECT_EQ(existenciaImpressa("VAC"), QStringLiteral("20 0 0 0 2 0 18"));
}

// A sold and a dead cow set back on their view-only cards: the exit row and
// the write-off go with the correction; the cow set back as a heifer is a
// move of cows to heifers; the death entered in Baixas still counts.
TEST_F(SaidasRebanho, ASoldAndADeadCowSetBackOnTheCardLeaveNoExitNorWriteOff)
{
    teste::EditarNoCartao(bd.banco(), *dm.qrANI, vacas[2], "FG_ID_CATEGORIA", VEN, Fazenda, hoje);
    teste::EditarNoCartao(bd.banco(), *dm.qrANI, vacas[3], "FG_ID_CATEGORIA", MOR, Fazenda, hoje);
    morrerNaBaixa(dm, QStringLiteral("V05"), "DOE");
    EXPECT_EQ(linhas(vacas[2]), QStringLiteral("1 1 14"));
    EXPECT_EQ(linhas(vacas[3]), QStringLiteral("1 1 5"));
    EXPECT_EQ(causasImpressas(), (QStringList{"DOENCA 2", "total 2"}));
    EXPECT_EQ(existenciaImpressa("VAC"), QStringLiteral("20 0 1 0 2 0 17"));

    categoriaNoCartao(vacas[2], "VAC");
    categoriaNoCartao(vacas[3], "NOV");
    EXPECT_EQ(mensagens.numeros(), (std::vector<unsigned>{2, 2}));
    EXPECT_EQ(linhas(vacas[2]), QStringLiteral("0 0 6"));
    EXPECT_EQ(linhas(vacas[3]), QStringLiteral("0 0 4"));
    EXPECT_EQ(causasImpressas(), (QStringList{"DOENCA 1", "total 1"}));
    EXPECT_EQ(existenciaImpressa("VAC"), QStringLiteral("20 0 0 0 1 -1 18"));
    EXPECT_EQ(existenciaImpressa("NOV"), QStringLiteral("0 0 0 0 0 1 1"));
    EXPECT_EQ(existenciaImpressa("VEN"), QStringLiteral("0 0 0 0 0 0 0"));
}

// Two desks record one death: both open Baixas for BOI60 and type it; the
// other desk saves first (ACIDENTE); this desk's save (DOENCA) is refused
// naming the ox, nothing written. The same for a sale typed on a card this
// desk opened before the other desk's death of the cow.
TEST_F(SaidasRebanho, TwoDesksNeverRecordOneDeathTwice)
{
    QSqlDatabase outra = teste::segundaConexao(bd, QStringLiteral("outra_mesa"));
    ASSERT_TRUE(outra.isOpen());
    {
        TdmBovanta mesa2(outra.connectionName());
        morrerNaBaixa(dm, QStringLiteral("V07"), "DOE");

        Consulta &q = *dm.qrDAD_SAN;
        ASSERT_TRUE(q.inserir());
        TfmCADMORTES janela(&q);
        janela.preparar();
        janela.show();
        janela.ckLIBERA->setChecked(false);
        teste::DigitarNaLista(janela.cbANI, QStringLiteral("BOI60"));
        teste::DigitarNaLista(janela.cbCAU, QStringLiteral("DOE"));
        morrerNaBaixa(mesa2, QStringLiteral("BOI60"), "ACI");
        QTest::keyClick(janela.cbCAU, Qt::Key_F1);
        EXPECT_TRUE(janela.isVisible());
        ASSERT_FALSE(mensagens.numeros().empty());
        EXPECT_EQ(mensagens.numeros().back(), MensagemForaDoRebanho);
        EXPECT_EQ(mensagens.chamadas.back().extra, QStringLiteral("BOI60"));
        janela.cancelar();

        // The card of V08 opened; the other desk records its death; this
        // desk types the sale and saves: refused, the card stays open.
        mensagens.limpar();
        ASSERT_TRUE(dm.qrANI->localizar(QStringLiteral("ID_ANIMAL"), vacas[7]));
        teste::AoMostrarCartaoAnimal([&](TfmCADANIMAIS &c) {
            Consulta &m = *mesa2.qrDAD_SAN;
            ASSERT_TRUE(m.ativa() || m.abrir());
            ASSERT_TRUE(m.inserir());
            m.definirValor(QStringLiteral("FG_ID_ANIMAL"), vacas[7]);
            m.definirValor(QStringLiteral("FG_ID_CAUSA_MORTIS"), 2);
            m.definirValor(QStringLiteral("DATA"), hoje);
            ASSERT_TRUE(GravarMorte(m, 7, Fazenda, false).gravado);
            mensagens.respostas = {RespostaNao};   // no freed number
            c.cbCAT->setFocus();
            teste::DigitarNaLista(c.cbCAT, QStringLiteral("VEN"));
            QTest::keyClick(c.cbCAT, Qt::Key_F1);
            EXPECT_TRUE(c.isVisible());
        }, [&] { EditarAnimal(*dm.qrANI); });
        EXPECT_EQ(mensagens.numeros(), (std::vector<unsigned>{269, MensagemForaDoRebanho}));
    }
    outra.close();

    EXPECT_EQ(linhas(boi), QStringLiteral("1 0 5"));
    EXPECT_EQ(linhas(vacas[7]), QStringLiteral("1 0 5"));
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM MOVIMENTACOES WHERE TIPO = '1' "
                                                    "AND FG_ID_ANIMAL = %1").arg(boi)).toInt(), 1);
    EXPECT_EQ(causasImpressas(), (QStringList{"ACIDENTE 2", "DOENCA 1", "total 3"}));
    EXPECT_EQ(existenciaImpressa("VAC"), QStringLiteral("20 0 0 0 2 0 18"));
    EXPECT_EQ(existenciaImpressa("BOI"), QStringLiteral("1 0 0 0 1 0 0"));
}

// A cow sold to the neighbour in the exits list and the sale undone there
// (F3, Yes): she is back on the farm with no exit, and the year starts and
// ends with the twenty cows, no exit counted.
TEST_F(SaidasRebanho, AnExitUndoneInTheExitsListPutsTheCowBackOnTheFarm)
{
    executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME) VALUES (30, 'VIZ', 'VIZ')");
    TfmMOVIMENTACAO_CURRAL *lista = listaCurral("Saida");
    ASSERT_TRUE(lista);
    registrarNoCurral(lista, QStringLiteral("V03"), "VIZ");
    EXPECT_EQ(fazendaDe(vacas[2]), 30);
    EXPECT_EQ(existenciaImpressa("VAC"), QStringLiteral("20 0 1 0 0 0 19"));

    excluirNoCurral(lista, vacas[2]);
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{3});
    EXPECT_EQ(fazendaDe(vacas[2]), Fazenda);
    EXPECT_EQ(linhas(vacas[2]), QStringLiteral("0 0 6"));
    EXPECT_EQ(existenciaImpressa("VAC"), QStringLiteral("20 0 0 0 0 0 20"));
    delete lista;
}

// A death whose date is corrected in Baixas (F2, the date changed, F1): the
// write-off and the move into dead carry the one new date, and the report
// of the year counts the death on it.
TEST_F(SaidasRebanho, ADeathsDateCorrectedInBaixasMovesTheWholeDeath)
{
    morrerNaBaixa(dm, QStringLiteral("V04"), "DOE");
    const QDate antes = hoje.addYears(-1);
    Consulta &q = *dm.qrDAD_SAN;
    ASSERT_TRUE(q.atualizar());
    ASSERT_TRUE(q.localizar(QStringLiteral("FG_ID_ANIMAL"), vacas[3]));
    ASSERT_TRUE(q.editar());
    {
        TfmCADMORTES janela(&q);
        janela.preparar();
        janela.show();
        janela.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        ASSERT_TRUE(janela.edDATA->isEnabled());
        // The year a year back: the death was last year.
        janela.edDATA->setFocus();
        QTest::keyClick(janela.edDATA, Qt::Key_End);
        QTest::keyClick(janela.edDATA, Qt::Key_Down);
        EXPECT_EQ(janela.edDATA->date(), antes);
        QTest::keyClick(janela.edDATA, Qt::Key_F1);
        EXPECT_FALSE(janela.isVisible());
    }
    const QString datas = QStringLiteral(
        "SELECT (SELECT LIST(DISTINCT DATA) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1 AND TIPO = '0') || ' ' || "
        "(SELECT LIST(DISTINCT DATA) FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = %1 AND TIPO = '1') FROM RDB$DATABASE");
    const QString d = antes.toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(valorUnico(bd.banco(), datas.arg(vacas[3])).toString(), d + QLatin1Char(' ') + d);
    EXPECT_EQ(linhas(vacas[3]), QStringLiteral("1 0 5"));
    EXPECT_EQ(existenciaImpressa("VAC"), QStringLiteral("19 0 0 0 0 0 19"));
}

// A second own farm: a calf registered there and moved from BZO to BOI on
// the card by a desk logged in at the first farm counts in the second
// farm's report only; a bought ox registered on the card with no origin
// establishment is an entry of the year, not a head at its start.
TEST_F(SaidasRebanho, TheExistenceReportCountsByTheAnimalsFarmAndEveryPurchaseAsAnEntry)
{
    constexpr int Retiro = 40, BZO = 1;
    executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (40, 'RET', 'RETIRO', 'S')");
    const int bezerro = teste::CadastrarNoCartao(
        bd.banco(), *dm.qrANI, {QStringLiteral("B01"), QStringLiteral("M"), QDate(hoje.year() - 1, 6, 1), BZO, Retiro},
        QDate(hoje.year() - 1, 6, 2));
    teste::AnimalNoCartao compra{QStringLiteral("BOI70"), QStringLiteral("M"), QDate(hoje.year() - 3, 1, 1), BOI, Fazenda};
    compra.origem = QStringLiteral("C");
    compra.compra = QDate(hoje.year(), 1, 1);
    teste::CadastrarNoCartao(bd.banco(), *dm.qrANI, compra, QDate(hoje.year(), 1, 1));
    categoriaNoCartao(bezerro, "BOI");
    EXPECT_EQ(fazendaDe(bezerro), Retiro);

    // The first farm: its ox of old and the one bought this year.
    EXPECT_EQ(existenciaImpressa("BOI"), QStringLiteral("1 1 0 0 0 0 2"));
    EXPECT_EQ(existenciaImpressa("BZO"), QStringLiteral("0 0 0 0 0 0 0"));
    EXPECT_EQ(existenciaImpressa("VAC"), QStringLiteral("20 0 0 0 0 0 20"));
    // The second farm: the calf that became an ox.
    IdFazenda = Retiro;
    EXPECT_EQ(existenciaImpressa("BOI"), QStringLiteral("0 0 0 0 0 1 1"));
    EXPECT_EQ(existenciaImpressa("BZO"), QStringLiteral("1 0 0 0 0 -1 0"));
    EXPECT_EQ(existenciaImpressa("VAC"), QStringLiteral("0 0 0 0 0 0 0"));
    IdFazenda = Fazenda;
}
