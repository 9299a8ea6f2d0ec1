// The manual's PDFs in the program folder, read back as a user's PDF viewer
// would (poppler's pdftotext and pdfimages): each chapter's title is in the
// contents and again on the chapter's page, the pages carry their text, and
// every screenshot a chapter names is in the file.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace {

struct Idioma
{
    const char *pasta;     // docs/manual/<pasta>
    const char *arquivo;   // manuais/<arquivo>
};
const Idioma idiomas[] = {{"pt_br", "manual_bovanta_pt_br.pdf"}, {"es", "manual_bovanta_es.pdf"}};

QString pastaManual(const Idioma &i)
{
    return qEnvironmentVariable("BOVANTA_SOURCE_DIR") + QStringLiteral("/docs/manual/") + QLatin1String(i.pasta);
}

QString arquivoPdf(const Idioma &i)
{
    return qEnvironmentVariable("BOVANTA_PROGRAM_DIR") + QStringLiteral("/manuais/") + QLatin1String(i.arquivo);
}

// Runs a poppler tool; its standard output, or a failure of the test.
QString executar(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << programa.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Words as a reader finds them: ligatures undone, runs of blanks and line
// breaks as one space.
QString normalizar(const QString &texto)
{
    return texto.normalized(QString::NormalizationForm_KC).simplified();
}

struct Capitulo
{
    QString arquivo, titulo;
    int imagens = 0;
};

// Each chapter's level-1 title and the pictures it names.
QList<Capitulo> capitulos(const Idioma &i)
{
    QList<Capitulo> r;
    const QDir pasta(pastaManual(i));
    for (const QString &nome : pasta.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
        QFile f(pasta.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
        const QString texto = QString::fromUtf8(f.readAll());
        Capitulo c{nome, QString(), 0};
        const auto titulo = QRegularExpression(QStringLiteral("^# (.+)$"), QRegularExpression::MultilineOption).match(texto);
        c.titulo = titulo.hasMatch() ? titulo.captured(1).trimmed() : QString();
        c.imagens = int(texto.count(QRegularExpression(QStringLiteral("!\\[[^\\]]*\\]\\(imagens/[^)]+\\.png\\)"))));
        r << c;
    }
    return r;
}

TEST(Manual, EveryChapterTitleIsInTheContentsAndOnItsPage)
{
    for (const Idioma &i : idiomas) {
        SCOPED_TRACE(i.pasta);
        ASSERT_TRUE(QFile::exists(arquivoPdf(i))) << arquivoPdf(i).toStdString();
        const QList<Capitulo> lista = capitulos(i);
        ASSERT_FALSE(lista.isEmpty());
        const QString texto = normalizar(executar(QStringLiteral("pdftotext"), {arquivoPdf(i), QStringLiteral("-")}));
        for (const Capitulo &c : lista) {
            ASSERT_FALSE(c.titulo.isEmpty()) << c.arquivo.toStdString() << " has no level-1 title";
            EXPECT_GE(texto.count(normalizar(c.titulo)), 2) << c.titulo.toStdString();
        }
    }
}

TEST(Manual, TheWeighingSessionIsExplainedWhereTheContentsSay)
{
    // The first page lists the chapter of the work sessions with its page;
    // the pages from there to the next chapter hold the chapter's title and
    // the way to the weighings.
    struct Caso { const Idioma &idioma; const char *titulo; const char *proximo; const char *caminho; };
    const Caso casos[] = {
        {idiomas[0], "Sessões de trabalho e pesagens", "Coberturas, diagnósticos, partos e sanidade",
         "Operações > Produtivo > Pesagens"},
        {idiomas[1], "Sesiones de trabajo y pesajes", "Servicios, diagnósticos, partos y sanidad",
         "Manejo > Productivo > Pesajes"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.idioma.pasta);
        const QString sumario = executar(QStringLiteral("pdftotext"),
                                         {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                          QStringLiteral("-layout"), arquivoPdf(c.idioma), QStringLiteral("-")});
        const auto pagina = [&sumario](const char *titulo) {
            const auto linha = QRegularExpression(QStringLiteral("^\\s*") + QRegularExpression::escape(QString::fromUtf8(titulo))
                                                      + QStringLiteral("\\s+(\\d+)\\s*$"),
                                                  QRegularExpression::MultilineOption)
                                   .match(sumario);
            EXPECT_TRUE(linha.hasMatch()) << titulo << " not in the contents:\n" << sumario.toStdString();
            return linha.captured(1).toInt();
        };
        const int primeira = pagina(c.titulo), ultima = pagina(c.proximo) - 1;
        ASSERT_GT(primeira, 1);
        ASSERT_GE(ultima, primeira);
        const QString texto = normalizar(executar(QStringLiteral("pdftotext"),
                                                  {QStringLiteral("-f"), QString::number(primeira), QStringLiteral("-l"),
                                                   QString::number(ultima), arquivoPdf(c.idioma), QStringLiteral("-")}));
        EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.titulo))) << texto.left(200).toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.caminho))) << texto.toStdString();
    }
}

TEST(Manual, EveryScreenshotNamedIsInThePdf)
{
    for (const Idioma &i : idiomas) {
        SCOPED_TRACE(i.pasta);
        int nomeadas = 0;
        for (const Capitulo &c : capitulos(i))
            nomeadas += c.imagens;
        EXPECT_GT(nomeadas, 0);
        // pdfimages -list: two header lines, then one line per image drawn
        // (type "image"; a transparency mask has a line of its own).
        int desenhadas = 0;
        for (const QString &linha : executar(QStringLiteral("pdfimages"), {QStringLiteral("-list"), arquivoPdf(i)})
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            desenhadas += linha.simplified().section(QLatin1Char(' '), 2, 2) == QLatin1String("image") ? 1 : 0;
        EXPECT_EQ(desenhadas, nomeadas);
    }
}

// At 100 % a PDF viewer shows 96 pixels to the inch: a picture drawn at its
// own size there reads as the window did on the screen; one squeezed into
// fewer inches has letters too small to read.
TEST(Manual, EveryScreenshotIsDrawnAtItsOwnSize)
{
    for (const Idioma &i : idiomas) {
        SCOPED_TRACE(i.pasta);
        int imagens = 0;
        // pdfimages -list columns: page num type width height color comp bpc
        // enc interp object ID x-ppi y-ppi size ratio.
        for (const QString &linha : executar(QStringLiteral("pdfimages"), {QStringLiteral("-list"), arquivoPdf(i)})
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList c = linha.simplified().split(QLatin1Char(' '));
            if (c.size() < 14 || c[2] != QLatin1String("image"))
                continue;
            ++imagens;
            const int x = c[12].toInt(), y = c[13].toInt();
            // A window a little wider than the text (at most a tenth) is drawn
            // that much smaller.
            EXPECT_TRUE(x >= 90 && x <= 106 && y >= 90 && y <= 106)
                << "page " << c[0].toStdString() << ", a picture " << c[3].toStdString() << " pixels wide drawn at "
                << x << "x" << y << " ppi";
        }
        EXPECT_GT(imagens, 0);
    }
}

} // namespace
