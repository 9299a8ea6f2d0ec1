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

// The deck through one table of timelines, each read by a small script:
// readings one each 500 ms (the poll): "405" stable, "~300" unstable,
// "405*6" six of them (3 s), "." a poll with no answer; events 50 ms after
// what went before: "C" the next animal's weighing card, "T" the tag (or
// F1) that confirms its weighing: its weight is looked at then, and saved
// as the previous animal's; "A" the previous animal (another) saved at the
// plateau standing, "a" the same animal as the next card, "P450" the
// previous animal saved at 450 before a restart (read from the database);
// "!" note 1000 shown, "R" the card read again after it, "N" weigh again;
// "@S" the clock at S seconds; "?parado" (vazia, subindo, parado,
// descendo, dois) what stands on the deck now. Expected, one per "T": the
// weight, "405/190" the operator asked between the two, "-" no weight,
// "ant" the weight standing was the previous animal's (1000, 1001).
namespace {

struct Roteiro
{
    BalancaManejo balanca;
    QStringList resultados;
    QStringList estados;   // "expected -> found" where a "?" assertion failed
    qint64 agora = 0, proximaLeitura = 0;
    int animal = 10;

    static QString texto(const PesoDoAnimal &p)
    {
        switch (p.tipo) {
        case PesoDoAnimal::Tipo::Peso:
            return QString::number(p.peso);
        case PesoDoAnimal::Tipo::DoisPesos:
            return QString::number(p.peso) + QLatin1Char('/') + QString::number(p.outro);
        case PesoDoAnimal::Tipo::Anterior:
            return QStringLiteral("ant");
        case PesoDoAnimal::Tipo::Nenhum:
            break;
        }
        return QStringLiteral("-");
    }
    static QString texto(EstadoBalanca e)
    {
        const char *nomes[] = {"vazia", "subindo", "parado", "descendo", "dois"};
        return QLatin1String(nomes[static_cast<int>(e)]);
    }
    void evento() { agora += 50000; }
    void leitura(double peso, bool estavel)
    {
        agora = std::max(agora, proximaLeitura);
        proximaLeitura = agora + 500000;
        balanca.receber(agora, peso, estavel);
    }
    void rodar(const QString &roteiro)
    {
        for (const QString &passo : roteiro.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QChar c = passo.at(0);
            if (c == QLatin1Char('C')) {
                evento();
                balanca.iniciar(++animal, agora);
            } else if (c == QLatin1Char('T')) {
                evento();
                const PesoDoAnimal p = balanca.peso(agora);
                resultados << texto(p);
                if (p.temPeso())
                    balanca.gravado({animal, p.peso, p.us});
                else if (p.tipo == PesoDoAnimal::Tipo::DoisPesos && passo.size() > 1)
                    balanca.gravado(passo.at(1) == QLatin1Char('1') ? PesoGravadoAnimal{animal, p.peso, p.us, agora}
                                                                     : PesoGravadoAnimal{animal, p.outro, p.outroUs, agora});
            } else if (c == QLatin1Char('A') || c == QLatin1Char('a')) {
                evento();
                const qint64 inicio = balanca.inicioDoPatamar(agora);
                const auto l = std::find_if(balanca.leituras().begin(), balanca.leituras().end(),
                                            [&](const LeituraIndicador &x) { return x.us == inicio; });
                balanca.gravado({c == QLatin1Char('A') ? 1 : animal + 1, l->peso, inicio});
            } else if (c == QLatin1Char('P')) {
                balanca.gravado({1, passo.mid(1).toDouble(), std::numeric_limits<qint64>::min()});
            } else if (c == QLatin1Char('!')) {
                evento();
                balanca.avisado(agora);
            } else if (c == QLatin1Char('R')) {
                evento();
                balanca.naBalanca(agora);
            } else if (c == QLatin1Char('N')) {
                evento();
                balanca.pesarDeNovo(agora);
            } else if (c == QLatin1Char('@')) {
                agora = proximaLeitura = static_cast<qint64>(passo.mid(1).toDouble() * 1e6);
            } else if (c == QLatin1Char('?')) {
                evento();
                const QString achado = texto(balanca.estado(agora));
                if (achado != passo.mid(1))
                    estados << passo.mid(1) + QStringLiteral(" -> ") + achado;
            } else if (c == QLatin1Char('.')) {
                agora = std::max(agora, proximaLeitura);
                proximaLeitura = agora + 500000;
            } else {
                const bool estavel = c != QLatin1Char('~');
                const QStringList partes = passo.mid(estavel ? 0 : 1).split(QLatin1Char('*'));
                for (int n = partes.size() > 1 ? partes.at(1).toInt() : 1; n > 0; --n)
                    leitura(partes.at(0).toDouble(), estavel);
            }
        }
    }
};

} // namespace

TEST(BalancaManejo, TabelaDeSituacoes)
{
    struct Caso { const char *nome; const char *roteiro; const char *esperado; };
    const Caso casos[] = {
        // An animal and its own partial weights.
        {"balança vazia, depois 420", "0*2 C ?vazia ~210 ?subindo 420*3 ?parado T", "420"},
        // Front feet then whole, or a light animal and a heavier one
        // pushing on as it leaves: the deck cannot tell them apart.
        {"patas dianteiras 190 por 3 s, inteiro 405 por 1,5 s: perguntado, na ordem da balança",
         "0*2 C ~120 190*6 ?parado ~300 405*3 ?parado T", "190/405"},
        {"patas 190 por 1,5 s, inteiro 405 com duas leituras instáveis ao se mexer",
         "0 C ~120 190*3 ~300 405 ~409 405 ~401 405 ?parado T", "190/405"},
        {"cartão lido com o animal inteiro na balança: as patas de antes também contam",
         "0 ~120 190*6 ~300 405*2 C 405 T", "190/405"},
        {"pedaços de um peso dentro de 1 kg: o peso do primeiro", "0 C ~200 268.5 ~271 269.3 ~270 268.9*2 T", "268.5"},
        {"inteiro 380 por 1,5 s, meio fora 230 por 1,5 s", "0 C ~200 380*3 ~300 230*3 ?descendo T", "380"},
        {"o mais longo: 405 por 4 s, depois meio fora 250 por 1 s", "C 405*8 250*2 ~100 T", "405"},
        {"patas 190 por 1 s, recua (0 por 1 s), inteiro 405 por 3 s: perguntado",
         "0 C ~120 190*2 0*2 ?vazia ~300 405*6 T", "190/405"},
        {"patas 190 num só instante, recua, inteiro 405", "0 C ~120 190 ~150 0*2 ~300 405*6 T", "405"},
        {"patas dianteiras 190 por 1 s, depois 405 inteiro", "0 C ~120 190*2 ~300 405*3 T", "190/405"},
        {"dois patamares mantidos igual", "C 190*3 ~300 405*3 T", "190/405"},
        {"inteiro numa leitura só na tag: perguntado", "C 190*3 ~300 405 T", "190/405"},
        {"inteiro duas leituras na tag", "C 190*3 ~300 405*2 T", "190/405"},
        {"mexendo longe do peso não é mexer: fim do patamar", "330*2 A C 330 ~250*3 T", "-"},
        {"um estável só de passagem não é peso", "0 C ~150 300 ~350 T", "-"},
        // The previous animal: standing, shifting, stepping off, two on the deck.
        {"330 do anterior parado, depois 410 sem esvaziar: perguntado",
         "330*2 A C 330*2 ?parado ~380 410*2 ?dois 410 T", "410/80"},
        {"o novo meio na balança ao lado do anterior até a tag: perguntado", "0 450*3 A C 450*2 ~500 530*4 ?dois T",
         "530/80"},
        {"mesmo peso depois de a balança esvaziar", "330*2 A C 0 ~150 330*3 T", "330"},
        {"esvaziou antes do cartão: conta", "330*2 A 0 330*3 C 330*3 T", "330"},
        {"mesmo peso sem esvaziar: ainda o anterior", "330*2 A C 330 ~200 330*2 T", "ant"},
        {"o anterior mexe e assenta 0,8 acima", "333.3*2 A C ~336 334.1*2 T", "ant"},
        {"o anterior mexe, sai sem esvaziar, e o novo assenta em 410: perguntado", "333.3*2 A C 334.1 ~390 410*3 T",
         "410/76.7"},
        {"5 kg acima do anterior ainda é ele", "330*2 A C 335*2 T", "ant"},
        {"o anterior encosta 5,2 acima: ainda ele", "330*2 A C 335.2*3 T", "ant"},
        {"o anterior encosta 7 acima por 2 s e sai, o novo não assenta até a tag",
         "0 400*3 A C 400 ~404 407*4 ~200 0*2 ~250 T", "-"},
        {"mais que a balança vazia acima do anterior: perguntado", "330*2 A C 345*3 T", "345/15"},
        {"um quase vazio (8 kg) esvazia", "330*2 A C ~8 330*3 T", "330"},
        {"o mesmo animal pesado de novo não é seu anterior", "330*2 a C 330*3 T", "330"},
        {"410, 200 por 1 s, 0, 395", "410*2 A C 410*2 200*2 ?descendo 0 ~300 395*3 T", "395"},
        {"o anterior meio fora 2 s, esvazia, o novo assenta em 395", "410*2 A C 410*2 200*4 0 ~300 395*3 T", "395"},
        {"o anterior sai pela metade e o novo não assenta até a tag", "410*2 A C 410 200*4 0 ~250 T", "-"},
        {"o anterior meio fora, o novo ao lado (595), depois só o novo (395)",
         "0 410*3 A C 410*2 200*4 595*2 ?dois 395*3 T", "395"},
        {"o anterior e o novo juntos (595) sem o meio fora: perguntado", "0 410*3 A C 410*2 595*2 395*3 T", "595/395"},
        {"subiu mais pesado sem esvaziar e saiu antes da tag: perguntado", "330*2 A C ~360 390*4 0 ~100 T", "390/60"},
        {"subiu mais leve sem esvaziar e ficou até a tag: nota 1000", "410*2 A C ~300 395*4 T", "ant"},
        {"o mesmo, nota 1000 e o cartão lido de novo", "410*2 A C ~300 395*3 ! R 395 T", "395"},
        {"o anterior meio fora até a tag, sem esvaziar", "410*2 A C 410 200*4 T", "ant"},
        {"o anterior mexendo dá lugar a um 60 kg mais pesado, sem esvaziar: perguntado",
         "300.5*3 A C ~303 301.3*2 ~200 360.5*3 T", "360.5/60"},
        // Another load with the animal, the deck never empty.
        {"o seguinte empurra e assenta sem esvaziar: perguntado, o do cartão primeiro",
         "0 C ~200 380*4 ~450 ~300 395*4 T", "380/395"},
        {"o mesmo com o cartão lido com ele parado", "0 ~200 380*2 C 380*2 ~450 ~300 395*4 T", "380/395"},
        {"bezerro parado em 38, a vaca empurra e assenta em 450", "0 ~20 38*2 C 38*2 ~250 ~480 450*4 T", "38/450"},
        {"bezerro de 41 empurra o de 38", "0 C ~20 38*3 ~39 41*4 T", "38/41"},
        {"o seguinte empurra mais leve: o primeiro, mais pesado", "0 C ~200 450*4 ~400 ~300 380*4 T", "450"},
        {"bezerro sobe ao lado e desce: o peso de antes e depois", "0 C ~200 450*5 ~470 495*5 ~470 450*5 T", "450"},
        {"bezerro sobe ao lado e fica até a tag: perguntado", "0 C ~200 450*5 ~470 495*5 T", "450/495"},
        // Plain days in both orders of the reads.
        {"ordem 1: tag e cartão com ele parado, sai, o seguinte sobe e é lido",
         "0 ~200 400*2 C 400*3 ~150 0*2 ~200 420*2 T C 420*3 ~150 0*2 ~200 380*2 T", "400 420"},
        {"ordem 2: a tag seguinte com ele parado, o cartão com o anterior parado",
         "0 C ~200 400*4 T C 400*2 ~150 0*2 ~200 420*4 T C 420 ~150 0*2 ~200 380*4 T", "400 420 380"},
        {"a porta fora entre o anterior (41) e o novo (43): nota 1000 e o cartão de novo",
         "0 41*3 A . . . 43*2 C 43*2 ! R 43 T", "43"},
        {"cartão lido ao subir as patas, recua e volta inteiro: perguntado", "0 ~60 C 131*4 0*2 ~150 291*7 0 ~100 T",
         "131/291"},
        {"cartão nas patas por 2 s, recua, inteiro até a tag seguinte: perguntado", "0 ~60 131*4 C 131 0*2 ~150 291*6 T",
         "131/291"},
        {"ruído de uma divisão de 2 kg", "0 C ~200 382 378 380 382 378 380 T", "382"},
        {"depois de reiniciar nada é subtraído do anterior de antes", "P400 ~300 520*4 C 520 T", "520"},
        // The card read twice: H stays, leaves, I settles.
        {"o cartão lido duas vezes com o anterior na balança", "0 450*3 A C 450*7 0*2 ~300 470*4 T", "470"},
        // Note 1000 and the card read again.
        {"nota 1000, o cartão lido de novo toma o que está parado", "38*2 A C ~39 41*2 ! R 41 T", "41"},
        {"nota 1000 e a balança vazia: o animal saiu", "0 380*3 A ~383 383*4 C 383*2 ! 0*2 ~200 450*4 ?parado T",
         "ant"},
        {"nota 1000, o animal fica e é lido de novo", "0 380*3 A ~383 383*4 C 383*2 ! 383*2 R 383 T", "383"},
        // After the deck emptied and stood again before the tag.
        {"cartão com a balança vazia, saiu e o seguinte assentou antes da sua tag: perguntado",
         "0 C 400*6 0 ~200 520*8 T", "400/520"},
        {"cartão lido com ele parado, saiu e o seguinte assentou antes da tag", "0 400*3 C 400*3 0 ~200 520*8 T",
         "400"},
        {"pesar de novo depois da pergunta", "C 400*6 0 ~200 520*8 N 520*3 T", "520"},
        // The clock: a tag handled late, readings missed, midnight.
        {"um animal que se mexe e a tag tratada tarde", "0 C ~200 268.5*4 ~271.5 269.3*2 . . . T", "268.5"},
        {"o seguinte assenta uma leitura antes da tag tratada tarde", "0 C ~200 400*4 0 ~250 520 . . T", "400"},
        {"pela meia-noite o relógio da balança segue", "@86399 0 C ~200 400*4 ~380 T", "400"},
        // Readings outside the weighing and what is never a weight.
        {"antes do cartão e esvaziou: não conta", "400*2 0 C T", "-"},
        {"parado antes do cartão e ainda na balança: conta", "400*2 ~400 C T", "400"},
        {"depois da tag seguinte não conta", "C ~100 ~300 T 400*2", "-"},
        {"o 400 entre o cartão e a tag seguinte", "C ~100 400*3 T 400 520*2", "400"},
        {"um estável de 8 kg não é peso", "C 8*4 T", "-"},
        {"negativo nunca", "C -5*2 -50*2 T", "-"},
        {"ruído em volta do zero, depois 420", "0 C 3 ~-2 ~12 0 ~8 -1 ~210 420*3 T", "420"},
        // Animals in a row.
        {"quatro de 330 seguidos, a balança esvaziando entre eles",
         "0 C ~150 330*3 T 0 C ~150 330*3 T 0 C ~150 330*3 T 0 C ~150 330*3 T", "330 330 330 330"},
        {"bezerros leves depois de uma vaca", "0 C ~200 450*3 T 0 C ~20 38*3 T 0 C ~20 41*3 T", "450 38 41"},
        {"bezerro 41 sobe enquanto o de 38 desce, nota 1000 e cartão",
         "0 C ~20 38*3 T ~39 41*2 C 41*2 ! R T", "38 41"},
        {"tags a 50 ms: a tag e o cartão do seguinte", "0 C ~200 410*3 T C 410*2 0 ~150 395*3 T", "410 395"},
        {"depois de reiniciar: o anterior é a última pesagem da sessão", "P450 450*3 C 450*2 0 ~300 470*3 T", "470"},
        {"depois de reiniciar, sem esvaziar, o mesmo peso: o anterior", "P450 450*3 C 450*4 T", "ant"},
    };
    for (const Caso &c : casos) {
        Roteiro r;
        r.rodar(QString::fromUtf8(c.roteiro));
        EXPECT_EQ(r.resultados.join(QLatin1Char(' ')).toStdString(), std::string(c.esperado)) << c.nome;
        EXPECT_TRUE(r.estados.isEmpty()) << c.nome << ": " << r.estados.join(QStringLiteral(", ")).toStdString();
    }
}

TEST(BalancaManejo, VazioLembradoQuandoAsLeiturasAntigasSaem)
{
    // The previous animal's weight read at 1, the deck empty at 2, then a
    // whole day of one animal standing still: the emptying is remembered
    // when its reading leaves the kept ones.
    BalancaManejo balanca;
    balanca.receber(1, 330, true);
    balanca.receber(2, 0, true);
    for (int n = 0; n < BalancaManejo::MaximoLeituras; ++n)
        balanca.receber(3 + qint64(n) * 500000, 330, true);
    balanca.gravado({1, 330, 1});
    balanca.iniciar(2, 10);
    const PesoDoAnimal peso = balanca.peso(3 + qint64(BalancaManejo::MaximoLeituras) * 500000);
    ASSERT_TRUE(peso.temPeso());
    EXPECT_DOUBLE_EQ(peso.peso, 330);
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
    // Taken once it stood for the stability time: the frame that shows it.
    ASSERT_TRUE(esperar([&] { return !pesos.isEmpty() && pesos.last().second; }));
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
    ASSERT_TRUE(esperar([&] { return pesos.last() == std::make_pair(380.0, true); }));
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
    ASSERT_TRUE(esperar([&] { return !ligacao.balanca().leituras().empty(); }));
    ASSERT_EQ(ligacao.balanca().leituras().size(), 1u);
    EXPECT_DOUBLE_EQ(ligacao.balanca().leituras().front().peso, 312.4);
    EXPECT_EQ(pesos, (QList<std::pair<double, bool>>{{312.4, false}}));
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
    const auto lidas = [&] { return static_cast<int>(ligacao.balanca().leituras().size()); };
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
