#pragma once
// The statements of a writer that runs the same few statements over
// thousands of rows (a reader block, a field-application file) inside one
// transaction: each is prepared once, at one address for the writer's life,
// and run again with new values bound by position ("?"). Values always go
// in as parameters; the statement text comes from the program alone.
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include "core/base/classesqt.h"

namespace bovanta {

class ComandoBD;

// A statement could not be prepared or run (or a generator gave no value):
// the database's text. The writer's caller rolls the transaction back.
struct FalhaComando
{
    QString texto;
};

class ComandosPreparados
{
public:
    explicit ComandosPreparados(QSqlDatabase banco);
    ~ComandosPreparados();

    // Runs the statement with the values, forward only; the query stays
    // valid (and its rows readable) until the same statement runs again.
    // Its rows are read through the ComandoBD it is (a lost connection met
    // at the first row is told as such). Throws FalhaComando.
    ComandoBD &executar(const QString &sql, const QVariantList &valores = {});
    // The first column of the first row; invalid when there is no row.
    QVariant valor(const QString &sql, const QVariantList &valores = {});
    // True when the statement returns a row.
    bool existe(const QString &sql, const QVariantList &valores);
    // The next value of the generator (GEN_ID(nome, 1)).
    int gerador(const char *nome);

    // Throws FalhaComando when the rows of q stopped on an error rather
    // than at their end.
    static void exigirFimDasLinhas(const ComandoBD &q);
    // Throws FalhaComando with the text when ok is false.
    static void exigir(bool ok, const QString &erro);
    // A typed null for an id that is null or not above 0; the id otherwise.
    static QVariant idOuNulo(const QVariant &v);

    QSqlDatabase banco() const { return m_banco; }

private:
    QSqlDatabase m_banco;
    // Each prepared again on the connection opened anew after a lost one.
    QHash<QString, std::shared_ptr<ComandoBD>> m_preparadas;
};

} // namespace bovanta
