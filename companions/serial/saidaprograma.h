#pragma once
// How a companion program ends when a file of its answer cannot be written:
// with SaidaArquivoNaoGravado (core/base/gravacaoarquivo.h) and the file and
// the reason as the last line of its standard error, so that the program that
// started it tells the user (the companion's own window closes with it).
#include "core/base/travaprograma.h"

#include <QString>
#include <optional>

namespace bovanta::serial {

// "<file>: <reason>", the file in the system's separators, the reason in the
// system's words: the form the caller reads back.
QString ArquivoEMotivo(const QString &arquivo, const QString &motivo);

// Writes "<programa>: <arquivoEMotivo>" as the last line of the standard
// error and gives SaidaArquivoNaoGravado, for main() to return.
int TerminarSemGravar(const QString &programa, const QString &arquivoEMotivo);

// The start of a program that runs one copy at a time: takes the folder's
// lock. Nothing when it was taken (the program goes on); otherwise the code
// main() ends with: 0 while another copy is at work (its port is left
// alone), or, when the lock file itself could not be written (a full disk,
// where no file of the answer could be either), TerminarSemGravar with the
// lock file and the reason a write beside it gets.
std::optional<int> RecusaCopiaUnica(CopiaUnica &copia, const QString &pasta, const QString &programa);

} // namespace bovanta::serial
