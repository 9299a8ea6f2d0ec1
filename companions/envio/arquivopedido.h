#pragma once
// Request files that the main program leaves for the upload programs: one row
// per line, fields separated by ';' and each row closed by '#'. After a
// complete upload the program adds the line "#OK#" at the end, which is the
// caller's only sign of success.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace bovanta {

// Windows code page text <-> Qt strings.
QString DeCodigoWindows(const QByteArray &bytes);
QByteArray ParaCodigoWindows(const QString &texto);

// The lines of a text file as raw bytes (CR LF or LF endings; a final line
// break does not make an empty last line).
QList<QByteArray> DividirLinhas(const QByteArray &conteudo);
// Lines joined with CR LF, each one closed by CR LF.
QByteArray JuntarLinhas(const QList<QByteArray> &linhas);

bool LerLinhasArquivo(const QString &caminho, QList<QByteArray> &linhas);
// False when the file cannot be written, the system's reason in *erro.
bool GravarLinhasArquivo(const QString &caminho, const QList<QByteArray> &linhas, QString *erro = nullptr);

// Splits a row at every ';' and every '#'; text after the last separator is
// dropped.
QStringList DividirCampos(const QString &linha);

// When the file's last line is "#OK#" (left by an earlier run), removes it
// and writes the file back. Returns false when the file cannot be read or
// written; for a write, the system's reason in *erro.
bool RemoverOkFinal(const QString &caminho, QList<QByteArray> &linhas, QString *erro = nullptr);

// Loads the file, adds "#OK#" as its last line and saves it; false with the
// system's reason in *erro when it cannot be written.
bool MarcarEnviado(const QString &caminho, QString *erro = nullptr);

// The file's name in the folder, matched without regard to case; the name as
// given when no file matches.
QString ArquivoNaPasta(const QString &pasta, const QString &nome);

// Removes every file of the folder whose name equals `nome` without regard
// to case, so that no older answer under another spelling is left behind.
void RemoverArquivoSemCaixa(const QString &pasta, const QString &nome);

} // namespace bovanta
