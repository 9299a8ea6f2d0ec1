/* Tables and primary keys of the farm database (Firebird 3, dialect 3).
   The database is created with DEFAULT CHARACTER SET UTF8, so every text
   column below is UTF8 without repeating it.

   Type choices:
   - keys and references: INTEGER;
   - DATA/date columns: DATE; HORA/time columns: TIME;
   - flags: VARCHAR(1) DEFAULT 'N' ('S'/'N'); VARCHAR, not CHAR, because a
     UTF8 CHAR(1) reaches the client padded to its byte length ("N   ");
   - one-digit code columns (TIPO, CONTROLE, STATUS, ...): VARCHAR(1); Firebird
     converts them for comparisons with integers (CONTROLE = 2) as well as with
     texts (CONTROLE = '2'), and accepts both forms on writes;
   - money: NUMERIC(15,2);
   - weights: NUMERIC(15,4), exact decimals with room for repeated
     kilogram/pound conversions without drift at two shown decimals;
   - breed fractions and computed averages: DOUBLE PRECISION. */

/* ---------------------------------------------------------------- farm */

CREATE TABLE FAZENDAS (
    ID_FAZENDA              INTEGER NOT NULL,
    NOME                    VARCHAR(60),
    ENDERECO                VARCHAR(100),
    BAIRRO                  VARCHAR(60),
    CIDADE                  VARCHAR(60),
    UF                      VARCHAR(30),
    CEP                     VARCHAR(15),
    EMAIL                   VARCHAR(100),
    TELEFONE                VARCHAR(30),
    PROPRIETARIO            VARCHAR(60),
    RG                      VARCHAR(30),
    CPF                     VARCHAR(30),
    CNPJ                    VARCHAR(30),
    INSCRICAO_ESTADUAL      VARCHAR(30),
    NIRF                    VARCHAR(30),
    INCRA                   VARCHAR(30),
    SISBOV                  VARCHAR(30),
    FG_ID_RESPONSAVEL       INTEGER,
    DIAGNOSTICO_GESTACAO    INTEGER,
    PERIODO_DESMAMA1        INTEGER,
    PERIODO_DESMAMA2        INTEGER,
    DIAS_SECAGEM            INTEGER,
    DESCANSO_REPRODUTIVO    INTEGER,
    INTERVALO_PESAGENS      INTEGER,
    IDADE_PADRAO_1          INTEGER,
    IDADE_PADRAO_2          INTEGER,
    IDADE_PADRAO_3          INTEGER,
    IDADE_PADRAO_4          INTEGER,
    IDADE_PADRAO_5          INTEGER,
    VARIACAO_PESAGENS       INTEGER,
    FG_ID_RACA              INTEGER,
    VALOR_ARROBA            NUMERIC(15,2),
    RENDIMENTO_CARCACA      NUMERIC(15,4),
    PESO_ABATE              NUMERIC(15,4),
    PESO_FUNDO              NUMERIC(15,4),
    PESO_CABECEIRA          NUMERIC(15,4),
    CONTROLE_REPRODUCAO     VARCHAR(1),
    TIPO_PESO               VARCHAR(1) DEFAULT 'K',
    USAR_ULTIMO_CAD         VARCHAR(1) DEFAULT 'N',
    LABEL_BRINCO            VARCHAR(30),
    CONFIRMA_ATUALIZACOES   VARCHAR(1) DEFAULT 'N',
    CUSTO_FIXO              NUMERIC(15,2),
    CONSTRAINT PK_FAZENDAS PRIMARY KEY (ID_FAZENDA)
);

CREATE TABLE FUNCIONARIOS (
    ID_FUNCIONARIO          INTEGER NOT NULL,
    LOGIN                   VARCHAR(30),
    NOME                    VARCHAR(60) NOT NULL,
    ENDERECO                VARCHAR(100),
    BAIRRO                  VARCHAR(60),
    CIDADE                  VARCHAR(60),
    UF                      VARCHAR(30),
    CEP                     VARCHAR(15),
    TELEFONE                VARCHAR(30),
    CPF                     VARCHAR(30),
    RG                      VARCHAR(30),
    EMAIL                   VARCHAR(100),
    /* holds a salted slow hash ("$argon2id$...", under 128 characters) */
    SENHA                   VARCHAR(255),
    INSEMINADOR             VARCHAR(1) DEFAULT 'N',
    OBERVACOES              VARCHAR(2000),
    CONSTRAINT PK_FUNCIONARIOS PRIMARY KEY (ID_FUNCIONARIO)
);

CREATE TABLE ORIGEM_DESTINOS (
    ID_ORIGEM_DESTINO       INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    NOME                    VARCHAR(30),
    ENDERECO                VARCHAR(100),
    BAIRRO                  VARCHAR(60),
    CIDADE                  VARCHAR(60),
    UF                      VARCHAR(30),
    CEP                     VARCHAR(15),
    EMAIL                   VARCHAR(100),
    TELEFONE                VARCHAR(30),
    PROPRIETARIO            VARCHAR(60),
    NIRF                    VARCHAR(30),
    INCRA                   VARCHAR(30),
    CPF                     VARCHAR(30),
    CNPJ                    VARCHAR(30),
    INSCRICAO_ESTADUAL      VARCHAR(30),
    PR                      VARCHAR(30),
    OBSERVACOES             VARCHAR(2000),
    MOSTRAR_DADOS           VARCHAR(1) DEFAULT 'N',
    FRIG                    VARCHAR(1) DEFAULT 'N',
    CUSTO_ANUAL             NUMERIC(15,2),
    MEDIA_ANIMAIS           DOUBLE PRECISION,
    AUTO_CALC_MEDIA         VARCHAR(1) DEFAULT 'F',
    COD_CERT                VARCHAR(30),
    SINIGAN                 VARCHAR(30),
    CONSTRAINT PK_ORIGEM_DESTINOS PRIMARY KEY (ID_ORIGEM_DESTINO)
);

CREATE TABLE HIST_QTD (
    FG_ID_FAZENDA           INTEGER NOT NULL,
    DATA                    DATE NOT NULL,
    QUANTIDADE              INTEGER,
    CONSTRAINT PK_HIST_QTD PRIMARY KEY (FG_ID_FAZENDA, DATA)
);

/* ---------------------------------------------------- reference tables */

CREATE TABLE CATEGORIAS (
    ID_CATEGORIA            INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(30),
    SEXO                    VARCHAR(1),
    CONSTRAINT PK_CATEGORIAS PRIMARY KEY (ID_CATEGORIA)
);

CREATE TABLE LOCAIS (
    ID_LOCAL                INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(60),
    CONSTRAINT PK_LOCAIS PRIMARY KEY (ID_LOCAL)
);

CREATE TABLE LOTES (
    ID_LOTE                 INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(60),
    CONSTRAINT PK_LOTES PRIMARY KEY (ID_LOTE)
);

CREATE TABLE REBANHOS (
    ID_REBANHO              INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(60),
    CONSTRAINT PK_REBANHOS PRIMARY KEY (ID_REBANHO)
);

CREATE TABLE PELAGENS (
    ID_PELAGEM              INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(60),
    CONSTRAINT PK_PELAGENS PRIMARY KEY (ID_PELAGEM)
);

CREATE TABLE ERAS (
    ID_ERAS                 INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(60),
    CONSTRAINT PK_ERAS PRIMARY KEY (ID_ERAS)
);

CREATE TABLE GRAUS_DE_SANGUE (
    ID_GRSANGUE             INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(60),
    FG_ID_FAZENDA           INTEGER,
    CONSTRAINT PK_GRAUS_DE_SANGUE PRIMARY KEY (ID_GRSANGUE)
);

CREATE TABLE MOTIVOS_APARTACOES (
    ID_MOTIVO_APARTACAO     INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(60),
    CONSTRAINT PK_MOTIVOS_APARTACOES PRIMARY KEY (ID_MOTIVO_APARTACAO)
);

CREATE TABLE REGIMES_ALIMENTARES (
    ID_REGIME               INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(60),
    CUSTO                   NUMERIC(15,2),
    CONSTRAINT PK_REGIMES_ALIMENTARES PRIMARY KEY (ID_REGIME)
);

CREATE TABLE INSUMOS (
    ID_INSUMO               INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(60),
    CONSTRAINT PK_INSUMOS PRIMARY KEY (ID_INSUMO)
);

CREATE TABLE COMPOSICOES_REGIMES (
    ID_COMPOSICAO_REGIMES   INTEGER NOT NULL,
    FG_ID_REGIME            INTEGER,
    FG_ID_INSUMO            INTEGER,
    VALOR                   NUMERIC(15,2) DEFAULT 100,
    CONSTRAINT PK_COMPOSICOES_REGIMES PRIMARY KEY (ID_COMPOSICAO_REGIMES)
);

CREATE TABLE CAUSAS_MORTIS (
    ID_CAUSAS_MORTIS        INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(60),
    CONSTRAINT PK_CAUSAS_MORTIS PRIMARY KEY (ID_CAUSAS_MORTIS)
);

CREATE TABLE SITUACOES_PESAGENS (
    ID_SITUACAO_PESAGEM     INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(60),
    CONSTRAINT PK_SITUACOES_PESAGENS PRIMARY KEY (ID_SITUACAO_PESAGEM)
);

CREATE TABLE SITUACOES_PARTOS (
    ID_SITUACAO             INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(60),
    CONSTRAINT PK_SITUACOES_PARTOS PRIMARY KEY (ID_SITUACAO)
);

CREATE TABLE TIPOS_DE_PARTOS (
    ID_PARTO                INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(60),
    CONSTRAINT PK_TIPOS_DE_PARTOS PRIMARY KEY (ID_PARTO)
);

CREATE TABLE LABORATORIOS (
    ID_LABORATORIO          INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(60),
    CONSTRAINT PK_LABORATORIOS PRIMARY KEY (ID_LABORATORIO)
);

CREATE TABLE RACAS (
    ID_RACA                 INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(30),
    SISBOV                  VARCHAR(20),
    GESTACAO_MINIMA         INTEGER,
    GESTACAO_MEDIA          INTEGER,
    GESTACAO_MAXIMA         INTEGER,
    IDADE_REPRODUCAO        INTEGER,
    PESO_REPRODUCAO         NUMERIC(15,4),
    PESOM1                  NUMERIC(15,4),
    PESOM2                  NUMERIC(15,4),
    PESOM3                  NUMERIC(15,4),
    PESOM4                  NUMERIC(15,4),
    PESOM5                  NUMERIC(15,4),
    PESOF1                  NUMERIC(15,4),
    PESOF2                  NUMERIC(15,4),
    PESOF3                  NUMERIC(15,4),
    PESOF4                  NUMERIC(15,4),
    PESOF5                  NUMERIC(15,4),
    CONSTRAINT PK_RACAS PRIMARY KEY (ID_RACA)
);

CREATE TABLE MATRIZ_CRUZAMENTO_RACAS (
    ID_MATRIZ               INTEGER NOT NULL,
    FG_ID_RACA_PAI          INTEGER,
    FG_ID_RACA_MAE          INTEGER,
    FG_ID_RACA_CRIA         INTEGER,
    FG_ID_FAZENDA           INTEGER,
    CONSTRAINT PK_MATRIZ_CRUZAMENTO_RACAS PRIMARY KEY (ID_MATRIZ)
);

/* ------------------------------------------------------------- animals */

CREATE TABLE ANIMAIS (
    ID_ANIMAL               INTEGER NOT NULL,
    COD_ANIMAL              VARCHAR(15),
    NOME                    VARCHAR(30),
    TAG                     VARCHAR(20),
    TAG_ANTERIOR            VARCHAR(20),
    CODSISBOV               VARCHAR(20),
    SISBOV_ANTERIOR         VARCHAR(20),
    DATA_REIDENTIFICACAO    DATE,
    NRO_MANEJO              VARCHAR(30),
    SEXO                    VARCHAR(1) DEFAULT 'M',
    DATA_NASCIMENTO         DATE,
    DATA_COMPRA             DATE,
    VALOR_COMPRA            NUMERIC(15,2),
    DATA_ENTRADA            DATE,
    DATA_ATUALIZACAO        DATE,
    DATA_SAIDA              DATE,
    ORIGEM                  VARCHAR(1) DEFAULT 'N',
    APTIDAO                 VARCHAR(1) DEFAULT 'C',
    STATUS                  VARCHAR(1) DEFAULT '0',
    FG_ID_CATEGORIA         INTEGER,
    FG_ID_LOTE              INTEGER,
    FG_ID_LOCAL             INTEGER,
    FG_ID_REBANHO           INTEGER,
    FG_ID_REGIME_ALIMENTAR  INTEGER,
    FG_ID_CATEGORIA_INICIAL INTEGER,
    FG_ID_LOTE_INICIAL      INTEGER,
    FG_ID_RACA              INTEGER,
    FG_ID_GRAU_SANGUE       INTEGER,
    FG_ID_PELAGEM           INTEGER,
    FG_ID_ERAS              INTEGER,
    RGN                     VARCHAR(30),
    RGD                     VARCHAR(30),
    FG_ID_PAI               INTEGER,
    FG_ID_FAZENDA_PAI       INTEGER,
    FG_ID_MAE_GENETICA      INTEGER,
    FG_ID_FAZENDA_MAE_GENETICA INTEGER,
    FG_ID_MAE_MATERNA       INTEGER,
    FG_ID_FAZENDA_MAE_MATERNA INTEGER,
    FG_ID_ORIGEM_DESTINO    INTEGER,
    FG_ID_FAZENDA           INTEGER,
    APARTE                  VARCHAR(1) DEFAULT 'N',
    FG_ID_MOTIVO_APARTE     INTEGER,
    LISTAR                  VARCHAR(1) DEFAULT 'N',
    CASTRADO                VARCHAR(1) DEFAULT 'N',
    DATA_CASTRACAO          DATE,
    TEM_MOVIMENTO           VARCHAR(1) DEFAULT 'N',
    OBSERVACAO              VARCHAR(2000),
    OBS_MORTE               VARCHAR(500),
    TIPO_MORTE              VARCHAR(10),
    FG_ID_CAUSA_MORTE       INTEGER,
    DATA_CARENCIA           DATE,
    LATITUDE                VARCHAR(30),
    LONGITUDE               VARCHAR(30),
    DATA_LEITURA_GPS        DATE,
    POSICAO                 VARCHAR(30),
    CONSTRAINT PK_ANIMAIS PRIMARY KEY (ID_ANIMAL)
);

CREATE TABLE COMPOSICOES_RACIAIS (
    ID_COMPOSICAO           INTEGER NOT NULL,
    FG_ID_ANIMAL            INTEGER,
    FG_ID_RACA              INTEGER,
    VALOR                   DOUBLE PRECISION,
    CONSTRAINT PK_COMPOSICOES_RACIAIS PRIMARY KEY (ID_COMPOSICAO)
);

CREATE TABLE COBERTURAS (
    ID_COBERTURA            INTEGER NOT NULL,
    FG_ID_ANIMAL            INTEGER,
    FG_ID_SESSAO            INTEGER,
    DATA                    DATE,
    HORA                    TIME,
    DATACIO                 DATE,
    HORACIO                 TIME,
    NROCOBERTURA            INTEGER,
    TIPO                    VARCHAR(1) DEFAULT '0',
    FG_ID_TOURO             INTEGER,
    NRO_DOSES_SEMEN         INTEGER,
    PARTIDA                 VARCHAR(30),
    CDC                     VARCHAR(30),
    FG_ID_FUNCIONARIO       INTEGER,
    FG_ID_LOTE              INTEGER,
    ID_FAZENDA              INTEGER,
    CONTROLE                VARCHAR(1) DEFAULT '0',
    PRENHA                  VARCHAR(1) DEFAULT '0',
    PARIU                   VARCHAR(1) DEFAULT 'N',
    IDADE                   VARCHAR(20),
    LOGIN                   VARCHAR(30),
    CONSTRAINT PK_COBERTURAS PRIMARY KEY (ID_COBERTURA)
);

CREATE TABLE DIAGNOSTICOS (
    ID_DIAGNOSTICO          INTEGER NOT NULL,
    FG_ID_ANIMAL            INTEGER,
    DATA                    DATE,
    HORA                    TIME,
    DIAGNOSTICO             VARCHAR(60),
    DATA_COBERTURA          DATE,
    PRENHA                  VARCHAR(1),
    OBSERVACAO              VARCHAR(500),
    LOGIN                   VARCHAR(30),
    CONSTRAINT PK_DIAGNOSTICOS PRIMARY KEY (ID_DIAGNOSTICO)
);

CREATE TABLE PARTOS (
    ID_PARTO                INTEGER NOT NULL,
    FG_ID_ANIMAL            INTEGER,
    NROPARTO                INTEGER,
    DATA                    DATE,
    HORA                    TIME,
    FG_ID_TIPO_PARTO        INTEGER,
    DATA_COBERTURA          DATE,
    SEXO_CRIA               VARCHAR(1),
    PESO_CRIA               NUMERIC(15,4),
    FG_ID_SITUACAO          INTEGER DEFAULT 1,
    CONSTRAINT PK_PARTOS PRIMARY KEY (ID_PARTO)
);

CREATE TABLE ESTOQUE_SEMENS (
    ID_ESTOQSEMEN           INTEGER NOT NULL,
    FG_ID_ANIMAL            INTEGER,
    FG_ID_FAZENDA           INTEGER,
    PARTIDA                 VARCHAR(30),
    NRO_DOSES               INTEGER,
    DOSES_UTILIZADAS        INTEGER,
    VALOR_DOSE              NUMERIC(15,2),
    AVALIACAO               VARCHAR(100),
    CONSTRAINT PK_ESTOQUE_SEMENS PRIMARY KEY (ID_ESTOQSEMEN)
);

CREATE TABLE EVENTOS_SANITARIOS (
    ID_EVENTO_SANITARIO     INTEGER NOT NULL,
    CODIGO                  VARCHAR(20),
    DESCRICAO               VARCHAR(50),
    RESPOSTA_DEFAULT        INTEGER,
    VACINA                  VARCHAR(1),
    CARENCIA                INTEGER,
    CONSTRAINT PK_EVENTOS_SANITARIOS PRIMARY KEY (ID_EVENTO_SANITARIO)
);

CREATE TABLE AUXILIAR_SANITARIOS (
    ID_AUXILIAR             INTEGER NOT NULL,
    FG_ID_EVENTO            INTEGER,
    RESPOSTA                VARCHAR(100),
    LOGIN                   VARCHAR(30),
    VACINA                  VARCHAR(1),
    CONSTRAINT PK_AUXILIAR_SANITARIOS PRIMARY KEY (ID_AUXILIAR)
);

CREATE TABLE DADOS_SANITARIOS (
    ID_DADO_SANITARIO       INTEGER NOT NULL,
    FG_ID_ANIMAL            INTEGER,
    FG_ID_SESSAO            INTEGER,
    TIPO                    VARCHAR(1),
    FG_ID_EVENTO            INTEGER,
    FG_ID_CAUSA_MORTIS      INTEGER,
    ID_CATEGORIA_ANTERIOR   INTEGER,
    DATA                    DATE,
    HORA                    TIME,
    RESPOSTA                VARCHAR(100),
    VACINA                  VARCHAR(1),
    FG_ID_LABORATORIO       INTEGER,
    SERIE                   VARCHAR(30),
    CUSTO                   NUMERIC(15,2),
    TIPOSISBOV              VARCHAR(5),
    OBSERVACAO              VARCHAR(500),
    LOGIN                   VARCHAR(30),
    CONSTRAINT PK_DADOS_SANITARIOS PRIMARY KEY (ID_DADO_SANITARIO)
);

CREATE TABLE EVENTOS_MEDIDAS (
    ID_EVENTO_MEDIDA        INTEGER NOT NULL,
    DESCRICAO               VARCHAR(60),
    VALOR_MAXIMO            NUMERIC(15,4) DEFAULT 0,
    LOGIN                   VARCHAR(30),
    CONSTRAINT PK_EVENTOS_MEDIDAS PRIMARY KEY (ID_EVENTO_MEDIDA)
);

CREATE TABLE AUXILIAR_MEDIDAS (
    ID_AUXILIAR_MEDIDA      INTEGER NOT NULL,
    FG_ID_EVENTO            INTEGER,
    RESPOSTA                VARCHAR(100),
    LOGIN                   VARCHAR(30),
    CONSTRAINT PK_AUXILIAR_MEDIDAS PRIMARY KEY (ID_AUXILIAR_MEDIDA)
);

CREATE TABLE DADOS_MEDIDAS (
    ID_DADOS_MEDIDAS        INTEGER NOT NULL,
    FG_ID_ANIMAL            INTEGER,
    FG_ID_EVENTO            INTEGER,
    DATA                    DATE,
    HORA                    TIME,
    RESPOSTA                VARCHAR(100),
    LOGIN                   VARCHAR(30),
    CONSTRAINT PK_DADOS_MEDIDAS PRIMARY KEY (ID_DADOS_MEDIDAS)
);

CREATE TABLE PRODUCAO_LEITE (
    PK_PRODUCAO_LEITE       INTEGER NOT NULL,
    FG_ANIMAL               INTEGER,
    DATA                    DATE,
    HORA                    TIME,
    PRODUCAO                NUMERIC(15,4),
    FG_SITUACAO             INTEGER,
    CONSTRAINT PK_PRODUCAO_LEITE PRIMARY KEY (PK_PRODUCAO_LEITE)
);

/* ------------------------------------------------------------ field work */

CREATE TABLE SESSOES_TRABALHO (
    ID_SESSAO               INTEGER NOT NULL,
    DATA                    DATE,
    HORA                    TIME,
    DESCRICAO               VARCHAR(100),
    TOTAL_ANIMAIS           INTEGER,
    TOTAL_PESO              NUMERIC(18,4) DEFAULT 0,
    TOTAL_PES               INTEGER,
    TOTAL_SANIT             INTEGER,
    TOTAL_REP               INTEGER,
    TOTAL_MOV               INTEGER,
    CONSTRAINT PK_SESSOES_TRABALHO PRIMARY KEY (ID_SESSAO)
);

CREATE TABLE PESAGENS (
    ID_PESAGENS             INTEGER NOT NULL,
    FG_ID_SESSAO            INTEGER,
    FG_ID_ANIMAL            INTEGER,
    DATA                    DATE,
    HORA                    TIME,
    PESO                    NUMERIC(15,4),
    IDADE                   VARCHAR(20),
    FG_ID_CATEGORIA         INTEGER,
    FG_ID_LOTE              INTEGER,
    FG_ID_LOCAL             INTEGER,
    FG_ID_REGIME_ALIMENTAR  INTEGER,
    TIPO_LANCAMENTO         VARCHAR(1),
    GANHO_DE_PESO           NUMERIC(15,4),
    FG_ID_SITUACAO_PESAGEM  INTEGER,
    LOGIN                   VARCHAR(30),
    CONSTRAINT PK_PESAGENS PRIMARY KEY (ID_PESAGENS)
);

CREATE TABLE MOVIMENTACOES (
    ID_MOVIMENTO            INTEGER NOT NULL,
    FG_ID_ANIMAL            INTEGER,
    DATA                    DATE,
    HORA                    TIME,
    TIPO                    VARCHAR(1),
    FG_ID_CATEGORIA_ANTERIOR INTEGER,
    FG_ID_CATEGORIA_ATUAL   INTEGER,
    FG_ID_REGIME_ANTERIOR   INTEGER,
    FG_ID_REGIME_ATUAL      INTEGER,
    FG_ID_LOCAL_ANTERIOR    INTEGER,
    FG_ID_LOCAL_ATUAL       INTEGER,
    FG_ID_LOTE_ANTERIOR     INTEGER,
    FG_ID_LOTE_ATUAL        INTEGER,
    FG_ID_ORIGEM_DESTINO_ANTERIOR INTEGER,
    FG_ID_ORIGEM_DESTINO_ATUAL INTEGER,
    FG_ID_REBANHO_ANTERIOR  INTEGER,
    FG_ID_REBANHO_ATUAL     INTEGER,
    FG_ID_COMPRADOR         INTEGER,
    VALOR                   NUMERIC(15,2),
    TIPO_VENDA              VARCHAR(1) DEFAULT '0',
    PESO                    NUMERIC(15,4),
    NUMERO_DE_GUIA          VARCHAR(30),
    FG_ID_FAZENDA           INTEGER,
    LOGIN                   VARCHAR(30),
    CONSTRAINT PK_MOVIMENTACOES PRIMARY KEY (ID_MOVIMENTO)
);

CREATE TABLE MOVIMENTACOES_EXTERNAS (
    ID_MOV                  INTEGER NOT NULL,
    FG_ID_SESSAO            INTEGER,
    FG_ID_ANIMAL            INTEGER,
    DATA                    DATE,
    HORA                    TIME,
    TIPO                    VARCHAR(1),
    FG_ID_ORIGEM            INTEGER,
    FG_ID_DESTINO           INTEGER,
    FG_ID_ORIGEM_DESTINO    INTEGER,
    FG_ID_GTA               INTEGER,
    CONSTRAINT PK_MOVIMENTACOES_EXTERNAS PRIMARY KEY (ID_MOV)
);

CREATE TABLE MOVIMENTACOES_CURRAIS (
    ID_MOV_CURRAL           INTEGER NOT NULL,
    FG_ID_SESSAO            INTEGER,
    FG_ID_ANIMAL            INTEGER,
    DATA                    DATE,
    HORA                    TIME,
    GTA                     VARCHAR(30),
    DATA_GTA                DATE,
    HORA_GTA                TIME,
    NF                      VARCHAR(30),
    DATA_NF                 DATE,
    HORA_NF                 TIME,
    M12                     INTEGER DEFAULT 0,
    M13_24                  INTEGER DEFAULT 0,
    M25_36                  INTEGER DEFAULT 0,
    M36                     INTEGER DEFAULT 0,
    F12                     INTEGER DEFAULT 0,
    F13_24                  INTEGER DEFAULT 0,
    F25_36                  INTEGER DEFAULT 0,
    F36                     INTEGER DEFAULT 0,
    TOT_ANIMAIS             INTEGER,
    TIPO_MOVIMENTO          VARCHAR(2),
    FG_ID_ORIGEM            INTEGER,
    FG_ID_DESTINO           INTEGER,
    CONSTRAINT PK_MOVIMENTACOES_CURRAIS PRIMARY KEY (ID_MOV_CURRAL)
);

CREATE TABLE GTAS (
    ID_GTA                  INTEGER NOT NULL,
    NR_GTA                  VARCHAR(30),
    DT_GTA                  DATE,
    HR_GTA                  TIME,
    NR_NFS                  VARCHAR(30),
    DT_NFS                  DATE,
    HR_NFS                  TIME,
    CONSTRAINT PK_GTAS PRIMARY KEY (ID_GTA)
);

/* scratch list of one transit guide: emptied and refilled, no key */
CREATE TABLE GTA (
    BRINCO                  VARCHAR(15),
    SEXO                    VARCHAR(1),
    CATEGORIA               VARCHAR(15),
    DTNASC                  VARCHAR(10),
    MICROCHIP               VARCHAR(15),
    RACA                    VARCHAR(20),
    SISBOV                  VARCHAR(15)
);

CREATE TABLE INVENTARIOS (
    ID_INVENTARIO           INTEGER NOT NULL,
    DESCRICAO               VARCHAR(100),
    DATA                    DATE,
    HORA                    TIME,
    ESTADO                  VARCHAR(1),
    ANIMAIS_PRESENTES       INTEGER,
    ANIMAIS_FALTANTES       INTEGER,
    ANIMAIS_EXCEDENTES      INTEGER,
    CONSTRAINT PK_INVENTARIOS PRIMARY KEY (ID_INVENTARIO)
);

CREATE TABLE INVENTARIOANIMAIS (
    FG_ID_INVENTARIO        INTEGER NOT NULL,
    FG_ID_ANIMAL            INTEGER NOT NULL,
    DATA                    DATE,
    HORA                    TIME,
    PRESENTE                VARCHAR(1),
    CONSTRAINT PK_INVENTARIOANIMAIS PRIMARY KEY (FG_ID_INVENTARIO, FG_ID_ANIMAL)
);

/* tag readings of the reader's inventory function; several readings of one
   animal on one day may arrive, so the triple is indexed, not unique */
CREATE TABLE INVENTARIO (
    FG_ID_ANIMAL            INTEGER,
    FG_ID_FAZENDA           INTEGER,
    DATA_LEITURA            DATE,
    HORA_LEITURA            TIME,
    DATA_DOWNLOAD           DATE
);
CREATE INDEX IX_INVENTARIO_LEITURA ON INVENTARIO (FG_ID_ANIMAL, FG_ID_FAZENDA, DATA_LEITURA);

/* ----------------------------------------------------------- task tables */

CREATE TABLE OPERACOES (
    ID_OPERACAO             INTEGER NOT NULL,
    DESCRICAO               VARCHAR(60),
    ES_CAPTION              VARCHAR(60),
    CONSTRAINT PK_OPERACOES PRIMARY KEY (ID_OPERACAO)
);

CREATE TABLE TAREFAS (
    ID_TAREFA               INTEGER NOT NULL,
    FG_ID_OPERACAO          INTEGER,
    DESCRICAO               VARCHAR(60),
    ES_CAPTION              VARCHAR(60),
    CONSTRAINT PK_TAREFAS PRIMARY KEY (ID_TAREFA)
);

CREATE TABLE OPCOES (
    ID_OPCOES               INTEGER NOT NULL,
    FG_ID_TAREFA            INTEGER,
    DESCRICAO               VARCHAR(60),
    ES_CAPTION              VARCHAR(60),
    CONSTRAINT PK_OPCOES PRIMARY KEY (ID_OPCOES)
);

CREATE TABLE TABELA_PEAO (
    ID_TABELA_PEAO          INTEGER NOT NULL,
    TAG                     VARCHAR(30),
    FG_ID_OPERACAO          INTEGER,
    FG_ID_TAREFA            INTEGER,
    FG_ID_OPCAO             INTEGER,
    FG_ID_OPCAO2            INTEGER,
    FG_ID_OPCAO3            INTEGER,
    OPCAO                   VARCHAR(60),
    OPCAO2                  VARCHAR(60),
    OPCAO3                  VARCHAR(60),
    /* value type ("NORMAL", "DATA", "NUMERO", "ALFANUM", "PESAELE",
       "SISBOV") and size or mask ("4", "DD/MM/AAAA") */
    TIPO                    VARCHAR(10),
    TAMANHO                 VARCHAR(20),
    CUSTO                   NUMERIC(15,2),
    CONSTRAINT PK_TABELA_PEAO PRIMARY KEY (ID_TABELA_PEAO)
);

CREATE TABLE APONTAMENTOS (
    ID_APONTAMENTO          INTEGER NOT NULL,
    FG_ID_ANIMAL            INTEGER,
    DATA                    DATE,
    HORA                    TIME,
    FG_ID_TAREFA            INTEGER,
    FG_ID_OPCAO             INTEGER,
    OPCAO                   VARCHAR(60),
    VALOR                   VARCHAR(30),
    TIPO                    VARCHAR(1),
    CONSTRAINT PK_APONTAMENTOS PRIMARY KEY (ID_APONTAMENTO)
);

COMMIT;
