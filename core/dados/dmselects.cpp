/*
 * Builds the module of reusable SQL statements on one named connection. The constructor makes each
 * statement once through criar, which hands it the module and its name and keeps it in m_todas.
 * Callers then bind the :P00-style parameters and run it. Most inserts take their primary key from
 * a generator in the SQL itself, so callers never pass the key. The checks at the end run the
 * shared routines of rotinasbd on the database that qrGERAL uses.
 */
#include "core/dados/dmselects.h"
#include "core/dados/rotinasbd.h"

namespace bovanta {

// Starts null; the destructor clears it only when the module being destroyed is the one it points
// at.
TdmSELECTS *dmSELECTS = nullptr;

// A function-local static, built on the first call and shared by every later caller. :P00 to :P17
// fill the 18 columns from FG_ID_ANIMAL to FG_ID_FAZENDA in order, so each previous and current
// pair records both ends of one movement.
const QStringList &TdmSELECTS::SqlInsereMovimento()
{
    static const QStringList sql = LinhasSQL({
        "INSERT INTO MOVIMENTACOES(ID_MOVIMENTO,/*PK*/",
        "  FG_ID_ANIMAL, DATA, HORA, TIPO,",
        "  FG_ID_LOCAL_ANTERIOR, FG_ID_LOCAL_ATUAL, FG_ID_LOTE_ANTERIOR, FG_ID_LOTE_ATUAL,",
        "  FG_ID_REGIME_ANTERIOR, FG_ID_REGIME_ATUAL, FG_ID_CATEGORIA_ANTERIOR, FG_ID_CATEGORIA_ATUAL,",
        "  FG_ID_ORIGEM_DESTINO_ANTERIOR, FG_ID_ORIGEM_DESTINO_ATUAL, FG_ID_REBANHO_ANTERIOR, FG_ID_REBANHO_ATUAL,",
        "  NUMERO_DE_GUIA, FG_ID_FAZENDA)",
        "VALUES ((SELECT GEN_ID(GEN_MOVIMENTACAO, 1) FROM RDB$DATABASE), :P00, :P01, :P02, :P03,",
        "  :P04, :P05, :P06, :P07, :P08, :P09, :P10, :P11, :P12, :P13, :P14, :P15, :P16, :P17)",
    });
    return sql;
}

// FG_ID_SESSAO is always NULL, so a weighing inserted through this statement belongs to no work
// session. The other columns are filled as :P00 animal, :P01 date, :P02 time, :P03 weight, :P04
// lot and :P05 category.
const QStringList &TdmSELECTS::SqlInserePesagem()
{
    static const QStringList sql = LinhasSQL({
        "INSERT INTO PESAGENS(ID_PESAGENS,/*PK*/",
        "  FG_ID_ANIMAL, FG_ID_SESSAO, DATA, HORA, PESO, FG_ID_LOTE, FG_ID_CATEGORIA)",
        "VALUES ((SELECT GEN_ID(GEN_PESAGEM, 1) FROM RDB$DATABASE), :P00, NULL, :P01, :P02, :P03, :P04, :P05)",
    });
    return sql;
}

// Every statement is made through this function, so m_todas holds all of them in the order they
// were created.
Consulta *TdmSELECTS::criar(const char *nome, const QStringList &sql)
{
    Consulta *c = NovaConsultaDoModulo(m_conexao, this, nome, sql);
    m_todas << c;
    return c;
}

TdmSELECTS::TdmSELECTS(const QString &conexao, QObject *pai)
    : QObject(pai), m_conexao(conexao)
{
    // These six general statements start with no SQL text, so they must be given one before they
    // are run.
    qrGERAL = criar("qrGERAL", {});
    qrGERAL2 = criar("qrGERAL2", {});
    qrGERAL3 = criar("qrGERAL3", {});
    curGeral = criar("curGeral", {});
    sqlGERAL = criar("sqlGERAL", {});
    sqlGERAL2 = criar("sqlGERAL2", {});

    // Returns the animal's movements of type :P01 on the latest date of that type. If the animal
    // has one such movement on day 1 and two on day 5, both day-5 rows come back.
    qrMOV = criar("qrMOV", LinhasSQL({
        "SELECT * FROM MOVIMENTACOES",
        "WHERE FG_ID_ANIMAL = :P00 AND TIPO = :P01",
        "AND DATA = (SELECT MAX(M2.DATA) FROM MOVIMENTACOES M2 WHERE M2.FG_ID_ANIMAL = :P00 AND M2.TIPO = :P01)",
    }));
    sqlATUALIZA_CATEGORIA = criar("sqlATUALIZA_CATEGORIA", LinhasSQL({
        "UPDATE ANIMAIS SET FG_ID_CATEGORIA = :P00",
        "WHERE ID_ANIMAL = :P01",
    }));
    // Reuses the shared static text, so the insert run here is the same one that
    // SqlInsereMovimento hands to other callers.
    sql_INSERE_MOVIMENTO = criar("sql_INSERE_MOVIMENTO", SqlInsereMovimento());
    sqlInserePesagem = criar("sqlInserePesagem", SqlInserePesagem());
    // Here the key comes from GEN_ID placed directly in VALUES. :P00 to :P17 fill the 18 columns
    // from COD_ANIMAL through LISTAR in order.
    sqlINSERE_ANIMAL = criar("sqlINSERE_ANIMAL", LinhasSQL({
        "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, DATA_ENTRADA, TAG, CODSISBOV, APARTE, DATA_NASCIMENTO,",
        "  FG_ID_CATEGORIA, SEXO, LATITUDE, LONGITUDE, ORIGEM, APTIDAO, CASTRADO, FG_ID_FAZENDA, NOME,",
        "  DATA_ATUALIZACAO, FG_ID_ORIGEM_DESTINO, LISTAR)",
        "VALUES (GEN_ID(GEN_ANIMAL, 1), :P00, :P01, :P02, :P03, :P04, :P05, :P06, :P07, :P08, :P09,",
        "  :P10, :P11, :P12, :P13, :P14, :P15, :P16, :P17)",
    }));
    sqlINS_COB = criar("sqlINS_COB", LinhasSQL({
        "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, DATA, TIPO, NROCOBERTURA, FG_ID_TOURO,",
        "  CONTROLE, FG_ID_FUNCIONARIO, HORA, FG_ID_SESSAO)",
        "VALUES ((SELECT GEN_ID(GEN_COBERTURA, 1) FROM RDB$DATABASE), :P00, :P01, :P02, :P03, :P04,",
        "  :P05, :P06, :P07, :P08)",
    }));
    // Changes CONTROLE on every covering of the animal dated :P02. This includes coverings whose
    // CONTROLE was already set.
    sqlUPD_COB = criar("sqlUPD_COB", LinhasSQL({
        "UPDATE COBERTURAS SET CONTROLE = :P00",
        "WHERE FG_ID_ANIMAL = :P01 AND DATA = :P02",
    }));
    // Touches only the covering with number :P02 whose CONTROLE is still '0'. Running it again
    // therefore leaves a covering that was already changed as it is.
    sqlATUCOB_2 = criar("sqlATUCOB_2", LinhasSQL({
        "UPDATE COBERTURAS SET CONTROLE = :P00",
        "WHERE FG_ID_ANIMAL = :P01 AND NROCOBERTURA = :P02 AND CONTROLE = '0'",
    }));
    // COUNT(*) OVER () repeats the total number of matching rows on each row. With three matching
    // coverings, every row carries QTD 3, so the first row gives the count without a second query.
    qrNROCOB = criar("qrNROCOB", LinhasSQL({
        "SELECT DATA, NROCOBERTURA, COUNT(*) OVER () AS QTD",
        "FROM COBERTURAS",
        "WHERE FG_ID_ANIMAL = :P00 AND CONTROLE = :P01",
        "ORDER BY DATA, NROCOBERTURA",
    }));
    qrPRENHA = criar("qrPRENHA", LinhasSQL({
        "SELECT COUNT(*) AS QTD FROM COBERTURAS",
        "WHERE FG_ID_ANIMAL = :P00 AND CONTROLE = '2'",
    }));
    // The ID_COBERTURA DESC tiebreak makes FIRST 1 pick the higher ID when two coverings share the
    // latest date.
    qrULTIMA_COBERTURA = criar("qrULTIMA_COBERTURA", LinhasSQL({
        "SELECT FIRST 1 * FROM COBERTURAS",
        "WHERE FG_ID_ANIMAL = :P00",
        "ORDER BY DATA DESC, ID_COBERTURA DESC",
    }));
    qrCOB1 = criar("qrCOB1", LinhasSQL({
        "SELECT * FROM COBERTURAS",
        "WHERE FG_ID_ANIMAL = :P00 AND DATA = :P01 AND FG_ID_TOURO = :P02",
    }));
    // The LEFT JOIN adds the CONTROLE of the covering made on the diagnosis's covering date, or
    // null if there is none. If several coverings share that date, the join yields several rows
    // and FIRST 1 keeps only one.
    qrULTIMO_DIAG = criar("qrULTIMO_DIAG", LinhasSQL({
        "SELECT FIRST 1 D.*, C.CONTROLE",
        "FROM DIAGNOSTICOS D",
        "LEFT JOIN COBERTURAS C ON C.FG_ID_ANIMAL = D.FG_ID_ANIMAL AND C.DATA = D.DATA_COBERTURA",
        "WHERE D.FG_ID_ANIMAL = :P00",
        "ORDER BY D.DATA DESC, D.ID_DIAGNOSTICO DESC",
    }));
    qrULT_DIA1 = criar("qrULT_DIA1", LinhasSQL({
        "SELECT FIRST 1 * FROM DIAGNOSTICOS",
        "WHERE FG_ID_ANIMAL = :P00 AND PRENHA = :P01",
        "ORDER BY DATA DESC, ID_DIAGNOSTICO DESC",
    }));
    // The same query as qrULT_DIA1, with PRENHA fixed to 'S' instead of taken from a parameter.
    qrULTIMA_PRENHEZ = criar("qrULTIMA_PRENHEZ", LinhasSQL({
        "SELECT FIRST 1 * FROM DIAGNOSTICOS",
        "WHERE FG_ID_ANIMAL = :P00 AND PRENHA = 'S'",
        "ORDER BY DATA DESC, ID_DIAGNOSTICO DESC",
    }));
    qrBUSCA_DIAG = criar("qrBUSCA_DIAG", LinhasSQL({
        "SELECT * FROM DIAGNOSTICOS",
        "WHERE FG_ID_ANIMAL = :P00 AND DATA_COBERTURA = :P01",
    }));
    sqlUPD_DIAG = criar("sqlUPD_DIAG", LinhasSQL({
        "UPDATE DIAGNOSTICOS SET PRENHA = :P00",
        "WHERE ID_DIAGNOSTICO = :P01",
    }));
    // MAX returns one row even when nothing matches; DATA is then null. Tipo de parto 8 is left
    // out here and in qrNRO_PARTO, so the count and the last date cover the same births.
    qrDATA_ULTIMO_PARTO = criar("qrDATA_ULTIMO_PARTO", LinhasSQL({
        "SELECT MAX(DATA) AS DATA FROM PARTOS",
        "WHERE FG_ID_ANIMAL = :P00 AND FG_ID_TIPO_PARTO <> 8",
    }));
    qrNRO_PARTO = criar("qrNRO_PARTO", LinhasSQL({
        "SELECT COUNT(*) AS QTD FROM PARTOS",
        "WHERE FG_ID_ANIMAL = :P00 AND FG_ID_TIPO_PARTO <> 8",
    }));
    qrBUSCA_PARTO = criar("qrBUSCA_PARTO", LinhasSQL({
        "SELECT * FROM PARTOS",
        "WHERE FG_ID_ANIMAL = :P00 AND DATA_COBERTURA = :P01",
    }));
    // An animal without breed reads breed 99; a missing average gestation is 260 days.
    qrATRIBUTOS_RACA = criar("qrATRIBUTOS_RACA", LinhasSQL({
        "SELECT R.IDADE_REPRODUCAO, R.PESO_REPRODUCAO, R.GESTACAO_MINIMA,",
        "  COALESCE(R.GESTACAO_MEDIA, 260) AS GESTACAO_MEDIA, R.GESTACAO_MAXIMA,",
        "  R.PESOM1, R.PESOM2, R.PESOM3, R.PESOM4, R.PESOM5, R.PESOF1, R.PESOF2, R.PESOF3, R.PESOF4, R.PESOF5",
        "FROM ANIMAIS A",
        "LEFT JOIN RACAS R ON R.ID_RACA = COALESCE(A.FG_ID_RACA, 99)",
        "WHERE A.ID_ANIMAL = :P00",
    }));
    // Unlike qrATRIBUTOS_RACA, it has no breed-99 fallback and no gestation default. An animal
    // without a breed gets a row of nulls through the LEFT JOIN, and an unknown animal gets no row
    // at all.
    qrIDADE = criar("qrIDADE", LinhasSQL({
        "SELECT R.IDADE_REPRODUCAO, R.PESO_REPRODUCAO, R.GESTACAO_MINIMA, R.GESTACAO_MEDIA, R.GESTACAO_MAXIMA",
        "FROM ANIMAIS A",
        "LEFT JOIN RACAS R ON R.ID_RACA = A.FG_ID_RACA",
        "WHERE A.ID_ANIMAL = :P00",
    }));
    sqlINS_COMPOSICAO_RACIAL = criar("sqlINS_COMPOSICAO_RACIAL", LinhasSQL({
        "INSERT INTO COMPOSICOES_RACIAIS (ID_COMPOSICAO, FG_ID_ANIMAL, FG_ID_RACA, VALOR)",
        "VALUES (GEN_ID(GEN_COMPOSICAO_RACIAL, 1), :P00, :P01, :P02)",
    }));
    qrBUSCA_COMPOSICAO_RACIAL = criar("qrBUSCA_COMPOSICAO_RACIAL", LinhasSQL({
        "SELECT * FROM COMPOSICOES_RACIAIS",
        "WHERE FG_ID_ANIMAL = :P00",
    }));
    qrDNS_COMP_RAC = criar("qrDNS_COMP_RAC", LinhasSQL({
        "SELECT C.*, R.CODIGO, R.DESCRICAO",
        "FROM COMPOSICOES_RACIAIS C",
        "LEFT JOIN RACAS R ON R.ID_RACA = C.FG_ID_RACA",
        "WHERE C.FG_ID_ANIMAL = :P00",
    }));
    // SUM returns a null TOTAL when the regime has no composition rows.
    qrCHECA_COMPOSICAO_REGIME = criar("qrCHECA_COMPOSICAO_REGIME", LinhasSQL({
        "SELECT SUM(VALOR) AS TOTAL FROM COMPOSICOES_REGIMES",
        "WHERE FG_ID_REGIME = :P00",
    }));
    sqlINS_DADOS_MEDIDAS = criar("sqlINS_DADOS_MEDIDAS", LinhasSQL({
        "INSERT INTO DADOS_MEDIDAS (ID_DADOS_MEDIDAS, FG_ID_ANIMAL, FG_ID_EVENTO, DATA, HORA, RESPOSTA, LOGIN)",
        "VALUES (GEN_ID(GEN_DADO_MEDIDA, 1), :P00, :P01, :P02, :P03, :P04, :P05)",
    }));
    qrBUSCA_ANIMAL = criar("qrBUSCA_ANIMAL", LinhasSQL({
        "SELECT * FROM ANIMAIS",
        "WHERE COD_ANIMAL = :P00",
    }));
    // :P00 is matched against both NOME and NRO_MANEJO, so one value can return several animals.
    qrBUSCA_ANI_MAN = criar("qrBUSCA_ANI_MAN", LinhasSQL({
        "SELECT * FROM ANIMAIS",
        "WHERE NOME = :P00 OR NRO_MANEJO = :P00",
    }));
    // The filter is on NOME only. The LEFT JOINs keep animals that have no lot, location or
    // regime, with nulls in those code columns.
    qrBUSCA_POR_NRO_MANEJO = criar("qrBUSCA_POR_NRO_MANEJO", LinhasSQL({
        "SELECT A.*, LT.CODIGO AS LOTE, LC.CODIGO AS LOCAL, RG.CODIGO AS REGIME",
        "FROM ANIMAIS A",
        "LEFT JOIN LOTES LT ON LT.ID_LOTE = A.FG_ID_LOTE",
        "LEFT JOIN LOCAIS LC ON LC.ID_LOCAL = A.FG_ID_LOCAL",
        "LEFT JOIN REGIMES_ALIMENTARES RG ON RG.ID_REGIME = A.FG_ID_REGIME_ALIMENTAR",
        "WHERE A.NOME = :P00",
    }));
    qrBUSCA_ANI_CATEGORIA = criar("qrBUSCA_ANI_CATEGORIA", LinhasSQL({
        "SELECT FG_ID_CATEGORIA FROM ANIMAIS",
        "WHERE ID_ANIMAL = :P00",
    }));
    // :P00 is a pattern made with PadraoContendo.
    qrBUSCA_ANI_COD_ID = criar("qrBUSCA_ANI_COD_ID", LinhasSQL({
        "SELECT ID_ANIMAL, COD_ANIMAL FROM ANIMAIS",
        "WHERE COD_ANIMAL LIKE :P00 ESCAPE '\\'",
        "ORDER BY COD_ANIMAL",
    }));
    sqlLIBERA_COD_ANIMAL = criar("sqlLIBERA_COD_ANIMAL", LinhasSQL({
        "UPDATE ANIMAIS SET COD_ANIMAL = :P00, TAG = :P01",
        "WHERE ID_ANIMAL = :P02",
    }));
    qrBUSCA_CHIP = criar("qrBUSCA_CHIP", LinhasSQL({
        "SELECT * FROM TABELA_PEAO",
        "WHERE TAG = :P00",
    }));
    qrBUSCA_TAREFA = criar("qrBUSCA_TAREFA", LinhasSQL({
        "SELECT TAG FROM TABELA_PEAO",
        "WHERE FG_ID_TAREFA = :P00 AND FG_ID_OPCAO = :P01",
    }));
    // Reads the whole INVENTARIO table with no filter or ordering.
    qrINV = criar("qrINV", LinhasSQL({"SELECT * FROM INVENTARIO"}));
    qrDNS_LOTE = criar("qrDNS_LOTE", LinhasSQL({
        "SELECT CODIGO, DESCRICAO FROM LOTES",
        "WHERE ID_LOTE = :P00",
    }));
}

TdmSELECTS::~TdmSELECTS()
{
    // The check means that destroying some other module leaves the global pointer to the live one
    // untouched.
    if (dmSELECTS == this)
        dmSELECTS = nullptr;
}

// The checks themselves live with the shared routines; these run them on the
// module's connection.
bool TdmSELECTS::RegistroEmUso(const QString &tabela, const QString &coluna, const QVariant &id)
{
    return bovanta::RegistroEmUso(qrGERAL->banco(), tabela, coluna, id);
}

bool TdmSELECTS::TarefaOpcaoEmUso(const QVariant &tarefa, const QVariant &opcao)
{
    // Both ids go through QVariant::toInt, so a value that does not convert reaches the routine as
    // 0.
    return bovanta::TarefaOpcaoEmUso(qrGERAL->banco(), tarefa.toInt(),
                                     opcao.toInt());
}

QString TdmSELECTS::CamposChavePrimaria(const QString &tabela)
{
    // campo starts empty and is returned with whatever the routine writes into it; the routine's
    // own return value is discarded.
    QString campo;
    bovanta::CamposChavePrimaria(qrGERAL->banco(), tabela, campo);
    return campo;
}

bool TdmSELECTS::AnimalInativo(const QVariant &idAnimal)
{
    // As with the other checks, an id that does not convert to int is passed as 0.
    return bovanta::AnimalInativo(qrGERAL->banco(), idAnimal.toInt());
}

} // namespace bovanta
