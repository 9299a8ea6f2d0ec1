/*
 * Builds the statements of the kinds that only select animals (batch handling, transit
 * communication, inventory), each through MontarSelecaoAnimais with its own columns, conditions
 * and parameters. After a statement has run, LinhasPorColuna turns the rows loaded in qrLISTA into
 * maps by column name. The delivery functions hand those maps to a registered window as dynamic
 * properties and show it modally. What each returns tells the caller whether the filter window
 * closes, stays open, or reports an empty selection.
 */
#include "reports/filtro/tiposelecao.h"

#include "core/dados/consulta.h"
#include "core/janelas/registrojanelas.h"

#include <QDialog>
#include <QPointer>

namespace bovanta {

namespace {

// Each foreign key comes paired with its table's code, read by a subquery, so the receiving window
// gets both without further lookups.
const char *const ColunasManejo =
    "A.ID_ANIMAL,A.COD_ANIMAL,A.NOME,A.SEXO,A.DATA_NASCIMENTO,A.APARTE,A.LISTAR,A.FG_ID_MOTIVO_APARTE,A.FG_ID_CATEGORIA,"
    "(SELECT CODIGO FROM CATEGORIAS WHERE ID_CATEGORIA = A.FG_ID_CATEGORIA) AS CATEGORIA,A.FG_ID_LOCAL,"
    "(SELECT CODIGO FROM LOCAIS WHERE ID_LOCAL = A.FG_ID_LOCAL) AS LOCAL,A.FG_ID_LOTE,"
    "(SELECT CODIGO FROM LOTES WHERE ID_LOTE = A.FG_ID_LOTE) AS LOTE,A.FG_ID_REBANHO,"
    "(SELECT CODIGO FROM REBANHOS WHERE ID_REBANHO = A.FG_ID_REBANHO) AS REBANHO,A.FG_ID_REGIME_ALIMENTAR,A.FG_ID_FAZENDA,"
    "(SELECT CODIGO FROM REGIMES_ALIMENTARES WHERE ID_REGIME = A.FG_ID_REGIME_ALIMENTAR) AS REGIME";

// Kept apart so that, with weights, the race columns follow the weighing's DATA and PESO.
const char *const ColunasRaca = "A.FG_ID_RACA,(SELECT CODIGO FROM RACAS WHERE ID_RACA = A.FG_ID_RACA) AS RACA";

} // namespace

SqlRelatorio SqlManejo(const FiltroRelatorio &f, const QString &modoOperacao, int idFazenda)
{
    // Ticked, the weight filter is on whatever its upper bound: the animals
    // with a weighing in the period, each with its last one, once.
    const bool peso = f.comPeso;
    QStringList select;
    QStringList condicoes;
    QVariantMap parametros;
    if (peso) {
        select << QStringLiteral("SELECT %1,B.DATA AS DATA,B.PESO AS PESO,%2 FROM ANIMAIS A, PESAGENS B")
                      .arg(QLatin1String(ColunasManejo), QLatin1String(ColunasRaca));
        // The join, the latest-weighing condition and the weight bounds are all added before any
        // farm condition.
        condicoes << QStringLiteral("A.ID_ANIMAL = B.FG_ID_ANIMAL") << CondicaoUltimaPesagem(QStringLiteral("B"))
                  << CondicoesPeso(f, parametros, false);
    } else {
        select << QStringLiteral("SELECT %1,%2 FROM ANIMAIS A").arg(QLatin1String(ColunasManejo), QLatin1String(ColunasRaca));
    }
    // Only these two modes restrict by farm; any other mode, empty included, leaves every farm in.
    // With login farm 3, "Entrada" keeps animals with FG_ID_FAZENDA other than 3.
    if (modoOperacao == QLatin1String("Entrada") || modoOperacao == QLatin1String("Saida")) {
        condicoes << (modoOperacao == QLatin1String("Entrada") ? QStringLiteral("A.FG_ID_FAZENDA <> :PFAZLOGIN")
                                                               : QStringLiteral("A.FG_ID_FAZENDA = :PFAZLOGIN"));
        parametros.insert(QStringLiteral("PFAZLOGIN"), idFazenda);
    }
    return MontarSelecaoAnimais(f, select, condicoes, parametros, OrdemAnimais(f));
}

SqlRelatorio SqlGTA(const FiltroRelatorio &f)
{
    // Both period ends are inclusive against the update date; the empty order string passes no
    // ordering.
    QVariantMap parametros{{QStringLiteral("P30"), f.pesagemInicio}, {QStringLiteral("P31"), f.pesagemFim}};
    return MontarSelecaoAnimais(
        f,
        {QStringLiteral("SELECT a.ID_ANIMAL, a.COD_ANIMAL AS CODIGO, a.FG_ID_CATEGORIA, A.NOME, a.DATA_NASCIMENTO, a.SEXO,"
                        " a.CODSISBOV, a.TAG, a.DATA_ATUALIZACAO,"
                        " (SELECT DESCRICAO FROM CATEGORIAS WHERE ID_CATEGORIA = a.FG_ID_CATEGORIA) AS CATEGORIA,"
                        " (SELECT DESCRICAO FROM RACAS C WHERE C.ID_RACA = a.FG_ID_RACA) AS RACA FROM ANIMAIS a")},
        {QStringLiteral("((a.DATA_ATUALIZACAO >= :P30) AND (a.DATA_ATUALIZACAO <= :P31))")}, parametros, QString());
}

SqlRelatorio SqlInventario(const FiltroRelatorio &f)
{
    // No conditions or parameters of its own: only the filter's selection, in OrdemAnimais order.
    return MontarSelecaoAnimais(
        f,
        {QStringLiteral("select a.id_animal, a.cod_animal, a.nome, a.sexo, a.data_nascimento, a.fg_id_categoria,"
                        " a.fg_id_lote, a.fg_id_local, a.fg_id_fazenda, a.fg_id_raca, a.tag from animais a")},
        {}, {}, OrdemAnimais(f));
}

// Keys are upper-cased, so the lower-case names of SqlInventario are looked up like the others. A
// repeated column name keeps the last value.
QVariantList LinhasPorColuna(Consulta &qrLISTA)
{
    QVariantList linhas;
    const QStringList nomes = qrLISTA.colunas();
    for (int i = 0; i < qrLISTA.quantidadeCarregada(); ++i) {
        QVariantMap linha;
        for (int c = 0; c < nomes.size(); ++c)
            linha.insert(nomes.at(c).toUpper(), qrLISTA.valorEm(i, c));
        linhas << linha;
    }
    return linhas;
}

FimRelatorio EntregarManejo(ExecucaoRelatorio &e, Consulta &qrLISTA)
{
    const QVariantList linhas = LinhasPorColuna(qrLISTA);
    // Set before the window is looked up, so the count holds even when no window is found.
    e.totalAnimais = int(linhas.size());
    QPointer<QDialog> manejo = RegistroJanelas::global().obter(QStringLiteral("TfmMANEJO"));
    // The window is gone: nothing is shown and the filter window stays open.
    if (!manejo)
        return FimRelatorio::Entregue;
    manejo->setProperty("LinhasManejo", linhas);
    manejo->setProperty("PorManejo", e.filtro.porManejo);
    manejo->setProperty("ComPeso", e.filtro.comPeso);
    // exec blocks until the batch window closes; only then is the filter window told to close.
    manejo->exec();
    return FimRelatorio::FecharFiltro;
}

FimRelatorio EntregarGTA(ExecucaoRelatorio &e, Consulta &qrLISTA)
{
    QVariantList linhas;
    // Rows with an empty NOME are dropped. From 10 rows with 3 unnamed, 7 remain and totalAnimais
    // becomes 7.
    for (const QVariant &l : LinhasPorColuna(qrLISTA))
        if (!l.toMap().value(QStringLiteral("NOME")).toString().isEmpty())
            linhas << l;
    if (linhas.isEmpty())
        return FimRelatorio::Vazio;
    e.totalAnimais = int(linhas.size());
    QPointer<QDialog> gta = RegistroJanelas::global().obter(QStringLiteral("TfmFILTRO_GTA"));
    if (gta) {
        gta->setProperty("LinhasGTA", linhas);
        gta->setProperty("SubtipoListagem", e.subtipo);
        gta->exec();
    }
    // Entregue even when the window is missing, since the rows were still counted.
    return FimRelatorio::Entregue;
}

} // namespace bovanta
