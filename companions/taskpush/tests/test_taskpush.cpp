#include "companions/serial/configdispositivo.h"
#include "tests/simuladores/pastaprogramateste.h"
#include "companions/serial/relogio.h"
#include "tests/simuladores/simuladorleitor.h"
#include "companions/taskpush/taskpush.h"
#include "core/base/gravacaoarquivo.h"
#include "tests/support/meiocheio.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::simulador;

namespace {

const QByteArray Pedido = "076000000000123;Lote:Lote 12;NORMAL;;19#\r\n"
                          "076000000000124;Ra\xE7""a:Nelore;ALFANUM;10;18#\r\n";

class TaskpushComLeitor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.valido());
        sim.definirCabeca(0x37);
        pasta.configurar(sim.caminhoEscravo(), {QStringLiteral("CABECA=37"), QStringLiteral("ISO=1")});
    }

    // The count is written last and never answered: the program can end with
    // it still on the line, so a run that expects it lets the reader take it
    // in before it is stopped.
    ResultadoEnvio executar(std::size_t contagens = 0)
    {
        sim.iniciar();
        const auto config = serial::ConfigDispositivo::carregar(pasta.caminho());
        const ResultadoEnvio r = ExecutarTaskpush(pasta.caminho(), config, relogio, nullptr);
        if (contagens > 0)
            sim.valoresM(contagens);
        sim.parar();
        return r;
    }

    serial::Relogio relogio{EscalaTeste};
    SimuladorLeitor sim;
    PastaProgramaTeste pasta;
};

} // namespace

TEST_F(TaskpushComLeitor, UploadsTheTableAndMarksTheFile)
{
    // An "#OK#" left by an earlier run goes before the upload.
    pasta.escrever(QStringLiteral("eventos.txt"), Pedido + "#OK#\r\n");
    const ResultadoEnvio r = executar(1);
    EXPECT_EQ(r.desfecho, DesfechoEnvio::Enviado);

    const auto comandos = sim.comandos();
    ASSERT_FALSE(comandos.empty());
    EXPECT_EQ(comandos.front().pacote, QByteArray::fromHex("0542000006"));
    EXPECT_TRUE(comandos.front().comCabeca);

    const auto blocos = sim.blocosRecebidos();
    ASSERT_EQ(blocos.size(), 13u * 5u);
    EXPECT_EQ(blocos[0], QByteArray::fromHex("09 004C000000007B02"));
    EXPECT_EQ(blocos[1], QByteArray("\x09\x13\x00Lote:L", 9));
    EXPECT_EQ(blocos[2], QByteArray("\x09ote 12  "));
    EXPECT_EQ(blocos[3], QByteArray("\x09        "));
    EXPECT_EQ(blocos[4], QByteArray("\x09        "));
    EXPECT_EQ(blocos[6], QByteArray("\x09\x12\x00Ra\x02""a:N", 9));   // ç goes out as byte 2
    EXPECT_EQ(blocos[5].mid(8, 1), QByteArray("\x3A"));

    // The count goes out after the end of the upload and neither is answered:
    // once it has arrived, so has the end.
    EXPECT_EQ(sim.valoresM(1)['b'], 13);
    EXPECT_EQ(sim.uploadsConcluidos(), 1);
    EXPECT_TRUE(comandos.back().comCabeca);
    EXPECT_EQ(pasta.ler(QStringLiteral("eventos.txt")), Pedido + "#OK#\r\n");
}

TEST_F(TaskpushComLeitor, ReaderThatStopsAskingLeavesNoMark)
{
    struct Caso { int pedido; std::size_t blocos; };
    // The 8th request is in the middle of the second record; the 66th comes
    // after the last block.
    for (const Caso c : {Caso{8, 7}, Caso{66, 65}}) {
        SimuladorLeitor outro;
        outro.definirCabeca(0x37);
        outro.adicionarFalha({'+', c.pedido, Falha::Silencio, 0});
        outro.iniciar();
        pasta.configurar(outro.caminhoEscravo(), {QStringLiteral("CABECA=37"), QStringLiteral("ISO=1")});
        pasta.escrever(QStringLiteral("eventos.txt"), Pedido);
        const auto config = serial::ConfigDispositivo::carregar(pasta.caminho());
        const ResultadoEnvio r = ExecutarTaskpush(pasta.caminho(), config, relogio, nullptr);
        outro.parar();
        EXPECT_EQ(r.desfecho, DesfechoEnvio::SemResposta) << c.pedido;
        EXPECT_EQ(outro.blocosRecebidos().size(), c.blocos) << c.pedido;
        EXPECT_EQ(outro.uploadsConcluidos(), 0) << c.pedido;
        EXPECT_TRUE(outro.valoresM().empty()) << c.pedido;
        EXPECT_EQ(pasta.ler(QStringLiteral("eventos.txt")), Pedido) << c.pedido;
    }
}

TEST_F(TaskpushComLeitor, RefusalsTouchNeitherReaderNorMark)
{
    QByteArray longa;
    for (int i = 0; i < 250; ++i)
        longa += QStringLiteral("0760000000%1;Lote:%2;NORMAL;;19#\r\n").arg(i, 5, 10, QChar(u'0')).arg(i).toLatin1();
    pasta.escrever(QStringLiteral("eventos.txt"), longa);
    const ResultadoEnvio r = executar();
    EXPECT_EQ(r.desfecho, DesfechoEnvio::Recusado);
    EXPECT_FALSE(r.texto.isEmpty());
    EXPECT_TRUE(sim.comandos().empty());
    EXPECT_EQ(pasta.ler(QStringLiteral("eventos.txt")), longa);

    pasta.configurar(sim.caminhoEscravo(), {QStringLiteral("PORTASERIAL=100")});
    pasta.escrever(QStringLiteral("eventos.txt"), Pedido + "#OK#\r\n");
    EXPECT_EQ(executar().desfecho, DesfechoEnvio::PortaAcimaDoMaximo);
    EXPECT_TRUE(sim.comandos().empty());
    EXPECT_EQ(pasta.ler(QStringLiteral("eventos.txt")), Pedido);

    pasta.configurar(pasta.arquivo(QStringLiteral("sem-porta")));
    EXPECT_EQ(executar().desfecho, DesfechoEnvio::PortaNaoAbriu);
    EXPECT_EQ(pasta.ler(QStringLiteral("eventos.txt")), Pedido);
}

TEST(TaskpushPrograma, RunsAsItsOwnProgram)
{
    SimuladorLeitor sim;
    ASSERT_TRUE(sim.valido());
    sim.iniciar();
    PastaProgramaTeste pasta;
    pasta.configurar(sim.caminhoEscravo(), {QStringLiteral("ISO=1")});
    pasta.escrever(QStringLiteral("EVENTOS.TXT"), Pedido);
    ASSERT_TRUE(pasta.executar(QStringLiteral("Taskpush")));
    EXPECT_EQ(pasta.ler(QStringLiteral("EVENTOS.TXT")), Pedido + "#OK#\r\n");
    EXPECT_EQ(sim.valoresM(1)['b'], 13);

    // A refused port number with the window hidden: the program ends at
    // once, without its answer.
    PastaProgramaTeste alta;
    alta.configurar(sim.caminhoEscravo(), {QStringLiteral("PORTASERIAL=100")});
    alta.escrever(QStringLiteral("eventos.txt"), Pedido + "#OK#\r\n");
    ASSERT_TRUE(alta.executar(QStringLiteral("Taskpush")));
    EXPECT_EQ(alta.ler(QStringLiteral("eventos.txt")), Pedido);

    // No request file: nothing happens.
    PastaProgramaTeste vazia;
    vazia.configurar(sim.caminhoEscravo());
    ASSERT_TRUE(vazia.executar(QStringLiteral("Taskpush")));
    EXPECT_FALSE(vazia.existe(QStringLiteral("eventos.txt")));
    sim.parar();
    EXPECT_EQ(sim.uploadsConcluidos(), 1);
}

// A disk that fills up (here the size limit the program inherits): the
// reader takes the whole table but the "#OK#" mark cannot be written, or the
// program's lock cannot be and the reader is never called. Either way the
// program ends with its own exit status and the file and the reason as the
// last line of its standard error, so that the caller blames the disk and
// not the reader; the request file stays as it was.
TEST(TaskpushPrograma, AFileThatCannotBeWrittenEndsWithTheFileAndTheReason)
{
    // Ten cards: the file with its mark takes more than the lock does.
    QByteArray pedido;
    for (int i = 10; i < 20; ++i)
        pedido += "0760000000001" + QByteArray::number(i) + ";Lote:Lote " + QByteArray::number(i) + ";NORMAL;;19#\r\n";
    struct Caso
    {
        const char *nome;
        rlim_t limite;        // bytes a file may hold
        bool comTela;
        const char *arquivo;  // the file refused
        int envios;           // whole uploads the reader took
    };
    const Caso casos[] = {
        {"marca_sem_janela", 300, false, "EVENTOS.TXT", 1},
        {"marca_com_janela", 300, true, "EVENTOS.TXT", 1},
        {"trava", 8, false, "Taskpush.lock", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        SimuladorLeitor sim;
        ASSERT_TRUE(sim.valido());
        sim.iniciar();
        PastaProgramaTeste pasta;
        pasta.configurar(sim.caminhoEscravo(), {QStringLiteral("ISO=1"), QStringLiteral("INTERFACE=1")});
        pasta.escrever(QStringLiteral("EVENTOS.TXT"), pedido);
        PastaProgramaTeste::Execucao e;
        {
            bovanta::teste::LimiteTamanho disco(c.limite);
            disco.encher();
            e = pasta.rodar(QStringLiteral("Taskpush"), c.comTela);
        }
        sim.parar();
        ASSERT_TRUE(e.terminou);
        EXPECT_EQ(e.codigo, SaidaArquivoNaoGravado) << e.erro.toStdString();
        EXPECT_EQ(e.ultimaLinhaErro(), QStringLiteral("Taskpush: ")
                                           + QDir::toNativeSeparators(pasta.arquivo(QLatin1String(c.arquivo)))
                                           + QStringLiteral(": File too large"));
        EXPECT_EQ(pasta.ler(QStringLiteral("EVENTOS.TXT")), pedido);
        EXPECT_EQ(sim.uploadsConcluidos(), c.envios);
        EXPECT_FALSE(pasta.existe(QStringLiteral("Taskpush.lock")));
    }
}
