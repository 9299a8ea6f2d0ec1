#include <QApplication>
#include <gtest/gtest.h>

namespace {
void padrao(const char *nome, const char *valor)
{
    if (qEnvironmentVariableIsEmpty(nome))
        qputenv(nome, valor);
}
} // namespace

int main(int argc, char **argv)
{
    padrao("QT_QPA_PLATFORM", "offscreen");
    padrao("BOVANTA_SOURCE_DIR", BOVANTA_SOURCE_DIR_PADRAO);
    padrao("BOVANTA_PROGRAM_DIR", BOVANTA_PROGRAM_DIR_PADRAO);
    padrao("BOVANTA_BUILD_DIR", BOVANTA_BUILD_DIR_PADRAO);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
