// Every window of the main program fits a 1366 x 768 laptop screen: each
// window the subsystems register is made as the program makes it, on a farm
// database in a program folder with the message files (the notices some
// windows show come from them), shown, and the size it opens at must fit the
// screen less the taskbar and the window's frame. So must every window the
// list windows' function buttons open. The report filter is opened for every
// report kind, as each kind shows and hides its own controls.
#include "tests/janelas/visitajanelas.h"
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "reports/filtro/construtorrelatorio.h"
#include "reports/filtro/dialogosopcoes.h"
#include "reports/filtro/tfmlstani.h"
#include "reports/impressao/visualizacao.h"
#include "reports/relatorios/registrorelatorios.h"
#include "exports/janelasexportacao.h"
#include "chute/janelaschute.h"
#include "herd/janelasrebanho.h"
#include "repro/janelasreproducao.h"
#include "register/registrarjanelascadastro.h"
#include "register/tdmcadanimal.h"
#include "core/base/configuracoes.h"
#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/dmselects.h"
#include "core/janelas/janelasadministracao.h"
#include "core/janelas/listaregistros.h"
#include "core/janelas/registrojanelas.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QStyle>
#include <QTableView>
#include <QPushButton>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;

namespace {

// What a 1366 x 768 screen leaves a window: less a 40-pixel taskbar, a title
// bar and its borders.
const QSize Tela(1366, 768);
const QSize Disponivel(Tela.width() - 2 * 4, Tela.height() - 40 - 30 - 2 * 4);

// The size the window cannot go below (its layout's least size, or a size
// of its own), or the size it sets itself when it is larger.
QSize MenorTamanho(QWidget *w)
{
    w->ensurePolished();
    if (QLayout *l = w->layout())
        l->activate();
    QSize s = w->minimumSize().expandedTo(w->minimumSizeHint());
    if (w->testAttribute(Qt::WA_Resized))
        s = s.expandedTo(w->size());
    return s;
}

// The size the window takes on the screen once shown: what it opened at
// (a window does not shrink by itself afterwards), never less than its least
// size.
QSize TamanhoAberto(QWidget *w)
{
    return w->size().expandedTo(MenorTamanho(w));
}

bool Cabe(const QSize &s)
{
    return s.width() <= Disponivel.width() && s.height() <= Disponivel.height();
}

std::string Texto(const QSize &s)
{
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

class TamanhoJanelas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        // The windows read the settings of the program folder when they are
        // made; the folder holds the message files as the program's does.
        qputenv("BOVANTA_PASTA", bd.pasta().toLocal8Bit());
        const QDir programa(qEnvironmentVariable("BOVANTA_PROGRAM_DIR"));
        for (const char *idioma : {"MSG_PT", "MSG_ES"}) {
            const QDir origem(programa.filePath(QLatin1String(idioma)));
            const QStringList arquivos = origem.entryList(QDir::Files);
            ASSERT_GT(arquivos.size(), 100) << origem.path().toStdString() << " (is bovanta_mensagens built?)";
            for (const QString &arquivo : arquivos)
                ASSERT_TRUE(QFile::copy(origem.filePath(arquivo), bd.pasta() + QLatin1String(idioma) + u'/' + arquivo));
        }
        PastaPrograma = bd.pasta();
        Pais = QStringLiteral("br");
        IdFazenda = 1;
        CodigoFazenda = QStringLiteral("TAG");
        dmSELECTS = &selects;
        dmBovanta = &dm;
        dmCadAnimal = &cad;
        // Every window, registered as the program registers them.
        teste::RegistrarTodasAsJanelas(dm, bd.pasta());
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dmCadAnimal = nullptr;
        dmBovanta = nullptr;
        dmSELECTS = nullptr;
        qunsetenv("BOVANTA_PASTA");
    }

    BancoTeste bd;
    TdmSELECTS selects{bd.nomeConexao()};
    TdmBovanta dm{bd.nomeConexao()};
    TdmCadAnimal cad{dm};
    GravadorMensagens mensagens;
};

// What an action opens: every window that shows meanwhile (a modal one is
// measured from within its own run), measured at the size it opened at and
// closed (cancelled) again, with its class and object names.
std::vector<std::pair<QString, QSize>> AbertasPor(const std::function<void()> &acao)
{
    std::vector<std::pair<QString, QSize>> abertas;
    teste::VisitarJanelasDe(acao, [&](QWidget *w) {
        // The report preview takes its size from the screen it opens on
        // (nine tenths of it): what must fit is the least size it allows.
        const bool pelaTela = qobject_cast<TfmVisualizacao *>(w) != nullptr;
        abertas.emplace_back(QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName(),
                             pelaTela ? w->minimumSizeHint().expandedTo(w->minimumSize()) : TamanhoAberto(w));
    });
    return abertas;
}

// Every registered window, shown as the program shows it, and what it opens
// itself when it shows (a file to import, a question), fits the screen.
TEST_F(TamanhoJanelas, EveryRegisteredWindowFitsALaptopScreen)
{
    RegistroJanelas &registro = RegistroJanelas::global();
    const QStringList classes = registro.classes();
    ASSERT_GT(classes.size(), 40);
    for (const QString &classe : classes) {
        SCOPED_TRACE(classe.toStdString());
        QPointer<QDialog> janela = registro.obter(classe);
        ASSERT_TRUE(janela) << "not made";
        const QString propria = QString::fromLatin1(janela->metaObject()->className()) + u' ' + janela->objectName();
        const auto abertas = AbertasPor([&] {
            janela->show();
            QCoreApplication::processEvents();
        });
        bool mostrou = false;
        for (const auto &[aberta, tamanho] : abertas) {
            mostrou = mostrou || aberta == propria;
            EXPECT_TRUE(Cabe(tamanho)) << aberta.toStdString() << ' ' << Texto(tamanho) << " does not fit "
                                       << Texto(Disponivel);
        }
        EXPECT_TRUE(mostrou) << "not shown";
        delete janela;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The function buttons of a list window a user can press: shown and
// enabled, in the panel's order, without the one that closes the list.
QStringList BotoesFuncao(const ListaRegistros *lista)
{
    QStringList nomes;
    for (const QPushButton *b : lista->pnFUN->findChildren<QPushButton *>())
        if (b != lista->btFEC && b->isVisibleTo(lista) && b->isEnabled() && !b->objectName().isEmpty())
            nomes << b->objectName();
    return nomes;
}

// Buttons that write at once, with no question and nothing to cancel: not
// pressed. The task table's F6 writes the task file and runs the program
// that sends it to the reader.
const QSet<QString> NaoPressionar = {QStringLiteral("TfmTABELA_PEAO.btENV")};

// The editors and dialogs the registered list windows open fit the same
// screen at the size they open at: each function button of each list
// pressed in turn (F1 a new row, F2 the current one, F3 a deletion answered
// "no", printing, filters, renaming, exporting), the window opens whole, its
// own buttons in reach. Every list holds a row, so that the editing buttons
// open their editors.
TEST_F(TamanhoJanelas, EveryEditorTheListWindowsOpenFitsALaptopScreen)
{
    // A row of today in every list, for a cow of the login farm.
    for (const char *sql : {
             "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, ORIGEM, FG_ID_FAZENDA, "
             "DATA_NASCIMENTO) VALUES (10, '076000000000010', 'MIMOSA', 'F', 6, 'N', 1, '2020-01-01')",
             "INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, HORA, DESCRICAO) VALUES (1, CURRENT_DATE, '08:00', 'VACINACAO')",
             "INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (1, 'L1', 'LOTE UM')",
             "INSERT INTO LOCAIS (ID_LOCAL, CODIGO, DESCRICAO) VALUES (1, 'P1', 'PASTO')",
             "INSERT INTO REBANHOS (ID_REBANHO, CODIGO, DESCRICAO) VALUES (1, 'R1', 'REBANHO UM')",
             "INSERT INTO PELAGENS (ID_PELAGEM, CODIGO, DESCRICAO) VALUES (1, 'PR', 'PRETA')",
             "INSERT INTO INSUMOS (ID_INSUMO, CODIGO, DESCRICAO) VALUES (1, 'MIL', 'MILHO')",
             "INSERT INTO MOTIVOS_APARTACOES (ID_MOTIVO_APARTACAO, CODIGO, DESCRICAO) VALUES (1, 'M1', 'MOTIVO')",
             "INSERT INTO REGIMES_ALIMENTARES (ID_REGIME, CODIGO, DESCRICAO) VALUES (1, 'A', 'CHEIA')",
             "INSERT INTO GTAS (ID_GTA, NR_GTA) VALUES (1, '12345')",
             "INSERT INTO EVENTOS_MEDIDAS (ID_EVENTO_MEDIDA, DESCRICAO) VALUES (1, 'PERIMETRO')",
             "INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, HORA, NROPARTO, FG_ID_TIPO_PARTO) "
             "VALUES (1, 10, CURRENT_DATE, '08:00', 1, 1)",
             "INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, HORA, NROPARTO, FG_ID_TIPO_PARTO) "
             "VALUES (2, 10, CURRENT_DATE, '09:00', 2, 8)",
             "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, NROCOBERTURA, CONTROLE, TIPO, FG_ID_SESSAO) "
             "VALUES (1, 10, CURRENT_DATE, 1, '0', '0', 1)",
             "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, NROCOBERTURA, CONTROLE, TIPO, FG_ID_SESSAO) "
             "VALUES (2, 10, CURRENT_DATE, 2, '0', '1', 1)",
             "INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, HORA, PRENHA) VALUES (1, 10, CURRENT_DATE, '08:00', 'S')",
             "INSERT INTO DADOS_MEDIDAS (ID_DADOS_MEDIDAS, FG_ID_ANIMAL, DATA, HORA, FG_ID_EVENTO, RESPOSTA) "
             "VALUES (1, 10, CURRENT_DATE, '08:00', 1, 10)",
             "INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, FG_ID_SESSAO, TIPO, FG_ID_EVENTO, DATA) "
             "SELECT 1, 10, 1, '0', MIN(ID_EVENTO_SANITARIO), CURRENT_DATE FROM EVENTOS_SANITARIOS",
             "INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, HORA, PESO) "
             "VALUES (1, 10, 1, CURRENT_DATE, '08:00', 300)",
             "INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_CATEGORIA_ANTERIOR, "
             "FG_ID_CATEGORIA_ATUAL) VALUES (1, 10, CURRENT_DATE, '08:00', '1', 3, 4)",
             "INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_SESSAO, FG_ID_ANIMAL, TIPO, DATA, FG_ID_GTA) "
             "VALUES (1, 1, 10, 'E', CURRENT_DATE, 1)",
             "INSERT INTO PRODUCAO_LEITE (PK_PRODUCAO_LEITE, FG_ANIMAL, DATA, HORA, PRODUCAO) "
             "VALUES (1, 10, CURRENT_DATE, '08:00', 12)",
             "INSERT INTO INVENTARIOS (ID_INVENTARIO, DESCRICAO, DATA, HORA, ESTADO) VALUES (1, 'INVENTARIO', CURRENT_DATE, '08:00', 'A')",
             "INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_OPERACAO, FG_ID_TAREFA, TIPO) "
             "VALUES (900, '999000000000901', 2, 101, 'NORMAL')",
         })
        executarSql(bd.banco(), QString::fromLatin1(sql));
    // The lists of a work session show the session the session list is on.
    ASSERT_TRUE(dm.qrSPE->abrir());
    ASSERT_TRUE(dm.qrSPE->localizar(QStringLiteral("ID_SESSAO"), 1));
    RegistroJanelas &registro = RegistroJanelas::global();
    int medidas = 0;
    for (const QString &classe : registro.classes()) {
        QPointer<QDialog> janela = registro.obter(classe);
        ASSERT_TRUE(janela) << classe.toStdString();
        auto *lista = qobject_cast<ListaRegistros *>(janela.data());
        if (!lista) {
            delete janela;
            continue;
        }
        janela->show();
        for (const QString &nome : BotoesFuncao(lista)) {
            if (!janela)
                break;
            if (NaoPressionar.contains(classe + u'.' + nome))
                continue;
            if (!janela->isVisible())
                janela->show();
            auto *botao = janela->findChild<QPushButton *>(nome);
            if (!botao || !botao->isVisible() || !botao->isEnabled())
                continue;
            const auto abertas = AbertasPor([&] { QTest::mouseClick(botao, Qt::LeftButton); });
            for (const auto &[aberta, tamanho] : abertas) {
                ++medidas;
                EXPECT_TRUE(Cabe(tamanho)) << classe.toStdString() << ' ' << nome.toStdString() << ": "
                                           << aberta.toStdString() << ' ' << Texto(tamanho) << " does not fit "
                                           << Texto(Disponivel);
            }
        }
        delete janela;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The list windows do open editors: the check measured something.
    EXPECT_GT(medidas, 10);
}

// The captions of a window that do not show whole where its layout put them:
// a wrapping caption that needs more lines than its height holds (cut at
// the top and the bottom), another wider or taller than its room.
QStringList RotulosCortados(QWidget *janela)
{
    QStringList cortados;
    for (const QLabel *l : janela->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(janela) || l->text().isEmpty())
            continue;
        const bool cortado = l->wordWrap() ? l->heightForWidth(l->width()) > l->height()
                                           : l->sizeHint().width() > l->width() || l->sizeHint().height() > l->height();
        if (cortado)
            cortados << QStringLiteral("%1 \"%2\" %3x%4").arg(l->objectName(), l->text()).arg(l->width()).arg(l->height());
    }
    return cortados;
}

// The column titles of a window's grids that do not fit their columns and
// are not shortened on the right ("Total de Anim..."): a centred title cut
// at both ends ("otal de Animale").
QStringList TitulosCortadosNasPontas(QWidget *janela)
{
    QStringList cortados;
    for (const QTableView *grade : janela->findChildren<QTableView *>()) {
        const QHeaderView *h = grade->horizontalHeader();
        if (!grade->isVisibleTo(janela) || !h->model() || h->textElideMode() == Qt::ElideRight)
            continue;
        const int margem = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int c = 0; c < h->count(); ++c) {
            const QString titulo = h->model()->headerData(c, Qt::Horizontal).toString();
            if (!h->isSectionHidden(c) && h->fontMetrics().horizontalAdvance(titulo) + margem > h->sectionSize(c))
                cortados << grade->objectName() + QStringLiteral(": ") + titulo;
        }
    }
    return cortados;
}

// A Spanish farm (the start command's --pais=co) on a laptop screen: the
// parameters window opens whole with none of its captions cut (a two-line
// caption gets its two lines), and every list window's grid shortens the
// titles its columns cannot hold on the right, as the main list does.
TEST_F(TamanhoJanelas, ASpanishFarmCutsNoCaptionOfTheParametersNorATitleOfTheLists)
{
    // The country of the program folder, and its settings loaded as the
    // windows load them.
    const auto paisDaPasta = [&](const QString &codigo) {
        QProcess pais;
        pais.start(QStringLiteral("bash"),
                   {QDir(qEnvironmentVariable("BOVANTA_SOURCE_DIR")).filePath(QStringLiteral("scripts/pais.sh")), bd.pasta(),
                    codigo});
        EXPECT_TRUE(pais.waitForFinished(60000));
        EXPECT_EQ(pais.exitCode(), 0) << pais.readAllStandardError().toStdString();
        CarregarConfiguracoes(bd.pasta());
        return Pais == codigo;
    };
    ASSERT_TRUE(paisDaPasta(QStringLiteral("co")));
    RegistroJanelas &registro = RegistroJanelas::global();
    {
        QPointer<QDialog> parametros = registro.obter(QStringLiteral("TfmPARAMETROS"));
        ASSERT_TRUE(parametros);
        ASSERT_EQ(Pais, QStringLiteral("co")) << "the window reads the program folder's settings";
        parametros->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Cabe(TamanhoAberto(parametros))) << Texto(TamanhoAberto(parametros));
        const QStringList cortados = RotulosCortados(parametros);
        EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QStringLiteral("\n")).toStdString();
        delete parametros;
    }
    int listas = 0;
    for (const QString &classe : registro.classes()) {
        QPointer<QDialog> janela = registro.obter(classe);
        ASSERT_TRUE(janela) << classe.toStdString();
        if (qobject_cast<ListaRegistros *>(janela.data())) {
            ++listas;
            janela->show();
            QCoreApplication::processEvents();
            const QStringList cortados = TitulosCortadosNasPontas(janela);
            EXPECT_TRUE(cortados.isEmpty()) << classe.toStdString() << ": " << cortados.join(QStringLiteral(" | ")).toStdString();
        }
        delete janela;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(listas, 10);
    EXPECT_TRUE(paisDaPasta(QStringLiteral("br")));
}

TEST_F(TamanhoJanelas, TheReportFilterOfEveryKindAndTheOptionDialogsFit)
{
    const QStringList tipos = RegistroTiposRelatorio::global().tipos();
    ASSERT_GE(tipos.size(), 20);
    for (const QString &tipo : tipos) {
        SCOPED_TRACE(tipo.toStdString());
        TipoListagem = tipo;
        auto *filtro = new TfmLSTANI(bd.nomeConexao());
        filtro->show();   // each kind shows and hides controls of its own
        const QSize s = MenorTamanho(filtro);
        EXPECT_TRUE(Cabe(s)) << Texto(s) << " does not fit " << Texto(Disponivel);
        EXPECT_TRUE(Cabe(filtro->frameGeometry().size())) << Texto(filtro->frameGeometry().size());
        filtro->hide();
        delete filtro;
    }
    TfmTIPOREL estilo;
    TfmTIPOMOV movimento(bd.nomeConexao());
    TfmSANITARIOS sanitario(bd.nomeConexao());
    for (QWidget *w : std::initializer_list<QWidget *>{&estilo, &movimento, &sanitario}) {
        EXPECT_TRUE(Cabe(MenorTamanho(w))) << w->objectName().toStdString() << ' ' << Texto(MenorTamanho(w));
    }
    for (const char *tipo : {"COBERTURAS", "PARTOS", "DIAGNOSTICOS", "SECAGEM", "MORTES"}) {
        TfmPERIODO periodo{QLatin1String(tipo)};
        EXPECT_TRUE(Cabe(MenorTamanho(&periodo))) << tipo << ' ' << Texto(MenorTamanho(&periodo));
    }
}

} // namespace
