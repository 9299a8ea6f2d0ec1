// modulo_bench: the handling module at the chute on a large farm.
//
//   modulo_bench <copy of a farm database file> [--vezes=N] [--minutos=M]
//
// 1. A tag read: from the last byte of a tag written by the simulated reader
//    to the animal's card and its history on the module's screen (the
//    previous animal saved, the tag looked up, the card, the last weight and
//    the history shown), beside the floor: the animal's row read by its
//    internal number and its history query read whole.
// 2. A weighing: from the stable frame sent by the simulated indicator to
//    the weighing saved (the frame decoded, the live weight box filled, the
//    weighing written in its transaction), beside the floor: the weighing
//    row inserted by a plain statement in one transaction.
// 3. With --minutos=M: the reader sends one tag every 2 seconds for M
//    minutes; every tag sent must be processed (none lost).
// The medians of N runs (default 7) are printed. The program writes
// weighings and animals: run it on a copy.
#include "bench/apoio_bench.h"
#include "tests/simuladores/indicadorvivosimulado.h"
#include "tests/simuladores/leitorlinhasimulado.h"
#include "chute/modulomanejo.h"
#include "chute/tformmodulomanejo.h"

#include "core/base/variaveis.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>

using namespace bovanta;
using bench::mediana;

namespace {

bool esperar(const std::function<bool()> &condicao, int ms = 10000)
{
    QDeadlineTimer prazo(ms);
    while (!condicao()) {
        if (prazo.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

double agoraMs()
{
    return simulador::agoraUs() / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    const bench::Argumentos args = bench::LerArgumentos(app.arguments(), "modulo_bench", 7);
    int minutos = 0;
    for (const QString &a : app.arguments())
        if (a.startsWith(QLatin1String("--minutos=")))
            minutos = a.mid(10).toInt();
    QSqlDatabase bd = bench::abrirBanco(args.arquivo);
    IdFazenda = 1;

    // The session, the weighing card and the animals read at the chute.
    QSqlQuery q(bd);
    if (!q.exec(QStringLiteral("SELECT GEN_ID(GEN_SESSAO_TRABALHO, 1) FROM RDB$DATABASE")) || !q.next())
        bench::falhar(q.lastError().text());
    const int sessao = q.value(0).toInt();
    q.exec(QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (%1, CURRENT_DATE, 'BENCH')")
               .arg(sessao));
    q.exec(QStringLiteral("DELETE FROM TABELA_PEAO WHERE TAG = '000999999999101'"));
    if (!q.exec(QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA) VALUES "
                               "(GEN_ID(GEN_TABELA_PEAO, 1), '000999999999101', 101)")))
        bench::falhar(q.lastError().text());
    QStringList tags;
    q.exec(QStringLiteral("SELECT FIRST 200 SKIP 50000 COD_ANIMAL FROM ANIMAIS WHERE CHAR_LENGTH(COD_ANIMAL) = 15 AND "
                          "FG_ID_CATEGORIA NOT IN (5, 14) ORDER BY ID_ANIMAL"));
    while (q.next())
        tags << q.value(0).toString();
    if (tags.size() < args.vezes * 2 + 2)
        bench::falhar(QStringLiteral("not enough animals with 15-digit numbers"));

    simulador::LeitorLinhaSimulado leitor;
    simulador::IndicadorVivoSimulado indicador;
    indicador.iniciar();
    QTemporaryDir pasta;
    {
        QFile f(QDir(pasta.path()).filePath(QStringLiteral("Pradelinko.Ini")));
        f.open(QIODevice::WriteOnly);
        f.write("PortaSerial=5\r\nPORTASERIAL2=6\r\nINDICADOR_BALANCA=0\r\nCOM5=" + leitor.caminhoEscravo().toLocal8Bit()
                + "\r\nCOM6=" + indicador.caminhoEscravo().toLocal8Bit() + "\r\n");
    }
    TformModuloManejo janela(bd, pasta.path());
    janela.setProperty("IdSessao", QString::number(sessao));
    janela.show();
    janela.alternarConexao();
    if (!janela.ligacao().algumaAberta())
        bench::falhar(QStringLiteral("the simulated ports did not open"));

    // 1. A tag read.
    std::vector<double> modulo, cru;
    int proxima = 0;
    for (int vez = 0; vez < args.vezes; ++vez) {
        const QString tag = tags.at(proxima++);
        const double t0 = agoraMs();
        leitor.enviarTag(tag.toLatin1());
        if (!esperar([&] { return janela.edCOD_ANIMAL->text() == tag; }))
            bench::falhar(QStringLiteral("tag not shown: ") + tag);
        modulo.push_back(agoraMs() - t0);

        const QString outra = tags.at(tags.size() - 1 - vez);
        QElapsedTimer t;
        t.start();
        QSqlQuery a(bd);
        a.setForwardOnly(true);
        a.prepare(QStringLiteral("SELECT * FROM ANIMAIS WHERE COD_ANIMAL = :P00"));
        a.bindValue(QStringLiteral(":P00"), outra);
        if (!a.exec() || !a.next())
            bench::falhar(a.lastError().text());
        const QVariant id = a.value(0);
        QSqlQuery h(bd);
        h.setForwardOnly(true);
        h.prepare(SqlHistoricoManejo());
        h.bindValue(QStringLiteral(":P00"), id);
        h.bindValue(QStringLiteral(":P01"), QStringLiteral("%"));
        if (!h.exec())
            bench::falhar(h.lastError().text());
        QVariant lixo;
        while (h.next())
            lixo = h.value(2);
        cru.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("tag read to card and history: module %.1f ms, raw lookup + history %.1f ms\n", mediana(modulo),
                mediana(cru));

    // 2. A weighing.
    std::vector<double> pesagem, pesagemCrua;
    for (int vez = 0; vez < args.vezes; ++vez) {
        const QString tag = tags.at(proxima++);
        leitor.enviarTag(tag.toLatin1());
        if (!esperar([&] { return janela.edCOD_ANIMAL->text() == tag; }))
            bench::falhar(QStringLiteral("tag not shown: ") + tag);
        indicador.pesar(380 + vez, 2);
        leitor.enviarTag("000999999999101");
        if (!esperar([&] { return janela.pesagem()->isVisible() && janela.ligacao().pesoEstavel(); }))
            bench::falhar(QStringLiteral("no stable weight"));
        janela.pesagem()->confirmar();
        const double fim = agoraMs();
        pesagem.push_back(fim - indicador.instanteEstavelUs() / 1000.0);

        QElapsedTimer t;
        t.start();
        bd.transaction();
        QSqlQuery p(bd);
        p.prepare(QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, HORA, PESO, "
                                 "TIPO_LANCAMENTO) VALUES (GEN_ID(GEN_PESAGEM, 1), :P00, :P01, CURRENT_DATE, "
                                 "CURRENT_TIME, :P02, 'E')"));
        p.bindValue(QStringLiteral(":P00"), sessao);
        p.bindValue(QStringLiteral(":P01"), janela.modulo().animal().id);
        p.bindValue(QStringLiteral(":P02"), 380 + vez);
        if (!p.exec())
            bench::falhar(p.lastError().text());
        bd.commit();
        pesagemCrua.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("stable weight to weighing saved: module %.1f ms, raw insert %.1f ms\n", mediana(pesagem),
                mediana(pesagemCrua));

    // 3. No reading lost at one tag every 2 seconds.
    if (minutos > 0) {
        int lidas = 0;
        QObject::connect(&janela.ligacao(), &LigacaoDispositivos::tagLida, [&] { ++lidas; });
        QList<QByteArray> ciclo;
        for (int i = proxima; i < tags.size(); ++i)
            ciclo << tags.at(i).toLatin1();
        leitor.iniciarVivo(ciclo, 2000);
        QDeadlineTimer prazo(minutos * 60 * 1000);
        while (!prazo.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        leitor.parar();
        esperar([&] { return lidas >= leitor.enviadas(); }, 3000);
        std::printf("%d tags sent in %d minutes, %d processed, %d lost\n", leitor.enviadas(), minutos, lidas,
                    leitor.enviadas() - lidas);
    }
    janela.close();
    return 0;
}
