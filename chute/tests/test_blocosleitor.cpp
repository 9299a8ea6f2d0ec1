// The block scan of a reader download and the repair of its bad stamps.
#include "chute/blocosleitor.h"
#include "chute/tarefas.h"

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

// Cards X, Y, Z (lot), G (vaccine), R (re-tag) and the end card F.
TabelaCartoes cartoes()
{
    TabelaCartoes t;
    // Ids are handed out in call order from 1, so X is 1 and F is 6.
    int id = 1;
    const auto incluir = [&](const char *tag, int tarefa, const char *descricao) {
        CartaoBaixa c;
        c.id = id++;
        c.tag = QLatin1String(tag);
        c.tarefa = tarefa;
        c.descricao = QString::fromUtf8(descricao);
        // The option text is "op " plus the tag, which the re-tag test checks as "op R".
        c.opcao = QStringLiteral("op ") + QLatin1String(tag);
        t.incluir(c);
    };
    incluir("X", tarefa::Lote, "Lote");
    incluir("Y", tarefa::Lote, "Lote");
    incluir("Z", tarefa::PesagemManual, "Pesagem");
    incluir("G", tarefa::Vacina, "Vacina");
    incluir("R", tarefa::Remarcacao, "Remarcação");
    incluir("F", tarefa::FimBloco, "Fim");
    return t;
}

// Lines "01/02;10:0n;<tag>;v<n>" of the tags in order, the value padded as
// the download program writes it.
QStringList linhas(const QStringList &tags)
{
    QStringList r;
    // The time field takes n padded to two digits and the value field takes "v<n>" padded to ten
    // characters. For example, n = 3 with tag B gives "01/02;10:03;B;v3        ".
    for (int n = 0; n < tags.size(); ++n)
        r << QStringLiteral("01/02;10:%1;%2;%3").arg(n, 2, 10, QLatin1Char('0')).arg(tags.at(n)).arg(
                 QStringLiteral("v%1").arg(n).leftJustified(10));
    return r;
}

QStringList resumo(const QList<LinhaBloco> &rows)
{
    QStringList r;
    for (const LinhaBloco &l : rows)
        r << (l.tipo == LinhaBloco::Animal ? l.animal : l.animal + QLatin1Char(':') + l.microchip);
    return r;
}

// One scan case: the input tags, and the expected rows, globals and rest tags.
struct CasoVarredura
{
    const char *nome;
    QStringList entrada;
    QStringList linhas;    // animal tags, "*:<card>" for cards
    QStringList globais;
    QStringList resto;     // tags of the rest lines
};

// In servico_separa_cartoes, a card after this tag and before the next animal (Y there) shows up
// in no list.
const QString servico = QLatin1String(TagServicoLeitor);

class Varredura : public testing::TestWithParam<CasoVarredura>
{
};

TEST_P(Varredura, LinhasGlobaisEResto)
{
    const CasoVarredura &c = GetParam();
    const BlocoLeitor b = VarrerBloco(linhas(c.entrada), cartoes());
    EXPECT_EQ(resumo(b.linhas), c.linhas);
    EXPECT_EQ(resumo(b.globais), c.globais);
    QStringList resto;
    // ObterCampo counts fields from 1, so field 3 of "01/02;10:05;B;v5" is the tag B.
    for (const QString &l : b.resto)
        resto << ObterCampo(l, 3);
    EXPECT_EQ(resto, c.resto);
}

// The cases expect the following. A repeated animal gathers its later cards under its first row.
// Cards before any animal become globals. The first end card closes the block, sending everything
// after it, a second end card included, to the rest. An unknown tag such as Q counts as an animal.
// Without an end card the whole input is one block. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Blocos, Varredura,
    testing::Values(
        CasoVarredura{"segunda_leitura_junta_cartoes",
                      {"A", "X", "B", "Y", "A", "Z", "F"},
                      {"A", "*:X", "*:Z", "B", "*:Y"}, {}, {}},
        CasoVarredura{"cartoes_iniciais_globais",
                      {"G", "Y", "A", "X", "F", "B"},
                      {"A", "*:X"}, {"TODOS:G", "TODOS:Y"}, {"B"}},
        CasoVarredura{"dois_fins_bloco_vazio", {"A", "F", "F", "B"}, {"A"}, {}, {"F", "B"}},
        CasoVarredura{"fim_no_meio", {"A", "X", "F", "B", "Y"}, {"A", "*:X"}, {}, {"B", "Y"}},
        CasoVarredura{"servico_separa_cartoes",
                      {servico, "A", "X", servico, "Y", "B", "Z", "F"},
                      {"A", "*:X", "B", "*:Z"}, {}, {}},
        CasoVarredura{"cartao_desconhecido_e_animal", {"A", "Q", "X", "F"}, {"A", "Q", "*:X"}, {}, {}},
        CasoVarredura{"sem_fim_tudo_um_bloco", {"A", "Z", "B", "Z"}, {"A", "*:Z", "B", "*:Z"}, {}, {}},
        // A record without a tag is a row of its own (left out when the block
        // is applied) and takes the cards after it: they are not A's.
        CasoVarredura{"registro_sem_tag_leva_os_cartoes_seguintes", {"A", "", "X", "F", "B"}, {"A", "", "*:X"}, {}, {"B"}},
        CasoVarredura{"dois_registros_sem_tag_cada_um_o_seu",
                      {"A", "Z", "", "X", "A", "", "Y", "F"},
                      {"A", "*:Z", "", "*:X", "", "*:Y"}, {}, {}}),
    [](const testing::TestParamInfo<CasoVarredura> &i) { return std::string(i.param.nome); });

// The "<eventos>" section and its lines never reach the rest, whether it follows the end card or
// comes with no end card at all.
TEST(Varredura, EventosEncerramOsDadosENaoVaoParaOResto)
{
    QStringList entrada = linhas({"A", "X", "F"});
    entrada << QStringLiteral("<eventos>") << QStringLiteral("1;Lote;x");
    BlocoLeitor b = VarrerBloco(entrada, cartoes());
    EXPECT_EQ(resumo(b.linhas), (QStringList{"A", "*:X"}));
    EXPECT_TRUE(b.resto.isEmpty());

    // Without an end card "<eventos>" stops the scan and nothing is left.
    entrada = linhas({"A", "X"});
    entrada << QStringLiteral("<eventos>") << QStringLiteral("01/02;10:00;B;x");
    b = VarrerBloco(entrada, cartoes());
    EXPECT_EQ(resumo(b.linhas), (QStringList{"A", "*:X"}));
    EXPECT_TRUE(b.resto.isEmpty());
}

// An empty line (a file edited by hand, or ended twice) is no record: the
// block goes on past it, the blocks after it wait for their turn, and the
// date repair does not list it.
TEST(Varredura, LinhaVaziaNaoEncerraADescarga)
{
    // Ten spaces, the width of an empty value field.
    const QString vazio(10, u' ');
    QStringList entrada = linhas({"A", "X"});
    // The empty and spaces-only lines are skipped rather than ending the scan. So Z still joins
    // A's block, F closes it, and B and Y are left over.
    entrada << QString() << QStringLiteral("01/02;10:05;Z;300       ") << QStringLiteral("01/02;10:06;F;") + vazio
            << QStringLiteral("   ") << QStringLiteral("01/02;10:07;B;") + vazio << QStringLiteral("01/02;10:08;Y;") + vazio;
    const BlocoLeitor b = VarrerBloco(entrada, cartoes());
    EXPECT_EQ(resumo(b.linhas), (QStringList{"A", "*:X", "*:Z"}));
    EXPECT_EQ(b.resto, (QStringList{QStringLiteral("01/02;10:07;B;") + vazio, QStringLiteral("01/02;10:08;Y;") + vazio}));
    // Scanning the rest again yields the next block, so a download is read one block per call.
    const BlocoLeitor proximo = VarrerBloco(b.resto, cartoes());
    EXPECT_EQ(resumo(proximo.linhas), (QStringList{"B", "*:Y"}));
    // Each stamp is 01/02, which lies before the reference date of 15 June 2026, and the blank
    // lines add no entries.
    EXPECT_TRUE(CarimbosInvalidos(entrada, QDateTime(QDate(2026, 6, 15), QTime(12, 0))).isEmpty());
}

TEST(Varredura, RemarcacaoVaiParaOAnimalECamposDasLinhas)
{
    // A re-tag card's value moves onto the animal before it.
    const QStringList entrada{QStringLiteral("03/04;08:15;982000000000001;chip      "),
                              QStringLiteral("03/04;08:16;R;123456    "),
                              QStringLiteral("03/04;08:17;G;          ")};
    const BlocoLeitor b = VarrerBloco(entrada, cartoes());
    ASSERT_EQ(b.linhas.size(), 3);
    const LinhaBloco &a = b.linhas.at(0);
    EXPECT_EQ(a.tipo, LinhaBloco::Animal);
    EXPECT_EQ(a.data, QStringLiteral("03/04"));
    EXPECT_EQ(a.hora, QStringLiteral("08:15"));
    EXPECT_EQ(a.microchip, QStringLiteral("chip      "));
    // The re-tag value is stored trimmed, while the microchip field above keeps its padding.
    EXPECT_EQ(a.remarcacao, QStringLiteral("123456"));
    const LinhaBloco &r = b.linhas.at(1);
    EXPECT_EQ(r.animal, QStringLiteral("*"));
    EXPECT_EQ(r.microchip, QStringLiteral("R"));
    EXPECT_EQ(r.tarefa, QStringLiteral("Remarcação"));
    EXPECT_EQ(r.opcao, QStringLiteral("op R"));
    EXPECT_EQ(r.valor, QStringLiteral("123456"));
    EXPECT_FALSE(b.semAnimal());
    // A block holding only a global card has no animal.
    EXPECT_TRUE(VarrerBloco(linhas({"G", "F"}), cartoes()).semAnimal());
}

TEST(Varredura, GradeUnicaCopiaGlobaisAposCadaAnimal)
{
    // G comes before any animal, so it is global. The single grid puts a copy of it after every
    // animal row, ahead of that animal's own cards.
    const BlocoLeitor b = VarrerBloco(linhas({"G", "A", "X", "B", "F"}), cartoes());
    EXPECT_EQ(resumo(GradeUnica(b)), (QStringList{"A", "TODOS:G", "*:X", "B", "TODOS:G"}));
}

// The two forms Readerpull writes a tag in: 15 decimal digits with ISO, 10
// upper-case hexadecimal digits without it; anything else is no tag.
TEST(Campos, TagDoLeitorNasDuasFormas)
{
    // The rejected cases cover lower-case hex, a non-hex letter, nine or eleven characters,
    // fourteen or sixteen digits, a digit string with a letter, and empty or blank text.
    const struct
    {
        const char *tag;
        bool aceita;
    } casos[] = {
        {"982000000000001", true}, {"0037000000", true},  {"03E70000C8", true},  {"ABCDEF0123", true},
        {"0760000000", true},      {"03e70000c8", false}, {"03E70000G8", false}, {"076000000", false},
        {"07600000000", false},    {"98200000000001", false}, {"98200000000000A", false}, {"", false},
        {"          ", false},     {"9820000000000012", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TagDoLeitor(QLatin1String(c.tag)), c.aceita) << c.tag;
    // A card's 15-digit number as a reader without ISO writes it.
    EXPECT_EQ(TagSemIso(QStringLiteral("055000000000456")), QStringLiteral("0037000000"));
    EXPECT_EQ(TagSemIso(QStringLiteral("076000016973824")), QStringLiteral("004C000103"));
    // A tag already in the ten-character form gives an empty result.
    EXPECT_EQ(TagSemIso(QStringLiteral("004C000103")), QString());
}

// A whole record as the download program writes it (and the scale's two
// forms); a line cut short anywhere is none.
TEST(Campos, LinhaInteiraNaFormaDoLeitor)
{
    // Accepted values are ten characters (blank, digits or asterisks), fifteen upper-case hex
    // digits, or a decimal-comma weight after the scale's tag. A trailing ";" is also allowed. An
    // empty, short or lower-case value, or a line cut inside the time, is rejected.
    const struct
    {
        const char *linha;
        bool inteira;
    } casos[] = {
        {"14/06;08:05;999000000000001;          ", true},
        {"14/06;08:05;076000000000101;0450      ", true},
        {"14/06;08:05;076000000000114;0000000000001C3", true},
        {"14/06;08:05;999000000000001;**********", true},
        {"14/06;08:05;EVE_PESA_ELETRO;56,70", true},
        {"05/03;00:00;999000000000001;;", true},
        {"05/03;00:00;EVE_PESA_ELETRO;350,0;", true},
        {"14/06;08:05;0760000000", false},
        {"14/06;08:05;076000000000101;04", false},
        {"14/06;08:05;999000000000001;", false},
        {"14/06;08:05;999000000000001;   ", false},
        {"14/06;08:05;076000000000114;0000000000001c3", false},
        {"14/06;08:05;EVE_PESA_ELETRO;", false},
        {"14/06;08:0", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(LinhaNaFormaDoLeitor(QLatin1String(c.linha)), c.inteira) << c.linha;
}

// Index 0 and index 1 both give the first field. Past the last field, or on a null string, the
// result is an empty string.
TEST(Campos, ObterCampo)
{
    EXPECT_EQ(ObterCampo(QStringLiteral("a;b;c"), 3), QStringLiteral("c"));
    EXPECT_EQ(ObterCampo(QStringLiteral("a;b;c"), 0), QStringLiteral("a"));
    EXPECT_EQ(ObterCampo(QStringLiteral("a;b;c"), 4), QString());
    EXPECT_EQ(ObterCampo(QString(), 3), QString());
}

// ---- date repair ---------------------------------------------------------------

const QDateTime agoraDezembro(QDate(2026, 12, 14), QTime(10, 3));

// One stamp repair case: the "dd/MM hh:mm" text, the reference time, and the date and time it
// should suggest.
struct CasoSugestao
{
    const char *nome;
    const char *carimbo;
    QDateTime agora;
    QDateTime esperada;
};

class Sugestao : public testing::TestWithParam<CasoSugestao>
{
};

TEST_P(Sugestao, DataEHora)
{
    const CasoSugestao &c = GetParam();
    EXPECT_EQ(SugerirDataHora(QLatin1String(c.carimbo), c.agora), c.esperada);
}

// Worked cases, with the reference 14/12/2026 10:03 unless given. An impossible stamp becomes the
// reference itself. In "1a/05 0b:30" each non-digit takes the reference's digit in the same place,
// 'a' → 4 from "14" and 'b' → 0 from "10", giving 14/05 00:30. A date after the reference moves
// back a year. 29/02 with reference 1 Feb 2028 is in the future, and 2027 has no 29th, so it lands
// on 28/02/2027. A missing time takes 10:03.
INSTANTIATE_TEST_SUITE_P(
    Carimbos, Sugestao,
    testing::Values(
        CasoSugestao{"impossivel_vira_agora", "32/13 25:61", agoraDezembro, agoraDezembro},
        CasoSugestao{"letras_tomam_digitos_de_agora", "1a/05 0b:30", agoraDezembro,
                     QDateTime(QDate(2026, 5, 14), QTime(0, 30))},
        CasoSugestao{"futuro_volta_um_ano", "25/12 09:00", QDateTime(QDate(2026, 3, 10), QTime(8, 0)),
                     QDateTime(QDate(2025, 12, 25), QTime(9, 0))},
        CasoSugestao{"29_fevereiro_sem_ano_anterior", "29/02 07:00", QDateTime(QDate(2028, 2, 1), QTime(8, 0)),
                     QDateTime(QDate(2027, 2, 28), QTime(7, 0))},
        CasoSugestao{"sem_hora_completa_com_agora", "05/06", agoraDezembro,
                     QDateTime(QDate(2026, 6, 5), QTime(10, 3))}),
    [](const testing::TestParamInfo<CasoSugestao> &i) { return std::string(i.param.nome); });

// The impossible stamp appears twice but is listed once, in the order of first sight. 15/12 is
// after the reference, so it is listed with the previous year. Hour 99 is listed too. Stamps after
// "<eventos>" are ignored.
TEST(Carimbos, CadaCarimboRuimUmaVezAteEventos)
{
    const QStringList entrada{
        QStringLiteral("01/12;10:00;A;"),   QStringLiteral("32/13;25:61;A;"), QStringLiteral("15/12;10:00;B;"),
        QStringLiteral("32/13;25:61;X;5"),  QStringLiteral("01/12;99:00;C;"), QStringLiteral("<eventos>"),
        QStringLiteral("40/40;40:40;D;"),
    };
    const QList<CarimboInvalido> r = CarimbosInvalidos(entrada, agoraDezembro);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r.at(0).carimbo.texto(), QStringLiteral("32/13 25:61"));
    EXPECT_EQ(r.at(1).carimbo.texto(), QStringLiteral("15/12 10:00"));   // after today
    EXPECT_EQ(r.at(1).sugestao, QDateTime(QDate(2025, 12, 15), QTime(10, 0)));
    EXPECT_EQ(r.at(2).carimbo.texto(), QStringLiteral("01/12 99:00"));
    // A stamp equal to the reference moment is not in the future, so nothing is reported.
    EXPECT_TRUE(CarimbosInvalidos(QStringList{QStringLiteral("14/12;10:03;A;")}, agoraDezembro).isEmpty());
}

// Only the date and time fields of matching records before "<eventos>" change. A value field that
// reads like the stamp, and the lines after "<eventos>", stay as they are.
TEST(Carimbos, CorrecaoTrocaSoDataEHoraDosRegistros)
{
    const QStringList entrada{
        QStringLiteral("32/13;25:61;A;"),
        QStringLiteral("05/05;10:00;X;32/13;25:61"),   // a value reading like the stamp
        QStringLiteral("32/13;25:61;X;7"),
        QStringLiteral("<eventos>"),
        QStringLiteral("32/13;25:61;Y"),
    };
    const QList<CorrecaoCarimbo> correcoes{
        {{QStringLiteral("32/13"), QStringLiteral("25:61")}, QDate(2026, 3, 2), QTime(7, 5)}};
    const QStringList r = CorrigirCarimbos(entrada, correcoes);
    EXPECT_EQ(r, (QStringList{QStringLiteral("02/03;07:05;A;"), QStringLiteral("05/05;10:00;X;32/13;25:61"),
                              QStringLiteral("02/03;07:05;X;7"), QStringLiteral("<eventos>"),
                              QStringLiteral("32/13;25:61;Y")}));
    // A line without a time gets one.
    EXPECT_EQ(CorrigirCarimbos({QStringLiteral("9")}, {{{QStringLiteral("9"), QString()}, QDate(2026, 1, 2),
                                                        QTime(3, 4)}}),
              QStringList{QStringLiteral("02/01;03:04")});
}

} // namespace
