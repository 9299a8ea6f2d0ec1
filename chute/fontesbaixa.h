#pragma once
// Where a reader download comes from: the download program's exchange files
// (dados.txt, the records; dados_eventos.txt, the reader's task list), or a
// file the user chose, converted into them: a reader backup (".tag"), a
// scale's fixed-column text file (".TXT") or a scale's CSV file (".CSV").
// Also the backup copy every reader download leaves in the program folder's
// tmp folder, in the same layout a ".tag" import reads back.
//
// Both download paths (by blocks, and through the review window) import a
// file through ImportarArquivoLeitor; nothing else converts these files.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include "core/base/classesqt.h"

namespace bovanta {

inline constexpr const char *ArquivoDadosBaixa = "dados.txt";
inline constexpr const char *ArquivoEventosBaixa = "dados_eventos.txt";
inline constexpr const char *ProgramaBaixaLeitor = "Readerpull";
inline constexpr const char *ProgramaBalanca = "Scalepull";

// The two exchange files' lines.
struct ArquivosBaixa
{
    QStringList registros;   // dados.txt
    QStringList eventos;     // dados_eventos.txt
};

// The scale text file: each line whose characters 2 to 9 are a date
// "dd/mm/yy" gives the animal line and its electronic weighing line
// ("EVE_PESA_ELETRO" with the weight of characters 33 to 36 as "#.00" with a
// decimal comma); other lines (and lines shorter than 36 characters) are
// dropped. A line with a valid date and an invalid time refuses the file:
// nothing, with the bad line in erro.
std::optional<QStringList> ConverterTextoBalanca(const QStringList &linhas, QString *erro = nullptr);

// The scale CSV file (first line a header): field 1 the tag wrapped in two
// leading characters and one trailing one, field 3 the weight, the last
// field a date day/month/year. A 15-character tag gives the animal line and
// its weighing line dated "dd/mm" at 00:00; other lines are dropped.
QStringList ConverterCsvBalanca(const QStringList &linhas);

// A backup (".tag") split at its "<eventos>" line.
ArquivosBaixa SepararBackup(const QStringList &linhas);

// Converts the lines of a chosen file by its kind (the last four characters
// of its name in upper case: ".TXT", ".CSV", anything else a backup).
std::optional<ArquivosBaixa> ConverterArquivoLeitor(const QString &nomeArquivo, const QStringList &linhas,
                                                    QString *erro = nullptr);

// Writes the exchange files into the folder: dados_eventos.txt always
// (possibly empty); dados.txt only when there is at least one record (an
// earlier one is removed first). False with erro (the file and the reason,
// TextoArquivoNaoGravado) when a file cannot be written.
bool GravarArquivosBaixa(const QString &pasta, const ArquivosBaixa &arquivos, QString *erro = nullptr);

// Converts the file into the folder's exchange files: the routine both
// download paths import a chosen file with. False with erro when the file
// cannot be read, refuses conversion or the exchange files cannot be written.
bool ImportarArquivoLeitor(const QString &arquivo, const QString &pasta, QString *erro = nullptr);

// The open dialog of the imports (title "BOVANTA", the program folder's tmp
// folder, the given filter, or every kind without one); then
// ImportarArquivoLeitor into the program folder, an error shown to the user.
// False when the user cancels or the import fails.
bool EscolherEImportarArquivoLeitor(QWidget *pai, const QString &filtro = QString());

// Runs a download program of the program folder and waits for it: false
// when it is not there or did not start (no answer file of it is read then),
// and false when it ended unable to write its files: message
// MensagemBaixaNaoGravada (the data stays on the reader), or for the scale's
// program MensagemBalancaNaoGravada (the weighings stay on the indicator),
// with the file and the reason is shown then, and BaixaJaAvisada() says so
// once.
inline constexpr unsigned MensagemBaixaNaoGravada = 991;
inline constexpr unsigned MensagemBalancaNaoGravada = 1040;
bool ExecutarProgramaBaixa(const QString &programa);
bool BaixaJaAvisada();

// The filters of the three file items, and the dialog's default.
QString FiltroImportacao(const QString &item);

// The backup's name in the folder: "tmp/BOVANTA_DD_MM_YY_HH_NN_SS.tag".
QString ArquivoBackupBaixa(const QDateTime &momento);
// Its lines: the records, then "<eventos>" and the task list when that has lines.
QStringList ConteudoBackupBaixa(const ArquivosBaixa &arquivos);
// Reads the folder's exchange files and writes the backup; false with erro.
bool GravarBackupBaixa(const QString &pasta, const QDateTime &momento, QString *erro = nullptr);

} // namespace bovanta
