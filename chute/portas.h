#pragma once
// The device ports of the chute: the reader's and the indicator's port
// numbers and the indicator model in the device settings file (Pradelinko.Ini
// of the program folder, name=value lines), the ports this machine offers,
// and the test that opens a configured port.
#include <QString>
#include <QStringList>

namespace bovanta {

inline constexpr const char *ArquivoDispositivo = "Pradelinko.Ini";

// The setting names as the main program writes them.
namespace chavesdispositivo {
inline constexpr const char *PortaLeitor = "PortaSerial";
inline constexpr const char *PortaIndicador = "PORTASERIAL2";
inline constexpr const char *ModeloIndicador = "INDICADOR_BALANCA";
} // namespace chavesdispositivo

// Both ports default to 2 (the picker and the test alike); the model to 0.
inline constexpr int PortaPadrao = 2;

// An integer setting of the device file (names without regard to case);
// padrao when the file, the line or a number is missing.
int LerValorDispositivo(const QString &pasta, const char *chave, int padrao);
// Writes the setting through the ini writer: the line of that name is
// replaced (or added). Throws ErroArquivo when the file cannot be written.
void GravarValorDispositivo(const QString &pasta, const char *chave, int valor);

// The indicator models, by INDICADOR_BALANCA.
QStringList ModelosIndicador();

// The ports of the picker, item i being port i + 1: "COM1" to "COM99". A port
// named by a "COMn=<device>" line of the device file, or found on this
// machine (as /dev/ttySn, which is COMn+1), shows its device beside it.
QStringList PortasDisponiveis(const QString &pasta);

// Opens port n (its device from the device file, else /dev/ttyS(n-1)) for
// a moment: true when it could be opened (and closed again).
bool TestarPorta(const QString &pasta, int numero);
// The text message 117 shows after the test ("    Porta Serial COM2 está funcionando !").
QString TextoTestePorta(const QString &pais, int numero, bool funciona);

} // namespace bovanta
