/*
 * Tests the start-up sequence that ExecutarInicio runs from a program folder and a PassosInicio
 * set of step callbacks, returning a FimInicio value that says where it stopped. Some tests plug
 * in recording steps from Registro to check the order of steps and each early stop. Others wire
 * the real database steps with LigarPassosBanco against a test database, then check the globals
 * set after login and the rows written to HIST_QTD. Every test writes its settings files into a
 * temporary folder first, because the device file is looked for before anything else runs. The
 * database tests set PastaPrograma before building the data module.
 */
#include "core/base/arquivoini.h"
#include "core/base/configuracoes.h"
#include "core/base/textos.h"
#include "tests/support/bancoteste.h"
#include "tests/support/arquivoteste.h"
#include "core/dados/conexao.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/motorbd.h"
#include "tests/support/gravadormensagens.h"
#include "core/inicio/sequenciainicio.h"
#include "core/janelas/tfmlogin.h"
#include "core/regras/login.h"
#include "core/base/variaveis.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Steps that record the order they ran in.
struct Registro
{
    // Names of the steps in the order they were called; restaurarLegenda adds its argument, as in
    // legenda3, and mostrarErro adds the shown text after erro:.
    QStringList passos;
    // Returned by conectarBanco; false makes the run stop with SemConexao after showing the error
    // text set below.
    bool conecta = true;
    // Returned by executarLogin; false ends the run with LoginCancelado right after the login
    // step.
    bool loginOk = true;

    // The steps capture this by pointer, so the Registro must outlive every run of the returned
    // PassosInicio.
    PassosInicio montar()
    {
        PassosInicio p;
        p.carregarConfiguracoes = [this] { passos << "config"; };
        p.restaurarLegenda = [this](int m) { passos << QStringLiteral("legenda%1").arg(m); };
        p.conectarBanco = [this](QString &erro) {
            passos << "conectar";
            // The error is filled even on success; the tests show it only reaches mostrarErro when
            // conecta is false.
            erro = "sem servidor";
            return conecta;
        };
        p.lerParametros = [this] { passos << "parametros"; };
        p.prepararJanela = [this] { passos << "janela"; };
        // The out parameters carry the login name, farm code and farm key back to the sequence,
        // which runs aplicarLogin next when this returns true.
        p.executarLogin = [this](QString &login, QString &fazenda, int &id) {
            passos << "login";
            login = "ADMIN";
            fazenda = "TAG";
            id = 1;
            return loginOk;
        };
        p.aplicarLogin = [this](const QString &, const QString &, int) { passos << "aplicar"; };
        p.registrarQuantidade = [this] { passos << "quantidade"; };
        p.abrirLista = [this] { passos << "lista"; };
        p.mostrarErro = [this](const QString &t) { passos << "erro:" + t; };
        return p;
    }
};

} // namespace

TEST(Inicio, StopsInOrder)
{
    QTemporaryDir dir;
    const QString pasta = dir.path() + "/";
    // legenda=3 in the [janelas] section is why restaurarLegenda receives 3 in the runs below.
    EscreverArquivoTeste(pasta + "configuracoes.ini", "[janelas]\r\nlegenda=3\r\n");

    // No device settings file: a message naming it, nothing else.
    Registro semArquivo;
    // Without the device file the run stops before loading settings; the only recorded step is the
    // error, whose text names Pradelinko.Ini.
    EXPECT_EQ(ExecutarInicio(pasta, semArquivo.montar()), FimInicio::SemArquivoDispositivo);
    ASSERT_EQ(semArquivo.passos.size(), 1);
    EXPECT_TRUE(semArquivo.passos[0].contains("Pradelinko.Ini"));

    // Written in lower case while the message names Pradelinko.Ini; the later runs get past this
    // check, so the name is matched without regard to case.
    EscreverArquivoTeste(pasta + "pradelinko.ini", "PortaSerial=1\r\n");   // found whatever its case

    Registro semConexao;
    semConexao.conecta = false;
    EXPECT_EQ(ExecutarInicio(pasta, semConexao.montar()), FimInicio::SemConexao);
    // On a failed connection the parameters, window and login never run, and the text from
    // conectarBanco is shown unchanged.
    EXPECT_EQ(semConexao.passos, (QStringList{"config", "legenda3", "conectar", "erro:sem servidor"}));

    Registro cancelado;
    cancelado.loginOk = false;
    EXPECT_EQ(ExecutarInicio(pasta, cancelado.montar()), FimInicio::LoginCancelado);
    // On a cancelled login nothing after the login step runs, so aplicarLogin is never called.
    EXPECT_EQ(cancelado.passos.last(), "login");

    Registro completo;
    EXPECT_EQ(ExecutarInicio(pasta, completo.montar()), FimInicio::Completo);
    // quantidade and lista run only after aplicar.
    EXPECT_EQ(completo.passos, (QStringList{"config", "legenda3", "conectar", "parametros", "janela", "login",
                                            "aplicar", "quantidade", "lista"}));
}

TEST(Inicio, CopiaTagSettings)
{
    QTemporaryDir dir;
    // Each case gives the ini text and the expected start, limit and minimum; the empty file gives
    // 1, 15 and 0, and the upper-case case shows that section and key names match regardless of
    // case.
    struct Caso { QByteArray ini; int inicio, limite, minimo; } casos[] = {
        {"", 1, 15, 0},
        {"[copia_tag]\nlimite=20\ninicio=4\nmin_manejo=6\n", 4, 15, 6},
        {"[COPIA_TAG]\nLIMITE=10\n", 1, 10, 0},
    };
    for (const auto &c : casos) {
        EscreverArquivoTeste(dir.path() + "/configuracoes.ini", c.ini);
        // Cleared before each read to show LerConfiguracoesIniciais turns it on whatever the file
        // holds.
        CopiarTagAtivo = false;
        // In the second case limite=20 still gives 15, while inicio 4 and min_manejo 6 are taken
        // as written.
        LerConfiguracoesIniciais(ArquivoIni(dir.path() + "/configuracoes.ini"));
        EXPECT_TRUE(CopiarTagAtivo);
        EXPECT_EQ(CopiarTagInicio, c.inicio) << c.ini.constData();
        EXPECT_EQ(CopiarTagLimite, c.limite) << c.ini.constData();
        EXPECT_EQ(MinimoManejo, c.minimo) << c.ini.constData();
    }
}

TEST(Inicio, FullStartRecordsTheDaysHeadCountOnce)
{
    BancoTeste bd;
    ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
    EscreverArquivoTeste(bd.pasta() + "Pradelinko.Ini", "PortaSerial=1\r\n");
    QSqlQuery q(bd.banco());
    // A1 is in category 1 and A2 in category 5; the first run counts 1, so only one of the two is
    // counted.
    ASSERT_TRUE(q.exec("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) "
                       "SELECT 5001, 'A1', ID_ORIGEM_DESTINO, 1 FROM ORIGEM_DESTINOS WHERE CODIGO = 'TAG'"));
    ASSERT_TRUE(q.exec("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) "
                       "SELECT 5002, 'A2', ID_ORIGEM_DESTINO, 5 FROM ORIGEM_DESTINOS WHERE CODIGO = 'TAG'"));

    for (int vez = 1; vez <= 2; ++vez) {
        // A3 has no category; the count becomes 2 on the second run, so an animal without a
        // category is counted.
        if (vez == 2) {   // one more live animal before the second start of the day
            ASSERT_TRUE(q.exec("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA) "
                               "SELECT 5003, 'A3', ID_ORIGEM_DESTINO FROM ORIGEM_DESTINOS WHERE CODIGO = 'TAG'"));
        }
        PastaPrograma = bd.pasta();
        // Each run gets its own connection name, so the two data modules never share one
        // connection.
        TdmBovanta dm(QStringLiteral("cnInicio%1").arg(vez));
        PassosInicio passos;
        LigarPassosBanco(passos, dm);
        passos.executarLogin = [](QString &login, QString &fazenda, int &id) {
            login = "ADMIN";
            fazenda = "TAG";
            // With key 0 the sequence finds the farm by its code, and IdFazenda must equal
            // IdDaFazenda for TAG.
            id = 0;   // no key from the login: the own farm of that code
            return true;
        };
        // Any error shown fails the test, because this start must finish.
        passos.mostrarErro = [](const QString &t) { ADD_FAILURE() << t.toStdString(); };
        ASSERT_EQ(ExecutarInicio(bd.pasta(), passos), FimInicio::Completo);
        EXPECT_EQ(IdFazenda, IdDaFazenda(dm, "TAG"));
        EXPECT_EQ(RotuloBrinco, valorUnico(bd.banco(), "SELECT LABEL_BRINCO FROM FAZENDAS").toString());
        // There is one row after either run: the second start of the same day updates the quantity
        // instead of adding a row.
        EXPECT_EQ(valorUnico(bd.banco(), "SELECT COUNT(*) FROM HIST_QTD").toInt(), 1);
        EXPECT_EQ(valorUnico(bd.banco(), "SELECT QUANTIDADE FROM HIST_QTD").toInt(), vez)
            << "dead animals do not count; animals without category do";
    }

    // Transactions that are not read committed with a bounded wait (the
    // program's start of transactions not in force) stop the start-up at the
    // connection, with the cause named, before the login.
    TdmBovanta dm(QStringLiteral("cnInicioSemParametros"));
    PassosInicio passos;
    LigarPassosBanco(passos, dm);
    bool login = false;
    QStringList erros;
    passos.executarLogin = [&login](QString &, QString &, int &) { return login = true; };
    passos.mostrarErro = [&erros](const QString &t) { erros << t; };
    {
        // Kept to this block so that only this one run sees the library's transaction settings.
        TransacoesDaBiblioteca semParametros;
        EXPECT_EQ(ExecutarInicio(bd.pasta(), passos), FimInicio::SemConexao);
    }
    EXPECT_FALSE(login);
    ASSERT_EQ(erros.size(), 1);
    // Text 1130 is filled with the database file in native separators and the isolation mode and
    // lock timeout that were found.
    EXPECT_EQ(erros[0], TextoIdioma(1130).arg(QDir::toNativeSeparators(bd.arquivo()),
                                              "MON$ISOLATION_MODE = 1, MON$LOCK_TIMEOUT = -1"));
    // The refused connection is closed, not left open.
    EXPECT_FALSE(dm.cnBD().isOpen());
}

TEST(Inicio, ABadColourIsShownAndStartUpGoesOn)
{
    QTemporaryDir dir;
    const QString pasta = dir.path() + "/";
    EscreverArquivoTeste(pasta + "Pradelinko.Ini", "PortaSerial=1\r\n");
    // codigo=076 is a valid setting that comes after the bad colour, and no legenda is set, so the
    // legend step receives 0.
    EscreverArquivoTeste(pasta + "configuracoes.ini", "[tag]\r\ncodigo=076\r\n[cores]\r\ncolorgri=azulado\r\n");
    Registro r;
    PassosInicio passos = r.montar();
    // Records config and then loads the real file, so the colour error lands right after config in
    // the recording.
    passos.carregarConfiguracoes = [&r, pasta] {
        r.passos << "config";
        CarregarConfiguracoes(pasta);
    };
    EXPECT_EQ(ExecutarInicio(pasta, passos), FimInicio::Completo);
    ASSERT_GE(r.passos.size(), 2);
    EXPECT_EQ(r.passos[0], "config");
    EXPECT_TRUE(r.passos[1].startsWith("erro:") && r.passos[1].contains("azulado")) << r.passos[1].toStdString();
    EXPECT_EQ(r.passos.mid(2),
              (QStringList{"legenda0", "conectar", "parametros", "janela", "login", "aplicar", "quantidade", "lista"}));
    // The bad colour keeps its default, the rest of the file was read.
    EXPECT_EQ(CorGrade, TextoParaCor("$F0CAA6"));
    EXPECT_EQ(PrefixoTag, "076");
}

// The expected lists show where the check falls: legenda still runs after config, while parametros
// and aplicar do not run once conectar or login has been recorded.
TEST(Inicio, ASignalStopsTheSequenceBeforeItsNextStep)
{
    QTemporaryDir dir;
    const QString pasta = dir.path() + "/";
    EscreverArquivoTeste(pasta + "Pradelinko.Ini", "PortaSerial=1\r\n");
    struct Caso { const char *depoisDe; QStringList passos; } casos[] = {
        {"config", {"config", "legenda0"}},
        {"conectar", {"config", "legenda0", "conectar"}},
        {"login", {"config", "legenda0", "conectar", "parametros", "janela", "login"}},
    };
    for (const Caso &c : casos) {
        Registro r;
        PassosInicio passos = r.montar();
        // Returns true as soon as the step named in the case has been recorded.
        passos.interrompido = [&r, &c] { return r.passos.contains(QString::fromLatin1(c.depoisDe)); };
        EXPECT_EQ(ExecutarInicio(pasta, passos), FimInicio::Interrompido) << c.depoisDe;
        EXPECT_EQ(r.passos, c.passos) << c.depoisDe;
    }
}

TEST(Inicio, IdFazendaIsTheOwnFarmChosenNotTheFirstOfItsCode)
{
    BancoTeste bd;
    ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
    ASSERT_TRUE(bd.definirSenhaAdmin("boi123"));
    EscreverArquivoTeste(bd.pasta() + "Pradelinko.Ini", "PortaSerial=1\r\n");
    // Codes are not unique: an outside establishment, written first, shares
    // the code of an own farm.
    executarSql(bd.banco(), "INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, MOSTRAR_DADOS) VALUES (4000, 'F2', 'N')");
    // Row 5000 with MOSTRAR_DADOS 'S' is the farm the login and IdDaFazenda must resolve, even
    // though 4000 with the same code is inserted first.
    executarSql(bd.banco(), "INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, MOSTRAR_DADOS) VALUES (5000, 'F2', 'S')");
    // One animal on farm 5000, so its head count row must read 1.
    executarSql(bd.banco(), "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA) VALUES (5001, 'A1', 5000)");

    // Records message boxes; the test ends by requiring that none was shown.
    GravadorMensagens mensagens;
    PastaPrograma = bd.pasta();
    TdmBovanta dm(QStringLiteral("cnIdFazenda"));
    PassosInicio passos;
    LigarPassosBanco(passos, dm);
    // Drives the real login dialog: picks F2 in the farm box, types the password set above and
    // proceeds, then passes back what the dialog chose.
    passos.executarLogin = [&](QString &login, QString &fazenda, int &id) {
        TfmLOGIN dialogo(dm.cnBD(), bd.pasta());
        dialogo.cbFAZ->setCurrentIndex(dialogo.cbFAZ->findText("F2"));
        dialogo.edSEN->setText("boi123");
        dialogo.prosseguir();
        login = dialogo.login();
        fazenda = dialogo.fazenda();
        id = dialogo.idFazenda();
        // The dialog's result decides whether the sequence goes on past login.
        return dialogo.result() == QDialog::Accepted;
    };
    passos.mostrarErro = [](const QString &t) { ADD_FAILURE() << t.toStdString(); };
    ASSERT_EQ(ExecutarInicio(bd.pasta(), passos), FimInicio::Completo);
    EXPECT_EQ(CodigoFazenda, "F2");
    EXPECT_EQ(IdFazenda, 5000);
    // The head count went to the own farm only.
    EXPECT_EQ(valorUnico(bd.banco(), "SELECT QUANTIDADE FROM HIST_QTD WHERE FG_ID_FAZENDA = 5000").toInt(), 1);
    EXPECT_EQ(valorUnico(bd.banco(), "SELECT COUNT(*) FROM HIST_QTD WHERE FG_ID_FAZENDA = 4000").toInt(), 0);
    // Looked up by code alone, the own farm is still the one found.
    EXPECT_EQ(IdDaFazenda(dm, "F2"), 5000);
    EXPECT_TRUE(mensagens.chamadas.empty());
}

#ifdef BOVANTA_ISQL
// Built only when BOVANTA_ISQL names the isql program, which creates a Firebird database that has
// no FAZENDAS table where the farm database is expected.
TEST(Inicio, ADatabaseOfAnotherSchemaIsNamedAndRefused)
{
    // Another Firebird database in the farm database's place.
    QTemporaryDir dir;
    const QString pasta = dir.path() + "/";
    QDir(pasta).mkpath("bd");
    EscreverArquivoTeste(pasta + "Pradelinko.Ini", "PortaSerial=1\r\n");
    // With databasename and server left empty, the file under bd is the one opened, as the error
    // below names it.
    EscreverArquivoTeste(pasta + "configuracoes.ini", "[bdbanco]\r\ndatabasename=\r\nserver=\r\n");
    const QString arquivo = pasta + "bd/BOVANTA.FDB";
    EscreverArquivoTeste(pasta + "outro.sql", "SET SQL DIALECT 3;\nCREATE DATABASE '" + arquivo.toUtf8()
                                      + "' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n"
                                        "CREATE TABLE CLIENTES (ID INTEGER, NOME VARCHAR(30));\nCOMMIT;\n");
    QProcess isql;
    isql.start(QStringLiteral(BOVANTA_ISQL), {"-q", "-b", "-i", pasta + "outro.sql"});
    // Waits up to 60 seconds for isql; a nonzero exit prints its error output.
    ASSERT_TRUE(isql.waitForFinished(60000));
    ASSERT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();

    PastaPrograma = pasta;
    TdmBovanta dm(QStringLiteral("cnOutroEsquema"));
    PassosInicio passos;
    LigarPassosBanco(passos, dm);
    QStringList erros;
    bool login = false;
    passos.mostrarErro = [&erros](const QString &t) { erros << t; };
    passos.executarLogin = [&login](QString &, QString &, int &) { return login = true; };
    EXPECT_EQ(ExecutarInicio(pasta, passos), FimInicio::SemConexao);
    EXPECT_FALSE(login);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(QDir::toNativeSeparators(arquivo))) << erros[0].toStdString();
    // Text 1104 is filled with the file and the missing table.
    EXPECT_EQ(erros[0], TextoIdioma(1104).arg(QDir::toNativeSeparators(arquivo), "FAZENDAS"));
    EXPECT_FALSE(dm.cnBD().isOpen());

    // The login's own statements, should they meet such a database, say
    // which file refused them instead of running unprepared statements.
    QSqlDatabase outro = QSqlDatabase::addDatabase("QIBASE", "cnOutroEsquemaLogin");
    // A second connection straight to the same file, without the start-up's schema check.
    ASSERT_TRUE(ConectarBanco(outro, pasta));
    try {
        ServicoLogin(outro).fazendas();
        ADD_FAILURE() << "the login read farms from another schema";
    } catch (const ErroLogin &e) {
        EXPECT_TRUE(e.texto().contains(QDir::toNativeSeparators(arquivo))) << e.texto().toStdString();
        // The login's error names the file and does not pass on a driver message about unprepared
        // statements.
        EXPECT_FALSE(e.texto().contains("unprepared")) << e.texto().toStdString();
    }
    outro.close();
    // The handle is cleared before removeDatabase, so no QSqlDatabase still refers to the
    // connection when it is removed.
    outro = QSqlDatabase();
    QSqlDatabase::removeDatabase("cnOutroEsquemaLogin");
}
#endif
