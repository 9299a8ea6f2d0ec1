/*
 * Runs BaixaIndicador against a simulated indicator and a temporary program folder, then checks
 * the files written, the commands the simulator received and their timing. Baixar starts the
 * simulator and writes the config with the simulator's port path as PORTASERIAL2. It also fixes
 * the clock used for the dated copy and stops the simulator after the run. The ScalepullPrograma
 * tests launch the built program instead. The last one runs it under a file-size limit, to see a
 * failed write end the download and remove its files.
 */
#include "companions/scalepull/baixaindicador.h"
#include "companions/serial/configdispositivo.h"
#include "tests/simuladores/pastaprogramateste.h"
#include "companions/serial/relogio.h"
#include "tests/simuladores/simuladorindicador.h"
#include "tests/support/meiocheio.h"
#include "core/base/gravacaoarquivo.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::simulador;

namespace {

// The fixed time handed to agora, so that the dated copy lands at Copia.
const QDateTime Quando(QDate(2026, 5, 6), QTime(7, 8));
const QString Copia = QStringLiteral("tmp/2026 05 06 07 08 pesagens_balanca.txt");

// Two files: LT01 with weighings 0-1, LT02 with weighings 2-4.
ConteudoIndicador DoisArquivos()
{
    ConteudoIndicador c;
    // The arguments read as day, month, hour and minute, then name, first weighing index and
    // count, as the expected lines below show.
    c.arquivos = {registroArquivoIndicador(1, 3, 8, 0, "LT01", 0, 2),
                  registroArquivoIndicador(2, 3, 9, 0, "LT02", 2, 3)};
    c.pesagens = {registroPesagemIndicador(1, 3, 8, 5, "982000000000001", 567),
                  registroPesagemIndicador(1, 3, 8, 6, "982000000000002", 1234),
                  registroPesagemIndicador(2, 3, 9, 7, "982000000000003", 5),
                  registroPesagemIndicador(2, 3, 9, 8, "98200000000004", 4321),   // 14 characters: zero byte
                  registroPesagemIndicador(2, 3, 23, 59, "982000000000005", 12000)};
    return c;
}

ResultadoIndicador Baixar(SimuladorIndicador &sim, PastaProgramaTeste &pasta, const QStringList &extras = {})
{
    // Static, so one scaled clock serves every call.
    static const serial::Relogio relogio{EscalaTeste};
    sim.iniciar();
    // extras adds config lines such as PRECISAO=1000.
    pasta.configurar(sim.caminhoEscravo(), extras, QStringLiteral("PORTASERIAL2"), 7);
    const auto config = serial::ConfigDispositivo::carregar(pasta.caminho(), true);
    BaixaIndicador baixa(pasta.caminho(), config, relogio, nullptr);
    baixa.agora = [] { return Quando; };
    const ResultadoIndicador r = baixa.executar();
    sim.parar();
    return r;
}

} // namespace

TEST(Scalepull, TwoFilesGiveTenDataLinesAndFiveWeighings)
{
    SimuladorIndicador sim(DoisArquivos());
    ASSERT_TRUE(sim.valido());
    PastaProgramaTeste pasta;
    // A stale dados.txt under another letter case; the test expects it to be gone after the
    // download.
    pasta.escrever(QStringLiteral("Dados.txt"), "velho\r\n");
    const ResultadoIndicador r = Baixar(sim, pasta);
    EXPECT_FALSE(pasta.existe(QStringLiteral("Dados.txt")));
    EXPECT_EQ(r.desfecho, DesfechoIndicador::Concluido);

    // With the default precision: 567 gives 56,70, 5 gives ,50, and 12000 drops its decimals to
    // 1200,00. The fourth tag's zero byte has become '0'.
    const QStringList pesagens{"01/03;08:05;982000000000001;56,70;", "01/03;08:06;982000000000002;123,00;",
                               "02/03;09:07;982000000000003;,50;",   "02/03;09:08;982000000000040;432,00;",
                               "02/03;23:59;982000000000005;1200,00;"};
    EXPECT_EQ(pasta.linhas(QStringLiteral("pesagens_balanca.txt")), pesagens);
    // The dated copy must hold the same bytes as pesagens_balanca.txt.
    EXPECT_EQ(pasta.ler(Copia), pasta.ler(QStringLiteral("pesagens_balanca.txt")));
    const QStringList dados = pasta.linhas(QStringLiteral("dados.txt"));
    // Each weighing gives two dados.txt lines, so 5 weighings give 10.
    ASSERT_EQ(dados.size(), 10);
    EXPECT_EQ(dados[0], QStringLiteral("01/03;08:05;982000000000001;**********"));
    EXPECT_EQ(dados[1], QStringLiteral("01/03;08:05;EVE_PESA_ELETRO;56,70"));
    EXPECT_EQ(dados[9], QStringLiteral("02/03;23:59;EVE_PESA_ELETRO;1200,00"));

    // Every command after the handshake, 'D' requests at least 500 ms apart.
    const auto comandos = sim.comandos();
    // The order is A and C once, then for each file a B carrying the file's index, followed by one
    // D per weighing: 2 + 2 + 5.
    ASSERT_EQ(comandos.size(), 2u + 2u + 5u);
    EXPECT_EQ(comandos[0].letra, 'A');
    EXPECT_EQ(comandos[1].letra, 'C');
    EXPECT_EQ(comandos[2].letra, 'B');
    EXPECT_EQ(comandos[3].indice, 0);
    EXPECT_EQ(comandos[5].letra, 'B');
    EXPECT_EQ(comandos[5].indice, 1);
    for (const auto &c : comandos)
        EXPECT_TRUE(c.comCabeca);
    // Commands 3 and 4 are the first file's two D requests. The 500 ms spacing is scaled by
    // EscalaTeste and allowed 10 % slack.
    EXPECT_GE(comandos[4].instanteUs - comandos[3].instanteUs, std::int64_t(500 * EscalaTeste * 1000 * 0.9));
}

TEST(Scalepull, PrecisionKeepsTenthsBelowIt)
{
    SimuladorIndicador sim(DoisArquivos());
    PastaProgramaTeste pasta;
    // With PRECISAO=1000, decimals are kept up to raw 9999: 1234 gives 123,40 and 4321 gives
    // 432,10, while 12000 still drops to 1200,00.
    Baixar(sim, pasta, {QStringLiteral("PRECISAO=1000")});
    const QStringList pesagens = pasta.linhas(QStringLiteral("pesagens_balanca.txt"));
    ASSERT_EQ(pesagens.size(), 5);
    EXPECT_EQ(pesagens[1], QStringLiteral("01/03;08:06;982000000000002;123,40;"));
    EXPECT_EQ(pesagens[3], QStringLiteral("02/03;09:08;982000000000040;432,10;"));
    EXPECT_EQ(pesagens[4], QStringLiteral("02/03;23:59;982000000000005;1200,00;"));
}

TEST(Scalepull, UnusableWeighingsAreSkipped)
{
    ConteudoIndicador c = DoisArquivos();
    // The raw records follow the payload layout: byte 0 is the day, byte 2 the hour and bytes
    // 20-21 the weight. 0x32 and 0x24 fail the BCD date and time checks.
    c.pesagens[0][0] = '\x32';                                        // day 32
    c.pesagens[2][2] = '\x24';                                        // hour 24
    c.pesagens[4][20] = '\0';
    c.pesagens[4][21] = '\0';                                         // no weight
    SimuladorIndicador sim(c);
    sim.silenciarRegistro('D', 3);
    PastaProgramaTeste pasta;
    Baixar(sim, pasta);
    // Of the five weighings only the second is expected to remain, giving one pesagens line and
    // its two dados lines.
    EXPECT_EQ(pasta.linhas(QStringLiteral("pesagens_balanca.txt")),
              QStringList{"01/03;08:06;982000000000002;123,00;"});
    EXPECT_EQ(pasta.linhas(QStringLiteral("dados.txt")).size(), 2);
}

TEST(Scalepull, NoFilesAndPortFailure)
{
    SimuladorIndicador vazio;
    PastaProgramaTeste pasta;
    pasta.escrever(QStringLiteral("dados.txt"), "velho\r\n");
    // With no files the download still ends Concluido. It writes an empty pesagens_balanca.txt,
    // removes dados.txt and leaves tmp without a dated copy.
    EXPECT_EQ(Baixar(vazio, pasta).desfecho, DesfechoIndicador::Concluido);
    EXPECT_TRUE(pasta.existe(QStringLiteral("pesagens_balanca.txt")));
    EXPECT_TRUE(pasta.ler(QStringLiteral("pesagens_balanca.txt")).isEmpty());
    EXPECT_FALSE(pasta.existe(QStringLiteral("dados.txt")));
    EXPECT_TRUE(QDir(pasta.arquivo(QStringLiteral("tmp"))).isEmpty());

    // A silent indicator gives counts of 0: the same.
    SimuladorIndicador mudo(DoisArquivos());
    mudo.silenciar('A');
    PastaProgramaTeste outra;
    Baixar(mudo, outra);
    EXPECT_FALSE(outra.existe(QStringLiteral("dados.txt")));

    // The port does not open: no file is touched.
    PastaProgramaTeste falha;
    falha.escrever(QStringLiteral("dados.txt"), "velho\r\n");
    falha.escrever(QStringLiteral("pesagens_balanca.txt"), "velha\r\n");
    // The port path names a file in the folder that the test never creates.
    falha.configurar(falha.arquivo(QStringLiteral("sem-porta")), {}, QStringLiteral("PORTASERIAL2"), 7);
    const auto config = serial::ConfigDispositivo::carregar(falha.caminho(), true);
    const serial::Relogio relogio{EscalaTeste};
    const ResultadoIndicador r = BaixaIndicador(falha.caminho(), config, relogio, nullptr).executar();
    EXPECT_EQ(r.desfecho, DesfechoIndicador::PortaNaoAbriu);
    // This is entry 7 in Portuguese, since no IDIOMA line is given.
    EXPECT_EQ(r.texto, QStringLiteral("Porta serial não funciona!"));
    // Both old files keep their bytes.
    EXPECT_EQ(falha.ler(QStringLiteral("dados.txt")), QByteArray("velho\r\n"));
    EXPECT_EQ(falha.ler(QStringLiteral("pesagens_balanca.txt")), QByteArray("velha\r\n"));
}

TEST(ScalepullPrograma, RunsAsItsOwnProgram)
{
    SimuladorIndicador sim(DoisArquivos());
    ASSERT_TRUE(sim.valido());
    sim.iniciar();
    PastaProgramaTeste pasta;
    // IDIOMA=es selects the Spanish texts; the run is judged only by its files.
    pasta.configurar(sim.caminhoEscravo(), {QStringLiteral("IDIOMA=es")}, QStringLiteral("PORTASERIAL2"), 7);
    ASSERT_TRUE(pasta.executar(QStringLiteral("Scalepull")));
    sim.parar();
    EXPECT_EQ(pasta.linhas(QStringLiteral("dados.txt")).size(), 10);
    EXPECT_EQ(pasta.linhas(QStringLiteral("pesagens_balanca.txt")).size(), 5);
    // Exactly one dated copy is expected in tmp.
    EXPECT_EQ(QDir(pasta.arquivo(QStringLiteral("tmp"))).entryList(QDir::Files).size(), 1);
}

// A disk that fills up during the download (here the size limit the program
// inherits): the program stops at the first file it cannot write, asks the
// indicator for nothing more, leaves no file of the download behind, and
// ends with its own exit status and the file and the reason as the last
// line of its standard error, with or without its window.
TEST(ScalepullPrograma, AFileThatCannotBeWrittenEndsTheDownloadWithTheFileAndTheReason)
{
    struct Caso
    {
        const char *nome;
        rlim_t limite;       // bytes a file may hold
        bool comTela;
        int pesagensPedidas; // 'D' requests the indicator saw
        int arquivosPedidos; // 'B' requests
    };
    // The first file's weighings make files of 72 (pesagens_balanca.txt and
    // its copy) and 150 bytes (dados.txt); both files' weighings 180 and 370.
    const Caso casos[] = {
        {"cheio_no_primeiro_arquivo", 8, false, 2, 1},
        {"cheio_entre_os_dois_arquivos", 160, false, 5, 2},
        {"cheio_entre_os_dois_arquivos_com_janela", 160, true, 5, 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        SimuladorIndicador sim(DoisArquivos());
        ASSERT_TRUE(sim.valido());
        sim.iniciar();
        PastaProgramaTeste pasta;
        pasta.configurar(sim.caminhoEscravo(), {}, QStringLiteral("PORTASERIAL2"), 7);
        pasta.escrever(QStringLiteral("dados.txt"), "velho\r\n");
        PastaProgramaTeste::Execucao e;
        {
            // The limit applies only inside this block, around the run.
            bovanta::teste::LimiteTamanho disco(c.limite);
            disco.encher();
            // The bool chooses a run with or without the window; both must give the same status
            // and last error line.
            e = pasta.rodar(QStringLiteral("Scalepull"), c.comTela);
        }
        sim.parar();
        ASSERT_TRUE(e.terminou);
        EXPECT_EQ(e.codigo, SaidaArquivoNaoGravado) << e.erro.toStdString();
        // The reason is the system's text for a write past the size limit. The path is in native
        // separators, as the program prints it.
        EXPECT_EQ(e.ultimaLinhaErro(), QStringLiteral("Scalepull: ")
                                           + QDir::toNativeSeparators(pasta.arquivo(QStringLiteral("pesagens_balanca.txt")))
                                           + QStringLiteral(": File too large"));
        // Neither the old dados.txt nor any file of the run may remain.
        EXPECT_FALSE(pasta.existe(QStringLiteral("dados.txt")));
        EXPECT_FALSE(pasta.existe(QStringLiteral("pesagens_balanca.txt")));
        EXPECT_EQ(QDir(pasta.arquivo(QStringLiteral("tmp"))).entryList(QDir::Files), QStringList());
        int pesagens = 0, arquivos = 0;
        // The counts show where the download stopped. With 8 bytes it stops after the first file's
        // 2 weighings. With 160 bytes it stops after all 5, when the second file's 180-byte
        // pesagens_balanca.txt no longer fits.
        for (const auto &comando : sim.comandos()) {
            pesagens += comando.letra == 'D';
            arquivos += comando.letra == 'B';
        }
        EXPECT_EQ(pesagens, c.pesagensPedidas);
        EXPECT_EQ(arquivos, c.arquivosPedidos);
    }
}
