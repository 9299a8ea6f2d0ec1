#include "reports/filtro/custos.h"

#include "reports/impressao/moldura.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/visualizacao.h"
#include "core/base/conversoes.h"
#include "core/base/textos.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/errobd.h"

namespace bovanta {

namespace {

QString ValorCusto(const QVariant &v)
{
    return FormatarReal(v.toDouble(), 2, true);
}

const char *const ColunasValoresCusto[] = {"COMPRA", "FIXO", "VARIAVEL", "DIETA", "TOTAL"};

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

TabelaDados LinhasCustoAnimais(const FonteDados &animais, CustosAnimal &custos, bool porManejo)
{
    TabelaDados t({QStringLiteral("ANIMAL"), QStringLiteral("COMPRA"), QStringLiteral("FIXO"),
                   QStringLiteral("VARIAVEL"), QStringLiteral("DIETA"), QStringLiteral("TOTAL")});
    const int id = animais.indiceColuna(QStringLiteral("ID_ANIMAL"));
    const int animal = animais.indiceColuna(porManejo ? QStringLiteral("NOME") : QStringLiteral("COD_ANIMAL"));
    int compra = animais.indiceColuna(QStringLiteral("CUSTO_COMPRA"));
    if (compra < 0)
        compra = animais.indiceColuna(QStringLiteral("VALOR_COMPRA"));
    for (int i = 0; i < animais.quantidade(); ++i) {
        const int idAnimal = animais.valor(i, id).toInt();
        const double valorCompra = compra >= 0 ? animais.valor(i, compra).toDouble() : 0;
        const double fixo = custos.CustoFixoAnimal(idAnimal);
        const double variavel = custos.CustoVariavelAnimal(idAnimal);
        const double dieta = custos.CustoDietaAnimal(idAnimal);
        t.adicionar({animal >= 0 ? animais.valor(i, animal).toString() : QString(), valorCompra, fixo, variavel,
                     dieta, valorCompra + fixo + variavel + dieta});
    }
    return t;
}

LayoutRelatorio TfmPCustos(const ExecucaoRelatorio &e)
{
    LayoutRelatorio l;
    l.titulo = TextoIdioma(864);
    AplicarMoldura(l, {TextoIdioma(864), {}, e.nomeFazenda});
    std::vector<Coluna> colunas{{QStringLiteral("ANIMAL"), TextoIdioma(173)}};
    const int titulos[] = {144, 865, 866, 849, 656};
    for (int i = 0; i < 5; ++i)
        colunas.emplace_back(QLatin1String(ColunasValoresCusto[i]), TextoIdioma(titulos[i]), 28, Qt::AlignRight,
                             ValorCusto);
    const GradeColunas grade(std::move(colunas), l.larguraUtil());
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
    if (!dmBovanta)
        return FimRelatorio::Erro;
    CustosAnimal custos(*dmBovanta);
    const TabelaDados linhas = LinhasCustoAnimais(animais, custos, e.filtro.porManejo);
    if (custos.erro().isValid()) {
        TratarErroBD(custos.erro());
        return FimRelatorio::Erro;
    }
    e.totalAnimais = linhas.quantidade();
    VisualizarRelatorio(MontarPaginas(TfmPCustos(e), linhas), e.janela);
    return FimRelatorio::Entregue;
}

} // namespace bovanta
