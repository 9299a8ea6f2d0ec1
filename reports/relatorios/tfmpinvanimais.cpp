/*
 * Builds the inventory report. preparar reads the chosen inventory's lines into qrInvDados, keeps
 * the loaded rows in m_dados and counts the lines of each state found. layout then turns this into
 * portrait pages grouped by the PRESENTE column. preparar must succeed before paginas or
 * visualizar can show real lines; until then they print from an empty table. The count in each
 * group heading comes from a copy of contagens taken when layout is built.
 */
#include "reports/relatorios/tfmpinvanimais.h"

#include "reports/relatorios/apoiojanelas.h"
#include "reports/impressao/moldura.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

namespace bovanta {

TfmPInvAnimais::TfmPInvAnimais(const QString &conexao)
    : m_conexao(conexao)
    , m_qrInvDados(conexao)
{
    m_qrInvDados.setObjectName(QStringLiteral("qrInvDados"));
}

// Any other code, an empty one included, is returned unchanged and serves as its own label.
QString TfmPInvAnimais::rotuloEstado(const QString &estado)
{
    if (estado == QLatin1String("A"))
        return QStringLiteral("Faltantes:");
    if (estado == QLatin1String("E"))
        return QStringLiteral("Excedentes:");
    if (estado == QLatin1String("P"))
        return QStringLiteral("Presentes:");
    return estado;
}

bool TfmPInvAnimais::preparar(int idInventario, SelecaoInventario selecao)
{
    // Everything from an earlier call is cleared first, so a failed call never leaves old counts
    // or rows for layout to print.
    m_erro = QSqlError();
    contagens.clear();
    m_dados.reset();
    m_selecao = selecao;
    descricao = DescricaoInventario(m_conexao, idInventario);
    fazenda = NomeFazenda(m_conexao, IdFazenda);
    if (!AbrirDadosInventario(m_qrInvDados, idInventario, selecao)) {
        m_erro = m_qrInvDados.ultimoErro();
        return false;
    }
    // m_dados was reset above, so on any failure the previews fall back to an empty table.
    m_dados = std::make_unique<DadosConsulta>(m_qrInvDados);
    if (!m_dados->ok()) {
        m_erro = m_dados->erro();
        return false;
    }
    // The states the report shows, each counted by the group-count statement.
    QStringList estados;
    const int col = m_qrInvDados.indiceColuna(QStringLiteral("PRESENTE"));
    // The loop skips a state only when it equals the previous row's, which is enough when the rows
    // come sorted by state. removeDuplicates then drops any repeats that unsorted rows leave,
    // keeping first-seen order. Example: A, A, P, A gives A, P, A, and then A, P.
    for (int i = 0; i < m_qrInvDados.quantidadeCarregada(); ++i) {
        const QString e = m_qrInvDados.valorEm(i, col).toString().trimmed();
        if (estados.isEmpty() || estados.constLast() != e)
            estados << e;
    }
    estados.removeDuplicates();
    QList<int> n;
    // n must hold one count for each entry of estados, in the same order, because the loop below
    // pairs them by index.
    if (!ContarEstadosInventario(m_conexao, idInventario, estados, n, &m_erro))
        return false;
    for (int i = 0; i < estados.size(); ++i)
        contagens.insert(estados.at(i), n.at(i));
    return true;
}

LayoutRelatorio TfmPInvAnimais::layout() const
{
    LayoutRelatorio l;
    l.titulo = TextoIdioma(538) + QStringLiteral(": ") + descricao;
    l.orientacao = QPageLayout::Portrait;
    const int escolha = m_selecao == SelecaoInventario::Faltantes   ? 860
                        : m_selecao == SelecaoInventario::Presentes ? 923
                                                                    : 859;
    AplicarMoldura(l, {l.titulo, {TextoIdioma(escolha)}, fazenda, TextoIdioma(283) + QStringLiteral(": ")});

    const GradeColunas grade({{QStringLiteral("COD_ANIMAL"), TextoIdioma(64), 32},
                              {QStringLiteral("NOME"), RotuloBrinco, 30},
                              {QStringLiteral("RACA"), TextoIdioma(400), 36},
                              {QStringLiteral("SEXO"), TextoIdioma(128), 12},
                              {QStringLiteral("CATEGORIA"), TextoIdioma(84), 36},
                              {QStringLiteral("FAZENDA"), TextoIdioma(457)}},
                             l.larguraUtil());
    grade.titulos(l.adicionar(TipoFaixa::CabecalhoColunas, 0));
    grade.detalhe(l.adicionar(TipoFaixa::Detalhe, 4.5));

    // One group per state, headed by its count on every page it goes on.
    Grupo estado;
    estado.nome = QStringLiteral("PRESENTE");
    estado.chave = [](const ContextoImpressao &ctx) { return QVariant(ctx.texto(QStringLiteral("PRESENTE")).trimmed()); };
    estado.repetirCabecalho = true;
    estado.cabecalho = Faixa(TipoFaixa::CabecalhoGrupo, 8);
    // The lambda captures a copy of the counts, so this layout keeps the counts that were current
    // when it was built.
    const QHash<QString, int> n = contagens;
    estado.cabecalho.texto(QStringLiteral("lbESTADO"), 0, 2, 80, 5,
                           [n](const ContextoImpressao &ctx) {
                               const QString e = ctx.texto(QStringLiteral("PRESENTE")).trimmed();
                               // A state missing from the counts prints 0, because QHash::value
                               // returns a default-constructed int.
                               return rotuloEstado(e) + QLatin1Char(' ') + QString::number(n.value(e));
                           },
                           Qt::AlignLeft, 9, true);
    l.grupos.push_back(estado);

    // The total is the number of loaded rows, or 0 when preparar has not succeeded.
    const int total = m_dados ? m_dados->quantidade() : 0;
    Faixa &resumo = l.adicionar(TipoFaixa::Resumo, 9);
    resumo.linha(0, 1, l.larguraUtil(), 1);
    resumo.texto(QStringLiteral("lbTOTAL"), 0, 2, 80, 5,
                 CampoFixo(TextoIdioma(421) + QStringLiteral(": ") + QString::number(total)), Qt::AlignLeft, 0, true);
    return l;
}

void TfmPInvAnimais::visualizar(QWidget *pai) const
{
    if (m_dados)
        VisualizarRelatorio(layout(), *m_dados, pai);
    else
        VisualizarRelatorio(layout(), TabelaDados(), pai);
}

ModeloPaginas TfmPInvAnimais::paginas(const QDateTime &dataImpressao) const
{
    if (!m_dados)
        return MontarPaginas(layout(), TabelaDados(), dataImpressao);
    return MontarPaginas(layout(), *m_dados, dataImpressao);
}

} // namespace bovanta
