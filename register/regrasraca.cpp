/*
 * Breed rules kept free of widgets: the edit state of the breed window is computed from the row
 * state, key and mode alone. Small queries through ComandoBD read a breed's reproduction
 * parameters, the farm's default breed and a breed's code. The copy steps write into a data set
 * only while it is editing a row.
 */
#include "register/regrasraca.h"
#include "core/dados/comandobd.h"

#include <QSqlQuery>
#include <cmath>

namespace bovanta {

EstadoCamposRaca EstadoEdicaoRaca(Consulta::Estado estado, const QVariant &idRaca, ModoRaca modo)
{
    EstadoCamposRaca e;
    // A new row: the code is editable and takes the focus; the description is locked only in
    // TabelaPeao mode.
    if (estado == Consulta::Inserindo) {
        e.codigoHabilitado = true;
        e.descricaoHabilitada = modo != ModoRaca::TabelaPeao;
        e.foco = EstadoCamposRaca::Codigo;
        return e;
    }
    e.codigoHabilitado = false;
    // A null key counts as an ordinary breed; only key 98 locks the description and sends the
    // focus to the minimum gestation.
    if (!idRaca.isNull() && idRaca.toLongLong() == 98) {
        e.descricaoHabilitada = false;
        e.foco = EstadoCamposRaca::GestacaoMinima;
    } else {
        e.descricaoHabilitada = true;
        e.foco = EstadoCamposRaca::Descricao;
    }
    return e;
}

unsigned RecusaGravarRaca(const QVariant &codigo)
{
    // A code of only spaces is refused like a null one; 0 lets the save go on.
    return codigo.isNull() || codigo.toString().trimmed().isEmpty() ? 21 : 0;
}

std::optional<ParametrosRaca> LerParametrosRaca(const QSqlDatabase &banco, const QVariant &idRaca)
{
    if (idRaca.isNull())
        return std::nullopt;
    ComandoBD q(banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ID_RACA,GESTACAO_MINIMA,GESTACAO_MEDIA,GESTACAO_MAXIMA,"
                             "IDADE_REPRODUCAO,PESO_REPRODUCAO FROM RACAS WHERE ID_RACA = :P00"));
    q.bindValue(QStringLiteral(":P00"), idRaca);
    // A failed statement and a missing breed both give nothing; column 0, the key, is not copied.
    if (!q.exec() || !q.next())
        return std::nullopt;
    return ParametrosRaca{q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)};
}

QVariant RacaPadraoFazenda(const QSqlDatabase &banco)
{
    ComandoBD q(banco);
    q.setForwardOnly(true);
    // FIRST 1 with ORDER BY ID_FAZENDA takes the farm with the lowest key; no farm gives a null
    // value.
    if (!q.exec(QStringLiteral("SELECT FIRST 1 FG_ID_RACA FROM FAZENDAS ORDER BY ID_FAZENDA")) || !q.next())
        return QVariant();
    return q.value(0);
}

namespace {
QVariant inteiro(const QVariant &v)
{
    if (v.isNull())
        return QVariant();
    // llround sends halves away from zero: 2.5 gives 3, -2.5 gives -3, 280.4 gives 280.
    return QVariant(qint64(std::llround(v.toDouble())));
}
} // namespace

bool CopiarParametrosRaca(Consulta &qrRAC, const ParametrosRaca &p)
{
    // Nothing is written unless the data set is inserting or editing.
    if (!qrRAC.editando())
        return false;
    qrRAC.definirValor(QStringLiteral("GESTACAO_MINIMA"), inteiro(p.gestacaoMinima));
    qrRAC.definirValor(QStringLiteral("GESTACAO_MEDIA"), inteiro(p.gestacaoMedia));
    qrRAC.definirValor(QStringLiteral("GESTACAO_MAXIMA"), inteiro(p.gestacaoMaxima));
    qrRAC.definirValor(QStringLiteral("IDADE_REPRODUCAO"), inteiro(p.idadeReproducao));
    qrRAC.definirValor(QStringLiteral("PESO_REPRODUCAO"), inteiro(p.pesoReproducao));
    return true;
}

bool AplicarRacaEscolhida(Consulta &qrANI, int idRaca, const QSqlDatabase &banco)
{
    if (idRaca <= 0 || !qrANI.editando())
        return false;
    ComandoBD q(banco);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT CODIGO FROM RACAS WHERE ID_RACA = :P00"));
    q.bindValue(QStringLiteral(":P00"), idRaca);
    if (!q.exec() || !q.next())
        return false;   // a breed that is gone is not written into the animal
    qrANI.definirValor(QStringLiteral("FG_ID_RACA"), idRaca);
    // The key is always written; the code only when the data set has a RACA column. Both come
    // after the lookup, so a missing breed leaves the row as it was.
    if (qrANI.temColuna(QStringLiteral("RACA")))
        qrANI.definirValor(QStringLiteral("RACA"), q.value(0));
    return true;
}

} // namespace bovanta
