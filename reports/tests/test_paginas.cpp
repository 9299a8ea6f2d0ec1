// The page model: rows that overflow a page go on to the next with the page
// header and column titles again and the page numbers right; groups open and
// close around their rows with their own counts and totals; a group header
// never stays alone at the foot of a page.
#include "reports/impressao/filalotes.h"
#include "reports/impressao/fonterelatorio.h"
#include "reports/impressao/moldura.h"
#include "reports/impressao/paginas.h"
#include "reports/impressao/paginasguardadas.h"
#include "tests/support/impressaoqt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

using namespace bovanta;

namespace {

const QDateTime Impressao(QDate(2025, 3, 7), QTime(10, 30));

// A4 portrait, 10 mm margins: 277 mm between them. Page header 10, title 20
// (first page), column titles 10, footer 10: the first page holds 22 detail
// rows of 10 mm (220 of 227 mm), every later page 24 (240 of 247 mm).
LayoutRelatorio layoutSimples(double alturaResumo = 10)
{
    LayoutRelatorio l;
    l.titulo = QStringLiteral("Lista");
    l.adicionar(TipoFaixa::CabecalhoPagina, 10).texto(QStringLiteral("lbDATA"), 100, 0, 90, 5, CampoDataImpressao(),
                                                      Qt::AlignRight);
    l.adicionar(TipoFaixa::Titulo, 20).texto(QStringLiteral("lbTIT"), 0, 0, 190, 8, CampoFixo(QStringLiteral("LISTA")));
    l.adicionar(TipoFaixa::CabecalhoColunas, 10).texto(QStringLiteral("lbTCOD"), 0, 0, 40, 5,
                                                       CampoFixo(QStringLiteral("Código")));
    Faixa &d = l.adicionar(TipoFaixa::Detalhe, 10);
    d.texto(QStringLiteral("lbCOD"), 0, 0, 40, 5, CampoColuna(QStringLiteral("COD")));
    d.texto(QStringLiteral("lbVAL"), 150, 0, 40, 5, CampoColuna(QStringLiteral("VAL")), Qt::AlignRight);
    l.adicionar(TipoFaixa::Resumo, alturaResumo)
        .texto(QStringLiteral("lbSOMA"), 150, 0, 40, 5, CampoTotal(QStringLiteral("VAL"), [](double v) {
                   return QString::number(v);
               }), Qt::AlignRight);
    l.totais.push_back({QStringLiteral("VAL"), [](const ContextoImpressao &c) { return c.valor(QStringLiteral("VAL")).toDouble(); }, QString()});
    l.adicionar(TipoFaixa::RodapePagina, 10).texto(QStringLiteral("lbPAG"), 150, 2, 40, 5,
                                                   CampoPagina(QStringLiteral("Página: ")), Qt::AlignRight);
    return l;
}

TabelaDados linhas(int n)
{
    TabelaDados t({QStringLiteral("COD"), QStringLiteral("VAL")});
    for (int i = 1; i <= n; ++i)
        t.adicionar({QStringLiteral("A%1").arg(i), i});
    return t;
}

// The texts of one element in every band of a kind, page after page.
QStringList TextosDeFaixas(const ModeloPaginas &m, TipoFaixa tipo, const QString &nome)
{
    QStringList t;
    for (const FaixaImpressa *f : m.faixasDoTipo(tipo))
        t << f->texto(nome);
    return t;
}

// "H T C 1..22 F" for a page: page header, title, column titles, detail rows
// by their code number, summary "S", footer "F".
QString resumoPagina(const PaginaImpressa &p)
{
    QStringList partes;
    for (const FaixaImpressa &f : p.faixas) {
        switch (f.tipo) {
        case TipoFaixa::CabecalhoPagina: partes << QStringLiteral("H"); break;
        case TipoFaixa::Titulo: partes << QStringLiteral("T"); break;
        case TipoFaixa::CabecalhoColunas: partes << QStringLiteral("C"); break;
        case TipoFaixa::Detalhe: partes << f.texto(QStringLiteral("lbCOD")).mid(1); break;
        case TipoFaixa::Resumo: partes << QStringLiteral("S"); break;
        case TipoFaixa::RodapePagina: partes << QStringLiteral("F"); break;
        default: partes << QStringLiteral("?"); break;
        }
    }
    return partes.join(QLatin1Char(' '));
}

QString sequencia(int de, int ate)
{
    QStringList n;
    for (int i = de; i <= ate; ++i)
        n << QString::number(i);
    return n.join(QLatin1Char(' '));
}

TEST(Paginas, RowsThatOverflowGoOnWithHeadersRepeatedAndPagesNumbered)
{
    struct Caso
    {
        const char *nome;
        int linhas;
        std::vector<QString> paginas;
    };
    const Caso casos[] = {
        {"no row: the frame and the summary", 0, {QStringLiteral("H T C S F")}},
        {"one page", 3, {QStringLiteral("H T C 1 2 3 S F")}},
        {"first page full: the summary goes on", 22,
         {QStringLiteral("H T C ") + sequencia(1, 22) + QStringLiteral(" F"), QStringLiteral("H C S F")}},
        {"three pages", 60,
         {QStringLiteral("H T C ") + sequencia(1, 22) + QStringLiteral(" F"),
          QStringLiteral("H C ") + sequencia(23, 46) + QStringLiteral(" F"),
          QStringLiteral("H C ") + sequencia(47, 60) + QStringLiteral(" S F")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const ModeloPaginas m = MontarPaginas(layoutSimples(), linhas(c.linhas), Impressao);
        ASSERT_EQ(m.paginas.size(), c.paginas.size());
        for (size_t i = 0; i < m.paginas.size(); ++i) {
            const PaginaImpressa &p = m.paginas[i];
            EXPECT_EQ(resumoPagina(p), c.paginas[i]) << "page " << i + 1;
            EXPECT_EQ(p.numero, int(i) + 1);
            EXPECT_EQ(p.faixasDoTipo(TipoFaixa::RodapePagina).at(0)->texto(QStringLiteral("lbPAG")),
                      QStringLiteral("Página: %1").arg(i + 1));
            EXPECT_EQ(p.faixasDoTipo(TipoFaixa::CabecalhoPagina).at(0)->texto(QStringLiteral("lbDATA")),
                      QStringLiteral("07/03/2025"));
        }
    }
}

TEST(Paginas, BandsStackFromTheTopMarginAndTheFooterSitsAtTheBottom)
{
    const ModeloPaginas m = MontarPaginas(layoutSimples(), linhas(30), Impressao);
    ASSERT_EQ(m.paginas.size(), 2u);
    EXPECT_DOUBLE_EQ(m.tamanho.width(), 210);
    EXPECT_DOUBLE_EQ(m.tamanho.height(), 297);
    for (const PaginaImpressa &p : m.paginas) {
        double y = 10;
        for (const FaixaImpressa &f : p.faixas) {
            if (f.tipo == TipoFaixa::RodapePagina) {
                EXPECT_DOUBLE_EQ(f.topo, 297 - 10 - 10);
                continue;
            }
            EXPECT_DOUBLE_EQ(f.topo, y);
            EXPECT_LE(f.topo + f.altura, 297 - 10 - 10 + 1e-9);
            y += f.altura;
        }
    }
    // Elements keep their place inside the band, from the left margin.
    const FaixaImpressa *primeira = m.paginas[0].faixasDoTipo(TipoFaixa::Detalhe).at(0);
    ASSERT_EQ(primeira->itens.size(), 2u);
    EXPECT_EQ(primeira->itens[1].area, QRectF(10 + 150, primeira->topo, 40, 5));
    EXPECT_EQ(m.estilos.at(size_t(primeira->itens[1].estilo)).alinhamento, Qt::AlignRight | Qt::AlignVCenter);
    // The running total covers every row.
    EXPECT_EQ(m.faixasDoTipo(TipoFaixa::Resumo).at(0)->texto(QStringLiteral("lbSOMA")), QStringLiteral("465"));
}

TEST(Paginas, LandscapeTurnsThePaper)
{
    LayoutRelatorio l = layoutSimples();
    l.orientacao = QPageLayout::Landscape;
    const ModeloPaginas m = MontarPaginas(l, linhas(30), Impressao);
    EXPECT_DOUBLE_EQ(m.tamanho.width(), 297);
    EXPECT_DOUBLE_EQ(m.tamanho.height(), 210);
    // 210 - 20 - 10 (footer) - 40 (header, title, titles) = 140: 14 rows first.
    EXPECT_EQ(m.paginas[0].faixasDoTipo(TipoFaixa::Detalhe).size(), 14u);
}

// Rows grouped by GRUPO; the header shows the group and its row count, the
// footer the group's total, the summary the report's.
LayoutRelatorio layoutGrupos()
{
    LayoutRelatorio l = layoutSimples();
    Grupo g;
    g.nome = QStringLiteral("GRUPO");
    g.chave = [](const ContextoImpressao &c) { return c.valor(QStringLiteral("GRUPO")); };
    g.cabecalho = Faixa(TipoFaixa::CabecalhoGrupo, 10);
    g.cabecalho.texto(QStringLiteral("lbGRUPO"), 0, 0, 80, 5, [](const ContextoImpressao &c) {
        return c.texto(QStringLiteral("GRUPO")) + QStringLiteral(": ") + QString::number(c.linhasGrupo());
    });
    g.rodape = Faixa(TipoFaixa::RodapeGrupo, 10);
    g.rodape.texto(QStringLiteral("lbSUB"), 150, 0, 40, 5,
                   CampoTotal(QStringLiteral("SUB"), [](double v) { return QString::number(v); }), Qt::AlignRight);
    l.grupos.push_back(g);
    l.totais.push_back({QStringLiteral("SUB"),
                        [](const ContextoImpressao &c) { return c.valor(QStringLiteral("VAL")).toDouble(); },
                        QStringLiteral("GRUPO")});
    return l;
}

TEST(Paginas, GroupsOpenAndCloseAroundTheirRowsWithTheirOwnTotals)
{
    TabelaDados t({QStringLiteral("COD"), QStringLiteral("VAL"), QStringLiteral("GRUPO")});
    t.adicionar({QStringLiteral("A1"), 1, QStringLiteral("X")});
    t.adicionar({QStringLiteral("A2"), 2, QStringLiteral("X")});
    t.adicionar({QStringLiteral("A3"), 4, QStringLiteral("Y")});
    t.adicionar({QStringLiteral("A4"), 8, QStringLiteral("X")});
    const ModeloPaginas m = MontarPaginas(layoutGrupos(), t, Impressao);
    ASSERT_EQ(m.paginas.size(), 1u);
    QStringList ordem;
    for (const FaixaImpressa &f : m.paginas[0].faixas) {
        if (f.tipo == TipoFaixa::CabecalhoGrupo)
            ordem << f.texto(QStringLiteral("lbGRUPO"));
        else if (f.tipo == TipoFaixa::Detalhe)
            ordem << f.texto(QStringLiteral("lbCOD"));
        else if (f.tipo == TipoFaixa::RodapeGrupo)
            ordem << QStringLiteral("=") + f.texto(QStringLiteral("lbSUB"));
        else if (f.tipo == TipoFaixa::Resumo)
            ordem << QStringLiteral("total ") + f.texto(QStringLiteral("lbSOMA"));
    }
    // A key that comes back later opens a new group: the rows are taken as ordered.
    EXPECT_EQ(ordem, QStringList({"X: 2", "A1", "A2", "=3", "Y: 1", "A3", "=4", "X: 1", "A4", "=8", "total 15"}));
}

TEST(Paginas, AGroupHeaderMovesToTheNextPageWithItsFirstRow)
{
    // 21 rows of X fill the first page but one row's height: Y's header and
    // first row do not both fit there, and neither stays behind.
    TabelaDados t({QStringLiteral("COD"), QStringLiteral("VAL"), QStringLiteral("GRUPO")});
    for (int i = 1; i <= 19; ++i)
        t.adicionar({QStringLiteral("A%1").arg(i), 1, QStringLiteral("X")});
    t.adicionar({QStringLiteral("A20"), 1, QStringLiteral("Y")});
    LayoutRelatorio l = layoutGrupos();
    l.grupos[0].rodape.altura = 0; // no group footer
    l.faixa(TipoFaixa::Resumo)->altura = 0; // no summary
    const ModeloPaginas m = MontarPaginas(l, t, Impressao);
    // Page 1: header X + 19 rows = 200 of 227 mm; Y needs 20 mm with 27 left: fits.
    ASSERT_EQ(m.paginas.size(), 1u);

    TabelaDados t2({QStringLiteral("COD"), QStringLiteral("VAL"), QStringLiteral("GRUPO")});
    for (int i = 1; i <= 20; ++i)
        t2.adicionar({QStringLiteral("A%1").arg(i), 1, QStringLiteral("X")});
    t2.adicionar({QStringLiteral("A21"), 1, QStringLiteral("Y")});
    // Page 1: header X + 20 rows = 210 of 227 mm; 17 left, Y needs 20.
    const ModeloPaginas m2 = MontarPaginas(l, t2, Impressao);
    ASSERT_EQ(m2.paginas.size(), 2u);
    const auto cabecalhos1 = m2.paginas[0].faixasDoTipo(TipoFaixa::CabecalhoGrupo);
    const auto cabecalhos2 = m2.paginas[1].faixasDoTipo(TipoFaixa::CabecalhoGrupo);
    ASSERT_EQ(cabecalhos1.size(), 1u);
    ASSERT_EQ(cabecalhos2.size(), 1u);
    EXPECT_EQ(cabecalhos2[0]->texto(QStringLiteral("lbGRUPO")), QStringLiteral("Y: 1"));
    EXPECT_EQ(m2.paginas[1].faixasDoTipo(TipoFaixa::Detalhe).at(0)->texto(QStringLiteral("lbCOD")),
              QStringLiteral("A21"));
}

TEST(Paginas, AGroupKeptTogetherStartsTheNextPageWhenItDoesNotFitOnThisOne)
{
    // layoutSimples: 22 rows of 10 mm on the first page, 24 on the others.
    // The group (no header) keyed on GRUPO, optionally closed by a 10 mm
    // footer ("f" below).
    struct Caso
    {
        const char *nome;
        std::vector<int> grupos; // rows of each group, in order
        bool rodape;
        std::vector<QString> paginas;
    };
    const Caso casos[] = {
        {"the second group would be cut: it starts page 2", {20, 3}, false,
         {QStringLiteral("H T C ") + sequencia(1, 20) + QStringLiteral(" F"), QStringLiteral("H C 21 22 23 S F")}},
        {"it fits exactly: it stays", {19, 3}, false,
         {QStringLiteral("H T C ") + sequencia(1, 22) + QStringLiteral(" F"), QStringLiteral("H C S F")}},
        {"longer than a page: it goes on as usual", {20, 30}, false,
         {QStringLiteral("H T C ") + sequencia(1, 22) + QStringLiteral(" F"),
          QStringLiteral("H C ") + sequencia(23, 46) + QStringLiteral(" F"), QStringLiteral("H C 47 48 49 50 S F")}},
        {"with its closing line: the last rows and the line move together", {20, 1}, true,
         {QStringLiteral("H T C ") + sequencia(1, 20) + QStringLiteral(" f F"), QStringLiteral("H C 21 f S F")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        LayoutRelatorio l = layoutSimples();
        Grupo g;
        g.nome = QStringLiteral("GRUPO");
        g.chave = [](const ContextoImpressao &ctx) { return ctx.valor(QStringLiteral("GRUPO")); };
        g.manterJunto = true;
        if (c.rodape)
            g.rodape = Faixa(TipoFaixa::RodapeGrupo, 10);
        l.grupos.push_back(g);
        TabelaDados t({QStringLiteral("COD"), QStringLiteral("VAL"), QStringLiteral("GRUPO")});
        int n = 0;
        for (size_t k = 0; k < c.grupos.size(); ++k)
            for (int i = 0; i < c.grupos[k]; ++i)
                t.adicionar({QStringLiteral("A%1").arg(++n), 1, QString::number(k)});
        const ModeloPaginas m = MontarPaginas(l, t, Impressao);
        std::vector<QString> paginas;
        for (const PaginaImpressa &p : m.paginas)
            paginas.push_back(resumoPagina(p).replace(QStringLiteral("?"), QStringLiteral("f")));
        EXPECT_EQ(paginas, c.paginas);
    }
}

TEST(Paginas, ElementsAndBandsCanBeLeftOutByTheirCondition)
{
    LayoutRelatorio l = layoutSimples();
    Faixa *d = l.faixa(TipoFaixa::Detalhe);
    d->elementos[1].visivel = [](const ContextoImpressao &c) { return c.valor(QStringLiteral("VAL")).toInt() % 2 == 0; };
    d->visivel = [](const ContextoImpressao &c) { return c.valor(QStringLiteral("VAL")).toInt() != 3; };
    const ModeloPaginas m = MontarPaginas(l, linhas(4), Impressao);
    const auto detalhes = m.faixasDoTipo(TipoFaixa::Detalhe);
    ASSERT_EQ(detalhes.size(), 3u);
    EXPECT_EQ(detalhes[0]->textos(), QStringList({"A1"}));
    EXPECT_EQ(detalhes[1]->textos(), QStringList({"A2", "2"}));
    EXPECT_EQ(detalhes[2]->textos(), QStringList({"A4", "4"}));
    // A row left out still counts in the totals: they follow the data.
    EXPECT_EQ(m.faixasDoTipo(TipoFaixa::Resumo).at(0)->texto(QStringLiteral("lbSOMA")), QStringLiteral("10"));
}

} // namespace

// ---- texts fitted to their columns, the frame, the column helpers -------------------

TEST(Paginas, ATextIsFittedToItsColumnInTheReportFont)
{
    const QString longo = QStringLiteral("NELORE PINTADO VERMELHO MOCHO"); // 30 characters
    LayoutRelatorio l;
    AplicarMoldura(l, {QStringLiteral("INVENTÁRIO"), {QStringLiteral("Período: 01/01/2024 a 31/12/2024")},
                       QStringLiteral("FAZENDA ") + QString(120, QLatin1Char('X'))});
    const GradeColunas grade({{QStringLiteral("COD"), QStringLiteral("Código"), 30},
                              Coluna::CodigoDescricao(QStringLiteral("RACA"), QStringLiteral("DESCRICAO"),
                                                      QStringLiteral("Raça"), 12, 40),
                              {QStringLiteral("OBS"), QStringLiteral("Observação")}},
                             l.larguraUtil());
    grade.titulos(l.adicionar(TipoFaixa::CabecalhoColunas, 0));
    Faixa &detalhe = l.adicionar(TipoFaixa::Detalhe, 5);
    grade.detalhe(detalhe);
    // The notes break into lines and the row grows with them.
    detalhe.crescer = true;
    detalhe.elementos.back().ajuste = AjusteTexto::Quebrar;
    EXPECT_EQ(l.fonte.familia, FamiliaFonteRelatorio());

    TabelaDados t({QStringLiteral("COD"), QStringLiteral("RACA"), QStringLiteral("DESCRICAO"), QStringLiteral("OBS")});
    t.adicionar({QStringLiteral("123456789012345"), QStringLiteral("NEL"), longo, QStringLiteral("curta")});
    t.adicionar({longo, QStringLiteral("NEL"), QStringLiteral("NELORE"), (longo + QLatin1Char(' ')).repeated(6)});
    const ModeloPaginas m = MontarPaginas(l, t, Impressao);
    ASSERT_EQ(m.paginas.size(), 1u);

    // Every text within its element, measured in the font it prints in.
    for (const FaixaImpressa &f : m.paginas[0].faixas) {
        for (const ItemImpresso &i : f.itens) {
            if (i.tipo != Elemento::Texto)
                continue;
            const MedidorTexto &medidor = MedidorTexto::de(m.estilos.at(size_t(i.estilo)).fonte);
            for (const QString &linha : i.texto.split(QLatin1Char('\n')))
                EXPECT_LE(medidor.largura(linha), i.area.width() + 1e-6) << i.nome.toStdString() << " " << linha.toStdString();
            EXPECT_LE(i.area.bottom(), f.topo + f.altura + 1e-6) << i.nome.toStdString();
        }
    }
    const auto detalhes = m.faixasDoTipo(TipoFaixa::Detalhe);
    struct Caso
    {
        int linha;
        const char *elemento;
        QString texto; // empty: cut, ending in "…"
    };
    const Caso casos[] = {
        {0, "lbCOD", QStringLiteral("123456789012345")},
        {0, "lbRACA", QStringLiteral("NEL")},
        {0, "lbDESCRICAO", QString()},
        {1, "lbCOD", QString()},
        {1, "lbDESCRICAO", QStringLiteral("NELORE")},
        {0, "lbOBS", QStringLiteral("curta")},
    };
    for (const Caso &c : casos) {
        const QString texto = detalhes[size_t(c.linha)]->texto(QString::fromLatin1(c.elemento));
        if (c.texto.isEmpty()) {
            EXPECT_TRUE(texto.endsWith(QChar(0x2026))) << c.elemento << " " << texto.toStdString();
            EXPECT_TRUE(longo.startsWith(texto.chopped(1))) << texto.toStdString();
        } else {
            EXPECT_EQ(texto, c.texto) << c.elemento;
        }
    }
    // Code and description side by side under one title.
    const ItemImpresso *codigo = nullptr, *descricao = nullptr;
    for (const ItemImpresso &i : detalhes[0]->itens) {
        if (i.nome == QLatin1String("lbRACA"))
            codigo = &i;
        if (i.nome == QLatin1String("lbDESCRICAO"))
            descricao = &i;
    }
    ASSERT_TRUE(codigo && descricao);
    EXPECT_DOUBLE_EQ(codigo->area.left(), 10 + 30);
    EXPECT_DOUBLE_EQ(descricao->area.left(), 10 + 30 + 12);
    EXPECT_DOUBLE_EQ(descricao->area.right(), 10 + 30 + 40 - 1.5);
    // The long notes broke into lines, whole, and their row grew.
    const QString notas = detalhes[1]->texto(QStringLiteral("lbOBS"));
    EXPECT_GT(notas.count(QLatin1Char('\n')), 0);
    EXPECT_EQ(QString(notas).replace(QLatin1Char('\n'), QLatin1Char(' ')), (longo + QLatin1Char(' ')).repeated(6).trimmed());
    EXPECT_GT(detalhes[1]->altura, 5);
    EXPECT_DOUBLE_EQ(detalhes[0]->altura, 5);

    // The frame: farm (cut) and date on top, title and period, BOVANTA and the page at the foot.
    const FaixaImpressa *topo = m.faixasDoTipo(TipoFaixa::CabecalhoPagina).at(0);
    EXPECT_TRUE(topo->texto(QStringLiteral("lbFAZENDA")).startsWith(QStringLiteral("FAZENDA XXX")));
    EXPECT_TRUE(topo->texto(QStringLiteral("lbFAZENDA")).endsWith(QChar(0x2026)));
    EXPECT_EQ(topo->texto(QStringLiteral("lbDATA")), QStringLiteral("07/03/2025"));
    EXPECT_EQ(m.faixasDoTipo(TipoFaixa::Titulo).at(0)->textos(),
              QStringList({"INVENTÁRIO", "Período: 01/01/2024 a 31/12/2024"}));
    EXPECT_EQ(m.faixasDoTipo(TipoFaixa::RodapePagina).at(0)->textos(), QStringList({"BOVANTA", "Página: 1"}));
}

TEST(Paginas, AGroupContinuedOnANewPageRepeatsItsHeadingAndItsFooterCountsItsRows)
{
    // 40 rows of X, then 3 of Y: X goes on over the page break.
    LayoutRelatorio l = layoutGrupos();
    l.grupos[0].repetirCabecalho = true;
    l.grupos[0].rodape.texto(QStringLiteral("lbQTD"), 0, 0, 60, 5, [](const ContextoImpressao &c) {
        return QStringLiteral("%1 rows").arg(c.linhasGrupo());
    });
    l.faixa(TipoFaixa::Resumo)->altura = 0;
    TabelaDados t({QStringLiteral("COD"), QStringLiteral("VAL"), QStringLiteral("GRUPO")});
    for (int i = 1; i <= 40; ++i)
        t.adicionar({QStringLiteral("A%1").arg(i), 1, QStringLiteral("X")});
    for (int i = 41; i <= 43; ++i)
        t.adicionar({QStringLiteral("A%1").arg(i), 1, QStringLiteral("Y")});
    const ModeloPaginas m = MontarPaginas(l, t, Impressao);
    ASSERT_GE(m.paginas.size(), 2u);
    // Page 2 opens with X's heading again, then its remaining rows.
    const PaginaImpressa &p2 = m.paginas[1];
    ASSERT_GE(p2.faixas.size(), 3u);
    EXPECT_EQ(p2.faixas[2].tipo, TipoFaixa::CabecalhoGrupo);
    EXPECT_EQ(p2.faixas[2].texto(QStringLiteral("lbGRUPO")), QStringLiteral("X: 40"));
    EXPECT_EQ(p2.faixas[3].tipo, TipoFaixa::Detalhe);
    EXPECT_EQ(TextosDeFaixas(m, TipoFaixa::RodapeGrupo, QStringLiteral("lbQTD")), QStringList({"40 rows", "3 rows"}));

    // A footer that does not fit takes the group's last row along: never
    // a footer alone under a repeated heading.
    for (int linhas = 19; linhas <= 24; ++linhas) {
        SCOPED_TRACE(linhas);
        TabelaDados u({QStringLiteral("COD"), QStringLiteral("VAL"), QStringLiteral("GRUPO")});
        for (int i = 1; i <= linhas; ++i)
            u.adicionar({QStringLiteral("A%1").arg(i), 1, QStringLiteral("X")});
        const ModeloPaginas n = MontarPaginas(l, u, Impressao);
        for (const PaginaImpressa &p : n.paginas) {
            const auto rodapes = p.faixasDoTipo(TipoFaixa::RodapeGrupo);
            if (!rodapes.empty()) {
                EXPECT_FALSE(p.faixasDoTipo(TipoFaixa::Detalhe).empty());
            }
        }
        EXPECT_EQ(TextosDeFaixas(n, TipoFaixa::RodapeGrupo, QStringLiteral("lbQTD")),
                  QStringList({QStringLiteral("%1 rows").arg(linhas)}));
    }
}

// ---- Pages handed on one at a time ------------------------------------------

namespace {

// Keeps what a receiver is handed, page after page.
struct Recebidas : ReceptorPaginas
{
    std::vector<PaginaImpressa> paginas;
    ModeloPaginas ultimo; // the model (without pages) that came with the last one
    // Throws when this page (1-based) comes; 0: never.
    int falharNa = 0;
    void receber(PaginaImpressa &&pagina, const ModeloPaginas &modelo) override
    {
        if (pagina.numero == falharNa)
            throw std::runtime_error("the printer ran out of paper");
        // Every style the page uses has come with it.
        for (const FaixaImpressa &f : pagina.faixas)
            for (const ItemImpresso &i : f.itens)
                EXPECT_LT(size_t(i.estilo), modelo.estilos.size());
        paginas.push_back(std::move(pagina));
        ultimo = modelo;
    }
};

// Same bands, places, texts and styles.
void ExpectMesmasPaginas(const std::vector<PaginaImpressa> &recebidas, const ModeloPaginas &todas)
{
    ASSERT_EQ(recebidas.size(), todas.paginas.size());
    for (size_t p = 0; p < recebidas.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const PaginaImpressa &a = recebidas[p], &b = todas.paginas[p];
        EXPECT_EQ(a.numero, int(p) + 1);
        ASSERT_EQ(a.faixas.size(), b.faixas.size());
        for (size_t f = 0; f < a.faixas.size(); ++f) {
            EXPECT_EQ(a.faixas[f].tipo, b.faixas[f].tipo);
            EXPECT_EQ(a.faixas[f].topo, b.faixas[f].topo);
            EXPECT_EQ(a.faixas[f].linha, b.faixas[f].linha);
            ASSERT_EQ(a.faixas[f].itens.size(), b.faixas[f].itens.size());
            for (size_t i = 0; i < a.faixas[f].itens.size(); ++i) {
                const ItemImpresso &x = a.faixas[f].itens[i], &y = b.faixas[f].itens[i];
                EXPECT_EQ(x.area, y.area);
                EXPECT_EQ(x.texto, y.texto);
                EXPECT_EQ(x.estilo, y.estilo);
            }
        }
    }
}

// The rows of a table made as the layout asks for them, two at a time;
// `retidasNoMaximo`: the most rows the source held at once.
FonteEmLeitura emLeitura(const TabelaDados &t, int &retidasNoMaximo)
{
    return FonteEmLeitura(t.colunas(), [&t, &retidasNoMaximo, proxima = 0](FonteEmLeitura &f) mutable {
        retidasNoMaximo = qMax(retidasNoMaximo, f.retidas());
        if (proxima >= t.quantidade())
            return false;
        for (int k = 0; k < 2 && proxima < t.quantidade(); ++k, ++proxima) {
            QVariantList l;
            for (int c = 0; c < t.colunas().size(); ++c)
                l << t.valor(proxima, c);
            f.adicionar(l);
        }
        return true;
    });
}

TabelaDados linhasEmGrupos(int n)
{
    TabelaDados t({QStringLiteral("COD"), QStringLiteral("VAL"), QStringLiteral("GRUPO")});
    for (int i = 1; i <= n; ++i)
        t.adicionar({QStringLiteral("A%1").arg(i), i, QStringLiteral("G%1").arg(i / 17)});
    return t;
}

} // namespace

TEST(PaginasUmaAUma, EachPageComesInOrderAsTheWholeModelHasIt)
{
    LayoutRelatorio grupos = layoutGrupos();
    grupos.grupos[0].repetirCabecalho = true;
    // A row in bold now and then: a style first met on a later page.
    grupos.faixa(TipoFaixa::Detalhe)->estiloLinha = [](const ContextoImpressao &c) {
        EstiloLinha e;
        e.negrito = c.linha() == 70;
        return e;
    };
    const struct
    {
        const char *caso;
        LayoutRelatorio layout;
        TabelaDados dados;
        int retidas; // the most rows held at once when they are made as they are laid out
    } casos[] = {
        {"plain rows", layoutSimples(), linhas(100), 4},
        // A group's header counts its rows (17) before they print.
        {"groups over page breaks", grupos, linhasEmGrupos(100), 17 + 2},
        {"no rows", layoutSimples(), linhas(0), 4},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const ModeloPaginas todas = MontarPaginas(c.layout, c.dados, Impressao);
        Recebidas r;
        EXPECT_EQ(MontarPaginas(c.layout, c.dados, r, Impressao), int(todas.paginas.size()));
        ExpectMesmasPaginas(r.paginas, todas);
        EXPECT_EQ(r.ultimo.estilos, todas.estilos);
        EXPECT_EQ(r.ultimo.titulo, todas.titulo);
        EXPECT_EQ(r.ultimo.tamanho, todas.tamanho);
        EXPECT_TRUE(r.ultimo.paginas.empty());

        // The same through another thread.
        Recebidas outra;
        {
            RecepcaoParalela paralela(outra, 2);
            MontarPaginas(c.layout, c.dados, paralela, Impressao);
            paralela.concluir();
        }
        ExpectMesmasPaginas(outra.paginas, todas);
        EXPECT_EQ(outra.ultimo.estilos, todas.estilos);
        EXPECT_EQ(outra.ultimo.titulo, todas.titulo);

        // The same from rows made while they are laid out: a few held at a
        // time, however many rows there are.
        int retidas = 0;
        const FonteEmLeitura fonte = emLeitura(c.dados, retidas);
        Recebidas lidas;
        EXPECT_EQ(MontarPaginas(c.layout, fonte, lidas, Impressao), int(todas.paginas.size()));
        ExpectMesmasPaginas(lidas.paginas, todas);
        EXPECT_EQ(lidas.ultimo.estilos, todas.estilos);
        EXPECT_LE(retidas, c.retidas);

        // And with the rows made on a thread of their own.
        const FonteEmLeitura paralela(
            c.dados.colunas(),
            [&t = c.dados, proxima = 0](FonteEmLeitura &f) mutable {
                if (proxima >= t.quantidade())
                    return false;
                QVariantList l;
                for (int k = 0; k < t.colunas().size(); ++k)
                    l << t.valor(proxima, k);
                f.adicionar(l);
                ++proxima;
                return true;
            },
            true);
        Recebidas deOutraThread;
        EXPECT_EQ(MontarPaginas(c.layout, paralela, deOutraThread, Impressao), int(todas.paginas.size()));
        ExpectMesmasPaginas(deOutraThread.paginas, todas);
    }
}

TEST(PaginasUmaAUma, TheNumberOfPagesIsKnownFromTheFirstPage)
{
    // 22 rows on the first page, 24 on each next: 238 rows fill 10 pages,
    // one more makes 11.
    for (const int n : {0, 22, 23, 238, 239}) {
        SCOPED_TRACE(n);
        LayoutRelatorio l = layoutSimples(0);
        l.faixa(TipoFaixa::RodapePagina)->elementos[0].texto =
            CampoPaginaDeTotal(QStringLiteral("Página: "), QStringLiteral(" de "));
        const int total = n <= 22 ? 1 : n <= 238 ? 1 + (n - 22 + 23) / 24 : 11;
        Recebidas r;
        EXPECT_EQ(MontarPaginas(l, linhas(n), r, Impressao), total);
        QStringList esperado;
        for (int p = 1; p <= total; ++p)
            esperado << QStringLiteral("Página: %1 de %2").arg(p).arg(total);
        ModeloPaginas recebido;
        recebido.paginas = std::move(r.paginas);
        EXPECT_EQ(TextosDeFaixas(recebido, TipoFaixa::RodapePagina, QStringLiteral("lbPAG")), esperado);
        EXPECT_EQ(TextosDeFaixas(MontarPaginas(l, linhas(n), Impressao), TipoFaixa::RodapePagina,
                                 QStringLiteral("lbPAG")),
                  esperado);
    }
    // Rows read while they are laid out cannot be laid out twice to count the pages.
    LayoutRelatorio l = layoutSimples(0);
    l.faixa(TipoFaixa::RodapePagina)->elementos[0].texto = CampoPaginaDeTotal(QStringLiteral("Página: "), QString());
    int retidas = 0;
    const TabelaDados t = linhas(30);
    EXPECT_THROW(MontarPaginas(l, emLeitura(t, retidas), Impressao), std::logic_error);
}

TEST(PaginasUmaAUma, AFailureOfEitherSideStopsTheOtherAndComesBack)
{
    // The receiver fails on page 3: the layout stops with its failure, the
    // pages before it were received, none after.
    Recebidas r;
    r.falharNa = 3;
    {
        RecepcaoParalela paralela(r, 1);
        try {
            MontarPaginas(layoutSimples(), linhas(500), paralela, Impressao);
            paralela.concluir();
            ADD_FAILURE() << "the failure was swallowed";
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "the printer ran out of paper");
        }
    }
    ASSERT_EQ(r.paginas.size(), 2u);
    EXPECT_EQ(r.paginas[1].numero, 2);

    // The rows fail half way: out to the caller, and the other thread is
    // stopped with it (no page waits forever).
    LayoutRelatorio l = layoutSimples();
    l.faixa(TipoFaixa::Detalhe)->elementos[0].texto = [](const ContextoImpressao &c) {
        if (c.linha() == 100)
            throw std::runtime_error("row 100 cannot be read");
        return c.texto(QStringLiteral("COD"));
    };
    Recebidas s;
    EXPECT_THROW(
        {
            RecepcaoParalela paralela(s, 1);
            MontarPaginas(l, linhas(500), paralela, Impressao);
        },
        std::runtime_error);
    EXPECT_LE(s.paginas.size(), 4u); // rows 1 to 94 fill 4 pages
}

// ---- A long list laid out a few pages apart on several threads ---------------

namespace {

// Rows made from their number (a code and a name too long for its column
// now and then), which may be read from several threads when `paralela`;
// notes the threads that read them, and fails at row `falhaNa`.
class LinhasCalculadas final : public FonteDados
{
public:
    LinhasCalculadas(int n, bool paralela, int falhaNa = -1) : m_n(n), m_paralela(paralela), m_falhaNa(falhaNa) {}
    int quantidade() const override { return m_n; }
    int indiceColuna(const QString &nome) const override
    {
        return nome == QLatin1String("COD") ? 0 : nome == QLatin1String("NOME") ? 1 : -1;
    }
    QVariant valor(int linha, int coluna) const override { return texto(linha, coluna); }
    QString texto(int linha, int coluna) const override
    {
        {
            std::unique_lock trava(m_mutex);
            if (m_threads.insert(std::this_thread::get_id()).second)
                m_outra.notify_all();
            // The first row waits (a while at most) for another thread to
            // read one: on a busy machine the first thread could otherwise
            // lay every run out before another one starts.
            if (linha == 0 && m_paralela && std::thread::hardware_concurrency() > 1)
                m_outra.wait_for(trava, std::chrono::seconds(5), [this] { return m_threads.size() > 1; });
        }
        if (linha == m_falhaNa)
            throw std::runtime_error("this row cannot be read");
        return coluna == 0 ? QStringLiteral("A%1").arg(linha + 1) : QString(linha % 23 + 1, QLatin1Char('W'));
    }
    bool leituraParalela() const override { return m_paralela; }
    size_t threads() const
    {
        const std::lock_guard trava(m_mutex);
        return m_threads.size();
    }

private:
    int m_n;
    bool m_paralela;
    int m_falhaNa;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_outra;
    mutable std::set<std::thread::id> m_threads;
};

// layoutSimples without its total (a running total needs the rows in order),
// a name fitted to its column and the summary a fixed text.
LayoutRelatorio layoutLongo()
{
    LayoutRelatorio l = layoutSimples();
    l.totais.clear();
    Faixa &d = *l.faixa(TipoFaixa::Detalhe);
    d.elementos[1].texto = CampoColuna(QStringLiteral("NOME"));
    d.elementos[1].area.setWidth(25);
    l.faixa(TipoFaixa::Resumo)->elementos[0].texto = CampoFixo(QStringLiteral("END"));
    return l;
}

} // namespace

TEST(PaginasEmTrechos, ALongListLaidOutOnSeveralThreadsGivesThePagesOfOnePass)
{
    // 22 rows on the first page, 24 on each next: 6022 rows fill page 251
    // to its foot and the summary goes on a page of its own. Then with the
    // number of pages in every footer.
    for (const auto &[n, comTotal] : {std::pair{5000, false}, std::pair{6022, false}, std::pair{6022, true}}) {
        SCOPED_TRACE(testing::Message() << n << (comTotal ? " with the number of pages" : ""));
        LayoutRelatorio l = layoutLongo();
        if (comTotal)
            l.faixa(TipoFaixa::RodapePagina)->elementos[0].texto =
                CampoPaginaDeTotal(QStringLiteral("Página: "), QStringLiteral(" de "));
        const ModeloPaginas umaPassada = MontarPaginas(l, LinhasCalculadas(n, false), Impressao);
        ASSERT_EQ(umaPassada.paginas.size(), n == 5000 ? 209u : 252u);
        EXPECT_EQ(umaPassada.paginas.back().faixasDoTipo(TipoFaixa::Detalhe).empty(), n == 6022);
        if (comTotal) {
            EXPECT_EQ(TextosDeFaixas(umaPassada, TipoFaixa::RodapePagina, QStringLiteral("lbPAG")).last(),
                      QStringLiteral("Página: 252 de 252"));
        }

        const LinhasCalculadas emTrechos(n, true);
        const ModeloPaginas modelo = MontarPaginas(l, emTrechos, Impressao);
        ExpectMesmasPaginas(modelo.paginas, umaPassada);
        EXPECT_EQ(modelo.estilos, umaPassada.estilos);
        if (std::thread::hardware_concurrency() > 1) {
            EXPECT_GT(emTrechos.threads(), 1u);
        }

        // As the preview has them: handed on through the writing thread.
        Recebidas r;
        {
            RecepcaoParalela paralela(r, 4);
            EXPECT_EQ(MontarPaginas(l, LinhasCalculadas(n, true), paralela, Impressao),
                      int(umaPassada.paginas.size()));
            paralela.concluir();
        }
        ExpectMesmasPaginas(r.paginas, umaPassada);
        EXPECT_EQ(r.ultimo.estilos, umaPassada.estilos);
        EXPECT_EQ(r.ultimo.titulo, umaPassada.titulo);

        // Into the preview's file: each page written into its bytes by the
        // thread that laid it out, hundreds of them waiting for the writer
        // at once, and every one read back as one pass lays it out.
        PaginasGuardadas guardadas(1);
        GuardarPaginas(l, LinhasCalculadas(n, true), guardadas, Impressao);
        std::vector<PaginaImpressa> lidas;
        for (int p = 0; p < guardadas.quantidade(); ++p) {
            const std::shared_ptr<const PaginaImpressa> pagina = guardadas.pagina(p);
            ASSERT_TRUE(pagina) << guardadas.erro().toStdString();
            lidas.push_back(*pagina);
        }
        ExpectMesmasPaginas(lidas, umaPassada);
        EXPECT_EQ(guardadas.modelo().estilos, umaPassada.estilos);
    }
}

TEST(PaginasEmTrechos, ARowThatFailsOnAnyThreadComesBackToTheCaller)
{
    for (const int falha : {30, 3000, 4999}) {
        SCOPED_TRACE(falha);
        Recebidas r;
        {
            RecepcaoParalela paralela(r, 4);
            EXPECT_THROW(MontarPaginas(layoutLongo(), LinhasCalculadas(5000, true, falha), paralela, Impressao),
                         std::runtime_error);
        }
        // No page past the failing row's was handed on.
        for (const PaginaImpressa &p : r.paginas)
            for (const FaixaImpressa *f : p.faixasDoTipo(TipoFaixa::Detalhe))
                EXPECT_LT(f->linha, falha);
        // Nor written into the preview's file, the pages coming written.
        PaginasGuardadas guardadas;
        EXPECT_THROW(GuardarPaginas(layoutLongo(), LinhasCalculadas(5000, true, falha), guardadas, Impressao),
                     std::runtime_error);
        for (int p = 0; p < guardadas.quantidade(); ++p) {
            const std::shared_ptr<const PaginaImpressa> pagina = guardadas.pagina(p);
            ASSERT_TRUE(pagina);
            for (const FaixaImpressa *f : pagina->faixasDoTipo(TipoFaixa::Detalhe))
                EXPECT_LT(f->linha, falha);
        }
    }
}

// The lots the taker is done with go back to the maker, whose thread lets
// their values go: every value is let go once, on the maker's thread but
// for the few still out when it ends.
TEST(FilaDeLotes, WhatTheTakerHandsBackIsLetGoOnTheMakersThreadOnce)
{
    struct Contagem
    {
        std::atomic<int> vivas{0}, noFazedor{0}, fora{0};
        std::atomic<std::thread::id> fazedor{};
    } contagem;
    struct Valor
    {
        Contagem *c = nullptr;
        explicit Valor(Contagem *contagem) : c(contagem) { ++c->vivas; }
        Valor(Valor &&o) noexcept : c(std::exchange(o.c, nullptr)) {}
        Valor &operator=(Valor &&) = delete;
        ~Valor()
        {
            if (!c)
                return;
            --c->vivas;
            ++(std::this_thread::get_id() == c->fazedor ? c->noFazedor : c->fora);
        }
    };
    constexpr int Lotes = 200, PorLote = 10, Espera = 1;
    int voltaramCheios = 0;
    {
        FilaDeLotes<std::vector<Valor>> fila(Espera);
        std::thread fazedor([&] {
            contagem.fazedor = std::this_thread::get_id();
            for (int l = 0; l < Lotes; ++l) {
                std::vector<Valor> lote = fila.retomar();
                voltaramCheios += lote.empty() ? 0 : 1;
                for (int v = 0; v < PorLote; ++v)
                    lote.emplace_back(&contagem);
                if (!fila.entregar(std::move(lote)))
                    break;
            }
            fila.terminar();
        });
        while (contagem.fazedor == std::thread::id())
            std::this_thread::yield();
        int tomados = 0;
        while (std::optional<std::vector<Valor>> lote = fila.tomar()) {
            ++tomados;
            fila.devolver(std::move(*lote));
        }
        fazedor.join();
        EXPECT_EQ(tomados, Lotes);
    }
    EXPECT_EQ(voltaramCheios, 0);
    EXPECT_EQ(contagem.vivas, 0);
    EXPECT_EQ(contagem.noFazedor + contagem.fora, Lotes * PorLote);
    // Out when the maker ended: the lots waiting and the one being taken.
    EXPECT_LE(contagem.fora, (Espera + 1) * PorLote);
}
