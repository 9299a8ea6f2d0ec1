// The reproduction rules: the covering save checks on facts read from a farm
// database, the diagnosis date check with scripted answers, the calf's racial
// composition, the gestation days and the covering service's saves and
// deletes as the windows use them.
#include "tests/support/bancoteste.h"
#include "tests/support/programarebanho.h"
#include "repro/consultasreproducao.h"
#include "repro/regrascobertura.h"
#include "repro/regrasdiagnostico.h"

#include "core/dados/transacao.h"
#include "core/regras/coberturas.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <deque>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

// Row ids of the fixture's female and male. Every helper writes its rows for Vaca, and Touro is
// the sire that the scripted gestation dialog returns, which the table test checks whenever a
// covering is estimated.
constexpr int Vaca = 501, Touro = 601;

using teste::DataIso;

// A fresh BancoTeste for each test. SetUp adds the two animals, and the helpers insert coverings,
// diagnoses and births for Vaca, all taking ids from the one counter `ultimo`. Rows added in a
// test therefore never share an id, even across tables.
class RegrasReproducao : public ::testing::Test
{
protected:
    // Each case starts from only these two animals, plus whatever the database already held when
    // it opened.
    void SetUp() override
    {
        // An ASSERT here ends the test before any insert runs on a database that failed to open.
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        // The female is born 2020-01-01. The "before her birth" cases use 2019-12-31 against this
        // date. Her breed id 1 is where LerPesoFemea later finds a breed weight of 300.
        executar(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, "
                                "DATA_NASCIMENTO, FG_ID_RACA) VALUES (?, 'V501', 'MIMOSA', 'F', 17, ?, 1)"),
                 {Vaca, DataIso("2020-01-01")});
        // The male gets only code, name and sex. He has no birth date or breed, which is enough
        // for him to be referenced as sire.
        executar(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO) VALUES (?, 'T601', 'TOURO', 'M')"),
                 {Touro});
    }
    // The empty default serves statements with no placeholders.
    void executar(const QString &sql, const QVariantList &valores = {}) { executarSql(bd.banco(), sql, valores); }

    // Inserts a covering of TIPO '0' for Vaca and returns its id, so a test can delete it later.
    // `controle` is the one-character state the tests use: '0' open, '1' empty, '2' pregnant, '3'
    // calved, '4' aborted.
    int cobertura(const char *data, int numero, char controle)
    {
        const int id = ++ultimo;
        executar(QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, NROCOBERTURA, CONTROLE, TIPO) "
                                "VALUES (?, ?, ?, ?, ?, '0')"),
                 {id, Vaca, DataIso(data), numero, QString(QLatin1Char(controle))});
        return id;
    }
    // PRENHA takes 'S' or 'N' in these tests. DATA_COBERTURA links the diagnosis to a covering
    // only by date, so a date with no covering row is allowed.
    int diagnostico(const char *data, const char *dataCobertura, char prenha)
    {
        const int id = ++ultimo;
        executar(QStringLiteral("INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, PRENHA) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {id, Vaca, DataIso(data), DataIso(dataCobertura), QString(QLatin1Char(prenha))});
        return id;
    }
    // A birth of type 1 with no DATA_COBERTURA, so it is tied to no covering but still counts as
    // her latest birth.
    void parto(const char *data)
    {
        executar(QStringLiteral("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, FG_ID_TIPO_PARTO) VALUES (?, ?, ?, 1)"),
                 {++ultimo, Vaca, DataIso(data)});
    }
    // Looks up Vaca's covering by the literal date text. The argument must therefore be written
    // exactly as the stored DATA compares, here YYYY-MM-DD.
    QString controle(const char *data)
    {
        return valorUnico(bd.banco(), QStringLiteral("SELECT CONTROLE FROM COBERTURAS WHERE FG_ID_ANIMAL = %1 AND DATA = '%2'")
                                          .arg(Vaca).arg(QLatin1String(data)))
            .toString();
    }

    BancoTeste bd;
    // Pre-incremented by every helper, so the first id a test gets is 7001.
    int ultimo = 7000;
};

// ---- covering entry ------------------------------------------------------------

TEST_F(RegrasReproducao, CoveringSaveChecksInTheirOrder)
{
    // With 45 days of rest after the 2025-01-10 calving, the first accepted date is 2025-01-10 +
    // 45 = 2025-02-24. The 2025-02-23 case is therefore refused with 4.
    executar(QStringLiteral("UPDATE FAZENDAS SET DESCANSO_REPRODUTIVO = 45"));
    parto("2025-01-10");
    // This older covering is already calved ('3'). Her facts then hold no open covering, so codes
    // 42 and 13 cannot fire in the table below.
    cobertura("2024-03-01", 1, '3');
    const QDate hoje = DataIso("2025-06-30");
    // One save attempt per case. `recusa` is the expected refusal code, where 0 means the save is
    // accepted. The table order follows the order of the checks: no female gives 11 even when the
    // date is fine.
    struct Caso
    {
        const char *nome;
        QVariant animal;
        const char *data;   // nullptr: the date box holds no date
        // `nova` is false when an existing covering is edited. The last two cases show that edits
        // skip the calving and rest checks but keep the birth check.
        bool nova, inseminacao;
        unsigned recusa;
    } casos[] = {
        {"no female", QVariant(), "2025-05-01", true, false, 11},
        {"no date", Vaca, nullptr, true, false, 12},
        {"on the calving day", Vaca, "2025-01-10", true, false, 115},
        {"before the calving", Vaca, "2025-01-09", true, false, 115},
        {"one day before the end of the rest", Vaca, "2025-02-23", true, false, 4},
        {"exactly the rest period after calving", Vaca, "2025-02-24", true, false, 0},
        {"after today", Vaca, "2025-07-01", true, false, 9},
        {"an existing covering is not checked against calving or rest", Vaca, "2025-01-10", false, false, 0},
        {"an existing covering dated before her birth", Vaca, "2019-12-31", false, false, 6},
    };
    // Read once. Each case is judged against the same facts, because RecusaGravarCobertura works
    // only on `f`, `g` and `hoje`.
    const auto f = LerFatosCobertura(bd.banco(), Vaca);
    ASSERT_TRUE(f);
    for (const Caso &c : casos) {
        // A null case date leaves the "has date" flag false and the date a default QDate, which is
        // what the 12 case relies on.
        CoberturaAGravar g{c.animal, c.data != nullptr, c.data ? DataIso(c.data) : QDate(), c.nova, c.inseminacao};
        EXPECT_EQ(RecusaGravarCobertura(*f, g, hoje), c.recusa) << c.nome;
    }

    // Without a rest period any day after the calving passes.
    executar(QStringLiteral("UPDATE FAZENDAS SET DESCANSO_REPRODUTIVO = 0"));
    // The facts are read again because `f` still holds the 45-day rest. With 0, the day after
    // calving (2025-01-11) passes.
    const auto semDescanso = LerFatosCobertura(bd.banco(), Vaca);
    EXPECT_EQ(RecusaGravarCobertura(*semDescanso, {Vaca, true, DataIso("2025-01-11"), true, false}, hoje), 0u);

    // An open covering: the same date is refused for a covering (42) but not
    // for an insemination; a date before the latest covering gives 13.
    cobertura("2025-03-01", 1, '0');
    // The new covering is open ('0') and is now her latest, on 2025-03-01.
    const auto comAberta = LerFatosCobertura(bd.banco(), Vaca);
    ASSERT_TRUE(comAberta && comAberta->aberta.existe);
    EXPECT_EQ(RecusaGravarCobertura(*comAberta, {Vaca, true, DataIso("2025-03-01"), true, false}, hoje), 42u);
    EXPECT_EQ(RecusaGravarCobertura(*comAberta, {Vaca, true, DataIso("2025-03-01"), true, true}, hoje), 0u);
    EXPECT_EQ(RecusaGravarCobertura(*comAberta, {Vaca, true, DataIso("2025-02-28"), true, false}, hoje), 13u);
    // Editing an existing covering to a date before the latest one is not refused with 13, unlike
    // a new one on the same date.
    EXPECT_EQ(RecusaGravarCobertura(*comAberta, {Vaca, true, DataIso("2025-02-28"), false, false}, hoje), 0u);
}

// With no open covering, the date check gives number 1 and no repeat question, and a missing date
// gives 12. Once an open covering numbered 2 exists on 2025-03-01, a date 21 days later asks about
// a repeat. It numbers the new covering 3 and carries the open covering's date.
TEST_F(RegrasReproducao, DateExitNumbersARepeatOnTheOpenCovering)
{
    const auto primeira = LerFatosCobertura(bd.banco(), Vaca);
    auto v = VerificarDataCobertura(*primeira, DataIso("2025-03-01"));
    EXPECT_EQ(v.recusa, 0u);
    EXPECT_FALSE(v.perguntarRepeticao);
    EXPECT_EQ(v.numeracao.numero, 1);
    EXPECT_EQ(VerificarDataCobertura(*primeira, QDate()).recusa, 12u);

    cobertura("2025-03-01", 2, '0');
    v = VerificarDataCobertura(*LerFatosCobertura(bd.banco(), Vaca), DataIso("2025-03-22"));
    EXPECT_TRUE(v.perguntarRepeticao);
    EXPECT_EQ(v.numeracao.numero, 3);
    EXPECT_EQ(v.numeracao.dataAberta, DataIso("2025-03-01"));
}

// An aborted covering deleted takes its abortion, so the same covering typed
// again at its own date is not held back as before the last birth (115);
// nor is it by an abortion an older version left without its covering. A
// birth still holds it back. A cow with a pregnant covering is asked about
// first (1074).
TEST_F(RegrasReproducao, ADeletedCoveringCanBeTypedAgainAtItsDate)
{
    const QDate hoje = DataIso("2026-01-01");
    // Inserts a birth row of type 8 dated 2025-04-01, linked by DATA_COBERTURA to the given
    // covering. The test treats this row as the abortion.
    const auto abortoDe = [this](const char *dataCobertura) {
        executar(QStringLiteral("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO) "
                                "VALUES (?, ?, ?, ?, 8)"),
                 {++ultimo, Vaca, DataIso("2025-04-01"), DataIso(dataCobertura)});
    };
    // Reads the facts again on every call, so each call sees the rows inserted or deleted since
    // the previous one.
    const auto recusa = [&] {
        return RecusaGravarCobertura(*LerFatosCobertura(bd.banco(), Vaca), {Vaca, true, DataIso("2025-01-01"), true, false},
                                     hoje);
    };
    // The aborted covering ('4'). Before the deletion, the abortion on 2025-04-01 is later than
    // the typed 2025-01-01, hence 115.
    const int id = cobertura("2025-01-01", 1, '4');
    abortoDe("2025-01-01");
    EXPECT_EQ(recusa(), 115u);
    // Going through the service, rather than a plain DELETE, is what the next check depends on:
    // afterwards 0 shows the abortion linked to that covering no longer holds the date back.
    ASSERT_TRUE(ServicoCoberturas(bd.banco()).ExcluirCobertura(id).excluido);
    EXPECT_EQ(recusa(), 0u);
    abortoDe("2025-01-01");   // left behind by an older version
    // This abortion row links to a covering date that now has no covering, and it does not cause
    // 115.
    EXPECT_EQ(recusa(), 0u);
    // An unlinked birth (type 1) on the same 2025-04-01 still gives 115.
    parto("2025-04-01");
    EXPECT_EQ(recusa(), 115u);

    // With every birth gone, only the coverings decide the pregnant question.
    executar(QStringLiteral("DELETE FROM PARTOS"));
    EXPECT_FALSE(VerificarDataCobertura(*LerFatosCobertura(bd.banco(), Vaca), DataIso("2025-06-01")).perguntarPrenhe);
    // A pregnant covering ('2') is enough for perguntarPrenhe on a later date.
    cobertura("2025-02-01", 1, '2');
    EXPECT_TRUE(VerificarDataCobertura(*LerFatosCobertura(bd.banco(), Vaca), DataIso("2025-06-01")).perguntarPrenhe);
}

TEST_F(RegrasReproducao, AgeTextAndWeightQuestion)
{
    // 800 days read as 26m 20d, which matches 30-day months: 26 × 30 + 20 = 800.
    EXPECT_EQ(TextoIdade(DataIso("2020-01-01"), DataIso("2020-01-01").addDays(800)), QStringLiteral("26m 20d"));
    // A missing birth date gives an empty text, not an age.
    EXPECT_EQ(TextoIdade(QDate(), DataIso("2020-01-01")), QString());

    // The question is asked when the last weight is below the breed's weight, missing or zero. It
    // is never asked when the breed has no weight, whatever she weighs.
    struct Caso
    {
        const char *nome;
        QVariant pesoRaca, ultimoPeso;
        bool perguntar;
    } casos[] = {
        {"below the breed's weight", 300.0, 280.0, true},
        {"at the breed's weight", 300.0, 300.0, false},
        {"no weighing", 300.0, QVariant(), true},
        {"a weight of 0", 300.0, 0.0, true},
        {"no breed but a weight", QVariant(), 250.0, false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(PerguntarPesoReprodutivo(c.pesoRaca, c.ultimoPeso), c.perguntar) << c.nome;

    // The latest weighing date counts, not the heaviest weighing.
    executar(QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO) VALUES (1, ?, ?, 350)"),
             {Vaca, DataIso("2025-01-01")});
    executar(QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, PESO) VALUES (2, ?, ?, 280)"),
             {Vaca, DataIso("2025-02-01")});
    const auto p = LerPesoFemea(bd.banco(), Vaca);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->ultimoPeso.toDouble(), 280.0);
    EXPECT_DOUBLE_EQ(p->pesoRaca.toDouble(), 300.0);   // NELORE of the template
}

// ---- diagnosis date check ----------------------------------------------------------

struct Roteiro
{
    // Warning and question codes, in the order the check raised them. The table compares these
    // whole vectors, so the order matters.
    std::vector<unsigned> avisos, perguntas;
    // Answers are used from the front. Once they run out, every further question is answered No.
    std::deque<bool> respostas;
    std::optional<int> dias;   // the gestation dialog's days; nothing cancels it
    // Counts how often the gestation dialog was opened.
    int dialogos = 0;

    // The three callbacks capture `this`, so the returned object must not be used after this
    // Roteiro is gone. Each table case builds its own.
    PerguntasDiagnostico perguntasDiagnostico()
    {
        return {[this](unsigned m) { avisos.push_back(m); },
                [this](unsigned m) {
                    perguntas.push_back(m);
                    if (respostas.empty())
                        return false;
                    const bool r = respostas.front();
                    respostas.pop_front();
                    return r;
                },
                [this](const QDate &) -> std::optional<RespostaGestacao> {
                    ++dialogos;
                    if (!dias)
                        return std::nullopt;
                    // Returns the days, the same number as text and Touro as sire. The table
                    // checks `touro` against Touro only when the covering was estimated.
                    return RespostaGestacao{*dias, QString::number(*dias), Touro};
                }};
    }
};

// Builds the diagnosis facts in memory, without the database. Birth is 2020-01-01 and the minimum
// is 30 days unless given. The pair is (covering date, controle), and the covering counts as open
// only when controle is "0". The tuple is (diagnosis date, its covering date, controle).
FatosDiagnostico fatos(std::optional<std::pair<const char *, const char *>> cobertura,
                       std::optional<std::tuple<const char *, const char *, const char *>> diagnostico = {},
                       int minimo = 30)
{
    FatosDiagnostico f;
    f.nascimento = DataIso("2020-01-01");
    f.parametros.diagnosticoGestacao = minimo;
    if (cobertura) {
        f.ultimaCobertura.existe = true;
        f.ultimaCobertura.data = DataIso(cobertura->first);
        f.ultimaCobertura.controle = QString::fromLatin1(cobertura->second);
        f.temCoberturaAberta = f.ultimaCobertura.controle == QLatin1String("0");
    }
    if (diagnostico) {
        f.ultimoDiagnostico.existe = true;
        f.ultimoDiagnostico.data = DataIso(std::get<0>(*diagnostico));
        f.ultimoDiagnostico.dataCobertura = DataIso(std::get<1>(*diagnostico));
        f.ultimoDiagnostico.controle = QString::fromLatin1(std::get<2>(*diagnostico));
    }
    return f;
}

// Worked estimates: 2025-05-10 minus 90 days gives 2025-02-09, and 2025-10-15 minus 60 gives
// 2025-08-16. With 400 days, 2025-10-15 reaches back to before the aborted 2024-11-01 covering, so
// the case is refused with 921 and the judged covering stays 2024-11-01.
TEST(VerificacaoDiagnostico, DateCheckTable)
{
    const QDate hoje = DataIso("2025-12-31");
    // `julgada` is the expected coberturaJulgada, and a null pointer expects an invalid QDate.
    // `estimada` and `prenhe` are the expected flags.
    struct Caso
    {
        const char *nome;
        FatosDiagnostico f;
        const char *data;
        std::deque<bool> respostas;
        std::optional<int> dias;
        bool confirmado;
        std::vector<unsigned> avisos, perguntas;
        const char *julgada;   // nullptr: none
        bool estimada;
        bool prenhe;
    } casos[] = {
        {"29 days after the covering at a 30-day minimum", fatos(std::pair{"2025-03-01", "0"}), "2025-03-30", {}, {},
         false, {7}, {}, "2025-03-01", false, false},
        {"30 days after the covering", fatos(std::pair{"2025-03-01", "0"}), "2025-03-31", {}, {}, true, {}, {},
         "2025-03-01", false, false},
        {"no minimum: the covering day itself", fatos(std::pair{"2025-03-01", "0"}, {}, 0), "2025-03-01", {}, {}, true,
         {}, {}, "2025-03-01", false, false},
        {"before her birth", fatos(std::pair{"2025-03-01", "0"}), "2019-12-31", {}, {}, false, {6}, {}, "2025-03-01",
         false, false},
        {"after today", fatos(std::pair{"2025-03-01", "0"}), "2026-01-01", {}, {}, false, {9}, {}, "2025-03-01", false,
         false},
        {"before the latest covering", fatos(std::pair{"2025-03-01", "0"}), "2025-02-01", {}, {}, false, {19}, {},
         "2025-03-01", false, false},
        {"no covering, 90 days of gestation", fatos(std::nullopt), "2025-05-10", {true}, 90, true, {}, {43},
         "2025-02-09", true, false},
        {"no covering, No to 43", fatos(std::nullopt), "2025-05-10", {false}, 90, false, {}, {43}, nullptr, false,
         false},
        {"before her latest diagnosis", fatos(std::pair{"2025-03-01", "2"}, std::tuple{"2025-05-01", "2025-03-01", "2"}),
         "2025-04-30", {}, {}, false, {17}, {}, "2025-03-01", false, false},
        {"on the date of her latest diagnosis",
         fatos(std::pair{"2025-03-01", "2"}, std::tuple{"2025-05-01", "2025-03-01", "2"}), "2025-05-01", {}, {}, false,
         {18}, {}, "2025-03-01", false, false},
        {"after a negative diagnosis, Yes to 8",
         fatos(std::pair{"2025-03-01", "1"}, std::tuple{"2025-05-01", "2025-03-01", "1"}), "2025-06-01", {true}, {},
         true, {}, {8}, "2025-03-01", false, true},
        {"after a positive diagnosis", fatos(std::pair{"2025-03-01", "2"}, std::tuple{"2025-05-01", "2025-03-01", "2"}),
         "2025-06-01", {}, {}, true, {}, {}, "2025-03-01", false, false},
        {"calved, then a covering of the new cycle is judged",
         fatos(std::pair{"2025-09-01", "0"}, std::tuple{"2025-02-01", "2024-11-01", "3"}), "2025-10-15", {}, {}, true,
         {}, {}, "2025-09-01", false, false},
        {"calved, no new covering: the new cycle's is estimated",
         fatos(std::pair{"2024-11-01", "3"}, std::tuple{"2025-02-01", "2024-11-01", "3"}), "2025-10-15", {true}, 60,
         true, {}, {43}, "2025-08-16", true, false},
        {"calved, no new covering and the dialog cancelled",
         fatos(std::pair{"2024-11-01", "3"}, std::tuple{"2025-02-01", "2024-11-01", "3"}), "2025-10-15", {true}, {},
         false, {920}, {43}, "2024-11-01", false, false},
        {"aborted, an estimate back into the earlier cycle",
         fatos(std::pair{"2024-11-01", "4"}, std::tuple{"2025-02-01", "2024-11-01", "4"}), "2025-10-15", {true}, 400,
         false, {921}, {43}, "2024-11-01", false, false},
        {"calved without any diagnosis, no open covering", fatos(std::pair{"2024-11-01", "3"}), "2025-10-15", {true},
         {}, false, {920}, {43}, "2024-11-01", false, false},
    };
    // Each case gets a fresh Roteiro, so neither the answers nor the recorded codes carry over
    // from one case to the next.
    for (Caso &c : casos) {
        Roteiro roteiro;
        roteiro.respostas = c.respostas;
        roteiro.dias = c.dias;
        const ResultadoDiagnostico r = VerificarDataDiagnostico(c.f, DataIso(c.data), hoje, roteiro.perguntasDiagnostico());
        EXPECT_EQ(r.confirmado, c.confirmado) << c.nome;
        EXPECT_EQ(roteiro.avisos, c.avisos) << c.nome;
        EXPECT_EQ(roteiro.perguntas, c.perguntas) << c.nome;
        EXPECT_EQ(r.coberturaJulgada, c.julgada ? DataIso(c.julgada) : QDate()) << c.nome;
        EXPECT_EQ(r.estimada, c.estimada) << c.nome;
        EXPECT_EQ(r.marcarPrenhe, c.prenhe) << c.nome;
        // The sire is checked only when an estimate was made, since only then did the dialog
        // supply it.
        if (r.estimada) {
            EXPECT_EQ(r.touro, Touro) << c.nome;
        }
    }
}

TEST(VerificacaoDiagnostico, YoungFemaleWithoutOpenCovering)
{
    // An empty covering, no diagnosis, her breed's reproduction age not yet
    // reached: question 7, then the estimate question.
    FatosDiagnostico f = fatos(std::pair{"2025-03-01", "1"});
    // Born 2024-06-01 with a reproduction age of 730 days, she is 334 days old on 2025-05-01,
    // below that age.
    f.nascimento = DataIso("2024-06-01");
    f.idadeReproducao = 730;
    Roteiro nao;
    nao.respostas = {false};
    // No to question 7 ends the check at once: 43 is never asked.
    EXPECT_FALSE(VerificarDataDiagnostico(f, DataIso("2025-05-01"), DataIso("2025-12-31"), nao.perguntasDiagnostico()).confirmado);
    EXPECT_EQ(nao.perguntas, std::vector<unsigned>{7});

    Roteiro sim;
    sim.respostas = {true, false};
    // Yes to 7 leads to 43. No there still leaves the date unconfirmed.
    EXPECT_FALSE(VerificarDataDiagnostico(f, DataIso("2025-05-01"), DataIso("2025-12-31"), sim.perguntasDiagnostico()).confirmado);
    EXPECT_EQ(sim.perguntas, (std::vector<unsigned>{7, 43}));
}

TEST(Gestacao, DaysBeforeTheReferenceDate)
{
    // Dates are dd/MM text. 10/05/2024 minus 90 days crosses 29 February of the leap year and
    // lands on 10/02/2024.
    const auto c = ConfirmarDiasGestacao(QStringLiteral("90"), QStringLiteral("10/05/2024"));
    EXPECT_EQ(c.recusa, 0u);
    EXPECT_EQ(c.dataCobertura, QStringLiteral("10/02/2024"));
    EXPECT_EQ(c.dias, 90);
    // Empty text, "0" and "000" are all refused with 46, so zero in any spelling counts as no
    // days.
    for (const char *vazio : {"", "0", "000"})
        EXPECT_EQ(ConfirmarDiasGestacao(QString::fromLatin1(vazio), QStringLiteral("10/05/2024")).recusa, 46u) << vazio;
    // An impossible reference date (31 February) gives 12 before any subtraction.
    EXPECT_EQ(ConfirmarDiasGestacao(QStringLiteral("90"), QStringLiteral("31/02/2024")).recusa, 12u);
}

// ---- calf's racial composition -----------------------------------------------

TEST(ComposicaoCria, Table)
{
    constexpr int A = 1, B = 2, C = 3;
    // The matrix has a single entry, A as sire crossed with B as dam, giving C. It is looked up in
    // that order, so B × A is absent.
    auto matriz = [](int pai, int mae) -> std::optional<int> {
        if (pai == A && mae == B)
            return C;
        return std::nullopt;
    };
    struct Caso
    {
        const char *nome;
        bool temPai;
        QList<ParcelaRaca> pai;
        bool temMae;
        QList<ParcelaRaca> mae;
        QList<ParcelaRaca> cria;
    } casos[] = {
        {"same breed, whatever the shares", true, {{A, 1.0}}, true, {{A, 0.5}}, {{A, 1.0}}},
        {"A x B in the crossing matrix", true, {{A, 1.0}}, true, {{B, 1.0}}, {{C, 1.0}}},
        {"B x A not in the matrix: halves", true, {{B, 1.0}}, true, {{A, 1.0}}, {{B, 0.5}, {A, 0.5}}},
        {"A1 x (A.5 + B.5)", true, {{A, 1.0}}, true, {{A, 0.5}, {B, 0.5}}, {{A, 0.75}, {B, 0.25}}},
        {"no sire: the dam is copied", false, {}, true, {{A, 0.5}, {B, 0.5}}, {{A, 0.5}, {B, 0.5}}},
        {"no sire, no dam", false, {}, false, {}, {}},
        {"no dam: half of each of the sire's shares", true, {{A, 0.5}, {B, 0.5}}, false, {}, {{A, 0.25}, {B, 0.25}}},
        {"a sire without composition", true, {}, true, {{B, 1.0}}, {{B, 0.5}}},
    };
    // Worked case A1 × (A.5 + B.5): half of each parent gives A 0.5 + 0.25 = 0.75 and B 0.25. With
    // one parent missing, the other's shares are halved, except that a dam without a sire is
    // copied whole.
    for (const Caso &c : casos)
        EXPECT_EQ(ComposicaoRacialCria(c.temPai, c.pai, c.temMae, c.mae, matriz), c.cria) << c.nome;
}

TEST_F(RegrasReproducao, CalfCompositionIsWrittenFromTheParents)
{
    constexpr int Cria = 777;
    // The calf needs only a row of its own; its composition comes from the parents.
    executar(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, SEXO) VALUES (?, 'C777', 'M')"), {Cria});
    executar(QStringLiteral("INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO, FG_ID_ANIMAL, FG_ID_RACA, VALOR) VALUES (1, ?, 1, 1)"),
             {Touro});
    executar(QStringLiteral("INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO, FG_ID_ANIMAL, FG_ID_RACA, VALOR) VALUES (2, ?, 2, 1)"),
             {Vaca});
    // Both parents are wholly of one breed (sire 1, dam 2), and the matrix maps 1 × 2 to 98. The
    // calf is therefore wholly breed 98, both in the returned list and in the row written for it.
    executar(QStringLiteral("INSERT INTO MATRIZ_CRUZAMENTO_RACAS (ID_MATRIZ, FG_ID_RACA_PAI, FG_ID_RACA_MAE, FG_ID_RACA_CRIA) "
                            "VALUES (1, 1, 2, 98)"));
    const auto r = GerarComposicaoRacialCria(bd.banco(), Cria, Touro, Vaca);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (QList<ParcelaRaca>{{98, 1.0}}));
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT FG_ID_RACA FROM COMPOSICOES_RACIAIS WHERE FG_ID_ANIMAL = %1")
                                         .arg(Cria)).toInt(), 98);
}

// ---- reproduction queries -------------------------------------------------------

TEST_F(RegrasReproducao, LatestRecordsOfAFemale)
{
    // With no rows, both calls still return a value whose `existe` is false. Dereferencing them
    // here depends on that.
    EXPECT_FALSE(AbrirUltimoDiagnostico(bd.banco(), Vaca, 2)->existe);
    EXPECT_FALSE(AbrirUltimaCobertura(bd.banco(), Vaca)->existe);
    cobertura("2025-01-01", 1, '2');
    cobertura("2025-04-01", 1, '0');
    diagnostico("2025-02-15", "2025-01-01", 'S');
    // The latest diagnosis points to a covering date with no row, so the controle it reports is
    // empty.
    diagnostico("2025-03-15", "2024-10-01", 'N');   // its covering no longer exists
    auto u = AbrirUltimoDiagnostico(bd.banco(), Vaca, 2);
    EXPECT_EQ(u->data, DataIso("2025-03-15"));
    EXPECT_TRUE(u->controle.isEmpty());
    // The latest pregnancy is the 'S' diagnosis, even though a later 'N' diagnosis exists.
    EXPECT_EQ(AbrirUltimaPrenhez(bd.banco(), Vaca)->data, DataIso("2025-02-15"));
    EXPECT_EQ(AbrirUltimaCobertura(bd.banco(), Vaca)->data, DataIso("2025-04-01"));
    // The same rows read with 3 instead of 2 give no diagnosis.
    EXPECT_FALSE(AbrirUltimoDiagnostico(bd.banco(), Vaca, 3)->existe);
}

// What the diagnosis entry and list read about the judged covering: the
// covering of the very day (20), the covering a stored diagnosis judged, and
// the refusals to edit a diagnosis (51 a dead or sold female, 130 a covering
// that ended in a birth).
TEST_F(RegrasReproducao, DiagnosisChecksOnTheJudgedCovering)
{
    cobertura("2025-01-01", 1, '2');
    EXPECT_EQ(AvisoCoberturaNoDia(bd.banco(), Vaca, DataIso("2025-01-01")), 20u);
    // Warning 20 is raised only for a covering on exactly the diagnosis day.
    EXPECT_EQ(AvisoCoberturaNoDia(bd.banco(), Vaca, DataIso("2025-01-02")), 0u);
    EXPECT_EQ(CoberturaJulgada(bd.banco(), Vaca, DataIso("2025-01-01")), DataIso("2025-01-01"));
    EXPECT_FALSE(CoberturaJulgada(bd.banco(), Vaca, DataIso("2024-12-01")).isValid());
    // Both a date with no covering and an invalid date give an invalid QDate.
    EXPECT_FALSE(CoberturaJulgada(bd.banco(), Vaca, QDate()).isValid());

    EXPECT_EQ(RecusaEditarDiagnostico(bd.banco(), Vaca, DataIso("2025-01-01")), 0u);
    // This birth is linked to the 2025-01-01 covering. It blocks diagnoses of that covering only:
    // the 2024-06-01 one still gives 0.
    executar(QStringLiteral("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, FG_ID_TIPO_PARTO, DATA_COBERTURA) "
                            "VALUES (?, ?, ?, 1, ?)"),
             {++ultimo, Vaca, DataIso("2025-10-10"), DataIso("2025-01-01")});
    EXPECT_EQ(RecusaEditarDiagnostico(bd.banco(), Vaca, DataIso("2025-01-01")), 130u);
    EXPECT_EQ(RecusaEditarDiagnostico(bd.banco(), Vaca, DataIso("2024-06-01")), 0u);
    // Moving her to category 14 makes the same call refuse with 51, even for a date that had no
    // birth.
    executar(QStringLiteral("UPDATE ANIMAIS SET FG_ID_CATEGORIA = 14 WHERE ID_ANIMAL = ?"), {Vaca});
    EXPECT_EQ(RecusaEditarDiagnostico(bd.banco(), Vaca, DataIso("2024-06-01")), 51u);
}

// ---- the covering service as the windows use it ------------------------------

TEST_F(RegrasReproducao, RepeatClosesTheOpenCoveringOnlyWhenThePostSucceeds)
{
    cobertura("2025-03-01", 1, '0');
    ServicoCoberturas servico(bd.banco());
    // She has an open covering numbered 1, so the service proposes a repeat numbered 2.
    const auto n = servico.NumerarNovaCobertura(Vaca);
    ASSERT_TRUE(n && n->repeticao);
    EXPECT_EQ(n->numero, 2);
    // The post callback fails and writes its error text. The open covering must stay '0', and the
    // text is what ultimoErro then returns.
    EXPECT_FALSE(servico.GravarCoberturaNumerada(Vaca, *n, [](QString &erro) {
        erro = QStringLiteral("post refused");
        return false;
    }));
    EXPECT_EQ(controle("2025-03-01"), QStringLiteral("0"));
    EXPECT_EQ(servico.ultimoErro(), QStringLiteral("post refused"));

    // Once the post succeeds, the earlier covering is closed as '1' and the newly posted row reads
    // '0'.
    EXPECT_TRUE(servico.GravarCoberturaNumerada(Vaca, *n, [&](QString &) {
        QSqlQuery q(bd.banco());
        return q.exec(QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, NROCOBERTURA) "
                                     "VALUES (9001, 501, '2025-03-22', 2)"));
    }));
    EXPECT_EQ(controle("2025-03-01"), QStringLiteral("1"));
    EXPECT_EQ(controle("2025-03-22"), QStringLiteral("0"));
}

TEST_F(RegrasReproducao, DiagnosisSaveNeverReopensACalvedCovering)
{
    // A covering that ended in a birth ('3'), with its positive diagnosis and the linked birth.
    cobertura("2024-11-01", 1, '3');
    diagnostico("2025-02-01", "2024-11-01", 'S');
    executar(QStringLiteral("INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO) "
                            "VALUES (?, ?, ?, ?, 1)"),
             {++ultimo, Vaca, DataIso("2025-08-01"), DataIso("2024-11-01")});
    ServicoCoberturas servico(bd.banco());
    // Saves a diagnosis whose covering date, 2025-08-16, has no row. Afterwards that date holds a
    // covering marked pregnant ('2'), and the calved covering stays '3'.
    DiagnosticoAGravar g{Vaca, DataIso("2025-10-15"), true, DataIso("2025-08-16"), true, Touro, QVariant()};
    ASSERT_TRUE(servico.GravarDiagnostico(g, [&](QString &) {
        diagnostico("2025-10-15", "2025-08-16", 'S');
        return true;
    })) << servico.ultimoErro().toStdString();
    EXPECT_EQ(controle("2024-11-01"), QStringLiteral("3"));
    EXPECT_EQ(controle("2025-08-16"), QStringLiteral("2"));

    // Judging the calved covering directly changes nothing either.
    DiagnosticoAGravar direto{Vaca, DataIso("2025-10-20"), false, DataIso("2024-11-01"), false, QVariant(), QVariant()};
    // A negative diagnosis aimed at the calved covering leaves it at '3' rather than setting it
    // empty.
    ASSERT_TRUE(servico.GravarDiagnostico(direto, [&](QString &) {
        diagnostico("2025-10-20", "2024-11-01", 'N');
        return true;
    }));
    EXPECT_EQ(controle("2024-11-01"), QStringLiteral("3"));

    // A diagnosis row that cannot be posted leaves no estimated covering.
    DiagnosticoAGravar falha{Vaca, DataIso("2025-11-15"), true, DataIso("2025-09-01"), true, QVariant(), QVariant()};
    // The post fails. No covering is left on the estimated 2025-09-01 date, so no estimated
    // covering outlives a failed save.
    EXPECT_FALSE(servico.GravarDiagnostico(falha, [](QString &e) {
        e = QStringLiteral("x");
        return false;
    }));
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM COBERTURAS WHERE DATA = '2025-09-01'")).toInt(), 0);
}

TEST_F(RegrasReproducao, DeletingADiagnosisLooksAtItsOwnCoveringOnly)
{
    // Each deletion goes through the service, which then resets the controle of the deleted
    // diagnosis's covering from what remains.
    ServicoCoberturas servico(bd.banco());
    // The only diagnosis: its covering is open again.
    cobertura("2024-01-01", 1, '2');
    const int unico = diagnostico("2024-03-01", "2024-01-01", 'S');
    // With no diagnosis left on 2024-01-01, that covering goes back to open ('0').
    ASSERT_TRUE(servico.ExcluirDiagnostico(unico).excluido);
    EXPECT_EQ(controle("2024-01-01"), QStringLiteral("0"));

    // Two diagnoses of different coverings: deleting the later one reopens
    // only its own covering; the earlier one, pregnant by its own diagnosis,
    // was empty only while a later covering of hers was judged.
    executar(QStringLiteral("UPDATE COBERTURAS SET CONTROLE = '1'"));
    diagnostico("2024-03-01", "2024-01-01", 'S');
    cobertura("2025-01-01", 1, '2');
    const int posterior = diagnostico("2025-03-01", "2025-01-01", 'S');
    // The 2024 covering becomes '2' from its own 'S' diagnosis, and the 2025 covering, left with
    // no diagnosis, becomes '0'.
    const auto r = servico.ExcluirDiagnostico(posterior);
    ASSERT_TRUE(r.excluido) << r.erro.toStdString();
    EXPECT_EQ(controle("2024-01-01"), QStringLiteral("2"));
    EXPECT_EQ(controle("2025-01-01"), QStringLiteral("0"));

    // A negative diagnosis left on the same covering keeps it empty.
    diagnostico("2025-02-01", "2025-01-01", 'N');
    const int positivo = diagnostico("2025-04-01", "2025-01-01", 'S');
    // The earlier 'N' diagnosis on the same covering remains, so the covering becomes empty ('1')
    // rather than open.
    ASSERT_TRUE(servico.ExcluirDiagnostico(positivo).excluido);
    EXPECT_EQ(controle("2025-01-01"), QStringLiteral("1"));
}

} // namespace
