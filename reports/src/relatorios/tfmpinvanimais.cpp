/*
 * Builds the inventory animal-list report. preparar loads the inventory description, opens the
 * data query for the chosen selection, collects the distinct PRESENTE states, and counts each one
 * through ContarEstadosInventario into contagens. layout() lays out six columns, adds a group per
 * state whose header shows the state label and its count, and adds a summary with the number of
 * loaded rows. paginas() feeds that layout and the query rows to MontarPaginas, so preparar must
 * have succeeded first.
 */
#include "relatorios/tfmpinvanimais.h"

#include "impressao/dadosconsulta.h"
#include "base/textos.h"
#include "base/variaveis.h"

namespace bovanta {

TfmPInvAnimais::TfmPInvAnimais(const QString &conexao)
    : m_conexao(conexao)
    , m_qrInvDados(conexao)
{
    m_qrInvDados.setObjectName(QStringLiteral("qrInvDados"));
}

// A, E and P map to missing, surplus and present labels; any other code is printed as it is.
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
    // The error and counts are cleared first, so a failed run leaves no stale counts behind.
    m_erro = QSqlError();
    contagens.clear();
    descricao = DescricaoInventario(m_conexao, idInventario);
    if (!AbrirDadosInventario(m_qrInvDados, idInventario, selecao)) {
        m_erro = m_qrInvDados.ultimoErro();
        return false;
    }
    // The states the report shows, each counted by the group-count statement.
    QStringList estados;
    const int col = m_qrInvDados.indiceColuna(QStringLiteral("PRESENTE"));
    // Consecutive rows with the same state are added once; removeDuplicates then drops repeats
    // that were not adjacent, so P, P, A, P becomes P, A, P and then P, A.
    for (int i = 0; i < m_qrInvDados.quantidadeCarregada(); ++i) {
        const QString e = m_qrInvDados.valorEm(i, col).toString().trimmed();
        if (estados.isEmpty() || estados.constLast() != e)
            estados << e;
    }
    estados.removeDuplicates();
    QList<int> n;
    // The counts come back in the same order as estados and are paired with them by index below.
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
    const double largura = l.larguraUtil();

    Faixa &cabecalho = l.adicionar(TipoFaixa::CabecalhoPagina, 6);
    cabecalho.texto(QStringLiteral("lbDATA"), largura - 50, 0, 50, 5, CampoDataImpressao(), Qt::AlignRight);

    Faixa &titulo = l.adicionar(TipoFaixa::Titulo, 11);
    titulo.texto(QStringLiteral("lbTITULO"), 0, 0, largura, 8, CampoFixo(l.titulo), Qt::AlignHCenter, 12, true);

    struct Col { const char *nome; const char *coluna; QString titulo; double largura; };
    // The first five widths add up to 150, so the farm column takes the rest; each field is drawn
    // 1 narrower than its slot to leave a gap.
    const Col colunas[] = {
        {"lbCOD_ANIMAL", "COD_ANIMAL", TextoIdioma(64), 32},
        {"lbNOME", "NOME", RotuloBrinco, 30},
        {"lbRACA", "RACA", TextoIdioma(400), 38},
        {"lbSEXO", "SEXO", TextoIdioma(128), 12},
        {"lbCATEGORIA", "CATEGORIA", TextoIdioma(84), 38},
        {"lbFAZENDA", "FAZENDA", TextoIdioma(457), largura - 150},
    };
    Faixa &titulos = l.adicionar(TipoFaixa::CabecalhoColunas, 7);
    Faixa &detalhe = l.adicionar(TipoFaixa::Detalhe, 4.5);
    double x = 0;
    for (const Col &c : colunas) {
        const QString nome = QString::fromLatin1(c.nome);
        titulos.texto(nome + QStringLiteral("Titulo"), x, 0, c.largura - 1, 5, CampoFixo(c.titulo), Qt::AlignLeft, 0,
                      true);
        detalhe.texto(nome, x, 0, c.largura - 1, 4.5, CampoColuna(QString::fromLatin1(c.coluna)));
        x += c.largura;
    }
    titulos.linha(0, 6, largura, 6);

    // One group per state, headed by its count.
    Grupo estado;
    estado.nome = QStringLiteral("PRESENTE");
    // The key is the trimmed state, so a new group header starts whenever the state changes from
    // one row to the next.
    estado.chave = [](const ContextoImpressao &ctx) { return QVariant(ctx.texto(QStringLiteral("PRESENTE")).trimmed()); };
    estado.cabecalho = Faixa(TipoFaixa::CabecalhoGrupo, 8);
    // The counts are copied into the header lambda so it does not depend on this object when pages
    // are built.
    const QHash<QString, int> n = contagens;
    estado.cabecalho.texto(QStringLiteral("lbESTADO"), 0, 2, 60, 5,
                           [n](const ContextoImpressao &ctx) {
                               const QString e = ctx.texto(QStringLiteral("PRESENTE")).trimmed();
                               // A state missing from the counts prints 0, the default from
                               // value().
                               return rotuloEstado(e) + QLatin1Char(' ') + QString::number(n.value(e));
                           },
                           Qt::AlignLeft, 9, true);
    l.grupos.push_back(estado);

    // The total is the number of rows the query loaded, not the sum of the state counts.
    const int total = m_qrInvDados.quantidadeCarregada();
    Faixa &resumo = l.adicionar(TipoFaixa::Resumo, 9);
    resumo.linha(0, 1, largura, 1);
    resumo.texto(QStringLiteral("lbTOTAL"), 0, 2, 80, 5,
                 CampoFixo(TextoIdioma(421) + QStringLiteral(": ") + QString::number(total)), Qt::AlignLeft, 0, true);

    Faixa &rodape = l.adicionar(TipoFaixa::RodapePagina, 8);
    rodape.linha(0, 1, largura, 1);
    rodape.texto(QStringLiteral("lbBOVANTA"), 0, 2, 60, 5, CampoFixo(QStringLiteral("BOVANTA")));
    rodape.texto(QStringLiteral("lbPAGINA"), largura - 50, 2, 50, 5,
                 CampoPagina(TextoIdioma(283) + QStringLiteral(": ")), Qt::AlignRight);
    return l;
}

ModeloPaginas TfmPInvAnimais::paginas(const QDateTime &dataImpressao) const
{
    return MontarPaginas(layout(), DadosConsulta(m_qrInvDados), dataImpressao);
}

} // namespace bovanta
