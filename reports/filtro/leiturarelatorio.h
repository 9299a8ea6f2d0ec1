#pragma once
// The rows of a report's statement read on a thread of their own while the
// report lays out the rows already read.
//
// The statement is prepared on the calling thread, on the report's
// connection, in the short read-only transaction of the lists (or in the
// user action's transaction when one is open). It is run and its rows are
// fetched on the reading thread, which has the connection to itself until
// the reading ends: meanwhile the report runs no other statement on it.
// While the calling thread waits for the statement to run or for rows, the
// report's wait is told how far it got, so its Cancel answers at any
// moment: the engine's statement is then cancelled (esperamotor.h). The rows come in
// order, a block at a time; a row is let go once the next is taken, and only
// a few blocks wait, so the rows are never held whole.
#include "reports/filtro/filtrorelatorio.h"

#include <QHash>
#include <QSqlError>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace bovanta {

// A row the database could not hand over: the reading stopped there.
struct FalhaLeituraRelatorio
{
    QSqlError erro;
};

class LeituraRelatorio
{
public:
    explicit LeituraRelatorio(const QString &conexao);
    // Stops the reading (after the row being fetched) and ends its transaction.
    ~LeituraRelatorio();
    LeituraRelatorio(const LeituraRelatorio &) = delete;
    LeituraRelatorio &operator=(const LeituraRelatorio &) = delete;

    // Prepares and runs the statement (once), every value bound by name, and starts
    // the reading; false, with erro(), when it does not run. Throws
    // RelatorioCancelado when the wait is cancelled meanwhile.
    bool abrir(const SqlRelatorio &sql);
    QSqlError erro() const;

    // Index of a column (names compared without regard to case); -1 when none.
    int indiceColuna(const QString &nome) const;
    // Whether the statement gave no row at all (waits for the first).
    bool vazia();
    // Moves on to the next row; false after the last one. Throws
    // FalhaLeituraRelatorio when a row could not be read.
    bool proxima();
    // A value of the current row; null for a column of -1.
    const QVariant &valor(int coluna) const;

private:
    bool abrirUmaVez(const SqlRelatorio &sql);

    struct Estado;
    std::unique_ptr<Estado> m_estado;
};

// Columns a statement leaves out filled on the reading thread from small
// tables read once before it runs, in place of a look-up in the engine for
// every row: each table's statement gives the key and then the values
// (SELECT ID, CODIGO, DESCRICAO FROM ...); `chave` is the row's column
// holding the key, `alvos` the columns its values go to, in order (an empty
// name skips a value), added to the row as texts (acrescidas) unless the
// statement has them. A key not found leaves them null, as a sub-select
// finding nothing. A statement shared by several tables is read once.
class ColunasDeTabelas : public ComplementoLinhas
{
public:
    struct Tabela
    {
        QString sql;
        QString chave;
        QStringList alvos;
    };
    explicit ColunasDeTabelas(QList<Tabela> tabelas);

    bool ler(const QSqlDatabase &banco, QSqlError &erro) override;
    QList<Coluna> acrescidas() const override;
    void colunas(const QStringList &colunas) override;
    void completar(std::vector<QVariant> &linhas, size_t inicio, size_t largura) override;

private:
    using Valores = QHash<qint64, QVariantList>;
    QList<Tabela> m_tabelas;
    std::vector<std::shared_ptr<const Valores>> m_valores; // per table
    // Per table: the row's key column and target columns (-1: none).
    std::vector<std::pair<int, std::vector<int>>> m_indices;
};

} // namespace bovanta
