/*
 * Computes, for a farm and period, the animal balance per category or per lot by walking back from
 * today's count. SqlLinhasExistencia lists the rows. SqlContagemExistencia builds one statement
 * per event kind, each giving an id and qtd, and for the counting kinds also qtd_depois.
 * CalculoExistencia::calcular runs every statement through percorrerContagem into hashes keyed by
 * id, then derives the final and initial balances of each row. Every statement gets the same
 * :Pfaz, :Pini, :Pfim and :Pdepois parameters, and the first failing query stops the calculation
 * with its error in m_erro.
 */
#include "relatorios/existencia.h"

#include "dados/consulta.h"

#include <cmath>
#include <functional>

namespace bovanta {

namespace {

using Agrup = AgrupamentoExistencia;

// Both intervals of an event kind in one pass: the period [:Pini, :Pfim)
// and what came after it up to today [:Pfim, :Pdepois).
QStringList contagemDupla(const QString &id, const QString &animal, const QString &data, const QStringList &de,
                          const QStringList &condicoes)
{
    // Animals are counted distinct per id, so an animal with two events in one interval counts
    // once. With :Pini Jan 1, :Pfim Feb 1 and :Pdepois Mar 11, an event on Feb 5 lands in
    // qtd_depois.
    QStringList sql{
        QStringLiteral("select %1 as id,").arg(id),
        QStringLiteral("count(distinct case when %1 < :Pfim then %2 end) as qtd,").arg(data, animal),
        QStringLiteral("count(distinct case when %1 >= :Pfim then %2 end) as qtd_depois").arg(data, animal),
    };
    // The from and join lines are taken verbatim, so the column expressions must use their
    // aliases.
    sql << de;
    sql << QStringLiteral("where %1 >= :Pini and %1 < :Pdepois").arg(data);
    for (const QString &c : condicoes)
        sql << QStringLiteral("and ") + c;
    sql << QStringLiteral("group by %1").arg(id);
    return sql;
}

// The category an animal had at an external movement `mov`: the new
// category of its latest category movement up to the movement's date and
// time (a time missing on either side counts as up to it), else the
// category it was registered with.
QString categoriaNaMovimentacao()
{
    // A correlated subquery: it needs outer aliases mov and ani, and only tipo '1' movements count
    // as category movements.
    return QStringLiteral(
        "coalesce((select first 1 cat.fg_id_categoria_atual from movimentacoes cat "
        "where cat.fg_id_animal = mov.fg_id_animal and cat.tipo = '1' "
        "and (cat.data < mov.data or (cat.data = mov.data "
        "and (cat.hora <= mov.hora or cat.hora is null or mov.hora is null))) "
        "order by cat.data desc, cat.hora desc), ani.fg_id_categoria_inicial)");
}

// Entries or exits: external movements into (destination) or out of
// (origin) the farm, between different establishments.
QStringList entradasSaidas(bool entrada, Agrup agrupar)
{
    const QString lado = entrada ? QStringLiteral("mov.fg_id_destino = :Pfaz")
                                 : QStringLiteral("mov.fg_id_origem = :Pfaz");
    // A side left null still counts as a move between establishments.
    const QString estabelecimentos = QStringLiteral(
        "(mov.fg_id_origem <> mov.fg_id_destino or mov.fg_id_origem is null or mov.fg_id_destino is null)");
    // The category is taken per movement in the inner select, so an animal that entered as one
    // category counts there even if it has changed since.
    if (agrupar == Agrup::Categoria) {
        QStringList sql{
            QStringLiteral("select t.id,"),
            QStringLiteral("count(distinct case when t.dt < :Pfim then t.animal end) as qtd,"),
            QStringLiteral("count(distinct case when t.dt >= :Pfim then t.animal end) as qtd_depois"),
            QStringLiteral("from (select mov.fg_id_animal as animal, mov.data as dt,"),
            categoriaNaMovimentacao() + QStringLiteral(" as id"),
            QStringLiteral("from movimentacoes_externas mov"),
            QStringLiteral("join animais ani on ani.id_animal = mov.fg_id_animal"),
            QStringLiteral("where mov.data >= :Pini and mov.data < :Pdepois"),
            QStringLiteral("and ") + lado,
            QStringLiteral("and ") + estabelecimentos + QStringLiteral(") t"),
            QStringLiteral("group by t.id"),
        };
        return sql;
    }
    // By group: entries in the group the animal was registered with; exits
    // in its present group, dead animals left out.
    QStringList condicoes{lado, estabelecimentos};
    // For exits, animals whose present category is 5 are left out.
    if (!entrada)
        condicoes << QStringLiteral("(ani.fg_id_categoria <> 5 or ani.fg_id_categoria is null)");
    return contagemDupla(entrada ? QStringLiteral("ani.fg_id_lote_inicial") : QStringLiteral("ani.fg_id_lote"),
                         QStringLiteral("mov.fg_id_animal"), QStringLiteral("mov.data"),
                         {QStringLiteral("from movimentacoes_externas mov"),
                          QStringLiteral("join animais ani on ani.id_animal = mov.fg_id_animal")},
                         condicoes);
}

// Animals in category 5 or 14 are left out; an animal with no category counts.
const QString Ativo = QStringLiteral("((a.fg_id_categoria <> 5 and a.fg_id_categoria <> 14) or (a.fg_id_categoria is null))");

// Summed weight of the weighings dated on each animal's latest weighing
// date before the date parameter.
QStringList peso(const QString &parametroData, Agrup agrupar)
{
    // The inner select finds each animal's latest weighing date strictly before the parameter; the
    // join sums every weighing on that date. The id comes from the weighing row's own category or
    // lot column. Only the qtd column is produced.
    QStringList sql{
        QStringLiteral("select pes.%1 as id, sum(pes.peso) as qtd")
            .arg(agrupar == Agrup::Categoria ? QStringLiteral("fg_id_categoria") : QStringLiteral("fg_id_lote")),
        QStringLiteral("from (select p.fg_id_animal as animal, max(p.data) as ultima"),
        QStringLiteral("from pesagens p"),
        QStringLiteral("join animais a on a.id_animal = p.fg_id_animal"),
        QStringLiteral("where p.data < %1 and a.fg_id_fazenda = :Pfaz").arg(parametroData),
    };
    if (agrupar == Agrup::Lote)
        sql << QStringLiteral("and ") + Ativo;
    sql << QStringLiteral("group by p.fg_id_animal) u")
        << QStringLiteral("join pesagens pes on pes.fg_id_animal = u.animal and pes.data = u.ultima")
        << QStringLiteral("group by pes.%1")
               .arg(agrupar == Agrup::Categoria ? QStringLiteral("fg_id_categoria") : QStringLiteral("fg_id_lote"));
    return sql;
}

} // namespace

QStringList SqlLinhasExistencia(AgrupamentoExistencia agrupar)
{
    // Category 5 gets no row of its own.
    if (agrupar == Agrup::Categoria)
        return {QStringLiteral("select id_categoria As ID, codigo, descricao"),
                QStringLiteral("from categorias where id_categoria <> 5"), QStringLiteral("order by codigo, id_categoria")};
    return {QStringLiteral("select id_lote As ID, codigo, descricao"), QStringLiteral("from lotes"),
            QStringLiteral("order by codigo, id_lote")};
}

QStringList SqlContagemExistencia(ContagemExistencia contagem, AgrupamentoExistencia agrupar)
{
    const bool cat = agrupar == Agrup::Categoria;
    switch (contagem) {
    case ContagemExistencia::Nascimentos:
        // Births are counted under the animal's initial category or lot; a birth with no origin
        // farm counts for any farm.
        return contagemDupla(cat ? QStringLiteral("a.fg_id_categoria_inicial") : QStringLiteral("a.fg_id_lote_inicial"),
                             QStringLiteral("a.id_animal"), QStringLiteral("a.data_nascimento"),
                             {QStringLiteral("from animais a")},
                             {QStringLiteral("(a.fg_id_origem_destino = :Pfaz or a.fg_id_origem_destino is null)")});
    case ContagemExistencia::Entradas:
        return entradasSaidas(true, agrupar);
    case ContagemExistencia::Saidas:
        return entradasSaidas(false, agrupar);
    case ContagemExistencia::Baixas:
        // Losses are tipo '0' health records, counted under the category from before the record,
        // or the animal's present lot.
        return contagemDupla(cat ? QStringLiteral("ds.id_categoria_anterior") : QStringLiteral("a.fg_id_lote"),
                             QStringLiteral("ds.fg_id_animal"), QStringLiteral("ds.data"),
                             {QStringLiteral("from dados_sanitarios ds"),
                              QStringLiteral("join animais a on a.id_animal = ds.fg_id_animal")},
                             {QStringLiteral("ds.tipo = '0'"), QStringLiteral("a.fg_id_fazenda = :Pfaz")});
    case ContagemExistencia::MovMais:
    case ContagemExistencia::MovMenos: {
        // Plus counts the move into its new category or lot, minus out of its previous one, so
        // each move shows up once on each side.
        const bool mais = contagem == ContagemExistencia::MovMais;
        QString id;
        QStringList condicoes;
        if (cat) {
            // A death's move into category 5 counts as a death, not as a move.
            id = mais ? QStringLiteral("mov.fg_id_categoria_atual") : QStringLiteral("mov.fg_id_categoria_anterior");
            condicoes << QStringLiteral("mov.tipo = '1'")
                      << (mais ? QStringLiteral("(mov.fg_id_categoria_anterior <> 5 or mov.fg_id_categoria_anterior is null)")
                               : QStringLiteral("(mov.fg_id_categoria_atual <> 5 or mov.fg_id_categoria_atual is null)"));
        } else {
            id = mais ? QStringLiteral("mov.fg_id_lote_atual") : QStringLiteral("mov.fg_id_lote_anterior");
            // Lot moves are tipo '5' rows and have no category-5 exclusion.
            condicoes << QStringLiteral("mov.tipo = '5'");
        }
        // The farm the move was recorded on: an animal that has left since
        // still moved there (the animal's own farm when the row has none).
        condicoes << QStringLiteral("coalesce(mov.fg_id_fazenda, a.fg_id_fazenda) = :Pfaz");
        return contagemDupla(id, QStringLiteral("mov.fg_id_animal"), QStringLiteral("mov.data"),
                             {QStringLiteral("from movimentacoes mov"),
                              QStringLiteral("join animais a on a.id_animal = mov.fg_id_animal")},
                             condicoes);
    }
    // Present head count with qtd only. The category version counts every animal on the farm,
    // while the lot version counts only the Ativo ones.
    case ContagemExistencia::Total:
        if (cat)
            return {QStringLiteral("select a.fg_id_categoria as id, count(a.id_animal) as qtd"),
                    QStringLiteral("from animais a"), QStringLiteral("where a.fg_id_fazenda = :Pfaz"),
                    QStringLiteral("group by a.fg_id_categoria")};
        return {QStringLiteral("select a.fg_id_lote as id, count(a.id_animal) as qtd"), QStringLiteral("from animais a"),
                QStringLiteral("where ") + Ativo, QStringLiteral("and a.fg_id_fazenda = :Pfaz"),
                QStringLiteral("group by a.fg_id_lote")};
    case ContagemExistencia::TotalPeso:
        // Weight at the end of the period; SaldoPeso gives the weight at its start.
        return peso(QStringLiteral(":Pfim"), agrupar);
    case ContagemExistencia::SaldoPeso:
        return peso(QStringLiteral(":Pini"), agrupar);
    }
    // Returned for any value no case handles; the empty statement then fails in the caller.
    return {};
}

TotaisExistencia SomarExistencia(const std::vector<LinhaExistencia> &linhas)
{
    TotaisExistencia t;
    qint64 movimentacoes = 0;
    for (const LinhaExistencia &l : linhas) {
        t.saldoInicial += l.saldoInicial;
        t.entradas += l.entradas;
        t.saidas += l.saidas;
        t.nascimentos += l.nascimentos;
        t.baixas += l.baixas;
        t.saldoFinal += l.saldoFinal;
        t.pesoInicial += l.pesoInicial;
        t.pesoFinal += l.pesoFinal;
        // Each move counts once leaving one id and once entering another, so the sum is halved.
        movimentacoes += l.movMais + l.movMenos;
    }
    // For example, 3 moves in and 3 out give 3; a total of 5 gives 2.5, which llround makes 3.
    t.movimentos = int(std::llround(movimentacoes / 2.0));
    return t;
}

CalculoExistencia::CalculoExistencia(const QString &conexao)
    : m_conexao(conexao)
{
}

namespace {

void parametros(Consulta &c, const ParametrosExistencia &p)
{
    c.definirParametro(QStringLiteral("Pfaz"), p.fazenda);
    c.definirParametro(QStringLiteral("Pini"), p.inicio);
    c.definirParametro(QStringLiteral("Pfim"), p.fim);
    // The day after today, so events dated today fall inside [:Pfim, :Pdepois).
    c.definirParametro(QStringLiteral("Pdepois"), p.hoje.addDays(1));
}

} // namespace

namespace {

// Runs the count statement of the kind and hands every row that has a key
// to 'linha'; the database's error, or none.
QSqlError percorrerContagem(const QString &conexao, ContagemExistencia tipo, const ParametrosExistencia &p,
                            const std::function<void(const Consulta &c, int i, qint64 chave)> &linha)
{
    Consulta c(conexao);
    c.definirSQL(SqlContagemExistencia(tipo, p.agrupar));
    parametros(c, p);
    if (!c.abrir())
        return c.ultimoErro();
    // All rows are loaded first so quantidadeCarregada covers the whole result.
    c.buscarTudo();
    const int id = c.indiceColuna(QStringLiteral("ID"));
    for (int i = 0; i < c.quantidadeCarregada(); ++i) {
        const QVariant chave = c.valorEm(i, id);
        // Rows without an id, such as animals with no category or lot, are dropped.
        if (!chave.isNull())
            linha(c, i, chave.toLongLong());
    }
    // Read after the loop, so an error raised while fetching is returned too.
    return c.ultimoErro();
}

} // namespace

bool CalculoExistencia::contar(ContagemExistencia tipo, const ParametrosExistencia &p, QHash<qint64, Contagem> &saida)
{
    const QSqlError erro = percorrerContagem(m_conexao, tipo, p, [&saida](const Consulta &c, int i, qint64 chave) {
        // Statements without qtd_depois, such as Total, leave depois at 0.
        const int depois = c.indiceColuna(QStringLiteral("QTD_DEPOIS"));
        Contagem &n = saida[chave];
        n.periodo = c.valorEm(i, c.indiceColuna(QStringLiteral("QTD"))).toInt();
        n.depois = depois >= 0 ? c.valorEm(i, depois).toInt() : 0;
    });
    // A failure replaces m_erro; success leaves it as it was, and calcular clears it at the start.
    if (erro.isValid())
        m_erro = erro;
    return !erro.isValid();
}

bool CalculoExistencia::somarPeso(ContagemExistencia tipo, const ParametrosExistencia &p, QHash<qint64, double> &saida)
{
    const QSqlError erro = percorrerContagem(m_conexao, tipo, p, [&saida](const Consulta &c, int i, qint64 chave) {
        // Weight statements give one row per id; a missing id reads as 0 in calcular.
        saida[chave] = c.valorEm(i, c.indiceColuna(QStringLiteral("QTD"))).toDouble();
    });
    if (erro.isValid())
        m_erro = erro;
    return !erro.isValid();
}

bool CalculoExistencia::calcular(const ParametrosExistencia &p, std::vector<LinhaExistencia> &linhas)
{
    // The output starts empty on every call, also when the call fails.
    linhas.clear();
    m_erro = QSqlError();
    Consulta curID(m_conexao);
    curID.definirSQL(SqlLinhasExistencia(p.agrupar));
    if (!curID.abrir()) {
        m_erro = curID.ultimoErro();
        return false;
    }
    curID.buscarTudo();

    QHash<qint64, Contagem> nasc, entrada, saida, baixa, mais, menos, total;
    QHash<qint64, double> pesoFinal, pesoInicial;
    // Evaluation stops at the first failing count, whose error is already in m_erro; later counts
    // are not run.
    if (!contar(ContagemExistencia::Nascimentos, p, nasc) || !contar(ContagemExistencia::Entradas, p, entrada)
        || !contar(ContagemExistencia::Saidas, p, saida) || !contar(ContagemExistencia::Baixas, p, baixa)
        || !contar(ContagemExistencia::MovMais, p, mais) || !contar(ContagemExistencia::MovMenos, p, menos)
        || !contar(ContagemExistencia::Total, p, total))
        return false;
    // Without p.peso both weight hashes stay empty and every row's weights are 0.
    if (p.peso
        && (!somarPeso(ContagemExistencia::TotalPeso, p, pesoFinal)
            || !somarPeso(ContagemExistencia::SaldoPeso, p, pesoInicial)))
        return false;

    const int colId = curID.indiceColuna(QStringLiteral("ID"));
    const int colCodigo = curID.indiceColuna(QStringLiteral("CODIGO"));
    linhas.reserve(size_t(curID.quantidadeCarregada()));
    for (int i = 0; i < curID.quantidadeCarregada(); ++i) {
        const QVariant id = curID.valorEm(i, colId);
        // The listing stops at the first row with a null id; rows after it are not listed.
        if (id.isNull())
            break;
        const qint64 k = id.toLongLong();
        LinhaExistencia l;
        l.id = id;
        l.codigo = curID.valorEm(i, colCodigo).toString();
        // An id missing from a hash reads as a default-constructed Contagem.
        const Contagem n = nasc.value(k), e = entrada.value(k), s = saida.value(k), d = baixa.value(k),
                       in = mais.value(k), out = menos.value(k);
        const int presente = total.value(k).periodo;
        // From today back to the end date, then back to the start date.
        l.saldoFinal = presente + s.depois + out.depois + d.depois - e.depois - n.depois - in.depois;
        l.entradas = e.periodo;
        l.saidas = s.periodo;
        l.nascimentos = n.periodo;
        l.baixas = d.periodo;
        l.movMais = in.periodo;
        l.movMenos = out.periodo;
        // The same walk back across the period: from 97, 3 exits and 10 entries in the period give
        // 90.
        l.saldoInicial = l.saldoFinal + s.periodo + d.periodo + out.periodo - e.periodo - n.periodo - in.periodo;
        l.pesoInicial = pesoInicial.value(k);
        l.pesoFinal = pesoFinal.value(k);
        linhas.push_back(l);
    }
    // A fetch error on the row listing fails the whole calculation even after the rows were built.
    if (curID.ultimoErro().isValid()) {
        m_erro = curID.ultimoErro();
        return false;
    }
    return true;
}

} // namespace bovanta
