#pragma once
// The statements that many windows share for lookups and single-row writes,
// all on the central data module's connection. Parameters :P00, :P01, ... go
// in the order of the columns named.
#include "core/dados/consulta.h"

#include <QObject>

namespace bovanta {

class TdmSELECTS : public QObject
{
    Q_OBJECT
public:
    explicit TdmSELECTS(const QString &conexao = QStringLiteral("cnBD"), QObject *pai = nullptr);
    ~TdmSELECTS() override;

    // General purpose: the caller writes the SQL before each use.
    Consulta *qrGERAL, *qrGERAL2, *qrGERAL3, *curGeral, *sqlGERAL, *sqlGERAL2;

    Consulta *qrMOV;
    Consulta *sqlATUALIZA_CATEGORIA, *sql_INSERE_MOVIMENTO, *sqlINSERE_ANIMAL, *sqlInserePesagem;
    Consulta *sqlINS_COB, *sqlUPD_COB, *sqlATUCOB_2;
    Consulta *qrNROCOB, *qrPRENHA, *qrULTIMA_COBERTURA, *qrCOB1;
    Consulta *qrULTIMO_DIAG, *qrULT_DIA1, *qrULTIMA_PRENHEZ, *qrBUSCA_DIAG, *sqlUPD_DIAG;
    Consulta *qrDATA_ULTIMO_PARTO, *qrNRO_PARTO, *qrBUSCA_PARTO;
    Consulta *qrATRIBUTOS_RACA, *qrIDADE;
    Consulta *sqlINS_COMPOSICAO_RACIAL, *qrBUSCA_COMPOSICAO_RACIAL, *qrDNS_COMP_RAC;
    Consulta *qrCHECA_COMPOSICAO_REGIME, *sqlINS_DADOS_MEDIDAS;
    Consulta *qrBUSCA_ANIMAL, *qrBUSCA_ANI_MAN, *qrBUSCA_POR_NRO_MANEJO, *qrBUSCA_ANI_CATEGORIA;
    Consulta *qrBUSCA_ANI_COD_ID, *sqlLIBERA_COD_ANIMAL;
    Consulta *qrBUSCA_CHIP, *qrBUSCA_TAREFA, *qrINV, *qrDNS_LOTE;

    QList<Consulta *> consultas() const { return m_todas; }

    // The shared movement insert (key taken inside the statement): :P00
    // animal, :P01 date, :P02 time, :P03 kind, :P04/:P05 location,
    // :P06/:P07 group, :P08/:P09 regime, :P10/:P11 category, :P12/:P13 farm,
    // :P14/:P15 herd, :P16 guide number, :P17 farm of the row. Writers fill
    // it through ServicoMovimentacoes (regras/movimentacoes.h).
    static const QStringList &SqlInsereMovimento();
    // The weighing copy: :P00 animal, :P01 date, :P02 time, :P03 weight,
    // :P04 group, :P05 category; no work session.
    static const QStringList &SqlInserePesagem();

    // Whether a row of tabela has coluna = id (a code still in use). Table
    // and column come from the program's own constants; id is bound.
    bool RegistroEmUso(const QString &tabela, const QString &coluna, const QVariant &id);
    // Whether a task-tag row uses the task and option.
    bool TarefaOpcaoEmUso(const QVariant &tarefa, const QVariant &opcao);
    // The first primary-key column of a table, as the server writes it.
    QString CamposChavePrimaria(const QString &tabela);
    // Whether the animal is dead (category 5) or sold or gone (14).
    bool AnimalInativo(const QVariant &idAnimal);

private:
    Consulta *criar(const char *nome, const QStringList &sql);

    QString m_conexao;
    QList<Consulta *> m_todas;
};

extern TdmSELECTS *dmSELECTS;

} // namespace bovanta
