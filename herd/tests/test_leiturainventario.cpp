// Tags reaching an inventory: the live reader on a pseudo-terminal, and the
// reader download through the download program.
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "herd/leiturainventario.h"
#include "tests/support/meiocheio.h"
#include "core/dados/motorbd.h"
#include "tests/simuladores/leitorlinhasimulado.h"
#include "herd/leitorserialinventario.h"
#include "tests/simuladores/simuladorleitor.h"

#include "core/base/variaveis.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <functional>
#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;

namespace {

// Vaca and Novilha are the animals SetUp marks as expected. Forasteiro exists in ANIMAIS but is
// not expected, so the tests see it read as "E" rather than "P".
constexpr int Vaca = 201, Novilha = 202, Forasteiro = 203;
// Each tag code is inserted in SetUp as the COD_ANIMAL of the id above it, so reading the code
// finds that animal.
const QByteArray CodVaca = "076000000000201";
const QByteArray CodNovilha = "076000000000202";
const QByteArray CodForasteiro = "076000000000203";

// Lets events run until the condition holds; false after `ms` (a deadline
// for a fault only: under a heavy load the reader's lines take seconds).
bool esperar(const std::function<bool()> &condicao, int ms = 60000)
{
    // The condition is tested before the clock, so one that already holds returns true even when
    // ms is 0. Between tests the loop pumps events for up to 20 ms, so the serial port's data and
    // the connected slots get to run.
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class LeituraInventarioTeste : public ::testing::Test
{
protected:
    // Any failed ASSERT returns from SetUp early, before definirInventario, and gtest then skips
    // the test body.
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        PastaPrograma = bd.pasta();
        for (const auto &[id, cod] : {std::pair{Vaca, CodVaca}, std::pair{Novilha, CodNovilha},
                                      std::pair{Forasteiro, CodForasteiro}})
            executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO) "
                                                   "VALUES (?, ?, 'F')"),
                        {id, QString::fromLatin1(cod)});
        // An empty optional means the inventory was not created; inv takes the new id only after
        // the check.
        const std::optional<int> id = leitura.servico().criar(QStringLiteral("PASTO 3"));
        ASSERT_TRUE(id);
        inv = *id;
        // Only the cow and the heifer are expected, so the outsider's reads count as extra.
        ASSERT_FALSE(leitura.servico().incluirEsperados(inv, {Vaca, Novilha}).erro);
        leitura.definirInventario(inv);
    }

    // Writes the ini into the program folder with port 4 and its COM4 entry naming the device.
    // LeitorSerialInventario::conectar and the download both take the device from this file, so
    // configurar must run before either of them.
    void configurar(const QString &dispositivo)
    {
        QFile f(QDir(bd.pasta()).filePath(QStringLiteral("Pradelinko.Ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PORTASERIAL=4\r\nISO=1\r\nINTERFACE=0\r\nWAITONCONNECT=0\r\nCOM4=" + dispositivo.toLocal8Bit()
                + "\r\n");
    }

    // Gives the PRESENTE value of the animal's row in this inventory. It gives an empty string
    // when the row is missing or the query fails. The tests read "A" before a tag arrives, "P" for
    // an expected animal read and "E" for an unexpected one.
    QString estado(int animal)
    {
        QSqlQuery q(bd.banco());
        q.prepare(QStringLiteral("SELECT PRESENTE FROM INVENTARIOANIMAIS WHERE FG_ID_INVENTARIO = ? "
                                 "AND FG_ID_ANIMAL = ?"));
        q.addBindValue(inv);
        q.addBindValue(animal);
        return q.exec() && q.next() ? q.value(0).toString() : QString();
    }

    // The members are built in declaration order, so bd exists before leitura is built on
    // bd.banco(). mensagens records every message shown while the test runs.
    BancoTeste bd;
    GravadorMensagens mensagens;
    LeituraInventario leitura{bd.banco()};
    int inv = 0;
};

TEST_F(LeituraInventarioTeste, LeitorAoVivoJuntaATagCortadaELeDuasDeUmBloco)
{
    simulador::LeitorLinhaSimulado leitor;
    ASSERT_TRUE(leitor.valido());
    configurar(leitor.caminhoEscravo());
    LeitorSerialInventario porta;
    // Each complete line from the port becomes one inventory read. The counter below grows once
    // per leituraFeita, so three tags give 3.
    QObject::connect(&porta, &LeitorSerialInventario::tagLida, &leitura, &LeituraInventario::lerCodigo);
    int leituras = 0;
    QObject::connect(&leitura, &LeituraInventario::leituraFeita, [&] { ++leituras; });

    ASSERT_TRUE(porta.conectar(bd.pasta()));
    EXPECT_EQ(porta.estado(), LeitorSerialInventario::Estado::Conectado);
    EXPECT_EQ(porta.dispositivo(), leitor.caminhoEscravo());

    // A tag cut in two chunks: nothing until its line ends, then read once.
    ASSERT_TRUE(leitor.enviar(CodVaca.left(8)));
    // Waiting for the first 8 bytes to sit in pendente shows they have arrived. The cow must still
    // read "A" because no line end has come yet.
    ASSERT_TRUE(esperar([&] { return porta.pendente() == CodVaca.left(8); }));
    EXPECT_EQ(estado(Vaca), QStringLiteral("A"));
    ASSERT_TRUE(leitor.enviar(CodVaca.mid(8) + "\r\n"));
    ASSERT_TRUE(esperar([&] { return estado(Vaca) == QLatin1String("P"); }));
    // The global TagLida holds the whole code, not the first chunk alone.
    EXPECT_EQ(TagLida, QString::fromLatin1(CodVaca));

    // Two tags in one chunk: both read.
    ASSERT_TRUE(leitor.enviar(CodNovilha + "\r\n" + CodForasteiro + "\r\n"));
    // The wait is on the chunk's second tag; the first tag's state is then checked directly.
    ASSERT_TRUE(esperar([&] { return estado(Forasteiro) == QLatin1String("E"); }));
    EXPECT_EQ(estado(Novilha), QStringLiteral("P"));
    EXPECT_EQ(leituras, 3);
    // The counts are read as present, absent and extra. Both expected animals are present and the
    // outsider is extra, giving {2, 0, 1}, consistent with the download test's {1, 1, 1}.
    EXPECT_EQ(leitura.servico().contagens(inv), (ContagensInventario{2, 0, 1}));
    EXPECT_TRUE(mensagens.chamadas.empty());

    porta.desconectar();
    EXPECT_EQ(porta.estado(), LeitorSerialInventario::Estado::Desconectado);
    // Disconnecting also empties the partial-line buffer.
    EXPECT_TRUE(porta.pendente().isEmpty());
}

TEST_F(LeituraInventarioTeste, PortaQueNaoAbreFicaEmFalha)
{
    struct Caso { const char *nome; QByteArray conteudo; };
    const Caso casos[] = {
        {"dispositivo inexistente", "PORTASERIAL=4\r\nCOM4=/dev/bovanta-nenhum\r\n"},
        {"número que não é inteiro", "PORTASERIAL=x\r\n"},
        {"número acima de 99", "PORTASERIAL=100\r\nCOM100=/dev/null\r\n"},
    };
    // Each case writes a different ini that conectar must refuse.
    for (const Caso &c : casos) {
        QFile f(QDir(bd.pasta()).filePath(QStringLiteral("Pradelinko.Ini")));
        // The file is truncated and closed before conectar reads it, so no earlier case's lines
        // remain.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.conteudo);
        f.close();
        // A new port for each case, so no state carries over from the case before.
        LeitorSerialInventario porta;
        EXPECT_FALSE(porta.conectar(bd.pasta())) << c.nome;
        EXPECT_EQ(porta.estado(), LeitorSerialInventario::Estado::Falha) << c.nome;
    }
    EXPECT_EQ(LeitorSerialInventario::TextoEstado(LeitorSerialInventario::Estado::Falha), QStringLiteral("Falha"));
    EXPECT_EQ(LeitorSerialInventario::TextoEstado(LeitorSerialInventario::Estado::Conectado),
              QStringLiteral("Conectado"));
    EXPECT_EQ(LeitorSerialInventario::TextoEstado(LeitorSerialInventario::Estado::Desconectado),
              QStringLiteral("Desconectado"));
}

class DescargaLeitor : public LeituraInventarioTeste
{
protected:
    // The fixture copies the download program into the program folder and gives the owner execute
    // permission. It sets BOVANTA_ESCALA_RELOGIO, which TearDown clears so the variable does not
    // reach later tests in the same process.
    void SetUp() override
    {
        LeituraInventarioTeste::SetUp();
        const QString programa = QDir(bd.pasta()).filePath(QStringLiteral("Readerpull"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(READERPULL_PROGRAMA), programa));
        QFile::setPermissions(programa, QFile::permissions(programa) | QFile::ExeOwner);
        qputenv("BOVANTA_ESCALA_RELOGIO", "0.1");
    }
    void TearDown() override
    {
        qunsetenv("BOVANTA_ESCALA_RELOGIO");
    }

    void escrever(const QString &nome, const QByteArray &conteudo)
    {
        QFile f(QDir(bd.pasta()).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
};

TEST_F(DescargaLeitor, ArquivoVelhoNaoEhLidoComoNovo)
{
    // An earlier download's file; this download reaches no reader.
    escrever(QStringLiteral("dados.txt"), "15/06;09:30;" + CodVaca + ";\r\n");
    configurar(QStringLiteral("/dev/bovanta-nenhum"));

    // A file left by an earlier download must not count as new data. lerDescarga fails with
    // message 70 alone, the cow stays "A", and dados.txt is gone from the folder.
    EXPECT_FALSE(leitura.lerDescarga());
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{70});
    EXPECT_EQ(estado(Vaca), QStringLiteral("A"));
    EXPECT_EQ(QDir(bd.pasta()).entryList({QStringLiteral("dados.txt")}, QDir::Files), QStringList());
}

TEST_F(DescargaLeitor, RegistrosDoLeitorMarcamOsAnimais)
{
    simulador::ConteudoLeitor conteudo;
    // Two records for 201 and one for 203. Novilha gets no record, so she stays "A". The repeated
    // cow record still counts her once, giving {1, 1, 1}.
    conteudo.registros = {
        simulador::registroLeitura(15, 6, 9, 30, 76, 201, "AB"),
        simulador::registroLeitura(15, 6, 9, 31, 76, 201, "AB"),
        simulador::registroLeitura(15, 6, 9, 32, 76, 203, ""),
    };
    simulador::SimuladorLeitor leitor(conteudo);
    ASSERT_TRUE(leitor.valido());
    leitor.iniciar();
    configurar(leitor.caminhoEscravo());

    // The simulator keeps serving until lerDescarga returns; it is stopped only afterwards.
    EXPECT_TRUE(leitura.lerDescarga());
    leitor.parar();
    EXPECT_TRUE(mensagens.chamadas.empty());
    EXPECT_EQ(estado(Vaca), QStringLiteral("P"));
    EXPECT_EQ(estado(Novilha), QStringLiteral("A"));
    EXPECT_EQ(estado(Forasteiro), QStringLiteral("E"));
    EXPECT_EQ(leitura.servico().contagens(inv), (ContagensInventario{1, 1, 1}));
}

// A disk that takes no file: Readerpull says so, and the inventory is told
// that the tags stay on the reader, which file and why; nothing is marked.
TEST_F(DescargaLeitor, DiscoCheioDeixaOsDadosNoLeitorEDizPorque)
{
    simulador::ConteudoLeitor conteudo;
    // More than the 200 bytes a file may hold below; the program's lock
    // (about a hundred) fits.
    for (int minuto = 0; minuto < 8; ++minuto)
        conteudo.registros.push_back(simulador::registroLeitura(15, 6, 9, minuto, 76, 201, "AB"));
    // Eight records for the same cow exceed the 200-byte file limit set below.
    simulador::SimuladorLeitor leitor(conteudo);
    ASSERT_TRUE(leitor.valido());
    leitor.iniciar();
    configurar(leitor.caminhoEscravo());
    {
        // The limits last only inside this block, so the reader is stopped and the results are
        // checked after they end.
        teste::LimiteTamanho disco(200);
        disco.encher();
        LeituraCurta soLeitura;
        EXPECT_FALSE(leitura.lerDescarga());
    }
    leitor.parar();
    // Exactly one message, 991. Its extra text is a leading space, the native path of Dados.txt
    // and the reason.
    ASSERT_EQ(mensagens.numeros(), std::vector<unsigned>{991});
    EXPECT_EQ(mensagens.chamadas[0].extra, QLatin1Char(' ')
                                               + QDir::toNativeSeparators(QDir(bd.pasta()).filePath(QStringLiteral("Dados.txt")))
                                               + QStringLiteral(": o arquivo passou do tamanho máximo permitido"));
    EXPECT_EQ(estado(Vaca), QStringLiteral("A"));
}

} // namespace
