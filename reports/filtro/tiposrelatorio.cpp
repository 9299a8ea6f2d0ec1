// The report kinds of the filter window, one line each: the kinds that keep
// state of their own (grids the tests read, several previews) are classes,
// the others are their parts.
#include "reports/filtro/construtorrelatorio.h"
#include "reports/filtro/leiturarelatorio.h"
#include "reports/filtro/tipoanimais.h"
#include "reports/filtro/tipoeventos.h"
#include "reports/filtro/tipopartes.h"
#include "reports/filtro/tiposcadastro.h"
#include "reports/filtro/tiposelecao.h"
#include "reports/filtro/tipospesagens.h"
#include "reports/filtro/tiposreproducao.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/visualizacao.h"
#include "core/janelas/registrojanelas.h"

namespace bovanta {

// Answers from the global window registry, so the result depends on which windows were registered
// before the call.
bool JanelaDisponivel(const QString &janela)
{
    return RegistroJanelas::global().disponivel(janela);
}

// When the source has no rows, this returns Vazio without calling `layout`, so the layout is built
// only for a non-empty report; otherwise it shows the preview in e.janela and returns Entregue.
FimRelatorio VisualizarLinhas(const ExecucaoRelatorio &e, const FonteDados &linhas,
                              const std::function<LayoutRelatorio()> &layout)
{
    if (linhas.quantidade() == 0)
        return FimRelatorio::Vazio;
    VisualizarRelatorio(layout(), linhas, e.janela);
    return FimRelatorio::Entregue;
}

FimRelatorio VisualizarLendo(const ExecucaoRelatorio &e, LeituraRelatorio &linhas, const QStringList &colunas,
                             const std::function<QVariantList()> &linha, const LayoutRelatorio &layout)
{
    // Each time the preview asks for more, the callback moves the reading one row ahead and adds
    // that row's values from `linha()`; it returns false once `linhas` runs out. The lambda holds
    // `linhas` and `linha` by reference, so both must stay alive for as long as this source is
    // read.
    const FonteEmLeitura fonte(
        colunas,
        [&](FonteEmLeitura &f) {
            if (!linhas.proxima())
                return false;
            f.adicionar(linha());
            return true;
        },
        true);
    VisualizarRelatorio(layout, fonte, e.janela);
    // Always Entregue, even when no row was read: unlike VisualizarLinhas, the row count is not
    // known before the preview starts reading.
    return FimRelatorio::Entregue;
}

// Looks up each name's column position once, keeping the order of `nomes`; ValoresLidos then uses
// these positions for every row. For example, nomes {"ID", "PESO"} gives two indices, and each row
// yields a two-value list in that order.
QList<int> IndicesLidos(const LeituraRelatorio &linhas, const QStringList &nomes)
{
    QList<int> indices;
    for (const QString &nome : nomes)
        indices << linhas.indiceColuna(nome);
    return indices;
}

QVariantList ValoresLidos(const LeituraRelatorio &linhas, const QList<int> &indices)
{
    QVariantList valores;
    valores.reserve(indices.size());
    for (const int i : indices)
        valores << linhas.valor(i);
    return valores;
}

namespace {

// Each call of the returned factory makes a new Tipo, so every run starts with fresh state of its
// own.
template<class Tipo>
RegistroTiposRelatorio::Fabrica Classe()
{
    return [] { return std::make_unique<Tipo>(); };
}

// The lambda keeps its own copy of `partes`, and every kind it creates is built from that copy.
template<class Escolha>
RegistroTiposRelatorio::Fabrica Partes(PartesTipo<Escolha> partes)
{
    return [partes] { return std::make_unique<TipoDePartes<Escolha>>(partes); };
}

// A statement over the filter and the kind's choice.
template<class Escolha>
auto DoFiltro(SqlRelatorio (*sql)(const FiltroRelatorio &, const Escolha &))
{
    // Only e.filtro and the kind's choice reach the statement; the other fields of the run are
    // dropped.
    return [sql](const ExecucaoRelatorio &e, const Escolha &escolha) { return sql(e.filtro, escolha); };
}

// A statement over the filter alone.
auto DoFiltro(SqlRelatorio (*sql)(const FiltroRelatorio &))
{
    // The empty choice is ignored, so a kind that asks nothing can reuse a filter-only statement
    // function.
    return [sql](const ExecucaoRelatorio &e, const SemEscolha &) { return sql(e.filtro); };
}

// What a kind that asks nothing does with its rows, read whole into qrLISTA
// (Consulta) or as they come (LeituraRelatorio).
template<class Linhas>
auto SemOpcoes(FimRelatorio (*entrega)(ExecucaoRelatorio &, Linhas &))
{
    // The empty choice is dropped, so delivery functions that take only the run and the rows fit
    // the parts' signature.
    return [entrega](ExecucaoRelatorio &e, Linhas &q, const SemEscolha &) { return entrega(e, q); };
}

} // namespace

// Binds each report name to a factory: whole classes for kinds that keep state, and PartesTipo
// bundles of question, statement and delivery for the rest.
void RegistrarTiposRelatorio(RegistroTiposRelatorio &registro)
{
    using Simples = PartesTipo<SemEscolha>;
    registro.registrar(QStringLiteral("ANIMAIS"), Classe<TipoAnimais>());
    registro.registrar(
        QStringLiteral("MANEJO"),
        Partes(Simples{nullptr,
                       [](const ExecucaoRelatorio &e, const SemEscolha &) {
                           // MANEJO also needs the operation mode and the farm id, which DoFiltro
                           // cannot pass, so it has its own lambda.
                           return SqlManejo(e.filtro, e.modoOperacao, e.idFazenda);
                       },
                       SemOpcoes(EntregarManejo), QStringLiteral("TfmMANEJO")}));
    registro.registrar(QStringLiteral("GTA"),
                       Partes(Simples{nullptr, DoFiltro(SqlGTA), SemOpcoes(EntregarGTA),
                                      QStringLiteral("TfmFILTRO_GTA")}));
    // The inventory editor reads the selection from qrLISTA itself.
    registro.registrar(QStringLiteral("Inventario"),
                       Partes(Simples{nullptr, DoFiltro(SqlInventario),
                                      [](ExecucaoRelatorio &, Consulta &, const SemEscolha &) {
                                          // Nothing is previewed: the run ends by closing the
                                          // filter window once the selection is in qrLISTA.
                                          return FimRelatorio::FecharFiltro;
                                      },
                                      QString(), true}));
    // The movement-type question is asked first, and its answer goes both to SqlMovimentos and to
    // EntregarMovimentos, which handles the rows as they are read.
    registro.registrar(QStringLiteral("MOVIMENTOS"),
                       Partes(PartesTipo<EscolhaTipoMovimento>{&PerguntasRelatorio::tipoMovimento,
                                                               DoFiltro(SqlMovimentos),
                                                               PartesTipo<EscolhaTipoMovimento>::EntregaLendo(EntregarMovimentos)}));
    registro.registrar(QStringLiteral("SANITARIOS"),
                       Partes(PartesTipo<EscolhaSanitario>{&PerguntasRelatorio::sanitario, DoFiltro(SqlSanitarios),
                                                           PartesTipo<EscolhaSanitario>::EntregaLendo(EntregarSanitarios)}));
    registro.registrar(QStringLiteral("APONTAMENTOS"),
                       Partes(Simples{nullptr, DoFiltro(SqlApontamentos), Simples::EntregaLendo(SemOpcoes(EntregarApontamentos))}));
    // The weighing kind is a class because it asks its own options and chooses between the
    // analytic and summary previews.
    registro.registrar(QStringLiteral("PESAGENS"), Classe<TipoPesagens>());
    registro.registrar(QStringLiteral("PRODUCAO_LEITE"), Classe<TipoProducaoLeite>());
    registro.registrar(QStringLiteral("ELITE"),
                       Partes(Simples{nullptr, DoFiltro(SqlElite), Simples::EntregaLendo(SemOpcoes(EntregarElite))}));
    registro.registrar(QStringLiteral("Custos"),
                       Partes(Simples{nullptr, DoFiltro(SqlCustos), Simples::EntregaLendo(SemOpcoes(EntregarCustos))}));
    registro.registrar(QStringLiteral("NASCIMENTOS"),
                       Partes(Simples{nullptr, DoFiltro(SqlNascimentos), Simples::EntregaLendo(SemOpcoes(EntregarNascimentos))}));
    registro.registrar(QStringLiteral("PARTOS"), Classe<TipoPrevisaoPartos>());
    registro.registrar(QStringLiteral("SECAGEM"), Classe<TipoSecagem>());
    registro.registrar(QStringLiteral("DIAGNOSTICOS"), Classe<TipoDiagnosticos>());
    registro.registrar(QStringLiteral("COBERTURAS"), Classe<TipoCoberturas>());
    registro.registrar(QStringLiteral("REPRODUCAO"), Classe<TipoReproducao>());
    registro.registrar(QStringLiteral("AVALIACAO_REPRODUTIVA_FEMEAS"), Classe<TipoAvaliacaoFemeas>());
    registro.registrar(QStringLiteral("ACOMPANHAMENTO_MACHOS"), Classe<TipoAcompanhamentoMachos>());
    // INDICES is the last kind registered.
    registro.registrar(QStringLiteral("INDICES"), Classe<TipoIndices>());
}

} // namespace bovanta
