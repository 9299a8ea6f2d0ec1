// Values read from a file checked against the columns they go to: the
// sizes and types as the farm database describes them.
#include "core/dados/valorescolunas.h"

#include "tests/support/bancoteste.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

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
    const MetadadosColuna peso = coluna(TipoColuna::Decimal, 0, 99999999999.9999);   // NUMERIC(15,4)
    struct Caso
    {
        const char *nome;
        MetadadosColuna coluna;
        QVariant valor;
        ProblemaValor esperado;
    };
    const Caso casos[] = {
        {"texto_no_limite", texto30, QString(30, QLatin1Char('x')), ProblemaValor::Nenhum},
        {"texto_longo", texto30, QString(31, QLatin1Char('x')), ProblemaValor::TextoLongo},
        // Characters, not bytes: 30 accented letters fit.
        {"acentos_contam_um", texto30, QString(30, QChar(0x00E3)), ProblemaValor::Nenhum},
        {"nulo_sempre_cabe", texto30, QVariant(QMetaType(QMetaType::QString)), ProblemaValor::Nenhum},
        {"numero_em_texto", inteiro, QStringLiteral("12"), ProblemaValor::Nenhum},
        {"fracao_em_inteiro", inteiro, QStringLiteral("12,5"), ProblemaValor::NumeroInvalido},
        {"nao_numero", peso, QStringLiteral("abc"), ProblemaValor::NumeroInvalido},
        {"peso_com_virgula", peso, QStringLiteral("452,5"), ProblemaValor::Nenhum},
        {"peso_grande_demais", peso, 1e12, ProblemaValor::NumeroInvalido},
        {"data", coluna(TipoColuna::Data), QDate(2026, 6, 1), ProblemaValor::Nenhum},
        {"data_impossivel", coluna(TipoColuna::Data), QStringLiteral("31/02/2026"), ProblemaValor::DataInvalida},
        {"hora_em_texto", coluna(TipoColuna::Hora), QStringLiteral("08:30"), ProblemaValor::Nenhum},
        {"hora_impossivel", coluna(TipoColuna::Hora), QStringLiteral("25:61"), ProblemaValor::DataInvalida},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ProblemaDoValor(c.coluna, c.valor), c.esperado) << c.nome;
}

// The sizes come from the database itself, read once per table.
TEST(ValoresColunas, TamanhosDoBanco)
{
    teste::BancoTeste bd;
    ASSERT_TRUE(bd.ok()) << bd.erro().toStdString();
    VerificacaoColunas v(bd.nomeConexao());
    // ANIMAIS.NOME is VARCHAR(30), COD_ANIMAL VARCHAR(15).
    EXPECT_EQ(v.verificar(QStringLiteral("ANIMAIS"), QStringLiteral("NOME"), QString(30, QLatin1Char('1'))),
              ProblemaValor::Nenhum);
    EXPECT_EQ(v.verificar(QStringLiteral("animais"), QStringLiteral("nome"), QString(33, QLatin1Char('1'))),
              ProblemaValor::TextoLongo);
    EXPECT_EQ(v.verificar(QStringLiteral("ANIMAIS"), QStringLiteral("COD_ANIMAL"), QStringLiteral("9820000000000011")),
              ProblemaValor::TextoLongo);
    EXPECT_EQ(v.verificar(QStringLiteral("PESAGENS"), QStringLiteral("PESO"), 452.5), ProblemaValor::Nenhum);
    EXPECT_EQ(v.verificar(QStringLiteral("ANIMAIS"), QStringLiteral("NAO_EXISTE"), 1), ProblemaValor::ColunaDesconhecida);
    EXPECT_EQ(v.verificar(QStringLiteral("NAO_EXISTE"), QStringLiteral("NOME"), 1), ProblemaValor::ColunaDesconhecida);
}
