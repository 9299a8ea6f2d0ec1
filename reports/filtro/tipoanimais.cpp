#include "reports/filtro/tipoanimais.h"

#include "reports/filtro/leiturarelatorio.h"
#include "reports/impressao/moldura.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/rotinas.h"
#include "core/base/textos.h"

namespace bovanta {

namespace {

// The register columns of the animal selects; the parents by name or by
// internal number; with or without the breed.
QString ColunasCadastro(bool paisPorNome, bool comRaca)
{
    const QString pai = paisPorNome ? QStringLiteral("nome") : QStringLiteral("cod_animal");
    QString c = QStringLiteral(
        "a.ID_ANIMAL, a.COD_ANIMAL, a.NOME, a.FG_ID_LOTE AS ID_LT_ANIMAL,"
        " (SELECT CODIGO FROM LOTES WHERE ID_LOTE = a.FG_ID_LOTE) AS LOTE,"
        " (SELECT DESCRICAO FROM LOTES WHERE ID_LOTE = a.FG_ID_LOTE) AS DLOTE,"
        " a.FG_ID_LOCAL, (SELECT CODIGO FROM LOCAIS WHERE ID_LOCAL = a.FG_ID_LOCAL) AS LOCAL,"
        " (SELECT DESCRICAO FROM LOCAIS WHERE ID_LOCAL = a.FG_ID_LOCAL) AS DLOCAL,"
        " a.FG_ID_REGIME_ALIMENTAR, (SELECT CODIGO FROM REGIMES_ALIMENTARES WHERE ID_REGIME = a.FG_ID_REGIME_ALIMENTAR) AS REGIME,"
        " (SELECT DESCRICAO FROM REGIMES_ALIMENTARES WHERE ID_REGIME = a.FG_ID_REGIME_ALIMENTAR) AS DREGIME,"
        " a.FG_ID_CATEGORIA, (SELECT CODIGO FROM CATEGORIAS WHERE ID_CATEGORIA = a.FG_ID_CATEGORIA) AS CATEGORIA,"
        " (SELECT DESCRICAO FROM CATEGORIAS WHERE ID_CATEGORIA = a.FG_ID_CATEGORIA) AS DCATEGORIA,"
        " a.FG_ID_GRAU_SANGUE, (SELECT CODIGO FROM GRAUS_DE_SANGUE WHERE ID_GRSANGUE = a.FG_ID_GRAU_SANGUE) AS GRAU_DE_SANGUE,"
        " a.FG_ID_PELAGEM, (SELECT CODIGO FROM PELAGENS WHERE ID_PELAGEM = a.FG_ID_PELAGEM) AS PELAGEM,"
        " (SELECT DESCRICAO FROM PELAGENS WHERE ID_PELAGEM = a.FG_ID_PELAGEM) AS DPELAGEM,"
        " a.FG_ID_REBANHO, (SELECT CODIGO FROM REBANHOS WHERE ID_REBANHO = a.FG_ID_REBANHO) AS REBANHO,"
        " (SELECT DESCRICAO FROM REBANHOS WHERE ID_REBANHO = a.FG_ID_REBANHO) AS DREBANHO,"
        " a.RGN, a.RGD,"
        " a.FG_ID_PAI, (SELECT apai.%1 FROM ANIMAIS apai WHERE apai.ID_ANIMAL = a.FG_ID_PAI) AS PAI, a.FG_ID_FAZENDA_PAI,"
        " a.FG_ID_MAE_GENETICA, (SELECT amae.%1 FROM ANIMAIS amae WHERE amae.ID_ANIMAL = a.FG_ID_MAE_GENETICA) AS MAE1,"
        " a.FG_ID_FAZENDA_MAE_GENETICA,"
        " a.FG_ID_MAE_MATERNA, (SELECT amat.%1 FROM ANIMAIS amat WHERE amat.ID_ANIMAL = a.FG_ID_MAE_MATERNA) AS MAE2,"
        " a.FG_ID_FAZENDA_MAE_MATERNA,"
        " a.DATA_NASCIMENTO, a.DATA_COMPRA, a.SEXO, a.ORIGEM, a.APTIDAO, a.STATUS, a.CODSISBOV,"
        " a.APARTE, a.FG_ID_MOTIVO_APARTE, a.TAG, a.TEM_MOVIMENTO,"
        " a.FG_ID_ORIGEM_DESTINO, (SELECT CODIGO FROM ORIGEM_DESTINOS WHERE ID_ORIGEM_DESTINO = a.FG_ID_ORIGEM_DESTINO) AS CORIGEM,"
        " (SELECT NOME FROM ORIGEM_DESTINOS WHERE ID_ORIGEM_DESTINO = a.FG_ID_ORIGEM_DESTINO) AS DORIGEM,"
        " (SELECT CODIGO FROM ORIGEM_DESTINOS WHERE ID_ORIGEM_DESTINO = a.FG_ID_FAZENDA) AS FAZENDA,"
        " a.TIPO_MORTE, a.OBS_MORTE, a.DATA_ENTRADA, a.DATA_SAIDA, a.DATA_ATUALIZACAO, a.TAG_ANTERIOR")
                    .arg(pai);
    if (comRaca)
        c += QStringLiteral(", a.FG_ID_RACA, (SELECT CODIGO FROM RACAS WHERE ID_RACA = a.FG_ID_RACA) AS RACA,"
                            " (SELECT DESCRICAO FROM RACAS WHERE ID_RACA = a.FG_ID_RACA) AS DRACA");
    return c;
}

// Each animal's last weighing of the period (the filter's condition, below)
// with its previous weighing, the last one of an earlier date: `dias` between
// them ('-' without one) and `GPD` the daily gain (0 without one). One row per
// animal, however often it was weighed on either day.
const char *const TextoTabelaPesagensGanho =
    "left join (select pesagem.id_pesagens, pesagem.data, pesagem.fg_id_animal as fg_id_animal, pesagem.peso as peso,"
    " coalesce(pesagem.data - pesagem_ant.data,'-') as dias,"
    " case when pesagem.data - pesagem_ant.data > 0 then (pesagem.peso - pesagem_ant.peso)/(pesagem.data - pesagem_ant.data)"
    " else 0 end as GPD from pesagens pesagem left join pesagens pesagem_ant on pesagem_ant.id_pesagens ="
    " (select first 1 p2.id_pesagens from pesagens p2 where p2.fg_id_animal = pesagem.fg_id_animal and p2.data < pesagem.data"
    " order by p2.data desc, p2.hora desc nulls last, p2.id_pesagens desc)"
    " where %1) b on b.fg_id_animal = a.id_animal";

// The rows' columns, in the order of the old report grid.
const QStringList ColunasLinhas = {
    QStringLiteral("ID_ANIMAL"), QStringLiteral("COD_ANIMAL"), QStringLiteral("NOME"), QStringLiteral("DATA_NASCIMENTO"),
    QStringLiteral("CODSISBOV"), QStringLiteral("TAG"), QStringLiteral("RGN"), QStringLiteral("RGD"),
    QStringLiteral("LOCAL"), QStringLiteral("DLOCAL"), QStringLiteral("LOTE"), QStringLiteral("DLOTE"),
    QStringLiteral("REBANHO"), QStringLiteral("DREBANHO"), QStringLiteral("PELAGEM"), QStringLiteral("DPELAGEM"),
    QStringLiteral("CATEGORIA"), QStringLiteral("DCATEGORIA"), QStringLiteral("REGIME"), QStringLiteral("DREGIME"),
    QStringLiteral("SEXO"), QStringLiteral("APTIDAO"), QStringLiteral("PAI"), QStringLiteral("MAE1"),
    QStringLiteral("MAE2"), QStringLiteral("DATA_ENTRADA"), QStringLiteral("TAG_ANTERIOR"), QStringLiteral("FAZENDA"),
    QStringLiteral("CORIGEM"), QStringLiteral("DORIGEM"), QStringLiteral("IDADE"),
};

QString TextoData(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString Titulo(int estilo)
{
    return (TextoIdioma(309) + QStringLiteral(" - ") + TextoIdioma(estilo == 1 ? 598 : 599)).toUpper();
}

void Totais(LayoutRelatorio &l, const ExecucaoRelatorio &e)
{
    Faixa &r = l.adicionar(TipoFaixa::Resumo, 6);
    r.linha(0, 0.5, l.larguraUtil(), 0.5);
    const double w = l.larguraUtil() / 3;
    // Counted while the rows are read: read when the summary prints.
    const auto contagem = [&e](int texto, const char *sufixo, const int ExecucaoRelatorio::*total) {
        return [&e, texto, sufixo, total](const ContextoImpressao &) {
            return TextoIdioma(texto) + QLatin1String(sufixo) + QString::number(e.*total);
        };
    };
    r.texto(QStringLiteral("lbTOTAL"), 0, 1, w, 5, contagem(421, ": ", &ExecucaoRelatorio::totalAnimais),
            Qt::AlignLeft, 0, true);
    r.texto(QStringLiteral("lbMACHOS"), w, 1, w, 5, contagem(139, "s: ", &ExecucaoRelatorio::totalMachos),
            Qt::AlignLeft, 0, true);
    r.texto(QStringLiteral("lbFEMEAS"), 2 * w, 1, w, 5, contagem(140, "s: ", &ExecucaoRelatorio::totalFemeas),
            Qt::AlignLeft, 0, true);
}

} // namespace

QString TabelaPesagensGanho()
{
    return QString::fromLatin1(TextoTabelaPesagensGanho).arg(CondicaoUltimaPesagem(QStringLiteral("pesagem")));
}

SqlRelatorio SqlAnimais(const FiltroRelatorio &f, int estilo)
{
    const bool analitico = estilo == 1;
    const bool peso = f.filtroPesoAtivo();
    QStringList select;
    if (!peso) {
        select << QStringLiteral("SELECT distinct ") + ColunasCadastro(analitico, analitico)
               << QStringLiteral("FROM ANIMAIS A");
    } else if (analitico) {
        select << QStringLiteral("select distinct ") + ColunasCadastro(false, false)
                      + QStringLiteral(", b.data as DATA, b.peso as PESO, b.fg_id_animal")
                      + ColunasCadastro(false, true).mid(ColunasCadastro(false, false).size())
               << QStringLiteral("from animais a ") + TabelaPesagensGanho();
    } else {
        select << QStringLiteral("SELECT distinct ") + ColunasCadastro(false, false)
                      + QStringLiteral(",B.DATA AS DATA,B.PESO AS PESO FROM ANIMAIS A ")
               << TabelaPesagensGanho();
    }
    QVariantMap parametros;
    const QStringList condicoes = peso ? CondicoesPeso(f, parametros) : QStringList();
    return MontarSelecaoAnimais(f, select, condicoes, parametros, OrdemAnimais(f));
}

LinhasAnimais::LinhasAnimais(const LeituraRelatorio &q, ExecucaoRelatorio &e, const QDate &hoje)
    : m_e(e)
    , m_agora(hoje, QTime(0, 0), Qt::UTC)
    , m_letraFemea(e.pais == QLatin1String("br") ? QStringLiteral("F") : QStringLiteral("H"))
{
    for (const QString &c : ColunasLinhas)
        m_indices.push_back(q.indiceColuna(c));
    m_sexo = q.indiceColuna(QStringLiteral("SEXO"));
    m_nascimento = q.indiceColuna(QStringLiteral("DATA_NASCIMENTO"));
}

const QStringList &LinhasAnimais::colunas()
{
    return ColunasLinhas;
}

QVariantList LinhasAnimais::linha(const LeituraRelatorio &q)
{
    static const int colunaSexo = int(ColunasLinhas.indexOf(QStringLiteral("SEXO")));
    static const int colunaIdade = int(ColunasLinhas.indexOf(QStringLiteral("IDADE")));
    QVariantList linha;
    linha.reserve(ColunasLinhas.size());
    for (int c = 0; c < ColunasLinhas.size(); ++c) {
        const QVariant &v = q.valor(m_indices[size_t(c)]);
        linha << (v.typeId() == QMetaType::QDate ? QVariant(TextoData(v)) : v);
    }
    const QString s = q.valor(m_sexo).toString();
    QString letra;
    if (s == QLatin1String("F")) {
        letra = m_letraFemea;
        ++m_e.totalFemeas;
    } else if (s == QLatin1String("M")) {
        letra = s;
        ++m_e.totalMachos;
    }
    linha[colunaSexo] = letra;
    const QDate nasc = q.valor(m_nascimento).toDate();
    QString idade;
    if (nasc.isValid())   // whole days: UTC spares the time-zone lookups
        IdadeEntreDatas(idade, m_agora, QDateTime(nasc, QTime(0, 0), Qt::UTC));
    linha[colunaIdade] = idade;
    ++m_e.totalAnimais;
    return linha;
}

QString LinhaFaixaFazendas(const QString &inicio, const QString &fim)
{
    return TextoIdioma(457) + QStringLiteral(": ") + TextoIdioma(271) + QStringLiteral(" - ") + inicio
           + QLatin1Char(' ') + TextoIdioma(272) + QStringLiteral(" - ") + fim;
}

LayoutRelatorio TfmPCADANI(const ExecucaoRelatorio &e)
{
    LayoutRelatorio l;
    l.titulo = Titulo(1);
    AplicarMoldura(l, {l.titulo, {}, e.nomeFazenda});
    Faixa &d = l.adicionar(TipoFaixa::Detalhe, 33);
    const double w = l.larguraUtil() / 3;
    const double rotulo = 24;
    struct Campo
    {
        int texto;
        const char *codigo;
        const char *descricao;
    };
    // Three fields a line: caption, then the value (code and description side by side).
    const Campo campos[7][3] = {
        {{64, "COD_ANIMAL", nullptr}, {304, "NOME", nullptr}, {457, "FAZENDA", nullptr}},
        {{126, "DATA_NASCIMENTO", nullptr}, {1, "CODSISBOV", nullptr}, {72, "TAG", nullptr}},
        {{118, "RGN", nullptr}, {119, "RGD", nullptr}, {197, "IDADE", nullptr}},
        {{82, "LOCAL", "DLOCAL"}, {81, "LOTE", "DLOTE"}, {117, "REBANHO", "DREBANHO"}},
        {{84, "CATEGORIA", "DCATEGORIA"}, {268, "REGIME", "DREGIME"}, {116, "PELAGEM", "DPELAGEM"}},
        {{128, "SEXO", nullptr}, {253, "APTIDAO", nullptr}, {129, "CORIGEM", "DORIGEM"}},
        {{120, "PAI", nullptr}, {122, "MAE1", nullptr}, {124, "MAE2", nullptr}},
    };
    for (int linha = 0; linha < 7; ++linha) {
        for (int coluna = 0; coluna < 3; ++coluna) {
            const Campo &c = campos[linha][coluna];
            const double x = coluna * w, y = 0.5 + linha * 4.5;
            QString legenda = TextoIdioma(c.texto);
            if (c.texto == 1)
                legenda = legenda.left(8);
            d.texto(QStringLiteral("lb%1Titulo").arg(QLatin1String(c.codigo)), x, y, rotulo, 4.5,
                    CampoFixo(legenda + QLatin1Char(':')), Qt::AlignLeft, 0, true);
            const QString codigo = QLatin1String(c.codigo);
            if (c.descricao) {
                // Code and description side by side, in one text.
                const QString descricao = QLatin1String(c.descricao);
                d.texto(QStringLiteral("lb") + codigo, x + rotulo, y, w - rotulo - 1.5, 4.5,
                        [codigo, descricao](const ContextoImpressao &ctx) {
                            const QString cod = ctx.texto(codigo);
                            const QString desc = ctx.texto(descricao);
                            return cod.isEmpty() || desc.isEmpty() ? cod + desc : cod + QStringLiteral("  ") + desc;
                        });
            } else {
                d.texto(QStringLiteral("lb") + codigo, x + rotulo, y, w - rotulo - 1.5, 4.5, CampoColuna(codigo));
            }
        }
    }
    d.linha(0, 32.5, l.larguraUtil(), 32.5, 0.1);
    Totais(l, e);
    return l;
}

LayoutRelatorio TfmPCADANI_RESUMIDO(const ExecucaoRelatorio &e)
{
    LayoutRelatorio l;
    l.titulo = Titulo(2);
    AplicarMoldura(l, {l.titulo, {LinhaFaixaFazendas(e.fazendaInicio, e.fazendaFim)}, e.nomeFazenda});
    const bool manejo = e.filtro.porManejo;
    const GradeColunas grade({{manejo ? QStringLiteral("NOME") : QStringLiteral("COD_ANIMAL"),
                               TextoIdioma(manejo ? 304 : 64), 36},
                              {QStringLiteral("DATA_NASCIMENTO"), TextoIdioma(126), 22},
                              {QStringLiteral("LOCAL"), TextoIdioma(82)},
                              {QStringLiteral("LOTE"), TextoIdioma(81)},
                              {QStringLiteral("CATEGORIA"), TextoIdioma(84)},
                              {QStringLiteral("REBANHO"), TextoIdioma(117)},
                              {QStringLiteral("SEXO"), TextoIdioma(128), 12}},
                             l.larguraUtil());
    grade.titulos(l.adicionar(TipoFaixa::CabecalhoColunas, 0));
    grade.detalhe(l.adicionar(TipoFaixa::Detalhe, 4.5));
    Totais(l, e);
    return l;
}

bool TipoAnimais::perguntarOpcoes(ExecucaoRelatorio &e)
{
    return PerguntarEstiloRelatorio(e, 309);
}

SqlRelatorio TipoAnimais::montarSql(const ExecucaoRelatorio &e) const
{
    return SqlAnimais(e.filtro, e.estilo);
}

FimRelatorio TipoAnimais::entregarLendo(ExecucaoRelatorio &e, LeituraRelatorio &q)
{
    LinhasAnimais conversao(q, e, QDate::currentDate());
    // The rows are made on a thread of their own while the pages are laid out.
    const FonteEmLeitura linhas(
        LinhasAnimais::colunas(),
        [&](FonteEmLeitura &f) {
            if (!q.proxima())
                return false;
            f.adicionar(conversao.linha(q));
            return true;
        },
        true);
    const LayoutRelatorio l = e.estilo == 1 ? TfmPCADANI(e) : TfmPCADANI_RESUMIDO(e);
    VisualizarRelatorio(l, linhas, e.janela);
    return FimRelatorio::Entregue;
}

} // namespace bovanta
