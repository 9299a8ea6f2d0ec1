// The forecast and covering kinds: "PARTOS", "SECAGEM", "DIAGNOSTICOS",
// "COBERTURAS".
#include "reports/filtro/tiposreproducao.h"

#include "reports/filtro/esperamotor.h"
#include "reports/filtro/ordenacaograde.h"
#include "reports/filtro/tipopartes.h"
#include "reports/relatorios/previasreproducao.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/textos.h"
#include "core/dados/consulta.h"

namespace bovanta {

// The expression names the animal as alias A, so each statement it is spliced into must read
// ANIMAIS as A; SelecaoCoberturasPrenhes inserts it through %1 and reads it back as GEST_MED.
const char *const ExpressaoGestacaoMedia =
    "COALESCE((SELECT R.GESTACAO_MEDIA FROM RACAS R WHERE R.ID_RACA = COALESCE(A.FG_ID_RACA, 99)), 260)";

// Reads the FAZENDAS row the query stands on after opening. When the statement fails or the table
// is empty, both fields keep their default of 0.
ParametrosReproducao LerParametrosReproducao(const QString &conexao)
{
    ParametrosReproducao p;
    Consulta q(conexao);
    q.definirSQL({QStringLiteral("SELECT DIAS_SECAGEM, DIAGNOSTICO_GESTACAO FROM FAZENDAS")});
    if (q.abrir() && !q.vazia()) {
        p.diasSecagem = q.valor(QStringLiteral("DIAS_SECAGEM")).toInt();
        p.diasDiagnostico = q.valor(QStringLiteral("DIAGNOSTICO_GESTACAO")).toInt();
    }
    return p;
}

namespace {

// Reads the statement's columns by name, row by row.
class LinhasReproducao
{
public:
    // Holds a reference to the statement, so the Consulta must outlive the reader; the fill
    // functions build one on their own stack for each pass.
    explicit LinhasReproducao(Consulta &q) : m_q(q) {}
    int quantidade() const { return m_q.quantidadeCarregada(); }
    int coluna(const char *nome) const { return m_q.indiceColuna(QLatin1String(nome)); }
    // A column the statement lacks (index -1) reads as a null QVariant: texto gives an empty text,
    // data an invalid QDate, and toInt 0.
    QVariant valor(int linha, int coluna) const { return coluna < 0 ? QVariant() : m_q.valorEm(linha, coluna); }
    QString texto(int linha, int coluna) const { return valor(linha, coluna).toString().trimmed(); }
    QDate data(int linha, int coluna) const { return valor(linha, coluna).toDate(); }

private:
    Consulta &m_q;
};

// The ordering of the diagnosis and covering lists: by animal, each cow's
// coverings in date order, or by date, the cows of one date by animal.
QString OrdemPorAnimalOuData(const FiltroRelatorio &f, int ordem)
{
    // The animal's key adds ID_ANIMAL so two cows with the same text keep a fixed order. For
    // example, ordem 1 gives "ORDER BY <animal>,A.ID_ANIMAL,B.DATA", and any other value puts
    // B.DATA first.
    const QString animal =
        ChaveOrdemIdioma(f.porManejo ? QStringLiteral("A.NOME") : QStringLiteral("A.COD_ANIMAL")) + QStringLiteral(",A.ID_ANIMAL");
    return ordem != 1 ? QStringLiteral("ORDER BY B.DATA,") + animal
                      : QStringLiteral("ORDER BY ") + animal + QStringLiteral(",B.DATA");
}

} // namespace

// The grid's row 0 holds the titles; DadosGrade serves its first `colunas` columns as rows to
// VisualizarLinhas, which builds the page model through `layout`.
FimRelatorio VisualizarGrade(const ExecucaoRelatorio &e, const GradeRelatorio &grade, int colunas,
                             const std::function<LayoutRelatorio()> &layout)
{
    return VisualizarLinhas(e, DadosGrade(grade, colunas), layout);
}

namespace {

// The cows' latest pregnant coverings (control 2) with the calvings the cow had and her
// breed's mean gestation: the statement of the calving and drying forecasts,
// in the order given over its own columns (the forecast sorts its grid
// itself). One calving per cow: her latest pregnant covering (by date, then
// covering number, then record). One read of the cow's coverings counts her
// calvings and finds whether a later pregnant covering passes this one over
// (the count left null then, and the row out).
SqlRelatorio SelecaoCoberturasPrenhes(const ExecucaoRelatorio &e, const QString &ordem)
{
    // In the NROPARTOS subquery, a later covering is one with a greater DATA, then NROCOBERTURA,
    // then ID_COBERTURA, and a null date or number counts below any value. For example, two
    // pregnant coverings on the same day numbered 1 and 2: the row of number 1 sees a later one,
    // so it gets NULL and is dropped.
    const QString select = QStringLiteral(
        "SELECT X.* FROM (SELECT a.ID_ANIMAL,a.COD_ANIMAL,a.NOME,b.Data as Cobertura,B.Controle,(SELECT CODIGO FROM "
        "CATEGORIAS WHERE A.FG_ID_CATEGORIA = CATEGORIAS.ID_CATEGORIA) AS CATEGORIA,(SELECT CASE WHEN COUNT(CASE WHEN "
        "P.CONTROLE = '2' AND (P.DATA > B.DATA OR (B.DATA IS NULL AND P.DATA IS NOT NULL) OR (P.DATA IS NOT DISTINCT "
        "FROM B.DATA AND (P.NROCOBERTURA > B.NROCOBERTURA OR (B.NROCOBERTURA IS NULL AND P.NROCOBERTURA IS NOT NULL) "
        "OR (P.NROCOBERTURA IS NOT DISTINCT FROM B.NROCOBERTURA AND P.ID_COBERTURA > B.ID_COBERTURA)))) THEN 1 END) = "
        "0 THEN COUNT(CASE WHEN P.CONTROLE = '3' THEN 1 END) END FROM COBERTURAS P WHERE P.FG_ID_ANIMAL = "
        "B.FG_ID_ANIMAL) AS NROPARTOS, %1 AS GEST_MED FROM ANIMAIS A, COBERTURAS B")
                               .arg(QLatin1String(ExpressaoGestacaoMedia));
    // Only the cow and the control-'2' condition are given here; the period is not part of this
    // statement, because the fill functions filter each forecast date themselves.
    SqlRelatorio s = MontarSelecaoAnimais(e.filtro, {select},
                                          {QStringLiteral("(B.FG_ID_ANIMAL = A.ID_ANIMAL AND B.CONTROLE = '2')")}, {},
                                          QString());
    // The builder's output still sits inside the derived table opened by "SELECT X.* FROM ("; this
    // closing parenthesis must come after every condition the filter adds, and any order must
    // follow it.
    s.linhas << QStringLiteral(") X WHERE X.NROPARTOS IS NOT NULL");
    if (!ordem.isEmpty())
        s.linhas << ordem;
    return s;
}

// "PARTOS" asks for no order because PreencherPartos sorts its finished grid with OrdenarGrade.
SqlRelatorio SqlCoberturasPrenhes(const ExecucaoRelatorio &e, const EscolhaPeriodo &)
{
    return SelecaoCoberturasPrenhes(e, QString());
}

// The drying list in the order its dialog asks: by animal, or by drying
// date (the covering plus the breed's gestation, less the farm's drying
// days, the same for every cow), the cows of one date by animal.
SqlRelatorio SqlSecagem(const ExecucaoRelatorio &e, const EscolhaPeriodo &periodo)
{
    // The order names alias X because it is appended after the derived table is closed. Sorting by
    // COBERTURA + GEST_MED gives the same order as the drying date, since the farm's drying days
    // are a single constant.
    const QString animal = ChaveOrdemIdioma(e.filtro.porManejo ? QStringLiteral("X.NOME") : QStringLiteral("X.COD_ANIMAL"))
                           + QStringLiteral(",X.ID_ANIMAL");
    return SelecaoCoberturasPrenhes(e, periodo.ordem == 1
                                           ? QStringLiteral("ORDER BY ") + animal + QStringLiteral(",X.COBERTURA")
                                           : QStringLiteral("ORDER BY X.COBERTURA + X.GEST_MED,") + animal);
}

// ---- "PARTOS" ---------------------------------------------------------------

void PreencherPartos(const ExecucaoRelatorio &e, Consulta &qrLISTA, const EscolhaPeriodo &periodo,
                     const QDate &hoje, GradeRelatorio &grade)
{
    const LinhasReproducao q(qrLISTA);
    const int cod = q.coluna("COD_ANIMAL"), nome = q.coluna("NOME"),
              cobertura = q.coluna("COBERTURA"), categoria = q.coluna("CATEGORIA"), partos = q.coluna("NROPARTOS"),
              gestacao = q.coluna("GEST_MED");
    // There are eight columns, and the first stays empty on every row. The data rows fill them in
    // the same order.
    grade = {{QString(), QStringLiteral("ANIMAL"), TextoIdioma(84).toUpper(), TextoIdioma(1419),
              TextoIdioma(1420), QStringLiteral("PARTO No."), TextoIdioma(1421),
              TextoIdioma(1422)}};
    for (int i = 0; i < q.quantidade(); ++i) {
        RelatarEspera(i);   // on the window's thread: the wait stays live
        const QDate data = q.data(i, cobertura);
        const int gest = q.valor(i, gestacao).toInt();
        // Each row's own breed gestation is used, so two cows covered on the same day can have
        // different forecasts.
        const QDate previsto = PrevisaoParto(data, gest);
        if (!NoPeriodo(previsto, periodo.inicio, periodo.fim))
            continue;
        // Worked example: a covering 100 days before today with a gestation of 283 gives TEMPO 100
        // and 183 days left in the seventh column. The calving number is NROPARTOS + 1, the
        // calving that is coming.
        const qint64 dias = data.daysTo(hoje);
        grade.push_back({QString(), q.texto(i, e.filtro.porManejo ? nome : cod), q.texto(i, categoria),
                         QString::number(dias), DataCurta(previsto), QString::number(q.valor(i, partos).toInt() + 1),
                         QString::number(gest - dias), DataCurta(data)});
    }
    // Sorts on column 1 (the animal) when the dialog asked for ordem 1, otherwise on column 4 (the
    // forecast calving).
    OrdenarGrade(grade, periodo.ordem == 1 ? 1 : 4);
}

// ---- "SECAGEM" --------------------------------------------------------------

void PreencherSecagem(const ExecucaoRelatorio &e, Consulta &qrLISTA, const EscolhaPeriodo &periodo, const QDate &,
                      GradeRelatorio &grade)
{
    // Reads the farm's drying days once per fill, and the same value applies to every row.
    const ParametrosReproducao p = LerParametrosReproducao(e.conexao);
    const LinhasReproducao q(qrLISTA);
    const int cod = q.coluna("COD_ANIMAL"), nome = q.coluna("NOME"), cobertura = q.coluna("COBERTURA"),
              categoria = q.coluna("CATEGORIA"), partos = q.coluna("NROPARTOS"), gestacao = q.coluna("GEST_MED");
    grade = {{QStringLiteral("ANIMAL"), TextoIdioma(84).toUpper(), QStringLiteral("PREV. PARTO"),
              TextoIdioma(1423), TextoIdioma(1421), QStringLiteral("NRO. DE PARTOS")}};
    for (int i = 0; i < q.quantidade(); ++i) {
        RelatarEspera(i);   // on the window's thread: the wait stays live
        const int nroPartos = q.valor(i, partos).toInt();
        if (nroPartos < 1)   // heifers are not dried off
            continue;
        const QDate data = q.data(i, cobertura);
        const int gest = q.valor(i, gestacao).toInt();
        const QDate secagem = PrevisaoSecagem(data, gest, p.diasSecagem);
        if (!NoPeriodo(secagem, periodo.inicio, periodo.fim))
            continue;
        // The fifth column is left empty on every row.
        grade.push_back({q.texto(i, e.filtro.porManejo ? nome : cod), q.texto(i, categoria),
                         DataCurta(PrevisaoParto(data, gest)), DataCurta(secagem), QString(),
                         QString::number(nroPartos)});
    }
}

// ---- "DIAGNOSTICOS" ---------------------------------------------------------

SqlRelatorio SqlDiagnosticos(const ExecucaoRelatorio &e, const EscolhaPeriodo &periodo)
{
    // Only control-'0' coverings are read. The cow's code and name come from subqueries on
    // B.FG_ID_ANIMAL, under the aliases CODIGO and DNOME that the fill reads.
    const QString select = QStringLiteral(
        "SELECT A.id_animal, (SELECT COD_ANIMAL FROM ANIMAIS where ID_ANIMAL = B.fg_id_ANIMAL) AS CODIGO,(SELECT NOME "
        "FROM ANIMAIS where ID_ANIMAL = B.fg_id_ANIMAL) AS DNOME,B.DATA AS DATA,B.NROCOBERTURA AS NRO,B.TIPO AS TIPO,"
        "(SELECT NOME FROM FUNCIONARIOS WHERE ID_FUNCIONARIO = B.FG_ID_FUNCIONARIO) AS INSEMINADOR,(SELECT COD_ANIMAL "
        "FROM ANIMAIS WHERE ID_ANIMAL = B.FG_ID_TOURO) AS TOURO FROM ANIMAIS A, COBERTURAS B");
    return MontarSelecaoAnimais(e.filtro, {select},
                                {QStringLiteral("(B.FG_ID_ANIMAL = A.ID_ANIMAL AND B.CONTROLE = '0')")}, {},
                                OrdemPorAnimalOuData(e.filtro, periodo.ordem));
}

void PreencherDiagnosticos(const ExecucaoRelatorio &e, Consulta &qrLISTA, const EscolhaPeriodo &periodo,
                           const QDate &hoje, GradeRelatorio &grade)
{
    const ParametrosReproducao p = LerParametrosReproducao(e.conexao);
    const LinhasReproducao q(qrLISTA);
    // Rows are kept only when the covering date plus the farm's diagnosis days falls in the
    // period. TEMPO is the number of days from the covering to today.
    const int cod = q.coluna("CODIGO"), nome = q.coluna("DNOME"), data = q.coluna("DATA"), nro = q.coluna("NRO"),
              tipo = q.coluna("TIPO"), touro = q.coluna("TOURO"), inseminador = q.coluna("INSEMINADOR");
    grade = {{QStringLiteral("ANIMAL"), QStringLiteral("DATA"), QStringLiteral("TEMPO"), QStringLiteral("NRO"),
              QStringLiteral("TIPO"), QStringLiteral("TOURO"), QStringLiteral("INSEMINADOR"),
              QStringLiteral("DIAG. EM")}};
    for (int i = 0; i < q.quantidade(); ++i) {
        RelatarEspera(i);   // on the window's thread: the wait stays live
        const QDate cobertura = q.data(i, data);
        const QDate devido = PrevisaoDiagnostico(cobertura, p.diasDiagnostico);
        if (!NoPeriodo(devido, periodo.inicio, periodo.fim))
            continue;
        grade.push_back({q.texto(i, e.filtro.porManejo ? nome : cod), DataCurta(cobertura),
                         QString::number(cobertura.daysTo(hoje)), q.texto(i, nro),
                         SiglaTipoCobertura(q.texto(i, tipo)), q.texto(i, touro), q.texto(i, inseminador),
                         DataCurta(devido)});
    }
}

// ---- "COBERTURAS" -----------------------------------------------------------

SqlRelatorio SqlCoberturas(const ExecucaoRelatorio &e, const EscolhaPeriodo &periodo)
{
    const QString select = QStringLiteral(
        "SELECT A.id_animal,(SELECT COD_ANIMAL FROM ANIMAIS where ID_ANIMAL = B.fg_id_ANIMAL) AS CODIGO,(SELECT NOME "
        "FROM ANIMAIS where ID_ANIMAL = B.fg_id_ANIMAL) AS DNOME,B.DATA AS DATA,B.CONTROLE AS DIAGNOSTICO,B.TIPO AS "
        "TIPO FROM ANIMAIS A, COBERTURAS B");
    // The filter's choice maps as follows: 0 keeps pregnant coverings ('2'), 1 keeps empty ones
    // ('1'), and any other value keeps every control except '3'.
    const QString controle = e.filtro.cobertura == 0   ? QStringLiteral("B.CONTROLE = '2'")
                             : e.filtro.cobertura == 1 ? QStringLiteral("B.CONTROLE = '1'")
                                                       : QStringLiteral("B.CONTROLE <> '3'");
    // The pesagem dates bound as :P30 and :P31 are the covering period used by the BETWEEN below.
    const QVariantMap parametros{{QStringLiteral("P30"), e.filtro.pesagemInicio},
                                 {QStringLiteral("P31"), e.filtro.pesagemFim}};
    return MontarSelecaoAnimais(e.filtro, {select},
                         {QStringLiteral("(B.FG_ID_ANIMAL = A.ID_ANIMAL)"), controle,
                          QStringLiteral("(B.DATA BETWEEN :P30 AND :P31)")},
                         parametros, OrdemPorAnimalOuData(e.filtro, periodo.ordem));
}

void PreencherCoberturas(const ExecucaoRelatorio &e, Consulta &qrLISTA, const EscolhaPeriodo &, const QDate &,
                         GradeRelatorio &grade)
{
    const LinhasReproducao q(qrLISTA);
    const int cod = q.coluna("CODIGO"), nome = q.coluna("DNOME"), data = q.coluna("DATA"),
              diagnostico = q.coluna("DIAGNOSTICO"), tipo = q.coluna("TIPO");
    // The texts are read once outside the loop instead of once per row.
    const QString aberta = TextoIdioma(593), vazia = TextoIdioma(215), prenha = TextoIdioma(358);
    grade = {{QStringLiteral("ANIMAL"), QStringLiteral("DATA"), QStringLiteral("TIPO"), QStringLiteral("DIGNOSTICO")}};
    for (int i = 0; i < q.quantidade(); ++i) {
        RelatarEspera(i);   // on the window's thread: the wait stays live
        const QString d = q.texto(i, diagnostico);
        grade.push_back({q.texto(i, e.filtro.porManejo ? nome : cod), DataCurta(q.data(i, data)),
                         SiglaTipoCobertura(q.texto(i, tipo)),
                         d == QLatin1String("0")   ? aberta
                         : d == QLatin1String("1") ? vazia
                         : d == QLatin1String("2") ? prenha
                                                   : QString()});
    }
}

} // namespace

// The number in each entry is the grid's column count (8, 6, 8 and 4), and it must match the width
// of the rows its fill function pushes.
const DescricaoPeriodoReproducao PeriodoPartos{"PARTOS", SqlCoberturasPrenhes, PreencherPartos, 8, TfmPPREVPAR};
const DescricaoPeriodoReproducao PeriodoSecagem{"SECAGEM", SqlSecagem, PreencherSecagem, 6, TfmPSECAGEM};
const DescricaoPeriodoReproducao PeriodoDiagnosticos{"DIAGNOSTICOS", SqlDiagnosticos, PreencherDiagnosticos, 8,
                                                     TfmPADIAGNOSTICAR};
// TfmPCOBERTURAS takes no period, so a lambda adapts it to the pointer type the descriptor
// expects.
const DescricaoPeriodoReproducao PeriodoCoberturas{
    "COBERTURAS", SqlCoberturas, PreencherCoberturas, 4,
    [](const ExecucaoRelatorio &e, const EscolhaPeriodo &) { return TfmPCOBERTURAS(e); }};

bool TipoPeriodoReproducao::perguntarOpcoes(ExecucaoRelatorio &e)
{
    // When the window offers no period question, the report goes on with the default
    // EscolhaPeriodo.
    if (!e.perguntas.periodo)
        return true;
    const std::optional<EscolhaPeriodo> p = e.perguntas.periodo(QLatin1String(m_descricao.tipoListagem));
    // An empty answer to the question returns false, and the period is left untouched.
    if (!p)
        return false;
    periodo = *p;
    return true;
}

SqlRelatorio TipoPeriodoReproducao::montarSql(const ExecucaoRelatorio &e) const
{
    return m_descricao.montarSql(e, periodo);
}

void TipoPeriodoReproducao::preencher(const ExecucaoRelatorio &e, Consulta &qrLISTA)
{
    // `hoje` is fixed when the object is constructed, so each day count in one report measures
    // against the same date.
    m_descricao.preencher(e, qrLISTA, periodo, hoje, grade);
}

FimRelatorio TipoPeriodoReproducao::entregar(ExecucaoRelatorio &e, Consulta &qrLISTA)
{
    preencher(e, qrLISTA);
    // This is the grid's row count minus the title row. For example, a grid holding only its
    // titles gives 0.
    e.totalAnimais = int(grade.size()) - 1;
    // The layout lambda captures `e` and `periodo` by reference, so it must be called before this
    // call returns.
    return VisualizarGrade(e, grade, m_descricao.colunas, [&] { return m_descricao.pagina(e, periodo); });
}

} // namespace bovanta
