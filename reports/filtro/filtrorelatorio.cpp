/*
 * Builds the SQL pieces of a report's animal filter: code or management-name ranges, lookup ranges
 * by code, dates, flags, weights and the ordering, each adding its named values to the caller's
 * parametros map. Names like P00 or PCAT1 are fixed per condition, so the conditions can be joined
 * in one statement without clashing. NumeroRecusado is to be asked before CondicoesPeso, whose
 * conversions throw on a bad number. ClausulaWhere joins the conditions into lines, and
 * OrdemAnimais or OrdenarPeloIndice add the order.
 */
#include "reports/filtro/filtrorelatorio.h"

#include "core/base/conversoes.h"
#include "core/base/erros.h"
#include "core/dados/analisesql.h"
#include "core/dados/consulta.h"

#include <QLocale>

namespace bovanta {

namespace {

// The key of parametros that names the parameter, compared without regard to case.
QVariantMap::const_iterator ChaveParametro(const QVariantMap &parametros, const QString &nome)
{
    // Accepts ":P00" and "P00" alike; the search is linear, returning the first key that matches.
    const QString n = nome.startsWith(QLatin1Char(':')) ? nome.mid(1) : nome;
    for (auto i = parametros.cbegin(); i != parametros.cend(); ++i)
        if (i.key().compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return parametros.cend();
}

} // namespace

QVariant SqlRelatorio::parametro(const QString &nome) const
{
    const auto i = ChaveParametro(parametros, nome);
    return i == parametros.cend() ? QVariant() : i.value();
}

QStringList SqlRelatorio::parametrosSemValor() const
{
    QStringList sem;
    // Each parameter the SQL text names but that has no value under any case of its name.
    for (const QString &nome : ParametrosCitados(texto()))
        if (ChaveParametro(parametros, nome) == parametros.cend())
            sem << nome;
    return sem;
}

bool FiltroRelatorio::filtroPesoAtivo() const
{
    return comPeso && TextoParaReal(pesoAte) > 0;
}

std::optional<NumeroFiltro> NumeroRecusado(const FiltroRelatorio &f)
{
    if (!f.comPeso)
        return std::nullopt;
    // Checked in this order, so the first box that does not convert is the one reported.
    const std::pair<NumeroFiltro, const QString *> caixas[] = {{NumeroFiltro::PesoDe, &f.pesoDe},
                                                               {NumeroFiltro::PesoAte, &f.pesoAte},
                                                               {NumeroFiltro::GanhoDe, &f.gpdDe},
                                                               {NumeroFiltro::GanhoAte, &f.gpdAte}};
    for (const auto &[caixa, texto] : caixas) {
        try {
            TextoParaReal(*texto);
        } catch (const ErroConversao &) {
            return caixa;
        }
    }
    return std::nullopt;
}

std::optional<AnimalFaixa> AnimalDaFaixa(const QString &conexao, const QString &codigo)
{
    if (codigo.isEmpty())
        return std::nullopt;
    Consulta q(conexao);
    // Codes may repeat; FIRST 1 with ORDER BY ID_ANIMAL picks the lowest id.
    q.definirSQL({QStringLiteral("SELECT FIRST 1 ID_ANIMAL, COD_ANIMAL, NOME FROM ANIMAIS WHERE COD_ANIMAL = :P00"
                                 " ORDER BY ID_ANIMAL")});
    q.definirParametro(QStringLiteral("P00"), codigo);
    if (!q.abrir() || q.vazia())
        return std::nullopt;
    return AnimalFaixa{q.valor(QStringLiteral("ID_ANIMAL")).toInt(), q.valor(QStringLiteral("COD_ANIMAL")).toString(),
                       q.valor(QStringLiteral("NOME")).toString()};
}

std::optional<QString> ValorFaixaAnimal(const QString &conexao, const QString &codigo, bool porManejo)
{
    // An empty code, or a range by code, is used as typed; by management the range uses the
    // animal's NOME, and nullopt when no animal has the code.
    if (codigo.isEmpty() || !porManejo)
        return codigo;
    const std::optional<AnimalFaixa> a = AnimalDaFaixa(conexao, codigo);
    if (!a)
        return std::nullopt;
    return a->nome;
}

QString NomeManejoComparavel(const QString &nome)
{
    // Firebird's lpad also cuts a longer text to the length.
    return nome.size() >= 30 ? nome.left(30) : QString(30 - nome.size(), QLatin1Char('0')) + nome;
}

QString FaixaAnimais(const FiltroRelatorio &f, QVariantMap &parametros)
{
    const QString coluna = f.porManejo ? QStringLiteral("lpad(a.NOME,30,'0')") : QStringLiteral("a.COD_ANIMAL");
    auto valor = [&](const QString &v) { return f.porManejo ? NomeManejoComparavel(v) : v; };
    QStringList partes;
    if (!f.animalInicio.isEmpty()) {
        partes << coluna + QStringLiteral(" >= :P00");
        parametros.insert(QStringLiteral("P00"), valor(f.animalInicio));
    }
    if (!f.animalFim.isEmpty()) {
        partes << coluna + QStringLiteral(" <= :P01");
        parametros.insert(QStringLiteral("P01"), valor(f.animalFim));
    }
    // With both ends set: "(a.COD_ANIMAL >= :P00 AND a.COD_ANIMAL <= :P01)"; neither gives an
    // empty string and no parameter.
    return partes.isEmpty() ? QString() : QLatin1Char('(') + partes.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

namespace {

// One lookup range: the filter member holding its codes, the column on ANIMAIS (alias a), the
// table its code is looked up in with its key, and the two parameter names.
struct DefinicaoFaixa
{
    FaixaCodigos FiltroRelatorio::*faixa;
    const char *coluna;
    const char *tabela;
    const char *chave;
    const char *inicio;
    const char *fim;
};

// In the order the conditions are written.
const DefinicaoFaixa Faixas[] = {
    {&FiltroRelatorio::local, "FG_ID_LOCAL", "LOCAIS", "ID_LOCAL", "P02", "P03"},
    {&FiltroRelatorio::lote, "FG_ID_LOTE", "LOTES", "ID_LOTE", "P04", "P05"},
    {&FiltroRelatorio::categoria, "FG_ID_CATEGORIA", "CATEGORIAS", "ID_CATEGORIA", "PCAT1", "PCAT2"},
    {&FiltroRelatorio::regime, "FG_ID_REGIME_ALIMENTAR", "REGIMES_ALIMENTARES", "ID_REGIME", "P08", "P09"},
    {&FiltroRelatorio::raca, "FG_ID_RACA", "RACAS", "ID_RACA", "P10", "P11"},
    {&FiltroRelatorio::rebanho, "FG_ID_REBANHO", "REBANHOS", "ID_REBANHO", "PReb1", "PReb2"},
    {&FiltroRelatorio::fazenda, "FG_ID_FAZENDA", "ORIGEM_DESTINOS", "ID_ORIGEM_DESTINO", "PFAZ1", "PFAZ2"},
};

QString CondicaoFaixa(const DefinicaoFaixa &d, const FaixaCodigos &faixa, QVariantMap &parametros)
{
    if (faixa.vazia())
        return QString();
    const QString coluna = QStringLiteral("a.") + QLatin1String(d.coluna);
    // Codes are compared on the lookup table's CODIGO, so the range follows the codes, not the
    // ids.
    auto lado = [&](const char *operador, const char *parametro, const QString &valor) {
        parametros.insert(QLatin1String(parametro), valor);
        return QStringLiteral("%1 IN (SELECT %2 FROM %3 WHERE CODIGO %4 :%5)")
            .arg(coluna, QLatin1String(d.chave), QLatin1String(d.tabela), QLatin1String(operador),
                 QLatin1String(parametro));
    };
    QStringList partes;
    if (!faixa.inicio.isEmpty())
        partes << lado(">=", d.inicio, faixa.inicio);
    if (!faixa.fim.isEmpty())
        partes << lado("<=", d.fim, faixa.fim);
    const QString ambos = QLatin1Char('(') + partes.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    if (partes.size() == 2)
        return ambos;
    // Open at one end: the animals without a value pass too.
    return QStringLiteral("(%1 OR %2 IS NULL)").arg(ambos, coluna);
}

} // namespace

QStringList CondicoesComuns(const FiltroRelatorio &f, QVariantMap &parametros)
{
    QStringList c;
    for (const DefinicaoFaixa &d : Faixas) {
        const QString condicao = CondicaoFaixa(d, f.*(d.faixa), parametros);
        if (!condicao.isEmpty())
            c << condicao;
    }
    if (f.porNascimento) {
        c << QStringLiteral("(a.DATA_NASCIMENTO BETWEEN :P20 AND :P21)");
        parametros.insert(QStringLiteral("P20"), f.nascimentoInicio);
        parametros.insert(QStringLiteral("P21"), f.nascimentoFim);
    }
    if (f.porCadastro) {
        c << QStringLiteral("(a.DATA_ENTRADA BETWEEN :P23 AND :P24)");
        parametros.insert(QStringLiteral("P23"), f.cadastroInicio);
        parametros.insert(QStringLiteral("P24"), f.cadastroFim);
    }
    // Drops categories 5 and 14 but keeps animals with no category.
    if (f.semInativos)
        c << QStringLiteral("((a.FG_ID_CATEGORIA <> 5 AND a.FG_ID_CATEGORIA <> 14) or a.FG_ID_CATEGORIA is null)");
    // Both or neither sex checked adds no condition; the same holds for corte and leite.
    if (f.machos != f.femeas)
        c << (f.machos ? QStringLiteral("(a.SEXO = 'M')") : QStringLiteral("(a.SEXO = 'F')"));
    if (f.corte != f.leite)
        c << (f.corte ? QStringLiteral("(a.APTIDAO = 'C')") : QStringLiteral("(a.APTIDAO = 'L')"));
    if (f.nascidos || f.comprados || f.externos || f.transferidos) {
        QString lista;
        if (f.nascidos)
            lista += QStringLiteral("'N', ");
        if (f.comprados)
            lista += QStringLiteral("'C', ");
        if (f.externos)
            lista += QStringLiteral("'E', ");
        if (f.transferidos)
            lista += QStringLiteral("'T', ");
        // Each item ends in a comma, closed by the final 'X'; nascidos with comprados gives
        // "a.ORIGEM IN ('N', 'C', 'X')". Animals with no origin always pass.
        c << QStringLiteral("(a.ORIGEM IN (%1'X') or a.ORIGEM is null)").arg(lista);
    }
    if (f.soApartados)
        c << QStringLiteral("(a.APARTE = 'S')");
    return c;
}

QString CondicaoUltimaPesagem(const QString &alias)
{
    // The latest weighing within :P30..:P31, ties broken by hour with empty hours last, then by
    // the highest id; P30 and P31 come from CondicoesPeso.
    return QStringLiteral("%1.ID_PESAGENS = (SELECT FIRST 1 U.ID_PESAGENS FROM PESAGENS U WHERE U.FG_ID_ANIMAL = "
                          "%1.FG_ID_ANIMAL AND (U.DATA BETWEEN :P30 AND :P31) "
                          "ORDER BY U.DATA DESC, U.HORA DESC NULLS LAST, U.ID_PESAGENS DESC)")
        .arg(alias);
}

QStringList CondicoesPeso(const FiltroRelatorio &f, QVariantMap &parametros, bool comGanho)
{
    parametros.insert(QStringLiteral("P30"), f.pesagemInicio);
    parametros.insert(QStringLiteral("P31"), f.pesagemFim);
    // TextoParaReal throws ErroConversao on a bad number; NumeroRecusado finds that box first.
    parametros.insert(QStringLiteral("P32"), TextoParaReal(f.pesoDe));
    QStringList c{QStringLiteral("(B.DATA BETWEEN :P30 AND :P31)")};
    // An upper weight of 0 (the box left empty) sets no upper bound.
    const double ate = TextoParaReal(f.pesoAte);
    if (ate > 0) {
        parametros.insert(QStringLiteral("P33"), ate);
        c << QStringLiteral("(B.PESO BETWEEN :P32 AND :P33)");
    } else {
        c << QStringLiteral("(B.PESO >= :P32)");
    }
    if (comGanho) {
        // Both gain bounds are always bound, so an empty box converts to whatever TextoParaReal
        // gives for it.
        parametros.insert(QStringLiteral("PGPD1"), TextoParaReal(f.gpdDe));
        parametros.insert(QStringLiteral("PGPD2"), TextoParaReal(f.gpdAte));
        c << QStringLiteral("(B.GPD BETWEEN :PGPD1 AND :PGPD2)");
    }
    return c;
}

QStringList ClausulaWhere(const QStringList &condicoes)
{
    if (condicoes.isEmpty())
        return {};
    // ["x", "y"] gives ["WHERE x", "AND y"]; no conditions give no lines.
    QStringList linhas{QStringLiteral("WHERE ") + condicoes.first()};
    for (int i = 1; i < condicoes.size(); ++i)
        linhas << QStringLiteral("AND ") + condicoes.at(i);
    return linhas;
}

QString ChaveOrdemIdioma(const QString &coluna)
{
    // The text ends in U+FFFF, which the collation puts after every other
    // character (the grids append the same): that orders a text after a
    // longer one it begins, and an empty text last. The order is the
    // language's, as the grids' (QLocale's): Spanish keeps Ñ a letter of its
    // own after N. The engine's own collation puts Ñ beside N, so there it is
    // written as N followed by U+FFFF: after every other N, before O. That
    // asks nothing of the farm's database (one never brought up to date has
    // no Spanish collation of its own), and sorts as UNICODE_ES_CI does.
    QString texto = QStringLiteral("COALESCE(%1, '')").arg(coluna);
    if (QLocale().language() == QLocale::Spanish) {
        for (const QString &enhe : {QStringLiteral("\u00D1"), QStringLiteral("\u00F1"), QStringLiteral("N\u0303"),
                                    QStringLiteral("n\u0303")})
            texto = QStringLiteral("REPLACE(%1, '%2', 'N\uFFFF')").arg(texto, enhe);
    }
    return QStringLiteral("(%1 || '\uFFFF') COLLATE UNICODE_CI").arg(texto);
}

QString OrdemAnimais(const FiltroRelatorio &f)
{
    // A.ID_ANIMAL last, so animals with equal keys keep a fixed order.
    return QStringLiteral("ORDER BY ") + ChaveOrdemIdioma(f.porManejo ? QStringLiteral("A.NOME") : QStringLiteral("A.COD_ANIMAL"))
           + QStringLiteral(",A.ID_ANIMAL");
}

void OrdenarPeloIndice(SqlRelatorio &s, const FiltroRelatorio &f, const QStringList &ordemNaCorrida)
{
    // No A.ID_ANIMAL tie-break here; the key's column without its alias and the given
    // ordemNaCorrida are stored on s instead.
    s.linhas << QStringLiteral("ORDER BY ")
                    + ChaveOrdemIdioma(f.porManejo ? QStringLiteral("A.NOME") : QStringLiteral("A.COD_ANIMAL"));
    s.corridaPor = f.porManejo ? QStringLiteral("NOME") : QStringLiteral("COD_ANIMAL");
    s.ordemNaCorrida = ordemNaCorrida;
}

} // namespace bovanta
