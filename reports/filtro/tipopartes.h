#pragma once
// A report kind made of its parts instead of a class of its own: the option
// dialog that answers its choice, its statement over the run and that
// choice, and what it does with the rows. The kinds' table (tiposrelatorio)
// puts the parts of each kind side by side.
#include "reports/filtro/construtorrelatorio.h"
#include "reports/impressao/layoutrelatorio.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace bovanta {

// The choice of a kind that asks nothing before its statement.
struct SemEscolha
{
};

// The answer of an option dialog kept for the run; false when it was
// cancelled (or there is no dialog to ask).
template<typename T>
bool GuardarEscolha(const std::function<std::optional<T>()> &perguntar, T &escolha)
{
    const std::optional<T> r = perguntar ? perguntar() : std::nullopt;
    if (r)
        escolha = *r;
    return r.has_value();
}

template<class Escolha>
struct PartesTipo
{
    using Pergunta = std::function<std::optional<Escolha>()> PerguntasRelatorio::*;
    using Sql = std::function<SqlRelatorio(const ExecucaoRelatorio &, const Escolha &)>;
    using Entrega = std::function<FimRelatorio(ExecucaoRelatorio &, Consulta &, const Escolha &)>;
    using EntregaLendo = std::function<FimRelatorio(ExecucaoRelatorio &, LeituraRelatorio &, const Escolha &)>;
    PartesTipo(Pergunta pergunta_, Sql sql_, Entrega entrega_, QString janela_ = {}, bool aceitaVazio_ = false)
        : pergunta(pergunta_), sql(std::move(sql_)), entrega(std::move(entrega_)), janela(std::move(janela_)),
          aceitaVazio(aceitaVazio_)
    {
    }
    // A kind whose rows are laid out as they are read.
    PartesTipo(Pergunta pergunta_, Sql sql_, EntregaLendo entregaLendo_)
        : pergunta(pergunta_), sql(std::move(sql_)), entregaLendo(std::move(entregaLendo_)), aceitaVazio(false)
    {
    }
    // Which of the option dialogs answers the choice; none: nothing asked.
    Pergunta pergunta;
    Sql sql;
    Entrega entrega;
    EntregaLendo entregaLendo; // set: the rows go here as they are read, not to entrega
    // The window the rows are handed to: the kind runs only when it exists.
    QString janela;
    // An empty result handed on without message 63.
    bool aceitaVazio;
};

// Whether the window registry can open the window.
bool JanelaDisponivel(const QString &janela);

template<class Escolha>
class TipoDePartes final : public TipoRelatorio
{
public:
    explicit TipoDePartes(PartesTipo<Escolha> partes) : m_partes(std::move(partes)) {}
    bool perguntarOpcoes(ExecucaoRelatorio &e) override
    {
        return !m_partes.pergunta || GuardarEscolha(e.perguntas.*m_partes.pergunta, m_escolha);
    }
    SqlRelatorio montarSql(const ExecucaoRelatorio &e) const override { return m_partes.sql(e, m_escolha); }
    FimRelatorio entregar(ExecucaoRelatorio &e, Consulta &qrLISTA) override
    {
        return m_partes.entrega(e, qrLISTA, m_escolha);
    }
    bool leEmParalelo(const ExecucaoRelatorio &) const override { return bool(m_partes.entregaLendo); }
    FimRelatorio entregarLendo(ExecucaoRelatorio &e, LeituraRelatorio &linhas) override
    {
        return m_partes.entregaLendo(e, linhas, m_escolha);
    }
    bool aceitaVazio() const override { return m_partes.aceitaVazio; }
    bool disponivel() const override { return m_partes.janela.isEmpty() || JanelaDisponivel(m_partes.janela); }

private:
    PartesTipo<Escolha> m_partes;
    Escolha m_escolha{};
};

// The rows previewed on the layout made for them (after the rows, which may
// count the totals it prints); Vazio, with no preview, when there is none.
FimRelatorio VisualizarLinhas(const ExecucaoRelatorio &e, const FonteDados &linhas,
                              const std::function<LayoutRelatorio()> &layout);

// The statement's rows to the preview of `layout` as they are read: `linha`
// makes the row (of `colunas`) of the statement's current row, on a thread
// of its own while the pages are laid out. What it writes besides the row
// is read by the summary only, once every row has come.
FimRelatorio VisualizarLendo(const ExecucaoRelatorio &e, LeituraRelatorio &linhas, const QStringList &colunas,
                             const std::function<QVariantList()> &linha, const LayoutRelatorio &layout);

// The statement's column of each of `nomes` (-1 when it has none).
QList<int> IndicesLidos(const LeituraRelatorio &linhas, const QStringList &nomes);
// The current row's values of those columns (null for -1).
QVariantList ValoresLidos(const LeituraRelatorio &linhas, const QList<int> &indices);

} // namespace bovanta
