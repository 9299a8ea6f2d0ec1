// Values from outside checked against the columns of the farm database, by
// what the database itself says of them.
#include "core/dados/verificacaocolunas.h"

#include "tests/support/bancoteste.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

using namespace bovanta;
using bovanta::teste::BancoTeste;

// Each case runs the same column through both functions: the check must return the expected
// failure, and the description of that failure must match the text the user reads.
TEST(VerificacaoColunas, EachValueAgainstItsColumn)
{
    BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    // One row of the table: the column to check, the value, the failure expected and its expected
    // description, which is empty when there is no failure.
    struct Caso
    {
        const char *nome;
        const char *tabela;
        const char *coluna;
        QVariant valor;
        FalhaColuna falha;
        const char *descricao;   // what the user reads
    };
    // A null QVariant whose type is still QString, so that a null value reaching a text column is
    // accepted.
    const QVariant nulo(QMetaType(QMetaType::QString));
    const Caso casos[] = {
        {"a number of 15 characters", "ANIMAIS", "COD_ANIMAL", QString(15, u'1'), FalhaColuna::Nenhuma, ""},
        {"one character more", "ANIMAIS", "cod_animal", QString(16, u'1'), FalhaColuna::TextoLongo,
         "mais de 15 caracteres"},
        {"nothing always fits", "ANIMAIS", "COD_ANIMAL", nulo, FalhaColuna::Nenhuma, ""},
        {"a weight typed with the comma", "PESAGENS", "PESO", QStringLiteral("312,5"), FalhaColuna::Nenhuma, ""},
        {"a weight as a number", "PESAGENS", "PESO", 99999999999.9999, FalhaColuna::Nenhuma, ""},
        {"more digits than NUMERIC(15,4) keeps", "PESAGENS", "PESO", 100000000000.0, FalhaColuna::NumeroGrande,
         "número grande demais para o campo"},
        {"a weight that is no number", "PESAGENS", "PESO", QStringLiteral("12a"), FalhaColuna::NaoNumero,
         "não é um número"},
        {"a fraction for an integer column", "ANIMAIS", "FG_ID_LOTE", 2.5, FalhaColuna::NaoNumero,
         "não é um número inteiro"},
        {"past the integer's range", "ANIMAIS", "FG_ID_LOTE", 3000000000.0, FalhaColuna::NumeroGrande,
         "número grande demais para o campo"},
        {"a leap day", "PESAGENS", "DATA", QDate(2024, 2, 29), FalhaColuna::Nenhuma, ""},
        {"an impossible date typed", "PESAGENS", "DATA", QStringLiteral("31/02/2024"), FalhaColuna::DataInvalida,
         "data inválida"},
        {"a year the engine does not keep", "PESAGENS", "DATA", QDate(10000, 1, 1), FalhaColuna::DataInvalida,
         "data inválida"},
        {"an impossible time typed", "PESAGENS", "HORA", QStringLiteral("25:00"), FalhaColuna::DataInvalida,
         "hora inválida"},
        {"a column that is not there", "PESAGENS", "PESO_NOVO", 1, FalhaColuna::ColunaDesconhecida,
         "campo PESO_NOVO não encontrado no banco de dados"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The case "cod_animal" is written in lower case, and uppercasing it here gives the check
        // and the catalog lookup the same name, COD_ANIMAL.
        const QString tabela = QLatin1String(c.tabela), coluna = QString::fromLatin1(c.coluna).toUpper();
        EXPECT_EQ(VerificarValorColuna(banco.nomeConexao(), tabela, coluna, c.valor), c.falha);
        // The name is set before the lookup, so a column missing from the catalog is still
        // described by name, as in "campo PESO_NOVO não encontrado no banco de dados".
        MetadadosColuna m;
        m.nome = coluna;
        // If the catalog held the name more than once, the last match would win.
        for (const MetadadosColuna &x : CatalogoColunas::colunas(banco.nomeConexao(), tabela))
            if (x.nome == coluna)
                m = x;
        // When the failure is `Nenhuma`, the expected description is empty.
        EXPECT_EQ(DescreverFalhaColuna(c.falha, m), QString::fromUtf8(c.descricao));
    }
}
