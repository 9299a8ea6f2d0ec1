// Values read from a file checked against the columns they go to: the
// sizes and types as the farm database describes them.
#include "core/dados/valorescolunas.h"

#include "tests/support/bancoteste.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

// Builds column metadata by hand under the name "C". tamanho is the character size for text and
// limite the largest value for numbers; zero leaves either unused.
MetadadosColuna coluna(TipoColuna tipo, int tamanho = 0, double limite = 0)
{
    MetadadosColuna c;
    c.nome = QStringLiteral("C");
    c.tipo = tipo;
    c.tamanho = tamanho;
    c.limite = limite;
    return c;
}

} // namespace

TEST(ValoresColunas, CadaValorContraSuaColuna)
{
    const MetadadosColuna texto30 = coluna(TipoColuna::Texto, 30);
    const MetadadosColuna inteiro = coluna(TipoColuna::Inteiro, 0, 2147483647.0);
    // NUMERIC(15,4) keeps 11 digits before the point, so 99999999999.9999 is its largest value.
    const MetadadosColuna peso = coluna(TipoColuna::Decimal, 0, 99999999999.9999);   // NUMERIC(15,4)
    struct Caso
    {
        const char *nome;
        MetadadosColuna coluna;
        QVariant valor;
        ProblemaValor esperado;
    };
    // Sizes count characters, so 30 'ã' fit a 30-character column. A null or empty value fits any
    // column. Text numbers take a decimal comma ("452,5"), but "12,5" in an integer column is
    // NaoNumero, not rounded. An impossible time is also reported as DataInvalida.
    const Caso casos[] = {
        {"texto_no_limite", texto30, QString(30, QLatin1Char('x')), ProblemaValor::Nenhum},
        {"texto_longo", texto30, QString(31, QLatin1Char('x')), ProblemaValor::TextoLongo},
        // Characters, not bytes: 30 accented letters fit.
        {"acentos_contam_um", texto30, QString(30, QChar(0x00E3)), ProblemaValor::Nenhum},
        {"nulo_sempre_cabe", texto30, QVariant(QMetaType(QMetaType::QString)), ProblemaValor::Nenhum},
        {"vazio_sempre_cabe", peso, QString(), ProblemaValor::Nenhum},
        {"numero_em_texto", inteiro, QStringLiteral("12"), ProblemaValor::Nenhum},
        {"fracao_em_inteiro", inteiro, QStringLiteral("12,5"), ProblemaValor::NaoNumero},
        {"nao_numero", peso, QStringLiteral("abc"), ProblemaValor::NaoNumero},
        {"peso_com_virgula", peso, QStringLiteral("452,5"), ProblemaValor::Nenhum},
        {"peso_grande_demais", peso, 1e12, ProblemaValor::NumeroGrande},
        {"data", coluna(TipoColuna::Data), QDate(2026, 6, 1), ProblemaValor::Nenhum},
        {"data_impossivel", coluna(TipoColuna::Data), QStringLiteral("31/02/2026"), ProblemaValor::DataInvalida},
        {"hora_em_texto", coluna(TipoColuna::Hora), QStringLiteral("08:30"), ProblemaValor::Nenhum},
        {"hora_impossivel", coluna(TipoColuna::Hora), QStringLiteral("25:61"), ProblemaValor::DataInvalida},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ProblemaDoValor(c.coluna, c.valor), c.esperado) << c.nome;
}

// The sizes and types come from the database itself, read once per table;
// table and column names in any case.
TEST(ValoresColunas, CadaValorContraAColunaDoBanco)
{
    // The metadata below is read from this test database, not built by hand.
    teste::BancoTeste banco;
    ASSERT_TRUE(banco.ok()) << banco.erro().toStdString();
    struct Caso
    {
        const char *nome;
        const char *tabela;
        const char *coluna;
        QVariant valor;
        ProblemaValor falha;
        const char *descricao;   // what the user reads
    };
    // A null value of string type, which fits whatever the column.
    const QVariant nulo(QMetaType(QMetaType::QString));
    // Here "cod_animal" in lower case finds the same column, 3000000000 passes the integer maximum
    // 2147483647, and year 10000 counts as an invalid date. A missing table gives the same
    // ColunaDesconhecida as a missing column.
    const Caso casos[] = {
        {"a number of 15 characters", "ANIMAIS", "COD_ANIMAL", QString(15, u'1'), ProblemaValor::Nenhum, ""},
        {"one character more", "ANIMAIS", "cod_animal", QString(16, u'1'), ProblemaValor::TextoLongo,
         "mais de 15 caracteres"},
        {"nothing always fits", "ANIMAIS", "COD_ANIMAL", nulo, ProblemaValor::Nenhum, ""},
        {"a weight typed with the comma", "PESAGENS", "PESO", QStringLiteral("312,5"), ProblemaValor::Nenhum, ""},
        {"a weight as a number", "PESAGENS", "PESO", 99999999999.9999, ProblemaValor::Nenhum, ""},
        {"more digits than NUMERIC(15,4) keeps", "PESAGENS", "PESO", 100000000000.0, ProblemaValor::NumeroGrande,
         "número grande demais para o campo"},
        {"a weight that is no number", "PESAGENS", "PESO", QStringLiteral("12a"), ProblemaValor::NaoNumero,
         "não é um número"},
        {"a fraction for an integer column", "ANIMAIS", "FG_ID_LOTE", 2.5, ProblemaValor::NaoNumero,
         "não é um número inteiro"},
        {"past the integer's range", "ANIMAIS", "FG_ID_LOTE", 3000000000.0, ProblemaValor::NumeroGrande,
         "número grande demais para o campo"},
        {"a leap day", "PESAGENS", "DATA", QDate(2024, 2, 29), ProblemaValor::Nenhum, ""},
        {"an impossible date typed", "PESAGENS", "DATA", QStringLiteral("31/02/2024"), ProblemaValor::DataInvalida,
         "data inválida"},
        {"a year the engine does not keep", "PESAGENS", "DATA", QDate(10000, 1, 1), ProblemaValor::DataInvalida,
         "data inválida"},
        {"an impossible time typed", "PESAGENS", "HORA", QStringLiteral("25:00"), ProblemaValor::DataInvalida,
         "hora inválida"},
        {"a column that is not there", "PESAGENS", "PESO_NOVO", 1, ProblemaValor::ColunaDesconhecida,
         "campo PESO_NOVO não encontrado no banco de dados"},
        {"a table that is not there", "NAO_EXISTE", "NOME", 1, ProblemaValor::ColunaDesconhecida,
         "campo NOME não encontrado no banco de dados"},
    };
    VerificacaoColunas colunas(banco.nomeConexao());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString tabela = QLatin1String(c.tabela), coluna = QLatin1String(c.coluna);
        EXPECT_EQ(colunas.verificar(tabela, coluna, c.valor), c.falha);
        // Only the name is set in advance, so an unknown column is still described by name, e.g.
        // "campo PESO_NOVO não encontrado no banco de dados". A found column lends its full
        // metadata, which is how size 15 yields "mais de 15 caracteres" and an HORA column yields
        // "hora inválida" for DataInvalida.
        MetadadosColuna m;
        m.nome = coluna.toUpper();
        if (const MetadadosColuna *x = colunas.coluna(tabela, coluna))
            m = *x;
        EXPECT_EQ(DescreverProblema(c.falha, m), QString::fromUtf8(c.descricao));
    }
}
