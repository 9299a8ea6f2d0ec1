// The task model as one table of cases, and the lines of the task file.
#include "chute/tarefas.h"

#include <gtest/gtest.h>
#include <QSet>

using namespace bovanta;

namespace {

// One row of the task-card table: the inputs given to TipoCartaoEditor and the type, size,
// operation and column code expected back.
struct CasoTipo
{
    const char *nome;
    int tarefa;
    int opcao;
    const char *pais;
    const char *modoTouro;
    // The size the card has now; some tasks keep it (Raca in "br" stays "9"), others replace it
    // (Sexo gives "X", Raca in "co" takes the SISBOV column "15").
    const char *tamanhoAtual;
    const char *tipo;      // null: left as it is
    // Expected size; read only when tipo is not null.
    const char *tamanho;
    // Expected OperacaoTarefa result; the table uses only 1 and 2.
    int operacao;
    // Expected CodigoColuna result; it is checked for every row, including the one whose editor
    // returns nothing.
    const char *codigo;
};

// tbrinco 12 and the breed's SISBOV column "15" throughout.
const CasoTipo casosTipo[] = {
    {"sexo_limpa_tamanho_nao", tarefa::Sexo, 1, "br", "e", "X", "NORMAL", "X", 1, "17#"},
    {"data_nascimento", tarefa::DataNascimento, 0, "br", "e", "", "DATA", "DD/MM/AAAA", 1, "18#"},
    {"lote", tarefa::Lote, 7, "br", "e", "", "NORMAL", "", 1, "19#"},
    {"raca_no_brasil_mantem_tamanho", tarefa::Raca, 3, "br", "e", "9", "NORMAL", "9", 1, "16#"},
    {"raca_fora_do_brasil_sisbov", tarefa::Raca, 3, "co", "e", "9", "NORMAL", "15", 1, "16#"},
    {"pai_mascara", tarefa::Pai, 0, "br", "e", "", "ALFANUM", "12", 1, "00#"},
    {"nome_manejo_mascara", tarefa::NomeManejo, 0, "co", "e", "", "ALFANUM", "12", 1, "00#"},
    {"sisbov_so_tipo", tarefa::Sisbov, 0, "br", "e", "7", "SISBOV", "7", 1, "00#"},
    {"remarcacao", tarefa::Remarcacao, 0, "br", "e", "", "ALFANUM", "6", 1, "00#"},
    {"pesagem_manual", tarefa::PesagemManual, 1, "br", "e", "", "NUMERO", "4", 2, "00#"},
    {"pesagem_eletronica", tarefa::PesagemEletronica, 1, "br", "e", "", "PESAELE", "", 2, "00#"},
    {"cobertura", tarefa::Cobertura, 10, "br", "e", "", "NORMAL", "", 2, "32#"},
    {"diagnostico_opcao_5", tarefa::Diagnostico, 5, "br", "e", "", "NUMERO", "3", 2, "32#"},
    {"diagnostico_opcao_6", tarefa::Diagnostico, 6, "br", "e", "", "ALFANUM", "10", 2, "32#"},
    {"diagnostico_outra_opcao", tarefa::Diagnostico, 3, "br", "e", "", "NORMAL", "", 2, "32#"},
    {"medida", tarefa::Medida, 1, "br", "e", "", "ALFANUM", "10", 2, "00#"},
    {"touro_modo_m", tarefa::Touro, 0, "co", "m", "", "ALFANUM", "10", 2, "00#"},
    {"touro_modo_e", tarefa::Touro, 4, "co", "e", "", "NORMAL", "", 2, "00#"},
    {"inseminador", tarefa::Inseminador, 2, "br", "e", "", "NORMAL", "", 2, "32#"},
    {"leite", tarefa::ProducaoLeite, 0, "br", "e", "", "NUMERO", "2", 2, "00#"},
    {"reprodutor_inalterado", tarefa::Reprodutor, 4, "co", "e", "", nullptr, nullptr, 2, "00#"},
};

class TipoCartao : public testing::TestWithParam<CasoTipo>
{
};

TEST_P(TipoCartao, EditorGuardaTipoTamanhoOperacaoECodigo)
{
    const CasoTipo &c = GetParam();
    const auto tipo = TipoCartaoEditor(c.tarefa, c.opcao, QLatin1String(c.pais), QLatin1String(c.modoTouro), 12,
                                       QLatin1String(c.tamanhoAtual), QStringLiteral("15"));
    // A null tipo means the editor must return no value, as for Reprodutor in "co".
    if (!c.tipo) {
        EXPECT_FALSE(tipo.has_value());
    } else {
        // ASSERT rather than EXPECT, so the test stops before tipo-> is dereferenced on an empty
        // optional.
        ASSERT_TRUE(tipo.has_value());
        EXPECT_EQ(tipo->tipo, QLatin1String(c.tipo));
        EXPECT_EQ(tipo->tamanho, QLatin1String(c.tamanho));
    }
    // Operation and column code do not depend on the option, country or mode, only on the task.
    EXPECT_EQ(OperacaoTarefa(c.tarefa), c.operacao);
    EXPECT_EQ(CodigoColuna(c.tarefa), QLatin1String(c.codigo));
}

// Each case is named after its nome, so the names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Tarefas, TipoCartao, testing::ValuesIn(casosTipo),
                         [](const testing::TestParamInfo<CasoTipo> &i) { return std::string(i.param.nome); });

// OperacaoTarefa switches from 1 to 2 between ids 49 and 50, and -1 falls on the 1 side.
TEST(ModeloTarefas, OperacaoMudaEntre49E50EOsIdsSaoUnicos)
{
    EXPECT_EQ(OperacaoTarefa(49), 1);
    EXPECT_EQ(OperacaoTarefa(50), 2);
    EXPECT_EQ(OperacaoTarefa(-1), 1);
    QSet<int> ids;
    for (const Tarefa &t : TabelaTarefas()) {
        EXPECT_FALSE(ids.contains(t.id)) << t.id;
        ids.insert(t.id);
        // Address equality: TarefaPorId must return a pointer into the same table TabelaTarefas
        // yields, not a copy.
        EXPECT_EQ(TarefaPorId(t.id), &t);
    }
    // Ids that must be present in the table, -1 included.
    for (int id : {-1, 1, 8, 16, 100, 101, 102, 106, 111, 114, 115, 116, 117, 118, 119, 120, 121})
        EXPECT_TRUE(ids.contains(id)) << id;
    // 122 is outside the table, so the lookup gives nullptr.
    EXPECT_EQ(TarefaPorId(122), nullptr);
}

// The types and sizes for tasks registered by a removal are fixed per task and differ from the
// editor's (Pai gives size 10 here, 12 there); farm exit and entry have none.
TEST(ModeloTarefas, CartoesRegistradosPelaBaixa)
{
    EXPECT_EQ(TipoCartaoBaixa(tarefa::Pai), (TipoTamanho{QStringLiteral("ALFANUM"), QStringLiteral("10")}));
    EXPECT_EQ(TipoCartaoBaixa(tarefa::Remarcacao), (TipoTamanho{QStringLiteral("ALFANUM"), QStringLiteral("15")}));
    EXPECT_EQ(TipoCartaoBaixa(tarefa::Medida), (TipoTamanho{QStringLiteral("NUMERO"), QStringLiteral("2")}));
    EXPECT_FALSE(TipoCartaoBaixa(tarefa::SaidaFazenda).has_value());
    EXPECT_FALSE(TipoCartaoBaixa(tarefa::EntradaFazenda).has_value());
}

TEST(ModeloTarefas, OpcoesExigidasOferecidasEServico)
{
    // Touro needs an option only in mode "e"; Lote needs one even in mode "m".
    EXPECT_TRUE(ExigeOpcao(tarefa::Lote, QStringLiteral("m")));
    EXPECT_FALSE(ExigeOpcao(tarefa::Pai, QStringLiteral("e")));
    EXPECT_TRUE(ExigeOpcao(tarefa::Touro, QStringLiteral("e")));
    EXPECT_FALSE(ExigeOpcao(tarefa::Touro, QStringLiteral("m")));
    EXPECT_TRUE(OpcaoUnica(tarefa::Lote));
    EXPECT_FALSE(OpcaoUnica(tarefa::Pai));
    EXPECT_FALSE(OpcaoUnica(tarefa::Cobertura));
    // Whether a task is offered depends on the country: GrauSangue and Reprodutor only in "co",
    // Sisbov not in "co".
    EXPECT_TRUE(TarefaOferecida(tarefa::GrauSangue, QStringLiteral("co")));
    EXPECT_FALSE(TarefaOferecida(tarefa::Sisbov, QStringLiteral("co")));
    EXPECT_FALSE(TarefaOferecida(tarefa::GrauSangue, QStringLiteral("br")));
    EXPECT_FALSE(TarefaOferecida(tarefa::Reprodutor, QStringLiteral("br")));
    EXPECT_TRUE(TarefaOferecida(tarefa::Reprodutor, QStringLiteral("co")));
    // The electronic-weighing tag is a service line; an ordinary 15-digit animal tag is not.
    EXPECT_TRUE(LinhaServico(QLatin1String(TagPesagemEletronica)));
    EXPECT_FALSE(LinhaServico(QStringLiteral("076000000000123")));
    // Every task with an option source has a statement for it.
    for (const Tarefa &t : TabelaTarefas())
        EXPECT_EQ(SqlOpcao(t.id, QStringLiteral("br")).isEmpty(), SemOpcao(t.id)) << t.id;
}

// One row of the task-file table: a card, the country, and the line it must produce.
struct CasoLinha
{
    const char *nome;
    CartaoTarefa cartao;
    const char *pais;
    const char *linha;
};

// Each expected line has five ';'-separated fields: tag, label:value, type, size, column code. An
// empty size leaves an empty field ("NORMAL;;19#"). In "co" the label comes from the card's second
// name ("Raza"), or is shortened ("Ali Regi"). A ';' inside the value becomes '-' ("AFTOSA;LOTE 3"
// gives "AFTOSA-LOTE 3") so the field count stays five. Inseminador and Parto get the "Reprod:"
// label with the name before the value ("Inseminador-JOAO", "PartoNORMAL"), and the tag is copied
// as given, even when it is not 15 digits.
const CasoLinha casosLinha[] = {
    {"cartao_de_lote", {"076000000000123", tarefa::Lote, "Lote", "Lote", "Lote 12", "NORMAL", ""}, "br",
     "076000000000123;Lote:Lote 12;NORMAL;;19#"},
    {"inseminador", {"076000000000124", tarefa::Inseminador, "Inseminador", "Inseminador", "JOAO", "NORMAL", ""},
     "br", "076000000000124;Reprod:Inseminador-JOAO;NORMAL;;32#"},
    {"raca_com_tamanho", {"076000000000125", tarefa::Raca, "Raca", "Raza", "NELORE", "NORMAL", "15"}, "co",
     "076000000000125;Raza:NELORE;NORMAL;15;16#"},
    {"vacina_com_ponto_e_virgula", {"076000000000126", tarefa::Vacina, "Vacina", "Vacuna", "AFTOSA;LOTE 3", "NORMAL", ""},
     "br", "076000000000126;Vacina:AFTOSA-LOTE 3;NORMAL;;00#"},
    {"regime_fora_do_brasil", {"076000000000127", tarefa::RegimeAlimentar, "Regime Alimentar", "Alimentar Regimen", "PASTO",
                               "NORMAL", ""}, "co", "076000000000127;Ali Regi:PASTO;NORMAL;;00#"},
    {"diagnostico", {"076000000000128", tarefa::Diagnostico, "Diagnostico", "Diagnostico", "Prenhe em dias", "NUMERO", "3"},
     "br", "076000000000128;Diagno:Prenhe em dias;NUMERO;3;32#"},
    {"parto_reprod", {"076000000000129", tarefa::Parto, "Parto", "Parto", "NORMAL", "NORMAL", ""}, "br",
     "076000000000129;Reprod:PartoNORMAL;NORMAL;;32#"},
    {"sexo", {"0A1B2C3D4E", tarefa::Sexo, "Sexo", "Sexo", "Macho", "NORMAL", ""}, "br", "0A1B2C3D4E;Sexo:Macho;NORMAL;;17#"},
};

class LinhaTarefas : public testing::TestWithParam<CasoLinha>
{
};

TEST_P(LinhaTarefas, MontaOsCincoCampos)
{
    const CasoLinha &c = GetParam();
    // The expected line is read as UTF-8 and compared with the whole string, so the separators and
    // the trailing '#' must match exactly.
    EXPECT_EQ(LinhaArquivoTarefas(c.cartao, QLatin1String(c.pais)), QString::fromUtf8(c.linha));
}

INSTANTIATE_TEST_SUITE_P(Tarefas, LinhaTarefas, testing::ValuesIn(casosLinha),
                         [](const testing::TestParamInfo<CasoLinha> &i) { return std::string(i.param.nome); });

} // namespace
