/*
 * Builds a sample farm in a folder of its own: it makes the subfolders, copies the two message
 * folders, creates the farm database from the template, writes the language settings and the
 * device file, then connects and fills the database with a small herd and its records. Each step
 * runs only if the one before it succeeded, and the first failure puts its reason in `erro`. The
 * rows are written through `Gravador`, which stops at the first failed statement, so a single
 * error check at the end covers every insert. The database connection is named "fazenda_exemplo"
 * and is removed before returning, whether or not the fill worked.
 */
#include "docs/manual/programas/fazendaexemplo.h"

#include "chute/tarefas.h"
#include "core/base/arquivoini.h"
#include "core/dados/conexao.h"
#include "core/dados/novabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

namespace bovanta::manual {

namespace {

// Copies only the plain files directly in `origem`, not its subfolders, and stops at the first
// copy that fails. QFile::copy does not overwrite, so a file already at the destination also
// counts as a failure.
bool CopiarPasta(const QString &origem, const QString &destino, QString &erro)
{
    // The result of mkpath is not checked. If the folder cannot be made, the first copy fails
    // instead.
    QDir().mkpath(destino);
    for (const QString &nome : QDir(origem).entryList(QDir::Files)) {
        if (!QFile::copy(QDir(origem).filePath(nome), QDir(destino).filePath(nome))) {
            erro = QStringLiteral("cannot copy %1 into %2").arg(nome, destino);
            return false;
        }
    }
    return true;
}

// The texts of the sample rows in the farm's language.
struct Textos
{
    // Entry `i` of each list is the text for ID 1001 + i in its table.
    const char *lotes[3], *locais[3], *sessoes[4];
};
// Used when the country is "br".
const Textos portugues{
    {"RECRIA", "ENGORDA", "MATRIZES"},
    {"PASTO DA AGUADA", "PASTO DO CORREGO", "CURRAL"},
    {"PESAGEM DE ENTRADA NA RECRIA", "PESAGEM MENSAL", "VACINACAO CONTRA RAIVA", "ESTACAO DE MONTA"},
};
// Used for every country other than "br".
const Textos espanhol{
    {"RECRIA", "ENGORDE", "VIENTRES"},
    {"POTRERO DE LA AGUADA", "POTRERO DEL ARROYO", "CORRAL"},
    {"PESAJE DE ENTRADA A RECRIA", "PESAJE MENSUAL", "VACUNACION CONTRA RABIA", "TEMPORADA DE SERVICIOS"},
};

// The IDs of the animal's category, breed, group and place, its age in months and its origin code.
struct Animal
{
    int id;
    const char *nome;
    const char *sexo;
    int categoria, raca, lote, local, meses;
    const char *origem;
};
// Groups 1001 recria, 1002 engorda, 1003 matrizes; pastures 1001 and 1002.
const Animal rebanho[] = {
    {1001, "101", "F", 6, 1, 1003, 1001, 74, "N"},  {1002, "102", "F", 6, 1, 1003, 1001, 61, "N"},
    {1003, "103", "F", 6, 2, 1003, 1001, 50, "N"},  {1004, "104", "F", 4, 1, 1001, 1002, 26, "N"},
    {1005, "105", "F", 4, 98, 1001, 1002, 22, "N"}, {1006, "106", "M", 3, 1, 1001, 1002, 20, "N"},
    {1007, "107", "M", 3, 2, 1001, 1002, 19, "E"},  {1008, "108", "M", 8, 1, 1002, 1002, 30, "N"},
    {1009, "109", "M", 8, 98, 1002, 1002, 31, "E"}, {1010, "110", "M", 7, 1, 1003, 1001, 60, "E"},
    {1011, "111", "F", 2, 1, 1003, 1001, 4, "N"},   {1012, "112", "M", 1, 1, 1003, 1001, 3, "N"},
    {1013, "113", "M", 5, 1, 1002, 1002, 28, "N"},  {1014, "114", "M", 14, 1, 1002, 1002, 32, "N"},
};

// The template's age classes: up to 12 months, 13 to 24, 25 to 36, above.
int Era(int meses)
{
    // Examples: 12 months gives class 1, 24 gives 2, 25 gives 3 and 37 gives 4.
    return meses <= 12 ? 1 : meses <= 24 ? 2 : meses <= 36 ? 3 : 4;
}

// Runs statements with positional bind values. After the first failure it keeps that statement and
// the driver's message, and every later call returns false without touching the database.
class Gravador
{
public:
    explicit Gravador(QSqlDatabase banco) : m_banco(std::move(banco)) {}
    bool operator()(const QString &sql, const QVariantList &valores = {})
    {
        // A failure has already happened, so this statement is skipped and `m_erro` keeps the
        // first failure.
        if (!m_erro.isEmpty())
            return false;
        QSqlQuery q(m_banco);
        q.prepare(sql);
        for (const QVariant &v : valores)
            q.addBindValue(v);
        if (!q.exec())
            m_erro = sql + QStringLiteral(": ") + q.lastError().text();
        return m_erro.isEmpty();
    }
    QString erro() const { return m_erro; }

private:
    QSqlDatabase m_banco;
    QString m_erro;
};

bool PreencherFazenda(QSqlDatabase banco, const QString &pais, QString &erro)
{
    // Dates are counted back from today, so the ages and session dates stay relative to the day
    // the farm is made.
    const Textos &t = pais == QLatin1String("br") ? portugues : espanhol;
    const QDate hoje = QDate::currentDate();
    Gravador g(banco);
    // IDs 1001 to 1003, with group codes L01 to L03 and place codes P01 to P03.
    for (int i = 0; i < 3; ++i) {
        g(QStringLiteral("INSERT INTO LOTES (ID_LOTE, CODIGO, DESCRICAO) VALUES (?, ?, ?)"),
          {1001 + i, QStringLiteral("L0%1").arg(i + 1), QString::fromUtf8(t.lotes[i])});
        g(QStringLiteral("INSERT INTO LOCAIS (ID_LOCAL, CODIGO, DESCRICAO) VALUES (?, ?, ?)"),
          {1001 + i, QStringLiteral("P0%1").arg(i + 1), QString::fromUtf8(t.locais[i])});
    }
    for (const Animal &a : rebanho) {
        // Example: animal 1001 is born 74 months and 2 more days ago, since 1001 % 9 is 2. The
        // spread of days keeps animals of the same age from sharing a birth date.
        const QDate nascimento = hoje.addMonths(-a.meses).addDays(-(a.id % 9));
        // COD_ANIMAL and TAG are both "0760000000" followed by id + 9000, a 15-character code such
        // as "076000000010001". The farm is always 1, birth and entry dates are the same, and the
        // initial category and group repeat the current ones.
        g(QStringLiteral("INSERT INTO ANIMAIS (ID_ANIMAL, COD_ANIMAL, TAG, NOME, SEXO, FG_ID_CATEGORIA, FG_ID_RACA, "
                         "FG_ID_LOTE, FG_ID_LOCAL, FG_ID_ERAS, FG_ID_FAZENDA, DATA_NASCIMENTO, DATA_ENTRADA, ORIGEM, "
                         "FG_ID_CATEGORIA_INICIAL, FG_ID_LOTE_INICIAL) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)"),
          {a.id, QStringLiteral("0760000000%1").arg(a.id + 9000), QStringLiteral("0760000000%1").arg(a.id + 9000),
           QString::fromLatin1(a.nome), QString::fromLatin1(a.sexo), a.categoria, a.raca, a.lote, a.local, Era(a.meses),
           nascimento, nascimento, QString::fromLatin1(a.origem), a.categoria, a.lote});
    }
    // Sessions: two weighings of the recria and engorda groups, a vaccination,
    // the coverings of the cows.
    const int dias[] = {40, 10, 10, 3};
    // Each time is parsed with the format "HH:mm".
    const char *horas[] = {"07:30", "07:45", "09:10", "08:00"};
    // Sessions 1001 to 1004 fall 40, 10, 10 and 3 days ago.
    for (int i = 0; i < 4; ++i)
        g(QStringLiteral("INSERT INTO SESSOES_TRABALHO (ID_SESSAO, DATA, HORA, DESCRICAO) VALUES (?, ?, ?, ?)"),
          {1001 + i, hoje.addDays(-dias[i]), QTime::fromString(QString::fromLatin1(horas[i]), QStringLiteral("HH:mm")),
           QString::fromUtf8(t.sessoes[i])});
    // Base weights of rebanho[3] to rebanho[8], which are animals 1004 to 1009.
    const double pesos[] = {290, 275, 321.5, 305, 412, 398.5};
    int id = 1001;
    for (int sessao = 0; sessao < 2; ++sessao) {
        for (int i = 0; i < 6; ++i) {
            const Animal &a = rebanho[3 + i];
            // The first session has no gain and writes a null GANHO_DE_PESO. In the second, the
            // gain is 24 + 1.5·i: for animal 1006 (i = 2) that is 27, giving a weight of 321.5 +
            // 27 = 348.5.
            const double ganho = sessao == 0 ? 0 : 24 + i * 1.5;
            // IDs 1001 to 1012 in order. Times run from 08:05 in steps of 3 minutes, so 08:20 for
            // i = 5.
            g(QStringLiteral("INSERT INTO PESAGENS (ID_PESAGENS, FG_ID_SESSAO, FG_ID_ANIMAL, DATA, HORA, PESO, "
                             "FG_ID_CATEGORIA, FG_ID_LOTE, FG_ID_LOCAL, FG_ID_SITUACAO_PESAGEM, TIPO_LANCAMENTO, "
                             "GANHO_DE_PESO, LOGIN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 'M', ?, 'ADMIN')"),
              {id++, 1001 + sessao, a.id, hoje.addDays(-dias[sessao]), QTime(8, 5 + 3 * i), pesos[i] + ganho,
               a.categoria, a.lote, a.local, sessao == 0 ? QVariant() : QVariant(ganho)});
        }
    }
    // The first five animals (1001 to 1005) are vaccinated in session 1003, 10 days ago, from
    // 09:15 in steps of 2 minutes.
    for (int i = 0; i < 5; ++i)
        g(QStringLiteral("INSERT INTO DADOS_SANITARIOS (ID_DADO_SANITARIO, FG_ID_ANIMAL, FG_ID_SESSAO, TIPO, FG_ID_EVENTO, "
                         "DATA, HORA, VACINA, FG_ID_LABORATORIO, SERIE, LOGIN) "
                         "VALUES (?, ?, 1003, '2', 2, ?, ?, 'S', 1, '0423', 'ADMIN')"),
          {1001 + i, rebanho[i].id, hoje.addDays(-dias[2]), QTime(9, 15 + 2 * i)});
    // Cow 101 pregnant, 102 empty, 103 open, by the bull 110.
    const char *estados[] = {"2", "1", "0"};
    // The first three animals, covered by bull 1010 in session 1004. The first two are dated 95
    // days ago and the third 3 days ago, and CONTROLE comes from `estados`.
    for (int i = 0; i < 3; ++i)
        g(QStringLiteral("INSERT INTO COBERTURAS (ID_COBERTURA, FG_ID_ANIMAL, FG_ID_SESSAO, DATA, HORA, NROCOBERTURA, "
                         "TIPO, FG_ID_TOURO, CONTROLE, ID_FAZENDA, LOGIN) VALUES (?, ?, 1004, ?, '08:30', 1, '0', 1010, ?, 1, 'ADMIN')"),
          {1001 + i, rebanho[i].id, hoje.addDays(i == 2 ? -3 : -95), QString::fromLatin1(estados[i])});
    // Task cards: the manual weighing, the group RECRIA, the rabies vaccine.
    struct Cartao { const char *tag; int tarefa, opcao; };
    // Option 0 of the manual weighing is written as a null FG_ID_OPCAO.
    const Cartao cartoes[] = {{"999000000000001", tarefa::PesagemManual, 0},
                              {"999000000000002", tarefa::Lote, 1001},
                              {"999000000000003", tarefa::Vacina, 2}};
    for (const Cartao &c : cartoes) {
        // When this yields nothing, TIPO and TAMANHO are written as empty strings.
        const auto tipo = TipoCartaoEditor(c.tarefa, c.opcao, pais, QStringLiteral("m"), 10, QString());
        // The key is taken from generator GEN_TABELA_PEAO within the statement itself.
        g(QStringLiteral("INSERT INTO TABELA_PEAO (ID_TABELA_PEAO, TAG, FG_ID_OPERACAO, FG_ID_TAREFA, FG_ID_OPCAO, TIPO, "
                         "TAMANHO) VALUES (GEN_ID(GEN_TABELA_PEAO, 1), ?, ?, ?, ?, ?, ?)"),
          {QString::fromLatin1(c.tag), OperacaoTarefa(c.tarefa), c.tarefa,
           c.opcao ? QVariant(c.opcao) : QVariant(QMetaType::fromType<int>()), tipo ? tipo->tipo : QString(),
           tipo ? tipo->tamanho : QString()});
    }
    // Empty when every statement succeeded.
    erro = g.erro();
    return erro.isEmpty();
}

} // namespace

// Returns at the first failed step and leaves in the folder whatever was already made.
bool CriarFazendaExemplo(const QString &pastaPrograma, const QString &destino, const QString &pais, QString &erro)
{
    const QDir pasta(destino);
    // mkpath also creates `destino` itself if it does not exist.
    for (const char *sub : {"bd", "tmp", "logs", "cfg_grids"})
        pasta.mkpath(QLatin1String(sub));
    if (!CopiarPasta(QDir(pastaPrograma).filePath(QStringLiteral("MSG_PT")), pasta.filePath(QStringLiteral("MSG_PT")), erro)
        || !CopiarPasta(QDir(pastaPrograma).filePath(QStringLiteral("MSG_ES")), pasta.filePath(QStringLiteral("MSG_ES")), erro))
        return false;
    // The template BOVANTA.DAT becomes bd/BOVANTA.FDB, with ADMIN's password SenhaExemplo, set up
    // for the country.
    if (!CriarBancoFazenda(QDir(pastaPrograma).filePath(QStringLiteral("BOVANTA.DAT")),
                           pasta.filePath(QStringLiteral("bd/BOVANTA.FDB")), QString::fromLatin1(SenhaExemplo), pais,
                           &erro))
        return false;
    {
        ArquivoIni ini(pasta.filePath(QStringLiteral("configuracoes.ini")));
        ini.writeString(QStringLiteral("idioma"), QStringLiteral("pais"), pais);
        // The default language is "1" for "br" and "2" for any other country.
        ini.writeString(QStringLiteral("idioma"), QStringLiteral("padrao"),
                        pais == QLatin1String("br") ? QStringLiteral("1") : QStringLiteral("2"));
    }
    QFile dispositivos(pasta.filePath(QStringLiteral("Pradelinko.Ini")));
    // A negative result from write means the write failed. The lines end in CRLF.
    if (!dispositivos.open(QIODevice::WriteOnly)
        || dispositivos.write("PortaSerial=1\r\nPortaSerial2=2\r\nINDICADOR_BALANCA=0\r\n") < 0) {
        erro = QStringLiteral("cannot write %1").arg(dispositivos.fileName());
        return false;
    }
    dispositivos.close();

    bool ok = false;
    {
        // The handle lives only inside this block, so it is gone before removeDatabase runs.
        // Removing a connection that still has a live handle makes Qt warn.
        QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("fazenda_exemplo"));
        // The folder path is passed with a trailing "/".
        if (ConectarBanco(banco, pasta.path() + QLatin1Char('/'), &erro)) {
            ok = PreencherFazenda(banco, pais, erro);
            banco.close();
        }
    }
    // This runs even when the connection failed, so the name "fazenda_exemplo" is free for the
    // next call.
    QSqlDatabase::removeDatabase(QStringLiteral("fazenda_exemplo"));
    return ok;
}

} // namespace bovanta::manual
