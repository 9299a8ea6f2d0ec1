// Applying a reviewed reader download (the review grids) on a small farm
// database: the rows each writer gives, the dates, one transaction for the
// whole download, a second apply adding nothing, and the re-marking of a
// freed internal number.
#include "chute/blocosleitor.h"
#include "chute/gradesbaixa.h"
#include "chute/processadorleitor.h"
#include "chute/aplicacaobloco.h"
#include "chute/revisaobaixa.h"
#include "chute/tarefas.h"

#include "chute/tests/baixanobanco.h"

#include "core/base/rotinas.h"
#include "core/base/variaveis.h"
#include "core/regras/liberacaocodigo.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Tests ProcessarDadosLeitor, which applies reviewed reader downloads to the small farm database
// that BaixaNoBanco provides. Baixa builds the grids record by record, and the ProcessadorLeitor
// fixture seeds lots, a measure event, a destination, session 700 and the cards. aplicar hands a
// Baixa to ProcessarDadosLeitor under that session, and contagens takes row counts, so most tests
// apply twice and expect the second apply to add no row. One test drives the same processor
// through MontarGradesBaixa and AplicarRevisao, as the review window does, and the last tests
// LiberarCodigoAnimal. agora is fixed, so a "dd/MM" record such as 01/06 is read as 2026-06-01,
// and rows dated "today" get 2026-06-15.
const QDateTime agora(QDate(2026, 6, 15), QTime(12, 0));
// The two tags the tests use most, each serving as both COD_ANIMAL and TAG of a fixture animal;
// they differ only in the last digit.
const QString A = QStringLiteral("982000000000001");
const QString B = QStringLiteral("982000000000002");

// The grids as the review window leaves them: title rows, one animal row
// per animal, its "Animal" record and its card records.
struct Baixa
{
    // The grids handed to ProcessarDadosLeitor. Tests fill only gdANI and gdTAR, plus gdVAC in the
    // vaccine test.
    GradesBaixa g;
    // Both grids start with a row that is not a record: a title row in gdANI and a row of
    // coltar::Total "-" cells in gdTAR. Records are appended after it.
    Baixa()
    {
        g.gdANI.linhas << QStringList{QStringLiteral("Animal"), QStringLiteral("Data"), QStringLiteral("Hora")};
        g.gdTAR.linhas << QStringList(coltar::Total, QStringLiteral("-"));
    }
    // Adds the tag's gdANI row only on the tag's first call, but adds an "Animal" record to gdTAR
    // on every call. posicao goes into the Valor column, where the first test expects
    // "-1234,+5678" to become LATITUDE -1234 and LONGITUDE +5678.
    Baixa &animal(const QString &tag, const char *data = "01/06", const char *hora = "08:00",
                  const QString &posicao = QStringLiteral("**********"))
    {
        // Scans every gdANI row, the title row included, for the tag in column 0.
        bool existe = false;
        for (const QStringList &l : g.gdANI.linhas)
            existe = existe || l.value(0) == tag;
        if (!existe)
            g.gdANI.linhas << QStringList{tag, QLatin1String(data), QLatin1String(hora)};
        linha(tag, data, hora, QStringLiteral("Animal"), QString(), posicao);
        return *this;
    }
    // One card record of the animal. cartao is the card code looked up in the fixture's card
    // table, valor is what the reader read, and legenda fills the Tarefa column.
    Baixa &cartao(const QString &tag, const char *data, const char *hora, const char *cartao, const QString &valor = {},
                  const char *legenda = "")
    {
        linha(tag, data, hora, QLatin1String(cartao), QString::fromUtf8(legenda), valor);
        return *this;
    }
    // The row just appended to gdTAR. Tests call it right after a builder call to set further
    // columns (Marca, Remarcar, NomeRemarcar, TagAnterior) on that record; called later, it would
    // reach a different row.
    QStringList &ultima() { return g.gdTAR.linhas.last(); }
    // Starts from coltar::Total empty cells. The Animal column holds the tag only on the "Animal"
    // record and "•" on card records, while MicroChip holds the tag on every record, so each card
    // can be tied to its animal.
    void linha(const QString &tag, const char *data, const char *hora, const QString &cartao, const QString &legenda,
               const QString &valor)
    {
        QStringList l(coltar::Total);
        l[coltar::DiaMes] = QLatin1String(data);
        l[coltar::Hora] = QLatin1String(hora);
        l[coltar::Animal] = cartao == QLatin1String("Animal") ? tag : QStringLiteral("•");
        l[coltar::Tag] = cartao;
        l[coltar::Tarefa] = legenda;
        l[coltar::Valor] = valor;
        l[coltar::MicroChip] = tag;
        g.gdTAR.linhas << l;
    }
};

// Fixture over the BaixaNoBanco database. SetUp adds the rows and cards that the Baixa records
// refer to, and opcoes holds the processing options each test may change before calling aplicar.
class ProcessadorLeitor : public BaixaNoBanco
{
protected:
    void SetUp() override
    {
        // The base SetUp must run first so there is a database to insert into; after a fatal
        // failure there, the inserts are skipped.
        BaixaNoBanco::SetUp();
        if (HasFatalFailure())
            return;
        // Lots 7 and 8 are the option ids of the C_LOTE7 and C_LOTE8 cards, measure event 5 is
        // C_MEDIDA's option, and destination 9 ('VIZ') is what C_SAIDA's value names.
        sql("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (7, '7', 'Lote 7')");
        sql("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (8, '8', 'Lote 8')");
        sql("INSERT INTO EVENTOS_MEDIDAS (ID_EVENTO_MEDIDA, DESCRICAO) VALUES (5, 'Perimetro')");
        sql("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME) VALUES (9, 'VIZ', 'Vizinho')");
        // Session 700 is the id aplicar passes, so records written "in the session" carry
        // FG_ID_SESSAO 700.
        sql("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DESCRICAO, DATA) VALUES (700, 'DADOS - 15/06/2026', '2026-06-15')");
        // Each card ties a code to a task and an option id with its description. The tests expect
        // these ids to reach the rows, for example C_MORTE's 2 as FG_ID_CAUSA_MORTIS and
        // C_MEDIDA's 5 as FG_ID_EVENTO.
        cartao("C_PESO", tarefa::PesagemManual, 1, "");
        cartao("C_BAL", tarefa::PesagemEletronica, 1, "");
        cartao("C_LOTE7", tarefa::Lote, 7, "Lote 7");
        cartao("C_LOTE8", tarefa::Lote, 8, "Lote 8");
        // The vaccine card also carries 4, "L123" and 2.55, which the tests expect as
        // FG_ID_LABORATORIO, SERIE and CUSTO of the sanitary row.
        cartao("C_VACINA", tarefa::Vacina, 21, "Aftosa", 4, "L123", 2.55);
        cartao("C_MORTE", tarefa::Morte, 2, "Raio");
        cartao("C_PAI", tarefa::Pai, 0, "");
        cartao("C_COBRE", tarefa::Cobertura, 0, "");
        cartao("C_INSEMINA", tarefa::Inseminacao, 0, "");
        cartao("C_PARTO", tarefa::Parto, 0, "");
        cartao("C_ABORTO", tarefa::Aborto, 0, "");
        cartao("C_TOURO", tarefa::Touro, 0, "");
        cartao("C_INSEMINADOR", tarefa::Inseminador, 0, "");
        cartao("C_DIAG_VAZIA", tarefa::Diagnostico, 3, "Vazia");
        cartao("C_DIAG_DIAS", tarefa::Diagnostico, 5, "Dias");
        // Option 9 matches no diagnosis rule; the diagnosis test expects its record to be left out
        // with a warning.
        cartao("C_DIAG_X", tarefa::Diagnostico, 9, "Outra");
        cartao("C_DIAG_OBS", tarefa::Diagnostico, 6, "Vazia com obs");
        cartao("C_MEDIDA", tarefa::Medida, 5, "Perimetro");
        cartao("C_LEITE", tarefa::ProducaoLeite, 0, "");
        cartao("C_SAIDA", tarefa::SaidaFazenda, 0, "");
        cartao("C_REMARCA", tarefa::Remarcacao, 0, "");
        // Loads the table only after every cartao call above. Tests that add cards later reload it
        // with TabelaCartoes::Carregar, or the processor would not know the new codes.
        carregarCartoes();
        opcoes.idFazenda = 1;
        opcoes.pais = QStringLiteral("br");
        opcoes.modoTouro = QStringLiteral("m");
        // With tag copying off, a new animal's name is its whole tag, as the first test checks.
        opcoes.copiarTagAtivo = false;
        opcoes.agora = agora;
        // Warnings go to the result's avisos, and diagnosis confirmation answers yes, so no prompt
        // is needed during a test run.
        opcoes.mostrarAvisos = false;
        opcoes.confirmarDiagnostico = [](const QString &) { return true; };
    }

    // Runs one statement on the fixture database, binding v to the "?" placeholders in order.
    void sql(const char *texto, const QVariantList &v = {}) { executarSql(bd.banco(), QString::fromUtf8(texto), v); }
    // An animal of the farm; its key.
    int animal(int id, const QString &cod, const char *sexo = "F", const QVariant &lote = QVariant(),
               const QVariant &raca = QVariant(), const char *nome = nullptr)
    {
        sql("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_LOTE, FG_ID_RACA, "
            "FG_ID_FAZENDA, DATA_NASCIMENTO) VALUES (?, ?, ?, ?, ?, 6, ?, ?, 1, '2020-01-01')",
            {id, cod, cod, nome ? QString::fromUtf8(nome) : cod, QString::fromUtf8(sexo), lote, raca});
        return id;
    }

    // Applies the grids under session 700 with the current cartoes and opcoes, so option changes a
    // test makes before the call take effect.
    ResultadoProcessamento aplicar(const Baixa &b) { return ProcessarDadosLeitor(bd.banco(), b.g, 700, cartoes, opcoes); }
    // Row counts of these eleven tables, in this order. Equal lists mean no row was added or
    // removed in any of them, though an update in place would not show.
    QList<int> contagens()
    {
        return contagensDe({"ANIMAIS", "PESAGENS", "MOVIMENTACOES", "DADOS_SANITARIOS", "DADOS_MEDIDAS", "PRODUCAO_LEITE",
                            "COBERTURAS", "DIAGNOSTICOS", "PARTOS", "APONTAMENTOS", "COMPOSICOES_RACIAIS"});
    }

    OpcoesProcessamento opcoes;
};

// ASSERT, so the test stops on a failed apply; the message carries the processor's error and the
// animal it was on.
#define APLICADO(r) \
    ASSERT_EQ((r).situacao, ResultadoProcessamento::Aplicado) << (r).erro.toStdString() << " " << (r).animal.toStdString()

TEST_F(ProcessadorLeitor, NovoAnimalPesagensPosicaoEApontamentos)
{
    Baixa b;
    // One download covering the reader's value forms: "452,5" and "452.5" both weigh 452.5, "***"
    // on the scale writes no weighing, "12,5" milk is not whole, and "NAO_CADASTRADO" is no card
    // in the table, yet the apply still succeeds.
    b.animal(A, "01/06", "08:00", QStringLiteral("-1234,+5678"))
        .cartao(A, "01/06", "08:01", "C_PESO", QStringLiteral("452,5"))
        .cartao(A, "01/06", "08:02", "C_BAL", QStringLiteral("452.5"))
        .cartao(A, "01/06", "08:03", "C_BAL", QStringLiteral("***"))
        .cartao(A, "01/06", "08:04", "C_MEDIDA", QStringLiteral("142"), "Medida:Perimetro")
        .cartao(A, "01/06", "08:05", "C_LEITE", QStringLiteral("12"))
        .cartao(A, "01/06", "08:06", "C_LEITE", QStringLiteral("12,5"))
        .cartao(A, "01/06", "08:07", "NAO_CADASTRADO", QStringLiteral("1"));
    const ResultadoProcessamento r = aplicar(b);
    APLICADO(r);
    EXPECT_EQ(r.animais, 1);

    QSqlQuery q(bd.banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID_ANIMAL, NOME, FG_ID_CATEGORIA, SEXO, TAG, DATA_ENTRADA, LATITUDE, LONGITUDE, "
                                      "DATA_LEITURA_GPS FROM ANIMAIS WHERE COD_ANIMAL = '%1'").arg(A)) && q.next());
    const int id = q.value(0).toInt();
    EXPECT_GE(id, 1000);   // from the generator
    EXPECT_EQ(q.value(1).toString(), A);
    // A new animal gets category 18, the same category the bull test expects for a bull created
    // from a sire card.
    EXPECT_EQ(q.value(2).toInt(), 18);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("F"));
    EXPECT_EQ(q.value(4).toString(), A);
    // The entry date and the GPS date both come from the "Animal" record's 01/06, read in agora's
    // year.
    EXPECT_EQ(q.value(5).toDate(), QDate(2026, 6, 1));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("-1234"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("+5678"));
    EXPECT_EQ(q.value(8).toDate(), QDate(2026, 6, 1));

    const QString doAnimal = QStringLiteral("FG_ID_ANIMAL = %1").arg(id);
    EXPECT_EQ(contar(QStringLiteral("PESAGENS"), doAnimal + QStringLiteral(" AND TIPO_LANCAMENTO = 'M' AND PESO = 452.5 "
                                                                          "AND FG_ID_SESSAO = 700")), 1);
    EXPECT_EQ(contar(QStringLiteral("PESAGENS"), doAnimal + QStringLiteral(" AND TIPO_LANCAMENTO = 'E' AND PESO = 452.5")), 1);
    EXPECT_EQ(contar(QStringLiteral("PESAGENS")), 2);   // "***" writes no weighing
    // Appointments: the weights with two decimals, typed "M", scale "E"; the "***" one weighs 0.
    EXPECT_EQ(contar(QStringLiteral("APONTAMENTOS"), doAnimal + QStringLiteral(" AND FG_ID_TAREFA = 100 AND TIPO = 'M' "
                                                                              "AND VALOR = '452,50' AND FG_ID_OPCAO IS NULL")), 1);
    EXPECT_EQ(contar(QStringLiteral("APONTAMENTOS"), doAnimal + QStringLiteral(" AND FG_ID_TAREFA = 101 AND TIPO = 'E'")), 1);
    EXPECT_EQ(contar(QStringLiteral("APONTAMENTOS"), doAnimal + QStringLiteral(" AND FG_ID_TAREFA = 114 AND OPCAO = 'Perimetro' "
                                                                              "AND VALOR = '142' AND FG_ID_OPCAO = 5")), 1);
    EXPECT_EQ(contar(QStringLiteral("DADOS_MEDIDAS"), doAnimal + QStringLiteral(" AND RESPOSTA = '142' AND FG_ID_EVENTO = 5")), 1);
    EXPECT_EQ(contar(QStringLiteral("PRODUCAO_LEITE"), QStringLiteral("FG_ANIMAL = %1 AND PRODUCAO = 12").arg(id)), 1);
    EXPECT_EQ(contar(QStringLiteral("PRODUCAO_LEITE")), 1);   // 12,5 is not a whole number

    // Applying the same download again must find every row written above and add none.
    const QList<int> antes = contagens();
    APLICADO(aplicar(b));
    EXPECT_EQ(contagens(), antes);
}

// The name of a new animal: from the national code of a "170" tag, from a
// part of the tag when tag copying is on, else the whole tag.
TEST_F(ProcessadorLeitor, NomeDoNovoAnimal)
{
    // Only the tag starting with "170" gets a CODSISBOV; the other takes its name from tag
    // copying.
    const QString colombiano = QStringLiteral("170000012345678"), outro = QStringLiteral("076000012345678");
    QString codigo;
    GerarCodigoCO(colombiano, codigo);
    ASSERT_FALSE(codigo.isEmpty());
    opcoes.copiarTagAtivo = true;
    // Six characters from the fourth: "076000012345678" gives "000012", which is what the name
    // check expects.
    opcoes.copiarInicio = 4;
    opcoes.copiarLimite = 6;
    Baixa b;
    b.animal(colombiano).animal(outro);
    APLICADO(aplicar(b));
    // The "170" animal's name is four characters of the generated code starting at offset 8,
    // joined by '|' to the code itself in one query.
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME || '|' || CODSISBOV FROM ANIMAIS WHERE COD_ANIMAL = '%1'").arg(colombiano)).toString(),
              codigo.mid(8, 4) + QLatin1Char('|') + codigo);
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME FROM ANIMAIS WHERE COD_ANIMAL = '%1'").arg(outro)).toString(), QStringLiteral("000012"));
    EXPECT_TRUE(valor(QStringLiteral("SELECT CODSISBOV FROM ANIMAIS WHERE COD_ANIMAL = '%1'").arg(outro)).isNull());
}

TEST_F(ProcessadorLeitor, NumeroDaCobertura)
{
    // No covering: number 1. An open covering numbered 3: number 4, and the open one becomes empty.
    animal(100, A);
    animal(101, B);
    // B already has an open covering (CONTROLE '0') numbered 3, so its new covering is numbered 4
    // and the old one gets CONTROLE '1'.
    sql("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, NROCOBERTURA, CONTROLE) "
        "VALUES (1, 101, '2026-04-01', '2', 3, '0')");
    Baixa b;
    b.animal(A).cartao(A, "01/06", "08:01", "C_COBRE").animal(B).cartao(B, "01/06", "08:02", "C_COBRE");
    APLICADO(aplicar(b));
    EXPECT_EQ(valor(QStringLiteral("SELECT NROCOBERTURA FROM COBERTURAS WHERE FG_ID_ANIMAL = 100")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT NROCOBERTURA FROM COBERTURAS WHERE FG_ID_ANIMAL = 101 AND DATA = '2026-06-01'")).toInt(), 4);
    EXPECT_EQ(valor(QStringLiteral("SELECT CONTROLE FROM COBERTURAS WHERE ID_COBERTURA = 1")).toString(), QStringLiteral("1"));
    // Both new coverings carry TIPO '2', CONTROLE '0', session 700 and an hour.
    EXPECT_EQ(contar(QStringLiteral("COBERTURAS"), QStringLiteral("TIPO = '2' AND CONTROLE = '0' AND FG_ID_SESSAO = 700 "
                                                                 "AND HORA IS NOT NULL")), 2);
    const QList<int> antes = contagens();
    APLICADO(aplicar(b));
    EXPECT_EQ(contagens(), antes);
}

TEST_F(ProcessadorLeitor, TouroCriadoUmaVezComUmaComposicao)
{
    animal(100, A);
    animal(101, B);
    Baixa b;
    // The 13-character value "TOURO12345678" is stored as the ten-character code "TOURO12345".
    // Since both cows name it, the test expects exactly one bull row, not two.
    b.animal(A).cartao(A, "01/06", "08:01", "C_PAI", QStringLiteral("TOURO12345678"));
    b.animal(B).cartao(B, "01/06", "08:02", "C_PAI", QStringLiteral("TOURO12345678"));
    APLICADO(aplicar(b));
    ASSERT_EQ(contar(QStringLiteral("ANIMAIS"), QStringLiteral("COD_ANIMAL = 'TOURO12345'")), 1);
    QSqlQuery q(bd.banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID_ANIMAL, FG_ID_CATEGORIA, SEXO, TAG, NOME FROM ANIMAIS "
                                      "WHERE COD_ANIMAL = 'TOURO12345'")) && q.next());
    const int touro = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toInt(), 18);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("M"));
    EXPECT_TRUE(q.value(3).isNull());
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("TOURO12345"));
    EXPECT_EQ(contar(QStringLiteral("COMPOSICOES_RACIAIS"), QStringLiteral("FG_ID_ANIMAL = %1").arg(touro)), 1);
    // The created bull has one breed composition row: breed 99 with value 1.
    EXPECT_EQ(contar(QStringLiteral("COMPOSICOES_RACIAIS"),
                     QStringLiteral("FG_ID_ANIMAL = %1 AND FG_ID_RACA = 99 AND VALOR = 1").arg(touro)), 1);
    // Both cows get the bull as FG_ID_PAI, with the record's date (2026-06-01) as their update
    // date.
    EXPECT_EQ(contar(QStringLiteral("ANIMAIS"), QStringLiteral("FG_ID_PAI = %1 AND DATA_ATUALIZACAO = '2026-06-01'").arg(touro)), 2);
}

TEST_F(ProcessadorLeitor, LoteIgualCopiaPesoSemMovimento)
{
    // Both animals start in lot 7. Only A has weighings: 300 on 2026-03-01 and 350 on 2026-05-01.
    animal(100, A, "F", 7);
    animal(101, B, "F", 7);
    sql("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO) VALUES (1, 100, '2026-03-01', 300)");
    sql("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO) VALUES (2, 100, '2026-05-01', 350)");
    Baixa b;
    // A's card names the lot it is already in; B's card moves it to lot 8.
    b.animal(A).cartao(A, "01/06", "08:01", "C_LOTE7", QStringLiteral("Lote 7"));
    b.animal(B).cartao(B, "01/06", "08:02", "C_LOTE8", QStringLiteral("Lote 8"));
    APLICADO(aplicar(b));
    // Same lot: no movement, the first weighing copied today in the session, the update date set.
    EXPECT_EQ(contar(QStringLiteral("MOVIMENTACOES"), QStringLiteral("FG_ID_ANIMAL = 100")), 0);
    // The copy is dated agora (2026-06-15), not by the card, and takes the animal's lot, its
    // category 6 and the session.
    EXPECT_EQ(contar(QStringLiteral("PESAGENS"), QStringLiteral("FG_ID_ANIMAL = 100 AND DATA = '2026-06-15' AND PESO = 300 "
                                                               "AND FG_ID_LOTE = 7 AND FG_ID_CATEGORIA = 6 AND FG_ID_SESSAO = 700")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_ATUALIZACAO FROM ANIMAIS WHERE ID_ANIMAL = 100")).toDate(), QDate(2026, 6, 1));
    // Another lot: one movement 7 -> 8; no weighing to copy.
    EXPECT_EQ(contar(QStringLiteral("MOVIMENTACOES"), QStringLiteral("FG_ID_ANIMAL = 101 AND TIPO = 5 AND FG_ID_LOTE_ANTERIOR = 7 "
                                                                    "AND FG_ID_LOTE_ATUAL = 8 AND DATA = '2026-06-01'")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT FG_ID_LOTE FROM ANIMAIS WHERE ID_ANIMAL = 101")).toInt(), 8);
    EXPECT_EQ(contar(QStringLiteral("PESAGENS"), QStringLiteral("FG_ID_ANIMAL = 101")), 0);
    const QList<int> antes = contagens();
    APLICADO(aplicar(b));
    EXPECT_EQ(contagens(), antes);
}

TEST_F(ProcessadorLeitor, CoberturaDepoisPartoGravaSoOParto)
{
    // Angus (average gestation 283), no covering: the birth of 10/10/2023
    // gets an estimated covering on 31/12/2022, number 1, calved.
    animal(100, A, "F", QVariant(), 2);
    Baixa b;
    // The covering card is read on the day of the birth, yet the only covering expected is the one
    // estimated back from the birth, now CONTROLE '3'.
    b.animal(A, "10/10/2023").cartao(A, "10/10/2023", "08:01", "C_COBRE").cartao(A, "10/10/2023", "08:02", "C_PARTO");
    APLICADO(aplicar(b));
    EXPECT_EQ(contar(QStringLiteral("COBERTURAS")), 1);
    QSqlQuery q(bd.banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DATA, NROCOBERTURA, CONTROLE, TIPO FROM COBERTURAS WHERE FG_ID_ANIMAL = 100")) &&
                q.next());
    EXPECT_EQ(q.value(0).toDate(), QDate(2022, 12, 31));
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("3"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2"));
    EXPECT_EQ(contar(QStringLiteral("PARTOS"), QStringLiteral("FG_ID_ANIMAL = 100 AND DATA = '2023-10-10' AND NROPARTO = 1 "
                                                             "AND FG_ID_TIPO_PARTO = 6 AND FG_ID_SITUACAO = 4 "
                                                             "AND DATA_COBERTURA = '2022-12-31'")), 1);
    // Both records get their appointment.
    EXPECT_EQ(contar(QStringLiteral("APONTAMENTOS"), QStringLiteral("FG_ID_TAREFA IN (103, 105) AND OPCAO IS NULL")), 2);
    const QList<int> antes = contagens();
    APLICADO(aplicar(b));
    EXPECT_EQ(contagens(), antes);
}

TEST_F(ProcessadorLeitor, PartoEAbortoSobreCoberturaAberta)
{
    animal(100, A);
    animal(101, B);
    // A's covering is open (CONTROLE '0') and B's has CONTROLE '2'. The birth is expected to close
    // A's with '3' and the abortion B's with '4'.
    sql("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, NROCOBERTURA, CONTROLE) "
        "VALUES (1, 100, '2025-09-01', '2', 1, '0')");
    sql("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, NROCOBERTURA, CONTROLE) "
        "VALUES (2, 101, '2026-01-01', '2', 1, '2')");
    Baixa b;
    b.animal(A).cartao(A, "01/06", "08:01", "C_PARTO").animal(B).cartao(B, "01/06", "08:02", "C_ABORTO");
    APLICADO(aplicar(b));
    EXPECT_EQ(valor(QStringLiteral("SELECT CONTROLE FROM COBERTURAS WHERE ID_COBERTURA = 1")).toString(), QStringLiteral("3"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CONTROLE FROM COBERTURAS WHERE ID_COBERTURA = 2")).toString(), QStringLiteral("4"));
    EXPECT_EQ(contar(QStringLiteral("PARTOS"), QStringLiteral("FG_ID_ANIMAL = 100 AND FG_ID_TIPO_PARTO = 6 AND FG_ID_SITUACAO = 4")), 1);
    // An abortion is recorded in PARTOS with type 8 and no situation, and neither event adds a
    // covering.
    EXPECT_EQ(contar(QStringLiteral("PARTOS"), QStringLiteral("FG_ID_ANIMAL = 101 AND FG_ID_TIPO_PARTO = 8 AND FG_ID_SITUACAO IS NULL")), 1);
    EXPECT_EQ(contar(QStringLiteral("COBERTURAS")), 2);
}

TEST_F(ProcessadorLeitor, DiagnosticosEstimadosTouroNaoPassaAoProximoAnimal)
{
    // A: bull card and covering; B: covering only (no bull of A's);
    // C: diagnosis of 60 days; D: an option no rule knows (left out, the run goes on);
    // E: empty diagnosis, F: empty with a note: not pregnant and the estimated covering empty.
    const QString C = QStringLiteral("982000000000003"), D = QStringLiteral("982000000000004"),
                  E = QStringLiteral("982000000000005"), F = QStringLiteral("982000000000006");
    animal(500, QStringLiteral("TOURO0000000001"), "M", QVariant(), QVariant(), "TOURO1");
    animal(100, A);
    animal(101, B);
    animal(102, C);
    animal(103, D);
    animal(104, E);
    animal(105, F);
    Baixa b;
    b.animal(A).cartao(A, "01/06", "08:01", "C_TOURO", QStringLiteral("TOURO1")).cartao(A, "01/06", "08:02", "C_COBRE");
    b.animal(B).cartao(B, "01/06", "08:03", "C_COBRE");
    b.animal(C).cartao(C, "01/06", "08:04", "C_DIAG_DIAS", QStringLiteral("60"));
    b.animal(D).cartao(D, "01/06", "08:05", "C_DIAG_X", QStringLiteral("Outra"));
    b.animal(E).cartao(E, "01/06", "08:06", "C_DIAG_VAZIA", QStringLiteral("Vazia"));
    b.animal(F).cartao(F, "01/06", "08:07", "C_DIAG_OBS", QStringLiteral("cisto"));
    const ResultadoProcessamento r = aplicar(b);
    APLICADO(r);
    EXPECT_EQ(valor(QStringLiteral("SELECT FG_ID_TOURO FROM COBERTURAS WHERE FG_ID_ANIMAL = 100")).toInt(), 500);
    // B's covering has no bull, so A's C_TOURO card did not carry over to the next animal.
    EXPECT_TRUE(valor(QStringLiteral("SELECT FG_ID_TOURO FROM COBERTURAS WHERE FG_ID_ANIMAL = 101")).isNull());
    // 60 days before 2026-06-01: May takes 31 days back to 2026-05-01, and 29 more reach
    // 2026-04-02.
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA FROM COBERTURAS WHERE FG_ID_ANIMAL = 102")).toDate(), QDate(2026, 4, 2));
    EXPECT_EQ(valor(QStringLiteral("SELECT CONTROLE FROM COBERTURAS WHERE FG_ID_ANIMAL = 102")).toString(), QStringLiteral("2"));
    EXPECT_EQ(contar(QStringLiteral("DIAGNOSTICOS"), QStringLiteral("FG_ID_ANIMAL = 102 AND PRENHA = 'S' "
                                                                   "AND DATA_COBERTURA = '2026-04-02' AND OBSERVACAO = '60'")), 1);
    EXPECT_EQ(contar(QStringLiteral("COBERTURAS"), QStringLiteral("FG_ID_ANIMAL = 103")), 0);
    EXPECT_EQ(contar(QStringLiteral("DIAGNOSTICOS"), QStringLiteral("FG_ID_ANIMAL = 103")), 0);
    // The unknown option yields one warning: the tag and the record's full date.
    EXPECT_EQ(r.avisos, QStringList{D + QStringLiteral(" 01/06/2026")});
    // Empty: 45 days (the farm's diagnosis period) before; covering and diagnosis agree.
    EXPECT_EQ(valor(QStringLiteral("SELECT CONTROLE FROM COBERTURAS WHERE FG_ID_ANIMAL = 104 AND DATA = '2026-04-17'")).toString(),
              QStringLiteral("1"));
    EXPECT_EQ(contar(QStringLiteral("DIAGNOSTICOS"), QStringLiteral("FG_ID_ANIMAL = 104 AND PRENHA = 'N'")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT CONTROLE FROM COBERTURAS WHERE FG_ID_ANIMAL = 105 AND DATA = '2026-04-17'")).toString(),
              QStringLiteral("1"));
    EXPECT_EQ(contar(QStringLiteral("DIAGNOSTICOS"), QStringLiteral("FG_ID_ANIMAL = 105 AND PRENHA = 'N' AND OBSERVACAO = 'cisto'")), 1);
    const QList<int> antes = contagens();
    APLICADO(aplicar(b));
    EXPECT_EQ(contagens(), antes);
}

// The inseminator is found by a name with a quote (bound, not spliced) and
// never passes to the next animal.
TEST_F(ProcessadorLeitor, InseminadorDoProprioAnimal)
{
    // The doubled quotes are SQL literal escapes; the stored name is Jo'ao D'Avila, as the reader
    // sends it.
    sql("INSERT INTO FUNCIONARIOS (ID_FUNCIONARIO, NOME, INSEMINADOR) VALUES (300, 'Jo''ao D''Avila', 'S')");
    animal(100, A);
    animal(101, B);
    Baixa b;
    b.animal(A).cartao(A, "01/06", "08:01", "C_INSEMINADOR", QStringLiteral("Jo'ao D'Avila"))
        .cartao(A, "01/06", "08:02", "C_INSEMINA");
    b.animal(B).cartao(B, "01/06", "08:03", "C_INSEMINA");
    APLICADO(aplicar(b));
    EXPECT_EQ(valor(QStringLiteral("SELECT FG_ID_FUNCIONARIO FROM COBERTURAS WHERE FG_ID_ANIMAL = 100 AND TIPO = '1'")).toInt(), 300);
    EXPECT_EQ(contar(QStringLiteral("COBERTURAS"), QStringLiteral("FG_ID_ANIMAL = 101 AND TIPO = '1' "
                                                                 "AND FG_ID_FUNCIONARIO IS NULL")), 1);
    // The appointment of task 116 keeps the inseminator's name as its option text.
    EXPECT_EQ(contar(QStringLiteral("APONTAMENTOS"), QStringLiteral("FG_ID_TAREFA = 116 AND OPCAO = 'Jo''ao D''Avila'")), 1);
}

TEST_F(ProcessadorLeitor, MorteVacinaComCentavosESaida)
{
    // A is inserted without name, category or lot; its death row is still expected to keep 18 as
    // the previous category.
    sql("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, SEXO, FG_ID_FAZENDA) VALUES (100, ?, ?, 'F', 1)", {A, A});
    animal(101, B);
    Baixa b;
    b.animal(A).cartao(A, "01/06", "08:01", "C_VACINA", QStringLiteral("Aftosa")).cartao(A, "01/06", "08:02", "C_MORTE",
                                                                                       QStringLiteral("Raio"));
    b.animal(B).cartao(B, "01/06", "08:03", "C_SAIDA", QStringLiteral("VIZ"));
    APLICADO(aplicar(b));
    QSqlQuery q(bd.banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT CUSTO, SERIE, FG_ID_LABORATORIO, TIPO, FG_ID_SESSAO FROM DADOS_SANITARIOS "
                                      "WHERE FG_ID_ANIMAL = 100 AND FG_ID_EVENTO = 21")) && q.next());
    // The cost keeps its cents, 2.55, as given on the vaccine card.
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 2.55);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("L123"));
    EXPECT_EQ(q.value(2).toInt(), 4);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2"));
    EXPECT_EQ(q.value(4).toInt(), 700);
    EXPECT_EQ(contar(QStringLiteral("DADOS_SANITARIOS"), QStringLiteral("FG_ID_ANIMAL = 100 AND FG_ID_EVENTO = 84 AND TIPO = '0' "
                                                                       "AND FG_ID_CAUSA_MORTIS = 2 AND ID_CATEGORIA_ANTERIOR = 18")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = 100")).toInt(), 5);
    // The exit is a TIPO 7 movement from origin/destination 1 to 9, the 'VIZ' row; afterwards the
    // animal has category 14 and FG_ID_FAZENDA 9.
    EXPECT_EQ(contar(QStringLiteral("MOVIMENTACOES"), QStringLiteral("FG_ID_ANIMAL = 101 AND TIPO = 7 "
                                                                    "AND FG_ID_ORIGEM_DESTINO_ANTERIOR = 1 "
                                                                    "AND FG_ID_ORIGEM_DESTINO_ATUAL = 9")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT FG_ID_CATEGORIA || '-' || FG_ID_FAZENDA FROM ANIMAIS WHERE ID_ANIMAL = 101")).toString(),
              QStringLiteral("14-9"));
    const QList<int> antes = contagens();
    APLICADO(aplicar(b));
    EXPECT_EQ(contagens(), antes);
}

TEST_F(ProcessadorLeitor, RemarcacaoPeloAnimalCerto)
{
    // Two animals named 1234; the review showed the one with tag OLD.
    const QString nova = QStringLiteral("982000000000099");
    // Both animals are named 1234, so the name alone cannot pick the one to re-tag; TagAnterior
    // "OLD" picks animal 100.
    animal(100, QStringLiteral("OLD"), "F", QVariant(), QVariant(), "1234");
    animal(101, QStringLiteral("OUTRO"), "F", QVariant(), QVariant(), "1234");
    Baixa b;
    b.animal(nova);
    // These columns go on the "Animal" record of the new tag, the row b.animal(nova) just
    // appended.
    b.ultima()[coltar::Remarcar] = QStringLiteral("S");
    b.ultima()[coltar::NomeRemarcar] = QStringLiteral("1234");
    b.ultima()[coltar::TagAnterior] = QStringLiteral("OLD");
    b.cartao(nova, "01/06", "08:01", "C_REMARCA", QStringLiteral("1234")).cartao(nova, "01/06", "08:02", "C_PESO",
                                                                                QStringLiteral("300"));
    APLICADO(aplicar(b));
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_ANIMAL || '|' || TAG || '|' || TAG_ANTERIOR FROM ANIMAIS WHERE ID_ANIMAL = 100")).toString(),
              nova + QLatin1Char('|') + nova + QStringLiteral("|OLD"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = 101")).toString(), QStringLiteral("OUTRO"));
    EXPECT_EQ(contar(QStringLiteral("PESAGENS"), QStringLiteral("FG_ID_ANIMAL = 100 AND PESO = 300")), 1);
    // No animal is created for the new tag; the re-tag and the weighing both land on animal 100.
    EXPECT_EQ(contar(QStringLiteral("ANIMAIS")), 2);
}

// The download's animals, weighings and appointments are read once: what
// the apply itself changes is seen by the records after it. A number a
// re-tag took is no longer the old animal's, a lot changed twice moves from
// the lot it had just taken, a weighing read twice is written once (and its
// appointment), a lot card after a weighing of the same download copies it.
TEST_F(ProcessadorLeitor, LidosUmaVezSeguemOQueABaixaMuda)
{
    const QString nova = QStringLiteral("982000000000099");
    const QString antiga = QStringLiteral("OLD");
    // Animal 100 starts in lot 7 under tag "OLD" and name 1234, and is the one the re-tag will
    // take.
    animal(100, antiga, "F", 7, QVariant(), "1234");
    animal(101, B, "F", 7);
    Baixa b;
    b.animal(nova);
    b.ultima()[coltar::Remarcar] = QStringLiteral("S");
    b.ultima()[coltar::NomeRemarcar] = QStringLiteral("1234");
    b.ultima()[coltar::TagAnterior] = antiga;
    b.cartao(nova, "01/06", "08:01", "C_REMARCA", QStringLiteral("1234"))
        .cartao(nova, "01/06", "08:02", "C_LOTE8", QStringLiteral("Lote 8"));
    // "OLD" comes later in the same download. By then the re-tag has freed it, so it must make a
    // new animal.
    b.animal(antiga, "01/06", "08:05").cartao(antiga, "01/06", "08:06", "C_PESO", QStringLiteral("280"));
    // B moves to lot 8, is weighed twice alike at 08:11, and then returns to lot 7.
    b.animal(B, "01/06", "08:10")
        .cartao(B, "01/06", "08:10", "C_LOTE8", QStringLiteral("Lote 8"))
        .cartao(B, "01/06", "08:11", "C_PESO", QStringLiteral("300"))
        .cartao(B, "01/06", "08:11", "C_PESO", QStringLiteral("300"))
        .cartao(B, "01/06", "08:12", "C_LOTE7", QStringLiteral("Lote 7"));
    APLICADO(aplicar(b));

    // The re-tagged animal took the new number and its lot card.
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_ANIMAL || '|' || FG_ID_LOTE FROM ANIMAIS WHERE ID_ANIMAL = 100")).toString(),
              nova + QStringLiteral("|8"));
    EXPECT_EQ(contar(QStringLiteral("MOVIMENTACOES"), QStringLiteral("FG_ID_ANIMAL = 100 AND FG_ID_LOTE_ANTERIOR = 7 "
                                                                    "AND FG_ID_LOTE_ATUAL = 8")), 1);
    // Its old number read later is a new animal's, weighed there.
    const int novoAnimal = valor(QStringLiteral("SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = 'OLD'")).toInt();
    // The new animal's key is above the fixture's 100 and 101.
    EXPECT_GT(novoAnimal, 101);
    EXPECT_EQ(contar(QStringLiteral("PESAGENS"), QStringLiteral("FG_ID_ANIMAL = %1 AND PESO = 280").arg(novoAnimal)), 1);
    EXPECT_EQ(contar(QStringLiteral("PESAGENS"), QStringLiteral("FG_ID_ANIMAL = 100")), 0);
    // 7 -> 8 -> 7, each move from the lot the one before left.
    QSqlQuery q(bd.banco());
    // Ordered by hour so the moves come back in download order.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL FROM MOVIMENTACOES WHERE FG_ID_ANIMAL = 101 "
                                      "ORDER BY HORA")));
    QStringList movimentos;
    while (q.next())
        movimentos << q.value(0).toString() + QStringLiteral("->") + q.value(1).toString();
    EXPECT_EQ(movimentos, (QStringList{QStringLiteral("7->8"), QStringLiteral("8->7")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT FG_ID_LOTE FROM ANIMAIS WHERE ID_ANIMAL = 101")).toInt(), 7);
    // One weighing of the two alike, one appointment; the second lot card copies it.
    EXPECT_EQ(contar(QStringLiteral("PESAGENS"), QStringLiteral("FG_ID_ANIMAL = 101 AND DATA = '2026-06-01' AND HORA = '08:11'")), 1);
    EXPECT_EQ(contar(QStringLiteral("APONTAMENTOS"), QStringLiteral("FG_ID_ANIMAL = 101 AND FG_ID_TAREFA = %1")
                                                         .arg(int(tarefa::PesagemManual))), 1);
    // The copy made by the second lot card is dated agora and has no TIPO_LANCAMENTO, unlike the
    // weighing it copies.
    EXPECT_EQ(contar(QStringLiteral("PESAGENS"), QStringLiteral("FG_ID_ANIMAL = 101 AND DATA = '2026-06-15' AND PESO = 300 "
                                                               "AND TIPO_LANCAMENTO IS NULL")), 1);
    // Again: the weighings, appointments and copies are found, none is written twice.
    const QString registros = QStringLiteral("FG_ID_ANIMAL IN (101, %1)").arg(novoAnimal);
    const int pesagens = contar(QStringLiteral("PESAGENS"), registros);
    const int apontamentos = contar(QStringLiteral("APONTAMENTOS"), registros);
    APLICADO(aplicar(b));
    EXPECT_EQ(contar(QStringLiteral("PESAGENS"), registros), pesagens);
    EXPECT_EQ(contar(QStringLiteral("APONTAMENTOS"), registros), apontamentos);
}

TEST_F(ProcessadorLeitor, VacinaParaTodasAsFemeas)
{
    animal(100, A, "F");
    animal(101, B, "M");
    Baixa b;
    b.animal(A).animal(B);
    // A vaccine line that applies to all females, with event 21 as in the C_VACINA card; the
    // expected series and cost come from that card.
    b.g.gdVAC.linhas << QStringList{QStringLiteral("21"), QStringLiteral("Aftosa"), QStringLiteral("N"), QStringLiteral("S")};
    APLICADO(aplicar(b));
    EXPECT_EQ(contar(QStringLiteral("DADOS_SANITARIOS"), QStringLiteral("FG_ID_ANIMAL = 100 AND DATA = '2026-06-15' "
                                                                       "AND FG_ID_EVENTO = 21 AND SERIE = 'L123' AND CUSTO = 2.55")), 1);
    // Male B gets no sanitary row.
    EXPECT_EQ(contar(QStringLiteral("DADOS_SANITARIOS"), QStringLiteral("FG_ID_ANIMAL = 101")), 0);
    EXPECT_EQ(contar(QStringLiteral("APONTAMENTOS"), QStringLiteral("FG_ID_ANIMAL = 100 AND FG_ID_TAREFA = 111 AND TIPO = 'M' "
                                                                   "AND FG_ID_OPCAO = 21 AND OPCAO = 'Aftosa'")), 1);
    // With a clock ten minutes later, the second apply must still recognise the rows written by
    // the first.
    opcoes.agora = agora.addSecs(600);   // applied again ten minutes later
    const QList<int> antes = contagens();
    APLICADO(aplicar(b));
    EXPECT_EQ(contagens(), antes);
}

TEST_F(ProcessadorLeitor, FalhaNoMeioNaoGravaNada)
{
    animal(100, A);
    animal(101, B);
    // The second animal's weighing fails in the database.
    sql("CREATE TRIGGER TESTE_FALHA FOR PESAGENS BEFORE INSERT AS BEGIN "
        "IF (NEW.PESO = 666) THEN NEW.PESO = 1 / 0; END");
    Baixa b;
    b.animal(A).cartao(A, "01/06", "08:01", "C_PESO", QStringLiteral("300")).cartao(A, "01/06", "08:02", "C_COBRE");
    b.animal(B).cartao(B, "01/06", "08:03", "C_LOTE8", QStringLiteral("Lote 8")).cartao(B, "01/06", "08:04", "C_PESO",
                                                                                      QStringLiteral("666"));
    const QList<int> antes = contagens();
    const ResultadoProcessamento r = aplicar(b);
    ASSERT_EQ(r.situacao, ResultadoProcessamento::Erro);
    EXPECT_FALSE(r.erro.isEmpty());
    // The error names B, and the counts show A's weighing and covering were undone with it: the
    // download is one transaction.
    EXPECT_EQ(r.animal, B);
    EXPECT_EQ(contagens(), antes);
    // B's lot change came before the failing weighing and is not kept either.
    EXPECT_TRUE(valor(QStringLiteral("SELECT FG_ID_LOTE FROM ANIMAIS WHERE ID_ANIMAL = 101")).isNull());
    // Mended, the same download applies whole.
    sql("DROP TRIGGER TESTE_FALHA");
    APLICADO(aplicar(b));
    // After the trigger is dropped, both weighings are written: A's 300 and B's 666.
    EXPECT_EQ(contar(QStringLiteral("PESAGENS")), 2);
}

TEST_F(ProcessadorLeitor, RegistroMarcadoParaPularNaoEAplicado)
{
    animal(100, A);
    Baixa b;
    b.animal(A).cartao(A, "01/06", "08:01", "C_PESO", QStringLiteral("300"));
    // Marca "S" on a record makes the apply skip it.
    b.ultima()[coltar::Marca] = QStringLiteral("S");
    b.cartao(A, "31/02", "08:02", "C_LEITE", QStringLiteral("10"));   // an impossible date, skipped too
    b.ultima()[coltar::Marca] = QStringLiteral("S");
    b.cartao(A, "01/06", "08:03", "C_BAL", QStringLiteral("310"));
    APLICADO(aplicar(b));
    EXPECT_EQ(contar(QStringLiteral("PESAGENS")), 1);
    // Only the unmarked scale weighing is written.
    EXPECT_EQ(contar(QStringLiteral("PESAGENS"), QStringLiteral("PESO = 310")), 1);
}

TEST_F(ProcessadorLeitor, DatasDosRegistros)
{
    animal(100, A);
    // 20/12 applied on 10 January goes to the year before.
    opcoes.agora = QDateTime(QDate(2027, 1, 10), QTime(9, 0));
    Baixa dezembro;
    dezembro.animal(A, "20/12").cartao(A, "20/12", "08:01", "C_PESO", QStringLiteral("300"));
    APLICADO(aplicar(dezembro));
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA FROM PESAGENS")).toDate(), QDate(2026, 12, 20));

    // Two 29/02 records in January of a leap year: asked once; Cancel writes nothing.
    opcoes.agora = QDateTime(QDate(2028, 1, 10), QTime(9, 0));
    Baixa bissexto;
    bissexto.animal(A, "29/02").cartao(A, "29/02", "08:01", "C_BAL", QStringLiteral("301")).cartao(A, "29/02", "08:02", "C_BAL",
                                                                                                  QStringLiteral("302"));
    int perguntas = 0;
    // dataColeta is asked for a date when the records' dates cannot be resolved. Returning nothing
    // cancels the whole apply.
    opcoes.dataColeta = [&]() -> std::optional<QDate> { ++perguntas; return std::nullopt; };
    const QList<int> antes = contagens();
    EXPECT_EQ(aplicar(bissexto).situacao, ResultadoProcessamento::Cancelado);
    // Two 29/02 records, one question: the answer serves every record of the download.
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(contagens(), antes);
    opcoes.dataColeta = [&]() -> std::optional<QDate> { ++perguntas; return QDate(2027, 3, 1); };
    APLICADO(aplicar(bissexto));
    // The count reaches 2 because the second apply asks once more; both weighings take the
    // answered 2027-03-01.
    EXPECT_EQ(perguntas, 2);
    EXPECT_EQ(contar(QStringLiteral("PESAGENS"), QStringLiteral("DATA = '2027-03-01'")), 2);

    // An impossible time refuses the whole download.
    Baixa hora;
    // "25:61" is no valid time, so the apply refuses the download and lists the date and time as
    // read.
    hora.animal(A, "01/01").cartao(A, "01/01", "25:61", "C_PESO", QStringLiteral("300"));
    const ResultadoProcessamento r = aplicar(hora);
    EXPECT_EQ(r.situacao, ResultadoProcessamento::DatasInvalidas);
    EXPECT_EQ(r.datasInvalidas, QStringList{QStringLiteral("01/01 25:61")});
}

// The older path's mended faults, one case each: the rows before, the lines
// of dados.txt as the download program writes them (values padded with
// blanks), reviewed and applied as the review window does, and the rows
// after. Every case is reviewed and applied twice: the second changes no
// table.
using CasoRevisao = CasoDefeito<ResultadoProcessamento::Situacao>;

TEST_F(ProcessadorLeitor, DefeitosDoCaminhoAntigo)
{
    // PastaPrograma is pointed at the fixture's folder before the cases run.
    PastaPrograma = bd.pasta();
    // These cards carry what the cases need: bull 500 on the covering card, bull 500 and
    // inseminator 300 on the insemination card, type 3 on the caesarean card.
    cartao("C_COBRE_T", tarefa::Cobertura, 500, "TOURO1");
    cartao("C_INSEM_T", tarefa::Inseminacao, 500, "TOURO1", 300);
    cartao("C_PARTO_CES", tarefa::Parto, 3, "CESARIANA");
    cartao("C_NOME", tarefa::NomeManejo, 0, "");
    // The "Prenhe" option id is read from OPCOES rather than written as a number.
    cartao("C_PRENHE", tarefa::Diagnostico,
           valor(QStringLiteral("SELECT ID_OPCOES FROM OPCOES WHERE FG_ID_TAREFA = 104 AND DESCRICAO = 'Prenhe'")).toInt(), "Prenhe");
    // Reloads the table so the cards added above are known.
    cartoes = *TabelaCartoes::Carregar(bd.banco());
    const QString N = QStringLiteral("982000000000099"), J = QStringLiteral("999000000000010");
    // One dados.txt line, "date;hour;tag;value", with the value padded with blanks to ten
    // characters. For example, l("01/06", "08:01", "C_PESO", "300") ends "C_PESO;300" plus seven
    // blanks. leftJustified does not cut, so a longer value stays whole.
    const auto l = [](const char *data, const char *hora, const QString &tag, const QString &valor = QString()) {
        return QStringLiteral("%1;%2;%3;%4").arg(QLatin1String(data), QLatin1String(hora), tag, valor.leftJustified(10));
    };
    // Splices its arguments into the statement; each row gets category 6, lot 7 and farm 1.
    const auto vaca = [](int id, const QString &cod, const char *nome = "VACA", const char *sexo = "F") {
        return QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_LOTE, "
                              "FG_ID_FAZENDA) VALUES (%1, '%2', '%2', '%3', '%4', 6, 7, 1)")
            .arg(id).arg(cod, QLatin1String(nome), QLatin1String(sexo));
    };
    const QString touro = vaca(500, QStringLiteral("TOURO0000000001"), "TOURO1", "M");
    // 33 characters, too long to apply as the animal's name, as the last two cases show.
    const QString longo(33, QLatin1Char('7'));
    // Each case gives its name, the SQL run before, the reader lines, the expected situation and
    // note, and queries with the rows expected after. The trailing flags, as aplicarRevisao uses
    // them, are c.liberar and c.vacinaParaFemeas.
    const CasoRevisao casos[] = {
        {"valores_com_brancos_do_leitor",
         {vaca(100, A)},
         {l("01/06", "08:00", A), l("01/06", "08:01", QStringLiteral("C_LOTE8"))},
         ResultadoProcessamento::Aplicado, QString(),
         {{"SELECT FG_ID_LOTE, LATITUDE, LONGITUDE FROM ANIMAIS WHERE ID_ANIMAL = 100", {"8|-|-"}}}},
        {"remarcacao_para_numero_em_uso_recusada",
         {vaca(100, QStringLiteral("OLD"), "1234"), vaca(101, N, "OUTRA")},
         {l("01/06", "08:00", N), l("01/06", "08:01", QStringLiteral("C_REMARCA"), QStringLiteral("1234")),
          l("01/06", "08:02", QStringLiteral("C_PESO"), QStringLiteral("300"))},
         ResultadoProcessamento::Aplicado, QStringLiteral("em uso"),
         {{"SELECT ID_ANIMAL, COD_ANIMAL FROM ANIMAIS ORDER BY 1", {"100|OLD", "101|" + N}},
          {"SELECT FG_ID_ANIMAL, PESO FROM PESAGENS", {"101|300"}}}},
        {"remarcacao_aplicada_de_novo_guarda_a_tag_anterior",
         {vaca(100, QStringLiteral("OLD"), "1234")},
         {l("01/06", "08:00", N), l("01/06", "08:01", QStringLiteral("C_REMARCA"), QStringLiteral("1234")),
          l("01/06", "08:02", QStringLiteral("C_PESO"), QStringLiteral("300"))},
         ResultadoProcessamento::Aplicado, QString(),
         {{"SELECT COD_ANIMAL, TAG, TAG_ANTERIOR FROM ANIMAIS", {N + "|" + N + "|OLD"}},
          {"SELECT FG_ID_ANIMAL, PESO FROM PESAGENS", {"100|300"}}}},
        {"numero_liberado_nao_volta_como_animal_novo",
         {vaca(110, J, "J")},
         {l("01/06", "08:00", J), l("01/06", "08:01", QStringLiteral("C_VACINA")),
          l("01/06", "08:02", QStringLiteral("C_MORTE"))},
         ResultadoProcessamento::Aplicado, QString(),
         {{"SELECT ID_ANIMAL, COD_ANIMAL, FG_ID_CATEGORIA FROM ANIMAIS", {"110|(A)000000000010|5"}},
          {"SELECT COUNT(*) FROM DADOS_SANITARIOS", {"2"}}},
         true},
        {"touro_e_inseminador_do_cartao",
         {touro, vaca(100, A), vaca(101, B),
          "INSERT INTO FUNCIONARIOS (ID_FUNCIONARIO, NOME, INSEMINADOR) VALUES (300, 'JOAO', 'S')"},
         {l("01/06", "08:00", A), l("01/06", "08:01", QStringLiteral("C_COBRE_T")), l("01/06", "08:02", B),
          l("01/06", "08:03", QStringLiteral("C_INSEM_T"))},
         ResultadoProcessamento::Aplicado, QString(),
         {{"SELECT FG_ID_ANIMAL, TIPO, FG_ID_TOURO, FG_ID_FUNCIONARIO, CONTROLE FROM COBERTURAS ORDER BY 1",
           {"100|0|500|-|0", "101|1|500|300|0"}}}},
        {"parto_com_o_tipo_do_cartao",
         {vaca(100, A), "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, NROCOBERTURA, CONTROLE) "
                        "VALUES (1, 100, '2025-09-01', '2', 1, '2')"},
         {l("01/06", "08:00", A), l("01/06", "08:01", QStringLiteral("C_PARTO_CES"))},
         ResultadoProcessamento::Aplicado, QString(),
         {{"SELECT FG_ID_TIPO_PARTO, DATA_COBERTURA FROM PARTOS", {"3|2025-09-01"}},
          {"SELECT CONTROLE FROM COBERTURAS", {"3"}}}},
        {"tratamento_de_todas_nao_alcanca_a_morta",
         {vaca(100, A), vaca(101, B)},
         {l("01/06", "08:00", A), l("01/06", "08:01", QStringLiteral("C_MORTE")), l("01/06", "08:02", B)},
         ResultadoProcessamento::Aplicado, QString(),
         {{"SELECT FG_ID_ANIMAL, FG_ID_EVENTO FROM DADOS_SANITARIOS ORDER BY 1, 2", {"100|84", "101|21"}}},
         false, true},
        {"valor_mais_longo_que_o_do_leitor_recusado_pela_linha",
         {vaca(100, A)},
         {l("01/06", "08:00", A), l("01/06", "08:01", QStringLiteral("C_PESO"), QStringLiteral("300")),
          l("01/06", "08:02", QStringLiteral("C_NOME"), longo)},
         ResultadoProcessamento::Aplicado, TextoLinhaIncompleta(3, l("01/06", "08:02", QStringLiteral("C_NOME"), longo)),
         {{"SELECT NOME FROM ANIMAIS", {"VACA"}}, {"SELECT COUNT(*) FROM PESAGENS", {"1"}}}},
        {"diagnostico_depois_do_parto_nao_reabre_a_cobertura",
         {vaca(100, A),
          "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, NROCOBERTURA, CONTROLE) "
          "VALUES (1, 100, '2025-06-01', '2', 1, '3')",
          "INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, NROPARTO, DATA_COBERTURA, FG_ID_TIPO_PARTO) "
          "VALUES (1, 100, '2026-03-01', 1, '2025-06-01', 6)"},
         {l("01/06", "08:00", A), l("01/06", "08:01", QStringLiteral("C_PRENHE"))},
         ResultadoProcessamento::Aplicado, QString(),
         {{"SELECT DATA, CONTROLE FROM COBERTURAS ORDER BY DATA", {"2025-06-01|3", "2026-04-17|2"}},
          {"SELECT PRENHA, DATA_COBERTURA FROM DIAGNOSTICOS", {"S|2026-04-17"}}}},
    };
    // Run between cases. ANIMAIS is emptied last, after the tables whose rows name an animal; only
    // funcionario 300, added by one case, is removed.
    const QStringList limpar{
        "DELETE FROM DIAGNOSTICOS", "DELETE FROM PARTOS", "DELETE FROM COBERTURAS", "DELETE FROM MOVIMENTACOES",
        "DELETE FROM PESAGENS", "DELETE FROM DADOS_SANITARIOS", "DELETE FROM APONTAMENTOS", "DELETE FROM FUNCIONARIOS "
        "WHERE ID_FUNCIONARIO = 300", "DELETE FROM ANIMAIS"};
    for (const CasoRevisao &c : casos) {
        SCOPED_TRACE(c.nome);
        // Does what the review window does: it builds the grids from the lines as the reader
        // writes them, using agora's year, fills the vaccine grid from the database, and groups
        // and marks re-tags by name lookup. Then AplicarRevisao runs ProcessarDadosLeitor with the
        // bank and session id of its own context, not session 700.
        const auto aplicarRevisao = [&] {
            MontagemGrades m = MontarGradesBaixa(teste::ComoOLeitorGrava(c.linhas), cartoes, Pais, agora.date().year());
            PreencherSanitarios(bd.banco(), m.grades);
            // For the case that asks for it, every vaccine line is set to reach all females.
            if (c.vacinaParaFemeas)
                for (QStringList &linha : m.grades.gdVAC.linhas)
                    linha[colsan::TodasFemeas] = QStringLiteral("S");
            AgruparRemarcacoes(m.grades.gdTAR);
            MarcarRemarcacoes(m.grades, [this](const QString &nome) { return BuscarAnimalPorNome(bd.banco(), nome); });
            ContextoProcessamento contexto;
            contexto.agora = agora;
            const ResultadoRevisao r = AplicarRevisao(bd.banco(), m.grades, c.liberar,
                                                      [this](const GradesBaixa &g, const ContextoProcessamento &x) {
                                                          return ProcessarDadosLeitor(x.banco, g, x.idSessao, cartoes, opcoes);
                                                      },
                                                      contexto);
            // The outcome's notes are the lines rejected while building the grids, followed by the
            // apply's notes.
            return Desfecho{r.situacao, r.erro, m.recusadas + r.notas};
        };
        // The second apply opens no session either.
        aplicarDuasVezes(limpar, c, aplicarRevisao, [this] { return contagens() << contar(QStringLiteral("SESSOES_TRABALHO")); });
    }
}

// A value too long for its column names its line, field and value.
TEST_F(ProcessadorLeitor, ValorLongoNomeiaLinhaCampoEValor)
{
    // Adds a card whose value becomes the animal's name, then reloads so aplicar knows it.
    cartao("C_NOME", tarefa::NomeManejo, 0, "");
    cartoes = *TabelaCartoes::Carregar(bd.banco());
    animal(100, A);
    const QString longo(33, QLatin1Char('7'));
    Baixa b;
    b.animal(A).cartao(A, "01/06", "08:01", "C_NOME", longo, "Manejo/Brinco");
    const ResultadoProcessamento r = aplicar(b);
    // The value does not fit its column, so the download is refused with MensagemValorInvalido
    // instead of failing in the database.
    ASSERT_EQ(r.situacao, ResultadoProcessamento::Recusado);
    EXPECT_EQ(r.mensagem, MensagemValorInvalido);
    // The refusal names the line, the legend with the NOME column in parentheses, and the quoted
    // value.
    EXPECT_EQ(r.recusa, QStringLiteral(" 2 - Manejo/Brinco (NOME) - \"%1\"").arg(longo));
}

// The re-marking of a freed internal number: the first free letter.
TEST_F(ProcessadorLeitor, RemarcacaoDoNumeroLiberado)
{
    struct Caso
    {
        QStringList existentes;
        // A freed code is the letter in parentheses followed by the old tag without its first
        // three characters. "076000000012345" gives "(A)000000012345".
        QString esperado;   // empty: the limit is reached, nothing changes
    };
    QStringList todas;
    // Every letter from A to Z already in use, which is the case where no code is left.
    for (char c = 'A'; c <= 'Z'; ++c)
        todas << QStringLiteral("(%1)000000012345").arg(QLatin1Char(c));
    // No code taken gives A; A and C taken gives B, the first free letter and not the one after
    // the highest; all 26 taken gives nothing.
    const QList<Caso> casos = {
        {{}, QStringLiteral("(A)000000012345")},
        {{QStringLiteral("(A)000000012345"), QStringLiteral("(C)000000012345")}, QStringLiteral("(B)000000012345")},
        {todas, QString()},
    };
    // Never reset between cases, so keys 2001 and up stay distinct across all inserts.
    int id = 2000;
    for (const Caso &c : casos) {
        sql("DELETE FROM ANIMAIS");
        for (const QString &e : c.existentes)
            sql("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG) VALUES (?, ?, ?)", {++id, e, e});
        // The animal to free, with key 1 and category 5.
        sql("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, FG_ID_CATEGORIA) VALUES (1, '076000000012345', "
            "'076000000012345', 5)");
        const ResultadoLiberacao r = LiberarCodigoAnimal(bd.banco(), 1);
        const QString cod = valor(QStringLiteral("SELECT COD_ANIMAL || '|' || TAG FROM ANIMAIS WHERE ID_ANIMAL = 1")).toString();
        if (c.esperado.isEmpty()) {
            EXPECT_EQ(r.situacao, ResultadoLiberacao::LimiteAtingido);
            EXPECT_EQ(cod, QStringLiteral("076000000012345|076000000012345"));
        } else {
            EXPECT_EQ(r.situacao, ResultadoLiberacao::Liberado);
            // COD_ANIMAL becomes the freed code, while TAG keeps the whole old tag behind the
            // letter, for example "(B)076000000012345".
            EXPECT_EQ(cod, c.esperado + QLatin1Char('|') + c.esperado.left(3) + QStringLiteral("076000000012345"));
        }
    }
}

} // namespace
