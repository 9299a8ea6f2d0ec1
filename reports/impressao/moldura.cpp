/*
 * Builds the frame shared by reports and a grid of columns on a LayoutRelatorio. AplicarMoldura
 * adds the page header, title and page footer bands. GradeColunas works out each column's left
 * edge and printed width once, in its constructor. Its other methods then place titles, row values
 * or single texts at those positions, in bands the caller has added. All measures are millimetres
 * from the left margin.
 */
#include "reports/impressao/moldura.h"

#include "reports/impressao/fonterelatorio.h"

#include <cmath>

namespace bovanta {

namespace {

constexpr double AlturaTexto = 5;     // one line of 8 points, with air
constexpr double LarguraData = 30;

} // namespace

void AplicarMoldura(LayoutRelatorio &l, const Moldura &m)
{
    const double largura = l.larguraUtil();

    Faixa &cabecalho = l.adicionar(TipoFaixa::CabecalhoPagina, 6);
    // The farm's name stops 2 mm short of the date's area, so the two texts never meet.
    cabecalho.texto(QStringLiteral("lbFAZENDA"), 0, 0, largura - LarguraData - 2, AlturaTexto, CampoFixo(m.fazenda),
                    Qt::AlignLeft, 0, true);
    cabecalho.texto(QStringLiteral("lbDATA"), largura - LarguraData, 0, LarguraData, AlturaTexto, CampoDataImpressao(),
                    Qt::AlignRight);

    // The title text takes 8 mm and its lines start 10 mm down, one AlturaTexto each, plus 2 mm
    // below; two lines give 10 + 10 + 2 = 22 mm.
    Faixa &titulo = l.adicionar(TipoFaixa::Titulo, 10 + AlturaTexto * m.linhas.size() + 2);
    titulo.texto(QStringLiteral("lbTITULO"), 0, 0, largura, 8, CampoFixo(m.titulo), Qt::AlignHCenter, 12, true);
    for (int i = 0; i < m.linhas.size(); ++i)
        titulo.texto(QStringLiteral("lbLINHA%1").arg(i + 1), 0, 10 + AlturaTexto * i, largura, AlturaTexto,
                     CampoFixo(m.linhas.at(i)), Qt::AlignHCenter);

    Faixa &rodape = l.adicionar(TipoFaixa::RodapePagina, 8);
    rodape.linha(0, 1, largura, 1);
    rodape.texto(QStringLiteral("lbBOVANTA"), 0, 2, 60, AlturaTexto, CampoFixo(QStringLiteral("BOVANTA")));
    rodape.texto(QStringLiteral("lbPAGINA"), largura - 50, 2, 50, AlturaTexto, CampoPagina(m.rotuloPagina),
                 Qt::AlignRight);
}

namespace {

// The widest word of a column title, in the bold of the titles.
double PalavraMaisLarga(const QString &titulo)
{
    Fonte fonte;
    fonte.familia = FamiliaFonteRelatorio();
    fonte.pontos = 8;
    fonte.negrito = true;
    const MedidorTexto &medidor = MedidorTexto::de(fonte);
    double w = 0;
    for (const QString &palavra : titulo.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        w = qMax(w, medidor.largura(palavra));
    return w;
}

} // namespace

GradeColunas::GradeColunas(std::vector<Coluna> colunas, double larguraUtil, double espaco)
    : m_colunas(std::move(colunas))
    , m_espaco(espaco)
    , m_larguraUtil(larguraUtil)
{
    double fixas = 0;
    int livres = 0;
    for (const Coluna &c : m_colunas) {
        fixas += c.largura;
        livres += c.largura <= 0 ? 1 : 0;
    }
    // A title breaks into lines at its blanks, never inside a word: a column
    // narrower than its title's widest word takes what it lacks from the
    // columns that share what is left (when there are some).
    for (Coluna &c : m_colunas) {
        // The minimum is the widest word plus the gap, rounded up to a half millimetre: a word of
        // 11.2 with a gap of 1.5 gives ceil(25.4) / 2 = 13.
        const double minimo = std::ceil((PalavraMaisLarga(c.titulo) + espaco) * 2) / 2;
        // Only columns with a fixed width are widened, and only when free columns exist to give up
        // the difference; with none, every width stays as given.
        if (livres > 0 && c.largura > 0 && c.largura < minimo) {
            fixas += minimo - c.largura;
            c.largura = minimo;
        }
    }
    // Free columns share what the fixed ones leave: 190 usable, 110 fixed and two free give 40
    // each; when the fixed columns exceed the width, free ones get 0.
    const double parte = livres > 0 ? qMax(0.0, (larguraUtil - fixas) / livres) : 0;
    double x = 0;
    for (const Coluna &c : m_colunas) {
        const double w = c.largura > 0 ? c.largura : parte;
        m_x.push_back(x);
        // The gap stays after the printed width; a column narrower than its gap prints with width
        // 0.
        m_largura.push_back(qMax(0.0, w - espaco));
        x += w;
    }
}

int GradeColunas::indice(const QString &id) const
{
    for (size_t i = 0; i < m_colunas.size(); ++i) {
        if (m_colunas[i].id == id)
            return int(i);
    }
    return -1;
}

double GradeColunas::x(const QString &id) const
{
    const int i = indice(id);
    // An unknown id gives 0 here and in largura().
    return i < 0 ? 0 : m_x[size_t(i)];
}

double GradeColunas::largura(const QString &id) const
{
    const int i = indice(id);
    return i < 0 ? 0 : m_largura[size_t(i)];
}

void GradeColunas::titulos(Faixa &f, double pontos) const
{
    // The fixed titles are measured now: the band is as tall as the tallest.
    Fonte fonte;
    fonte.familia = FamiliaFonteRelatorio();
    fonte.pontos = pontos > 0 ? pontos : 8;
    fonte.negrito = true;
    const MedidorTexto &medidor = MedidorTexto::de(fonte);
    int linhas = 1;
    for (size_t i = 0; i < m_colunas.size(); ++i)
        linhas = qMax(linhas, int(medidor.quebrar(m_colunas[i].titulo, m_largura[i]).size()));
    // The text height is whole millimetres, with 1.5 mm of air; the band is 2 mm taller, with the
    // rule 1 mm below the titles.
    const double altura = std::ceil(linhas * medidor.alturaLinha() + 1.5);
    f.altura = altura + 2;
    for (size_t i = 0; i < m_colunas.size(); ++i) {
        const Coluna &c = m_colunas[i];
        // The titles keep their column's horizontal side and sit at the bottom, so titles of fewer
        // lines line up on the rule.
        Elemento &e = f.texto(QStringLiteral("lb") + c.id + QStringLiteral("Titulo"), m_x[i], 0, m_largura[i], altura,
                              CampoFixo(c.titulo), (c.alinhamento & Qt::AlignHorizontal_Mask) | Qt::AlignBottom,
                              pontos, true);
        e.ajuste = AjusteTexto::Quebrar;
    }
    f.linha(0, altura + 1, m_larguraUtil, altura + 1);
}

void GradeColunas::detalhe(Faixa &f) const
{
    for (size_t i = 0; i < m_colunas.size(); ++i) {
        const Coluna &c = m_colunas[i];
        const TextoCampo texto = c.formato ? CampoColuna(c.id, c.formato) : CampoColuna(c.id);
        if (c.descricao.isEmpty()) {
            f.texto(QStringLiteral("lb") + c.id, m_x[i], 0, m_largura[i], f.altura, texto, c.alinhamento);
            continue;
        }
        // The code's part never exceeds the column; the code text leaves a gap before the
        // description, which takes the rest of the column.
        const double codigo = qMin(c.larguraCodigo, m_largura[i]);
        f.texto(QStringLiteral("lb") + c.id, m_x[i], 0, qMax(0.0, codigo - m_espaco), f.altura, texto, c.alinhamento);
        f.texto(QStringLiteral("lb") + c.descricao, m_x[i] + codigo, 0, m_largura[i] - codigo, f.altura,
                CampoColuna(c.descricao));
    }
}

Elemento &GradeColunas::texto(Faixa &f, const QString &id, const QString &nome, TextoCampo texto, double y,
                              double altura, bool negrito) const
{
    // An unknown id falls back to the first column; with no columns, the text starts at 0, spans
    // the whole usable width and is aligned left.
    const int i = qMax(0, indice(id));
    const Qt::Alignment lado = m_colunas.empty() ? Qt::AlignLeft : m_colunas[size_t(i)].alinhamento;
    return f.texto(nome, m_x.empty() ? 0 : m_x[size_t(i)], y, m_largura.empty() ? m_larguraUtil : m_largura[size_t(i)],
                   altura, std::move(texto), lado, 0, negrito);
}

} // namespace bovanta
