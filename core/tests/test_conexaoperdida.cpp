// A farm database that stops taking writes under a running program: the
// server killed and started again during a save, and a database set
// read-only. The user reads the program's own numbered message, never the
// engine's English, and the typed row stays.
#include "tests/support/bancoteste.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/listaprincipalteste.h"
#include "tests/support/testeservidor.h"

#include "core/base/variaveis.h"
#include "core/dados/catalogocolunas.h"
#include "core/dados/comandobd.h"
#include "core/dados/comandospreparados.h"
#include "core/dados/conexao.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/edicaoregistro.h"
#include "core/dados/errobd.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacao.h"
#include "core/dados/transacaobd.h"
#include "core/dados/valorescolunas.h"
#include "core/inicio/sequenciainicio.h"
#include "core/janelas/editorregistro.h"
#include "core/janelas/tfmcadfuncionario.h"
#include "core/janelas/tfmfuncionarios.h"
#include "core/janelas/tfmparametros.h"
#include "core/base/configuracoes.h"
#include "core/dados/senha.h"
#include "core/janelas/comandosanimais.h"
#include "core/janelas/janelaanimais.h"
#include "core/regras/parametros.h"

#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QProcess>
#include <QProcessEnvironment>
#include <memory>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

// The program folder of the test's database while the test runs.
struct PastaDoBanco
{
    explicit PastaDoBanco(const BancoTeste &bd) : antes(PastaPrograma) { PastaPrograma = bd.pasta(); }
    ~PastaDoBanco() { PastaPrograma = antes; }
    QString antes;
};

void abrirLotes(Consulta &lotes)
{
    lotes.definirSQL({QStringLiteral("SELECT ID_LOTE, CODIGO, DESCRICAO FROM LOTES")});
    lotes.definirTabela(QStringLiteral("LOTES"), QStringLiteral("ID_LOTE"), QStringLiteral("GEN_LOTE"));
    ASSERT_TRUE(lotes.abrir()) << lotes.ultimoErro().text().toStdString();
}

QByteArray lerLog(const BancoTeste &bd)
{
    QFile f(bd.pasta() + QStringLiteral("/logs/banco.log"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A farm database reached through a private server the test kills and
// starts again; skipped when the server binaries are not installed.
class ConexaoPerdida : public bovanta::teste::TesteServidor
{
};

} // namespace

// The server killed during a save: the user is told in the program's words,
// the row stays as typed, each try while the server is down says the same,
// and once the server is back the next save reconnects and stores the row,
// without a restart.
TEST_F(ConexaoPerdida, AServerRestartedUnderARunningProgramIsConnectedAgainAndTheTypedRowIsSaved)
{
    BancoTeste &bd = *banco;
    const PastaDoBanco pasta(bd);
    GravadorMensagens gravador;

    Consulta lotes(bd.nomeConexao());
    abrirLotes(lotes);
    ASSERT_TRUE(lotes.inserir()) << lotes.ultimoErro().text().toStdString();
    lotes.definirValor(QStringLiteral("CODIGO"), QStringLiteral("L77"));
    lotes.definirValor(QStringLiteral("DESCRICAO"), QStringLiteral("PASTO NOVO"));

    servidor.derrubar();
    for (int tentativa = 1; tentativa <= 2; ++tentativa) {
        SCOPED_TRACE(tentativa);
        EXPECT_FALSE(GravarRegistro(lotes));
        EXPECT_EQ(gravador.numeros(), std::vector<unsigned>(size_t(tentativa), MensagemConexaoPerdida));
        EXPECT_TRUE(gravador.textos.empty()) << gravador.textos.front().texto.toStdString();
        ASSERT_TRUE(lotes.editando());
        EXPECT_EQ(lotes.valor(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("PASTO NOVO"));
    }
    // The engine's account is in the log.
    EXPECT_TRUE(lerLog(bd).contains("3355447")) << lerLog(bd).toStdString();

    ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
    gravador.limpar();
    EXPECT_TRUE(GravarRegistro(lotes)) << lotes.ultimoErro().text().toStdString();
    EXPECT_TRUE(gravador.numeros().empty());
    EXPECT_TRUE(gravador.textos.empty());
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT DESCRICAO FROM LOTES WHERE CODIGO = 'L77'")).toString(),
              QStringLiteral("PASTO NOVO"));
    // A list opened afresh reads through the new connection.
    ASSERT_TRUE(lotes.abrir()) << lotes.ultimoErro().text().toStdString();
    EXPECT_TRUE(lotes.localizar(QStringLiteral("CODIGO"), QStringLiteral("L77")));
}

namespace {

// How many rows of the list the data set holds with the code.
int linhasComCodigo(Consulta &lotes, const QString &codigo)
{
    lotes.buscarTudo();
    int n = 0;
    for (int i = 0; i < lotes.quantidadeCarregada(); ++i)
        n += lotes.valorEm(i, lotes.indiceColuna(QStringLiteral("CODIGO"))).toString() == codigo;
    return n;
}

} // namespace

// The server killed after the row was written but before the commit:
// nothing was stored, the user is told, and the data set is as the user
// left it (the new row still being inserted and not in the list as if
// stored, the edited row still being edited with the typed values, the
// deleted row back in the list), each try while the server is down says the
// same, and once the server is back the same action is done once.
TEST_F(ConexaoPerdida, ACommitLostWithTheServerLeavesTheRowAsTheUserLeftItAndTheNextTryDoesItOnce)
{
    BancoTeste &bd = *banco;
    executarSql(bd.banco(), QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (5, 'L5', 'PASTO 5')"));
    executarSql(bd.banco(), QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (6, 'L6', 'PASTO 6')"));
    const PastaDoBanco pasta(bd);
    GravadorMensagens gravador;
    Consulta lotes(bd.nomeConexao());
    abrirLotes(lotes);
    const auto derrubar = [&](Consulta &) { servidor.derrubar(); };
    const auto descricao = [&] { return lotes.valor(QStringLiteral("DESCRICAO")).toString(); };

    struct Caso
    {
        const char *nome;
        std::function<void()> preparar;
        std::function<bool()> acao;
        Consulta::Estado estado;
        const char *codigo, *descricao;
    };
    const Caso casos[] = {
        {"incluir",
         [&] {
             ASSERT_TRUE(lotes.inserir()) << lotes.ultimoErro().text().toStdString();
             lotes.definirValor(QStringLiteral("CODIGO"), QStringLiteral("L77"));
             lotes.definirValor(QStringLiteral("DESCRICAO"), QStringLiteral("PASTO NOVO"));
         },
         [&] { return GravarRegistro(lotes); }, Consulta::Inserindo, "L77", "PASTO NOVO"},
        {"alterar",
         [&] {
             ASSERT_TRUE(lotes.localizar(QStringLiteral("CODIGO"), QStringLiteral("L5")));
             ASSERT_TRUE(lotes.editar()) << lotes.ultimoErro().text().toStdString();
             lotes.definirValor(QStringLiteral("DESCRICAO"), QStringLiteral("PASTO REFORMADO"));
         },
         [&] { return GravarRegistro(lotes); }, Consulta::Editando, "L5", "PASTO REFORMADO"},
        {"excluir", [&] { ASSERT_TRUE(lotes.localizar(QStringLiteral("CODIGO"), QStringLiteral("L6"))); },
         [&] { return ExcluirRegistro(lotes, 0); }, Consulta::Navegando, "L6", "PASTO 6"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
        c.preparar();
        const int linhas = lotes.quantidadeCarregada();
        gravador.limpar();
        lotes.depoisDeGravar = derrubar;
        lotes.depoisDeExcluir = derrubar;
        EXPECT_FALSE(c.acao());
        lotes.depoisDeGravar = nullptr;
        lotes.depoisDeExcluir = nullptr;
        for (int tentativa = 1; tentativa <= 2; ++tentativa) {
            SCOPED_TRACE(tentativa);
            EXPECT_EQ(gravador.numeros(), std::vector<unsigned>(size_t(tentativa), MensagemConexaoPerdida));
            EXPECT_TRUE(gravador.textos.empty()) << gravador.textos.front().texto.toStdString();
            EXPECT_EQ(lotes.estado(), c.estado);
            EXPECT_EQ(lotes.valor(QStringLiteral("CODIGO")).toString(), QLatin1String(c.codigo));
            EXPECT_EQ(descricao(), QLatin1String(c.descricao));
            EXPECT_EQ(lotes.quantidadeCarregada(), linhas);
            EXPECT_EQ(linhasComCodigo(lotes, QLatin1String(c.codigo)), 1);
            // Tried again while the server is still down.
            if (tentativa == 1) {
                EXPECT_FALSE(c.acao());
            }
        }

        ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
        gravador.limpar();
        EXPECT_TRUE(c.acao()) << lotes.ultimoErro().text().toStdString();
        EXPECT_TRUE(gravador.numeros().empty());
        EXPECT_TRUE(gravador.textos.empty());
        EXPECT_EQ(lotes.estado(), Consulta::Navegando);
    }
    // Every action once, every typed value stored.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT LIST(CODIGO || '=' || DESCRICAO, ';') FROM "
                                                     "(SELECT CODIGO, DESCRICAO FROM LOTES ORDER BY CODIGO)"))
                  .toString(),
              QStringLiteral("L5=PASTO REFORMADO;L77=PASTO NOVO"));
    ASSERT_TRUE(lotes.atualizar()) << lotes.ultimoErro().text().toStdString();
    EXPECT_EQ(linhasComCodigo(lotes, QStringLiteral("L77")), 1);
    EXPECT_EQ(linhasComCodigo(lotes, QStringLiteral("L6")), 0);
}

namespace {

// An editor whose save goes through a rules service that posts the row in
// a transaction of its own (as the coverings and diagnoses do).
class EditorDeServico : public EditorRegistro
{
public:
    EditorDeServico() : EditorRegistro(QStringLiteral("fmSERVICO"), nullptr) {}
    using EditorRegistro::gravarPeloServico;
    using EditorRegistro::ResultadoServico;
    using EditorRegistro::PostarLinha;
    bool gravar() override { return false; }
    void cancelar() override {}
};

} // namespace

// The service's commit lost with the server: told as the program's message,
// the row still being inserted as typed; the next save once the server is
// back stores it once.
TEST_F(ConexaoPerdida, ASaveThroughARulesServiceWhoseCommitIsLostKeepsTheTypedRow)
{
    BancoTeste &bd = *banco;
    // An editor reads the settings of the folder the program runs from;
    // the connection opened again reads the test database's.
    EditorDeServico editor;
    const PastaDoBanco pasta(bd);
    GravadorMensagens gravador;
    Consulta lotes(bd.nomeConexao());
    abrirLotes(lotes);
    ASSERT_TRUE(lotes.inserir()) << lotes.ultimoErro().text().toStdString();
    lotes.definirValor(QStringLiteral("CODIGO"), QStringLiteral("L88"));
    lotes.definirValor(QStringLiteral("DESCRICAO"), QStringLiteral("CURRAL NOVO"));

    QString erroServico;
    const auto servico = [&](const EditorDeServico::PostarLinha &postar) {
        TransacaoBD t(bd.banco());
        if (!t.iniciar()) {
            erroServico = t.erro();
            return false;
        }
        if (!postar(erroServico))
            return false;
        if (!t.confirmar()) {
            erroServico = t.erro();
            return false;
        }
        return true;
    };
    const auto erro = [&] { return erroServico; };

    lotes.depoisDeGravar = [&](Consulta &) { servidor.derrubar(); };
    EXPECT_EQ(editor.gravarPeloServico(lotes, servico, erro), EditorDeServico::ResultadoServico::Falhou);
    lotes.depoisDeGravar = nullptr;
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{MensagemConexaoPerdida});
    EXPECT_TRUE(gravador.textos.empty()) << gravador.textos.front().texto.toStdString();
    EXPECT_EQ(lotes.estado(), Consulta::Inserindo);
    EXPECT_EQ(lotes.valor(QStringLiteral("CODIGO")).toString(), QStringLiteral("L88"));
    EXPECT_EQ(lotes.valor(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("CURRAL NOVO"));
    EXPECT_EQ(linhasComCodigo(lotes, QStringLiteral("L88")), 1);

    ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
    gravador.limpar();
    EXPECT_EQ(editor.gravarPeloServico(lotes, servico, erro), EditorDeServico::ResultadoServico::Gravou)
        << erroServico.toStdString();
    EXPECT_TRUE(gravador.numeros().empty());
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) || MAX(DESCRICAO) FROM LOTES WHERE CODIGO = 'L88'"))
                  .toString(),
              QStringLiteral("1CURRAL NOVO"));
}

// The staff editor: the server dies after the new member's row was written,
// so neither the row nor the password's hash is stored. The window stays
// open with the typed member; with the server back F1 stores it once, with
// its password.
TEST_F(ConexaoPerdida, TheStaffEditorKeepsTheTypedMemberAndSavesItOnceTheServerIsBack)
{
    BancoTeste &bd = *banco;
    Pais = QStringLiteral("br");
    TdmBovanta dm(bd.nomeConexao());
    ASSERT_TRUE(dm.qrFUN->abrir()) << dm.qrFUN->ultimoErro().text().toStdString();
    auto lista = std::make_unique<TfmFUNCIONARIOS>(&dm);
    TfmCADFUNCIONARIO *cad = lista->janelaEdicao();
    // The windows read the settings of the folder the program runs from;
    // the connection opened again reads the test database's.
    const PastaDoBanco pasta(bd);
    GravadorMensagens gravador;
    ASSERT_TRUE(dm.qrFUN->inserir());
    cad->show();
    QTest::keyClicks(cad->edNOME, QStringLiteral("JOAO VAQUEIRO"));
    QTest::keyClicks(cad->edLOGIN, QStringLiteral("JOAO"));
    QTest::keyClicks(cad->edSENHA, QStringLiteral("abc12345"));

    dm.qrFUN->depoisDeGravar = [&](Consulta &) { servidor.derrubar(); };
    QTest::mouseClick(cad->btGRA, Qt::LeftButton);
    dm.qrFUN->depoisDeGravar = nullptr;
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{MensagemConexaoPerdida});
    EXPECT_TRUE(gravador.textos.empty()) << gravador.textos.front().texto.toStdString();
    EXPECT_TRUE(cad->isVisible());
    EXPECT_EQ(dm.qrFUN->estado(), Consulta::Inserindo);
    EXPECT_EQ(cad->edNOME->text(), QStringLiteral("JOAO VAQUEIRO"));
    EXPECT_EQ(cad->edSENHA->text(), QStringLiteral("abc12345"));

    ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
    gravador.limpar();
    QTest::mouseClick(cad->btGRA, Qt::LeftButton);
    EXPECT_TRUE(gravador.numeros().empty());
    EXPECT_FALSE(cad->isVisible());
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIOS WHERE NOME = 'JOAO VAQUEIRO'"))
                  .toInt(),
              1);
    EXPECT_TRUE(VerificarSenha(
        QStringLiteral("abc12345"),
        valorUnico(bd.banco(), QStringLiteral("SELECT SENHA FROM FUNCIONARIOS WHERE LOGIN = 'JOAO'")).toString()));
}

// The farm's parameters: the server dies after the farm's row was written.
// The window stays open with the typed slaughter weight, nothing is stored,
// and with the server back the save stores it.
TEST_F(ConexaoPerdida, TheParametersWindowKeepsTheTypedValuesAndSavesThemOnceTheServerIsBack)
{
    BancoTeste &bd = *banco;
    const PastaDoBanco pasta(bd);
    CarregarConfiguracoes(bd.pasta());
    Pais = QStringLiteral("br");
    UnidadePeso.clear();
    executarSql(bd.banco(), QStringLiteral("UPDATE FAZENDAS SET TIPO_PESO = 'K', PESO_ABATE = 450, LABEL_BRINCO = 'Brinco'"));
    TdmBovanta dm(bd.nomeConexao());
    GravadorMensagens gravador;
    TfmPARAMETROS janela(&dm);
    janela.setAttribute(Qt::WA_DeleteOnClose, false);
    janela.encerrarPrograma = [] {};
    janela.show();
    janela.edPESO_ABATE->setFocus();
    QTest::keyClick(janela.edPESO_ABATE, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(janela.edPESO_ABATE, QStringLiteral("500"));
    // Read through a connection of its own: the program's is the one the
    // dead server left behind.
    const auto abate = [&] {
        double r = 0;
        {
            QSqlDatabase outra = bd.segundaConexao(QStringLiteral("conferencia"));
            r = valorUnico(outra, QStringLiteral("SELECT PESO_ABATE FROM FAZENDAS")).toDouble();
            outra.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("conferencia"));
        return r;
    };

    dm.qrCON->depoisDeGravar = [&](Consulta &) { servidor.derrubar(); };
    QTest::mouseClick(janela.btGRA, Qt::LeftButton);
    dm.qrCON->depoisDeGravar = nullptr;
    ASSERT_FALSE(gravador.numeros().empty());
    EXPECT_EQ(gravador.numeros().back(), MensagemConexaoPerdida);
    EXPECT_TRUE(gravador.textos.empty()) << gravador.textos.front().texto.toStdString();
    EXPECT_TRUE(janela.isVisible());
    EXPECT_TRUE(dm.qrCON->editando());
    EXPECT_TRUE(janela.btGRA->isEnabled());
    EXPECT_DOUBLE_EQ(dm.qrCON->valor(QStringLiteral("PESO_ABATE")).toDouble(), 500);
    EXPECT_TRUE(janela.edPESO_ABATE->text().startsWith(QStringLiteral("500,"))) << janela.edPESO_ABATE->text().toStdString();

    ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
    EXPECT_DOUBLE_EQ(abate(), 450);
    gravador.limpar();
    QTest::mouseClick(janela.btGRA, Qt::LeftButton);
    EXPECT_TRUE(gravador.numeros().empty());
    EXPECT_FALSE(janela.isVisible());
    EXPECT_DOUBLE_EQ(abate(), 500);
}

// A farm database set read-only: said once at the login, and every write
// is refused with the same message, whatever the engine says in English.
TEST(BancoSomenteLeitura, SaidAtTheLoginAndEachWriteIsRefusedWithThatMessage)
{
    BancoTeste bd;
    ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
    executarSql(bd.banco(), QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (5, 'L5', 'PASTO 5')"));
    // Five live animals of the login farm and a dead one.
    for (int id = 1; id <= 6; ++id)
        executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) "
                                               "VALUES (%1, 'A%1', 1, %2)")
                                    .arg(id)
                                    .arg(id == 6 ? 5 : 1));
    const int fazendaAntes = IdFazenda;
    IdFazenda = 1;
    const auto voltarFazenda = qScopeGuard([&] { IdFazenda = fazendaAntes; });
    const PastaDoBanco pasta(bd);
    ASSERT_FALSE(BancoSomenteLeitura(bd.banco()));

    // gfix with the test's connection closed: the embedded engine opens a
    // file for one process at a time.
    QSqlDatabase conexao = bd.banco();
    conexao.close();
    const QString servidor = qEnvironmentVariable("BOVANTA_TEST_FB_SERVER");
    QProcess gfix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QStringList argumentos{QStringLiteral("-mode"), QStringLiteral("read_only"), QStringLiteral("-user")};
    if (servidor.isEmpty()) {
        argumentos << QStringLiteral("SYSDBA") << bd.arquivo();
    } else {
        argumentos << qEnvironmentVariable("BOVANTA_TEST_FB_USER") << servidor + u':' + bd.arquivo();
        env.insert(QStringLiteral("ISC_PASSWORD"), qEnvironmentVariable("BOVANTA_TEST_FB_PASSWORD"));
    }
    gfix.setProcessEnvironment(env);
    gfix.start(QStringLiteral("gfix"), argumentos);
    ASSERT_TRUE(gfix.waitForFinished(120000));
    ASSERT_EQ(gfix.exitCode(), 0) << gfix.readAllStandardError().toStdString();
    ASSERT_TRUE(bd.reconectar()) << bd.erro().toStdString();
    ASSERT_TRUE(BancoSomenteLeitura(bd.banco()));

    GravadorMensagens gravador;
    TdmBovanta dm(bd.nomeConexao());
    PassosInicio passos;
    LigarPassosBanco(passos, dm);
    passos.avisarSomenteLeitura();
    passos.registrarQuantidade();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{MensagemBancoSomenteLeitura});
    // The status bar counts the farm's animals though no count is kept.
    EXPECT_EQ(TextoQuantidadeAnimais(dm.quantidadeAnimais()), TextoQuantidadeAnimais(5));
    EXPECT_EQ(dm.quantidadeAnimais(), 5);

    Consulta lotes(bd.nomeConexao());
    abrirLotes(lotes);
    struct Caso
    {
        const char *nome;
        std::function<bool()> acao;
    };
    const Caso casos[] = {
        {"incluir", [&] {
             if (lotes.inserir()) {
                 lotes.definirValor(QStringLiteral("CODIGO"), QStringLiteral("L6"));
                 return GravarRegistro(lotes);
             }
             TratarErroBD(lotes.ultimoErro(), &lotes);
             return false;
         }},
        {"alterar", [&] {
             if (!lotes.localizar(QStringLiteral("CODIGO"), QStringLiteral("L5")) || !lotes.editar())
                 return false;
             lotes.definirValor(QStringLiteral("DESCRICAO"), QStringLiteral("OUTRO"));
             return GravarRegistro(lotes);
         }},
        {"excluir", [&] {
             CancelarRegistro(lotes);
             return lotes.localizar(QStringLiteral("CODIGO"), QStringLiteral("L5")) && ExcluirRegistro(lotes, 0);
         }},
        // F1 - Incluir of the main list, which takes the new animal's key first.
        {"novo animal", [&] {
             CancelarRegistro(lotes);
             if (PrepararNovoAnimal(*dm.qrANI, dm.cnBD(), 1, QDate::currentDate()))
                 return true;
             TratarErroBD(dm.qrANI->ultimoErro(), dm.qrANI);
             return false;
         }},
        // A service that hands its error on as a text, shown as the list
        // windows show it.
        {"tarefas do rótulo", [&] {
             CancelarRegistro(lotes);
             QString erro;
             if (AtualizarTarefasRotulo(bd.banco(), QStringLiteral("BRASIL"), QStringLiteral("Brinco"), &erro))
                 return true;
             TratarErroBD(QSqlError(QString(), erro, QSqlError::StatementError));
             return false;
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        gravador.limpar();
        EXPECT_FALSE(c.acao());
        EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{MensagemBancoSomenteLeitura});
        EXPECT_TRUE(gravador.textos.empty());
    }
    CancelarRegistro(lotes);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) || MAX(DESCRICAO) FROM LOTES")).toString(),
              QStringLiteral("1PASTO 5"));
}

// The server restarted while the program sat idle: nothing noticed the old
// connection go. Whatever the user does next goes on at the first try, on
// every way to the database: a statement kept prepared since before (as the
// chute module and the downloads keep theirs) is prepared again on the new
// connection, a read runs once more, a transaction starts on the new
// connection; nothing is stored twice and no message is shown.
TEST_F(ConexaoPerdida, AfterARestartWhileIdleEveryWayToTheDatabaseGoesOnAtTheFirstTry)
{
    BancoTeste &bd = *banco;
    executarSql(bd.banco(), QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (5, 'L5', 'PASTO 5')"));
    for (int id = 1; id <= 2; ++id)
        executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, FG_ID_FAZENDA, FG_ID_CATEGORIA) "
                                               "VALUES (%1, 'A%1', 1, 1)").arg(id));
    const PastaDoBanco pasta(bd);
    const int fazendaAntes = IdFazenda;
    IdFazenda = 1;
    const auto voltarFazenda = qScopeGuard([&] { IdFazenda = fazendaAntes; });
    GravadorMensagens gravador;
    gravador.respostaPadraoPergunta = RespostaSim;

    // Kept over the restarts.
    ComandoBD leitura(bd.banco());
    leitura.setForwardOnly(true);
    ASSERT_TRUE(leitura.prepare(QStringLiteral("SELECT DESCRICAO FROM LOTES WHERE CODIGO = :P00")))
        << leitura.lastError().text().toStdString();
    ComandoBD escrita(bd.banco());
    ASSERT_TRUE(escrita.prepare(QStringLiteral("UPDATE LOTES SET DESCRICAO = DESCRICAO || '+' WHERE CODIGO = 'L5'")));
    ComandosPreparados comandos(bd.banco());
    ASSERT_EQ(comandos.valor(QStringLiteral("SELECT DESCRICAO FROM LOTES WHERE CODIGO = ?"), {QStringLiteral("L5")}),
              QStringLiteral("PASTO 5"));
    TdmBovanta dm(bd.nomeConexao());
    ASSERT_TRUE(dm.qrANI->abrir()) << dm.qrANI->ultimoErro().text().toStdString();
    Consulta lotes(bd.nomeConexao());
    abrirLotes(lotes);

    struct Caso
    {
        const char *nome;
        std::function<bool()> acao;
    };
    int novoLote = 100;
    const Caso casos[] = {
        {"a read kept prepared", [&] {
             leitura.bindValue(QStringLiteral(":P00"), QStringLiteral("L5"));
             return leitura.exec() && leitura.next()
                    && leitura.value(0).toString().startsWith(QLatin1String("PASTO 5"));
         }},
        {"a write kept prepared", [&] {
             return escrita.exec() && escrita.numRowsAffected() == 1 && !escrita.lastError().isValid();
         }},
        {"the statements of a long writer, in a transaction", [&] {
             Transacao t(bd.nomeConexao());
             if (!t.ativa())
                 return false;
             try {
                 const int id = ++novoLote;
                 comandos.executar(QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (?, ?, 'NOVO')"),
                                   {id, QStringLiteral("N%1").arg(id)});
             } catch (const FalhaComando &f) {
                 ADD_FAILURE() << f.texto.toStdString();
                 return false;
             }
             return t.confirmar();
         }},
        {"a read a long writer keeps, outside a transaction", [&] {
             try {
                 return comandos.valor(QStringLiteral("SELECT DESCRICAO FROM LOTES WHERE CODIGO = ?"), {QStringLiteral("L5")})
                     .toString()
                     .startsWith(QLatin1String("PASTO 5"));
             } catch (const FalhaComando &f) {
                 ADD_FAILURE() << f.texto.toStdString();
                 return false;
             }
         }},
        {"the columns of a table read afresh", [&] {
             CatalogoColunas::esquecer();
             VerificacaoColunas colunas(bd.nomeConexao());
             return colunas.verificar(QStringLiteral("SESSOES_TRABALHO"), QStringLiteral("DESCRICAO"), QStringLiteral("X"))
                    == ProblemaValor::Nenhum;
         }},
        {"a list read again", [&] { return lotes.atualizar() && lotes.localizar(QStringLiteral("CODIGO"), QStringLiteral("L5")); }},
        {"a shared routine", [&] {
             QString erro;
             const auto v = LerValor(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM LOTES WHERE CODIGO = :P00"),
                                     {QStringLiteral("L5")}, &erro);
             return v && v->toInt() == 1 && erro.isEmpty();
         }},
        {"F3 of the main list", [&] {
             gravador.respostas = {RespostaSim};
             return dm.qrANI->localizar(QStringLiteral("ID_ANIMAL"), 2) && ExcluirAnimal(*dm.qrANI);
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        servidor.derrubar();
        ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
        gravador.limpar();
        EXPECT_TRUE(c.acao());
        for (const unsigned n : gravador.numeros())
            EXPECT_EQ(n, 116u);   // F3's question alone
        EXPECT_TRUE(gravador.textos.empty()) << gravador.textos.front().texto.toStdString();
    }
    // Each done once.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT DESCRICAO FROM LOTES WHERE CODIGO = 'L5'")).toString(),
              QStringLiteral("PASTO 5+"));
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM LOTES WHERE DESCRICAO = 'NOVO'")).toInt(), 1);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt(), 1);
}

// The main list after a server restarted while it sat idle: Ctrl+End and
// PageDown go past the rows the list held, to its last animal, at the first
// try and without a message, as every other way to the database does.
TEST_F(ConexaoPerdida, TheMainListPagesAndGoesToItsEndAfterARestart)
{
    BancoTeste &bd = *banco;
    constexpr int Animais = 1500;
    teste::InserirAnimaisNumerados(bd, Animais);
    const PastaDoBanco pasta(bd);
    GravadorMensagens gravador;
    teste::ListaPrincipalNaTela lista(bd);
    ASSERT_TRUE(lista.aberta) << lista.dm.qrANI->ultimoErro().text().toStdString();
    TdmBovanta &dm = lista.dm;
    TfmANIMAIS &janela = lista.janela;
    ASSERT_LT(dm.qrANI->quantidadeCarregada(), Animais) << "the list holds only its first rows";
    ASSERT_GE(lista.colunaNome, 0);

    // Paged down well past the keys the list held when the server went.
    reiniciarServidor();
    gravador.limpar();
    const int seguradas = dm.qrANI->quantidadeCarregada();
    const int alvo = qMax(seguradas, 300) + 300;
    for (int i = 0; i < 1000 && janela.gdGRID->currentIndex().row() < alvo; ++i)
        QTest::keyClick(janela.gdGRID, Qt::Key_PageDown);
    EXPECT_GE(janela.gdGRID->currentIndex().row(), alvo);
    EXPECT_TRUE(gravador.numeros().empty()) << gravador.numeros().front();
    EXPECT_FALSE(lista.nomeAtual().isEmpty());

    // Ctrl+End, pressed until the row stays: the last animal of the list.
    reiniciarServidor();
    gravador.limpar();
    for (int antes = -1, i = 0; i < 100 && janela.gdGRID->currentIndex().row() != antes; ++i) {
        antes = janela.gdGRID->currentIndex().row();
        QTest::keyClick(janela.gdGRID, Qt::Key_End, Qt::ControlModifier);
    }
    EXPECT_EQ(janela.gdGRID->currentIndex().row(), Animais - 1);
    EXPECT_EQ(lista.nomeAtual(), QStringLiteral("%1").arg(Animais, 6, 10, QLatin1Char('0')));
    EXPECT_TRUE(gravador.numeros().empty()) << gravador.numeros().front();
    EXPECT_TRUE(gravador.textos.empty());
}

// While the server is down, the check of a file's values against the
// columns cannot read them: that is a lost connection (993), never a column
// the database lacks nor a file that is wrong; the same check goes on once
// the server is back.
TEST_F(ConexaoPerdida, AColumnCheckWithoutTheServerIsALostConnectionNotAnUnknownColumn)
{
    BancoTeste &bd = *banco;
    const PastaDoBanco pasta(bd);
    GravadorMensagens gravador;
    CatalogoColunas::esquecer();
    VerificacaoColunas colunas(bd.nomeConexao());

    servidor.derrubar();
    for (int tentativa = 1; tentativa <= 2; ++tentativa) {
        SCOPED_TRACE(tentativa);
        EXPECT_EQ(colunas.verificar(QStringLiteral("SESSOES_TRABALHO"), QStringLiteral("DESCRICAO"), QStringLiteral("X")),
                  ProblemaValor::ErroBanco);
        EXPECT_EQ(colunas.coluna(QStringLiteral("ANIMAIS"), QStringLiteral("COD_ANIMAL")), nullptr);
        EXPECT_EQ(ClassificarErroBD(colunas.erro()), TipoErroBD::ConexaoPerdida)
            << colunas.erro().nativeErrorCode().toStdString();
        MostrarErro(TextoErroBD(colunas.erro()));
        EXPECT_EQ(gravador.numeros(), std::vector<unsigned>(size_t(tentativa), MensagemConexaoPerdida));
        EXPECT_TRUE(gravador.textos.empty());
    }

    ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
    EXPECT_EQ(colunas.verificar(QStringLiteral("SESSOES_TRABALHO"), QStringLiteral("DESCRICAO"), QStringLiteral("X")),
              ProblemaValor::Nenhum);
    EXPECT_FALSE(colunas.erro().isValid());
    EXPECT_EQ(colunas.verificar(QStringLiteral("SESSOES_TRABALHO"), QStringLiteral("NAO_HA"), QStringLiteral("X")),
              ProblemaValor::ColunaDesconhecida);
}

// A statement that failed for a lost connection says so with the engine's
// codes to whoever reads its error, a caller that holds it as a plain query
// (a shared reader of rows, a writer's helper) as much as its own code: a
// bare SQL code cannot tell a request the server never got from one it did.
TEST_F(ConexaoPerdida, AStatementLostWithTheServerCarriesTheEngineCodesForEveryReaderOfItsError)
{
    BancoTeste &bd = *banco;
    const PastaDoBanco pasta(bd);
    ComandoBD mantida(bd.banco());
    mantida.setForwardOnly(true);
    ASSERT_TRUE(mantida.prepare(QStringLiteral("SELECT CODIGO FROM LOTES")));
    servidor.derrubar();
    struct Caso
    {
        const char *nome;
        std::function<bool(ComandoBD &)> rodar;
    };
    ComandoBD nova(bd.banco());
    const Caso casos[] = {
        {"a read kept prepared", [](ComandoBD &q) { return q.exec() && q.next(); }},
        {"a statement of its own", [](ComandoBD &q) { return q.exec(QStringLiteral("DELETE FROM LOTES")); }},
    };
    ComandoBD *comandos[] = {&mantida, &nova};
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].nome);
        ComandoBD &q = *comandos[i];
        EXPECT_FALSE(casos[i].rodar(q));
        const QSqlQuery &comoConsulta = q;
        EXPECT_EQ(ClassificarErroBD(q.lastError()), TipoErroBD::ConexaoPerdida);
        EXPECT_EQ(comoConsulta.lastError().nativeErrorCode(), q.lastError().nativeErrorCode());
        EXPECT_TRUE(comoConsulta.lastError().nativeErrorCode().contains(u','))
            << comoConsulta.lastError().nativeErrorCode().toStdString();
    }
}

// A user action whose transaction was lost with the server fails whole: a
// statement it runs after the server came back is not stored on a
// connection opened anew beside it (the rows before it are gone), and the
// next action runs on the new connection.
TEST_F(ConexaoPerdida, AnActionWhoseTransactionWasLostStoresNothingOfItsLaterStatements)
{
    BancoTeste &bd = *banco;
    const PastaDoBanco pasta(bd);
    {
        Transacao t(bd.nomeConexao());
        ASSERT_TRUE(t.ativa());
        ComandoBD primeira(bd.banco());
        ASSERT_TRUE(primeira.exec(QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (1, 'A', 'A')")));
        servidor.derrubar();
        ASSERT_TRUE(servidor.iniciar()) << servidor.erro().toStdString();
        ComandoBD segunda(bd.banco());
        EXPECT_FALSE(segunda.exec(QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (2, 'B', 'B')")));
        EXPECT_EQ(ClassificarErroBD(segunda.lastError()), TipoErroBD::ConexaoPerdida);
        ComandoBD terceira(bd.banco());
        EXPECT_FALSE(terceira.exec(QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (3, 'C', 'C')")));
        EXPECT_FALSE(t.confirmar());
    }
    ComandoBD depois(bd.banco());
    EXPECT_TRUE(depois.exec(QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (4, 'D', 'D')")))
        << depois.lastError().text().toStdString();
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT LIST(CODIGO) FROM LOTES")).toString(), QStringLiteral("D"));
}


// Two test programs start their private servers at the same time: a port
// one found free is taken by the other's server before it binds it. The
// second server must not take the first one's answer for its own (the test
// would then connect with its password to a server that does not know it).
TEST(ServidorPrivado, APortAnotherServerHoldsIsLeftForAFreeOne)
{
    using teste::ServidorFirebird;
    ServidorFirebird primeiro;
    if (!primeiro.iniciado())
        GTEST_SKIP() << primeiro.erro().toStdString();
    const quint16 tomada = primeiro.endereco().section(u'/', 1).toUShort();
    ServidorFirebird segundo(tomada);
    ASSERT_TRUE(segundo.iniciado()) << segundo.erro().toStdString();
    EXPECT_NE(segundo.endereco(), primeiro.endereco());
    segundo.definirAmbiente();
    BancoTeste banco;
    EXPECT_TRUE(banco.ok()) << banco.erro().toStdString();
}
