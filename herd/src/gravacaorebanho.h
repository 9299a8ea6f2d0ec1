#pragma once
// Small pieces the herd's save rules (internal and external movements,
// deaths) share.
#include "dados/consulta.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>

namespace bovanta {

// A key value that names a row: a whole number above 0.
inline bool IdValido(const QVariant &v)
{
    bool ok = false;
    return !v.isNull() && v.toInt(&ok) > 0 && ok;
}

// The error a failed save reports: the database's own, or a general one
// when the driver gave none, so a failure is never shown as empty.
inline QSqlError ErroDaGravacao(const QSqlError &e)
{
    return e.type() == QSqlError::NoError
               ? QSqlError(QString(), QStringLiteral("Erro no banco de dados."), QSqlError::UnknownError)
               : e;
}

} // namespace bovanta
