#pragma once
// A printed report's layout: the page (A4 portrait or landscape, margins, the
// default font), and the bands that print on it, each a strip of fixed height
// holding texts, lines and boxes. Measures are millimetres; an element's x is
// taken from the left margin and its y from the top of its band.
//
// Bands print in this order: the page header at the top of every page, the
// title once (first page), the column header on every page, then for each
// row the headers of the groups that open, the detail, the footers of the
// groups that close; the summary after the last row; the page footer at the
// bottom of every page.
//
// A text element gets its text from the report's data while the pages are
// laid out (ContextoImpressao): a literal, a column of the current row, a
// running total, the page number or the print date.
#include <QColor>
#include <QDateTime>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace bovanta {

enum class TipoFaixa {
    CabecalhoPagina,
    Titulo,
    CabecalhoColunas,
    CabecalhoGrupo,
    Detalhe,
    RodapeGrupo,
    Resumo,
    RodapePagina,
};

// Empty family and size 0 take the layout's own.
struct Fonte
{
    QString familia;
    double pontos = 0;
    bool negrito = false;
    bool italico = false;
    bool operator==(const Fonte &) const = default;
};

// The rows a report prints: columns by name, values by row and column.
class FonteDados
{
public:
    virtual ~FonteDados() = default;
    // The rows there are; for a source read while its report is laid out,
    // the rows read so far.
    virtual int quantidade() const = 0;
    // Index of a column (names compared without regard to case); -1 when none.
    virtual int indiceColuna(const QString &nome) const = 0;
    virtual QVariant valor(int linha, int coluna) const = 0;
    // The value as text; a source that holds texts gives them without the
    // round trip through QVariant.
    virtual QString texto(int linha, int coluna) const { return valor(linha, coluna).toString(); }

    // Whether there is a row `linha`. A source read while its report is
    // laid out reads on up to that row to answer.
    virtual bool temLinha(int linha) const { return linha >= 0 && linha < quantidade(); }
    // The rows before `linha` will not be asked for again: a source read
    // while its report is laid out lets them go.
    virtual void dispensarAntes(int) const {}
    // Whether the rows can be gone through more than once (not a source
    // read while its report is laid out).
    virtual bool relivel() const { return true; }
    // Whether texto() may be asked from several threads at once: a source
    // that holds its rows whole and unchanged while they are laid out. Long
    // reports of such a source are laid out a few pages apart on several
    // threads (MontarPaginas).
    virtual bool leituraParalela() const { return false; }
    // Asked from another thread while the report is laid out: no more rows
    // are wanted (the layout that read them has stopped); a source still
    // reading its rows stops there, and one waiting for them gives none.
    virtual void interromper() const {}
    // For one of those threads: the source again, with copies of its texts
    // of the thread's own, when it keeps texts that many rows share (threads
    // that count references on the same texts wait on one another for
    // them); none: the source itself. It reads the source's rows, and is
    // good while they stand.
    virtual std::unique_ptr<const FonteDados> paraThread() const { return nullptr; }
};

// Rows held by the report itself.
class TabelaDados : public FonteDados
{
public:
    explicit TabelaDados(const QStringList &colunas = {});
    void adicionar(const QVariantList &linha);
    const QStringList &colunas() const { return m_colunas; }

    int quantidade() const override { return int(m_linhas.size()); }
    int indiceColuna(const QString &nome) const override;
    QVariant valor(int linha, int coluna) const override;

    // Index of a column among these names, without regard to case; -1 when none.
    static int indiceEm(const QStringList &colunas, const QString &nome);

private:
    QStringList m_colunas;
    std::vector<QVariantList> m_linhas;
};

// Rows made while the report is laid out: the producer adds the rows that
// follow (adicionar, one or more a call) and answers false once there are
// none left. The rows the report has let go (dispensarAntes) are dropped,
// so only a few are held at a time. What the producer throws goes on to the
// one laying the report out, at the row it could not make.
//
// The producer runs as the report asks for rows, or, with emParalelo, on a
// thread of its own from the start, at most 16 lots of 256 rows ahead of the layout
// (what it writes besides the rows is then read by the layout only once
// the rows have all come, in the summary).
class FonteEmLeitura : public FonteDados
{
public:
    using Produtor = std::function<bool(FonteEmLeitura &)>;
    FonteEmLeitura(const QStringList &colunas, Produtor produtor, bool emParalelo = false);
    // Stops the producer's thread (after the call it is in).
    ~FonteEmLeitura() override;
    FonteEmLeitura(const FonteEmLeitura &) = delete;
    FonteEmLeitura &operator=(const FonteEmLeitura &) = delete;

    void adicionar(QVariantList linha);

    int quantidade() const override { return m_base + int(m_linhas.size()); }
    int indiceColuna(const QString &nome) const override;
    QVariant valor(int linha, int coluna) const override;
    QString texto(int linha, int coluna) const override;
    bool temLinha(int linha) const override;
    void dispensarAntes(int linha) const override;
    bool relivel() const override { return false; }
    void interromper() const override;
    // The rows held now.
    int retidas() const { return int(m_linhas.size()); }

private:
    QStringList m_colunas;
    Produtor m_produtor;
    // The rows from m_base on; the rows are made as they are asked for,
    // so the source changes while it is read.
    mutable std::deque<QVariantList> m_linhas;
    mutable int m_base = 0;
    mutable bool m_fim = false;
    struct Paralelo;
    std::unique_ptr<Paralelo> m_paralelo;
};

// What a text element can read while its band is laid out.
class ContextoImpressao
{
public:
    virtual ~ContextoImpressao() = default;
    // The row the band prints: the detail's row, the first row of the group
    // a group header opens, the last row of the group a footer closes; -1
    // in the page bands, the title and the summary.
    virtual int linha() const = 0;
    // A column of that row; null when there is no row or no such column.
    virtual QVariant valor(const QString &coluna) const = 0;
    virtual QString texto(const QString &coluna) const { return valor(coluna).toString(); }
    virtual int pagina() const = 0;
    // The number of pages of the whole report (the rows are laid out once
    // more to count them the first time a text asks).
    virtual int totalPaginas() const = 0;
    virtual QDateTime dataImpressao() const = 0;
    // A running total (LayoutRelatorio::totais): what the detail rows
    // printed so far added to it (since its group opened, for a group total).
    virtual double total(const QString &nome) const = 0;
    // Number of rows of the group the band belongs to (group header and footer).
    virtual int linhasGrupo() const = 0;
    // Whether the band is the first of the rows' bands on its page (a text
    // that prints on an animal's first line only may print there too, so
    // that no page begins with lines of an animal it does not name).
    virtual bool inicioDePagina() const { return false; }
};

using TextoCampo = std::function<QString(const ContextoImpressao &)>;
using CondicaoImpressao = std::function<bool(const ContextoImpressao &)>;

// Text sources for the common cases.
TextoCampo CampoFixo(const QString &texto);
TextoCampo CampoColuna(const QString &coluna);
TextoCampo CampoColuna(const QString &coluna, std::function<QString(const QVariant &)> formato);
// prefixo + the page number.
TextoCampo CampoPagina(const QString &prefixo);
// prefixo + the page number + separador + the number of pages.
TextoCampo CampoPaginaDeTotal(const QString &prefixo, const QString &separador);
// prefixo + the print date in the short date format.
TextoCampo CampoDataImpressao(const QString &prefixo = QString());
TextoCampo CampoTotal(const QString &nome, std::function<QString(double)> formato);

// How a text meets the width of its element: cut with "…" (the default),
// broken into lines (the band grows with them when it is marked to grow;
// otherwise the lines that fit the element's height print, the last one cut
// with "…"), or printed as it is.
enum class AjusteTexto { Reticencias, Quebrar, Nenhum };

struct Elemento
{
    enum Tipo { Texto, Linha, Caixa };
    Tipo tipo = Texto;
    QString nome;
    QRectF area; // a line runs from the area's top-left to its bottom-right
    TextoCampo texto;
    Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    AjusteTexto ajuste = AjusteTexto::Reticencias;
    Fonte fonte;
    double espessura = 0.2; // lines and box borders, mm
    QColor cor = Qt::black;
    QColor fundo; // boxes; invalid: not filled
    CondicaoImpressao visivel; // empty: always
};

// The look of one row's band, chosen by the row: bold (a summary row among
// the detail rows), italic, a background across the band.
struct EstiloLinha
{
    bool negrito = false;
    bool italico = false;
    QColor fundo; // invalid: none
};

class Faixa
{
public:
    Faixa() = default;
    Faixa(TipoFaixa tipo, double altura, const QString &nome = QString());

    TipoFaixa tipo = TipoFaixa::Detalhe;
    QString nome;
    double altura = 0;
    std::vector<Elemento> elementos;
    CondicaoImpressao visivel; // empty: always
    // The band grows to hold the lines of its texts that break into lines.
    bool crescer = false;
    // The look of the band for the row it prints; empty: as laid out.
    std::function<EstiloLinha(const ContextoImpressao &)> estiloLinha;

    // Adds a text element in the layout's font family, of the given size
    // (0: the layout's size) and weight, cut with "…" when it is wider
    // than its element.
    Elemento &texto(const QString &nome, double x, double y, double largura, double altura, TextoCampo texto,
                    Qt::Alignment alinhamento = Qt::AlignLeft, double pontos = 0, bool negrito = false);
    Elemento &linha(double x1, double y1, double x2, double y2, double espessura = 0.2);
    Elemento &caixa(double x, double y, double largura, double altura, double espessura = 0.2);
};

// Rows with the same key print as one group, opened by its header and
// closed by its footer. Outer groups come first in LayoutRelatorio::grupos.
struct Grupo
{
    QString nome;
    std::function<QVariant(const ContextoImpressao &)> chave;
    Faixa cabecalho; // height 0: none
    Faixa rodape;    // height 0: none
    // The header again on top of every page the group continues on (below
    // the headers of the groups around it).
    bool repetirCabecalho = false;
    // The group's bands, from its header to its footer, start on the next
    // page when they do not fit in what is left of this one but do on an
    // empty page (an animal's lines with its closing line): a page never
    // begins in the middle of such a group unless the group is longer
    // than a page.
    bool manterJunto = false;
};

// A running total: each detail row adds valor(row) to it. With a group it
// starts again at 0 whenever that group opens.
struct Agregado
{
    QString nome;
    std::function<double(const ContextoImpressao &)> valor;
    QString grupo;
};

class LayoutRelatorio
{
public:
    LayoutRelatorio();

    // The report's title: the preview window's caption, the print job's and
    // the PDF file's name.
    QString titulo;
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
    QMarginsF margens{10, 10, 10, 10}; // mm
    Fonte fonte; // the reports' family (FamiliaFonteRelatorio), 8 points

    // One of each kind except the group bands. A band added stays where it
    // is: references to it hold while more are added.
    std::deque<Faixa> faixas;
    std::vector<Grupo> grupos;
    std::vector<Agregado> totais;

    Faixa &adicionar(TipoFaixa tipo, double altura, const QString &nome = QString());
    const Faixa *faixa(TipoFaixa tipo) const;
    Faixa *faixa(TipoFaixa tipo);

    // The paper (A4) in mm, turned by the orientation.
    QSizeF tamanhoPagina() const;
    // Width between the margins.
    double larguraUtil() const;
};

} // namespace bovanta
