// The task-tag table on a farm database: the save checks of a card, the send
// of the task file to a stand-in Taskpush, the drafting list, the re-tag, the
// device ports, and a user entering cards and sending them from the window.
#include "chute/apartacao.h"
#include "chute/blocosleitor.h"
#include "chute/arquivotroca.h"
#include "chute/dialogoschute.h"
#include "chute/janelaschute.h"
#include "chute/portas.h"
#include "chute/regrastabelapeao.h"
#include "chute/remarcacao.h"
#include "chute/tfmcad_tabela_peao.h"
#include "chute/tfmtabela_peao.h"

#include "companions/readerpull/recebimento.h"
#include "companions/envio/arquivopedido.h"
#include "tests/support/bancoteste.h"
#include "tests/support/digitacao.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/impressaoqt.h"
#include "tests/support/meiocheio.h"
#include "tests/simuladores/pastaprogramateste.h"
#include "tests/simuladores/simuladorleitor.h"
#include "tests/simuladores/terminalsimulado.h"

#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/motorbd.h"
#include "core/janelas/executar.h"
#include "core/janelas/menuprincipal.h"
#include "core/janelas/registrojanelas.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <tuple>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::LimiteTamanho;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace bovanta {
// The task sender's record of one task-file row (companions/taskpush),
// named here: its header's table type shares its name with the chute's task
// table.
QString TextoEnvioTarefa(const QStringList &colunas, bool iso, QString &erro);
QByteArray RegistroTarefa(const QString &textoEnvio);
} // namespace bovanta

namespace {

class TabelaPeao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        qputenv("BOVANTA_PASTA", bd.pasta().toLocal8Bit());
        PastaPrograma = bd.pasta();
        Pais = QStringLiteral("br");
        ModoTouro = QStringLiteral("e");
        dmBovanta = &dm;
    }
    void TearDown() override
    {
        dmBovanta = nullptr;
        qunsetenv("BOVANTA_PASTA");
    }

    void cartao(int id, const char *tag, int tarefa, const QVariant &opcao, const char *texto = "")
    {
        executarSql(bd.banco(), QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_OPERACAO, FG_ID_TAREFA, "
                                               "FG_ID_OPCAO, OPCAO, TIPO) VALUES (?, ?, ?, ?, ?, ?, 'NORMAL')"),
                    {id, QLatin1String(tag), OperacaoTarefa(tarefa), tarefa, opcao, QString::fromUtf8(texto)});
    }
    void animal(int id, const char *codigo, const char *nome, int categoria = 1, const char *listar = "N",
                const QVariant &motivo = QVariant())
    {
        executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, TAG, SEXO, FG_ID_CATEGORIA, "
                                               "LISTAR, FG_ID_MOTIVO_APARTE) VALUES (?, ?, ?, ?, 'F', ?, ?, ?)"),
                    {id, QLatin1String(codigo), QLatin1String(nome), QLatin1String(codigo), categoria,
                     QLatin1String(listar), motivo});
    }
    // A stand-in companion program in the program folder: a shell script.
    void programa(const char *nome, const QByteArray &corpo)
    {
        const QString caminho = QDir(bd.pasta()).filePath(QLatin1String(nome));
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + corpo + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
    QString arquivo(const char *nome) const { return QDir(bd.pasta()).filePath(QLatin1String(nome)); }
    // The re-tag window for the placeholder 982000000000999: "MIMO" typed
    // in its search, then F1.
    std::unique_ptr<TformRemarcar> remarcarPelaJanela()
    {
        RotuloBrinco = QStringLiteral("Manejo");
        auto janela = std::make_unique<TformRemarcar>(bd.nomeConexao());
        janela->preparar(QStringLiteral("982000000000999"));
        janela->show();
        QTest::keyClicks(janela->edPesquisa, QStringLiteral("MIMO"));
        QTest::keyClick(janela.get(), Qt::Key_F1);
        return janela;
    }

    BancoTeste bd;
    TdmBovanta dm{bd.nomeConexao()};
    GravadorMensagens mensagens;
};

struct CasoRecusa
{
    const char *nome;
    int id;               // the card being saved (0: a new one)
    const char *tag;
    const char *tagOriginal;
    QVariant tarefa;
    QVariant opcao;
    unsigned mensagem;
    const char *extra;
    const char *modoTouro = "e";
};

TEST_F(TabelaPeao, RecusasDaGravacaoNaOrdemDasVerificacoes)
{
    cartao(1001, "076000000000001", tarefa::Lote, 3, "LOTE 3");
    cartao(1002, "076000000000002", tarefa::Pai, QVariant());
    const CasoRecusa casos[] = {
        {"sem_tag", 0, "", "", tarefa::Lote, 4, 78, ""},
        {"tag_de_outro_cartao", 0, "076000000000001", "", tarefa::Lote, 4, 79, ""},
        {"tag_trocada_por_uma_livre", 1002, "0760000000", "076000000000002", tarefa::Pai, QVariant(), 0, ""},
        {"tag_9", 0, "076000000", "", tarefa::Lote, 4, 83, ""},
        {"tag_10", 0, "0760000000", "", tarefa::Lote, 4, 0, ""},
        {"tag_11", 0, "07600000000", "", tarefa::Lote, 4, 83, ""},
        {"tag_14", 0, "07600000000000", "", tarefa::Lote, 4, 83, ""},
        {"tag_15", 0, "076000000000009", "", tarefa::Lote, 4, 0, ""},
        {"tag_16", 0, "0760000000000091", "", tarefa::Lote, 4, 0, ""},
        {"sem_tarefa", 0, "076000000000009", "", QVariant(), QVariant(), 245, ""},
        {"lote_sem_opcao", 0, "076000000000009", "", tarefa::Lote, QVariant(), 187, ""},
        {"segundo_cartao_do_lote", 0, "076000000000009", "", tarefa::Lote, 3, 213, "076000000000001"},
        {"segundo_cartao_de_pai", 0, "076000000000009", "", tarefa::Pai, QVariant(), 0, ""},
        {"o_proprio_cartao_regravado", 1001, "076000000000001", "076000000000001", tarefa::Lote, 3, 0, ""},
        {"touro_sem_opcao_no_modo_m", 0, "076000000000009", "", tarefa::Touro, QVariant(), 0, "", "m"},
        {"touro_sem_opcao_no_modo_e", 0, "076000000000009", "", tarefa::Touro, QVariant(), 187, "", "e"},
    };
    for (const CasoRecusa &c : casos) {
        const DadosCartao dados{c.id ? QVariant(c.id) : QVariant(), QLatin1String(c.tag), c.tarefa, c.opcao};
        const RecusaCartao r = RecusaGravarCartao(bd.banco(), dados, QLatin1String(c.tagOriginal), QLatin1String(c.modoTouro));
        EXPECT_TRUE(r.erroBanco.isEmpty()) << c.nome << ": " << r.erroBanco.toStdString();
        EXPECT_EQ(r.mensagem, c.mensagem) << c.nome;
        EXPECT_EQ(r.extra, QLatin1String(c.extra)) << c.nome;
    }
}

TEST_F(TabelaPeao, EnvioAoTaskpushDecideSoPeloArquivoDestaExecucao)
{
    const QStringList linhas{QStringLiteral("076000000000123;Lote:Lote 12;NORMAL;;19#")};
    const auto taskpush = [](QString *naoGravado) {
        return ExecutarCompanheiro(QStringLiteral("Taskpush"), {}, {}, naoGravado);
    };
    struct Caso
    {
        const char *nome;
        const char *velho;     // a file left by an earlier run (lower case, as the sender may leave it)
        QByteArray corpo;      // the stand-in's script
        unsigned mensagem;
        QString erro;          // the file and the reason the user reads
    };
    const Caso casos[] = {
        {"confirmado", nullptr, "printf '#OK#\\r\\n' >> EVENTOS.TXT", 198, {}},
        {"nao_confirmado", nullptr, "exit 0", 197, {}},
        {"arquivo_velho_confirmado_nao_conta", "x;y;NORMAL;;00#\r\n#OK#\r\n", "exit 0", 197, {}},
        // The reader took the table but the mark could not be written: the
        // disk is named, not the reader.
        {"marca_nao_gravada", nullptr,
         "echo \"Taskpush: $PWD/EVENTOS.TXT: No space left on device\" >&2; exit 3", MensagemTarefasNaoConfirmadas,
         QDir::toNativeSeparators(arquivo("EVENTOS.TXT")) + QStringLiteral(": o disco está cheio")},
    };
    for (const Caso &c : casos) {
        if (c.velho) {
            QFile f(arquivo("eventos.txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.velho);
        }
        programa("Taskpush", c.corpo);
        QString erro;
        EXPECT_EQ(EnviarTabelaTarefas(bd.pasta(), linhas, taskpush, &erro), c.mensagem) << c.nome;
        EXPECT_EQ(erro, c.erro) << c.nome;
        const QStringList escrito = LerArquivoTroca(CaminhoArquivoTroca(bd.pasta(), QStringLiteral("EVENTOS.TXT")));
        ASSERT_FALSE(escrito.isEmpty()) << c.nome;
        EXPECT_EQ(escrito.first(), linhas.first()) << c.nome;
        EXPECT_FALSE(QFile::exists(arquivo("eventos.txt"))) << c.nome;
    }
    // Nothing to send: 196, the sender not started, no old file left.
    programa("Taskpush", "printf '#OK#\\r\\n' >> EVENTOS.TXT");
    EXPECT_EQ(EnviarTabelaTarefas(bd.pasta(), {}, taskpush), 196u);
    EXPECT_FALSE(QFile::exists(arquivo("EVENTOS.TXT")));
}

TEST_F(TabelaPeao, ListaDeApartacaoComMotivosEAnimaisMarcados)
{
    for (const auto &[id, codigo, descricao] : {std::tuple{1, "Z1", "ZEBU"}, std::tuple{2, "A1", "ABATE"}})
        executarSql(bd.banco(), QStringLiteral("INSERT INTO MOTIVOS_APARTACOES (ID_MOTIVO_APARTACAO, CODIGO, DESCRICAO) "
                                               "VALUES (?, ?, ?)"),
                    {id, QLatin1String(codigo), QLatin1String(descricao)});
    animal(10, "076000000000010", "MIMOSA", 1, "N", 1);
    animal(11, "076000000000011", "MORTA", 5, "S");
    animal(12, "076000000000012", "ESTRELA", 1, "S");
    animal(13, "076000000000013", "DUPLA", 1, "S", 2);
    animal(14, "076000000000014", "VENDIDA", 14, "N", 2);
    const QStringList esperadas = {
        QStringLiteral("1;1;1;076000000000013;DUPLA;#"),   QStringLiteral("1;1;1;076000000000014;VENDIDA;#"),
        QStringLiteral("1;2;1;076000000000010;MIMOSA;#"),  QStringLiteral("0;0;1;076000000000012;ESTRELA;#"),
        QStringLiteral("0;0;1;076000000000013;DUPLA;#"),
    };
    const auto confirmar = [this](const char *nome) {
        return [this, nome](QString * = nullptr) {
            QFile f(CaminhoArquivoTroca(bd.pasta(), QLatin1String(nome)));
            return f.open(QIODevice::Append) && f.write("#OK#\r\n") > 0;
        };
    };
    const auto nada = [](QString * = nullptr) { return true; };

    ResultadoApartacao r = EnviarListaAparte(bd.banco(), bd.pasta(), {confirmar(ArquivoMotivos), confirmar(ArquivoListaAparte)});
    EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    EXPECT_EQ(r.mensagem, 202u);
    EXPECT_EQ(LerArquivoTroca(arquivo(ArquivoMotivos)), (QStringList{"A1", "Z1", "#OK#"}));
    EXPECT_EQ(LerArquivoTroca(arquivo(ArquivoListaAparte)), esperadas + QStringList{"#OK#"});

    // The reader did not take the reasons: 200, and no list is written.
    r = EnviarListaAparte(bd.banco(), bd.pasta(), {nada, confirmar(ArquivoListaAparte)});
    EXPECT_EQ(r.mensagem, 200u);
    EXPECT_FALSE(QFile::exists(arquivo(ArquivoListaAparte)));

    // Without the reasons program the list still goes; an unconfirmed send
    // (the old confirmed file removed first) says nothing.
    r = EnviarListaAparte(bd.banco(), bd.pasta(), {{}, nada});
    EXPECT_EQ(r.mensagem, 0u);
    EXPECT_EQ(LerArquivoTroca(arquivo(ArquivoListaAparte)), esperadas);
    EXPECT_FALSE(QFile::exists(arquivo(ArquivoMotivos)));
    r = EnviarListaAparte(bd.banco(), bd.pasta(), {{}, confirmar(ArquivoListaAparte)});
    EXPECT_EQ(r.mensagem, 202u);

    // A file that cannot be written: nothing is sent, and the error names
    // the file as well as the reason.
    bool enviado = false;
    const auto enviar = [&enviado](QString * = nullptr) { return enviado = true; };
    {
        LimiteTamanho disco(4);   // the reasons' file holds 8 bytes
        disco.encher();
        LeituraCurta soLeitura;
        r = EnviarListaAparte(bd.banco(), bd.pasta(), {enviar, enviar});
    }
    EXPECT_EQ(r.mensagem, 0u);
    EXPECT_FALSE(enviado);
    EXPECT_TRUE(r.erro.contains(QDir::toNativeSeparators(arquivo(ArquivoMotivos)) + QStringLiteral(": o arquivo passou do tamanho máximo permitido")))
        << r.erro.toStdString();
}

// The drafting list sent from the menu by the real Draftpush to the reader
// simulator, on a busy day: sent and confirmed; sent again on a disk that
// fills up as Draftpush marks the list it sent (the reader took it all, the
// mark cannot be written): the user reads what failed, the file and the
// reason, not a silent end; once there is room again it goes and is
// confirmed as before. The list never changes on the way.
TEST_F(TabelaPeao, ListaDeApartacaoPeloDraftpushComDiscoCheio)
{
    for (int i = 0; i < 10; ++i)
        animal(30 + i, QByteArray("0760000000000" + QByteArray::number(30 + i)).constData(),
               QByteArray("VACA " + QByteArray::number(i)).constData(), 1, "S");
    simulador::SimuladorLeitor sim;
    ASSERT_TRUE(sim.valido());
    sim.iniciar();
    const QString origem = simulador::PastaProgramaTeste::pastaProgramas() + QStringLiteral("/Draftpush");
    ASSERT_TRUE(QFile::copy(origem, arquivo("Draftpush"))) << origem.toStdString();
    QFile(arquivo("Draftpush")).setPermissions(QFile(origem).permissions());
    {
        QFile ini(arquivo("pradelinko.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("PORTASERIAL=5\r\nINTERFACE=0\r\nWAITONCONNECT=0\r\nCOM5=" + sim.caminhoEscravo().toLocal8Bit() + "\r\n");
    }
    qputenv("BOVANTA_ESCALA_RELOGIO", "0.1");
    RegistrarJanelasChute();
    const auto enviar = [&] {
        mensagens.limpar();
        ASSERT_TRUE(RegistroJanelas::global().executarAcao(QStringLiteral("im0002f2"), QStringLiteral("im0002f2")));
    };
    const auto lista = [this] { return LerArquivoTroca(arquivo(ArquivoListaAparte)); };

    enviar();
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{202});
    QStringList enviada = lista();
    ASSERT_EQ(enviada.size(), 11);
    ASSERT_EQ(enviada.takeLast(), QStringLiteral("#OK#"));
    const qint64 tamanho = QFileInfo(arquivo(ArquivoListaAparte)).size() - 6;

    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        {
            // Room for the list, none for its mark.
            LimiteTamanho disco(rlim_t(tamanho + 3));
            disco.encher();
            LeituraCurta soLeitura;
            enviar();
        }
        ASSERT_EQ(mensagens.numeros(), std::vector<unsigned>{MensagemListaAparteNaoConfirmada});
        EXPECT_EQ(mensagens.chamadas[0].extra,
                  QLatin1Char(' ') + QDir::toNativeSeparators(arquivo(ArquivoListaAparte))
                      + QStringLiteral(": o arquivo passou do tamanho máximo permitido"));
        EXPECT_EQ(lista(), enviada);
    }

    enviar();
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{202});
    EXPECT_EQ(lista(), enviada + QStringList{QStringLiteral("#OK#")});
    qunsetenv("BOVANTA_ESCALA_RELOGIO");
    sim.parar();
    // Each send went to the reader whole, the two whose mark failed too.
    EXPECT_EQ(sim.uploadsConcluidos(), 4);
}

// F5 of the card editor with the real Tagsnap and the reader holding a tag,
// on a disk that takes no more: the tag was read but its file could not be
// written, and the user is told that (file and reason), not "no tag was
// read"; with room again the same key brings the tag.
TEST_F(TabelaPeao, TagLidaSemEspacoParaOArquivoDizPorqueEmVezDeNenhumaTag)
{
    simulador::ConteudoLeitor conteudo;
    conteudo.tag = QByteArray::fromHex("03D600075BCD15");
    simulador::SimuladorLeitor sim(conteudo);
    ASSERT_TRUE(sim.valido());
    sim.iniciar();
    const QString origem = simulador::PastaProgramaTeste::pastaProgramas() + QStringLiteral("/Tagsnap");
    ASSERT_TRUE(QFile::copy(origem, arquivo("Tagsnap"))) << origem.toStdString();
    QFile(arquivo("Tagsnap")).setPermissions(QFile(origem).permissions());
    {
        QFile ini(arquivo("pradelinko.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("PORTASERIAL=5\r\nINTERFACE=0\r\nWAITONCONNECT=0\r\nISO=1\r\nCOM5="
                  + sim.caminhoEscravo().toLocal8Bit() + "\r\n");
    }
    qputenv("BOVANTA_ESCALA_RELOGIO", "0.1");

    TfmTABELA_PEAO lista(dm.qrTAB);
    QString semEspaco, comEspaco;
    std::vector<unsigned> numerosSemEspaco;
    QStringList textosSemEspaco;
    lista.mostrarEditor = [&](QDialog *d) {
        auto *e = static_cast<TfmCAD_TABELA_PEAO *>(d);
        e->show();
        {
            LimiteTamanho disco;
            disco.encher();
            LeituraCurta soLeitura;
            QTest::keyClick(e, Qt::Key_F5);
        }
        semEspaco = e->edTAG->text();
        numerosSemEspaco = mensagens.numeros();
        for (const auto &t : mensagens.textos)
            textosSemEspaco << t.texto;
        mensagens.limpar();
        QTest::keyClick(e, Qt::Key_F5);
        comEspaco = e->edTAG->text();
        QTest::keyClick(e, Qt::Key_F2);
    };
    lista.show();
    QTest::keyClick(&lista, Qt::Key_F1);
    qunsetenv("BOVANTA_ESCALA_RELOGIO");
    sim.parar();

    EXPECT_TRUE(numerosSemEspaco.empty()) << "said " << numerosSemEspaco.front();
    ASSERT_EQ(textosSemEspaco.size(), 1);
    EXPECT_EQ(textosSemEspaco.first(), QStringLiteral("Não foi possível gravar o arquivo %1: "
                                                      "o arquivo passou do tamanho máximo permitido.")
                                           .arg(QDir::toNativeSeparators(arquivo("TAG.TXT"))));
    EXPECT_TRUE(semEspaco.isEmpty());
    EXPECT_EQ(comEspaco, QStringLiteral("982000123456789"));
    EXPECT_TRUE(mensagens.numeros().empty());
}

TEST_F(TabelaPeao, RemarcacaoPelaJanelaEOProvisorioEscolhidoComoEleMesmo)
{
    animal(10, "076000000000010", "MIMOSA");
    animal(20, "982000000000999", "982000000000999");
    executarSql(bd.banco(), QStringLiteral("INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO, FG_ID_ANIMAL, FG_ID_RACA, VALOR) "
                                           "VALUES (1, 20, 1, 100)"));
    // The placeholder chosen as itself: nothing changes.
    EXPECT_EQ(RemarcarAnimal(bd.banco(), QStringLiteral("982000000000999"), 20), ResultadoRemarcacao::SemMudanca);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt(), 2);

    const auto janela = remarcarPelaJanela();
    EXPECT_EQ(janela->result(), QDialog::Accepted);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COD_ANIMAL || '/' || TAG FROM ANIMAIS WHERE ID_ANIMAL = 10")).toString(),
              QStringLiteral("982000000000999/076000000000010"));
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE ID_ANIMAL = 20")).toInt(), 0);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM COMPOSICOES_RACIAIS")).toInt(), 0);

    // A tag the column cannot hold: the whole re-tag is refused, nothing changes.
    QString erro;
    EXPECT_EQ(RemarcarAnimal(bd.banco(), QStringLiteral("9820000000009990001"), 10, &erro), ResultadoRemarcacao::Falhou);
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = 10")).toString(),
              QStringLiteral("982000000000999"));
}

// A placeholder with records of its own is not deleted by a re-tag: its
// weighing and sanitary row would point at no animal. The dialog says so
// (message 3) and stays open for another choice.
TEST_F(TabelaPeao, RemarcacaoRecusaProvisorioComRegistros)
{
    animal(10, "076000000000010", "MIMOSA");
    animal(20, "982000000000999", "982000000000999");
    executarSql(bd.banco(), QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO) "
                                           "VALUES (1, 20, '2026-06-01', 300)"));
    executarSql(bd.banco(), QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, DATA, TIPO) "
                                           "VALUES (1, 20, '2026-06-01', '2')"));
    const auto estado = [this] {
        return valorUnico(bd.banco(), QStringLiteral("SELECT LIST(ID_ANIMAL || ':' || COD_ANIMAL, ' ') FROM "
                                                     "(SELECT ID_ANIMAL, COD_ANIMAL FROM ANIMAIS ORDER BY 1)")).toString();
    };
    const QString antes = estado();
    unsigned mensagem = 0;
    EXPECT_EQ(RemarcarAnimal(bd.banco(), QStringLiteral("982000000000999"), 10, nullptr, &mensagem),
              ResultadoRemarcacao::Recusado);
    EXPECT_EQ(mensagem, 3u);
    EXPECT_EQ(estado(), antes);

    GravadorMensagens gravador;
    const auto janela = remarcarPelaJanela();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{3});
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM PESAGENS WHERE FG_ID_ANIMAL = 20")).toInt(), 1);
}

TEST_F(TabelaPeao, PortasGravadasNoArquivoDosDispositivosETestadas)
{
    EXPECT_EQ(LerValorDispositivo(bd.pasta(), chavesdispositivo::PortaLeitor, PortaPadrao), 2);
    EXPECT_EQ(LerValorDispositivo(bd.pasta(), chavesdispositivo::PortaIndicador, PortaPadrao), 2);
    GravarValorDispositivo(bd.pasta(), chavesdispositivo::PortaLeitor, 3);
    GravarValorDispositivo(bd.pasta(), chavesdispositivo::PortaIndicador, 10);
    EXPECT_EQ(LerArquivoTroca(arquivo(ArquivoDispositivo)), (QStringList{"PortaSerial=3", "PORTASERIAL2=10"}));
    EXPECT_EQ(LerValorDispositivo(bd.pasta(), chavesdispositivo::PortaIndicador, PortaPadrao), 10);

    TfmSerial picker;
    picker.preparar(QStringLiteral("Porta"), 10, 1);
    EXPECT_EQ(picker.porta(), 10);
    EXPECT_EQ(picker.modelo(), 1);
    EXPECT_EQ(picker.cobbSerial->count(), 99);

    simulador::TerminalSimulado terminal;
    ASSERT_TRUE(terminal.valido());
    QFile f(arquivo(ArquivoDispositivo));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QStringLiteral("COM5=%1\r\nCOM6=/dev/bovanta-sem-porta\r\n").arg(terminal.caminhoEscravo()).toUtf8());
    f.close();
    EXPECT_TRUE(TestarPorta(bd.pasta(), 5));
    EXPECT_FALSE(TestarPorta(bd.pasta(), 6));
    EXPECT_TRUE(picker.cobbSerial->itemText(4).startsWith(QStringLiteral("COM5")));
    EXPECT_EQ(TextoTestePorta(QStringLiteral("br"), 5, true), QStringLiteral("    Porta Serial COM5 está funcionando !"));
}

// A user enters a weighing, a lot and a vaccine card, typing as at the
// keyboard, and sends the table to a stand-in Taskpush.
// Cards stored in the other form of tag than the reader's setting (typed
// by hand, or kept by an earlier version), sent from the window with the
// reader set each way: the task file gives each card in the form the reader
// takes (the stored rows unchanged), the sender builds every record, and the
// tag the reader then writes into a download for that record is the card
// the downloads find. The higher of two cards one hexadecimal form stands
// for, and a card no 15 digits stand for, go as they are stored.
TEST_F(TabelaPeao, CartoesNaOutraFormaDeBrincoVaoNaFormaDoLeitor)
{
    struct Caso
    {
        const char *tag;        // as stored
        const char *semIso;     // what is sent without ISO
        const char *comIso;     // what is sent with ISO=1
    };
    const Caso casos[] = {
        {"076000033619968", "004C000201", "076000033619968"},   // 15 digits whose last 16 bits are zero
        {"004C000202", "004C000202", "076000033685504"},        // 10 hexadecimal digits
        {"076000000000101", "004C000000", "076000000000101"},   // 15 digits, the only card of its hexadecimal form
        // Two cards of one hexadecimal form: the downloads take it for the lower number.
        {"982000000000102", "03D6000000", "982000000000102"},
        {"982000000000103", "982000000000103", "982000000000103"},
        {"0A1B2C3D4E", "0A1B2C3D4E", "0A1B2C3D4E"},             // its country needs more than 3 digits
    };
    int id = 700;
    for (const Caso &c : casos)
        cartao(++id, c.tag, tarefa::PesagemManual, 1);
    const auto armazenados = [this] {
        return valorUnico(bd.banco(), QStringLiteral("SELECT LIST(TAG, ',') FROM (SELECT TAG FROM TABELA_PEAO "
                                                     "WHERE ID_TABELA_PEAO > 700 ORDER BY ID_TABELA_PEAO)")).toString();
    };
    const QString antes = armazenados();
    const auto cartoes = TabelaCartoes::Carregar(bd.banco());
    ASSERT_TRUE(cartoes.has_value());
    programa("Taskpush", "printf '#OK#\\r\\n' >> EVENTOS.TXT");
    TfmTABELA_PEAO lista(dm.qrTAB);
    lista.show();
    for (const bool iso : {false, true}) {
        SCOPED_TRACE(iso ? "ISO=1" : "no ISO");
        QFile ini(arquivo("pradelinko.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("PORTASERIAL=1\r\n") + (iso ? "ISO=1\r\n" : ""));
        ini.close();
        mensagens.limpar();
        QTest::keyClick(&lista, Qt::Key_F6);
        EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{198});
        QStringList linhas = LerArquivoTroca(arquivo("EVENTOS.TXT"));
        ASSERT_EQ(linhas.takeLast(), QStringLiteral("#OK#"));
        QStringList enviadas;
        for (const QString &l : std::as_const(linhas))
            enviadas << ObterCampo(l, 1);
        QStringList esperadas;
        for (const Caso &c : casos)
            esperadas << QLatin1String(iso ? c.comIso : c.semIso);
        QStringList ordenadas = enviadas;
        ordenadas.sort();
        esperadas.sort();
        EXPECT_EQ(ordenadas, esperadas);
        // The sender's records, and the tag the reader gives each back in a download.
        QStringList textos;
        for (const QString &l : std::as_const(linhas)) {
            QString erro;
            textos << TextoEnvioTarefa(DividirCampos(l), iso, erro);
            EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
        }
        for (const Caso &c : casos) {
            // A card in the reader's form goes round it; the others are the ones left as stored.
            const QString enviada = QLatin1String(iso ? c.comIso : c.semIso);
            if ((enviada.size() == 15) == iso) {
                SCOPED_TRACE(c.tag);
                const qsizetype i = enviadas.indexOf(enviada);
                ASSERT_GE(i, 0);
                const QByteArray registro = RegistroTarefa(textos.at(i));
                const QByteArray lida = readerpull::FormatarTag(registro.left(7).toHex().toUpper(), iso);
                const CartaoBaixa *achado = cartoes->buscar(QString::fromLatin1(lida));
                ASSERT_NE(achado, nullptr) << lida.constData();
                EXPECT_EQ(achado->tag, QLatin1String(c.tag)) << lida.constData();
            }
        }
    }
    EXPECT_EQ(armazenados(), antes);
}

TEST_F(TabelaPeao, UsuarioCadastraCartoesEEnviaAoLeitor)
{
    executarSql(bd.banco(), QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (7, 'L12', 'LOTE12')"));
    executarSql(bd.banco(), QStringLiteral("INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA) "
                                           "VALUES (900, 'VAF', 'AFTOSA;2ML', 'S')"));
    programa("Taskpush", "printf '#OK#\\r\\n' >> EVENTOS.TXT");

    TfmTABELA_PEAO lista(dm.qrTAB);
    // A combo finds an item by the letters typed in a row, a new search
    // after the user's last typing long past.
    const auto escolher = [](QComboBox *combo, const QString &texto) {
        combo->setFocus();
        teste::DigitarNaLista(combo, texto);
    };
    lista.mostrarEditor = [&](QDialog *d) {
        auto *e = static_cast<TfmCAD_TABELA_PEAO *>(d);
        e->show();
        QTest::keyClicks(e->edTAG, QStringLiteral("076000000000101"));
        // A blank would open the combo's list: the first "Pesagem" task, then the next.
        escolher(e->cbTAR, QStringLiteral("Pesagem"));
        QTest::keyClick(e->cbTAR, Qt::Key_Down);
        QTest::keyClick(e, Qt::Key_F1);
        QTest::keyClicks(e->edTAG, QStringLiteral("076000000000102"));
        escolher(e->cbTAR, QStringLiteral("Lote"));
        escolher(e->cbOPC1, QStringLiteral("LOTE12"));
        QTest::keyClick(e, Qt::Key_F1);
        QTest::keyClicks(e->edTAG, QStringLiteral("076000000000103"));
        escolher(e->cbTAR, QStringLiteral("Vacina"));
        escolher(e->cbOPC1, QStringLiteral("AFTOSA"));
        QTest::keyClicks(e->edNF, QStringLiteral("S1"));
        QTest::keyClick(e, Qt::Key_F1);
        // A second card for the same lot is refused, naming the first.
        QTest::keyClicks(e->edTAG, QStringLiteral("076000000000104"));
        escolher(e->cbTAR, QStringLiteral("Lote"));
        escolher(e->cbOPC1, QStringLiteral("LOTE12"));
        QTest::keyClick(e, Qt::Key_F1);
        QTest::keyClick(e, Qt::Key_F2);
    };
    const auto ditas = [this] {
        QStringList r;
        for (const auto &c : mensagens.chamadas)
            r << QStringLiteral("%1 %2").arg(c.numero).arg(c.extra);
        for (const auto &t : mensagens.textos)
            r << t.texto;
        return r;
    };
    lista.show();
    QTest::keyClick(&lista, Qt::Key_F1);
    ASSERT_EQ(ditas(), QStringList{QStringLiteral("213 076000000000102")});
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM TABELA_PEAO WHERE TAG NOT STARTING WITH 'EVE_'")).toInt(), 3);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_OPERACAO || TIPO || TAMANHO FROM TABELA_PEAO "
                                                    "WHERE TAG = '076000000000101'")).toString(),
              QStringLiteral("2NUMERO4"));
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT OPCAO3 FROM TABELA_PEAO WHERE TAG = '076000000000103'")).toString(),
              QStringLiteral("S1"));

    QTest::keyClick(&lista, Qt::Key_F6);
    EXPECT_EQ(ditas(), (QStringList{QStringLiteral("213 076000000000102"), QStringLiteral("198 ")}));
    // No device settings: the reader writes 10 hexadecimal digits, and the
    // first card goes in that form (the two after it share it and go as stored).
    EXPECT_EQ(LerArquivoTroca(arquivo("EVENTOS.TXT")),
              (QStringList{"004C000000;Pesagem Manual:;NUMERO;4;00#", "076000000000102;Lote:LOTE12;NORMAL;;19#",
                           "076000000000103;Vacina:AFTOSA-2ML;NORMAL;;00#", "#OK#"}));

    // A search narrows what is sent.
    lista.pesquisa()->comeca->click();
    QTest::keyClicks(lista.pesquisa()->texto, QStringLiteral("076000000000102"));
    QTest::keyClick(lista.pesquisa()->texto, Qt::Key_Return);
    QTest::keyClick(&lista, Qt::Key_F6);
    EXPECT_EQ(LerArquivoTroca(arquivo("EVENTOS.TXT")), (QStringList{"076000000000102;Lote:LOTE12;NORMAL;;19#", "#OK#"}));

    // The task file cannot be written: the sender is never started, and the
    // box says which file and why rather than blaming the reader.
    programa("Taskpush", "touch rodou; printf '#OK#\\r\\n' >> EVENTOS.TXT");
    mensagens.limpar();
    {
        LimiteTamanho disco;
        disco.encher();
        LeituraCurta soLeitura;
        QTest::keyClick(&lista, Qt::Key_F6);
    }
    ASSERT_EQ(mensagens.numeros(), std::vector<unsigned>{MensagemTarefasNaoGravadas});
    EXPECT_EQ(mensagens.chamadas[0].extra,
              QLatin1Char(' ') + QDir::toNativeSeparators(arquivo("EVENTOS.TXT"))
                  + QStringLiteral(": o arquivo passou do tamanho máximo permitido"));
    EXPECT_FALSE(QFile::exists(arquivo("rodou")));
    EXPECT_FALSE(QFile::exists(arquivo("EVENTOS.TXT")));
}

} // namespace

namespace {

// The menu items these windows serve are enabled once the library registers
// them, and the registry makes the task-tag table on the central data set.
TEST_F(TabelaPeao, ItensDoMenuHabilitadosPeloRegistro)
{
    RegistroJanelas registro;
    QMenuBar barra;
    MenuPrincipal antes(&barra, registro);
    antes.construir();
    EXPECT_FALSE(antes.acao(QStringLiteral("im0001u"))->isEnabled());

    RegistrarJanelasChute();
    QMenuBar outra;
    MenuPrincipal menu(&outra);
    menu.construir();
    for (const char *item : {"im0001u", "im0002f2", "im0006j", "im005", "miTES", "miTES2", "im0002f3", "imImpRevisao"})
        EXPECT_TRUE(menu.acao(QLatin1String(item))->isEnabled()) << item;
    QDialog *janela = RegistroJanelas::global().obter(QStringLiteral("TfmTABELA_PEAO"));
    ASSERT_NE(qobject_cast<TfmTABELA_PEAO *>(janela), nullptr);
    delete janela;
}

} // namespace
