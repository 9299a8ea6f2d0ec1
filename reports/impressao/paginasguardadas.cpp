#include "reports/impressao/paginasguardadas.h"
#include "core/base/gravacaoarquivo.h"
#include "core/base/textos.h"

#include <QDir>
#include <QMutexLocker>

#include <cstring>

namespace bovanta {

PaginasGuardadas::PaginasGuardadas(int cache)
    : m_arquivo(QDir::temp().filePath(QStringLiteral("bovanta-paginas-XXXXXX.tmp")))
    , m_capacidade(qMax(1, cache))
{
}

PaginasGuardadas::~PaginasGuardadas() = default;

quint16 PaginasGuardadas::indiceNome(const QString &nome)
{
    const QMutexLocker trava(&m_mutexNomes);
    // The bands and elements name themselves with the same strings band
    // after band: found again by where their characters are (the text is
    // compared all the same).
    const auto lido = m_nomesLidos.constFind(nome.constData());
    if (lido != m_nomesLidos.constEnd() && m_nomes.at(*lido) == nome)
        return *lido;
    quint16 i = 0;
    const auto it = m_indicesNomes.constFind(nome);
    if (it != m_indicesNomes.constEnd()) {
        i = *it;
    } else {
        if (m_nomes.size() >= 0xffff)
            throw FalhaPaginasGuardadas{QStringLiteral("too many element names")};
        i = quint16(m_nomes.size());
        m_nomes << nome;
        m_indicesNomes.insert(nome, i);
    }
    // Each page has copies of its own (MontarPaginas): the places seen on
    // the pages before are of no more use.
    if (m_nomesLidos.size() >= 4096)
        m_nomesLidos.clear();
    m_nomesLidos.insert(nome.constData(), i);
    return i;
}

namespace {

// The pages' bytes as this process writes and reads them back (the file is
// its own and goes with it): numbers as they are in memory, texts as below.
class Escrita
{
public:
    explicit Escrita(QByteArray &dados) : m_dados(dados) {}
    ~Escrita() { m_dados.resize(m_usados); }
    Escrita(const Escrita &) = delete;
    Escrita &operator=(const Escrita &) = delete;
    template<typename T>
    void operator()(T valor)
    {
        std::memcpy(lugar(sizeof valor), &valor, sizeof valor);
    }
    // A text as a first byte and its characters: a Latin-1 text (most of
    // them) shorter than 128 as its length and its bytes; any other Latin-1
    // text as 0x81, its length and its bytes; any other as 0x82, its length
    // and its UTF-16 units; a null text as 0x80.
    void texto(const QString &t)
    {
        if (t.isNull()) {
            (*this)(quint8(0x80));
            return;
        }
        const qsizetype n = t.size();
        const auto *u = reinterpret_cast<const char16_t *>(t.constData());
        // Written as Latin-1 in one pass, taken back at the first character
        // that is not.
        const qsizetype inicio = m_usados;
        const size_t cabeca = n < 0x80 ? 1 : 1 + sizeof(qint32);
        char *d = lugar(cabeca + size_t(n));
        if (n < 0x80) {
            d[0] = char(n);
        } else {
            d[0] = char(0x81);
            const qint32 n32 = qint32(n);
            std::memcpy(d + 1, &n32, sizeof n32);
        }
        d += cabeca;
        for (qsizetype i = 0; i < n; ++i) {
            if (u[i] >= 0x100) {
                m_usados = inicio;
                (*this)(quint8(0x82));
                (*this)(qint32(n));
                std::memcpy(lugar(size_t(n) * sizeof(char16_t)), u, size_t(n) * sizeof(char16_t));
                return;
            }
            d[i] = char(u[i]);
        }
    }

private:
    char *lugar(size_t n)
    {
        if (m_usados + qsizetype(n) > m_dados.size())
            crescer(n);
        char *d = m_dados.data() + m_usados;
        m_usados += qsizetype(n);
        return d;
    }
    void crescer(size_t n) { m_dados.resize(qMax(m_dados.size() * 2, m_usados + qsizetype(n) + 4096)); }
    QByteArray &m_dados;
    qsizetype m_usados = 0;
};

class Leitura
{
public:
    explicit Leitura(const QByteArray &dados) : m_p(dados.constData()), m_fim(dados.constData() + dados.size()) {}
    template<typename T>
    T ler()
    {
        T valor{};
        pegar(&valor, sizeof valor);
        return valor;
    }
    QString texto()
    {
        const auto primeiro = ler<quint8>();
        if (primeiro == 0x80)
            return {};
        if (primeiro < 0x80 || primeiro == 0x81) {
            const qsizetype n = primeiro < 0x80 ? primeiro : ler<qint32>();
            if (n < 0)
                throw FalhaPaginasGuardadas{QStringLiteral("a page of the report could not be read back")};
            const char *d = m_p;
            pegar(nullptr, size_t(n));
            return QString::fromLatin1(d, n);
        }
        const auto n = ler<qint32>();
        if (primeiro != 0x82 || n < 0)
            throw FalhaPaginasGuardadas{QStringLiteral("a page of the report could not be read back")};
        QString t(n, Qt::Uninitialized);
        pegar(t.data(), size_t(n) * sizeof(QChar));
        return t;
    }

private:
    void pegar(void *destino, size_t n)
    {
        if (size_t(m_fim - m_p) < n)
            throw FalhaPaginasGuardadas{QStringLiteral("a page of the report could not be read back")};
        if (destino)
            std::memcpy(destino, m_p, n);
        m_p += n;
    }
    const char *m_p;
    const char *m_fim;
};

// What an element of a band is besides its text, its place from the band's
// top: most bands of a page are laid out alike, and such a band is written
// as its texts alone.
struct FormaItem
{
    quint8 tipo;
    quint16 nome;
    double x, y, largura, altura;
    qint32 estilo;
    bool operator==(const FormaItem &) const = default;
};

} // namespace

void PaginasGuardadas::codificar(const PaginaImpressa &p, QByteArray &dados)
{
    Escrita s(dados);
    s(qint32(p.numero));
    s(quint32(p.faixas.size()));
    std::vector<FormaItem> anterior, forma;   // the band before, this one
    const FaixaImpressa *faixaAnterior = nullptr;
    quint16 nomeFaixa = 0;   // of the band before, then of this one
    for (const FaixaImpressa &f : p.faixas) {
        forma.clear();
        for (size_t k = 0; k < f.itens.size(); ++k) {
            const ItemImpresso &i = f.itens[k];
            // An element names itself with the very string of its place in
            // the band before (still on this page): the same name.
            quint16 nome = 0;
            if (faixaAnterior && k < anterior.size() && faixaAnterior->itens[k].nome.constData() == i.nome.constData()
                && faixaAnterior->itens[k].nome.size() == i.nome.size())
                nome = anterior[k].nome;
            else
                nome = indiceNome(i.nome);
            forma.push_back({quint8(i.tipo), nome, i.area.x(), i.area.y() - f.topo, i.area.width(), i.area.height(),
                             qint32(i.estilo)});
        }
        const bool comoAnterior = faixaAnterior && forma == anterior;
        nomeFaixa = faixaAnterior && faixaAnterior->nome.constData() == f.nome.constData()
                            && faixaAnterior->nome.size() == f.nome.size()
                        ? nomeFaixa
                        : indiceNome(f.nome);
        s(quint8(f.tipo));
        s(nomeFaixa);
        s(f.topo);
        s(f.altura);
        s(qint32(f.linha));
        s(quint32(f.itens.size()));
        s(quint8(comoAnterior));
        for (size_t k = 0; k < f.itens.size(); ++k) {
            if (!comoAnterior) {
                const FormaItem &i = forma[k];
                s(i.tipo);
                s(i.nome);
                s(i.x);
                s(i.y);
                s(i.largura);
                s(i.altura);
                s(i.estilo);
            }
            s.texto(f.itens[k].texto);
        }
        anterior.swap(forma);
        faixaAnterior = &f;
    }
}

void PaginasGuardadas::prepararPagina(PaginaImpressa &pagina)
{
    codificar(pagina, pagina.preparada);
    pagina.faixas = {};
}

PaginaImpressa PaginasGuardadas::decodificar(const QByteArray &dados) const
{
    const QMutexLocker nomes(&m_mutexNomes);
    Leitura s(dados);
    PaginaImpressa p;
    p.numero = s.ler<qint32>();
    p.faixas.resize(s.ler<quint32>());
    std::vector<FormaItem> forma;   // of the band before
    bool temAnterior = false;
    for (FaixaImpressa &f : p.faixas) {
        f.tipo = TipoFaixa(s.ler<quint8>());
        f.nome = m_nomes.value(s.ler<quint16>());
        f.topo = s.ler<double>();
        f.altura = s.ler<double>();
        f.linha = s.ler<qint32>();
        const auto itens = s.ler<quint32>();
        const bool comoAnterior = s.ler<quint8>() != 0;
        if (comoAnterior && (!temAnterior || forma.size() != itens))
            throw FalhaPaginasGuardadas{QStringLiteral("a page of the report could not be read back")};
        if (!comoAnterior)
            forma.resize(itens);
        f.itens.resize(itens);
        for (size_t k = 0; k < f.itens.size(); ++k) {
            FormaItem &a = forma[k];
            if (!comoAnterior) {
                a.tipo = s.ler<quint8>();
                a.nome = s.ler<quint16>();
                a.x = s.ler<double>();
                a.y = s.ler<double>();
                a.largura = s.ler<double>();
                a.altura = s.ler<double>();
                a.estilo = s.ler<qint32>();
            }
            ItemImpresso &i = f.itens[k];
            i.tipo = Elemento::Tipo(a.tipo);
            i.nome = m_nomes.value(a.nome);
            i.area = QRectF(a.x, a.y + f.topo, a.largura, a.altura);
            i.estilo = a.estilo;
            i.texto = s.texto();
        }
        temAnterior = true;
    }
    return p;
}

void PaginasGuardadas::receber(PaginaImpressa &&pagina, const ModeloPaginas &modelo)
{
    if (m_posicoes.empty()) {
        m_modelo.titulo = modelo.titulo;
        m_modelo.orientacao = modelo.orientacao;
        m_modelo.tamanho = modelo.tamanho;
        if (!m_arquivo.isOpen() && !m_arquivo.abrir())
            throw FalhaPaginasGuardadas{TextoArquivoEMotivo(m_arquivo.fileTemplate(), m_arquivo.errorString())};
    }
    if (pagina.preparada.isEmpty())
        codificar(pagina, m_pagina);
    const QByteArray &dados = pagina.preparada.isEmpty() ? m_pagina : pagina.preparada;
    const QMutexLocker trava(&m_mutex);
    // The styles so far (this page's included).
    for (size_t i = m_modelo.estilos.size(); i < modelo.estilos.size(); ++i)
        m_modelo.estilos.push_back(modelo.estilos[i]);
    QString falha;
    if (!m_arquivo.seek(m_fim))
        falha = m_arquivo.errorString();
    else
        EscreverTudo(m_arquivo, dados.constData(), dados.size(), falha);
    if (!falha.isEmpty())
        throw FalhaPaginasGuardadas{TextoArquivoEMotivo(m_arquivo.fileName(), falha)};
    m_posicoes.emplace_back(m_fim, qint32(dados.size()));
    m_fim += dados.size();
}

int PaginasGuardadas::quantidade() const
{
    const QMutexLocker trava(&m_mutex);
    return int(m_posicoes.size());
}

int PaginasGuardadas::copiarAte(ModeloPaginas &modelo) const
{
    const QMutexLocker trava(&m_mutex);
    if (m_posicoes.empty())
        return 0;
    modelo.titulo = m_modelo.titulo;
    modelo.orientacao = m_modelo.orientacao;
    modelo.tamanho = m_modelo.tamanho;
    for (size_t i = modelo.estilos.size(); i < m_modelo.estilos.size(); ++i)
        modelo.estilos.push_back(m_modelo.estilos[i]);
    return int(m_posicoes.size());
}

std::shared_ptr<const PaginaImpressa> PaginasGuardadas::pagina(int indice) const
{
    const QMutexLocker trava(&m_mutex);
    if (indice < 0 || indice >= int(m_posicoes.size()))
        return nullptr;
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->first == indice) {
            m_cache.splice(m_cache.begin(), m_cache, it);
            return m_cache.front().second;
        }
    }
    auto &arquivo = const_cast<ArquivoPaginas &>(m_arquivo);
    const auto [posicao, tamanho] = m_posicoes[size_t(indice)];
    QByteArray dados;
    if (arquivo.seek(posicao))
        dados = arquivo.read(tamanho);
    if (dados.size() != tamanho) {
        m_erro = TextoArquivoEMotivo(arquivo.fileName(), arquivo.errorString());
        return nullptr;
    }
    std::shared_ptr<const PaginaImpressa> p;
    try {
        p = std::make_shared<const PaginaImpressa>(decodificar(dados));
    } catch (const FalhaPaginasGuardadas &f) {
        m_erro = f.motivo;
        return nullptr;
    }
    m_cache.emplace_front(indice, p);
    if (int(m_cache.size()) > m_capacidade)
        m_cache.pop_back();
    return p;
}

QString PaginasGuardadas::erro() const
{
    const QMutexLocker trava(&m_mutex);
    return m_erro;
}

void GuardarPaginas(const LayoutRelatorio &layout, const FonteDados &dados, PaginasGuardadas &paginas,
                    const QDateTime &dataImpressao)
{
    RecepcaoParalela paralela(paginas);
    MontarPaginas(layout, dados, paralela, dataImpressao);
    paralela.concluir();
}

} // namespace bovanta
