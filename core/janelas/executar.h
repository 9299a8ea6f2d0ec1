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
// The same, reading the program's standard error: when the program ends
// with SaidaArquivoNaoGravado (core/base/gravacaoarquivo.h), *naoGravado
// receives the file and the reason from its last line (the program's
// "<name>: " in front left out); otherwise it is left empty.
bool ExecutarEEsperar(const QString &programa, const QStringList &argumentos, QString *naoGravado);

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
// the program's path. True when it started.
// naoGravado: as for ExecutarEEsperar.
bool ExecutarCompanheiro(const QString &programa,
                         const QStringList &arquivosResposta = {},
                         const QStringList &argumentos = {}, QString *naoGravado = nullptr);

// Opens "http://" + endereco with the desktop's default program for web addresses.
void AbrirPaginaWeb(const QString &endereco);

} // namespace bovanta
