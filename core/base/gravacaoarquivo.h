#pragma once
// Every file the programs write (settings, grid layouts, exports, exchange
// files of the companion programs, buffers, logs) is written here, whole or
// not at all: the content goes to a file beside the target, is flushed and
// checked for a device error (a full disk, a size limit, a removed medium),
// and only then takes the target's place. On any failure the earlier file
// stays as it was and the reason comes back for the caller's message.
// Only Qt Core is needed, so the small programs can use it too.
#include <QFileDevice>
#include <QString>
#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

// Permissions of files that hold the farm's data (backups, logs): owner and
// group only, as the database itself.
constexpr QFileDevice::Permissions PermissoesDadosFazenda =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup;

// The exit code of a companion program that could not write its answer
// file: the last line of its standard error names the file and the reason,
// so that the program that started it can tell the user.
inline constexpr int SaidaArquivoNaoGravado = 3;

// Writes all of the bytes into an open file (opened unbuffered, so that each
// write reaches the system at once): a write the system cuts short (the disk
// filled up on the way) is followed by one for the rest, which the system
// then refuses with its reason ("No space left on device", "File too
// large"). False on failure, with that reason in `falha`.
bool EscreverTudo(QFileDevice &arquivo, const char *dados, qint64 tamanho, QString &falha);

// Writes `dados` as the whole content of `caminho`. False on failure, with the
// reason (the system's words) in *erro. `permissoes` set the new
// file's permissions; empty keeps those of the earlier file (or the default).
bool GravarArquivo(const QString &caminho, const QByteArray &dados, QString *erro = nullptr,
                   QFileDevice::Permissions permissoes = {});

// The same for content written piece by piece: `escrever` writes into the
// device and returns false (with its reason in the text) to give up.
using EscritaArquivo = std::function<bool(QIODevice &saida, QString &erro)>;
bool GravarArquivo(const QString &caminho, const EscritaArquivo &escrever, QString *erro = nullptr,
                   QFileDevice::Permissions permissoes = {});

} // namespace bovanta
