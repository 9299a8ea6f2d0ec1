// The backup program's rules without a database: texts, settings, the backup
// name, the log, the search for gbak, and backups and restores run through a
// stand-in gbak on a stand-in database file.
#include "maintenance/herdsafe/configcopia.h"
#include "maintenance/herdsafe/copiaseguranca.h"
#include "maintenance/herdsafe/ferramentagbak.h"
#include "maintenance/herdsafe/tests/gbakfalso.h"
#include "tests/support/gravadormensagens.h"
#include "maintenance/herdsafe/nomecopia.h"
#include "maintenance/herdsafe/registrocopias.h"
#include "maintenance/herdsafe/textoscopia.h"
#include "maintenance/herdsafe/tfmcopseg_backup.h"
#include "maintenance/herdsafe/tfmcopseg_restore.h"
#include "maintenance/herdsafe/travabanco.h"

#include "core/base/travaprograma.h"
#include "core/base/variaveis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::herdsafe;
using namespace bovanta::teste;

namespace {

// The live database's content. Tests compare against it to show that the live file was left alone,
// or was moved whole to tmp.
const QByteArray BancoVivo = QByteArrayLiteral("BANCO VIVO \x01\x02\x03 conteudo original");
// Checked to be absent from every gbak argument and present in gbak's environment.
const QString Senha = QStringLiteral("s3nha-secreta");

// A program folder with a stand-in database file and a stand-in gbak.
struct Instalacao
{
    QTemporaryDir dir;
    GbakFalso gbak;

    // Makes the folders the service writes into and the live file. Pais "br" makes every compared
    // text Portuguese.
    Instalacao()
    {
        for (const char *sub : {"bd", "tmp", "logs", "BACKUP"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        EscreverArquivo(banco(), BancoVivo);
        Pais = QStringLiteral("br");
    }
    // The trailing "/" lets the paths below be built by plain concatenation.
    QString pasta() const { return dir.path() + QLatin1Char('/'); }
    QString banco() const { return pasta() + QStringLiteral("bd/BOVANTA.FDB"); }
    ParametrosConexao parametros() const
    {
        ParametrosConexao p;
        p.arquivo = banco();
        p.usuario = QStringLiteral("OPERADOR");
        p.senha = Senha;
        return p;
    }
    ServicoCopiaSeguranca servico() const
    {
        ServicoCopiaSeguranca s(pasta(), parametros(), gbak.caminho());
        // A fixed clock of 5 March 2024 at 14:07 names the safety copy tmp/BOVANTA_2403051407.fdb,
        // so the tests know it in advance.
        s.agora = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7)); };
        return s;
    }
    // Only files are listed, so a test can show that a refused or failed restore left no safety
    // copy.
    QStringList arquivosTmp() const { return QDir(pasta() + QStringLiteral("tmp")).entryList(QDir::Files); }
};

} // namespace

// Every number is read with Pais "br" (Portuguese) and "co" (Spanish). 505 and 597 give empty text
// in both languages. Pais goes back to "br" because other tests compare Portuguese texts.
TEST(HerdsafeTextos, BothLanguagesAndUnknownNumbers)
{
    struct Caso { int n; const char *pt; const char *es; };
    const Caso casos[] = {
        {102, "Ctrl+F - Fechar", "Ctrl+F - Cerrar"},
        {494, "Cópia de Segurança", "Copia de Seguridad"},
        {507, "Restaurar Cópia de Segurança", "Restaurar Datos"},
        {596, "Localizando", "Encontrar"},
        {505, "", ""},
        {597, "", ""},
    };
    for (const Caso &c : casos) {
        Pais = QStringLiteral("br");
        EXPECT_EQ(TextoIdiomaCopia(c.n), QString::fromUtf8(c.pt)) << c.n;
        Pais = QStringLiteral("co");
        EXPECT_EQ(TextoIdiomaCopia(c.n), QString::fromUtf8(c.es)) << c.n;
    }
    Pais = QStringLiteral("br");
}

// A path under a BOVANTA folder, in any case and with or without a drive, is rebased onto the
// program folder. "C:\BOVANTAS\x" is not that folder, so only its drive is dropped. A POSIX path
// stays as it is, and blank text gives empty text.
TEST(HerdsafeConfiguracoes, WindowsPathsBecomeFoldersOfTheProgramFolder)
{
    const QString pasta = QStringLiteral("/srv/bovanta/");
    struct Caso { const char *valor; const char *esperado; };
    const Caso casos[] = {
        {"C:\\BOVANTA\\MSG_PT\\", "/srv/bovanta/MSG_PT/"},
        {"c:\\bovanta", "/srv/bovanta"},
        {"\\Bovanta\\BACKUP", "/srv/bovanta/BACKUP"},
        {"MSG_ES\\", "/srv/bovanta/MSG_ES/"},
        {"/usr/bin/gbak", "/usr/bin/gbak"},
        {"C:\\Arquivos de programas\\Firebird\\Firebird_2_0\\bin\\gbak.exe",
         "/Arquivos de programas/Firebird/Firebird_2_0/bin/gbak.exe"},
        {"C:\\BOVANTAS\\x", "/BOVANTAS/x"},
        {"  ", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(CaminhoLocal(QString::fromUtf8(c.valor), pasta), QString::fromUtf8(c.esperado)) << c.valor;
}

// With no configuracoes.ini, the defaults apply, and the machine needs a real gbak at
// GbakPadrao(). With the file, "co" switches the messages folder to MSG_ES, a bad colour keeps its
// default, and "$000000FF" reads as pure red.
TEST(HerdsafeConfiguracoes, DefaultsAndTheSettingsOfTheFile)
{
    QTemporaryDir dir;
    const QString pasta = dir.path() + QLatin1Char('/');
    ConfiguracoesCopia c = CarregarConfiguracoesCopia(pasta);
    EXPECT_EQ(c.pais, QStringLiteral("br"));
    EXPECT_EQ(c.gbak, GbakPadrao());
    EXPECT_TRUE(ProgramaExecutavel(GbakPadrao())) << "the machine's gbak: " << GbakPadrao().toStdString();
    EXPECT_EQ(c.pastaMensagens, pasta + QStringLiteral("MSG_PT/"));
    EXPECT_EQ(PastaMensagens, c.pastaMensagens);
    EXPECT_EQ(CorFuncoes, QColor(0x80, 0x80, 0x80));

    EscreverArquivo(pasta + QStringLiteral("configuracoes.ini"),
                    "[idioma]\npais=co\n[mensagens]\ncaminho_pt=C:\\BOVANTA\\MSG_PT\\\ncaminho_es=C:\\BOVANTA\\MSG_ES\\\n"
                    "[firebird]\ngbak=C:\\Archivos de programas\\Firebird\\Firebird_2_0\\bin\\gbak.exe\n"
                    "[cores]\npfuncoes=naocor\npsuperio=$000000FF\n");
    c = CarregarConfiguracoesCopia(pasta);
    EXPECT_EQ(Pais, QStringLiteral("co"));
    EXPECT_EQ(c.pastaMensagens, pasta + QStringLiteral("MSG_ES/"));
    EXPECT_EQ(c.gbak, QStringLiteral("/Archivos de programas/Firebird/Firebird_2_0/bin/gbak.exe"));
    EXPECT_EQ(CorFuncoes, QColor(0x80, 0x80, 0x80)) << "a colour that is no colour keeps its default";
    EXPECT_EQ(CorPainelSuperior, QColor(0xFF, 0, 0));

    // Writing the gbak path rewrites the file but keeps its other sections, as the check on
    // [idioma] shows.
    GravarCaminhoGbak(pasta, QStringLiteral("/opt/fb/bin/gbak"));
    EXPECT_EQ(CarregarConfiguracoesCopia(pasta).gbak, QStringLiteral("/opt/fb/bin/gbak"));
    EXPECT_TRUE(LerArquivo(pasta + QStringLiteral("configuracoes.ini")).contains("[idioma]\npais=co"));
    Pais = QStringLiteral("br");
}

TEST(HerdsafeNome, OnlyLettersDigitsAndUnderscore)
{
    ValidadorNomeCopia validador;
    struct Caso { const char *texto; bool aceito; };
    // The empty name is accepted by the validator on purpose; it is refused only when a backup is
    // started (126).
    const Caso casos[] = {
        {"BKPBOVANTA_2024_03_05", true}, {"abc123", true}, {"", true}, {"_", true},
        {"a b", false}, {"a-b", false}, {"a.b", false}, {"a/b", false}, {"..", false},
        {"cópia", false}, {"a\\b", false}, {"a;rm", false},
    };
    for (const Caso &c : casos) {
        QString t = QString::fromUtf8(c.texto);
        int pos = 0;
        EXPECT_EQ(validador.validate(t, pos) == QValidator::Acceptable, c.aceito) << c.texto;
    }
    QString longo(TamanhoMaximoNome, QLatin1Char('a'));
    int pos = 0;
    EXPECT_EQ(validador.validate(longo, pos), QValidator::Acceptable);
    longo += QLatin1Char('a');
    EXPECT_EQ(validador.validate(longo, pos), QValidator::Invalid);

    // Typed key by key, the refused keys are dropped.
    QLineEdit edit;
    edit.setValidator(&validador);
    for (const QChar c : QStringLiteral("ab-c d_1.é2"))
        edit.insert(QString(c));
    EXPECT_EQ(edit.text(), QStringLiteral("abcd_12"));

    EXPECT_EQ(NomePadraoCopia(QDate(2024, 3, 5)), QStringLiteral("BKPBOVANTA_2024_03_05"));
}

TEST(HerdsafeNome, EmptyAndExistingNamesAreRefused)
{
    Instalacao inst;
    const QString pasta = inst.pasta() + QStringLiteral("BACKUP");
    EscreverArquivo(pasta + QStringLiteral("/BKP1.fbk"), "x");
    EXPECT_EQ(RecusaNomeCopia(pasta, QString()), 126u);
    EXPECT_EQ(RecusaNomeCopia(pasta, QStringLiteral("BKP1")), 125u);
    EXPECT_EQ(RecusaNomeCopia(pasta, QStringLiteral("BKP2")), 0u);

    // The dialog: the refusals leave it open and run nothing.
    GravadorMensagens gravador;
    const ServicoCopiaSeguranca servico = inst.servico();
    TfmCOPSEG_BACKUP dialogo(servico);
    EXPECT_EQ(dialogo.edLOCAL->text(), QDir::toNativeSeparators(pasta));
    EXPECT_TRUE(dialogo.edNOME->text().startsWith(QLatin1String("BKPBOVANTA_")));
    dialogo.edNOME->setText(QString());
    dialogo.iniciar();
    dialogo.edNOME->setText(QStringLiteral("BKP1"));
    dialogo.iniciar();
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{126, 125}));
    EXPECT_FALSE(inst.gbak.executou());
    EXPECT_EQ(dialogo.result(), 0);
}

// The restore entry, added second, comes first. Traced: the backup entry is saved as
// "a\nb\nc\n\n", and the restore entry "x\ny\nz\n" plus '\n' goes in front. Splitting gives nine
// elements, ending in two empty ones.
TEST(HerdsafeRegistro, NewestEntryOnTopEachFollowedByAnEmptyLine)
{
    QTemporaryDir dir;
    Pais = QStringLiteral("br");
    const QString arquivo = RegistroCopias::arquivoPadrao(dir.path());
    EXPECT_EQ(arquivo, dir.path() + QStringLiteral("/logs/backup.log"));

    RegistroCopias registro(arquivo);
    registro.carregar();
    EXPECT_TRUE(registro.texto().isEmpty());
    ASSERT_TRUE(registro.adicionarNoTopo(RegistroCopias::entradaBackup(
        QDateTime(QDate(2024, 3, 5), QTime(9, 5)), QStringLiteral("/srv/BACKUP"), QStringLiteral("BKP_A"))));
    ASSERT_TRUE(registro.adicionarNoTopo(RegistroCopias::entradaRestauracao(
        QDateTime(QDate(2024, 3, 6), QTime(17, 30)), QStringLiteral("/srv/BACKUP/BKP_A.fbk"),
        QDateTime(QDate(2024, 3, 5), QTime(9, 6)))));

    EXPECT_FALSE(QFileInfo(arquivo).permissions() & QFileDevice::ReadOther);
    RegistroCopias relido(arquivo);
    relido.carregar();
    const QStringList linhas = relido.texto().split(QLatin1Char('\n'));
    const QStringList esperado{
        QStringLiteral("# Informações sobre restauração de cópia em: 06/03/2024 17:30"),
        QStringLiteral("Cópia selecionada para restauração: /srv/BACKUP/BKP_A.fbk"),
        QStringLiteral("Data/hora de criação do arquivo de cópia de segurança: 05/03/2024 09:06"),
        QString(),
        QStringLiteral("* Informações sobre a cópia de segurança realizada em: 05/03/2024 09:05"),
        QStringLiteral("Local para realização das cópias de segurança: /srv/BACKUP"),
        QStringLiteral("Nome do arquivo da cópia de segurança (sem extensão): BKP_A"),
        QString(),
        QString(),
    };
    EXPECT_EQ(linhas, esperado);
}

// a/gbak is not executable, b/c/d/gbak is, and a/e/volta links back to the root. The missing root
// is skipped. "a" is searched first in name order without entering the link, and then b/c/d
// matches.
TEST(HerdsafeGbak, SearchFindsAnExecutableDeepDownAndNothingElse)
{
    QTemporaryDir dir;
    const QString raiz = dir.path();
    EscreverArquivo(raiz + QStringLiteral("/a/gbak"), "not executable");
    EscreverArquivo(raiz + QStringLiteral("/b/c/d/gbak"), "#!/bin/sh\n");
    QFile::setPermissions(raiz + QStringLiteral("/b/c/d/gbak"), QFile::ReadOwner | QFile::ExeOwner);
    QDir(raiz).mkpath(QStringLiteral("a/e"));
    QFile::link(raiz, raiz + QStringLiteral("/a/e/volta"));  // a loop of links

    BuscaGbak busca;
    busca.usarPath = false;
    busca.raizes = {raiz + QStringLiteral("/nao_existe"), raiz};
    QStringList visitadas;
    EXPECT_EQ(LocalizarGbak(busca, [&](const QString &, const QString &p) { visitadas << p; }),
              raiz + QStringLiteral("/b/c/d/gbak"));
    EXPECT_FALSE(visitadas.isEmpty());

    // Under "a" the only gbak cannot be run, so LocalizarGbak finds nothing; ProcurarArquivo with
    // executavel false accepts it and returns the folder with its "/".
    busca.raizes = {raiz + QStringLiteral("/a")};
    EXPECT_TRUE(LocalizarGbak(busca).isEmpty());
    EXPECT_EQ(ProcurarArquivo(QStringLiteral("gbak"), raiz + QStringLiteral("/a"), false), raiz + QStringLiteral("/a/"));

    busca.usarPath = true;
    busca.raizes.clear();
    // Depends on the machine having gbak on its PATH.
    EXPECT_TRUE(ProgramaExecutavel(LocalizarGbak(busca))) << "gbak is on the PATH of this machine";
}

TEST(HerdsafeGbak, DatabaseAsGbakNamesIt)
{
    ParametrosConexao p;
    p.arquivo = QStringLiteral("/srv/bovanta/bd/BOVANTA.FDB");
    EXPECT_EQ(BancoParaGbak(p), p.arquivo);
    p.servidor = QStringLiteral("127.0.0.1");
    EXPECT_EQ(BancoParaGbak(p), QStringLiteral("127.0.0.1:/srv/bovanta/bd/BOVANTA.FDB"));
    p.porta = 3051;
    EXPECT_EQ(BancoParaGbak(p), QStringLiteral("127.0.0.1/3051:/srv/bovanta/bd/BOVANTA.FDB"));
}

// The target comes last because the script writes into the last argument. An inherited
// ISC_PASSWORD "herdada" is set, to show that gbak gets the configured password instead.
TEST(HerdsafeBackup, RunsGbakWithTheCredentialsInItsEnvironmentOnly)
{
    Instalacao inst;
    const ServicoCopiaSeguranca servico = inst.servico();
    const QString pasta = inst.pasta() + QStringLiteral("BACKUP");
    EscreverArquivo(servico.logBackup(QStringLiteral("BKP_1")), "log of an earlier backup");
    qputenv("ISC_PASSWORD", "herdada");

    const ResultadoCopia r = servico.backup(pasta, QStringLiteral("BKP_1"));
    // Unset right away so that no later test inherits the variable.
    qunsetenv("ISC_PASSWORD");
    EXPECT_TRUE(r.feito());
    EXPECT_EQ(r.mensagem, 121u);
    EXPECT_EQ(r.arquivo, pasta + QStringLiteral("/BKP_1.fbk"));
    EXPECT_EQ(LerArquivo(r.arquivo), GbakFalso::conteudoEscrito());

    const QStringList esperados{QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("-y"),
                                inst.pasta() + QStringLiteral("logs/backup_BKP_1.log"), inst.banco(),
                                pasta + QStringLiteral("/BKP_1.fbk")};
    EXPECT_EQ(inst.gbak.argumentos(), esperados);
    for (const QString &a : inst.gbak.argumentos())
        EXPECT_FALSE(a.contains(Senha)) << a.toStdString();
    const auto ambiente = inst.gbak.ambiente();
    EXPECT_EQ(ambiente.value(QStringLiteral("ISC_USER")), QStringLiteral("OPERADOR"));
    EXPECT_EQ(ambiente.value(QStringLiteral("ISC_PASSWORD")), Senha);
    // The script fails when the -y file exists, so this run could succeed only because the earlier
    // log was removed before gbak started.
    EXPECT_FALSE(LerArquivo(servico.logBackup(QStringLiteral("BKP_1"))).contains("earlier"));
    // The backup and its log hold the whole farm: not for other users' eyes.
    for (const QString &f : {r.arquivo, servico.logBackup(QStringLiteral("BKP_1"))})
        EXPECT_FALSE(QFileInfo(f).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther)) << f.toStdString();
}

TEST(HerdsafeBackup, WithoutPasswordNoneIsPassedOn)
{
    Instalacao inst;
    ParametrosConexao p = inst.parametros();
    p.senha.clear();
    const ServicoCopiaSeguranca servico(inst.pasta(), p, inst.gbak.caminho());
    qputenv("ISC_PASSWORD", "herdada");
    const ResultadoCopia r = servico.backup(inst.pasta() + QStringLiteral("BACKUP"), QStringLiteral("B"));
    // With an empty password the inherited value is removed and none is set, so the script reports
    // "<unset>".
    qunsetenv("ISC_PASSWORD");
    EXPECT_TRUE(r.feito());
    EXPECT_EQ(inst.gbak.ambiente().value(QStringLiteral("ISC_PASSWORD")), QStringLiteral("<unset>"));
}

TEST(HerdsafeBackup, AFailedRunIsNotDoneAndLeavesNoBackupFile)
{
    // Status 0 with no file written still counts as a failure (901). A fresh installation for each
    // case keeps files from one case out of the next.
    struct Caso { const char *nome; int status; bool escreve; bool logVazio; };
    const Caso casos[] = {
        {"status 1 with a partial file", 1, true, false},
        {"status 2 without a file", 2, false, false},
        {"status 0 without a file", 0, false, false},
        {"status 1, its log left empty", 1, false, true},
    };
    for (const Caso &c : casos) {
        Instalacao inst;
        inst.gbak.definirStatus(c.status);
        if (!c.escreve)
            inst.gbak.naoEscreverDestino();
        if (c.logVazio)
            inst.gbak.deixarLogVazio();
        const QString pasta = inst.pasta() + QStringLiteral("BACKUP");
        const ResultadoCopia r = inst.servico().backup(pasta, QStringLiteral("BKP"));
        EXPECT_FALSE(r.feito()) << c.nome;
        EXPECT_EQ(r.mensagem, 901u) << c.nome;
        EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("/BKP.fbk"))) << c.nome;
        // The log's failure line is looked for only when the script wrote it with a non-zero
        // status.
        if (c.status != 0 && !c.logVazio) {
            EXPECT_TRUE(r.extra.contains(QStringLiteral("stand-in failure %1").arg(c.status))) << c.nome;
        }
        // A log that says why stays; an empty one goes.
        EXPECT_EQ(QFileInfo::exists(inst.servico().logBackup(QStringLiteral("BKP"))), !c.logVazio) << c.nome;
        // A second attempt under the same name is not refused as existing.
        EXPECT_EQ(RecusaNomeCopia(pasta, QStringLiteral("BKP")), 0u) << c.nome;
    }
}

// After a failure the dialog stays open with its button enabled. The retry under the same name is
// not refused as existing because the failed run left no file, and it ends with 121 and Accepted.
TEST(HerdsafeBackup, AFailedRunKeepsTheDialogOpenAndIsNotLogged)
{
    Instalacao inst;
    inst.gbak.definirStatus(1);
    GravadorMensagens gravador;
    const ServicoCopiaSeguranca servico = inst.servico();
    TfmCOPSEG_BACKUP dialogo(servico);
    dialogo.edNOME->setText(QStringLiteral("BKP"));
    dialogo.iniciar();
    ASSERT_EQ(gravador.chamadas.size(), 1u);
    EXPECT_EQ(gravador.chamadas[0].numero, 901u);
    EXPECT_TRUE(gravador.chamadas[0].extra.contains(QStringLiteral("stand-in failure 1")));
    EXPECT_EQ(dialogo.result(), 0);
    EXPECT_TRUE(dialogo.btINI->isEnabled());

    inst.gbak.definirStatus(0);
    dialogo.iniciar();
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{901, 121}));
    EXPECT_EQ(dialogo.result(), int(QDialog::Accepted));
}

TEST(HerdsafeBackup, UnreachableFolderAndMissingToolAreRefused)
{
    Instalacao inst;
    EscreverArquivo(inst.pasta() + QStringLiteral("arquivo"), "x");
    // A path below a regular file cannot be a folder, so 30 comes before gbak runs.
    EXPECT_EQ(inst.servico().backup(inst.pasta() + QStringLiteral("arquivo/pasta"), QStringLiteral("B")).mensagem, 30u);
    EXPECT_FALSE(inst.gbak.executou());

    // The gbak path names no file, so both backup and restore stop with 903.
    const ServicoCopiaSeguranca semGbak(inst.pasta(), inst.parametros(), inst.pasta() + QStringLiteral("gbak"));
    EXPECT_EQ(semGbak.backup(inst.pasta() + QStringLiteral("BACKUP"), QStringLiteral("B")).mensagem, 903u);
    EXPECT_EQ(semGbak.restaurar(inst.banco()).mensagem, 903u);
}

// The restore passes no -y log, so the failure text comes from the script's output line. The live
// file keeps its bytes, the partly restored file is removed, and no safety copy is made.
TEST(HerdsafeRestauracao, AFailedRunLeavesTheLiveDatabaseUntouched)
{
    Instalacao inst;
    EscreverArquivo(inst.pasta() + QStringLiteral("BACKUP/B.fbk"), "backup");
    inst.gbak.definirStatus(1);
    const ResultadoCopia r = inst.servico().restaurar(inst.pasta() + QStringLiteral("BACKUP/B.fbk"));
    EXPECT_FALSE(r.feito());
    EXPECT_EQ(r.mensagem, 902u);
    EXPECT_TRUE(r.extra.contains(QStringLiteral("stand-in output")));
    EXPECT_EQ(LerArquivo(inst.banco()), BancoVivo);
    EXPECT_FALSE(QFileInfo::exists(inst.servico().arquivoRestauracao())) << "the half-restored file is removed";
    EXPECT_TRUE(inst.arquivosTmp().isEmpty());
}

// gbak restores into bd/BOVANTA_RESTAURACAO.FDB beside the live file, and that file then becomes
// the live one. With the clock at 14:07 the name BOVANTA_2403051407.fdb is already taken, so the
// old live file goes to "_2" and the older copy stays.
TEST(HerdsafeRestauracao, TheNewFileTakesThePlaceOfTheOldWhichGoesToTmp)
{
    Instalacao inst;
    const QString copia = inst.pasta() + QStringLiteral("BACKUP/B.fbk");
    EscreverArquivo(copia, "backup");
    EscreverArquivo(inst.pasta() + QStringLiteral("tmp/BOVANTA_2403051407.fdb"), "older safety copy");
    const ServicoCopiaSeguranca servico = inst.servico();
    const ResultadoCopia r = servico.restaurar(copia);
    ASSERT_TRUE(r.feito()) << r.extra.toStdString();
    EXPECT_EQ(r.mensagem, 124u);
    EXPECT_EQ(inst.gbak.argumentos(),
              (QStringList{QStringLiteral("-c"), QStringLiteral("-v"), copia,
                           inst.pasta() + QStringLiteral("bd/BOVANTA_RESTAURACAO.FDB")}));
    for (const QString &a : inst.gbak.argumentos())
        EXPECT_FALSE(a.contains(Senha));
    EXPECT_EQ(inst.gbak.ambiente().value(QStringLiteral("ISC_PASSWORD")), Senha);
    EXPECT_EQ(LerArquivo(inst.banco()), GbakFalso::conteudoEscrito());
    EXPECT_EQ(r.arquivo, inst.pasta() + QStringLiteral("tmp/BOVANTA_2403051407_2.fdb"));
    EXPECT_EQ(LerArquivo(r.arquivo), BancoVivo);
    EXPECT_EQ(LerArquivo(inst.pasta() + QStringLiteral("tmp/BOVANTA_2403051407.fdb")), QByteArray("older safety copy"))
        << "an earlier safety copy of the same minute is kept";
    EXPECT_FALSE(QFileInfo::exists(servico.arquivoRestauracao()));
}

// Another holder of TravaBanco on the live file makes the restore Recusado, with the in-use box. A
// running mark named "Bovanta" refuses both the restore and the backup with 127. In each case
// nothing ran and nothing moved.
TEST(HerdsafeRestauracao, RefusedWhileTheDatabaseIsOpenOrTheMainProgramRuns)
{
    Instalacao inst;
    const QString copia = inst.pasta() + QStringLiteral("BACKUP/B.fbk");
    EscreverArquivo(copia, "backup");
    {
        // an engine holding the file open holds a lock on it
        TravaBanco outro(inst.banco());
        ASSERT_TRUE(outro.adquirir());
        const ResultadoCopia r = inst.servico().restaurar(copia);
        EXPECT_EQ(r.desfecho, ResultadoCopia::Recusado);
        EXPECT_EQ(r.textoCaixa, TextoBancoEmUso());
        EXPECT_TRUE(r.textoCaixa.startsWith(QStringLiteral("O sistema não conseguiu deletar o arquivo BOVANTA.FDB")));
    }
    {
        MarcaExecucao principal(inst.pasta(), QStringLiteral("Bovanta"));
        ASSERT_TRUE(principal.marcada());
        EXPECT_EQ(inst.servico().restaurar(copia).mensagem, 127u);
        EXPECT_EQ(inst.servico().backup(inst.pasta() + QStringLiteral("BACKUP"), QStringLiteral("X")).mensagem, 127u);
    }
    EXPECT_FALSE(inst.gbak.executou());
    EXPECT_EQ(LerArquivo(inst.banco()), BancoVivo);
    EXPECT_TRUE(inst.arquivosTmp().isEmpty());
}

// A server on another host stops the restore with 904 before gbak runs.
TEST(HerdsafeRestauracao, AServerOnAnotherMachineIsRefused)
{
    Instalacao inst;
    ParametrosConexao p = inst.parametros();
    p.servidor = QStringLiteral("servidor.fazenda");
    const ServicoCopiaSeguranca servico(inst.pasta(), p, inst.gbak.caminho());
    EscreverArquivo(inst.pasta() + QStringLiteral("BACKUP/B.fbk"), "backup");
    EXPECT_EQ(servico.restaurar(inst.pasta() + QStringLiteral("BACKUP/B.fbk")).mensagem, 904u);
    EXPECT_FALSE(inst.gbak.executou());
}

// The start button stays disabled until an existing backup is chosen, and the date field shows
// DD/MM/YYYY HH:MM. Answering No to 123 runs nothing. Choosing a missing file disables the button
// again.
TEST(HerdsafeRestauracao, DialogAnsweredNoChangesNothing)
{
    Instalacao inst;
    const QString copia = inst.pasta() + QStringLiteral("BACKUP/B.fbk");
    EscreverArquivo(copia, "backup");
    GravadorMensagens gravador;
    const ServicoCopiaSeguranca servico = inst.servico();
    TfmCOPSEG_RESTORE dialogo(servico);
    EXPECT_FALSE(dialogo.btINI->isEnabled());
    dialogo.selecionarArquivo(copia);
    EXPECT_TRUE(dialogo.btINI->isEnabled());
    EXPECT_EQ(dialogo.edFBK->text(), copia);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")).match(dialogo.edDATA->text()).hasMatch())
        << dialogo.edDATA->text().toStdString();

    gravador.respostas = {RespostaNao};
    dialogo.iniciar();
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{123}));
    EXPECT_FALSE(inst.gbak.executou());
    EXPECT_EQ(LerArquivo(inst.banco()), BancoVivo);

    dialogo.selecionarArquivo(inst.pasta() + QStringLiteral("BACKUP/nao_existe.fbk"));
    EXPECT_FALSE(dialogo.btINI->isEnabled());
}
