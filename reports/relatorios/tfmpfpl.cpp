/*
 * Prints the weighings-by-group report from the buffer file that TfmFPL writes. carregar reads the
 * lines and vazio tests them. definirPeriodo, unidade and fazenda set the header texts. layout
 * builds a six-column grid grouped by sex block. dados tags each buffer line with its block and
 * with a kind: group, block heading, blank or total. ImprimirPesagemPorLote shows the dialog and,
 * on OK, has ImprimirBufferPesagemPorLote print through one static report object.
 */
#include "reports/relatorios/tfmpfpl.h"

#include "reports/relatorios/apoiojanelas.h"
#include "reports/relatorios/pesagemporlote.h"
#include "reports/relatorios/tfmfpl.h"
#include "reports/impressao/moldura.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/conexao.h"
#include "core/dados/consulta.h"
#include "core/janelas/botoes.h"
#include "core/janelas/registrojanelas.h"
#include "core/mensagens/mensagens.h"
#include "core/regras/conversaopesos.h"

#include <QDateEdit>

namespace bovanta {

namespace {

// The six fields, then the sex block a line belongs to (its heading, empty
// outside the blocks) and the kind of line: G a group, C a block's heading,
// B blank, T a total.
const QStringList ColunasFPL{QStringLiteral("DLOTE"), QStringLiteral("NPES"),  QStringLiteral("PMIN"),
                             QStringLiteral("PMAX"),  QStringLiteral("PMED"),  QStringLiteral("PSOMA"),
                             QStringLiteral("BLOCO"), QStringLiteral("TIPO")};

} // namespace

void TfmPFPL::carregar(const QString &arquivo)
{
    linhas = LerBufferPesagem(arquivo);
}

bool TfmPFPL::vazio() const
{
    // The report counts as empty when there are no lines, or when the first line is the
    // BufferVazio marker.
    return linhas.isEmpty() || linhas.constFirst() == QLatin1String(BufferVazio);
}

void TfmPFPL::definirPeriodo(const QDate &inicio, const QDate &fim)
{
    // Both dates are formatted as dd/MM/yyyy and joined by text 263.
    periodo = TextoIdioma(302) + QStringLiteral(": ") + inicio.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ')
              + TextoIdioma(263) + QLatin1Char(' ') + fim.toString(QStringLiteral("dd/MM/yyyy"));
}

LayoutRelatorio TfmPFPL::layout() const
{
    LayoutRelatorio l;
    l.titulo = TextoIdioma(702);
    l.orientacao = QPageLayout::Portrait;
    // The frame's title is text 706 with the weight unit in parentheses, such as "(Kg)".
    AplicarMoldura(l, {TextoIdioma(706) + QStringLiteral(" (") + unidade + QLatin1Char(')'), {periodo}, fazenda});

    // Group, count and the four weights; numbers to the right.
    const GradeColunas grade({{QStringLiteral("DLOTE"), TextoIdioma(81) + QStringLiteral("    "), 45},
                              {QStringLiteral("NPES"), TextoIdioma(657), 25, Qt::AlignRight},
                              {QStringLiteral("PMIN"), TextoIdioma(707), 30, Qt::AlignRight},
                              {QStringLiteral("PMAX"), TextoIdioma(708), 30, Qt::AlignRight},
                              {QStringLiteral("PMED"), TextoIdioma(709), 30, Qt::AlignRight},
                              {QStringLiteral("PSOMA"), TextoIdioma(710), 0, Qt::AlignRight}},
                             l.larguraUtil());
    grade.titulos(l.adicionar(TipoFaixa::CabecalhoColunas, 0));
    Faixa &detalhe = l.adicionar(TipoFaixa::Detalhe, 5);
    grade.detalhe(detalhe);
    const auto tipo = [](const ContextoImpressao &ctx) { return ctx.texto(QStringLiteral("TIPO")); };
    // A block's heading prints as the block's header; the totals in bold.
    detalhe.visivel = [tipo](const ContextoImpressao &ctx) { return tipo(ctx) != QLatin1String("C"); };
    detalhe.estiloLinha = [tipo](const ContextoImpressao &ctx) {
        EstiloLinha e;
        e.negrito = tipo(ctx) == QLatin1String("T");
        return e;
    };

    // The sex blocks: the heading again on every page a block goes on.
    Grupo bloco;
    bloco.nome = QStringLiteral("BLOCO");
    bloco.chave = [](const ContextoImpressao &ctx) { return ctx.valor(QStringLiteral("BLOCO")); };
    bloco.repetirCabecalho = true;
    bloco.cabecalho = Faixa(TipoFaixa::CabecalhoGrupo, 5);
    // A group whose BLOCO is empty gets no header. This covers lines after a blank or a total,
    // since both clear the block.
    bloco.cabecalho.visivel = [](const ContextoImpressao &ctx) { return !ctx.texto(QStringLiteral("BLOCO")).isEmpty(); };
    grade.texto(bloco.cabecalho, QStringLiteral("DLOTE"), QStringLiteral("lbBLOCO"), CampoColuna(QStringLiteral("BLOCO")),
                0, 5, true);
    l.grupos.push_back(bloco);
    return l;
}

TabelaDados TfmPFPL::dados() const
{
    TabelaDados t(ColunasFPL);
    QString bloco;
    bool aposBranco = false;
    // The order of the tests matters. A blank line is B and clears the block. A line whose fields
    // 2 to 4 are each a single space is T and also clears it. A line whose fields after the first
    // are all empty is C, but only directly after a blank, and starts a block named by its first
    // field. Anything else is G. For example, blank, "Machos", then two groups, then a total gives
    // B, C, G, G, T, with the two G lines carrying BLOCO "Machos".
    for (const QString &linha : linhas) {
        const QStringList campos = CamposLinhaBuffer(linha);
        QString tipo;
        if (linha.trimmed().isEmpty()) {
            tipo = QStringLiteral("B");
            bloco.clear();
        } else if (campos.at(2) == QLatin1String(" ") && campos.at(3) == QLatin1String(" ")
                   && campos.at(4) == QLatin1String(" ")) {
            tipo = QStringLiteral("T");
            bloco.clear();
        } else if (aposBranco && campos.mid(1).join(QString()).isEmpty()) {
            tipo = QStringLiteral("C");
            bloco = campos.at(0);
        } else {
            tipo = QStringLiteral("G");
        }
        aposBranco = tipo == QLatin1String("B");
        QVariantList valores;
        for (const QString &c : campos)
            valores << c;
        // BLOCO and TIPO go after the line's own fields, so they line up with the last two
        // ColunasFPL names when a line has six fields.
        valores << bloco << tipo;
        t.adicionar(valores);
    }
    return t;
}

ModeloPaginas TfmPFPL::paginas(const QDateTime &dataImpressao) const
{
    return MontarPaginas(layout(), dados(), dataImpressao);
}

QString UnidadePesoFazenda(const QString &conexao)
{
    // The unit is "Lb" when the stored unit is 'L', and "Kg" for anything else.
    return LerUnidadePeso(BancoDaConexao(conexao)) == QLatin1Char('L') ? QStringLiteral("Lb") : QStringLiteral("Kg");
}

void ImprimirBufferPesagemPorLote(const QString &conexao, const QDate &inicio, const QDate &fim, QWidget *pai)
{
    // Created on first use and kept, as the report's layout.
    static TfmPFPL relatorio;
    relatorio.carregar(ArquivoBufferPesagemPorLote());
    if (relatorio.vazio()) {
        MostrarMensagem(false, 237);
        return;
    }
    relatorio.definirPeriodo(inicio, fim);
    relatorio.unidade = UnidadePesoFazenda(conexao);
    relatorio.fazenda = NomeFazenda(conexao, IdFazenda);
    // Unlike the other reports, this passes the layout and data to the preview directly instead of
    // building pages first.
    VisualizarRelatorio(relatorio.layout(), relatorio.dados(), pai);
}

void ImprimirPesagemPorLote(RegistroJanelas &registro)
{
    QWidget *principal = JanelaPrincipal();
    // The main window's buttons stay disabled while the dialog runs and are re-enabled on every
    // path, including when the lookup yields no TfmFPL. Printing reads the dates that executar
    // already confirmed with interpretText.
    HabilitarBotoes(principal, false);
    auto *janela = qobject_cast<TfmFPL *>(registro.obter(QStringLiteral("TfmFPL")));
    if (janela && janela->exec() == QDialog::Accepted)
        ImprimirBufferPesagemPorLote(ConexaoRelatorios(), janela->dtINI->date(), janela->dtFIM->date(), principal);
    HabilitarBotoes(principal, true);
}

} // namespace bovanta
