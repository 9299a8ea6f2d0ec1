/*
 * Shared support for the benchmark programs: building the application and opening the farm
 * database from the command line, timing a measured side against a floor, printing result tables,
 * running plain SQL statements as the floor, and driving the main animal list through the data-set
 * layer. A Bancada makes the application first, then reads the arguments, then opens the database,
 * so later calls work on that connection. Times collect in Tempos, and EmTurnos and Alternar swap
 * which side runs first from one round to the next. A failed statement or check ends the process
 * through falhar with status 1.
 */
#include "bench/apoio_bench.h"

#include "core/base/memoria.h"
#include "core/base/variaveis.h"
#include "core/dados/conexao.h"
#include "core/dados/consulta.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/modeloconsulta.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>

namespace bovanta::bench {

// Prints to standard error and exits with status 1, so callers continue as if every check had
// passed.
void falhar(const QString &texto)
{
    std::fprintf(stderr, "%s\n", qPrintable(texto));
    std::exit(1);
}

namespace {

// Appends the statement's text to the driver's error, so the failure names the statement.
[[noreturn]] void falharComando(const QSqlQuery &q, const QString &sql)
{
    falhar(q.lastError().text() + QLatin1Char('\n') + sql);
}

// Console gives a plain core application; any other choice gives a widget application on the
// offscreen platform.
std::unique_ptr<QCoreApplication> CriarAplicacao(int &argc, char **argv, Bancada::Aplicacao aplicacao)
{
    // The process takes memory as the program's does.
    AjustarMemoriaProcesso();
    if (aplicacao == Bancada::Console)
        return std::make_unique<QCoreApplication>(argc, argv);
    // The platform variable is set before the QApplication is constructed, since that is where the
    // platform is picked.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

// The whole argument "<prefixo>..." given last, or an empty text.
QString UltimaOpcao(const QStringList &argumentos, const QString &prefixo, bool *achou)
{
    *achou = false;
    QString valor;
    // Every argument is scanned and a later match overwrites an earlier one: "--x=3 --x=7" gives
    // "7". achou tells an empty value ("--x=") apart from a missing option.
    for (const QString &a : argumentos)
        if (a.startsWith(prefixo)) {
            valor = a.mid(prefixo.size());
            *achou = true;
        }
    return valor;
}

} // namespace

// ---- set-up --------------------------------------------------------------------------

int OpcaoInteira(const QStringList &argumentos, const char *prefixo, int padrao)
{
    bool achou = false;
    const QString valor = UltimaOpcao(argumentos, QLatin1String(prefixo), &achou);
    // A present option is held to at least 1: "--linhas=abc" reads as 0 and becomes 1. A missing
    // one gives padrao.
    return achou ? qMax(1, valor.toInt()) : padrao;
}

Argumentos::Argumentos(const QStringList &argumentos, const char *programa, int vezesPadrao, const char *outras)
    : vezes(vezesPadrao), m_argumentos(argumentos.mid(1))
{
    for (const QString &a : m_argumentos) {
        // 8 is the length of "--vezes="; as with the other options, the last one given wins.
        if (a.startsWith(QLatin1String("--vezes=")))
            vezes = qMax(1, a.mid(8).toInt());
        else if (!a.startsWith(QLatin1String("--")))   // options of the benchmark itself
            arquivo = a;
    }
    // A run with no database file prints the usage and exits with status 2, apart from falhar's 1.
    if (arquivo.isEmpty()) {
        std::fprintf(stderr, "use: %s <farm database file> [--vezes=N]%s%s\n", programa, outras ? " " : "",
                     outras ? outras : "");
        std::exit(2);
    }
}

bool Argumentos::tem(const char *opcao) const
{
    // Only an exact match counts, so "--x" does not find "--x=1".
    return m_argumentos.contains(QLatin1String(opcao));
}

QString Argumentos::texto(const char *prefixo, const QString &padrao) const
{
    bool achou = false;
    const QString valor = UltimaOpcao(m_argumentos, QLatin1String(prefixo), &achou);
    return achou ? valor : padrao;
}

int Argumentos::numero(const char *prefixo, int padrao) const
{
    bool achou = false;
    const QString valor = UltimaOpcao(m_argumentos, QLatin1String(prefixo), &achou);
    // Unlike quantidade, there is no floor: a non-numeric value gives 0 and a negative one is
    // kept.
    return achou ? valor.toInt() : padrao;
}

int Argumentos::quantidade(const char *prefixo, int padrao) const
{
    return OpcaoInteira(m_argumentos, prefixo, padrao);
}

QSqlDatabase abrirBanco(const QString &arquivo, const QString &conexao)
{
    QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), conexao);
    ParametrosConexao p;
    // The user is fixed here; the rest of the connection comes from ConfigurarConexao, and a
    // failed open ends the process.
    p.arquivo = QFileInfo(arquivo).absoluteFilePath();
    p.usuario = QStringLiteral("SYSDBA");
    ConfigurarConexao(bd, p);
    if (!bd.open())
        falhar(bd.lastError().text());
    return bd;
}

Bancada::Bancada(int &argc, char **argv, const char *programa, int vezesPadrao, Aplicacao aplicacao,
                 const char *outrasOpcoes)
    : m_app(CriarAplicacao(argc, argv, aplicacao)),
      args(QCoreApplication::arguments(), programa, vezesPadrao, outrasOpcoes),
      bd(abrirBanco(args.arquivo))
{
}

Bancada::~Bancada() = default;

int ContarAnimais(QSqlDatabase &bd)
{
    return ValorInteiro(bd, QStringLiteral("select count(*) from animais"));
}

// Results are appended to ids and codigos, newest animals first, with codes trimmed. The NOT
// EXISTS leaves out any number shared by two animals.
void AnimaisComNumero(QSqlDatabase &bd, int n, QList<int> &ids, QStringList &codigos)
{
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    // Live animals with a number of their own: a dead or gone one receives
    // no reading, and a freed number ("(A)...") is no tag read.
    if (!q.exec(QStringLiteral("SELECT FIRST %1 ID_ANIMAL, COD_ANIMAL FROM ANIMAIS A WHERE COD_ANIMAL IS NOT NULL "
                               "AND COD_ANIMAL NOT STARTING WITH '(' "
                               "AND (FG_ID_CATEGORIA IS NULL OR FG_ID_CATEGORIA NOT IN (5, 14)) "
                               "AND NOT EXISTS (SELECT 1 FROM ANIMAIS O WHERE O.COD_ANIMAL = A.COD_ANIMAL "
                               "AND O.ID_ANIMAL <> A.ID_ANIMAL) "
                               "ORDER BY ID_ANIMAL DESC").arg(n)))
        falhar(q.lastError().text());
    while (q.next()) {
        ids << q.value(0).toInt();
        codigos << q.value(1).toString().trimmed();
    }
    // The check counts the whole lists, not only the rows this call added.
    if (ids.size() < n)
        falhar(QStringLiteral("the database holds fewer than %1 live animals with a number").arg(n));
}

// Twice the --animais count is read: with the default of 5000, that is 10000 numbered live
// animals.
AnimaisBaixa::AnimaisBaixa(Bancada &bancada) : animais(bancada.args.quantidade("--animais=", 5000))
{
    AnimaisComNumero(bancada.bd, animais * 2, ids, codigos);
}

// ---- timing --------------------------------------------------------------------------

double Tempos::mediana() const
{
    // Works on a sorted copy. An even count takes the upper middle value: from four times, index
    // 2. No times gives 0.
    std::vector<double> v = m_ms;
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Tempos::minimo() const
{
    return m_ms.empty() ? 0 : *std::min_element(m_ms.begin(), m_ms.end());
}

double Tempos::maximo() const
{
    return m_ms.empty() ? 0 : *std::max_element(m_ms.begin(), m_ms.end());
}

void EmTurnos(int vez, const std::function<void()> &piso, const std::function<void()> &medido, Primeiro primeiro)
{
    // With Primeiro::Piso, even rounds run the floor first and odd rounds run the measured side
    // first; Primeiro::Medido reverses this.
    const bool pisoAntes = (vez % 2 == 0) == (primeiro == Primeiro::Piso);
    if (pisoAntes) {
        piso();
        medido();
    } else {
        medido();
        piso();
    }
}

Comparacao Alternar(int vezes, const std::function<double()> &piso, const std::function<double()> &medido,
                    Primeiro primeiro)
{
    Comparacao c;
    // Each round's two results go into the Comparacao's piso and medido lists.
    for (int i = 0; i < vezes; ++i)
        EmTurnos(i, [&] { c.piso << piso(); }, [&] { c.medido << medido(); }, primeiro);
    return c;
}

void Tabela::cabecalho(const char *caso, const char *piso, const char *medido, const QString &depois) const
{
    std::printf("%-*s %*s %*s %7s%s\n", m_caso, caso, m_numero, piso, m_numero, medido, "ratio", qPrintable(depois));
}

void Tabela::linha(const char *caso, double piso, double medido, const QString &depois) const
{
    // The ratio is measured time over floor time, so 2.00 means the measured side took twice as
    // long.
    std::printf("%-*s %*.1f %*.1f %7.2f%s\n", m_caso, caso, m_numero, piso, m_numero, medido, Razao(medido, piso),
                qPrintable(depois));
    // Flushed so that each row appears as soon as its case finishes.
    std::fflush(stdout);
}

void Tabela::passo(const char *nome, double ms) const
{
    std::printf("%-*s %*.1f\n", m_caso, nome, m_numero, ms);
}

void Tabela::passo(const char *nome, double ms, double razao) const
{
    std::printf("%-*s %*.1f %7.2f\n", m_caso, nome, m_numero, ms, razao);
}

// ---- the floor's statements ----------------------------------------------------------

int LerLinhas(QSqlQuery &q, int maximo)
{
    // Every column of each row is read into a discarded variant, so the floor pays for conversion
    // as the layer does.
    const int colunas = q.record().count();
    QVariant lixo;
    int linhas = 0;
    // The count is tested before next(), so no row past maximo is fetched. A negative maximo reads
    // to the end.
    while ((maximo < 0 || linhas < maximo) && q.next()) {
        ++linhas;
        for (int i = 0; i < colunas; ++i)
            lixo = q.value(i);
    }
    return linhas;
}

namespace {

Leitura LerCom(QSqlDatabase &bd, const QString &sql, int maximo, const std::function<void(QSqlQuery &)> &ligar)
{
    // The timer covers preparing, binding, executing and reading. finish() runs after the time is
    // taken.
    QElapsedTimer t;
    t.start();
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        falharComando(q, sql);
    ligar(q);
    if (!q.exec())
        falharComando(q, sql);
    Leitura r;
    r.linhas = LerLinhas(q, maximo);
    r.ms = msDesde(t);
    q.finish();
    return r;
}

} // namespace

Leitura LerDireto(QSqlDatabase &bd, const QString &sql, const QVariantMap &parametros, int maximo)
{
    return LerCom(bd, sql, maximo, [&](QSqlQuery &q) {
        // Each parameter named in the statement is looked up with or without its leading colon.
        // One found under neither name is bound to an empty QVariant.
        for (const QString &nome : Consulta::nomesParametros(sql)) {
            const QString marcado = QLatin1Char(':') + nome;
            q.bindValue(marcado, parametros.contains(nome) ? parametros.value(nome) : parametros.value(marcado));
        }
    });
}

Leitura LerDiretoPosicional(QSqlDatabase &bd, const QString &sql, const QVariantList &valores)
{
    // -1 reads every row.
    return LerCom(bd, sql, -1, [&](QSqlQuery &q) {
        for (const QVariant &v : valores)
            q.addBindValue(v);
    });
}

QSqlQuery Preparar(QSqlDatabase &bd, const QString &sql)
{
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        falharComando(q, sql);
    return q;
}

void Executar(QSqlQuery &q, const QVariantList &valores)
{
    // Values are bound by position, in the order of the statement's markers.
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    if (!q.exec())
        falharComando(q, q.lastQuery());
}

void Executar(QSqlDatabase &bd, const QString &sql, const QVariantList &valores)
{
    QSqlQuery q = Preparar(bd, sql);
    Executar(q, valores);
}

int ValorInteiro(QSqlDatabase &bd, const QString &sql)
{
    QSqlQuery q(bd);
    q.setForwardOnly(true);
    // A statement that returns no row also ends the process. Otherwise the result is the first
    // column of the first row, as an int.
    if (!q.exec(sql) || !q.next())
        falharComando(q, sql);
    return q.value(0).toInt();
}

int ProximoValor(QSqlDatabase &bd, const char *gerador)
{
    // The generator name goes into the text, not a bound value, because it names an object. Each
    // call uses up one value.
    return ValorInteiro(bd, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(gerador)));
}

QList<QVariantList> LerAnimaisPorNumero(QSqlDatabase &bd, const QStringList &codigos, const QString &colunas)
{
    // A fixed 64 markers lets one prepared statement serve every batch. A short last batch repeats
    // its final code: with 100 codes, the second batch holds 36 real codes and then code 99
    // another 28 times.
    constexpr int PorComando = 64;
    QStringList marcas;
    for (int i = 0; i < PorComando; ++i)
        marcas << QStringLiteral("?");
    QSqlQuery a = Preparar(bd, QStringLiteral("SELECT %1 FROM ANIMAIS WHERE COD_ANIMAL IN (%2)")
                                   .arg(colunas, marcas.join(QLatin1Char(','))));
    int n = 0;
    QList<QVariantList> linhas;
    linhas.reserve(codigos.size());
    for (qsizetype i = 0; i < codigos.size(); i += PorComando) {
        QVariantList v;
        for (qsizetype j = 0; j < PorComando; ++j)
            v << codigos.at(std::min(i + j, codigos.size() - 1));
        Executar(a, v);
        n = a.record().count();
        const qsizetype antes = linhas.size();
        while (a.next()) {
            QVariantList l;
            for (int c = 0; c < n; ++c)
                l << a.value(c);
            linhas << l;
        }
        a.finish();
        // A repeated code in IN adds no row, so each batch must return exactly its real codes: 36
        // in the example above. A missing or shared number fails, naming the batch's first code.
        if (linhas.size() - antes != std::min<qsizetype>(PorComando, codigos.size() - i))
            falhar(QStringLiteral("animals from %1").arg(codigos.at(i)));
    }
    return linhas;
}

double GravarEmTransacao(QSqlDatabase &bd, const std::function<void()> &escrever)
{
    QElapsedTimer t;
    // The time covers the writes and the commit. A write that fails inside escrever ends the
    // process before the commit.
    t.start();
    bd.transaction();
    escrever();
    if (!bd.commit())
        falhar(bd.lastError().text());
    return msDesde(t);
}

double GravarAnimalCru(QSqlDatabase &bd, const QVariant &id, int vez, const QString &porChave,
                       const QVariantMap &parametros)
{
    // The row's version is read before the timer starts, so only the update, the re-read and the
    // count are timed.
    QSqlQuery v = Preparar(bd, QStringLiteral("SELECT RDB$RECORD_VERSION FROM ANIMAIS WHERE ID_ANIMAL = ?"));
    Executar(v, {id});
    if (!v.next())
        falhar(QStringLiteral("animal %1 not found").arg(id.toString()));
    const QVariant versao = v.value(0);
    v.finish();
    QVariantMap comChave = parametros;
    comChave.insert(QStringLiteral("PID"), id);
    // The list's statement with the row's version, as the data set reads it.
    QString releitura = porChave;
    // 6 is the length of "SELECT". The version column is put ahead of the first column: "SELECT
    // ANIMAIS.ID_ANIMAL..." becomes "SELECT ANIMAIS.RDB$RECORD_VERSION AS VERSAO__,
    // ANIMAIS.ID_ANIMAL...".
    releitura.replace(releitura.indexOf(QLatin1String("SELECT")), 6,
                      QStringLiteral("SELECT ANIMAIS.RDB$RECORD_VERSION AS VERSAO__,"));
    QElapsedTimer t;
    t.start();
    QSqlQuery u(bd);
    u.prepare(QStringLiteral("UPDATE ANIMAIS SET OBSERVACAO = :P0 WHERE ID_ANIMAL = :P1 AND RDB$RECORD_VERSION = :P2"));
    u.bindValue(QStringLiteral(":P0"), QStringLiteral("raw %1").arg(vez));
    u.bindValue(QStringLiteral(":P1"), id);
    u.bindValue(QStringLiteral(":P2"), versao);
    // The update matches only while the version is unchanged, and exactly one row must change.
    if (!u.exec() || u.numRowsAffected() != 1)
        falhar(QStringLiteral("raw update: %1").arg(u.lastError().text()));
    if (LerDireto(bd, releitura, comChave).linhas != 1)
        falhar(QStringLiteral("raw re-read of animal %1 found no row").arg(id.toString()));
    // Sums the kept live count of the farm held in IdFazenda, which EntrarNaFazenda sets.
    LerDiretoPosicional(bd, QStringLiteral("SELECT COALESCE(SUM(QUANTIDADE), 0) FROM QTD_VIVOS WHERE FG_ID_FAZENDA = ?"),
                        {IdFazenda});
    return msDesde(t);
}

// ---- the animal list -----------------------------------------------------------------

const QString CondicaoLista = QStringLiteral(
    "(ANIMAIS.COD_ANIMAL LIKE :PBUSCA ESCAPE '\\' OR ANIMAIS.NOME LIKE :PBUSCA ESCAPE '\\')");

void DefinirOrdenacoesLista(Consulta &ani)
{
    // Each entry is "name=ascending;descending". Manejo pads NOME to 30 characters with zeros, so
    // "7" sorts before "12".
    ani.definirOrdenacoes({QStringLiteral("Número Interno=COD_ANIMAL;COD_ANIMAL DESC"),
                           QStringLiteral("Manejo=lpad(animais.NOME,30,'0');lpad(animais.NOME,30,'0') DESC"),
                           QStringLiteral("Raça=RACA;RACA DESC"),
                           QStringLiteral("Categoria=CATEGORIA;CATEGORIA DESC")});
}

void BuscarPrimeiraTela(ModeloConsulta &m)
{
    // Fetches batches until the model holds primeiraTela rows or has nothing more to fetch.
    while (m.rowCount() < primeiraTela && m.canFetchMore(QModelIndex()))
        m.fetchMore(QModelIndex());
}

void LerTela(ModeloConsulta &m, int inicio)
{
    QVariant lixo;
    // Reads every column of the rows on screen, as LerLinhas does on the floor's side.
    for (int r = inicio; r < inicio + primeiraTela && r < m.rowCount(); ++r)
        for (int col = 0; col < m.columnCount(); ++col)
            lixo = m.data(m.index(r, col));
}

double PrimeiraTelaCamada(Consulta &c, ModeloConsulta &m, int linhasPiso)
{
    QElapsedTimer t;
    t.start();
    if (!c.abrir())
        falhar(c.ultimoErro().text());
    BuscarPrimeiraTela(m);
    LerTela(m, 0);
    const double ms = msDesde(t);
    const int linhas = qMin(m.rowCount(), primeiraTela);
    c.fechar();
    // A negative linhasPiso skips the check. Otherwise the layer's screen must hold as many rows
    // as the floor read.
    if (linhasPiso >= 0 && linhas != linhasPiso)
        falhar(QStringLiteral("the list's first screen holds %1 rows, the floor read %2").arg(linhas).arg(linhasPiso));
    return ms;
}

void EntrarNaFazenda(TdmBovanta &dm, int idFazenda)
{
    // Sets the global first, because the head count and GravarAnimalCru both read IdFazenda.
    IdFazenda = idFazenda;
    if (!dm.ExecutarQtdAni(IdFazenda))
        falhar(QStringLiteral("head count failed"));
}

ListaPrincipal::ListaPrincipal(QSqlDatabase &bd)
{
    // The count is taken on the benchmark's own connection before the data module exists.
    std::printf("animals in the database: %d\n", ContarAnimais(bd));
    m_dm = std::make_unique<TdmBovanta>(QStringLiteral("cnBD"));
    DefinirOrdenacoesLista(ani());
    // The orderings are set before the model is built over qrANI.
    m_modelo = std::make_unique<ModeloConsulta>(&ani());
}

ListaPrincipal::~ListaPrincipal() = default;

Consulta &ListaPrincipal::ani()
{
    // The list query belongs to the data module and lives only as long as m_dm.
    return *m_dm->qrANI;
}

} // namespace bovanta::bench
