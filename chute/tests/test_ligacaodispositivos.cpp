// The chute's live devices over pseudo-terminal pairs: the indicator frames
// of the models, the weight an animal takes from the readings, the reader's lines cut anywhere,
// and a port that fails while the other opens.
#include "chute/ligacaodispositivos.h"

#include "tests/simuladores/indicadorvivosimulado.h"
#include "tests/simuladores/leitorlinhasimulado.h"
#include "chute/tests/esperar.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::esperar;

namespace {

void escreverConfig(const QString &pasta, const QByteArray &conteudo)
{
    QFile f(QDir(pasta).filePath(QStringLiteral("Pradelinko.Ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(static_cast<char>(x));
    return b;
}

} // namespace

TEST(LerQuadroIndicador, TabelaDeQuadros)
{
    struct Caso { const char *nome; QByteArray resposta; bool quadro; bool valido; double peso; bool estavel; };
    const Caso casos[] = {
        {"estável positivo", bytes({0, 0xE8, 0x03, 1, 1}), true, true, 100.0, true},
        {"instável negativo", bytes({0, 0xE8, 0x03, 0, 0}), true, true, -100.0, false},
        {"estabilidade 2 conta como instável", bytes({0, 0x10, 0x27, 1, 2}), true, true, 1000.0, false},
        {"sinal 2 não é peso nem estável", bytes({0, 0xE8, 0x03, 2, 1}), true, false, 0, false},
        {"estabilidade 3", bytes({0, 0xE8, 0x03, 1, 3}), true, false, 0, false},
        {"máximo", bytes({0, 0xFF, 0xFF, 1, 1}), true, true, 6553.5, true},
        {"curto", bytes({0, 0xE8, 0x03, 1}), false, false, 0, false},
        {"um byte de ruído antes do quadro", bytes({0x55, 2, 0x68, 0x10, 1, 1}), false, false, 0, false},
        {"T", QByteArray("T"), false, false, 0, false},
        {"V", QByteArray("V"), false, false, 0, false},
    };
    for (const Caso &c : casos) {
        const std::optional<QuadroIndicador> q = LerQuadroIndicador(c.resposta);
        ASSERT_EQ(q.has_value(), c.quadro) << c.nome;
        if (!q)
            continue;
        EXPECT_EQ(q->valido, c.valido) << c.nome;
        EXPECT_DOUBLE_EQ(q->peso, c.peso) << c.nome;
        EXPECT_EQ(q->estavel, c.estavel) << c.nome;
    }
    EXPECT_EQ(ComandoPesoIndicador(0), QByteArray("0\r"));
    EXPECT_EQ(ComandoPesoIndicador(1), QByteArray("{RW}\r"));
    EXPECT_TRUE(ComandoPesoIndicador(2).isEmpty());
    EXPECT_EQ(ComandoInicioIndicador(1), QByteArray("{ZA1}\r"));
    EXPECT_TRUE(ComandoInicioIndicador(0).isEmpty());
}

// The weight an animal takes from the indicator's readings: the plateau it
// stood at whole between its card and the next tag, never the previous
// animal still standing (close to its saved weight, the scale not emptied
// since that weight was read) nor stepping off.
TEST(PesoIndicador, PatamarDoAnimalEntreOCartaoEATagSeguinte)
{
    // Readings one a second: the moment is the reading's place (1, 2, ...)
    // in seconds.
    constexpr qint64 Segundo = 1000000;
    struct Leitura { double peso; bool estavel; };
    const auto e = [](double p) { return Leitura{p, true}; };
    const auto i = [](double p) { return Leitura{p, false}; };
    // The previous animal's weight, read at moment `lidoEm` (0: none).
    struct Caso
    {
        const char *nome;
        double anterior; int lidoEm;
        QList<Leitura> leituras;
        int cartao, tagSeguinte;   // moments; the weight is looked for in [cartao, tagSeguinte]
        double peso;
        int animalAnterior = 1;
        bool semAnterior = false;   // the card read again: the animal is on the scale
    };
    const Caso casos[] = {
        {"balança vazia, depois 420", 0, 0, {e(0), e(0), i(210), e(420)}, 1, 99, 420},
        {"330 do anterior parado, depois 410", 330, 1, {e(330), e(330), i(380), e(410)}, 2, 99, 410},
        {"mesmo peso depois de a balança esvaziar", 330, 1, {e(330), e(0), i(150), e(330)}, 2, 99, 330},
        {"esvaziou antes do cartão: conta", 330, 1, {e(330), e(0), e(330), e(330)}, 4, 99, 330},
        {"mesmo peso sem esvaziar: ainda o anterior", 330, 1, {e(330), i(200), e(330)}, 2, 99, 0},
        {"o anterior mexe e assenta 0,8 acima", 333.3, 1, {e(333.3), i(336), e(334.1)}, 2, 99, 0},
        {"o anterior mexe, sai, e o novo assenta em 410", 333.3, 1, {e(333.3), e(334.1), i(390), e(410)}, 2, 99, 410},
        {"5 kg acima do anterior ainda é ele", 330, 1, {e(330), e(335)}, 2, 99, 0},
        {"mais de 5 kg acima é outro animal", 330, 1, {e(330), e(335.2)}, 2, 99, 335.2},
        {"um quase vazio (8 kg) esvazia", 330, 1, {e(330), i(8), e(330)}, 2, 99, 330},
        {"um estável de 8 kg não é peso", 0, 0, {e(8), e(8)}, 1, 99, 0},
        {"negativo nunca", 0, 0, {e(-5), e(-50)}, 1, 99, 0},
        {"antes do cartão não conta", 0, 0, {e(400), i(400)}, 2, 99, 0},
        {"depois da tag seguinte não conta", 0, 0, {i(100), i(300), e(400)}, 1, 2, 0},
        {"o 400 entre o cartão e a tag seguinte", 0, 0, {i(100), e(400), e(400), e(520)}, 1, 3, 400},
        {"o mesmo animal pesado de novo não é seu anterior", 330, 1, {e(330), e(330)}, 2, 99, 330, 2},
        // Partial weights.
        {"o anterior sai pela metade (200 por 2 s), esvazia, o novo assenta em 395", 410, 1,
         {e(410), e(410), e(200), e(200), e(0), i(300), e(395)}, 2, 8, 395},
        {"o anterior sai pela metade e o novo não assenta até a tag", 410, 1,
         {e(410), e(200), e(200), e(0), i(250)}, 2, 6, 0},
        {"patas dianteiras 190, depois 405 inteiro", 0, 0,
         {e(0), i(120), e(190), e(190), i(300), e(405), e(405), e(405)}, 1, 9, 405},
        {"dois patamares mantidos igual: o último", 0, 0, {e(190), e(190), i(300), e(405), e(405)}, 1, 6, 405},
        {"o mais longo: 405 por 4 s, depois meio fora 250 por 1 s", 0, 0,
         {e(405), e(405), e(405), e(405), e(250), i(100)}, 1, 6, 405},
        {"subiu mais pesado sem esvaziar e saiu antes da tag", 330, 1,
         {e(330), i(360), e(390), e(390), e(0), i(100)}, 2, 7, 390},
        {"subiu mais leve sem esvaziar e ficou até a tag", 410, 1, {e(410), i(300), e(395), e(395)}, 2, 5, 395},
        {"saiu: o que assenta depois é do seguinte", 0, 0,
         {e(400), e(400), e(400), e(0), i(200), e(520), e(520), e(520), e(520)}, 1, 9, 400},
        // The card read again: the animal is on the scale.
        {"o cartão lido de novo toma o que está parado", 38, 1, {e(38), i(39), e(41), e(41)}, 3, 5, 41, 1, true},
    };
    for (const Caso &c : casos) {
        PesoIndicador pesos;
        for (int n = 0; n < c.leituras.size(); ++n)
            pesos.receber((n + 1) * Segundo, QuadroIndicador{true, c.leituras.at(n).peso, c.leituras.at(n).estavel});
        // An impossible frame is no reading at all.
        pesos.receber((c.leituras.size() + 1) * Segundo, QuadroIndicador{false, 0, true});
        if (c.lidoEm > 0)
            pesos.gravado({c.animalAnterior, c.anterior, c.lidoEm * Segundo});
        const auto peso = pesos.pesoDoAnimal(2, c.cartao * Segundo, c.tagSeguinte * Segundo, c.semAnterior);
        EXPECT_EQ(peso.has_value(), c.peso > 0) << c.nome;
        EXPECT_DOUBLE_EQ(peso ? peso->peso : 0, c.peso) << c.nome;
    }
    // The plateau standing at a moment starts at its first reading.
    PesoIndicador pesos;
    const Leitura leituras[] = {e(38), i(39), e(41), e(41.5), e(41)};
    for (int n = 0; n < 5; ++n)
        pesos.receber((n + 1) * Segundo, QuadroIndicador{true, leituras[n].peso, leituras[n].estavel});
    EXPECT_EQ(pesos.inicioDoPatamar(5 * Segundo + 10), 3 * Segundo);
    EXPECT_EQ(pesos.inicioDoPatamar(2 * Segundo), 2 * Segundo);
}

TEST(PesoIndicador, VazioLembradoQuandoAsLeiturasAntigasSaem)
{
    // The previous animal's weight read at 1, the scale empty at 2, then a
    // whole day of one animal standing still: the emptying is remembered
    // when its reading leaves the kept ones.
    PesoIndicador pesos;
    pesos.receber(1, QuadroIndicador{true, 330, true});
    pesos.receber(2, QuadroIndicador{true, 0, true});
    for (int n = 0; n < PesoIndicador::MaximoLeituras; ++n)
        pesos.receber(3 + n, QuadroIndicador{true, 330, true});
    pesos.gravado({1, 330, 1});
    const qint64 fim = 3 + PesoIndicador::MaximoLeituras;
    EXPECT_TRUE(pesos.esvaziouEntre(1, fim));
    EXPECT_FALSE(pesos.esvaziouEntre(2, fim));
    const auto peso = pesos.pesoDoAnimal(2, 10, fim);
    ASSERT_TRUE(peso.has_value());
    EXPECT_DOUBLE_EQ(peso->peso, 330);
}

class LigacaoTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        ASSERT_TRUE(leitor.valido());
        ASSERT_TRUE(indicador.valido());
    }
    void configurar(int modelo, const QString &dispositivoIndicador = QString())
    {
        escreverConfig(pasta.path(), "PortaSerial=5\r\nPORTASERIAL2=6\r\nINDICADOR_BALANCA=" + QByteArray::number(modelo)
                                         + "\r\nCOM5=" + leitor.caminhoEscravo().toLocal8Bit() + "\r\nCOM6="
                                         + (dispositivoIndicador.isNull() ? indicador.caminhoEscravo()
                                                                          : dispositivoIndicador)
                                               .toLocal8Bit()
                                         + "\r\n");
    }

    QTemporaryDir pasta;
    simulador::LeitorLinhaSimulado leitor;
    simulador::IndicadorVivoSimulado indicador;
};

TEST_F(LigacaoTeste, LeitorJuntaATagCortadaERecusaLinhasErradas)
{
    configurar(0);
    LigacaoDispositivos ligacao;
    QStringList tags;
    QObject::connect(&ligacao, &LigacaoDispositivos::tagLida, [&](const QString &t) { tags << t; });
    ligacao.conectar(pasta.path());
    ASSERT_EQ(ligacao.estadoLeitor(), LigacaoDispositivos::Estado::Conectado);

    // Cut in two bursts: read once, whole.
    ASSERT_TRUE(leitor.enviar("98200000"));
    ASSERT_TRUE(esperar([&] { return ligacao.pendenteLeitor() == "98200000"; }));
    EXPECT_TRUE(tags.isEmpty());
    ASSERT_TRUE(leitor.enviar("0000001\r\n"));
    ASSERT_TRUE(esperar([&] { return tags.size() == 1; }));
    EXPECT_EQ(tags.at(0), QStringLiteral("982000000000001"));

    // Lines that are no tag, each followed by a good one: only the good ones
    // are read.
    const QByteArray recusadas[] = {
        "98200000000000\r\n",                                // 14 digits
        "9820000000000012\r\n",                              // 16 digits
        QByteArray(60, '7') + "\r\n",                         // a long line of noise
        "A982000000000009\r\n",                              // a letter and 15 digits
        QByteArray("9820000\0" "00000009\r\n", 18),           // a NUL among 15 digits
        "982000000000009\n",                                 // ended by LF alone
    };
    int boas = 1;
    for (const QByteArray &linha : recusadas) {
        const QByteArray boa = "98200000000010" + QByteArray::number(boas % 10);
        ASSERT_TRUE(leitor.enviar(linha + boa + "\r\n")) << linha.toStdString();
        ++boas;
        ASSERT_TRUE(esperar([&] { return tags.size() == boas; })) << linha.toStdString();
        EXPECT_EQ(tags.last(), QString::fromLatin1(boa)) << linha.toStdString();
    }
    QTest::qWait(50);
    EXPECT_EQ(tags.size(), boas);
}

TEST_F(LigacaoTeste, IndicadorPesaAteOPrimeiroQuadroEstavel)
{
    configurar(0);
    indicador.pesar(412.5, 3);
    indicador.iniciar();
    LigacaoDispositivos ligacao;
    QList<std::pair<double, bool>> pesos;
    QObject::connect(&ligacao, &LigacaoDispositivos::pesoLido,
                     [&](double p, bool e) { pesos.append({p, e}); });
    ligacao.conectar(pasta.path());
    ASSERT_EQ(ligacao.estadoIndicador(), LigacaoDispositivos::Estado::Conectado);
    EXPECT_TRUE(ligacao.pesoSendoLido());
    ASSERT_TRUE(esperar([&] { return ligacao.pesoEstavel(); }));
    ASSERT_FALSE(pesos.isEmpty());
    EXPECT_EQ(pesos.last(), std::make_pair(412.5, true));
    EXPECT_DOUBLE_EQ(ligacao.pesoTravado(), 412.5);
    for (int i = 0; i + 1 < pesos.size(); ++i)
        EXPECT_FALSE(pesos.at(i).second);
    // After the latch the box keeps its weight: later frames say nothing.
    const auto quantos = pesos.size();
    QTest::qWait(1200);
    EXPECT_EQ(pesos.size(), quantos);
    // The weight saved; the next animal's card: its weight is looked for
    // again.
    ligacao.pesoGravado({1, 412.5, InstanteUs()});
    indicador.pesar(380.0, 1);
    ligacao.iniciarPesagem(2, InstanteUs());
    ASSERT_TRUE(esperar([&] { return ligacao.pesoEstavel(); }));
    EXPECT_EQ(pesos.last(), std::make_pair(380.0, true));
    const QList<QByteArray> comandos = indicador.comandos();
    ASSERT_GE(comandos.size(), 4);
    EXPECT_TRUE(std::all_of(comandos.begin(), comandos.end(), [](const QByteArray &c) { return c == "0\r"; }));
}

TEST_F(LigacaoTeste, IndicadorJuntaARespostaEmPedacosEDescartaRuido)
{
    // The indicator's end played by hand: the bytes go out as the test cuts them.
    simulador::LeitorLinhaSimulado balanca;
    ASSERT_TRUE(balanca.valido());
    configurar(0, balanca.caminhoEscravo());
    LigacaoDispositivos ligacao;
    QList<std::pair<double, bool>> pesos;
    QObject::connect(&ligacao, &LigacaoDispositivos::pesoLido, [&](double p, bool e) { pesos.append({p, e}); });
    ligacao.conectar(pasta.path());
    ASSERT_EQ(ligacao.estadoIndicador(), LigacaoDispositivos::Estado::Conectado);
    const QByteArray quadro = simulador::quadroPesoIndicador(312.4, 1);

    // A stray byte and a frame in one burst: no weight, and no zero either.
    ASSERT_TRUE(balanca.enviar(QByteArray(1, '\x55') + quadro));
    QTest::qWait(LigacaoDispositivos::PausaQuadroMs * 3);
    EXPECT_TRUE(pesos.isEmpty());
    EXPECT_FALSE(ligacao.pesoEstavel());
    // A frame in two pieces: read once the line pauses.
    ASSERT_TRUE(balanca.enviar(quadro.left(2)));
    QTest::qWait(5);
    ASSERT_TRUE(balanca.enviar(quadro.mid(2)));
    ASSERT_TRUE(esperar([&] { return ligacao.pesoEstavel(); }));
    EXPECT_EQ(pesos, (QList<std::pair<double, bool>>{{312.4, true}}));
}

// An answer held up past the next tick (its poll went out late behind a
// long save, or the line was slow): no other poll goes out before it comes
// in, so it comes in alone; every answer the indicator sent is a reading.
TEST_F(LigacaoTeste, RespostaAtrasadaNaoSeJuntaAProxima)
{
    configurar(0);
    indicador.pesar(250, 0);
    indicador.iniciar();
    LigacaoDispositivos ligacao;
    ligacao.conectar(pasta.path());
    ASSERT_EQ(ligacao.estadoIndicador(), LigacaoDispositivos::Estado::Conectado);
    const auto lidas = [&] { return static_cast<int>(ligacao.pesos().leituras().size()); };
    ASSERT_TRUE(esperar([&] { return lidas() >= 1; }));
    indicador.reter(IntervaloPesoMs + 200);
    ASSERT_TRUE(esperar([&] { return !indicador.retendo(); }));
    EXPECT_TRUE(esperar([&] { return lidas() == indicador.respostas() && lidas() >= 3; }))
        << lidas() << " readings of " << indicador.respostas() << " answers";
    ligacao.desconectar();
}

TEST_F(LigacaoTeste, ComandosDeCadaModelo)
{
    struct Caso { int modelo; QList<QByteArray> esperados; };
    const Caso casos[] = {
        {1, {"{ZA1}\r", "{RW}\r", "{RW}\r"}},
        {2, {}},
    };
    indicador.iniciar();
    for (const Caso &c : casos) {
        configurar(c.modelo);
        const auto antes = indicador.comandos().size();
        LigacaoDispositivos ligacao;
        ligacao.conectar(pasta.path());
        EXPECT_EQ(ligacao.estadoIndicador(), LigacaoDispositivos::Estado::Conectado) << c.modelo;
        QTest::qWait(1200);
        ligacao.desconectar();
        const QList<QByteArray> recebidos = indicador.comandos().mid(antes);
        EXPECT_EQ(recebidos.mid(0, c.esperados.size()), c.esperados) << c.modelo;
        if (c.esperados.isEmpty()) {
            EXPECT_TRUE(recebidos.isEmpty()) << c.modelo;
        }
    }
}

TEST_F(LigacaoTeste, UmaPortaFalhaEAOutraAbre)
{
    configurar(0, QStringLiteral("/dev/bovanta-nenhuma"));
    LigacaoDispositivos ligacao;
    EXPECT_TRUE(ligacao.alternar(pasta.path()));
    EXPECT_EQ(ligacao.estadoLeitor(), LigacaoDispositivos::Estado::Conectado);
    EXPECT_EQ(ligacao.estadoIndicador(), LigacaoDispositivos::Estado::Falha);
    EXPECT_FALSE(ligacao.pesoSendoLido());
    EXPECT_EQ(LigacaoDispositivos::NumeroTextoEstado(ligacao.estadoIndicador()), 915);
    // F3 again closes what is open.
    EXPECT_FALSE(ligacao.alternar(pasta.path()));
    EXPECT_EQ(ligacao.estadoLeitor(), LigacaoDispositivos::Estado::Desconectado);
    EXPECT_EQ(ligacao.estadoIndicador(), LigacaoDispositivos::Estado::Desconectado);
}
