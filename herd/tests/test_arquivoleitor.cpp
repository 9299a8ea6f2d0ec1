// Tag files of a stick reader: backup files and the download's record file.
#include "herd/arquivoleitor.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bovanta;

namespace {

QByteArray linha(const char *tag, const char *dados = "AB        ")
{
    return QByteArray("15/06;09:30;") + tag + ";" + dados + "\r\n";
}

TEST(ArquivoLeitor, RepetidasSeguidasUmaVez)
{
    const QByteArray conteudo = linha("076000000000123") + linha("076000000000123")
                                + linha("076000000000123", "outro dado") + linha("982000123456789")
                                + linha("076000000000123")   // again later: read again
                                + "\r\n"                     // empty line: no tag
                                + "15/06;09:30;\r\n"         // line without a tag
                                + linha("982000123456789");
    EXPECT_EQ(CodigosArquivoLeitor(conteudo),
              (QStringList{"076000000000123", "982000123456789", "076000000000123", "982000123456789"}));
}

TEST(ArquivoLeitor, PosicoesDaTagSemFimDeLinhaFinal)
{
    // Characters 13 to 27, whatever the first twelve hold; LF alone ends a line too.
    EXPECT_EQ(CodigosArquivoLeitor("xxxxxxxxxxxx076000000000123yyy\nabcdefghijkl982000123456789"),
              (QStringList{"076000000000123", "982000123456789"}));
    EXPECT_TRUE(CodigosArquivoLeitor("").isEmpty());
}

TEST(ArquivoLeitor, FiltroAceitaAExtensaoEmQualquerCaixa)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *nome : {"a.tag", "b.TAG", "c.Tag", "d.txt", "e.tag.txt"}) {
        QFile f(QDir(dir.path()).filePath(QLatin1String(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QRegularExpression entreParenteses(QStringLiteral("\\(([^)]*)\\)"));
    const QString padroes = entreParenteses.match(FiltroArquivoTag()).captured(1);
    ASSERT_FALSE(padroes.isEmpty());
    const QStringList achados = QDir(dir.path()).entryList(padroes.split(u' '), QDir::Files, QDir::Name);
    EXPECT_EQ(achados, (QStringList{"a.tag", "b.TAG", "c.Tag"}));
}

} // namespace
