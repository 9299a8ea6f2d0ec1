// The shared database routines on a farm database made from the template.
#include "tests/support/testebanco.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/consulta.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Extends the database fixture with helpers that insert an animal and read its name, using the
// fixture's bd, executar and valorUnico.
class RotinasBanco : public TesteBanco
{
protected:
    // COD_ANIMAL is "A" plus the id. A null name or category is bound as a null of the column's
    // type, string or int, so the parameter keeps a definite type.
    void animal(int id, const QVariant &nome, const QVariant &categoria)
    {
        executar(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_CATEGORIA) VALUES (?, ?, ?, ?)"),
                 {id, QStringLiteral("A%1").arg(id), nome.isNull() ? QVariant(QMetaType(QMetaType::QString)) : nome,
                  categoria.isNull() ? QVariant(QMetaType(QMetaType::Int)) : categoria});
    }

    // The id is formatted into the statement because it is always an int supplied by the test.
    QString nome(int id)
    {
        return valorUnico(bd.banco(), QStringLiteral("SELECT NOME FROM ANIMAIS WHERE ID_ANIMAL = %1").arg(id)).toString();
    }
};

TEST_F(RotinasBanco, RegistroEmUso)
{
    animal(1, QStringLiteral("1"), 4);
    QString erro;
    // A normal answer, in use or not, leaves erro empty. Only a refused name sets it.
    EXPECT_TRUE(RegistroEmUso(bd.banco(), QStringLiteral("ANIMAIS"), QStringLiteral("FG_ID_CATEGORIA"), 4, &erro));
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_FALSE(RegistroEmUso(bd.banco(), QStringLiteral("ANIMAIS"), QStringLiteral("FG_ID_CATEGORIA"), 3, &erro));
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    // Names are not case-sensitive, as in the database.
    EXPECT_TRUE(RegistroEmUso(bd.banco(), QStringLiteral("animais"), QStringLiteral("fg_id_categoria"), 4));

    // Anything but a column of a user table is refused without running it,
    // and answers "in use" so that nothing gets deleted on its strength.
    const char *recusados[][2] = {
        {"ANIMAIS WHERE 1=1 OR ID_ANIMAL", "ID_ANIMAL"},
        {"ANIMAIS", "ID_ANIMAL FROM ANIMAIS; --"},
        {"ANIMAIS", "NAO_EXISTE"},
        {"NAO_EXISTE", "ID"},
        {"RDB$RELATIONS", "RDB$RELATION_NAME"},
        {"", "ID_ANIMAL"},
        {"\"ANIMAIS\"", "ID_ANIMAL"},
    };
    for (const auto &r : recusados) {
        erro.clear();
        EXPECT_TRUE(RegistroEmUso(bd.banco(), QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), 1, &erro))
            << r[0] << "." << r[1];
        EXPECT_FALSE(erro.isEmpty()) << r[0] << "." << r[1];
    }
    // The count is still the single inserted animal, so none of the refused names changed the
    // table.
    EXPECT_EQ(valorUnico(bd.banco(), QStringLiteral("SELECT COUNT(*) FROM ANIMAIS")).toInt(), 1);
}

TEST_F(RotinasBanco, TarefaOpcaoEmUso)
{
    // The new id is taken as MAX + 1 inside the statement, which starts at 1 on an empty table.
    // Only the exact pair of task 9104 and option 3 is then in use.
    executar(QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, FG_ID_TAREFA, FG_ID_OPCAO) "
                            "VALUES ((SELECT COALESCE(MAX(ID_TABELA_PEAO), 0) + 1 FROM TABELA_PEAO), 9104, 3)"));
    EXPECT_TRUE(TarefaOpcaoEmUso(bd.banco(), 9104, 3));
    EXPECT_FALSE(TarefaOpcaoEmUso(bd.banco(), 9104, 2));
    EXPECT_FALSE(TarefaOpcaoEmUso(bd.banco(), 9105, 3));
}

TEST_F(RotinasBanco, CamposChavePrimaria)
{
    QString campo;
    // The returned name is compared after trimming because it may carry padding.
    CamposChavePrimaria(bd.banco(), QStringLiteral("COBERTURAS"), campo);
    EXPECT_EQ(campo.trimmed(), QStringLiteral("ID_COBERTURA"));
    CamposChavePrimaria(bd.banco(), QStringLiteral("ANIMAIS"), campo);
    EXPECT_EQ(campo.trimmed(), QStringLiteral("ID_ANIMAL"));
    // The table name is a value here, never part of the statement.
    CamposChavePrimaria(bd.banco(), QStringLiteral("X' OR '1'='1"), campo);
    EXPECT_EQ(campo, QString());
}

TEST_F(RotinasBanco, AnimalInativo)
{
    struct Caso
    {
        int id;
        QVariant categoria;
        bool inativo;
    } casos[] = {{1, 5, true}, {2, 14, true}, {3, 3, false}, {4, QVariant(), false}};
    for (const auto &c : casos)
        animal(c.id, QVariant(), c.categoria);
    for (const auto &c : casos)
        EXPECT_EQ(AnimalInativo(bd.banco(), c.id), c.inativo) << c.id;
    EXPECT_FALSE(AnimalInativo(bd.banco(), 999));   // unknown animal
    // The same rule over a value as the data sets hold it: text from a
    // combo or an empty box counts like the number it spells, or as active.
    for (const auto &[valor, inativo] : std::initializer_list<std::pair<QVariant, bool>>{
             {QStringLiteral("14"), true}, {QStringLiteral("5"), true}, {QStringLiteral(""), false},
             {QStringLiteral("x"), false}, {QVariant(QMetaType(QMetaType::Int)), false}, {0, false}})
        EXPECT_EQ(CategoriaInativa(valor), inativo) << valor.toString().toStdString();
}

TEST_F(RotinasBanco, CondicaoAnimalAtivoAgreesWithTheCategoryRule)
{
    animal(1, QVariant(), 5);
    animal(2, QVariant(), 14);
    animal(3, QVariant(), 3);
    animal(4, QVariant(), QVariant());
    // Runs the statement and joins the first column of each row with commas. The ORDER BY 1 in
    // each query keeps the text stable.
    const auto ativos = [&](const QString &sql) {
        QStringList ids;
        QSqlQuery q(bd.banco());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        while (q.next())
            ids << q.value(0).toString();
        return ids.join(u',');
    };
    // By default an animal without a category is left out, so only 3 remains. With Incluido,
    // animal 4 is added, and the alias A prefixes the columns.
    EXPECT_EQ(ativos(u"SELECT ID_ANIMAL FROM ANIMAIS WHERE "_qs + CondicaoAnimalAtivo() + u" ORDER BY 1"_qs), u"3"_qs);
    EXPECT_EQ(ativos(u"SELECT A.ID_ANIMAL FROM ANIMAIS A WHERE "_qs
                     + CondicaoAnimalAtivo(u"A"_qs, SemCategoria::Incluido) + u" ORDER BY 1"_qs),
              u"3,4"_qs);
    // Bracketed: an OR after it does not reach into it.
    EXPECT_EQ(ativos(u"SELECT ID_ANIMAL FROM ANIMAIS WHERE ID_ANIMAL = 1 AND "_qs
                     + CondicaoAnimalAtivo({}, SemCategoria::Incluido) + u" OR ID_ANIMAL = 2 ORDER BY 1"_qs),
              u"2"_qs);
}

// Only names that are whole numbers are padded with leading zeros up to the minimum, or stripped
// of them when the minimum is 0. The return value counts the rows changed: "007" and "55" give 2
// each time.
TEST_F(RotinasBanco, PadronizarNumerosManejoRewritesEveryAnimal)
{
    struct Caso
    {
        int id;
        QVariant antes;
        const char *com4;
        const char *com0;
    } casos[] = {
        {1, QStringLiteral("007"), "0007", "7"},
        {2, QStringLiteral("12A"), "12A", "12A"},
        {3, QStringLiteral("55"), "0055", "55"},
        {4, QStringLiteral("123456"), "123456", "123456"},
        {5, QVariant(), "", ""},
        {6, QStringLiteral("BEZERRA"), "BEZERRA", "BEZERRA"},
    };
    for (const auto &c : casos)
        animal(c.id, c.antes, 4);

    // A list of the herd open on the screen, its row 1 read.
    Consulta lista(bd.nomeConexao());
    lista.definirSQL({QStringLiteral("SELECT A.ID_ANIMAL, A.NOME FROM ANIMAIS A")});
    lista.definirTabela(QStringLiteral("ANIMAIS"), QStringLiteral("ID_ANIMAL"), QStringLiteral("GEN_ANIMAL"));
    ASSERT_TRUE(lista.abrir()) << lista.ultimoErro().text().toStdString();
    ASSERT_TRUE(lista.localizar(QStringLiteral("ID_ANIMAL"), 1));
    EXPECT_EQ(lista.valor(QStringLiteral("NOME")).toString(), QStringLiteral("007"));

    QString erro;
    EXPECT_EQ(PadronizarNumerosManejo(bd.banco(), 4, &erro), 2) << erro.toStdString();
    for (const auto &c : casos)
        EXPECT_EQ(nome(c.id), QLatin1String(c.com4)) << c.id;
    EXPECT_EQ(lista.valor(QStringLiteral("NOME")).toString(), QStringLiteral("0007"));
    EXPECT_EQ(PadronizarNumerosManejo(bd.banco(), 0, &erro), 2) << erro.toStdString();
    for (const auto &c : casos)
        EXPECT_EQ(nome(c.id), QLatin1String(c.com0)) << c.id;

    // The open list shows each new name, and its next edit of the row meets
    // no false conflict.
    EXPECT_EQ(lista.valor(QStringLiteral("NOME")).toString(), QStringLiteral("7"));
    // Editing and saving row 1 after both renames must succeed and reach the table.
    ASSERT_TRUE(lista.editar());
    lista.definirValor(QStringLiteral("NOME"), QStringLiteral("8"));
    EXPECT_TRUE(lista.gravar()) << lista.ultimoErro().text().toStdString();
    EXPECT_EQ(nome(1), QStringLiteral("8"));
}

TEST_F(RotinasBanco, PadronizarNumerosManejoFailingHalfwayChangesNoName)
{
    animal(1, QStringLiteral("7"), 4);
    animal(2, QStringLiteral("8"), 4);
    animal(3, QStringLiteral("9"), 4);
    // The trigger raises an error on the update of animal 2 only, so the run fails after animal 1
    // may already have been rewritten. All three names being unchanged shows that the renames are
    // undone together, with -1 and an error text returned.
    executar(QStringLiteral("CREATE EXCEPTION E_TESTE_FALHA 'falha provocada'"));
    executar(QStringLiteral("CREATE TRIGGER T_TESTE_FALHA FOR ANIMAIS BEFORE UPDATE AS "
                            "BEGIN IF (NEW.ID_ANIMAL = 2) THEN EXCEPTION E_TESTE_FALHA; END"));
    QString erro;
    EXPECT_EQ(PadronizarNumerosManejo(bd.banco(), 3, &erro), -1);
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(nome(1), QStringLiteral("7"));
    EXPECT_EQ(nome(2), QStringLiteral("8"));
    EXPECT_EQ(nome(3), QStringLiteral("9"));
}

} // namespace
