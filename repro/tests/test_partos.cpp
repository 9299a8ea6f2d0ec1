// Births and abortions: the date check of the entries as tables (gestation
// lengths, the order of the refusals), the save of a birth or abortion with
// its covering in one transaction, the lists' delete, and the windows inside
// a work session up to the calf registered on the animal card with its birth
// weight.
#include "register/tests/apoiocadastro.h"
#include "register/tests/cartaoanimalteste.h"
#include "core/janelas/comandosanimais.h"
#include "core/janelas/registrojanelas.h"
#include "repro/janelasreproducao.h"
#include "repro/regrasparto.h"
#include "repro/tfmcadabortos.h"
#include "register/tfmcadanimais.h"
#include "repro/tfmcadpartos.h"
#include "repro/tfmcoberturas.h"
#include "repro/tfmpartos.h"
#include "repro/tfmpartos_abortos.h"

#include "core/base/textos.h"
#include "core/dados/consulta.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <deque>
#include <optional>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// ---- The date check without a database ----

struct Perguntas
{
    // Message numbers of both notices and questions, in the order the check raised them.
    std::vector<unsigned> mensagens;
    std::deque<bool> respostas;        // yes/no answers in order; then Yes
    std::optional<int> touro = 0;      // the bull dialog: nothing = cancelled

    // The returned callbacks capture `this`, so the Perguntas object must outlive every use of the
    // PerguntasParto. Each test keeps it in scope for that reason.
    PerguntasParto operator()()
    {
        PerguntasParto p;
        p.avisar = [this](unsigned m) { mensagens.push_back(m); };
        p.perguntar = [this](unsigned m) {
            mensagens.push_back(m);
            // A question with no queued answer counts as Yes, so cases only list answers up to the
            // first No.
            if (respostas.empty())
                return true;
            const bool r = respostas.front();
            respostas.pop_front();
            return r;
        };
        p.pedirTouro = [this](const QDate &) { return touro; };
        return p;
    }
};

// A fixed "today" makes every day count independent of the date the tests run.
const QDate Hoje(2025, 6, 30);

// A five-year-old dam whose last covering, `diasDeGestacao` days before Hoje, has state "2". Her
// breed allows 280 minimum, 290 average and 300 maximum days. Without a maximum the limit is 0 and
// `temMaxima` is false.
FatosParto vacaPrenhe(int diasDeGestacao, bool comMaxima = true)
{
    FatosParto f;
    f.nascimento = Hoje.addYears(-5);
    f.raca.gestacaoMinima = 280;
    f.raca.gestacaoMedia = 290;
    f.raca.gestacaoMaxima = comMaxima ? 300 : 0;
    f.raca.temMaxima = comMaxima;
    f.ultimaCobertura.existe = true;
    f.ultimaCobertura.data = Hoje.addDays(-diasDeGestacao);
    f.ultimaCobertura.controle = QStringLiteral("2");
    return f;
}

// Moves the covering so that the gestation on Hoje equals `dias`. Each case checks the messages
// raised, that the birth is still confirmed and that `r.dias` returns the same length.
TEST(VerificacaoParto, GestationLengthQuestions)
{
    struct Caso
    {
        const char *nome;
        int dias;
        bool comMaxima;
        std::vector<unsigned> mensagens;
    } casos[] = {
        {"minimum", 280, true, {}},
        {"average", 290, true, {}},
        {"maximum", 300, true, {}},
        {"shorter than the minimum", 279, true, {47}},
        {"above the average, a maximum set: no 268", 295, true, {}},
        {"above the average, no maximum", 291, false, {268}},
        {"above the maximum: notice only", 301, true, {267}},
    };
    // Worked cases: 279 is below the 280 minimum, so 47 is asked. At 295 days, above the 290
    // average, nothing is asked while a maximum is set; at 291 with no maximum, 268 is asked. At
    // 301, above the 300 maximum, notice 267 is shown and the birth stays confirmed.
    for (const Caso &c : casos) {
        Perguntas p;
        const ResultadoParto r = VerificarDataParto(vacaPrenhe(c.dias, c.comMaxima), true, Hoje, Hoje, false, p());
        EXPECT_EQ(p.mensagens, c.mensagens) << c.nome;
        EXPECT_TRUE(r.confirmado) << c.nome;
        EXPECT_EQ(r.dias.value_or(-1), c.dias) << c.nome;
        // An abortion asks nothing about gestation length.
        Perguntas a;
        EXPECT_TRUE(VerificarDataParto(vacaPrenhe(c.dias, c.comMaxima), true, Hoje, Hoje, true, a()).confirmado);
        EXPECT_TRUE(a.mensagens.empty()) << c.nome;
    }
}

// Each case starts from `vacaPrenhe(290)`, changes one fact, and checks the exact message sequence
// and whether the date is accepted.
TEST(VerificacaoParto, RefusalsAndQuestionsInTheirOrder)
{
    struct Caso
    {
        const char *nome;
        std::function<void(FatosParto &)> preparar;
        QDate data;
        bool aborto;
        std::deque<bool> respostas;
        std::optional<int> touro;
        std::vector<unsigned> mensagens;
        bool confirmado;
    };
    const auto semNascimento = [](FatosParto &f) { f.nascimento = QDate(); };
    const auto semCobertura = [](FatosParto &f) { f.ultimaCobertura = UltimaCobertura{}; };
    // Rest period cases: a birth 44 days after the last one is refused with 4 when the rest is 45,
    // while exactly 45 passes. Age: 5*366 = 1830 days of breeding age is more than the dam's five
    // years, so 48 is asked. No-covering estimate: dam born Hoje-290 and average 290 gives an
    // estimated covering on her birth date, refused with 15.
    const Caso casos[] = {
        {"no date", {}, QDate(), false, {}, 0, {12}, false},
        {"on the dam's birth date", [](FatosParto &f) { f.nascimento = Hoje.addDays(-10); }, Hoje.addDays(-10), false,
         {}, 0, {6}, false},
        {"future, dam's birth date known", {}, Hoje.addDays(1), false, {}, 0, {9}, false},
        {"future, dam's birth date empty", semNascimento, Hoje.addDays(1), false, {}, 0, {9}, false},
        {"abortion in the future, dam's birth date empty", semNascimento, Hoje.addDays(1), true, {}, 0, {9}, false},
        {"within the rest period",
         [](FatosParto &f) {
             f.parametros.descansoReprodutivo = 45;
             f.ultimoParto = Hoje.addDays(-44);
         },
         Hoje, false, {}, 0, {4}, false},
        {"exactly the rest period",
         [](FatosParto &f) {
             f.parametros.descansoReprodutivo = 45;
             f.ultimoParto = Hoje.addDays(-45);
         },
         Hoje, false, {}, 0, {}, true},
        {"younger than the breed's age: No takes the dam out",
         [](FatosParto &f) { f.raca.idadeReproducao = 5 * 366; }, Hoje, false, {false}, 0, {48}, false},
        {"empty birth date counts as 0 days old for a birth",
         [&](FatosParto &f) { semNascimento(f); f.raca.idadeReproducao = 600; }, Hoje, false, {true}, 0, {48}, true},
        {"and as old enough for an abortion",
         [&](FatosParto &f) { semNascimento(f); f.raca.idadeReproducao = 600; }, Hoje, true, {}, 0, {}, true},
        {"open covering: No stops", [](FatosParto &f) { f.ultimaCobertura.controle = QStringLiteral("0"); }, Hoje,
         false, {false}, 0, {67}, false},
        {"empty covering without a diagnosis asks nothing",
         [](FatosParto &f) { f.ultimaCobertura.controle = QStringLiteral("1"); }, Hoje, false, {}, 0, {}, true},
        {"dated before the covering's diagnosis",
         [](FatosParto &f) {
             f.ultimaCobertura.controle = QStringLiteral("1");
             f.diagnostico = {true, 7, Hoje.addDays(-5), QStringLiteral("N")};
         },
         Hoje.addDays(-6), false, {}, 0, {16}, false},
        {"the diagnosis said empty: Yes corrects it",
         [](FatosParto &f) {
             f.ultimaCobertura.controle = QStringLiteral("1");
             f.diagnostico = {true, 7, Hoje.addDays(-100), QStringLiteral("N")};
         },
         Hoje, false, {true}, 0, {131}, true},
        {"no covering: No to 43", semCobertura, Hoje, false, {false}, 0, {43}, false},
        {"no covering: the bull dialog cancelled", semCobertura, Hoje, false, {true}, std::nullopt, {43}, false},
        {"no covering: estimate not after the dam's birth",
         [&](FatosParto &f) { semCobertura(f); f.nascimento = Hoje.addDays(-290); }, Hoje, false, {true}, 0, {43, 15},
         false},
        {"no covering: estimated", semCobertura, Hoje, true, {true}, 601, {43}, true},
    };
    // `preparar` is empty for cases that only change the date, the abortion flag or the answers.
    for (const Caso &c : casos) {
        FatosParto f = vacaPrenhe(290);
        if (c.preparar)
            c.preparar(f);
        Perguntas p;
        p.respostas = c.respostas;
        p.touro = c.touro;
        const ResultadoParto r = VerificarDataParto(f, true, c.data, Hoje, c.aborto, p());
        EXPECT_EQ(p.mensagens, c.mensagens) << c.nome;
        EXPECT_EQ(r.confirmado, c.confirmado) << c.nome;
    }

    // Without a covering, all questions answered Yes and the bull dialog returning 0, the result
    // carries an estimated covering at Hoje minus the 290-day average. A bull id of 0 leaves
    // `r.touro` null.
    Perguntas p;
    FatosParto f = vacaPrenhe(290);
    f.ultimaCobertura = UltimaCobertura{};
    ResultadoParto r = VerificarDataParto(f, true, Hoje, Hoje, false, p());
    EXPECT_TRUE(r.estimada);
    EXPECT_EQ(r.dataCobertura, Hoje.addDays(-290));
    EXPECT_TRUE(r.touro.isNull());   // no bull chosen

    f = vacaPrenhe(290);
    f.ultimaCobertura.controle = QStringLiteral("1");
    f.diagnostico = {true, 7, Hoje.addDays(-5), QStringLiteral("N")};
    // A date one day before the diagnosis (Hoje-5) is refused. The result has `dataHoje` set.
    r = VerificarDataParto(f, true, Hoje.addDays(-6), Hoje, false, p());
    EXPECT_TRUE(r.dataHoje);
    f.diagnostico.data = Hoje.addDays(-100);
    // With the diagnosis 100 days back and saying empty ("N"), the result asks to correct it. The
    // id 7 comes from the `diagnostico` set above.
    r = VerificarDataParto(f, true, Hoje, Hoje, false, p());
    EXPECT_TRUE(r.corrigirDiagnostico);
    EXPECT_EQ(r.idDiagnostico, 7);

    // Birth type 1 is refused with 49. Type 6, the type the saved births in these tests use, gives
    // 0.
    EXPECT_EQ(RecusaTipoParto(1), 49u);
    EXPECT_EQ(RecusaTipoParto(6), 0u);
}

// ---- On a farm database ----

constexpr int Vaca = 501, Touro = 601, Novilha = 502, Morta = 503, Sessao = 11;

// Farm tests with four animals. Vaca (501) has breed 1 and a birth date five years back. Novilha
// (502) has neither, so breed 99 and the estimate paths apply. Morta (503) is the dam of the
// view-only birth. Touro (601) is the bull of every covering.
class Partos : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        // Farm 1 is the farm of all four animals and of the calves checked later.
        IdFazenda = 1;
        RegistrarJanelasReproducao();
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_RACA, "
                 "DATA_NASCIMENTO, FG_ID_FAZENDA) VALUES (?, 'V501', 'MIMOSA', 'F', 17, 1, ?, 1)"_qs,
                 {Vaca, hoje.addYears(-5)});
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_FAZENDA) "
                 "VALUES (?, 'V502', 'ESTRELA', 'F', 4, 1)"_qs,
                 {Novilha});
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, DATA_NASCIMENTO, "
                 "FG_ID_FAZENDA) VALUES (?, 'V503', 'BONECA', 'F', 5, ?, 1)"_qs,
                 {Morta, hoje.addYears(-6)});
        executar(u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_FAZENDA) "
                 "VALUES (?, 'T601', 'TROVAO', 'M', 7, 1)"_qs,
                 {Touro});
        // The session is dated with CURRENT_DATE, the same day as `hoje`, so rows dated by the
        // session and by the test agree.
        executar(u"INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, HORA, DESCRICAO) "
                 "VALUES (?, CURRENT_DATE, CURRENT_TIME, 'PARTOS')"_qs,
                 {Sessao});
        ASSERT_TRUE(dm.qrSPE->abrir());
        ASSERT_TRUE(dm.qrSPE->localizar(u"ID_SESSAO"_qs, Sessao));
    }
    void TearDown() override
    {
        // Deletes the animal card window held under the card class name before the base TearDown
        // closes the database. Deleting a null pointer does nothing when no card was made.
        delete RegistroJanelas::global().janela(QLatin1String(ClasseCartaoAnimal));
        CadastroTeste::TearDown();
    }

    void cobertura(int femea, const QDate &data, char controle)
    {
        // Every covering gets number 1, type '0', bull Touro and session 11. Only the date, the
        // female and the state vary. Ids come from the GEN_COBERTURA generator.
        executar(u"INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, NROCOBERTURA, CONTROLE, TIPO, "
                 "FG_ID_TOURO, FG_ID_SESSAO) VALUES (GEN_ID(GEN_COBERTURA, 1), ?, ?, 1, ?, '0', ?, ?)"_qs,
                 {femea, data, QString(QLatin1Char(controle)), Touro, Sessao});
    }
    // "date state type number session" of the female's coverings by date.
    QStringList coberturas(int femea = Vaca)
    {
        // Formats each covering as "date state type number session", for example "2025-01-02 3 0 1
        // 11" for a calved covering. The tests compare whole lists of these strings.
        QSqlQuery q(banco.banco());
        q.prepare(u"SELECT DATA, CONTROLE, TIPO, NROCOBERTURA, FG_ID_SESSAO FROM COBERTURAS "
                  "WHERE FG_ID_ANIMAL = ? ORDER BY DATA"_qs);
        q.addBindValue(femea);
        EXPECT_TRUE(q.exec());
        QStringList r;
        while (q.next())
            r << u"%1 %2 %3 %4 %5"_qs.arg(q.value(0).toDate().toString(Qt::ISODate), q.value(1).toString(),
                                          q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
        return r;
    }
    // ISO text makes two dates compare as strings and print readably when an expectation fails.
    QString d(const QDate &data) { return data.toString(Qt::ISODate); }

    // The entry as a user fills it: the dam, the date left, the calf, F1.
    // The gestation dialog picks the bull `touro`.
    std::function<int(EntradaParto *)> preencher(int mae, const QDate &data, double peso = 0,
                                                 std::optional<int> touro = std::nullopt)
    {
        // Everything is captured by value, because the list calls the returned function after
        // `preencher` has returned.
        return [=](EntradaParto *e) {
            // A missing `touro` answers 0 to the gestation dialog, not a cancel, so the estimate
            // path still goes on.
            e->pedirTouro = [touro](const QDate &) -> std::optional<int> { return touro ? *touro : 0; };
            e->show();
            e->qrPAR->definirValor(u"FG_ID_ANIMAL"_qs, mae);
            // Choosing the dam before setting the date lets the entry read her facts, which the
            // date check needs.
            e->maeEscolhida();
            e->qrPAR->definirValor(u"DATA"_qs, data);
            if (e->verificarData()) {
                // Only the birth entry has calf fields. An abortion entry is saved with the dam
                // and date alone.
                if (qobject_cast<TfmCADPARTOS *>(e)) {
                    e->qrPAR->definirValor(u"SEXO_CRIA"_qs, u"F"_qs);
                    e->qrPAR->definirValor(u"PESO_CRIA"_qs, peso);
                }
                e->gravar();
            }
            // The dialog result is read before hiding, and it is what the list receives back.
            const int r = e->result();
            e->hide();
            return r;
        };
    }
    TfmCADANIMAIS *cartao() { return CartaoAnimalRegistrado(); }
    // Runs `acao` on the animal card once the birth entry `abrir` runs shows it.
    void noCartao(std::function<void(TfmCADANIMAIS &)> acao, const std::function<void()> &abrir)
    {
        AoMostrarCartaoAnimal(std::move(acao), abrir);
    }

    // Taken from the clock, not Hoje, because the rows here are compared with CURRENT_DATE values.
    QDate hoje = QDate::currentDate();
};

TEST_F(Partos, FactsOfTheDam)
{
    QString erro;
    // Dam without a breed: breed 99's attributes.
    auto f = LerFatosParto(banco.banco(), Novilha, &erro);
    ASSERT_TRUE(f) << erro.toStdString();
    EXPECT_EQ(f->raca.gestacaoMedia, valor(u"SELECT GESTACAO_MEDIA FROM RACAS WHERE ID_RACA = 99"_qs).toInt());
    EXPECT_EQ(NumeroParto(*f), 1);
    // A breed without an average gestation: 260 days.
    executar(u"UPDATE RACAS SET GESTACAO_MEDIA = NULL WHERE ID_RACA = 99"_qs);
    // With the average nulled, the read falls back to 260 days.
    EXPECT_EQ(LerAtributosRaca(banco.banco(), Novilha)->gestacaoMedia, 260);
    // An abortion counts as a previous birth.
    executar(u"INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, FG_ID_TIPO_PARTO) VALUES (1, ?, ?, 8)"_qs,
             {Vaca, hoje.addYears(-1)});
    cobertura(Vaca, hoje.addDays(-283), '2');
    f = LerFatosParto(banco.banco(), Vaca, &erro);
    ASSERT_TRUE(f);
    EXPECT_EQ(NumeroParto(*f), 2);
    EXPECT_EQ(f->ultimoParto, hoje.addYears(-1));
    EXPECT_EQ(f->ultimaCobertura.data, hoje.addDays(-283));
    EXPECT_EQ(f->ultimaCobertura.touro.toInt(), Touro);
}

TEST_F(Partos, SaveWritesTheBirthAndItsCoveringTogether)
{
    Consulta &par = *dm.qrPAR;
    ASSERT_TRUE(par.abrir());

    // A birth on a pregnant covering whose diagnosis said empty.
    cobertura(Vaca, hoje.addDays(-290), '1');
    executar(u"INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, PRENHA) "
             "VALUES (71, ?, ?, ?, 'N')"_qs,
             {Vaca, hoje.addDays(-250), hoje.addDays(-290)});
    ASSERT_TRUE(par.inserir());
    par.definirValor(u"FG_ID_ANIMAL"_qs, Vaca);
    par.definirValor(u"DATA"_qs, hoje);
    par.definirValor(u"FG_ID_TIPO_PARTO"_qs, 6);
    // The 71 is the id of the diagnosis inserted above.
    PartoAGravar p{Vaca, false, hoje.addDays(-290), false, {}, Sessao, true, 71};

    // A failure after the birth row: nothing stays, the row is pending again.
    executar(u"CREATE EXCEPTION E_TESTE 'falha provocada'"_qs);
    // The trigger fails the covering update. The birth row is written before that update in the
    // same save.
    executar(u"CREATE TRIGGER T_TESTE FOR COBERTURAS BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE; END"_qs);
    QSqlError erro;
    bool daLinha = true;
    EXPECT_FALSE(GravarParto(par, p, &erro, &daLinha));
    // `daLinha` turns false: the error did not come from the birth row itself.
    EXPECT_FALSE(daLinha);
    EXPECT_TRUE(erro.text().contains(u"falha provocada"_qs)) << erro.text().toStdString();
    // No PARTOS row, the covering still in state 1 and the diagnosis still "N" show that the birth
    // insert was undone together with the failed update.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARTOS"_qs), 0);
    EXPECT_EQ(coberturas(), QStringList{d(hoje.addDays(-290)) + u" 1 0 1 11"_qs});
    EXPECT_EQ(valor(u"SELECT PRENHA FROM DIAGNOSTICOS WHERE ID_DIAGNOSTICO = 71"_qs).toString(), u"N"_qs);
    // The query keeps the pending insert and its values, so the same GravarParto can be called
    // again once the trigger is dropped.
    EXPECT_EQ(par.estado(), Consulta::Inserindo);
    EXPECT_EQ(par.valor(u"FG_ID_ANIMAL"_qs).toInt(), Vaca);

    executar(u"DROP TRIGGER T_TESTE"_qs);
    ASSERT_TRUE(GravarParto(par, p, &erro, &daLinha)) << erro.text().toStdString();
    // The retry marks the covering calved (3), turns the diagnosis to "S" and copies the covering
    // date into the birth.
    EXPECT_EQ(coberturas(), QStringList{d(hoje.addDays(-290)) + u" 3 0 1 11"_qs});
    EXPECT_EQ(valor(u"SELECT PRENHA FROM DIAGNOSTICOS WHERE ID_DIAGNOSTICO = 71"_qs).toString(), u"S"_qs);
    EXPECT_EQ(d(valor(u"SELECT DATA_COBERTURA FROM PARTOS"_qs).toDate()), d(hoje.addDays(-290)));

    // A dam without any covering: the estimated covering, number 1, calved,
    // in the work session.
    ASSERT_TRUE(par.inserir());
    par.definirValor(u"FG_ID_ANIMAL"_qs, Novilha);
    par.definirValor(u"DATA"_qs, hoje);
    par.definirValor(u"FG_ID_TIPO_PARTO"_qs, 6);
    // The fourth value (true) makes the save create the covering at the given date. The result is
    // "3 2 1 11": calved, type 2, number 1, session 11.
    ASSERT_TRUE(GravarParto(par, {Novilha, false, hoje.addDays(-285), true, Touro, Sessao}, &erro));
    EXPECT_EQ(coberturas(Novilha), QStringList{d(hoje.addDays(-285)) + u" 3 2 1 11"_qs});
    EXPECT_EQ(valor(u"SELECT FG_ID_TOURO FROM COBERTURAS WHERE FG_ID_ANIMAL = 502"_qs).toInt(), Touro);
}

TEST_F(Partos, AbortionOnAPregnantCoveringAndItsDelete)
{
    cobertura(Vaca, hoje.addDays(-120), '2');
    TfmPARTOS_ABORTOS lista(dm.qrABO, dm.qrSPE);
    lista.show();
    // The pregnant covering (state 2) gives a gestation of 120 days. No question is expected,
    // because an abortion asks nothing about gestation length.
    lista.mostrarEntrada = preencher(Vaca, hoje);
    lista.incluir();
    EXPECT_TRUE(gravador.numeros().empty());
    EXPECT_EQ(coberturas(), QStringList{d(hoje.addDays(-120)) + u" 4 0 1 11"_qs});
    // Type 8 with birth number 1, as the dam had no earlier births.
    EXPECT_EQ(valor(u"SELECT FG_ID_TIPO_PARTO || '/' || NROPARTO FROM PARTOS"_qs).toString(), u"8/1"_qs);
    // The births list never shows it.
    TfmPARTOS partos(dm.qrPAR, dm.qrSPE, dm.qrANI);
    partos.show();
    // The births list filters out abortions, so the type 8 row is not counted.
    EXPECT_EQ(dm.qrPAR->contarLinhas(), 0);
    partos.hide();

    // An abortion opens for viewing only.
    ASSERT_EQ(dm.qrABO->contarLinhas(), 1);
    // Opening an existing abortion must show only the close button, and the query must not be
    // editing.
    lista.mostrarEntrada = [](EntradaParto *e) {
        e->show();
        EXPECT_FALSE(e->btGRA->isVisible());
        EXPECT_TRUE(e->btFEC->isVisible());
        EXPECT_FALSE(e->qrPAR->editando());
        return 0;
    };
    lista.editar();

    gravador.respostas = {RespostaSim};   // 3: delete
    lista.excluir();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{3});
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARTOS"_qs), 0);
    // The delete removes the abortion and returns the covering from 4 to state 0.
    EXPECT_EQ(coberturas(), QStringList{d(hoje.addDays(-120)) + u" 0 0 1 11"_qs});

    // A dam without any covering whose breed has no average gestation.
    executar(u"UPDATE RACAS SET GESTACAO_MEDIA = NULL WHERE ID_RACA = 99"_qs);
    gravador.limpar();
    gravador.respostas = {RespostaSim};   // 43: estimate
    // Novilha has no covering, so 43 is asked and answered Yes. As an abortion with no birth date
    // she is not asked 48. The estimate uses the 260-day fallback of the nulled average.
    lista.mostrarEntrada = preencher(Novilha, hoje, 0, Touro);
    lista.incluir();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{43});
    EXPECT_EQ(coberturas(Novilha), QStringList{d(hoje.addDays(-260)) + u" 4 2 1 11"_qs});
    EXPECT_EQ(d(valor(u"SELECT DATA_COBERTURA FROM PARTOS WHERE FG_ID_ANIMAL = 502"_qs).toDate()),
              d(hoje.addDays(-260)));
}

// Two desks record the same cow's abortion: the other desk saves it after
// this entry numbered its own (the dam chosen, the date confirmed); this
// F1 is refused (1023) and writes nothing, the dam is read again.
TEST_F(Partos, AnAbortionAnotherDeskSavedFirstIsRefusedAndNothingWritten)
{
    cobertura(Vaca, hoje.addDays(-120), '2');
    QSqlDatabase outra = segundaConexao(banco, u"outra_mesa"_qs);
    ASSERT_TRUE(outra.isOpen());
    TfmPARTOS_ABORTOS lista(dm.qrABO, dm.qrSPE);
    lista.show();
    // The other desk writes birth number 1 and marks the covering after this entry has already
    // numbered its own birth 1. F1 then has to notice the conflict.
    lista.mostrarEntrada = [&](EntradaParto *e) {
        e->show();
        e->qrPAR->definirValor(u"FG_ID_ANIMAL"_qs, Vaca);
        e->maeEscolhida();
        e->qrPAR->definirValor(u"DATA"_qs, hoje);
        EXPECT_TRUE(e->verificarData());
        EXPECT_EQ(e->qrPAR->valor(u"NROPARTO"_qs).toInt(), 1);
        executarSql(outra, u"INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, FG_ID_TIPO_PARTO, DATA_COBERTURA) "
                           "VALUES (900, ?, 1, ?, 8, ?)"_qs,
                    {Vaca, hoje, hoje.addDays(-120)});
        executarSql(outra, u"UPDATE COBERTURAS SET CONTROLE = '4' WHERE FG_ID_ANIMAL = ?"_qs, {Vaca});
        QTest::keyClick(e, Qt::Key_F1);
        // After the refusal the entry stays open and reads the dam again, so it now proposes birth
        // number 2.
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(e->qrPAR->valor(u"NROPARTO"_qs).toInt(), 2);
        e->cancelar();
        return e->result();
    };
    lista.incluir();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{MensagemPartoDeOutraMesa});
    // Only the other desk's row exists, and the covering keeps the state 4 that the other desk
    // wrote.
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARTOS"_qs), 1);
    EXPECT_EQ(coberturas(), QStringList{d(hoje.addDays(-120)) + u" 4 0 1 11"_qs});
    outra.close();
}

TEST_F(Partos, AbortionAfterACalvingTakesAnEstimateAndLeavesTheCalvingAlone)
{
    // Her latest covering calved already, and the birth names it.
    cobertura(Vaca, hoje.addDays(-400), '3');
    executar(u"INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO, NROPARTO) "
             "VALUES (1, ?, ?, ?, 6, 1)"_qs,
             {Vaca, hoje.addDays(-117), hoje.addDays(-400)});
    TfmPARTOS_ABORTOS lista(dm.qrABO, dm.qrSPE);
    lista.show();
    gravador.respostas = {RespostaSim};   // 43: estimate
    lista.mostrarEntrada = preencher(Vaca, hoje, 0, Touro);
    lista.incluir();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{43});
    const QDate estimada = valor(u"SELECT DATA FROM COBERTURAS WHERE TIPO = '2'"_qs).toDate();
    // The estimate falls after the calved covering. The second covering is type 2 and state 4, and
    // the calved one is unchanged.
    EXPECT_GT(estimada, hoje.addDays(-400));
    EXPECT_EQ(coberturas(), (QStringList{d(hoje.addDays(-400)) + u" 3 0 1 11"_qs, d(estimada) + u" 4 2 1 11"_qs}));

    gravador.limpar();
    gravador.respostas = {RespostaSim};   // 3: delete
    ASSERT_EQ(dm.qrABO->contarLinhas(), 1);
    lista.excluir();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{3});
    // The delete returns only the estimated covering to state 0. The calved one stays at 3.
    EXPECT_EQ(coberturas(), (QStringList{d(hoje.addDays(-400)) + u" 3 0 1 11"_qs, d(estimada) + u" 0 2 1 11"_qs}));
}

TEST_F(Partos, BirthEntryAndCalfOnTheCard)
{
    TfmPARTOS lista(dm.qrPAR, dm.qrSPE, dm.qrANI);
    lista.show();

    // No to 35: the birth closes the covering, no calf.
    cobertura(Vaca, hoje.addDays(-700), '2');
    gravador.respostas = {RespostaNao};
    lista.mostrarEntrada = preencher(Vaca, hoje.addDays(-410), 30);
    lista.incluir();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{35});
    EXPECT_EQ(coberturas(), QStringList{d(hoje.addDays(-700)) + u" 3 0 1 11"_qs});
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM ANIMAIS WHERE FG_ID_MAE_GENETICA = 501"_qs), 0);

    // Yes to 35, weight 0: the calf without a weighing.
    cobertura(Vaca, hoje.addDays(-290), '2');
    gravador.limpar();
    gravador.respostas = {RespostaSim};
    lista.mostrarEntrada = preencher(Vaca, hoje, 0);
    // Yes to 35 opens the animal card, where a code is given and saved. With weight 0 no weighing
    // is written.
    noCartao([this](TfmCADANIMAIS &c) {
        dm.qrANI->definirValor(u"COD_ANIMAL"_qs, u"CRIA0"_qs);
        EXPECT_TRUE(c.gravar());
    }, [&] { lista.incluir(); });
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{35}) << gravador.textos.size();
    const int cria0 = valor(u"SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL = 'CRIA0'"_qs).toInt();
    ASSERT_GT(cria0, 0);
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PESAGENS"_qs), 0);
    // The calf's sex F comes from `preencher`, the mother from the dam, the father from the
    // covering's bull and the farm from farm 1.
    EXPECT_EQ(valor(u"SELECT SEXO || '/' || FG_ID_CATEGORIA || '/' || FG_ID_MAE_GENETICA || '/' || FG_ID_PAI || '/' || "
                    "FG_ID_FAZENDA FROM ANIMAIS WHERE ID_ANIMAL = %1"_qs.arg(cria0))
                  .toString(),
              u"F/2/501/601/1"_qs);
    EXPECT_EQ(coberturas().last(), d(hoje.addDays(-290)) + u" 3 0 1 11"_qs);

    // A dam without any covering (nor birth date, so too young for her
    // breed): 48, 43, the bull from the gestation dialog, an estimated
    // covering at the date minus her breed's average gestation.
    const int media = valor(u"SELECT GESTACAO_MEDIA FROM RACAS WHERE ID_RACA = 99"_qs).toInt();
    gravador.limpar();
    // Questions come in the order 48, 43, 35, and the queue answers them in that order.
    gravador.respostas = {RespostaSim, RespostaSim, RespostaNao};   // 48 go on, 43 estimate, 35 no calf
    lista.mostrarEntrada = preencher(Novilha, hoje, 0, Touro);
    lista.incluir();
    EXPECT_EQ(gravador.numeros(), (std::vector<unsigned>{48, 43, 35}));
    // The estimated covering lies `media` days back, the breed 99 average read just above.
    EXPECT_EQ(coberturas(Novilha), QStringList{d(hoje.addDays(-media)) + u" 3 2 1 11"_qs});
    EXPECT_EQ(valor(u"SELECT FG_ID_TOURO FROM COBERTURAS WHERE FG_ID_ANIMAL = 502"_qs).toInt(), Touro);
    EXPECT_EQ(d(valor(u"SELECT DATA_COBERTURA FROM PARTOS WHERE FG_ID_ANIMAL = 502"_qs).toDate()),
              d(hoje.addDays(-media)));
}

TEST_F(Partos, FailedSaveKeepsTheEntryOpenWithNothingWritten)
{
    cobertura(Vaca, hoje.addDays(-290), '2');
    executar(u"CREATE EXCEPTION E_TESTE 'falha provocada'"_qs);
    executar(u"CREATE TRIGGER T_TESTE FOR COBERTURAS BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE; END"_qs);
    TfmPARTOS lista(dm.qrPAR, dm.qrSPE, dm.qrANI);
    lista.show();
    // The No is for 35, which is only asked after a successful save, so the first, failing save
    // uses no answer.
    gravador.respostas = {RespostaNao};   // 35, once the save succeeds
    lista.mostrarEntrada = [this](EntradaParto *e) {
        e->show();
        e->qrPAR->definirValor(u"FG_ID_ANIMAL"_qs, Vaca);
        e->maeEscolhida();
        e->qrPAR->definirValor(u"DATA"_qs, hoje);
        EXPECT_TRUE(e->verificarData());
        e->qrPAR->definirValor(u"PESO_CRIA"_qs, 25);
        EXPECT_FALSE(e->gravar());
        // The error was shown; the entry keeps the birth as typed.
        EXPECT_FALSE(gravador.textos.empty());
        // A database error goes to the text box, not to the numbered messages, so `numeros()`
        // stays empty at this point.
        EXPECT_TRUE(gravador.numeros().empty());
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARTOS"_qs), 0);
        EXPECT_EQ(coberturas(), QStringList{d(hoje.addDays(-290)) + u" 2 0 1 11"_qs});
        EXPECT_EQ(e->qrPAR->estado(), Consulta::Inserindo);
        EXPECT_EQ(e->qrPAR->valor(u"FG_ID_ANIMAL"_qs).toInt(), Vaca);
        // The save button stays enabled, so the user can press F1 again without typing the birth
        // again.
        EXPECT_TRUE(e->btGRA->isEnabled());
        // F1 again once the database takes it.
        executar(u"DROP TRIGGER T_TESTE"_qs);
        EXPECT_TRUE(e->gravar());
        return e->result();
    };
    lista.incluir();
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{35});
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARTOS WHERE PESO_CRIA = 25"_qs), 1);
    EXPECT_EQ(coberturas(), QStringList{d(hoje.addDays(-290)) + u" 3 0 1 11"_qs});
}

TEST_F(Partos, CalfWeighingIsPartOfTheCardsSave)
{
    // The card's save fails (first the animal itself, then the weighing):
    // neither the calf nor its weighing is written.
    executar(u"CREATE EXCEPTION E_TESTE 'falha provocada'"_qs);
    // The failure is placed first on the calf's insert and then on its weighing. In both cases
    // neither row may remain.
    struct Caso
    {
        const char *nome;
        const char *gatilho;
    } casos[] = {
        {"animal", "CREATE TRIGGER T_TESTE FOR ANIMAIS BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END"},
        {"weighing", "CREATE TRIGGER T_TESTE FOR PESAGENS BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END"},
    };
    ASSERT_TRUE(dm.qrANI->abrir());
    for (const Caso &c : casos) {
        executar(QString::fromLatin1(c.gatilho));
        gravador.limpar();
        ASSERT_TRUE(PrepararNovoAnimal(*dm.qrANI, banco.banco(), 1, hoje));
        dm.qrANI->definirValor(u"COD_ANIMAL"_qs, u"CRIA1"_qs);
        dm.qrANI->definirValor(u"SEXO"_qs, u"M"_qs);
        dm.qrANI->definirValor(u"FG_ID_CATEGORIA"_qs, 2);
        TfmCADANIMAIS *card = cartao();
        ASSERT_NE(card, nullptr);
        // These members are called through the meta-object by name. The call fails, and the ASSERT
        // stops the test, if the card does not expose them as invokable with these argument types.
        ASSERT_TRUE(QMetaObject::invokeMethod(card, "HabilitarCamposAnimal", Qt::DirectConnection, Q_ARG(bool, true)));
        ASSERT_TRUE(QMetaObject::invokeMethod(card, "DefinirPesoNascimento", Qt::DirectConnection,
                                              Q_ARG(double, 31.5), Q_ARG(QVariant, QVariant(Sessao))));
        card->show();
        EXPECT_FALSE(card->gravar()) << c.nome;
        EXPECT_FALSE(gravador.textos.empty()) << c.nome;
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM ANIMAIS WHERE COD_ANIMAL = 'CRIA1'"_qs), 0) << c.nome;
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PESAGENS"_qs), 0) << c.nome;
        // The trigger is dropped so the next case can create one with the same name.
        card->cancelar();
        executar(u"DROP TRIGGER T_TESTE"_qs);
    }
}

TEST_F(Partos, ListSearchViewOnlyAndFailedDelete)
{
    cobertura(Vaca, hoje.addDays(-290), '3');
    cobertura(Morta, hoje.addDays(-290), '3');
    executar(u"INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO) VALUES (1, ?, ?, ?, 6)"_qs,
             {Vaca, hoje, hoje.addDays(-290)});
    executar(u"INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, DATA_COBERTURA, FG_ID_TIPO_PARTO) VALUES (2, ?, ?, ?, 6)"_qs,
             {Morta, hoje, hoje.addDays(-290)});
    executar(u"INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, FG_ID_TIPO_PARTO) VALUES (3, ?, ?, 8)"_qs,
             {Vaca, hoje.addDays(-500)});
    TfmPARTOS lista(dm.qrPAR, dm.qrSPE, dm.qrANI);
    lista.show();
    // Two births and one abortion exist. The list shows only the two births.
    EXPECT_EQ(dm.qrPAR->contarLinhas(), 2);   // never the abortion
    // Typed text is a bound parameter: a quote finds nothing and breaks nothing.
    const std::initializer_list<std::pair<QString, int>> buscas{{u"V50"_qs, 2}, {u"V503"_qs, 1}, {u"x' OR 1=1 --"_qs, 0}};
    for (const auto &[texto, linhas] : buscas) {
        lista.pesquisa()->texto->setText(texto);
        lista.pesquisar();
        EXPECT_EQ(dm.qrPAR->contarLinhas(), linhas) << texto.toStdString();
    }
    EXPECT_TRUE(gravador.textos.empty());

    // A dead dam's birth: 222 and view only.
    lista.pesquisa()->texto->clear();
    lista.pesquisar();
    // Birth 2 belongs to Morta.
    ASSERT_TRUE(dm.qrPAR->localizar(u"ID_PARTO"_qs, 2));
    bool visto = false;
    lista.mostrarEntrada = [&](EntradaParto *e) {
        e->show();
        visto = true;
        EXPECT_TRUE(e->lbINA->isVisible());
        EXPECT_TRUE(e->edCOD_ANIMAL->isVisible());
        EXPECT_EQ(e->edCOD_ANIMAL->text(), u"V503"_qs);
        EXPECT_FALSE(e->btGRA->isVisible());
        return 0;
    };
    lista.editar();
    EXPECT_TRUE(visto);
    // Opening it shows 222 once. The entry shows the inactive label and the dam's code, and hides
    // the save button.
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{222});

    // A delete the database refuses shows its error and changes nothing.
    executar(u"CREATE EXCEPTION E_TESTE 'recusado pelo teste'"_qs);
    executar(u"CREATE TRIGGER T_TESTE FOR PARTOS BEFORE DELETE AS BEGIN EXCEPTION E_TESTE; END"_qs);
    lista.pesquisa()->texto->setText(u"V501"_qs);
    lista.pesquisar();
    gravador.limpar();
    gravador.respostas = {RespostaSim};
    lista.excluir();
    ASSERT_FALSE(gravador.textos.empty());
    EXPECT_TRUE(gravador.textos[0].texto.contains(u"recusado pelo teste"_qs));
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARTOS"_qs), 3);
    // The second field of the first covering is its state. It stays calved (3) after the refused
    // delete.
    EXPECT_EQ(coberturas().first().section(u' ', 1, 1), u"3"_qs);
    executar(u"DROP TRIGGER T_TESTE"_qs);
    gravador.respostas = {RespostaSim};
    lista.excluir();
    EXPECT_EQ(contar(u"SELECT COUNT(*) FROM PARTOS WHERE ID_PARTO = 1"_qs), 0);
    // Deleting Vaca's birth returns her covering to state 0.
    EXPECT_EQ(coberturas().first().section(u' ', 1, 1), u"0"_qs);
}

TEST_F(Partos, CalfRecordedFromTheBirthFoundWithItsWeightAndTheCowCalved)
{
    // The menu's windows are there.
    for (const char *classe : {"TfmPARTOS", "TfmCADPARTOS", "TfmPARTOS_ABORTOS", "TfmCADABORTOS"})
        EXPECT_TRUE(RegistroJanelas::global().disponivel(QLatin1String(classe))) << classe;

    cobertura(Vaca, hoje.addDays(-295), '2');
    // Taken from the registry as the menu would, and deleted at the end of its part.
    auto *lista = qobject_cast<TfmPARTOS *>(RegistroJanelas::global().obter(u"TfmPARTOS"_qs));
    ASSERT_NE(lista, nullptr);
    lista->show();
    gravador.respostas = {RespostaSim};   // 35: register the calf
    lista->mostrarEntrada = preencher(Vaca, hoje.addDays(-1), 32.5);
    noCartao([this](TfmCADANIMAIS &c) {
        EXPECT_TRUE(c.windowTitle().endsWith(u" (CRIAS)"_qs));
        dm.qrANI->definirValor(u"COD_ANIMAL"_qs, u"BEZERRA1"_qs);
        EXPECT_TRUE(c.gravar());
    }, [&] { lista->incluir(); });
    EXPECT_EQ(gravador.numeros(), std::vector<unsigned>{35});
    lista->close();
    delete lista;

    // The calf in the animal list, with its birth weight.
    ASSERT_TRUE(dm.qrANI->ativa() ? dm.qrANI->atualizar() : dm.qrANI->abrir());
    ASSERT_TRUE(dm.qrANI->localizar(u"COD_ANIMAL"_qs, u"BEZERRA1"_qs));
    const int cria = dm.qrANI->valor(u"ID_ANIMAL"_qs).toInt();
    EXPECT_EQ(dm.qrANI->valor(u"FG_ID_MAE_GENETICA"_qs).toInt(), Vaca);
    EXPECT_EQ(dm.qrANI->valor(u"FG_ID_PAI"_qs).toInt(), Touro);
    EXPECT_EQ(d(dm.qrANI->valor(u"DATA_NASCIMENTO"_qs).toDate()), d(hoje.addDays(-1)));
    QSqlQuery q(banco.banco());
    q.prepare(u"SELECT PESO, DATA, IDADE, FG_ID_SESSAO FROM PESAGENS WHERE FG_ID_ANIMAL = ?"_qs);
    q.addBindValue(cria);
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 32.5);
    EXPECT_EQ(d(q.value(1).toDate()), d(hoje.addDays(-1)));
    // The weighing carries the birth date, age "0" and the session of the birth.
    EXPECT_EQ(q.value(2).toString(), u"0"_qs);
    EXPECT_EQ(q.value(3).toInt(), Sessao);
    // Exactly one weighing was written for the calf.
    EXPECT_FALSE(q.next());

    // The cow's covering shows as calved in the coverings list.
    TfmCOBERTURAS coberturasLista(dm.qrCOB);
    coberturasLista.show();
    ASSERT_TRUE(dm.qrCOB->localizar(u"FG_ID_ANIMAL"_qs, Vaca));
    EXPECT_EQ(dm.qrCOB->valor(u"CONTROLE"_qs).toString(), u"3"_qs);
    QAbstractItemModel *m = coberturasLista.gdGRID->model();
    bool pariu = false;
    // One of the grid's columns on the current row must show the language text 639 for this calved
    // covering.
    for (int c = 0; c < m->columnCount(); ++c)
        pariu = pariu || m->data(m->index(dm.qrCOB->linhaAtual(), c)).toString() == TextoIdioma(639);
    EXPECT_TRUE(pariu);
}

} // namespace
