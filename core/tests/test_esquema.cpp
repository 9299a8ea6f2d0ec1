// The farm database made from the template: schema against the database's own
// catalogue, fixed rows, generators, the head-count upsert, code columns,
// text round trips, the connection and the making of a farm database.
// Runs with the embedded engine, and against a server when
// BOVANTA_TEST_FB_SERVER is set (scripts/test.sh does both).
#include "tests/support/bancoteste.h"
#include "core/dados/conexao.h"
#include "core/dados/novabase.h"
#include "core/dados/senha.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bovanta;
using namespace bovanta::teste;

namespace {

// Pairs a table with the full list of its columns, so a column added to or dropped from the
// template must also be added here or dropped from here, because EveryTableAndColumnExists checks
// both presence and count.
struct TabelaEsperada
{
    // Upper-case table name as the catalogue stores it; it is bound as a value against
    // RDB$RELATION_NAME and also collected into the set that must equal the user tables exactly.
    const char *tabela;
    const char *colunas;  // blank-separated
};

// Every table and column of the farm database.
const TabelaEsperada Colunas[] = {
    {"ANIMAIS",
         "ID_ANIMAL COD_ANIMAL NOME TAG TAG_ANTERIOR CODSISBOV SISBOV_ANTERIOR "
         "DATA_REIDENTIFICACAO NRO_MANEJO SEXO DATA_NASCIMENTO DATA_COMPRA VALOR_COMPRA "
         "DATA_ENTRADA DATA_ATUALIZACAO DATA_SAIDA ORIGEM APTIDAO STATUS FG_ID_CATEGORIA "
         "FG_ID_LOTE FG_ID_LOCAL FG_ID_REBANHO FG_ID_REGIME_ALIMENTAR FG_ID_CATEGORIA_INICIAL "
         "FG_ID_LOTE_INICIAL FG_ID_RACA FG_ID_GRAU_SANGUE FG_ID_PELAGEM FG_ID_ERAS RGN RGD "
         "FG_ID_PAI FG_ID_FAZENDA_PAI FG_ID_MAE_GENETICA FG_ID_FAZENDA_MAE_GENETICA "
         "FG_ID_MAE_MATERNA FG_ID_FAZENDA_MAE_MATERNA FG_ID_ORIGEM_DESTINO FG_ID_FAZENDA APARTE "
         "FG_ID_MOTIVO_APARTE LISTAR CASTRADO DATA_CASTRACAO TEM_MOVIMENTO OBSERVACAO OBS_MORTE "
         "TIPO_MORTE FG_ID_CAUSA_MORTE DATA_CARENCIA LATITUDE LONGITUDE DATA_LEITURA_GPS POSICAO"},
    {"APONTAMENTOS",
         "ID_APONTAMENTO FG_ID_ANIMAL DATA HORA FG_ID_TAREFA FG_ID_OPCAO OPCAO VALOR TIPO"},
    {"AUXILIAR_MEDIDAS",
         "ID_AUXILIAR_MEDIDA FG_ID_EVENTO RESPOSTA LOGIN"},
    {"AUXILIAR_SANITARIOS",
         "ID_AUXILIAR FG_ID_EVENTO RESPOSTA LOGIN VACINA"},
    {"CATEGORIAS",
         "ID_CATEGORIA CODIGO DESCRICAO SEXO"},
    {"CAUSAS_MORTIS",
         "ID_CAUSAS_MORTIS CODIGO DESCRICAO"},
    {"COBERTURAS",
         "ID_COBERTURA FG_ID_ANIMAL FG_ID_SESSAO DATA HORA DATACIO HORACIO NROCOBERTURA TIPO "
         "FG_ID_TOURO NRO_DOSES_SEMEN PARTIDA CDC FG_ID_FUNCIONARIO FG_ID_LOTE ID_FAZENDA "
         "CONTROLE PRENHA PARIU IDADE LOGIN"},
    {"COMPOSICOES_RACIAIS",
         "ID_COMPOSICAO FG_ID_ANIMAL FG_ID_RACA VALOR"},
    {"COMPOSICOES_REGIMES",
         "ID_COMPOSICAO_REGIMES FG_ID_REGIME FG_ID_INSUMO VALOR"},
    {"DADOS_MEDIDAS",
         "ID_DADOS_MEDIDAS FG_ID_ANIMAL FG_ID_EVENTO DATA HORA RESPOSTA LOGIN"},
    {"DADOS_SANITARIOS",
         "ID_DADO_SANITARIO FG_ID_ANIMAL FG_ID_SESSAO TIPO FG_ID_EVENTO FG_ID_CAUSA_MORTIS "
         "ID_CATEGORIA_ANTERIOR DATA HORA RESPOSTA VACINA FG_ID_LABORATORIO SERIE CUSTO "
         "TIPOSISBOV OBSERVACAO LOGIN"},
    {"DIAGNOSTICOS",
         "ID_DIAGNOSTICO FG_ID_ANIMAL DATA HORA DIAGNOSTICO DATA_COBERTURA PRENHA OBSERVACAO "
         "LOGIN"},
    {"ERAS",
         "ID_ERAS CODIGO DESCRICAO"},
    {"ESTOQUE_SEMENS",
         "ID_ESTOQSEMEN FG_ID_ANIMAL FG_ID_FAZENDA PARTIDA NRO_DOSES DOSES_UTILIZADAS VALOR_DOSE "
         "AVALIACAO"},
    {"EVENTOS_MEDIDAS",
         "ID_EVENTO_MEDIDA DESCRICAO VALOR_MAXIMO LOGIN"},
    {"EVENTOS_SANITARIOS",
         "ID_EVENTO_SANITARIO CODIGO DESCRICAO RESPOSTA_DEFAULT VACINA CARENCIA"},
    {"FAZENDAS",
         "ID_FAZENDA NOME ENDERECO BAIRRO CIDADE UF CEP EMAIL TELEFONE PROPRIETARIO RG CPF CNPJ "
         "INSCRICAO_ESTADUAL NIRF INCRA SISBOV FG_ID_RESPONSAVEL DIAGNOSTICO_GESTACAO "
         "PERIODO_DESMAMA1 PERIODO_DESMAMA2 DIAS_SECAGEM DESCANSO_REPRODUTIVO INTERVALO_PESAGENS "
         "IDADE_PADRAO_1 IDADE_PADRAO_2 IDADE_PADRAO_3 IDADE_PADRAO_4 IDADE_PADRAO_5 "
         "VARIACAO_PESAGENS FG_ID_RACA VALOR_ARROBA RENDIMENTO_CARCACA PESO_ABATE PESO_FUNDO "
         "PESO_CABECEIRA CONTROLE_REPRODUCAO TIPO_PESO USAR_ULTIMO_CAD LABEL_BRINCO "
         "CONFIRMA_ATUALIZACOES CUSTO_FIXO"},
    {"FUNCIONARIOS",
         "ID_FUNCIONARIO LOGIN NOME ENDERECO BAIRRO CIDADE UF CEP TELEFONE CPF RG EMAIL SENHA "
         "INSEMINADOR OBERVACOES"},
    {"GRAUS_DE_SANGUE",
         "ID_GRSANGUE CODIGO DESCRICAO FG_ID_FAZENDA"},
    {"GTA",
         "BRINCO SEXO CATEGORIA DTNASC MICROCHIP RACA SISBOV"},
    {"GTAS",
         "ID_GTA NR_GTA DT_GTA HR_GTA NR_NFS DT_NFS HR_NFS"},
    {"HIST_QTD",
         "FG_ID_FAZENDA DATA QUANTIDADE"},
    {"QTD_VIVOS",
         "ID_QTD_VIVOS FG_ID_FAZENDA QUANTIDADE"},
    {"INSUMOS",
         "ID_INSUMO CODIGO DESCRICAO"},
    {"INVENTARIO",
         "FG_ID_ANIMAL FG_ID_FAZENDA DATA_LEITURA HORA_LEITURA DATA_DOWNLOAD"},
    {"INVENTARIOANIMAIS",
         "FG_ID_INVENTARIO FG_ID_ANIMAL DATA HORA PRESENTE"},
    {"INVENTARIOS",
         "ID_INVENTARIO DESCRICAO DATA HORA ESTADO ANIMAIS_PRESENTES ANIMAIS_FALTANTES "
         "ANIMAIS_EXCEDENTES"},
    {"LABORATORIOS",
         "ID_LABORATORIO CODIGO DESCRICAO"},
    {"LOCAIS",
         "ID_LOCAL CODIGO DESCRICAO"},
    {"LOTES",
         "ID_LOTE CODIGO DESCRICAO"},
    {"MATRIZ_CRUZAMENTO_RACAS",
         "ID_MATRIZ FG_ID_RACA_PAI FG_ID_RACA_MAE FG_ID_RACA_CRIA FG_ID_FAZENDA"},
    {"MOTIVOS_APARTACOES",
         "ID_MOTIVO_APARTACAO CODIGO DESCRICAO"},
    {"MOVIMENTACOES",
         "ID_MOVIMENTO FG_ID_ANIMAL DATA HORA TIPO FG_ID_CATEGORIA_ANTERIOR FG_ID_CATEGORIA_ATUAL "
         "FG_ID_REGIME_ANTERIOR FG_ID_REGIME_ATUAL FG_ID_LOCAL_ANTERIOR FG_ID_LOCAL_ATUAL "
         "FG_ID_LOTE_ANTERIOR FG_ID_LOTE_ATUAL FG_ID_ORIGEM_DESTINO_ANTERIOR "
         "FG_ID_ORIGEM_DESTINO_ATUAL FG_ID_REBANHO_ANTERIOR FG_ID_REBANHO_ATUAL FG_ID_COMPRADOR "
         "VALOR TIPO_VENDA PESO NUMERO_DE_GUIA FG_ID_FAZENDA LOGIN"},
    {"MOVIMENTACOES_CURRAIS",
         "ID_MOV_CURRAL FG_ID_SESSAO FG_ID_ANIMAL DATA HORA GTA DATA_GTA HORA_GTA NF DATA_NF "
         "HORA_NF M12 M13_24 M25_36 M36 F12 F13_24 F25_36 F36 TOT_ANIMAIS TIPO_MOVIMENTO "
         "FG_ID_ORIGEM FG_ID_DESTINO"},
    {"MOVIMENTACOES_EXTERNAS",
         "ID_MOV FG_ID_SESSAO FG_ID_ANIMAL DATA HORA TIPO FG_ID_ORIGEM FG_ID_DESTINO "
         "FG_ID_ORIGEM_DESTINO FG_ID_GTA"},
    {"OPCOES",
         "ID_OPCOES FG_ID_TAREFA DESCRICAO ES_CAPTION"},
    {"OPERACOES",
         "ID_OPERACAO DESCRICAO ES_CAPTION"},
    {"ORIGEM_DESTINOS",
         "ID_ORIGEM_DESTINO CODIGO NOME ENDERECO BAIRRO CIDADE UF CEP EMAIL TELEFONE PROPRIETARIO "
         "NIRF INCRA CPF CNPJ INSCRICAO_ESTADUAL PR OBSERVACOES MOSTRAR_DADOS FRIG CUSTO_ANUAL "
         "MEDIA_ANIMAIS AUTO_CALC_MEDIA COD_CERT SINIGAN"},
    {"PARTOS",
         "ID_PARTO FG_ID_ANIMAL NROPARTO DATA HORA FG_ID_TIPO_PARTO DATA_COBERTURA SEXO_CRIA "
         "PESO_CRIA FG_ID_SITUACAO"},
    {"PELAGENS",
         "ID_PELAGEM CODIGO DESCRICAO"},
    {"PESAGENS",
         "ID_PESAGENS FG_ID_SESSAO FG_ID_ANIMAL DATA HORA PESO IDADE FG_ID_CATEGORIA FG_ID_LOTE "
         "FG_ID_LOCAL FG_ID_REGIME_ALIMENTAR TIPO_LANCAMENTO GANHO_DE_PESO FG_ID_SITUACAO_PESAGEM "
         "LOGIN"},
    {"PRODUCAO_LEITE",
         "PK_PRODUCAO_LEITE FG_ANIMAL DATA HORA PRODUCAO FG_SITUACAO"},
    {"RACAS",
         "ID_RACA CODIGO DESCRICAO SISBOV GESTACAO_MINIMA GESTACAO_MEDIA GESTACAO_MAXIMA "
         "IDADE_REPRODUCAO PESO_REPRODUCAO PESOM1 PESOM2 PESOM3 PESOM4 PESOM5 PESOF1 PESOF2 "
         "PESOF3 PESOF4 PESOF5"},
    {"REBANHOS",
         "ID_REBANHO CODIGO DESCRICAO"},
    {"REGIMES_ALIMENTARES",
         "ID_REGIME CODIGO DESCRICAO CUSTO"},
    {"SESSOES_TRABALHO",
         "ID_SESSAO DATA HORA DESCRICAO TOTAL_ANIMAIS TOTAL_PESO TOTAL_PES TOTAL_SANIT TOTAL_REP "
         "TOTAL_MOV"},
    {"SITUACOES_PARTOS",
         "ID_SITUACAO CODIGO DESCRICAO"},
    {"SITUACOES_PESAGENS",
         "ID_SITUACAO_PESAGEM CODIGO DESCRICAO"},
    {"TABELA_PEAO",
         "ID_TABELA_PEAO TAG FG_ID_OPERACAO FG_ID_TAREFA FG_ID_OPCAO FG_ID_OPCAO2 FG_ID_OPCAO3 "
         "OPCAO OPCAO2 OPCAO3 TIPO TAMANHO CUSTO"},
    {"TAREFAS",
         "ID_TAREFA FG_ID_OPERACAO DESCRICAO ES_CAPTION"},
    {"TIPOS_DE_PARTOS",
         "ID_PARTO CODIGO DESCRICAO"},

};

// Expected primary key of a table and the generator that feeds it, checked by
// PrimaryKeysAndGenerators against the catalogue.
struct ChaveEsperada
{
    const char *tabela;
    // Order matters: the test compares this list with the key segments read in RDB$FIELD_POSITION
    // order, so a key declared as (DATA, FG_ID_FAZENDA) would not match "FG_ID_FAZENDA DATA".
    const char *chave;      // primary key columns, blank-separated
    // Entries with a generator are counted, and that count must equal the number of user
    // generators in the database, so a generator in the template with no entry here fails the
    // test.
    const char *gerador;    // nullptr: no generator
};

// Every table with a primary key appears once; the ones with nullptr still have their key checked
// but skip the generator checks.
const ChaveEsperada Chaves[] = {
    {"ANIMAIS", "ID_ANIMAL", "GEN_ANIMAL"},
    {"APONTAMENTOS", "ID_APONTAMENTO", "GEN_APONTAMENTO"},
    {"AUXILIAR_MEDIDAS", "ID_AUXILIAR_MEDIDA", "GEN_AUXILIAR_MEDIDAS"},
    {"AUXILIAR_SANITARIOS", "ID_AUXILIAR", "GEN_AUXILIAR_SANITARIOS"},
    {"CATEGORIAS", "ID_CATEGORIA", "GEN_CATEGORIA"},
    {"CAUSAS_MORTIS", "ID_CAUSAS_MORTIS", "GEN_CAUSA_MORTIS"},
    {"COBERTURAS", "ID_COBERTURA", "GEN_COBERTURA"},
    {"COMPOSICOES_RACIAIS", "ID_COMPOSICAO", "GEN_COMPOSICAO_RACIAL"},
    {"COMPOSICOES_REGIMES", "ID_COMPOSICAO_REGIMES", "GEN_COMPOSICAO_REGIME"},
    {"DADOS_MEDIDAS", "ID_DADOS_MEDIDAS", "GEN_DADO_MEDIDA"},
    {"DADOS_SANITARIOS", "ID_DADO_SANITARIO", "GEN_DADO_SANITARIO"},
    {"DIAGNOSTICOS", "ID_DIAGNOSTICO", "GEN_DIAGNOSTICO"},
    {"ERAS", "ID_ERAS", "GEN_ERAS"},
    {"ESTOQUE_SEMENS", "ID_ESTOQSEMEN", "GEN_ESTOQUE_SEMEN"},
    {"EVENTOS_MEDIDAS", "ID_EVENTO_MEDIDA", "GEN_EVENTO_MEDIDA"},
    {"EVENTOS_SANITARIOS", "ID_EVENTO_SANITARIO", "GEN_EVENTO_SANITARIO"},
    {"FUNCIONARIOS", "ID_FUNCIONARIO", "GEN_FUNCIONARIO"},
    {"GRAUS_DE_SANGUE", "ID_GRSANGUE", "GEN_GRAU_DE_SANGUE"},
    {"GTAS", "ID_GTA", "GEN_GTA"},
    {"INSUMOS", "ID_INSUMO", "GEN_INSUMO"},
    {"INVENTARIOS", "ID_INVENTARIO", "GEN_INVENTARIOS"},
    {"LABORATORIOS", "ID_LABORATORIO", "GEN_LABORATORIO"},
    {"LOCAIS", "ID_LOCAL", "GEN_LOCAL"},
    {"LOTES", "ID_LOTE", "GEN_LOTE"},
    {"MATRIZ_CRUZAMENTO_RACAS", "ID_MATRIZ", "GEN_MATRIZ_CRUZAMENTO_RACAS"},
    {"MOTIVOS_APARTACOES", "ID_MOTIVO_APARTACAO", "GEN_MOTIVO_APARTACAO"},
    {"MOVIMENTACOES", "ID_MOVIMENTO", "GEN_MOVIMENTACAO"},
    {"MOVIMENTACOES_CURRAIS", "ID_MOV_CURRAL", "GEN_MOVIMENTACAO_CURRAL"},
    {"MOVIMENTACOES_EXTERNAS", "ID_MOV", "GEN_MOV_EXT"},
    {"ORIGEM_DESTINOS", "ID_ORIGEM_DESTINO", "GEN_ORIGEM_DESTINOS"},
    {"PARTOS", "ID_PARTO", "GEN_PARTO"},
    {"PELAGENS", "ID_PELAGEM", "GEN_PELAGEM"},
    {"PESAGENS", "ID_PESAGENS", "GEN_PESAGEM"},
    {"PRODUCAO_LEITE", "PK_PRODUCAO_LEITE", "GEN_PRODUCAO_LEITE"},
    {"RACAS", "ID_RACA", "GEN_RACA"},
    {"REBANHOS", "ID_REBANHO", "GEN_REBANHO"},
    {"REGIMES_ALIMENTARES", "ID_REGIME", "GEN_REGIME_ALIMENTAR"},
    {"SESSOES_TRABALHO", "ID_SESSAO", "GEN_SESSAO_TRABALHO"},
    {"SITUACOES_PARTOS", "ID_SITUACAO", "GEN_SITUACOES_PARTO"},
    {"SITUACOES_PESAGENS", "ID_SITUACAO_PESAGEM", "GEN_SITUACAO_PESAGEM"},
    {"TABELA_PEAO", "ID_TABELA_PEAO", "GEN_TABELA_PEAO"},
    {"TIPOS_DE_PARTOS", "ID_PARTO", "GEN_TIPO_DE_PARTO"},
    {"FAZENDAS", "ID_FAZENDA", nullptr},
    {"HIST_QTD", "FG_ID_FAZENDA DATA", nullptr},
    {"QTD_VIVOS", "ID_QTD_VIVOS", nullptr},   // an identity column
    {"INVENTARIOANIMAIS", "FG_ID_INVENTARIO FG_ID_ANIMAL", nullptr},
    {"OPERACOES", "ID_OPERACAO", nullptr},
    {"TAREFAS", "ID_TAREFA", nullptr},
    {"OPCOES", "ID_OPCOES", nullptr},
};

// Splits a blank-separated list into names; SkipEmptyParts drops the empty pieces that double or
// trailing blanks in the concatenated literals would otherwise produce, so "A  B " gives just A
// and B.
QStringList palavras(const char *texto)
{
    return QString::fromLatin1(texto).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Runs sql on q with its values bound by position; a failure is reported.
bool rodar(QSqlQuery &q, const QString &sql, const QVariantList &valores)
{
    // Values are bound by position in list order, so the list must follow the order of the ? marks
    // in sql.
    q.prepare(sql);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        // ADD_FAILURE rather than an ASSERT lets the helper return false and leaves each caller
        // free to stop with ASSERT_TRUE or carry on.
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return false;
    }
    return true;
}

// Returns the first column of every row as trimmed text; trimming is needed because catalogue
// names and CHAR values come back padded with blanks. On failure the error is already reported and
// the empty list also makes a comparing EXPECT fail.
QStringList listar(const QSqlDatabase &banco, const QString &sql, const QVariantList &valores = {})
{
    QSqlQuery q(banco);
    if (!rodar(q, sql, valores))
        return {};
    QStringList r;
    while (q.next())
        r << q.value(0).toString().trimmed();
    return r;
}

// For statements whose result rows are not needed; each call gets a fresh QSqlQuery on the given
// connection.
bool executar(const QSqlDatabase &banco, const QString &sql, const QVariantList &valores = {})
{
    QSqlQuery q(banco);
    return rodar(q, sql, valores);
}

// gtest builds a new fixture object for every test, so each TEST_F gets its own BancoTeste, and an
// ASSERT failure in SetUp stops that test before its body runs.
class Banco : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(bt.ok()) << bt.erro().toStdString(); }
    // Every helper call takes the connection through here; db() returns a QSqlDatabase handle, not
    // a new connection.
    QSqlDatabase db() const { return bt.banco(); }
    BancoTeste bt;
};

} // namespace

// For each expected table, reads its column names from the catalogue, requires each expected name
// to be present and the count to be equal, so extra columns fail too. Last, the set of user tables
// must equal the expected set exactly.
TEST_F(Banco, EveryTableAndColumnExists)
{
    QSet<QString> esperadas;
    for (const TabelaEsperada &t : Colunas) {
        const QString tabela = QString::fromLatin1(t.tabela);
        esperadas << tabela;
        const QStringList reais = listar(db(),
            QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?"),
            {tabela});
        for (const QString &c : palavras(t.colunas))
            EXPECT_TRUE(reais.contains(c)) << "missing column " << t.tabela << "." << c.toStdString();
        // Catches columns that exist in the database but not in the list; GTA, for example, must
        // have exactly 7 columns.
        EXPECT_EQ(reais.size(), palavras(t.colunas).size()) << "columns of " << t.tabela;
    }
    // RDB$SYSTEM_FLAG = 0 keeps only user relations, and RDB$VIEW_BLR IS NULL drops views, leaving
    // plain tables.
    const QStringList tabelas = listar(db(), QStringLiteral(
        "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL"));
    EXPECT_EQ(QSet<QString>(tabelas.begin(), tabelas.end()), esperadas);
}

// Checks each table's primary key in segment order, and for tables with a generator that the
// generator exists and sits at or above 1000 and above the largest existing key, so the next
// GEN_ID never collides with a fixed row.
TEST_F(Banco, PrimaryKeysAndGenerators)
{
    // The user generators, read once and reused for every table in the loop.
    const QStringList geradores = listar(db(), QStringLiteral(
        "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0"));
    int comGerador = 0;
    for (const ChaveEsperada &k : Chaves) {
        const QStringList chave = listar(db(), QStringLiteral(
            "SELECT s.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS c "
            "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
            "WHERE c.RDB$RELATION_NAME = ? AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
            "ORDER BY s.RDB$FIELD_POSITION"), {QString::fromLatin1(k.tabela)});
        EXPECT_EQ(chave, palavras(k.chave)) << "primary key of " << k.tabela;
        if (!k.gerador)
            continue;
        ++comGerador;
        const QString gerador = QString::fromLatin1(k.gerador);
        ASSERT_TRUE(geradores.contains(gerador)) << "missing generator " << k.gerador;
        // generators stay above every fixed id of their table
        const qlonglong atual = valorUnico(db(),
            QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(gerador)).toLongLong();
        // Uses only the first key column; COALESCE gives 0 for an empty table, so then only the
        // 1000 floor has any effect.
        const qlonglong maior = valorUnico(db(), QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2")
                                                     .arg(palavras(k.chave).first(), k.tabela)).toLongLong();
        EXPECT_GE(atual, 1000) << k.gerador;
        EXPECT_GT(atual, maior) << k.gerador;
    }
    // Each entry with a generator raised comGerador once, so equality means no user generator is
    // missing from Chaves.
    EXPECT_EQ(geradores.size(), comGerador);
}

// An index counts when its first segment (position 0) is the column, so a compound index that
// starts with NOME satisfies the NOME check; inactive indexes do not count.
TEST_F(Banco, LookupsOfAnimalsByNumberHaveIndexes)
{
    // The management-name and management-number look-ups (qrBUSCA_ANI_MAN)
    // and the internal-number look-ups must not scan the herd.
    for (const char *coluna : {"NOME", "NRO_MANEJO", "COD_ANIMAL", "TAG"}) {
        const QStringList indices = listar(db(), QStringLiteral(
            "SELECT i.RDB$INDEX_NAME FROM RDB$INDICES i "
            "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
            "WHERE i.RDB$RELATION_NAME = 'ANIMAIS' AND s.RDB$FIELD_POSITION = 0 AND s.RDB$FIELD_NAME = ? "
            "AND COALESCE(i.RDB$INDEX_INACTIVE, 0) = 0"), {QString::fromLatin1(coluna)});
        EXPECT_FALSE(indices.isEmpty()) << coluna;
    }
}

TEST_F(Banco, TextColumnsAreUtf8WithTheWidthsRelyOn)
{
    // Lists as TABLE.COLUMN every user column of the two field types tested whose character set id
    // is not the one required; the list must be empty and is printed on failure.
    const QStringList foraDeUtf8 = listar(db(), QStringLiteral(
        "SELECT TRIM(rf.RDB$RELATION_NAME) || '.' || TRIM(rf.RDB$FIELD_NAME) "
        "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "WHERE rf.RDB$SYSTEM_FLAG = 0 AND f.RDB$FIELD_TYPE IN (14, 37) AND f.RDB$CHARACTER_SET_ID <> 4"));
    EXPECT_TRUE(foraDeUtf8.isEmpty()) << foraDeUtf8.join(QLatin1Char(' ')).toStdString();

    // Accepted width range in characters; most entries pin an exact width, while SENHA only needs
    // between 128 and 1000 characters.
    struct Largura { const char *tabela; const char *coluna; int minimo; int maximo; };
    const Largura larguras[] = {
        {"ANIMAIS", "COD_ANIMAL", 15, 15}, {"ANIMAIS", "NOME", 30, 30}, {"ANIMAIS", "SEXO", 1, 1},
        {"RACAS", "DESCRICAO", 30, 30}, {"CATEGORIAS", "DESCRICAO", 30, 30},
        {"ORIGEM_DESTINOS", "NOME", 30, 30}, {"INVENTARIOANIMAIS", "PRESENTE", 1, 1},
        {"EVENTOS_SANITARIOS", "DESCRICAO", 50, 50},
        {"GTA", "BRINCO", 15, 15}, {"GTA", "SEXO", 1, 1}, {"GTA", "CATEGORIA", 15, 15},
        {"GTA", "DTNASC", 10, 10}, {"GTA", "MICROCHIP", 15, 15}, {"GTA", "RACA", 20, 20},
        {"GTA", "SISBOV", 15, 15},
        {"FUNCIONARIOS", "SENHA", 128, 1000},
    };
    for (const Largura &l : larguras) {
        // RDB$CHARACTER_LENGTH is counted in characters, not bytes, so the widths hold whatever
        // the character set's bytes per character.
        const int n = valorUnico(db(), QStringLiteral(
            "SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf "
            "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "WHERE rf.RDB$RELATION_NAME = '%1' AND rf.RDB$FIELD_NAME = '%2'").arg(l.tabela, l.coluna)).toInt();
        EXPECT_GE(n, l.minimo) << l.tabela << "." << l.coluna;
        EXPECT_LE(n, l.maximo) << l.tabela << "." << l.coluna;
    }
    // embedded by default, over TCP when the tests run against a server
    const QString protocolo = valorUnico(db(), QStringLiteral(
        "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")).toString();
    if (BancoTeste::modoServidor())
        EXPECT_TRUE(protocolo.startsWith(QLatin1String("TCP"))) << protocolo.toStdString();
    else
        EXPECT_TRUE(protocolo.isEmpty()) << protocolo.toStdString();
    // the connection itself talks UTF8
    EXPECT_EQ(valorUnico(db(), QStringLiteral(
        "SELECT c.RDB$CHARACTER_SET_NAME FROM MON$ATTACHMENTS a "
        "JOIN RDB$CHARACTER_SETS c ON c.RDB$CHARACTER_SET_ID = a.MON$CHARACTER_SET_ID "
        "WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION")).toString().trimmed(), QStringLiteral("UTF8"));
}

// Each case runs a query for one value and compares it as trimmed text. Several cases concatenate
// columns to check them together: with one farm row, "KSN" means TIPO_PESO is K,
// CONFIRMA_ATUALIZACOES is S and USAR_ULTIMO_CAD is N.
TEST_F(Banco, FixedRowsThatTheProgramReliesOn)
{
    struct Caso { const char *consulta; const char *esperado; };
    // The LIST queries sort in the derived table first, so the ids come out in a fixed order, as
    // "98,99".
    const Caso casos[] = {
        {"SELECT COUNT(*) FROM CATEGORIAS WHERE ID_CATEGORIA IN (5, 14, 18)", "3"},
        {"SELECT COUNT(*) FROM CATEGORIAS WHERE ID_CATEGORIA >= 100", "0"},
        {"SELECT LIST(ID_RACA, ',') FROM (SELECT ID_RACA FROM RACAS WHERE ID_RACA IN (98, 99) ORDER BY 1)", "98,99"},
        {"SELECT CODIGO FROM RACAS WHERE ID_RACA = 99", "NIF"},
        {"SELECT COUNT(*) FROM ERAS WHERE ID_ERAS BETWEEN 1 AND 4", "4"},
        {"SELECT COUNT(*) FROM TIPOS_DE_PARTOS WHERE ID_PARTO IN (6, 8)", "2"},
        {"SELECT CODIGO FROM TIPOS_DE_PARTOS WHERE ID_PARTO = 8", "AB"},
        {"SELECT COUNT(*) FROM SITUACOES_PESAGENS WHERE ID_SITUACAO_PESAGEM = 1", "1"},
        {"SELECT COUNT(*) FROM SITUACOES_PARTOS WHERE ID_SITUACAO = 1", "1"},
        {"SELECT CODIGO || VACINA FROM EVENTOS_SANITARIOS WHERE ID_EVENTO_SANITARIO = 84", "MRTN"},
        {"SELECT COUNT(*) FROM FAZENDAS", "1"},
        {"SELECT TIPO_PESO || CONFIRMA_ATUALIZACOES || USAR_ULTIMO_CAD FROM FAZENDAS", "KSN"},
        {"SELECT LABEL_BRINCO FROM FAZENDAS", "Manejo/Brinco"},
        {"SELECT CODIGO FROM ORIGEM_DESTINOS WHERE MOSTRAR_DADOS = 'S'", "TAG"},
        {"SELECT COUNT(*) FROM FUNCIONARIOS WHERE LOGIN = 'ADMIN'", "1"},
        {"SELECT FG_ID_TAREFA || ':' || TIPO FROM TABELA_PEAO WHERE TAG = 'EVE_PESA_ELETRO'", "101:PESAELE"},
        {"SELECT LIST(ID_OPCOES, ',') FROM (SELECT ID_OPCOES FROM OPCOES WHERE FG_ID_TAREFA = 1 ORDER BY 1)", "1,2"},
        {"SELECT COUNT(*) FROM OPCOES WHERE FG_ID_TAREFA = 104 AND ID_OPCOES IN (5, 6)", "2"},
        {"SELECT COUNT(*) FROM OPERACOES WHERE ID_OPERACAO IN (1, 2)", "2"},
        // captions in both languages, and the operation follows the task id
        {"SELECT COUNT(*) FROM TAREFAS WHERE DESCRICAO IS NULL OR ES_CAPTION IS NULL "
         "OR FG_ID_OPERACAO <> IIF(ID_TAREFA > 49, 2, 1)", "0"},
        {"SELECT DESCRICAO || '|' || ES_CAPTION FROM TAREFAS WHERE ID_TAREFA = 5", "Regime Alimentar|Alimentar Regimen"},
        {"SELECT DESCRICAO FROM TAREFAS WHERE ID_TAREFA = 104", "Diagnostico"},
    };
    // Queries are plain ASCII and read as Latin-1; the expected values are read as UTF-8 so an
    // accented expectation would still compare correctly.
    for (const Caso &c : casos)
        EXPECT_EQ(valorUnico(db(), QString::fromLatin1(c.consulta)).toString().trimmed(),
                  QString::fromUtf8(c.esperado)) << c.consulta;

    // Each task id the code refers to, -1 included, must exist exactly once.
    const int tarefas[] = {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 100, 101, 102, 103,
                           104, 105, 106, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121};
    for (int id : tarefas)
        EXPECT_EQ(valorUnico(db(), QStringLiteral("SELECT COUNT(*) FROM TAREFAS WHERE ID_TAREFA = %1").arg(id)).toInt(), 1)
            << "task " << id;

    // the template's first user has no usable password
    const QString senha = valorUnico(db(), QStringLiteral("SELECT SENHA FROM FUNCIONARIOS WHERE LOGIN = 'ADMIN'")).toString();
    EXPECT_TRUE(EhHashSenha(senha));
    for (const char *tentativa : {"", "ADMIN", "admin", "SYSDBA", "masterkey"})
        EXPECT_FALSE(VerificarSenha(QString::fromLatin1(tentativa), senha)) << tentativa;

    // tests give it one when they need to log in
    ASSERT_TRUE(bt.definirSenhaAdmin(QStringLiteral("só-para-teste")));
    EXPECT_TRUE(VerificarSenha(QStringLiteral("só-para-teste"),
        valorUnico(db(), QStringLiteral("SELECT SENHA FROM FUNCIONARIOS WHERE LOGIN = 'ADMIN'")).toString()));
}

// GEN_ID with step 1 advances and returns the new value; one insert calls it through a subselect
// and one inline. Expecting 1001 then 1002 means GEN_CATEGORIA starts at 1000 and no fixed
// category code begins with X.
TEST_F(Banco, NewKeysComeFromTheGeneratorsAboveTheFixedIds)
{
    ASSERT_TRUE(executar(db(), QStringLiteral(
        "INSERT INTO CATEGORIAS (ID_CATEGORIA, CODIGO, DESCRICAO) "
        "VALUES ((SELECT GEN_ID(GEN_CATEGORIA,1) FROM RDB$DATABASE), 'X1', 'PRIMEIRA')")));
    ASSERT_TRUE(executar(db(), QStringLiteral(
        "INSERT INTO CATEGORIAS (ID_CATEGORIA, CODIGO, DESCRICAO) VALUES (GEN_ID(GEN_CATEGORIA,1), 'X2', 'SEGUNDA')")));
    EXPECT_EQ(listar(db(), QStringLiteral("SELECT ID_CATEGORIA FROM CATEGORIAS WHERE CODIGO STARTING WITH 'X' ORDER BY 1")),
              QStringList({QStringLiteral("1001"), QStringLiteral("1002")}));
}

// Without a MATCHING clause, UPDATE OR INSERT matches on the primary key (FG_ID_FAZENDA, DATA).
// Trace: farm 1 today gets 100 and then 120 on the same row, farm 1 ten days back gets 90, farm 2
// today gets 7, leaving 3 rows with farm 1 reading 90, 120 by date.
TEST_F(Banco, HeadCountUpsertKeepsOneRowPerFarmAndDay)
{
    // Named placeholders, bound by name in gravar below; the lower-case unquoted identifiers fold
    // to the upper-case catalogue names.
    const QString sql = QStringLiteral("update or insert into hist_qtd (fg_id_fazenda, data, quantidade) "
                                       "values (:P00, :P01, :P02)");
    const QDate hoje = QDate::currentDate();
    // Each call prepares its own query, so a failed write is reported and the following writes
    // still run.
    auto gravar = [&](int fazenda, QDate dia, int qtd) {
        QSqlQuery q(db());
        q.prepare(sql);
        q.bindValue(QStringLiteral(":P00"), fazenda);
        q.bindValue(QStringLiteral(":P01"), dia);
        q.bindValue(QStringLiteral(":P02"), qtd);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    };
    gravar(1, hoje, 100);
    gravar(1, hoje, 120);
    gravar(1, hoje.addDays(-10), 90);
    gravar(2, hoje, 7);
    EXPECT_EQ(listar(db(), QStringLiteral("SELECT QUANTIDADE FROM HIST_QTD WHERE FG_ID_FAZENDA = 1 ORDER BY DATA")),
              QStringList({QStringLiteral("90"), QStringLiteral("120")}));
    EXPECT_EQ(valorUnico(db(), QStringLiteral("SELECT COUNT(*) FROM HIST_QTD")).toInt(), 3);
}

// For each code column, writes the digit 2 four ways (quoted literal, integer literal, bound int,
// bound string) and 3 once, then requires that comparing with '2', with 2, or with a bound 2 finds
// the same four rows, and IN (2, 3) finds all five.
TEST_F(Banco, CodeColumnsMatchDigitsWrittenAndComparedEitherWay)
{
    struct Coluna { const char *tabela; const char *chave; const char *coluna; };
    const Coluna colunas[] = {
        {"COBERTURAS", "ID_COBERTURA", "CONTROLE"}, {"COBERTURAS", "ID_COBERTURA", "TIPO"},
        {"MOVIMENTACOES", "ID_MOVIMENTO", "TIPO"}, {"MOVIMENTACOES", "ID_MOVIMENTO", "TIPO_VENDA"},
        {"DADOS_SANITARIOS", "ID_DADO_SANITARIO", "TIPO"}, {"ANIMAIS", "ID_ANIMAL", "STATUS"},
    };
    for (const Coluna &c : colunas) {
        SCOPED_TRACE(std::string(c.tabela) + "." + c.coluna);
        // Emptying the table first means only the five rows written below are counted.
        ASSERT_TRUE(executar(db(), QStringLiteral("DELETE FROM %1").arg(c.tabela)));
        // one row written with a quoted digit, one with an integer, one bound as each
        ASSERT_TRUE(executar(db(), QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, '2')").arg(c.tabela, c.chave, c.coluna)));
        ASSERT_TRUE(executar(db(), QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (2, 2)").arg(c.tabela, c.chave, c.coluna)));
        ASSERT_TRUE(executar(db(), QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (3, ?)").arg(c.tabela, c.chave, c.coluna), {2}));
        ASSERT_TRUE(executar(db(), QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (4, ?)").arg(c.tabela, c.chave, c.coluna),
                             {QStringLiteral("2")}));
        ASSERT_TRUE(executar(db(), QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (5, 3)").arg(c.tabela, c.chave, c.coluna)));
        // After arg fills %1 with the table, the %2 left is the lowest placeholder, so the next
        // arg fills the condition, giving for example "SELECT COUNT(*) FROM ANIMAIS WHERE STATUS =
        // '2'".
        const QString conta = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(c.tabela);
        EXPECT_EQ(valorUnico(db(), conta.arg(QStringLiteral("%1 = '2'").arg(c.coluna))).toInt(), 4);
        EXPECT_EQ(valorUnico(db(), conta.arg(QStringLiteral("%1 = 2").arg(c.coluna))).toInt(), 4);
        EXPECT_EQ(valorUnico(db(), conta.arg(QStringLiteral("%1 IN (2, 3)").arg(c.coluna))).toInt(), 5);
        // listar is used here to bind the integer 2; its first entry is the count as text.
        EXPECT_EQ(listar(db(), conta.arg(QStringLiteral("%1 = ?").arg(c.coluna)), {2}).value(0), QStringLiteral("4"));
    }
}

TEST_F(Banco, DefaultsOfNewRows)
{
    // Only the key and code are given, so every other column takes its declared default.
    ASSERT_TRUE(executar(db(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL) VALUES (1, 'A1')")));
    // Eight one-character defaults concatenated give an eight-character string: SEXO M, ORIGEM N,
    // APTIDAO C, STATUS 0, then N for APARTE, LISTAR, CASTRADO and TEM_MOVIMENTO; any padding
    // would lengthen it and fail.
    EXPECT_EQ(valorUnico(db(), QStringLiteral(
        "SELECT SEXO || ORIGEM || APTIDAO || STATUS || APARTE || LISTAR || CASTRADO || TEM_MOVIMENTO FROM ANIMAIS")).toString(),
        QStringLiteral("MNC0NNNN"));
    ASSERT_TRUE(executar(db(), QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA) VALUES (1)")));
    // TIPO 0, PRENHA 0, PARIU N, CONTROLE 0 in that order.
    EXPECT_EQ(valorUnico(db(), QStringLiteral("SELECT TIPO || PRENHA || PARIU || CONTROLE FROM COBERTURAS")).toString(),
              QStringLiteral("00N0"));
    ASSERT_TRUE(executar(db(), QStringLiteral("INSERT INTO COMPOSICOES_REGIMES (ID_COMPOSICAO_REGIMES) VALUES (1)")));
    // A regime composition defaults to 100 when VALOR is not given.
    EXPECT_DOUBLE_EQ(valorUnico(db(), QStringLiteral("SELECT VALOR FROM COMPOSICOES_REGIMES")).toDouble(), 100.0);
    ASSERT_TRUE(executar(db(), QStringLiteral("INSERT INTO FUNCIONARIOS (ID_FUNCIONARIO, NOME) VALUES (2, 'JOSE')")));
    // flags and codes reach the program as one character, without padding
    EXPECT_EQ(valorUnico(db(), QStringLiteral("SELECT INSEMINADOR FROM FUNCIONARIOS WHERE ID_FUNCIONARIO = 2")).toString(),
              QStringLiteral("N"));
    EXPECT_EQ(valorUnico(db(), QStringLiteral("SELECT SEXO FROM ANIMAIS")).toString(), QStringLiteral("M"));
    EXPECT_EQ(valorUnico(db(), QStringLiteral("SELECT CONTROLE FROM COBERTURAS")).toString(), QStringLiteral("0"));
    ASSERT_TRUE(executar(db(), QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO) VALUES (1)")));
    EXPECT_EQ(valorUnico(db(), QStringLiteral("SELECT TOTAL_PESO FROM SESSOES_TRABALHO")).toDouble(), 0.0);
    ASSERT_TRUE(executar(db(), QStringLiteral("INSERT INTO PARTOS (ID_PARTO) VALUES (1)")));
    // The default situation of a birth is 1, the SITUACOES_PARTOS row that
    // FixedRowsThatTheProgramReliesOn requires to exist.
    EXPECT_EQ(valorUnico(db(), QStringLiteral("SELECT FG_ID_SITUACAO FROM PARTOS")).toInt(), 1);
}

TEST_F(Banco, AccentedTextRoundTrips)
{
    const QString textos[] = {QStringLiteral("Ação"), QStringLiteral("Niño"), QStringLiteral("ç"),
                              QStringLiteral("CORAÇÃO DE MÃE ÑANDÚ")};
    int id = 1;
    for (const QString &t : textos) {
        // Each text is inserted with a bound value and then found by a bound equality; getting
        // back exactly that one text checks both storage and comparison of accented characters
        // over the connection.
        ASSERT_TRUE(executar(db(), QStringLiteral("INSERT INTO LOCAIS (ID_LOCAL, DESCRICAO) VALUES (?, ?)"), {id++, t}));
        EXPECT_EQ(listar(db(), QStringLiteral("SELECT DESCRICAO FROM LOCAIS WHERE DESCRICAO = ?"), {t}), QStringList{t});
    }
    // a 30-character name with accents fits its 30 characters
    const QString nome = QStringLiteral("ÇÃÕÁÉÍÓÚÑçãõáéíóúñÂÊÔâêôÀàÜüçã");
    // Guards the literal itself: if it stopped being 30 characters long the width check would mean
    // nothing.
    ASSERT_EQ(nome.size(), 30);
    ASSERT_TRUE(executar(db(), QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, NOME) VALUES (1, ?)"), {nome}));
    EXPECT_EQ(valorUnico(db(), QStringLiteral("SELECT NOME FROM ANIMAIS WHERE ID_ANIMAL = 1")).toString(), nome);
    // A template row holding an accent must read back unchanged.
    EXPECT_EQ(valorUnico(db(), QStringLiteral("SELECT DESCRICAO FROM TAREFAS WHERE ID_TAREFA = 10")).toString(),
              QStringLiteral("Manejo/Brinco Mãe"));
}

TEST_F(Banco, WeightsSurviveUnitConversionBothWays)
{
    // The values include 0.01, the smallest step the tolerance below distinguishes.
    const double pesos[] = {450.0, 37.5, 1234.56, 0.01};
    int id = 1;
    for (double p : pesos)
        ASSERT_TRUE(executar(db(), QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, PESO) VALUES (?, ?)"), {id++, p}));
    // Five round trips, each multiplying and then dividing by the same factor; every value must
    // end within 0.005 of where it started, so rounding in the column may not drift by half a
    // hundredth.
    for (int vez = 0; vez < 5; ++vez) {
        ASSERT_TRUE(executar(db(), QStringLiteral("UPDATE PESAGENS SET PESO = PESO * 2.20462262")));
        ASSERT_TRUE(executar(db(), QStringLiteral("UPDATE PESAGENS SET PESO = PESO / 2.20462262")));
    }
    // Ordered by id so the rows line up with the order of pesos.
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT PESO FROM PESAGENS ORDER BY ID_PESAGENS")));
    for (double p : pesos) {
        ASSERT_TRUE(q.next());
        EXPECT_NEAR(q.value(0).toDouble(), p, 0.005) << p;
    }
}

// Points the connection at a database that cannot be opened and checks the message: Portuguese
// lead text, the file name, the expected reason at the end, no English words after the file name,
// and no trace of the password in the message or the handle.
TEST_F(Banco, ConnectionFailureIsClearAndHidesThePassword)
{
    const QString segredo = QStringLiteral("Segr3do-Nao-Mostrar");
    // What the engine says of a refused connection is English and goes to
    // the log: the user reads the database and the reason in Portuguese.
    const QRegularExpression ingles(QStringLiteral("\\b(error|database|password|user|file|network|valid|unavailable)\\b"),
                                    QRegularExpression::CaseInsensitiveOption);
    struct Caso
    {
        const char *nome;
        // A null array means no file is written; isNull is used because an empty but non-null
        // array would still create one.
        QByteArray conteudo;   // of the database file; null: no file
        QString motivo;
    };
    std::vector<Caso> casos;
    // Server mode can only test a wrong password on the real database; the embedded run tests a
    // missing file and a file filled with 'x' bytes, each with its expected reason.
    if (BancoTeste::modoServidor())
        casos.push_back({"wrong password", QByteArray(), MotivoFalhaConexao(QStringLiteral("335544472"))});
    else
        casos = {{"no file", QByteArray(), QStringLiteral("o arquivo não existe")},
                 {"not a database", QByteArray(8192, 'x'), MotivoFalhaConexao(QStringLiteral("335544323"))}};
    for (const Caso &c : casos) {
        // A fresh directory per case holds its own configuracoes.ini, and its path is what
        // ConectarBanco receives.
        QTemporaryDir outra;
        QFile ini(outra.filePath(QStringLiteral("configuracoes.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        if (BancoTeste::modoServidor()) {
            // the right database on the right server, with a wrong password
            ini.write(QStringLiteral("[bdbanco]\ndatabasename=%1\nserver=%2\nusername=%3\npassword=%4\n")
                          .arg(QDir(bt.pasta()).absolutePath(), qEnvironmentVariable("BOVANTA_TEST_FB_SERVER"),
                               qEnvironmentVariable("BOVANTA_TEST_FB_USER"), segredo).toUtf8());
        } else {
            // The database name points to a folder "nada" inside the temporary directory; the
            // garbage file, when there is one, goes under nada/bd, where the test expects
            // ConectarBanco to look for BOVANTA.FDB.
            ini.write(QStringLiteral("[bdbanco]\ndatabasename=%1/nada\nusername=SYSDBA\npassword=%2\n")
                          .arg(outra.path(), segredo).toUtf8());
            if (!c.conteudo.isNull()) {
                ASSERT_TRUE(QDir(outra.path()).mkpath(QStringLiteral("nada/bd")));
                QFile f(outra.filePath(QStringLiteral("nada/bd/BOVANTA.FDB")));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(c.conteudo);
            }
        }
        // Closing flushes the file before ConectarBanco reads it.
        ini.close();
        const QString nome = QStringLiteral("falha-conexao");
        {
            QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
            QString erro;
            EXPECT_FALSE(ConectarBanco(banco, outra.path() + QLatin1Char('/'), &erro)) << c.nome;
            EXPECT_FALSE(banco.isOpen()) << c.nome;
            EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível conectar ao banco de dados")))
                << erro.toStdString();
            EXPECT_TRUE(erro.contains(QStringLiteral("BOVANTA.FDB"))) << erro.toStdString();
            if (!c.motivo.isEmpty()) {
                EXPECT_TRUE(erro.endsWith(c.motivo)) << erro.toStdString();
            }
            // section with -1 takes the text after the last BOVANTA.FDB, so English words in the
            // path itself do not count, only in the reason that follows.
            EXPECT_FALSE(erro.section(QStringLiteral("BOVANTA.FDB"), -1).contains(ingles)) << erro.toStdString();
            EXPECT_FALSE(erro.contains(segredo)) << erro.toStdString();
            // After a failed attempt the handle must no longer hold the password from the ini.
            EXPECT_TRUE(banco.password().isEmpty());
        }
        QSqlDatabase::removeDatabase(nome);
    }
}

// Creates a farm database from the template into a bd folder that does not yet exist, checks that
// no .novo file is left behind and that ADMIN's password is stored as a case-sensitive hash, then
// checks that an existing database is not replaced and that a missing template leaves no file.
TEST(NovaBase, MakesAFarmDatabaseWithTheAdminPasswordGiven)
{
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("bd/BOVANTA.FDB"));
    QString erro;
    ASSERT_TRUE(CriarBancoFazenda(BancoTeste::modelo(), destino, QStringLiteral("Prímeir@"), QStringLiteral("br"), &erro))
        << erro.toStdString();
    EXPECT_FALSE(QFile::exists(destino + QStringLiteral(".novo")));

    const QString nome = QStringLiteral("novabase-teste");
    {
        // Its own named connection, closed and removed before the file is read again below.
        QSqlDatabase banco = ConexaoArquivoBanco(nome, destino);
        ASSERT_TRUE(banco.open()) << banco.lastError().text().toStdString();
        const QString senha = valorUnico(banco, QStringLiteral("SELECT SENHA FROM FUNCIONARIOS WHERE LOGIN = 'ADMIN'")).toString();
        EXPECT_TRUE(EhHashSenha(senha));
        EXPECT_FALSE(senha.contains(QStringLiteral("Prímeir")));
        EXPECT_TRUE(VerificarSenha(QStringLiteral("Prímeir@"), senha));
        // Only the case of the first letter differs, so a success here would mean the check
        // ignores case.
        EXPECT_FALSE(VerificarSenha(QStringLiteral("prímeir@"), senha));
        banco.close();
    }
    QSqlDatabase::removeDatabase(nome);

    // an existing farm database is never overwritten
    const QByteArray antes = [&] { QFile f(destino); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_FALSE(CriarBancoFazenda(BancoTeste::modelo(), destino, QStringLiteral("outra"), QStringLiteral("br"), &erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("já existe"))) << erro.toStdString();
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);

    // a missing template leaves nothing behind
    const QString outro = dir.filePath(QStringLiteral("bd2/BOVANTA.FDB"));
    // The template path names a file that does not exist; the call must fail and leave no
    // BOVANTA.FDB at the target.
    EXPECT_FALSE(CriarBancoFazenda(dir.filePath(QStringLiteral("nada.DAT")), outro, QStringLiteral("x"), QStringLiteral("br"), &erro));
    EXPECT_FALSE(QFile::exists(outro));
}
