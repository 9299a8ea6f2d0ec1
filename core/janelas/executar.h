#pragma once
// Starting other programs of the system and opening web addresses.
#include <QString>
#include <QStringList>
#include "core/base/classesqt.h"

namespace bovanta {

// Path of a program: a relative name is taken from the program folder
// (PastaPrograma); a trailing ".exe" in any case is dropped, since the
// programs of this system have none.
QString CaminhoPrograma(const QString &programa);

// Starts the program and waits for it to end, without a time limit. The
// program's own folder is its working folder; the arguments reach it one by
// one as given, with no shell between. While it runs, windows keep painting
// and timers keep running, but keyboard and mouse input and the closing of
// windows by the user are dropped. True when the program started; its exit
// code is not read.
bool ExecutarEEsperar(const QString &programa, const QStringList &argumentos = {});
// The same, reading how the program ended, for a companion of this system
// (they end with 0, or with SaidaArquivoNaoGravado of
// core/base/gravacaoarquivo.h). *motivo is left empty after a status 0;
// when the program could not write a file of its answer it receives the
// file and the reason from the last line of its standard error (the
// program's "<name>: " in front left out; TextoArquivoEMotivoInformado words
// it for the user); after any other end, "<program>: " and how it ended, in
// the user's language (TextoFimInesperado).
bool ExecutarEEsperar(const QString &programa, const QStringList &argumentos, QString *motivo);

// How a program ended other than with 0 or a file it could not write, in
// the user's language: with the exit code, or (codigo < 0) killed or crashed.
QString TextoFimInesperado(int codigo);

// Starts a process the caller has prepared (program, arguments, environment,
// working folder, channels) and waits for it the same way: no time limit,
// windows keep painting, user input dropped; the process's own signals (its
// output, for one) are delivered meanwhile. False when it did not start; the
// caller reads the exit status and code from the process afterwards.
bool IniciarEEsperar(QProcess &processo);

// Starts a companion program of the program folder and waits for it: first
// deletes its answer files (names relative to the program folder) so that
// only what this run writes is read afterwards; when the program is not in the
// program folder, or does not start, shows a plain message with text 928 and
// the program's path and returns false. Every program of the system that
// starts a companion does it here, so that none takes a failed run for a
// good one: with `motivo` the caller gets how it ended (as for
// ExecutarEEsperar) and tells the user in its own message, and the result is
// true when it started; without, a run that did not end well is told here
// (the file not written and the reason, or how it ended, in the user's
// language) and the result is false, as when it did not start.
bool ExecutarCompanheiro(const QString &programa,
                         const QStringList &arquivosResposta = {},
                         const QStringList &argumentos = {}, QString *motivo = nullptr);

// Opens "http://" + endereco with the desktop's default program for web addresses.
void AbrirPaginaWeb(const QString &endereco);

} // namespace bovanta
