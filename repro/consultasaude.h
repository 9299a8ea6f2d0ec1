#pragma once
// Small pieces shared by the health, body measure and milk rules: the search
// operator of the lists, one statement run with bound values, and the animal
// of an entry as the entries read it.
#include "register/controlelistareferencia.h"   // TipoBusca
#include "core/dados/rotinasbd.h"
#include "core/dados/comandobd.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace bovanta {

struct CondicaoPesquisaAnimal;

// "STARTING WITH" or "CONTAINING".
QString OperadorBusca(TipoBusca tipo);

// Runs one statement with its values bound by position. False with the
// database error in erro. The query (for a select) is left on its result.
bool ExecutarSQL(ComandoBD &q, const QString &sql, const QVariantList &valores, QSqlError *erro = nullptr);

// The animal an entry works on.
struct AnimalEntrada
{
    int id = 0;
    QString codigo, nome, sexo;
    QDate nascimento;
    int categoria = 0;        // 0: none
    QString codigoCategoria, lote, local;
    QDate fimCarencia;        // DATA_CARENCIA
};

// The animal by key; none when there is no such animal (or on an error).
std::optional<AnimalEntrada> LerAnimal(const QSqlDatabase &banco, const QVariant &id);
// The animal by internal number among those the caller offers (the animal
// picker's condition of that caller); none when it is not one of them.
std::optional<AnimalEntrada> LocalizarAnimalOferecido(const QSqlDatabase &banco, const QString &codigo,
                                                     const CondicaoPesquisaAnimal &condicao);

} // namespace bovanta
