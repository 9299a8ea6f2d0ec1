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
    QString sql = QStringLiteral(
        "select a.id_animal, o.custo_anual / nullif(o.media_animais, 0) as custo_diario, a.data_entrada,"
        " a.data_nascimento,"
        " (select sum(s.custo) from dados_sanitarios s where s.fg_id_animal = a.id_animal) as variavel"
        " from animais a left join origem_destinos o on o.id_origem_destino = a.fg_id_fazenda");
    if (n > 0)
        sql += QStringLiteral(" where a.id_animal in (%1)").arg(Marcadores(n));
    return sql;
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

CustosAnimais::CustosAnimais(const QString &conexao, const QDate &hoje) : m_conexao(conexao), m_hoje(hoje) {}

bool CustosAnimais::ler(const QList<int> &ids, int limitePorChave)
{
    m_custos.clear();
    m_custos.reserve(ids.size());
    m_erro = QSqlError();
    // The statements run and their rows are read on a thread of their own,
    // so that the report's wait shows and its Cancel answers also while the
    // engine works on a statement before its first row (the whole farm read
    // at once takes it seconds). Their transaction is a short read-only one,
    // unless a user action's is open.
    const bool curta = !Transacao::emTransacao(m_conexao);
    std::atomic<qint64> lidas{0};
    bool ok = true;
    ExecutarEmEspera(
        m_conexao,
        [&] {
            if (ids.size() > limitePorChave) {
                ok = lerLote({}, ids, curta, lidas);
                return;
            }
            for (qsizetype de = 0; ok && de < ids.size(); de += AnimaisPorLeitura) {
                const QList<int> lote = ids.mid(de, AnimaisPorLeitura);
                ok = lerLote(lote, lote, curta, lidas);
            }
        },
        &lidas);
    return ok;
}

bool CustosAnimais::lerLote(const QList<int> &lote, const QList<int> &pedidos, bool curta, std::atomic<qint64> &lidas)
{
    std::optional<LeituraCurta> leitura;
    if (curta)
        leitura.emplace();
    const auto executar = [&](ComandoBD &q, const QString &sql, int vezes) {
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
        return true;
    };
    const auto falhou = [this](const QSqlQuery &q) {
        if (!q.lastError().isValid())
            return false;
        m_erro = ComCodigosMotor(q.lastError());
        return true;
    };

    // Each animal's farm cost per head, the date its stay counts from
    // without entries or exits, its sanitary costs, its history.
    struct Animal
    {
        std::optional<double> porCabeca;
        QDate desde;
        double variavel = 0;
        std::vector<LinhaDieta> dieta;
        std::vector<LinhaEstadia> estadia;
    };
    QHash<int, Animal> animais;
    animais.reserve(pedidos.size());
    for (int id : pedidos)
        animais[id];
    // Runs a statement on the batch (its ids bound `vezes` times) and hands
    // each row of an animal asked for to `linha`.
    const auto percorrer = [&](const QString &sql, int vezes, const auto &linha) {
        ComandoBD q(BancoDaConexao(m_conexao));
        if (!executar(q, sql, vezes))
            return false;
        while (q.next()) {
            ++lidas;
            const auto it = animais.find(q.value(0).toInt());
            if (it != animais.end())
                linha(*it, q);
        }
        return !falhou(q);
    };
    // The animal's costs and the date its stay counts from.
    const auto custos = [](Animal &a, const QSqlQuery &q) {
        const QVariant porCabeca = q.value(1);
        if (!porCabeca.isNull())
            a.porCabeca = porCabeca.toDouble();
        a.desde = q.value(2).toDate();
        if (!a.desde.isValid())
            a.desde = q.value(3).toDate();
        a.variavel = q.value(4).toDouble();
    };
    // A row of its history: a diet change, or an entry or exit (which also counts for its stay).
    const auto historico = [](Animal &a, const QSqlQuery &q) {
        const QDate data = q.value(1).toDate();
        const QVariant dieta = q.value(3);
        a.dieta.push_back({data, dieta.isNull() ? std::nullopt : std::optional(dieta.toInt()), q.value(4).toDouble()});
        if (q.value(5).toInt() == 1)
            a.estadia.push_back({data, !dieta.isNull()});
    };
    if (!percorrer(SqlAnimais(int(lote.size())), 1, custos) || !percorrer(SqlHistorico(int(lote.size())), 2, historico))
        return false;
    for (auto it = animais.cbegin(); it != animais.cend(); ++it) {
        const Animal &a = *it;
        CustosDoAnimal c;
        c.fixo = CustoFixo(a.porCabeca, DiasNaFazenda(a.estadia, m_hoje, a.desde));
        c.variavel = a.variavel;
        c.dieta = CustoDieta(a.dieta, m_hoje);
        m_custos.insert(it.key(), c);
    }
    return true;
}

TabelaDados LinhasCustoAnimais(const FonteDados &animais, const std::function<CustosDoAnimal(int)> &custos,
                               bool porManejo)
{
    TabelaDados t({QStringLiteral("ANIMAL"), QStringLiteral("COMPRA"), QStringLiteral("FIXO"),
                   QStringLiteral("VARIAVEL"), QStringLiteral("DIETA"), QStringLiteral("TOTAL")});
    const int id = animais.indiceColuna(QStringLiteral("ID_ANIMAL"));
    const int animal = animais.indiceColuna(porManejo ? QStringLiteral("NOME") : QStringLiteral("COD_ANIMAL"));
    int compra = animais.indiceColuna(QStringLiteral("CUSTO_COMPRA"));
    if (compra < 0)
        compra = animais.indiceColuna(QStringLiteral("VALOR_COMPRA"));
    for (int i = 0; i < animais.quantidade(); ++i) {
        const CustosDoAnimal c = custos(animais.valor(i, id).toInt());
        // Every amount as it prints, and the total their sum: the totals add what is printed.
        const double valorCompra = Centavos(compra >= 0 ? animais.valor(i, compra).toDouble() : 0);
        const double fixo = Centavos(c.fixo), variavel = Centavos(c.variavel), dieta = Centavos(c.dieta);
        t.adicionar({animal >= 0 ? animais.valor(i, animal).toString() : QString(), valorCompra, fixo, variavel,
                     dieta, Centavos(valorCompra + fixo + variavel + dieta)});
    }
    return t;
}

LayoutRelatorio TfmPCustos(const ExecucaoRelatorio &e, const FonteDados &linhas)
{
    LayoutRelatorio l;
    l.titulo = TextoIdioma(864);
    AplicarMoldura(l, {TextoIdioma(864), {}, e.nomeFazenda});
    // The widest animal printed, in the rows' font, with the columns' gap.
    const MedidorTexto &medidor = MedidorTexto::de(l.fonte);
    const int animal = linhas.indiceColuna(QStringLiteral("ANIMAL"));
    double larguraAnimal = 0;
    for (int i = 0; animal >= 0 && i < linhas.quantidade(); ++i)
        larguraAnimal = qMax(larguraAnimal, medidor.largura(linhas.valor(i, animal).toString()));
    constexpr double LarguraValor = 28, MenorValor = 20, Espaco = 1.5;
    const double livre = l.larguraUtil() - 5 * LarguraValor;
    const double precisa = qMin(std::ceil((larguraAnimal + Espaco) * 2) / 2, l.larguraUtil() - 5 * MenorValor);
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

FimRelatorio ImprimirCustos(ExecucaoRelatorio &e, const FonteDados &animais)
{
    if (animais.quantidade() == 0)
        return FimRelatorio::Vazio;
    QList<int> ids;
    ids.reserve(animais.quantidade());
    const int id = animais.indiceColuna(QStringLiteral("ID_ANIMAL"));
    for (int i = 0; i < animais.quantidade(); ++i)
        ids << animais.valor(i, id).toInt();
    CustosAnimais custos(e.conexao);
    if (!custos.ler(ids)) {
        TratarErroBD(custos.erro());
        return FimRelatorio::Erro;
    }
    const TabelaDados linhas =
        LinhasCustoAnimais(animais, [&custos](int idAnimal) { return custos.custos(idAnimal); }, e.filtro.porManejo);
    e.totalAnimais = linhas.quantidade();
    VisualizarRelatorio(TfmPCustos(e, linhas), linhas, e.janela);
    return FimRelatorio::Entregue;
}

} // namespace bovanta
