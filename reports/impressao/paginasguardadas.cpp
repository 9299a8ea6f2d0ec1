#include "reports/impressao/paginasguardadas.h"
#include "core/base/textos.h"

#include <QDataStream>
#include <QDir>
#include <QMutexLocker>

namespace bovanta {

namespace {

// Fast rather than small: the pages' texts and places repeat row after row.
constexpr int NivelCompressao = 1;

} // namespace

PaginasGuardadas::PaginasGuardadas(int cache)
    : m_arquivo(QDir::temp().filePath(QStringLiteral("bovanta-paginas-XXXXXX.tmp")))
    , m_capacidade(qMax(1, cache))
{
}

PaginasGuardadas::~PaginasGuardadas() = default;

quint16 PaginasGuardadas::indiceNome(const QString &nome)
{
    const auto it = m_indicesNomes.constFind(nome);
    if (it != m_indicesNomes.constEnd())
        return *it;
    if (m_nomes.size() >= 0xffff)
        throw FalhaPaginasGuardadas{QStringLiteral("too many element names")};
    const auto i = quint16(m_nomes.size());
    m_nomes << nome;
    m_indicesNomes.insert(nome, i);
    return i;
}

QByteArray PaginasGuardadas::codificar(const PaginaImpressa &p)
{
    QByteArray dados;
    QDataStream s(&dados, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << qint32(p.numero) << quint32(p.faixas.size());
    for (const FaixaImpressa &f : p.faixas) {
        s << quint8(f.tipo) << indiceNome(f.nome) << f.topo << f.altura << qint32(f.linha) << quint32(f.itens.size());
        for (const ItemImpresso &i : f.itens) {
            // Places from the band's top: the same row after row, which compresses.
            s << quint8(i.tipo) << indiceNome(i.nome) << i.area.x() << i.area.y() - f.topo << i.area.width()
              << i.area.height() << qint32(i.estilo) << i.texto;   // as it is held: no conversion, no copy
        }
    }
    return qCompress(dados, NivelCompressao);
}

PaginaImpressa PaginasGuardadas::decodificar(const QByteArray &comprimidos) const
{
    const QByteArray dados = qUncompress(comprimidos);
    QDataStream s(dados);
    s.setVersion(QDataStream::Qt_6_0);
    PaginaImpressa p;
    qint32 numero = 0;
    quint32 faixas = 0;
    s >> numero >> faixas;
    p.numero = numero;
    p.faixas.resize(faixas);
    for (FaixaImpressa &f : p.faixas) {
        quint8 tipo = 0;
        quint16 nome = 0;
        qint32 linha = 0;
        quint32 itens = 0;
        s >> tipo >> nome >> f.topo >> f.altura >> linha >> itens;
        f.tipo = TipoFaixa(tipo);
        f.nome = m_nomes.value(nome);
        f.linha = linha;
        f.itens.resize(itens);
        for (ItemImpresso &i : f.itens) {
            quint8 tipoItem = 0;
            quint16 nomeItem = 0;
            double x = 0, y = 0, w = 0, h = 0;
            qint32 estilo = 0;
            s >> tipoItem >> nomeItem >> x >> y >> w >> h >> estilo >> i.texto;
            i.tipo = Elemento::Tipo(tipoItem);
            i.nome = m_nomes.value(nomeItem);
            i.area = QRectF(x, y + f.topo, w, h);
            i.estilo = estilo;
        }
    }
    if (s.status() != QDataStream::Ok)
        throw FalhaPaginasGuardadas{QStringLiteral("a page of the report could not be read back")};
    return p;
}

void PaginasGuardadas::receber(PaginaImpressa &&pagina, const ModeloPaginas &modelo)
{
    if (m_posicoes.empty()) {
        m_modelo.titulo = modelo.titulo;
        m_modelo.orientacao = modelo.orientacao;
        m_modelo.tamanho = modelo.tamanho;
        if (!m_arquivo.isOpen() && !m_arquivo.open())
            throw FalhaPaginasGuardadas{TextoArquivoEMotivo(m_arquivo.fileTemplate(), m_arquivo.errorString())};
    }
    // The styles so far (this page's included).
    for (size_t i = m_modelo.estilos.size(); i < modelo.estilos.size(); ++i)
        m_modelo.estilos.push_back(modelo.estilos[i]);
    const QByteArray dados = codificar(pagina);
    const QMutexLocker trava(&m_mutex);
    if (!m_arquivo.seek(m_fim) || m_arquivo.write(dados) != dados.size())
        throw FalhaPaginasGuardadas{TextoArquivoEMotivo(m_arquivo.fileName(), m_arquivo.errorString())};
    m_posicoes.emplace_back(m_fim, qint32(dados.size()));
    m_fim += dados.size();
}

std::shared_ptr<const PaginaImpressa> PaginasGuardadas::pagina(int indice) const
{
    if (indice < 0 || indice >= quantidade())
        return nullptr;
    const QMutexLocker trava(&m_mutex);
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->first == indice) {
            m_cache.splice(m_cache.begin(), m_cache, it);
            return m_cache.front().second;
        }
    }
    auto &arquivo = const_cast<QTemporaryFile &>(m_arquivo);
    const auto [posicao, tamanho] = m_posicoes[size_t(indice)];
    QByteArray dados;
    if (arquivo.flush() && arquivo.seek(posicao))
        dados = arquivo.read(tamanho);
    if (dados.size() != tamanho) {
        m_erro = QDir::toNativeSeparators(arquivo.fileName()) + QStringLiteral(": ") + arquivo.errorString();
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
