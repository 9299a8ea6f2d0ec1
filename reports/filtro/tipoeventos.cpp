#include "reports/filtro/tipoeventos.h"

#include "reports/filtro/leiturarelatorio.h"
#include "reports/filtro/tipoanimais.h"
#include "reports/filtro/tipopartes.h"
#include "reports/impressao/moldura.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/conversoes.h"
#include "core/base/rotinas.h"
#include "core/base/textos.h"
#include "core/dados/consulta.h"

#include <QSet>

namespace bovanta {

namespace {

QString DataEvento(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? FormatarData(d) : QString();
}

// "Período: " + start + " " + text 263 + " " + end.
QString LinhaPeriodoEventos(const QString &rotulo, const QDate &inicio, const QDate &fim)
{
    return rotulo + QStringLiteral(": ") + FormatarData(inicio) + QLatin1Char(' ') + TextoIdioma(263)
           + QLatin1Char(' ') + FormatarData(fim);
}

// The animal's caption: management number with ckMAN, else internal number.
QString LegendaAnimalEvento(const FiltroRelatorio &f)
{
    return TextoIdioma(f.porManejo ? 304 : 64);
}

// Each movement kind: its table of codes, key and description column.
struct TabelaMovimento
{
    int tipo;
    const char *tabela;
    const char *chave;
    const char *sufixo;     // of FG_ID_<x>_ANTERIOR / _ATUAL
};
const TabelaMovimento TabelasMovimento[] = {
    {5, "LOTES", "ID_LOTE", "LOTE"},
    {4, "LOCAIS", "ID_LOCAL", "LOCAL"},
    {1, "CATEGORIAS", "ID_CATEGORIA", "CATEGORIA"},
    {3, "REGIMES_ALIMENTARES", "ID_REGIME", "REGIME"},
};

const TabelaMovimento *TabelaDoMovimento(int tipo)
{
    for (const TabelaMovimento &t : TabelasMovimento)
        if (t.tipo == tipo)
            return &t;
    return nullptr;
}

const QStringList ColunasMovimentos = {
    QStringLiteral("ANIMAL"), QStringLiteral("DATA"),  QStringLiteral("ANTERIOR"), QStringLiteral("DESC1"),
    QStringLiteral("ATUAL"),  QStringLiteral("DESC2"), QStringLiteral("NGUIA"),
};

// The frame of the event previews (their page size and orientation already
// set): the heading with the period line and the farm range under it, the
// columns' titles and their detail band, which it returns.
Faixa &MontarLayoutEventos(LayoutRelatorio &l, const ExecucaoRelatorio &e, Moldura moldura, const QString &periodo,
                           std::vector<Coluna> colunas)
{
    moldura.linhas = {periodo, LinhaFaixaFazendas(e.fazendaInicio, e.fazendaFim)};
    moldura.fazenda = e.nomeFazenda;
    AplicarMoldura(l, moldura);
    const GradeColunas grade(std::move(colunas), l.larguraUtil());
    grade.titulos(l.adicionar(TipoFaixa::CabecalhoColunas, 0));
    Faixa &detalhe = l.adicionar(TipoFaixa::Detalhe, 4.5);
    grade.detalhe(detalhe);
    return detalhe;
}

// Title, period and farm range of the two movement previews.
LayoutRelatorio LayoutMovimentos(const ExecucaoRelatorio &e, const EscolhaTipoMovimento &m, bool fazendas)
{
    LayoutRelatorio l;
    l.titulo = TextoIdioma(314);
    std::vector<Coluna> colunas{
        {QStringLiteral("ANIMAL"), LegendaAnimalEvento(e.filtro), 34},
        {QStringLiteral("DATA"), TextoIdioma(4), 20},
        Coluna::CodigoDescricao(QStringLiteral("ANTERIOR"), QStringLiteral("DESC1"), TextoIdioma(129), 18),
        Coluna::CodigoDescricao(QStringLiteral("ATUAL"), QStringLiteral("DESC2"), TextoIdioma(751), 18),
    };
    if (fazendas)
        colunas.emplace_back(QStringLiteral("NGUIA"), TextoIdioma(6), 28);
    Faixa &d = MontarLayoutEventos(l, e,
                                   Moldura(TextoIdioma(282) + QStringLiteral(" - ") + m.subtipo, {}, {},
                                           TextoIdioma(283) + QStringLiteral(": ")),
                                   LinhaPeriodoEventos(TextoIdioma(302), m.inicio, m.fim), std::move(colunas));
    if (fazendas) {
        // A farm's name goes on in a second line of its column, not cut.
        d.crescer = true;
        for (Elemento &el : d.elementos)
            if (el.nome == QLatin1String("lbDESC1") || el.nome == QLatin1String("lbDESC2"))
                el.ajuste = AjusteTexto::Quebrar;
    }
    return l;
}

const QStringList ColunasSanitarios = {
    QStringLiteral("ID_ANIMAL"), QStringLiteral("ANIMAL"), QStringLiteral("DATA_NASCIMENTO"),
    QStringLiteral("SEXO"),      QStringLiteral("TAREFA"), QStringLiteral("DATA"),
    QStringLiteral("RESPOSTA"),  QStringLiteral("PRIMEIRA"),
};

const QStringList ColunasApontamentos = {
    QStringLiteral("ID_ANIMAL"), QStringLiteral("ANIMAL"),      QStringLiteral("DATA_NASCIMENTO"),
    QStringLiteral("IDADE"),     QStringLiteral("DATA"),        QStringLiteral("APONTAMENTO"),
    QStringLiteral("OPCAO"),     QStringLiteral("VALOR"),       QStringLiteral("TIPO"),
};

// The summary line text 421 + ":" with the number of animals, read when the
// summary prints (the rows may still be read while the pages before it are
// laid out; e outlives the pages).
void TotalAnimaisEventos(LayoutRelatorio &l, const ExecucaoRelatorio &e, const QString &nota = QString())
{
    Faixa &r = l.adicionar(TipoFaixa::Resumo, nota.isEmpty() ? 6 : 11);
    r.linha(0, 0.5, l.larguraUtil(), 0.5);
    if (!nota.isEmpty())
        r.texto(QStringLiteral("lbNOTA"), 0, 1, l.larguraUtil(), 4.5, CampoFixo(nota));
    r.texto(QStringLiteral("lbTOTAL"), 0, nota.isEmpty() ? 1 : 6, l.larguraUtil(), 5,
            [&e](const ContextoImpressao &) {
                return TextoIdioma(421) + QStringLiteral(": ") + QString::number(e.totalAnimais);
            },
            Qt::AlignLeft, 0, true);
}

// A printed field of the animal that shows on its first line only, and on
// the first line of a page its lines go on to.
TextoCampo SoNaPrimeira(const QString &coluna)
{
    return [coluna](const ContextoImpressao &ctx) {
        return ctx.valor(QStringLiteral("PRIMEIRA")).toInt() == 1 || ctx.inicioDePagina() ? ctx.texto(coluna)
                                                                                           : QStringLiteral(" ");
    };
}

} // namespace

// ---- "MOVIMENTOS" ----------------------------------------------------------------

SqlRelatorio SqlMovimentos(const FiltroRelatorio &f, const EscolhaTipoMovimento &m)
{
    // The animal's code and name come from A: looked up again row by row
    // once the movements are in date order, they read the herd's pages in
    // that scattered order, several times slower than the rows themselves.
    // The codes and descriptions of the small tables are looked up after
    // the sort (joined before it, they would widen what the engine sorts
    // before the first row).
    QString select = QStringLiteral("SELECT A.ID_ANIMAL, A.COD_ANIMAL AS CODIGO, A.NOME AS DNOME, B.DATA AS DATA,");
    QStringList condicoes{QStringLiteral("A.ID_ANIMAL = B.FG_ID_ANIMAL")};
    QVariantMap parametros;
    QString de, desempate;
    if (m.tipo == 7) {
        select += QStringLiteral(
            "(SELECT NR_GTA FROM GTAS WHERE GTAS.id_gta = B.fg_id_gta) AS NGUIA,"
            "(SELECT CODIGO FROM ORIGEM_DESTINOS WHERE ID_ORIGEM_DESTINO = B.FG_ID_ORIGEM) AS ANTERIOR,"
            "(SELECT NOME FROM ORIGEM_DESTINOS WHERE ID_ORIGEM_DESTINO = B.FG_ID_ORIGEM) AS DESC1,"
            "(SELECT CODIGO FROM ORIGEM_DESTINOS WHERE ID_ORIGEM_DESTINO = B.FG_ID_DESTINO) AS ATUAL,"
            "(SELECT NOME FROM ORIGEM_DESTINOS WHERE ID_ORIGEM_DESTINO = B.FG_ID_DESTINO) AS DESC2");
        de = QStringLiteral("FROM ANIMAIS A, MOVIMENTACOES_EXTERNAS B");
        // A transfer has both farms, and two different ones: the entry of a
        // calf born (no origin) and the card's exit of an animal sold or
        // dead (no destination) are no transfers.
        condicoes << QStringLiteral("(B.FG_ID_ORIGEM <> B.FG_ID_DESTINO)");
        if (m.fazendaOrigem >= 1) {
            condicoes << QStringLiteral("B.FG_ID_ORIGEM = :PORIGEM");
            parametros.insert(QStringLiteral("PORIGEM"), m.fazendaOrigem);
        }
        desempate = QStringLiteral("B.ID_MOV");
    } else {
        const TabelaMovimento *t = TabelaDoMovimento(m.tipo);
        if (!t)
            t = &TabelasMovimento[0];
        const QString tabela = QLatin1String(t->tabela), chave = QLatin1String(t->chave),
                      sufixo = QLatin1String(t->sufixo);
        const auto sub = [&](const char *coluna, const char *lado, const char *nome) {
            return QStringLiteral("(SELECT %1 FROM %2 WHERE %3 = B.FG_ID_%4_%5) AS %6")
                .arg(QLatin1String(coluna), tabela, chave, sufixo, QLatin1String(lado), QLatin1String(nome));
        };
        select += sub("CODIGO", "ANTERIOR", "ANTERIOR") + QLatin1Char(',') + sub("DESCRICAO", "ANTERIOR", "DESC1")
                  + QLatin1Char(',') + sub("CODIGO", "ATUAL", "ATUAL") + QLatin1Char(',')
                  + sub("DESCRICAO", "ATUAL", "DESC2");
        de = QStringLiteral("FROM ANIMAIS A, MOVIMENTACOES B");
        // TIPO is a one-letter text column.
        condicoes << QStringLiteral("B.TIPO = :P22")
                  << QStringLiteral("(B.FG_ID_%1_ANTERIOR IS DISTINCT FROM B.FG_ID_%1_ATUAL)").arg(sufixo);
        parametros.insert(QStringLiteral("P22"), QString::number(m.tipo));
        desempate = QStringLiteral("B.ID_MOVIMENTO");
    }
    condicoes << QStringLiteral("((B.DATA >= :P30) AND (B.DATA <= :P31))");
    parametros.insert(QStringLiteral("P30"), m.inicio);
    parametros.insert(QStringLiteral("P31"), m.fim);
    // An animal's movements of one day in the order they were recorded.
    return MontarSelecaoAnimais(f, {select, de}, condicoes, parametros,
                                QStringLiteral("ORDER BY B.DATA, ")
                                    + ChaveOrdemIdioma(f.porManejo ? QStringLiteral("A.NOME") : QStringLiteral("A.COD_ANIMAL"))
                                    + QStringLiteral(", ") + desempate);
}

LayoutRelatorio TfmPMOVIMENTACOES(const ExecucaoRelatorio &e, const EscolhaTipoMovimento &m)
{
    LayoutRelatorio l = LayoutMovimentos(e, m, false);
    Faixa &r = l.adicionar(TipoFaixa::Resumo, 6);
    r.linha(0, 0.5, l.larguraUtil(), 0.5);
    // The number of movements printed.
    l.totais.push_back({QStringLiteral("MOVIMENTOS"), [](const ContextoImpressao &) { return 1.0; }, QString()});
    r.texto(QStringLiteral("lbTOTAL"), 0, 1, l.larguraUtil(), 5,
            CampoTotal(QStringLiteral("MOVIMENTOS"),
                       [](double n) { return TextoIdioma(1461) + u' ' + QString::number(qRound(n)); }),
            Qt::AlignLeft, 0, true);
    return l;
}

LayoutRelatorio TfmPMOVIMENTACOES_Fazendas(const ExecucaoRelatorio &e, const EscolhaTipoMovimento &m)
{
    return LayoutMovimentos(e, m, true);
}

FimRelatorio EntregarMovimentos(ExecucaoRelatorio &e, LeituraRelatorio &linhas, const EscolhaTipoMovimento &m)
{
    const QList<int> c = IndicesLidos(
        linhas, {e.filtro.porManejo ? QStringLiteral("DNOME") : QStringLiteral("CODIGO"), QStringLiteral("DATA"),
                 QStringLiteral("ANTERIOR"), QStringLiteral("DESC1"), QStringLiteral("ATUAL"), QStringLiteral("DESC2"),
                 QStringLiteral("NGUIA")});
    const auto texto = [&](int k) { return linhas.valor(c[k]).toString(); };
    return VisualizarLendo(
        e, linhas, ColunasMovimentos,
        [&] {
            return QVariantList{texto(0), DataEvento(linhas.valor(c[1])), texto(2), texto(3), texto(4), texto(5), texto(6)};
        },
        m.tipo == 7 ? TfmPMOVIMENTACOES_Fazendas(e, m) : TfmPMOVIMENTACOES(e, m));
}

// ---- "SANITARIOS" ----------------------------------------------------------------

SqlRelatorio SqlSanitarios(const FiltroRelatorio &f, const EscolhaSanitario &s)
{
    const QStringList select{
        QStringLiteral("SELECT a.id_animal,a.cod_animal,a.nome,a.data_nascimento, a.sexo,a.codsisbov, b.data AS data,"
                       " b.Resposta,(SELECT CODIGO FROM EVENTOS_SANITARIOS WHERE B.fg_id_EVENTO = id_EVENTO_SANITARIO)"
                       " AS TAREFA,(SELECT CODIGO FROM CATEGORIAS WHERE a.fg_id_CATEGORIA = CATEGORIAS.id_CATEGORIA)"
                       " AS CCAT"),
        // The herd read in its order, each animal's records through its
        // index (the conditions on the records keep the animals that have one).
        QStringLiteral("FROM ANIMAIS A LEFT JOIN DADOS_SANITARIOS b ON B.FG_ID_ANIMAL = A.ID_ANIMAL")};
    QStringList condicoes{QStringLiteral("((B.DATA >= :P30) AND (B.DATA <= :P31))")};
    QVariantMap parametros{{QStringLiteral("P30"), s.inicio}, {QStringLiteral("P31"), s.fim}};
    // TIPO is a one-letter text column: 0 death, 1 medicine, 2 vaccine.
    if (s.tipo == 1 || s.tipo == 2) {
        condicoes << QStringLiteral("B.TIPO = '%1'").arg(s.tipo);
        if (!s.evento.isEmpty()) {
            condicoes << QStringLiteral(
                "B.FG_ID_EVENTO IN (SELECT ID_EVENTO_SANITARIO FROM EVENTOS_SANITARIOS WHERE CODIGO = :PEVENTO)");
            parametros.insert(QStringLiteral("PEVENTO"), s.evento);
        }
    } else {
        condicoes << QStringLiteral("B.TIPO <> '0'");
    }
    SqlRelatorio sql = MontarSelecaoAnimais(f, select, condicoes, parametros, QString());
    OrdenarPeloIndice(sql, f, {QStringLiteral("ID_ANIMAL"), QStringLiteral("DATA")});
    return sql;
}

namespace {

// The sanitary report's rows, one statement row at a time.
class LinhaSanitaria
{
public:
    // `coluna` gives a column's index by name.
    template <typename Coluna>
    LinhaSanitaria(ExecucaoRelatorio &e, Coluna coluna)
        : m_e(e)
    {
        for (const QString &nome : {QStringLiteral("ID_ANIMAL"),
                                    e.filtro.porManejo ? QStringLiteral("NOME") : QStringLiteral("COD_ANIMAL"),
                                    QStringLiteral("DATA_NASCIMENTO"), QStringLiteral("SEXO"),
                                    QStringLiteral("TAREFA"), QStringLiteral("DATA"), QStringLiteral("RESPOSTA")})
            m_c << coluna(nome);
        m_e.totalAnimais = 0;
    }

    // The row of a statement row (`valor` gives a column's value by index, null for -1).
    template <typename Valor>
    QVariantList linha(Valor valor)
    {
        const auto v = [&valor](int c) { return c >= 0 ? QVariant(valor(c)) : QVariant(); };
        const int id = v(m_c[0]).toInt();
        if (!m_contados.contains(id)) {
            m_contados.insert(id);
            ++m_e.totalAnimais;
        }
        QString sexo = v(m_c[3]).toString();
        if (sexo == QLatin1String("F") && m_e.pais == QLatin1String("es"))
            sexo = QStringLiteral("H");
        const QVariantList l{id, v(m_c[1]).toString(), DataEvento(v(m_c[2])), sexo, v(m_c[4]).toString(),
                             DataEvento(v(m_c[5])), v(m_c[6]).toString(), id != m_anterior ? 1 : 0};
        m_anterior = id;
        return l;
    }

private:
    ExecucaoRelatorio &m_e;
    QList<int> m_c;
    QSet<int> m_contados;
    int m_anterior = -1;
};

} // namespace

TabelaDados LinhasSanitarios(Consulta &qrLISTA, ExecucaoRelatorio &e)
{
    TabelaDados t(ColunasSanitarios);
    LinhaSanitaria linha(e, [&qrLISTA](const QString &nome) { return qrLISTA.indiceColuna(nome); });
    for (int i = 0; i < qrLISTA.quantidadeCarregada(); ++i)
        t.adicionar(linha.linha([&qrLISTA, i](int c) { return qrLISTA.valorEm(i, c); }));
    return t;
}

LayoutRelatorio TfmPSANITARIOS(const ExecucaoRelatorio &e, const EscolhaSanitario &s)
{
    LayoutRelatorio l;
    l.titulo = TextoIdioma(529);
    Faixa &d = MontarLayoutEventos(l, e, Moldura(TextoIdioma(529).toUpper()),
                                   LinhaPeriodoEventos(QStringLiteral("Periodo"), s.inicio, s.fim),
                                   {{QStringLiteral("ANIMAL"), LegendaAnimalEvento(e.filtro), 34},
                                    {QStringLiteral("DATA_NASCIMENTO"), TextoIdioma(274), 24},
                                    {QStringLiteral("SEXO"), TextoIdioma(128), 12},
                                    {QStringLiteral("TAREFA"), TextoIdioma(376), 36},
                                    {QStringLiteral("DATA"), TextoIdioma(4), 22},
                                    {QStringLiteral("RESPOSTA"), TextoIdioma(197)}});
    // The animal, its birth date and sex on its first line only.
    for (Elemento &el : d.elementos)
        for (const char *coluna : {"ANIMAL", "DATA_NASCIMENTO", "SEXO"})
            if (el.nome == QStringLiteral("lb") + QLatin1String(coluna))
                el.texto = SoNaPrimeira(QLatin1String(coluna));
    // An animal's lines start a new page together when they do not fit on this one.
    Grupo animal;
    animal.nome = QStringLiteral("ANIMAL");
    animal.chave = [](const ContextoImpressao &ctx) { return ctx.valor(QStringLiteral("ID_ANIMAL")); };
    animal.manterJunto = true;
    l.grupos.push_back(std::move(animal));
    TotalAnimaisEventos(l, e, TextoIdioma(636));
    return l;
}

FimRelatorio EntregarSanitarios(ExecucaoRelatorio &e, LeituraRelatorio &linhas, const EscolhaSanitario &s)
{
    LinhaSanitaria linha(e, [&linhas](const QString &nome) { return linhas.indiceColuna(nome); });
    return VisualizarLendo(
        e, linhas, ColunasSanitarios, [&] { return linha.linha([&linhas](int c) { return linhas.valor(c); }); },
        TfmPSANITARIOS(e, s));
}

// ---- "APONTAMENTOS" --------------------------------------------------------------

SqlRelatorio SqlApontamentos(const FiltroRelatorio &f)
{
    // The herd read in its order, each animal's appointments through its
    // index (the period's condition keeps the animals that have one).
    const QStringList select{
        QStringLiteral("SELECT a.ID_ANIMAL, a.COD_ANIMAL, a.NOME, a.DATA_NASCIMENTO, ap.DATA, ap.HORA,"
                       " tr.DESCRICAO AS TAREFA, tr.ES_CAPTION AS TAREA, ap.OPCAO, ap.VALOR, ap.TIPO"),
        QStringLiteral("FROM ANIMAIS a"),
        QStringLiteral("LEFT JOIN APONTAMENTOS ap ON ap.FG_ID_ANIMAL = a.ID_ANIMAL"),
        QStringLiteral("LEFT JOIN TAREFAS tr ON tr.ID_TAREFA = ap.FG_ID_TAREFA")};
    const QVariantMap parametros{{QStringLiteral("P30"), f.pesagemInicio}, {QStringLiteral("P31"), f.pesagemFim}};
    SqlRelatorio sql = MontarSelecaoAnimais(f, select, {QStringLiteral("ap.DATA BETWEEN :P30 AND :P31")}, parametros,
                                            QString());
    OrdenarPeloIndice(sql, f, {QStringLiteral("ID_ANIMAL"), QStringLiteral("DATA"), QStringLiteral("HORA")});
    return sql;
}

namespace {

// The appointment report's rows, one statement row at a time: the animal,
// its birth date and age on its first line only; counts the animals into
// e.totalAnimais.
class LinhaApontamento
{
public:
    LinhaApontamento(ExecucaoRelatorio &e, const QDate &hoje, const LeituraRelatorio &linhas)
        : m_e(e)
        , m_agora(hoje, QTime(0, 0), Qt::UTC)
        , m_linhas(linhas)
        , m_c(IndicesLidos(linhas, {QStringLiteral("ID_ANIMAL"),
                                    e.filtro.porManejo ? QStringLiteral("NOME") : QStringLiteral("COD_ANIMAL"),
                                    QStringLiteral("DATA_NASCIMENTO"), QStringLiteral("DATA"),
                                    e.pais == QLatin1String("br") ? QStringLiteral("TAREFA") : QStringLiteral("TAREA"),
                                    QStringLiteral("OPCAO"), QStringLiteral("VALOR"), QStringLiteral("TIPO")}))
    {
        m_e.totalAnimais = 0;
    }

    // The row of the statement's current row.
    QVariantList linha()
    {
        const QVariantList v = ValoresLidos(m_linhas, m_c);
        const int id = v[0].toInt();
        QVariantList l;
        if (m_vistos.contains(id)) {
            const QString branco = QStringLiteral(" ");
            l << branco << branco << branco << branco;
        } else {
            m_vistos.insert(id);
            ++m_e.totalAnimais;
            const QDate nascimento = v[2].toDate();
            QString idade;
            if (nascimento.isValid())
                IdadeEntreDatas(idade, m_agora, QDateTime(nascimento, QTime(0, 0), Qt::UTC));
            l << id << v[1].toString() << DataEvento(nascimento) << idade;
        }
        l << DataEvento(v[3]);
        for (int k = 4; k < 8; ++k)
            l << v[k].toString();
        return l;
    }

private:
    ExecucaoRelatorio &m_e;
    QDateTime m_agora;
    const LeituraRelatorio &m_linhas;
    QList<int> m_c;
    QSet<int> m_vistos;
};

} // namespace

LayoutRelatorio TfmPAPONTAMENTOS(const ExecucaoRelatorio &e)
{
    LayoutRelatorio l;
    l.titulo = TextoIdioma(535);
    l.orientacao = QPageLayout::Landscape;
    MontarLayoutEventos(
        l, e, Moldura(TextoIdioma(535).toUpper()),
        LinhaPeriodoEventos(TextoIdioma(302), e.filtro.pesagemInicio, e.filtro.pesagemFim),
        {{QStringLiteral("ANIMAL"), LegendaAnimalEvento(e.filtro), 36},
         {QStringLiteral("DATA_NASCIMENTO"), TextoIdioma(126), 22},
         {QStringLiteral("IDADE"), TextoIdioma(197), 30},
         {QStringLiteral("DATA"), TextoIdioma(4), 22},
         {QStringLiteral("APONTAMENTO"), TextoIdioma(49), 60},
         {QStringLiteral("OPCAO"), TextoIdioma(417)},
         {QStringLiteral("VALOR"), TextoIdioma(401), 30},
         {QStringLiteral("TIPO"), TextoIdioma(130), 12}});
    TotalAnimaisEventos(l, e);
    return l;
}

FimRelatorio EntregarApontamentos(ExecucaoRelatorio &e, LeituraRelatorio &linhas)
{
    LinhaApontamento linha(e, QDate::currentDate(), linhas);
    return VisualizarLendo(e, linhas, ColunasApontamentos, [&] { return linha.linha(); }, TfmPAPONTAMENTOS(e));
}

} // namespace bovanta
