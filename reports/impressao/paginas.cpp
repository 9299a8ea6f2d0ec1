#include "reports/impressao/paginas.h"

#include "reports/impressao/andamento.h"
#include "reports/impressao/fonterelatorio.h"

#include <QHash>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace bovanta {

QString FaixaImpressa::texto(const QString &nome_) const
{
    for (const ItemImpresso &i : itens) {
        if (i.tipo == Elemento::Texto && i.nome == nome_)
            return i.texto;
    }
    return {};
}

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

std::vector<const FaixaImpressa *> PaginaImpressa::faixasDoTipo(TipoFaixa tipo) const
{
    std::vector<const FaixaImpressa *> r;
    for (const FaixaImpressa &f : faixas) {
        if (f.tipo == tipo)
            r.push_back(&f);
    }
    return r;
}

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

std::shared_ptr<const PaginaImpressa> PaginasDoModelo::pagina(int indice) const
{
    if (indice < 0 || indice >= quantidade())
        return nullptr;
    // The model outlives its pages' users: a pointer that owns nothing.
    return std::shared_ptr<const PaginaImpressa>(std::shared_ptr<void>(), &m_modelo.paginas[size_t(indice)]);
}

// The pages waiting, each with the styles that came since the page before
// (the receiving side keeps its own copy of the model without pages).
struct RecepcaoParalela::Fila
{
    struct Entrada
    {
        PaginaImpressa pagina;
        std::vector<EstiloImpresso> estilos;
    };

    // A page comes with its bands, or already written into its bytes by
    // the thread that laid it out (its bands let go): such a page takes
    // little memory, and PesoPagina of them wait where one page with its
    // bands would. The pages of a long report laid out on several threads
    // come that way, thousands of them: eight at a time, the laying out
    // waited for this thread to be given a core every few pages, and on a
    // busy machine that wait took longer than writing the pages.
    static constexpr size_t PesoPagina = 32;
    static constexpr std::chrono::milliseconds IntervaloEscrita{50};
    static size_t peso(const PaginaImpressa &p) { return p.faixas.empty() && !p.preparada.isEmpty() ? 1 : PesoPagina; }

    ReceptorPaginas &destino;
    size_t espera;         // in weights (peso)
    size_t lote;           // weight the other thread waits for before it wakes (less at the end)
    std::mutex mutex;
    std::condition_variable mudou;
    std::deque<Entrada> entradas;
    size_t pesoEntradas = 0;
    bool fim = false;      // no more pages will come
    bool terminado = false; // the other thread is done
    bool esperandoPaginas = false; // the other thread waits for pages
    bool esperandoVaga = false;    // the laying out waits for room
    std::atomic<bool> largar{false}; // pages taken and not yet handed on are dropped
    std::exception_ptr falha;
    ModeloPaginas copia;   // the receiving side's model; only the other thread touches it
    size_t estilosEnviados = 0;
    bool primeira = true;
    bool primeiraTomada = false; // the first page goes on at once (a preview shows it)
    std::thread trabalho;

    Fila(ReceptorPaginas &d, size_t e)
        : destino(d), espera(qMax<size_t>(1, e) * PesoPagina), lote(qMax<size_t>(1, espera / 2))
    {
    }

    // The pages are taken a few at a time, and each side wakes the other
    // only when it waits: a thread woken for every page costs more than the
    // page, most of all on a busy machine.
    void executar()
    {
        std::deque<Entrada> tomadas;
        for (;;) {
            {
                std::unique_lock trava(mutex);
                esperandoPaginas = true;
                const auto prontas = [this] {
                    return fim || falha || pesoEntradas >= lote || (!primeiraTomada && !entradas.empty());
                };
                // Pages that wait are written within a short while however
                // few come (pages written into their bytes weigh little: the
                // preview's count still grows as rows come slowly).
                while (!mudou.wait_for(trava, IntervaloEscrita, prontas) && entradas.empty()) {
                }
                esperandoPaginas = false;
                if (falha || entradas.empty())
                    break;
                primeiraTomada = true;
                tomadas.swap(entradas);
                pesoEntradas = 0;
                if (esperandoVaga)
                    mudou.notify_all();
            }
            try {
                for (Entrada &entrada : tomadas) {
                    if (largar)
                        break;
                    for (EstiloImpresso &e : entrada.estilos)
                        copia.estilos.push_back(std::move(e));
                    destino.receber(std::move(entrada.pagina), copia);
                }
                tomadas.clear();
            } catch (...) {
                tomadas.clear();
                const std::lock_guard trava(mutex);
                falha = std::current_exception();
                entradas.clear();
                pesoEntradas = 0;
                mudou.notify_all();
            }
        }
        std::exception_ptr falhaFim;
        try {
            destino.terminar();
        } catch (...) {
            falhaFim = std::current_exception();
        }
        const std::lock_guard trava(mutex);
        if (!falha)
            falha = falhaFim;
        terminado = true;
        mudou.notify_all();
    }
};

RecepcaoParalela::RecepcaoParalela(ReceptorPaginas &destino, int espera)
    : m_fila(std::make_unique<Fila>(destino, size_t(qMax(1, espera))))
{
    m_fila->trabalho = std::thread([f = m_fila.get()] { f->executar(); });
}

RecepcaoParalela::~RecepcaoParalela()
{
    m_fila->largar = true;
    {
        const std::lock_guard trava(m_fila->mutex);
        m_fila->fim = true;
        m_fila->entradas.clear();
        m_fila->pesoEntradas = 0;
        m_fila->mudou.notify_all();
    }
    m_fila->trabalho.join();
}

void RecepcaoParalela::receber(PaginaImpressa &&pagina, const ModeloPaginas &modelo)
{
    Fila &f = *m_fila;
    Fila::Entrada entrada;
    entrada.pagina = std::move(pagina);
    entrada.estilos.assign(modelo.estilos.begin() + qsizetype(qMin(f.estilosEnviados, modelo.estilos.size())),
                           modelo.estilos.end());
    std::unique_lock trava(f.mutex);
    if (f.primeira) {
        // The title and the paper come with the first page (the other
        // thread has not read the copy yet).
        f.copia.titulo = modelo.titulo;
        f.copia.orientacao = modelo.orientacao;
        f.copia.tamanho = modelo.tamanho;
        f.primeira = false;
    }
    const size_t peso = Fila::peso(entrada.pagina);
    f.esperandoVaga = true;
    f.mudou.wait(trava, [&] { return f.falha || f.entradas.empty() || f.pesoEntradas + peso <= f.espera; });
    f.esperandoVaga = false;
    if (f.falha)
        std::rethrow_exception(f.falha);
    f.estilosEnviados = modelo.estilos.size();
    f.entradas.push_back(std::move(entrada));
    f.pesoEntradas += peso;
    if (f.esperandoPaginas && (f.pesoEntradas >= f.lote || !f.primeiraTomada))
        f.mudou.notify_all();
}

void RecepcaoParalela::prepararPagina(PaginaImpressa &pagina)
{
    m_fila->destino.prepararPagina(pagina);
}

void RecepcaoParalela::concluir()
{
    Fila &f = *m_fila;
    std::unique_lock trava(f.mutex);
    f.fim = true;
    f.mudou.notify_all();
    f.mudou.wait(trava, [&f] { return f.terminado; });
    if (f.falha)
        std::rethrow_exception(f.falha);
}

namespace {

// Rounding of positions: a band that ends within this of the limit still fits.
constexpr double Folga = 1e-6;

class Montador final : public ContextoImpressao
{
public:
    // totalPaginas: the number of pages when known (-1: counted when a
    // text asks for it).
    Montador(const LayoutRelatorio &layout, const FonteDados &dados, const QDateTime &data, ReceptorPaginas &receptor,
             int totalPaginas = -1)
        : m_layout(layout)
        , m_dados(dados)
        , m_data(data)
        , m_receptor(receptor)
        , m_total(totalPaginas)
    {
        m_modelo.titulo = layout.titulo;
        m_modelo.orientacao = layout.orientacao;
        m_modelo.tamanho = layout.tamanhoPagina();
        m_rodape = comAltura(layout.faixa(TipoFaixa::RodapePagina));
        m_limite = m_modelo.tamanho.height() - layout.margens.bottom() - (m_rodape ? m_rodape->altura : 0);
        for (size_t i = 0; i < layout.totais.size(); ++i) {
            m_indiceTotal.insert(layout.totais[i].nome, int(i));
            int g = -1;
            for (size_t k = 0; k < layout.grupos.size(); ++k) {
                if (layout.grupos[k].nome == layout.totais[i].grupo)
                    g = int(k);
            }
            m_grupoDoTotal.push_back(g);
        }
        m_totais.assign(layout.totais.size(), 0.0);
    }

    // Lays out every page, handing each on as it is complete; the number of pages.
    int montar()
    {
        const size_t niveis = m_layout.grupos.size();
        m_abertos.assign(niveis, false);
        m_linhasGrupo.assign(niveis, 0);
        m_chaves.assign(niveis, {});

        novaPagina();
        const Faixa *detalhe = m_layout.faixa(TipoFaixa::Detalhe);
        int n = 0; // rows laid out
        for (int r = 0; m_dados.temLinha(r); ++r) {
            n = r + 1;
            AndamentoRelatorio::linhas(n);
            // A row needs the one before it (the groups it closes), none further back.
            m_dados.dispensarAntes(r - 1);
            // The outermost group whose key changes opens with every group inside it.
            const size_t abre = quebra(r);
            if (r > 0) {
                for (size_t g = niveis; g-- > abre;)
                    fecharGrupo(g, r - 1);
            }
            if (abre < niveis)
                contarLinhasGrupos(abre, r);
            manterJuntos(abre, r, detalhe);
            if (abre < niveis)
                abrirGrupos(abre, r);

            m_linha = r;
            for (size_t i = 0; i < m_totais.size(); ++i) {
                if (m_layout.totais[i].valor)
                    m_totais[i] += m_layout.totais[i].valor(*this);
            }
            if (detalhe)
                imprimir(*detalhe, r);
        }
        if (n > 0) {
            for (size_t g = niveis; g-- > 0;)
                fecharGrupo(g, n - 1);
        }
        if (const Faixa *resumo = m_layout.faixa(TipoFaixa::Resumo))
            imprimir(*resumo, -1);
        fecharPagina();
        return m_paginas;
    }

    // Title, paper and styles of the pages laid out.
    ModeloPaginas &modelo() { return m_modelo; }

    // ---- Laying out a few pages apart ------------------------------------------
    // A layout with no groups and no totals, whose rows all print in a body
    // band of one height, breaks its pages at rows that its bands' heights
    // alone decide. A first pass lays the pages out with those heights and
    // no texts but those of bands that grow (medir), and tells where each
    // page begins and how many pages there are;
    // then any run of pages can be laid out by itself (montarTrecho) by a
    // layout seeded with the first pass's styles (semear), and comes out as
    // the same pages in one pass.

    // Lays the pages out without the texts of the bands that do not grow,
    // noting each page's first row.
    int medir()
    {
        m_medir = true;
        return montar();
    }
    // The first row of each page (-1: a page with no body rows).
    const std::vector<int> &primeirasLinhas() const { return m_primeiras; }
    // The number of pages when a text asked for it, else -1.
    int totalContado() const { return m_total; }

    // The styles of a first pass, measured with the given measurers (one
    // per style, of this layout's thread).
    void semear(const Montador &plano, std::vector<const MedidorTexto *> medidores)
    {
        m_modelo.estilos = plano.m_modelo.estilos;
        m_estilosFaixa = plano.m_estilosFaixa;
        m_medidores = std::move(medidores);
        m_semeado = true;
    }

    // Pages paginasAntes + 1 on, holding rows de to ate - 1 (the summary
    // too when `ultimo`); the number of the last page.
    int montarTrecho(int paginasAntes, int de, int ate, bool ultimo)
    {
        m_abertos.clear();
        m_linhasGrupo.clear();
        m_chaves.clear();
        m_paginas = paginasAntes;
        novaPagina(false);
        const Faixa *detalhe = m_layout.faixa(TipoFaixa::Detalhe);
        for (int r = de; r < ate; ++r) {
            manterJuntos(0, r, detalhe);
            m_linha = r;
            imprimir(*detalhe, r);
        }
        if (ultimo) {
            if (const Faixa *resumo = m_layout.faixa(TipoFaixa::Resumo))
                imprimir(*resumo, -1);
        }
        fecharPagina();
        return m_paginas;
    }

    // ---- ContextoImpressao --------------------------------------------------
    int linha() const override { return m_linha; }
    QVariant valor(const QString &coluna) const override
    {
        if (m_linha < 0)
            return {};
        return m_dados.valor(m_linha, indiceColuna(coluna));
    }
    QString texto(const QString &coluna) const override
    {
        if (m_linha < 0)
            return {};
        return m_dados.texto(m_linha, indiceColuna(coluna));
    }
    int pagina() const override { return m_paginas; }
    int totalPaginas() const override
    {
        if (m_total < 0 && !m_dados.relivel())
            throw std::logic_error("the number of pages needs the rows laid out twice");
        if (m_total < 0)
            m_total = contarPaginas();
        return m_total;
    }
    QDateTime dataImpressao() const override { return m_data; }
    double total(const QString &nome) const override
    {
        const auto it = m_indiceTotal.constFind(nome);
        return it == m_indiceTotal.constEnd() ? 0.0 : m_totais[size_t(*it)];
    }
    int linhasGrupo() const override { return m_grupoAtual < 0 ? 0 : m_linhasGrupo[size_t(m_grupoAtual)]; }
    bool inicioDePagina() const override { return !m_conteudo; }

private:
    // Row, group and position of the context, put back when a nested step
    // (a new page in the middle of a band) is done with them.
    class Guardar
    {
    public:
        explicit Guardar(Montador &m) : m_m(m), m_linha(m.m_linha), m_grupo(m.m_grupoAtual) {}
        ~Guardar()
        {
            m_m.m_linha = m_linha;
            m_m.m_grupoAtual = m_grupo;
        }
        Guardar(const Guardar &) = delete;
        Guardar &operator=(const Guardar &) = delete;
        int linha() const { return m_linha; }

    private:
        Montador &m_m;
        int m_linha;
        int m_grupo;
    };

    // The elements name their columns with the same strings row after row:
    // each string's column is looked up once, found again by where its
    // characters are (the string is kept, so they stay there; the text is
    // compared all the same).
    int indiceColuna(const QString &coluna) const
    {
        const auto it = m_colunasLidas.constFind(coluna.constData());
        if (it != m_colunasLidas.constEnd() && it->first == coluna)
            return it->second;
        const int i = m_dados.indiceColuna(coluna);
        m_colunasLidas.insert(coluna.constData(), {coluna, i});
        return i;
    }

    // Lays the rows out without keeping the pages, the total printed being
    // the count of the pass before, until the count holds (twice when the
    // total does not change where the pages break).
    int contarPaginas() const
    {
        struct Descarte : ReceptorPaginas
        {
            void receber(PaginaImpressa &&, const ModeloPaginas &) override {}
        } descarte;
        int total = 0;
        for (int passo = 0; passo < 4; ++passo) {
            const int n = Montador(m_layout, m_dados, m_data, descarte, total).montar();
            if (n == total)
                break;
            total = n;
        }
        return total;
    }

    static const Faixa *comAltura(const Faixa *f) { return f && f->altura > 0 ? f : nullptr; }

    QVariant chaveDe(size_t g) const
    {
        const Grupo &grupo = m_layout.grupos[g];
        return grupo.chave ? grupo.chave(*this) : QVariant();
    }

    // The key of every group level of row r, read once, the rows in order
    // (the rows before were asked for already).
    // The reference holds until a key of a later row is read.
    const QVariant &chave(size_t g, int r)
    {
        while (m_chaves[g].size() <= size_t(r)) {
            Guardar guardar(*this);
            m_linha = int(m_chaves[g].size());
            m_chaves[g].push_back(chaveDe(g));
        }
        return m_chaves[g][size_t(r)];
    }

    // The outermost group level whose key differs from the row before
    // (every level at the first row); the number of levels when none.
    size_t quebra(int r)
    {
        for (size_t g = 0; g < m_chaves.size(); ++g) {
            if (r == 0)
                return g;
            const QVariant &atual = chave(g, r); // row r's, and so every row's before it, read
            if (atual != m_chaves[g][size_t(r - 1)])
                return g;
        }
        return m_chaves.size();
    }

    // Whether row r is the last of the group at level g.
    bool ultimaDoGrupo(size_t g, int r) { return !m_dados.temLinha(r + 1) || quebra(r + 1) <= g; }

    bool visivel(const Faixa &f) const { return f.altura > 0 && (!f.visivel || f.visivel(*this)); }

    void contarLinhasGrupos(size_t desde, int r)
    {
        // Rows of each opening group: up to the first row where it or an outer group changes.
        for (size_t g = desde; g < m_chaves.size(); ++g) {
            int fim = r + 1;
            while (m_dados.temLinha(fim) && quebra(fim) > g)
                ++fim;
            m_linhasGrupo[g] = fim - r;
        }
    }

    // Height of a band as it would print for the row (0 when it does not
    // print); only a band that grows with its texts is laid out for it.
    double alturaDe(const Faixa &f, int linha, int grupo = -1)
    {
        Guardar g(*this);
        m_grupoAtual = grupo;
        m_linha = linha;
        if (!f.crescer)
            return visivel(f) ? f.altura : 0;
        FaixaImpressa fi;
        return preparar(f, linha, QString(), fi) ? fi.altura : 0;
    }

    // The headers of the groups that open at row r move to the next page
    // together with the row; the last row of a group takes its footers
    // along. When all of it does not fit in what is left of the page but
    // fits on an empty one, the page ends here.
    void manterJuntos(size_t abre, int r, const Faixa *detalhe)
    {
        if (!m_conteudo)
            return;
        for (size_t g = abre; g < m_chaves.size(); ++g) {
            if (m_layout.grupos[g].manterJunto && manterGrupoJunto(g, abre, r, detalhe))
                return;
        }
        double altura = 0;
        for (size_t g = abre; g < m_chaves.size(); ++g)
            altura += alturaDe(m_layout.grupos[g].cabecalho, r, int(g));
        if (detalhe)
            altura += alturaDe(*detalhe, r);
        for (size_t g = m_chaves.size(); g-- > 0;) {
            if (!ultimaDoGrupo(g, r))
                break;
            altura += alturaDe(m_layout.grupos[g].rodape, r, int(g));
        }
        if (m_y + altura > m_limite + Folga && altura <= m_limite - m_inicioCorpo + Folga)
            novaPagina();
    }

    // The group at level g opens at row r (with the groups from `abre` on):
    // the page ends here when the whole group does not fit in what is left
    // of it but fits on an empty one. False when it is longer than a page
    // (the usual rule then holds).
    bool manterGrupoJunto(size_t g, size_t abre, int r, const Faixa *detalhe)
    {
        const size_t niveis = m_chaves.size();
        const double vazia = m_limite - m_inicioCorpo + Folga;
        double altura = 0;
        for (int k = r; altura <= vazia; ++k) {
            // The headers that open at row k (those inside g only after its first row).
            const size_t desde = k == r ? abre : qMax(g + 1, quebra(k));
            for (size_t n = desde; n < niveis; ++n)
                altura += alturaDe(m_layout.grupos[n].cabecalho, k, int(n));
            if (detalhe)
                altura += alturaDe(*detalhe, k);
            // The footers that close after it, inner first; g's own ends the group.
            bool fim = false;
            for (size_t n = niveis; n-- > g;) {
                if (!ultimaDoGrupo(n, k))
                    break;
                altura += alturaDe(m_layout.grupos[n].rodape, k, int(n));
                fim = n == g;
            }
            if (fim)
                break;
        }
        if (altura > vazia)
            return false;
        if (m_y + altura > m_limite + Folga)
            novaPagina();
        return true;
    }

    void abrirGrupos(size_t desde, int r)
    {
        for (size_t g = desde; g < m_chaves.size(); ++g) {
            for (size_t i = 0; i < m_totais.size(); ++i) {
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
        if (!m_abertos[g])
            return;
        m_grupoAtual = int(g);
        imprimir(m_layout.grupos[g].rodape, ultima, m_layout.grupos[g].nome);
        m_grupoAtual = -1;
        m_abertos[g] = false;
    }

    // The page before is closed first, unless `fecharAnterior` is false (the
    // first page of a run of pages laid out by themselves).
    void novaPagina(bool fecharAnterior = true)
    {
        Guardar guardar(*this);
        if (m_paginas > 0 && fecharAnterior)
            fecharPagina();
        m_pagina = PaginaImpressa();
        m_pagina.numero = ++m_paginas;
        m_y = m_layout.margens.top();
        m_conteudo = false;
        if (const Faixa *f = m_layout.faixa(TipoFaixa::CabecalhoPagina))
            colocar(*f, -1);
        if (m_paginas == 1) {
            if (const Faixa *f = m_layout.faixa(TipoFaixa::Titulo))
                colocar(*f, -1);
        }
        if (const Faixa *f = m_layout.faixa(TipoFaixa::CabecalhoColunas))
            colocar(*f, -1);
        m_inicioCorpo = m_y;
        // The groups the rows go on in, outer first, with the row that goes on.
        for (size_t g = 0; g < m_abertos.size(); ++g) {
            if (m_abertos[g] && m_layout.grupos[g].repetirCabecalho) {
                m_grupoAtual = int(g);
                colocar(m_layout.grupos[g].cabecalho, guardar.linha(), m_layout.grupos[g].nome);
            }
        }
    }

    // The footer, and the page goes to the receiver.
    void fecharPagina()
    {
        if (m_rodape) {
            Guardar guardar(*this);
            m_y = m_limite;
            colocar(*m_rodape, -1);
        }
        m_receptor.receber(std::move(m_pagina), m_modelo);
        m_pagina = PaginaImpressa();
        esquecerNomes();
        AndamentoRelatorio::paginas(m_paginas);
    }

    // A band of the body: to the next page when it does not fit.
    void imprimir(const Faixa &f, int linha, const QString &nome = QString())
    {
        FaixaImpressa fi;
        if (!preparar(f, linha, nome, fi))
            return;
        if (m_conteudo && m_y + fi.altura > m_limite + Folga) {
            novaPagina();
            // Its texts again: the page number, for one, has changed.
            if (!preparar(f, linha, nome, fi))
                return;
        }
        assentar(std::move(fi));
        m_conteudo = true;
        if (m_medir && f.tipo == TipoFaixa::Detalhe) {
            if (m_primeiras.size() < size_t(m_paginas))
                m_primeiras.resize(size_t(m_paginas), -1);
            if (m_primeiras[size_t(m_paginas) - 1] < 0)
                m_primeiras[size_t(m_paginas) - 1] = linha;
        }
    }

    // Writes the band at the current position.
    void colocar(const Faixa &f, int linha, const QString &nome = QString())
    {
        FaixaImpressa fi;
        if (preparar(f, linha, nome, fi))
            assentar(std::move(fi));
    }

    void assentar(FaixaImpressa &&fi)
    {
        fi.topo = m_y;
        for (ItemImpresso &item : fi.itens)
            item.area.translate(0, m_y);
        m_y += fi.altura;
        m_pagina.faixas.push_back(std::move(fi));
    }

    // The band's elements with their final texts, fitted to their widths,
    // placed from the band's top (y 0); false when the band does not print.
    bool preparar(const Faixa &f, int linha, const QString &nome, FaixaImpressa &fi)
    {
        m_linha = linha;
        if (!visivel(f))
            return false;
        if (m_medir && (f.tipo == TipoFaixa::Detalhe || !f.crescer)) {
            // Its styles come in where they would; its texts are left out (a
            // band that does not grow is as tall whatever it prints).
            if (f.tipo == TipoFaixa::Detalhe) {
                estilosDe(f, false, false);
            } else {
                const EstiloLinha estilo = f.estiloLinha ? f.estiloLinha(*this) : EstiloLinha();
                estilosDe(f, estilo.negrito, estilo.italico);
                if (estilo.fundo.isValid())
                    estiloFundo(estilo.fundo);
            }
            fi.tipo = f.tipo;
            fi.altura = f.altura;
            fi.linha = linha;
            fi.itens.clear();
            return true;
        }
        const EstiloLinha estilo = f.estiloLinha ? f.estiloLinha(*this) : EstiloLinha();
        const std::vector<int> &estilos = estilosDe(f, estilo.negrito, estilo.italico);
        const std::vector<QString> &nomes = nomesDe(f);
        fi.tipo = f.tipo;
        fi.nome = nome.isEmpty() ? nomes.back() : nomeDaPagina(nome);
        fi.altura = f.altura;
        fi.linha = linha;
        fi.itens.clear();
        fi.itens.reserve(f.elementos.size() + 1);
        const double x0 = m_layout.margens.left();
        if (estilo.fundo.isValid()) {
            ItemImpresso fundo;
            fundo.tipo = Elemento::Caixa;
            fundo.area = QRectF(x0, 0, m_layout.larguraUtil(), f.altura);
            fundo.estilo = estiloFundo(estilo.fundo);
            fi.itens.push_back(std::move(fundo));
        }
        double fundoBanda = f.altura;
        for (size_t k = 0; k < f.elementos.size(); ++k) {
            const Elemento &e = f.elementos[k];
            if (e.visivel && !e.visivel(*this))
                continue;
            ItemImpresso item;
            item.tipo = e.tipo;
            item.nome = nomes[k];
            item.area = e.area.translated(x0, 0);
            item.estilo = estilos[k];
            if (e.tipo == Elemento::Texto && e.texto) {
                item.texto = e.texto(*this);
                if (!item.texto.isEmpty() && e.ajuste != AjusteTexto::Nenhum && item.area.width() > 0)
                    ajustar(e.ajuste, f.crescer, item);
            }
            fundoBanda = qMax(fundoBanda, item.area.bottom());
            fi.itens.push_back(std::move(item));
        }
        if (f.crescer && fundoBanda > fi.altura) {
            fi.altura = fundoBanda;
            if (estilo.fundo.isValid())
                fi.itens.front().area.setHeight(fundoBanda);
        }
        return true;
    }

    void ajustar(AjusteTexto ajuste, bool crescer, ItemImpresso &item)
    {
        const MedidorTexto &medidor = *m_medidores[size_t(item.estilo)];
        const double largura = item.area.width();
        if (ajuste == AjusteTexto::Reticencias) {
            // Most texts fit: they stay as they are, uncopied.
            if (!medidor.cabe(item.texto, largura))
                item.texto = medidor.ajustar(item.texto, largura);
            return;
        }
        QStringList linhas = medidor.quebrar(item.texto, largura);
        const double altura = linhas.size() * medidor.alturaLinha();
        if (crescer) {
            item.area.setHeight(qMax(item.area.height(), altura));
        } else {
            const int cabem = qMax(1, int(item.area.height() / medidor.alturaLinha() + 1e-6));
            if (linhas.size() > cabem) {
                // The last line that fits says there is more.
                linhas[cabem - 1] = medidor.ajustar(linhas[cabem - 1] + QLatin1Char(' ') + linhas[cabem], largura);
                linhas.erase(linhas.begin() + cabem, linhas.end());
            }
        }
        item.texto = linhas.join(QLatin1Char('\n'));
    }

    int estiloIndice(const EstiloImpresso &s)
    {
        for (size_t i = 0; i < m_modelo.estilos.size(); ++i) {
            if (m_modelo.estilos[i] == s)
                return int(i);
        }
        if (m_semeado)
            throw std::logic_error("a style the first pass did not meet");
        m_modelo.estilos.push_back(s);
        m_medidores.push_back(&MedidorTexto::de(s.fonte));
        return int(m_modelo.estilos.size()) - 1;
    }

    int estiloFundo(const QColor &cor)
    {
        EstiloImpresso s;
        s.fonte = m_layout.fonte;
        s.cor = cor;
        s.fundo = cor;
        s.espessura = 0;
        return estiloIndice(s);
    }

    // The names of a band's elements, then the band's own, copied for this
    // page: the pages are laid out on several threads at once and let go on
    // another (the receiver's), and copies of one shared text made and
    // dropped on each of them change its count from every core in turn,
    // each waiting for the others. A page's copies are touched by one
    // thread at a time: this one until the page is handed on, then the
    // receiver's.
    const std::vector<QString> &nomesDe(const Faixa &f)
    {
        auto it = m_nomes.find(&f);
        if (it == m_nomes.end()) {
            std::vector<QString> nomes;
            nomes.reserve(f.elementos.size() + 1);
            for (const Elemento &e : f.elementos)
                nomes.push_back(copiaDaPagina(e.nome));
            nomes.push_back(copiaDaPagina(f.nome));
            it = m_nomes.emplace(&f, std::move(nomes)).first;
        }
        return it->second;
    }

    // A name of the layout (a group's) as this page's copy.
    const QString &nomeDaPagina(const QString &nome)
    {
        auto it = m_nomesGrupos.find(nome.constData());
        if (it == m_nomesGrupos.end() || it->second != nome)
            it = m_nomesGrupos.insert_or_assign(nome.constData(), copiaDaPagina(nome)).first;
        return it->second;
    }

    static QString copiaDaPagina(const QString &t) { return t.isNull() ? QString() : QString(t.constData(), t.size()); }

    // A new page takes copies of its own.
    void esquecerNomes()
    {
        m_nomes.clear();
        m_nomesGrupos.clear();
    }

    // The style of each element of a band (bold or italic for the row when
    // asked), found once per band and look.
    const std::vector<int> &estilosDe(const Faixa &f, bool negrito, bool italico)
    {
        const auto chave = std::pair{&f, int(negrito) | (int(italico) << 1)};
        auto it = m_estilosFaixa.find(chave);
        if (it != m_estilosFaixa.end())
            return it->second;
        std::vector<int> indices;
        for (const Elemento &e : f.elementos) {
            EstiloImpresso s;
            s.fonte = e.fonte;
            if (s.fonte.familia.isEmpty())
                s.fonte.familia = m_layout.fonte.familia;
            if (s.fonte.pontos <= 0)
                s.fonte.pontos = m_layout.fonte.pontos;
            s.fonte.negrito = s.fonte.negrito || negrito;
            s.fonte.italico = s.fonte.italico || italico;
            s.alinhamento = e.alinhamento;
            s.cor = e.cor;
            s.fundo = e.fundo;
            s.espessura = e.espessura;
            indices.push_back(estiloIndice(s));
        }
        return m_estilosFaixa.emplace(chave, std::move(indices)).first->second;
    }

    const LayoutRelatorio &m_layout;
    const FonteDados &m_dados;
    QDateTime m_data;
    ReceptorPaginas &m_receptor;
    mutable int m_total;
    ModeloPaginas m_modelo; // without pages
    PaginaImpressa m_pagina; // the page being laid out
    int m_paginas = 0;       // pages begun
    std::vector<const MedidorTexto *> m_medidores; // one per style
    const Faixa *m_rodape = nullptr;
    double m_limite = 0;
    double m_y = 0;
    double m_inicioCorpo = 0; // where the body of the last page began
    bool m_conteudo = false;  // the page holds a body band already
    int m_linha = -1;
    int m_grupoAtual = -1;
    std::vector<std::vector<QVariant>> m_chaves; // per level, per row read so far
    std::vector<bool> m_abertos;
    std::vector<int> m_linhasGrupo;
    std::vector<double> m_totais;
    std::vector<int> m_grupoDoTotal;
    QHash<QString, int> m_indiceTotal;
    mutable QHash<const QChar *, std::pair<QString, int>> m_colunasLidas;
    std::map<std::pair<const Faixa *, int>, std::vector<int>> m_estilosFaixa;
    std::map<const Faixa *, std::vector<QString>> m_nomes;    // this page's copies
    std::map<const QChar *, QString> m_nomesGrupos;          // this page's copies
    bool m_medir = false;          // the first pass: heights, no body texts
    bool m_semeado = false;        // styles from a first pass
    std::vector<int> m_primeiras;  // per page, its first row (first pass)
};

// A long report of a source whose texts can be read from several threads,
// with no groups and no totals and all its rows in a body band of one
// height, is laid out a few pages apart.
constexpr int LinhasParaDividir = 4096;
constexpr int PaginasPorTrecho = 16;

bool Divisivel(const LayoutRelatorio &layout, const FonteDados &dados)
{
    const Faixa *d = layout.faixa(TipoFaixa::Detalhe);
    return d && d->altura > 0 && !d->crescer && !d->visivel && !d->estiloLinha && layout.grupos.empty()
           && layout.totais.empty() && dados.leituraParalela() && dados.quantidade() >= LinhasParaDividir;
}

// The pages of a divisible layout: a first pass finds where each page
// begins; then the runs of PaginasPorTrecho pages are laid out by this
// thread and one other per further core (up to seven), each run as it
// comes free, a few runs ahead of the pages handed on, and the pages go to
// the receiver in order from this thread. The pages are those a single pass lays out. The wait
// is told how far it got while this thread waits for a run, so Cancel
// answers; a failure on another thread is thrown here when its run's turn
// comes. -1, with nothing handed on, when the layout is not divided after all.
int MontarEmTrechos(const LayoutRelatorio &layout, const FonteDados &dados, const QDateTime &data,
                    ReceptorPaginas &receptor)
{
    struct Descarte : ReceptorPaginas
    {
        void receber(PaginaImpressa &&, const ModeloPaginas &) override {}
    } descarte;
    Montador plano(layout, dados, data, descarte);
    const int total = plano.medir();
    const std::vector<int> &primeiras = plano.primeirasLinhas();
    const auto primeira = [&](int p) { return p < int(primeiras.size()) ? primeiras[size_t(p)] : -1; };

    struct Trecho
    {
        int paginasAntes, de, ate;
        bool ultimo;
    };
    std::vector<Trecho> trechos;
    for (int p = 0; p < total;) {
        if (primeira(p) < 0)
            return -1;   // a page in the middle with no rows: not this kind of layout
        int fim = qMin(total, p + PaginasPorTrecho);
        while (fim < total && primeira(fim) < 0)
            ++fim;   // the summary's page goes with the pages before it
        trechos.push_back({p, primeira(p), fim < total ? primeira(fim) : dados.quantidade(), fim == total});
        p = fim;
    }
    // One thread per core: the user waits for these pages, and on a busy
    // machine each thread is a share of it.
    const int outras = qBound(0, int(std::thread::hardware_concurrency()) - 1, 7);
    if (outras == 0 || trechos.size() < 2)
        return -1;

    struct Estado
    {
        std::mutex mutex;
        std::condition_variable mudou;
        size_t proximo = 0;    // the next run nobody took
        size_t entregues = 0;  // runs handed on
        bool parar = false;
        std::vector<std::vector<PaginaImpressa>> paginas;
        std::vector<char> prontos;
        std::vector<std::exception_ptr> falhas;
    } estado;
    const size_t adiante = size_t(2 * (outras + 1));   // runs laid out and not handed on, at most
    estado.paginas.resize(trechos.size());
    estado.prontos.assign(trechos.size(), 0);
    estado.falhas.resize(trechos.size());

    // A run's pages, each, as it is complete, made ready here as far as the
    // receiver can (written into its bytes: the next page then reuses the
    // memory its bands took).
    struct Coleta : ReceptorPaginas
    {
        explicit Coleta(ReceptorPaginas &r) : receptor(r) {}
        ReceptorPaginas &receptor;
        std::vector<PaginaImpressa> paginas;
        void receber(PaginaImpressa &&pagina, const ModeloPaginas &) override
        {
            receptor.prepararPagina(pagina);
            paginas.push_back(std::move(pagina));
        }
    };
    const auto montarTrecho = [&](size_t i, const FonteDados &fonte, const std::vector<const MedidorTexto *> &medidores) {
        Coleta coleta(receptor);
        // The first pass counted the pages (a text of a growing band that
        // prints their number had them counted already).
        Montador m(layout, fonte, data, coleta, plano.totalContado() >= 0 ? plano.totalContado() : total);
        m.semear(plano, medidores);
        const Trecho &t = trechos[i];
        m.montarTrecho(t.paginasAntes, t.de, t.ate, t.ultimo);
        return std::move(coleta.paginas);
    };
    const auto tomar = [&](std::unique_lock<std::mutex> &) -> qsizetype {
        if (estado.parar || estado.proximo >= trechos.size() || estado.proximo >= estado.entregues + adiante)
            return -1;
        return qsizetype(estado.proximo++);
    };

    // This thread's measurers and source are the layout's own; each other
    // thread makes its own measurers and takes the source's own copy, if any.
    std::vector<const MedidorTexto *> meus;
    for (const EstiloImpresso &e : plano.modelo().estilos)
        meus.push_back(&MedidorTexto::de(e.fonte));
    std::vector<std::thread> threads;
    struct Parada
    {
        Estado &e;
        std::vector<std::thread> &threads;
        ~Parada()
        {
            {
                const std::lock_guard trava(e.mutex);
                e.parar = true;
            }
            e.mudou.notify_all();
            for (std::thread &t : threads)
                t.join();
        }
    } parada{estado, threads};
    for (int k = 0; k < outras; ++k) {
        threads.emplace_back([&] {
            const std::unique_ptr<const FonteDados> copia = dados.paraThread();
            const FonteDados &fonte = copia ? *copia : dados;
            std::vector<std::unique_ptr<MedidorTexto>> proprios;
            std::vector<const MedidorTexto *> medidores;
            for (const EstiloImpresso &e : plano.modelo().estilos) {
                proprios.push_back(std::make_unique<MedidorTexto>(e.fonte));
                medidores.push_back(proprios.back().get());
            }
            for (;;) {
                std::unique_lock trava(estado.mutex);
                qsizetype i = -1;
                estado.mudou.wait(trava, [&] {
                    i = tomar(trava);
                    return i >= 0 || estado.parar || estado.proximo >= trechos.size();
                });
                if (i < 0)
                    return;
                trava.unlock();
                std::vector<PaginaImpressa> paginas;
                std::exception_ptr falha;
                try {
                    paginas = montarTrecho(size_t(i), fonte, medidores);
                } catch (...) {
                    falha = std::current_exception();
                }
                trava.lock();
                estado.paginas[size_t(i)] = std::move(paginas);
                estado.falhas[size_t(i)] = falha;
                estado.prontos[size_t(i)] = 1;
                estado.mudou.notify_all();
            }
        });
    }

    int entregues = 0;
    for (size_t i = 0; i < trechos.size(); ++i) {
        std::vector<PaginaImpressa> paginas;
        std::unique_lock trava(estado.mutex);
        if (estado.proximo == i) {
            // Nobody took it yet: laid out here.
            ++estado.proximo;
            trava.unlock();
            paginas = montarTrecho(i, dados, meus);
        } else {
            while (!estado.prontos[i]) {
                if (estado.mudou.wait_for(trava, std::chrono::milliseconds(40), [&] { return estado.prontos[i] != 0; }))
                    break;
                trava.unlock();
                AndamentoRelatorio::paginas(entregues);
                trava.lock();
            }
            if (estado.falhas[i])
                std::rethrow_exception(estado.falhas[i]);
            paginas = std::move(estado.paginas[i]);
            trava.unlock();
        }
        for (PaginaImpressa &p : paginas) {
            receptor.receber(std::move(p), plano.modelo());
            AndamentoRelatorio::paginas(++entregues);
        }
        trava.lock();
        estado.entregues = i + 1;
        trava.unlock();
        estado.mudou.notify_all();
    }
    return total;
}

} // namespace

int MontarPaginas(const LayoutRelatorio &layout, const FonteDados &dados, ReceptorPaginas &receptor,
                  const QDateTime &dataImpressao)
{
    if (Divisivel(layout, dados)) {
        if (const int n = MontarEmTrechos(layout, dados, dataImpressao, receptor); n >= 0)
            return n;
    }
    return Montador(layout, dados, dataImpressao, receptor).montar();
}

ModeloPaginas MontarPaginas(const LayoutRelatorio &layout, const FonteDados &dados, const QDateTime &dataImpressao)
{
    struct Todas : ReceptorPaginas
    {
        std::vector<PaginaImpressa> paginas;
        void receber(PaginaImpressa &&pagina, const ModeloPaginas &) override { paginas.push_back(std::move(pagina)); }
    } todas;
    if (Divisivel(layout, dados)) {
        struct ComModelo : ReceptorPaginas
        {
            ModeloPaginas modelo;
            void receber(PaginaImpressa &&pagina, const ModeloPaginas &m) override
            {
                if (modelo.paginas.empty()) {
                    modelo.titulo = m.titulo;
                    modelo.orientacao = m.orientacao;
                    modelo.tamanho = m.tamanho;
                }
                if (modelo.estilos.size() != m.estilos.size())
                    modelo.estilos = m.estilos;
                modelo.paginas.push_back(std::move(pagina));
            }
        } comModelo;
        if (MontarEmTrechos(layout, dados, dataImpressao, comModelo) >= 0)
            return std::move(comModelo.modelo);
    }
    Montador m(layout, dados, dataImpressao, todas);
    m.montar();
    ModeloPaginas modelo = std::move(m.modelo());
    modelo.paginas = std::move(todas.paginas);
    return modelo;
}

} // namespace bovanta
