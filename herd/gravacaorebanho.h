#pragma once
// Small pieces the herd's save rules (internal and external movements,
// deaths, weighings, group handling) and the chute's field-record writers
// share.
#include "core/dados/consulta.h"
#include "core/dados/comandobd.h"
#include "core/dados/transacao.h"
#include "core/regras/movimentacoes.h"
#include "core/base/textos.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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
               ? QSqlError(QString(), TextoIdioma(1444), QSqlError::UnknownError)
               : e;
}

// The movement of an animal's value (of the kind tipo) from anterior to
// atual, dated data and hora, on the farm given (none: null).
inline Movimento MovimentoAnimal(int animal, int tipo, const QDate &data, const QTime &hora, const QVariant &anterior,
                                 const QVariant &atual, const QVariant &fazenda = QVariant())
{
    Movimento m;
    m.animal = animal;
    m.tipo = tipo;
    m.data = data;
    m.hora = hora;
    m.anterior = anterior;
    m.atual = atual;
    m.fazenda = fazenda;
    return m;
}

// The entry of an animal to the farm from the establishment lugar (or its
// exit from the farm to it), dated data and hora, in the work session and
// with the transport guide given.
inline MovimentoExterno MovimentoExternoAnimal(int animal, bool entrada, const QVariant &lugar, const QVariant &fazenda,
                                               const QDate &data, const QTime &hora, const QVariant &sessao,
                                               const QVariant &gta = QVariant())
{
    MovimentoExterno e;
    e.animal = animal;
    e.tipo = entrada ? 'E' : 'S';
    e.data = data;
    e.hora = hora;
    e.origem = entrada ? lugar : fazenda;
    e.destino = entrada ? fazenda : lugar;
    e.sessao = sessao;
    e.gta = gta;
    return e;
}

// The result of a save that wrote nothing: the error as ErroDaGravacao gives it.
template<class Resultado>
Resultado FalhaDaGravacao(const QSqlError &e)
{
    Resultado r;
    r.erro = ErroDaGravacao(e);
    return r;
}

// Reads the given columns of one animal into a, positioned on its row,
// inside the caller's transaction. False with erro set on a database error
// or when no animal has that key.
inline bool LerLinhaAnimal(ComandoBD &a, const QString &colunas, int animal, QSqlError &erro)
{
    // The column names come from the program, never from outside.
    a.prepare(QStringLiteral("SELECT %1 FROM ANIMAIS WHERE ID_ANIMAL = :P00").arg(colunas));
    a.bindValue(QStringLiteral(":P00"), animal);
    if (!a.exec()) {
        erro = a.lastError();
        return false;
    }
    if (!a.next()) {
        erro = QSqlError(QString(), TextoIdioma(1361).arg(animal), QSqlError::UnknownError);
        return false;
    }
    return true;
}

// Posts the record being saved and commits the save's transaction. False
// with erro set when either fails; after a refused commit the data set reads
// its row again, since the buffer holds a row the database refused.
inline bool GravarEConfirmar(Consulta &registro, Transacao &t, QSqlError &erro)
{
    if (!registro.gravar()) {
        erro = registro.ultimoErro();
        return false;
    }
    if (!t.confirmar()) {
        erro = t.erro();
        registro.atualizar();
        return false;
    }
    return true;
}

} // namespace bovanta
