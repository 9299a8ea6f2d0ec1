#include "reports/filtro/tipoanimais.h"

#include "reports/filtro/leiturarelatorio.h"
#include "reports/impressao/fonterelatorio.h"
#include "reports/impressao/moldura.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/textosentrethreads.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/rotinas.h"
#include "core/base/textos.h"

#include <algorithm>
#include <tuple>

namespace bovanta {

namespace {

// A column of the animal selects taken from a small table by a key of the
// animal's row: its name, the table, the table's key and column, the
// animal's column holding the key (a column of the select too).
struct ColunaDeTabela
{
    const char *nome, *tabela, *id, *campo, *chave;
};

const ColunaDeTabela ColunasTabelasCadastro[] = {
    {"LOTE", "LOTES", "ID_LOTE", "CODIGO", "ID_LT_ANIMAL"},
    {"DLOTE", "LOTES", "ID_LOTE", "DESCRICAO", "ID_LT_ANIMAL"},
    {"LOCAL", "LOCAIS", "ID_LOCAL", "CODIGO", "FG_ID_LOCAL"},
    {"DLOCAL", "LOCAIS", "ID_LOCAL", "DESCRICAO", "FG_ID_LOCAL"},
    {"REGIME", "REGIMES_ALIMENTARES", "ID_REGIME", "CODIGO", "FG_ID_REGIME_ALIMENTAR"},
    {"DREGIME", "REGIMES_ALIMENTARES", "ID_REGIME", "DESCRICAO", "FG_ID_REGIME_ALIMENTAR"},
    {"CATEGORIA", "CATEGORIAS", "ID_CATEGORIA", "CODIGO", "FG_ID_CATEGORIA"},
    {"DCATEGORIA", "CATEGORIAS", "ID_CATEGORIA", "DESCRICAO", "FG_ID_CATEGORIA"},
    {"GRAU_DE_SANGUE", "GRAUS_DE_SANGUE", "ID_GRSANGUE", "CODIGO", "FG_ID_GRAU_SANGUE"},
    {"PELAGEM", "PELAGENS", "ID_PELAGEM", "CODIGO", "FG_ID_PELAGEM"},
    {"DPELAGEM", "PELAGENS", "ID_PELAGEM", "DESCRICAO", "FG_ID_PELAGEM"},
    {"REBANHO", "REBANHOS", "ID_REBANHO", "CODIGO", "FG_ID_REBANHO"},
    {"DREBANHO", "REBANHOS", "ID_REBANHO", "DESCRICAO", "FG_ID_REBANHO"},
    {"CORIGEM", "ORIGEM_DESTINOS", "ID_ORIGEM_DESTINO", "CODIGO", "FG_ID_ORIGEM_DESTINO"},
    {"DORIGEM", "ORIGEM_DESTINOS", "ID_ORIGEM_DESTINO", "NOME", "FG_ID_ORIGEM_DESTINO"},
    {"FAZENDA", "ORIGEM_DESTINOS", "ID_ORIGEM_DESTINO", "CODIGO", "FG_ID_FAZENDA"},
    {"RACA", "RACAS", "ID_RACA", "CODIGO", "FG_ID_RACA"},
    {"DRACA", "RACAS", "ID_RACA", "DESCRICAO", "FG_ID_RACA"},
};

// The parents of the animal selects: column, alias, the animal's key column.
const std::tuple<const char *, const char *, const char *> PaisCadastro[] = {
    {"PAI", "apai", "FG_ID_PAI"}, {"MAE1", "amae", "FG_ID_MAE_GENETICA"}, {"MAE2", "amat", "FG_ID_MAE_MATERNA"}};

// The joins of the parents' columns of ColunasCadastro with `vagas`.
QString JuncoesPais()
{
    QString j;
    for (const auto &[nome, alias, chave] : PaisCadastro)
        j += QStringLiteral(" LEFT JOIN ANIMAIS %1 ON %1.ID_ANIMAL = a.%2").arg(QLatin1String(alias), QLatin1String(chave));
    return j;
}

// The register columns of the animal selects; the parents by name or by
// internal number; with or without the breed. The codes and descriptions of
// the small tables (ColunasTabelasCadastro): looked up by the engine, row
// by row, or with `vagas` left out for the reading to add and fill from
// those tables read once (TabelasCadastro), the same rows at a fraction of
// the engine's work.
QString ColunasCadastro(bool paisPorNome, bool comRaca, bool vagas)
{
    const QString pai = paisPorNome ? QStringLiteral("nome") : QStringLiteral("cod_animal");
    QString c = QStringLiteral(
                    "a.ID_ANIMAL, a.COD_ANIMAL, a.NOME, a.FG_ID_LOTE AS ID_LT_ANIMAL, {LOTE}, {DLOTE},"
                    " a.FG_ID_LOCAL, {LOCAL}, {DLOCAL}, a.FG_ID_REGIME_ALIMENTAR, {REGIME}, {DREGIME},"
                    " a.FG_ID_CATEGORIA, {CATEGORIA}, {DCATEGORIA}, a.FG_ID_GRAU_SANGUE, {GRAU_DE_SANGUE},"
                    " a.FG_ID_PELAGEM, {PELAGEM}, {DPELAGEM}, a.FG_ID_REBANHO, {REBANHO}, {DREBANHO},"
                    " a.RGN, a.RGD,"
                    " a.FG_ID_PAI, {PAI} AS PAI, a.FG_ID_FAZENDA_PAI,"
                    " a.FG_ID_MAE_GENETICA, {MAE1} AS MAE1, a.FG_ID_FAZENDA_MAE_GENETICA,"
                    " a.FG_ID_MAE_MATERNA, {MAE2} AS MAE2, a.FG_ID_FAZENDA_MAE_MATERNA,"
                    " a.DATA_NASCIMENTO, a.DATA_COMPRA, a.SEXO, a.ORIGEM, a.APTIDAO, a.STATUS, a.CODSISBOV,"
                    " a.APARTE, a.FG_ID_MOTIVO_APARTE, a.TAG, a.TEM_MOVIMENTO,"
                    " a.FG_ID_ORIGEM_DESTINO, {CORIGEM}, {DORIGEM}, a.FG_ID_FAZENDA, {FAZENDA},"
                    " a.TIPO_MORTE, a.OBS_MORTE, a.DATA_ENTRADA, a.DATA_SAIDA, a.DATA_ATUALIZACAO, a.TAG_ANTERIOR");
    // The parents: joined (JuncoesPais) where the reading completes the rows.
    for (const auto &[nome, alias, chave] : PaisCadastro)
        c.replace(QLatin1Char('{') + QLatin1String(nome) + QLatin1Char('}'),
                  vagas ? QStringLiteral("%1.%2").arg(QLatin1String(alias), pai)
                        : QStringLiteral("(SELECT %1.%2 FROM ANIMAIS %1 WHERE %1.ID_ANIMAL = a.%3)")
                              .arg(QLatin1String(alias), pai, QLatin1String(chave)));
    if (comRaca)
        c += QStringLiteral(", a.FG_ID_RACA, {RACA}, {DRACA}");
    for (const ColunaDeTabela &t : ColunasTabelasCadastro) {
        const QString chave = QLatin1String(t.chave) == QLatin1String("ID_LT_ANIMAL") ? QStringLiteral("FG_ID_LOTE")
                                                                                      : QLatin1String(t.chave);
        const QString marca = QLatin1Char('{') + QLatin1String(t.nome) + QLatin1Char('}');
        if (vagas)
            c.remove(QStringLiteral(", ") + marca);
        else
            c.replace(marca, QStringLiteral("(SELECT %1 FROM %2 WHERE %3 = a.%4) AS %5")
                                 .arg(QLatin1String(t.campo), QLatin1String(t.tabela), QLatin1String(t.id), chave,
                                      QLatin1String(t.nome)));
    }
    return c;
}

// The small tables of ColunasCadastro, each read once: its key and the
// columns asked of it by one key column of the row.
QList<ColunasDeTabelas::Tabela> TabelasCadastro()
{
    struct Grupo
    {
        QString tabela, id, chave;
        QStringList campos, alvos;
    };
    std::vector<Grupo> grupos;
    for (const ColunaDeTabela &t : ColunasTabelasCadastro) {
        auto g = std::find_if(grupos.begin(), grupos.end(), [&t](const Grupo &g) {
            return g.tabela == QLatin1String(t.tabela) && g.chave == QLatin1String(t.chave);
        });
        if (g == grupos.end())
            g = grupos.insert(grupos.end(), {QLatin1String(t.tabela), QLatin1String(t.id), QLatin1String(t.chave), {}, {}});
        g->campos << QLatin1String(t.campo);
        g->alvos << QLatin1String(t.nome);
    }
    QList<ColunasDeTabelas::Tabela> tabelas;
    for (const Grupo &g : grupos)
        tabelas.push_back({QStringLiteral("SELECT %1, %2 FROM %3").arg(g.id, g.campos.join(QStringLiteral(", ")), g.tabela),
                           g.chave, g.alvos});
    return tabelas;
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
    const auto montar = [&](bool vagas) {
        QStringList select;
        const QString pais = vagas ? JuncoesPais() + QLatin1Char(' ') : QString();
        if (!peso) {
            select << QStringLiteral("SELECT ") + ColunasCadastro(analitico, analitico, vagas)
                   << QStringLiteral("FROM ANIMAIS A") + pais;
        } else if (analitico) {
            const QString sem = ColunasCadastro(false, false, vagas);
            select << QStringLiteral("select ") + sem + QStringLiteral(", b.data as DATA, b.peso as PESO, b.fg_id_animal")
                          + ColunasCadastro(false, true, vagas).mid(sem.size())
                   << QStringLiteral("from animais a ") + pais + TabelaPesagensGanho();
        } else {
            select << QStringLiteral("SELECT ") + ColunasCadastro(false, false, vagas)
                          + QStringLiteral(",B.DATA AS DATA,B.PESO AS PESO FROM ANIMAIS A ") + pais
                   << TabelaPesagensGanho();
        }
        QVariantMap parametros;
        const QStringList condicoes = peso ? CondicoesPeso(f, parametros) : QStringList();
        SqlRelatorio s = MontarSelecaoAnimais(f, select, condicoes, parametros, QString());
        OrdenarPeloIndice(s, f, {QStringLiteral("ID_ANIMAL")});
        return s;
    };
    SqlRelatorio s = montar(false);
    s.linhasLeitura = montar(true).linhas;
    s.complemento = [] { return std::make_unique<ColunasDeTabelas>(TabelasCadastro()); };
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
        // The texts of the reading thread: copies of this thread's own.
        linha << (v.typeId() == QMetaType::QDate ? QVariant(TextoData(v)) : ValorProprio(v));
    }
    const QString s = TextoProprio(q.valor(m_sexo));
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
    // The rows are made as the pages are laid out, on the layout's thread.
    const FonteEmLeitura linhas(
        LinhasAnimais::colunas(),
        [&](FonteEmLeitura &f) {
            if (!q.proxima())
                return false;
            f.adicionar(conversao.linha(q));
            return true;
        },
        false);
    const LayoutRelatorio l = e.estilo == 1 ? TfmPCADANI(e) : TfmPCADANI_RESUMIDO(e);
    VisualizarRelatorio(l, linhas, e.janela);
    return FimRelatorio::Entregue;
}

} // namespace bovanta
