// semear_rebanho: makes a large, realistic farm database for the benchmarks.
//
//   semear_rebanho <new database file> [--animais=N] [--modelo=<BOVANTA.DAT>]
//
// The file is a copy of the template; then several own farms with groups,
// locations, herds, diets and work sessions are added, and N animals (250 000
// by default) with parents, four weighings each, sanitary records and a
// movement; the females also get coverings, diagnoses, births and eight
// monthly milk recordings, every other animal two appointments. Rows go in
// through prepared statements in large transactions.
#include "bench/apoio_bench.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <cstdio>
#include <functional>

using namespace bovanta;

namespace {

// Copies a template database to a new file and fills it with a synthetic herd, then moves the id
// generators past the rows written and folds the head-count rows. Each Lote holds one prepared
// insert; every live Lote shares the global transacoes, which begins a transaction when the first
// is built, counts every row any of them writes, and after linhasPorTransacao rows commits and
// prepares each live statement again in a new transaction. Each scope's Lote objects are destroyed
// before the next scope builds its own, and the last one destroyed commits. The generator's fixed
// seed repeats the random choices for a given --animais, while the dates follow the current day.
constexpr int linhasPorTransacao = 50000;

// Prints the place and the driver's error text to stderr and ends the process with status 1;
// std::exit runs no destructors of local objects, so no Lote destructor commits the open
// transaction.
[[noreturn]] void falhar(const QString &onde, const QSqlError &e)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(onde), qPrintable(e.text()));
    std::exit(1);
}

// Prepared inserts sharing one transaction, committed every
// linhasPorTransacao rows (a statement is tied to the transaction it was
// prepared in, so each is prepared again after a commit).
class Lote;
// bd is set by each Lote's constructor; lotes lists the live statements that a commit must release
// and prepare again; pendentes counts rows since the last commit across all of them; aberta says
// whether a transaction is begun.
struct Transacoes
{
    QSqlDatabase *bd = nullptr;
    std::vector<Lote *> lotes;
    qint64 pendentes = 0;
    bool aberta = false;
    // Does nothing when a transaction is already open, so several Lote objects built in one scope
    // join the same transaction.
    void abrir()
    {
        if (!aberta && !bd->transaction())
            falhar(QStringLiteral("begin"), bd->lastError());
        aberta = true;
    }
    void confirmar();
    // The count is shared: with three statements written in turn, the commit comes after 50 000
    // rows in all, not 50 000 each.
    void contar()
    {
        if (++pendentes >= linhasPorTransacao)
            confirmar();
    }
} transacoes;

class Lote
{
public:
    // Opens or joins the shared transaction before preparing, so the statement belongs to it, then
    // registers itself so a commit can prepare it again.
    Lote(QSqlDatabase &bd, QString sql) : m_bd(bd), m_sql(std::move(sql))
    {
        transacoes.bd = &bd;
        transacoes.abrir();
        preparar();
        transacoes.lotes.push_back(this);
    }
    // Leaves the list before anything else so a commit does not prepare it again; when it was the
    // last one, confirmar commits and, with the list empty, opens no new transaction.
    ~Lote()
    {
        std::erase(transacoes.lotes, this);
        m_q.reset();
        if (transacoes.lotes.empty())
            transacoes.confirmar();
    }
    // Binds by position in list order, so the list must match the placeholders one for one; a
    // default QVariant in it binds NULL, as the parents of outside animals do.
    void linha(const QVariantList &valores)
    {
        for (int i = 0; i < valores.size(); ++i)
            m_q->bindValue(i, valores.at(i));
        if (!m_q->exec())
            falhar(m_sql, m_q->lastError());
        ++m_n;
        transacoes.contar();
    }
    qint64 total() const { return m_n; }
    // Drops the prepared statement; confirmar calls it on each live Lote before committing.
    void soltar() { m_q.reset(); }
    void preparar()
    {
        m_q = std::make_unique<QSqlQuery>(m_bd);
        if (!m_q->prepare(m_sql))
            falhar(m_sql, m_q->lastError());
    }

private:
    QSqlDatabase &m_bd;
    QString m_sql;
    std::unique_ptr<QSqlQuery> m_q;
    qint64 m_n = 0;
};

// Returns at once when nothing is open. The statements are released before the commit and prepared
// again after it only while some Lote is still live, and pendentes starts again from zero.
void Transacoes::confirmar()
{
    if (!aberta)
        return;
    for (Lote *l : lotes)
        l->soltar();
    if (!bd->commit())
        falhar(QStringLiteral("commit"), bd->lastError());
    aberta = false;
    pendentes = 0;
    if (!lotes.empty()) {
        abrir();
        for (Lote *l : lotes)
            l->preparar();
    }
}

// Runs one statement unprepared, for the generator settings and the execute block, each of which
// comes after the scopes whose Lote objects have already committed.
void executar(QSqlDatabase &bd, const QString &sql)
{
    QSqlQuery q(bd);
    if (!q.exec(sql))
        falhar(sql, q.lastError());
}

// Left-pads with zeros to largura digits: zeros(42, 6) gives 000042; a longer number is not cut.
QString zeros(qint64 n, int largura)
{
    return QStringLiteral("%1").arg(n, largura, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString destino, modelo;
    int animais = 250000;
    // A bare argument is the destination, the last one winning; --animais= goes through toInt, so
    // text that is not a number gives 0 and is refused below.
    for (const QString &a : app.arguments().mid(1)) {
        if (a.startsWith(QLatin1String("--animais=")))
            animais = a.mid(10).toInt();
        else if (a.startsWith(QLatin1String("--modelo=")))
            modelo = a.mid(9);
        else
            destino = a;
    }
    if (modelo.isEmpty())
        modelo = QStringLiteral(BOVANTA_MODELO_PADRAO);
    if (destino.isEmpty() || animais <= 0) {
        std::fprintf(stderr, "use: semear_rebanho <new database file> [--animais=N] [--modelo=BOVANTA.DAT]\n");
        return 2;
    }
    // An existing file is refused before copying, so the template is never written over an earlier
    // database.
    if (QFileInfo::exists(destino)) {
        std::fprintf(stderr, "%s already exists; give a new file\n", qPrintable(destino));
        return 2;
    }
    if (!QFile::copy(modelo, destino)) {
        std::fprintf(stderr, "cannot copy the template %s\n", qPrintable(modelo));
        return 1;
    }
    // Gives the owner read and write, so a read-only template still yields a file the inserts can
    // write.
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);

    QSqlDatabase bd = bench::abrirBanco(destino, QStringLiteral("semear"));

    QElapsedTimer relogio;
    relogio.start();
    // The draws below happen in a fixed order (braced lists are evaluated left to right), so this
    // seed reproduces them.
    QRandomGenerator rnd(20261213);
    const QDate hoje = QDate::currentDate();
    // Indexed by id % 4: id 5 goes to fazendas[1], farm 2.
    const int fazendas[] = {1, 2, 3, 4};

    // ---- farms, establishments and reference rows ------------------------------
    {
        // Ids 2 to 4 are own farms with their data shown; ids 10 to 29 are establishments, of
        // which 10, 15, 20 and 25 are marked 'S' in FRIG.
        Lote od(bd, QStringLiteral("INSERT INTO ORIGEM_DESTINOS (ID_ORIGEM_DESTINO, CODIGO, NOME, MOSTRAR_DADOS, FRIG, "
                                   "CUSTO_ANUAL, MEDIA_ANIMAIS, AUTO_CALC_MEDIA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const char *nomes[] = {"SANTA LUZIA", "BOA VISTA", "TRES IRMAOS"};
        for (int i = 0; i < 3; ++i)
            od.linha({i + 2, QStringLiteral("F%1").arg(i + 2), QString::fromLatin1(nomes[i]), QStringLiteral("S"),
                      QStringLiteral("N"), 120000.0, 0.0, QStringLiteral("T")});
        for (int i = 10; i < 30; ++i)
            od.linha({i, QStringLiteral("E%1").arg(i), QStringLiteral("ESTABELECIMENTO %1").arg(i),
                      QStringLiteral("N"), i % 5 == 0 ? QStringLiteral("S") : QStringLiteral("N"), 0.0, 0.0, QStringLiteral("F")});
    }
    // Ids run 1..n with codes of a prefix and two digits, such as L07; the draws below stay inside
    // these ranges (lots 1..40, locations 1..60, herds 1..5, coats 1..6, diets 1..8).
    auto referencias = [&](const char *tabela, const char *chave, int n, const char *prefixo, const char *descricao) {
        Lote l(bd, QStringLiteral("INSERT INTO %1 (%2, CODIGO, DESCRICAO) VALUES (?, ?, ?)")
                       .arg(QLatin1String(tabela), QLatin1String(chave)));
        for (int i = 1; i <= n; ++i)
            l.linha({i, QStringLiteral("%1%2").arg(QLatin1String(prefixo)).arg(i, 2, 10, QLatin1Char('0')),
                     QStringLiteral("%1 %2").arg(QLatin1String(descricao)).arg(i)});
    };
    referencias("LOTES", "ID_LOTE", 40, "L", "LOTE");
    referencias("LOCAIS", "ID_LOCAL", 60, "P", "PASTO");
    referencias("REBANHOS", "ID_REBANHO", 5, "R", "REBANHO");
    referencias("PELAGENS", "ID_PELAGEM", 6, "C", "PELAGEM");
    referencias("MOTIVOS_APARTACOES", "ID_MOTIVO_APARTACAO", 4, "M", "MOTIVO");
    referencias("REGIMES_ALIMENTARES", "ID_REGIME", 8, "D", "DIETA");
    {
        // Session 400 is dated today and each earlier one two days before it, so session 1 is 798
        // days old.
        Lote s(bd, QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, HORA, DESCRICAO, TOTAL_PESO) VALUES (?, ?, ?, ?, 0)"));
        for (int i = 1; i <= 400; ++i)
            s.linha({i, hoje.addDays(-2 * (400 - i)), QTime(7, 30), QStringLiteral("MANEJO %1").arg(i)});
    }
    std::printf("reference rows: %.1f s\n", relogio.elapsed() / 1000.0);

    // ---- animals ------------------------------------------------------------------
    // Ids 1..N. The first 2 % are outside sires and dams kept only as parents.
    const int externos = qMax(10, animais / 50);
    // A birth date from the id alone: the product wraps modulo 2^32 and the remainder puts the
    // birth between 30 and 2 949 days before today.
    auto nascimento = [&](int id) { return hoje.addDays(-int(30 + (quint32(id) * 2654435761u) % (8 * 365))); };
    auto femea = [](int id) { return id % 2 == 0; };
    {
        Lote a(bd, QStringLiteral(
            "INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, NOME, TAG, SEXO, DATA_NASCIMENTO, DATA_ENTRADA, ORIGEM, "
            "APTIDAO, STATUS, FG_ID_CATEGORIA, FG_ID_LOTE, FG_ID_LOCAL, FG_ID_REBANHO, FG_ID_REGIME_ALIMENTAR, "
            "FG_ID_CATEGORIA_INICIAL, FG_ID_LOTE_INICIAL, FG_ID_RACA, FG_ID_GRAU_SANGUE, FG_ID_PELAGEM, FG_ID_ERAS, "
            "FG_ID_PAI, FG_ID_MAE_GENETICA, FG_ID_FAZENDA, FG_ID_ORIGEM_DESTINO, APARTE, LISTAR, CASTRADO, TEM_MOVIMENTO) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int id = 1; id <= animais; ++id) {
            const bool f = femea(id);
            const QDate nasc = nascimento(id);
            // Age in 30-day months; it picks the category here and the era below.
            const int idadeMeses = int(nasc.daysTo(hoje) / 30);
            const bool externo = id <= externos;
            // Under 12 months categories 2 or 1, under 24 months 4 or 3, older females 6, older
            // males 7 when the id is a multiple of 7 and 8 otherwise.
            int categoria = f ? (idadeMeses < 12 ? 2 : idadeMeses < 24 ? 4 : 6)
                              : (idadeMeses < 12 ? 1 : idadeMeses < 24 ? 3 : (id % 7 == 0 ? 7 : 8));
            // One draw decides three cases for animals that are not outside: below 3 category 5,
            // from 3 to 5 category 14, from 90 up bought with an origin id of 10..29.
            const quint32 sorte = rnd.bounded(100u);
            if (!externo && sorte < 3)
                categoria = 5;
            else if (!externo && sorte < 6)
                categoria = 14;
            const int era = idadeMeses < 12 ? 1 : idadeMeses < 24 ? 2 : idadeMeses < 36 ? 3 : 4;
            const int lote = 1 + int(rnd.bounded(40u));
            QVariant pai, mae;
            // With 5 000 outside animals there are 2 500 choices each: sires 1, 3, ..., 4 999 and
            // dams 2, 4, ..., 5 000, matching femea on even ids.
            if (!externo) {
                // sires are the odd (male) outside animals, dams the even ones
                pai = 1 + 2 * int(rnd.bounded(quint32(externos / 2)));
                mae = 2 + 2 * int(rnd.bounded(quint32(externos / 2)));
            }
            const bool comprado = !externo && sorte >= 90;
            // The code is the id in 15 digits, the name the id modulo a million in 6 digits, the
            // tag 076 followed by the 12 digits of 900000000000 plus the id; the initial category
            // is the category when below 5, else 2 for females and 1 for males.
            a.linha({id, zeros(id, 15), zeros(id % 1000000, 6), QStringLiteral("076") + zeros(900000000000LL + id, 12),
                     f ? QStringLiteral("F") : QStringLiteral("M"), nasc, nasc,
                     externo ? QStringLiteral("E") : comprado ? QStringLiteral("C") : QStringLiteral("N"),
                     QStringLiteral("C"), QStringLiteral("0"), categoria, lote, 1 + int(rnd.bounded(60u)),
                     1 + int(rnd.bounded(5u)), 1 + int(rnd.bounded(8u)), categoria < 5 ? categoria : (f ? 2 : 1),
                     lote, 1 + int(rnd.bounded(5u)), 1 + int(rnd.bounded(3u)), 1 + int(rnd.bounded(6u)), era,
                     pai, mae, fazendas[id % 4], comprado ? QVariant(10 + int(rnd.bounded(20u))) : QVariant(),
                     rnd.bounded(50u) == 0 ? QStringLiteral("S") : QStringLiteral("N"), QStringLiteral("N"),
                     !f && rnd.bounded(3u) == 0 ? QStringLiteral("S") : QStringLiteral("N"), QStringLiteral("S")});
        }
        std::printf("animals: %lld in %.1f s\n", a.total(), relogio.elapsed() / 1000.0);
    }

    // ---- records of each animal --------------------------------------------------------
    {
        Lote pes(bd, QStringLiteral(
            "INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, HORA, PESO, FG_ID_LOTE, FG_ID_LOCAL, "
            "FG_ID_REGIME_ALIMENTAR, TIPO_LANCAMENTO, FG_ID_SITUACAO_PESAGEM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"));
        qint64 idp = 0;
        // Outside animals get no weighings, nor any of the records below.
        for (int id = externos + 1; id <= animais; ++id) {
            const QDate nasc = nascimento(id);
            const int vida = int(nasc.daysTo(hoje));
            for (int k = 1; k <= 4; ++k) {
                // Weighings at fifths of the life: a life of 1 000 days gives 200, 400, 600 and
                // 800 days after birth.
                const int dias = vida * k / 5;
                const int sessao = 1 + int(rnd.bounded(400u));
                // Only the fourth weighing belongs to a session; the weight grows 0.55 to 0.74 a
                // day from 30, so 800 days at 0.60 gives 510.
                pes.linha({++idp, k == 4 ? QVariant(sessao) : QVariant(), id, nasc.addDays(dias), QTime(8, 0),
                           30.0 + dias * (0.55 + rnd.bounded(20u) / 100.0), 1 + int(rnd.bounded(40u)),
                           1 + int(rnd.bounded(60u)), 1 + int(rnd.bounded(8u)),
                           k % 2 ? QStringLiteral("E") : QStringLiteral("M")});
            }
        }
        std::printf("weighings: %lld in %.1f s\n", pes.total(), relogio.elapsed() / 1000.0);
    }
    {
        Lote san(bd, QStringLiteral(
            "INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, FG_ID_SESSAO, TIPO, FG_ID_EVENTO, DATA, HORA, "
            "VACINA, FG_ID_LABORATORIO, CUSTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // Both statements share one transaction, so each animal's three rows count toward the same
        // commit.
        Lote mov(bd, QStringLiteral(
            "INSERT INTO MOVIMENTACOES (ID_MOVIMENTO, FG_ID_ANIMAL, DATA, HORA, TIPO, FG_ID_LOTE_ANTERIOR, "
            "FG_ID_LOTE_ATUAL, FG_ID_FAZENDA, TIPO_VENDA) VALUES (?, ?, ?, ?, '5', ?, ?, ?, '0')"));
        qint64 ids = 0, idm = 0;
        for (int id = externos + 1; id <= animais; ++id) {
            const QDate nasc = nascimento(id);
            const int vida = int(nasc.daysTo(hoje));
            // One record in a session at a third of the life, and one with no session at half of
            // it, dated with the movement.
            san.linha({++ids, id, QVariant(1 + int(rnd.bounded(400u))), QStringLiteral("2"), 2,
                       nasc.addDays(vida / 3), QTime(9, 0), QStringLiteral("S"), 1, 3.5});
            san.linha({++ids, id, QVariant(), QStringLiteral("1"), 1, nasc.addDays(vida / 2), QTime(9, 30),
                       QStringLiteral("N"), 1, 12.0});
            mov.linha({++idm, id, nasc.addDays(vida / 2), QTime(10, 0), 1 + int(rnd.bounded(40u)),
                       1 + int(rnd.bounded(40u)), fazendas[id % 4]});
        }
        std::printf("sanitary records: %lld, movements: %lld in %.1f s\n", san.total(), mov.total(),
                    relogio.elapsed() / 1000.0);
    }
    {
        Lote cob(bd, QStringLiteral(
            "INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, HORA, NROCOBERTURA, TIPO, "
            "FG_ID_TOURO, FG_ID_LOTE, ID_FAZENDA, CONTROLE, PRENHA, PARIU) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '0', 'N')"));
        Lote dia(bd, QStringLiteral(
            "INSERT INTO DIAGNOSTICOS (ID_DIAGNOSTICO, FG_ID_ANIMAL, DATA, HORA, DIAGNOSTICO, DATA_COBERTURA, PRENHA) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        Lote par(bd, QStringLiteral(
            "INSERT INTO PARTOS (ID_PARTO, FG_ID_ANIMAL, NROPARTO, DATA, HORA, FG_ID_TIPO_PARTO, DATA_COBERTURA, "
            "SEXO_CRIA, PESO_CRIA, FG_ID_SITUACAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"));
        qint64 idc = 0, idd = 0, idpt = 0;
        // Only females at least two years old get reproduction records.
        for (int id = externos + 1; id <= animais; ++id) {
            if (!femea(id))
                continue;
            const QDate nasc = nascimento(id);
            if (nasc.daysTo(hoje) < 2 * 365)
                continue;   // heifers not yet in reproduction
            // The first covering falls between 530 and 729 days after birth.
            const QDate primeira = nasc.addDays(2 * 365 - 200 + int(rnd.bounded(200u)));
            const bool prenhe = rnd.bounded(100u) < 70;
            // The bull is an odd outside id, an outside male; CONTROLE is 3 for a pregnant first
            // covering and 1 otherwise.
            cob.linha({++idc, id, QVariant(1 + int(rnd.bounded(400u))), primeira, QTime(7, 0), 1,
                       QStringLiteral("1"), 1 + 2 * int(rnd.bounded(quint32(externos / 2))), 1 + int(rnd.bounded(40u)),
                       fazendas[id % 4], prenhe ? QStringLiteral("3") : QStringLiteral("1")});
            dia.linha({++idd, id, primeira.addDays(45), QTime(8, 0), prenhe ? QStringLiteral("PRENHE") : QStringLiteral("VAZIA"),
                       primeira, prenhe ? QStringLiteral("S") : QStringLiteral("N")});
            // A birth only once 290 days have passed, dated 285 to 294 days after the covering;
            // the calving type is 8 in one draw of 40 and 6 otherwise.
            if (prenhe && primeira.addDays(290) < hoje)
                par.linha({++idpt, id, 1, primeira.addDays(285 + int(rnd.bounded(10u))), QTime(6, 0),
                           rnd.bounded(40u) == 0 ? 8 : 6, primeira, rnd.bounded(2u) ? QStringLiteral("M") : QStringLiteral("F"),
                           28.0 + rnd.bounded(10u)});
            if (nasc.daysTo(hoje) > 3 * 365) {
                // A second cycle: open, or pregnant (a positive diagnosis) and
                // calved once the gestation is over.
                const QDate segunda = primeira.addDays(400);
                const bool prenhe2 = rnd.bounded(100u) < 65;
                const bool pariu2 = prenhe2 && segunda.addDays(290) < hoje;
                // The second covering's CONTROLE is 0 when open, 2 when pregnant and not yet
                // calved, 3 when calved.
                cob.linha({++idc, id, QVariant(), segunda, QTime(7, 0), 2, QStringLiteral("0"),
                           1 + 2 * int(rnd.bounded(quint32(externos / 2))), 1 + int(rnd.bounded(40u)),
                           fazendas[id % 4], !prenhe2 ? QStringLiteral("0") : pariu2 ? QStringLiteral("3") : QStringLiteral("2")});
                if (prenhe2)
                    dia.linha({++idd, id, segunda.addDays(45), QTime(8, 0), QStringLiteral("PRENHE"), segunda,
                               QStringLiteral("S")});
                if (pariu2)
                    par.linha({++idpt, id, 2, segunda.addDays(285 + int(rnd.bounded(10u))), QTime(6, 0), 6, segunda,
                               rnd.bounded(2u) ? QStringLiteral("M") : QStringLiteral("F"), 28.0 + rnd.bounded(10u)});
            }
        }
        std::printf("coverings: %lld, diagnoses: %lld, births: %lld in %.1f s\n", cob.total(), dia.total(), par.total(),
                    relogio.elapsed() / 1000.0);
        // Generators continue after the rows written here.
        executar(bd, QStringLiteral("SET GENERATOR GEN_COBERTURA TO %1").arg(idc + 1000));
        executar(bd, QStringLiteral("SET GENERATOR GEN_DIAGNOSTICO TO %1").arg(idd + 1000));
        executar(bd, QStringLiteral("SET GENERATOR GEN_PARTO TO %1").arg(idpt + 1000));
    }
    {
        // Milk recordings, monthly over the last eight months, of every
        // female; two appointments of every other animal.
        Lote leite(bd, QStringLiteral("INSERT INTO PRODUCAO_LEITE (PK_PRODUCAO_LEITE, FG_ANIMAL, DATA, HORA, PRODUCAO, "
                                      "FG_SITUACAO) VALUES (?, ?, ?, ?, ?, 1)"));
        // Milk recordings are 30 days apart, the oldest 240 days ago and the newest 30, at 5.0 to
        // 39.9; appointments go to odd ids, near 180 and 90 days ago, each shifted up to 59 days
        // later.
        Lote apo(bd, QStringLiteral("INSERT INTO APONTAMENTOS (ID_APONTAMENTO, FG_ID_ANIMAL, DATA, HORA, FG_ID_TAREFA, "
                                    "OPCAO, VALOR, TIPO) VALUES (?, ?, ?, ?, ?, ?, ?, 'A')"));
        qint64 idl = 0, ida = 0;
        for (int id = externos + 1; id <= animais; ++id) {
            if (femea(id))
                for (int k = 0; k < 8; ++k)
                    leite.linha({++idl, id, hoje.addDays(-30 * (8 - k)), QTime(6, 30), 5.0 + rnd.bounded(350u) / 10.0});
            if (id % 2)
                for (int k = 0; k < 2; ++k)
                    apo.linha({++ida, id, hoje.addDays(-90 * (2 - k) + int(rnd.bounded(60u))), QTime(8, 0),
                               3 + int(rnd.bounded(5u)), QStringLiteral("Opção %1").arg(rnd.bounded(7u)),
                               QString::number(rnd.bounded(500u))});
        }
        std::printf("milk recordings: %lld, appointments: %lld in %.1f s\n", leite.total(), apo.total(),
                    relogio.elapsed() / 1000.0);
        executar(bd, QStringLiteral("SET GENERATOR GEN_PRODUCAO_LEITE TO %1").arg(idl + 1000));
        executar(bd, QStringLiteral("SET GENERATOR GEN_APONTAMENTO TO %1").arg(ida + 1000));
    }
    // Four per animal bounds these tables: N animals, at most 4N weighings, 2N sanitary records
    // and N movements.
    for (const char *g : {"GEN_ANIMAL", "GEN_PESAGEM", "GEN_DADO_SANITARIO", "GEN_MOVIMENTACAO"})
        executar(bd, QStringLiteral("SET GENERATOR %1 TO %2").arg(QLatin1String(g)).arg(qint64(animais) * 4 + 1000));
    // Above the 400 sessions and the ids up to 29 written here.
    executar(bd, QStringLiteral("SET GENERATOR GEN_SESSAO_TRABALHO TO 1000"));
    executar(bd, QStringLiteral("SET GENERATOR GEN_ORIGEM_DESTINOS TO 1000"));
    // The live counts the animals' rows kept, one row a farm, as after a login.
    executar(bd, QStringLiteral("EXECUTE BLOCK AS DECLARE f INTEGER; DECLARE n INTEGER; BEGIN "
                                "FOR SELECT DISTINCT FG_ID_FAZENDA FROM QTD_VIVOS INTO :f DO "
                                "EXECUTE PROCEDURE QTD_VIVOS_JUNTAR(:f) RETURNING_VALUES :n; END"));
    // The fold deletes every row it sums (one per animal written). A full
    // read of the table in a transaction begun after the fold's commit clears
    // those dead rows and their index entries now, instead of leaving them to
    // the first login or benchmark that reads a farm's count.
    {
        // Forward-only, since the count is read once.
        QSqlQuery q(bd);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM QTD_VIVOS")) || !q.next())
            falhar(QStringLiteral("sweep of QTD_VIVOS"), q.lastError());
        const int vivas = q.value(0).toInt();
        // Releases the count's result before the same query runs the statistics statement.
        q.finish();
        // The read's own count of rows removed (this connection's statistics).
        if (!q.exec(QStringLiteral("SELECT R.MON$RECORD_EXPUNGES FROM MON$ATTACHMENTS A "
                                   "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                                   "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION")) || !q.next())
            falhar(QStringLiteral("statistics"), q.lastError());
        // MON$RECORD_EXPUNGES is this connection's count of rows removed, which includes the
        // removals made by the sweep read above.
        std::printf("head-count rows: %d kept, %lld dead rows cleared\n", vivas, q.value(0).toLongLong());
    }
    // Every Lote has committed by now, so closing loses no rows.
    bd.close();
    std::printf("done: %s in %.1f s\n", qPrintable(destino), relogio.elapsed() / 1000.0);
    return 0;
}
