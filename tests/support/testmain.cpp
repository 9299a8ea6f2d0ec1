#include <QApplication>
#include <QTemporaryDir>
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
    // Each run of a test program has a program folder of its own: a window
    // that loads the settings of "its" folder without being given one (as
    // the program's windows do) writes configuracoes.ini and logs/ there,
    // never beside the test programs. A test that needs another folder sets
    // BOVANTA_PASTA itself.
    QTemporaryDir pastaPrograma;
    padrao("BOVANTA_PASTA", pastaPrograma.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
