#include "reports/relatorios/inventarioanimais.h"

#include "core/dados/consulta.h"

namespace bovanta {

QString EstadoSelecionado(SelecaoInventario selecao)
{
    switch (selecao) {
    case SelecaoInventario::Faltantes:
        return QStringLiteral("A");
    case SelecaoInventario::Presentes:
        return QStringLiteral("P");
    case SelecaoInventario::Todos:
        break;
    }
    return {};
}

QStringList SqlDadosInventario(SelecaoInventario selecao)
{
    QStringList sql{
        QStringLiteral("select inv.presente as Presente, ani.id_animal, ani.cod_animal, ani.nome,"),
        QStringLiteral("rac.descricao as Raca, ani.sexo, cat.descricao as Categoria, faz.nome as Fazenda"),
        QStringLiteral("from inventarioanimais inv"),
        QStringLiteral("join animais ani on ani.id_animal = inv.fg_id_animal"),
        QStringLiteral("left join racas rac on rac.id_raca = ani.fg_id_raca"),
        QStringLiteral("left join categorias cat on cat.id_categoria = ani.fg_id_categoria"),
        QStringLiteral("left join origem_destinos faz on faz.id_origem_destino = ani.fg_id_fazenda"),
        QStringLiteral("where inv.fg_id_inventario = :P00"),
    };
    // The filter line is added under the same test that AbrirDadosInventario uses before it binds
    // P01, so the statement and its bindings always agree.
    if (selecao != SelecaoInventario::Todos)
        sql << QStringLiteral("and inv.presente = :P01");
    // Ordering by presente first keeps each state's lines together, and within a state the lines
    // run by animal code.
    sql << QStringLiteral("order by inv.presente, ani.cod_animal");
    return sql;
}

QStringList SqlContagemInventario()
{
    // The where clause fixes presente to :P01, so the statement gives at most one row. A state
    // with no lines gives no row, and ContarEstadosInventario turns that into 0.
    return {QStringLiteral("select presente,"),
            QStringLiteral("count (fg_id_animal) as qtd"),
            QStringLiteral("from inventarioanimais"),
            QStringLiteral("where fg_id_inventario = :P00"),
            QStringLiteral("and presente = :P01"),
            QStringLiteral("group by presente"),
            QStringLiteral("order by presente")};
}

QList<InventarioDisponivel> ListarInventarios(const QString &conexao, QSqlError *erro)
{
    QList<InventarioDisponivel> lista;
    Consulta c(conexao);
    c.definirSQL({QStringLiteral("select id_inventario, descricao from inventarios"),
                  QStringLiteral("order by data desc, hora desc, id_inventario desc")});
    if (!c.abrir()) {
        if (erro)
            *erro = c.ultimoErro();
        return lista;
    }
    // The loop ends when primeiro or proximo returns false or when fim reports the end. Each row
    // becomes one entry, in the statement's newest-first order.
    for (bool tem = c.primeiro(); tem && !c.fim(); tem = c.proximo())
        lista.append({c.valor(QStringLiteral("ID_INVENTARIO")).toInt(), c.valor(QStringLiteral("DESCRICAO")).toString()});
    // The last error is copied even when the read succeeds, so a caller can test isValid to tell a
    // read failure from an empty list.
    if (erro)
        *erro = c.ultimoErro();
    return lista;
}

QString DescricaoInventario(const QString &conexao, int idInventario)
{
    Consulta c(conexao);
    c.definirSQL({QStringLiteral("select descricao from inventarios"),
                  QStringLiteral("where id_inventario = :P00")});
    c.definirParametro(QStringLiteral("P00"), idInventario);
    // A failed open and an id with no row both return an empty string.
    if (!c.abrir() || c.vazia())
        return {};
    return c.valor(QStringLiteral("DESCRICAO")).toString();
}

bool AbrirDadosInventario(Consulta &qrInvDados, int idInventario, SelecaoInventario selecao)
{
    qrInvDados.fechar();
    qrInvDados.definirSQL(SqlDadosInventario(selecao));
    qrInvDados.limparParametros();
    qrInvDados.definirParametro(QStringLiteral("P00"), idInventario);
    if (selecao != SelecaoInventario::Todos)
        qrInvDados.definirParametro(QStringLiteral("P01"), EstadoSelecionado(selecao));
    qrInvDados.definirTamanhoLote(1000);
    if (!qrInvDados.abrir())
        return false;
    qrInvDados.buscarTudo();
    // The result is read from ultimoErro, so an error raised while fetching the rows also gives
    // false, even though abrir succeeded.
    return !qrInvDados.ultimoErro().isValid();
}

bool ContarEstadosInventario(const QString &conexao, int idInventario, const QStringList &estados,
                             QList<int> &contagens, QSqlError *erro)
{
    // Entry i of contagens matches estados[i]. For example, {"A","E","P"} with no "E" lines gives
    // {a, 0, p}. On a failure the list holds only the states read before it.
    contagens.clear();
    Consulta curInvSoma(conexao);
    curInvSoma.definirSQL(SqlContagemInventario());
    curInvSoma.definirParametro(QStringLiteral("P00"), idInventario);
    for (const QString &estado : estados) {
        // Only P01 is rebound for each state; P00 stays bound from before the loop.
        curInvSoma.definirParametro(QStringLiteral("P01"), estado);
        if (!curInvSoma.abrir()) {
            if (erro)
                *erro = curInvSoma.ultimoErro();
            return false;
        }
        contagens << (curInvSoma.vazia() ? 0 : curInvSoma.valor(QStringLiteral("QTD")).toInt());
    }
    return true;
}

} // namespace bovanta
