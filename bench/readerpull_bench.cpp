// Download of the stored records of a reader ('W', then 'G' for each record)
// from the reader simulator paced at the baud rate, at real time. The floor is
// the bytes on the line at 10 bits a byte. The protocol's pauses (1000 ms
// after the count, 150 ms a record) are waits the download must make on top
// of it; they are taken out of the measured time before it is compared with
// the floor, so the ratio is the program's own time against the line's.
//
//   readerpull_bench [--registros=3200] [--baud=19200]
#include "bench/apoio_bench.h"
#include "companions/readerpull/recebimento.h"
#include "tests/simuladores/simuladorleitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace bovanta;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int registros = bench::OpcaoInteira(QCoreApplication::arguments(), "--registros=", 3200);
    const int baud = bench::OpcaoInteira(QCoreApplication::arguments(), "--baud=", 19200);

    simulador::ConteudoLeitor conteudo;
    for (int i = 0; i < registros; ++i)
        conteudo.registros.push_back(simulador::registroLeitura(
            1 + i % 28, 1 + i % 12, i % 24, i % 60, 76, 100000 + static_cast<quint64>(i), "PESO 123",
            QByteArray("\x3A\x00", 2)));
    simulador::SimuladorLeitor sim(conteudo);
    if (!sim.valido()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    sim.definirLinha(baud, true);
    sim.iniciar();

    QTemporaryDir pasta;
    serial::Relogio relogio(1.0);
    serial::PortaSerial porta(relogio);
    if (porta.abrir(sim.caminhoEscravo(), baud) != serial::PortaSerial::Aberta) {
        std::fprintf(stderr, "port did not open\n");
        return 1;
    }
    readerpull::Recebedor recebedor(porta, serial::CabecaPadrao, true, pasta.path());

    QElapsedTimer t;
    t.start();
    const bool ok = recebedor.ReceberRegistros();
    const double medido = bench::msDesde(t) / 1000.0;
    porta.fechar();

    // Bytes on the line: head byte, its answer, the packet, the reply frame.
    const double bytesW = 1 + 1 + 2 + 3;
    const double bytesG = 1 + 1 + 4 + (1 + static_cast<double>(conteudo.registros.front().size()));
    const double bytes = bytesW + bytesG * registros;
    const double linha = bytes * 10.0 / baud;
    const double pausas = (readerpull::PausaAposContagem
                           + static_cast<double>(readerpull::PausaPorItem) * registros)
                          / 1000.0;
    const double proprio = medido - pausas;

    QFile f(QDir(pasta.path()).filePath(QString::fromLatin1(readerpull::ArquivoDados)));
    const qint64 tamanho = f.size();
    std::printf("records             %d (%s, Dados.txt %lld bytes)\n", registros,
                ok ? "complete" : "INCOMPLETE", static_cast<long long>(tamanho));
    std::printf("baud                %d\n", baud);
    std::printf("floor: bytes on the line  %.0f (%.3f s)\n", bytes, linha);
    std::printf("prescribed pauses   %.3f s\n", pausas);
    std::printf("measured            %.3f s\n", medido);
    std::printf("measured - pauses   %.3f s (%.3f ms a record)\n", proprio, proprio * 1000.0 / registros);
    std::printf("ratio to the floor  %.2f\n", proprio / linha);
    return ok ? 0 : 1;
}
