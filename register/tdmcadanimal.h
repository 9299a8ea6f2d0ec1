#pragma once
// The animal register's data module: the lookups the animal card's combos
// show and set, the ancestor lists of the genealogy page, the laboratory
// lookup of the sanitary definitions, the racial composition of the current
// animal, the parent search and the weighing copy of the card. It works on
// the central data module's connection and lives as long as the program.
#include "core/dados/consulta.h"

#include <QObject>
#include <QString>
#include <vector>

namespace bovanta {

class TdmBovanta;

// A lookup's key tied to a column of another data set: the lookup's current
// row follows that column, and a row chosen in the lookup writes its key there.
struct LigacaoChave
{
    Consulta *lookup = nullptr;
    QString colunaLookup;
    Consulta *fonte = nullptr;
    QString colunaFonte;
};

class TdmCadAnimal : public QObject
{
    Q_OBJECT
public:
    explicit TdmCadAnimal(TdmBovanta &dm, QObject *pai = nullptr);
    ~TdmCadAnimal() override;

    // Lookups of the card (key source: the central animal data set) and the
    // laboratory lookup (key source: the sanitary definitions).
    Consulta *qrLOC, *qrREG, *qrPEL, *qrREB, *qrGRS, *qrCAT, *qrLOT, *qrMTV, *qrORI, *qrFAZ, *qrRAC,
        *qrERA, *qrFPA, *qrLAB;
    // Dams and sires of the herd with their parents and grandparents.
    Consulta *qrCMG, *qrCPA;
    // Racial composition rows of the current animal of qrANI.
    Consulta *qrCPR;
    Consulta *qrParentes;
    // The weighing copy of the card (:Pani, :Pdata, :Phora, :Ppeso, :Plote, :Pcat).
    Consulta *sqlInserePesagem;

    QList<Consulta *> consultas() const { return m_todas; }
    Consulta *consulta(const QString &nome) const;

    const std::vector<LigacaoChave> &ligacoes() const { return m_ligacoes; }
    const LigacaoChave *ligacao(const Consulta *lookup) const;
    // Moves the lookup to the row whose key its source column holds (no row
    // current when the column is empty or names no row); false when none.
    bool seguirFonte(Consulta *lookup);
    // Writes the lookup's current key into its source column, only while the
    // source is inserting or editing a row.
    bool escolher(Consulta *lookup);

    // Refreshes a lookup by name when it is open (list windows call it as
    // they close, so the card's combos see new and changed rows).
    void atualizarLookup(const QString &nome);

private:
    Consulta *criar(const char *nome, const QStringList &sql, const QString &tabela = QString(),
                    const QString &chave = QString(), const QString &gerador = QString());
    void ligar(Consulta *lookup, const char *colunaLookup, Consulta *fonte, const char *colunaFonte);

    QString m_conexao;
    QList<Consulta *> m_todas;
    std::vector<LigacaoChave> m_ligacoes;
};

// The ancestor statement of a parent: "MAE" (females) or "PAI" (males).
QStringList SqlAncestrais(const QString &progenitor);

extern TdmCadAnimal *dmCadAnimal;

} // namespace bovanta
