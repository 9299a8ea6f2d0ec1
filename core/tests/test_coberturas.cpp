// The covering service on a farm database made from the template: numbering,
// state changes by diagnoses, births and abortions, deletes with their
// refusals, and all-or-nothing writes.
#include "tests/support/testebanco.h"
#include "core/regras/coberturas.h"
#include "core/dados/transacaobd.h"
#include "core/base/variaveis.h"

#include <QSqlError>
#include <QSqlQuery>

#include <tuple>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Two females and a bull inserted by preparar; Outra serves to check that an operation on Vaca
// leaves another cow's rows alone.
constexpr int Vaca = 1001;
constexpr int Outra = 1002;
constexpr int Touro = 2001;

// Parses ISO dates, the form every date literal in these tests uses.
QDate d(const char *texto)
{
    return QDate::fromString(QString::fromLatin1(texto), QStringLiteral("yyyy-MM-dd"));
}

class Coberturas : public TesteBanco
{
protected:
    // Sets the global Pais to br and inserts the three animals in category 4, which
    // FemalesAndBullsOffered shows is a category offered for service.
    void preparar() override
    {
        Pais = QStringLiteral("br");
        animal(Vaca, "V1", "F", 4);
        animal(Outra, "V2", "F", 4);
        animal(Touro, "T1", "M", 3);
    }

    void animal(int id, const char *codigo, const char *sexo, QVariant categoria)
    {
        // A null category is bound as a null of integer type rather than as an untyped QVariant.
        executar(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {id, QString::fromLatin1(codigo), QString::fromLatin1(codigo), QString::fromLatin1(sexo),
                  categoria.isNull() ? QVariant(QMetaType(QMetaType::Int)) : categoria});
    }

    // A covering written directly, as earlier work left it; gives its id.
    int cobertura(int femea, const char *data, int numero, char controle, char tipo = '0')
    {
        // Coverings, diagnoses and births share one id counter, so every row made in a test has a
        // distinct id across the three tables.
        const int id = ++ultimoId;
        executar(QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, NROCOBERTURA, "
                                "CONTROLE, TIPO) VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, femea, d(data), numero, QString(QLatin1Char(controle)), QString(QLatin1Char(tipo))});
        return id;
    }

    int diagnostico(int femea, const char *data, const char *dataCobertura, char prenha)
    {
        const int id = ++ultimoId;
        executar(QStringLiteral("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, "
                                "PRENHA) VALUES (?, ?, ?, ?, ?)"),
                 {id, femea, d(data), d(dataCobertura), QString(QLatin1Char(prenha))});
        return id;
    }

    int parto(int femea, const char *data, const char *dataCobertura, int tipo)
    {
        const int id = ++ultimoId;
        executar(QStringLiteral("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, "
                                "FG_ID_TIPO_PARTO) VALUES (?, ?, ?, ?, ?)"),
                 {id, femea, d(data), d(dataCobertura), tipo});
        return id;
    }

    // "date number state" of each covering of a female, by date.
    QStringList estado(int femea)
    {
        // Ordering by date and then by number keeps a morning and an evening service of one day in
        // order. A null number shows as '-', and the type is appended as ' T<type>' only when it
        // is not 0, as in "2025-02-01 1 2 T2".
        QSqlQuery q(bd.banco());
        q.prepare(QStringLiteral("SELECT DATA, NROCOBERTURA, CONTROLE, TIPO FROM COBERTURAS "
                                 "WHERE FG_ID_ANIMAL = ? ORDER BY DATA, NROCOBERTURA"));
        q.bindValue(0, femea);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList linhas;
        while (q.next())
            linhas << QStringLiteral("%1 %2 %3%4")
                          .arg(q.value(0).toDate().toString(QStringLiteral("yyyy-MM-dd")))
                          .arg(q.value(1).isNull() ? QStringLiteral("-") : q.value(1).toString())
                          .arg(q.value(2).toString().trimmed())
                          .arg(q.value(3).toString().trimmed() == QLatin1String("0")
                                   ? QString()
                                   : QStringLiteral(" T") + q.value(3).toString().trimmed());
        return linhas;
    }

    // Makes every later insert (or delete) of a covering fail, as a database
    // error in the middle of an operation would.
    void falharEm(const char *evento)
    {
        // Creates the exception and a BEFORE trigger for the given event;
        // AFailureHalfwayLeavesNothingWritten changes the event by dropping and recreating the
        // trigger itself, keeping the exception.
        executar(QStringLiteral("CREATE EXCEPTION E_TESTE_FALHA 'falha provocada'"));
        executar(QStringLiteral("CREATE TRIGGER T_TESTE_FALHA FOR COBERTURAS BEFORE %1 AS "
                                "BEGIN EXCEPTION E_TESTE_FALHA; END")
                     .arg(QString::fromLatin1(evento)));
    }

    DadosCobertura nova(int femea, const char *data)
    {
        // A covering by the bull Touro on the given date, with the other fields of DadosCobertura
        // left at their defaults.
        DadosCobertura dados;
        dados.animal = femea;
        dados.data = d(data);
        dados.touro = Touro;
        return dados;
    }

    // Shares the fixture's connection with executar and estado.
    ServicoCoberturas servico{bd.banco()};
    // The counter starts here, so the first row made gets id 5001.
    int ultimoId = 5000;
};

TEST_F(Coberturas, FirstCoveringOfASeriesIsNumberOneEvenWithOlderCoverings)
{
    cobertura(Vaca, "2024-01-10", 1, '1');
    cobertura(Vaca, "2024-02-10", 2, '3');
    parto(Vaca, "2024-11-20", "2024-02-10", 1);
    cobertura(Outra, "2025-01-01", 4, '0');   // another female's open covering does not count

    // Vaca's last series ended with a calving, so the next covering starts a new series at number
    // 1 and is not a repeat, whatever the older coverings are numbered.
    const auto n = servico.NumerarNovaCobertura(Vaca);
    ASSERT_TRUE(n) << servico.ultimoErro().toStdString();
    EXPECT_EQ(n->numero, 1);
    EXPECT_FALSE(n->repeticao);

    // Saving with that numbering inserts an open covering and leaves the older rows as they were.
    const auto id = servico.GravarNovaCobertura(nova(Vaca, "2025-03-01"), *n);
    ASSERT_TRUE(id) << servico.ultimoErro().toStdString();
    EXPECT_EQ(estado(Vaca), (QStringList{"2024-01-10 1 1", "2024-02-10 2 3", "2025-03-01 1 0"}));
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_TOURO FROM COBERTURAS WHERE ID_COBERTURA = %1")
                                         .arg(*id)).toInt(), Touro);
}

TEST_F(Coberturas, RepeatServicesNumberOnAndCloseTheOpenCovering)
{
    // Each service is numbered from the one before: the first is 1, and the next two find an open
    // covering and become repeats 2 and 3, which close it as empty.
    for (const char *data : {"2025-01-01", "2025-01-22", "2025-02-12"}) {
        const auto n = servico.NumerarNovaCobertura(Vaca);
        ASSERT_TRUE(n);
        ASSERT_TRUE(servico.GravarNovaCobertura(nova(Vaca, data), *n)) << servico.ultimoErro().toStdString();
    }
    EXPECT_EQ(estado(Vaca), (QStringList{"2025-01-01 1 1", "2025-01-22 2 1", "2025-02-12 3 0"}));

    // The open covering is the last one saved, with its date and its number.
    const auto aberta = servico.LerCoberturaAberta(Vaca);
    ASSERT_TRUE(aberta);
    EXPECT_TRUE(aberta->existe);
    EXPECT_EQ(aberta->data, d("2025-02-12"));
    EXPECT_EQ(aberta->numero, 3);
}

// A new service, by the entry window's numbered save or by a batch, closes
// only the cow's open covering: a pregnant covering stays pregnant until a
// later covering of hers is diagnosed, calves or aborts.
TEST_F(Coberturas, ANewServiceClosesOnlyTheOpenCovering)
{
    struct Historia
    {
        const char *nome;
        QList<std::tuple<const char *, int, char>> coberturas;
        QList<std::tuple<const char *, const char *, char>> diagnosticos;
        QStringList esperado;   // after a service on 2025-06-01
    } historias[] = {
        {"diagnosed pregnant", {{"2025-01-01", 1, '2'}}, {{"2025-02-20", "2025-01-01", 'S'}},
         {"2025-01-01 1 2", "2025-06-01 1 0"}},
        {"diagnosed pregnant, then served and still open", {{"2025-01-01", 1, '2'}, {"2025-04-01", 1, '0'}},
         {{"2025-02-20", "2025-01-01", 'S'}}, {"2025-01-01 1 2", "2025-04-01 1 1", "2025-06-01 2 0"}},
        {"diagnosed empty", {{"2025-01-01", 1, '1'}}, {{"2025-02-20", "2025-01-01", 'N'}},
         {"2025-01-01 1 1", "2025-06-01 1 0"}},
        {"open", {{"2025-05-10", 1, '0'}}, {}, {"2025-05-10 1 1", "2025-06-01 2 0"}},
        {"pregnant, then a later covering diagnosed empty", {{"2025-01-01", 1, '1'}, {"2025-04-01", 1, '1'}},
         {{"2025-02-20", "2025-01-01", 'S'}, {"2025-05-01", "2025-04-01", 'N'}},
         {"2025-01-01 1 1", "2025-04-01 1 1", "2025-06-01 1 0"}},
    };
    enum class Caminho { Entrada, Lote };
    // Every history is saved both ways: by GravarNovaCobertura, as a batch does, and by
    // GravarCoberturaNumerada with a callback that does the insert, as the entry window does.
    for (const Caminho caminho : {Caminho::Entrada, Caminho::Lote}) {
        for (const Historia &h : historias) {
            const std::string nome = std::string(h.nome) + (caminho == Caminho::Entrada ? " (entry)" : " (batch)");
            // The tables are emptied before each history so that one history's rows cannot affect
            // the next.
            for (const char *tabela : {"COBERTURAS", "DIAGNOSTICOS"})
                executar(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
            for (const auto &[data, numero, controle] : h.coberturas)
                cobertura(Vaca, data, numero, controle);
            for (const auto &[data, dataCobertura, prenha] : h.diagnosticos)
                diagnostico(Vaca, data, dataCobertura, prenha);
            // For 'open', the covering of 2025-05-10 is still 0, so the new service is its repeat,
            // numbered 2, and the old one becomes 1. For 'diagnosed pregnant' nothing is open, so
            // the new one starts at 1 and the pregnant covering stays 2.
            const auto n = servico.NumerarNovaCobertura(Vaca);
            ASSERT_TRUE(n) << nome;
            if (caminho == Caminho::Lote) {
                ASSERT_TRUE(servico.GravarNovaCobertura(nova(Vaca, "2025-06-01"), *n))
                    << nome << servico.ultimoErro().toStdString();
            } else {
                // The service makes the numbering's change to the open covering and the callback
                // inserts the new row; the callback gets a QString for an error text and returns
                // whether it succeeded.
                const bool gravou = servico.GravarCoberturaNumerada(
                    Vaca, *n,
                    [&](QString &) {
                        return servico.InserirCobertura(Vaca, d("2025-06-01"), TipoMontaControlada, n->numero, Touro,
                                                        ControleAberta, QVariant(), QTime(), QVariant());
                    },
                    d("2025-06-01"));
                ASSERT_TRUE(gravou) << nome << servico.ultimoErro().toStdString();
            }
            EXPECT_EQ(estado(Vaca), h.esperado) << nome;
        }
    }

    // The new covering diagnosed pregnant: the earlier pregnancy is over.
    for (const char *tabela : {"COBERTURAS", "DIAGNOSTICOS"})
        executar(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
    cobertura(Vaca, "2025-01-01", 1, '2');
    diagnostico(Vaca, "2025-02-20", "2025-01-01", 'S');
    // The covering of 2025-06-01 is saved while the one of 2025-01-01 is still pregnant.
    ASSERT_TRUE(servico.GravarNovaCobertura(nova(Vaca, "2025-06-01"), *servico.NumerarNovaCobertura(Vaca)));
    DiagnosticoAGravar g;
    g.animal = Vaca;
    g.data = d("2025-08-01");
    g.prenhe = true;
    g.dataCobertura = d("2025-06-01");
    // With conferirCobertura set, the expected rows show the diagnosed covering marked pregnant
    // and the earlier pregnant one made empty; the callback only inserts the diagnosis row.
    g.conferirCobertura = true;
    ASSERT_TRUE(servico.GravarDiagnostico(g, [&](QString &) {
        diagnostico(Vaca, "2025-08-01", "2025-06-01", 'S');
        return true;
    })) << servico.ultimoErro().toStdString();
    EXPECT_EQ(estado(Vaca), (QStringList{"2025-01-01 1 1", "2025-06-01 1 2"}));
}

TEST_F(Coberturas, InseminationKeepsItsTypeAndColumns)
{
    DadosCobertura dados = nova(Vaca, "2025-05-05");
    dados.tipo = TipoInseminacao;
    dados.hora = QTime(7, 30);
    dados.idade = QStringLiteral("26m 20d");
    dados.funcionario = 0;   // not above 0: stored as null
    ASSERT_TRUE(servico.GravarNovaCobertura(dados, NumeracaoCobertura{}));
    QSqlQuery q(bd.banco());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT TIPO, HORA, IDADE, FG_ID_FUNCIONARIO, PRENHA, PARIU FROM COBERTURAS")));
    ASSERT_TRUE(q.next());
    // TipoInseminacao is stored as type 1, and a new covering starts with PRENHA '0' and PARIU
    // 'N'.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("1"));
    EXPECT_EQ(q.value(1).toTime(), QTime(7, 30));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("26m 20d"));
    EXPECT_TRUE(q.value(3).isNull());
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("0"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("N"));
}

TEST_F(Coberturas, BatchClosingClosesOnlyTheOpenCovering)
{
    cobertura(Vaca, "2025-01-01", 1, '1');
    cobertura(Vaca, "2025-01-22", 2, '0');
    // Only the covering in state 0 changes, to 1; the call returns the number of rows changed, so
    // a second call finds nothing open and returns 0.
    EXPECT_EQ(servico.FecharCoberturaAberta(Vaca), 1);
    EXPECT_EQ(servico.FecharCoberturaAberta(Vaca), 0);
    EXPECT_EQ(estado(Vaca), (QStringList{"2025-01-01 1 1", "2025-01-22 2 1"}));
}

TEST_F(Coberturas, OutcomesChangeTheCoveringOfTheirDateOnly)
{
    struct Caso
    {
        const char *nome;
        std::function<std::optional<int>(ServicoCoberturas &, const QDate &)> registrar;
        const char *esperado;
    } casos[] = {
        {"positive diagnosis", [](ServicoCoberturas &s, const QDate &c) { return s.RegistrarDiagnostico(Vaca, c, true); }, "2"},
        {"negative diagnosis", [](ServicoCoberturas &s, const QDate &c) { return s.RegistrarDiagnostico(Vaca, c, false); }, "1"},
        {"birth", [](ServicoCoberturas &s, const QDate &c) { return s.RegistrarParto(Vaca, c); }, "3"},
        {"abortion", [](ServicoCoberturas &s, const QDate &c) { return s.RegistrarAborto(Vaca, c); }, "4"},
    };
    const int id = cobertura(Vaca, "2025-01-01", 1, '0');
    cobertura(Outra, "2025-01-01", 1, '0');
    // Each case first resets every covering to open, then registers the outcome on a date with no
    // covering and then on Vaca's covering date; Outra's covering of that same date must stay
    // open.
    for (const auto &c : casos) {
        executar(QStringLiteral("UPDATE COBERTURAS SET CONTROLE = '0'"));
        // A date that matches no covering changes no row.
        EXPECT_EQ(c.registrar(servico, d("2025-01-02")), 0) << c.nome;
        EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE CONTROLE <> '0'")).toInt(), 0)
            << c.nome;
        EXPECT_EQ(c.registrar(servico, d("2025-01-01")), 1) << c.nome;
        EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT CONTROLE FROM COBERTURAS WHERE ID_COBERTURA = %1").arg(id))
                      .toString(), QLatin1String(c.esperado)) << c.nome;
        EXPECT_EQ(estado(Outra), QStringList{"2025-01-01 1 0"}) << c.nome;
    }
}

TEST_F(Coberturas, EstimatedCoverings)
{
    // Diagnosis: the estimated covering is inserted and the covering judged by
    // the latest earlier diagnosis becomes empty.
    cobertura(Vaca, "2024-06-01", 1, '2');
    diagnostico(Vaca, "2024-08-01", "2024-06-01", 'S');
    // The estimated covering goes in on 2025-02-01 as type 2, shown as T2, in state 2 because the
    // diagnosis is positive; the 2024 covering that the diagnosis of 2024-08-01 found pregnant
    // becomes empty.
    ASSERT_TRUE(servico.RegistrarDiagnosticoEstimado(Vaca, d("2025-02-01"), true, d("2025-05-01"), Touro, QVariant()))
        << servico.ultimoErro().toStdString();
    EXPECT_EQ(estado(Vaca), (QStringList{"2024-06-01 1 1", "2025-02-01 1 2 T2"}));
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_TOURO FROM COBERTURAS WHERE DATA = '2025-02-01'")).toInt(),
              Touro);

    // Without an earlier diagnosis only the insert happens.
    ASSERT_TRUE(servico.RegistrarDiagnosticoEstimado(Outra, d("2025-02-01"), false, d("2025-05-01"), 0, 0));
    EXPECT_EQ(estado(Outra), QStringList{"2025-02-01 1 1 T2"});

    animal(1003, "V3", "F", 4);
    animal(1004, "V4", "F", 4);
    // Estimated births and abortions insert a type 2 covering in state 3 or 4 on the given date; a
    // null bull stays null.
    ASSERT_TRUE(servico.RegistrarPartoEstimado(1003, d("2024-05-01"), QVariant(), QVariant()));
    ASSERT_TRUE(servico.RegistrarAbortoEstimado(1004, d("2024-05-01"), Touro, QVariant()));
    EXPECT_EQ(estado(1003), QStringList{"2024-05-01 1 3 T2"});
    EXPECT_EQ(estado(1004), QStringList{"2024-05-01 1 4 T2"});
    EXPECT_TRUE(valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_TOURO FROM COBERTURAS WHERE FG_ID_ANIMAL = 1003")).isNull());
}

TEST_F(Coberturas, DeleteRefusals)
{
    struct Caso
    {
        const char *nome;
        char controle;
        bool abertaPosterior;
        // 0 when the delete is allowed.
        unsigned recusa;
    } casos[] = {
        {"open", '0', false, 0},
        {"empty", '1', false, 0},
        {"aborted", '4', false, 0},
        {"pregnant", '2', false, 224},
        {"calved", '3', false, 44},
        {"empty with a later open covering", '1', true, 32},
        {"pregnant with a later open covering", '2', true, 32},
    };
    // Each case starts from a table holding one covering of Vaca, followed by an open covering
    // when abertaPosterior is set. RecusaExcluirCobertura and ExcluirCobertura must report the
    // same refusal, and the row goes only when that refusal is 0.
    for (const auto &c : casos) {
        executar(QStringLiteral("DELETE FROM COBERTURAS"));
        const int id = cobertura(Vaca, "2025-01-01", 1, c.controle);
        if (c.abertaPosterior)
            cobertura(Vaca, "2025-03-01", 1, '0');
        EXPECT_EQ(servico.RecusaExcluirCobertura(id), c.recusa) << c.nome;
        const auto r = servico.ExcluirCobertura(id);
        EXPECT_EQ(r.recusa, c.recusa) << c.nome;
        EXPECT_EQ(r.excluido, c.recusa == 0) << c.nome;
        EXPECT_TRUE(r.erro.isEmpty()) << c.nome;
        EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE ID_COBERTURA = %1").arg(id))
                      .toInt(), c.recusa == 0 ? 0 : 1) << c.nome;
    }
    // An id with no covering gives a refusal of its own rather than an error text.
    EXPECT_EQ(servico.ExcluirCobertura(99999).recusa, 62u);
}

// An aborted covering deleted takes its abortion with it, so no abortion is
// left naming a covering that is gone; an evening service of the same date
// keeps it (the date names that one).
TEST_F(Coberturas, ADeletedCoveringTakesItsAbortion)
{
    // Deleting the aborted covering also deletes the abortion row, of type 8, that names its date.
    const int abortada = cobertura(Vaca, "2025-01-01", 1, '4');
    parto(Vaca, "2025-04-01", "2025-01-01", 8);
    ASSERT_TRUE(servico.ExcluirCobertura(abortada).excluido);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM PARTOS")).toInt(), 0);

    // Here the morning covering of the date is deleted; the abortion names the date, which the
    // evening covering 2 still holds, so the abortion stays.
    const int manha = cobertura(Vaca, "2025-01-01", 1, '1');
    cobertura(Vaca, "2025-01-01", 2, '4');
    parto(Vaca, "2025-04-01", "2025-01-01", 8);
    ASSERT_TRUE(servico.ExcluirCobertura(manha).excluido);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM PARTOS")).toInt(), 1);
    EXPECT_EQ(estado(Vaca), QStringList{"2025-01-01 2 4"});
}

TEST_F(Coberturas, DeletingTheFirstCoveringOfASeriesReopensNothing)
{
    cobertura(Vaca, "2024-01-10", 1, '1');
    cobertura(Vaca, "2024-02-10", 2, '4');
    parto(Vaca, "2024-05-01", "2024-02-10", 8);
    // The covering of 2024-02-10 was closed by its abortion, not by this covering, so it keeps
    // state 4.
    const int primeira = cobertura(Vaca, "2025-01-01", 1, '0');
    const auto r = servico.ExcluirCobertura(primeira);
    ASSERT_TRUE(r.excluido) << r.erro.toStdString();
    EXPECT_EQ(estado(Vaca), (QStringList{"2024-01-10 1 1", "2024-02-10 2 4"}));
}

TEST_F(Coberturas, DeletingARepeatReopensOnlyTheCoveringItClosed)
{
    cobertura(Vaca, "2024-01-10", 1, '1');   // an earlier series, also numbered 1
    cobertura(Vaca, "2024-02-10", 2, '3');
    parto(Vaca, "2024-11-20", "2024-02-10", 1);
    cobertura(Vaca, "2025-01-01", 1, '1');
    const int repeticao = cobertura(Vaca, "2025-01-22", 2, '0');
    cobertura(Outra, "2024-12-01", 1, '1');
    // Only the covering that the repeat closed, Vaca's covering 1 of 2025-01-01, goes back to
    // open; the earlier series also numbered 1 and Outra's empty covering stay as they were.
    const auto r = servico.ExcluirCobertura(repeticao);
    ASSERT_TRUE(r.excluido) << r.erro.toStdString();
    EXPECT_EQ(estado(Vaca), (QStringList{"2024-01-10 1 1", "2024-02-10 2 3", "2025-01-01 1 0"}));
    EXPECT_EQ(estado(Outra), QStringList{"2024-12-01 1 1"});
}

// Each delete leaves every covering of the cow as her remaining rows say:
// a birth or an abortion closes its covering for good, a later covering
// empties the one before it, else its latest diagnosis decides, else it is
// open; a deleted covering takes its diagnoses with it.
TEST_F(Coberturas, EachDeleteLeavesTheCoveringsAsTheirRowsSay)
{
    enum class Excluir { Cobertura, Diagnostico, Parto };
    struct Historia
    {
        const char *nome;
        // Rows of the cow: coverings "date number state", diagnoses
        // "date covering S|N", births "date covering type".
        QList<std::tuple<const char *, int, char>> coberturas;
        QList<std::tuple<const char *, const char *, char>> diagnosticos;
        QList<std::tuple<const char *, const char *, int>> partos;
        Excluir excluir;
        int qual;                  // index of the row deleted, in its list
        QStringList esperado;      // the cow's coverings afterwards
        int diagnosticosRestantes;
    } historias[] = {
        {"an open repeat after a calving with a positive diagnosis",
         {{"2024-01-01", 1, '3'}, {"2025-01-10", 2, '0'}}, {{"2024-03-01", "2024-01-01", 'S'}},
         {{"2024-10-01", "2024-01-01", 1}}, Excluir::Cobertura, 1, {"2024-01-01 1 3"}, 1},
        {"an open repeat after an abortion",
         {{"2024-01-01", 1, '4'}, {"2025-01-10", 2, '0'}}, {{"2024-03-01", "2024-01-01", 'S'}},
         {{"2024-06-01", "2024-01-01", 8}}, Excluir::Cobertura, 1, {"2024-01-01 1 4"}, 1},
        {"a repeat after a negative diagnosis", {{"2025-01-01", 1, '1'}, {"2025-03-01", 2, '0'}},
         {{"2025-02-20", "2025-01-01", 'N'}}, {}, Excluir::Cobertura, 1, {"2025-01-01 1 1"}, 1},
        {"a covering after a positive diagnosis", {{"2025-01-01", 1, '1'}, {"2025-04-01", 1, '0'}},
         {{"2025-02-20", "2025-01-01", 'S'}}, {}, Excluir::Cobertura, 1, {"2025-01-01 1 2"}, 1},
        {"a repeat closing an open covering", {{"2025-01-01", 1, '1'}, {"2025-01-22", 2, '0'}}, {}, {},
         Excluir::Cobertura, 1, {"2025-01-01 1 0"}, 0},
        {"an empty covering with its diagnosis from a later download", {{"2025-01-01", 1, '1'}},
         {{"2025-02-20", "2025-01-01", 'N'}}, {}, Excluir::Cobertura, 0, {}, 0},
        {"the evening service keeps the diagnoses of its date", {{"2025-01-01", 1, '1'}, {"2025-01-01", 2, '2'}},
         {{"2025-02-20", "2025-01-01", 'S'}}, {}, Excluir::Cobertura, 0, {"2025-01-01 2 2"}, 1},
        {"the only diagnosis of a pregnant covering", {{"2025-01-01", 1, '2'}}, {{"2025-02-20", "2025-01-01", 'S'}},
         {}, Excluir::Diagnostico, 0, {"2025-01-01 1 0"}, 0},
        {"a negative diagnosis after a positive one", {{"2025-01-01", 1, '1'}},
         {{"2025-02-20", "2025-01-01", 'S'}, {"2025-03-20", "2025-01-01", 'N'}}, {}, Excluir::Diagnostico, 1,
         {"2025-01-01 1 2"}, 1},
        {"the diagnosis of a covering closed by the next one",
         {{"2025-01-01", 1, '1'}, {"2025-04-01", 1, '0'}}, {{"2025-02-20", "2025-01-01", 'S'}}, {},
         Excluir::Diagnostico, 0, {"2025-01-01 1 1", "2025-04-01 1 0"}, 0},
        {"the birth of a diagnosed covering", {{"2024-01-01", 1, '3'}}, {{"2024-03-01", "2024-01-01", 'S'}},
         {{"2024-10-01", "2024-01-01", 1}}, Excluir::Parto, 0, {"2024-01-01 1 2"}, 1},
        {"the abortion of a covering served again since", {{"2024-01-01", 1, '4'}, {"2024-08-01", 1, '0'}}, {},
         {{"2024-06-01", "2024-01-01", 8}}, Excluir::Parto, 0, {"2024-01-01 1 1", "2024-08-01 1 0"}, 0},
        {"one of two births naming a covering", {{"2024-01-01", 1, '3'}}, {},
         {{"2024-10-01", "2024-01-01", 1}, {"2024-10-02", "2024-01-01", 1}}, Excluir::Parto, 1, {"2024-01-01 1 3"}, 0},
    };
    // Each history rebuilds Vaca's rows from scratch and keeps the ids of each list, so that qual
    // can pick the row to delete.
    for (const Historia &h : historias) {
        for (const char *tabela : {"COBERTURAS", "DIAGNOSTICOS", "PARTOS"})
            executar(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        QList<int> cob, dia, par;
        for (const auto &[data, numero, controle] : h.coberturas)
            cob << cobertura(Vaca, data, numero, controle);
        for (const auto &[data, dataCobertura, prenha] : h.diagnosticos)
            dia << diagnostico(Vaca, data, dataCobertura, prenha);
        for (const auto &[data, dataCobertura, tipo] : h.partos)
            par << parto(Vaca, data, dataCobertura, tipo);
        // Outra's pregnant covering shares its date with several of Vaca's coverings, so a change
        // matched by date alone would show in the check below.
        cobertura(Outra, "2025-01-01", 1, '2');
        ResultadoExclusao r;
        switch (h.excluir) {
        case Excluir::Cobertura: r = servico.ExcluirCobertura(cob.at(h.qual)); break;
        case Excluir::Diagnostico: r = servico.ExcluirDiagnostico(dia.at(h.qual)); break;
        case Excluir::Parto: r = servico.ExcluirParto(par.at(h.qual)); break;
        }
        ASSERT_TRUE(r.excluido) << h.nome << " " << r.recusa << r.erro.toStdString();
        // For 'a covering after a positive diagnosis', deleting the covering of 2025-04-01 leaves
        // 2025-01-01 with no later covering and a positive latest diagnosis, so it becomes 2
        // although it was stored as 1.
        EXPECT_EQ(estado(Vaca), h.esperado) << h.nome;
        EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS")).toInt(),
                  h.diagnosticosRestantes) << h.nome;
        // Another cow's covering is never touched.
        EXPECT_EQ(estado(Outra), QStringList{"2025-01-01 1 2"}) << h.nome;
    }
}

TEST_F(Coberturas, DeletingADiagnosisRestoresItsCovering)
{
    // The only diagnosis of a pregnant covering: back to open.
    cobertura(Vaca, "2025-01-01", 1, '2');
    const int unico = diagnostico(Vaca, "2025-03-01", "2025-01-01", 'S');
    EXPECT_EQ(servico.RecusaExcluirDiagnostico(unico), 0u);
    auto r = servico.ExcluirDiagnostico(unico);
    ASSERT_TRUE(r.excluido) << r.erro.toStdString();
    EXPECT_EQ(estado(Vaca), QStringList{"2025-01-01 1 0"});

    // A later negative diagnosis after a positive one: back to pregnant; the
    // earlier one cannot go while the later exists (33).
    executar(QStringLiteral("UPDATE COBERTURAS SET CONTROLE = '1'"));
    const int positivo = diagnostico(Vaca, "2025-03-01", "2025-01-01", 'S');
    const int negativo = diagnostico(Vaca, "2025-04-01", "2025-01-01", 'N');
    EXPECT_EQ(servico.ExcluirDiagnostico(positivo).recusa, 33u);
    // Deleting the negative diagnosis leaves the positive one as the latest, so the covering goes
    // from 1 to 2.
    r = servico.ExcluirDiagnostico(negativo);
    ASSERT_TRUE(r.excluido) << r.erro.toStdString();
    EXPECT_EQ(estado(Vaca), QStringList{"2025-01-01 1 2"});

    // A covering that calved or aborted keeps its diagnosis (44).
    for (const char controle : {'3', '4'}) {
        executar(QStringLiteral("UPDATE COBERTURAS SET CONTROLE = ?"), {QString(QLatin1Char(controle))});
        EXPECT_EQ(servico.ExcluirDiagnostico(positivo).recusa, 44u) << controle;
    }
    // Both refused deletes kept the positive diagnosis; it is the only diagnosis left, since the
    // first one and the negative one were deleted.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM DIAGNOSTICOS")).toInt(), 1);
}

TEST_F(Coberturas, DeletingABirthOrAbortionReopensItsCovering)
{
    cobertura(Vaca, "2024-01-01", 1, '3');
    cobertura(Outra, "2024-01-01", 1, '4');
    const int nascimento = parto(Vaca, "2024-10-10", "2024-01-01", 1);
    const int aborto = parto(Outra, "2024-05-05", "2024-01-01", 8);
    // ExcluirParto and ExcluirAborto each delete their row and set the covering it named back to
    // open.
    ASSERT_TRUE(servico.ExcluirParto(nascimento).excluido);
    ASSERT_TRUE(servico.ExcluirAborto(aborto).excluido);
    EXPECT_EQ(estado(Vaca), QStringList{"2024-01-01 1 0"});
    EXPECT_EQ(estado(Outra), QStringList{"2024-01-01 1 0"});
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM PARTOS")).toInt(), 0);

    // A covering another birth still names keeps its state.
    executar(QStringLiteral("UPDATE COBERTURAS SET CONTROLE = '3' WHERE FG_ID_ANIMAL = ?"), {Vaca});
    parto(Vaca, "2024-10-10", "2024-01-01", 1);
    const int segundo = parto(Vaca, "2024-11-10", "2024-01-01", 8);
    // The abortion is deleted, but the birth of 2024-10-10 still names 2024-01-01, so the covering
    // stays calved.
    ASSERT_TRUE(servico.ExcluirAborto(segundo).excluido);
    EXPECT_EQ(estado(Vaca), QStringList{"2024-01-01 1 3"});
}

TEST_F(Coberturas, MorningAndEveningServicesOfOneDayAreTwoCoverings)
{
    // The morning service is open; the evening one repeats it on the same date.
    const int manha = cobertura(Vaca, "2025-03-01", 1, '0');
    // The morning covering is open, so the numbering is a repeat even though the new covering has
    // the same date.
    const auto numeracao = servico.NumerarNovaCobertura(Vaca);
    ASSERT_TRUE(numeracao && numeracao->repeticao);
    const auto tarde = servico.GravarNovaCobertura(nova(Vaca, "2025-03-01"), *numeracao);
    ASSERT_TRUE(tarde) << servico.ultimoErro().toStdString();
    EXPECT_EQ(estado(Vaca), (QStringList{"2025-03-01 1 1", "2025-03-01 2 0"}));

    // The morning one goes only after the evening one (32).
    EXPECT_EQ(servico.RecusaExcluirCobertura(manha), 32u);

    // A positive diagnosis or a birth names the evening one only.
    ASSERT_TRUE(servico.RegistrarDiagnostico(Vaca, d("2025-03-01"), true));
    // Both outcomes are matched by date; of the two coverings of 2025-03-01 only the evening one,
    // number 2, changes.
    EXPECT_EQ(estado(Vaca), (QStringList{"2025-03-01 1 1", "2025-03-01 2 2"}));
    ASSERT_TRUE(servico.RegistrarParto(Vaca, d("2025-03-01")));
    EXPECT_EQ(estado(Vaca), (QStringList{"2025-03-01 1 1", "2025-03-01 2 3"}));

    // Deleting the evening one reopens the morning one.
    executar(QStringLiteral("UPDATE COBERTURAS SET CONTROLE = '0' WHERE ID_COBERTURA = ?"), {*tarde});
    const auto r = servico.ExcluirCobertura(*tarde);
    ASSERT_TRUE(r.excluido) << r.erro.toStdString() << r.recusa;
    EXPECT_EQ(estado(Vaca), QStringList{"2025-03-01 1 0"});
}

TEST_F(Coberturas, AFailureHalfwayLeavesNothingWritten)
{
    // A repeat service whose insert fails: the open covering stays open.
    cobertura(Vaca, "2025-01-01", 1, '0');
    const auto n = servico.NumerarNovaCobertura(Vaca);
    ASSERT_TRUE(n && n->repeticao);
    // From here on every insert into COBERTURAS fails, so the repeat's closing of the open
    // covering must be undone along with it.
    falharEm("INSERT");
    EXPECT_FALSE(servico.GravarNovaCobertura(nova(Vaca, "2025-01-22"), *n));
    EXPECT_FALSE(servico.ultimoErro().isEmpty());
    EXPECT_EQ(estado(Vaca), QStringList{"2025-01-01 1 0"});

    // An estimated covering for a diagnosis that fails: the earlier covering
    // is not emptied (the insert runs first here, so make the update fail).
    executar(QStringLiteral("DROP TRIGGER T_TESTE_FALHA"));
    executar(QStringLiteral("CREATE TRIGGER T_TESTE_FALHA FOR COBERTURAS BEFORE UPDATE AS "
                            "BEGIN EXCEPTION E_TESTE_FALHA; END"));
    diagnostico(Vaca, "2025-02-20", "2025-01-01", 'S');
    // The expected rows hold no estimated covering either, so the insert that succeeded is undone
    // together with the failed update.
    EXPECT_FALSE(servico.RegistrarDiagnosticoEstimado(Vaca, d("2025-03-01"), true, d("2025-06-01"), 0, 0));
    EXPECT_EQ(estado(Vaca), QStringList{"2025-01-01 1 0"});

    // A delete whose row delete fails: the covering it would reopen stays closed.
    executar(QStringLiteral("DROP TRIGGER T_TESTE_FALHA"));
    // The rows are cleared while no trigger is in place, because the DELETE trigger is created
    // only afterwards.
    executar(QStringLiteral("DELETE FROM COBERTURAS"));
    cobertura(Vaca, "2025-01-01", 1, '1');
    const int repeticao = cobertura(Vaca, "2025-01-22", 2, '0');
    executar(QStringLiteral("CREATE TRIGGER T_TESTE_FALHA FOR COBERTURAS BEFORE DELETE AS "
                            "BEGIN EXCEPTION E_TESTE_FALHA; END"));
    const auto r = servico.ExcluirCobertura(repeticao);
    EXPECT_FALSE(r.excluido);
    EXPECT_FALSE(r.erro.isEmpty());
    EXPECT_EQ(estado(Vaca), (QStringList{"2025-01-01 1 1", "2025-01-22 2 0"}));
}

TEST_F(Coberturas, ServiceCallsJoinTheCallersTransaction)
{
    cobertura(Vaca, "2025-01-01", 1, '0');
    {
        TransacaoBD transacao(bd.banco());
        ASSERT_TRUE(transacao.iniciar());
        EXPECT_EQ(servico.FecharCoberturaAberta(Vaca), 1);
    }
    // The caller's transaction ended unconfirmed: the closing is undone.
    EXPECT_EQ(estado(Vaca), QStringList{"2025-01-01 1 0"});

    falharEm("INSERT");
    {
        TransacaoBD externa(bd.banco());
        ASSERT_TRUE(externa.iniciar());
        EXPECT_EQ(servico.FecharCoberturaAberta(Vaca), 1);
        // A nested service operation fails: the outer commit fails too.
        EXPECT_FALSE(servico.GravarNovaCobertura(nova(Vaca, "2025-02-01"), NumeracaoCobertura{}));
        EXPECT_FALSE(externa.confirmar());
    }
    EXPECT_EQ(estado(Vaca), QStringList{"2025-01-01 1 0"});
}

TEST_F(Coberturas, FemalesAndBullsOffered)
{
    // Categories 5 and 14 and a null category are not among the offered females;
    // TourosOferecidos(true) leaves bulls of those categories out, and false lists them.
    animal(1005, "MORTA", "F", 5);
    animal(1006, "VENDIDA", "F", 14);
    animal(1007, "SEMCAT", "F", QVariant());
    animal(2002, "TMORTO", "M", 5);
    animal(2003, "TVENDIDO", "M", 14);

    // Gives the codes of an offered list in order, or an empty list when the service returned no
    // list.
    const auto codigos = [](const std::optional<QList<AnimalOferecido>> &lista) {
        QStringList c;
        if (lista)
            for (const auto &a : *lista)
                c << a.codigo;
        return c;
    };
    EXPECT_EQ(codigos(servico.FemeasServiveis()), (QStringList{"V1", "V2"}));
    EXPECT_EQ(codigos(servico.TourosOferecidos(true)), QStringList{"T1"});
    EXPECT_EQ(codigos(servico.TourosOferecidos(false)), (QStringList{"T1", "TMORTO", "TVENDIDO"}));
}

TEST_F(Coberturas, FarmParameters)
{
    // With no farm row, the parameters come back as zero and false, not as a failure.
    executar(QStringLiteral("DELETE FROM FAZENDAS"));
    auto p = servico.LerParametrosReproducao();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->descansoReprodutivo, 0);
    EXPECT_FALSE(p->controlePorPeso);
    // CONTROLE_REPRODUCAO 'P' turns controlePorPeso on.
    executar(QStringLiteral("INSERT INTO FAZENDAS (ID_FAZENDA, DESCANSO_REPRODUTIVO, DIAGNOSTICO_GESTACAO, "
                            "CONTROLE_REPRODUCAO) VALUES (1, 45, 30, 'P')"));
    p = servico.LerParametrosReproducao();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->descansoReprodutivo, 45);
    EXPECT_EQ(p->diagnosticoGestacao, 30);
    EXPECT_TRUE(p->controlePorPeso);
}

TEST_F(Coberturas, TypeShortFormInTheCoveringQuery)
{
    cobertura(Vaca, "2025-01-01", 1, '0', '0');
    cobertura(Vaca, "2025-01-02", 2, '0', '1');
    cobertura(Vaca, "2025-01-03", 3, '0', '2');
    cobertura(Vaca, "2025-01-04", 4, '0', '7');
    QSqlQuery q(bd.banco());
    // ExpressaoSiglaTipo is an SQL expression over TIPO: 0 gives MC, 1 gives IA, and 2 and 7 both
    // give MO.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ") + ServicoCoberturas::ExpressaoSiglaTipo()
                       + QStringLiteral(" FROM COBERTURAS ORDER BY DATA")));
    QStringList siglas;
    while (q.next())
        siglas << q.value(0).toString().trimmed();   // a CHAR result comes blank-padded
    EXPECT_EQ(siglas, (QStringList{"MC", "IA", "MO", "MO"}));

    // ExpressaoTextoTipo is appended directly after a column, so it carries its own leading comma
    // and is read as column 1.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID_COBERTURA") + ServicoCoberturas::ExpressaoTextoTipo()
                       + QStringLiteral(" FROM COBERTURAS ORDER BY DATA")));
    QStringList textos;
    while (q.next())
        textos << q.value(1).toString().trimmed();
    EXPECT_EQ(textos, (QStringList{"Monta Controlada", "Inseminação Artificial", "Monta", "Monta"}));
}

} // namespace
