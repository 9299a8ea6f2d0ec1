// The movement, sanitary and appointment reports on a small farm database:
// which events each kind lists, the rows it hands its preview and what the
// preview prints per band.
#include "reports/tests/bancorelatorios.h"
#include "tests/support/gravadormensagens.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "reports/filtro/construtorrelatorio.h"
#include "reports/filtro/tipoeventos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

// Fixture for the event reports. preparar adds two lots, one origin/destination, one GTA and three
// animals. The helpers below insert movements, transfers and sanitary records, and execucao builds
// the run each test adjusts.
class RelatoriosEventos : public teste::TesteRelatorios
{
protected:
    void preparar() override
    {
        // Lots 101 and 102 are L1 and L2. The movement tests expect the previous group printed by
        // code and the current one by description.
        executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (101, 'L1', 'LOTE UM')");
        executar("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (102, 'L2', 'LOTE DOIS')");
        executar("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS) VALUES (2, 'OUT', 'OUTRA', 'S')");
        // Transfer 1 points at this GTA, so its row must print G-77 as the guide number.
        executar("INSERT INTO GTAS (ID_GTA, NR_GTA) VALUES (1, 'G-77')");
        //      id  code   name  sex  birth
        animal(1, "A01", "12", "M", "2020-03-01");
        animal(2, "A02", "3", "F", "2021-05-10");
        // Animal 3 has no birth date, so the appointments report leaves its age empty.
        animal(3, "A03", "7", "F", QString());
    }

    // Every animal gets farm 1 and ORIGEM 'N'. An empty birth string binds a null QVariant, so
    // DATA_NASCIMENTO is stored as NULL rather than an invalid date.
    void animal(int id, const char *codigo, const char *nome, const char *sexo, const QString &nascimento)
    {
        executar("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, SEXO, DATA_NASCIMENTO, FG_ID_FAZENDA, ORIGEM)"
                 " VALUES (?, ?, ?, ?, ?, 1, 'N')",
                 {id, QString::fromLatin1(codigo), QString::fromLatin1(nome), QString::fromLatin1(sexo),
                  nascimento.isEmpty() ? QVariant() : QVariant(QDate::fromString(nascimento, Qt::ISODate))});
    }
    // The same anterior/atual ids go to both the lot and the category columns, so one row serves
    // either kind. The tests use '5' for a group move and '1' for a category change.
    void movimento(int id, int animal, const char *data, const char *tipo, int anterior, int atual)
    {
        executar("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, TIPO, FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL,"
                 " FG_ID_CATEGORIA_ANTERIOR, FG_ID_CATEGORIA_ATUAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {id, animal, QDate::fromString(QLatin1String(data), Qt::ISODate), QString::fromLatin1(tipo), anterior,
                  atual, anterior, atual});
    }
    // Every transfer is stored with TIPO 'S'. gta defaults to a null QVariant, which leaves
    // FG_ID_GTA null unless given.
    void transferencia(int id, int animal, const char *data, int origem, int destino, QVariant gta = {})
    {
        executar("INSERT INTO MOVIMENTACOES_EXTERNAS (ID_MOV, FG_ID_ANIMAL, DATA, TIPO, FG_ID_ORIGEM, FG_ID_DESTINO,"
                 " FG_ID_GTA) VALUES (?, ?, ?, 'S', ?, ?, ?)",
                 {id, animal, QDate::fromString(QLatin1String(data), Qt::ISODate), origem, destino, gta});
    }
    // evento 0 binds a null FG_ID_EVENTO. resposta defaults to an empty string, which is stored as
    // empty text, not null.
    void sanitario(int id, int animal, const char *data, const char *tipo, int evento, const char *resposta = "")
    {
        executar("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, DATA, TIPO, FG_ID_EVENTO, RESPOSTA)"
                 " VALUES (?, ?, ?, ?, ?, ?)",
                 {id, animal, QDate::fromString(QLatin1String(data), Qt::ISODate), QString::fromLatin1(tipo),
                  evento ? QVariant(evento) : QVariant(), QString::fromUtf8(resposta)});
    }

    // A run on the fixture's connection with porManejo off and country br. Tests copy it and
    // change what they need, such as pais.
    ExecucaoRelatorio execucao()
    {
        ExecucaoRelatorio e;
        e.filtro.porManejo = false;
        e.conexao = bd.nomeConexao();
        e.nomeFazenda = QStringLiteral("FAZENDA");
        e.fazendaInicio = QStringLiteral("OUT");
        e.fazendaFim = QStringLiteral("TAG");
        e.pais = QStringLiteral("br");
        return e;
    }
    // A 2024 choice. Kind 7 picks the FAZENDA subtype and any other kind LOTE, which ends the
    // title (RELATÓRIO DE MOVIMENTAÇÕES - LOTE). origem 0 means no origin chosen.
    EscolhaTipoMovimento tipoMovimento(int tipo, int origem = 0)
    {
        EscolhaTipoMovimento m;
        m.tipo = tipo;
        m.subtipo = tipo == 7 ? QStringLiteral("FAZENDA") : QStringLiteral("LOTE");
        m.inicio = QDate(2024, 1, 1);
        m.fim = QDate(2024, 12, 31);
        m.fazendaOrigem = origem;
        return m;
    }

    // The movement report of the choice m run from F1: how it ended, its
    // preview's pages on previas (emptied first).
    FimRelatorio movimentos(const EscolhaTipoMovimento &m)
    {
        previas.modelos.clear();
        ExecucaoRelatorio e = execucao();
        // Answers the report's movement question with m instead of a dialog. m is captured by
        // copy.
        e.perguntas.tipoMovimento = [m] { return std::optional(m); };
        Consulta qrLISTA(e.conexao);
        return ExecutarRelatorio(QStringLiteral("MOVIMENTOS"), e, qrLISTA);
    }

    // mensagens records the numbers of the messages shown. previas collects the page models handed
    // to the preview, one per delivered report.
    GravadorMensagens mensagens;
    GravadorVisualizacoes previas;
};

TEST_F(RelatoriosEventos, MovementsOfAKindInThePeriodLeaveOutUnchangedValuesAndTheTotalCountsThem)
{
    movimento(1, 1, "2024-03-01", "5", 101, 102);
    movimento(2, 2, "2024-03-02", "5", 102, 102);   // the same group: not a move
    movimento(3, 2, "2024-02-01", "5", 101, 102);
    movimento(4, 1, "2023-12-31", "5", 102, 101);   // before the period
    movimento(5, 1, "2024-03-05", "1", 4, 6);       // a category change
    // Raw SQL, because movimento always binds a previous group. With FG_ID_LOTE_ANTERIOR left null
    // this is an animal's first group.
    executar("INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, TIPO, FG_ID_LOTE_ATUAL)"
             " VALUES (6, 3, '2024-03-07', '5', 101)");   // a first group: listed
    // With kind 5 in 2024, rows 1, 3 and 6 remain. Row 2 keeps the same lot, row 4 falls in 2023
    // and row 5 is kind 1, which gives a total of 3.
    ASSERT_EQ(movimentos(tipoMovimento(5)), FimRelatorio::Entregue);
    ASSERT_EQ(previas.modelos.size(), 1u);
    const ModeloPaginas &m = previas.modelos[0];
    // Rows are ordered by date: A02 on 02-01, A01 on 03-01, A03 on 03-07. Row 6 has no previous
    // lot, so its lbANTERIOR is empty.
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbANIMAL")), (QStringList{"A02", "A01", "A03"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbANTERIOR")), (QStringList{"L1", "L1", ""}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbDESC2")),
              (QStringList{"LOTE DOIS", "LOTE DOIS", "LOTE UM"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbTITULO")).value(0),
              QStringLiteral("RELATÓRIO DE MOVIMENTAÇÕES - LOTE"));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbLINHA1")).value(0),
              QStringLiteral("Período: 01/01/2024 a 31/12/2024"));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")),
              QStringList{QStringLiteral("Total de Movimentos: 3")});
}

// Two moves of one animal on one day print in the order they were recorded,
// whatever order the rows lie in the table.
TEST_F(RelatoriosEventos, AnAnimalsMovementsOfOneDayComeInTheOrderTheyWereRecorded)
{
    // Id 8 is inserted before id 7 on the same day. The expected order L1 then L2 for A01 puts
    // record 7 (L1 to L2) before 8 (L2 to L1).
    movimento(8, 1, "2024-03-01", "5", 102, 101);
    movimento(7, 1, "2024-03-01", "5", 101, 102);
    movimento(9, 2, "2024-03-01", "5", 102, 101);
    ASSERT_EQ(movimentos(tipoMovimento(5)), FimRelatorio::Entregue);
    ASSERT_EQ(previas.modelos.size(), 1u);
    const ModeloPaginas &m = previas.modelos[0];
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbANIMAL")), (QStringList{"A01", "A01", "A02"}));
    EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbANTERIOR")), (QStringList{"L1", "L2", "L2"}));
}

TEST_F(RelatoriosEventos, FarmTransfersToItselfAreLeftOutAndAChosenOriginKeepsOnlyTransfersLeavingIt)
{
    // Transfer 1 leaves farm 1 for 2 with GTA 1, transfer 2 leaves 2 for 1, and transfer 3 goes
    // from 1 to 1.
    transferencia(1, 1, "2024-04-01", 1, 2, 1);
    transferencia(2, 2, "2024-04-02", 2, 1);
    transferencia(3, 3, "2024-04-03", 1, 1);   // to itself
    struct Caso
    {
        int origem;
        QStringList animais;
    };
    // Origin 0 keeps both real transfers. Origin 1 keeps only A01's, the one leaving farm 1.
    for (const Caso &c : {Caso{0, {"A01", "A02"}}, Caso{1, {"A01"}}}) {
        ASSERT_EQ(movimentos(tipoMovimento(7, c.origem)), FimRelatorio::Entregue);
        ASSERT_EQ(previas.modelos.size(), 1u);
        const ModeloPaginas &m = previas.modelos[0];
        EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbANIMAL")), c.animais) << c.origem;
        // In both cases the first row is A01's transfer: guide G-77, and its origin printed as
        // FAZENDA.
        EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbNGUIA")).value(0), QStringLiteral("G-77"));
        EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbDESC1")).value(0), QStringLiteral("FAZENDA"));
    }
    // Only the transfer to itself leaving the other farm: nothing kept, message 63.
    EXPECT_EQ(movimentos(tipoMovimento(7, 3)), FimRelatorio::Vazio);
    // An empty run shows exactly one message, 63, and hands no model to the preview.
    EXPECT_EQ(mensagens.numeros(), std::vector<unsigned>{63});
    EXPECT_TRUE(previas.modelos.empty());
}

// Adds a sanitary event whose code holds a quote, plus five records. listados opens the sanitary
// list SQL and builds its rows directly, without the preview.
class Sanitarios : public RelatoriosEventos
{
protected:
    void SetUp() override
    {
        // The base setup runs first, before these rows are added.
        RelatoriosEventos::SetUp();
        // The doubled quote stores the code O'K, which is later chosen as a filter value.
        executar("INSERT INTO EVENTOS_SANITARIOS (ID_EVENTO_SANITARIO, CODIGO, DESCRICAO, VACINA)"
                 " VALUES (5, 'O''K', 'COM ASPA', 'N')");
        sanitario(1, 1, "2024-02-01", "1", 1, "BOA");
        sanitario(2, 1, "2024-02-05", "2", 2);
        // Event 84 marks a death, and no case below lists this record.
        sanitario(3, 2, "2024-02-03", "0", 84);   // a death
        sanitario(4, 2, "2024-02-04", "1", 5);
        // Dated 2023, outside every choice's period.
        sanitario(5, 2, "2023-02-04", "1", 1);    // before the period
    }
    // The internal numbers and events listed for the choice.
    std::pair<QStringList, QStringList> listados(int tipo, const QString &evento, ExecucaoRelatorio &e)
    {
        // A choice covering 2024, with the given kind and event code.
        EscolhaSanitario s{QDate(2024, 1, 1), QDate(2024, 12, 31), tipo, evento};
        Consulta q(e.conexao);
        EXPECT_TRUE(AbrirListaRelatorio(q, SqlSanitarios(e.filtro, s))) << q.ultimoErro().text().toStdString();
        // e is passed by reference. The test reads e.totalAnimais afterwards, as set while the
        // rows are built.
        const TabelaDados t = LinhasSanitarios(q, e);
        QStringList animais, eventos;
        for (int i = 0; i < t.quantidade(); ++i) {
            // Columns are found by name, so the test does not depend on their position.
            animais << t.valor(i, t.indiceColuna(QStringLiteral("ANIMAL"))).toString();
            eventos << t.valor(i, t.indiceColuna(QStringLiteral("TAREFA"))).toString();
        }
        return {animais, eventos};
    }
};

TEST_F(Sanitarios, KindsAndEventCodesChooseTheRecordsAndDeathsAreNeverListed)
{
    struct Caso
    {
        int tipo;
        const char *evento;
        QStringList animais, eventos;
        int total;
    };
    // Kind 3 lists every record of the period except the death and ignores the code, in order A01
    // 02-01, A01 02-05, A02 02-04. A code holding quotes and operators is matched as one literal
    // code, so it finds nothing. total counts distinct animals.
    const Caso casos[] = {
        {3, "RAV", {"A01", "A01", "A02"}, {"ANT", "RAV", "O'K"}, 2},   // all: the event is ignored
        {1, "", {"A01", "A02"}, {"ANT", "O'K"}, 2},
        {2, "", {"A01"}, {"RAV"}, 1},
        {1, "O'K", {"A02"}, {"O'K"}, 1},                               // a code holding a quote
        {1, "X' OR '1'='1", {}, {}, 0},
    };
    for (const Caso &c : casos) {
        ExecucaoRelatorio e = execucao();
        const auto [animais, eventos] = listados(c.tipo, QString::fromLatin1(c.evento), e);
        EXPECT_EQ(animais, c.animais) << c.tipo << c.evento;
        EXPECT_EQ(eventos, c.eventos) << c.tipo << c.evento;
        EXPECT_EQ(e.totalAnimais, c.total) << c.tipo << c.evento;
    }
}

TEST_F(Sanitarios, TheAnimalPrintsOnItsFirstLineOnlyAndFemalesAreHOnlyInSpain)
{
    // Spain and Colombia differ only in the letter printed for females.
    for (const char *pais : {"es", "co"}) {
        previas.modelos.clear();
        ExecucaoRelatorio e = execucao();
        e.pais = QLatin1String(pais);
        // Answers the sanitary question with kind 3 and no event code.
        e.perguntas.sanitario = [] {
            return std::optional(EscolhaSanitario{QDate(2024, 1, 1), QDate(2024, 12, 31), 3, QString()});
        };
        Consulta qrLISTA(e.conexao);
        ASSERT_EQ(ExecutarRelatorio(QStringLiteral("SANITARIOS"), e, qrLISTA), FimRelatorio::Entregue);
        ASSERT_EQ(previas.modelos.size(), 1u);
        const ModeloPaginas &m = previas.modelos[0];
        // An animal's later lines print a single space, not an empty text, in the animal fields.
        EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbANIMAL")), (QStringList{"A01", " ", "A02"}));
        EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbDATA_NASCIMENTO")),
                  (QStringList{"01/03/2020", " ", "10/05/2021"}));
        const QString femea = QLatin1String(pais) == QLatin1String("es") ? QStringLiteral("H") : QStringLiteral("F");
        EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbSEXO")), (QStringList{"M", " ", femea}));
        // Only record 1 has a response. The other lines print an empty text here, not a space.
        EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbRESPOSTA")), (QStringList{"BOA", "", ""}));
        EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")).value(0),
                  QStringLiteral("Total de Animais: 2"));
        // This title reads Periodo without an accent, unlike the movement and appointment reports.
        EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbLINHA1")).value(0),
                  QStringLiteral("Periodo: 01/01/2024 a 31/12/2024"));
    }
}

TEST_F(RelatoriosEventos, AppointmentsOfThePeriodPrintTheAnimalOnceWithItsAgeAndTheTaskInTheUsersLanguage)
{
    // Every appointment gets VALOR '10' and TIPO 'A'. Only the animal, date, task and option vary.
    const auto apontamento = [this](int id, int animal, const char *data, int tarefa, const char *opcao) {
        executar("INSERT INTO APONTAMENTOS (ID_APONTAMENTO, FG_ID_ANIMAL, DATA, FG_ID_TAREFA, OPCAO, VALOR, TIPO)"
                 " VALUES (?, ?, ?, ?, ?, '10', 'A')",
                 {id, animal, QDate::fromString(QLatin1String(data), Qt::ISODate), tarefa, QString::fromLatin1(opcao)});
    };
    apontamento(1, 1, "2024-05-02", 2, "X");
    apontamento(2, 1, "2024-05-01", 1, "Y");
    apontamento(3, 3, "2024-05-03", 1, "Z");
    apontamento(4, 2, "2023-05-03", 1, "W");   // before the period
    for (const char *pais : {"br", "es"}) {
        previas.modelos.clear();
        ExecucaoRelatorio e = execucao();
        e.pais = QLatin1String(pais);
        // This report takes its period from the filter's weighing dates, not from a question.
        e.filtro.pesagemInicio = QDate(2024, 1, 1);
        e.filtro.pesagemFim = QDate(2024, 12, 31);
        Consulta qrLISTA(e.conexao);
        ASSERT_EQ(ExecutarRelatorio(QStringLiteral("APONTAMENTOS"), e, qrLISTA), FimRelatorio::Entregue);
        ASSERT_EQ(previas.modelos.size(), 1u);
        const ModeloPaginas &m = previas.modelos[0];
        EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbANIMAL")), (QStringList{"A01", " ", "A03"}));
        // Ordered by animal, then date: A01's Y (05-01) before X (05-02), then A03's Z. Row 4 is
        // in 2023.
        EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbOPCAO")), (QStringList{"Y", "X", "Z"}));
        const QStringList idades = TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbIDADE"));
        EXPECT_FALSE(idades.value(0).trimmed().isEmpty());
        EXPECT_EQ(idades.value(1), QStringLiteral(" "));
        // A03 has no birth date, so its age is an empty text rather than the continuation space.
        EXPECT_EQ(idades.value(2), QString());   // no birth date, no age
        const QString tarefa = QLatin1String(pais) == QLatin1String("br") ? QStringLiteral("Data Nascimento")
                                                                          : QStringLiteral("Fecha Nacimiento");
        // The second line's task name follows e.pais: Portuguese for br, Spanish for es.
        EXPECT_EQ(TextosDe(m, TipoFaixa::Detalhe, QStringLiteral("lbAPONTAMENTO")).value(1), tarefa);
        EXPECT_EQ(TextosDe(m, TipoFaixa::Resumo, QStringLiteral("lbTOTAL")).value(0),
                  QStringLiteral("Total de Animais: 2"));
        EXPECT_EQ(TextosDe(m, TipoFaixa::Titulo, QStringLiteral("lbLINHA1")).value(0),
                  QStringLiteral("Período: 01/01/2024 a 31/12/2024"));
    }
}

} // namespace
