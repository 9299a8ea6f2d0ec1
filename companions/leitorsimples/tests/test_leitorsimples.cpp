/*
 * Runs Tagsnap, Readerprobe and Readerwipe against a SimuladorLeitor. Each case fills the
 * simulator's content and optional scripted fault, starts it, and writes a PastaProgramaTeste
 * configuration that points at the simulator's slave path plus extra settings. It then loads that
 * configuration and calls the function under test before stopping the simulator. Tagsnap cases
 * check both the returned text and the tag file's lines, covering accumulation, the TAGSNAP name
 * and port failures; the other two compare an answered run with a silenced one.
 */
#include "companions/serial/configdispositivo.h"
#include "companions/leitorsimples/leitorsimples.h"
#include "tests/simuladores/pastaprogramateste.h"
#include "companions/serial/relogio.h"
#include "tests/simuladores/simuladorleitor.h"

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::simulador;

namespace {

// Built on first call and shared by every test and helper, so all runs use the same EscalaTeste
// clock.
const serial::Relogio &Relogio()
{
    static const serial::Relogio r{EscalaTeste};
    return r;
}

// What the simulated reader holds for one Tagsnap run: its 'C' payload and, when set, one scripted
// fault.
struct Leitura
{
    QByteArray tag;                    // 'C' payload of the reader; empty: no tag
    std::optional<FalhaRoteiro> falha = std::nullopt;
};

// One Tagsnap run against a reader holding `leitura`.
ResultadoTag Capturar(const PastaProgramaTeste &pasta, const Leitura &leitura, const QStringList &extras)
{
    ConteudoLeitor c;
    c.tag = leitura.tag;
    SimuladorLeitor sim(c);
    // Content and fault are given before iniciar, so the simulator starts with them in place.
    if (leitura.falha)
        sim.adicionarFalha(*leitura.falha);
    sim.iniciar();
    // configurar needs a non-const folder although callers pass it as const, hence the cast; the
    // settings it writes are the ones the next line loads, so CapturarTag talks to the simulator.
    const_cast<PastaProgramaTeste &>(pasta).configurar(sim.caminhoEscravo(), extras);
    const auto config = serial::ConfigDispositivo::carregar(pasta.caminho());
    const ResultadoTag r = CapturarTag(pasta.caminho(), config, Relogio());
    // The simulator stays up until CapturarTag has returned, covering the whole exchange.
    sim.parar();
    return r;
}

} // namespace

TEST(Tagsnap, WritesTheTagTextOfEachReply)
{
    // texto is both the expected return value and the tag file's only line afterwards.
    struct Caso { Leitura leitura; bool iso; const char *texto; };
    const Caso casos[] = {
        {{QByteArray::fromHex("03D600075BCD15")}, true, "982000123456789"},
        {{QByteArray::fromHex("004C0000003039")}, true, "076000000012345"},
        {{QByteArray::fromHex("00370000000000")}, true, "-1"},
        {{QByteArray::fromHex("5500000000")}, false, "-1"},
        {{QByteArray::fromHex("0037ABCDEF")}, false, "0037ABCDEF"},
        {{QByteArray()}, true, "0"},                                          // empty reply, length 2
        {{QByteArray::fromHex("03D600075BCD15"), FalhaRoteiro{'C', 0, Falha::Silencio, 0}}, true, "0"},
        {{QByteArray::fromHex("03D600075BCD15"), FalhaRoteiro{'C', 0, Falha::ComprimentoErrado, 1}}, true, "0"},
        {{QByteArray::fromHex("03D600075BCD15"), FalhaRoteiro{'C', 0, Falha::ComprimentoErrado, 0}}, true, "0"},
        {{QByteArray::fromHex("03D600075BCD15"), FalhaRoteiro{'C', 0, Falha::ComprimentoErrado, 4}}, true, "0"},
    };
    // Each case gets a fresh folder whose TAG.TXT already holds an old line; with no ACUMULAR
    // setting that line must be replaced, and failed or short reads still write "0".
    for (const Caso &c : casos) {
        PastaProgramaTeste pasta;
        pasta.escrever(QStringLiteral("TAG.TXT"), "antiga\r\n");
        const ResultadoTag r = Capturar(pasta, c.leitura, {c.iso ? QStringLiteral("ISO=1") : QStringLiteral("ISO=0")});
        EXPECT_EQ(r.texto, QString::fromLatin1(c.texto));
        EXPECT_EQ(pasta.linhas(QStringLiteral("TAG.TXT")), QStringList{QString::fromLatin1(c.texto)})
            << c.leitura.tag.toHex().constData();
    }
}

TEST(Tagsnap, AccumulateAndFileName)
{
    PastaProgramaTeste pasta;
    // The TAGSNAP value has blanks around it, so the file expected as lidas.txt shows the name is
    // trimmed.
    const QStringList extras{QStringLiteral("ISO=1"), QStringLiteral("ACUMULAR=1"), QStringLiteral("TAGSNAP= lidas.txt ")};
    const Leitura tag{QByteArray::fromHex("03D600075BCD15")};
    const Leitura nada{QByteArray(), FalhaRoteiro{'C', 0, Falha::Silencio, 0}};
    // Five reads, two texts: the repeated tag and the two silent runs ("0") each leave one line,
    // in first-seen order.
    for (const Leitura &l : {tag, tag, nada, nada, tag})
        Capturar(pasta, l, extras);
    EXPECT_EQ(pasta.linhas(QStringLiteral("lidas.txt")), (QStringList{"982000123456789", "0"}));
    // Naming another file means the default TAG.TXT is never created.
    EXPECT_FALSE(pasta.existe(QStringLiteral("TAG.TXT")));

    // Blanks give the default name; a path is refused and nothing is written.
    Capturar(pasta, tag, {QStringLiteral("ISO=1"), QStringLiteral("TAGSNAP=   ")});
    EXPECT_EQ(pasta.linhas(QStringLiteral("TAG.TXT")), QStringList{"982000123456789"});
    PastaProgramaTeste outra;
    // A name with a folder part is refused and the fresh folder ends with no .TXT file at all.
    const ResultadoTag r = Capturar(outra, tag, {QStringLiteral("TAGSNAP=../TAG.TXT")});
    EXPECT_EQ(r.desfecho, DesfechoComando::Recusado);
    EXPECT_TRUE(QDir(outra.caminho()).entryList({QStringLiteral("*.TXT")}, QDir::Files).isEmpty());
}

TEST(Tagsnap, PortProblemsLeaveTheFileAlone)
{
    PastaProgramaTeste pasta;
    pasta.escrever(QStringLiteral("TAG.TXT"), "antiga\r\n");
    // The port is set to a path inside the folder that nothing serves, so opening fails.
    pasta.configurar(pasta.arquivo(QStringLiteral("sem-porta")));
    auto config = serial::ConfigDispositivo::carregar(pasta.caminho());
    EXPECT_EQ(CapturarTag(pasta.caminho(), config, Relogio()).desfecho, DesfechoComando::PortaNaoAbriu);
    // A port number of 100 is over the maximum, so nothing is sent.
    pasta.configurar(pasta.arquivo(QStringLiteral("sem-porta")), {QStringLiteral("PORTASERIAL=100")});
    config = serial::ConfigDispositivo::carregar(pasta.caminho());
    EXPECT_EQ(CapturarTag(pasta.caminho(), config, Relogio()).desfecho, DesfechoComando::PortaAcimaDoMaximo);
    // Neither failure touched the old file.
    EXPECT_EQ(pasta.ler(QStringLiteral("TAG.TXT")), QByteArray("antiga\r\n"));
}

TEST(TagsnapPrograma, RunsAsItsOwnProgram)
{
    ConteudoLeitor c;
    c.tag = QByteArray::fromHex("004C0000003039");
    SimuladorLeitor sim(c);
    // Stops the test if the simulator could not be set up, instead of running the program without
    // a reader.
    ASSERT_TRUE(sim.valido());
    sim.iniciar();
    PastaProgramaTeste pasta;
    pasta.configurar(sim.caminhoEscravo(), {QStringLiteral("ISO=1")});
    ASSERT_TRUE(pasta.executar(QStringLiteral("Tagsnap")));
    sim.parar();
    // The line ends in CRLF; the country 0x004C is 76, padded to three digits, followed by 12345
    // padded to twelve.
    EXPECT_EQ(pasta.ler(QStringLiteral("TAG.TXT")), QByteArray("076000000012345\r\n"));
}

TEST(Readerwipe, SuccessAndSilence)
{
    // Records each observation text and ignores progress and event pumping, so the texts shown can
    // be compared.
    struct Painel : PainelPrograma
    {
        QStringList textos;
        void observacao(const QString &t, bool) override { textos << t; }
        void progresso(int, int) override {}
        void processarEventos() override {}
    };
    for (const bool silencio : {false, true}) {
        SimuladorLeitor sim;
        if (silencio)
            sim.adicionarFalha({'U', 0, Falha::Silencio, 0});
        sim.iniciar();
        PastaProgramaTeste pasta;
        pasta.configurar(sim.caminhoEscravo());
        Painel painel;
        const auto config = serial::ConfigDispositivo::carregar(pasta.caminho());
        const DesfechoComando d = ApagarMemoriaLeitor(config, Relogio(), &painel);
        sim.parar();
        EXPECT_TRUE(sim.apagado());
        EXPECT_EQ(d, silencio ? DesfechoComando::SemResposta : DesfechoComando::Respondeu);
        // Exactly one text is shown per run, chosen by whether the reader answered.
        EXPECT_EQ(painel.textos, QStringList{silencio ? QStringLiteral("Erro ao apagar dados/Error al borrar los datos...")
                                                      : QStringLiteral("Dados excluídos/Datos extinguidos...")});
    }
}

TEST(Readerprobe, IdentifierAndSilence)
{
    for (const bool silencio : {false, true}) {
        ConteudoLeitor c;
        c.identificador = "LEIT0042";
        SimuladorLeitor sim(c);
        if (silencio)
            sim.adicionarFalha({'Z', 0, Falha::Silencio, 0});
        sim.iniciar();
        PastaProgramaTeste pasta;
        pasta.configurar(sim.caminhoEscravo());
        const auto config = serial::ConfigDispositivo::carregar(pasta.caminho());
        const ResultadoSonda r = ConsultarIdLeitor(config, Relogio());
        sim.parar();
        EXPECT_EQ(r.desfecho, silencio ? DesfechoComando::SemResposta : DesfechoComando::Respondeu);
        // A silent reader leaves the identifier empty.
        EXPECT_EQ(r.identificador, silencio ? QString() : QStringLiteral("LEIT0042"));
    }
}
