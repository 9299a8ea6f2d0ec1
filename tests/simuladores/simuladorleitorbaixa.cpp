// A stick reader holding stored records on a pseudo-terminal, for trying a
// reader download by hand: reads its records from a script, prints the
// device path to put in the device settings file ("COMn=<path>") and answers
// the download program until its input ends (Ctrl+D or Enter).
//
//   simulador_leitor_baixa <script>
//
// A script line is "dd/mm hh:mm <15-digit tag> [value]": the tag's first
// three digits are its country, the other twelve its number; the value (up
// to 10 characters) is what was keyed with a task card. Day and month are
// sent as they stand, so "32/13" plays a reader whose clock was never set.
#include "tests/simuladores/simuladorleitor.h"

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

using namespace bovanta::simulador;

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "use: simulador_leitor_baixa <script>\n");
        return 2;
    }
    QFile arquivo(QString::fromLocal8Bit(argv[1]));
    if (!arquivo.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    ConteudoLeitor conteudo;
    int numero = 0;
    for (const QByteArray &bruta : arquivo.readAll().split('\n')) {
        ++numero;
        const QStringList p = QString::fromUtf8(bruta).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (p.isEmpty() || p.first().startsWith(QLatin1Char('#')))
            continue;
        const QStringList dm = p.value(0).split(QLatin1Char('/'));
        const QStringList hm = p.value(1).split(QLatin1Char(':'));
        const QString tag = p.value(2);
        if (dm.size() != 2 || hm.size() != 2 || tag.size() != 15) {
            std::fprintf(stderr, "line %d ignored: dd/mm hh:mm <15-digit tag> [value]\n", numero);
            continue;
        }
        conteudo.registros.push_back(registroLeitura(dm.at(0).toInt(), dm.at(1).toInt(), hm.at(0).toInt(),
                                                     hm.at(1).toInt(), static_cast<std::uint16_t>(tag.left(3).toUInt()),
                                                     tag.mid(3).toULongLong(), p.value(3).toLatin1()));
    }
    SimuladorLeitor leitor(conteudo);
    if (!leitor.valido()) {
        std::fprintf(stderr, "no pseudo-terminal could be opened\n");
        return 1;
    }
    leitor.iniciar();
    std::printf("%s\n%zu records\n", leitor.caminhoEscravo().toLocal8Bit().constData(), conteudo.registros.size());
    std::fflush(stdout);
    std::string linha;
    std::getline(std::cin, linha);
    leitor.parar();
    return 0;
}
