#pragma once
// The choices of the report filter (TfmLSTANI) as plain data, and the
// conditions every animal report and batch selection shares: the animal
// range, the seven code ranges, the optional conditions and the ordering.
//
// A range end left empty is open: that side of the range gets no condition
// at all, so a code of any spelling (accents, lower case, longer than the
// old fill texts) passes it. A range open at one or both ends also lets the
// animals without a value in that column through; a range closed at both
// ends leaves them out. Every value reaches the statement as a bound
// parameter, by name.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlDatabase;
class QSqlError;

namespace bovanta {

// The codes of one range (CODIGO of its lookup table); empty: that end is open.
struct FaixaCodigos
{
    QString inicio;
    QString fim;
    bool vazia() const { return inicio.isEmpty() && fim.isEmpty(); }
};

struct FiltroRelatorio
{
    // Animal range as bound: COD_ANIMAL of the chosen animals, or their NOME
    // when porManejo (ckMAN; see ValorFaixaAnimal); empty: open.
    QString animalInicio, animalFim;
    bool porManejo = true;

    FaixaCodigos local, lote, categoria, regime, raca, rebanho, fazenda;

    bool porNascimento = false;   // checkNascimento
    QDate nascimentoInicio, nascimentoFim;
    bool porCadastro = false;     // checkCadastro
    QDate cadastroInicio, cadastroFim;

    bool semInativos = false;     // ckINATIVO: leave out dead (5) and sold (14)
    bool machos = true, femeas = true;          // ckMACHO, ckFEMEA
    bool corte = true, leite = true;            // ckCORTE, ckLEITE
    bool nascidos = true, comprados = true, externos = true, transferidos = true; // ckNASC ckCOMP ckEXTE ckTRAN
    bool soApartados = false;     // ckAPAR
    int cobertura = 2;            // cbCOB of the covering reports: 0 pregnant, 1 empty, 2 all

    // Weight filter (ckPESO): the animal's last weighing of the period,
    // within the weight and daily-gain bounds (texts as typed).
    bool comPeso = false;
    QDate pesagemInicio, pesagemFim;
    QString pesoDe = QStringLiteral("0"), pesoAte = QStringLiteral("9999");
    QString gpdDe = QStringLiteral("-9999"), gpdAte = QStringLiteral("9999");

    // The weight filter of the animal and cost reports is on when ckPESO is
    // ticked and the upper bound is above 0; the batch selection's whenever
    // ckPESO is ticked.
    bool filtroPesoAtivo() const;
};

// The number boxes of the filter (weight and daily gain, from and to).
enum class NumeroFiltro { PesoDe, PesoAte, GanhoDe, GanhoAte };

// With the weight filter ticked, the first number box whose text is no
// number ("-", ",", empty); nothing when every one reads.
std::optional<NumeroFiltro> NumeroRecusado(const FiltroRelatorio &f);

// What the reading thread of a report does to its statement's rows before
// it hands them on (LeituraRelatorio): values the statement leaves empty,
// filled from small tables read once or carried from an animal's rows
// before, and rows left out. Made anew for every reading.
class ComplementoLinhas
{
public:
    virtual ~ComplementoLinhas() = default;
    // On the statement's connection, in its transaction, before it runs:
    // reads what the rows will need. False, with erro, when it cannot.
    virtual bool ler(const QSqlDatabase &banco, QSqlError &erro) = 0;
    // Columns the statement leaves out for the complement to fill, each with
    // its empty value (a null of the type the engine gives such a column):
    // the reading adds them after the statement's own, so the driver carries
    // no empty column. A name the statement has is not added again.
    struct Coluna
    {
        QString nome;
        QVariant vazio;
    };
    virtual QList<Coluna> acrescidas() const { return {}; }
    // The statement's columns, once it ran, and then the ones added.
    virtual void colunas(const QStringList &colunas) = 0;
    // The rows of one run (an animal's rows together, in the run's order),
    // `largura` values each from `inicio` on in `linhas`: filled in place;
    // rows may be left out.
    virtual void completar(std::vector<QVariant> &linhas, size_t inicio, size_t largura) = 0;
};

// A statement being assembled: its lines and its parameters by name.
//
// A parameter the statement names (":PReb1") finds its value by name
// without regard to case, as the data sets bind theirs: both ways of running
// a report statement (qrLISTA read whole, or read on a thread of its own)
// bind each named parameter with parametro(), so a value cannot reach one
// and miss the other.
struct SqlRelatorio
{
    QStringList linhas;
    QVariantMap parametros;
    // A statement ordered by the animals' code or name alone, which the
    // engine reads in order through its index without sorting the herd
    // first: the rows of the animals whose code (or name) is one text, case
    // aside, come together, in no order among themselves. Read on a thread
    // of its own (LeituraRelatorio), each such run of rows is put in the
    // order of the columns `ordemNaCorrida` (the animal's key, then the
    // dates of its records) before it is handed on. None: as they come.
    QString corridaPor;
    QStringList ordemNaCorrida;
    // Of the rows of such a run, those alike in every column are handed once.
    bool semRepetidas = false;
    // A plainer statement for the reading thread (LeituraRelatorio), whose
    // rows a complement, made for each reading, completes: the same rows as
    // `linhas` gives (the data sets read `linhas`). None: `linhas` as it is.
    QStringList linhasLeitura;
    std::function<std::unique_ptr<ComplementoLinhas>()> complemento;

    QString texto() const { return linhas.join(QLatin1Char('\n')); }
    // The value of the statement's parameter `nome` (with or without ":");
    // null when it has none.
    QVariant parametro(const QString &nome) const;
    // The parameters the statement names that were given no value, in the
    // order the statement names them.
    QStringList parametrosSemValor() const;
};

// An animal of the animal range: its box shows the internal number, the
// edit beside it the management name.
struct AnimalFaixa
{
    int id = 0;
    QString codigo, nome;
};
// The animal whose internal number is `codigo` (the lowest key when several
// share it); nothing when none has it.
std::optional<AnimalFaixa> AnimalDaFaixa(const QString &conexao, const QString &codigo);
// What one end of the animal range binds, from the internal number its box
// shows (empty: that end is open): the number itself, or by management number
// (porManejo) the management name of that animal. Nothing when, by
// management number, no animal has that internal number.
std::optional<QString> ValorFaixaAnimal(const QString &conexao, const QString &codigo, bool porManejo);

// A management name as the animal range compares it: left-padded with "0"
// to 30 characters (lpad(a.NOME,30,'0')).
QString NomeManejoComparavel(const QString &nome);

// The animal range condition (empty when both ends are open) and its
// parameters P00/P01.
QString FaixaAnimais(const FiltroRelatorio &f, QVariantMap &parametros);

// The conditions every kind shares after its own opening, one per line,
// each a complete condition (the caller joins them with AND): the seven
// code ranges, then birth and registration dates, inactive animals, sex,
// aptitude, entry type and drafting mark, with their parameters.
QStringList CondicoesComuns(const FiltroRelatorio &f, QVariantMap &parametros);

// The condition that keeps, of an animal's weighings `alias`, only its last
// weighing of the period (:P30..:P31): the latest date, of that date the
// latest time (a weighing without a time before one with it), then the
// latest key. One row per animal, however often it was weighed that day.
QString CondicaoUltimaPesagem(const QString &alias);

// The weight-filter lines (P30..P33, PGPD1/2) on the joined weighings `b`,
// which hold only each animal's last weighing of the period (the derived
// table of the animal reports, or PESAGENS kept by CondicaoUltimaPesagem):
// the weighing inside the period and the weight and daily-gain bounds (an
// upper weight of 0, the box left empty, sets no upper bound: only the batch
// selection filters with it, the animal reports turn the filter off then).
QStringList CondicoesPeso(const FiltroRelatorio &f, QVariantMap &parametros, bool comGanho = true);

// "WHERE " + the conditions joined with AND; nothing when there is none.
QStringList ClausulaWhere(const QStringList &condicoes);

// An animal's code or name as a sort item in the order of the program's
// language, as the report grids sort (OrdenarGrade): accents beside their
// letter, case ignored, a text that begins a longer one after it ("A10"
// before "A1"), an empty or missing one after every other; on a Spanish
// farm Ñ a letter of its own after N, as the collation UNICODE_ES_CI sorts,
// built from the engine's UNICODE_CI so that a farm without that collation
// sorts the same.
QString ChaveOrdemIdioma(const QString &coluna);

// The ordering of the animal lists: by management name or by internal
// number, in the language's order, then by key.
QString OrdemAnimais(const FiltroRelatorio &f);

// The same order for the reports that read the whole herd as they print it:
// the statement orders by the animal's sort item alone, which the animals'
// indexes in the language's order hold (IX_ANIMAIS_ORDEM_*), so the engine
// reads the herd in that order instead of sorting it whole before its first
// row; the rows of the animals of one code (or name) are put in the order
// of `ordemNaCorrida` (the key, then a date) as they are read.
void OrdenarPeloIndice(SqlRelatorio &s, const FiltroRelatorio &f, const QStringList &ordemNaCorrida);

} // namespace bovanta
