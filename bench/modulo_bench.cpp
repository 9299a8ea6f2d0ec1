// modulo_bench: the handling module at the chute on a large farm, driven
// through the simulated reader and indicator on pseudo-terminals.
//
//   modulo_bench <copy of a farm database file> [--vezes=N] [--minutos=M] [--pular=N]
//
// 1. A tag read: from the tag's line written by the simulated reader to the
//    animal's card shown with its last weight and history (the previous
//    animal saved and committed, the tag looked up among the task cards,
//    the animal read, its last weights and history read). The floor is the
//    same statements as plain prepared statements, each prepared once
//    before the runs: the previous animal's update with its commit, the
//    card lookup, the animal's row, its last weights and its history read
//    whole. Goal: within 2 times the floor plus the line's time (17
//    characters at 19200 baud, 8.9 ms, which a pseudo-terminal does not
//    take).
// 2. A weighing, with the indicator polled every 500 ms as at the chute:
//    a) from the weight settling on the indicator (the card already read,
//       the scale unstable until then) to the weighing row saved: the wait
//       for the next poll, the stability time the weight must stand (1 s),
//       the frame, the weight taken, F1 and the save;
//    b) from the weighing card's line (the weight already settled) to the
//       row saved.
//    The floor is the weighing row's insert with its commit, prepared once.
//    Goal for a): within two polls (the indicator's stable flag holds its
//    own stability time; the deck asks two stable readings) plus 2 times
//    the floor.
// 3. With --minutos=M, a soak: an animal every 3 seconds or so (its tag,
//    the weighing card, the indicator settling at its own weight after
//    reading the empty scale, standing at least 1.5 s), three in a row of
//    the same weight and neighbours 1.5 kg apart; every fifth animal's
//    weighing is saved with F1 and its card read again, and message 263
//    stays open 2.5 s while the next animal's tag and card are read and it
//    settles (they wait behind the question); every seventh animal stays
//    on the scale, shifts and settles again 0.8 kg higher while the next
//    one's tag and card are read, then makes room (the scale never empty)
//    and the next one settles. Partial weights: the one before standing
//    half off while the card is read; front feet first; front feet 3 s then
//    whole 1.5 s; front feet then whole, shifting twice; whole then half off
//    as long; front feet, off the scale, then whole (the operator asked
//    between the two weights, answering F1: the heavier); the one before
//    half off while this one steps on beside it, then alone (the scale
//    never empty); the card read twice 2.5 s apart with the one before
//    still on; one stepping on as the one before steps off, 3 kg heavier,
//    note 1000 at F1, then leaving while another animal stands 2 s before
//    the next tag (it must end without a weighing); a cow whose calf steps
//    on beside her and off again; one pushing on 2 kg heavier as the one
//    before steps off, the deck never empty (the one before is asked, this
//    one is saved at its own weight or not at all, with a word); the
//    questions between two weights are counted. In mid-soak the program
//    is killed and started again (the window destroyed and made again)
//    with the animal just saved still on the scale. At the end the animals
//    saved with one weighing at their whole weight are counted against
//    those read, and the ones saved at another weight.
// Cases 1 and 2 run their floor and the module taking turns at going first,
// round by round. The medians of N runs (default 7) are printed; with BENCH_DETALHE set,
// each floor run's statements are timed one by one on stderr. The program
// writes weighings and animals: run it on a copy.
#include "bench/apoio_bench.h"
#include "tests/simuladores/indicadorvivosimulado.h"
#include "tests/simuladores/leitorlinhasimulado.h"
#include "chute/modulomanejo.h"
#include "chute/tformmodulomanejo.h"

#include "core/base/conversoes.h"
#include "core/base/variaveis.h"
#include "core/mensagens/mensagens.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <deque>

using namespace bovanta;
using namespace bovanta::bench;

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

void esperarMs(int ms)
{
    QDeadlineTimer prazo(ms);
    while (!prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// F1 pressed on the weighing dialog's weight box, as the farm hand does.
void teclarF1(TformModuloManejoPesagem *pesagem)
{
    QKeyEvent aperta(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(pesagem->editPesoAtu, &aperta);
}

// The boxes of the benchmark: OK and "Não" at once, except message 263 of
// the soak, held open while the reader goes on.
class Caixas : public ApresentadorMensagens
{
public:
    int segurarMs = 0;
    int perguntas = 0;
    int notas1000 = 0, notas1001 = 0;
    int mostrar(bool pergunta, unsigned numero, const QString &) override
    {
        notas1000 += numero == 1000 ? 1 : 0;
        notas1001 += numero == 1001 ? 1 : 0;
        if (numero == 1000 || numero == 1001) {
        } else if (numero == 263) {
            ++perguntas;
            QDeadlineTimer prazo(segurarMs);
            while (!prazo.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        } else {
            std::fprintf(stderr, "message %u\n", numero);
        }
        return pergunta ? RespostaNao : RespostaOK;
    }
};

// The statements of one tag's work, each prepared once: the floor.
struct PisoTag
{
    explicit PisoTag(const QSqlDatabase &bd) : atualizar(bd), cartao(bd), animal(bd), pesos(bd), historico(bd)
    {
        QStringList atribuicoes;
        for (const char *c : {"COD_ANIMAL", "NOME", "FG_ID_LOTE", "FG_ID_LOCAL", "FG_ID_REGIME_ALIMENTAR",
                              "FG_ID_CATEGORIA", "FG_ID_PELAGEM", "FG_ID_REBANHO", "SEXO", "ORIGEM",
                              "FG_ID_ORIGEM_DESTINO", "DATA_NASCIMENTO", "DATA_COMPRA", "DATA_ENTRADA", "DATA_SAIDA",
                              "DATA_ATUALIZACAO", "FG_ID_FAZENDA", "FG_ID_RACA", "FG_ID_ERAS", "VALOR_COMPRA", "APARTE",
                              "LISTAR", "TAG", "FG_ID_MOTIVO_APARTE", "FG_ID_CATEGORIA_INICIAL", "FG_ID_LOTE_INICIAL",
                              "FG_ID_PAI", "FG_ID_MAE_GENETICA"})
            colunas << QLatin1String(c);
        for (const QString &c : colunas)
            atribuicoes << c + QStringLiteral(" = :") + c;
        preparar(atualizar, QStringLiteral("UPDATE ANIMAIS SET %1 WHERE ID_ANIMAL = :ID").arg(atribuicoes.join(u", ")));
        preparar(cartao, QStringLiteral("SELECT T.ID_TABELA_PEAO, T.TAG, T.FG_ID_TAREFA, T.FG_ID_OPCAO, T.OPCAO, "
                                        "T.FG_ID_OPCAO2, T.OPCAO2, T.FG_ID_OPCAO3, T.OPCAO3, T.CUSTO, TAREFAS.DESCRICAO "
                                        "FROM TABELA_PEAO T LEFT JOIN TAREFAS ON TAREFAS.ID_TAREFA = T.FG_ID_TAREFA "
                                        "WHERE T.TAG = :P00"));
        preparar(animal, QStringLiteral("SELECT ID_ANIMAL, %1 FROM ANIMAIS WHERE COD_ANIMAL = :P00")
                             .arg(colunas.join(u", ")));
        preparar(pesos, QStringLiteral("SELECT FIRST 3 DATA, PESO FROM PESAGENS WHERE FG_ID_ANIMAL = :P00 AND "
                                       "DATA < CURRENT_DATE AND PESO IS NOT NULL ORDER BY DATA DESC, HORA DESC "
                                       "NULLS LAST, ID_PESAGENS DESC"));
        preparar(historico, SqlHistoricoManejo());
    }

    static void preparar(QSqlQuery &q, const QString &sql)
    {
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            bench::falhar(q.lastError().text());
    }
    static int lerTudo(QSqlQuery &q)
    {
        if (!q.exec())
            bench::falhar(q.lastError().text());
        const int linhas = LerLinhas(q);
        q.finish();
        return linhas;
    }

    // The previous animal's save, then the next one's card (milliseconds).
    double rodar(const QVariantMap &anterior, int idAnterior, const QString &tag)
    {
        QElapsedTimer t;
        t.start();
        QList<double> partes;
        const auto marca = [&] { partes << msDesde(t); };
        for (const QString &c : colunas)
            atualizar.bindValue(QLatin1Char(':') + c, anterior.value(c));
        atualizar.bindValue(QStringLiteral(":ID"), idAnterior);
        if (!atualizar.exec())
            bench::falhar(atualizar.lastError().text());
        marca();
        cartao.bindValue(QStringLiteral(":P00"), tag);
        lerTudo(cartao);
        marca();
        animal.bindValue(QStringLiteral(":P00"), tag);
        if (!animal.exec() || !animal.next())
            bench::falhar(QStringLiteral("animal not found: ") + tag);
        const QVariant id = animal.value(0);
        for (int i = 1, n = animal.record().count(); i < n; ++i)
            animal.value(i);
        animal.finish();
        marca();
        pesos.bindValue(QStringLiteral(":P00"), id);
        lerTudo(pesos);
        marca();
        historico.bindValue(QStringLiteral(":P00"), id);
        historico.bindValue(QStringLiteral(":P01"), QStringLiteral("%"));
        lerTudo(historico);
        marca();
        if (qEnvironmentVariableIsSet("BENCH_DETALHE"))
            std::fprintf(stderr, "floor: update %.2f card %.2f animal %.2f weights %.2f history %.2f\n", partes[0],
                         partes[1] - partes[0], partes[2] - partes[1], partes[3] - partes[2], partes[4] - partes[3]);
        return msDesde(t);
    }

    QStringList colunas;
    QSqlQuery atualizar, cartao, animal, pesos, historico;
};

} // namespace

int main(int argc, char **argv)
{
    Bancada bancada(argc, argv, "modulo_bench", 7);
    QSqlDatabase &bd = bancada.bd;
    const Argumentos &args = bancada.args;
    const int minutos = args.numero("--minutos=", 0);
    // the animals read at the chute start after the first N of the herd
    // (50 000 on the large farm; fewer on a small one)
    const int pular = args.numero("--pular=", 50000);
    IdFazenda = 1;
    auto caixas = std::make_shared<Caixas>();
    InstalarApresentador(caixas);

    // The session, the weighing card and the animals read at the chute.
    QSqlQuery q(bd);
    if (!q.exec(QStringLiteral("SELECT GEN_ID(GEN_SESSAO_TRABALHO, 1) FROM RDB$DATABASE")) || !q.next())
        bench::falhar(q.lastError().text());
    const int sessao = q.value(0).toInt();
    q.exec(QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, DESCRICAO) VALUES (%1, CURRENT_DATE, 'BENCH')")
               .arg(sessao));
    const QByteArray cartaoPeso = "000999999999101";
    q.exec(QStringLiteral("DELETE FROM TABELA_PEAO WHERE TAG = '%1'").arg(QLatin1String(cartaoPeso)));
    if (!q.exec(QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_TAREFA) VALUES "
                               "(GEN_ID(GEN_TABELA_PEAO, 1), '%1', 101)").arg(QLatin1String(cartaoPeso))))
        bench::falhar(q.lastError().text());
    const int precisas = args.vezes * 4 + 4 + minutos * 30 + 2;
    QStringList tags;
    q.exec(QStringLiteral("SELECT FIRST %1 SKIP %2 COD_ANIMAL FROM ANIMAIS WHERE CHAR_LENGTH(COD_ANIMAL) = 15 AND "
                          "COD_ANIMAL NOT CONTAINING ' ' AND FG_ID_CATEGORIA NOT IN (5, 14) ORDER BY ID_ANIMAL")
               .arg(precisas)
               .arg(pular));
    while (q.next())
        tags << q.value(0).toString();
    q.finish();
    if (tags.size() < precisas)
        bench::falhar(QStringLiteral("not enough animals with 15-digit numbers"));

    simulador::LeitorLinhaSimulado leitor;
    simulador::IndicadorVivoSimulado indicador;
    indicador.pesar(0, 0);
    indicador.iniciar();
    QTemporaryDir pasta;
    {
        QFile f(QDir(pasta.path()).filePath(QStringLiteral("Pradelinko.Ini")));
        f.open(QIODevice::WriteOnly);
        f.write("PortaSerial=5\r\nPORTASERIAL2=6\r\nINDICADOR_BALANCA=0\r\nCOM5=" + leitor.caminhoEscravo().toLocal8Bit()
                + "\r\nCOM6=" + indicador.caminhoEscravo().toLocal8Bit() + "\r\n");
    }
    // The module as the farm hand opens it: the session's window, shown,
    // F3. Made again for a restart in mid-session.
    std::unique_ptr<TformModuloManejo> janelaAberta;
    TformModuloManejo *janela = nullptr;
    const auto abrirJanela = [&] {
        // A window destroyed without closing: the program killed.
        janelaAberta.reset();
        janelaAberta = std::make_unique<TformModuloManejo>(bd, pasta.path());
        janela = janelaAberta.get();
        janela->setProperty("IdSessao", QString::number(sessao));
        janela->show();
        janela->alternarConexao();
        if (!janela->ligacao().algumaAberta())
            bench::falhar(QStringLiteral("the simulated ports did not open"));
    };
    abrirJanela();
    int proxima = 0;
    const auto lerAnimal = [&](const QString &tag) {
        leitor.enviarTag(tag.toLatin1());
        if (!esperar([&] { return janela->edCOD_ANIMAL->text() == tag; }))
            bench::falhar(QStringLiteral("tag not shown: ") + tag);
    };
    // The first animal, so that every run saves the previous one.
    lerAnimal(tags.at(proxima++));

    // 1. A tag read.
    PisoTag piso(bd);
    Comparacao leituraTag;
    for (int vez = 0; vez < args.vezes; ++vez) {
        EmTurnos(
            vez,
            [&] {
                // On other animals, with the module's current animal as the
                // previous one saved.
                const AnimalManejo anterior = janela->modulo().animal();
                leituraTag.piso << piso.rodar(anterior.colunas, anterior.id, tags.at(tags.size() - 1 - vez));
            },
            [&] {
                const QString tag = tags.at(proxima++);
                const double t0 = agoraMs();
                lerAnimal(tag);
                leituraTag.medido << agoraMs() - t0;
            });
    }
    constexpr double LinhaMs = 17 * 10 * 1000.0 / 19200;
    std::printf("tag read to card, last weight and history: module %.2f ms; floor %.2f ms (ratio %.1f); "
                "goal 2 x floor + line %.1f ms = %.2f ms\n",
                leituraTag.medido.mediana(), leituraTag.piso.mediana(), leituraTag.razao(), LinhaMs,
                2 * leituraTag.piso.mediana() + LinhaMs);

    // 2. A weighing.
    QSqlQuery insercao(bd);
    insercao.prepare(QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, HORA, PESO, "
                                    "TIPO_LANCAMENTO) VALUES (GEN_ID(GEN_PESAGEM, 1), :P00, :P01, CURRENT_DATE, "
                                    "CURRENT_TIME, :P02, 'E')"));
    // Run on its own, the insert commits as it ends (a statement prepared
    // once must not be run inside an explicit transaction of the driver:
    // it would keep that transaction's handle after its commit).
    const auto inserirCru = [&](double peso) {
        QElapsedTimer t;
        t.start();
        insercao.bindValue(QStringLiteral(":P00"), sessao);
        insercao.bindValue(QStringLiteral(":P01"), janela->modulo().animal().id);
        insercao.bindValue(QStringLiteral(":P02"), peso);
        if (!insercao.exec())
            bench::falhar(insercao.lastError().text());
        return msDesde(t);
    };
    const auto salvar = [&](double peso) {
        if (!esperar([&] { return janela->ligacao().pesoEstavel(); })) {
            const BalancaManejo &b = janela->ligacao().balanca();
            if (b.anterior())
                std::fprintf(stderr, "previous %d at %.1f read at %lld\n", b.anterior()->animal, b.anterior()->peso,
                             static_cast<long long>(b.anterior()->us));
            const auto &l = b.leituras();
            for (std::size_t k = l.size() > 30 ? l.size() - 30 : 0; k < l.size(); ++k)
                std::fprintf(stderr, "%lld %.1f%s\n", static_cast<long long>(l[k].us), l[k].peso, l[k].estavel ? " stable" : "");
            std::fprintf(stderr, "weighing: %d\n", static_cast<int>(janela->ligacao().pesoAte(InstanteUs()).tipo));
            bench::falhar(QStringLiteral("no weight taken"));
        }
        if (janela->ligacao().pesoTravado() != peso)
            bench::falhar(QStringLiteral("wrong weight taken: %1").arg(janela->ligacao().pesoTravado()));
        teclarF1(janela->pesagem());
        if (janela->pesagem()->isVisible())
            bench::falhar(QStringLiteral("the weighing was not saved"));
        return agoraMs();
    };
    // The moments the weight settles and the card is read fall anywhere
    // between two polls (the same sequence on every run).
    QRandomGenerator acaso(52);
    Tempos assentado, doCartao, pesagemCrua;
    for (int vez = 0; vez < args.vezes; ++vez) {
        // a) The card read while the animal still moves on the scale.
        double peso = 380 + vez + 0.5;
        // The one before leaves (the scale reads empty), this one moves on
        // the scale.
        indicador.pesar(0, 0);
        esperarMs(IntervaloPesoMs + 100);
        indicador.pesar(peso, 1000);
        lerAnimal(tags.at(proxima++));
        leitor.enviarTag(cartaoPeso);
        if (!esperar([&] { return janela->pesagem()->isVisible(); }))
            bench::falhar(QStringLiteral("no weighing dialog"));
        // It settles at any moment between two polls; the floor's insert
        // goes before or after, by turns.
        EmTurnos(
            vez, [&] { pesagemCrua << inserirCru(peso); },
            [&] {
                esperarMs(100 + static_cast<int>(acaso.bounded(IntervaloPesoMs)));
                const double assenta = agoraMs();
                indicador.pesar(peso, 0);
                assentado << salvar(peso) - assenta;
            });

        // b) The weight settled before the card is read; the one before
        // left first (the scale reads empty).
        peso = 420 + vez + 0.5;
        indicador.pesar(0, 0);
        esperarMs(IntervaloPesoMs + 100);
        indicador.pesar(peso, 0);
        lerAnimal(tags.at(proxima++));
        esperarMs(static_cast<int>(acaso.bounded(IntervaloPesoMs)));
        const double cartao = agoraMs();
        leitor.enviarTag(cartaoPeso);
        if (!esperar([&] { return janela->pesagem()->isVisible(); }))
            bench::falhar(QStringLiteral("no weighing dialog"));
        doCartao << salvar(peso) - cartao;
    }
    // The indicator's stable flag already holds its own stability time; the
    // deck asks two stable polls of it.
    std::printf("settled weight to weighing saved: module %.1f ms (longest %.1f); floor (insert and commit) %.2f ms; "
                "goal two polls (2 x %d ms) + 2 x floor = %.1f ms\n",
                assentado.mediana(), assentado.maximo(), pesagemCrua.mediana(), IntervaloPesoMs,
                2.0 * IntervaloPesoMs + 2 * pesagemCrua.mediana());
    std::printf("weighing card to weighing saved (weight already settled): module %.1f ms (longest %.1f)\n",
                doCartao.mediana(), doCartao.maximo());

    // 3. The soak.
    if (minutos > 0) {
        caixas->segurarMs = 2500;
        const int perguntasAntes = caixas->perguntas;
        // Each step runs esperaMs after the one before it.
        struct Passo { int esperaMs; std::function<void()> acao; };
        std::deque<Passo> roteiro;
        QList<std::pair<QString, double>> lidos;
        // Animals that must end without a weighing (note 1000, then they left).
        QSet<QString> semPeso;
        const int animais = minutos * 20;
        int iguais = 0, mexidos = 0, atras = 0, meioFora = 0, patasDianteiras = 0, reinicios = 0;
        int patasLongas = 0, inteiroMexendo = 0, inteiroEMeioFora = 0, recuou = 0, doisNaBalanca = 0,
            cartaoDuplo = 0, saiuDepoisDaNota = 0, bezerroAoLado = 0, empurrou = 0;
        // Animals the deck cannot tell from the one before: saved at their
        // own weight, or not saved with a word (never at another weight).
        QSet<QString> semPalavraNao;
        bool semEsvaziar = false;
        // The operator at the question between two weights, who sees the
        // animal: the key of its whole weight (the one the soak gave it), or
        // weigh again when neither is.
        int escolhas = 0, deNovo = 0;
        QTimer operador;
        operador.setInterval(20);
        QObject::connect(&operador, &QTimer::timeout, [&] {
            auto *d = qobject_cast<TformModuloManejoDoisPesos *>(QApplication::activeModalWidget());
            if (!d)
                return;
            const QString tag = janela->modulo().animal().valor("COD_ANIMAL").toString();
            const auto lido = std::find_if(lidos.begin(), lidos.end(), [&](const auto &l) { return l.first == tag; });
            const QString peso = lido == lidos.end() ? QString() : QStringLiteral(" - ") + FormatarReal(lido->second, 1);
            QPushButton *tecla = !peso.isEmpty() && d->butnPrimeiro->text().endsWith(peso)  ? d->butnPrimeiro
                                 : !peso.isEmpty() && d->butnSegundo->text().endsWith(peso) ? d->butnSegundo
                                                                                            : d->butnPesarDeNovo;
            ++(tecla == d->butnPesarDeNovo ? deNovo : escolhas);
            tecla->click();
        });
        operador.start();
        // The restart: in mid-soak, away from a question held open (a
        // window is not destroyed under its own box) and from a shifting
        // animal.
        int reinicio = animais / 2;
        while (reinicio % 5 == 0 || reinicio % 5 == 1 || reinicio % 7 == 4)
            ++reinicio;
        const auto lerLinha = [&leitor](const QByteArray &linha) {
            return std::function<void()>([&leitor, linha] { leitor.enviarTag(linha); });
        };
        const auto teclar = [&] {
            if (janela->pesagem()->isVisible())
                teclarF1(janela->pesagem());
        };
        for (int i = 0; i < animais; ++i) {
            const QString tag = tags.at(proxima++);
            // Three in a row of one weight; the next three 1.5 kg heavier.
            // After a shifting animal, one well apart from it: of a weight
            // close to it, with the scale never empty between them, the
            // scale cannot tell them apart.
            double peso = 250 + ((i / 3) % 150) * 1.5 + 0.5 + (semEsvaziar ? 60 : 0);
            const double anterior = lidos.isEmpty() ? 0 : lidos.last().second;
            // Its weighing confirmed by F1 (and 263 held), or it stays and
            // shifts for the next one: then none of the situations below.
            const bool depois = i % 5 == 4 || i % 7 == 3;
            const double patas = std::round(peso * 4.5) / 10;
            if (!depois && !semEsvaziar && i != reinicio && i % 17 == 12 && anterior > 0) {
                // Steps on as the one before steps off, 3 kg heavier, the scale
                // never empty; F1 says note 1000; it leaves; another animal
                // stands 2 s and leaves before the next tag: no weighing.
                peso = anterior + 3;
                semPeso.insert(tag);
                roteiro.push_back({0, [&, peso] { indicador.pesar(peso, 0); }});
                roteiro.push_back({300, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, lerLinha(cartaoPeso)});
                roteiro.push_back({1500, teclar});
                roteiro.push_back({300, [&] { indicador.pesar(0, 0); }});
                roteiro.push_back({1000, [&] { indicador.pesar(455.5, 2); }});
                roteiro.push_back({2500, [&] { indicador.pesar(0, 0); }});
                roteiro.push_back({500, [] {}});
                ++saiuDepoisDaNota;
                lidos.append({tag, peso});
                continue;
            }
            iguais += !lidos.isEmpty() && anterior == peso ? 1 : 0;
            lidos.append({tag, peso});
            if (semEsvaziar) {
                // The previous one, shifting, makes room as this one steps on.
                roteiro.push_back({300, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, lerLinha(cartaoPeso)});
                roteiro.push_back({900, [&] { indicador.mexer(200); }});
                roteiro.push_back({300, [&, peso] { indicador.pesar(peso, 0); }});
                roteiro.push_back({1900, [] {}});
                ++mexidos;
            } else if (i == reinicio) {
                // Its tag saves the previous one; the program is killed and
                // started again, the module opened, the tag read again and
                // the card, the previous one still on the scale; then it
                // leaves and this one steps on.
                roteiro.push_back({0, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, [&] { abrirJanela(); }});
                roteiro.push_back({300, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, lerLinha(cartaoPeso)});
                roteiro.push_back({1200, [&, peso] { indicador.pesar(peso, 2); }});
                roteiro.push_back({2900, [] {}});
                ++reinicios;
            } else if (!depois && i % 12 == 1) {
                // Front feet for 3 s, then whole for 1.5 s.
                roteiro.push_back({0, [&, patas] { indicador.pesar(patas, 2); }});
                roteiro.push_back({300, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, lerLinha(cartaoPeso)});
                roteiro.push_back({3400, [&, peso] { indicador.pesar(peso, 0); }});
                roteiro.push_back({1700, [] {}});
                ++patasLongas;
            } else if (!depois && i % 12 == 7) {
                // Front feet 1.5 s, then whole, shifting twice (unstable
                // readings 4 kg off) before the next tag.
                roteiro.push_back({0, [&, patas] { indicador.pesar(patas, 2); }});
                roteiro.push_back({300, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, lerLinha(cartaoPeso)});
                roteiro.push_back({1900, [&, peso] { indicador.pesar(peso, 0); }});
                roteiro.push_back({700, [&, peso] { indicador.mexer(peso + 4); }});
                roteiro.push_back({500, [&, peso] { indicador.pesar(peso, 0); }});
                roteiro.push_back({700, [&, peso] { indicador.mexer(peso - 4); }});
                roteiro.push_back({500, [&, peso] { indicador.pesar(peso, 0); }});
                roteiro.push_back({700, [] {}});
                ++inteiroMexendo;
            } else if (!depois && i % 12 == 9) {
                // Whole for about 2 s, then half off for 1.7 s.
                const double metade = std::round(peso * 5) / 10;
                roteiro.push_back({0, [&, peso] { indicador.pesar(peso, 2); }});
                roteiro.push_back({300, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, lerLinha(cartaoPeso)});
                roteiro.push_back({2600, [&, metade] { indicador.pesar(metade, 0); }});
                roteiro.push_back({1700, [] {}});
                ++inteiroEMeioFora;
            } else if (!depois && i % 12 == 11) {
                // Front feet 2 s, backs off (empty 1 s), walks on whole for
                // 3 s: the operator is asked at the next tag.
                roteiro.push_back({0, [&, patas] { indicador.pesar(patas, 2); }});
                roteiro.push_back({300, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, lerLinha(cartaoPeso)});
                roteiro.push_back({2400, [&] { indicador.pesar(0, 0); }});
                roteiro.push_back({1000, [&, peso] { indicador.pesar(peso, 2); }});
                roteiro.push_back({3600, [] {}});
                ++recuou;
            } else if (!depois && i % 13 == 5 && anterior > 0) {
                // The one before half off 2 s, this one beside it 1 s (the
                // two weights together), then alone; never empty.
                const double metade = std::round(anterior * 5) / 10;
                roteiro.push_back({0, [&, metade] { indicador.pesar(metade, 0); }});
                roteiro.push_back({300, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, lerLinha(cartaoPeso)});
                roteiro.push_back({1400, [&, metade, peso] { indicador.pesar(metade + peso, 0); }});
                roteiro.push_back({1000, [&, peso] { indicador.pesar(peso, 0); }});
                roteiro.push_back({1900, [] {}});
                ++doisNaBalanca;
            } else if (!depois && !semEsvaziar && i % 19 == 4) {
                // A cow standing, her calf steps on beside her for 2.5 s and
                // off again before the next tag: the cow's own weight.
                roteiro.push_back({0, [&, peso] { indicador.pesar(peso, 2); }});
                roteiro.push_back({300, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, lerLinha(cartaoPeso)});
                roteiro.push_back({1700, [&, peso] { indicador.pesar(peso + 45, 0); }});
                roteiro.push_back({2500, [&, peso] { indicador.pesar(peso, 0); }});
                roteiro.push_back({2000, [] {}});
                ++bezerroAoLado;
            } else if (!depois && !semEsvaziar && i % 19 == 14 && anterior > 0) {
                // Pushes on as the one before steps off, 2 kg heavier, the
                // deck never empty, its tag read while it stands: the one
                // before is asked between the two weights (the operator
                // takes its own), this one is not taken without a word.
                peso = anterior + 2;
                lidos.last().second = peso;
                roteiro.push_back({0, [&, peso] { indicador.pesar(peso, 0); }});
                roteiro.push_back({1600, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, lerLinha(cartaoPeso)});
                roteiro.push_back({2400, [] {}});
                semPalavraNao.insert(tag);
                ++empurrou;
            } else if (!depois && i % 13 == 9) {
                // Its card read twice 2.5 s apart with the one before still
                // on; then that one leaves and this one settles.
                roteiro.push_back({300, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, lerLinha(cartaoPeso)});
                roteiro.push_back({2500, lerLinha(cartaoPeso)});
                roteiro.push_back({600, [&, peso] { indicador.pesar(peso, 2); }});
                roteiro.push_back({2900, [] {}});
                ++cartaoDuplo;
            } else if (i % 6 == 2 && i > 0) {
                // The previous one steps half off (a stable half of its
                // weight for over a second) while this one's tag and card
                // are read, then leaves; this one steps on.
                const double metade = std::round(anterior * 5) / 10;
                roteiro.push_back({0, [&, metade] { indicador.pesar(metade, 0); }});
                roteiro.push_back({300, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, lerLinha(cartaoPeso)});
                roteiro.push_back({600, [&, peso] { indicador.pesar(peso, 2); }});
                roteiro.push_back({2900, [] {}});
                ++meioFora;
            } else if (i % 6 == 5) {
                // Its front feet first (a stable 45 % of its weight), then
                // it stands whole.
                roteiro.push_back({0, [&, patas] { indicador.pesar(patas, 1); }});
                roteiro.push_back({300, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, lerLinha(cartaoPeso)});
                roteiro.push_back({900, [&, peso] { indicador.pesar(peso, 0); }});
                roteiro.push_back({1900, [] {}});
                ++patasDianteiras;
            } else {
                // The previous one leaves (the scale reads 0), this one steps on.
                roteiro.push_back({0, [&, peso] { indicador.pesar(peso, 2); }});
                roteiro.push_back({300, lerLinha(tag.toLatin1())});
                roteiro.push_back({300, lerLinha(cartaoPeso)});
                roteiro.push_back({2400, [] {}});
            }
            semEsvaziar = false;
            if (i % 5 == 4) {
                // Saved, its card read again: 263 stays open while the next
                // animal's tag and card are read and it settles.
                roteiro.push_back({0, teclar});
                roteiro.push_back({200, lerLinha(cartaoPeso)});
                ++atras;
            } else if (i % 7 == 3) {
                // It stays, shifts and settles 0.8 kg higher.
                roteiro.push_back({0, [&, peso] { indicador.mexer(peso + 3); }});
                roteiro.push_back({500, [&, peso] { indicador.pesar(peso + 0.8, 0); }});
                semEsvaziar = true;
            }
        }
        // The last weighing is confirmed by one more animal's tag.
        roteiro.push_back({0, [&] { indicador.pesar(240.5, 2); }});
        roteiro.push_back({300, lerLinha(tags.at(proxima++).toLatin1())});
        QTimer relogio;
        relogio.setSingleShot(true);
        relogio.setTimerType(Qt::PreciseTimer);
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            const Passo p = roteiro.front();
            roteiro.pop_front();
            p.acao();
            if (!roteiro.empty())
                relogio.start(roteiro.front().esperaMs);
        });
        relogio.start(roteiro.front().esperaMs);
        while (!roteiro.empty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        esperar([&] { return janela->tagsNaFila() == 0; }, 5000);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 500);
        int salvos = 0, errados = 0, semPesoCertos = 0;
        QSqlQuery p(bd);
        p.prepare(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN P.PESO = :P02 THEN 1 ELSE 0 END) FROM PESAGENS P JOIN "
                                 "ANIMAIS A ON A.ID_ANIMAL = P.FG_ID_ANIMAL WHERE P.FG_ID_SESSAO = :P00 AND "
                                 "A.COD_ANIMAL = :P01"));
        for (int k = 0; k < lidos.size(); ++k) {
            const auto &[tag, peso] = lidos.at(k);
            p.bindValue(QStringLiteral(":P00"), sessao);
            p.bindValue(QStringLiteral(":P01"), tag);
            p.bindValue(QStringLiteral(":P02"), peso);
            if (!p.exec() || !p.next())
                bench::falhar(p.lastError().text());
            const int linhas = p.value(0).toInt(), certas = p.value(1).toInt();
            if (semPeso.contains(tag)) {
                semPesoCertos += linhas == 0 ? 1 : 0;
                errados += linhas > 0 ? 1 : 0;
            } else {
                salvos += linhas == 1 && certas == 1 ? 1 : 0;
                errados += linhas > certas ? 1 : 0;
            }
            if (linhas != (semPeso.contains(tag) ? 0 : 1) || linhas > certas)
                std::fprintf(stderr, "animal %d of the soak: %d weighings, %d at %.1f\n", k, linhas, certas, peso);
            p.finish();
        }
        // The indicator's answers the module read since the restart: the
        // gaps between them show whether the poll kept its beat.
        QList<double> intervalos;
        const auto &leituras = janela->ligacao().balanca().leituras();
        for (std::size_t k = 1; k < leituras.size(); ++k)
            intervalos << (leituras[k].us - leituras[k - 1].us) / 1000.0;
        std::sort(intervalos.begin(), intervalos.end());
        const auto acima = std::count_if(intervalos.begin(), intervalos.end(), [](double ms) { return ms > 750; });
        if (!intervalos.isEmpty())
            std::printf("indicator answers read since the restart: %lld, gap between answers: median %.0f ms, longest "
                        "%.0f ms, %lld over 750 ms\n",
                        static_cast<long long>(leituras.size()), intervalos.at(intervalos.size() / 2),
                        intervalos.last(), static_cast<long long>(acima));
        std::printf("soak of %d minutes: %d animals read with their weighing card (%d of the weight of the one before, "
                    "%d after a shifting animal, %d behind question 263 held 2.5 s, %d questions, %d while the one "
                    "before stood half off, %d on their front feet first, %d restart; %d front feet 3 s then whole "
                    "1.5 s, %d whole and shifting, %d whole then half off, %d front feet, off and whole, %d beside "
                    "the one before half off, %d card read twice with the one before on, %d leaving after note "
                    "1000, %d with a calf stepping on beside and off, %d pushing on 2 kg heavier as the one "
                    "before stepped off, never empty), %d saved with one weighing at their whole weight, %d saved at "
                    "another weight, %d "
                    "without it; %d of %d that left after note 1000 without a weighing (notes 1000: %d, 1001: %d); "
                    "%d questions between two weights answered with a weight, %d with weigh again\n",
                    minutos, animais, iguais, mexidos, atras, caixas->perguntas - perguntasAntes, meioFora,
                    patasDianteiras, reinicios, patasLongas, inteiroMexendo, inteiroEMeioFora, recuou, doisNaBalanca,
                    cartaoDuplo, saiuDepoisDaNota, bezerroAoLado, empurrou, salvos, errados,
                    animais - salvos - errados - static_cast<int>(semPeso.size()), semPesoCertos,
                    static_cast<int>(semPeso.size()), caixas->notas1000, caixas->notas1001, escolhas, deNovo);
    }
    janela->fechar();
    return 0;
}
