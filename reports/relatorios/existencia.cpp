#include "reports/relatorios/existencia.h"

#include "core/dados/consulta.h"
#include "core/regras/saidarebanho.h"

#include <cmath>
#include <functional>

namespace bovanta {

namespace {

using Agrup = AgrupamentoExistencia;

// The category (or group) an animal had at a moment: the new value of its
// latest movement of that kind up to then (a time missing on either side
// counts as up to it), moves into dead or sold left aside; else the value
// it was registered with. `animal`, `data` and `hora` are the event's
// columns, `ani` the animal's row.
QString valorNoMomento(Agrup agrupar, const QString &animal, const QString &data, const QString &hora)
{
    const bool cat = agrupar == Agrup::Categoria;
    const QString atual = cat ? QStringLiteral("m.fg_id_categoria_atual") : QStringLiteral("m.fg_id_lote_atual");
    const QString condicao = cat ? QStringLiteral("m.tipo = '1' and m.fg_id_categoria_atual not in (5, 14)")
                                 : QStringLiteral("m.tipo = '5' and m.fg_id_lote_atual is not null");
    return QStringLiteral("coalesce((select first 1 %1 from movimentacoes m "
                          "where m.fg_id_animal = %2 and %3 "
                          "and (m.data < %4 or (m.data = %4 and (m.hora <= %5 or m.hora is null or %5 is null))) "
                          "order by m.data desc, m.hora desc, m.id_movimento desc), %6)")
        .arg(atual, animal, condicao, data, hora,
             cat ? QStringLiteral("ani.fg_id_categoria_inicial") : QStringLiteral("ani.fg_id_lote_inicial"));
}

// The farm an animal was on at a moment, whichever desk recorded what
// happened then: the one its latest external movement up to then took it
// to (the origin of one that went nowhere); before its first, the one that
// movement took it from (the farm of an entry without origin); without
// any, its farm.
QString fazendaNoMomento(const QString &animal, const QString &data, const QString &hora)
{
    return QStringLiteral(
               "coalesce((select first 1 coalesce(e.fg_id_destino, e.fg_id_origem) from movimentacoes_externas e "
               "where e.fg_id_animal = %1 "
               "and (e.data < %2 or (e.data = %2 and (e.hora <= %3 or e.hora is null or %3 is null))) "
               "order by e.data desc, e.hora desc nulls last, e.id_mov desc), "
               "(select first 1 coalesce(e.fg_id_origem, e.fg_id_destino) from movimentacoes_externas e "
               "where e.fg_id_animal = %1 order by e.data, e.hora nulls first, e.id_mov), "
               "ani.fg_id_fazenda)")
        .arg(animal, data, hora);
}

// One kind of event counted for every row at once: ID the row, QTD the
// events of the period [:Pini, :Pfim), QTD_DEPOIS those from the end date
// on [:Pfim, ...). `eventos` yields ANIMAL, DT and K (the row) of each event,
// dated from :Pini on; an event written twice (the same animal, day and
// row) counts once.
QStringList contarEventos(const QStringList &eventos)
{
    QStringList sql{
        QStringLiteral("select t.k as id,"),
        QStringLiteral("count(case when t.dt < :Pfim then 1 end) as qtd,"),
        QStringLiteral("count(case when t.dt >= :Pfim then 1 end) as qtd_depois"),
        QStringLiteral("from ("),
    };
    sql << eventos;
    sql << QStringLiteral(") t") << QStringLiteral("group by t.k");
    return sql;
}

// The farm of the animal when the movement `mov` was made.
QString fazendaDoMovimento()
{
    return fazendaNoMomento(QStringLiteral("mov.fg_id_animal"), QStringLiteral("mov.data"), QStringLiteral("mov.hora"));
}

// Category movements of the farm that take an animal out of the live herd
// (into dead or sold) or bring it back: `condicao` on the row `mov`.
QStringList movimentosDeCategoria(Agrup agrupar, const QString &condicao)
{
    return {
        QStringLiteral("select mov.fg_id_animal as animal, mov.data as dt, %1 as k")
            .arg(valorNoMomento(agrupar, QStringLiteral("mov.fg_id_animal"), QStringLiteral("mov.data"),
                                QStringLiteral("mov.hora"))),
        QStringLiteral("from movimentacoes mov join animais ani on ani.id_animal = mov.fg_id_animal"),
        QStringLiteral("where mov.data >= :Pini and mov.tipo = '1' and ") + condicao,
        QStringLiteral("and ") + fazendaDoMovimento() + QStringLiteral(" = :Pfaz"),
    };
}

// A category of the live herd (or none): neither dead (5) nor sold or gone (14).
const QString CategoriaViva = QStringLiteral("(%1 not in (5, 14) or %1 is null)");

// An animal born on the farm (ORIGEM 'N', the default), not purchased ('C'),
// transferred ('T') or from outside ('E'): %1 the animal's row.
const QString NascidoNaFazenda = QStringLiteral("coalesce(%1.origem, 'N') = 'N'");

// The farm an animal was on when it came into the records: that of its
// first external movement (the card writes the animal's own entry on its
// first save): the destination of an entry without origin, else the origin
// (an animal that came from elsewhere was not born here); its farm when it
// has none.
const QString FazendaDeRegistro = QStringLiteral(
    "coalesce((select first 1 case when e.tipo = 'E' and e.fg_id_origem is null then e.fg_id_destino "
    "else e.fg_id_origem end from movimentacoes_externas e "
    "where e.fg_id_animal = a.id_animal order by e.id_mov), a.fg_id_fazenda)");

QStringList nascimentos(Agrup agrupar)
{
    // Born on the farm: its origin is the farm or empty, and it came into
    // the records on this farm (a calf of another farm is that farm's birth).
    return contarEventos({
        QStringLiteral("select a.id_animal as animal, a.data_nascimento as dt, %1 as k")
            .arg(agrupar == Agrup::Categoria ? QStringLiteral("a.fg_id_categoria_inicial")
                                             : QStringLiteral("a.fg_id_lote_inicial")),
        QStringLiteral("from animais a"),
        QStringLiteral("where a.data_nascimento >= :Pini and ") + NascidoNaFazenda.arg(QStringLiteral("a")),
        QStringLiteral("and (a.fg_id_origem_destino = :Pfaz or a.fg_id_origem_destino is null)"),
        QStringLiteral("and ") + FazendaDeRegistro + QStringLiteral(" = :Pfaz"),
    });
}

// External movements into (destination) or out of (origin) the farm,
// between different establishments, in the row the animal was in.
QStringList externas(bool entrada, Agrup agrupar)
{
    QStringList sql{
        QStringLiteral("select mov.fg_id_animal as animal, mov.data as dt, %1 as k")
            .arg(valorNoMomento(agrupar, QStringLiteral("mov.fg_id_animal"), QStringLiteral("mov.data"),
                                QStringLiteral("mov.hora"))),
        QStringLiteral("from movimentacoes_externas mov join animais ani on ani.id_animal = mov.fg_id_animal"),
        QStringLiteral("where mov.data >= :Pini"),
    };
    if (entrada) {
        sql << QStringLiteral("and mov.fg_id_destino = :Pfaz")
            << QStringLiteral("and (mov.fg_id_origem <> mov.fg_id_destino or mov.fg_id_origem is null)")
            // The registration entry without origin of an animal born here
            // is its birth; a purchase's is its entry.
            << QStringLiteral("and not (mov.fg_id_origem is null and mov.tipo = 'E' and ")
                   + NascidoNaFazenda.arg(QStringLiteral("ani"))
                   + QStringLiteral(" and not exists ("
                                    "select 1 from movimentacoes_externas e where e.fg_id_animal = mov.fg_id_animal "
                                    "and e.tipo = 'E' and e.id_mov < mov.id_mov))");
    } else {
        sql << QStringLiteral("and mov.fg_id_origem = :Pfaz")
            << QStringLiteral("and (mov.fg_id_origem <> mov.fg_id_destino or mov.fg_id_destino is null)")
            // The card records a death with an exit nowhere: it is the death.
            << QStringLiteral("and not (mov.fg_id_destino is null and ani.fg_id_categoria = 5)");
    }
    return sql;
}

// Entries: the external movements in, and an animal brought back from dead
// or sold into the herd. Exits: the external movements out, and the move
// into sold (the card writes both for a sale).
QStringList entradasSaidas(bool entrada, Agrup agrupar)
{
    const QString volta = QStringLiteral("mov.fg_id_categoria_anterior in (5, 14) and ")
                          + CategoriaViva.arg(QStringLiteral("mov.fg_id_categoria_atual"));
    const QString venda = QStringLiteral("mov.fg_id_categoria_atual = 14 and ")
                          + CategoriaViva.arg(QStringLiteral("mov.fg_id_categoria_anterior"));
    QStringList eventos = externas(entrada, agrupar);
    eventos << QStringLiteral("union") << movimentosDeCategoria(agrupar, entrada ? volta : venda);
    return contarEventos(eventos);
}

QStringList baixas(Agrup agrupar)
{
    // The herd's one definition of a death (SqlMortes), which the
    // causes-of-death report counts too: one a dead animal, dated by its
    // write-off (or, without one, by its move into dead).
    QStringList eventos{
        QStringLiteral("select mt.animal as animal, mt.data as dt, %1 as k")
            .arg(valorNoMomento(agrupar, QStringLiteral("mt.animal"), QStringLiteral("mt.data"),
                                QStringLiteral("mt.hora"))),
        QStringLiteral("from ("),
    };
    eventos << SqlMortes();
    eventos << QStringLiteral(") mt join animais ani on ani.id_animal = mt.animal")
            << QStringLiteral("where mt.data >= :Pini and mt.fazenda = :Pfaz");
    return contarEventos(eventos);
}

// Internal moves into (mais) or out of a row, every move counted; category
// moves into or out of dead and sold are deaths, exits and entries instead.
QStringList movimentos(bool mais, Agrup agrupar)
{
    const bool cat = agrupar == Agrup::Categoria;
    QString k, condicao;
    if (cat) {
        k = mais ? QStringLiteral("mov.fg_id_categoria_atual") : QStringLiteral("mov.fg_id_categoria_anterior");
        condicao = QStringLiteral("mov.tipo = '1' and ") + CategoriaViva.arg(QStringLiteral("mov.fg_id_categoria_anterior"))
                   + QStringLiteral(" and ") + CategoriaViva.arg(QStringLiteral("mov.fg_id_categoria_atual"));
    } else {
        k = mais ? QStringLiteral("mov.fg_id_lote_atual") : QStringLiteral("mov.fg_id_lote_anterior");
        condicao = QStringLiteral("mov.tipo = '5'");
    }
    return {
        QStringLiteral("select %1 as id,").arg(k),
        QStringLiteral("count(case when mov.data < :Pfim then 1 end) as qtd,"),
        QStringLiteral("count(case when mov.data >= :Pfim then 1 end) as qtd_depois"),
        QStringLiteral("from movimentacoes mov join animais ani on ani.id_animal = mov.fg_id_animal"),
        QStringLiteral("where mov.data >= :Pini and ") + condicao,
        // The farm the animal was on then: one that has left since still
        // moved there.
        QStringLiteral("and ") + fazendaDoMovimento() + QStringLiteral(" = :Pfaz"),
        QStringLiteral("group by %1").arg(k),
    };
}

// Summed weight of the real weighings (not the copies movements add, which
// have no entry kind) dated on each animal's latest weighing date before
// the date parameter.
QStringList peso(const QString &parametroData, Agrup agrupar)
{
    const QString k = agrupar == Agrup::Categoria ? QStringLiteral("fg_id_categoria") : QStringLiteral("fg_id_lote");
    QStringList sql{
        QStringLiteral("select pes.%1 as id, sum(pes.peso) as qtd").arg(k),
        QStringLiteral("from (select p.fg_id_animal as animal, max(p.data) as ultima"),
        QStringLiteral("from pesagens p"),
        QStringLiteral("join animais a on a.id_animal = p.fg_id_animal"),
        QStringLiteral("where p.data < %1 and p.tipo_lancamento is not null and a.fg_id_fazenda = :Pfaz")
            .arg(parametroData),
    };
    if (agrupar == Agrup::Lote)
        sql << QStringLiteral("and ") + CategoriaViva.arg(QStringLiteral("a.fg_id_categoria"));
    sql << QStringLiteral("group by p.fg_id_animal) u")
        << QStringLiteral("join pesagens pes on pes.fg_id_animal = u.animal and pes.data = u.ultima")
        << QStringLiteral("and pes.tipo_lancamento is not null")
        << QStringLiteral("group by pes.%1").arg(k);
    return sql;
}

} // namespace

QStringList SqlLinhasExistencia(AgrupamentoExistencia agrupar)
{
    if (agrupar == Agrup::Categoria)
        return {QStringLiteral("select id_categoria As ID, codigo, descricao"),
                QStringLiteral("from categorias where id_categoria <> 5"), QStringLiteral("order by codigo, id_categoria")};
    return {QStringLiteral("select id_lote As ID, codigo, descricao"), QStringLiteral("from lotes"),
            QStringLiteral("order by codigo, id_lote")};
}

QStringList SqlContagemExistencia(ContagemExistencia contagem, AgrupamentoExistencia agrupar)
{
    switch (contagem) {
    case ContagemExistencia::Nascimentos:
        return nascimentos(agrupar);
    case ContagemExistencia::Entradas:
        return entradasSaidas(true, agrupar);
    case ContagemExistencia::Saidas:
        return entradasSaidas(false, agrupar);
    case ContagemExistencia::Baixas:
        return baixas(agrupar);
    case ContagemExistencia::MovMais:
        return movimentos(true, agrupar);
    case ContagemExistencia::MovMenos:
        return movimentos(false, agrupar);
    case ContagemExistencia::Total:
        // The live herd of the farm: neither dead nor sold.
    {
        const QString k = agrupar == Agrup::Categoria ? QStringLiteral("a.fg_id_categoria") : QStringLiteral("a.fg_id_lote");
        return {QStringLiteral("select %1 as id, count(a.id_animal) as qtd").arg(k), QStringLiteral("from animais a"),
                QStringLiteral("where a.fg_id_fazenda = :Pfaz"),
                QStringLiteral("and ") + CategoriaViva.arg(QStringLiteral("a.fg_id_categoria")),
                QStringLiteral("group by %1").arg(k)};
    }
    case ContagemExistencia::TotalPeso:
        return peso(QStringLiteral(":Pfim"), agrupar);
    case ContagemExistencia::SaldoPeso:
        return peso(QStringLiteral(":Pini"), agrupar);
    }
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
        movimentacoes += l.movMais + l.movMenos;
    }
    t.movimentos = int(std::llround(movimentacoes / 2.0));
    return t;
}

unsigned RecusaPeriodoExistencia(const ParametrosExistencia &p)
{
    if (!p.inicio.isValid() || !p.fim.isValid() || p.inicio > p.fim)
        return 12;
    return 0;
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
    c.buscarTudo();
    const int id = c.indiceColuna(QStringLiteral("ID"));
    for (int i = 0; i < c.quantidadeCarregada(); ++i) {
        const QVariant chave = c.valorEm(i, id);
        if (!chave.isNull())
            linha(c, i, chave.toLongLong());
    }
    return c.ultimoErro();
}

} // namespace

bool CalculoExistencia::contar(ContagemExistencia tipo, const ParametrosExistencia &p, QHash<qint64, Contagem> &saida)
{
    const QSqlError erro = percorrerContagem(m_conexao, tipo, p, [&saida](const Consulta &c, int i, qint64 chave) {
        const int depois = c.indiceColuna(QStringLiteral("QTD_DEPOIS"));
        Contagem &n = saida[chave];
        n.periodo = c.valorEm(i, c.indiceColuna(QStringLiteral("QTD"))).toInt();
        n.depois = depois >= 0 ? c.valorEm(i, depois).toInt() : 0;
    });
    if (erro.isValid())
        m_erro = erro;
    return !erro.isValid();
}

bool CalculoExistencia::somarPeso(ContagemExistencia tipo, const ParametrosExistencia &p, QHash<qint64, double> &saida)
{
    const QSqlError erro = percorrerContagem(m_conexao, tipo, p, [&saida](const Consulta &c, int i, qint64 chave) {
        saida[chave] = c.valorEm(i, c.indiceColuna(QStringLiteral("QTD"))).toDouble();
    });
    if (erro.isValid())
        m_erro = erro;
    return !erro.isValid();
}

bool CalculoExistencia::calcular(const ParametrosExistencia &p, std::vector<LinhaExistencia> &linhas)
{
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
    if (!contar(ContagemExistencia::Nascimentos, p, nasc) || !contar(ContagemExistencia::Entradas, p, entrada)
        || !contar(ContagemExistencia::Saidas, p, saida) || !contar(ContagemExistencia::Baixas, p, baixa)
        || !contar(ContagemExistencia::MovMais, p, mais) || !contar(ContagemExistencia::MovMenos, p, menos)
        || !contar(ContagemExistencia::Total, p, total))
        return false;
    if (p.peso
        && (!somarPeso(ContagemExistencia::TotalPeso, p, pesoFinal)
            || !somarPeso(ContagemExistencia::SaldoPeso, p, pesoInicial)))
        return false;

    const int colId = curID.indiceColuna(QStringLiteral("ID"));
    const int colCodigo = curID.indiceColuna(QStringLiteral("CODIGO"));
    linhas.reserve(size_t(curID.quantidadeCarregada()));
    for (int i = 0; i < curID.quantidadeCarregada(); ++i) {
        const QVariant id = curID.valorEm(i, colId);
        if (id.isNull())
            break;
        const qint64 k = id.toLongLong();
        LinhaExistencia l;
        l.id = id;
        l.codigo = curID.valorEm(i, colCodigo).toString();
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
        l.saldoInicial = l.saldoFinal + s.periodo + d.periodo + out.periodo - e.periodo - n.periodo - in.periodo;
        l.pesoInicial = pesoInicial.value(k);
        l.pesoFinal = pesoFinal.value(k);
        linhas.push_back(l);
    }
    if (curID.ultimoErro().isValid()) {
        m_erro = curID.ultimoErro();
        return false;
    }
    return true;
}

} // namespace bovanta
