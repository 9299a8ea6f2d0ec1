/*
 * Checks that a --pasta option takes precedence over the BOVANTA_PASTA environment variable, and
 * that both results end with a slash.
 */
#include "core/base/pastaprograma.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

TEST(PastaPrograma, OptionWinsOverEnvironmentAndEndsWithSlash)
{
    QTemporaryDir a, b;
    qputenv("BOVANTA_PASTA", b.path().toUtf8());
    EXPECT_EQ(bovanta::resolverPastaPrograma({"x", "--pasta=" + a.path()}), a.path() + "/");
    EXPECT_EQ(bovanta::resolverPastaPrograma({"x"}), b.path() + "/");
    qunsetenv("BOVANTA_PASTA");
}
