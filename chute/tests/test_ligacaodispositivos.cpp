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

TEST(LerPesoIndicador, TabelaDeQuadros)
{
    struct Caso { const char *nome; QByteArray quadro; bool travaAntes; double peso; bool travaDepois; };
    const Caso casos[] = {
        {"estável positivo", bytes({0, 0xE8, 0x03, 1, 1}), false, 100.0, true},
        {"instável negativo", bytes({0, 0xE8, 0x03, 0, 0}), false, -100.0, false},
        {"estabilidade 2 conta como instável", bytes({0, 0x10, 0x27, 1, 2}), false, 1000.0, false},
        {"sinal impossível", bytes({0, 0xE8, 0x03, 2, 0}), false, 0, false},
        {"estabilidade impossível", bytes({0, 0xE8, 0x03, 1, 3}), false, 0, false},
        {"sinal impossível ainda trava", bytes({0, 0xE8, 0x03, 2, 1}), false, 0, true},
        {"máximo", bytes({0, 0xFF, 0xFF, 1, 1}), false, 6553.5, true},
        {"quadro curto", bytes({0, 0xE8, 0x03, 1}), false, 0, false},
        {"T", QByteArray("T"), true, 0, true},
        {"V", QByteArray("V"), false, 0, false},
        {"instável com a trava já posta", bytes({0, 0x64, 0, 1, 0}), true, 10.0, true},
    };
    for (const Caso &c : casos) {
        bool trava = c.travaAntes;
        EXPECT_DOUBLE_EQ(LerPesoIndicador(c.quadro, trava), c.peso) << c.nome;
        EXPECT_EQ(trava, c.travaDepois) << c.nome;
    }
    EXPECT_EQ(ComandoPesoIndicador(0), QByteArray("0\r"));
    EXPECT_EQ(ComandoPesoIndicador(1), QByteArray("{RW}\r"));
    EXPECT_TRUE(ComandoPesoIndicador(2).isEmpty());
    EXPECT_EQ(ComandoInicioIndicador(1), QByteArray("{ZA1}\r"));
    EXPECT_TRUE(ComandoInicioIndicador(0).isEmpty());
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

    // 14 and 16 digits: nothing; a long line of noise, then a good tag read.
    ASSERT_TRUE(leitor.enviar("98200000000000\r\n9820000000000012\r\n"));
    ASSERT_TRUE(leitor.enviar(QByteArray(60, '7')));
    ASSERT_TRUE(leitor.enviar("\r\n982000000000002\r\n"));
    ASSERT_TRUE(esperar([&] { return tags.size() == 2; }));
    EXPECT_EQ(tags.at(1), QStringLiteral("982000000000002"));
    QTest::qWait(50);
    EXPECT_EQ(tags.size(), 2);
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
    for (int i = 0; i + 1 < pesos.size(); ++i)
        EXPECT_FALSE(pesos.at(i).second);
    // After the latch the box keeps its weight: later frames say nothing.
    const auto quantos = pesos.size();
    QTest::qWait(1200);
    EXPECT_EQ(pesos.size(), quantos);
    // The next animal: the dialog shows again and the latch starts over.
    indicador.pesar(380.0, 1);
    ligacao.reiniciarPeso();
    ASSERT_TRUE(esperar([&] { return ligacao.pesoEstavel(); }));
    EXPECT_EQ(pesos.last(), std::make_pair(380.0, true));
    const QList<QByteArray> comandos = indicador.comandos();
    ASSERT_GE(comandos.size(), 4);
    EXPECT_TRUE(std::all_of(comandos.begin(), comandos.end(), [](const QByteArray &c) { return c == "0\r"; }));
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
