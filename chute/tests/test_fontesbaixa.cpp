// The download sources: the scale files converted into the exchange files,
// a reader backup read back, and the backup every reader download leaves.
#include "chute/arquivotroca.h"
#include "chute/fontesbaixa.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

// A scale text line: date at 2-9, time 11-15, tag 17-31, weight 33-36.
QString linhaTexto(const char *data, const char *hora, const char *tag, const char *peso)
{
    // The leading space and the single spaces between fields give the fixed columns above: with
    // "01/02/13", "10:05", a 15-character tag and "0350", the date fills columns 2-9, the time
    // 11-15, the tag 17-31 and the weight 33-36.
    return QStringLiteral(" %1 %2 %3 %4").arg(QLatin1String(data), QLatin1String(hora), QLatin1String(tag),
                                              QLatin1String(peso));
}

TEST(FontesBaixa, TextoDaBalanca)
{
    const QStringList entrada{
        linhaTexto("31/02/13", "10:00", "982000000000001", "0350"),   // no such date: dropped
        linhaTexto("01/02/13", "10:05", "982000000000002", "0350"),
        QStringLiteral("cabecalho"),
        linhaTexto("01/02/13", "9:7", "982000000000003", "0005").left(30),   // short: dropped
    };
    // Only the second line yields records: its tag record and then its weight event, "0350"
    // turning into "350,00". The impossible date, the header and the line cut to 30 characters
    // give nothing.
    const auto r = ConverterTextoBalanca(entrada);
    ASSERT_TRUE(r.has_value());
    // Both records carry the line's day, month and time; the year is left out.
    EXPECT_EQ(*r, (QStringList{QStringLiteral("01/02;10:05;982000000000002;**********"),
                               QStringLiteral("01/02;10:05;EVE_PESA_ELETRO;350,00")}));

    QString erro;
    // An impossible time fails the whole conversion instead of dropping that line, and the message
    // is written through the optional out pointer.
    EXPECT_FALSE(ConverterTextoBalanca({linhaTexto("01/02/13", "25:99", "982000000000002", "0350")}, &erro));
    EXPECT_FALSE(erro.isEmpty());
}

TEST(FontesBaixa, CsvDaBalanca)
{
    const QStringList entrada{
        QStringLiteral("tag,x,peso,data"),
        QStringLiteral("\"=982000000000001\",a,350,x5/3/2014"),
        QStringLiteral("\"=98200001\",a,350,5/3/2014"),   // not 15 characters
        QStringLiteral("curta,1"),
    };
    // The quoted "=" prefix is stripped from the tag, and the CSV's missing time becomes 00:00.
    // The header, the 8-character tag and the two-field line yield nothing, and "x5/3/2014" still
    // gives day 05.
    EXPECT_EQ(ConverterCsvBalanca(entrada),
              (QStringList{QStringLiteral("05/03;00:00;982000000000001;;"),
                           QStringLiteral("05/03;00:00;EVE_PESA_ELETRO;350,0;")}));
}

TEST(FontesBaixa, BackupIdaEVolta)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pasta = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(GravarArquivoTroca(pasta + QStringLiteral("dados.txt"), {QStringLiteral("01/02;10:00;A;"),
                                                                           QStringLiteral("01/02;10:01;X;5")}));
    ASSERT_TRUE(GravarArquivoTroca(pasta + QStringLiteral("dados_eventos.txt"), {QStringLiteral("X;Lote")}));
    const QDateTime momento(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The name puts day, month, two-digit year, hour, minute and second, each two digits, under
    // tmp/.
    EXPECT_EQ(ArquivoBackupBaixa(momento), QStringLiteral("tmp/BOVANTA_04_03_26_05_06_07.tag"));
    ASSERT_TRUE(GravarBackupBaixa(pasta, momento));
    const QString backup = pasta + ArquivoBackupBaixa(momento);
    // The backup holds the records, then a "<eventos>" marker line, then the task-list lines.
    EXPECT_EQ(LerArquivoTroca(backup), (QStringList{QStringLiteral("01/02;10:00;A;"), QStringLiteral("01/02;10:01;X;5"),
                                                    QStringLiteral("<eventos>"), QStringLiteral("X;Lote")}));

    // Read back: records and task list as they were.
    QFile::remove(pasta + QStringLiteral("dados.txt"));
    QFile::remove(pasta + QStringLiteral("dados_eventos.txt"));
    // The import splits the backup at the marker back into the two exchange files it came from.
    ASSERT_TRUE(ImportarArquivoLeitor(backup, pasta));
    EXPECT_EQ(LerArquivoTroca(pasta + QStringLiteral("dados.txt")).size(), 2);
    EXPECT_EQ(LerArquivoTroca(pasta + QStringLiteral("dados_eventos.txt")), QStringList{QStringLiteral("X;Lote")});

    // A backup without "<eventos>": all its lines are records, the task list empty.
    const QString semEventos = pasta + QStringLiteral("velho.tag");
    ASSERT_TRUE(GravarArquivoTroca(semEventos, {QStringLiteral("01/02;10:00;B;")}));
    ASSERT_TRUE(ImportarArquivoLeitor(semEventos, pasta));
    EXPECT_EQ(LerArquivoTroca(pasta + QStringLiteral("dados.txt")), QStringList{QStringLiteral("01/02;10:00;B;")});
    // The task-list file is still created, only empty.
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("dados_eventos.txt")));
    EXPECT_TRUE(LerArquivoTroca(pasta + QStringLiteral("dados_eventos.txt")).isEmpty());

    // A file that yields no record leaves no dados.txt.
    const QString vazio = pasta + QStringLiteral("vazio.csv");
    ASSERT_TRUE(GravarArquivoTroca(vazio, {QStringLiteral("cabecalho")}));
    // The import still reports success though it writes no dados.txt.
    ASSERT_TRUE(ImportarArquivoLeitor(vazio, pasta));
    EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("dados.txt")));
}

} // namespace
