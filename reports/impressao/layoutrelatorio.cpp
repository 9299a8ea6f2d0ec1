/*
 * Builds the report model: an in-memory TabelaDados; a streamed FonteEmLeitura whose rows come
 * from a producer callback, either on demand on the layout's thread or from a worker thread in
 * lots passed through FilaDeLotes; field-text factories whose closures are evaluated against a
 * ContextoImpressao; and the builders of a layout's bands and elements. The layout asks temLinha
 * before reading a row and may drop rows behind it with dispensarAntes, while row numbers stay
 * absolute through m_base. Lots the layout is done with go back to the producer's thread, so their
 * memory is let go there.
 */
#include "reports/impressao/layoutrelatorio.h"

#include "reports/impressao/filalotes.h"
#include "reports/impressao/fonterelatorio.h"
#include "reports/impressao/textosentrethreads.h"

#include "core/base/conversoes.h"

#include <QPageSize>

#include <exception>
#include <optional>
#include <thread>

namespace bovanta {

TabelaDados::TabelaDados(const QStringList &colunas)
    : m_colunas(colunas)
{
}

void TabelaDados::adicionar(const QVariantList &linha)
{
    m_linhas.push_back(linha);
}

// Case-insensitive; among duplicate names the first wins; -1 when none matches.
int TabelaDados::indiceEm(const QStringList &colunas, const QString &nome)
{
    for (int i = 0; i < colunas.size(); ++i) {
        if (colunas.at(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TabelaDados::indiceColuna(const QString &nome) const
{
    return indiceEm(m_colunas, nome);
}

QVariant TabelaDados::valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= quantidade() || coluna < 0)
        return {};
    const QVariantList &l = m_linhas[size_t(linha)];
    // A row shorter than the column index gives an empty value.
    return coluna < l.size() ? l.at(coluna) : QVariant();
}

// The producer's thread: rows made in lots, a few lots waiting for the layout.
struct FonteEmLeitura::Paralelo
{
    // With 16 lots waiting at most, the producer reads up to 4096 rows ahead of the layout.
    static constexpr size_t LinhasPorLote = 256;

    std::vector<QVariantList> lote; // being made; only the producer's thread touches it
    std::vector<QVariantList> dispensadas; // let go by the layout, to go back; only the layout's thread touches it
    FilaDeLotes<std::vector<QVariantList>> fila{16};
    std::thread trabalho;

    // Each producer call adds rows through adicionar into lote; a lot is handed on once it holds
    // 256 rows or the producer ends. A throw leaves mais false, so rows gathered before it are
    // delivered first and the failure reaches the taker after them.
    void produzir(FonteEmLeitura &fonte)
    {
        std::exception_ptr falha;
        for (;;) {
            bool mais = false;
            try {
                mais = fonte.m_produtor(fonte);
            } catch (...) {
                falha = std::current_exception();
            }
            if (mais && lote.size() < LinhasPorLote)
                continue;
            // entregar returning false means the taker stopped; the lot is dropped and the loop
            // ends.
            if (!lote.empty() && !fila.entregar(std::move(lote)))
                break;
            // Rows the layout is done with, let go here where they were made.
            lote = fila.retomar();
            if (!mais || fila.parada())
                break;
        }
        // Reached on every exit of the loop, so a taker waiting in tomar always wakes.
        fila.terminar(falha);
    }
};

FonteEmLeitura::FonteEmLeitura(const QStringList &colunas, Produtor produtor, bool emParalelo)
    : m_colunas(colunas)
    , m_produtor(std::move(produtor))
{
    if (emParalelo) {
        m_paralelo = std::make_unique<Paralelo>();
        // m_produtor and m_colunas are set in the initializer list, before the thread starts
        // calling the producer.
        m_paralelo->trabalho = std::thread([this] { m_paralelo->produzir(*this); });
    }
}

FonteEmLeitura::~FonteEmLeitura()
{
    if (!m_paralelo)
        return;
    // Stopping first wakes a producer blocked in entregar, so join can return.
    m_paralelo->fila.parar();
    m_paralelo->trabalho.join();
}

void FonteEmLeitura::adicionar(QVariantList linha)
{
    // In parallel mode this runs on the producer's thread, inside the callback, and fills the lot
    // being made.
    if (m_paralelo)
        m_paralelo->lote.push_back(std::move(linha));
    else
        m_linhas.push_back(std::move(linha));
}

int FonteEmLeitura::indiceColuna(const QString &nome) const
{
    return TabelaDados::indiceEm(m_colunas, nome);
}

QVariant FonteEmLeitura::valor(int linha, int coluna) const
{
    if (linha < m_base || linha >= quantidade() || coluna < 0)
        return {};
    // Rows are numbered from the report's start: after 300 rows are dropped, row 305 is
    // m_linhas[5].
    const QVariantList &l = m_linhas[size_t(linha - m_base)];
    return coluna < l.size() ? l.at(coluna) : QVariant();
}

QString FonteEmLeitura::texto(int linha, int coluna) const
{
    if (linha < m_base || linha >= quantidade() || coluna < 0)
        return {};
    const QVariantList &l = m_linhas[size_t(linha - m_base)];
    if (coluna >= l.size())
        return {};
    const QVariant &v = l.at(coluna);
    // A text the producer's thread made, shared by many of its rows (a
    // date, a code): this thread takes a copy of its own characters rather
    // than a share of it, whose count the producer changes row after row
    // from its own core (one kept for good is shared: it has no count).
    return m_paralelo ? TextoProprio(v) : v.toString();
}

bool FonteEmLeitura::temLinha(int linha) const
{
    // Pulls lots or calls the producer until the row is held or the rows end; an empty tomar marks
    // the end, and a failure it rethrows leaves this method.
    while (!m_fim && linha >= quantidade()) {
        if (m_paralelo) {
            std::optional<std::vector<QVariantList>> lote = m_paralelo->fila.tomar();
            m_fim = !lote;
            if (lote) {
                for (QVariantList &l : *lote)
                    m_linhas.push_back(std::move(l));
            }
        } else if (!m_produtor(const_cast<FonteEmLeitura &>(*this))) {
            m_fim = true;
        }
    }
    return linha >= 0 && linha < quantidade();
}

void FonteEmLeitura::interromper() const
{
    // Made on the layout's own thread (no thread of their own): the rows
    // come as it asks, and it asks for none once stopped.
    if (m_paralelo)
        m_paralelo->fila.parar();
}

// Drops rows below linha from the front and advances m_base so the later rows keep their numbers.
void FonteEmLeitura::dispensarAntes(int linha) const
{
    while (m_base < linha && !m_linhas.empty()) {
        if (m_paralelo) {
            // Made on the producer's thread: they go back to it, a lot at a time.
            std::vector<QVariantList> &dispensadas = m_paralelo->dispensadas;
            dispensadas.push_back(std::move(m_linhas.front()));
            if (dispensadas.size() >= Paralelo::LinhasPorLote) {
                m_paralelo->fila.devolver(std::move(dispensadas));
                // clear makes the moved-from vector certainly empty before it gathers the next
                // lot.
                dispensadas.clear();
                dispensadas.reserve(Paralelo::LinhasPorLote);
            }
        }
        m_linhas.pop_front();
        ++m_base;
    }
}

TextoCampo CampoFixo(const QString &texto)
{
    // Each factory captures its arguments by value; the text is computed when a page is printed,
    // from that page's context.
    return [texto](const ContextoImpressao &) { return texto; };
}

TextoCampo CampoColuna(const QString &coluna)
{
    return [coluna](const ContextoImpressao &c) { return c.texto(coluna); };
}

TextoCampo CampoColuna(const QString &coluna, std::function<QString(const QVariant &)> formato)
{
    return [coluna, formato = std::move(formato)](const ContextoImpressao &c) { return formato(c.valor(coluna)); };
}

TextoCampo CampoPagina(const QString &prefixo)
{
    return [prefixo](const ContextoImpressao &c) { return prefixo + QString::number(c.pagina()); };
}

TextoCampo CampoPaginaDeTotal(const QString &prefixo, const QString &separador)
{
    return [prefixo, separador](const ContextoImpressao &c) {
        // With prefix "Página " and separator " / ": "Página 3 / 12".
        return prefixo + QString::number(c.pagina()) + separador + QString::number(c.totalPaginas());
    };
}

TextoCampo CampoDataImpressao(const QString &prefixo)
{
    return [prefixo](const ContextoImpressao &c) { return prefixo + FormatarData(c.dataImpressao().date()); };
}

TextoCampo CampoTotal(const QString &nome, std::function<QString(double)> formato)
{
    return [nome, formato = std::move(formato)](const ContextoImpressao &c) { return formato(c.total(nome)); };
}

Faixa::Faixa(TipoFaixa tipo_, double altura_, const QString &nome_)
    : tipo(tipo_)
    , nome(nome_)
    , altura(altura_)
{
}

Elemento &Faixa::texto(const QString &nome_, double x, double y, double largura, double altura_, TextoCampo texto_,
                       Qt::Alignment alinhamento, double pontos, bool negrito)
{
    Elemento e;
    e.tipo = Elemento::Texto;
    e.nome = nome_;
    e.area = QRectF(x, y, largura, altura_);
    e.texto = std::move(texto_);
    // No vertical flag given: the text is centred vertically.
    if (!(alinhamento & Qt::AlignVertical_Mask))
        alinhamento |= Qt::AlignVCenter;
    e.alinhamento = alinhamento;
    e.fonte.pontos = pontos;
    e.fonte.negrito = negrito;
    elementos.push_back(std::move(e));
    return elementos.back();
}

Elemento &Faixa::linha(double x1, double y1, double x2, double y2, double espessura)
{
    Elemento e;
    e.tipo = Elemento::Linha;
    // The endpoints become the rectangle's corners, so the area may be unnormalized and keeps the
    // line's direction.
    e.area = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    e.espessura = espessura;
    elementos.push_back(std::move(e));
    return elementos.back();
}

Elemento &Faixa::caixa(double x, double y, double largura, double altura_, double espessura)
{
    Elemento e;
    e.tipo = Elemento::Caixa;
    e.area = QRectF(x, y, largura, altura_);
    e.espessura = espessura;
    elementos.push_back(std::move(e));
    return elementos.back();
}

LayoutRelatorio::LayoutRelatorio()
{
    fonte.familia = FamiliaFonteRelatorio();
    fonte.pontos = 8;
}

Faixa &LayoutRelatorio::adicionar(TipoFaixa tipo, double altura, const QString &nome)
{
    faixas.emplace_back(tipo, altura, nome);
    return faixas.back();
}

const Faixa *LayoutRelatorio::faixa(TipoFaixa tipo) const
{
    // The first band of that type; nullptr when the layout has none.
    for (const Faixa &f : faixas) {
        if (f.tipo == tipo)
            return &f;
    }
    return nullptr;
}

Faixa *LayoutRelatorio::faixa(TipoFaixa tipo)
{
    for (Faixa &f : faixas) {
        if (f.tipo == tipo)
            return &f;
    }
    return nullptr;
}

QSizeF LayoutRelatorio::tamanhoPagina() const
{
    const QSizeF a4 = QPageSize::size(QPageSize::A4, QPageSize::Millimeter);
    // Always A4: 210 × 297 mm, swapped to 297 × 210 in landscape.
    return orientacao == QPageLayout::Landscape ? a4.transposed() : a4;
}

double LayoutRelatorio::larguraUtil() const
{
    // Landscape with 10 mm left and right margins: 297 − 20 = 277 mm.
    return tamanhoPagina().width() - margens.left() - margens.right();
}

} // namespace bovanta
