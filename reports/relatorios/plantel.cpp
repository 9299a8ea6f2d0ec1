/*
 * Counts the herd by age class and sex for one farm or for all farms, writes the three report
 * columns to buffer files, and previews them. ImprimirPlantel sets the order of steps. It locks
 * the main window's buttons, runs ContarPlantel and NomeFazenda inside EmEspera, and writes the
 * columns with GravarBuffersPlantel. Then the static TformPPlantel reloads the files and builds
 * the pages from its layout and its data table. The three lists of BuffersPlantel are kept
 * parallel, and entry i of each list is report line i.
 */
#include "reports/relatorios/plantel.h"

#include "reports/relatorios/apoiojanelas.h"
#include "reports/relatorios/pesagemporlote.h"
#include "reports/impressao/moldura.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/errobd.h"
#include "core/janelas/botoes.h"

#include <QScopeGuard>
#include <QDir>
#include <QFileInfo>

namespace bovanta {

// The classes cover day ages from 0 to 999999999 without gaps or overlap. An animal 120 days old
// falls in the first class, and one 121 days old in the second.
const ClasseIdade ClassesIdade[5] = {
    {0, 120, "00-04"}, {121, 360, "05-12"}, {361, 720, "13-24"}, {721, 1080, "25-36"}, {1081, 999999999, "> 36"},
};

bool ContarPlantel(const QString &conexao, int idFazenda, BuffersPlantel &b, QSqlError *erro)
{
    // The assignment replaces any earlier content and starts each column with its header text,
    // which becomes the first line of its file.
    b = {{TextoIdioma(733)}, {TextoIdioma(128)}, {TextoIdioma(657)}};
    Consulta querIdades(conexao);
    QStringList sql{QStringLiteral("select sexo,count(data_nascimento) as total from animais"),
                    QStringLiteral("where (origem <> 'E' or origem is null) and current_date-data_nascimento between "
                                   ":P00 and :P01"),
                    QStringLiteral("and (fg_id_categoria not in (5, 14) or fg_id_categoria is null)")};
    // The farm filter is added only for an id above 0; otherwise every farm is counted.
    if (idFazenda > 0) {
        sql << QStringLiteral("and fg_id_fazenda = :PFAZ");
        querIdades.definirParametro(QStringLiteral("PFAZ"), idFazenda);
    }
    sql << QStringLiteral("group by sexo") << QStringLiteral("order by sexo");
    querIdades.definirSQL(sql);
    // The same statement runs once per class, with only P00 and P01 rebound, so lines come in
    // class order and, within a class, in sex order.
    for (const ClasseIdade &c : ClassesIdade) {
        querIdades.fechar();
        querIdades.definirParametro(QStringLiteral("P00"), c.de);
        querIdades.definirParametro(QStringLiteral("P01"), c.ate);
        if (!querIdades.abrir()) {
            if (erro)
                *erro = querIdades.ultimoErro();
            return false;
        }
        querIdades.buscarTudo();
        // One line is added per sex present in the class, and a class with no animals adds
        // nothing. A count is padded with zeros to four digits, so 7 gives "0007", while a count
        // above 9999 keeps all its digits.
        for (int i = 0; i < querIdades.quantidadeCarregada(); ++i) {
            b.idades << QLatin1String(c.rotulo);
            b.sexos << querIdades.valorEm(i, 0).toString();
            b.contagens << QStringLiteral("%1").arg(querIdades.valorEm(i, 1).toInt(), 4, 10, QLatin1Char('0'));
        }
    }
    // The trailer adds two empty age entries and then text 734. The sex and count columns get
    // three empty entries so that all three lists keep the same length.
    b.idades << QString() << QString() << TextoIdioma(734);
    b.sexos << QString() << QString() << QString();
    b.contagens << QString() << QString() << QString();
    return true;
}

QString ArquivoCachePlantel(int n)
{
    return PastaPrograma + QStringLiteral("tmp/cache%1.buffer").arg(n);
}

bool GravarBuffersPlantel(const BuffersPlantel &b, QString *erro)
{
    // The folder is created first. mkpath's result is not checked, so a folder that cannot be made
    // shows up as a write failure of the first file.
    QDir().mkpath(QFileInfo(ArquivoCachePlantel(1)).absolutePath());
    const QStringList *listas[] = {&b.idades, &b.sexos, &b.contagens};
    // The files are written in order, and writing stops at the first one that fails, leaving the
    // files before it already rewritten.
    for (int n = 1; n <= 3; ++n) {
        QString motivo;
        if (!GravarBufferPesagem(ArquivoCachePlantel(n), *listas[n - 1], &motivo)) {
            if (erro)
                *erro = TextoArquivoNaoGravado(ArquivoCachePlantel(n), motivo);
            return false;
        }
    }
    return true;
}

void TformPPlantel::carregar()
{
    linhas = {LerBufferPesagem(ArquivoCachePlantel(1)), LerBufferPesagem(ArquivoCachePlantel(2)),
              LerBufferPesagem(ArquivoCachePlantel(3))};
}

LayoutRelatorio TformPPlantel::layout() const
{
    LayoutRelatorio l;
    l.titulo = TextoIdioma(735);
    AplicarMoldura(l, {TextoIdioma(735), {}, fazenda});
    Faixa &d = l.adicionar(TipoFaixa::Detalhe, 5);
    d.texto(QStringLiteral("lbIDADE"), 0, 0, 60, 5, CampoColuna(QStringLiteral("IDADE")), Qt::AlignLeft, 0, true);
    d.texto(QStringLiteral("lbSEXO"), 60, 0, 30, 5, CampoColuna(QStringLiteral("SEXO")), Qt::AlignRight, 0, true);
    d.texto(QStringLiteral("lbCONTAGEM"), 90, 0, 30, 5, CampoColuna(QStringLiteral("CONTAGEM")), Qt::AlignRight, 0,
            true);
    return l;
}

TabelaDados TformPPlantel::dados() const
{
    TabelaDados t({QStringLiteral("IDADE"), QStringLiteral("SEXO"), QStringLiteral("CONTAGEM")});
    // The row count follows idades, and value(i) gives an empty string where the sex or count list
    // is shorter, so files of unequal length still print.
    for (qsizetype i = 0; i < linhas.idades.size(); ++i)
        t.adicionar({linhas.idades.at(i), linhas.sexos.value(i), linhas.contagens.value(i)});
    return t;
}

ModeloPaginas TformPPlantel::paginas(const QDateTime &dataImpressao) const
{
    return MontarPaginas(layout(), dados(), dataImpressao);
}

void ImprimirPlantel(const QString &conexao, QWidget *principal)
{
    HabilitarBotoes(principal, false);
    // The guard turns the buttons back on at every return, the early ones included.
    const auto religar = qScopeGuard([principal] { HabilitarBotoes(principal, true); });
    BuffersPlantel buffers;
    QString fazenda;
    QSqlError erroBanco;
    // The task returns false only on a database error, and the farm name is read only after the
    // counts succeed.
    const FimEspera fim = EmEspera(principal, conexao, {}, [&] {
        if (!ContarPlantel(conexao, IdFazenda, buffers, &erroBanco))
            return false;
        fazenda = NomeFazenda(conexao, IdFazenda);
        return true;
    });
    if (fim == FimEspera::Cancelada)
        return; // the buffer files as they were
    if (fim == FimEspera::Falhou) {
        TratarErroBD(erroBanco);
        return;
    }
    QString erro;
    if (!GravarBuffersPlantel(buffers, &erro)) {
        MostrarErro(erro);
        return;
    }
    // Kept after the preview, as the report's layout.
    static TformPPlantel relatorio;
    // The object is static and outlives this call. Each run reloads its lines from the files just
    // written, replacing those of the run before.
    relatorio.carregar();
    relatorio.fazenda = fazenda;
    VisualizarRelatorio(relatorio.paginas(), principal);
}

void ImprimirPlantel()
{
    ImprimirPlantel(ConexaoRelatorios(), JanelaPrincipal());
}

} // namespace bovanta
