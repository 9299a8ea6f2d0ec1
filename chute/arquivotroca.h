#pragma once
// The exchange files this library hands to the companion programs and reads
// back from them (the task file, the drafting list and its reasons, the tag
// file): windows-1252 text, one row per line, CR LF line ends. Every file is
// written through GravarArquivoTroca, so that the writing can move to a
// shared routine in one place.
#include <QString>
#include <QStringList>

namespace bovanta {

// The numbered message of a file that could not be written; its extra
// names the file and the system's reason.
constexpr unsigned MensagemArquivoNaoGravado = 931;
// Shows it for that file and reason.
void AvisarArquivoNaoGravado(const QString &caminho, const QString &motivo);

// Writes the lines (each closed by CR LF) as the whole file; an empty list
// writes an empty file. False with the reason in erro when it cannot.
bool GravarArquivoTroca(const QString &caminho, const QStringList &linhas, QString *erro = nullptr);
// The lines of the file (UTF-8 or windows-1252, a leading UTF-8 mark dropped;
// CR LF, LF or CR alone end a line); empty when it is missing or unreadable.
QStringList LerArquivoTroca(const QString &caminho);
// The file's last line is "#OK#": the companion program confirmed its job.
bool ConfirmadoPeloCompanheiro(const QString &caminho);
// Removes every file of the folder whose name is nome in any case, so that
// no answer of an earlier run is left to be read.
void RemoverArquivoTroca(const QString &pasta, const QString &nome);
// The file of that name in the folder, in whatever case it was written; the
// name as given when there is none.
QString CaminhoArquivoTroca(const QString &pasta, const QString &nome);

} // namespace bovanta
