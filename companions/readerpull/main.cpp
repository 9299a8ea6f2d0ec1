// Readerpull: downloads a stick reader into dados_eventos.txt and Dados.txt
// in the program folder, then ends: 0, or SaidaArquivoNaoGravado when a file
// could not be written (the file and the reason on the standard error). No
// arguments; --pasta=<folder> (or BOVANTA_PASTA) names the program folder,
// else the working folder is used.
#include "companions/serial/copiaunica.h"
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
    if (!copia.adquirir()) {
        if (ProgramaEmExecucao(pasta, QStringLiteral("Readerpull")))
            return 0; // another copy is at work: leave the port alone
        // No copy holds it: the lock itself could not be written (a full
        // disk), and no file of the download could be either. The reason
        // is the one a write beside it gets.
        QString motivo;
        const QString prova = copia.arquivo() + QStringLiteral(".prova");
        if (GravarArquivo(prova, QByteArray(256, '\n'), &motivo))
            QFile::remove(prova);
        std::fprintf(stderr, "Readerpull: %s: %s\n", QDir::toNativeSeparators(copia.arquivo()).toLocal8Bit().constData(),
                     (motivo.isEmpty() ? QStringLiteral("não foi possível gravar") : motivo).toLocal8Bit().constData());
        return SaidaArquivoNaoGravado;
    }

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
        std::fprintf(stderr, "Readerpull: %s\n", falha.toLocal8Bit().constData());
        return SaidaArquivoNaoGravado;
    }
    QCoreApplication app(argc, argv);
    SemJanela semJanela;
    // SemJanela has printed the reason as the last line of the standard error.
    return readerpull::ExecutarDownload(pasta, config, relogio, &semJanela) == readerpull::Desfecho::NaoGravou
               ? SaidaArquivoNaoGravado
               : 0;
}
