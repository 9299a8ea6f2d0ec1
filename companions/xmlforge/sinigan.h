#pragma once
// The rules of the SINIGAN program: a reader download (dados.txt) and the
// task file (eventos.txt) turned into one row per animal, the DIN numbers
// with their check digits, and the SINIGAN XML file ("reporteAplicacion")
// written anew or brought up to date.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace bovanta::xmlforge {

// Grid columns: 0 row number, 1 DIN, 2 sex ("M"/"H"), 3 breed code, 4 birth
// date, 5 dam's DIN, 6 sire's DIN, 7 purity certificate, 8 replacement DIN.
enum Coluna { ColNumero, ColDin, ColSexo, ColRaza, ColNascimento, ColDinMadre, ColDinPadre, ColCertPureza, ColReemplazo };
inline constexpr int TotalColunas = 9;
using LinhaGrade = std::array<QString, TotalColunas>;

// The number followed by its check digit: weights 1, 2, 1, 2, ... from the
// left, a two-digit product counted as the sum of its digits, the digit
// (10 - total mod 10) mod 10. A text that is empty or holds anything but
// digits is given back unchanged.
QString DigitoVerificadorDin(const QString &numero);

// The birth date of an animal n years (anos) or n months old on `hoje`:
// n x 365 (or n x 30) days back, written "15/MM/YYYY".
QString DataPorIdade(bool anos, int n, const QDate &hoje);

// A date "dd/mm/yyyy" when the text converts to one, else nothing.
std::optional<QString> DataSinigan(const QString &texto);

// The name the user gives the XML file: a bare name (no folder separator,
// no "..", not blank).
bool NomeArquivoValido(const QString &nome);

// The animals of a download, built line by line.
class LeituraSinigan
{
public:
    // eventos: the lines of the task file; hoje: the day ages count from.
    LeituraSinigan(QStringList eventos, QDate hoje);

    // The grid starts with one empty row, which the first animal takes.
    const std::vector<LinhaGrade> &linhas() const { return m_linhas; }

    // Reads every line of dados.txt, then numbers the rows and completes the
    // DIN numbers with their check digits.
    void lerDownload(const QByteArray &conteudo);

    // True (and the key becomes the current animal) unless the key is a task
    // card: one with a line in the task file, or a tag of the reserved
    // country 999.
    bool RegistrarAnimal(const QString &chave);
    // The value of a task card read for the current animal.
    void AplicarEvento(const QString &id, const QString &linha);

private:
    std::optional<QString> linhaEvento(const QString &id) const;
    void completar();

    QStringList m_eventos;
    QDate m_hoje;
    std::vector<LinhaGrade> m_linhas;
    QString m_atual;
};

// One DIN element of the file.
struct RegistroDin
{
    QString numeroDin, estado, sexo, raza, fechaNacimiento, dinMadre, dinPadre, certPureza, reemplazo;
};

// The DIN elements of a SINIGAN file; nothing when it is not one (not XML,
// or not "reporteAplicacion" with "programado").
std::optional<std::vector<RegistroDin>> LerXmlSinigan(const QByteArray &conteudo);
// The file with these elements, one element a line as the programme reads it.
QByteArray EscreverXmlSinigan(const std::vector<RegistroDin> &registros);

// A grid row as a new element of the file (an invalid birth date is left empty).
RegistroDin NovoRegistroDin(const LinhaGrade &linha);
// Brings the first element with the row's DIN up to the row: state emptied,
// sex, breed (trimmed), birth date (only a valid one), dam, sire,
// certificate, replacement. False when no element has that DIN.
bool AtualizarDinXml(std::vector<RegistroDin> &registros, const LinhaGrade &linha);

// The file for the rows: the elements of `existente` (when given) updated
// or followed by the new ones. Nothing when `existente` is not a SINIGAN file.
std::optional<QByteArray> MontarXmlSinigan(const std::optional<QByteArray> &existente,
                                           const std::vector<LinhaGrade> &linhas);

// Sets name=value lines in the device settings file of the folder (the
// first line of each name, added at the end when missing), keeping every
// other line; the file is made when there is none. False, with the reason
// in *erro, when it cannot be read or written (the file then stays as it was).
bool GravarConfiguracao(const QString &pasta, const std::vector<std::pair<QString, QString>> &valores,
                        QString *erro = nullptr);

} // namespace bovanta::xmlforge
