// Readerpull: downloads a stick reader into dados_eventos.txt and Dados.txt
// in the program folder, then ends: 0, or SaidaArquivoNaoGravado when a file
// could not be written (the file and the reason on the standard error). No
// arguments; --pasta=<folder> (or BOVANTA_PASTA) names the program folder,
// else the working folder is used.
#include "companions/serial/copiaunica.h"
#include "companions/serial/saidaprograma.h"
#include "core/base/gravacaoarquivo.h"
#include "core/base/pastaprograma.h"
#include "companions/readerpull/recebimento.h"
#include "companions/readerpull/tfmrec_dados.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

using namespace bovanta;

namespace {

// Without a window: texts go to the standard error.
class SemJanela : public readerpull::Acompanhamento
{
public:
    bool visivel() const override { return false; }
    void item(int, int) override {}
    void mensagem(const QString &texto, bool) override
    {
        std::fprintf(stderr, "Readerpull: %s\n", texto.toLocal8Bit().constData());
    }
};

bool haTela()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char **argv)
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    bool pastaDada = !qEnvironmentVariableIsEmpty("BOVANTA_PASTA");
    for (const QString &a : argumentos)
        pastaDada = pastaDada || a.startsWith(QLatin1String("--pasta="));

    // The folder is known before any application object: which kind is made
    // depends on the settings found there.
    const QString pasta = pastaDada ? resolverPastaPrograma(argumentos) : QDir::currentPath();
    QDir::setCurrent(pasta);

    serial::CopiaUnica copia(pasta, QStringLiteral("Readerpull"));
    if (const auto fim = serial::RecusaCopiaUnica(copia, pasta, QStringLiteral("Readerpull")))
        return *fim;

    const serial::ConfigDispositivo config = serial::ConfigDispositivo::carregar(pasta);
    const serial::Relogio &relogio = serial::Relogio::padrao();

    if (config.interfaceVisivel() && haTela()) {
        QApplication app(argc, argv);
        QGuiApplication::setApplicationDisplayName(QString::fromUtf8(readerpull::TextoAplicacao));
        readerpull::TfmREC_DADOS janela;
        janela.show();
        QCoreApplication::processEvents();
        QString falha;
        if (readerpull::ExecutarDownload(pasta, config, relogio, &janela, &falha) != readerpull::Desfecho::NaoGravou)
            return 0;
        // The window closes with the program: the caller tells the user.
        return serial::TerminarSemGravar(QStringLiteral("Readerpull"), falha);
    }
    QCoreApplication app(argc, argv);
    SemJanela semJanela;
    // SemJanela has printed the reason as the last line of the standard error.
    return readerpull::ExecutarDownload(pasta, config, relogio, &semJanela) == readerpull::Desfecho::NaoGravou
               ? SaidaArquivoNaoGravado
               : 0;
}
