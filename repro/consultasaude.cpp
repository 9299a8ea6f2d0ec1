/*
 * Reads the animal an entry works on, either by key or by code under a caller's picker condition,
 * through one shared select whose columns lerLinha maps by position. ExecutarSQL prepares, binds
 * in order and runs a statement, handing back the driver's error when asked, and both readers are
 * built on it.
 */
#include "repro/consultasaude.h"
#include "core/dados/comandobd.h"

#include "register/condicaopesquisaanimal.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace bovanta {

QString OperadorBusca(TipoBusca tipo)
{
    // Any kind other than Contem searches by prefix.
    return tipo == TipoBusca::Contem ? QStringLiteral("CONTAINING") : QStringLiteral("STARTING WITH");
}

bool ExecutarSQL(ComandoBD &q, const QString &sql, const QVariantList &valores, QSqlError *erro)
{
    // Values are bound positionally in list order, so each ? in sql takes the value at the same
    // index; erro may be null when only the outcome matters.
    if (!q.prepare(sql)) {
        if (erro)
            *erro = q.lastError();
        return false;
    }
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        if (erro)
            *erro = q.lastError();
        return false;
    }
    return true;
}

namespace {

const QString selecaoAnimal = QStringLiteral(
    "SELECT A.ID_ANIMAL, A.COD_ANIMAL, A.NOME, A.SEXO, A.DATA_NASCIMENTO, A.FG_ID_CATEGORIA,"
    " CT.CODIGO AS CATEG, LT.CODIGO AS LOTE, LC.CODIGO AS LOCAL, A.DATA_CARENCIA"
    " FROM ANIMAIS A"
    " LEFT JOIN CATEGORIAS CT ON CT.ID_CATEGORIA = A.FG_ID_CATEGORIA"
    " LEFT JOIN LOTES LT ON LT.ID_LOTE = A.FG_ID_LOTE"
    " LEFT JOIN LOCAIS LC ON LC.ID_LOCAL = A.FG_ID_LOCAL");

AnimalEntrada lerLinha(const QSqlQuery &q)
{
    AnimalEntrada a;
    // The indexes follow the column order of selecaoAnimal, so a column added there has to be read
    // here at its new place.
    a.id = q.value(0).toInt();
    a.codigo = q.value(1).toString().trimmed();
    a.nome = q.value(2).toString();
    a.sexo = q.value(3).toString();
    a.nascimento = q.value(4).toDate();
    a.categoria = q.value(5).toInt();
    a.codigoCategoria = q.value(6).toString();
    a.lote = q.value(7).toString();
    a.local = q.value(8).toString();
    a.fimCarencia = q.value(9).toDate();
    return a;
}

} // namespace

std::optional<AnimalEntrada> LerAnimal(const QSqlDatabase &banco, const QVariant &id)
{
    // A null or invalid key gives nothing without touching the database; a failed run or a missing
    // row gives nothing too.
    if (id.isNull() || !id.isValid())
        return std::nullopt;
    ComandoBD q(banco);
    if (!ExecutarSQL(q, selecaoAnimal + QStringLiteral(" WHERE A.ID_ANIMAL = ?"), {id}) || !q.next())
        return std::nullopt;
    return lerLinha(q);
}

std::optional<AnimalEntrada> LocalizarAnimalOferecido(const QSqlDatabase &banco, const QString &codigo,
                                                     const CondicaoPesquisaAnimal &condicao)
{
    const QString cod = codigo.trimmed();
    if (cod.isEmpty())
        return std::nullopt;
    // The caller's named values become positional ones, in the order they
    // appear; the condition's columns are the animal's own.
    QString sql = selecaoAnimal + QStringLiteral(" WHERE A.COD_ANIMAL = ?");
    QVariantList valores{cod};
    if (!condicao.condicao.isEmpty()) {
        QString cond = condicao.condicao;
        // Names are gathered before they are replaced, and replaced before the columns are
        // qualified, so a parameter like :SEXO becomes ? rather than :A.SEXO. Example: SEXO = :S
        // AND FG_ID_CATEGORIA <> :C with S='F', C=5 adds AND (A.SEXO = ? AND A.FG_ID_CATEGORIA <>
        // ?) and values [code,'F',5]. A name used twice is bound twice, and a name missing from
        // parametros binds a null.
        static const QRegularExpression nome(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
        static const QRegularExpression coluna(QStringLiteral("\\b(FG_ID_CATEGORIA|SEXO|ORIGEM)\\b"));
        QVariantList extras;
        auto it = nome.globalMatch(cond);
        while (it.hasNext())
            extras << condicao.parametros.value(it.next().captured(1));
        cond.replace(nome, QStringLiteral("?"));
        cond.replace(coluna, QStringLiteral("A.\\1"));
        sql += QStringLiteral(" AND (") + cond + QLatin1Char(')');
        valores += extras;
    }
    ComandoBD q(banco);
    if (!ExecutarSQL(q, sql, valores) || !q.next())
        return std::nullopt;
    return lerLinha(q);
}

} // namespace bovanta
