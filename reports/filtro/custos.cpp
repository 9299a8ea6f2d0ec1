#include "reports/filtro/custos.h"
#include "core/dados/comandobd.h"

#include "reports/filtro/esperamotor.h"
#include "reports/impressao/andamento.h"
#include "reports/impressao/fonterelatorio.h"
#include "reports/impressao/moldura.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/dados/conexao.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/errobd.h"
#include "core/dados/motorbd.h"
#include "core/dados/transacao.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

namespace bovanta {

namespace {

QString ValorCusto(const QVariant &v)
{
    return FormatarReal(v.toDouble(), 2, true);
}

const char *const ColunasValoresCusto[] = {"COMPRA", "FIXO", "VARIAVEL", "DIETA", "TOTAL"};

// An amount as it prints: to the cent.
double Centavos(double valor)
{
    return std::round(valor * 100) / 100;
}


} // namespace

double CustoDieta(const std::vector<LinhaDieta> &historico, const QDate &hoje)
{
    if (historico.empty())
        return 0;
    QDate anterior = historico.front().data;
    double diario = 0, soma = 0;
    bool saiu = false;
    for (const LinhaDieta &l : historico) {
        const qint64 dias = anterior.daysTo(l.data);
        if (l.dieta) {
            soma += diario * double(dias);
            if (*l.dieta >= 1)
                diario = l.custo;
        }
        saiu = l.dieta && *l.dieta < 0;
        anterior = l.data;
    }
    if (!saiu)
        soma += diario * double(anterior.daysTo(hoje));
    return soma;
}

int DiasNaFazenda(const std::vector<LinhaEstadia> &historico, const QDate &hoje, const QDate &semHistorico)
{
    if (historico.empty())
        return semHistorico.isValid() ? int(std::max<qint64>(0, semHistorico.daysTo(hoje))) : 0;
    qint64 dias = 0;
    QDate anterior = historico.front().data;
    for (const LinhaEstadia &l : historico) {
        if (l.saida)
            dias += anterior.daysTo(l.data);
        anterior = l.data;
    }
    if (!historico.back().saida)
        dias += anterior.daysTo(hoje);
    return int(dias);
}

double CustoFixo(std::optional<double> custoPorCabeca, int dias)
{
    return custoPorCabeca ? *custoPorCabeca * dias / 365.0 : 0;
}

CustosAnimal::CustosAnimal(TdmBovanta &dm, const QDate &hoje) : m_dm(dm), m_hoje(hoje) {}

bool CustosAnimal::abrir(Consulta *cursor, int idAnimal)
{
    cursor->fechar();
    cursor->definirParametro(QStringLiteral("P00"), idAnimal);
    if (cursor->abrir()) {
        cursor->buscarTudo();
        if (!cursor->ultimoErro().isValid())
            return true;
    }
    if (!m_erro.isValid())
        m_erro = cursor->ultimoErro();
    return false;
}

double CustosAnimal::CustoDietaAnimal(int idAnimal)
{
    Consulta *c = m_dm.curDieta;
    if (!abrir(c, idAnimal))
        return 0;
    std::vector<LinhaDieta> historico;
    const int data = c->indiceColuna(QStringLiteral("DATA"));
    const int dieta = c->indiceColuna(QStringLiteral("FG_ID_REGIME"));
    const int custo = c->indiceColuna(QStringLiteral("CUSTO"));
    for (int i = 0; i < c->quantidadeCarregada(); ++i) {
        const QVariant d = c->valorEm(i, dieta);
        historico.push_back({c->valorEm(i, data).toDate(), d.isNull() ? std::nullopt : std::optional(d.toInt()),
                             c->valorEm(i, custo).toDouble()});
    }
    c->fechar();
    return CustoDieta(historico, m_hoje);
}

double CustosAnimal::CustoFixoAnimal(int idAnimal)
{
    Consulta *faz = m_dm.curFaz;
    if (!abrir(faz, idAnimal) || faz->quantidadeCarregada() == 0)
        return 0;
    const QVariant porCabeca = faz->valorEm(0, faz->indiceColuna(QStringLiteral("CUSTO_DIARIO")));
    QDate desde = faz->valorEm(0, faz->indiceColuna(QStringLiteral("DATA_ENTRADA"))).toDate();
    if (!desde.isValid())
        desde = faz->valorEm(0, faz->indiceColuna(QStringLiteral("DATA_NASCIMENTO"))).toDate();
    faz->fechar();
    if (porCabeca.isNull())
        return 0;
    Consulta *c = m_dm.curDiasNaFazenda;
    if (!abrir(c, idAnimal))
        return 0;
    std::vector<LinhaEstadia> historico;
    const int data = c->indiceColuna(QStringLiteral("DATA"));
    const int tipo = c->indiceColuna(QStringLiteral("TIPO"));
    for (int i = 0; i < c->quantidadeCarregada(); ++i)
        historico.push_back({c->valorEm(i, data).toDate(), c->valorEm(i, tipo).toInt() == 1});
    c->fechar();
    return CustoFixo(porCabeca.toDouble(), DiasNaFazenda(historico, m_hoje, desde));
}

double CustosAnimal::CustoVariavelAnimal(int idAnimal)
{
    Consulta *c = m_dm.curCustoVar;
    if (!abrir(c, idAnimal))
        return 0;
    const double total = c->quantidadeCarregada() > 0 ? c->valorEm(0, 0).toDouble() : 0;
    c->fechar();
    return total;
}

QString CustosAnimais::SqlAnimais(int n)
{
    // The farm's cost per head as curFaz reads it, the sanitary costs as curCustoVar.
    return QStringLiteral(
               "select a.id_animal, o.custo_anual / nullif(o.media_animais, 0) as custo_diario, a.data_entrada,"
               " a.data_nascimento,"
               " (select sum(s.custo) from dados_sanitarios s where s.fg_id_animal = a.id_animal) as variavel"
               " from animais a left join origem_destinos o on o.id_origem_destino = a.fg_id_fazenda"
               " where a.id_animal in (%1)")
        .arg(Marcadores(n));
}

QString CustosAnimais::SqlHistorico(int n)
{
    // The rows of curDieta, entries and exits marked (the rows of curDiasNaFazenda).
    const auto animais = [n](char tabela) {
        return n > 0 ? QStringLiteral(" and %1.fg_id_animal in (%2)").arg(QString(QLatin1Char(tabela)), Marcadores(n)) : QString();
    };
    return QStringLiteral(
               "select m.fg_id_animal, m.data, m.hora, m.fg_id_regime_atual as fg_id_regime, r.custo, 0 as externa"
               " from movimentacoes m left join regimes_alimentares r on r.id_regime = m.fg_id_regime_atual"
               " where m.tipo = '3'%1"
               " union all"
               " select e.fg_id_animal, e.data, e.hora, case e.tipo when 'S' then -1 end, 0, 1"
               " from movimentacoes_externas e where e.tipo in ('E', 'S')%2"
               " order by 1, 2, 3")
        .arg(animais('m'), animais('e'));
}

QStringList CustosAnimais::SqlFazenda()
{
    return {// The cost per head of each farm, as the engine divides it for curFaz.
            QStringLiteral("select o.id_origem_destino, o.custo_anual / nullif(o.media_animais, 0) as custo_diario"
                           " from origem_destinos o"),
            QStringLiteral("select s.fg_id_animal, sum(s.custo) from dados_sanitarios s group by s.fg_id_animal"),
            SqlHistorico(0)};
}

QString CustosAnimais::SqlFazendasAnimais()
{
    return QStringLiteral("select a.id_animal, a.fg_id_fazenda, a.data_entrada, a.data_nascimento from animais a");
}

CustosAnimais::CustosAnimais(const QString &conexao, const QDate &hoje) : m_conexao(conexao), m_hoje(hoje) {}

CustosDoAnimal CustosAnimais::calcular(const Animal &a, std::optional<double> porCabeca, const QDate &desde) const
{
    CustosDoAnimal c;
    c.fixo = CustoFixo(porCabeca, DiasNaFazenda(a.estadia, m_hoje, desde));
    c.variavel = double(a.centavos) / 100;
    c.dieta = CustoDieta(a.dieta, m_hoje);
    return c;
}

bool CustosAnimais::ler(const QList<int> &ids, int limitePorChave)
{
    m_linhas = nullptr;
    m_lidos.clear();
    m_porCabeca.clear();
    m_custos.clear();
    m_custos.reserve(ids.size());
    m_erro = QSqlError();
    // The statements run and their rows are read on a thread of their own,
    // so that the report's wait shows and its Cancel answers also while the
    // engine works on a statement before its first row. Their transaction
    // is a short read-only one, unless a user action's is open.
    const bool curta = !Transacao::emTransacao(m_conexao);
    std::atomic<qint64> lidas{0};
    bool ok = true;
    ExecutarEmEspera(
        m_conexao,
        [&] {
            if (ids.size() > limitePorChave) {
                ok = lerLote(m_conexao, {}, ids, curta, lidas);
                return;
            }
            for (qsizetype de = 0; ok && de < ids.size(); de += AnimaisPorLeitura) {
                const QList<int> lote = ids.mid(de, AnimaisPorLeitura);
                ok = lerLote(m_conexao, lote, lote, curta, lidas);
            }
        },
        &lidas);
    for (auto it = m_lidos.cbegin(); ok && it != m_lidos.cend(); ++it)
        m_custos.insert(it.key(), calcular(*it, it->porCabeca, it->desde));
    m_lidos.clear();
    return ok;
}

void CustosAnimais::esquecer()
{
    m_linhas = nullptr;
    m_lidos.clear();
    m_porCabeca.clear();
    m_custos.clear();
    m_erro = QSqlError();
}

bool CustosAnimais::lerFazenda(const FonteDados &animais, const std::function<void()> &enquanto, bool *aParte)
{
    esquecer();
    std::atomic<qint64> lidas{0};
    bool ok = true;
    // Inside a user action's transaction the costs are those it sees: read
    // on its connection, after `enquanto`.
    const bool curta = !Transacao::emTransacao(m_conexao);
    std::optional<ConexaoPropria> outra;
    if (curta)
        outra.emplace(m_conexao, QStringLiteral("bovanta-custos-%1").arg(quintptr(this), 0, 16));
    const bool propria = outra && outra->aberta();
    if (aParte)
        *aParte = propria;
    if (!propria) {
        if (enquanto)
            enquanto();
        ExecutarEmEspera(m_conexao, [&] { ok = lerLote(m_conexao, {}, {}, curta, lidas, false); }, &lidas);
    } else {
        const QString &nome = outra->nome();
        ExecutarEmEspera(nome, [&] { ok = lerLote(nome, {}, {}, true, lidas, false); }, &lidas, enquanto);
    }
    if (!ok)
        return false;
    usarLinhas(animais);
    return true;
}

bool CustosAnimais::lerFazendaEm(const QString &conexao)
{
    esquecer();
    std::atomic<qint64> lidas{0};
    return lerLote(conexao, {}, {}, true, lidas, false);
}

void CustosAnimais::usarLinhas(const FonteDados &animais)
{
    // Each animal's farm and the dates its stay counts from are in its row.
    m_linhas = &animais;
    m_colunasLinhas = {animais.indiceColuna(QStringLiteral("ID_ANIMAL")),
                       animais.indiceColuna(QStringLiteral("FG_ID_FAZENDA")),
                       animais.indiceColuna(QStringLiteral("DATA_ENTRADA")),
                       animais.indiceColuna(QStringLiteral("DATA_NASCIMENTO"))};
}

CustosDoAnimal CustosAnimais::custosDaLinha(int linha) const
{
    if (!m_linhas)
        return {};
    const FonteDados &l = *m_linhas;
    const auto [id, fazenda, entrada, nascimento] = m_colunasLinhas;
    static const Animal semRegistros;
    const auto it = m_lidos.constFind(l.valor(linha, id).toInt());
    return calcular(it != m_lidos.cend() ? *it : semRegistros, PorCabeca(l.valor(linha, fazenda)),
                    Desde(l.valor(linha, entrada), l.valor(linha, nascimento)));
}

std::optional<double> CustosAnimais::PorCabeca(const QVariant &fazenda) const
{
    const auto it = fazenda.isNull() ? m_porCabeca.cend() : m_porCabeca.constFind(fazenda.toInt());
    return it != m_porCabeca.cend() ? std::optional(*it) : std::nullopt;
}

QDate CustosAnimais::Desde(const QVariant &entrada, const QVariant &nascimento)
{
    const QDate d = entrada.toDate();
    return d.isValid() ? d : nascimento.toDate();
}

bool CustosAnimais::lerLote(const QString &conexao, const QList<int> &lote, const QList<int> &pedidos, bool curta,
                            std::atomic<qint64> &lidas, bool comAnimais)
{
    std::optional<LeituraCurta> leitura;
    if (curta)
        leitura.emplace();
    m_lidos.reserve(m_lidos.size() + pedidos.size());
    for (int id : pedidos)
        m_lidos[id];
    // Runs a statement (the batch's ids bound `vezes` times) and hands each
    // of its rows to `linha`.
    const auto executar = [&](const QString &sql, int vezes, const auto &linha) {
        ComandoBD q(BancoDaConexao(conexao));
        q.setForwardOnly(true);
        LimparCodigosMotor();
        if (!q.prepare(sql)) {
            m_erro = ComCodigosMotor(q.lastError());
            return false;
        }
        for (int v = 0; v < vezes; ++v)
            for (int id : lote)
                q.addBindValue(id);
        if (!q.exec()) {
            m_erro = ComCodigosMotor(q.lastError());
            return false;
        }
        while (q.next()) {
            ++lidas;
            linha(q);
        }
        if (q.lastError().isValid()) {
            m_erro = ComCodigosMotor(q.lastError());
            return false;
        }
        return true;
    };
    // The same, each row of an animal asked for (none asked for: of any
    // animal) handed with the animal.
    const bool todos = pedidos.isEmpty();
    const auto percorrer = [&](const QString &sql, int vezes, const auto &linha) {
        return executar(sql, vezes, [&](const QSqlQuery &q) {
            const int id = q.value(0).toInt();
            auto it = m_lidos.find(id);
            if (it == m_lidos.end()) {
                if (!todos)
                    return;
                it = m_lidos.insert(id, {});
            }
            linha(*it, q);
        });
    };
    // The farm's cost per head, the date its stay counts from, its sanitary costs.
    const auto porCabeca = [](Animal &a, const QVariant &v) {
        if (!v.isNull())
            a.porCabeca = v.toDouble();
    };
    // In cents, as the engine adds its two-decimal amounts: exact.
    const auto sanitarios = [](Animal &a, const QVariant &v) { a.centavos += std::llround(v.toDouble() * 100); };
    // A row of its history: a diet change, or an entry or exit (which also counts for its stay).
    const auto historico = [](Animal &a, const QSqlQuery &q) {
        const QDate data = q.value(1).toDate();
        const QVariant dieta = q.value(3);
        a.dieta.push_back({data, dieta.isNull() ? std::nullopt : std::optional(dieta.toInt()), q.value(4).toDouble()});
        if (q.value(5).toInt() == 1)
            a.estadia.push_back({data, !dieta.isNull()});
    };
    if (!lote.isEmpty()) {
        // A batch by key: the animal's costs and the date its stay counts from in one statement.
        return percorrer(SqlAnimais(int(lote.size())), 1,
                         [&](Animal &a, const QSqlQuery &q) {
                             porCabeca(a, q.value(1));
                             a.desde = Desde(q.value(2), q.value(3));
                             sanitarios(a, q.value(4));
                         })
               && percorrer(SqlHistorico(int(lote.size())), 2, historico);
    }
    // The whole farm: each table read once, plainly, and put together here
    // (a sum per animal in the engine, or its farm's cost per head beside
    // each animal, costs it a look-up per animal: seconds on a large herd).
    const QStringList sql = SqlFazenda();
    return executar(sql[0], 0,
                    [&](const QSqlQuery &q) {
                        if (!q.value(1).isNull())
                            m_porCabeca.insert(q.value(0).toInt(), q.value(1).toDouble());
                    })
           && (!comAnimais
               || percorrer(SqlFazendasAnimais(), 0,
                            [&](Animal &a, const QSqlQuery &q) {
                                a.porCabeca = PorCabeca(q.value(1));
                                a.desde = Desde(q.value(2), q.value(3));
                            }))
           && percorrer(sql[1], 0, [&](Animal &a, const QSqlQuery &q) { sanitarios(a, q.value(1)); })
           && percorrer(sql[2], 0, historico);
}

LinhasCusto::LinhasCusto(const FonteDados &animais, std::function<CustosDoAnimal(int)> custosDaLinha, bool porManejo,
                         std::function<void()> aoInterromper)
    : m_animais(animais)
    , m_custos(std::move(custosDaLinha))
    , m_aoInterromper(std::move(aoInterromper))
    , m_animal(animais.indiceColuna(porManejo ? QStringLiteral("NOME") : QStringLiteral("COD_ANIMAL")))
    , m_compra(animais.indiceColuna(QStringLiteral("CUSTO_COMPRA")))
{
    if (m_compra < 0)
        m_compra = animais.indiceColuna(QStringLiteral("VALOR_COMPRA"));
}

const QStringList &LinhasCusto::colunas()
{
    static const QStringList c{QStringLiteral("ANIMAL"),   QStringLiteral("COMPRA"), QStringLiteral("FIXO"),
                               QStringLiteral("VARIAVEL"), QStringLiteral("DIETA"),  QStringLiteral("TOTAL")};
    return c;
}

int LinhasCusto::indiceColuna(const QString &nome) const
{
    return TabelaDados::indiceEm(colunas(), nome);
}

QVariantList LinhasCusto::linha(int i) const
{
    const CustosDoAnimal c = m_custos(i);
    // Every amount as it prints, and the total their sum: the totals add what is printed.
    const double compra = Centavos(m_compra >= 0 ? m_animais.valor(i, m_compra).toDouble() : 0);
    const double fixo = Centavos(c.fixo), variavel = Centavos(c.variavel), dieta = Centavos(c.dieta);
    return {valor(i, 0), compra, fixo, variavel, dieta, Centavos(compra + fixo + variavel + dieta)};
}

QVariant LinhasCusto::valor(int linha, int coluna) const
{
    if (coluna == 0)
        return m_animal >= 0 ? m_animais.valor(linha, m_animal).toString() : QString();
    if (coluna < 0 || coluna >= colunas().size())
        return {};
    // The layout asks for a row's columns one after the other: the row is made once.
    const QMutexLocker trava(&m_trava);
    if (m_ultima != linha) {
        m_linha = this->linha(linha);
        m_ultima = linha;
    }
    return m_linha.at(coluna);
}

TabelaDados LinhasCustoAnimais(const FonteDados &animais, const std::function<CustosDoAnimal(int)> &custos,
                               bool porManejo)
{
    const int id = animais.indiceColuna(QStringLiteral("ID_ANIMAL"));
    const LinhasCusto linhas(animais, [&](int i) { return custos(animais.valor(i, id).toInt()); }, porManejo);
    TabelaDados t(LinhasCusto::colunas());
    for (int i = 0; i < linhas.quantidade(); ++i)
        t.adicionar(linhas.linha(i));
    return t;
}

LayoutRelatorio TfmPCustos(const ExecucaoRelatorio &e, const FonteDados &linhas)
{
    const int animal = linhas.indiceColuna(QStringLiteral("ANIMAL"));
    int i = 0;
    return TfmPCustos(e, LarguraAnimalCustos(e, [&](QString &texto) {
                          if (animal < 0 || i >= linhas.quantidade())
                              return false;
                          texto = linhas.valor(i++, animal).toString();
                          return true;
                      }));
}

namespace {

LayoutRelatorio MolduraCustos(const ExecucaoRelatorio &e)
{
    LayoutRelatorio l;
    l.titulo = TextoIdioma(864);
    AplicarMoldura(l, {TextoIdioma(864), {}, e.nomeFazenda});
    return l;
}

} // namespace

double LarguraAnimalCustos(const ExecucaoRelatorio &e, const std::function<bool(QString &)> &proximo)
{
    // The widest animal printed, in the rows' font.
    const MedidorTexto medidor(MolduraCustos(e).fonte);
    double largura = 0;
    for (QString texto; proximo(texto);)
        largura = qMax(largura, medidor.largura(texto));
    return largura;
}

namespace {

constexpr double LarguraValor = 28, MenorValor = 20, Espaco = 1.5;

// What the animal's column needs for the widest animal printed (with the
// columns' gap), and what the amounts at their own width leave it: the
// column takes what it needs only when that is more.
std::pair<double, double> PrecisaELivre(const LayoutRelatorio &l, double larguraAnimal)
{
    return {qMin(std::ceil((larguraAnimal + Espaco) * 2) / 2, l.larguraUtil() - 5 * MenorValor),
            l.larguraUtil() - 5 * LarguraValor};
}

} // namespace

std::optional<double> LarguraAnimalLimite(const ExecucaoRelatorio &e, int caracteres)
{
    const LayoutRelatorio l = MolduraCustos(e);
    const MedidorTexto medidor(l.fonte);
    double maior = 0;
    for (char16_t c = 0; c < 128; ++c)
        maior = qMax(maior, medidor.largura(QString(QChar(c))));
    const double limite = maior * qMax(caracteres, 0);
    const auto [precisa, livre] = PrecisaELivre(l, limite);
    return precisa > livre ? std::nullopt : std::optional(limite);
}

LayoutRelatorio TfmPCustos(const ExecucaoRelatorio &e, double larguraAnimal)
{
    LayoutRelatorio l = MolduraCustos(e);
    const auto [precisa, livre] = PrecisaELivre(l, larguraAnimal);
    std::vector<Coluna> colunas{{QStringLiteral("ANIMAL"), TextoIdioma(173), precisa > livre ? precisa : 0}};
    const int titulos[] = {144, 865, 866, 849, 656};
    for (int i = 0; i < 5; ++i)
        colunas.emplace_back(QLatin1String(ColunasValoresCusto[i]), TextoIdioma(titulos[i]),
                             precisa > livre ? 0 : LarguraValor, Qt::AlignRight, ValorCusto);
    const GradeColunas grade(std::move(colunas), l.larguraUtil(), Espaco);
    grade.titulos(l.adicionar(TipoFaixa::CabecalhoColunas, 0));
    grade.detalhe(l.adicionar(TipoFaixa::Detalhe, 4.5));
    Faixa &r = l.adicionar(TipoFaixa::Resumo, 6);
    r.linha(0, 0.5, l.larguraUtil(), 0.5);
    grade.texto(r, QStringLiteral("ANIMAL"), QStringLiteral("lbTOTAL_TITULO"), CampoFixo(TextoIdioma(656)), 1, 5, true);
    for (const char *c : ColunasValoresCusto) {
        const QString coluna = QLatin1String(c);
        l.totais.push_back({coluna, [coluna](const ContextoImpressao &ctx) { return ctx.valor(coluna).toDouble(); },
                            QString()});
        grade.texto(r, coluna, QStringLiteral("lbSOMA_") + coluna,
                    CampoTotal(coluna, [](double v) { return FormatarReal(v, 2, true); }), 1, 5, true);
    }
    return l;
}

FimRelatorio ImprimirCustosLendo(ExecucaoRelatorio &e, const QStringList &colunas,
                                 const std::function<bool(QVariantList &)> &proxima,
                                 const std::function<QSqlError(const QString &, double &)> &larguraAnimal)
{
    TabelaDados primeiras(colunas);
    const auto lerMais = [&] {
        QVariantList l;
        if (!proxima(l))
            return false;
        primeiras.adicionar(l);
        return true;
    };
    while (primeiras.quantidade() <= CustosAnimais::LimitePorChave && lerMais()) {
    }
    // Few animals (asked for by key), or a user action's transaction (the
    // costs are read on its connection, after every row): all rows first.
    if (primeiras.quantidade() <= CustosAnimais::LimitePorChave || Transacao::emTransacao(e.conexao)
        || primeiras.indiceColuna(QStringLiteral("FG_ID_FAZENDA")) < 0)
        return ImprimirCustos(e, primeiras, lerMais);
    // The rows read so far, then the rest as they are laid out.
    int dadas = 0;
    FonteEmLeitura animais(colunas, [&](FonteEmLeitura &f) {
        QVariantList l;
        if (dadas < primeiras.quantidade()) {
            for (int c = 0; c < colunas.size(); ++c)
                l << primeiras.valor(dadas, c);
            ++dadas;
        } else if (!proxima(l)) {
            return false;
        }
        f.adicionar(std::move(l));
        return true;
    });
    // The first animals' costs, asked for by key, and the widest animal, on
    // a connection of the costs' own, then the first pages; the whole farm's
    // costs are read meanwhile on another, after those (the engine serves
    // one statement of the process at a time), and the later rows take
    // theirs when the pages reach them.
    {
        ConexaoPropria outra(e.conexao, QStringLiteral("bovanta-custos-%1").arg(quintptr(&animais), 0, 16));
        CustosAnimais daFazenda(e.conexao);
        std::optional<LeituraAParte> resto;
        if (outra.aberta())
            resto.emplace(e.conexao, [&daFazenda](const QString &nome) {
                return daFazenda.lerFazendaEm(nome) ? QSqlError() : daFazenda.erro();
            });
        if (resto && resto->aberta()) {
            const int id = primeiras.indiceColuna(QStringLiteral("ID_ANIMAL"));
            const int antes = qMin(CustosAnimais::AnimaisPorLeitura, primeiras.quantidade());
            QList<int> ids;
            ids.reserve(antes);
            for (int i = 0; i < antes; ++i)
                ids << primeiras.valor(i, id).toInt();
            CustosAnimais primeirosCustos(outra.nome());
            if (!primeirosCustos.ler(ids)) {
                TratarErroBD(primeirosCustos.erro());
                return FimRelatorio::Erro;
            }
            double largura = 0;
            QSqlError erroLargura;
            ExecutarEmEspera(outra.nome(), [&] { erroLargura = larguraAnimal(outra.nome(), largura); });
            if (erroLargura.isValid()) {
                TratarErroBD(erroLargura);
                return FimRelatorio::Erro;
            }
            resto->comecar();
            bool lida = false;
            const LinhasCusto linhas(
                animais,
                [&](int i) -> CustosDoAnimal {
                    if (i < antes)
                        return primeirosCustos.custos(ids.at(i));
                    if (!lida) {
                        if (!resto->lida())
                            return {};   // the pages stopped meanwhile
                        daFazenda.usarLinhas(animais);
                        lida = true;
                    }
                    return daFazenda.custosDaLinha(i);
                },
                e.filtro.porManejo, [&resto] { resto->parar(); });
            VisualizarRelatorio(TfmPCustos(e, largura), linhas, e.janela);
            e.totalAnimais = linhas.quantidade();
            return FimRelatorio::Entregue;
        }
    }
    // No other connection: the costs and the widest animal as they can.
    CustosAnimais custos(e.conexao);
    std::optional<double> largura;
    QSqlError erroLargura;
    bool aParte = false;
    const bool lidos = custos.lerFazenda(animais, [&] {
        // Meanwhile the widest animal, on a connection of its own too.
        std::optional<ConexaoPropria> terceira;
        if (aParte)
            terceira.emplace(e.conexao, QStringLiteral("bovanta-custos-largura-%1").arg(quintptr(&custos), 0, 16));
        if (terceira && terceira->aberta()) {
            const QString &nome = terceira->nome();
            ExecutarEmEspera(nome, [&] {
                double l = 0;
                erroLargura = larguraAnimal(nome, l);
                if (!erroLargura.isValid())
                    largura = l;
            });
            if (erroLargura.isValid() || largura)
                return;
        }
        // Without it (or without a connection of the costs' own, which then
        // read on the report's): every row now, the width from them.
        animais.temLinha(std::numeric_limits<int>::max());
    }, &aParte);
    if (!lidos || erroLargura.isValid()) {
        TratarErroBD(lidos ? erroLargura : custos.erro());
        return FimRelatorio::Erro;
    }
    const LinhasCusto linhas(animais, [&custos](int i) { return custos.custosDaLinha(i); }, e.filtro.porManejo);
    VisualizarRelatorio(largura ? TfmPCustos(e, *largura) : TfmPCustos(e, linhas), linhas, e.janela);
    e.totalAnimais = linhas.quantidade();
    return FimRelatorio::Entregue;
}

FimRelatorio ImprimirCustos(ExecucaoRelatorio &e, const FonteDados &animais, const std::function<bool()> &lerMais)
{
    // The rows up to the animals asked for by key: past them, the rest are
    // read while the whole farm's costs are.
    while (lerMais && animais.quantidade() <= CustosAnimais::LimitePorChave && lerMais()) {
    }
    if (animais.quantidade() == 0)
        return FimRelatorio::Vazio;
    CustosAnimais custos(e.conexao);
    const int id = animais.indiceColuna(QStringLiteral("ID_ANIMAL"));
    bool lidos = false;
    std::function<CustosDoAnimal(int)> custosDaLinha;
    if (animais.quantidade() > CustosAnimais::LimitePorChave && animais.indiceColuna(QStringLiteral("FG_ID_FAZENDA")) >= 0) {
        lidos = custos.lerFazenda(animais, [&lerMais] {
            while (lerMais && lerMais()) {
            }
        });
        custosDaLinha = [&custos](int i) { return custos.custosDaLinha(i); };
    } else {
        QList<int> ids;
        ids.reserve(animais.quantidade());
        for (int i = 0; i < animais.quantidade(); ++i)
            ids << animais.valor(i, id).toInt();
        lidos = custos.ler(ids);
        custosDaLinha = [&](int i) { return custos.custos(animais.valor(i, id).toInt()); };
    }
    if (!lidos) {
        TratarErroBD(custos.erro());
        return FimRelatorio::Erro;
    }
    // The rows made as they are laid out: the first page waits for no more than its own.
    const LinhasCusto linhas(animais, custosDaLinha, e.filtro.porManejo);
    e.totalAnimais = linhas.quantidade();
    VisualizarRelatorio(TfmPCustos(e, linhas), linhas, e.janela);
    return FimRelatorio::Entregue;
}

} // namespace bovanta
