// The chute's live devices over pseudo-terminal pairs: the indicator frames
// of the models, the stable-weight latch, the reader's lines cut anywhere,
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

// The weight a weighing takes from the frames that follow its card.
TEST(TravaPesoIndicador, PrimeiroEstavelAcimaDeZeroQueNaoSejaOAnteriorParado)
{
    const auto estavel = [](double p) { return QuadroIndicador{true, p, true}; };
    const auto instavel = [](double p) { return QuadroIndicador{true, p, false}; };
    const QuadroIndicador impossivel{false, 0, false};
    struct Caso { const char *nome; std::optional<double> anterior; QList<QuadroIndicador> quadros; double peso; };
    const Caso casos[] = {
        {"balança vazia, depois 420", std::nullopt, {estavel(0), estavel(0), instavel(210), estavel(420)}, 420},
        {"330 do anterior parado, depois 410", 330.0, {estavel(330), estavel(330), instavel(380), estavel(410)}, 410},
        {"o anterior com um décimo a mais ainda é ele", 330.0, {estavel(330.1), estavel(330)}, 0},
        {"mesmo peso do anterior depois de a balança mexer", 330.0, {estavel(330), instavel(200), estavel(330)}, 330},
        {"mesmo peso depois de a balança esvaziar", 330.0, {estavel(330), estavel(0), estavel(330)}, 330},
        {"sem pesagem anterior, o primeiro estável", std::nullopt, {estavel(330)}, 330},
        {"outro peso estável de saída", 330.0, {estavel(415)}, 415},
        {"negativo e quadros impossíveis nunca", std::nullopt, {estavel(-5), impossivel, impossivel}, 0},
        {"quadro impossível não conta como movimento", 330.0, {impossivel, estavel(330)}, 0},
        {"depois de tomado, nada muda", std::nullopt, {estavel(400), instavel(10), estavel(500)}, 400},
    };
    for (const Caso &c : casos) {
        TravaPesoIndicador trava;
        trava.reiniciar(c.anterior);
        int travaram = 0;
        for (const QuadroIndicador &q : c.quadros)
            travaram += trava.receber(q) ? 1 : 0;
        EXPECT_EQ(trava.travada(), c.peso > 0) << c.nome;
        EXPECT_EQ(travaram, c.peso > 0 ? 1 : 0) << c.nome;
        EXPECT_DOUBLE_EQ(trava.peso(), c.peso) << c.nome;
    }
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
    // The next animal: the dialog shows again and the latch starts over.
    indicador.pesar(380.0, 1);
    ligacao.reiniciarPeso(412.5);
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
