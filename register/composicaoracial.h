#pragma once
// The racial composition of the animal on the card: one row per breed with
// its share (1 pure-bred, 0.5 half; no rule limits their number or total).
//
// An existing animal's rows are read from the database, and each accepted
// change is written at once, whatever the card does afterwards. A new
// animal is not in the database yet: its rows are kept here and written by
// the card's save, in the save's own transaction (GravarComposicaoRacial),
// so a cancelled or failed save leaves no row behind.
#include <QAbstractTableModel>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace bovanta {

struct LinhaComposicaoRacial
{
    QVariant id;                 // ID_COMPOSICAO; null while kept for a new animal
    QVariant idRaca;             // FG_ID_RACA
    QString codigoRaca, raca;    // the breed's CODIGO and DESCRICAO, shown
    double valor = 0;
};

// A share as the grid shows it: at least one decimal, at most four, with
// the decimal comma ("1,0", "0,5", "0,0625").
QString TextoValorComposicao(double valor);

class ComposicaoRacialAnimal
{
public:
    explicit ComposicaoRacialAnimal(const QString &conexao = QString());

    // Starts on an animal. An existing one (novo false) has its rows read;
    // a new one starts with none. False with erro() on a database error.
    bool carregar(const QVariant &idAnimal, bool novo);
    // Reads an existing animal's rows again.
    bool recarregar() { return carregar(m_animal, m_novo); }
    void limpar();

    QVariant animal() const { return m_animal; }
    bool animalNovo() const { return m_novo; }
    const QList<LinhaComposicaoRacial> &linhas() const { return m_linhas; }

    // The refusal of a row confirmed at `indice` (-1: a new row), in order:
    // 40 no breed, 39 a share of 0, 193 a breed another row of the animal
    // already has (the row itself not counted, so changing a row's value
    // passes, and changing its breed to one the animal has is refused).
    // 0 when accepted; 0 with erro() set on a database error.
    unsigned recusa(int indice, const LinhaComposicaoRacial &linha);
    // Checks the row and, when accepted, keeps it (new animal) or writes it
    // (existing animal). The refusal's message, or 0; a database error
    // gives 0, false in ok() and erro().
    unsigned gravar(int indice, const LinhaComposicaoRacial &linha);
    // Drops the row at `indice` (deleted from the database for an existing
    // animal). False with erro() on a database error.
    bool excluir(int indice);

    bool ok() const { return m_erro.isEmpty(); }
    const QString &erro() const { return m_erro; }

    // The rows kept for a new animal (none for an existing one).
    QList<LinhaComposicaoRacial> pendentes() const { return m_novo ? m_linhas : QList<LinhaComposicaoRacial>{}; }

private:
    std::optional<bool> racaRepetida(int indice, const QVariant &idRaca);
    bool falha(const QString &texto);

    QString m_conexao;
    QVariant m_animal;
    bool m_novo = false;
    QList<LinhaComposicaoRacial> m_linhas;
    QString m_erro;
};

// Writes the rows kept for a new animal, with new keys, for animal
// `idAnimal`; run inside the save's transaction, which the caller opened.
// False with erro on the first failing row.
bool GravarComposicaoRacial(QSqlDatabase banco, int idAnimal, const QList<LinhaComposicaoRacial> &linhas,
                            QString *erro = nullptr);

// The card's composition grid: breed and share of each row.
class ModeloComposicaoRacial : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeloComposicaoRacial(const ComposicaoRacialAnimal &composicao, QObject *pai = nullptr);
    // Call after the composition changed.
    void recarregar();

    int rowCount(const QModelIndex &pai = QModelIndex()) const override;
    int columnCount(const QModelIndex &pai = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    const ComposicaoRacialAnimal &m_composicao;
};

} // namespace bovanta
