/*
 * Turns a report layout and its rows into a page model: which band printed where on which page,
 * with each element's final text, area and shared style index. MontarPaginas creates a Montador,
 * which walks the rows once. It opens and closes groups on key changes, accumulates totals, and
 * stacks bands down from the top margin until the next one would cross the limit above the page
 * footer. Montador is also the ContextoImpressao that the layout's callbacks read, so m_linha and
 * m_grupoAtual are set before each callback runs. The lookup helpers on the printed structs only
 * scan what was built.
 */
#include "impressao/paginas.h"

#include <QHash>

namespace bovanta {

// The first text element with that name wins; a line or box of that name gives an empty string.
QString FaixaImpressa::texto(const QString &nome_) const
{
    for (const ItemImpresso &i : itens) {
        if (i.tipo == Elemento::Texto && i.nome == nome_)
            return i.texto;
    }
    return {};
}

// Unlike texto, any element type matches.
bool FaixaImpressa::tem(const QString &nome_) const
{
    for (const ItemImpresso &i : itens) {
        if (i.nome == nome_)
            return true;
    }
    return false;
}

QStringList FaixaImpressa::textos() const
{
    QStringList t;
    for (const ItemImpresso &i : itens) {
        if (i.tipo == Elemento::Texto)
            t << i.texto;
    }
    return t;
}

// The pointers point into faixas and stay valid only while that vector is not resized.
std::vector<const FaixaImpressa *> PaginaImpressa::faixasDoTipo(TipoFaixa tipo) const
{
    std::vector<const FaixaImpressa *> r;
    for (const FaixaImpressa &f : faixas) {
        if (f.tipo == tipo)
            r.push_back(&f);
    }
    return r;
}

// Pages come in order and bands keep their order within each page, so the result follows print
// order.
std::vector<const FaixaImpressa *> ModeloPaginas::faixasDoTipo(TipoFaixa tipo) const
{
    std::vector<const FaixaImpressa *> r;
    for (const PaginaImpressa &p : paginas) {
        for (const FaixaImpressa &f : p.faixas) {
            if (f.tipo == tipo)
                r.push_back(&f);
        }
    }
    return r;
}

namespace {

// Rounding of positions: a band that ends within this of the limit still fits.
constexpr double Folga = 1e-6;

// montar moves m_modelo out at the end, so MontarPaginas builds a fresh Montador for each call.
class Montador final : public ContextoImpressao
{
public:
    Montador(const LayoutRelatorio &layout, const FonteDados &dados, const QDateTime &data)
        : m_layout(layout)
        , m_dados(dados)
        , m_data(data)
    {
        m_modelo.titulo = layout.titulo;
        m_modelo.orientacao = layout.orientacao;
        m_modelo.tamanho = layout.tamanhoPagina();
        // A footer of zero height is treated as no footer: it reserves no space and fecharPagina
        // skips it.
        m_rodape = comAltura(layout.faixa(TipoFaixa::RodapePagina));
        // Body bands may reach down to this y. For example, 297 mm paper with a 10 mm bottom
        // margin and an 8 mm footer gives 279.
        m_limite = m_modelo.tamanho.height() - layout.margens.bottom() - (m_rodape ? m_rodape->altura : 0);
        for (size_t i = 0; i < layout.totais.size(); ++i) {
            m_indiceTotal.insert(layout.totais[i].nome, int(i));
            int g = -1;
            // The last group whose name matches wins; -1 means the total is never reset and runs
            // over the whole report.
            for (size_t k = 0; k < layout.grupos.size(); ++k) {
                if (layout.grupos[k].nome == layout.totais[i].grupo)
                    g = int(k);
            }
            m_grupoDoTotal.push_back(g);
        }
        m_totais.assign(layout.totais.size(), 0.0);
    }

    ModeloPaginas montar()
    {
        const int n = m_dados.quantidade();
        const size_t niveis = m_layout.grupos.size();
        std::vector<QVariant> chaveAnterior(niveis);
        m_abertos.assign(niveis, false);
        m_linhasGrupo.assign(niveis, 0);

        // The first page is opened before any row, so its headers and title print even when there
        // are no rows.
        novaPagina();
        const Faixa *detalhe = m_layout.faixa(TipoFaixa::Detalhe);
        for (int r = 0; r < n; ++r) {
            // The outermost group whose key changes closes with every group inside it.
            size_t quebra = niveis;
            std::vector<QVariant> chaves(niveis);
            m_linha = r;
            for (size_t g = 0; g < niveis; ++g) {
                chaves[g] = chaveDe(g);
                // quebra becomes the outermost level whose key differs; row 0 breaks at level 0 so
                // every group opens. With groups [farm, lot], going from (A,1) to (A,2) gives
                // quebra 1.
                if (quebra == niveis && (r == 0 || chaves[g] != chaveAnterior[g]))
                    quebra = g;
            }
            // Footers close innermost first, down to level quebra, and print with the previous
            // row, the last one of the closing group.
            if (r > 0) {
                for (size_t g = niveis; g-- > quebra;)
                    fecharGrupo(g, r - 1);
            }
            if (quebra < niveis)
                abrirGrupos(quebra, r, chaves);
            chaveAnterior = std::move(chaves);

            // Group footers and headers move m_linha around, so it is set back to r before the
            // total callbacks read the row.
            m_linha = r;
            // Totals grow after abrirGrupos has reset the new groups' totals and before the detail
            // prints, so the detail sees totals that include its own row.
            for (size_t i = 0; i < m_totais.size(); ++i) {
                if (m_layout.totais[i].valor)
                    m_totais[i] += m_layout.totais[i].valor(*this);
            }
            if (detalhe)
                imprimir(*detalhe, r);
        }
        // With no rows no group ever opened, so there is nothing to close.
        if (n > 0) {
            for (size_t g = niveis; g-- > 0;)
                fecharGrupo(g, n - 1);
        }
        // The summary prints with row -1: valor gives empty values, while totals still hold the
        // whole run.
        if (const Faixa *resumo = m_layout.faixa(TipoFaixa::Resumo))
            imprimir(*resumo, -1);
        // Earlier pages get their footer from novaPagina; only the last page needs it here.
        fecharPagina();
        return std::move(m_modelo);
    }

    // ---- ContextoImpressao --------------------------------------------------
    int linha() const override { return m_linha; }
    QVariant valor(const QString &coluna) const override
    {
        // Page headers, footers and the summary run with row -1, so column reads give an empty
        // QVariant there.
        if (m_linha < 0)
            return {};
        return m_dados.valor(m_linha, m_dados.indiceColuna(coluna));
    }
    // novaPagina appends the page before placing anything, so the count equals the 1-based number
    // of the current page.
    int pagina() const override { return int(m_modelo.paginas.size()); }
    QDateTime dataImpressao() const override { return m_data; }
    double total(const QString &nome) const override
    {
        const auto it = m_indiceTotal.constFind(nome);
        // An unknown total name reads as 0.
        return it == m_indiceTotal.constEnd() ? 0.0 : m_totais[size_t(*it)];
    }
    // Nonzero only while a group band is evaluated; the count comes from abrirGrupos' look-ahead
    // when the group opened.
    int linhasGrupo() const override { return m_grupoAtual < 0 ? 0 : m_linhasGrupo[size_t(m_grupoAtual)]; }

private:
    const Faixa *comAltura(const Faixa *f)
    {
        return f && f->altura > 0 ? f : nullptr;
    }

    // A group without a key function gives a null QVariant on every row, which never differs, so
    // it forms one group over all rows.
    QVariant chaveDe(size_t g) const
    {
        const Grupo &grupo = m_layout.grupos[g];
        return grupo.chave ? grupo.chave(*this) : QVariant();
    }

    // A band with no height never prints, whatever its visibility callback says.
    bool visivel(const Faixa &f) const { return f.altura > 0 && (!f.visivel || f.visivel(*this)); }

    void abrirGrupos(size_t desde, int r, const std::vector<QVariant> &chaves)
    {
        const int n = m_dados.quantidade();
        const int linhaAntes = m_linha;
        // Rows of each opening group: up to the first row where it or an outer group changes.
        for (size_t g = desde; g < chaves.size(); ++g) {
            // Scans forward until this group or any outer one changes key. Keys 1,1,1,2 opening at
            // row 0 stop at fim 3, giving 3 rows.
            int fim = r + 1;
            for (; fim < n; ++fim) {
                m_linha = fim;
                bool mesma = true;
                for (size_t k = 0; k <= g && mesma; ++k)
                    mesma = chaveDe(k) == chaves[k];
                if (!mesma)
                    break;
            }
            m_linhasGrupo[g] = fim - r;
        }
        // The look-ahead moves m_linha across later rows, so it is restored before any band is
        // evaluated.
        m_linha = linhaAntes;

        // The headers move to the next page together with the group's first row.
        double altura = 0;
        for (size_t g = desde; g < chaves.size(); ++g) {
            // The header's visibility may read linhasGrupo, so the current group is set while it
            // is checked.
            m_grupoAtual = int(g);
            if (visivel(m_layout.grupos[g].cabecalho))
                altura += m_layout.grupos[g].cabecalho.altura;
        }
        m_grupoAtual = -1;
        const Faixa *detalhe = m_layout.faixa(TipoFaixa::Detalhe);
        if (detalhe && visivel(*detalhe))
            altura += detalhe->altura;
        // A break happens only when the page already holds a body band; if headers plus detail are
        // taller than a page, they print anyway.
        if (m_conteudo && m_y + altura > m_limite + Folga)
            novaPagina();

        for (size_t g = desde; g < chaves.size(); ++g) {
            for (size_t i = 0; i < m_totais.size(); ++i) {
                // Totals tied to this group restart at zero before its header, so the new group
                // counts only its own rows.
                if (m_grupoDoTotal[i] == int(g))
                    m_totais[i] = 0;
            }
            m_abertos[g] = true;
            m_grupoAtual = int(g);
            imprimir(m_layout.grupos[g].cabecalho, r, m_layout.grupos[g].nome);
            m_grupoAtual = -1;
        }
    }

    void fecharGrupo(size_t g, int ultima)
    {
        // Groups that never opened print no footer.
        if (!m_abertos[g])
            return;
        m_grupoAtual = int(g);
        imprimir(m_layout.grupos[g].rodape, ultima, m_layout.grupos[g].nome);
        m_grupoAtual = -1;
        m_abertos[g] = false;
    }

    void novaPagina()
    {
        if (!m_modelo.paginas.empty())
            fecharPagina();
        PaginaImpressa p;
        // Page numbers are 1-based and equal the page's position in paginas.
        p.numero = int(m_modelo.paginas.size()) + 1;
        m_modelo.paginas.push_back(std::move(p));
        m_y = m_layout.margens.top();
        // The fresh page holds no body band yet, so the next imprimir never breaks again before
        // placing something.
        m_conteudo = false;
        const int linhaAntes = m_linha;
        // Page-level bands are placed with no data row.
        m_linha = -1;
        if (const Faixa *f = m_layout.faixa(TipoFaixa::CabecalhoPagina))
            colocar(*f, -1);
        // The title band goes only on the first page, below the page header.
        if (m_modelo.paginas.size() == 1) {
            if (const Faixa *f = m_layout.faixa(TipoFaixa::Titulo))
                colocar(*f, -1);
        }
        if (const Faixa *f = m_layout.faixa(TipoFaixa::CabecalhoColunas))
            colocar(*f, -1);
        m_linha = linhaAntes;
        // Open groups that ask for it repeat their headers under the column header, outermost
        // first, with the current row.
        for (size_t g = 0; g < m_abertos.size(); ++g) {
            if (m_abertos[g] && m_layout.grupos[g].repetirCabecalho) {
                m_grupoAtual = int(g);
                colocar(m_layout.grupos[g].cabecalho, m_linha, m_layout.grupos[g].nome);
                m_grupoAtual = -1;
            }
        }
    }

    void fecharPagina()
    {
        if (!m_rodape)
            return;
        const int linhaAntes = m_linha;
        m_linha = -1;
        // The footer sits at m_limite, right above the bottom margin, however far the body
        // reached.
        m_y = m_limite;
        colocar(*m_rodape, -1);
        m_linha = linhaAntes;
    }

    // A band of the body: to the next page when it does not fit.
    void imprimir(const Faixa &f, int linha, const QString &nome = QString())
    {
        // The row is set before the visibility check so the callback reads the right row even when
        // the band is skipped.
        m_linha = linha;
        if (!visivel(f))
            return;
        // For example, with limit 279 and y 270, a 10 mm band ends at 280 and moves to a new page,
        // unless this page has no body band yet.
        if (m_conteudo && m_y + f.altura > m_limite + Folga) {
            novaPagina();
            // novaPagina's repeated group headers change m_linha, so it is set back before placing
            // the band.
            m_linha = linha;
        }
        colocar(f, linha, nome);
        m_conteudo = true;
    }

    // Writes the band at the current position.
    void colocar(const Faixa &f, int linha, const QString &nome = QString())
    {
        m_linha = linha;
        if (!visivel(f))
            return;
        FaixaImpressa fi;
        fi.tipo = f.tipo;
        // Group bands take the group's name so tests and lookups can tell groups apart.
        fi.nome = nome.isEmpty() ? f.nome : nome;
        fi.topo = m_y;
        fi.altura = f.altura;
        fi.linha = linha;
        const std::vector<int> &estilos = estilosDe(f);
        fi.itens.reserve(f.elementos.size());
        const double x0 = m_layout.margens.left();
        for (size_t k = 0; k < f.elementos.size(); ++k) {
            const Elemento &e = f.elementos[k];
            // A hidden element is left out entirely; estilos is still indexed by the layout
            // position k, so the styles stay aligned.
            if (e.visivel && !e.visivel(*this))
                continue;
            ItemImpresso item;
            item.tipo = e.tipo;
            item.nome = e.nome;
            // Element areas are relative to the band; they move to the left margin and to the
            // band's top on the paper.
            item.area = e.area.translated(x0, m_y);
            if (e.tipo == Elemento::Texto && e.texto)
                item.texto = e.texto(*this);
            item.estilo = estilos[k];
            fi.itens.push_back(std::move(item));
        }
        m_modelo.paginas.back().faixas.push_back(std::move(fi));
        m_y += f.altura;
    }

    // The style of each element of a band, found once per band.
    const std::vector<int> &estilosDe(const Faixa &f)
    {
        auto it = m_estilosFaixa.find(&f);
        if (it != m_estilosFaixa.end())
            return it.value();
        std::vector<int> indices;
        for (const Elemento &e : f.elementos) {
            EstiloImpresso s;
            s.fonte = e.fonte;
            // An empty family or a size of zero or less takes the layout's font.
            if (s.fonte.familia.isEmpty())
                s.fonte.familia = m_layout.fonte.familia;
            if (s.fonte.pontos <= 0)
                s.fonte.pontos = m_layout.fonte.pontos;
            s.alinhamento = e.alinhamento;
            s.cor = e.cor;
            s.fundo = e.fundo;
            s.espessura = e.espessura;
            int indice = -1;
            // Equal styles are stored once; two elements styled alike both get the index of the
            // first.
            for (size_t i = 0; i < m_modelo.estilos.size() && indice < 0; ++i) {
                if (m_modelo.estilos[i] == s)
                    indice = int(i);
            }
            if (indice < 0) {
                indice = int(m_modelo.estilos.size());
                m_modelo.estilos.push_back(s);
            }
            indices.push_back(indice);
        }
        return m_estilosFaixa.insert(&f, std::move(indices)).value();
    }

    const LayoutRelatorio &m_layout;
    const FonteDados &m_dados;
    QDateTime m_data;
    ModeloPaginas m_modelo;
    const Faixa *m_rodape = nullptr;
    double m_limite = 0;
    // In mm from the paper's top edge; it only grows within a page.
    double m_y = 0;
    bool m_conteudo = false; // the page holds a body band already
    // -1 while no data row is current.
    int m_linha = -1;
    // The group whose band is being evaluated, else -1; it drives linhasGrupo.
    int m_grupoAtual = -1;
    // Per group level: whether its header printed and its footer has not yet.
    std::vector<bool> m_abertos;
    std::vector<int> m_linhasGrupo;
    std::vector<double> m_totais;
    // Per total: the group level that resets it, or -1.
    std::vector<int> m_grupoDoTotal;
    QHash<QString, int> m_indiceTotal;
    QHash<const Faixa *, std::vector<int>> m_estilosFaixa;
};

} // namespace

ModeloPaginas MontarPaginas(const LayoutRelatorio &layout, const FonteDados &dados, const QDateTime &dataImpressao)
{
    return Montador(layout, dados, dataImpressao).montar();
}

} // namespace bovanta
