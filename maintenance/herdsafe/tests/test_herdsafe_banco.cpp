// The backup program on a real farm database: a backup and restore round trip
// with the machine's gbak, the refusal of a restore while the database is
// open, and the main window's start, checks and log.
#include "tests/support/bancoteste.h"
#include "maintenance/herdsafe/configcopia.h"
#include "maintenance/herdsafe/copiaseguranca.h"
#include "maintenance/herdsafe/tests/gbakfalso.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/meiocheio.h"
#include "tests/support/testeservidor.h"
#include "maintenance/herdsafe/tfmcopseg.h"
#include "maintenance/herdsafe/tfmcopseg_backup.h"
#include "maintenance/herdsafe/tfmcopseg_restore.h"

#include "core/base/arquivoini.h"
#include "core/base/travaprograma.h"
#include "core/dados/errobd.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::herdsafe;
using namespace bovanta::teste;

namespace {

void inserirAnimais(const QSqlDatabase &banco, int de, int ate)
{
    for (int i = de; i <= ate; ++i)
        executarSql(banco,
                    QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_CATEGORIA, FG_ID_FAZENDA) "
                                   "VALUES (?, ?, ?, 6, 1)"),
                    {i, QStringLiteral("%1").arg(i, 15, 10, QLatin1Char('0')), QStringLiteral("VACA %1").arg(i)});
}

struct Contagens
{
    int animais = 0, categorias = 0, tarefas = 0;
    bool operator==(const Contagens &) const = default;
};

Contagens contar(const QSqlDatabase &banco)
{
    return {valorUnico(banco, QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt(),
            valorUnico(banco, QStringLiteral("SELECT COUNT(*) FROM CATEGORIAS")).toInt(),
            valorUnico(banco, QStringLiteral("SELECT COUNT(*) FROM TAREFAS")).toInt()};
}

void configurarGbak(const BancoTeste &banco, const QString &gbak)
{
    ArquivoIni(banco.pasta() + QStringLiteral("configuracoes.ini"))
        .writeString(QStringLiteral("firebird"), QStringLiteral("gbak"), gbak);
}

// The farm's backup made by the machine's gbak, and its database copied
// into `pasta` (a small disk of the test's), the connection pointing at that
// copy with the embedded engine.
struct FazendaNoDisco
{
    ParametrosConexao parametros;
    QString copia;   // the backup to restore
    QString vivo;    // the database on the disk
    QByteArray antes; // its bytes before the restore
};

void PrepararFazendaNoDisco(BancoTeste &banco, const QString &pasta, FazendaNoDisco &f)
{
    CarregarConfiguracoesCopia(banco.pasta());
    f.parametros = LerParametrosConexao(banco.pasta());
    QSqlDatabase conexao = banco.banco();
    conexao.close();
    const ServicoCopiaSeguranca daFazenda(banco.pasta(), f.parametros, GbakPadrao());
    ASSERT_TRUE(daFazenda.backup(daFazenda.pastaPadraoBackups(), QStringLiteral("BKP")).feito());
    f.copia = daFazenda.pastaPadraoBackups() + QStringLiteral("/BKP.fbk");
    f.vivo = pasta + QStringLiteral("/BOVANTA.FDB");
    ASSERT_TRUE(QFile::copy(banco.arquivo(), f.vivo));
    f.antes = LerArquivo(f.vivo);
    f.parametros.servidor.clear();
    f.parametros.porta = -1;
    f.parametros.arquivo = f.vivo;
}

} // namespace

TEST(HerdsafeBanco, BackupAndRestoreRoundTripWithTheMachinesGbak)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    inserirAnimais(banco.banco(), 2001, 2040);
    const Contagens antes = contar(banco.banco());
    ASSERT_EQ(antes.animais, 40);

    CarregarConfiguracoesCopia(banco.pasta());
    ServicoCopiaSeguranca servico(banco.pasta(), LerParametrosConexao(banco.pasta()), GbakPadrao());
    const QString pasta = servico.pastaPadraoBackups();
    // the embedded engine opens a database for one process at a time
    QSqlDatabase conexao = banco.banco();
    conexao.close();
    const ResultadoCopia copia = servico.backup(pasta, QStringLiteral("BKP_TESTE"));
    ASSERT_TRUE(copia.feito()) << copia.extra.toStdString();
    EXPECT_GT(QFileInfo(pasta + QStringLiteral("/BKP_TESTE.fbk")).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(banco.pasta() + QStringLiteral("logs/backup_BKP_TESTE.log")));

    // Changes after the backup are undone by the restore.
    ASSERT_TRUE(banco.reconectar()) << banco.erro().toStdString();
    executarSql(banco.banco(), QStringLiteral("DELETE FROM ANIMAIS WHERE ID_ANIMAL > 2010"));
    inserirAnimais(banco.banco(), 3001, 3002);
    executarSql(banco.banco(), QStringLiteral("DELETE FROM TAREFAS WHERE ID_TAREFA = 121"));
    ASSERT_NE(contar(banco.banco()), antes);
    conexao = banco.banco();
    conexao.close();

    const ResultadoCopia restauracao = servico.restaurar(pasta + QStringLiteral("/BKP_TESTE.fbk"));
    ASSERT_TRUE(restauracao.feito()) << restauracao.extra.toStdString() << restauracao.textoCaixa.toStdString();
    EXPECT_TRUE(QFileInfo::exists(restauracao.arquivo)) << "the replaced database is kept in tmp/";
    EXPECT_TRUE(restauracao.arquivo.startsWith(banco.pasta() + QStringLiteral("tmp/BOVANTA_")));

    ASSERT_TRUE(banco.reconectar()) << banco.erro().toStdString();
    EXPECT_EQ(contar(banco.banco()), antes);
    EXPECT_EQ(valorUnico(banco.banco(), QStringLiteral("SELECT COUNT(*) FROM ANIMAIS WHERE ID_ANIMAL > 3000")).toInt(), 0);
}

// The machine's gbak writing onto a full disk: no partial backup, the user
// told which file and why in the program's own message, gbak's account of
// the failure (in English, asking for another volume) kept in its log.
TEST(HerdsafeBanco, ABackupOnAFullDiskNamesTheFileAndTheReason)
{
    DiscoCheio disco;
    if (!disco.montado())
        GTEST_SKIP() << "this machine does not let the test mount a small filesystem";
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    CarregarConfiguracoesCopia(banco.pasta());
    ServicoCopiaSeguranca servico(banco.pasta(), LerParametrosConexao(banco.pasta()), GbakPadrao());
    QSqlDatabase conexao = banco.banco();
    conexao.close();
    disco.encher();
    const ResultadoCopia r = servico.backup(disco.pasta(), QStringLiteral("BKP_CHEIO"));
    EXPECT_FALSE(r.feito());
    EXPECT_EQ(r.mensagem, msg::BackupSemEspaco) << r.extra.toStdString();
    EXPECT_EQ(r.extra, QDir::toNativeSeparators(disco.pasta() + QStringLiteral("/BKP_CHEIO.fbk")) + QStringLiteral(": ")
                           + disco.motivoDoUsuario());
    EXPECT_EQ(QDir(disco.pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("enchimento")});
    EXPECT_GT(QFileInfo(servico.logBackup(QStringLiteral("BKP_CHEIO"))).size(), 0);

    // With room again the same name is taken.
    disco.esvaziar();
    const QString pasta = servico.pastaPadraoBackups();
    EXPECT_TRUE(servico.backup(pasta, QStringLiteral("BKP_CHEIO")).feito());
}

// The machine's gbak restoring onto a full disk (the database's own): the
// current database stays as it was, nothing of the restore is left, the user
// is told which file and why in the program's own message, and gbak's
// account (in English) goes to the log instead of the box.
TEST(HerdsafeBanco, ARestoreOnAFullDiskKeepsTheDatabaseAndNamesTheFileAndTheReason)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    const QFileInfo modelo(banco.arquivo());
    // room for the farm's database and little more
    const QByteArray tamanho = QByteArray::number(modelo.size() / (1024 * 1024) + 4) + "m";
    DiscoCheio disco(tamanho.constData());
    if (!disco.montado())
        GTEST_SKIP() << "this machine does not let the test mount a small filesystem";
    // The farm's database on the small disk, opened there by this machine's engine.
    FazendaNoDisco f;
    ASSERT_NO_FATAL_FAILURE(PrepararFazendaNoDisco(banco, disco.pasta(), f));
    const auto &[parametros, copia, vivo, antes] = f;
    const ServicoCopiaSeguranca servico(banco.pasta(), parametros, GbakPadrao());
    disco.encher();
    const ResultadoCopia r = servico.restaurar(copia);
    EXPECT_FALSE(r.feito());
    EXPECT_EQ(r.mensagem, msg::RestauracaoSemEspaco) << r.extra.toStdString();
    EXPECT_EQ(r.extra, QDir::toNativeSeparators(servico.arquivoRestauracao()) + QStringLiteral(": ") + disco.motivoDoUsuario());
    EXPECT_EQ(QDir(disco.pasta()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("BOVANTA.FDB"), QStringLiteral("enchimento")}));
    EXPECT_TRUE(LerArquivo(vivo) == antes) << "the current database was changed";
    EXPECT_GT(QFileInfo(servico.logRestauracao()).size(), 0);
    EXPECT_EQ(QDir(banco.pasta() + QStringLiteral("tmp")).entryList({QStringLiteral("*.fdb")}, QDir::Files), QStringList());
}

// The database on one disk and the program folder (its tmp/, where the
// replaced database is kept) on another that is full: the move across the
// disks is a copy, which fails; the box names the copy and the reason in
// the user's words, nothing is left in tmp/, and the database stays as it
// was. With room on that disk the same restore goes through, the replaced
// database kept whole in tmp/.
TEST(HerdsafeBanco, ARestoreWithTheProgramFolderOnAnotherFullDiskKeepsTheDatabaseAndSaysWhy)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    const qint64 megas = QFileInfo(banco.arquivo()).size() / (1024 * 1024) + 1;
    DiscoCheio discoBanco(QByteArray::number(2 * megas + 8).append('m').constData());
    DiscoCheio discoPrograma(QByteArray::number(megas + 4).append('m').constData());
    if (!discoBanco.montado() || !discoPrograma.montado())
        GTEST_SKIP() << "this machine does not let the test mount a small filesystem";
    FazendaNoDisco f;
    ASSERT_NO_FATAL_FAILURE(PrepararFazendaNoDisco(banco, discoBanco.pasta(), f));
    const auto &[parametros, copia, vivo, antes] = f;
    const QString tmp = discoPrograma.pasta() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    ServicoCopiaSeguranca servico(discoPrograma.pasta(), parametros, GbakPadrao());
    servico.agora = [] { return QDateTime(QDate(2024, 6, 1), QTime(10, 20)); };
    const QString seguranca = tmp + QStringLiteral("/BOVANTA_2406011020.fdb");

    discoPrograma.encher();
    const ResultadoCopia r = servico.restaurar(copia);
    EXPECT_FALSE(r.feito());
    EXPECT_EQ(r.mensagem, msg::RestauracaoNaoSubstituiu);
    EXPECT_EQ(r.extra, QDir::toNativeSeparators(seguranca) + QStringLiteral(": ") + discoPrograma.motivoDoUsuario());
    EXPECT_EQ(QDir(tmp).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(discoBanco.pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("BOVANTA.FDB")});
    EXPECT_TRUE(LerArquivo(vivo) == antes) << "the current database was changed";

    discoPrograma.esvaziar();
    const ResultadoCopia feito = servico.restaurar(copia);
    ASSERT_TRUE(feito.feito()) << feito.extra.toStdString();
    EXPECT_EQ(feito.arquivo, seguranca);
    EXPECT_TRUE(LerArquivo(seguranca) == antes) << "the replaced database is kept whole";
    EXPECT_EQ(QDir(discoBanco.pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("BOVANTA.FDB")});
}

TEST(HerdsafeBanco, RestoreRefusedWhileSomeoneHasTheDatabaseOpen)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    GbakFalso gbak;
    ServicoCopiaSeguranca servico(banco.pasta(), LerParametrosConexao(banco.pasta()), gbak.caminho());
    EscreverArquivo(servico.pastaPadraoBackups() + QStringLiteral("/B.fbk"), "backup");

    const ResultadoCopia r = servico.restaurar(servico.pastaPadraoBackups() + QStringLiteral("/B.fbk"));
    EXPECT_EQ(r.desfecho, ResultadoCopia::Recusado);
    EXPECT_FALSE(r.textoCaixa.isEmpty());
    EXPECT_FALSE(gbak.executou());
    EXPECT_EQ(valorUnico(banco.banco(), QStringLiteral("SELECT COUNT(*) FROM CATEGORIAS")).toInt(), 18);

    // Once nobody has it open, the same restore goes ahead (to gbak: the
    // stand-in's file is no database, whatever comes of it).
    QSqlDatabase conexao = banco.banco();
    conexao.close();
    const ResultadoCopia depois = servico.restaurar(servico.pastaPadraoBackups() + QStringLiteral("/B.fbk"));
    EXPECT_TRUE(depois.textoCaixa.isEmpty());
    EXPECT_TRUE(gbak.executou());
}

TEST(HerdsafeBanco, WindowEndsWhileTheMainProgramRuns)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    GravadorMensagens gravador;
    TfmCOPSEG janela(banco.pasta());
    ASSERT_TRUE(janela.iniciar());
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("BOVANTA - Cópia de Segurança"));
    EXPECT_TRUE(janela.btCOP->isEnabled());
    EXPECT_TRUE(janela.cnBD().isOpen());

    janela.verificarAoAtivar();
    EXPECT_TRUE(gravador.chamadas.empty());
    EXPECT_FALSE(janela.encerrado());

    MarcaExecucao principal(banco.pasta(), QStringLiteral("Bovanta"));
    ASSERT_TRUE(principal.marcada());
    bool pediuFim = false;
    QObject::connect(&janela, &TfmCOPSEG::encerrar, [&] { pediuFim = true; });
    janela.verificarAoAtivar();
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{127}));
    EXPECT_TRUE(janela.encerrado());
    EXPECT_TRUE(pediuFim);
}

TEST(HerdsafeBanco, WindowSearchesForAMissingGbakAndRemembersIt)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    GbakFalso gbak;
    configurarGbak(banco, QStringLiteral("C:\\Arquivos de programas\\Firebird\\Firebird_2_0\\bin\\gbak.exe"));
    GravadorMensagens gravador;
    {
        TfmCOPSEG janela(banco.pasta());
        ASSERT_TRUE(janela.iniciar());
        janela.busca.usarPath = false;
        janela.busca.raizes = {QFileInfo(gbak.caminho()).absolutePath()};
        janela.verificarAoAtivar();
        EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{185}));
        EXPECT_EQ(janela.configuracoes().gbak, gbak.caminho());
        EXPECT_TRUE(janela.btCOP->isEnabled());
        EXPECT_TRUE(janela.btRES->isEnabled());
        EXPECT_FALSE(janela.pnPROC->isVisibleTo(&janela));
    }
    EXPECT_EQ(CarregarConfiguracoesCopia(banco.pasta()).gbak, gbak.caminho());

    // Found nowhere: the tool stays unavailable, with a message saying so.
    gravador.limpar();
    configurarGbak(banco, banco.pasta() + QStringLiteral("nao_ha/gbak"));
    TfmCOPSEG janela(banco.pasta());
    ASSERT_TRUE(janela.iniciar());
    janela.busca.usarPath = false;
    janela.busca.raizes = {banco.pasta() + QStringLiteral("bd")};
    janela.verificarAoAtivar();
    janela.verificarAoAtivar();
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{185, 903})) << "searched once";
    EXPECT_FALSE(janela.btCOP->isEnabled());
    EXPECT_FALSE(janela.btRES->isEnabled());
    EXPECT_EQ(CarregarConfiguracoesCopia(banco.pasta()).gbak, banco.pasta() + QStringLiteral("nao_ha/gbak"));
}

TEST(HerdsafeBanco, WindowPutsEachDoneOperationOnTopOfTheLog)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    configurarGbak(banco, GbakPadrao());
    QSqlDatabase conexao = banco.banco();
    conexao.close();

    GravadorMensagens gravador;
    gravador.respostas = {RespostaOK, RespostaSim};
    TfmCOPSEG janela(banco.pasta());
    ASSERT_TRUE(janela.iniciar());
    janela.agora = [] { return QDateTime(QDate(2024, 3, 5), QTime(8, 30)); };
    QString pastaBackup;
    janela.executarDialogo = [&](QDialog &d) {
        EXPECT_FALSE(janela.btCOP->isEnabled()) << "the main window's buttons are off meanwhile";
        EXPECT_FALSE(janela.cnBD().isOpen());
        auto &b = dynamic_cast<TfmCOPSEG_BACKUP &>(d);
        pastaBackup = b.pasta();
        b.edNOME->setText(QStringLiteral("BKP_JANELA"));
        b.iniciar();
        return d.result();
    };
    janela.backup();
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{121}));
    EXPECT_TRUE(janela.btCOP->isEnabled());
    EXPECT_TRUE(janela.cnBD().isOpen());

    janela.agora = [] { return QDateTime(QDate(2024, 3, 6), QTime(9, 45)); };
    janela.executarDialogo = [&](QDialog &d) {
        auto &r = dynamic_cast<TfmCOPSEG_RESTORE &>(d);
        r.selecionarArquivo(pastaBackup + QStringLiteral("/BKP_JANELA.fbk"));
        r.iniciar();
        return d.result();
    };
    janela.restaurar();
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{121, 123, 124}));
    EXPECT_TRUE(janela.cnBD().isOpen()) << "connected again to the restored database";
    QSqlQuery q(janela.cnBD());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM CATEGORIAS")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 18);

    const QStringList linhas = janela.mmLOG->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(linhas.size(), 8);
    EXPECT_EQ(linhas[0], QStringLiteral("# Informações sobre restauração de cópia em: 06/03/2024 09:45"));
    EXPECT_EQ(linhas[4], QStringLiteral("* Informações sobre a cópia de segurança realizada em: 05/03/2024 08:30"));
    EXPECT_EQ(linhas[6], QStringLiteral("Nome do arquivo da cópia de segurança (sem extensão): BKP_JANELA"));
    EXPECT_EQ(LerArquivo(banco.pasta() + QStringLiteral("logs/backup.log")), janela.mmLOG->toPlainText().toUtf8());

    // A new window shows the saved log.
    janela.close();
    TfmCOPSEG outra(banco.pasta());
    ASSERT_TRUE(outra.iniciar());
    EXPECT_EQ(outra.mmLOG->toPlainText(), janela.mmLOG->toPlainText());
}

TEST(HerdsafeBanco, WindowWithoutADatabaseFileOffersOnlyTheRestore)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    QSqlDatabase conexao = banco.banco();
    conexao.close();
    if (BancoTeste::modoServidor())
        GTEST_SKIP() << "a server's database is not looked for as a file";
    QFile::remove(banco.arquivo());
    GravadorMensagens gravador;
    TfmCOPSEG janela(banco.pasta());
    ASSERT_TRUE(janela.iniciar());
    EXPECT_FALSE(janela.btCOP->isEnabled());
    EXPECT_TRUE(janela.btRES->isEnabled());
    EXPECT_TRUE(gravador.textos.empty());

    // A database that is there but cannot be opened ends the program.
    EscreverArquivo(banco.arquivo(), "not a database");
    TfmCOPSEG outra(banco.pasta());
    EXPECT_FALSE(outra.iniciar());
    ASSERT_EQ(gravador.textos.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(banco.pasta() + QStringLiteral("logs/errorlog_cnBD_CopiaSeguranca.log")));
}

// Once the program has started, a lost connection is told in its own words
// (close it and open it again), not the main program's, whose typed values
// stay on the screen and whose next action connects again.
TEST(HerdsafeBanco, ALostConnectionIsToldInTheBackupProgramsOwnWords)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    GravadorMensagens gravador;
    TfmCOPSEG janela(banco.pasta());
    ASSERT_TRUE(janela.iniciar());
    const QSqlError perdida(QStringLiteral("Unable to execute query"), QStringLiteral("Error reading data from the connection."),
                            QSqlError::ConnectionError, QStringLiteral("335544726,-902"));
    EXPECT_EQ(MensagemDoTexto(TextoErroBD(perdida)), msg::ConexaoPerdida);
}

namespace {

// A farm database on a private server the test stops under the backup.
class HerdsafeServidor : public bovanta::teste::TesteServidor
{
};

} // namespace

// The server gone when the backup runs: the box names the lost connection
// and says no backup was made (not the main program's message, whose typed
// values stay on screen), not gbak's English lines, which stay in its log;
// no backup file is left. With the server back the backup is made.
TEST_F(HerdsafeServidor, ABackupWithTheServerGoneNamesTheLostConnection)
{
    CarregarConfiguracoesCopia(banco->pasta());
    const ServicoCopiaSeguranca servico(banco->pasta(), LerParametrosConexao(banco->pasta()), GbakPadrao());
    const QString pasta = servico.pastaPadraoBackups();
    servidor.derrubar();
    const ResultadoCopia r = servico.backup(pasta, QStringLiteral("BKP_SEM_SERVIDOR"));
    EXPECT_FALSE(r.feito());
    EXPECT_EQ(r.mensagem, msg::BackupSemServidor) << r.extra.toStdString();
    EXPECT_TRUE(r.extra.isEmpty()) << r.extra.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("/BKP_SEM_SERVIDOR.fbk")));
    EXPECT_GT(QFileInfo(servico.logBackup(QStringLiteral("BKP_SEM_SERVIDOR"))).size(), 0);

    ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
    const ResultadoCopia feito = servico.backup(pasta, QStringLiteral("BKP_SEM_SERVIDOR"));
    EXPECT_TRUE(feito.feito()) << feito.extra.toStdString();
}
