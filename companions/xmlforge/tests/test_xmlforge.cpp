// The SINIGAN program: check digits and ages, the window run on a fixture
// download with the emulator setting (new file, then the same file brought up
// to date, then a row edited), refusals, and a real download from the reader
// simulator through the reader program.
#include "core/base/variaveis.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/janelamodal.h"
#include "tests/support/meiocheio.h"
#include "tests/simuladores/pastaprogramateste.h"
#include "tests/simuladores/simuladorleitor.h"
#include "companions/xmlforge/sinigan.h"
#include "companions/xmlforge/tfmedt.h"
#include "companions/xmlforge/tfmrec_dados2.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::xmlforge;
using bovanta::simulador::PastaProgramaTeste;

namespace {

QByteArray fixture(const char *nome)
{
    QFile f(QStringLiteral(XMLFORGE_DADOS "/") + QLatin1String(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Runs `abrir`, and `passos` once the modal window `janela` it opens is up.
void quandoAbrir(QWidget *janela, std::function<void()> passos, const std::function<void()> &abrir)
{
    const teste::RespostaJanela resposta(
        QLatin1String(janela->metaObject()->className()),
        [janela]() { return QApplication::activeModalWidget() == janela ? janela : nullptr; },
        [passos = std::move(passos)](QWidget &) { passos(); });
    abrir();
}

// Runs `abrir`, and types the name into the file name question it opens and
// presses Enter.
void responderNome(TfmREC_DADOS2 &janela, const QString &nome, const std::function<void()> &abrir)
{
    quandoAbrir(janela.dlgNOME, [&janela, nome] {
        QLineEdit *edit = janela.dlgNOME->findChild<QLineEdit *>();
        ASSERT_TRUE(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, nome);
        QTest::keyClick(edit, Qt::Key_Return);
    }, abrir);
}

} // namespace

TEST(Sinigan, DigitoVerificadorDin)
{
    const std::pair<const char *, const char *> casos[] = {
        {"010123456789", "0101234567895"},
        {"000000000000", "0000000000000"},
        {"999999999999", "9999999999992"},
        {"000012345678", "0000123456782"},
        {"", ""},
        {"01234A", "01234A"}, // not a number: left as it is
    };
    for (const auto &[numero, din] : casos)
        EXPECT_EQ(DigitoVerificadorDin(QString::fromLatin1(numero)), QString::fromLatin1(din)) << numero;
}

TEST(Sinigan, DataPorIdadeEEventosAntesDoAnimal)
{
    const QDate hoje(2012, 6, 20);
    EXPECT_EQ(DataPorIdade(true, 3, hoje), "15/06/2009"); // 1095 days back is 21/06/2009
    EXPECT_EQ(DataPorIdade(false, 6, hoje), "15/12/2011");
    EXPECT_EQ(DataPorIdade(true, 0, hoje), "15/06/2012");

    // A sex card read before any animal fills the first row, which the first
    // animal then takes; an age card gives the birth date.
    LeituraSinigan leitura(QString::fromLatin1(fixture("eventos.txt")).split("\r\n")
                               << "999090000000030;Edad:;NUMERO;2;00#",
                           hoje);
    leitura.lerDownload("20/06;08:00;999090000000027;          \r\n"
                        "20/06;08:00;170000012345678;          \r\n"
                        "20/06;08:00;999090000000030;3         \r\n");
    ASSERT_EQ(leitura.linhas().size(), 1u);
    const xmlforge::LinhaGrade &l = leitura.linhas()[0];
    EXPECT_EQ(l[ColNumero], "   0001");
    EXPECT_EQ(l[ColDin], "0000123456782");
    EXPECT_EQ(l[ColSexo], "H");
    EXPECT_EQ(l[ColNascimento], "15/06/2009");
}

class Xmlforge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pasta.escrever("eventos.txt", fixture("eventos.txt"));
        PastaPrograma = pasta.caminho();
    }

    std::string ler(const QString &nome) const { return pasta.ler(nome).toStdString(); }

    // Three readings on the simulated reader: one of another country, one
    // with no birth date, one whole.
    static bovanta::simulador::ConteudoLeitor tresLeituras()
    {
        using namespace bovanta::simulador;
        ConteudoLeitor conteudo;
        conteudo.registros = {
            registroLeitura(20, 6, 8, 0, 170, 12345678, ""),
            registroLeitura(20, 6, 8, 0, 999, 90000000026ull, ""),
            registroLeitura(20, 6, 8, 1, 999, 90000000025ull, "10/05/2010"),
        };
        return conteudo;
    }

    // The reader on `sim`, and the reader program beside this one in the
    // program folder, its clock sped up.
    void lerDoSimulador(bovanta::simulador::SimuladorLeitor &sim)
    {
        sim.iniciar();
        pasta.configurar(sim.caminhoEscravo(), {QStringLiteral("ISO=1")});
        const QString programa = pasta.arquivo("Readerpull");
        ASSERT_TRUE(QFile::copy(PastaProgramaTeste::pastaProgramas() + "/Readerpull", programa));
        QFile::setPermissions(programa, QFile::permissions(programa) | QFileDevice::ExeOwner);
        qputenv("BOVANTA_ESCALA_RELOGIO", QByteArray::number(bovanta::simulador::EscalaTeste));
    }

    PastaProgramaTeste pasta;
    GravadorMensagens gravador;
};

TEST_F(Xmlforge, EmuladorGravaAtualizaEEditaOArquivo)
{
    pasta.escrever("pradelinko.ini", "EMULADOR=1\r\nPORTASERIAL=7\r\nXML=anterior\r\nCABECA=37\r\n");
    pasta.escrever("dados.txt", fixture("dados.txt"));
    TfmREC_DADOS2 janela(pasta.caminho());
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    EXPECT_EQ(janela.edXML->text(), "anterior");
    EXPECT_EQ(janela.cbCOM->currentText(), "COM7");

    responderNome(janela, "reporte", [&] { QTest::keyClick(&janela, Qt::Key_F1); });
    ASSERT_EQ(gravador.textos.size(), 1u);
    EXPECT_EQ(gravador.textos[0].texto, "Emulador on");
    EXPECT_EQ(ler("reporte.xml"), fixture("esperado.xml").toStdString());
    EXPECT_TRUE(pasta.existe("dados.txt")); // the emulator's download is kept
    const QStringList copias = QDir(pasta.arquivo("xml_bajados")).entryList(QDir::Files);
    ASSERT_EQ(copias.size(), 1);
    EXPECT_TRUE(copias[0].endsWith(" - reporte.xml")) << copias[0].toStdString();
    EXPECT_EQ(ler("xml_bajados/" + copias[0]), fixture("esperado.xml").toStdString());
    EXPECT_EQ(janela.gdDATOS->rowCount(), 2);
    EXPECT_EQ(janela.gdDATOS->item(1, 0)->text(), "   0002");

    // A second download into the same file: one DIN updated, one appended.
    pasta.escrever("dados.txt", fixture("dados2.txt"));
    responderNome(janela, "reporte", [&] { QTest::keyClick(&janela, Qt::Key_F1); });
    EXPECT_EQ(ler("reporte.xml"), fixture("esperado2.xml").toStdString());
    EXPECT_TRUE(janela.mmXML->toPlainText().contains("0000000000026"));

    // The second row edited: the dam's check digit follows the typing; a
    // certificate of three characters is refused, then corrected.
    QTest::mouseClick(janela.gdDATOS->viewport(), Qt::LeftButton, {},
                      janela.gdDATOS->visualItemRect(janela.gdDATOS->item(1, 1)).center());
    TfmEDT *edt = janela.fmEDT;
    QString digitoVisto;
    quandoAbrir(edt, [&] {
        QTest::keyClicks(edt->edDINM, "0123456789");
        digitoVisto = edt->lbVDM->text();
        QTest::keyClicks(edt->edCP, "ABC");
        QTest::keyClick(edt->edCP, Qt::Key_F1);
        EXPECT_TRUE(edt->isVisible());
        QTest::keyClicks(edt->edCP, "DEF");
        QTest::keyClick(edt->edCP, Qt::Key_F1);
    }, [&] { QTest::keyClick(janela.gdDATOS, Qt::Key_F2); });
    EXPECT_EQ(digitoVisto, "5");
    ASSERT_GE(gravador.textos.size(), 2u);
    EXPECT_EQ(gravador.textos.back().texto, QStringLiteral("¡Campos con error!\n- Cert Pureza"));
    const auto registros = LerXmlSinigan(pasta.ler("reporte.xml"));
    ASSERT_TRUE(registros);
    ASSERT_EQ(registros->size(), 3u);
    EXPECT_EQ((*registros)[2].numeroDin, "0000000000026");
    EXPECT_EQ((*registros)[2].dinMadre, "0101234567895");
    EXPECT_EQ((*registros)[2].certPureza, "ABCDEF");
    EXPECT_EQ((*registros)[2].raza, "1");
    EXPECT_EQ((*registros)[1].fechaNacimiento, "01/01/2011");
    EXPECT_EQ(janela.gdDATOS->item(1, ColDinMadre)->text(), "0101234567895");

    // Closing keeps the port chosen and the name, and every other line.
    janela.cbCOM->setFocus();
    QTest::keyClick(janela.cbCOM, Qt::Key_Down);
    QTest::keyClick(janela.cbCOM, Qt::Key_Down);
    janela.close();
    EXPECT_EQ(ler("pradelinko.ini"), "EMULADOR=1\r\nPORTASERIAL=9\r\nXML=reporte\r\nCABECA=37\r\n");
}

TEST_F(Xmlforge, DiscoCheioMantemOArquivoAnteriorEDizPorque)
{
    // The program speaks Spanish (its main sets the country).
    const QString paisAntes = std::exchange(Pais, QStringLiteral("co"));
    pasta.escrever("pradelinko.ini", "EMULADOR=1\r\nPORTASERIAL=7\r\n");
    pasta.escrever("dados.txt", fixture("dados.txt"));
    TfmREC_DADOS2 janela(pasta.caminho());
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    responderNome(janela, "reporte", [&] { QTest::keyClick(&janela, Qt::Key_F1); });
    const std::string antes = ler("reporte.xml");
    ASSERT_EQ(antes, fixture("esperado.xml").toStdString());

    // The second run on a full disk: the file keeps the first run's lines,
    // no dated copy is made, and the box names the file and the reason.
    pasta.escrever("dados.txt", fixture("dados2.txt"));
    teste::LimiteTamanho disco;
    disco.encher();
    gravador.limpar();
    responderNome(janela, "reporte", [&] { QTest::keyClick(&janela, Qt::Key_F1); });
    // Closing cannot save the settings either: the box says so.
    janela.close();
    disco.esvaziar();
    EXPECT_EQ(ler("reporte.xml"), antes);
    EXPECT_EQ(QDir(pasta.arquivo("xml_bajados")).entryList(QDir::Files).size(), 1);
    ASSERT_EQ(gravador.textos.size(), 3u);
    // In Spanish, the system's words left for the log.
    const auto naoGravado = [this](const char *nome) {
        return QStringLiteral("No fue posible grabar el archivo %1: el archivo pasó del tamaño máximo permitido.")
            .arg(QDir::toNativeSeparators(pasta.arquivo(QLatin1String(nome))));
    };
    EXPECT_EQ(gravador.textos[1].texto, naoGravado("reporte.xml"));
    EXPECT_EQ(gravador.textos[2].texto, naoGravado("pradelinko.ini"));
    EXPECT_EQ(ler("pradelinko.ini"), "EMULADOR=1\r\nPORTASERIAL=7\r\n");
    Pais = paisAntes;
}

TEST_F(Xmlforge, NomesComPastaEArquivoAlheioRecusados)
{
    pasta.escrever("pradelinko.ini", "EMULADOR=1\r\n");
    pasta.escrever("dados.txt", fixture("dados.txt"));
    TfmREC_DADOS2 janela(pasta.caminho());
    janela.show();
    for (const char *nome : {"../fora", "sub/arquivo", "c:\\arquivo", "   "}) {
        SCOPED_TRACE(nome);
        gravador.limpar();
        responderNome(janela, QString::fromLatin1(nome), [&] { QTest::keyClick(&janela, Qt::Key_F1); });
        ASSERT_EQ(gravador.textos.size(), 1u);
        EXPECT_EQ(gravador.textos[0].texto, QStringLiteral("¡Nombre de fichero inválido!"));
    }
    EXPECT_FALSE(QFile::exists(pasta.arquivo("../fora.xml")));
    EXPECT_FALSE(QDir(pasta.caminho()).exists("xml_bajados"));

    // A file of that name that is not a SINIGAN file is left as it was.
    pasta.escrever("alheio.xml", "<outro><DIN/></outro>\r\n");
    gravador.limpar();
    responderNome(janela, "alheio", [&] { QTest::keyClick(&janela, Qt::Key_F1); });
    EXPECT_EQ(ler("alheio.xml"), "<outro><DIN/></outro>\r\n");
    ASSERT_EQ(gravador.textos.size(), 2u);
    EXPECT_TRUE(gravador.textos[1].texto.startsWith(QStringLiteral("¡Archivo XML inválido!")));
}

TEST_F(Xmlforge, DownloadDoLeitorSimulado)
{
    bovanta::simulador::SimuladorLeitor sim(tresLeituras());
    ASSERT_NO_FATAL_FAILURE(lerDoSimulador(sim));
    pasta.escrever("Dados.txt", "velho\r\n"); // a download left from before goes first

    TfmREC_DADOS2 janela(pasta.caminho());
    janela.show();
    responderNome(janela, "lector", [&] { QTest::keyClick(&janela, Qt::Key_F1); });
    EXPECT_EQ(sim.contagem('G'), 3);
    const auto registros = LerXmlSinigan(pasta.ler("lector.xml"));
    ASSERT_TRUE(registros) << ler("lector.xml");
    ASSERT_EQ(registros->size(), 1u);
    EXPECT_EQ((*registros)[0].numeroDin, "0000123456782");
    EXPECT_EQ((*registros)[0].sexo, "M");
    EXPECT_EQ((*registros)[0].fechaNacimiento, "10/05/2010");
    EXPECT_TRUE(gravador.textos.empty());
}

// Readerpull started by F1 on a disk that takes no more: the grid stays
// empty, no XML file is made, and the box names the file Readerpull could
// not write and why, in the program's Spanish.
TEST_F(Xmlforge, DownloadEnDiscoLlenoDiceElArchivoYElMotivo)
{
    using namespace bovanta::simulador;
    const QString paisAntes = std::exchange(Pais, QStringLiteral("co"));
    SimuladorLeitor sim(tresLeituras());
    ASSERT_NO_FATAL_FAILURE(lerDoSimulador(sim));

    TfmREC_DADOS2 janela(pasta.caminho());
    janela.show();
    {
        // What Readerpull writes is cut short, as the rest of the program's
        teste::LimiteTamanho disco(64);
        responderNome(janela, "lector", [&] {
            disco.encher();
            QTest::keyClick(&janela, Qt::Key_F1);
        });
    }
    qunsetenv("BOVANTA_ESCALA_RELOGIO");
    EXPECT_FALSE(QFile::exists(pasta.arquivo("lector.xml")));
    EXPECT_TRUE(janela.gdDATOS->item(1, 1) == nullptr || janela.gdDATOS->item(1, 1)->text().isEmpty());
    ASSERT_EQ(gravador.textos.size(), 1u);
    const QString texto = gravador.textos[0].texto;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("No fue posible grabar el archivo ") + QDir::toNativeSeparators(pasta.caminho())))
        << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral(": el archivo pasó del tamaño máximo permitido."))) << texto.toStdString();
    Pais = paisAntes;
}
