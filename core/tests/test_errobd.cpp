#include "bancorascunho.h"
#include "dados/consulta.h"
#include "dados/errobd.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoRascunho;

namespace {

const char *esquema = R"(
create table LOTES (ID_LOTE integer not null primary key, CODIGO varchar(10) unique);
create table ANIMAIS (ID_ANIMAL integer not null primary key, COD_ANIMAL varchar(15),
  NOME varchar(30) not null, FG_ID_LOTE integer references LOTES(ID_LOTE),
  SEXO char(1) check (SEXO in ('M', 'F')));
create unique index UQ_ANIMAIS_COD on ANIMAIS (COD_ANIMAL);
commit;
insert into LOTES values (1, 'L1');
insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_LOTE) values (1, 'A1', '0001', 1);
)";

QString mensagem41()
{
    return u"#41"_qs;
}

QString texto(const std::vector<AvisoErroBD> &avisos)
{
    QStringList r;
    for (const auto &a : avisos)
        r << (a.mensagem ? u"#"_qs + QString::number(a.mensagem) : a.texto);
    return r.join(u" | "_qs);
}

} // namespace

TEST(ErroBD, ProvokedErrorsGiveTheirUserTexts)
{
    BancoRascunho banco{QString::fromUtf8(esquema)};
    Consulta animais(banco.nome);
    animais.definirSQL({u"SELECT * FROM ANIMAIS"_qs});
    animais.definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs);
    ASSERT_TRUE(animais.abrir());
    animais.definirTitulo(u"NOME"_qs, u"Manejo"_qs);

    struct Caso { const char *sql; TipoErroBD tipo; QString esperado; bool comConsulta; };
    const QString manejo = u"O registro não pode ser gravado, o Campo 'Manejo' precisa ter um valor"_qs;
    const QString semTitulo = u"O registro não pode ser gravado, o Campo 'NOME' precisa ter um valor"_qs;
    const Caso casos[] = {
        {"insert into ANIMAIS (ID_ANIMAL, NOME) values (1, 'X')", TipoErroBD::Duplicidade, mensagem41(), true},
        {"insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME) values (2, 'A1', 'X')", TipoErroBD::Duplicidade, mensagem41(), true},
        {"insert into LOTES values (2, 'L1')", TipoErroBD::Duplicidade, mensagem41(), false},
        {"insert into ANIMAIS (ID_ANIMAL, COD_ANIMAL) values (3, 'A3')", TipoErroBD::ValorObrigatorio, manejo, true},
        {"update ANIMAIS set NOME = null where ID_ANIMAL = 1", TipoErroBD::ValorObrigatorio, semTitulo, false},
        {"insert into ANIMAIS (ID_ANIMAL, NOME, FG_ID_LOTE) values (4, 'X', 99)", TipoErroBD::ChaveEstrangeira, QString(), false},
        {"delete from LOTES where ID_LOTE = 1", TipoErroBD::ChaveEstrangeira, QString(), false},
        {"insert into ANIMAIS (ID_ANIMAL, NOME, SEXO) values (5, 'X', 'Z')", TipoErroBD::Outro, QString(), false},
    };
    for (const Caso &k : casos) {
        QSqlQuery q(banco.bd());
        ASSERT_FALSE(q.exec(QString::fromUtf8(k.sql))) << k.sql;
        const QSqlError e = q.lastError();
        EXPECT_EQ(ClassificarErroBD(e), k.tipo) << k.sql << " code " << e.nativeErrorCode().toStdString();
        const auto avisos = AvisosErroBD(e, k.comConsulta ? &animais : nullptr);
        ASSERT_EQ(avisos.size(), 1u) << k.sql;
        // With no rule of its own the engine's own text is shown.
        const QString esperado = k.esperado.isEmpty() ? e.databaseText().trimmed() : k.esperado;
        EXPECT_FALSE(esperado.isEmpty());
        EXPECT_EQ(texto(avisos), esperado) << k.sql;
    }
}

TEST(ErroBD, DataSetErrorsOfItsOwn)
{
    BancoRascunho banco{QString::fromUtf8(esquema)};
    Consulta a(banco.nome), b(banco.nome);
    for (Consulta *c : {&a, &b}) {
        c->definirSQL({u"SELECT * FROM ANIMAIS"_qs});
        c->definirTabela(u"ANIMAIS"_qs, u"ID_ANIMAL"_qs);
        ASSERT_TRUE(c->abrir());
    }
    // Another holder deleted the row this one is editing.
    ASSERT_TRUE(b.excluir());
    ASSERT_TRUE(a.editar());
    a.definirValor(u"NOME"_qs, u"0002"_qs);
    EXPECT_FALSE(a.gravar());
    EXPECT_EQ(texto(AvisosErroBD(a.ultimoErro(), &a)),
              u"O registro solicitado não está mais disponível, possivelmente foi excluído por outro usuário!"_qs);
    a.cancelar();
    EXPECT_FALSE(a.excluir());
    EXPECT_EQ(ClassificarErroBD(a.ultimoErro()), TipoErroBD::RegistroNaoLocalizado);

    // A data set without a table cannot post.
    Consulta leitura(banco.nome);
    leitura.definirSQL({u"SELECT ID_LOTE, CODIGO FROM LOTES"_qs});
    ASSERT_TRUE(leitura.abrir());
    ASSERT_TRUE(leitura.editar());
    leitura.definirValor(u"CODIGO"_qs, u"Z"_qs);
    EXPECT_FALSE(leitura.gravar());
    EXPECT_EQ(texto(AvisosErroBD(leitura.ultimoErro())), u"#23"_qs);
}

TEST(ErroBD, EngineStatusCodesAreUnderstoodToo)
{
    // Drivers that report the engine's status code instead of the SQL code.
    struct Caso { const char *codigo; const char *texto; TipoErroBD tipo; const char *coluna; };
    const Caso casos[] = {
        {"335544665", "violation of PRIMARY or UNIQUE KEY constraint", TipoErroBD::Duplicidade, ""},
        {"335544349", "attempt to store duplicate value", TipoErroBD::Duplicidade, ""},
        {"335544347", "validation error for column \"ANIMAIS\".\"NOME\", value \"*** null ***\"", TipoErroBD::ValorObrigatorio, "NOME"},
        {"335544347", "validation error for column NOME, value \"*** null ***\"", TipoErroBD::ValorObrigatorio, "NOME"},
        {"335544347", "validation error for column \"ANIMAIS\".\"SEXO\", value \"Z\"", TipoErroBD::Validacao, ""},
        {"335544466", "violation of FOREIGN KEY constraint", TipoErroBD::ChaveEstrangeira, ""},
        {"335544344", "I/O error", TipoErroBD::Outro, ""},
    };
    for (const Caso &k : casos) {
        const QSqlError e(QString(), QString::fromUtf8(k.texto), QSqlError::StatementError, QString::fromLatin1(k.codigo));
        EXPECT_EQ(ClassificarErroBD(e), k.tipo) << k.texto;
        EXPECT_EQ(ColunaDoErro(e), QString::fromLatin1(k.coluna)) << k.texto;
    }
    EXPECT_TRUE(AvisosErroBD(QSqlError()).empty());
}
