/*
 * Checks the settings loader against files written into temporary folders, the text helpers, and
 * the single-copy lock. The key table writes at most one file per case, loads the folder and
 * compares each getter with the expected value, so a row reads as the full result of one file.
 */
#include "companions/serial/configdispositivo.h"
#include "companions/serial/copiaunica.h"
#include "companions/serial/protocololeitor.h"
#include "tests/support/apoiochute.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bovanta::serial;
using namespace bovanta::teste;

namespace {

// One row of the key table: the file's name and text and the value each getter must give; a null
// arquivo leaves the folder empty, so every key takes its default.
struct CasoConfig
{
    const char *nome;
    const char *arquivo;  // file name written in the folder, or nullptr for none
    const char *conteudo;
    std::optional<std::uint8_t> cabeca;
    std::optional<int> porta;
    std::optional<int> baud;
    bool interfaceVisivel;
    int espera;
    bool iso;
};

} // namespace

TEST(ConfigDispositivo, TabelaDeChaves)
{
    // Rows trace the parsing rules: "8oo" is no integer, so WAITONCONNECT stays 800; 999999999
    // clamps to 60000 and -5 to 0; "3A" is not two decimal digits, so cabeca is nullopt; "Iso=2"
    // is not "1"; and "INTERFACE=1=2" yields the value "1=2", so the window stays hidden.
    const CasoConfig casos[] = {
        {"sem arquivo", nullptr, "", CabecaPadrao, 3, 19200, true, 800, false},
        {"so prdk.ini, nome em maiusculas", "PRDK.INI",
         "PORTASERIAL=7\r\nBAUD=9600\r\nINTERFACE=0\r\nWAITONCONNECT=250\r\nISO=1\r\n", CabecaPadrao, 7,
         9600, false, 250, true},
        {"WAITONCONNECT nao inteiro", "pradelinko.ini", "WAITONCONNECT=8oo\r\n", CabecaPadrao, 3,
         19200, true, 800, false},
        {"WAITONCONNECT de dias vale o maximo", "pradelinko.ini", "WAITONCONNECT=999999999\r\n", CabecaPadrao,
         3, 19200, true, EsperaConexaoMaxima, false},
        {"WAITONCONNECT no maximo", "pradelinko.ini", "WAITONCONNECT=60000\r\n", CabecaPadrao, 3, 19200, true,
         60000, false},
        {"WAITONCONNECT negativo vale zero", "pradelinko.ini", "WAITONCONNECT=-5\r\n", CabecaPadrao, 3, 19200,
         true, 0, false},
        {"CABECA 37", "pradelinko.ini", "CABECA=37\r\n", std::uint8_t{0x37}, 3, 19200, true, 800,
         false},
        {"CABECA 3A", "pradelinko.ini", "CABECA=3A\r\n", std::nullopt, 3, 19200, true, 800, false},
        {"nomes sem caixa, primeira linha vale", "Pradelinko.Ini",
         "portaserial=12\nPORTASERIAL=13\nIso=2\n", CabecaPadrao, 12, 19200, true, 800, false},
        {"porta e baud nao inteiros", "pradelinko.ini", "PORTASERIAL=COM3\nBAUD=rapido\n",
         CabecaPadrao, std::nullopt, std::nullopt, true, 800, false},
        {"valor apos o primeiro igual", "pradelinko.ini", "INTERFACE=1=2\n", CabecaPadrao, 3, 19200,
         false, 800, false},
    };
    for (const CasoConfig &c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh folder per row keeps one row's file from being seen by the next.
        QTemporaryDir dir;
        if (c.arquivo)
            EscreverArquivo(QDir(dir.path()).filePath(c.arquivo), c.conteudo);
        const ConfigDispositivo cfg = ConfigDispositivo::carregar(dir.path());
        EXPECT_EQ(cfg.arquivoEncontrado(), c.arquivo != nullptr);
        EXPECT_EQ(cfg.cabeca(), c.cabeca);
        EXPECT_EQ(cfg.portaSerial(), c.porta);
        EXPECT_EQ(cfg.baud(), c.baud);
        EXPECT_EQ(cfg.interfaceVisivel(), c.interfaceVisivel);
        EXPECT_EQ(cfg.esperaConexao(), c.espera);
        EXPECT_EQ(cfg.iso(), c.iso);
    }
}

TEST(ConfigDispositivo, PradelinkoTemPrecedenciaEPortasMapeadas)
{
    QTemporaryDir dir;
    EscreverArquivo(QDir(dir.path()).filePath("prdk.ini"), "PORTASERIAL=9\n");
    // Both files present: PORTASERIAL comes from pradelinko.ini (4, not 9), and its lower-case
    // com4 line maps port 4 while port 1 falls back to /dev/ttyS0.
    EscreverArquivo(QDir(dir.path()).filePath("PRADELINKO.INI"), "PORTASERIAL=4\ncom4=/dev/ttyUSB0\n");
    const ConfigDispositivo cfg = ConfigDispositivo::carregar(dir.path());
    EXPECT_EQ(cfg.portaSerial(), 4);
    EXPECT_EQ(cfg.caminhoPorta(4), "/dev/ttyUSB0");
    EXPECT_EQ(cfg.caminhoPorta(1), "/dev/ttyS0");
    EXPECT_EQ(cfg.caminhoPorta(0), "");

    // Only pradelinko.ini for the programs that look for nothing else.
    QTemporaryDir so;
    EscreverArquivo(QDir(so.path()).filePath("prdk.ini"), "PORTASERIAL2=5\nPRECISAO=x\n");
    // With soPradelinko, a folder holding only prdk.ini counts as having no file.
    EXPECT_FALSE(ConfigDispositivo::carregar(so.path(), true).arquivoEncontrado());
    const ConfigDispositivo outro = ConfigDispositivo::carregar(so.path());
    EXPECT_EQ(outro.portaSerial2(), 5);
    // "x" is not an integer, so PRECISAO takes 100; TAGSNAP is absent, so the tag file is TAG.TXT.
    EXPECT_EQ(outro.precisao(), 100);
    EXPECT_EQ(outro.arquivoTag(), "TAG.TXT");
}

TEST(ConfigDispositivo, RotinasDeTexto)
{
    EXPECT_EQ(CompletarZeros(" 12 ", 5), "00012");
    EXPECT_EQ(CompletarZeros("", 3), "000");
    EXPECT_EQ(CompletarZeros("123456", 3), "123456");
    EXPECT_EQ(ValorHex('b'), 11);
    EXPECT_EQ(ValorHex('F'), 15);
    EXPECT_EQ(ValorHex('g'), 0);
    // Decimal digits read as hex nibbles: "99" gives 0x99; a single digit is refused.
    EXPECT_EQ(HexParaByte("99"), std::uint8_t{0x99});
    EXPECT_EQ(HexParaByte("5"), std::nullopt);
    EXPECT_EQ(respostaCabeca(0x25), 0xDA);
}

TEST(CopiaUnica, SegundaCopiaRecusadaAteAPrimeiraSair)
{
    QTemporaryDir dir;
    // Held through a pointer so reset() destroys it mid-test, releasing its lock file so the
    // second copy can take it.
    auto primeira = std::make_unique<CopiaUnica>(dir.path(), "Programa");
    ASSERT_TRUE(primeira->adquirir());
    CopiaUnica segunda(dir.path(), "Programa");
    // Same folder and program name means the same lock path, so the live first copy refuses it.
    EXPECT_FALSE(segunda.adquirir());
    primeira.reset();
    EXPECT_TRUE(segunda.adquirir());
}
