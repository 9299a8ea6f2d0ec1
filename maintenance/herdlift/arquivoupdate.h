#pragma once
// update.ini, which ships with an upgrade in the program folder, and the
// address the upgrade writes into the device settings file.
//   line 1: the version shown ("BOVANTA " + version)
//   line 2: the country; "br" selects the Portuguese variants of the steps,
//           anything else (or no line, or no file) the Spanish ones
//   line 3: optional; the server address written to key IP of the device
//           settings file (without it that file is not touched)
#include <QString>

namespace bovanta::herdlift {

struct ArquivoUpdate
{
    bool existe = false;
    QString versao;
    QString pais;
    QString enderecoServidor;

    bool br() const { return pais == QLatin1String("br"); }
};

ArquivoUpdate LerArquivoUpdate(const QString &pastaPrograma);

// Sets IP=<endereco> in the device settings file of the program folder (the
// file found as "pradelinko.ini" in any case, else a new "Pradelinko.Ini"):
// the first IP line is replaced, or a line is added; every other line and
// the line endings stay as they were. False with `erro` when it cannot be written.
bool GravarEnderecoServidor(const QString &pastaPrograma, const QString &endereco, QString *erro = nullptr);

} // namespace bovanta::herdlift
