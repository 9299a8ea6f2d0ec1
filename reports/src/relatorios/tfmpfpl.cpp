/*
 * Prints the weighing-by-lot report from the buffer file that TfmFPL writes.
 * ImprimirPesagemPorLote disables the main window's buttons, fetches TfmFPL from the registry,
 * runs it modally, and when it is accepted calls ImprimirBufferPesagemPorLote with the chosen
 * dates. That function loads the buffer into a static TfmPFPL, stops with message 237 when the
 * buffer is empty, sets the period and weight unit, builds the pages and previews them. TfmPFPL
 * splits each buffer line into fields that fill the six ColunasFPL columns in order.
 */
#include "relatorios/tfmpfpl.h"

#include "relatorios/apoiojanelas.h"
#include "relatorios/pesagemporlote.h"
#include "relatorios/tfmfpl.h"
#include "impressao/visualizacao.h"
#include "base/conversoes.h"
#include "base/textos.h"
#include "dados/consulta.h"
#include "janelas/botoes.h"
#include "janelas/registrojanelas.h"
#include "mensagens/mensagens.h"

#include <QDateEdit>

namespace bovanta {

namespace {

// The order must match the fields in each buffer line and the x, w and title arrays in layout().
const QStringList ColunasFPL{QStringLiteral("DLOTE"), QStringLiteral("NPES"), QStringLiteral("PMIN"),
                             QStringLiteral("PMAX"), QStringLiteral("PMED"), QStringLiteral("PSOMA")};

} // namespace

void TfmPFPL::carregar(const QString &arquivo)
{
    linhas = LerBufferPesagem(arquivo);
}

bool TfmPFPL::vazio() const
{
    // Empty means no lines at all, or a first line equal to the BufferVazio marker.
    return linhas.isEmpty() || linhas.constFirst() == QLatin1String(BufferVazio);
}

void TfmPFPL::definirPeriodo(const QDate &inicio, const QDate &fim)
{
    // Dates print as day/month/four-digit year, joined by the localized word between them.
    periodo = QStringLiteral("Período: ") + inicio.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
              + TextoIdioma(263) + QLatin1Char(' ') + fim.toString(QStringLiteral("dd/MM/yyyy"));
}

LayoutRelatorio TfmPFPL::layout() const
{
    LayoutRelatorio l;
    l.titulo = TextoIdioma(702);
    l.orientacao = QPageLayout::Portrait;
    const double largura = l.larguraUtil();

    Faixa &cabecalho = l.adicionar(TipoFaixa::CabecalhoPagina, 6);
    cabecalho.texto(QStringLiteral("lbDATA"), largura - 50, 0, 50, 5, CampoDataImpressao(), Qt::AlignRight);

    Faixa &titulo = l.adicionar(TipoFaixa::Titulo, 16);
    // The title carries the weight unit in parentheses, so unidade must be set before layout is
    // built.
    titulo.texto(QStringLiteral("lbTIT2"), 0, 0, largura, 8,
                 CampoFixo(TextoIdioma(706) + QStringLiteral(" (") + unidade + QLatin1Char(')')), Qt::AlignHCenter, 12,
                 true);
    titulo.texto(QStringLiteral("lbPAR1"), 0, 9, largura, 5, CampoFixo(periodo), Qt::AlignHCenter);

    // Group, count and the four weights; numbers to the right.
    const double x[] = {0, 45, 70, 100, 130, 160};
    // Each slot starts where the previous one ends; the last one takes everything after 160.
    const double w[] = {45, 25, 30, 30, 30, largura - 160};
    const int titulos[] = {81, 657, 707, 708, 709, 710};
    const QString nomesTitulos[] = {QStringLiteral("lbTLOTE"), QStringLiteral("lbTNPES"), QStringLiteral("lbTPMIN"),
                                    QStringLiteral("lbTPMAX"), QStringLiteral("lbTPMED"), QStringLiteral("lbTPSOMA")};
    Faixa &colunas = l.adicionar(TipoFaixa::CabecalhoColunas, 7);
    for (int i = 0; i < 6; ++i) {
        // Four spaces are appended to the first heading only.
        const QString t = TextoIdioma(titulos[i]) + (i == 0 ? QStringLiteral("    ") : QString());
        colunas.texto(nomesTitulos[i], x[i], 0, w[i], 5, CampoFixo(t), i == 0 ? Qt::AlignLeft : Qt::AlignRight, 0,
                      true);
    }
    colunas.linha(0, 6, largura, 6);

    Faixa &detalhe = l.adicionar(TipoFaixa::Detalhe, 5);
    const QString nomes[] = {QStringLiteral("lbDLOTE"), QStringLiteral("lbNPES"), QStringLiteral("lbPMIN"),
                             QStringLiteral("lbPMAX"), QStringLiteral("lbPMED"), QStringLiteral("lbPSOMA")};
    for (int i = 0; i < 6; ++i)
        detalhe.texto(nomes[i], x[i], 0, w[i], 5, CampoColuna(ColunasFPL[i]), i == 0 ? Qt::AlignLeft : Qt::AlignRight);

    Faixa &rodape = l.adicionar(TipoFaixa::RodapePagina, 8);
    rodape.linha(0, 1, largura, 1);
    rodape.texto(QStringLiteral("lbBOVANTA"), 0, 2, 60, 5, CampoFixo(QStringLiteral("BOVANTA")));
    rodape.texto(QStringLiteral("lbPAGINA"), largura - 50, 2, 50, 5, CampoPagina(QStringLiteral("Página: ")),
                 Qt::AlignRight);
    return l;
}

TabelaDados TfmPFPL::dados() const
{
    TabelaDados t(ColunasFPL);
    for (const QString &linha : linhas) {
        QVariantList campos;
        // Every field enters the table as a string, whatever it holds.
        for (const QString &c : CamposLinhaBuffer(linha))
            campos << c;
        t.adicionar(campos);
    }
    return t;
}

ModeloPaginas TfmPFPL::paginas(const QDateTime &dataImpressao) const
{
    return MontarPaginas(layout(), dados(), dataImpressao);
}

QString UnidadePesoFazenda(const QString &conexao)
{
    Consulta c(conexao);
    // Only the first farm row is read.
    c.definirSQL({QStringLiteral("SELECT FIRST 1 TIPO_PESO FROM FAZENDAS")});
    // Kg only when TIPO_PESO trims to "K"; a failed query, no rows or any other value gives Lb.
    if (c.abrir() && !c.vazia() && c.valor(QStringLiteral("TIPO_PESO")).toString().trimmed() == QLatin1String("K"))
        return QStringLiteral("Kg");
    return QStringLiteral("Lb");
}

void ImprimirBufferPesagemPorLote(const QString &conexao, const QDate &inicio, const QDate &fim, QWidget *pai)
{
    // Created on first use and kept, as the report's layout.
    static TfmPFPL relatorio;
    // The buffer is reloaded on every call, so the printout always reflects the latest TfmFPL run.
    relatorio.carregar(ArquivoBufferPesagemPorLote());
    if (relatorio.vazio()) {
        MostrarMensagem(false, 237);
        return;
    }
    relatorio.definirPeriodo(inicio, fim);
    relatorio.unidade = UnidadePesoFazenda(conexao);
    const ModeloPaginas paginas = relatorio.paginas();
    VisualizarRelatorio(paginas, pai);
}

void ImprimirPesagemPorLote(RegistroJanelas &registro)
{
    QWidget *principal = JanelaPrincipal();
    // The buttons are re-enabled afterwards whether the dialog was confirmed, cancelled or
    // missing.
    HabilitarBotoes(principal, false);
    // qobject_cast yields null if the name is not registered or is not a TfmFPL; then nothing is
    // shown.
    auto *janela = qobject_cast<TfmFPL *>(registro.obter(QStringLiteral("TfmFPL")));
    // Printing follows only on Accepted, which TfmFPL returns only after the buffer has been
    // written.
    if (janela && janela->exec() == QDialog::Accepted)
        ImprimirBufferPesagemPorLote(ConexaoRelatorios(), janela->dtINI->date(), janela->dtFIM->date(), principal);
    HabilitarBotoes(principal, true);
}

} // namespace bovanta
