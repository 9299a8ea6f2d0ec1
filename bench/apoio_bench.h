#pragma once
// What the benchmarks share (library bovanta_apoio_bench):
//  - the set-up: the application object, the options ("<farm database file>
//    [--vezes=N]" and each program's own), the farm database file opened
//    with the embedded engine as the central connection "cnBD";
//  - the timing: a side's runs in milliseconds (median, shortest, longest),
//    the floor and the measured path taking turns at going first, and the
//    tables that print them beside each other with their ratio;
//  - the floor's plain statements: read every value of a statement's rows,
//    prepare and run a statement with values bound in order, time writes
//    in one transaction;
//  - the animal list's set-up and first screen, for the list benchmarks.
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

class QCoreApplication;

namespace bovanta {
class Consulta;
class ModeloConsulta;
class TdmBovanta;
} // namespace bovanta

namespace bovanta::bench {

inline constexpr int primeiraTela = 50;

[[noreturn]] void falhar(const QString &texto);

// ---- set-up --------------------------------------------------------------------------

// The count "<prefixo>N" among the arguments (the last one given; at least
// 1), else padrao.
int OpcaoInteira(const QStringList &argumentos, const char *prefixo, int padrao);

// "<farm database file> [--vezes=N]" and the program's own options
// ("--name=value", "--flag"). Ends the benchmark with its usage line when no
// file is given; `outras` names the program's own options on that line.
class Argumentos
{
public:
    Argumentos(const QStringList &argumentos, const char *programa, int vezesPadrao, const char *outras = nullptr);

    QString arquivo;
    int vezes = 5;

    // "--flag" given.
    bool tem(const char *opcao) const;
    // The text after "--name=" (the last one given), else padrao.
    QString texto(const char *prefixo, const QString &padrao = {}) const;
    // The number after "--name=", as written; else padrao.
    int numero(const char *prefixo, int padrao) const;
    // A count after "--name=": at least 1; else padrao.
    int quantidade(const char *prefixo, int padrao) const;

private:
    QStringList m_argumentos;
};

// Ends the benchmark with the engine's reason when the file does not open.
QSqlDatabase abrirBanco(const QString &arquivo, const QString &conexao = QStringLiteral("cnBD"));

// What a database benchmark starts with: its application object (a
// QApplication on the offscreen platform when it makes windows or data
// modules, else a QCoreApplication), its options, and the farm database
// file opened as "cnBD". Made first in main, so that it outlives the rest.
class Bancada
{
    std::unique_ptr<QCoreApplication> m_app;

public:
    enum Aplicacao { Janelas, Console };
    Bancada(int &argc, char **argv, const char *programa, int vezesPadrao, Aplicacao aplicacao = Janelas,
            const char *outrasOpcoes = nullptr);
    ~Bancada();

    const Argumentos args;
    QSqlDatabase bd;
    int vezes() const { return args.vezes; }
};

// The animals in the database (all farms, live or not).
int ContarAnimais(QSqlDatabase &bd);

// The newest n live animals that have an internal number no other animal
// has (not dead, gone, nor freed): their keys and numbers.
void AnimaisComNumero(QSqlDatabase &bd, int n, QList<int> &ids, QStringList &codigos);

// The animals of a download benchmark: "--animais=N" (5 000 by default),
// the newest 2N with a number; the download takes the first N, the floor's
// raw writes the other N (the same work on other animals).
struct AnimaisBaixa
{
    explicit AnimaisBaixa(Bancada &bancada);
    int animais = 0;
    QList<int> ids;
    QStringList codigos;
};

// ---- timing --------------------------------------------------------------------------

// Milliseconds since the timer started.
inline double msDesde(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// Milliseconds `trabalho` takes.
template <class F>
double Cronometrar(F &&trabalho)
{
    QElapsedTimer t;
    t.start();
    trabalho();
    return msDesde(t);
}

// The runs of one side of a case, in milliseconds.
class Tempos
{
public:
    Tempos &operator<<(double ms)
    {
        m_ms.push_back(ms);
        return *this;
    }
    double mediana() const;
    double minimo() const;
    double maximo() const;
    double ultimo() const { return m_ms.empty() ? 0 : m_ms.back(); }

private:
    std::vector<double> m_ms;
};

// The measured path over its floor (0 without a floor).
inline double Razao(double medido, double piso)
{
    return piso > 0 ? medido / piso : 0;
}

// A case: its floor beside the path measured.
struct Comparacao
{
    Tempos piso, medido;
    double razao() const { return Razao(medido.mediana(), piso.mediana()); }
};

enum class Primeiro { Piso, Medido };

// Run `vez` of a case: both sides, taking turns at going first (the one
// named by `primeiro` on the even runs, counting from 0).
void EmTurnos(int vez, const std::function<void()> &piso, const std::function<void()> &medido,
              Primeiro primeiro = Primeiro::Piso);

// `vezes` runs of a case, each side's time in milliseconds, taking turns.
Comparacao Alternar(int vezes, const std::function<double()> &piso, const std::function<double()> &medido,
                    Primeiro primeiro = Primeiro::Piso);

// Prints cases as rows "case, floor, measured, ratio" in columns of the
// given widths, flushed row by row; `depois` is printed after the ratio.
class Tabela
{
public:
    Tabela(int largoCaso, int largoNumero) : m_caso(largoCaso), m_numero(largoNumero) {}
    void cabecalho(const char *caso, const char *piso, const char *medido, const QString &depois = {}) const;
    void linha(const char *caso, double piso, double medido, const QString &depois = {}) const;
    void linha(const char *caso, const Comparacao &c, const QString &depois = {}) const
    {
        linha(caso, c.piso.mediana(), c.medido.mediana(), depois);
    }
    // A step of a path with its time, and its ratio to the floor.
    void passo(const char *nome, double ms) const;
    void passo(const char *nome, double ms, double razao) const;

private:
    int m_caso, m_numero;
};

// ---- the floor's statements ----------------------------------------------------------

// Reads every value of up to `maximo` rows of an executed query (all when
// negative); gives the rows read.
int LerLinhas(QSqlQuery &q, int maximo = -1);

struct Leitura
{
    int linhas = 0;
    double ms = 0;   // from the query made to its last row read
};

// Runs one statement as it stands through a plain forward-only query, each
// named parameter bound from `parametros` (under its name, or ":" and its
// name), and reads every value of up to `maximo` rows (all when negative).
Leitura LerDireto(QSqlDatabase &bd, const QString &sql, const QVariantMap &parametros = {}, int maximo = -1);
// The same with values bound in order ("?" placeholders).
Leitura LerDiretoPosicional(QSqlDatabase &bd, const QString &sql, const QVariantList &valores);

// A statement prepared (forward-only); ends the benchmark when it does not prepare.
QSqlQuery Preparar(QSqlDatabase &bd, const QString &sql);
// Runs a prepared statement with values bound in order.
void Executar(QSqlQuery &q, const QVariantList &valores = {});
void Executar(QSqlDatabase &bd, const QString &sql, const QVariantList &valores = {});
// The first value of the statement's first row, as a number.
int ValorInteiro(QSqlDatabase &bd, const QString &sql);
// The next value of the generator.
int ProximoValor(QSqlDatabase &bd, const char *gerador);

// The animals of `codigos` read by their numbers as the downloads read them,
// 64 numbers to a statement (the last group filled up with its last
// number): the values of `colunas` of each one's row, group by group. Ends
// the benchmark when a number is not one animal's.
QList<QVariantList> LerAnimaisPorNumero(QSqlDatabase &bd, const QStringList &codigos, const QString &colunas);

// Milliseconds of `escrever` in one transaction, the commit included.
double GravarEmTransacao(QSqlDatabase &bd, const std::function<void()> &escrever);

// The floor's side of an animal's save through the list, the same work the
// data set does, as plain statements: the update written over the version
// the row was read with (a change by another desk meanwhile is not
// overwritten), the row read again by its key through the list's statement
// (`porChave`, its key bound as :PID, the list's own parameters from
// `parametros`) with its version, and the live-animal count of the login
// farm, the kept rows summed. The version is read beforehand, untimed (the
// data set holds it from its last read of the row). Milliseconds.
double GravarAnimalCru(QSqlDatabase &bd, const QVariant &id, int vez, const QString &porChave,
                       const QVariantMap &parametros);

// ---- the animal list -----------------------------------------------------------------

// The list's start-up condition (the empty search box matches "%").
extern const QString CondicaoLista;
// The main window's orderings of the list: 1 internal number, 2 management
// number, 3 breed, 4 category (negative: descending).
void DefinirOrdenacoesLista(Consulta &ani);
// Fetches until the grid model holds a first screen of rows.
void BuscarPrimeiraTela(ModeloConsulta &m);
// The grid's reads of one screen of rows from `inicio`.
void LerTela(ModeloConsulta &m, int inicio = 0);
// The list opened until its first screen is read through the grid model,
// then closed; milliseconds. Ends the benchmark when that screen does not
// hold the `linhasPiso` rows the floor read (when given).
double PrimeiraTelaCamada(Consulta &c, ModeloConsulta &m, int linhasPiso = -1);
// The farm logged into: IdFazenda and its live-animal count, as after the login.
void EntrarNaFazenda(TdmBovanta &dm, int idFazenda);

// The main window's animal list over "cnBD", with the count of animals in
// the database printed first: the data module, its qrANI with the list's
// orderings, and the grid model over it.
class ListaPrincipal
{
    std::unique_ptr<TdmBovanta> m_dm;
    std::unique_ptr<ModeloConsulta> m_modelo;

public:
    explicit ListaPrincipal(QSqlDatabase &bd);
    ~ListaPrincipal();
    TdmBovanta &dm() { return *m_dm; }
    Consulta &ani();
    ModeloConsulta &modelo() { return *m_modelo; }
};

} // namespace bovanta::bench
