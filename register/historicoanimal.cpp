/*
 * Builds the read-only history statements of one animal and opens them, plus the genealogy
 * lookups. Each page builder returns the lines of one SELECT, or of several joined by UNION ALL,
 * whose select list always has the same eleven columns, made by listaGenerica. MontarSqlHistorico
 * uses the effective kind to pick a builder and passes it one Textos collector. After the builder
 * has run, it binds every translated text the builder asked for, then adds the animal and the date
 * range as P00 to P02. AbrirHistorico gives the result to the page's Consulta with a fixed
 * ordering and captions.
 */
#include "core/dados/errobd.h"
#include "register/historicoanimal.h"

#include "core/base/textos.h"
#include "core/dados/consulta.h"
#include "register/tdmcadanimal.h"

#include <QSet>

namespace bovanta {

namespace {

// Collects the texts a statement names, to bind them.
class Textos
{
public:
    // A translated text as a value of the statement.
    QString operator()(int numero)
    {
        // The set keeps each number once, so asking twice for the same text makes one parameter.
        // The cast gives the parameter a fixed type, so the parts of a union agree. For example,
        // t(841) gives "CAST(:T841 AS VARCHAR(100))".
        m_numeros.insert(numero);
        return QStringLiteral("CAST(:T%1 AS VARCHAR(100))").arg(numero);
    }
    void vincular(QVariantMap &parametros) const
    {
        // Must run after every builder call, or texts asked for later would be left unbound. Each
        // number n becomes parameter Tn holding its translated text.
        for (int n : m_numeros)
            parametros.insert(QStringLiteral("T%1").arg(n), TextoIdioma(n));
    }

private:
    QSet<int> m_numeros;
};

// A typed null, so a blank pair has the same type as the labels it stands in for in another part
// of a union.
const QString Nulo = QStringLiteral("CAST(NULL AS VARCHAR(100))");

// The select list of the generic row. dados/resultados: up to four pairs,
// a missing pair is blank.
QString listaGenerica(const QString &evento, const QString &data, const QString &hora,
                      const QStringList &dados, const QStringList &resultados)
{
    // Only the first line of a statement carries the select list, which comPesoNumerico relies on.
    QString s = QStringLiteral("SELECT %1 AS EVENTO, %2 AS DATA, %3 AS HORA").arg(evento, data, hora);
    // Always four pairs, and entries beyond the fourth are ignored. For example, dados {a, b} and
    // resultados {c} give DADO1 a, RESULT1 c, DADO2 b and a null RESULT2, then nulls for pairs 3
    // and 4.
    for (int i = 0; i < 4; ++i)
        s += QStringLiteral(", %1 AS DADO%3, %2 AS RESULT%3")
                 .arg(i < dados.size() ? dados.at(i) : Nulo, i < resultados.size() ? resultados.at(i) : Nulo)
                 .arg(i + 1);
    return s;
}

// The last kind of each page means all.
int tipoEfetivo(PaginaHistorico pagina, int tipo)
{
    const int todos = int(TiposHistorico(pagina).size()) - 1;
    return tipo < 0 || tipo > todos ? todos : tipo;
}

QStringList pesagens(int tipo, Textos &t)
{
    QStringList l{
        listaGenerica(QStringLiteral("CASE PS.TIPO_LANCAMENTO WHEN 'M' THEN %1 WHEN 'E' THEN %2 END").arg(t(841), t(842)),
                      QStringLiteral("PS.DATA"), QStringLiteral("PS.HORA"), {t(196), t(168)},
                      {QStringLiteral("PS.PESO"), QStringLiteral("SIT.DESCRICAO")}),
        QStringLiteral("FROM PESAGENS PS"),
        QStringLiteral("LEFT JOIN SITUACOES_PESAGENS SIT ON SIT.ID_SITUACAO_PESAGEM = PS.FG_ID_SITUACAO_PESAGEM"),
        // Weighing copies of movements have no entry kind and are not listed.
        QStringLiteral("WHERE PS.FG_ID_ANIMAL = :P00 AND PS.TIPO_LANCAMENTO IS NOT NULL"),
        QStringLiteral("AND PS.DATA BETWEEN :P01 AND :P02")};
    // Kind 0 keeps manual rows ('M') and kind 1 keeps electronic rows ('E'). Any other kind, that
    // is "all", adds no filter.
    if (tipo == 0)
        l << QStringLiteral("AND PS.TIPO_LANCAMENTO = 'M'");
    else if (tipo == 1)
        l << QStringLiteral("AND PS.TIPO_LANCAMENTO = 'E'");
    return l;
}

QStringList coberturas(Textos &t)
{
    return {listaGenerica(QStringLiteral("CASE C.TIPO WHEN '0' THEN %1 WHEN '1' THEN %2 WHEN '2' THEN %3 END")
                              .arg(t(212), t(213), t(214)),
                          QStringLiteral("C.DATA"), QStringLiteral("C.HORA"), {t(206), t(208)},
                          {QStringLiteral("TOU.COD_ANIMAL"), QStringLiteral("FUN.NOME")}),
            QStringLiteral("FROM COBERTURAS C"),
            QStringLiteral("LEFT JOIN ANIMAIS TOU ON TOU.ID_ANIMAL = C.FG_ID_TOURO"),
            QStringLiteral("LEFT JOIN FUNCIONARIOS FUN ON FUN.ID_FUNCIONARIO = C.FG_ID_FUNCIONARIO"),
            QStringLiteral("WHERE C.FG_ID_ANIMAL = :P00 AND C.DATA BETWEEN :P01 AND :P02")};
}

QStringList diagnosticos(Textos &t)
{
    return {listaGenerica(t(218), QStringLiteral("D.DATA"), QStringLiteral("D.HORA"), {t(38)},
                          {QStringLiteral("D.PRENHA")}),
            QStringLiteral("FROM DIAGNOSTICOS D"),
            QStringLiteral("WHERE D.FG_ID_ANIMAL = :P00 AND D.DATA BETWEEN :P01 AND :P02")};
}

// rotuloTipo is the text of the first label. It is 222 when births are shown alone and 23 inside
// the all view.
QStringList partos(Textos &t, int rotuloTipo)
{
    // The calf's weight keeps its number type in every part of the union.
    return {listaGenerica(QStringLiteral("CASE WHEN T.CODIGO = 'AB' THEN %1 ELSE %2 END").arg(t(722), t(532)),
                          QStringLiteral("P.DATA"), QStringLiteral("P.HORA"), {t(rotuloTipo), t(83), t(44)},
                          {QStringLiteral("S.DESCRICAO"), QStringLiteral("P.SEXO_CRIA"),
                           QStringLiteral("CAST(P.PESO_CRIA AS NUMERIC(15,4))")}),
            QStringLiteral("FROM PARTOS P"),
            QStringLiteral("LEFT JOIN TIPOS_DE_PARTOS T ON P.FG_ID_TIPO_PARTO = T.ID_PARTO"),
            QStringLiteral("LEFT JOIN SITUACOES_PARTOS S ON P.FG_ID_SITUACAO = S.ID_SITUACAO"),
            QStringLiteral("WHERE P.FG_ID_ANIMAL = :P00 AND P.DATA BETWEEN :P01 AND :P02")};
}

// In a union every part gives RESULT3 the type of the births' weight.
QStringList comPesoNumerico(QStringList parte)
{
    // Coverings and diagnoses fill fewer than three results, so their RESULT3 is the VARCHAR null.
    // Swapping it for a numeric null matches the type of the births' weight in the same union.
    parte[0].replace(QStringLiteral("%1 AS RESULT3").arg(Nulo), QStringLiteral("CAST(NULL AS NUMERIC(15,4)) AS RESULT3"));
    return parte;
}

QStringList reprodutivo(int tipo, Textos &t)
{
    // Kinds 0 to 2 are coverings, diagnoses and births alone. Any other kind is all three united,
    // in that order.
    switch (tipo) {
    case 0:
        return coberturas(t);
    case 1:
        return diagnosticos(t);
    case 2:
        return partos(t, 222);
    default:
        return comPesoNumerico(coberturas(t)) + QStringList{QStringLiteral("UNION ALL")} + comPesoNumerico(diagnosticos(t))
               + QStringList{QStringLiteral("UNION ALL")} + partos(t, 23);
    }
}

QStringList sanitarios(int tipo, Textos &t)
{
    QStringList l{
        listaGenerica(QStringLiteral("CASE D.TIPO WHEN '1' THEN %1 WHEN '2' THEN %2 END").arg(t(850), t(843)),
                      QStringLiteral("D.DATA"), QStringLiteral("D.HORA"),
                      {QStringLiteral("CASE D.TIPO WHEN '1' THEN %1 WHEN '2' THEN %2 END").arg(t(262), t(260)), t(761),
                       t(763)},
                      {QStringLiteral("EVT.DESCRICAO"), QStringLiteral("LAB.DESCRICAO"), QStringLiteral("D.SERIE")}),
        QStringLiteral("FROM DADOS_SANITARIOS D"),
        QStringLiteral("LEFT JOIN EVENTOS_SANITARIOS EVT ON EVT.ID_EVENTO_SANITARIO = D.FG_ID_EVENTO"),
        QStringLiteral("LEFT JOIN LABORATORIOS LAB ON LAB.ID_LABORATORIO = D.FG_ID_LABORATORIO"),
        QStringLiteral("WHERE D.FG_ID_ANIMAL = :P00 AND D.DATA BETWEEN :P01 AND :P02")};
    // Kind 0 keeps rows of type '1' and kind 1 keeps rows of type '2'. The all kind adds no
    // filter.
    if (tipo == 0)
        l << QStringLiteral("AND D.TIPO = '1'");
    else if (tipo == 1)
        l << QStringLiteral("AND D.TIPO = '2'");
    return l;
}

QStringList movimentacoes(int tipo, Textos &t)
{
    // The previous (ANT) or new (NOV) value's description by the row's kind;
    // categories and diets are not described.
    auto descricao = [](const char *lado) {
        // Chooses the joined table by the movement's type: location, group, origin or destination,
        // or herd. Any other type gives a null description.
        return QStringLiteral("CASE MOV.TIPO WHEN '4' THEN LC%1.DESCRICAO WHEN '5' THEN LT%1.DESCRICAO "
                              "WHEN '7' THEN OD%1.NOME WHEN '8' THEN RB%1.DESCRICAO END")
            .arg(QLatin1String(lado));
    };
    QStringList interna{
        listaGenerica(QStringLiteral("CASE MOV.TIPO WHEN '1' THEN %1 WHEN '4' THEN %2 WHEN '5' THEN %3 "
                                     "WHEN '7' THEN %4 WHEN '8' THEN %5 END")
                          .arg(t(84), t(82), t(81), t(797), t(117)),
                      QStringLiteral("MOV.DATA"), QStringLiteral("MOV.HORA"), {t(129), t(751)},
                      {descricao("ANT"), descricao("NOV")}),
        QStringLiteral("FROM MOVIMENTACOES MOV")};
    // Each side joins its own aliases. The ANT side reads the _ANTERIOR columns and the NOV side
    // reads the _ATUAL columns, so both descriptions come from the same four tables.
    for (const char *lado : {"ANT", "NOV"}) {
        const QString sufixo = QLatin1String(lado) == QLatin1String("ANT") ? QStringLiteral("ANTERIOR")
                                                                           : QStringLiteral("ATUAL");
        interna << QStringLiteral("LEFT JOIN LOCAIS LC%1 ON LC%1.ID_LOCAL = MOV.FG_ID_LOCAL_%2").arg(QLatin1String(lado), sufixo)
                << QStringLiteral("LEFT JOIN LOTES LT%1 ON LT%1.ID_LOTE = MOV.FG_ID_LOTE_%2").arg(QLatin1String(lado), sufixo)
                << QStringLiteral("LEFT JOIN ORIGEM_DESTINOS OD%1 ON OD%1.ID_ORIGEM_DESTINO = MOV.FG_ID_ORIGEM_DESTINO_%2")
                       .arg(QLatin1String(lado), sufixo)
                << QStringLiteral("LEFT JOIN REBANHOS RB%1 ON RB%1.ID_REBANHO = MOV.FG_ID_REBANHO_%2")
                       .arg(QLatin1String(lado), sufixo);
    }
    QStringList externa{
        listaGenerica(QStringLiteral("CASE MOVEXT.TIPO WHEN 'E' THEN %1 WHEN 'S' THEN %2 END").arg(t(305), t(857)),
                      QStringLiteral("MOVEXT.DATA"), QStringLiteral("MOVEXT.HORA"),
                      {t(129), t(751), QStringLiteral("CAST('GTA' AS VARCHAR(100))"),
                       QStringLiteral("CAST('NF' AS VARCHAR(100))")},
                      {QStringLiteral("ORI.NOME"), QStringLiteral("DES.NOME"), QStringLiteral("G.NR_GTA"),
                       QStringLiteral("G.NR_NFS")}),
        QStringLiteral("FROM MOVIMENTACOES_EXTERNAS MOVEXT"),
        QStringLiteral("LEFT JOIN ORIGEM_DESTINOS ORI ON ORI.ID_ORIGEM_DESTINO = MOVEXT.FG_ID_ORIGEM"),
        QStringLiteral("LEFT JOIN ORIGEM_DESTINOS DES ON DES.ID_ORIGEM_DESTINO = MOVEXT.FG_ID_DESTINO"),
        QStringLiteral("LEFT JOIN GTAS G ON G.ID_GTA = MOVEXT.FG_ID_GTA")};
    // Kinds 0-3: the internal rows of one kind; 4, 5: entries, exits;
    // all: every internal row but categories and diets, and every external row.
    static const char *const tiposInternos[] = {"4", "5", "7", "8"};
    // A condition that is never true keeps a part's columns in the union but returns none of its
    // rows, so every kind has the same shape.
    const QString nenhuma = QStringLiteral("WHERE 0 = 1");
    const QString interno = QStringLiteral("WHERE MOV.FG_ID_ANIMAL = :P00 AND MOV.DATA BETWEEN :P01 AND :P02");
    const QString externo = QStringLiteral("WHERE MOVEXT.FG_ID_ANIMAL = :P00 AND MOVEXT.DATA BETWEEN :P01 AND :P02");
    // Kinds 0 to 3 map through tiposInternos to MOV.TIPO. For example, kind 2 keeps only type '7'.
    if (tipo <= 3) {
        interna << interno + QStringLiteral(" AND MOV.TIPO = '%1'").arg(QLatin1String(tiposInternos[tipo]));
        externa << nenhuma;
    } else if (tipo <= 5) {
        interna << nenhuma;
        externa << externo + (tipo == 4 ? QStringLiteral(" AND MOVEXT.TIPO = 'E'") : QStringLiteral(" AND MOVEXT.TIPO = 'S'"));
    } else {
        // The all kind (6 after tipoEfetivo) keeps every external row and every internal row
        // except types '3' and '1'.
        interna << interno + QStringLiteral(" AND MOV.TIPO <> '3' AND MOV.TIPO <> '1'");
        externa << externo;
    }
    return interna + QStringList{QStringLiteral("UNION ALL")} + externa;
}

// The kind index is not used here. Only the chosen measure description narrows the rows.
QStringList medidas(const FiltroHistorico &f, Textos &t)
{
    QStringList l{listaGenerica(t(31), QStringLiteral("DM.DATA"), QStringLiteral("DM.HORA"),
                                {QStringLiteral("EM.DESCRICAO")}, {QStringLiteral("DM.RESPOSTA")}),
                  QStringLiteral("FROM DADOS_MEDIDAS DM"),
                  QStringLiteral("LEFT JOIN EVENTOS_MEDIDAS EM ON EM.ID_EVENTO_MEDIDA = DM.FG_ID_EVENTO"),
                  QStringLiteral("WHERE DM.FG_ID_ANIMAL = :P00 AND DM.DATA >= :P01 AND DM.DATA <= :P02")};
    // P03 appears only when a measure is chosen. MontarSqlHistorico binds it under the same test,
    // and the two must stay in step.
    if (!f.medida.isEmpty())
        l << QStringLiteral("AND EM.DESCRICAO = :P03");
    return l;
}

} // namespace

// The last entry of every list is text 838. tipoEfetivo treats that last entry as "all".
QStringList TiposHistorico(PaginaHistorico pagina)
{
    auto t = [](std::initializer_list<int> numeros) {
        QStringList l;
        for (int n : numeros)
            l << TextoIdioma(n);
        return l;
    };
    switch (pagina) {
    case PaginaHistorico::Pesagens:
        return t({841, 842, 838});
    case PaginaHistorico::Reprodutivo:
        // The third reproduction kind is one entry made of two texts joined by a slash.
        return QStringList{TextoIdioma(37), TextoIdioma(38), TextoIdioma(39) + u'/' + TextoIdioma(40), TextoIdioma(838)};
    case PaginaHistorico::Sanitarios:
        return t({48, 47, 838});
    case PaginaHistorico::Movimentacoes:
        return t({17, 18, 794, 26, 813, 814, 838});
    case PaginaHistorico::Medidas:
        return t({838});
    }
    // Reached only by a value outside the enumerators. It gives an empty list.
    return {};
}

bool LerTiposMedidas(const QString &conexao, QStringList &descricoes, QString *erro)
{
    // Cleared first, so on a database error the list is left empty.
    descricoes.clear();
    Consulta q(conexao);
    q.definirSQL({QStringLiteral("SELECT DESCRICAO"), QStringLiteral("FROM EVENTOS_MEDIDAS")});
    if (!q.abrir()) {
        if (erro)
            *erro = TextoErroBD(q.ultimoErro());
        return false;
    }
    // All rows are loaded before reading, so quantidadeCarregada counts every description.
    q.buscarTudo();
    for (int i = 0; i < q.quantidadeCarregada(); ++i)
        descricoes << q.valorEm(i, 0).toString();
    return true;
}

SqlHistorico MontarSqlHistorico(PaginaHistorico pagina, const FiltroHistorico &f)
{
    SqlHistorico r;
    Textos t;
    // Also clamps the kind of the measures page, but medidas ignores it.
    const int tipo = tipoEfetivo(pagina, f.tipo);
    switch (pagina) {
    case PaginaHistorico::Pesagens:
        r.linhas = pesagens(tipo, t);
        break;
    case PaginaHistorico::Reprodutivo:
        r.linhas = reprodutivo(tipo, t);
        break;
    case PaginaHistorico::Sanitarios:
        r.linhas = sanitarios(tipo, t);
        break;
    case PaginaHistorico::Movimentacoes:
        r.linhas = movimentacoes(tipo, t);
        break;
    case PaginaHistorico::Medidas:
        r.linhas = medidas(f, t);
        if (!f.medida.isEmpty())
            r.parametros.insert(QStringLiteral("P03"), f.medida);
        break;
    }
    t.vincular(r.parametros);
    // With no animal, P00 is still bound, as a typed integer null. Comparing with null is never
    // true, so no row comes back.
    r.parametros.insert(QStringLiteral("P00"), f.animal.isNull() ? QVariant(QMetaType(QMetaType::Int)) : f.animal);
    r.parametros.insert(QStringLiteral("P01"), f.inicio);
    r.parametros.insert(QStringLiteral("P02"), f.fim);
    return r;
}

const QList<ColunaHistorico> &ColunasHistorico()
{
    // Built once on first use. The order must match the select list of listaGenerica.
    static const QList<ColunaHistorico> colunas{
        {"EVENTO", 828, 150}, {"DATA", 4, 75},       {"HORA", 224, 75},     {"DADO1", 839, 150},
        {"RESULT1", 840, 150}, {"DADO2", 839, 150},  {"RESULT2", 840, 150}, {"DADO3", 839, 150},
        {"RESULT3", 840, 150}, {"DADO4", 839, 150},  {"RESULT4", 840, 150}};
    return colunas;
}

bool AbrirHistorico(Consulta &consulta, PaginaHistorico pagina, const FiltroHistorico &filtro)
{
    const SqlHistorico s = MontarSqlHistorico(pagina, filtro);
    // The data set is closed before its statement changes. A failure in either step stops here.
    if (!consulta.fechar() || !consulta.definirSQL(s.linhas))
        return false;
    consulta.definirPermissoes(false, false);
    // Clears the parameters of the page shown before, so none of them linger.
    consulta.limparParametros();
    for (auto i = s.parametros.cbegin(); i != s.parametros.cend(); ++i)
        consulta.definirParametro(i.key(), i.value());
    // Newest first, by position so that it orders the united rows too.
    if (consulta.nomesOrdenacoes().isEmpty())
        consulta.definirOrdenacoes({QStringLiteral("DATA=2 DESC, 3 DESC;2, 3")});
    // Selects the newest-first ordering unless it is already the current one.
    if (consulta.ordenacao() != 1)
        consulta.selecionarOrdenacao(1);
    if (!consulta.abrir())
        return false;
    // Captions are set once the data set is open, from each column's text number.
    for (const ColunaHistorico &c : ColunasHistorico())
        consulta.definirTitulo(QLatin1String(c.nome), TextoIdioma(c.texto));
    return true;
}

bool LerAncestrais(const QString &conexao, const QString &progenitor, const QVariant &id, QVariantMap &linha,
                   QString *erro)
{
    linha.clear();
    bool ok = false;
    // Parsing is checked because only a positive integer key names an animal.
    const int chave = id.toInt(&ok);
    // A null, non-numeric or non-positive key is not an error. It returns true with an empty map
    // and runs no query. For example, "abc" or 0.
    if (id.isNull() || !ok || chave <= 0)
        return true;
    Consulta q(conexao);
    // progenitor is also the table alias of the ancestor statement. For example, "MAE" adds "AND
    // MAE.ID_ANIMAL = :P00".
    q.definirSQL(SqlAncestrais(progenitor)
                 << QStringLiteral("AND %1.ID_ANIMAL = :P00").arg(progenitor));
    q.definirParametro(QStringLiteral("P00"), chave);
    if (!q.abrir()) {
        if (erro)
            *erro = TextoErroBD(q.ultimoErro());
        return false;
    }
    // When no animal has the key, the map stays empty and the call still succeeds.
    if (!q.vazia())
        for (const QString &c : q.colunas())
            linha.insert(c, q.valor(c));
    return true;
}

QStringList TextosGenealogia(const QString &progenitor, const QVariantMap &linha, bool nomes)
{
    const QString prefixo = nomes ? QStringLiteral("NOME_") : QStringLiteral("COD_");
    // Key names are the prefix plus a suffix. For example, nomes false and "PAI" give COD_PAI,
    // then COD_AVO_FEMEA and the rest.
    const QStringList sufixos{progenitor,
                              QStringLiteral("AVO_FEMEA"),
                              QStringLiteral("AVO_MACHO"),
                              QStringLiteral("BISA_FEMEA_AVO_FEMEA"),
                              QStringLiteral("BISA_MACHO_AVO_FEMEA"),
                              QStringLiteral("BISA_FEMEA_AVO_MACHO"),
                              QStringLiteral("BISA_MACHO_AVO_MACHO")};
    QStringList textos;
    // Always seven texts. A key missing from the map gives an empty string.
    for (const QString &s : sufixos)
        textos << linha.value(prefixo + s).toString();
    return textos;
}

} // namespace bovanta
