/*
 * Checks and stores body measures: the named measure definitions in EVENTOS_MEDIDAS and the values
 * recorded against them in DADOS_MEDIDAS. The refusal functions return message numbers, with 0 or
 * an empty RecusaMedida meaning go ahead, and run their database checks only after the cheaper
 * checks on the input have passed. The search and ordering functions only build SQL text, and the
 * caller binds :P00 and :P02. The entry reads DefinicoesMedidas to fill its grid, converts the
 * typed time with HoraDaMascara and then passes the grid rows to GravarMedidas.
 */
#include "repro/medidas.h"
#include "core/dados/comandobd.h"

#include "core/base/conversoes.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/transacao.h"

namespace bovanta {

// The column lookup gives DESCRICAO as null when it is blank and gives every other PERFIS column
// as "-", so the missing-field list can only be about the name. After that, a count of other rows
// with this exact description decides whether the name is a duplicate (218).
RecusaMedida RecusaGravarDefinicaoMedida(const QSqlDatabase &banco, const QVariant &descricao, const QVariant &id)
{
    QString faltantes;
    CamposObrigatoriosFaltantes(QStringLiteral("PERFIS"),
                                [&](const QString &coluna) {
                                    if (coluna == QLatin1String("DESCRICAO"))
                                        return descricao.toString().trimmed().isEmpty() ? QVariant() : descricao;
                                    return QVariant(QStringLiteral("-"));
                                },
                                faltantes);
    // A blank name is refused with 38 even when the PERFIS check lists nothing, and in that case
    // the extra text is empty.
    if (!faltantes.isEmpty() || descricao.toString().trimmed().isEmpty())
        return {38, faltantes};
    ComandoBD q(banco);
    QString sql = QStringLiteral("SELECT COUNT(*) FROM EVENTOS_MEDIDAS WHERE DESCRICAO = ?");
    QVariantList valores{descricao.toString()};
    // A null id means a new definition, so every existing row counts. An id, as when editing row
    // 7, adds "ID_EVENTO_MEDIDA <> 7", so the row does not clash with itself.
    if (!id.isNull()) {
        sql += QStringLiteral(" AND ID_EVENTO_MEDIDA <> ?");
        valores << id;
    }
    // A query that fails or returns no row is refused as a duplicate would be, so no name is saved
    // without having been checked.
    if (!ExecutarSQL(q, sql, valores) || !q.next() || q.value(0).toInt() > 0)
        return {218, {}};
    return {};
}

unsigned RecusaEditarDefinicaoMedida(const QSqlDatabase &banco, const QVariant &id)
{
    if (id.isNull() || !id.isValid())
        return 62;
    return TarefaOpcaoEmUso(banco, TarefaMedida, id.toInt()) ? 239 : 0;
}

// The checks run in a fixed order. A definition that a task names and that also has recorded
// values gets 219, not 204.
unsigned RecusaExcluirDefinicaoMedida(const QSqlDatabase &banco, const QVariant &id)
{
    if (id.isNull() || !id.isValid())
        return 62;
    if (TarefaOpcaoEmUso(banco, TarefaMedida, id.toInt()))
        return 219;
    if (RegistroEmUso(banco, QStringLiteral("DADOS_MEDIDAS"), QStringLiteral("FG_ID_EVENTO"), id))
        return 204;
    return 0;
}

QString CondicaoBuscaDefinicoesMedidas(TipoBusca tipo, bool comTexto)
{
    if (!comTexto)
        return QStringLiteral("WHERE 1 = 1");
    return QStringLiteral("WHERE DESCRICAO %1 :P00").arg(OperadorBusca(tipo));
}

// The sign of ordenacao is dropped, so -2 searches the definition name just as 2 does. Ordering 3
// and any unknown number fall back to the internal number (COD_ANIMAL).
QString CondicaoBuscaMedidas(TipoBusca tipo, int ordenacao, bool comTexto)
{
    if (!comTexto)
        return QStringLiteral("WHERE 1 = 1");
    const QString op = OperadorBusca(tipo);
    switch (qAbs(ordenacao)) {
    case 2:
        return QStringLiteral("WHERE DM.FG_ID_EVENTO IN (SELECT ID_EVENTO_MEDIDA FROM EVENTOS_MEDIDAS WHERE DESCRICAO %1 :P00)").arg(op);
    case 4:
        return QStringLiteral("WHERE DM.FG_ID_ANIMAL IN (SELECT ID_ANIMAL FROM ANIMAIS WHERE NOME %1 :P00)").arg(op);
    default:
        return QStringLiteral("WHERE DM.FG_ID_ANIMAL IN (SELECT ID_ANIMAL FROM ANIMAIS WHERE COD_ANIMAL %1 :P00)").arg(op);
    }
}

QString CondicaoBuscaMedidasPorData()
{
    return QStringLiteral("WHERE (DM.DATA BETWEEN :P00 AND :P02)");
}

// Each item holds a caption number in braces, the ascending ORDER BY list and, after ';', the
// descending list.
QStringList OrdenacoesMedidas()
{
    return {QStringLiteral("{64}=A.COD_ANIMAL, E.DESCRICAO, DM.DATA;A.COD_ANIMAL DESC"),
            QStringLiteral("{31}=E.DESCRICAO;E.DESCRICAO DESC"),
            QStringLiteral("{4}=DM.DATA;DM.DATA DESC"),
            QStringLiteral("{304}=A.NOME, E.DESCRICAO, DM.DATA;A.NOME DESC")};
}

// The blank test runs on the text with its colons removed, so "  :  " gives an empty value.
// HoraValida judges the original trimmed text. A partly typed box is neither blank nor a time
// unless HoraValida accepts it, so it gives none.
std::optional<QVariant> HoraDaMascara(const QString &texto)
{
    QString t = texto;
    t.remove(QLatin1Char(':'));
    if (t.trimmed().isEmpty())
        return QVariant();
    if (!HoraValida(texto.trimmed()))
        return std::nullopt;
    return QVariant(TextoParaHora(texto.trimmed()));
}

// Rows are sorted by name and then by key, so two definitions with the same name keep a fixed
// order. Each row's valor starts empty for the user to fill. A failed query gives an empty list,
// with erro set by ExecutarSQL.
QList<LinhaMedida> DefinicoesMedidas(const QSqlDatabase &banco, QSqlError *erro)
{
    QList<LinhaMedida> r;
    ComandoBD q(banco);
    if (!ExecutarSQL(q, QStringLiteral("SELECT ID_EVENTO_MEDIDA, DESCRICAO FROM EVENTOS_MEDIDAS ORDER BY DESCRICAO, ID_EVENTO_MEDIDA"),
                     {}, erro))
        return r;
    while (q.next())
        r.append({q.value(0), q.value(1).toString(), {}});
    return r;
}

// Lines with a blank value are skipped. For values "12", "" and "3.5" two rows are inserted and 2
// is returned. If no line has a value, the commit runs with nothing inserted and 0 is returned. A
// failed insert returns before confirmar, so the transaction is never committed. An empty time is
// bound as a null that carries the QTime type.
std::optional<int> GravarMedidas(const QSqlDatabase &banco, const QVariant &animal, const QDate &data,
                                 const QVariant &hora, const QList<LinhaMedida> &linhas, QSqlError *erro)
{
    Transacao t(banco.connectionName());
    ComandoBD q(banco);
    int escritas = 0;
    for (const LinhaMedida &l : linhas) {
        if (l.valor.trimmed().isEmpty())
            continue;
        if (!ExecutarSQL(q, QStringLiteral("INSERT INTO DADOS_MEDIDAS (ID_DADOS_MEDIDAS, FG_ID_ANIMAL, FG_ID_EVENTO, DATA, HORA, RESPOSTA)"
                                           " VALUES (GEN_ID(GEN_DADO_MEDIDA, 1), ?, ?, ?, ?, ?)"),
                         {animal, l.evento, data, hora.isNull() ? QVariant(QMetaType(QMetaType::QTime)) : hora, l.valor},
                         erro))
            return std::nullopt;
        ++escritas;
    }
    if (!t.confirmar()) {
        if (erro)
            *erro = t.erro();
        return std::nullopt;
    }
    return escritas;
}

} // namespace bovanta
