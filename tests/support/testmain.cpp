#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // the build's folders, unless the environment names others
    if (qEnvironmentVariableIsEmpty("BOVANTA_SOURCE_DIR"))
        qputenv("BOVANTA_SOURCE_DIR", BOVANTA_TESTE_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("BOVANTA_PROGRAM_DIR"))
        qputenv("BOVANTA_PROGRAM_DIR", BOVANTA_TESTE_PROGRAM_DIR);
    if (qEnvironmentVariableIsEmpty("BOVANTA_BUILD_DIR"))
        qputenv("BOVANTA_BUILD_DIR", BOVANTA_TESTE_BUILD_DIR);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
