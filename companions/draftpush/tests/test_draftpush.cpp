/*
 * Runs ExecutarDraftpush and the Draftpush program against a simulated reader on a serial line.
 * The tests check the command, the blocks and the count packets that arrive, and whether
 * apartelista.txt gains its mark. Each test sets up a temporary program folder with the
 * simulator's port, writes the list and reads the file back afterwards.
 */
#include "companions/serial/configdispositivo.h"
#include "companions/draftpush/draftpush.h"
#include "tests/simuladores/pastaprogramateste.h"
#include "companions/serial/relogio.h"
#include "tests/simuladores/simuladorleitor.h"

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::simulador;

namespace {

// Only two of the four lines are sent. The second has flag 0, and the fourth, though drafted in
// group 1, has a tag that is not a number. Both sent lines carry the second mark, so the count of
// marks is 2.
const QByteArray Lista = "1;3;1;076000000012345;MIMOSA#\r\n"
                         "0;0;0;076000000012346;NADA#\r\n"
                         "0;0;1;982000000000777;ESTRELA DALVA#\r\n"
                         "1;1;0;ABC;SEM TAG#\r\n";

// The counts are written last and never answered: the program can end with
// them still on the line, so a run that expects them lets the reader take
// them in before it is stopped.
ResultadoEnvio Executar(SimuladorLeitor &sim, const PastaProgramaTeste &pasta, std::size_t contagens = 0)
{
    static const serial::Relogio relogio{EscalaTeste};
    sim.iniciar();
    const auto config = serial::ConfigDispositivo::carregar(pasta.caminho());
    const ResultadoEnvio r = ExecutarDraftpush(pasta.caminho(), config, relogio, nullptr);
    if (contagens > 0)
        sim.valoresM(contagens);
    sim.parar();
    return r;
}

} // namespace

TEST(Draftpush, UploadsTheListWithItsCountsAndMarksTheFile)
{
    SimuladorLeitor sim;
    ASSERT_TRUE(sim.valido());
    PastaProgramaTeste pasta;
    pasta.configurar(sim.caminhoEscravo());
    pasta.escrever(QStringLiteral("apartelista.txt"), Lista + "#OK#\r\n");

    // The file already ends with #OK#: that line sends nothing, and the run does not add a second
    // mark.
    EXPECT_EQ(Executar(sim, pasta, 4).desfecho, DesfechoEnvio::Enviado);
    const auto comandos = sim.comandos();
    ASSERT_FALSE(comandos.empty());
    EXPECT_EQ(comandos.front().pacote, QByteArray::fromHex("0542003006"));
    const auto blocos = sim.blocosRecebidos();
    ASSERT_EQ(blocos.size(), 2u);
    EXPECT_EQ(blocos[0], QByteArray::fromHex("13 004C0000003039C2") + QByteArray("MIMOSA    "));
    // Country 982 becomes 03 D6, id 777 becomes 03 09, and the flag is 64 alone; the
    // thirteen-letter name is cut to ten.
    EXPECT_EQ(blocos[1], QByteArray::fromHex("13 03D6000000030940") + QByteArray("ESTRELA DA"));
    // The counts go out after the end of the upload and neither is answered:
    // once they have arrived, so has the end.
    const auto m = sim.valoresM(4);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(sim.uploadsConcluidos(), 1);
    EXPECT_EQ(m.at('d'), 2);
    EXPECT_EQ(m.at('e'), 0);
    EXPECT_EQ(m.at('f'), 2);
    EXPECT_EQ(m.at('g'), 0);
    EXPECT_EQ(pasta.ler(QStringLiteral("apartelista.txt")), Lista + "#OK#\r\n");
}

TEST(Draftpush, ReaderThatStopsAskingLeavesNoMark)
{
    SimuladorLeitor sim;
    sim.adicionarFalha({'+', 2, Falha::Silencio, 0});
    PastaProgramaTeste pasta;
    pasta.configurar(sim.caminhoEscravo());
    pasta.escrever(QStringLiteral("apartelista.txt"), Lista);
    // With the simulated reader going silent, only the first block arrives, the upload never ends,
    // no counts are sent and the file gets no mark.
    EXPECT_EQ(Executar(sim, pasta).desfecho, DesfechoEnvio::SemResposta);
    EXPECT_EQ(sim.blocosRecebidos().size(), 1u);
    EXPECT_EQ(sim.uploadsConcluidos(), 0);
    EXPECT_TRUE(sim.valoresM().empty());
    EXPECT_EQ(pasta.ler(QStringLiteral("apartelista.txt")), Lista);
}

TEST(Draftpush, ListsTheReaderCannotTakeAreRefusedBeforeThePort)
{
    SimuladorLeitor sim;
    PastaProgramaTeste pasta;
    pasta.configurar(sim.caminhoEscravo());
    QByteArray longa;
    // These 1025 lines, each drafted in group 2 with its own tag, go one over the record limit;
    // the second list fails on group 65 instead.
    for (int i = 1; i <= 1025; ++i)
        longa += QByteArray("1;2;0;") + QByteArray::number(i) + ";A#\r\n";
    for (const QByteArray &lista : {longa, QByteArray("1;65;0;12;A#\r\n")}) {
        pasta.escrever(QStringLiteral("apartelista.txt"), lista);
        const ResultadoEnvio r = Executar(sim, pasta);
        EXPECT_EQ(r.desfecho, DesfechoEnvio::Recusado);
        EXPECT_FALSE(r.texto.isEmpty());
        EXPECT_TRUE(sim.comandos().empty());
        EXPECT_EQ(pasta.ler(QStringLiteral("apartelista.txt")), lista);
    }
}

TEST(DraftpushPrograma, RunsAsItsOwnProgram)
{
    SimuladorLeitor sim;
    ASSERT_TRUE(sim.valido());
    sim.iniciar();
    PastaProgramaTeste pasta;
    pasta.configurar(sim.caminhoEscravo());
    // The file name is written in capitals, yet the program still finds the file and marks it.
    pasta.escrever(QStringLiteral("APARTELISTA.TXT"), Lista);
    ASSERT_TRUE(pasta.executar(QStringLiteral("Draftpush")));
    EXPECT_EQ(pasta.ler(QStringLiteral("APARTELISTA.TXT")), Lista + "#OK#\r\n");

    PastaProgramaTeste alta;
    // Port 100 is past the COM99 limit, so this run never uploads and leaves its file unmarked.
    // The count of finished uploads stays at the first run's one.
    alta.configurar(sim.caminhoEscravo(), {QStringLiteral("PORTASERIAL=100")});
    alta.escrever(QStringLiteral("apartelista.txt"), Lista);
    ASSERT_TRUE(alta.executar(QStringLiteral("Draftpush")));
    EXPECT_EQ(alta.ler(QStringLiteral("apartelista.txt")), Lista);
    sim.parar();
    EXPECT_EQ(sim.uploadsConcluidos(), 1);
}
