// Drawing the pages: a PDF written from a page model holds the report's
// texts page by page (read back with pdftotext), and the file name proposed
// for a report's PDF. The preview's pages kept in a file and read back, its
// print and PDF from them; a report cancelled in its wait.
#include "tests/support/gravadormensagens.h"
#include "reports/tests/cancelarespera.h"
#include "reports/tests/gravadorvisualizacoes.h"
#include "reports/impressao/paginasemandamento.h"
#include "reports/impressao/andamento.h"
#include "reports/impressao/paginasguardadas.h"
#include "reports/impressao/renderizador.h"
#include "reports/impressao/visualizacao.h"
#include "tests/support/impressaoqt.h"
#include "tests/support/meiocheio.h"
#include "core/base/variaveis.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

LayoutRelatorio layoutComAcentos()
{
    LayoutRelatorio l;
    l.titulo = QStringLiteral("Relatório de Teste");
    l.adicionar(TipoFaixa::Titulo, 12).texto(QStringLiteral("lbTIT"), 0, 0, 190, 8,
                                             CampoFixo(QStringLiteral("RELATÓRIO DE PESAGENS")), Qt::AlignHCenter, 12, true);
    l.adicionar(TipoFaixa::CabecalhoColunas, 7).linha(0, 6, 190, 6);
    Faixa &d = l.adicionar(TipoFaixa::Detalhe, 6);
    d.texto(QStringLiteral("lbLOTE"), 0, 0, 50, 5, CampoColuna(QStringLiteral("LOTE")));
    d.texto(QStringLiteral("lbPESO"), 140, 0, 50, 5, CampoColuna(QStringLiteral("PESO")), Qt::AlignRight);
    d.caixa(0, 0, 190, 6, 0.1);
    l.adicionar(TipoFaixa::RodapePagina, 8).texto(QStringLiteral("lbPAG"), 140, 2, 50, 5,
                                                  CampoPagina(QStringLiteral("Página: ")), Qt::AlignRight);
    return l;
}

// The lots and weights the layout prints, rows 1 to `linhas`; the rows 1,
// 1 + `cada`, ... have a character beyond the renderer's table of glyphs
// (drawn as text, between runs of glyphs).
TabelaDados LotesEPesos(int linhas, int cada)
{
    TabelaDados t({QStringLiteral("LOTE"), QStringLiteral("PESO")});
    for (int i = 1; i <= linhas; ++i)
        t.adicionar({(i % cada == 1 ? QStringLiteral("Lote Δ %1") : QStringLiteral("Ñ.Inf %1")).arg(i),
                     QStringLiteral("%1,50").arg(1000 + i)});
    return t;
}

TEST(Renderizador, APdfHoldsEveryPageWithItsTexts)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const TabelaDados t = LotesEPesos(60, 60);   // only the first row with the odd character
    const ModeloPaginas m = MontarPaginas(layoutComAcentos(), t);
    ASSERT_EQ(m.paginas.size(), 2u);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("teste.pdf"));
    QString erro;
    ASSERT_TRUE(GravarPDF(m, pdf, &erro)) << erro.toStdString();

    for (int pagina = 1; pagina <= 2; ++pagina) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(pagina),
                                              QStringLiteral("-l"), QString::number(pagina), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        SCOPED_TRACE(texto.toStdString());
        EXPECT_EQ(texto.contains(QStringLiteral("RELATÓRIO DE PESAGENS")), pagina == 1);
        EXPECT_TRUE(texto.contains(QStringLiteral("Página: %1").arg(pagina)));
        const FaixaImpressa *primeira = m.paginas[size_t(pagina - 1)].faixasDoTipo(TipoFaixa::Detalhe).front();
        const FaixaImpressa *ultima = m.paginas[size_t(pagina - 1)].faixasDoTipo(TipoFaixa::Detalhe).back();
        for (const FaixaImpressa *f : {primeira, ultima}) {
            EXPECT_TRUE(texto.contains(f->texto(QStringLiteral("lbLOTE")))) << f->texto(QStringLiteral("lbLOTE")).toStdString();
            EXPECT_TRUE(texto.contains(f->texto(QStringLiteral("lbPESO"))));
        }
    }

    // The font the page model measured with is the one embedded.
    QProcess fontes;
    fontes.start(QStringLiteral("pdffonts"), {pdf});
    if (fontes.waitForFinished(30000) && fontes.exitCode() == 0) {
        const QString lista = QString::fromUtf8(fontes.readAllStandardOutput());
        EXPECT_TRUE(lista.contains(QString(FamiliaFonteRelatorio()).remove(QLatin1Char(' ')))) << lista.toStdString();
    }

    // The document carries the report's title.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (info.waitForFinished(30000) && info.exitCode() == 0) {
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Relatório de Teste")));
    }
}

namespace {

QString TextoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(Renderizador, APdfDrawnAsItsPagesAreLaidOutIsTheOneOfTheWholeModel)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const TabelaDados t = LotesEPesos(130, 40);
    const QDateTime data(QDate(2025, 3, 7), QTime(10, 30));
    const ModeloPaginas m = MontarPaginas(layoutComAcentos(), t, data);
    ASSERT_EQ(m.paginas.size(), 4u);
    QTemporaryDir dir;
    const QString inteiro = dir.filePath(QStringLiteral("inteiro.pdf"));
    const QString umaAUma = dir.filePath(QStringLiteral("uma-a-uma.pdf"));
    QString erro;
    ASSERT_TRUE(GravarPDF(m, inteiro, &erro)) << erro.toStdString();
    ASSERT_TRUE(GravarPDF(layoutComAcentos(), t, umaAUma, &erro, data)) << erro.toStdString();
    const QString texto = TextoPdf(umaAUma);
    EXPECT_EQ(texto, TextoPdf(inteiro));
    EXPECT_EQ(texto.count(QLatin1Char('\f')), 4) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Lote Δ 121")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Página: 4")));

    // A file that cannot be written is told, with the reason.
    erro.clear();
    EXPECT_FALSE(GravarPDF(layoutComAcentos(), t, QStringLiteral("/nonexistent-folder/relatorio.pdf"), &erro));
    EXPECT_FALSE(erro.isEmpty());

    // Rows that fail half way: the failure goes on to the caller and the
    // file written before stays as it was.
    LayoutRelatorio falha = layoutComAcentos();
    falha.faixa(TipoFaixa::Detalhe)->elementos[0].texto = [](const ContextoImpressao &c) {
        if (c.linha() == 100)
            throw std::runtime_error("row 100 cannot be read");
        return c.texto(QStringLiteral("LOTE"));
    };
    EXPECT_THROW(GravarPDF(falha, t, umaAUma, &erro, data), std::runtime_error);
    EXPECT_EQ(TextoPdf(umaAUma), texto);
}

TEST(Renderizador, ARightAlignedNumberEndsAtTheRightOfItsArea)
{
    TabelaDados t({QStringLiteral("LOTE"), QStringLiteral("PESO")});
    t.adicionar({QStringLiteral("X"), QStringLiteral("8.888,88")});
    const ModeloPaginas m = MontarPaginas(layoutComAcentos(), t);
    // 2 pixels a mm: the page is 420 x 594.
    QImage img(420, 594, QImage::Format_RGB32);
    img.setDotsPerMeterX(2000);
    img.setDotsPerMeterY(2000);
    img.fill(Qt::red);
    QPainter p(&img);
    RenderizadorPaginas(m, img, 2.0).desenhar(p, 0);
    p.end();
    // The paper is white, and the ink of the number lies in the right part of its area.
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::white));
    const FaixaImpressa *d = m.faixasDoTipo(TipoFaixa::Detalhe).at(0);
    const QRectF area = d->itens.at(1).area;
    int maisEsquerda = 10000, maisDireita = -1;
    for (int x = int(area.left() * 2) + 2; x < int(area.right() * 2) - 1; ++x) {
        for (int y = int(area.top() * 2) + 2; y < int(area.bottom() * 2) - 1; ++y) {
            if (img.pixelColor(x, y).lightness() < 128) {
                maisEsquerda = qMin(maisEsquerda, x);
                maisDireita = qMax(maisDireita, x);
            }
        }
    }
    ASSERT_GE(maisDireita, 0) << "nothing drawn";
    EXPECT_GT(maisDireita, int(area.right() * 2) - 8);
    EXPECT_GT(maisEsquerda, int(area.center().x() * 2));
}

TEST(Renderizador, APrinterThatCannotStartIsToldToTheUser)
{
    TabelaDados t({QStringLiteral("LOTE"), QStringLiteral("PESO")});
    t.adicionar({QStringLiteral("L01"), QStringLiteral("1,00")});
    const ModeloPaginas m = MontarPaginas(layoutComAcentos(), t);
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(QStringLiteral("/nonexistent-folder/relatorio.pdf"));
    EXPECT_FALSE(ImprimirPaginas(m, impressora));

    GravadorMensagens mensagens;
    TfmVisualizacao previa(m);
    EXPECT_FALSE(previa.imprimirEm(impressora));
    ASSERT_EQ(mensagens.textos.size(), 1u);
    EXPECT_TRUE(mensagens.textos[0].texto.contains(QStringLiteral("/nonexistent-folder/relatorio.pdf")));
}

// Every band and element of two pages: kind, place, text, style, name.
void CompararPaginas(const PaginaImpressa &a, const PaginaImpressa &b)
{
    EXPECT_EQ(a.numero, b.numero);
    ASSERT_EQ(a.faixas.size(), b.faixas.size());
    for (size_t f = 0; f < a.faixas.size(); ++f) {
        const FaixaImpressa &x = a.faixas[f], &y = b.faixas[f];
        EXPECT_EQ(x.tipo, y.tipo);
        EXPECT_EQ(x.nome, y.nome);
        EXPECT_EQ(x.topo, y.topo);
        EXPECT_EQ(x.altura, y.altura);
        EXPECT_EQ(x.linha, y.linha);
        ASSERT_EQ(x.itens.size(), y.itens.size());
        for (size_t i = 0; i < x.itens.size(); ++i) {
            EXPECT_EQ(x.itens[i].tipo, y.itens[i].tipo);
            EXPECT_EQ(x.itens[i].nome, y.itens[i].nome);
            EXPECT_EQ(x.itens[i].area, y.itens[i].area);
            EXPECT_EQ(x.itens[i].texto, y.itens[i].texto);
            EXPECT_EQ(x.itens[i].estilo, y.itens[i].estilo);
        }
    }
}

TEST(Renderizador, ThePreviewReadsBackThePagesItStoredAndPrintsAndSavesThemAsLaidOut)
{
    const TabelaDados t = LotesEPesos(130, 40);
    const QDateTime data(QDate(2025, 3, 7), QTime(10, 30));
    const ModeloPaginas m = MontarPaginas(layoutComAcentos(), t, data);
    ASSERT_EQ(m.paginas.size(), 4u);
    // A cache of two pages: pages asked for out of order and again are read back.
    PaginasGuardadas guardadas(2);
    GuardarPaginas(layoutComAcentos(), t, guardadas, data);
    ASSERT_EQ(guardadas.quantidade(), 4);
    EXPECT_EQ(guardadas.modelo().titulo, m.titulo);
    EXPECT_EQ(guardadas.modelo().estilos, m.estilos);
    EXPECT_TRUE(guardadas.modelo().paginas.empty());
    for (int i : {3, 0, 2, 1, 0, 3}) {
        SCOPED_TRACE(i);
        const std::shared_ptr<const PaginaImpressa> p = guardadas.pagina(i);
        ASSERT_TRUE(p);
        CompararPaginas(*p, m.paginas[size_t(i)]);
    }
    EXPECT_FALSE(guardadas.pagina(4));
    EXPECT_TRUE(guardadas.erro().isEmpty());

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QString doModelo = dir.filePath(QStringLiteral("modelo.pdf"));
    const QString salvo = dir.filePath(QStringLiteral("salvo.pdf"));
    const QString impresso = dir.filePath(QStringLiteral("impresso.pdf"));
    ASSERT_TRUE(GravarPDF(m, doModelo));
    const QString texto = TextoPdf(doModelo);
    ASSERT_TRUE(texto.contains(QStringLiteral("Lote Δ 121")));
    GravadorMensagens mensagens;
    TfmVisualizacao previa(guardadas);
    EXPECT_TRUE(previa.gravarPDFEm(salvo));
    EXPECT_EQ(TextoPdf(salvo), texto);
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(impresso);
    EXPECT_TRUE(previa.imprimirEm(impressora));
    EXPECT_EQ(TextoPdf(impresso), texto);
    // A page range printed into the file: those pages and no others.
    impressora.setPrintRange(QPrinter::PageRange);
    impressora.setFromTo(2, 3);
    EXPECT_TRUE(previa.imprimirEm(impressora));
    const QStringList paginas = texto.split(QLatin1Char('\f'));
    ASSERT_GE(paginas.size(), 4);
    EXPECT_EQ(TextoPdf(impresso), paginas[1] + QLatin1Char('\f') + paginas[2] + QLatin1Char('\f'));
    EXPECT_TRUE(mensagens.textos.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Print to File on a full disk: the earlier file stays whole and the user
// is told which file and why, as when the PDF is saved.
TEST(Renderizador, PrintedIntoAFileOnAFullDiskTheEarlierFileStaysAndTheUserIsToldWhy)
{
    const ModeloPaginas m = MontarPaginas(layoutComAcentos(), LotesEPesos(130, 40));
    teste::LimiteTamanho disco(4096);
    const QString pdf = QDir(disco.pasta()).filePath(QStringLiteral("relatorio.pdf"));
    TabelaDados pouco({QStringLiteral("LOTE"), QStringLiteral("PESO")});
    pouco.adicionar({QStringLiteral("L01"), QStringLiteral("1,00")});
    ASSERT_TRUE(GravarPDF(MontarPaginas(layoutComAcentos(), pouco), pdf));
    const auto ler = [](const QString &caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray antes = ler(pdf);
    ASSERT_FALSE(antes.isEmpty());

    GravadorMensagens mensagens;
    TfmVisualizacao previa(m);
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pdf);
    disco.encher();
    EXPECT_FALSE(previa.imprimirEm(impressora));
    disco.esvaziar();
    EXPECT_EQ(ler(pdf), antes);
    EXPECT_EQ(QDir(disco.pasta()).entryList(QDir::Files), QStringList{QStringLiteral("relatorio.pdf")});
    ASSERT_EQ(mensagens.textos.size(), 1u);
    // The user's words for the reason; the system's went to the log.
    EXPECT_EQ(mensagens.textos[0].texto, QStringLiteral("Não foi possível gravar o arquivo %1: %2.")
                                             .arg(QDir::toNativeSeparators(pdf), disco.motivoDoUsuario()));
}

// The preview lays its pages out into a file of the temporary folder; on a
// small disk that fills part-way through the report, the pages laid out so
// far stay readable and the failure names the page file and the reason in
// the user's language (a full disk; a size limit where no disk of its own
// can be mounted), as every other write of the program does.
TEST(Renderizador, APreviewWhosePageFileFillsTheDiskNamesTheFullDiskInTheUsersLanguage)
{
    const QByteArray tmpAntes = qgetenv("TMPDIR");
    const QString paisAntes = Pais;
    const LayoutRelatorio layout = layoutComAcentos();
    const TabelaDados linhas = LotesEPesos(5000, 40);   // about half a megabyte of pages
    struct Caso
    {
        const char *pais, *disco, *limite;
    };
    for (const Caso &c : {Caso{"br", "o disco está cheio", "o arquivo passou do tamanho máximo permitido"},
                          Caso{"co", "el disco está lleno", "el archivo pasó del tamaño máximo permitido"}}) {
        SCOPED_TRACE(c.pais);
        Pais = QLatin1String(c.pais);
        std::optional<teste::DiscoCheio> disco;
        disco.emplace("64k");
        std::optional<teste::LimiteTamanho> limite;
        QString motivo = QString::fromUtf8(c.disco);
        if (!disco->montado()) {
            disco.reset();
            limite.emplace(64 * 1024);
            motivo = QString::fromUtf8(c.limite);
        }
        const teste::MeioCheio &meio = disco ? static_cast<teste::MeioCheio &>(*disco) : *limite;
        qputenv("TMPDIR", QFile::encodeName(meio.pasta()));
        if (limite)
            limite->encher();
        QString falha;
        int prontas = 0;
        bool primeiraLida = false;
        {
            PaginasEmAndamento paginas(layout, linhas);
            paginas.aguardar();
            paginas.atualizar();
            if (limite)
                limite->esvaziar();
            prontas = paginas.quantidade();
            primeiraLida = paginas.pagina(0) != nullptr;
            try {
                if (paginas.falha())
                    std::rethrow_exception(paginas.falha());
            } catch (const FalhaPaginasGuardadas &f) {
                falha = f.motivo;
            }
        }
        qputenv("TMPDIR", tmpAntes);
        EXPECT_GT(prontas, 0) << "the disk filled part-way, not at once";
        EXPECT_TRUE(primeiraLida);
        EXPECT_TRUE(falha.startsWith(QDir::toNativeSeparators(meio.pasta() + QStringLiteral("/bovanta-paginas-"))))
            << falha.toStdString();
        EXPECT_TRUE(falha.endsWith(QStringLiteral(": ") + motivo)) << falha.toStdString();
    }
    Pais = paisAntes;
    if (tmpAntes.isEmpty())
        qunsetenv("TMPDIR");
}

TEST(Renderizador, CancelledInItsWaitAReportShowsNothingAndLeavesTheFileAsItWas)
{
    TabelaDados t({QStringLiteral("LOTE"), QStringLiteral("PESO")});
    for (int i = 1; i <= 200; ++i)
        t.adicionar({QStringLiteral("L%1").arg(i), QStringLiteral("%1,50").arg(i)});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("relatorio.pdf"));
    ASSERT_TRUE(GravarPDF(MontarPaginas(layoutComAcentos(), t), pdf));
    const qint64 tamanho = QFileInfo(pdf).size();
    GravadorMensagens mensagens;

    // The PDF from the rows, cancelled while they are laid out.
    {
        CancelarEspera cancelar;
        const AndamentoRelatorio espera(nullptr);
        EXPECT_THROW(GravarPDF(layoutComAcentos(), t, pdf), RelatorioCancelado);
        EXPECT_TRUE(cancelar.clicado);
        EXPECT_EQ(cancelar.cursor, Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QFileInfo(pdf).size(), tamanho);

    // A preview asked for outside any report: its own wait, no preview.
    {
        GravadorVisualizacoes previas;
        CancelarEspera cancelar;
        VisualizarRelatorio(layoutComAcentos(), t);
        EXPECT_TRUE(cancelar.clicado);
        EXPECT_TRUE(previas.modelos.empty());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The preview's save and print, cancelled while the pages are drawn.
    PaginasGuardadas guardadas;
    GuardarPaginas(layoutComAcentos(), t, guardadas);
    TfmVisualizacao previa(guardadas);
    {
        CancelarEspera cancelar;
        EXPECT_FALSE(previa.gravarPDFEm(pdf));
        EXPECT_TRUE(cancelar.clicado);
        EXPECT_TRUE(cancelar.texto.contains(QStringLiteral("de %1").arg(guardadas.quantidade())))
            << cancelar.texto.toStdString();
    }
    EXPECT_EQ(QFileInfo(pdf).size(), tamanho);
    const QString impresso = dir.filePath(QStringLiteral("impresso.pdf"));
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(impresso);
    {
        CancelarEspera cancelar;
        EXPECT_FALSE(previa.imprimirEm(impressora));
        EXPECT_TRUE(cancelar.clicado);
    }
    EXPECT_FALSE(QFileInfo::exists(impresso));
    EXPECT_TRUE(mensagens.textos.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Renderizador, StoredPagesReadBackAsLaidOutWhateverShapeEachRowsBandTakes)
{
    // Rows whose bands differ from the one before in one thing each: a text
    // that breaks into lines and grows the band, an element that prints on
    // some rows only, a background on some rows, a text that is empty or
    // missing, a band as the one before but lower on the page; short and
    // long texts, Latin-1 or not.
    LayoutRelatorio l;
    l.titulo = QStringLiteral("Formas");
    l.adicionar(TipoFaixa::CabecalhoColunas, 7).linha(0, 6, 190, 6);
    Faixa &d = l.adicionar(TipoFaixa::Detalhe, 6);
    d.crescer = true;
    d.estiloLinha = [](const ContextoImpressao &c) {
        EstiloLinha e;
        if (c.texto(QStringLiteral("FUNDO")) == QLatin1String("S"))
            e.fundo = QColor(220, 220, 220);
        e.negrito = c.texto(QStringLiteral("NEGRITO")) == QLatin1String("S");
        return e;
    };
    d.texto(QStringLiteral("lbNOME"), 0, 0, 30, 5, CampoColuna(QStringLiteral("NOME"))).ajuste = AjusteTexto::Quebrar;
    d.texto(QStringLiteral("lbNOTA"), 40, 0, 60, 5, CampoColuna(QStringLiteral("NOTA"))).visivel =
        [](const ContextoImpressao &c) { return !c.texto(QStringLiteral("NOTA")).isEmpty(); };
    d.texto(QStringLiteral("lbVALOR"), 140, 0, 50, 5, CampoColuna(QStringLiteral("VALOR")), Qt::AlignRight);
    l.adicionar(TipoFaixa::RodapePagina, 8).texto(QStringLiteral("lbPAG"), 140, 2, 50, 5,
                                                  CampoPagina(QStringLiteral("Página: ")), Qt::AlignRight);
    TabelaDados t({QStringLiteral("NOME"), QStringLiteral("NOTA"), QStringLiteral("VALOR"), QStringLiteral("FUNDO"),
                   QStringLiteral("NEGRITO")});
    // Longer than 127 characters, and broken into lines.
    const QString longo =
        QStringLiteral("um nome longo que quebra em várias linhas e faz a faixa crescer").repeated(3);
    for (int i = 0; i < 150; ++i) {
        const int forma = i % 7;
        const QString nome = forma == 1   ? longo
                             : forma == 6 ? QStringLiteral("Vaca Δ %1").arg(i)
                                          : QStringLiteral("Vaca %1").arg(i);
        t.adicionar({nome,
                     forma == 2 ? QStringLiteral("nota %1").arg(i) : QString(),
                     forma == 3 ? QVariant() : QVariant(QStringLiteral("%1,5").arg(i)),
                     forma == 4 ? QStringLiteral("S") : QString(), forma == 5 ? QStringLiteral("S") : QString()});
    }
    const QDateTime data(QDate(2025, 3, 7), QTime(10, 30));
    const ModeloPaginas m = MontarPaginas(l, t, data);
    ASSERT_GT(m.paginas.size(), 3u);
    PaginasGuardadas guardadas(1);
    GuardarPaginas(l, t, guardadas, data);
    ASSERT_EQ(guardadas.quantidade(), int(m.paginas.size()));
    EXPECT_EQ(guardadas.modelo().estilos, m.estilos);
    for (int i = guardadas.quantidade(); i-- > 0;) {
        SCOPED_TRACE(i);
        const std::shared_ptr<const PaginaImpressa> p = guardadas.pagina(i);
        ASSERT_TRUE(p);
        CompararPaginas(*p, m.paginas[size_t(i)]);
    }
    EXPECT_TRUE(guardadas.erro().isEmpty());
}

TEST(Renderizador, ThePdfFileNameIsTheTitleWithoutWhatFileNamesCannotHold)
{
    const struct
    {
        const char *titulo;
        const char *arquivo;
    } casos[] = {
        {"Relatório de Existência - Animais", "Relatório de Existência - Animais.pdf"},
        {"Inventário: Pasto 3/4", "Inventário- Pasto 3-4.pdf"},
        {"  a\\b*c?  ", "a-b-c-.pdf"},
        {"", "relatorio.pdf"},
        {"..", "relatorio.pdf"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(NomeArquivoPDF(QString::fromUtf8(c.titulo)), QString::fromUtf8(c.arquivo)) << c.titulo;
}

} // namespace

// The preview of a long report shows its first page while the rest is still
// being laid out: the page count grows as rows come, its Cancel stays there
// until the last page, and Cancel in the middle ends the report (the layout
// stops there, the rows stop being asked for, nothing stays shown). Saving
// the PDF from a preview whose pages still come waits for the last one.
TEST(Renderizador, ThePreviewShowsTheFirstPageWhileTheRestIsLaidOutAndCancelsInTheMiddle)
{
    constexpr int Total = 20000; // rows of the report
    const LayoutRelatorio l = layoutComAcentos();
    const auto paginasDe = [&](int n) {
        TabelaDados t({QStringLiteral("LOTE"), QStringLiteral("PESO")});
        for (int i = 1; i <= n; ++i)
            t.adicionar({QStringLiteral("L%1").arg(i), QStringLiteral("%1,50").arg(i)});
        return int(MontarPaginas(l, t).paginas.size());
    };
    // Rows come 256 at a time, pages are written a few at a time after the
    // first: those of 2 000 rows are all there once 2 600 rows are let through.
    const int paginasTotal = paginasDe(Total), paginasDuasMil = paginasDe(2000);
    // The rows come as the test lets them through.
    struct Comporta
    {
        std::mutex m;
        std::condition_variable cv;
        int liberadas = 0;
        bool aberta = false; // every row let through
        std::atomic<int> feitas{0};
        void liberar(int n)
        {
            const std::lock_guard t(m);
            liberadas = n;
            cv.notify_all();
        }
        void abrir()
        {
            const std::lock_guard t(m);
            aberta = true;
            cv.notify_all();
        }
    };
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("relatorio.pdf"));
    for (const bool cancelar : {true, false}) {
        SCOPED_TRACE(cancelar ? "cancelled in the middle" : "saved as PDF in the middle");
        Comporta comporta;
        comporta.liberar(600); // a few pages
        std::optional<FonteEmLeitura> linhas;
        linhas.emplace(
            QStringList{QStringLiteral("LOTE"), QStringLiteral("PESO")},
            [&](FonteEmLeitura &f) {
                std::unique_lock t(comporta.m);
                comporta.cv.wait(t, [&] { return comporta.aberta || comporta.feitas < comporta.liberadas; });
                const int i = ++comporta.feitas;
                f.adicionar({QStringLiteral("L%1").arg(i), QStringLiteral("%1,50").arg(i)});
                return i < Total;
            },
            true);
        QStringList vistos;   // the page counter as the user saw it
        QStringList esperas;  // the save's wait window, while the last pages come
        QList<int> contagens; // its number of pages
        bool cancelVisivel = false, cancelNoFim = true, gravou = false;
        // The user, once the preview is on screen.
        QTimer olhar;
        QuandoPreviaNaTela(olhar, [&](TfmVisualizacao *previa, const QLabel *rotulo) {
            const auto paginas = [&] {
                return rotulo->text().section(QLatin1Char('/'), 1).remove(QChar(0x2026)).trimmed().toInt();
            };
            const auto ver = [&] {
                vistos << rotulo->text();
                contagens << paginas();
            };
            ver();
            cancelVisivel = previa->btCAN->isVisible();
            // More rows: more pages, still coming.
            comporta.liberar(2600);
            EXPECT_TRUE(QTest::qWaitFor([&] { return paginas() >= paginasDuasMil; }));
            ver();
            if (cancelar) {
                QTest::mouseClick(previa->btCAN, Qt::LeftButton);
                return;
            }
            // Saved from the preview: waits for the last page, its wait
            // window (shown at once here) telling the rows read so far
            // beside the pages ready.
            QTimer olharEspera;
            olharEspera.setInterval(5);
            QObject::connect(&olharEspera, &QTimer::timeout, [&] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    const auto *d = qobject_cast<QProgressDialog *>(w);
                    if (d && d->objectName() == QLatin1String("fmAndamento") && d->isVisible()
                        && !d->labelText().startsWith(QStringLiteral("Página ")))
                        esperas << d->labelText();
                }
            });
            olharEspera.start();
            int mostrarAntes = 0, intervaloAntes = 0;
            AndamentoRelatorio::definirTempos(0, 0, &mostrarAntes, &intervaloAntes);
            QTimer::singleShot(50, [&] { comporta.abrir(); });
            gravou = previa->gravarPDFEm(pdf);
            AndamentoRelatorio::definirTempos(mostrarAntes, intervaloAntes);
            olharEspera.stop();
            ver();
            cancelNoFim = previa->btCAN->isVisible();
            QTest::mouseClick(previa->btFEC, Qt::LeftButton);
        });
        olhar.start();
        const AndamentoRelatorio espera(nullptr);
        if (cancelar) {
            EXPECT_THROW(VisualizarRelatorio(l, *linhas), RelatorioCancelado);
        } else {
            VisualizarRelatorio(l, *linhas);
            EXPECT_TRUE(gravou);
            EXPECT_EQ(comporta.feitas, Total);
            ASSERT_EQ(contagens.size(), 3) << vistos.join(" | ").toStdString();
            // Every page there: the count has no "…" and Cancel has gone.
            EXPECT_EQ(contagens.at(2), paginasTotal);
            EXPECT_FALSE(vistos.at(2).endsWith(QChar(0x2026))) << vistos.at(2).toStdString();
            EXPECT_FALSE(cancelNoFim);
            // "Rows read: 0" beside pages ready was never true: the rows
            // counted are those the pages were laid out from.
            ASSERT_FALSE(esperas.isEmpty());
            for (const QString &texto : esperas) {
                const QStringList partes = texto.split(QLatin1Char('\n'));
                ASSERT_EQ(partes.size(), 2) << texto.toStdString();
                EXPECT_GE(partes.at(0).section(QLatin1Char(':'), 1).trimmed().toInt(), 2000) << texto.toStdString();
                EXPECT_GT(partes.at(1).section(QLatin1Char(':'), 1).trimmed().toInt(), 0) << texto.toStdString();
            }
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll().count("/Type /Page\n"), paginasTotal);
        }
        ASSERT_GE(contagens.size(), 2) << vistos.join(" | ").toStdString();
        // Page 1 on screen among the first pages, then more, while pages still come.
        EXPECT_TRUE(vistos.at(0).contains(QStringLiteral(" 1 / "))) << vistos.at(0).toStdString();
        EXPECT_GE(contagens.at(0), 1);
        EXPECT_LT(contagens.at(0), contagens.at(1));
        EXPECT_LT(contagens.at(1), paginasTotal);
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(vistos.at(i).endsWith(QChar(0x2026))) << vistos.at(i).toStdString();
        EXPECT_TRUE(cancelVisivel);
        EXPECT_EQ(PreviaNaTela(), nullptr);
        // Every row let through: a report cancelled in the middle asks for
        // no more than what its rows' thread had in hand.
        comporta.abrir();
        linhas.reset();
        if (cancelar) {
            EXPECT_LT(comporta.feitas, 4000);
        }
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
