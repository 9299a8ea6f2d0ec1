/*
 * Tests the staff rules and windows against a database fixture: the delete-refusal function, the
 * list window's delete, search and pick actions, and the edit and password-change windows. Each
 * test creates Gravadores first, builds a TfmFUNCIONARIOS on the shared data module, moves
 * dm.qrFUN to a row with localizar, then calls window actions. Results are read back as message
 * numbers recorded by Gravadores or as values taken straight from the database with valorUnico.
 * Passwords are checked only through EhHashSenha and VerificarSenha against the stored hash, never
 * as plain text.
 */
#include "tests/support/testebanco.h"
#include "core/tests/mensagens_registro.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/modeloconsulta.h"
#include "core/dados/senha.h"
#include "core/janelas/tfmcadfuncionario.h"
#include "core/janelas/tfmfuncionarios.h"
#include "core/janelas/tfmtrocasenha.h"
#include "core/regras/funcionarios.h"
#include "core/base/variaveis.h"
#include "tests/support/janelamodal.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Staff of the fixture: ADMIN (template row), JOSE with a hashed password,
// MARIA inseminator of a covering, PEDRO on an inseminator task card, CAIO on
// both, ANA bound to nothing.
class Funcionarios : public TesteBanco
{
protected:
    // Adds five staff rows to the fixture's ADMIN row, which makes the six rows the tests pass as
    // the list's row count.
    void preparar() override
    {
        Pais = QStringLiteral("br");
        const QSqlDatabase b = bd.banco();
        executarSql(b, "INSERT INTO FUNCIONARIOS (ID_FUNCIONARIO, LOGIN, NOME, SENHA) VALUES (?, ?, ?, ?)",
                    {101, "JOSE", "JOSE DA SILVA", GerarHashSenha("segredo1")});
        // These four get INSEMINADOR 'S' and no LOGIN or SENHA, so only ADMIN and JOSE have a
        // login.
        for (const auto &[id, nome] : {std::pair{102, "MARIA"}, {103, "PEDRO"}, {104, "CAIO"}, {105, "ANA PAULA"}})
            executarSql(b, "INSERT INTO FUNCIONARIOS (ID_FUNCIONARIO, NOME, INSEMINADOR) VALUES (?, ?, 'S')", {id, nome});
        executarSql(b, "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL) VALUES (900, 'VACA1')");
        // Coverings 901 and 902 on animal 900 bind MARIA (102) and CAIO (104).
        for (const auto &[cob, func] : {std::pair{901, 102}, {902, 104}})
            executarSql(b, "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, FG_ID_FUNCIONARIO) VALUES (?, 900, ?)",
                        {cob, func});
        // Task cards 911 and 912 for task 116 point through FG_ID_OPCAO at PEDRO (103) and CAIO
        // (104), tagged T911 and T912.
        for (const auto &[tab, func] : {std::pair{911, 103}, {912, 104}})
            executarSql(b, "INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA, FG_ID_OPCAO) VALUES (?, ?, 116, ?)",
                        {tab, QStringLiteral("T%1").arg(tab), func});
    }

    // Reads SENHA straight from the table, because the list query carries no password column.
    QString senhaDe(int id)
    {
        return valorUnico(bd.banco(), QStringLiteral("SELECT SENHA FROM FUNCIONARIOS WHERE ID_FUNCIONARIO = %1").arg(id))
            .toString();
    }

    // Bound to the fixture's connection, so the windows see the rows that preparar inserted with
    // executarSql.
    TdmBovanta dm{bd.nomeConexao()};
};

} // namespace

// linhas is the number of rows the list shows and recusa the expected message number, 0 meaning
// deletion is allowed. CAIO has both bindings and gets 199, so the task card is checked before the
// covering. ANA gets 60 when she is the only row left, although nothing binds her.
TEST_F(Funcionarios, DeleteRefusalsComeInOrder)
{
    struct Caso
    {
        const char *nome;
        QVariant id;
        int linhas;
        int recusa;
    } casos[] = {
        {"no current row", QVariant(), 6, 62},
        {"the one row a search left", 105, 1, 60},
        {"task card and covering: the card first", 104, 6, 199},
        {"task card", 103, 6, 199},
        {"covering", 102, 6, 214},
        {"bound to nothing", 105, 6, 0},
        {"a user who can log in, with another left", 101, 6, 0},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(RecusaExcluirFuncionario(bd.banco(), c.id, c.linhas), c.recusa) << c.nome;

    // Without JOSE's password only ADMIN can log in: it stays.
    executarSql(bd.banco(), "UPDATE FUNCIONARIOS SET SENHA = NULL WHERE ID_FUNCIONARIO = 101");
    // With JOSE unable to log in, ADMIN is refused with -1, while JOSE himself may go (0).
    EXPECT_EQ(RecusaExcluirFuncionario(bd.banco(), 1, 6), -1);
    EXPECT_EQ(RecusaExcluirFuncionario(bd.banco(), 101, 6), 0);
}

// A bound row is refused with its message and no question. A free row is asked about with message
// 3 and is deleted only on a Yes answer.
TEST_F(Funcionarios, ListWindowRefusesOrDeletesAfterTheQuestion)
{
    teste::Gravadores g;
    auto *lista = new TfmFUNCIONARIOS(&dm);
    ASSERT_TRUE(dm.qrFUN->localizar("ID_FUNCIONARIO", 102));
    lista->excluir();
    EXPECT_EQ(g.mensagens.numeros(), std::vector<unsigned>{214});

    g.mensagens.limpar();
    ASSERT_TRUE(dm.qrFUN->localizar("ID_FUNCIONARIO", 105));
    // respostas queues the answers to the question. After the No, the row is still there, so
    // localizar finds 105 again for the second try.
    g.mensagens.respostas = {RespostaNao};
    lista->excluir();
    ASSERT_TRUE(dm.qrFUN->localizar("ID_FUNCIONARIO", 105));
    g.mensagens.respostas = {RespostaSim};
    lista->excluir();
    EXPECT_EQ(g.mensagens.numeros(), (std::vector<unsigned>{3, 3}));
    EXPECT_FALSE(valorUnico(bd.banco(), "SELECT 1 FROM FUNCIONARIOS WHERE ID_FUNCIONARIO = 105").isValid());

    // A search that leaves one row: that row is refused too.
    g.mensagens.limpar();
    // A "contains MARIA" search leaves one row, so the one-row refusal 60 comes before any binding
    // check.
    lista->pesquisa()->contem->setChecked(true);
    lista->pesquisa()->texto->setText(QStringLiteral("MARIA"));
    lista->buscar();
    lista->excluir();
    EXPECT_EQ(g.mensagens.numeros(), std::vector<unsigned>{60});
    delete lista;
}

TEST_F(Funcionarios, SearchByNameContainsAndEmptyListsAll)
{
    teste::Gravadores g;
    auto *lista = new TfmFUNCIONARIOS(&dm);
    lista->pesquisa()->contem->setChecked(true);
    lista->pesquisa()->texto->setText(QStringLiteral("ANA"));
    lista->buscar();
    // buscarTudo runs before each count, so quantidadeCarregada covers the whole result: one row
    // for ANA, then all six once the search text is empty.
    dm.qrFUN->buscarTudo();
    ASSERT_EQ(dm.qrFUN->quantidadeCarregada(), 1);
    EXPECT_EQ(dm.qrFUN->valor("NOME").toString(), "ANA PAULA");
    lista->pesquisa()->texto->clear();
    lista->buscar();
    dm.qrFUN->buscarTudo();
    EXPECT_EQ(dm.qrFUN->quantidadeCarregada(), 6);
    delete lista;
    // The next opening lists every row.
    EXPECT_FALSE(dm.qrFUN->textoSQL().contains(QStringLiteral("CONTAINING")));
}

// The hash is looked for in the query's columns, the grid's headers, the current row's values and
// every line edit of the edit window.
TEST_F(Funcionarios, NoListGridOrEditWindowHoldsThePassword)
{
    teste::Gravadores g;
    auto *lista = new TfmFUNCIONARIOS(&dm);
    EXPECT_FALSE(dm.qrFUN->temColuna("SENHA"));
    for (int c = 0; c < lista->modelo()->columnCount(); ++c)
        EXPECT_NE(lista->modelo()->headerData(c, Qt::Horizontal).toString(), "Senha");
    const QString hash = senhaDe(101);
    ASSERT_TRUE(EhHashSenha(hash));

    ASSERT_TRUE(dm.qrFUN->localizar("ID_FUNCIONARIO", 101));
    // Every column of JOSE's current row is compared with his stored hash.
    for (int c = 0; c < dm.qrFUN->colunas().size(); ++c)
        EXPECT_NE(dm.qrFUN->valorEm(dm.qrFUN->linhaAtual(), c).toString(), hash);
    ASSERT_TRUE(dm.qrFUN->editar());
    TfmCADFUNCIONARIO *cad = lista->janelaEdicao();
    cad->show();
    // The edits follow the row; the password box alone stays empty.
    EXPECT_EQ(cad->edLOGIN->text(), "JOSE");
    EXPECT_EQ(cad->edNOME->text(), "JOSE DA SILVA");
    EXPECT_EQ(cad->edSENHA->text(), "");
    // For an existing row, the password box is disabled and the password can only be changed
    // through btSENHA.
    EXPECT_FALSE(cad->edSENHA->isEnabled());
    EXPECT_TRUE(cad->btSENHA->isEnabled());
    for (QLineEdit *e : cad->findChildren<QLineEdit *>())
        EXPECT_NE(e->text(), hash) << e->objectName().toStdString();
    cad->cancelar();
    delete lista;
}

TEST_F(Funcionarios, PasswordChangeChecksTheCurrentPasswordAgainstTheHash)
{
    teste::Gravadores g;
    auto *lista = new TfmFUNCIONARIOS(&dm);
    ASSERT_TRUE(dm.qrFUN->localizar("ID_FUNCIONARIO", 101));
    ASSERT_TRUE(dm.qrFUN->editar());
    TfmCADFUNCIONARIO *cad = lista->janelaEdicao();
    cad->show();

    struct Caso
    {
        const char *atual;
        bool aceito;
    } casos[] = {{"errada", false}, {"", false}, {"segredo1", true}};
    for (const Caso &c : casos) {
        g.desktop->textos.clear();
        // The callback runs when the modal change dialog opens. If confirmar refused the entry and
        // the dialog is still visible, reject closes it so that trocarSenha returns.
        const auto espera = teste::AoAbrirJanela<TfmTROCA_SENHA>([&](TfmTROCA_SENHA &aberta) {
            TfmTROCA_SENHA *troca = &aberta;
            troca->edSENHA_ATUAL->setText(QString::fromLatin1(c.atual));
            troca->edSENHA_NOVA->setText(QStringLiteral("nova22"));
            troca->confirmar();
            if (troca->isVisible())
                troca->reject();
        });
        cad->trocarSenha();
        // Only "segredo1" matches the hash. A wrong password and an empty one are both refused
        // with the same desktop text.
        EXPECT_EQ(cad->janelaSenha()->result() == QDialog::Accepted, c.aceito) << c.atual;
        EXPECT_EQ(g.desktop->textos, c.aceito ? QStringList() : QStringList{"Senha atual não confere."}) << c.atual;
        // Nothing is stored before the edit window saves.
        EXPECT_TRUE(VerificarSenha("segredo1", senhaDe(101)));
    }
    // Both boxes of the dialog limit entries to 8 characters.
    EXPECT_EQ(cad->janelaSenha()->edSENHA_ATUAL->maxLength(), 8);
    EXPECT_EQ(cad->janelaSenha()->edSENHA_NOVA->maxLength(), 8);

    // Saving the edit window stores a new hash, so "nova22" verifies and the old password no
    // longer does.
    ASSERT_TRUE(cad->gravar());
    const QString guardada = senhaDe(101);
    EXPECT_TRUE(EhHashSenha(guardada));
    EXPECT_TRUE(VerificarSenha("nova22", guardada));
    EXPECT_FALSE(VerificarSenha("segredo1", guardada));
    delete lista;
}

TEST_F(Funcionarios, NewRowIsStoredInItsCaseWithTheHashOfItsPassword)
{
    teste::Gravadores g;
    auto *lista = new TfmFUNCIONARIOS(&dm);
    ASSERT_TRUE(dm.qrFUN->inserir());
    TfmCADFUNCIONARIO *cad = lista->janelaEdicao();
    cad->show();
    // A new row is the reverse of an edited one: the password is typed straight into edSENHA and
    // btSENHA is disabled.
    EXPECT_TRUE(cad->edSENHA->isEnabled());
    EXPECT_FALSE(cad->btSENHA->isEnabled());
    EXPECT_EQ(cad->edSENHA->maxLength(), 8);

    // Without a name: message 38 naming it, and the row stays in insert state.
    EXPECT_FALSE(cad->gravar());
    ASSERT_EQ(g.mensagens.chamadas.size(), 1u);
    // Message 38 carries the missing field's label in extra.
    EXPECT_EQ(g.mensagens.chamadas[0].numero, 38u);
    EXPECT_TRUE(g.mensagens.chamadas[0].extra.contains(QStringLiteral("Nome")));
    EXPECT_EQ(dm.qrFUN->estado(), Consulta::Inserindo);

    // Pasted text takes the column's case as it arrives.
    cad->edNOME->insert(QStringLiteral("joão de souza"));
    // Inserted text is upper-cased as it arrives, accented letters included.
    EXPECT_EQ(cad->edNOME->text(), QStringLiteral("JOÃO DE SOUZA"));
    cad->edCIDADE->setText(QStringLiteral("Campo Grande"));
    cad->edEMAIL->setText(QStringLiteral("Joao@Fazenda.COM"));
    cad->edLOGIN->setText(QStringLiteral("joao"));
    cad->edSENHA->setText(QStringLiteral("abc12345"));
    cad->mmOBERVACOES->setPlainText(QStringLiteral("Turno da manhã"));
    ASSERT_TRUE(cad->gravar());

    const QVariant id = valorUnico(bd.banco(), "SELECT ID_FUNCIONARIO FROM FUNCIONARIOS WHERE LOGIN = 'JOAO'");
    ASSERT_TRUE(id.isValid());
    const QString onde = QStringLiteral(" FROM FUNCIONARIOS WHERE ID_FUNCIONARIO = %1").arg(id.toInt());
    EXPECT_EQ(valorUnico(bd.banco(), "SELECT NOME" + onde).toString(), QStringLiteral("JOÃO DE SOUZA"));
    EXPECT_EQ(valorUnico(bd.banco(), "SELECT CIDADE" + onde).toString(), "CAMPO GRANDE");
    // Fields differ in case handling: CIDADE is stored upper-case, EMAIL lower-case, and the
    // observations as typed. INSEMINADOR defaults to "N".
    EXPECT_EQ(valorUnico(bd.banco(), "SELECT EMAIL" + onde).toString(), "joao@fazenda.com");
    EXPECT_EQ(valorUnico(bd.banco(), "SELECT INSEMINADOR" + onde).toString(), "N");
    EXPECT_EQ(valorUnico(bd.banco(), "SELECT OBERVACOES" + onde).toString(), QStringLiteral("Turno da manhã"));
    EXPECT_TRUE(VerificarSenha("abc12345", senhaDe(id.toInt())));
    EXPECT_TRUE(EhHashSenha(senhaDe(id.toInt())));

    // A staff member without login or password keeps both null.
    ASSERT_TRUE(dm.qrFUN->inserir());
    // The window is shown again for the second insert, and only the name is filled before saving.
    cad->show();
    cad->edNOME->setText(QStringLiteral("VAQUEIRO"));
    ASSERT_TRUE(cad->gravar());
    EXPECT_TRUE(valorUnico(bd.banco(), "SELECT COUNT(*) FROM FUNCIONARIOS WHERE NOME = 'VAQUEIRO' "
                                       "AND LOGIN IS NULL AND SENHA IS NULL").toInt() == 1);
    delete lista;
}

TEST_F(Funcionarios, SelectOnlyInPickerMode)
{
    teste::Gravadores g;
    auto *lista = new TfmFUNCIONARIOS(&dm);
    lista->show();
    EXPECT_FALSE(lista->btSEL->isVisible());
    // RetornoDialogo is reset to 0, so an unchanged value proves selecionar did nothing outside
    // picker mode.
    RetornoDialogo = 0;
    ASSERT_TRUE(dm.qrFUN->localizar("ID_FUNCIONARIO", 102));
    lista->selecionar();
    EXPECT_EQ(RetornoDialogo, 0);
    lista->hide();
    // Tag 1 turns on picker mode, which takes effect at the next showing, so the window is hidden
    // and shown again.
    lista->setProperty("Tag", 1);
    lista->show();
    EXPECT_TRUE(lista->btSEL->isVisible());
    // Each showing puts the cursor in the search box.
    EXPECT_EQ(lista->focusWidget(), lista->pesquisa()->texto);
    lista->selecionar();
    // In picker mode, selecionar returns the current row's ID_FUNCIONARIO in RetornoDialogo and
    // accepts the dialog.
    EXPECT_EQ(RetornoDialogo, 102);
    EXPECT_EQ(lista->result(), QDialog::Accepted);
    delete lista;
}
