#include "reports/filtro/tipoanimais.h"

#include "reports/filtro/leiturarelatorio.h"
#include "reports/impressao/fonterelatorio.h"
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
    // One row per animal (its last weighing of the period, with the weight
    // filter) without asking the engine for DISTINCT, which sorted the whole
    // herd before the first row.
    QStringList select;
    if (!peso) {
        select << QStringLiteral("SELECT ") + ColunasCadastro(analitico, analitico) << QStringLiteral("FROM ANIMAIS A");
    } else if (analitico) {
        select << QStringLiteral("select ") + ColunasCadastro(false, false)
                      + QStringLiteral(", b.data as DATA, b.peso as PESO, b.fg_id_animal")
                      + ColunasCadastro(false, true).mid(ColunasCadastro(false, false).size())
               << QStringLiteral("from animais a ") + TabelaPesagensGanho();
    } else {
        select << QStringLiteral("SELECT ") + ColunasCadastro(false, false)
                      + QStringLiteral(",B.DATA AS DATA,B.PESO AS PESO FROM ANIMAIS A ")
               << TabelaPesagensGanho();
    }
    QVariantMap parametros;
    const QStringList condicoes = peso ? CondicoesPeso(f, parametros) : QStringList();
    SqlRelatorio s = MontarSelecaoAnimais(f, select, condicoes, parametros, QString());
    OrdenarPeloIndice(s, f, {QStringLiteral("ID_ANIMAL")});
    return s;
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
    constexpr double espaco = 1.5; // between a caption and its value, and between fields
    constexpr double letra = 8;    // the value of a one-letter field
    struct Campo
    {
        int texto;
        const char *codigo;
        const char *descricao = nullptr; // printed beside the code, in one text
        int coluna = 0;                  // of the three
        int colunas = 1;                 // it spans
        bool curto = false;              // a one-letter value: the next field of the line follows it
    };
    // Three fields a line: caption, then the value. Sex and aptitude (a
    // letter each) share the first column of their line, so that the origin
    // (an establishment's name) has the other two.
    const std::vector<std::vector<Campo>> linhas = {
        {{64, "COD_ANIMAL"}, {304, "NOME", nullptr, 1}, {457, "FAZENDA", nullptr, 2}},
        {{126, "DATA_NASCIMENTO"}, {1, "CODSISBOV", nullptr, 1}, {72, "TAG", nullptr, 2}},
        {{118, "RGN"}, {119, "RGD", nullptr, 1}, {197, "IDADE", nullptr, 2}},
        {{82, "LOCAL", "DLOCAL"}, {81, "LOTE", "DLOTE", 1}, {117, "REBANHO", "DREBANHO", 2}},
        {{84, "CATEGORIA", "DCATEGORIA"}, {268, "REGIME", "DREGIME", 1}, {116, "PELAGEM", "DPELAGEM", 2}},
        {{128, "SEXO", nullptr, 0, 1, true}, {253, "APTIDAO", nullptr, 0, 1, true}, {129, "CORIGEM", "DORIGEM", 1, 2}},
        {{120, "PAI"}, {122, "MAE1", nullptr, 1}, {124, "MAE2", nullptr, 2}},
    };
    const auto legenda = [](const Campo &c) {
        const QString texto = TextoIdioma(c.texto);
        return (c.texto == 1 ? texto.left(8) : texto) + QLatin1Char(':');
    };
    // Each column's captions as wide as its widest one, measured in the bold
    // they print in: none is cut, and every value starts clear of its caption.
    Fonte negrito = l.fonte;
    negrito.negrito = true;
    const MedidorTexto &medidor = MedidorTexto::de(negrito);
    double rotulos[3] = {0, 0, 0};
    for (const auto &linha : linhas)
        for (size_t k = 0; k < linha.size(); ++k)
            if (k == 0 || linha[k].coluna != linha[k - 1].coluna)
                rotulos[linha[k].coluna] = qMax(rotulos[linha[k].coluna], medidor.largura(legenda(linha[k])));
    for (size_t n = 0; n < linhas.size(); ++n) {
        const double y = 0.5 + double(n) * 4.5;
        double x = 0; // where the next field of a shared column begins
        for (size_t k = 0; k < linhas[n].size(); ++k) {
            const Campo &c = linhas[n][k];
            const bool aoLado = k > 0 && c.coluna == linhas[n][k - 1].coluna;
            if (!aoLado)
                x = c.coluna * w;
            const double rotulo = aoLado ? medidor.largura(legenda(c)) : qMin(rotulos[c.coluna], w / 2);
            d.texto(QStringLiteral("lb%1Titulo").arg(QLatin1String(c.codigo)), x, y, rotulo, 4.5,
                    CampoFixo(legenda(c)), Qt::AlignLeft, 0, true);
            const QString codigo = QLatin1String(c.codigo);
            const double xValor = x + rotulo + espaco;
            const double larguraValor = c.curto ? letra : (c.coluna + c.colunas) * w - espaco - xValor;
            x = xValor + larguraValor + espaco;
            if (c.descricao) {
                // Code and description side by side, in one text.
                const QString descricao = QLatin1String(c.descricao);
                d.texto(QStringLiteral("lb") + codigo, xValor, y, larguraValor, 4.5,
                        [codigo, descricao](const ContextoImpressao &ctx) {
                            const QString cod = ctx.texto(codigo);
                            const QString desc = ctx.texto(descricao);
                            return cod.isEmpty() || desc.isEmpty() ? cod + desc : cod + QStringLiteral("  ") + desc;
                        });
            } else {
                d.texto(QStringLiteral("lb") + codigo, xValor, y, larguraValor, 4.5, CampoColuna(codigo));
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
