// The animal's history as the card's pages show it: one animal with records
// of every kind, read page by page and kind by kind; copies, categories,
// diets and other animals left out; newest first; the period (both ends
// included, an inverted one empty); a measure whose name holds a quote;
// the genealogy display; and the card itself showing every page.
#include "register/tests/apoiocadastro.h"
#include "core/base/textos.h"
#include "register/composicaoracial.h"
#include "core/dados/consulta.h"
#include "register/historicoanimal.h"
#include "core/janelas/comandosanimais.h"
#include "core/janelas/registrojanelas.h"
#include "register/paginahistorico.h"
#include "register/tfmcadanimais.h"
#include "register/tests/cartaoanimalteste.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Text for a language number; the expected rows build their event names and labels from it, so
// they match whatever language is loaded.
QString T(int n)
{
    return TextoIdioma(n);
}

// Start of the default period, before every seeded date.
const QDate Sempre1(1901, 1, 1);
// End of the default period, after every seeded date.
const QDate Sempre2(2030, 12, 31);
// The measure name with an apostrophe; in the SQL below it is written with the quote doubled.
const QString Medida = QStringLiteral("PERÍMETRO D'ESCROTO");

// Fixture with one animal, 1001, holding records of every kind, plus rows of 1002 that no page may
// show.
class HistoricoAnimal : public CadastroTeste
{
protected:
    void SetUp() override
    {
        CadastroTeste::SetUp();
        // Farm 1 is set as the current farm.
        IdFazenda = 1;
        // Each dam and sire is inserted before the animals that point at it.
        const QStringList sql{
            // the animal 1001, its dam's line, a bull, another animal
            u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO) VALUES (1006, 'BISA1', 'B1', 'F')"_qs,
            u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO) VALUES (1004, 'AVOF1', 'AF1', 'F')"_qs,
            u"UPDATE ANIMAIS SET FG_ID_MAE_GENETICA = 1006 WHERE ID_ANIMAL = 1004"_qs,
            u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO) VALUES (1005, 'AVOM1', 'AM1', 'M')"_qs,
            u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_MAE_GENETICA, FG_ID_PAI) "
            "VALUES (1003, 'MAE1', 'M1', 'F', 1004, 1005)"_qs,
            u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO) VALUES (2001, 'TOURO1', 'T1', 'M')"_qs,
            u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, FG_ID_FAZENDA, FG_ID_CATEGORIA, FG_ID_MAE_GENETICA) "
            "VALUES (1001, 'VACA1', 'V1', 'F', 1, 3, 1003)"_qs,
            u"INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO) VALUES (1002, 'OUTRA1', 'O1', 'F')"_qs,
            u"INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (2, 'F2', 'OUTRA', 'N')"_qs,
            u"INSERT INTO LOCAIS (ID_LOCAL, CODIGO, DESCRICAO) VALUES (21, 'P1', 'PASTO UM')"_qs,
            u"INSERT INTO LOCAIS (ID_LOCAL, CODIGO, DESCRICAO) VALUES (22, 'P2', 'PASTO DOIS')"_qs,
            u"INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (11, 'L1', 'LOTE UM')"_qs,
            u"INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (12, 'L2', 'LOTE DOIS')"_qs,
            u"INSERT INTO REBANHOS (ID_REBANHO, CODIGO, DESCRICAO) VALUES (31, 'R1', 'REB UM')"_qs,
            u"INSERT INTO REBANHOS (ID_REBANHO, CODIGO, DESCRICAO) VALUES (32, 'R2', 'REB DOIS')"_qs,
            // weighings: manual, electronic, a manual one earlier the same day, a movement's copy
            u"INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, TIPO_LANCAMENTO, FG_ID_SITUACAO_PESAGEM) "
            "VALUES (1, 1001, '2026-01-10', '08:00', 300, 'M', 1)"_qs,
            u"INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, TIPO_LANCAMENTO) "
            "VALUES (2, 1001, '2026-02-10', '09:00', 310, 'E')"_qs,
            u"INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, TIPO_LANCAMENTO) "
            "VALUES (3, 1001, '2026-02-10', '07:00', 305, 'M')"_qs,
            u"INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO) VALUES (4, 1001, '2026-03-01', '10:00', 320)"_qs,
            u"INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, DATA, HORA, PESO, TIPO_LANCAMENTO) "
            "VALUES (5, 1002, '2026-02-11', '09:00', 410, 'M')"_qs,
            // a covering, a diagnosis, a birth and an abortion
            u"INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_TOURO, FG_ID_FUNCIONARIO) "
            "VALUES (1, 1001, '2025-05-01', '10:00', '1', 2001, 1)"_qs,
            u"INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, HORA, TIPO) VALUES (2, 1002, '2025-05-02', '10:00', '2')"_qs,
            u"INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, HORA, PRENHA) VALUES (1, 1001, '2025-06-15', '11:00', 'S')"_qs,
            u"INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, HORA, FG_ID_TIPO_PARTO, FG_ID_SITUACAO, SEXO_CRIA, PESO_CRIA) "
            "VALUES (1, 1001, '2026-02-01', '06:00', 6, 1, 'M', 32.5)"_qs,
            u"INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, DATA, HORA, FG_ID_TIPO_PARTO, FG_ID_SITUACAO) "
            "VALUES (2, 1001, '2025-12-01', '06:00', 8, 3)"_qs,
            // a medication, a vaccination, a write-off
            u"INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, FG_ID_EVENTO, FG_ID_LABORATORIO, SERIE, DATA, HORA) "
            "VALUES (1, 1001, '1', 1, 1, 'S1', '2026-01-05', '08:00')"_qs,
            u"INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, FG_ID_EVENTO, DATA, HORA) "
            "VALUES (2, 1001, '2', 2, '2026-01-06', '08:00')"_qs,
            u"INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, TIPO, FG_ID_CAUSA_MORTIS, DATA, HORA) "
            "VALUES (3, 1001, '0', 1, '2026-01-07', '08:00')"_qs,
            // movements of every kind, an entry with its guide and an exit
            u"INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_CATEGORIA_ANTERIOR, FG_ID_CATEGORIA_ATUAL) "
            "VALUES (1, 1001, '2026-01-01', '08:00', '1', 3, 4)"_qs,
            u"INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_REGIME_ANTERIOR, FG_ID_REGIME_ATUAL) "
            "VALUES (2, 1001, '2026-01-02', '08:00', '3', 1, 2)"_qs,
            u"INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_LOCAL_ANTERIOR, FG_ID_LOCAL_ATUAL) "
            "VALUES (3, 1001, '2026-01-03', '08:00', '4', 21, 22)"_qs,
            u"INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL) "
            "VALUES (4, 1001, '2026-01-04', '08:00', '5', 11, 12)"_qs,
            u"INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_ORIGEM_DESTINO_ANTERIOR, "
            "FG_ID_ORIGEM_DESTINO_ATUAL) VALUES (5, 1001, '2026-01-05', '08:00', '7', 1, 2)"_qs,
            u"INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_REBANHO_ANTERIOR, FG_ID_REBANHO_ATUAL) "
            "VALUES (6, 1001, '2026-01-06', '08:00', '8', 31, 32)"_qs,
            u"INSERT INTO GTAS (ID_GTA, NR_GTA, NR_NFS) VALUES (901, 'G123', 'NF9')"_qs,
            u"INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_ORIGEM, FG_ID_DESTINO, FG_ID_GTA) "
            "VALUES (1, 1001, '2025-01-01', '08:00', 'E', 2, 1, 901)"_qs,
            u"INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_ORIGEM, FG_ID_DESTINO) "
            "VALUES (2, 1001, '2026-03-05', '08:00', 'S', 1, 2)"_qs,
            // measures, one of them named with a quote
            u"INSERT INTO EVENTOS_MEDIDAS (ID_EVENTO_MEDIDA, DESCRICAO) VALUES (901, 'PERÍMETRO D''ESCROTO')"_qs,
            u"INSERT INTO EVENTOS_MEDIDAS (ID_EVENTO_MEDIDA, DESCRICAO) VALUES (902, 'ALTURA')"_qs,
            u"INSERT INTO DADOS_MEDIDAS (ID_DADOS_MEDIDAS, FG_ID_ANIMAL, FG_ID_EVENTO, DATA, HORA, RESPOSTA) "
            "VALUES (1, 1001, 901, '2026-01-10', '08:00', '32')"_qs,
            u"INSERT INTO DADOS_MEDIDAS (ID_DADOS_MEDIDAS, FG_ID_ANIMAL, FG_ID_EVENTO, DATA, HORA, RESPOSTA) "
            "VALUES (2, 1001, 902, '2026-01-11', '08:00', '130')"_qs,
            u"INSERT INTO DADOS_MEDIDAS (ID_DADOS_MEDIDAS, FG_ID_ANIMAL, FG_ID_EVENTO, DATA, HORA, RESPOSTA) "
            "VALUES (3, 1001, 902, '2025-06-01', '08:00', '120')"_qs,
            u"INSERT INTO DADOS_MEDIDAS (ID_DADOS_MEDIDAS, FG_ID_ANIMAL, FG_ID_EVENTO, DATA, HORA, RESPOSTA) "
            "VALUES (4, 1002, 902, '2026-01-11', '08:00', '99')"_qs,
            // its racial composition
            u"INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO, FG_ID_ANIMAL, FG_ID_RACA, VALOR) VALUES (1, 1001, 1, 0.5)"_qs,
            u"INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO, FG_ID_ANIMAL, FG_ID_RACA, VALOR) VALUES (2, 1001, 2, 0.5)"_qs,
        };
        // Executed in list order, which keeps the references valid.
        for (const QString &s : sql)
            executar(s);
    }

    // The rows of a page as "event|date|label=result|..." (blank pairs left out).
    QStringList ler(PaginaHistorico pagina, int tipo = -1, QDate inicio = Sempre1, QDate fim = Sempre2,
                    const QString &medida = {})
    {
        // A query on the test's own connection, closed when ler returns.
        Consulta q(banco.nomeConexao());
        FiltroHistorico f;
        // Always animal 1001, so any row of 1002 in a result would show the filter failing.
        f.animal = 1001;
        // -1 by default; the tests pass a page's kind number to narrow the rows.
        f.tipo = tipo;
        f.inicio = inicio;
        f.fim = fim;
        f.medida = medida;
        // The database error is printed when the page cannot be opened.
        EXPECT_TRUE(AbrirHistorico(q, pagina, f)) << q.ultimoErro().text().toStdString();
        // Fetches every row, so quantidadeCarregada counts all of them.
        q.buscarTudo();
        QStringList linhas;
        // Null prints as empty and doubles go through QString::number, so a calf weight of 32.5
        // reads "32.5" and a whole value prints without decimals.
        auto texto = [](const QVariant &v) {
            if (v.isNull())
                return QString();
            if (v.typeId() == QMetaType::Double)
                return QString::number(v.toDouble());
            return v.toString();
        };
        // Each row becomes event and ISO date, then up to four label=result pairs; a pair is
        // skipped only when both parts are null, so a label with no result reads "label=".
        for (int i = 0; i < q.quantidadeCarregada(); ++i) {
            QStringList campos{texto(q.valorEm(i, q.indiceColuna(u"EVENTO"_qs))),
                               q.valorEm(i, q.indiceColuna(u"DATA"_qs)).toDate().toString(Qt::ISODate)};
            for (int k = 1; k <= 4; ++k) {
                const QVariant dado = q.valorEm(i, q.indiceColuna(u"DADO%1"_qs.arg(k)));
                const QVariant resultado = q.valorEm(i, q.indiceColuna(u"RESULT%1"_qs.arg(k)));
                if (!dado.isNull() || !resultado.isNull())
                    campos << texto(dado) + u'=' + texto(resultado);
            }
            linhas << campos.join(u'|');
        }
        return linhas;
    }
};

TEST_F(HistoricoAnimal, WeighingsListManualAndElectronicNewestFirstButNotCopies)
{
    // The manual weighing later that day (id 3), with no situation.
    const QString manual = T(841) + u"|2026-02-10|"_qs + T(196) + u"=305|"_qs + T(168) + u'=';
    // The electronic weighing (id 2), same day, later time.
    const QString eletronica = T(842) + u"|2026-02-10|"_qs + T(196) + u"=310|"_qs + T(168) + u'=';
    // The earlier manual weighing, with situation 1 shown as NORMAL.
    const QString antiga = T(841) + u"|2026-01-10|"_qs + T(196) + u"=300|"_qs + T(168) + u"=NORMAL"_qs;
    // Kind 0 is manual, 1 electronic; the copy (id 4, no TIPO_LANCAMENTO) and 1002's weighing are
    // absent from every kind.
    EXPECT_EQ(ler(PaginaHistorico::Pesagens, 0), (QStringList{manual, antiga}));
    EXPECT_EQ(ler(PaginaHistorico::Pesagens, 1), (QStringList{eletronica}));
    // The same day: the later time first.
    EXPECT_EQ(ler(PaginaHistorico::Pesagens, 2), (QStringList{eletronica, manual, antiga}));
    // A period of one day holds that day's rows: both ends are included.
    EXPECT_EQ(ler(PaginaHistorico::Pesagens, -1, QDate(2026, 1, 10), QDate(2026, 1, 10)), (QStringList{antiga}));
}

TEST_F(HistoricoAnimal, ReproductionByKindAndAllTogether)
{
    // The covering shows the bull's number and the employee's name.
    const QString cobertura = T(213) + u"|2025-05-01|"_qs + T(206) + u"=TOURO1|"_qs + T(208) + u"=ADMINISTRADOR"_qs;
    const QString diagnostico = T(218) + u"|2025-06-15|"_qs + T(38) + u"=S"_qs;
    // The birth with the calf's sex and weight; label is the number for the situation label.
    auto parto = [](int rotulo) {
        return T(532) + u"|2026-02-01|"_qs + T(rotulo) + u"=BOA|"_qs + T(83) + u"=M|"_qs + T(44) + u"=32.5"_qs;
    };
    // The abortion with an empty sex and weight.
    auto aborto = [](int rotulo) {
        return T(722) + u"|2025-12-01|"_qs + T(rotulo) + u"=RUIM|"_qs + T(83) + u"=|"_qs + T(44) + u'=';
    };
    // Kind 0 covering, 1 diagnosis, 2 births with abortions, 3 all newest first; the situation
    // label is T(222) under kind 2 but T(23) under all, and 1002's covering never shows.
    EXPECT_EQ(ler(PaginaHistorico::Reprodutivo, 0), (QStringList{cobertura}));
    EXPECT_EQ(ler(PaginaHistorico::Reprodutivo, 1), (QStringList{diagnostico}));
    EXPECT_EQ(ler(PaginaHistorico::Reprodutivo, 2), (QStringList{parto(222), aborto(222)}));
    EXPECT_EQ(ler(PaginaHistorico::Reprodutivo, 3), (QStringList{parto(23), aborto(23), diagnostico, cobertura}));
}

TEST_F(HistoricoAnimal, SanitaryEventsAndTheWriteOffOnlyUnderAll)
{
    // The medication, with laboratory and series.
    const QString medicacao =
        T(850) + u"|2026-01-05|"_qs + T(262) + u"=ANTIBIOTICO|"_qs + T(761) + u"=NAO INFORMADO|"_qs + T(763) + u"=S1"_qs;
    const QString vacinacao = T(843) + u"|2026-01-06|"_qs + T(260) + u"=RAIVA|"_qs + T(761) + u"=|"_qs + T(763) + u'=';
    // The write-off has an empty event name.
    const QString baixa = u"|2026-01-07|"_qs + T(761) + u"=|"_qs + T(763) + u'=';
    // Kinds 0 and 1 hold one event each; the write-off appears only under kind 2, among
    // everything, newest first.
    EXPECT_EQ(ler(PaginaHistorico::Sanitarios, 0), (QStringList{medicacao}));
    EXPECT_EQ(ler(PaginaHistorico::Sanitarios, 1), (QStringList{vacinacao}));
    EXPECT_EQ(ler(PaginaHistorico::Sanitarios, 2), (QStringList{baixa, vacinacao, medicacao}));
}

TEST_F(HistoricoAnimal, MovementsByKindWithoutCategoriesAndDiets)
{
    // A movement row: event, date, then the "from" and "to" pairs.
    auto interna = [](int evento, const char *data, const char *de, const char *para) {
        return T(evento) + u'|' + QLatin1String(data) + u'|' + T(129) + u'=' + QLatin1String(de) + u'|' + T(751) + u'='
               + QLatin1String(para);
    };
    const QString local = interna(82, "2026-01-03", "PASTO UM", "PASTO DOIS");
    const QString lote = interna(81, "2026-01-04", "LOTE UM", "LOTE DOIS");
    const QString fazenda = interna(797, "2026-01-05", "FAZENDA", "OUTRA");
    const QString rebanho = interna(117, "2026-01-06", "REB UM", "REB DOIS");
    // The entry carries the guide's GTA and NF from GTAS 901.
    const QString entrada = interna(305, "2025-01-01", "OUTRA", "FAZENDA") + u"|GTA=G123|NF=NF9"_qs;
    // The exit has no guide, so both pairs are empty.
    const QString saida = interna(857, "2026-03-05", "FAZENDA", "OUTRA") + u"|GTA=|NF="_qs;
    // Kinds 0 to 5 each give one row and 6 gives all, newest first; the category row (TIPO 1) and
    // the diet row (TIPO 3) appear under none of them.
    const std::pair<int, QStringList> casos[] = {
        {0, {local}},   {1, {lote}},   {2, {fazenda}}, {3, {rebanho}},
        {4, {entrada}}, {5, {saida}},  {6, {saida, rebanho, fazenda, lote, local, entrada}},
    };
    for (const auto &[tipo, esperado] : casos)
        EXPECT_EQ(ler(PaginaHistorico::Movimentacoes, tipo), esperado) << "kind " << tipo;
}

TEST_F(HistoricoAnimal, MeasuresFilteredByRealDatesAndABoundDescription)
{
    QStringList tipos;
    // Measure descriptions as the kind combo lists them.
    ASSERT_TRUE(LerTiposMedidas(banco.nomeConexao(), tipos));
    EXPECT_EQ(tipos, (QStringList{Medida, u"ALTURA"_qs}));

    const QString perimetro = T(31) + u"|2026-01-10|"_qs + Medida + u"=32"_qs;
    const QString altura = T(31) + u"|2026-01-11|ALTURA=130"_qs;
    const QString alturaAntiga = T(31) + u"|2025-06-01|ALTURA=120"_qs;
    // With no measure chosen, all three of 1001's measures, newest first; 1002's is absent.
    EXPECT_EQ(ler(PaginaHistorico::Medidas), (QStringList{altura, perimetro, alturaAntiga}));
    // The description holding a quote is a value, not part of the statement.
    EXPECT_EQ(ler(PaginaHistorico::Medidas, -1, Sempre1, Sempre2, Medida), (QStringList{perimetro}));
    // Dates compare as dates (as text "11/01/2026" would sort after "01/06/2025").
    EXPECT_EQ(ler(PaginaHistorico::Medidas, -1, QDate(2025, 12, 31), QDate(2026, 1, 10)), (QStringList{perimetro}));
    // Description and period combined: only the older height.
    EXPECT_EQ(ler(PaginaHistorico::Medidas, -1, QDate(2025, 1, 1), QDate(2025, 12, 31), u"ALTURA"_qs),
              (QStringList{alturaAntiga}));
}

TEST_F(HistoricoAnimal, APeriodEndingBeforeItStartsShowsNothingOnEveryPage)
{
    for (PaginaHistorico p : {PaginaHistorico::Pesagens, PaginaHistorico::Reprodutivo, PaginaHistorico::Sanitarios,
                              PaginaHistorico::Movimentacoes, PaginaHistorico::Medidas}) {
        // Each page has rows over the full period, so the empty result below comes from the
        // inverted period alone.
        EXPECT_FALSE(ler(p).isEmpty()) << int(p);
        EXPECT_TRUE(ler(p, -1, QDate(2026, 12, 31), QDate(2025, 1, 1)).isEmpty()) << int(p);
    }
}

TEST_F(HistoricoAnimal, GenealogyShowsInternalNumbersOrNames)
{
    QVariantMap mae, pai;
    // Ancestry read from 1003, the dam of 1001.
    ASSERT_TRUE(LerAncestrais(banco.nomeConexao(), u"MAE"_qs, 1003, mae));
    // A null id: 1001 has no sire.
    ASSERT_TRUE(LerAncestrais(banco.nomeConexao(), u"PAI"_qs, QVariant(), pai));
    // Seven texts; the first four come from 1003, 1004, 1005 and 1006, and the last three are
    // empty because no further ancestor is recorded.
    EXPECT_EQ(TextosGenealogia(u"MAE"_qs, mae, false),
              (QStringList{u"MAE1"_qs, u"AVOF1"_qs, u"AVOM1"_qs, u"BISA1"_qs, {}, {}, {}}));
    // True switches to names instead of numbers.
    EXPECT_EQ(TextosGenealogia(u"MAE"_qs, mae, true),
              (QStringList{u"M1"_qs, u"AF1"_qs, u"AM1"_qs, u"B1"_qs, {}, {}, {}}));
    // A null ancestor gives seven empty texts.
    EXPECT_EQ(TextosGenealogia(u"PAI"_qs, pai, false), QStringList(7));
}

// The card opened on the animal shows each page's rows once the page is
// entered, its racial composition and its genealogy.
TEST_F(HistoricoAnimal, TheCardShowsEveryPage)
{
    ASSERT_TRUE(dm.qrANI->abrir());
    // The card opens on the row qrANI stands on, so it must be 1001.
    ASSERT_TRUE(dm.qrANI->localizar(u"ID_ANIMAL"_qs, 1001));
    bool visto = false;
    // The first lambda runs when the card is shown, and visto proves that it ran; the second opens
    // the card.
    teste::AoMostrarCartaoAnimal([&](TfmCADANIMAIS &cartao) {
        TfmCADANIMAIS *c = &cartao;
        visto = true;
        auto linhas = [](QTableView *g) { return g->model()->rowCount(); };
        // Nothing is read before a page is entered.
        EXPECT_EQ(linhas(c->pgPesagens->gdGrade), 0);
        // Each tab with its page and the rows expected under "all": three weighings without the
        // copy, four reproductive, three sanitary, six movements, three measures.
        const std::tuple<QWidget *, PaginaHistoricoAnimal *, int> paginas[] = {
            {c->tbsPesagens, c->pgPesagens, 3},
            {c->tbsReprodutivo, c->pgReprodutivo, 4},
            {c->tbsSanitarios, c->pgSanitarios, 3},
            {c->tbsMovimentacoes, c->pgMovimentacoes, 6},
            {c->tbsOutros, c->pgMedidas, 3},
        };
        for (const auto &[aba, pagina, esperadas] : paginas) {
            // Making the tab current is what triggers the page's read.
            c->pcCadastro->setCurrentWidget(aba);
            EXPECT_EQ(linhas(pagina->gdGrade), esperadas) << aba->objectName().toStdString();
            // Every page's first column header is T(828).
            EXPECT_EQ(pagina->gdGrade->model()->headerData(0, Qt::Horizontal).toString(), T(828));
        }
        // The pages' reads have ended: only the count's own transaction is open.
        EXPECT_EQ(contar(u"SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"_qs), 1);
        // Changing the kind reads again: manual weighings only.
        c->pgPesagens->cbTipo->setCurrentIndex(0);
        EXPECT_EQ(linhas(c->pgPesagens->gdGrade), 2);
        // The measure with a quote, chosen in the combo.
        c->pgMedidas->cbTipo->setCurrentIndex(c->pgMedidas->cbTipo->findText(Medida));
        EXPECT_EQ(linhas(c->pgMedidas->gdGrade), 1);

        // The genealogy tab shows internal numbers by default.
        c->pcCadastro->setCurrentWidget(c->tbsElite);
        EXPECT_EQ(c->edGenealogiaMae.at(0)->text(), u"MAE1"_qs);
        EXPECT_EQ(c->edGenealogiaMae.at(3)->text(), u"BISA1"_qs);
        // The name option switches the genealogy fields to names.
        c->rbVisNome->setChecked(true);
        EXPECT_EQ(c->edGenealogiaMae.at(1)->text(), u"AF1"_qs);

        // Two racial composition rows, each 0.5.
        ASSERT_EQ(c->gdCPR->model()->rowCount(), 2);
        EXPECT_EQ(c->gdCPR->model()->index(0, 1).data().toString(), u"0,5"_qs);
        // Leaves the card without saving.
        c->cancelar();
    }, [&] { EditarAnimal(*dm.qrANI); });
    EXPECT_TRUE(visto);
    // The card is still registered after the test; deleting it keeps it from carrying into later
    // tests.
    delete RegistroJanelas::global().janela(QLatin1String(ClasseCartaoAnimal));
}

} // namespace
