// NovaBase: makes the farm database bd/BOVANTA.FDB of a program folder as a
// copy of the template BOVANTA.DAT beside the programs, and gives the user
// ADMIN its first password, read from the environment variable
// BOVANTA_ADMIN_SENHA (never from the command line, where other users of the
// machine could see it).
//
//   NovaBase [--pasta=<program folder>]
//
// The password must be one the login can take: at most 8 characters, no
// control characters; any other is refused before anything is made.
//
// The farm is made for the country of the folder's configuracoes.ini
// ([idioma] pais; Brazil when absent): a Spanish-speaking country's farm gets
// its rows in Spanish, and this program speaks the country's language.
//
// Exit status: 0 made, 1 failed (or the password refused), 2 no password given.
#include "core/dados/novabase.h"
#include "core/dados/senha.h"
#include "core/base/configuracoes.h"
#include "core/base/pastaprograma.h"
#include "core/base/textos.h"
#include "core/base/variaveis.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QString pasta = bovanta::resolverPastaPrograma(app.arguments());
    const QString modelo = pasta + QStringLiteral("BOVANTA.DAT");
    const QString destino = pasta + QStringLiteral("bd/BOVANTA.FDB");

    try {
        bovanta::CarregarConfiguracoes(pasta);
    } catch (...) {
        // a bad colour of the settings file: the country was read before it
    }

    const QString senha = qEnvironmentVariable(bovanta::VariavelSenhaAdmin);
    if (senha.isEmpty()) {
        err << bovanta::TextoIdioma(1462)
                   .arg(QLatin1String(bovanta::VariavelSenhaAdmin))
                   .arg(bovanta::TamanhoMaximoSenha)
            << "\n";
        return 2;
    }
    QString erro;
    if (!bovanta::CriarBancoFazenda(modelo, destino, senha, bovanta::Pais, &erro)) {
        err << "NovaBase: " << erro << "\n";
        return 1;
    }
    QTextStream(stdout) << bovanta::TextoIdioma(1463).arg(destino) << "\n";
    return 0;
}
