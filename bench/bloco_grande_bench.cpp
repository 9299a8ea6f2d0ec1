// bloco_grande_bench: a reader download that is one block of 200 000 lines
// (--linhas=N), without an end card, as a converted scale file always is:
// each reading an animal's line and its electronic weighing line. It times
// the download window from its opening to its first painted screen of the
// block, with the process's peak memory, beside the floor of reading the
// same file and splitting its lines into their fields; then the block
// applied from the window (F1), beside the raw writes of the same rows (a
// session and a weighing per reading, the animals read by number as the
// apply reads them) in one transaction.
//
//   bloco_grande_bench <copy of a farm database file> [--vezes=N] [--linhas=N]
//                      [--sem-aplicar] [--novos]
//
// The readings are of live animals the farm has (the newest ones with a
// number of their own); the raw writes go to as many other animals. With --novos they are of tags
// no animal has: the apply creates each animal, and so do the raw writes. Each apply is on a day of its
// own, so every run writes new rows. The two sides take turns at going first.
#include "bench/apoio_bench.h"

#include "chute/arquivotroca.h"
#include "chute/baixaleitor.h"
#include "chute/tarefas.h"

#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <optional>

using namespace bovanta;
using namespace bovanta::bench;

namespace {

double PicoMemoriaMB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024.0;
}

double MemoriaAtualMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos.at(1).toDouble() * 4096 / (1024.0 * 1024.0) : 0;
}

// Messages and text boxes answered at once, so the window never waits.
class SemCaixas : public ApresentadorMensagens
{
public:
    int mostrar(bool pergunta, unsigned, const QString &) override { return pergunta ? RespostaSim : RespostaOK; }
};

QStringList ArquivoBalanca(const QStringList &codigos, const QDate &data)
{
    QStringList linhas;
    linhas.reserve(codigos.size() * 2);
    const QString dm = data.toString(QStringLiteral("dd/MM"));
    // From 09:00: after the farm's own weighings of the day (08:00), so each
    // reading is the day's latest and is written.
    for (int i = 0; i < codigos.size(); ++i) {
        const QString hora = QStringLiteral("%1:%2").arg(9 + (i / 60) % 12, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        linhas << dm + QLatin1Char(';') + hora + QLatin1Char(';') + codigos.at(i) + QStringLiteral(";**********");
        linhas << dm + QLatin1Char(';') + hora + QStringLiteral(";EVE_PESA_ELETRO;") + QString::number(300 + i % 200) +
                      QStringLiteral(",00");
    }
    return linhas;
}

// The raw side of the apply: the session and a weighing per reading, the
// rows the apply writes column for column: of animals the farm has, their
// rows read by number as the apply reads them (the values the weighing
// carries); for tags no animal has, the animal first (its key and its row).
double Cru(QSqlDatabase &bd, const QStringList &codigos, const QStringList &novos, const QDate &data)
{
    return GravarEmTransacao(bd, [&] {
        QList<QVariantList> animais;
        if (!novos.isEmpty()) {
            QSqlQuery a = Preparar(bd, QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, FG_ID_CATEGORIA, "
                                                      "FG_ID_FAZENDA, DATA_ENTRADA) VALUES (?, ?, ?, 18, 1, ?)"));
            for (const QString &tag : novos) {
                animais << QVariantList{ProximoValor(bd, "GEN_ANIMAL"), QVariant(), QVariant(), QVariant(), 18};
                Executar(a, {animais.last().at(0), tag, tag, QDate::currentDate()});
            }
        } else {
            animais = LerAnimaisPorNumero(
                bd, codigos, QStringLiteral("ID_ANIMAL, FG_ID_REGIME_ALIMENTAR, FG_ID_LOTE, FG_ID_LOCAL, FG_ID_CATEGORIA"));
        }
        const int sessao = ProximoValor(bd, "GEN_SESSAO_TRABALHO");
        Executar(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DESCRICAO, DATA, HORA) VALUES (?, 'cru', ?, ?)"),
                 {sessao, QDate::currentDate(), QTime(8, 0)});
        QSqlQuery p = Preparar(bd, QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, HORA, "
                                                  "PESO, FG_ID_REGIME_ALIMENTAR, FG_ID_LOTE, FG_ID_LOCAL, FG_ID_CATEGORIA, "
                                                  "TIPO_LANCAMENTO, FG_ID_SITUACAO_PESAGEM) "
                                                  "VALUES (GEN_ID(GEN_PESAGEM, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, 'E', 1)"));
        for (int i = 0; i < animais.size(); ++i) {
            const QVariantList &l = animais.at(i);
            Executar(p, {l.at(0), sessao, data, QTime(9 + (i / 60) % 12, i % 60), 300.0 + i % 200, l.at(1), l.at(2),
                         l.at(3), l.at(4)});
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    Bancada bancada(argc, argv, "bloco_grande_bench", 3, Bancada::Janelas, "[--linhas=N] [--sem-aplicar] [--novos]");
    QSqlDatabase &bd = bancada.bd;
    const int leituras = std::max(1, bancada.args.quantidade("--linhas=", 200000) / 2);
    const std::shared_ptr<ApresentadorMensagens> anterior = InstalarApresentador(std::make_shared<SemCaixas>());
    InstalarMostradorTexto([](AcaoErro::Tipo, const QString &) {});

    const bool novos = bancada.args.tem("--novos");
    QList<int> ids;
    QStringList codigos;
    // Tags no animal has: a number of its own for each run and side.
    const qint64 base = qint64(QDateTime::currentSecsSinceEpoch() % 100000) * 1000000;
    const auto tagsNovas = [&](int lote) {
        QStringList t;
        for (int i = 0; i < leituras; ++i)
            t << QStringLiteral("981%1").arg(base + qint64(lote) * 250000 + i, 12, 10, QLatin1Char('0'));
        return t;
    };
    if (novos)
        codigos = tagsNovas(0);
    else
        AnimaisComNumero(bd, leituras * 2, ids, codigos);
    QTemporaryDir pasta;
    if (!pasta.isValid())
        falhar(QStringLiteral("temporary folder"));
    const QString dados = QDir(pasta.path()).absoluteFilePath(QStringLiteral("dados.txt"));
    const QStringList doArquivo = codigos.mid(0, leituras);
    std::printf("a block of %d lines (%d readings, no end card); memory before: %.0f MB, peak %.0f MB\n", leituras * 2,
                leituras, MemoriaAtualMB(), PicoMemoriaMB());

    // Opening the window on the block, to its first painted screen.
    Comparacao mostrar;
    for (int vez = 0; vez < bancada.vezes(); ++vez) {
        if (!GravarArquivoTroca(dados, ArquivoBalanca(doArquivo, QDate::currentDate().addDays(-1))))
            falhar(QStringLiteral("dados.txt"));
        EmTurnos(
            vez,
            [&] {
                mostrar.piso << Cronometrar([&] {
                    qsizetype campos = 0;
                    for (const QString &l : LerArquivoTroca(dados))
                        campos += l.split(QLatin1Char(';')).size();
                    if (campos == 0)
                        falhar(QStringLiteral("floor"));
                });
            },
            [&] {
                QElapsedTimer t;
                t.start();
                TformBaixarDadosLeitor janela(bd, pasta.path());
                if (!janela.preparar())
                    falhar(QStringLiteral("the window did not load the block"));
                janela.show();
                if (!QTest::qWaitForWindowExposed(&janela))
                    falhar(QStringLiteral("the window was not shown"));
                QApplication::processEvents();
                mostrar.medido << msDesde(t);
                if (janela.grid1Dados->model()->rowCount() != leituras * 2)
                    falhar(QStringLiteral("rows shown: %1").arg(janela.grid1Dados->model()->rowCount()));
                std::printf("run %d (%s first): window shown in %.0f ms, memory %.0f MB (peak %.0f MB)\n", vez + 1,
                            vez % 2 == 0 ? "floor" : "window", mostrar.medido.ultimo(), MemoriaAtualMB(), PicoMemoriaMB());
                janela.butnFechar->click();
            });
    }
    // Of that, the download's lines read and cut into the block, without the window.
    const double carga = Cronometrar([&] {
        ControleBaixaLeitor controle(bd, pasta.path());
        if (!controle.iniciar() || !controle.carregarArquivo(controle.arquivoDados()))
            falhar(QStringLiteral("load"));
    });
    std::printf("the file read and cut into its block alone: %.0f ms\n", carga);
    std::printf("window shown: median %.0f ms, longest %.0f ms; file read and split %.0f ms; ratio %.1f; peak memory %.0f MB "
                "(goal: within 2 s and under 300 MB)\n",
                mostrar.medido.mediana(), mostrar.medido.maximo(), mostrar.piso.mediana(), mostrar.razao(), PicoMemoriaMB());

    if (bancada.args.tem("--sem-aplicar"))
        return 0;
    // F1 on the block: every reading's weighing in one session.
    Comparacao aplicar;
    const QStringList outros = codigos.mid(leituras, leituras);
    for (int vez = 0; vez < bancada.vezes(); ++vez) {
        const QDate data = QDate::currentDate().addDays(-(vez + 2) * 3);
        if (!GravarArquivoTroca(dados, ArquivoBalanca(novos ? tagsNovas(1 + 2 * vez) : doArquivo, data)))
            falhar(QStringLiteral("dados.txt"));
        EmTurnos(
            vez, [&] { aplicar.piso << Cru(bd, outros, novos ? tagsNovas(2 + 2 * vez) : QStringList(), data); },
            [&] {
                TformBaixarDadosLeitor janela(bd, pasta.path());
                if (!janela.preparar())
                    falhar(QStringLiteral("the window did not load the block"));
                janela.pedirDescricao = [](const QString &padrao) -> std::optional<QString> { return padrao; };
                janela.show();
                if (!QTest::qWaitForWindowExposed(&janela))
                    falhar(QStringLiteral("the window was not shown"));
                aplicar.medido << Cronometrar([&] { janela.butnAplicar->click(); });
                if (janela.result() != QDialog::Accepted)
                    falhar(QStringLiteral("the block was not applied"));
            });
        // Every reading's weighing is there: of each animal of the file, an
        // electronic weighing of the day of its weight.
        QSqlQuery q = Preparar(bd, QStringLiteral("SELECT A.COD_ANIMAL, P.PESO FROM PESAGENS P JOIN ANIMAIS A ON "
                                                  "A.ID_ANIMAL = P.FG_ID_ANIMAL WHERE P.DATA = ? AND "
                                                  "P.TIPO_LANCAMENTO = 'E'"));
        Executar(q, {data});
        QSet<QString> gravadas;
        while (q.next())
            gravadas.insert(q.value(0).toString().trimmed() + QLatin1Char('|') + QString::number(q.value(1).toInt()));
        const QStringList lidas = novos ? tagsNovas(1 + 2 * vez) : doArquivo;
        for (int i = 0; i < lidas.size(); ++i)
            if (!gravadas.contains(lidas.at(i) + QLatin1Char('|') + QString::number(300 + i % 200)))
                falhar(QStringLiteral("the weighing of %1 was not written").arg(lidas.at(i)));
        std::printf("run %d (%s first): apply %.0f ms, raw %.0f ms\n", vez + 1, vez % 2 == 0 ? "raw" : "apply",
                    aplicar.medido.ultimo(), aplicar.piso.ultimo());
    }
    std::printf("%d readings applied: median %.0f ms (%.3f ms a reading), raw writes %.0f ms, ratio %.2f\n", leituras,
                aplicar.medido.mediana(), aplicar.medido.mediana() / leituras, aplicar.piso.mediana(), aplicar.razao());
    InstalarApresentador(anterior);
    return 0;
}
