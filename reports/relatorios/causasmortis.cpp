/*
 * Counts a period's deaths per cause and shows them as a previewed report. ContarCausasMortis
 * wraps SqlMortes in a query grouped by cause and fills a CausasMortis. ImprimirCausasMortis asks
 * for the period and runs that count under EmEspera. It then stores the causes, farm name and
 * dates on a TfmPCAUSAS_MORTIS, whose paginas joins layout (with the sum as its summary total) and
 * dados through MontarPaginas. The dates are set on the report only after a successful, non-empty
 * count, just before paginas is called.
 */
#include "reports/relatorios/causasmortis.h"

#include "reports/relatorios/apoiojanelas.h"
#include "reports/filtro/dialogosopcoes.h"
#include "reports/impressao/moldura.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/janelas/botoes.h"
#include "core/mensagens/mensagens.h"
#include "core/regras/saidarebanho.h"

#include <QScopeGuard>

namespace bovanta {

QString CondicaoMorte(const QString &registro, const QString &animal)
{
    // The first arg fills %1 and %2 in one call; the category goes in a second call. For example
    // CondicaoMorte("D", "A") yields "(D.TIPO = '0' AND A.FG_ID_CATEGORIA = " followed by
    // CategoriaMorto and ")".
    return QStringLiteral("(%1.TIPO = '0' AND %2.FG_ID_CATEGORIA = %3)").arg(registro, animal).arg(CategoriaMorto);
}

bool ContarCausasMortis(const QString &conexao, const QDate &inicio, const QDate &fim, int idFazenda,
                        CausasMortis &causas, QSqlError *erro)
{
    // The reset keeps rows and a sum from an earlier call out of a failed or empty result.
    causas = {};
    Consulta q(conexao);
    // One line per dead animal (the herd's one definition of a death), so
    // this report and the existence report count the same deaths.
    QStringList sql{QStringLiteral("SELECT M.CAUSA AS CAUSAS, (SELECT DESCRICAO FROM CAUSAS_MORTIS "),
                    QStringLiteral("WHERE ID_CAUSAS_MORTIS = M.CAUSA) AS DCAUSA, "),
                    QStringLiteral("COUNT(M.ANIMAL) AS TOTAL FROM (")};
    sql << SqlMortes();
    sql << QStringLiteral(") M WHERE (M.DATA between :PDATA1 AND :PDATA2) ");
    // An idFazenda of 0 or below leaves the farm filter out, so every farm counts. PFAZ is bound
    // only when its placeholder is in the SQL.
    if (idFazenda > 0) {
        sql << QStringLiteral("AND M.FAZENDA = :PFAZ");
        q.definirParametro(QStringLiteral("PFAZ"), idFazenda);
    }
    sql << QStringLiteral("GROUP BY M.CAUSA");
    q.definirSQL(sql);
    q.definirParametro(QStringLiteral("PDATA1"), inicio);
    q.definirParametro(QStringLiteral("PDATA2"), fim);
    if (!q.abrir()) {
        if (erro)
            *erro = q.ultimoErro();
        return false;
    }
    q.buscarTudo();
    const int descricao = q.indiceColuna(QStringLiteral("DCAUSA"));
    const int total = q.indiceColuna(QStringLiteral("TOTAL"));
    for (int i = 0; i < q.quantidadeCarregada(); ++i) {
        causas.descricoes << q.valorEm(i, descricao).toString();
        causas.totais << q.valorEm(i, total).toInt();
        // descricoes and totais grow together, so index i pairs them; totals 3 and 2 give soma 5.
        causas.soma += causas.totais.constLast();
    }
    // A fetch error still returns false, even though causas may already hold some rows.
    if (q.ultimoErro().isValid()) {
        if (erro)
            *erro = q.ultimoErro();
        return false;
    }
    return true;
}

LayoutRelatorio TfmPCAUSAS_MORTIS::layout() const
{
    LayoutRelatorio l;
    l.titulo = TextoIdioma(313);
    AplicarMoldura(l, {TextoIdioma(313).toUpper(),
                       {TextoIdioma(302) + QStringLiteral(": ") + FormatarData(inicio) + QLatin1Char(' ') + TextoIdioma(263)
                        + QLatin1Char(' ') + FormatarData(fim)},
                       fazenda});
    const GradeColunas grade({{QStringLiteral("DCAUSA"), TextoIdioma(24), 120},
                              {QStringLiteral("TOTAL"), TextoIdioma(656), 30, Qt::AlignRight}},
                             l.larguraUtil());
    grade.titulos(l.adicionar(TipoFaixa::CabecalhoColunas, 0));
    grade.detalhe(l.adicionar(TipoFaixa::Detalhe, 4.5));
    Faixa &r = l.adicionar(TipoFaixa::Resumo, 6);
    r.linha(0, 0.5, l.larguraUtil(), 0.5);
    // The label spans the DCAUSA column's width, so the sum printed next to it lines up under
    // TOTAL.
    r.texto(QStringLiteral("lbTOTAL_TITULO"), 0, 1, grade.largura(QStringLiteral("DCAUSA")), 5,
            CampoFixo(TextoIdioma(1431)), Qt::AlignLeft, 0, true);
    grade.texto(r, QStringLiteral("TOTAL"), QStringLiteral("lbTOTAL"), CampoFixo(QString::number(causas.soma)), 1, 5,
                true);
    return l;
}

TabelaDados TfmPCAUSAS_MORTIS::dados() const
{
    TabelaDados t({QStringLiteral("DCAUSA"), QStringLiteral("TOTAL")});
    for (qsizetype i = 0; i < causas.descricoes.size(); ++i)
        t.adicionar({causas.descricoes.at(i), QString::number(causas.totais.value(i))});
    return t;
}

ModeloPaginas TfmPCAUSAS_MORTIS::paginas(const QDateTime &dataImpressao) const
{
    return MontarPaginas(layout(), dados(), dataImpressao);
}

void ImprimirCausasMortis(const QString &conexao, QWidget *pai,
                          const std::function<std::optional<EscolhaPeriodo>()> &perguntarPeriodo)
{
    HabilitarBotoes(pai, false);
    // The guard re-enables the buttons on every return, including a cancelled period or wait.
    const auto religar = qScopeGuard([pai] { HabilitarBotoes(pai, true); });
    TipoListagem = QStringLiteral("MORTES");
    const std::optional<EscolhaPeriodo> periodo = perguntarPeriodo();
    if (!periodo)
        return;
    TfmPCAUSAS_MORTIS relatorio;
    QSqlError erro;
    // The lambda returns false with erro filled by ContarCausasMortis; erro and relatorio are
    // captured by reference and read after the wait.
    const FimEspera fim = EmEspera(pai, conexao, {}, [&] {
        if (!ContarCausasMortis(conexao, periodo->inicio, periodo->fim, IdFazenda, relatorio.causas, &erro))
            return false;
        relatorio.fazenda = NomeFazenda(conexao, IdFazenda);
        return true;
    });
    if (fim == FimEspera::Cancelada)
        return;
    if (fim == FimEspera::Falhou) {
        TratarErroBD(erro);
    } else if (relatorio.causas.descricoes.isEmpty()) {
        MostrarMensagem(false, 63);
    } else {
        relatorio.inicio = periodo->inicio;
        relatorio.fim = periodo->fim;
        VisualizarRelatorio(relatorio.paginas(), pai);
    }
}

void ImprimirCausasMortis()
{
    QWidget *principal = JanelaPrincipal();
    ImprimirCausasMortis(ConexaoRelatorios(), principal,
                         [principal] { return EscolherPeriodo(QStringLiteral("MORTES"), principal); });
}

} // namespace bovanta
