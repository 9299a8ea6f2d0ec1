/*
 * Builds the statements, layouts and row deliveries for three register-based report kinds: each
 * dam with her offspring, the animals born in a period, and animal costs. Each Sql* function
 * passes its select, conditions, parameters and order to MontarSelecaoAnimais. Each Entregar*
 * function reads the open statement, handing rows to VisualizarLendo with the layout from
 * TformPElite or TfmPNASCTO, or to ImprimirCustosLendo for costs. The births delivery counts rows
 * into e.totalAnimais while reading, and the births summary reads that count only when it prints.
 * Costs also measure the widest animal caption with separate queries built from the same SqlCustos
 * statement.
 */
#include "reports/filtro/tiposcadastro.h"
#include "reports/filtro/custos.h"

#include "reports/filtro/leiturarelatorio.h"
#include "reports/filtro/tipoanimais.h"
#include "reports/filtro/tipopartes.h"
#include "reports/impressao/moldura.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/conexao.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/dados/motorbd.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace bovanta {

namespace {

// A valid date is formatted; any other value prints as its own text, so a null gives an empty
// string.
QString DataCadastroTexto(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? FormatarData(d) : v.toString();
}

} // namespace

SqlRelatorio SqlElite(const FiltroRelatorio &f)
{
    // Pairs each dam (a) with every animal (f) whose genetic dam she is, one row per offspring; a
    // dam with no offspring gives no row at all.
    return MontarSelecaoAnimais(
        f,
        {QStringLiteral("select a.id_animal, a.cod_animal, a.nome, f.id_animal as id_filho, f.cod_animal as cod_filho,"
                        " f.nome as nome_filho, f.sexo as sexo_filho, f.data_nascimento as nasc_filho"
                        " from animais a, animais f")},
        {QStringLiteral("f.fg_id_mae_genetica = a.id_animal")}, {},
        // A dam's offspring in a fixed order.
        OrdemAnimais(f) + QStringLiteral(",F.COD_ANIMAL,F.ID_ANIMAL"));
}

SqlRelatorio SqlCustos(const FiltroRelatorio &f)
{
    // Each animal's farm and dates come with it, for its costs.
    const QString colunas = QStringLiteral(" A.COD_ANIMAL, A.NOME, A.VALOR_COMPRA, A.FG_ID_FAZENDA, A.DATA_ENTRADA,"
                                           " A.DATA_NASCIMENTO FROM ANIMAIS A");
    // Without a weight filter the statement reads the herd alone, so each animal appears once.
    // With a weight filter it joins the weighings, where one animal can match several weighings;
    // DISTINCT on ID_ANIMAL then keeps one row per animal.
    if (!f.filtroPesoAtivo()) {
        // One row per animal: read in the order of the sort-item indexes,
        // without DISTINCT (a sort of the whole herd before the first row).
        SqlRelatorio s = MontarSelecaoAnimais(f, {QStringLiteral("SELECT A.ID_ANIMAL,") + colunas}, {}, {}, QString());
        // The order is left empty above and set here, from the filter and the ID_ANIMAL key.
        OrdenarPeloIndice(s, f, {QStringLiteral("ID_ANIMAL")});
        return s;
    }
    QVariantMap parametros;
    const QStringList condicoes = CondicoesPeso(f, parametros);
    return MontarSelecaoAnimais(f, {QStringLiteral("SELECT distinct (A.ID_ANIMAL),") + colunas, TabelaPesagensGanho()},
                                condicoes, parametros, OrdemAnimais(f));
}

SqlRelatorio SqlNascimentos(const FiltroRelatorio &f)
{
    // The period the filter window offers this kind (dtPES1..dtPES2); the
    // birth-date pickers are a filter of their own, off unless ticked.
    return MontarSelecaoAnimais(
        f, {QStringLiteral("select a.id_animal,a.cod_animal,a.nome,a.data_nascimento,a.sexo from animais a")},
        {QStringLiteral("(a.origem = 'N')"), QStringLiteral("(a.DATA_NASCIMENTO BETWEEN :DTNAS1 AND :DTNAS2)")},
        {{QStringLiteral("DTNAS1"), f.pesagemInicio}, {QStringLiteral("DTNAS2"), f.pesagemFim}},
        QStringLiteral("ORDER BY a.SEXO,") + ChaveOrdemIdioma(f.porManejo ? QStringLiteral("a.NOME") : QStringLiteral("a.COD_ANIMAL"))
            + QStringLiteral(",a.ID_ANIMAL"));
}

LayoutRelatorio TformPElite(const ExecucaoRelatorio &e)
{
    LayoutRelatorio l;
    l.titulo = TextoIdioma(894);
    AplicarMoldura(l, {l.titulo, {LinhaFaixaFazendas(e.fazendaInicio, e.fazendaFim)}, e.nomeFazenda,
                       TextoIdioma(283) + QStringLiteral(": ")});
    const GradeColunas grade({{QStringLiteral("COD_FILHO"), TextoIdioma(908), 40},
                              {QStringLiteral("NOME_FILHO"), RotuloBrinco, 60},
                              {QStringLiteral("SEXO_FILHO"), TextoIdioma(128), 20},
                              {QStringLiteral("NASC_FILHO"), TextoIdioma(274), 0, Qt::AlignLeft, DataCadastroTexto}},
                             l.larguraUtil());
    // Each dam heads a group keyed by ID_ANIMAL, and that heading repeats on every page her
    // offspring run onto.
    Grupo g;
    g.nome = QStringLiteral("grMAE");
    g.chave = [](const ContextoImpressao &ctx) { return ctx.valor(QStringLiteral("ID_ANIMAL")); };
    g.repetirCabecalho = true;
    // The dam, then the column captions under her.
    grade.titulos(g.cabecalho);
    // The column titles move down by 7 and the band grows by 7, which leaves room for the dam line
    // placed at y 1 with height 5. For example, a title at y 0 lands at y 7 under that line.
    constexpr double linhaMae = 7;
    for (Elemento &el : g.cabecalho.elementos)
        el.area.translate(0, linhaMae);
    g.cabecalho.altura += linhaMae;
    g.cabecalho.tipo = TipoFaixa::CabecalhoGrupo;
    g.cabecalho.texto(QStringLiteral("lbMAE"), 0, 1, l.larguraUtil(), 5,
                      [](const ContextoImpressao &ctx) {
                          return TextoIdioma(270) + QStringLiteral(": ") + ctx.texto(QStringLiteral("COD_ANIMAL"))
                                 + QStringLiteral(" (") + ctx.texto(QStringLiteral("NOME")) + QLatin1Char(')');
                      },
                      Qt::AlignLeft, 0, true);
    l.grupos.push_back(std::move(g));
    grade.detalhe(l.adicionar(TipoFaixa::Detalhe, 4.5));
    return l;
}

LayoutRelatorio TfmPNASCTO(const ExecucaoRelatorio &e, const QDate &inicio, const QDate &fim)
{
    LayoutRelatorio l;
    l.titulo = TextoIdioma(311).toUpper();
    AplicarMoldura(l, {l.titulo,
                       {TextoIdioma(302) + QStringLiteral(": ") + FormatarData(inicio) + QLatin1Char(' ')
                            + TextoIdioma(263) + QLatin1Char(' ') + FormatarData(fim),
                        LinhaFaixaFazendas(e.fazendaInicio, e.fazendaFim)},
                       e.nomeFazenda});
    const GradeColunas grade({{QStringLiteral("ANIMAL"), TextoIdioma(e.filtro.porManejo ? 304 : 64), 50},
                              {QStringLiteral("DATA_NASCIMENTO"), TextoIdioma(126), 40, Qt::AlignLeft, DataCadastroTexto},
                              {QStringLiteral("SEXO"), TextoIdioma(128)}},
                             l.larguraUtil());
    grade.titulos(l.adicionar(TipoFaixa::CabecalhoColunas, 0));
    grade.detalhe(l.adicionar(TipoFaixa::Detalhe, 4.5));
    // The total comes from e.totalAnimais, which EntregarNascimentos counts; a layout used with
    // any other delivery prints whatever count that run left in it.
    Faixa &r = l.adicionar(TipoFaixa::Resumo, 7);
    r.linha(0, 0.5, l.larguraUtil(), 0.5);
    // Read when the summary prints, once every row has come (e outlives the pages).
    r.texto(QStringLiteral("lbTOTAL"), 0, 1.5, l.larguraUtil(), 5,
            [&e](const ContextoImpressao &) {
                return TextoIdioma(421) + QStringLiteral(": ") + QString::number(e.totalAnimais);
            },
            Qt::AlignLeft, 0, true);
    return l;
}

FimRelatorio EntregarElite(ExecucaoRelatorio &e, LeituraRelatorio &linhas)
{
    const QStringList colunas{QStringLiteral("ID_ANIMAL"),  QStringLiteral("COD_ANIMAL"), QStringLiteral("NOME"),
                              QStringLiteral("COD_FILHO"),  QStringLiteral("NOME_FILHO"), QStringLiteral("SEXO_FILHO"),
                              QStringLiteral("NASC_FILHO")};
    // Columns the statement lacks get index -1 and print as null values.
    const QList<int> c = IndicesLidos(linhas, colunas);
    return VisualizarLendo(e, linhas, colunas, [&] { return ValoresLidos(linhas, c); }, TformPElite(e));
}

FimRelatorio EntregarNascimentos(ExecucaoRelatorio &e, LeituraRelatorio &linhas)
{
    const QList<int> c = IndicesLidos(linhas, {e.filtro.porManejo ? QStringLiteral("NOME") : QStringLiteral("COD_ANIMAL"),
                                               QStringLiteral("DATA_NASCIMENTO"), QStringLiteral("SEXO")});
    // Reset before reading, because the row function adds one for each statement row. The births
    // statement lists each animal once, so the count equals the number of animals printed.
    e.totalAnimais = 0;
    return VisualizarLendo(
        e, linhas, {QStringLiteral("ANIMAL"), QStringLiteral("DATA_NASCIMENTO"), QStringLiteral("SEXO")},
        [&] {
            ++e.totalAnimais;
            return QVariantList{linhas.valor(c[0]), linhas.valor(c[1]), linhas.valor(c[2])};
        },
        TfmPNASCTO(e, e.filtro.pesagemInicio, e.filtro.pesagemFim));
}

FimRelatorio EntregarCustos(ExecucaoRelatorio &e, LeituraRelatorio &q)
{
    const QStringList colunas{QStringLiteral("ID_ANIMAL"),     QStringLiteral("COD_ANIMAL"),
                              QStringLiteral("NOME"),          QStringLiteral("VALOR_COMPRA"),
                              QStringLiteral("FG_ID_FAZENDA"), QStringLiteral("DATA_ENTRADA"),
                              QStringLiteral("DATA_NASCIMENTO")};
    const QList<int> indices = IndicesLidos(q, colunas);
    // ImprimirCustosLendo pulls rows through the first function. It returns false once the
    // statement has no next row; otherwise it fills the seven named columns in that order.
    return ImprimirCustosLendo(
        e, colunas,
        [&](QVariantList &linha) {
            if (!q.proxima())
                return false;
            linha = ValoresLidos(q, indices);
            return true;
        },
        // The widest animal: from the longest of the kind's animals when
        // they are all in ASCII and none that long could widen the column
        // (one row from the engine); otherwise every one measured, the
        // kind's rows read again in storage order (no order to follow).
        [&e](const QString &conexao, double &largura) -> QSqlError {
            // The statement is rebuilt from the same filter, so it selects the same animals with
            // the same parameters. Its ORDER BY lines are dropped, since neither the maximum nor
            // the plain read needs an order.
            const SqlRelatorio sql = SqlCustos(e.filtro);
            QStringList linhas;
            for (const QString &l : sql.linhas)
                if (!l.trimmed().startsWith(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
                    linhas << l;
            const QString animais = linhas.join(QLatin1Char('\n'));
            const QString coluna = e.filtro.porManejo ? QStringLiteral("NOME") : QStringLiteral("COD_ANIMAL");
            const LeituraCurta curta;
            QSqlQuery consulta(BancoDaConexao(conexao));
            consulta.setForwardOnly(true);
            // Each run prepares the text and then binds every :name it uses from the rebuilt
            // statement's own parameters. A failed prepare or exec returns false, and the caller
            // turns consulta.lastError() into the result.
            const auto executar = [&](const QString &texto) {
                LimparCodigosMotor();
                if (!consulta.prepare(texto))
                    return false;
                for (const QString &nome : Consulta::nomesParametros(texto))
                    consulta.bindValue(QLatin1Char(':') + nome, sql.parametro(nome));
                return consulta.exec();
            };
            // One row holds the longest caption in characters and the largest byte count minus
            // character count. For example, 5 characters stored in 7 bytes give 2, so that caption
            // is not ASCII.
            if (!executar(QStringLiteral("SELECT MAX(CHAR_LENGTH(X.%1)), MAX(OCTET_LENGTH(X.%1) - CHAR_LENGTH(X.%1)) "
                                         "FROM (%2) X")
                              .arg(coluna, animais)))
                return ComCodigosMotor(consulta.lastError());
            if (!consulta.next())
                return ComCodigosMotor(consulta.lastError());
            // A null difference, as with no animals, or a difference of 0 counts as ASCII.
            const bool ascii = consulta.value(1).isNull() || consulta.value(1).toLongLong() == 0;
            // When every caption is ASCII and LarguraAnimalLimite gives a width for the longest
            // length, that width is used and no rows are read.
            if (const std::optional<double> limite = LarguraAnimalLimite(e, consulta.value(0).toInt()); ascii && limite) {
                largura = *limite;
                return {};
            }
            // Otherwise the whole animal statement runs again, and each caption is measured as it
            // is read.
            if (!executar(animais))
                return ComCodigosMotor(consulta.lastError());
            int c = -1;
            // The caption column is found by name, ignoring case and surrounding spaces. Without
            // it, the reader below ends at once, before any caption is measured.
            for (int i = 0; i < consulta.record().count() && c < 0; ++i)
                if (consulta.record().fieldName(i).trimmed().compare(coluna, Qt::CaseInsensitive) == 0)
                    c = i;
            largura = LarguraAnimalCustos(e, [&](QString &t) {
                if (c < 0 || !consulta.next())
                    return false;
                t = consulta.value(c).toString();
                return true;
            });
            // An error hit while reading is returned even though the width has already been set.
            return consulta.lastError().isValid() ? ComCodigosMotor(consulta.lastError()) : QSqlError();
        });
}

} // namespace bovanta
