// Inventories on a farm database made from the template: the line states
// when animals are read, the counts, and what a closed inventory refuses.
#include "tests/support/bancoteste.h"
#include "tests/support/programarebanho.h"
#include "herd/servicoinventario.h"

#include <QDateTime>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;
using bovanta::teste::executarSql;
using bovanta::teste::valorUnico;

namespace {

// Animals of the fixture: three expected, one that is not, one found by its
// electronic tag only, one inactive.
constexpr int Vaca1 = 101, Vaca2 = 102, Boi = 103, Forasteiro = 104, SoTag = 105;
const QString CodVaca1 = QStringLiteral("076000000000001");
const QString CodVaca2 = QStringLiteral("076000000000002");
const QString CodBoi = QStringLiteral("076000000000003");
const QString CodForasteiro = QStringLiteral("076000000000004");
const QString TagSoTag = QStringLiteral("076000000000005");
const QString Desconhecido = QStringLiteral("999000000000999");

// Only two states change on a read: no line becomes Excedente with the first flag set, and
// Faltante becomes Presente with the second flag set. Present, excess and Outro lines stay as they
// are, with both flags false.
TEST(TransicaoAoLer, EstadosDaLinha)
{
    struct Caso { EstadoLinha atual; TransicaoLeitura esperada; };
    const Caso casos[] = {
        {EstadoLinha::Nenhuma, {EstadoLinha::Excedente, true, false}},
        {EstadoLinha::Faltante, {EstadoLinha::Presente, false, true}},
        {EstadoLinha::Presente, {EstadoLinha::Presente, false, false}},
        {EstadoLinha::Excedente, {EstadoLinha::Excedente, false, false}},
        {EstadoLinha::Outro, {EstadoLinha::Outro, false, false}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TransicaoAoLer(c.atual), c.esperada) << int(c.atual);
}

class Inventario : public ::testing::Test
{
protected:
    // Creates the five animals and one inventory that expects four of them; Forasteiro is left out
    // so that reading it gives an excess line.
    void SetUp() override
    {
        ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
        animal(Vaca1, CodVaca1);
        animal(Vaca2, CodVaca2);
        animal(Boi, CodBoi);
        animal(Forasteiro, CodForasteiro);
        // This animal's code is V5, so it can only be found through its electronic tag.
        animal(SoTag, QStringLiteral("V5"), TagSoTag);
        const std::optional<int> id = servico.criar(QStringLiteral("CONTAGEM DE JUNHO"));
        ASSERT_TRUE(id) << servico.ultimoErro().text().toStdString();
        inv = *id;
        const ResultadoInclusao r = servico.incluirEsperados(inv, {Vaca1, Vaca2, Boi, SoTag});
        ASSERT_FALSE(r.erro) << servico.ultimoErro().text().toStdString();
        ASSERT_EQ(r.incluidos, 4);
    }

    void animal(int id, const QString &codigo, const QString &tag = QString())
    {
        // An empty tag is bound as a null string, so the TAG column is NULL rather than empty
        // text.
        executarSql(bd.banco(),
                    QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, TAG, SEXO, FG_ID_CATEGORIA) "
                                   "VALUES (?, ?, ?, ?, 'F', 4)"),
                    {id, codigo, codigo.right(4), tag.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : tag});
    }

    // "animal:state" of every line of the inventory, by animal.
    QStringList linhas(int idInventario) { return teste::LinhasInventario(bd.banco(), idInventario); }
    QStringList linhas() { return linhas(inv); }

    // Reads are given fixed moments on one day at 9h plus the given minute, so the stored date and
    // time can be compared exactly.
    QDateTime quando(int minuto) const { return QDateTime(QDate(2024, 6, 15), QTime(9, minuto)); }

    BancoTeste bd;
    ServicoInventario servico{bd.banco()};
    int inv = 0;
};

TEST_F(Inventario, LeiturasMudamAsLinhasEAsContagens)
{
    struct Caso
    {
        const char *nome;
        QStringList codigos;
        QList<ResultadoLeitura> resultados;
        QStringList linhas;
        ContagensInventario contagens;  // present, missing, excess
    };
    using R = ResultadoLeitura;
    const std::vector<Caso> casos = {
        {"esperado lido uma vez", {CodVaca1}, {R::Presente},
         {"101:P", "102:A", "103:A", "105:A"}, {1, 3, 0}},
        {"esperado lido duas vezes", {CodVaca1, CodVaca1}, {R::Presente, R::Repetida},
         {"101:P", "102:A", "103:A", "105:A"}, {1, 3, 0}},
        {"tag de nenhum animal", {Desconhecido}, {R::NaoEncontrado},
         {"101:A", "102:A", "103:A", "105:A"}, {0, 4, 0}},
        {"animal fora da lista", {CodForasteiro}, {R::Excedente},
         {"101:A", "102:A", "103:A", "104:E", "105:A"}, {0, 4, 1}},
        {"animal fora da lista lido duas vezes", {CodForasteiro, CodForasteiro}, {R::Excedente, R::Repetida},
         {"101:A", "102:A", "103:A", "104:E", "105:A"}, {0, 4, 1}},
        {"achado pela tag eletrônica", {TagSoTag}, {R::Presente},
         {"101:A", "102:A", "103:A", "105:P"}, {1, 3, 0}},
        {"código com brancos em volta", {QStringLiteral("  ") + CodVaca2 + QStringLiteral(" ")}, {R::Presente},
         {"101:A", "102:P", "103:A", "105:A"}, {1, 3, 0}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case on a fresh inventory with the same expected animals.
        const std::optional<int> id = servico.criar(QString::fromUtf8(c.nome));
        ASSERT_TRUE(id);
        ASSERT_FALSE(servico.incluirEsperados(*id, {Vaca1, Vaca2, Boi, SoTag}).erro);
        QList<ResultadoLeitura> resultados;
        for (int i = 0; i < c.codigos.size(); ++i)
            resultados << servico.lerCodigo(*id, c.codigos[i], quando(i));
        EXPECT_EQ(resultados, c.resultados);
        EXPECT_EQ(linhas(*id), c.linhas);
        EXPECT_EQ(servico.contagens(*id), c.contagens);
    }
    // The inventory of the fixture was left alone.
    EXPECT_EQ(servico.contagens(inv), (ContagensInventario{0, 4, 0}));
}

// The second read, at minute 20, is reported as repeated and does not overwrite the 9:10 of the
// first.
TEST_F(Inventario, SegundaLeituraGuardaOMomentoDaPrimeira)
{
    ASSERT_EQ(servico.lerCodigo(inv, CodVaca1, quando(10)), ResultadoLeitura::Presente);
    ASSERT_EQ(servico.lerCodigo(inv, CodVaca1, quando(20)), ResultadoLeitura::Repetida);
    QSqlQuery q(bd.banco());
    q.prepare(QStringLiteral("SELECT DATA, HORA FROM INVENTARIOANIMAIS WHERE FG_ID_INVENTARIO = ? "
                             "AND FG_ID_ANIMAL = ?"));
    q.addBindValue(inv);
    q.addBindValue(Vaca1);
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.value(0).toDate(), QDate(2024, 6, 15));
    EXPECT_EQ(q.value(1).toTime(), QTime(9, 10));
    // A line never read has no date.
    EXPECT_TRUE(valorUnico(bd.banco(), QStringLiteral("SELECT DATA FROM INVENTARIOANIMAIS WHERE "
                                                      "FG_ID_INVENTARIO = %1 AND FG_ID_ANIMAL = %2")
                                           .arg(inv).arg(Vaca2)).isNull());
}

// All four codes share one moment and are read in order. The second CodVaca1 comes back as
// repeated, and the unknown code adds no line.
TEST_F(Inventario, CodigosDeUmArquivoNumaSoVez)
{
    const QList<ResultadoLeitura> r =
        servico.lerCodigos(inv, {CodVaca1, Desconhecido, CodForasteiro, CodVaca1}, quando(0));
    using R = ResultadoLeitura;
    EXPECT_EQ(r, (QList<R>{R::Presente, R::NaoEncontrado, R::Excedente, R::Repetida}));
    EXPECT_EQ(linhas(), (QStringList{"101:P", "102:A", "103:A", "104:E", "105:A"}));
    EXPECT_EQ(servico.contagens(inv), (ContagensInventario{1, 3, 1}));
}

// Vaca1 is present, Forasteiro excess and Vaca2 missing. Including them again counts all three as
// already listed and changes no state, so 104 stays E and does not become an expected line.
TEST_F(Inventario, EsperadoJaListadoFicaComoEstava)
{
    ASSERT_EQ(servico.lerCodigo(inv, CodVaca1), ResultadoLeitura::Presente);
    ASSERT_EQ(servico.lerCodigo(inv, CodForasteiro), ResultadoLeitura::Excedente);
    const ResultadoInclusao r = servico.incluirEsperados(inv, {Vaca1, Forasteiro, Vaca2});
    EXPECT_FALSE(r.erro);
    EXPECT_EQ(r.recusa, 0u);
    EXPECT_EQ(r.incluidos, 0);
    EXPECT_EQ(r.jaListados, 3);
    EXPECT_EQ(linhas(), (QStringList{"101:P", "102:A", "103:A", "104:E", "105:A"}));
}

// Removing Vaca2's missing line lowers missing from 3 to 2. Deleting the inventory then takes its
// lines, while the other inventory's lines for the same animals remain.
TEST_F(Inventario, ExcluirLinhaRecontaEExcluirInventarioLevaAsLinhas)
{
    ASSERT_EQ(servico.lerCodigo(inv, CodVaca1), ResultadoLeitura::Presente);
    ASSERT_EQ(servico.lerCodigo(inv, CodForasteiro), ResultadoLeitura::Excedente);
    ASSERT_TRUE(servico.excluirLinha(inv, Vaca2));
    EXPECT_EQ(servico.contagens(inv), (ContagensInventario{1, 2, 1}));

    const std::optional<int> outro = servico.criar(QStringLiteral("OUTRO"));
    ASSERT_TRUE(outro);
    ASSERT_FALSE(servico.incluirEsperados(*outro, {Vaca1, Boi}).erro);

    ASSERT_TRUE(servico.excluir(inv)) << servico.ultimoErro().text().toStdString();
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM INVENTARIOS WHERE ID_INVENTARIO = %1")
                                         .arg(inv)).toInt(), 0);
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_EQ(linhas(*outro), (QStringList{"101:A", "103:A"}));
}

// After closing, every change is refused with refusal 264 and no database error. A file read
// returns an empty list, and lines, counts and the E state stay as they were.
TEST_F(Inventario, EncerradoRecusaTodaMudanca)
{
    ASSERT_EQ(servico.lerCodigo(inv, CodVaca1), ResultadoLeitura::Presente);
    ASSERT_TRUE(servico.encerrar(inv));
    EXPECT_TRUE(servico.encerrado(inv));
    const QStringList antes = linhas();
    const ContagensInventario contagensAntes = servico.contagens(inv);

    struct Operacao { const char *nome; std::function<bool()> tentar; };
    const std::vector<Operacao> operacoes = {
        {"ler esperado", [&] { return servico.lerCodigo(inv, CodVaca2) != ResultadoLeitura::Encerrado; }},
        {"ler fora da lista", [&] { return servico.lerCodigo(inv, CodForasteiro) != ResultadoLeitura::Encerrado; }},
        {"ler arquivo", [&] { return !servico.lerCodigos(inv, {CodVaca2, CodForasteiro}).isEmpty(); }},
        {"incluir esperado", [&] { return servico.incluirEsperados(inv, {Forasteiro}).recusa != 264; }},
        {"excluir linha", [&] { return servico.excluirLinha(inv, Vaca2); }},
        {"encerrar de novo", [&] { return servico.encerrar(inv); }},
    };
    for (const Operacao &o : operacoes) {
        EXPECT_FALSE(o.tentar()) << o.nome;
        EXPECT_EQ(servico.ultimaRecusa(), 264u) << o.nome;
        EXPECT_FALSE(servico.ultimoErro().isValid()) << o.nome;
    }
    EXPECT_EQ(linhas(), antes);
    EXPECT_EQ(servico.contagens(inv), contagensAntes);
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT ESTADO FROM INVENTARIOS WHERE ID_INVENTARIO = %1")
                                         .arg(inv)).toString(), QStringLiteral("E"));
}

// Lines are written straight into the table, past the service. Recounting gives 101 and 103
// present, 102 and 105 missing, and 104 excess: {2,2,1}. The 4 selected equals present plus
// missing here.
TEST_F(Inventario, RecontagemPelasLinhasGravadas)
{
    // Lines as an earlier program left them; the counts follow the lines.
    executarSql(bd.banco(), QStringLiteral("UPDATE INVENTARIOANIMAIS SET PRESENTE = 'P' WHERE FG_ID_INVENTARIO = ? "
                                           "AND FG_ID_ANIMAL IN (?, ?)"), {inv, Vaca1, Boi});
    executarSql(bd.banco(), QStringLiteral("INSERT INTO INVENTARIOANIMAIS (FG_ID_INVENTARIO, FG_ID_ANIMAL, PRESENTE) "
                                           "VALUES (?, ?, 'E')"), {inv, Forasteiro});
    ASSERT_TRUE(servico.recontar(inv));
    EXPECT_EQ(servico.contagens(inv), (ContagensInventario{2, 2, 1}));
    EXPECT_EQ(servico.contagens(inv).selecionados(), 4);
}

} // namespace
