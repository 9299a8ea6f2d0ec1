/*
 * Tests CopiaUnica, a lock per program name in a folder, taken with adquirir and given up with
 * liberar, and MarcaExecucao, a mark held while its object lives. ProgramaEmExecucao reports
 * whether the name is currently held through either of them. The lock file, named after the
 * program with ".lock", stays on disk after its holder ends; only a live holder counts. The
 * cross-process case uses a helper program that prints "travado" or "recusado".
 */
#include "core/base/travaprograma.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bovanta;

TEST(TravaPrograma, SecondCopyRefusedUntilTheFirstLetsGo)
{
    QTemporaryDir pasta;
    // Two objects share a name to show refusal, and a third with another name shows that names do
    // not block each other.
    CopiaUnica primeira(pasta.path(), "Bovanta");
    CopiaUnica segunda(pasta.path(), "Bovanta");
    CopiaUnica outroPrograma(pasta.path(), "Herdsafe");

    EXPECT_FALSE(ProgramaEmExecucao(pasta.path(), "Bovanta"));
    ASSERT_TRUE(primeira.adquirir());
    EXPECT_TRUE(QFile::exists(pasta.filePath("Bovanta.lock")));
    EXPECT_FALSE(segunda.adquirir());
    EXPECT_TRUE(ProgramaEmExecucao(pasta.path(), "Bovanta"));
    EXPECT_TRUE(outroPrograma.adquirir()) << "each program has its own lock";

    primeira.liberar();
    EXPECT_FALSE(ProgramaEmExecucao(pasta.path(), "Bovanta"));
    EXPECT_TRUE(segunda.adquirir());
}

// Across processes: a running copy refuses others; a copy that was killed
// leaves nothing that blocks the next one.
TEST(TravaPrograma, HeldByAnotherProcessAndTakenOverAfterItDies)
{
    QTemporaryDir pasta;
    QProcess outro;
    outro.start(QStringLiteral(BOVANTA_AJUDANTE), {"--travar", pasta.path(), "Readerpull"});
    ASSERT_TRUE(outro.waitForStarted());
    // The test waits up to 60 s for the helper's line, so the checks below run only once it holds
    // the lock.
    ASSERT_TRUE(outro.waitForReadyRead(60000));
    ASSERT_EQ(outro.readLine().trimmed(), "travado");

    CopiaUnica aqui(pasta.path(), "Readerpull");
    EXPECT_FALSE(aqui.adquirir());
    EXPECT_TRUE(ProgramaEmExecucao(pasta.path(), "Readerpull"));

    QProcess segundo;
    segundo.start(QStringLiteral(BOVANTA_AJUDANTE), {"--travar", pasta.path(), "Readerpull"});
    ASSERT_TRUE(segundo.waitForReadyRead(60000));
    EXPECT_EQ(segundo.readLine().trimmed(), "recusado");
    segundo.closeWriteChannel();
    segundo.waitForFinished();

    // A killed process never calls liberar; its file stays, yet the name no longer counts as
    // running and a new adquirir succeeds.
    outro.kill();
    outro.waitForFinished();
    EXPECT_TRUE(QFile::exists(pasta.filePath("Readerpull.lock")));
    EXPECT_FALSE(ProgramaEmExecucao(pasta.path(), "Readerpull"));
    EXPECT_TRUE(aqui.adquirir());
}

// The main program may run twice; the mark stays while either copy runs.
TEST(TravaPrograma, RunningMarkStaysWhileAnyCopyRuns)
{
    QTemporaryDir pasta;
    EXPECT_FALSE(ProgramaEmExecucao(pasta.path(), "Bovanta"));
    // Unlike CopiaUnica, two marks of the same name can be held together, and the name counts as
    // running until the last one is destroyed.
    auto primeira = std::make_unique<MarcaExecucao>(pasta.path(), "Bovanta");
    auto segunda = std::make_unique<MarcaExecucao>(pasta.path(), "Bovanta");
    ASSERT_TRUE(primeira->marcada());
    ASSERT_TRUE(segunda->marcada());
    primeira.reset();
    EXPECT_TRUE(ProgramaEmExecucao(pasta.path(), "Bovanta"));
    segunda.reset();
    EXPECT_FALSE(ProgramaEmExecucao(pasta.path(), "Bovanta"));
}
