// gerar_manual: one language's chapters of the user manual (Markdown) into
// the PDF that Sobre > Manual opens, with Qt alone: the chapters are read
// as one Markdown document (QTextDocument), each chapter starts a page, the
// screenshots named by the chapters come from the pictures folder, and a
// first page with the title and the contents (chapters and their sections
// with their pages) goes before them; every page has its footer.
//
//   gerar_manual --saida=<file.pdf> --imagens=<folder> --titulo=<text>
//                --sumario=<text> --pagina=<text> [--versao=<text>] <chapter.md>...
//
// An image is named in a chapter as "imagens/<name>.png", relative to the
// pictures folder. A chapter or a picture that cannot be read ends the
// program with status 2 and the PDF is not written.
#include "core/base/gravacaoarquivo.h"
#include "docs/manual/programas/opcoes.h"
#include "docs/manual/programas/pagina.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cstdio>
#include <vector>

namespace {

struct Opcoes
{
    QString saida, imagens, titulo, sumario, pagina, versao;
    QStringList capitulos;
};

struct Titulo
{
    int nivel;
    QString texto;
    int pagina;   // counted from the first page of the chapters, 0-based
};

void erro(const QString &texto)
{
    std::fprintf(stderr, "gerar_manual: %s\n", qPrintable(texto));
}

bool lerOpcoes(const QStringList &argumentos, Opcoes &o)
{
    for (const QString &a : argumentos.mid(1)) {
        const auto valor = [&a](const char *nome, QString &destino) { return bovanta::manual::ValorOpcao(a, nome, destino); };
        if (valor("saida", o.saida) || valor("imagens", o.imagens) || valor("titulo", o.titulo)
            || valor("sumario", o.sumario) || valor("pagina", o.pagina) || valor("versao", o.versao))
            continue;
        if (a.startsWith(QLatin1String("--"))) {
            erro(QStringLiteral("unknown option %1").arg(a));
            return false;
        }
        o.capitulos << a;
    }
    if (o.saida.isEmpty() || o.imagens.isEmpty() || o.capitulos.isEmpty()) {
        erro(QStringLiteral("usage: gerar_manual --saida=<file.pdf> --imagens=<folder> --titulo=<text> "
                            "--sumario=<text> --pagina=<text> [--versao=<text>] <chapter.md>..."));
        return false;
    }
    return true;
}

// The pictures named by the document, loaded as its resources and given a
// width that fits the text (at most 80 % of their own, so that every window
// shows at one scale unless it is too wide) and a height that fits a page.
// Sizes are in the document's units (1/96 inch).
bool colocarImagens(QTextDocument &doc, const QString &pasta, const QSizeF &maximo)
{
    struct Imagem { int posicao, tamanho; QTextImageFormat formato; };
    std::vector<Imagem> imagens;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto f = b.begin(); !f.atEnd(); ++f)
            if (f.fragment().charFormat().isImageFormat())
                imagens.push_back({f.fragment().position(), f.fragment().length(),
                                   f.fragment().charFormat().toImageFormat()});
    bool ok = true;
    for (Imagem &i : imagens) {
        const QString nome = i.formato.name();
        const QImage imagem(QFileInfo(QDir(pasta), nome).filePath());
        if (imagem.isNull()) {
            erro(QStringLiteral("picture %1 not found in %2").arg(nome, pasta));
            ok = false;
            continue;
        }
        doc.addResource(QTextDocument::ImageResource, QUrl(nome), imagem);
        // Its own size (one pixel of the picture at 1/96 inch), smaller only
        // when it would not fit the page.
        qreal largura = imagem.width();
        largura = qMin(largura, maximo.width());
        largura = qMin(largura, maximo.height() * imagem.width() / imagem.height());
        i.formato.setWidth(largura);
        i.formato.setHeight(largura * imagem.height() / imagem.width());
        QTextCursor c(&doc);
        c.setPosition(i.posicao);
        c.setPosition(i.posicao + i.tamanho, QTextCursor::KeepAnchor);
        c.setCharFormat(i.formato);
    }
    return ok;
}

// Each chapter (a level-1 title) starts a page; the titles of levels 1 and 2
// are the contents.
std::vector<Titulo> titulos(QTextDocument &doc)
{
    std::vector<Titulo> r;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int nivel = b.blockFormat().headingLevel();
        if (nivel == 1 && b != doc.begin()) {
            QTextCursor c(b);
            QTextBlockFormat f = b.blockFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.setBlockFormat(f);
        }
        if (nivel == 1 || nivel == 2)
            r.push_back({nivel, b.text().simplified(), 0});
    }
    return r;
}

// The page each title falls on, once the document is laid out in pages.
void paginasDosTitulos(QTextDocument &doc, std::vector<Titulo> &lista)
{
    const qreal altura = doc.pageSize().height();
    size_t i = 0;
    for (QTextBlock b = doc.begin(); b.isValid() && i < lista.size(); b = b.next()) {
        const int nivel = b.blockFormat().headingLevel();
        if (nivel != 1 && nivel != 2)
            continue;
        lista[i++].pagina = int(doc.documentLayout()->blockBoundingRect(b).top() / altura);
    }
}

// The first page: the title, the version and the contents with the page of
// each title (the chapters' pages come after the contents' own). Margins are
// given in the device's pixels: u is one pixel of a 96 dpi screen.
void montarSumario(QTextDocument &doc, const Opcoes &o, const std::vector<Titulo> &lista, int paginasSumario, qreal u)
{
    doc.clear();
    QTextCursor c(&doc);
    QTextBlockFormat centro;
    centro.setAlignment(Qt::AlignHCenter);
    centro.setTopMargin(60 * u);
    QTextCharFormat grande;
    grande.setFontPointSize(24);
    grande.setFontWeight(QFont::Bold);
    c.setBlockFormat(centro);
    c.insertText(o.titulo, grande);
    QTextBlockFormat centroPerto = centro;
    centroPerto.setTopMargin(8 * u);
    centroPerto.setBottomMargin(36 * u);
    QTextCharFormat normal;
    normal.setFontPointSize(11);
    c.insertBlock(centroPerto);
    c.insertText(o.versao, normal);
    QTextBlockFormat esquerda;
    esquerda.setBottomMargin(10 * u);
    QTextCharFormat tituloSumario;
    tituloSumario.setFontPointSize(16);
    tituloSumario.setFontWeight(QFont::Bold);
    c.insertBlock(esquerda);
    c.insertText(o.sumario, tituloSumario);

    QTextTableFormat tabela;
    tabela.setBorder(0);
    tabela.setCellPadding(1.5 * u);
    tabela.setCellSpacing(0);
    tabela.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tabela.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 90),
                                      QTextLength(QTextLength::PercentageLength, 10)});
    QTextTable *t = c.insertTable(int(lista.size()), 2, tabela);
    for (int i = 0; i < int(lista.size()); ++i) {
        const Titulo &titulo = lista[size_t(i)];
        QTextCharFormat f;
        f.setFontPointSize(titulo.nivel == 1 ? 11 : 10);
        f.setFontWeight(titulo.nivel == 1 ? QFont::Bold : QFont::Normal);
        QTextCursor celula = t->cellAt(i, 0).firstCursorPosition();
        QTextBlockFormat recuo;
        recuo.setLeftMargin(titulo.nivel == 1 ? 0 : 18 * u);
        recuo.setTopMargin(titulo.nivel == 1 ? 6 * u : 0);
        celula.setBlockFormat(recuo);
        celula.insertText(titulo.texto, f);
        QTextCursor numero = t->cellAt(i, 1).firstCursorPosition();
        QTextBlockFormat direita;
        direita.setAlignment(Qt::AlignRight);
        direita.setTopMargin(recuo.topMargin());
        numero.setBlockFormat(direita);
        numero.insertText(QString::number(paginasSumario + titulo.pagina + 1), f);
    }
}

void desenharPagina(QPainter &p, QTextDocument &doc, int pagina, const QRectF &area)
{
    const qreal altura = doc.pageSize().height();
    p.save();
    p.translate(area.topLeft());
    const QRectF recorte(0, pagina * altura, doc.pageSize().width(), altura);
    p.translate(0, -recorte.top());
    p.setClipRect(recorte);
    QAbstractTextDocumentLayout::PaintContext contexto;
    contexto.clip = recorte;
    contexto.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&p, contexto);
    p.restore();
}

void desenharRodape(QPainter &p, const QRectF &rodape, const Opcoes &o, int numero)
{
    p.save();
    p.setPen(QPen(Qt::gray, rodape.height() / 40));
    p.drawLine(rodape.topLeft(), rodape.topRight());
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(8);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(rodape, Qt::AlignLeft | Qt::AlignVCenter, o.titulo);
    p.drawText(rodape, Qt::AlignRight | Qt::AlignVCenter, o.pagina + QLatin1Char(' ') + QString::number(numero));
    p.restore();
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts and pictures need the GUI library, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Opcoes o;
    if (!lerOpcoes(app.arguments(), o))
        return 2;

    QString markdown;
    for (const QString &arquivo : o.capitulos) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) {
            erro(QStringLiteral("cannot read %1: %2").arg(arquivo, f.errorString()));
            return 2;
        }
        markdown += QString::fromUtf8(f.readAll()) + QStringLiteral("\n\n");
    }

    QBuffer saida;
    saida.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&saida);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    using namespace bovanta::manual;
    pdf.setPageMargins(QMarginsF(MargemLadoMm, MargemTopoMm, MargemLadoMm, MargemBaseMm), QPageLayout::Millimeter);
    pdf.setResolution(300);
    pdf.setTitle(o.titulo);
    pdf.setCreator(QStringLiteral("Bovanta"));
    const QRectF pagina = pdf.pageLayout().paintRectPixels(pdf.resolution());
    const qreal alturaRodape = pdf.resolution() * 10 / 25.4;   // 10 mm
    const QRectF area(0, 0, pagina.width(), pagina.height() - alturaRodape);
    const QRectF rodape(0, area.bottom() + alturaRodape * 0.3, area.width(), alturaRodape * 0.7);

    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setPointSizeF(10);
    QTextDocument corpo;
    corpo.setDefaultFont(fonte);
    corpo.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    const qreal escala = 96.0 / pdf.resolution();
    // The whole width of the text; of its height, room for the caption too.
    if (!colocarImagens(corpo, o.imagens, QSizeF(area.width() * escala, area.height() * escala * 0.9)))
        return 2;
    std::vector<Titulo> lista = titulos(corpo);
    corpo.documentLayout()->setPaintDevice(&pdf);
    corpo.setPageSize(area.size());
    paginasDosTitulos(corpo, lista);

    QTextDocument sumario;
    sumario.setDefaultFont(fonte);
    sumario.documentLayout()->setPaintDevice(&pdf);
    sumario.setPageSize(area.size());
    montarSumario(sumario, o, lista, 1, 1 / escala);
    const int paginasSumario = sumario.pageCount();
    montarSumario(sumario, o, lista, paginasSumario, 1 / escala);

    QPainter p(&pdf);
    // The windows' pictures go into the PDF as they were taken (compressed
    // without loss, as their PNG files are), not recompressed as photographs.
    p.setRenderHint(QPainter::LosslessImageRendering);
    int numero = 0;
    for (QTextDocument *doc : {&sumario, &corpo}) {
        for (int i = 0; i < doc->pageCount(); ++i) {
            if (numero > 0)
                pdf.newPage();
            ++numero;
            desenharPagina(p, *doc, i, area);
            desenharRodape(p, rodape, o, numero);
        }
    }
    p.end();
    saida.close();

    QString motivo;
    QDir().mkpath(QFileInfo(o.saida).absolutePath());
    if (!bovanta::GravarArquivo(o.saida, saida.data(), &motivo)) {
        erro(QStringLiteral("cannot write %1: %2").arg(o.saida, motivo));
        return 2;
    }
    return 0;
}
