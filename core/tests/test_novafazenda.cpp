/*
 * Exercises the window that makes a new farm database by copying the template, and its neighbours
 * in the login and network windows. Each test captures message numbers and scripted answers
 * through teste::Gravadores, drives the window by calling its methods or by typing keys, then
 * checks the files in the database folder. Results are read back through named connections that
 * the helpers open on their own and remove before returning. The tests cover which names and
 * passwords are accepted, Spanish rows for a Spanish-speaking country, a copy that fails on a full
 * disk, F3 in the login adding the farm to its list, and a server address that can only be saved
 * after a test.
 */
#include "tests/support/testebanco.h"
#include "core/tests/mensagens_registro.h"
#include "tests/support/meiocheio.h"
#include "core/base/variaveis.h"
#include "core/dados/conexao.h"
#include "core/dados/senha.h"
#include "core/janelas/tfmlogin.h"
#include "core/janelas/tfmnewcrede.h"
#include "core/janelas/tfmnovafazenda.h"
#include "core/regras/novafazenda.h"
#include "core/regras/rede.h"
#include "tests/support/janelamodal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Returns the SHA-256 of the whole file, so two equal results show the bytes were left alone.
QByteArray resumo(const QString &arquivo)
{
    QFile f(arquivo);
    // A file that is missing or cannot be opened gives an empty result, and the first test uses
    // that to mean "not made yet".
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

// The stored password of ADMIN in a farm database file.
QString senhaAdmin(const QString &arquivo)
{
    // A connection name of its own keeps this open from clashing with any connection the fixture
    // holds.
    const QString nome = QStringLiteral("senha-nova-fazenda");
    QString senha;
    {
        // The database object lives in an inner block so it is gone before removeDatabase runs;
        // otherwise Qt reports the connection as still in use.
        QSqlDatabase banco = ConexaoArquivoBanco(nome, arquivo);
        EXPECT_TRUE(banco.open()) << banco.lastError().text().toStdString();
        senha = teste::valorUnico(banco, QStringLiteral("SELECT SENHA FROM FUNCIONARIOS WHERE LOGIN = 'ADMIN'")).toString();
        banco.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return senha;
}

// Adds nothing to TesteBanco; the tests use its members as they are.
class NovaFazenda : public TesteBanco
{
protected:
};

} // namespace

// All cases share one window and one folder, so their order matters: the first "Fazenda_2" makes
// the file, then "FAZENDA_2" and the repeated "Fazenda_2" meet it and get message 106, as
// "BOVANTA" and "bovanta" do against the main database, so case does not make a name free. The
// empty name and "../x" fail with no message at all.
TEST_F(NovaFazenda, CopiesTheTemplateOnlyUnderAFreeValidName)
{
    const QString pasta = bd.pasta();
    const QString bdPasta = pasta + "bd/";
    // Kept so the end of the test can show the template copy never changed the main database.
    const QByteArray principal = resumo(bdPasta + "BOVANTA.FDB");
    struct Caso
    {
        const char *nome;
        bool criada;
        // 0 means the case expects no refusal message.
        unsigned mensagem;
    } casos[] = {
        {"", false, 0},
        {"../x", false, 0},          // as if pasted round the box: checked again
        {"BOVANTA", false, 106},
        {"bovanta", false, 106},
        {"Fazenda_2", true, 0},
        {"FAZENDA_2", false, 106},
        {"Fazenda_2", false, 106},
    };
    teste::Gravadores g;
    g.mensagens.respostaPadraoPergunta = RespostaSim;   // the question before the copy answered yes
    TfmNOVA_FAZENDA janela(pasta);
    janela.show();
    for (const Caso &c : casos) {
        g.mensagens.limpar();
        // This is empty until Fazenda_2 exists, so the "never overwritten" check only runs for the
        // cases after the one that makes it.
        const QByteArray antes = resumo(bdPasta + "Fazenda_2.FDB");
        janela.edARQ->setText(QString::fromLatin1(c.nome));   // setText skips the box's own check
        janela.edSENHA->setText(QStringLiteral("adm1"));
        janela.edCONFIRMA->setText(QStringLiteral("adm1"));
        EXPECT_EQ(janela.confirmar(), c.criada) << c.nome;
        std::vector<unsigned> esperadas;
        if (c.mensagem)
            esperadas.push_back(c.mensagem);
        // For a created farm the only message is the confirmation question, because its mensagem
        // is 0.
        if (c.criada)
            esperadas.push_back(MensagemConfirmaNovaFazenda);
        EXPECT_EQ(g.mensagens.numeros(), esperadas) << c.nome;
        // nome() must be empty after any refusal, even in the same window that already made
        // Fazenda_2 one case earlier.
        EXPECT_EQ(janela.nome(), c.criada ? QString::fromLatin1(c.nome) : QString()) << c.nome;
        if (!antes.isEmpty()) {
            EXPECT_EQ(resumo(bdPasta + "Fazenda_2.FDB"), antes) << "never overwritten: " << c.nome;
        }
        // Resets the dialog's result so that each case starts as if the window had not been
        // accepted.
        janela.setResult(QDialog::Rejected);
    }
    // The only copy made must hold the password typed for it, adm1, in a form VerificarSenha
    // accepts.
    EXPECT_TRUE(VerificarSenha(QStringLiteral("adm1"), senhaAdmin(bdPasta + "Fazenda_2.FDB")));
    EXPECT_EQ(resumo(bdPasta + "BOVANTA.FDB"), principal);
    // Nothing was made outside the database folder.
    EXPECT_FALSE(QFile::exists(pasta + "x.FDB"));
    EXPECT_FALSE(QFile::exists(bdPasta + "../x.FDB"));
    // Exactly two .FDB files, BOVANTA.FDB and Fazenda_2.FDB, so no refused name left a file
    // behind.
    EXPECT_EQ(QDir(bdPasta).entryList({"*.FDB"}, QDir::Files).size(), 2);
}

// Unlike the first test, names and passwords are typed key by key and F1 pressed in the
// confirmation edit. An empty pair and a pair that differs both give message 955 and no file. Only
// boi7 twice makes Retiro.FDB. The name typed once at the start stays for every case.
TEST_F(NovaFazenda, TheNewDatabaseOpensWithTheAdminPasswordTypedTwice)
{
    const QString arquivo = bd.pasta() + "bd/Retiro.FDB";
    teste::Gravadores g;
    g.mensagens.respostaPadraoPergunta = RespostaSim;
    TfmNOVA_FAZENDA janela(bd.pasta());
    janela.show();
    QTest::keyClicks(janela.edARQ, QStringLiteral("Retiro"));
    struct Caso { const char *senha, *confirmacao; bool criada; std::vector<unsigned> mensagens; };
    const Caso casos[] = {
        {"", "", false, {955}},
        {"boi7", "boi8", false, {955}},
        {"boi7", "boi7", true, {MensagemConfirmaNovaFazenda}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.confirmacao);
        g.mensagens.limpar();
        // Both edits are cleared first, or the typed keys would be added to the previous case's
        // text.
        for (QLineEdit *e : {janela.edSENHA, janela.edCONFIRMA})
            e->clear();
        QTest::keyClicks(janela.edSENHA, QLatin1String(c.senha));
        QTest::keyClicks(janela.edCONFIRMA, QLatin1String(c.confirmacao));
        QTest::keyClick(janela.edCONFIRMA, Qt::Key_F1);
        EXPECT_EQ(g.mensagens.numeros(), c.mensagens);
        EXPECT_EQ(QFile::exists(arquivo), c.criada);
    }
    EXPECT_EQ(janela.nome(), QStringLiteral("Retiro"));
    const QString senha = senhaAdmin(arquivo);
    // The stored value must be a hash and not the typed text, yet it still verifies against boi7.
    EXPECT_TRUE(EhHashSenha(senha));
    EXPECT_TRUE(VerificarSenha(QStringLiteral("boi7"), senha));
}

// Words of the template's rows that a Spanish-speaking farmer would read as
// Portuguese (a part of a word is enough: "BEZERR" for calf and heifer).
const char *const PalavrasPortuguesas[] = {
    "BRINCO", "BEZERR", "DOENCA", "ATE ", "ORIGEM", "NAO ", "FAZENDA", "NOVILHA", "GARROTE", "TOURO",
    "MORTO", "RUFIAO", "BAIXADO", "DESMAMAD", "ACIMA", "HOLANDESA", "CRUZADO", "CESARIANA", "GEMELAR",
    "NATIMORTO", "ASSISTIDO", "JEJUM", "RUIM", "MORTE", "MEIO SANGUE", "OITAVOS", "QUARTOS", "ACIDENTE",
    "DESCONHECIDA", "BOA",
};

// Every stored text of a farm database, as "TABLE.COLUMN=value": the codes
// (the same in every country), the reader task names (DESCRICAO of
// TAREFAS, OPCOES and OPERACOES, whose ES_CAPTION the Spanish program
// shows) and the passwords left out.
QStringList TextosGravados(const QString &arquivo)
{
    // Like senhaAdmin, it uses its own connection name and a scoped database object, removed
    // before returning.
    const QString nome = QStringLiteral("textos-nova-fazenda");
    QStringList textos;
    {
        QSqlDatabase banco = ConexaoArquivoBanco(nome, arquivo);
        EXPECT_TRUE(banco.open()) << banco.lastError().text().toStdString();
        QList<std::pair<QString, QString>> colunas;
        QSqlQuery q(banco);
        // Reads the Firebird catalogue: every column of a table that is neither a system table
        // (flag 0 or null) nor a view (no view BLR), whose domain has one of the listed type
        // codes.
        q.exec(QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                              "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                              "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                              "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                              "AND F.RDB$FIELD_TYPE IN (14, 37)"));
        while (q.next())
            colunas.append({q.value(0).toString(), q.value(1).toString()});
        for (const auto &[tabela, coluna] : colunas) {
            // DESCRICAO is skipped only for these three tables. Elsewhere it is read, which is how
            // CATEGORIAS.DESCRICAO reaches the check in the Spanish test.
            if ((coluna == QLatin1String("DESCRICAO") && QStringList{"TAREFAS", "OPCOES", "OPERACOES"}.contains(tabela))
                || coluna == QLatin1String("SENHA") || coluna == QLatin1String("CODIGO"))
                continue;
            QSqlQuery valores(banco);
            // The table and column names come from the catalogue and are pasted into the SQL.
            // Nulls are left out so every entry has a value after the '='.
            valores.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(coluna, tabela));
            while (valores.next())
                textos << tabela + QLatin1Char('.') + coluna + QLatin1Char('=') + valores.value(0).toString();
        }
        banco.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return textos;
}

// F3's new farm for a Spanish-speaking country reads Spanish on its screens
// and reports: no stored label of the template is left in Portuguese, and the
// tag label that heads the animal reports is the country's. A Brazilian farm
// keeps the template's rows.
TEST_F(NovaFazenda, AFarmOfASpanishSpeakingCountryStartsWithSpanishRows)
{
    teste::Gravadores g;
    g.mensagens.respostaPadraoPergunta = RespostaSim;
    // Pais is global state read by the window, so it is saved here and put back after both cases.
    const QString paisAnterior = Pais;
    struct Caso { const char *pais, *nome, *rotulo, *categoria1; };
    // The co case expects the Caravana label and TERNERO as a category. The br case expects Brinco
    // and BEZERRO, the template's own rows.
    for (const Caso &c : {Caso{"co", "Finca", "Manejo/Caravana", "TERNERO"}, Caso{"br", "Fazenda", "Manejo/Brinco", "BEZERRO"}}) {
        SCOPED_TRACE(c.pais);
        Pais = QLatin1String(c.pais);
        TfmNOVA_FAZENDA janela(bd.pasta());
        janela.show();
        QTest::keyClicks(janela.edARQ, QLatin1String(c.nome));
        QTest::keyClicks(janela.edSENHA, QStringLiteral("boi7"));
        QTest::keyClicks(janela.edCONFIRMA, QStringLiteral("boi7"));
        QTest::keyClick(janela.edCONFIRMA, Qt::Key_F1);
        const QString arquivo = bd.pasta() + "bd/" + QLatin1String(c.nome) + ".FDB";
        ASSERT_TRUE(QFile::exists(arquivo));
        const QStringList textos = TextosGravados(arquivo);
        EXPECT_TRUE(textos.contains(QStringLiteral("FAZENDAS.LABEL_BRINCO=") + QLatin1String(c.rotulo)));
        EXPECT_TRUE(textos.contains(QStringLiteral("CATEGORIAS.DESCRICAO=") + QLatin1String(c.categoria1)));
        // Only the Spanish case is searched for Portuguese words. The Brazilian farm keeps them by
        // design.
        if (Pais != QLatin1String("co"))
            continue;
        for (const QString &t : textos)
            for (const char *palavra : PalavrasPortuguesas)
                EXPECT_FALSE(t.section(QLatin1Char('='), 1).contains(QLatin1String(palavra))) << t.toStdString();
        EXPECT_TRUE(VerificarSenha(QStringLiteral("boi7"), senhaAdmin(arquivo)));
    }
    Pais = paisAnterior;
}

// The name and both passwords are typed before the limit is set. F1 is pressed only while the
// limit object lives, and it ends with its block before the checks run.
TEST_F(NovaFazenda, AFullDiskLeavesNoFileAndSaysWhy)
{
    teste::Gravadores g;
    g.mensagens.respostaPadraoPergunta = RespostaSim;
    TfmNOVA_FAZENDA janela(bd.pasta());
    janela.show();
    QTest::keyClicks(janela.edARQ, QStringLiteral("Cheia"));
    QTest::keyClicks(janela.edSENHA, QStringLiteral("boi7"));
    QTest::keyClicks(janela.edCONFIRMA, QStringLiteral("boi7"));
    // The folder listing is taken before the attempt, so any partial copy left behind would show
    // up as an extra name.
    const QStringList antes = QDir(bd.pasta() + "bd").entryList(QDir::Files);
    {
        teste::LimiteTamanho disco;
        disco.encher();
        QTest::keyClick(janela.edCONFIRMA, Qt::Key_F1);
    }
    // A failed copy keeps the window open, and exactly one desktop text reports it, starting with
    // TextoErroCopiaFazenda and carrying the reason.
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(QDir(bd.pasta() + "bd").entryList(QDir::Files), antes);
    ASSERT_EQ(g.desktop->textos.size(), 1);
    EXPECT_TRUE(g.desktop->textos[0].startsWith(QLatin1String(TextoErroCopiaFazenda)));
    EXPECT_TRUE(g.desktop->textos[0].contains(QStringLiteral("o arquivo passou do tamanho máximo permitido"))) << g.desktop->textos[0].toStdString();
}

TEST_F(NovaFazenda, F3AsksBeforeMakingTheDatabaseAndTheLoginListsTheNewFarm)
{
    executarSql(bd.banco(), "INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, MOSTRAR_DADOS) VALUES (600, 'SUL', 'S')");
    teste::Gravadores g;
    TfmLOGIN login(bd.banco(), bd.pasta());
    login.show();
    ASSERT_EQ(login.cbFAZ->currentText(), "TAG");
    const QStringList antes{"SUL", "TAG"};
    ASSERT_EQ(login.cbFAZ->count(), 2);

    // F3, a name and a password typed, F1: the question comes first.
    struct Caso
    {
        const char *nome;
        int resposta;
        bool criada;
        QStringList lista;     // the login's farm list afterwards
        const char *escolhida;
    };
    const Caso casos[] = {
        {"Retiro", RespostaNao, false, antes, "TAG"},                  // not confirmed: nothing made, F2 leaves
        {"Retiro", RespostaSim, true, {"SUL", "TAG", "Retiro"}, "Retiro"},
        {"sul", RespostaSim, true, {"SUL", "TAG", "Retiro"}, "SUL"},   // an own farm's code: not twice
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.nome) + (c.resposta == RespostaSim ? " yes" : " no"));
        g.mensagens.limpar();
        // One scripted answer per case, for the single question F3's window asks.
        g.mensagens.respostas = {c.resposta};
        // The handler fills the window that F3 opens and confirms with F1.
        const auto espera = teste::AoAbrirJanela<TfmNOVA_FAZENDA>([&](TfmNOVA_FAZENDA &aberta) {
            TfmNOVA_FAZENDA *nova = &aberta;
            nova->edARQ->selectAll();   // the window keeps the last name it made
            QTest::keyClicks(nova->edARQ, QLatin1String(c.nome));
            QTest::keyClicks(nova->edSENHA, QStringLiteral("boi1"));
            QTest::keyClicks(nova->edCONFIRMA, QStringLiteral("boi1"));
            QTest::keyClick(nova->edCONFIRMA, Qt::Key_F1);
            // A refused window stays open, so F2 closes it and the F3 key press in the login can
            // return.
            if (nova->isVisible())
                QTest::keyClick(nova->edARQ, Qt::Key_F2);
        });
        QTest::keyClick(&login, Qt::Key_F3);
        // Even when the answer is No, the confirmation question is the only message, so nothing
        // else is shown before it.
        ASSERT_EQ(g.mensagens.chamadas.size(), 1u);
        EXPECT_TRUE(g.mensagens.chamadas[0].pergunta);
        EXPECT_EQ(g.mensagens.chamadas[0].numero, MensagemConfirmaNovaFazenda);
        EXPECT_EQ(QFile::exists(bd.pasta() + "bd/" + c.nome + ".FDB"), c.criada);
        QStringList lista;
        for (int i = 0; i < login.cbFAZ->count(); ++i)
            lista << login.cbFAZ->itemText(i);
        EXPECT_EQ(lista, c.lista);
        EXPECT_EQ(login.cbFAZ->currentText(), c.escolhida);
    }

    // The new farm's database is another file: this one's login refuses it.
    login.cbFAZ->setCurrentIndex(login.cbFAZ->findText("Retiro"));
    g.mensagens.limpar();
    QTest::keyClick(&login, Qt::Key_F1);
    EXPECT_EQ(g.mensagens.numeros(), std::vector<unsigned>{65});
    EXPECT_NE(login.result(), QDialog::Accepted);
}

// Checking the server option disables saving until a test passes. A failed test (message 94) keeps
// saving disabled, and a save attempt does not accept the dialog. A passing test, possible only in
// server mode, gives 93 and enables saving. Going back to local enables saving without any test.
TEST_F(NovaFazenda, NetworkWindowSavesAServerOnlyAfterATest)
{
    teste::Gravadores g;
    TfmNEWcrede janela(bd.pasta());
    // The window is on the stack, so it must not delete itself when it closes.
    janela.setAttribute(Qt::WA_DeleteOnClose, false);
    janela.show();
    // Against a server the test folder names one already: start from the local choice.
    if (janela.chServer->isChecked())
        janela.chServer->click();
    // After this click the server option is known to be on, whatever the test folder's settings
    // were.
    janela.chServer->click();
    EXPECT_TRUE(janela.chServer->isChecked());
    EXPECT_FALSE(janela.btGRA->isEnabled());
    EXPECT_TRUE(janela.btTES->isEnabled());

    janela.edIP1->setText(QStringLiteral("127.0.0.1/1"));
    janela.edIP2->setText(QStringLiteral("/nada"));
    EXPECT_FALSE(janela.TestarConexaoRede());
    EXPECT_EQ(g.mensagens.numeros(), std::vector<unsigned>{94});
    EXPECT_FALSE(janela.btGRA->isEnabled());
    janela.GravarConfiguracaoRede();
    EXPECT_NE(janela.result(), QDialog::Accepted);

    if (BancoTeste::modoServidor()) {
        // The test database's own server and folder pass.
        const ConfiguracaoRede atual = LerConfiguracaoRede(bd.pasta());
        // The settings the test folder already uses are the ones known to reach a server.
        janela.edIP1->setText(atual.endereco);
        janela.edIP2->setText(atual.pasta);
        g.mensagens.limpar();
        EXPECT_TRUE(janela.TestarConexaoRede());
        EXPECT_EQ(g.mensagens.numeros(), std::vector<unsigned>{93});
        EXPECT_TRUE(janela.btGRA->isEnabled());
    }

    // The local choice can be saved at once and brings the default location back.
    janela.chServer->click();
    EXPECT_TRUE(janela.btGRA->isEnabled());
    janela.GravarConfiguracaoRede();
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    // Saving the local choice writes a configuration whose servidor flag reads back false.
    EXPECT_FALSE(LerConfiguracaoRede(bd.pasta()).servidor);
}
