// Applying a reader download block on a small farm database: the rows each
// kind of task writes, one transaction per block, and a second apply adding
// nothing.
#include "chute/aplicacaobloco.h"
#include "chute/servicoleituras.h"
#include "chute/processadorleitor.h"
#include "chute/blocosleitor.h"
#include "chute/tarefas.h"

#include "chute/tests/baixanobanco.h"

#include "core/base/variaveis.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// The fixed "now" handed to every apply through opcoes.agora: a new animal's DATA_ENTRADA is its
// date (2026-06-15), and a dd/MM reading later in the year than 15/06 is put in the year before,
// as DataFuturaVoltaUmAno checks.
const QDateTime agora(QDate(2026, 6, 15), QTime(12, 0));

// Builds on BaixaNoBanco for the database, the card helpers (cartao, carregarCartoes, cartoes) and
// the query helpers (valor, contar, contagensDe) used below; each test gets a fresh fixture, so a
// card or option set in one test does not reach the next.
class AplicacaoBloco : public BaixaNoBanco
{
protected:
    // Order matters here: every card must be written before carregarCartoes reads the table, and
    // the bull must be in ANIMAIS before the covering card that points at him.
    void SetUp() override
    {
        BaixaNoBanco::SetUp();
        // A fatal failure in the base setup leaves no database, so the cards are not written.
        if (HasFatalFailure())
            return;
        // The farm's cards: lot 7, location 3, weighings, vaccine 21 of
        // laboratory 4, death cause 2, exit to establishment 9, entry from
        // 8, a measure, milk, a covering by bull "TOURO1", diagnoses, birth,
        // abortion, sex female, sire, castration and the end card.
        cartao("C_LOTE", tarefa::Lote, 7, "Lote 7");
        cartao("C_LOCAL", tarefa::Local, 3, "Pasto 3");
        cartao("C_PESO", tarefa::PesagemManual, 0, "");
        cartao("EVE_PESA_ELETRO", tarefa::PesagemEletronica, 0, "");
        // Besides the vaccine event 21, this card carries laboratory 4, series "L123" and cost
        // 2.5, which SanitarioMedidaLeiteMorteESaida reads back from DADOS_SANITARIOS.
        cartao("C_VACINA", tarefa::Vacina, 21, "Aftosa", 4, "L123", 2.5);
        cartao("C_MORTE", tarefa::Morte, 2, "Raio");
        cartao("C_SAIDA", tarefa::SaidaFazenda, 9, "Vizinho");
        cartao("C_ENTRADA", tarefa::EntradaFazenda, 8, "Origem");
        cartao("C_MEDIDA", tarefa::Medida, 5, "Perímetro");
        cartao("C_LEITE", tarefa::ProducaoLeite, 0, "");
        cartao("C_DIAG_DIAS", tarefa::Diagnostico, 5, "Dias");
        cartao("C_DIAG_VAZIA", tarefa::Diagnostico, 3, "Vazia");
        cartao("C_PARTO", tarefa::Parto, 1, "Normal");
        cartao("C_ABORTO", tarefa::Aborto, 0, "");
        cartao("C_FEMEA", tarefa::Sexo, 2, "Fêmea");
        cartao("C_PAI", tarefa::Pai, 0, "");
        cartao("C_CASTRA", tarefa::Castracao, 0, "");
        cartao("C_FIM", tarefa::FimBloco, 0, "");
        // Animal 500 is both the bull of C_COBRE (its value is this ID_ANIMAL) and a readable tag,
        // TOURO0000000001, in lot-less location 3 of farm 1; DefeitosDoBloco's cleanup keeps it
        // between cases.
        executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, "
                                               "FG_ID_LOCAL, FG_ID_FAZENDA) VALUES (500, 'TOURO0000000001', 'TOURO1', 'M', "
                                               "1, 3, 1)"));
        cartao("C_COBRE", tarefa::Cobertura, 500, "TOURO1");
        // Loaded once, after the last card; a test that adds cards later must load the table
        // again, as DefeitosDoBloco does.
        carregarCartoes();
        opcoes.idFazenda = 1;
        opcoes.agora = agora;
    }

    // Runs the whole path a download takes: the lines as the reader writes them, scanned into one
    // block against the loaded cards, then applied in the database with this test's options. The
    // description becomes the session's DESCRICAO.
    ResultadoAplicacao aplicar(const QStringList &linhas, const QString &descricao = QStringLiteral("DADOS - 1"))
    {
        return AplicarBlocoLeitor(bd.banco(), VarrerBloco(ComoOLeitorGrava(linhas), cartoes), cartoes, descricao, opcoes);
    }

    // Counts of every table a block writes.
    QList<int> contagens()
    {
        // The same table order on every call, so two snapshots compare element by element; equal
        // lists before and after an apply mean it wrote no row to any of these tables.
        return contagensDe({"SESSOES_TRABALHO", "ANIMAIS", "PESAGENS", "MOVIMENTACOES", "MOVIMENTACOES_EXTERNAS",
                            "DADOS_SANITARIOS", "DADOS_MEDIDAS", "PRODUCAO_LEITE", "COBERTURAS", "DIAGNOSTICOS",
                            "PARTOS"});
    }

    // Filled in SetUp with farm 1 and the fixed time; tests change it (liberarNumero) before
    // calling aplicar.
    OpcoesAplicacao opcoes;
};

// A is never inserted by the setup, so reading it creates a new animal; B is inserted by the tests
// that need an existing cow under it.
const QString A = QStringLiteral("982000000000001");
const QString B = QStringLiteral("982000000000002");

// One reader record "date;time;tag;value"; with no value the line ends in ";", for example
// l("01/06", "08:00", "C_LOTE") gives "01/06;08:00;C_LOTE;".
QString l(const char *data, const char *hora, const QString &tag, const QString &valor = QString())
{
    return QStringLiteral("%1;%2;%3;%4").arg(QLatin1String(data), QLatin1String(hora), tag, valor);
}

// A card read before the block's first animal applies to all its animals; here it moves both A
// (new) and the bull, while A's own cards set sex, weight and castration.
TEST_F(AplicacaoBloco, NovoAnimalAtributosPesagensEMovimentos)
{
    const ResultadoAplicacao r = aplicar({
        l("01/06", "08:00", QStringLiteral("C_LOTE")),    // global: every animal of the block
        l("01/06", "08:01", A),
        l("01/06", "08:02", QStringLiteral("C_FEMEA")),
        l("01/06", "08:03", QStringLiteral("C_PESO"), QStringLiteral("300.5")),
        l("01/06", "08:04", QStringLiteral("C_CASTRA")),
        l("01/06", "09:05", A),
        l("01/06", "09:06", QStringLiteral("EVE_PESA_ELETRO"), QStringLiteral("310,0")),   // later, same day
        l("01/06", "08:10", QStringLiteral("TOURO0000000001")),
        l("01/06", "08:11", QStringLiteral("C_LOCAL")),   // its own location: no movement
        l("01/06", "08:12", QStringLiteral("C_FIM")),
    });
    // Streaming erro and recusa shows why an apply was not applied when the assertion fails.
    ASSERT_EQ(r.situacao, ResultadoAplicacao::Aplicado) << r.erro.toStdString() << r.recusa.toStdString();
    EXPECT_TRUE(r.avisos.isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCRICAO FROM SESSOES_TRABALHO WHERE ID_SESSAO = %1").arg(r.sessao)).toString(),
              QStringLiteral("DADOS - 1"));

    QSqlQuery q(bd.banco());
    // A was unknown, so this row is the one the apply created.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID_ANIMAL, NOME, FG_ID_CATEGORIA, FG_ID_FAZENDA, SEXO, CASTRADO, FG_ID_LOTE, "
                                      "DATA_ENTRADA FROM ANIMAIS WHERE COD_ANIMAL = '%1'").arg(A)) && q.next());
    const int id = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toString(), A);   // the name from characters 1 to 15 of the tag
    // 18 is the category a new animal receives; it reappears on its weighing below and as the
    // category before death in the next tests.
    EXPECT_EQ(q.value(2).toInt(), 18);
    EXPECT_EQ(q.value(3).toInt(), 1);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("F"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(6).toInt(), 7);
    // The entry date is the apply's "now", not the reading's 01/06.
    EXPECT_EQ(q.value(7).toDate(), agora.date());

    // One weighing for the day, the later reading, in the block's session.
    ASSERT_EQ(contar(QStringLiteral("PESAGENS"), QStringLiteral("FG_ID_ANIMAL = %1").arg(id)), 1);
    // Two readings of A on 01/06, 300.5 at 08:03 by hand and "310,0" at 09:06 from the scale; only
    // the later survives, the comma read as a decimal point, typed 'E' and with its own hour.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT PESO, TIPO_LANCAMENTO, HORA, FG_ID_SESSAO, DATA, FG_ID_SITUACAO_PESAGEM, "
                                      "FG_ID_CATEGORIA FROM PESAGENS WHERE FG_ID_ANIMAL = %1").arg(id)) && q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 310.0);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("E"));
    EXPECT_EQ(q.value(2).toTime(), QTime(9, 6));
    EXPECT_EQ(q.value(3).toInt(), r.sessao);
    EXPECT_EQ(q.value(4).toDate(), QDate(2026, 6, 1));
    // The weighing keeps the animal's category at the time, 18.
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toInt(), 18);

    // The global lot card moved both animals; the location card nothing.
    EXPECT_EQ(contar(QStringLiteral("MOVIMENTACOES"), QStringLiteral("TIPO = '5' AND FG_ID_LOTE_ATUAL = 7")), 2);
    EXPECT_EQ(contar(QStringLiteral("MOVIMENTACOES"), QStringLiteral("TIPO = '4'")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT FG_ID_LOTE FROM ANIMAIS WHERE ID_ANIMAL = 500")).toInt(), 7);
}

// Reproduction cards on an existing cow (B, id 600 in lot 4) and on a new heifer (A) covered by
// the bull.
TEST_F(AplicacaoBloco, ReproducaoDiagnosticoPorDiasPartoEAborto)
{
    // Lot 4 is read back on the estimated covering; category 2 marks her as an existing female.
    executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, "
                                           "FG_ID_LOTE) VALUES (600, '%1', 'VACA', 'F', 2, 4)").arg(B));
    // Dates span 15/05 to 14/06, all before agora's 15/06, so every one stays in 2026.
    const ResultadoAplicacao r = aplicar({
        l("15/05", "08:00", B),
        l("15/05", "08:01", QStringLiteral("C_DIAG_DIAS"), QStringLiteral("60")),
        l("20/05", "08:00", A),   // a new heifer: covering by the bull, then an abortion
        l("20/05", "08:01", QStringLiteral("C_COBRE")),
        l("10/06", "08:02", QStringLiteral("C_ABORTO")),
        l("14/06", "09:00", B),
        l("14/06", "09:01", QStringLiteral("C_PARTO")),
    });
    ASSERT_EQ(r.situacao, ResultadoAplicacao::Aplicado) << r.erro.toStdString() << r.recusa.toStdString();
    // The diagnosis of 60 days on 15/05 estimated its covering on 16/03.
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_COBERTURA FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = 600")).toDate(),
              QDate(2026, 3, 16));
    // The covering the diagnosis estimates is typed '2' and takes the cow's lot, 4.
    EXPECT_EQ(valor(QStringLiteral("SELECT TIPO FROM COBERTURAS WHERE FG_ID_ANIMAL = 600")).toString(), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT FG_ID_LOTE FROM COBERTURAS WHERE FG_ID_ANIMAL = 600")).toInt(), 4);
    // The birth found the pregnant covering and calved it.
    EXPECT_EQ(valor(QStringLiteral("SELECT CONTROLE FROM COBERTURAS WHERE FG_ID_ANIMAL = 600")).toString(), QStringLiteral("3"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_COBERTURA FROM PARTOS WHERE FG_ID_ANIMAL = 600")).toDate(),
              QDate(2026, 3, 16));
    EXPECT_EQ(valor(QStringLiteral("SELECT NROPARTO FROM PARTOS WHERE FG_ID_ANIMAL = 600")).toInt(), 1);

    // A was created by this block, so her id is looked up by the tag.
    const int a = valor(QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = '%1'").arg(A)).toInt();
    QSqlQuery q(bd.banco());
    // Only one covering for A: the abortion closes the bull's covering instead of adding a row.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT TIPO, FG_ID_TOURO, NROCOBERTURA, CONTROLE, FG_ID_SESSAO FROM COBERTURAS "
                                      "WHERE FG_ID_ANIMAL = %1").arg(a)) && q.next());
    // TIPO '0' for a covering read from a bull's card, against '2' for an estimated one.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("0"));
    EXPECT_EQ(q.value(1).toInt(), 500);
    EXPECT_EQ(q.value(2).toInt(), 1);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("4"));   // aborted
    EXPECT_EQ(q.value(4).toInt(), r.sessao);
    EXPECT_FALSE(q.next());
    // The abortion is also written to PARTOS, with birth type 8.
    EXPECT_EQ(valor(QStringLiteral("SELECT FG_ID_TIPO_PARTO FROM PARTOS WHERE FG_ID_ANIMAL = %1").arg(a)).toInt(), 8);
}

// Health, measure, milk, an unknown sire, a death and a sale in one block; liberarNumero frees the
// numbers of the dead and the gone.
TEST_F(AplicacaoBloco, SanitarioMedidaLeiteMorteESaida)
{
    // Without this, the COD_ANIMAL checks of the dead and sold animals below would not see the
    // "(A)" form.
    opcoes.liberarNumero = true;
    executarSql(bd.banco(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA) "
                                           "VALUES (700, '%1', 'B', 'F', 2)").arg(B));
    // A dies at 07:05 after her other cards; B leaves at 07:11.
    const ResultadoAplicacao r = aplicar({
        l("02/06", "07:00", A),
        l("02/06", "07:01", QStringLiteral("C_VACINA")),
        l("02/06", "07:02", QStringLiteral("C_MEDIDA"), QStringLiteral("150")),
        l("02/06", "07:03", QStringLiteral("C_LEITE"), QStringLiteral("12,5")),
        l("02/06", "07:04", QStringLiteral("C_PAI"), QStringLiteral("NINGUEM")),
        l("02/06", "07:05", QStringLiteral("C_MORTE")),
        l("02/06", "07:10", B),
        l("02/06", "07:11", QStringLiteral("C_SAIDA")),
    });
    ASSERT_EQ(r.situacao, ResultadoAplicacao::Aplicado) << r.erro.toStdString() << r.recusa.toStdString();
    // The unknown sire "NINGUEM" is the only notice and does not stop the apply.
    ASSERT_EQ(r.avisos.size(), 1);
    EXPECT_TRUE(r.avisos.first().contains(QStringLiteral("NINGUEM")));

    const int a = valor(QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE NOME = '%1'").arg(A)).toInt();
    QSqlQuery q(bd.banco());
    // TIPO '2' picks the vaccine row out of A's two DADOS_SANITARIOS rows; the death is the TIPO
    // '0' row read later.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT TIPO, VACINA, FG_ID_EVENTO, FG_ID_LABORATORIO, SERIE, CUSTO, FG_ID_SESSAO "
                                      "FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = %1 AND TIPO = '2'").arg(a)) && q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(2).toInt(), 21);
    EXPECT_EQ(q.value(3).toInt(), 4);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("L123"));
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 2.5);
    EXPECT_EQ(q.value(6).toInt(), r.sessao);
    EXPECT_EQ(valor(QStringLiteral("SELECT RESPOSTA FROM DADOS_MEDIDAS WHERE FG_ID_ANIMAL = %1").arg(a)).toString(),
              QStringLiteral("150"));
    // "12,5" is read with its comma as 12.5.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT PRODUCAO FROM PRODUCAO_LEITE WHERE FG_ANIMAL = %1").arg(a)).toDouble(), 12.5);

    // Death: the record, the category movement to 5 and the number freed.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT FG_ID_CAUSA_MORTIS, ID_CATEGORIA_ANTERIOR FROM DADOS_SANITARIOS "
                                      "WHERE FG_ID_ANIMAL = %1 AND TIPO = '0'").arg(a)) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    // ID_CATEGORIA_ANTERIOR keeps the category before death: 18, the new animal's.
    EXPECT_EQ(q.value(1).toInt(), 18);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COD_ANIMAL, FG_ID_CATEGORIA, FG_ID_CAUSA_MORTE FROM ANIMAIS "
                                      "WHERE ID_ANIMAL = %1").arg(a)) && q.next());
    // The freed number is "(A)" before the tag without its first three characters: for
    // 982000000000001, mid(3) gives 000000000001 and COD_ANIMAL becomes (A)000000000001.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("(A)") + A.mid(3));
    EXPECT_EQ(q.value(1).toInt(), 5);
    EXPECT_EQ(q.value(2).toInt(), 2);

    // Exit: the external movement, sold, the destination as its farm.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT TIPO, FG_ID_ORIGEM, FG_ID_DESTINO, FG_ID_SESSAO FROM MOVIMENTACOES_EXTERNAS "
                                      "WHERE FG_ID_ANIMAL = 700")) && q.next());
    // An exit is TIPO 'S' from the farm of the options (1) to the card's establishment (9).
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 9);
    EXPECT_EQ(q.value(3).toInt(), r.sessao);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT FG_ID_CATEGORIA, FG_ID_FAZENDA, DATA_SAIDA, COD_ANIMAL FROM ANIMAIS "
                                      "WHERE ID_ANIMAL = 700")) && q.next());
    // The sold cow takes category 14 and the destination as her farm, from the exit date 02/06;
    // her number is freed as the dead one's is.
    EXPECT_EQ(q.value(0).toInt(), 14);
    EXPECT_EQ(q.value(1).toInt(), 9);
    EXPECT_EQ(q.value(2).toDate(), QDate(2026, 6, 2));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("(A)") + B.mid(3));
}

// The same block applied twice: the second apply finds every row already there.
TEST_F(AplicacaoBloco, DuasVezesNaoAcrescentaNada)
{
    const QStringList bloco{
        l("01/06", "08:00", A),
        l("01/06", "08:01", QStringLiteral("C_LOTE")),
        l("01/06", "08:02", QStringLiteral("C_PESO"), QStringLiteral("250")),
        l("01/06", "08:03", QStringLiteral("C_VACINA")),
        l("01/06", "08:04", QStringLiteral("C_COBRE")),
        l("01/06", "08:05", QStringLiteral("C_MEDIDA"), QStringLiteral("3")),
        l("01/06", "08:06", QStringLiteral("C_ENTRADA")),
        l("01/06", "08:07", QStringLiteral("C_LEITE"), QStringLiteral("9")),
    };
    ASSERT_EQ(aplicar(bloco).situacao, ResultadoAplicacao::Aplicado);
    const QList<int> depois = contagens();
    // A new description does not make the block new: the result is NadaNovo and not even a session
    // row is added, since SESSOES_TRABALHO is among the counted tables.
    const ResultadoAplicacao r = aplicar(bloco, QStringLiteral("DADOS - 1 de novo"));
    EXPECT_EQ(r.situacao, ResultadoAplicacao::NadaNovo) << r.erro.toStdString();
    EXPECT_EQ(contagens(), depois);
}

// A database trigger makes every insert into PRODUCAO_LEITE fail, so the milk card, the block's
// last line, fails after the lines before it have been written.
TEST_F(AplicacaoBloco, FalhaNoUltimoCartaoNaoGravaNadaDoBloco)
{
    executarSql(bd.banco(), QStringLiteral("CREATE EXCEPTION E_TESTE_LEITE 'falha de teste'"));
    executarSql(bd.banco(), QStringLiteral("CREATE TRIGGER T_TESTE_LEITE FOR PRODUCAO_LEITE BEFORE INSERT AS "
                                           "BEGIN EXCEPTION E_TESTE_LEITE; END"));
    const QList<int> antes = contagens();
    const ResultadoAplicacao r = aplicar({
        l("01/06", "08:00", A),
        l("01/06", "08:01", QStringLiteral("C_LOTE")),
        l("01/06", "08:02", QStringLiteral("C_PESO"), QStringLiteral("250")),
        l("01/06", "08:03", B),
        l("01/06", "08:04", QStringLiteral("C_LEITE"), QStringLiteral("9")),
    });
    // The whole block runs in one transaction: the new animal, lot move and weighing before the
    // milk are all rolled back.
    EXPECT_EQ(r.situacao, ResultadoAplicacao::Erro);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("falha de teste"))) << r.erro.toStdString();
    // linha is the block's 1-based line of the failing card: the milk is the fifth.
    EXPECT_EQ(r.linha, 5);
    EXPECT_EQ(contagens(), antes);
}

// Each refusal is checked before anything is written: no case leaves a row, the counts matching
// the snapshot taken before the loop.
TEST_F(AplicacaoBloco, RecusasNaoGravamNada)
{
    const QList<int> antes = contagens();
    struct Caso
    {
        const char *nome;
        QStringList linhas;
        QString descricao;
        int linha;
    };
    const Caso casos[] = {
        {"nome_em_branco", {l("01/06", "08:00", A)}, QStringLiteral("  "), -1},
        {"peso_invalido", {l("01/06", "08:00", A), l("01/06", "08:01", QStringLiteral("C_PESO"), QStringLiteral("abc"))},
         QStringLiteral("S"), 2},
        {"hora_invalida", {l("01/06", "08:00", A), l("01/06", "25:01", QStringLiteral("C_LOTE"))}, QStringLiteral("S"), 2},
        {"data_invalida", {l("31/02", "08:00", A)}, QStringLiteral("S"), 1},
    };
    for (const Caso &c : casos) {
        const ResultadoAplicacao r = aplicar(c.linhas, c.descricao);
        EXPECT_EQ(r.situacao, ResultadoAplicacao::Recusado) << c.nome;
        // Every refusal carries a message number besides its line.
        EXPECT_NE(r.mensagem, 0u) << c.nome;
        EXPECT_EQ(r.linha, c.linha) << c.nome;
    }
    EXPECT_EQ(contagens(), antes);
}

// The block's mended faults, one case each: the rows before, the block, what
// the apply says and the rows after. Every case is applied twice: the second
// apply changes no table.
using CasoBloco = CasoDefeito<ResultadoAplicacao::Situacao>;

// Each case starts from the cleaned tables plus its own rows, applies its block twice and compares
// the named queries with their expected rows.
TEST_F(AplicacaoBloco, DefeitosDoBloco)
{
    // The diagnosis options and the farm-move tasks by their seeded captions.
    const auto opcao = [this](const char *legenda) {
        return valor(QStringLiteral("SELECT ID_OPCOES FROM OPCOES WHERE FG_ID_TAREFA = 104 AND DESCRICAO = '%1'")
                         .arg(QLatin1String(legenda))).toInt();
    };
    // The sale and purchase tasks have no constant used here, so their ids come from TAREFAS by
    // description.
    const auto tarefaDe = [this](const char *legenda) {
        return valor(QStringLiteral("SELECT ID_TAREFA FROM TAREFAS WHERE DESCRICAO = '%1'").arg(QLatin1String(legenda))).toInt();
    };
    cartao("C_PRENHE", tarefa::Diagnostico, opcao("Prenhe"), "Prenhe");
    cartao("C_VAZIA", tarefa::Diagnostico, opcao("Vazia"), "Vazia");
    cartao("C_VENDA", tarefaDe("Venda"), 9, "VIZ");
    cartao("C_COMPRA", tarefaDe("Compra"), 8, "ORI");
    cartao("C_NOME", tarefa::NomeManejo, 0, "");
    cartao("C_REMARCA", tarefa::Remarcacao, 0, "");
    cartao("C_CATEG", tarefa::Categoria, 3, "Categoria 3");
    // SetUp already loaded the cards, so the table is reloaded to include the seven added here.
    cartoes = *TabelaCartoes::Carregar(bd.banco());

    // Most cases start from cow 600 under tag B on farm 1; it is inserted again after each
    // cleanup.
    const QString vaca = QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, "
                                        "FG_ID_FAZENDA) VALUES (600, '%1', 'VACA', 'F', 2, 1)").arg(B);
    // 33 characters are more than the reader's field holds; the case expects that line refused by
    // number while the weighing before it is kept.
    const QString nomeLongo(33, QLatin1Char('7'));
    // The case with this tag is the only one that sets liberar, so its death frees the number to
    // (A)000000000010.
    const QString morta = QStringLiteral("999000000000010");
    // In prenhe_depois_do_aborto a Prenhe card on 01/06 estimates a covering 30 days back, on
    // 2026-05-02, numbered 2 after the aborted first; in venda_sai_e_compra_entra the sale writes
    // S from farm 1 to 9 and the purchase E from 8 to farm 1.
    const CasoBloco casos[] = {
        {"cobertura_recusada_nao_fecha_a_prenhe",
         {vaca,
          "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, NROCOBERTURA, CONTROLE, PRENHA) "
          "VALUES (1, 600, '2025-01-01', '2', 1, '3', '0')",
          "INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, NROPARTO, DATA_COBERTURA, FG_ID_TIPO_PARTO) "
          "VALUES (1, 600, '2025-10-01', 1, '2025-01-01', 6)",
          "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, NROCOBERTURA, CONTROLE, PRENHA) "
          "VALUES (2, 600, '2026-01-10', '2', 2, '2', '1')"},
         // 2025-09-01, before the birth; the weighing is written
         {l("01/09", "08:00", B), l("01/09", "08:01", QStringLiteral("C_COBRE")),
          l("01/09", "08:02", QStringLiteral("C_PESO"), QStringLiteral("300"))},
         ResultadoAplicacao::Aplicado, QStringLiteral("Data da cobertura"),
         {{"SELECT ID_COBERTURA, CONTROLE, PRENHA FROM COBERTURAS WHERE FG_ID_ANIMAL = 600 ORDER BY 1",
           {"1|3|0", "2|2|1"}}}},
        {"parto_recusado_nao_estima_cobertura",
         {vaca, "INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, PRENHA) VALUES (1, 600, '2026-06-10', 'S')"},
         {l("01/06", "08:00", B), l("01/06", "08:01", QStringLiteral("C_PARTO")),
          l("01/06", "08:02", QStringLiteral("C_PESO"), QStringLiteral("300"))},
         ResultadoAplicacao::Aplicado, QStringLiteral("ultimo diagn"),
         {{"SELECT COUNT(*) FROM COBERTURAS", {"0"}}, {"SELECT COUNT(*) FROM PARTOS", {"0"}}}},
        {"prenhe_depois_do_aborto_estima_nova_cobertura",
         {vaca,
          "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, NROCOBERTURA, CONTROLE, PRENHA) "
          "VALUES (1, 600, '2026-01-01', '2', 1, '4', '0')",
          "INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, NROPARTO, DATA_COBERTURA, FG_ID_TIPO_PARTO) "
          "VALUES (1, 600, '2026-04-01', 1, '2026-01-01', 8)"},
         {l("01/06", "08:00", B), l("01/06", "08:01", QStringLiteral("C_PRENHE"))},
         ResultadoAplicacao::Aplicado, QString(),
         {{"SELECT DATA, TIPO, NROCOBERTURA, CONTROLE, PRENHA FROM COBERTURAS WHERE FG_ID_ANIMAL = 600 ORDER BY DATA",
           {"2026-01-01|2|1|4|0", "2026-05-02|2|2|2|1"}},
          {"SELECT PRENHA, DATA_COBERTURA FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = 600", {"S|2026-05-02"}}}},
        {"cartao_vazia_registra_vazia",
         {vaca, "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, NROCOBERTURA, CONTROLE) "
                "VALUES (1, 600, '2026-04-01', '2', 1, '0')"},
         {l("01/06", "08:00", B), l("01/06", "08:01", QStringLiteral("C_VAZIA"))},
         ResultadoAplicacao::Aplicado, QString(),
         {{"SELECT CONTROLE, PRENHA FROM COBERTURAS WHERE FG_ID_ANIMAL = 600", {"1|0"}},
          {"SELECT PRENHA FROM DIAGNOSTICOS WHERE FG_ID_ANIMAL = 600", {"N"}}}},
        {"venda_sai_e_compra_entra",
         {vaca},
         {l("02/06", "08:00", B), l("02/06", "08:01", QStringLiteral("C_VENDA")), l("02/06", "08:02", A),
          l("02/06", "08:03", QStringLiteral("C_COMPRA"))},
         ResultadoAplicacao::Aplicado, QString(),
         {{"SELECT TIPO, FG_ID_ORIGEM, FG_ID_DESTINO FROM MOVIMENTACOES_EXTERNAS ORDER BY TIPO", {"E|8|1", "S|1|9"}},
          {"SELECT FG_ID_CATEGORIA, FG_ID_FAZENDA FROM ANIMAIS WHERE ID_ANIMAL = 600", {"14|9"}}}},
        {"aviso_sozinho_no_bloco",
         {vaca},
         {l("02/06", "08:00", B), l("02/06", "08:01", QStringLiteral("C_PAI"), QStringLiteral("NINGUEM"))},
         ResultadoAplicacao::NadaNovo, QStringLiteral("NINGUEM"),
         {{"SELECT FG_ID_PAI FROM ANIMAIS WHERE ID_ANIMAL = 600", {"-"}}}},
        {"valor_mais_longo_que_o_do_leitor_recusado_pela_linha",
         {vaca},
         {l("02/06", "08:00", B), l("02/06", "08:01", QStringLiteral("C_PESO"), QStringLiteral("300")),
          l("02/06", "08:02", QStringLiteral("C_NOME"), nomeLongo)},
         ResultadoAplicacao::Aplicado, TextoLinhaIncompleta(3, l("02/06", "08:02", QStringLiteral("C_NOME"), nomeLongo)),
         {{"SELECT NOME FROM ANIMAIS WHERE ID_ANIMAL = 600", {"VACA"}}, {"SELECT COUNT(*) FROM PESAGENS", {"1"}}}},
        {"numero_liberado_nao_volta_como_animal_novo",
         {QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_FAZENDA) "
                         "VALUES (610, '%1', '%1', 'J', 'F', 2, 1)").arg(morta)},
         {l("03/06", "08:00", morta), l("03/06", "08:01", QStringLiteral("C_VACINA")),
          l("03/06", "08:02", QStringLiteral("C_MORTE"))},
         ResultadoAplicacao::Aplicado, QString(),
         {{"SELECT ID_ANIMAL, COD_ANIMAL, FG_ID_CATEGORIA FROM ANIMAIS WHERE NOME = 'J' OR COD_ANIMAL LIKE '%000000000010'",
           {"610|(A)000000000010|5"}},
          {"SELECT COUNT(*) FROM DADOS_SANITARIOS WHERE FG_ID_ANIMAL = 610", {"2"}}},
         true},
        // Cow 999000000000010 died at 08:00 and her number was freed; that
        // afternoon calf 982000000000010, whose number ends alike, is read
        // with its weighing: a new calf, and nothing on the dead cow. The
        // same with a number freed in the older form (the tag not keeping
        // the whole number): a reading after she died is not hers.
        {"numero_liberado_nao_pega_o_bezerro",
         {QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_FAZENDA) "
                         "VALUES (610, '(A)000000000010', '(A)999000000000010', 'J', 'F', 5, 1)"),
          QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, DATA, HORA, TIPO) "
                         "VALUES (1, 610, '2026-06-03', '08:00', '0')")},
         {l("03/06", "07:30", QStringLiteral("982000000000010")), l("03/06", "07:31", QStringLiteral("C_PESO"), QStringLiteral("95"))},
         ResultadoAplicacao::Aplicado, QString(),
         {{"SELECT A.COD_ANIMAL, A.FG_ID_CATEGORIA, P.PESO FROM PESAGENS P JOIN ANIMAIS A ON A.ID_ANIMAL = P.FG_ID_ANIMAL",
           {"982000000000010|18|95"}}}},
        {"numero_liberado_na_forma_antiga_nao_recebe_leitura_depois_da_morte",
         {QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_FAZENDA) "
                         "VALUES (610, '(A)000000000010', '(A)000000000010', 'J', 'F', 5, 1)"),
          QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, DATA, HORA, TIPO) "
                         "VALUES (1, 610, '2026-06-03', '08:00', '0')")},
         {l("03/06", "15:00", QStringLiteral("982000000000010")), l("03/06", "15:01", QStringLiteral("C_PESO"), QStringLiteral("95"))},
         ResultadoAplicacao::Aplicado, QString(),
         {{"SELECT A.COD_ANIMAL, A.FG_ID_CATEGORIA, P.PESO FROM PESAGENS P JOIN ANIMAIS A ON A.ID_ANIMAL = P.FG_ID_ANIMAL",
           {"982000000000010|18|95"}}}},
        // A category card read before the death or the sale: she stays
        // dead (or gone) when the block is applied again.
        {"categoria_antes_da_morte",
         {vaca},
         {l("04/06", "08:00", B), l("04/06", "08:01", QStringLiteral("C_CATEG")), l("04/06", "08:02", QStringLiteral("C_MORTE"))},
         ResultadoAplicacao::Aplicado, QString(),
         {{"SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = 600", {"5"}},
          {"SELECT COUNT(*) FROM SESSOES_TRABALHO", {"1"}}}},
        {"categoria_antes_da_venda",
         {vaca},
         {l("04/06", "08:00", B), l("04/06", "08:01", QStringLiteral("C_CATEG")), l("04/06", "08:02", QStringLiteral("C_VENDA"))},
         ResultadoAplicacao::Aplicado, QString(),
         {{"SELECT FG_ID_CATEGORIA, FG_ID_FAZENDA FROM ANIMAIS WHERE ID_ANIMAL = 600", {"14|9"}},
          {"SELECT COUNT(*) FROM SESSOES_TRABALHO", {"1"}}}},
        // A card read after the death the block wrote is refused as read
        // after the cow left the herd, naming its line.
        {"categoria_depois_da_morte_e_aviso",
         {vaca},
         {l("04/06", "08:00", B), l("04/06", "08:01", QStringLiteral("C_MORTE")), l("04/06", "08:02", QStringLiteral("C_CATEG"))},
         ResultadoAplicacao::Aplicado,
         TextoLeituraForaDoRebanho(3, B, QDateTime(*DataDoRegistro(QStringLiteral("04/06"), QDate::currentDate(), nullptr),
                                                   QTime(8, 2)),
                                   QDateTime(*DataDoRegistro(QStringLiteral("04/06"), QDate::currentDate(), nullptr),
                                             QTime(8, 1))),
         {{"SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = 600", {"5"}}}},
        {"duas_ordenhas_do_dia_com_hora",
         {vaca},
         {l("05/06", "06:00", B), l("05/06", "06:01", QStringLiteral("C_LEITE"), QStringLiteral("12")),
          l("05/06", "16:00", B), l("05/06", "16:01", QStringLiteral("C_LEITE"), QStringLiteral("12"))},
         ResultadoAplicacao::Aplicado, QString(),
         {{"SELECT DATA, EXTRACT(HOUR FROM HORA), EXTRACT(MINUTE FROM HORA), PRODUCAO FROM PRODUCAO_LEITE ORDER BY HORA",
           {"2026-06-05|6|1|12", "2026-06-05|16|1|12"}}}},
        {"linha_cortada_recusada_pela_linha",
         {vaca},
         {l("05/06", "08:00", B), l("05/06", "08:01", QStringLiteral("C_PESO"), QStringLiteral("300")),
          QStringLiteral("05/06;08:05;076000000"), l("05/06", "08:06", QStringLiteral("C_PESO"), QStringLiteral("310"))},
         ResultadoAplicacao::Aplicado, TextoLinhaIncompleta(3, QStringLiteral("05/06;08:05;076000000")),
         {{"SELECT COUNT(*) FROM ANIMAIS WHERE COD_ANIMAL = '076000000'", {"0"}},
          {"SELECT FG_ID_ANIMAL, PESO FROM PESAGENS", {"600|300"}}}},
        // A record without a tag between an animal and a card: the card is
        // nobody's, not the animal's before it; the line is named.
        {"linha_sem_brinco_nao_passa_os_cartoes_ao_anterior",
         {vaca},
         {l("05/06", "08:00", B), l("05/06", "08:01", QStringLiteral("C_PESO"), QStringLiteral("350")),
          QStringLiteral("05/06;08:05;;"), l("05/06", "08:06", QStringLiteral("C_PESO"), QStringLiteral("410")),
          QStringLiteral(";;;"), l("05/06", "08:07", A), l("05/06", "08:08", QStringLiteral("C_PESO"), QStringLiteral("200"))},
         ResultadoAplicacao::Aplicado, TextoLeituraRecusada(3, QString()),
         {{"SELECT A.COD_ANIMAL, P.PESO FROM PESAGENS P JOIN ANIMAIS A ON A.ID_ANIMAL = P.FG_ID_ANIMAL ORDER BY 2",
           {A + "|200", B + "|350"}}}},
        // A tag as the reader writes it without ISO (10 hexadecimal digits)
        // is a new animal like a 15-digit one.
        {"brinco_hexadecimal_e_animal_novo",
         {},
         {l("05/06", "08:00", QStringLiteral("03E70000C8")), l("05/06", "08:01", QStringLiteral("C_PESO"), QStringLiteral("95"))},
         ResultadoAplicacao::Aplicado, QString(),
         {{"SELECT A.COD_ANIMAL, A.NOME, A.FG_ID_CATEGORIA, P.PESO FROM PESAGENS P JOIN ANIMAIS A ON A.ID_ANIMAL = P.FG_ID_ANIMAL",
           {"03E70000C8|03E70000C8|18|95"}}}},
        {"remarcacao_feita_nao_e_aviso",
         {QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA) "
                         "VALUES (620, '%1', '1234', 'F', 2)").arg(B)},
         {l("03/06", "08:00", B), l("03/06", "08:01", QStringLiteral("C_REMARCA"), QStringLiteral("1234      "))},
         ResultadoAplicacao::NadaNovo, QString(),
         {{"SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = 620", {B}}}},
    };
    // Rows of the animal-dependent tables go first, then every animal but the bull 500, which
    // C_COBRE and the cards of SetUp rely on.
    const QStringList limpar{
        "DELETE FROM DIAGNOSTICOS", "DELETE FROM PARTOS", "DELETE FROM COBERTURAS", "DELETE FROM MOVIMENTACOES",
        "DELETE FROM MOVIMENTACOES_EXTERNAS", "DELETE FROM PESAGENS", "DELETE FROM DADOS_SANITARIOS",
        "DELETE FROM PRODUCAO_LEITE", "DELETE FROM SESSOES_TRABALHO", "DELETE FROM ANIMAIS WHERE ID_ANIMAL <> 500"};
    for (const CasoBloco &c : casos) {
        // Names the case in every failure inside the loop.
        SCOPED_TRACE(c.nome);
        // Set per case so the one case that frees numbers does not carry it into the next.
        opcoes.liberarNumero = c.liberar;
        // The callback maps the apply's result into a Desfecho with the error and refusal texts
        // joined by a space; the second callback supplies the table counts used to see whether the
        // repeated apply changed anything.
        const Desfecho outra = aplicarDuasVezes(limpar, c, [&] {
            const ResultadoAplicacao r = aplicar(c.linhas);
            return Desfecho{r.situacao, r.erro + QLatin1Char(' ') + r.recusa, r.avisos};
        }, [this] { return contagens(); });
        // Per its failure text the returned outcome is the repeated apply's, which must be
        // NadaNovo or a refusal, never Aplicado.
        EXPECT_NE(outra.situacao, ResultadoAplicacao::Aplicado) << "a second apply wrote something";
    }
}

// The day's weighing already stored (read with the block's animals) is
// replaced by a later reading and kept over an earlier one; another day's
// weighing is another row.
TEST_F(AplicacaoBloco, PesagemDoDiaJaGravada)
{
    // One stored weighing of 280 for the bull against a reading of 300 on 01/06 at 08:00.
    struct Caso
    {
        const char *nome;
        const char *gravada;   // DATA and HORA of the stored weighing of 280
        QStringList esperado;  // the animal's weighings after: DATA|HORA|PESO
    };
    // Stored at 07:00 it is earlier and replaced by 300 at 08:00; stored at 09:00 it is later and
    // kept; stored on 31/05 it is another day, so both rows stay.
    const Caso casos[] = {
        {"mais_cedo_substituida", "'2026-06-01', '07:00'", {"2026-06-01|08:00:00.000|300"}},
        {"mais_tarde_fica", "'2026-06-01', '09:00'", {"2026-06-01|09:00:00.000|280"}},
        {"outro_dia", "'2026-05-31', '08:00'", {"2026-05-31|08:00:00.000|280", "2026-06-01|08:00:00.000|300"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from the bull's single stored weighing alone.
        executarSql(bd.banco(), QStringLiteral("DELETE FROM PESAGENS"));
        executarSql(bd.banco(), QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, "
                                               "TIPO_LANCAMENTO) VALUES (1, 500, %1, 280, 'M')").arg(QLatin1String(c.gravada)));
        // The bull's tag then the weight card, on the same day as two of the stored rows.
        aplicar({l("01/06", "07:59", QStringLiteral("TOURO0000000001")),
                 l("01/06", "08:00", QStringLiteral("C_PESO"), QStringLiteral("300"))});
        EXPECT_EQ(LinhasConsulta(bd.banco(), QStringLiteral("SELECT DATA, HORA, PESO FROM PESAGENS WHERE FG_ID_ANIMAL = 500 "
                                                            "ORDER BY DATA")),
                  c.esperado);
    }
}

// A value too large for its column (a weight of the reader's 15 digits)
// names its line, field and value.
TEST_F(AplicacaoBloco, ValorLongoNomeiaLinhaCampoEValor)
{
    // Fifteen 7s are valid digits but too large for the PESO column, so the refusal comes from the
    // value and not from its parsing.
    const QString longo(15, QLatin1Char('7'));
    const ResultadoAplicacao r = aplicar({l("02/06", "08:00", A), l("02/06", "08:01", QStringLiteral("C_PESO"), longo)});
    ASSERT_EQ(r.situacao, ResultadoAplicacao::Recusado);
    EXPECT_EQ(r.mensagem, MensagemValorInvalido);
    EXPECT_EQ(r.recusa, TextoValorRecusado(2, cartoes.buscar(QStringLiteral("C_PESO"))->descricao + QStringLiteral(" (PESO)"),
                                           QVariant(777777777777777.0).toString()));
}

TEST_F(AplicacaoBloco, DataFuturaVoltaUmAno)
{
    // 25/12 lies after agora's 15/06, so the reading is taken as last year's.
    ASSERT_EQ(aplicar({l("25/12", "08:00", A), l("25/12", "08:01", QStringLiteral("C_PESO"), QStringLiteral("200"))}).situacao,
              ResultadoAplicacao::Aplicado);
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA FROM PESAGENS")).toDate(), QDate(2025, 12, 25));
    // A date equal to agora's keeps the current year; an unparsable one gives no date.
    EXPECT_EQ(DataDaLeitura(QStringLiteral("15/06"), agora), QDate(2026, 6, 15));
    EXPECT_FALSE(DataDaLeitura(QStringLiteral("xx"), agora).has_value());
}

} // namespace

// ---- the download window and the menu handler ------------------------------------

#include "chute/arquivotroca.h"
#include "chute/baixaleitor.h"
#include "chute/fontesbaixa.h"
#include "core/base/textos.h"
#include "tests/support/gravadormensagens.h"
#include "tests/support/janelamodal.h"
#include "tests/support/meiocheio.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace {

// Presses F1 on the grid and accepts the session name box it opens, with its default.
void aplicarAceitandoNomeSessao(QWidget *grade)
{
    // The handler has to be armed before F1, since the name box opened by F1 is modal and would
    // block the key press until answered; Return accepts its default name.
    const auto nome = teste::AoAbrirJanela<QInputDialog>([](QInputDialog &d) { QTest::keyClick(&d, Qt::Key_Return); });
    QTest::keyClick(grade, Qt::Key_F1);
}

TEST_F(AplicacaoBloco, JanelaAplicaPulaETerminaPelasTeclas)
{
    GravadorMensagens gravador;
    // The window works in the program's folder, so it points at the test's own folder.
    PastaPrograma = bd.pasta();
    // Readings dated today keep the current year whatever agora says.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM"));
    const auto linha = [&hoje](const QString &tag, const QString &valor = QString()) {
        return hoje + QStringLiteral(";08:00;") + tag + QLatin1Char(';') + valor;
    };
    // Block 1 is a global lot, A and a weight; block 2 has nothing between two end cards; block 3
    // is B castrated.
    ASSERT_TRUE(GravarArquivoTroca(bd.pasta() + QStringLiteral("dados.txt"),
                                   teste::ComoOLeitorGrava({linha(QStringLiteral("C_LOTE")), linha(A), linha(QStringLiteral("C_PESO"), QStringLiteral("321")),
                                    linha(QStringLiteral("C_FIM")), linha(QStringLiteral("C_FIM")), linha(B),
                                    linha(QStringLiteral("C_CASTRA")), linha(QStringLiteral("C_FIM"))})));
    TformBaixarDadosLeitor janela(bd.banco(), bd.pasta());
    ASSERT_TRUE(janela.preparar());
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // The two-grid view splits the block: two animal rows, one global task; the one-grid view has
    // A, the global's copy and the weight.
    EXPECT_EQ(janela.gridDados->model()->rowCount(), 2);
    EXPECT_EQ(janela.gridEventos->model()->rowCount(), 1);
    EXPECT_EQ(janela.grid1Dados->model()->rowCount(), 3);   // A, the global copy, the weighing
    EXPECT_TRUE(janela.labeDados->text().endsWith(QLatin1String("Bloco 1")));

    // F9 switches between the two views and back.
    QTest::keyClick(&janela, Qt::Key_F9);
    EXPECT_EQ(janela.paineis->currentIndex(), 1);
    QTest::keyClick(&janela, Qt::Key_F9);
    EXPECT_EQ(janela.paineis->currentIndex(), 0);

    aplicarAceitandoNomeSessao(janela.grid1Dados);
    // Applying block 1 with the default session name raises no message.
    EXPECT_TRUE(gravador.textos.empty());
    EXPECT_EQ(contar(QStringLiteral("PESAGENS")), 1);
    // The default session name is "DADOS - 1 - " followed by more text.
    EXPECT_TRUE(valor(QStringLiteral("SELECT DESCRICAO FROM SESSOES_TRABALHO")).toString().startsWith(
        QLatin1String("DADOS - 1 - ")));
    // The empty block between the two end cards was skipped: block 3 shows.
    EXPECT_TRUE(janela.labeDados->text().endsWith(QLatin1String("Bloco 3")));
    EXPECT_EQ(janela.gridDados->model()->index(0, 2).data().toString(), B);

    // F2 on the last block ends the download with the success message without applying it: B was
    // never created.
    QTest::keyClick(&janela, Qt::Key_F2);
    ASSERT_EQ(gravador.textos.size(), 1u);
    EXPECT_EQ(gravador.textos.front().texto, QStringLiteral("Finalizado com sucesso!"));
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_EQ(contar(QStringLiteral("ANIMAIS"), QStringLiteral("COD_ANIMAL = '%1'").arg(B)), 0);
    // Finishing removes the file that held the rest of the download.
    EXPECT_FALSE(QFile::exists(bd.pasta() + QStringLiteral("Temp.txt")));
}

// The grids as the user sees them: the columns, the animal rows red on
// green, after each animal of the one-grid view a copy of every global task
// in italics ("*", its grid row in the last column), the global tasks alone
// on the two-grid view; a click selects the whole row and names it, and the
// next block replaces every row and the selection with it.
TEST_F(AplicacaoBloco, GradesMostramOBlocoEASelecao)
{
    // Block 1 is a global lot, A with a weight and B castrated; block 2 is B alone at 09:00.
    PastaPrograma = bd.pasta();
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM"));
    const auto linha = [&hoje](const char *hora, const QString &tag, const QString &valor = QString()) {
        return hoje + QLatin1Char(';') + QLatin1String(hora) + QLatin1Char(';') + tag + QLatin1Char(';') + valor;
    };
    ASSERT_TRUE(GravarArquivoTroca(bd.pasta() + QStringLiteral("dados.txt"),
                                   teste::ComoOLeitorGrava({linha("08:00", QStringLiteral("C_LOTE")), linha("08:01", A),
                                    linha("08:02", QStringLiteral("C_PESO"), QStringLiteral("321")), linha("08:03", B),
                                    linha("08:04", QStringLiteral("C_CASTRA")), linha("08:05", QStringLiteral("C_FIM")),
                                    linha("09:00", B), linha("09:01", QStringLiteral("C_FIM"))})));
    TformBaixarDadosLeitor janela(bd.banco(), bd.pasta());
    ASSERT_TRUE(janela.preparar());
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));

    const QAbstractItemModel *uma = janela.grid1Dados->model();
    // The one-grid view has nine columns, the block grid eight and the global grid seven; column 7
    // is hidden in the first two and column 8 has no header.
    EXPECT_EQ(uma->columnCount(), 9);
    EXPECT_EQ(janela.gridDados->model()->columnCount(), 8);
    EXPECT_EQ(janela.gridEventos->model()->columnCount(), 7);
    EXPECT_TRUE(janela.grid1Dados->isColumnHidden(7));
    EXPECT_TRUE(janela.gridDados->isColumnHidden(7));
    EXPECT_EQ(janela.grid1Dados->columnWidth(4), 200);
    EXPECT_EQ(uma->headerData(2, Qt::Horizontal).toString(), TextoIdioma(173));
    EXPECT_EQ(uma->headerData(8, Qt::Horizontal).toString(), QString());

    struct Linha
    {
        QString hora, animal, cartao, valor, numero;
        bool animalLido, copia;
    };
    // The C_LOTE copies sit right after each animal and carry 1 and 4 in column 8, their own
    // 0-based rows; the weight and castration rows show "*" but are not copies, so they are not in
    // italics.
    const Linha esperadas[] = {
        {QStringLiteral("08:01"), A, QString(), QString(), QString(), true, false},
        {QStringLiteral("08:00"), QStringLiteral("*"), QStringLiteral("C_LOTE"), QString(), QStringLiteral("1"), false, true},
        {QStringLiteral("08:02"), QStringLiteral("*"), QStringLiteral("C_PESO"), QStringLiteral("321"), QString(), false, false},
        {QStringLiteral("08:03"), B, QString(), QString(), QString(), true, false},
        {QStringLiteral("08:00"), QStringLiteral("*"), QStringLiteral("C_LOTE"), QString(), QStringLiteral("4"), false, true},
        {QStringLiteral("08:04"), QStringLiteral("*"), QStringLiteral("C_CASTRA"), QString(), QString(), false, false},
    };
    ASSERT_EQ(uma->rowCount(), int(std::size(esperadas)));
    for (int r = 0; r < uma->rowCount(); ++r) {
        const Linha &e = esperadas[r];
        // Reads one cell of row r in the given role, display by default.
        const auto celula = [&](int c, int papel = Qt::DisplayRole) { return uma->index(r, c).data(papel); };
        EXPECT_EQ(celula(0).toString(), hoje) << r;
        EXPECT_EQ(celula(1).toString(), e.hora) << r;
        EXPECT_EQ(celula(2).toString(), e.animal) << r;
        EXPECT_EQ(celula(3).toString().trimmed(), e.cartao) << r;
        EXPECT_EQ(celula(6).toString(), e.valor) << r;
        EXPECT_EQ(celula(8).toString(), e.numero) << r;
        for (int c = 0; c < 9; ++c) {
            const QVariant fundo = celula(c, Qt::BackgroundRole), letra = celula(c, Qt::ForegroundRole);
            // Animal rows have the light green background and red text in every one of the nine
            // columns; no other row has either.
            EXPECT_EQ(fundo.isValid() && fundo.value<QBrush>().color() == QColor(204, 255, 204), e.animalLido) << r << ' ' << c;
            EXPECT_EQ(letra.isValid() && letra.value<QBrush>().color() == QColor(Qt::red), e.animalLido) << r << ' ' << c;
            EXPECT_EQ(celula(c, Qt::FontRole).value<QFont>().italic(), e.copia) << r << ' ' << c;
        }
    }
    // The two grids: the block's rows, and the global task alone.
    EXPECT_EQ(janela.gridDados->model()->rowCount(), 4);
    EXPECT_EQ(janela.gridDados->model()->index(2, 2).data().toString(), B);
    ASSERT_EQ(janela.gridEventos->model()->rowCount(), 1);
    EXPECT_EQ(janela.gridEventos->model()->index(0, 2).data().toString(), QStringLiteral("TODOS"));
    EXPECT_EQ(janela.gridEventos->model()->index(0, 3).data().toString(), QStringLiteral("C_LOTE"));

    // A click on the weighing's row selects the row and names it.
    QTest::mouseClick(janela.grid1Dados->viewport(), Qt::LeftButton, {},
                      janela.grid1Dados->visualRect(uma->index(2, 4)).center());
    EXPECT_EQ(janela.labeProgress->text(), QStringLiteral("Selecionado: 3"));
    const QModelIndexList selecionadas = janela.grid1Dados->selectionModel()->selectedRows();
    ASSERT_EQ(selecionadas.size(), 1);
    EXPECT_EQ(selecionadas.first().row(), 2);

    // F2: the next block, B alone; no row stays selected.
    QTest::keyClick(&janela, Qt::Key_F2);
    EXPECT_TRUE(janela.labeDados->text().endsWith(QLatin1String("Bloco 2")));
    ASSERT_EQ(uma->rowCount(), 1);
    EXPECT_EQ(uma->index(0, 1).data().toString(), QStringLiteral("09:00"));
    EXPECT_EQ(uma->index(0, 2).data().toString(), B);
    EXPECT_EQ(janela.gridEventos->model()->rowCount(), 0);
    EXPECT_EQ(janela.labeProgress->text(), QStringLiteral("Selecionado: 0"));
    EXPECT_TRUE(janela.grid1Dados->selectionModel()->selectedRows().isEmpty());
}

// The rest of the download (Temp.txt) cannot be written: the download stops
// before any block is applied, naming the file and the reason, and never
// says it finished.
TEST_F(AplicacaoBloco, RestoNaoGravadoParaABaixaAntesDeAplicar)
{
    // Two blocks of one animal and a weight each; only the rest after block 1 would have to be
    // written.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM"));
    const auto linha = [&hoje](const QString &tag, const QString &valor = QString()) {
        return hoje + QStringLiteral(";08:00;") + tag + QLatin1Char(';') + valor;
    };
    const QStringList dados{linha(A), linha(QStringLiteral("C_PESO"), QStringLiteral("300")), linha(QStringLiteral("C_FIM")),
                            linha(B), linha(QStringLiteral("C_PESO"), QStringLiteral("310")), linha(QStringLiteral("C_FIM"))};
    {
        // A full disk: the system's reason comes back.
        LimiteTamanho meio;
        ASSERT_TRUE(GravarArquivoTroca(meio.pasta() + QStringLiteral("/dados.txt"), teste::ComoOLeitorGrava(dados)));
        ControleBaixaLeitor controle(bd.banco(), meio.pasta());
        ASSERT_TRUE(controle.iniciar());
        meio.encher();
        QString erro;
        const bool carregou = controle.carregarArquivo(controle.arquivoDados(), &erro);
        meio.esvaziar();
        EXPECT_FALSE(carregou);
        // The error carries the system's reason given by the helper.
        EXPECT_TRUE(erro.contains(meio.motivo())) << erro.toStdString();
        // A failed load leaves no block and no next block.
        EXPECT_TRUE(controle.bloco().linhas.isEmpty()) << "nothing left to apply";
        EXPECT_FALSE(controle.proximoBloco());
    }
    // The window: Temp.txt cannot take its place (a folder holds the name).
    GravadorMensagens gravador;
    ASSERT_TRUE(GravarArquivoTroca(bd.pasta() + QStringLiteral("dados.txt"), teste::ComoOLeitorGrava(dados)));
    // A folder named Temp.txt keeps the rest file from being created.
    ASSERT_TRUE(QDir(bd.pasta()).mkdir(QStringLiteral("Temp.txt")));
    const QList<int> antes = contagens();
    {
        // The window is closed at the end of this scope, before the messages and counts are
        // checked.
        TformBaixarDadosLeitor janela(bd.banco(), bd.pasta());
        EXPECT_FALSE(janela.preparar());
        EXPECT_EQ(janela.gridDados->model()->rowCount(), 0);
    }
    // Exactly one message, the file-not-written one, naming Temp.txt in its extra text.
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{MensagemArquivoNaoGravado});
    ASSERT_FALSE(gravador.chamadas.empty());
    EXPECT_TRUE(gravador.chamadas.front().extra.contains(QStringLiteral("Temp.txt"))) << gravador.chamadas.front().extra.toStdString();
    for (const auto &t : gravador.textos)
        EXPECT_NE(t.texto, QStringLiteral("Finalizado com sucesso!"));
    EXPECT_EQ(contagens(), antes);
}

// Stepping through a download costs the block, not the file: the rest is
// read once; every block comes in order, the blocks without an animal are
// skipped, Temp.txt holds the rest from the start and goes at the end; a
// window closed early leaves the blocks not yet shown in it.
TEST_F(AplicacaoBloco, BlocosDoArquivoLidoUmaVez)
{
    // n % 60 keeps the minutes two-digit, for example n = 5 gives "05/06;08:05;tag;".
    const auto linha = [](int n, const QString &tag) {
        return QStringLiteral("05/06;08:%1;%2;").arg(n % 60, 2, 10, QLatin1Char('0')).arg(tag);
    };
    QStringList dados;
    QStringList animais;
    // Forty blocks, of which b = 9, 19, 29 and 39 hold only an end card, leaving 36 animals with
    // tags from 982000000001000 up.
    for (int b = 0; b < 40; ++b) {
        if (b % 10 == 9) {
            dados << linha(b, QStringLiteral("C_FIM"));   // a block with no animal
            continue;
        }
        const QString tag = QStringLiteral("98200000000%1").arg(1000 + b);
        animais << tag;
        // Each animal block is tag, castration, a blank line and the end card.
        dados << linha(b, tag) << linha(b, QStringLiteral("C_CASTRA")) << QString() << linha(b, QStringLiteral("C_FIM"));
    }
    dados = teste::ComoOLeitorGrava(dados);
    // Appended after the conversion, so the events section stays as written and past the data the
    // blocks are read from.
    dados << QString() << QStringLiteral("<eventos>") << QStringLiteral("C_FIM;x");
    ASSERT_TRUE(GravarArquivoTroca(bd.pasta() + QStringLiteral("dados.txt"), dados));
    ControleBaixaLeitor controle(bd.banco(), bd.pasta());
    ASSERT_TRUE(controle.iniciar());
    ASSERT_TRUE(controle.carregarArquivo(controle.arquivoDados()));
    const QString resto = controle.arquivoResto();
    QStringList esperado;
    // The expected rest starts after the first block's four lines and ends before <eventos>,
    // without the blank lines.
    for (int i = 4; i < dados.indexOf(QStringLiteral("<eventos>")); ++i)
        if (!dados.at(i).isEmpty())
            esperado << dados.at(i);
    EXPECT_EQ(LerArquivoTroca(resto), esperado) << "the rest after the first block, without blanks";
    QStringList vistos;
    do {
        // The blank line is dropped, so every block shows two lines: the animal and its
        // castration.
        ASSERT_EQ(controle.bloco().linhas.size(), 2);
        vistos << controle.bloco().linhas.first().animal;
        // linhaArquivo counts from 1, so line n is dados.at(n - 1) and its third field is the
        // animal's tag.
        const int n = controle.bloco().linhas.first().linhaArquivo;
        ASSERT_GT(n, 0);
        EXPECT_EQ(ObterCampo(dados.at(n - 1), 3), vistos.last()) << "its line of the file";
        // After the 20th block the rest is saved; the block it starts with is the 21st animal,
        // animais.at(20), the next one not yet shown.
        if (vistos.size() == 20) {
            // Closed here: the blocks not yet shown wait in Temp.txt.
            ASSERT_TRUE(controle.guardarResto());
            const BlocoLeitor seguinte = VarrerBloco(LerArquivoTroca(resto), cartoes);
            ASSERT_FALSE(seguinte.linhas.isEmpty());
            EXPECT_EQ(seguinte.linhas.first().animal, animais.at(20));
        }
    } while (controle.proximoBloco());
    // All 36 animals in file order: the four end-card-only blocks are skipped.
    EXPECT_EQ(vistos, animais);
    EXPECT_FALSE(QFile::exists(resto));
}

TEST_F(AplicacaoBloco, ReparoDeDataGravaAsCorrecoes)
{
    // The first line has an impossible date and hour; the second has them only in its value
    // fields, which must not be touched.
    ASSERT_TRUE(GravarArquivoTroca(bd.pasta() + QStringLiteral("dados.txt"),
                                   {QStringLiteral("32/13;25:61;%1;").arg(A), QStringLiteral("01/01;08:00;X;32/13;25:61")}));
    TformCorrigirDataHora reparo;
    // A date that cannot be read defaults to the given "now", 15/06; only one line needs repair,
    // so there is no second panel.
    ASSERT_TRUE(reparo.verificarDataHora(bd.pasta(), agora));
    auto *data = reparo.findChild<QDateEdit *>(QStringLiteral("dinDatepicker0"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->date(), agora.date());
    EXPECT_EQ(reparo.findChild<QWidget *>(QStringLiteral("dinPanel1")), nullptr);
    // Correcting writes the picker's date and hour, 15/06 and 12:00, into the first line and
    // leaves the second as it was.
    QTest::mouseClick(reparo.butnCorrigir, Qt::LeftButton);
    EXPECT_EQ(reparo.result(), QDialog::Accepted);
    EXPECT_EQ(LerArquivoTroca(bd.pasta() + QStringLiteral("dados.txt")),
              (QStringList{QStringLiteral("15/06;12:00;%1;").arg(A), QStringLiteral("01/01;08:00;X;32/13;25:61")}));
}

TEST_F(AplicacaoBloco, MensagensDoProgramaNaoIniciadoSemArquivoEVazio)
{
    GravadorMensagens gravador;
    PastaPrograma = bd.pasta();
    // With "N" no notice window opens before the download, as AvisoAntesDaBaixaDeixaDePerguntar
    // shows for the checkbox that sets it.
    ConfirmaAtualizacoes = QStringLiteral("N");
    const QString dados = bd.pasta() + QStringLiteral("dados.txt");
    struct Caso
    {
        bool iniciou;
        QStringList linhas;   // written by the "program"; a null list writes nothing
        bool escrever;
        unsigned mensagem;
    };
    // Program not started gives message 69; started but no file gives 70; a file with no lines
    // gives 68.
    const Caso casos[] = {{false, {}, true, 69}, {true, {}, false, 70}, {true, {}, true, 68}};
    for (const Caso &c : casos) {
        // Each case counts only its own messages.
        gravador.limpar();
        FontesBaixaLeitor fontes;
        // Stands in for running the download program: it writes the case's file, or nothing, and
        // reports whether it started.
        fontes.executarPrograma = [&] {
            if (c.escrever)
                GravarArquivoTroca(dados, teste::ComoOLeitorGrava(c.linhas));
            return c.iniciou;
        };
        BaixarDadosLeitor(bd.banco(), false, QString(), fontes);
        EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{c.mensagem});
    }

    // The download program ran but could not write its file: the user reads
    // that the data stays on the reader (the weighings on the indicator for
    // the scale's program), which file and why in his own words, and
    // nothing about a program that did not start or sent nothing.
    const auto programa = [&](const char *nome, const char *linha) {
        QFile f(bd.pasta() + QLatin1String(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\necho '") + linha + "' >&2\nexit 3\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    };
    programa("Readerpull", "Readerpull: /srv/fazenda/Dados.txt: No space left on device");
    gravador.limpar();
    // Without the callback the download runs the script named Readerpull from the program's
    // folder.
    BaixarDadosLeitor(bd.banco(), false, QString());
    ASSERT_EQ(gravador.numeros(), std::vector<unsigned>{MensagemBaixaNaoGravada});
    // The message's extra text is the path and the system's reason in Portuguese, after a leading
    // space, without the program's name.
    EXPECT_EQ(gravador.chamadas[0].extra, QStringLiteral(" /srv/fazenda/Dados.txt: o disco está cheio"));
    // After the reader's failure BaixaJaAvisada stays false; after the scale program's failure
    // below it is true.
    EXPECT_FALSE(BaixaJaAvisada());

    programa("Scalepull", "Scalepull: /srv/fazenda/pesagens_balanca.txt: Not a directory");
    gravador.limpar();
    EXPECT_FALSE(ExecutarProgramaBaixa(QLatin1String(ProgramaBalanca)));
    ASSERT_EQ(gravador.numeros(), std::vector<unsigned>{MensagemBalancaNaoGravada});
    EXPECT_EQ(gravador.chamadas[0].extra,
              QStringLiteral(" /srv/fazenda/pesagens_balanca.txt: uma parte do caminho não é uma pasta"));
    EXPECT_TRUE(BaixaJaAvisada());
    // The system's words are kept for whoever looks into it.
    const QString log = LerArquivoTroca(bd.pasta() + QStringLiteral("logs/arquivos.log")).join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("/srv/fazenda/pesagens_balanca.txt: Not a directory"))) << log.toStdString();
}

// The copy of the download (tmp/*.tag) cannot be written: the user reads
// message 931 and the download stops there, as it does when Temp.txt cannot
// be written; no window opens and the file is still there to be read again.
TEST_F(AplicacaoBloco, CopiaDaBaixaNaoGravadaParaABaixa)
{
    GravadorMensagens gravador;
    PastaPrograma = bd.pasta();
    ConfirmaAtualizacoes = QStringLiteral("N");
    // Any tmp folder is removed and a file of that name put in its place, so no copy can be
    // written under tmp.
    QDir(bd.pasta() + QStringLiteral("tmp")).removeRecursively();
    {
        QFile ocupado(bd.pasta() + QStringLiteral("tmp"));   // a file where the folder should be
        ASSERT_TRUE(ocupado.open(QIODevice::WriteOnly));
    }
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM"));
    FontesBaixaLeitor fontes;
    fontes.executarPrograma = [&] {
        return GravarArquivoTroca(bd.pasta() + QStringLiteral("dados.txt"),
                                  teste::ComoOLeitorGrava({hoje + QStringLiteral(";08:00;") + A + QLatin1Char(';'),
                                   hoje + QStringLiteral(";08:01;C_PESO;321")}));
    };
    int janelas = 0;
    // Every 20 ms the timer looks for a visible download window as the active modal one and closes
    // it, counting it; the download must stop before any opens.
    QTimer fechar;
    QObject::connect(&fechar, &QTimer::timeout, [&janelas] {
        if (auto *j = qobject_cast<TformBaixarDadosLeitor *>(QApplication::activeModalWidget()); j && j->isVisible()) {
            ++janelas;
            static_cast<QDialog *>(j)->reject();
        }
    });
    fechar.start(20);
    BaixarDadosLeitor(bd.banco(), false, QString(), fontes);
    // Only the file-not-written message; dados.txt is still there and no weighing was written.
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{MensagemArquivoNaoGravado});
    EXPECT_EQ(janelas, 0);
    EXPECT_TRUE(QFile::exists(bd.pasta() + QStringLiteral("dados.txt")));
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM PESAGENS")).toInt(), 0);
    // Removes the file standing in for tmp so the folder can be made again.
    QFile::remove(bd.pasta() + QStringLiteral("tmp"));
}

} // namespace

namespace {

// A block whose only card is a notice still shows it and keeps it in the log.
TEST_F(AplicacaoBloco, AvisoDeBlocoSemGravacaoEMostradoEGuardado)
{
    // The block has the bull and an unknown sire padded with spaces, so nothing is written but a
    // notice.
    GravadorMensagens gravador;
    PastaPrograma = bd.pasta();
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM"));
    ASSERT_TRUE(GravarArquivoTroca(bd.pasta() + QStringLiteral("dados.txt"),
                                   teste::ComoOLeitorGrava({hoje + QStringLiteral(";08:00;TOURO0000000001;"),
                                    hoje + QStringLiteral(";08:01;C_PAI;NINGUEM   ")})));
    TformBaixarDadosLeitor janela(bd.banco(), bd.pasta());
    ASSERT_TRUE(janela.preparar());
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    aplicarAceitandoNomeSessao(janela.grid1Dados);
    // Two messages in order: the notice naming NINGUEM, then the success.
    ASSERT_EQ(gravador.textos.size(), 2u);
    EXPECT_TRUE(gravador.textos.front().texto.contains(QStringLiteral("NINGUEM")));
    EXPECT_EQ(gravador.textos.back().texto, QStringLiteral("Finalizado com sucesso!"));
    // The notice is also kept in one Dados_*.log file under logs.
    const QStringList logs = QDir(bd.pasta() + QStringLiteral("logs")).entryList({QStringLiteral("Dados_*.log")});
    EXPECT_EQ(logs.size(), 1);
}

// F2 means nothing to the notice and to the date repair: they stay open.
TEST_F(AplicacaoBloco, F2NoAvisoENoReparoNaoEErro)
{
    GravadorMensagens gravador;
    // F2 on the notice window neither closes it nor raises a message.
    TfmConfirma_Atualizacao aviso(bd.banco());
    aviso.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&aviso));
    QTest::keyClick(&aviso, Qt::Key_F2);
    EXPECT_TRUE(aviso.isVisible());

    // One line with an impossible date and hour, so the repair window has something to show.
    const QStringList linhas{QStringLiteral("32/13;25:61;%1;").arg(A)};
    ASSERT_TRUE(GravarArquivoTroca(bd.pasta() + QStringLiteral("dados.txt"), linhas));
    TformCorrigirDataHora reparo;
    ASSERT_TRUE(reparo.verificarDataHora(bd.pasta(), agora));
    reparo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&reparo));
    QTest::keyClick(&reparo, Qt::Key_F2);
    EXPECT_TRUE(reparo.isVisible());
    // F2 on the repair window changes nothing in the file.
    EXPECT_EQ(LerArquivoTroca(bd.pasta() + QStringLiteral("dados.txt")), linhas);
    EXPECT_TRUE(gravador.textos.empty());
    EXPECT_TRUE(gravador.chamadas.empty());
}

TEST_F(AplicacaoBloco, AvisoAntesDaBaixaDeixaDePerguntar)
{
    // The flag is set both in FAZENDAS and in memory, so the window starts by asking.
    executarSql(bd.banco(), QStringLiteral("UPDATE FAZENDAS SET CONFIRMA_ATUALIZACOES = 'S'"));
    ConfirmaAtualizacoes = QStringLiteral("S");
    TfmConfirma_Atualizacao aviso(bd.banco());
    aviso.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&aviso));
    // Clicks 5 pixels from the checkbox's left edge, halfway down, so the click lands on the box.
    QTest::mouseClick(aviso.chkExibir, Qt::LeftButton, {}, QPoint(5, aviso.chkExibir->height() / 2));
    ASSERT_TRUE(aviso.chkExibir->isChecked());
    // F1 accepts the notice.
    QTest::keyClick(&aviso, Qt::Key_F1);
    EXPECT_EQ(aviso.result(), QDialog::Accepted);
    EXPECT_EQ(ConfirmaAtualizacoes, QStringLiteral("N"));
    // 'S' sorts after 'N', so a MAX of 'N' means no farm row still asks.
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(CONFIRMA_ATUALIZACOES) FROM FAZENDAS")).toString(), QStringLiteral("N"));
}

} // namespace
