#pragma once
// The device settings file as the companion programs read it: "pradelinko.ini",
// else "prdk.ini", in the program's working folder (file names matched without
// regard to case). The whole file is a list of name=value lines without
// sections; a value is the text after the first "=" of the first line whose
// name matches (names without regard to case). A key that is missing, or every
// key when there is no file, takes its default.
//
// Port n is the device named by a line "COMn=<device path>" of the same file,
// otherwise /dev/ttyS(n-1).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace bovanta::serial {

class ConfigDispositivo
{
public:
    // Reads the settings from folder; with soPradelinko only "pradelinko.ini" is looked for.
    static ConfigDispositivo carregar(const QString &pasta, bool soPradelinko = false);
    // Settings from the text of a file (tests, and the loader itself).
    static ConfigDispositivo deTexto(const QByteArray &conteudo);

    bool arquivoEncontrado() const { return !m_arquivo.isEmpty(); }
    QString arquivo() const { return m_arquivo; }

    // Raw value of the first line whose name matches; nullopt when no line does.
    std::optional<QString> valor(const QString &nome) const;

    // CABECA: the head byte; nullopt when the value is not two decimal digits.
    std::optional<std::uint8_t> cabeca() const;
    // ISO: "1" means 15-digit ISO tags.
    bool iso() const;
    // PORTASERIAL: reader port number; nullopt when present but not an integer.
    std::optional<int> portaSerial() const;
    // BAUD: nullopt when present but not an integer.
    std::optional<int> baud() const;
    // INTERFACE: "1" shows the program's window while it works.
    bool interfaceVisivel() const;
    // WAITONCONNECT: ms after the port opens; 800 when missing or not an
    // integer; at most EsperaConexaoMaxima (60 s), never below 0.
    int esperaConexao() const;
    // ACUMULAR "1"; TAGSNAP name ("TAG.TXT" when empty after trimming).
    bool acumular() const;
    QString arquivoTag() const;
    // EMULADOR "1"; XML last file name.
    bool emulador() const;
    QString xml() const;
    // PORTASERIAL2: indicator port, 1 when missing or not an integer.
    int portaSerial2() const;
    // PRECISAO: 100 when missing or not an integer.
    int precisao() const;
    // IDIOMA "es": Spanish texts.
    bool espanhol() const;

    // Device path of port n (COMn= line, else /dev/ttyS(n-1)); empty for n < 1.
    QString caminhoPorta(int numero) const;

private:
    std::vector<std::pair<QString, QString>> m_linhas;
    QString m_arquivo;
};

// Head value rule: two decimal digits d1 d2 give 16 * d1 + d2 ("37" gives 0x37);
// anything else is a conversion error (nullopt).
std::optional<std::uint8_t> HexParaByte(const QString &texto);

// Trimmed text, "0" when empty, zeros in front up to width (longer texts unchanged).
QString CompletarZeros(const QString &texto, int largura);

// 0 to 15 for "0"-"9", "A"-"F", "a"-"f"; 0 for anything else.
int ValorHex(char c);

// Finds a file in folder whose name equals nome without regard to case; empty when none.
QString acharArquivoSemCaixa(const QString &pasta, const QString &nome);

} // namespace bovanta::serial
