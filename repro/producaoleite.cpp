/*
 * Supplies the SQL, the search conditions and the save and edit refusals for milk production
 * records in PRODUCAO_LEITE, plus a lookup of a cow's previous production. The list builds its
 * statement from SqlProducaoLeite and then adds one of the WHERE conditions from the search
 * functions, whose :P parameters the caller binds. The refusal functions return message numbers,
 * with 0 meaning go ahead. The entry calls UltimaProducao to show the cow's previous record,
 * leaving out the record being edited.
 */
#include "repro/producaoleite.h"
#include "core/dados/comandobd.h"

#include "core/base/conversoes.h"
#include "core/dados/consulta.h"

namespace bovanta {

// The LEFT JOINs keep a production row even when its animal or situation row is missing, and the
// columns from those tables then come back null.
QStringList SqlProducaoLeite()
{
    return {QStringLiteral("SELECT PRODUCAO_LEITE.PK_PRODUCAO_LEITE, PRODUCAO_LEITE.FG_ANIMAL, ANIMAIS.COD_ANIMAL,"),
            QStringLiteral("  ANIMAIS.NOME, ANIMAIS.FG_ID_CATEGORIA, PRODUCAO_LEITE.DATA, PRODUCAO_LEITE.HORA,"),
            QStringLiteral("  PRODUCAO_LEITE.PRODUCAO, PRODUCAO_LEITE.FG_SITUACAO, SITUACOES_PESAGENS.CODIGO"),
            QStringLiteral("FROM PRODUCAO_LEITE"),
            QStringLiteral("LEFT JOIN ANIMAIS ON ANIMAIS.ID_ANIMAL = PRODUCAO_LEITE.FG_ANIMAL"),
            QStringLiteral("LEFT JOIN SITUACOES_PESAGENS ON SITUACOES_PESAGENS.ID_SITUACAO_PESAGEM = PRODUCAO_LEITE.FG_SITUACAO"),
            QStringLiteral("WHERE 1 = 1")};
}

// The date ordering lists the newest first by default, and its ';' counterpart turns both keys
// ascending.
QStringList OrdenacoesProducaoLeite()
{
    return {QStringLiteral("{64}=ANIMAIS.COD_ANIMAL, PRODUCAO_LEITE.DATA DESC;ANIMAIS.COD_ANIMAL DESC, PRODUCAO_LEITE.DATA"),
            QStringLiteral("{4}=PRODUCAO_LEITE.DATA DESC, ANIMAIS.COD_ANIMAL;PRODUCAO_LEITE.DATA, ANIMAIS.COD_ANIMAL"),
            QStringLiteral("{304}=ANIMAIS.NOME, PRODUCAO_LEITE.DATA DESC;ANIMAIS.NOME DESC, PRODUCAO_LEITE.DATA")};
}

// Only ordering 3, with either sign, searches the management name. Every other ordering searches
// COD_ANIMAL.
QString CondicaoBuscaProducao(TipoBusca tipo, int ordenacao, bool comTexto)
{
    if (!comTexto)
        return QStringLiteral("WHERE 1 = 1");
    const QString coluna = qAbs(ordenacao) == 3 ? QStringLiteral("ANIMAIS.NOME") : QStringLiteral("ANIMAIS.COD_ANIMAL");
    return QStringLiteral("WHERE %1 %2 :P00").arg(coluna, OperadorBusca(tipo));
}

// The upper date bound here is :P01, not :P02 as in the other date searches.
QString CondicaoBuscaProducaoPorData()
{
    return QStringLiteral("WHERE PRODUCAO_LEITE.DATA BETWEEN :P00 AND :P01");
}

// Every missing value gives the same 240, and so do a production that is only spaces and an animal
// that LerAnimal cannot find. The category is checked only after the animal has been read.
unsigned RecusaGravarProducao(const QSqlDatabase &banco, const QVariant &vaca, const QVariant &data,
                              const QVariant &producao)
{
    if (vaca.isNull() || data.isNull() || producao.isNull() || producao.toString().trimmed().isEmpty())
        return 240;
    const auto animal = LerAnimal(banco, vaca);
    if (!animal)
        return 240;
    return CategoriaInativa(animal->categoria) ? 51 : 0;
}

// The key is checked before the category, so an edit with no current record gives 62 whatever the
// category is.
unsigned RecusaEditarProducao(const QVariant &idRegistro, const QVariant &categoria)
{
    if (idRegistro.isNull() || !idRegistro.isValid())
        return 62;
    return CategoriaInativa(categoria) ? 51 : 0;
}

// A null cow gives none without querying. When two records share a date and a time, the higher key
// wins. A failed query gives none, just as a cow with no other record does.
std::optional<ProducaoAnterior> UltimaProducao(const QSqlDatabase &banco, const QVariant &vaca, const QVariant &alemDe)
{
    if (vaca.isNull())
        return std::nullopt;
    ComandoBD q(banco);
    QString sql = QStringLiteral("SELECT FIRST 1 DATA, PRODUCAO FROM PRODUCAO_LEITE WHERE FG_ANIMAL = ?");
    QVariantList valores{vaca};
    if (!alemDe.isNull()) {
        sql += QStringLiteral(" AND PK_PRODUCAO_LEITE <> ?");
        valores << alemDe;
    }
    // A record without a time counts as the day's earliest.
    sql += QStringLiteral(" ORDER BY DATA DESC NULLS LAST, HORA DESC NULLS LAST, PK_PRODUCAO_LEITE DESC");
    if (!ExecutarSQL(q, sql, valores) || !q.next())
        return std::nullopt;
    // A null PRODUCAO is read as 0.
    return ProducaoAnterior{q.value(0).toDate(), q.value(1).toDouble()};
}

} // namespace bovanta
