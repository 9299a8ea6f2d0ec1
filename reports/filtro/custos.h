#pragma once
// The cost report (TfmPCustos): for each animal chosen in the report filter
// its purchase value and three running costs, with their sum and the
// report's totals, every amount "#,##0.00" (the totals add the amounts as
// printed):
//   fixed     the annual cost of the farm the animal belongs to, per head
//             (annual cost / average head count), for the days the animal
//             has been on the farm; none when the farm has no annual cost or
//             no average head count (or 0);
//   variable  the sum of the costs of its sanitary records;
//   diet      each diet's daily cost for the days it was fed, up to today
//             unless the animal has left.
#include "reports/filtro/construtorrelatorio.h"
#include "reports/impressao/layoutrelatorio.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSqlError>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace bovanta {

class TdmBovanta;

// A row of an animal's diet history, in date order: a diet change (dieta the
// new regime, custo its daily cost), an exit from the farm (dieta -1) or an
// entry (no dieta).
struct LinhaDieta
{
    QDate data;
    std::optional<int> dieta;
    double custo = 0;
};
// Each interval is charged at the daily cost in force before it; an interval
// ending in an entry is not charged (the animal was away); after the last
// row the cost runs to hoje unless that row is an exit.
double CustoDieta(const std::vector<LinhaDieta> &historico, const QDate &hoje);

// A farm entry or exit of the animal, in date order.
struct LinhaEstadia
{
    QDate data;
    bool saida = false;
};
// The days between each exit and the row before it, and from the last row to
// hoje when it is an entry. An animal without any entry or exit has been on
// the farm since semHistorico (its registration, else its birth); no date:
// 0 days.
int DiasNaFazenda(const std::vector<LinhaEstadia> &historico, const QDate &hoje, const QDate &semHistorico);

// custoPorCabeca (annual cost / average head count; none: 0) for the days.
double CustoFixo(std::optional<double> custoPorCabeca, int dias);

// The three running costs of an animal.
struct CustosDoAnimal
{
    double fixo = 0, variavel = 0, dieta = 0;
    bool operator==(const CustosDoAnimal &) const = default;
};

// The three costs of an animal read from the central data module's cursors,
// three statements an animal.
class CustosAnimal
{
public:
    explicit CustosAnimal(TdmBovanta &dm, const QDate &hoje = QDate::currentDate());
    double CustoDietaAnimal(int idAnimal);
    double CustoFixoAnimal(int idAnimal);
    double CustoVariavelAnimal(int idAnimal);
    CustosDoAnimal custos(int idAnimal)
    {
        return {CustoFixoAnimal(idAnimal), CustoVariavelAnimal(idAnimal), CustoDietaAnimal(idAnimal)};
    }
    // The first database error met; the costs it hid count 0.
    QSqlError erro() const { return m_erro; }

private:
    bool abrir(Consulta *cursor, int idAnimal);
    TdmBovanta &m_dm;
    QDate m_hoje;
    QSqlError m_erro;
};

// The same costs of many animals at once, instead of three statements an
// animal. Up to a few thousand animals they are asked for by key, a
// thousand a statement: one statement gives the farm and sanitary costs of
// each animal, one its diet changes and farm entries and exits, in date
// order. More, and the farm is read whole (cheaper for the engine than so
// many keys), each table once and plainly (SqlFazenda), put together here;
// the animals not asked for are passed over. The costs are those
// CustosAnimal gives, the same rules applied to the same rows.
class CustosAnimais
{
public:
    // Animals a statement asks for by key at most, and animals asked for by
    // key at most (more are read with every animal).
    static constexpr int AnimaisPorLeitura = 1000;
    static constexpr int LimitePorChave = 3000;

    explicit CustosAnimais(const QString &conexao, const QDate &hoje = QDate::currentDate());
    // Reads the costs of the animals (asked for by key up to
    // `limitePorChave` animals); false, with erro(), on a database error.
    // The statements run on a thread of their own (ExecutarEmEspera) while
    // this thread keeps the report's wait told of the rows read; after a
    // Cancel the engine's statement is stopped and RelatorioCancelado thrown.
    bool ler(const QList<int> &idsAnimais, int limitePorChave = LimitePorChave);
    // Reads the costs of the animals of `animais` (rows with ID_ANIMAL, the
    // animal's farm FG_ID_FAZENDA, DATA_ENTRADA and DATA_NASCIMENTO) with
    // the whole farm's, while `enquanto` runs on this thread and may still
    // add rows to `animais` (the report reading its own rows meanwhile):
    // on a connection of their own, in a short read-only transaction, on a
    // thread of their own; inside a user action's transaction (or when no
    // other connection can be opened) on the report's connection, after
    // `enquanto`. False, with erro(), on a database error; after a Cancel
    // their statement is stopped and RelatorioCancelado thrown (also one
    // thrown by `enquanto`, once their thread has ended).
    // *aParte, when asked, tells `enquanto` (set before it runs) whether the
    // costs are read on a connection of their own.
    bool lerFazenda(const FonteDados &animais, const std::function<void()> &enquanto, bool *aParte = nullptr);
    // The whole farm's costs read on `conexao` on this thread, in a short
    // read-only transaction (a connection of the caller's own, on a thread
    // of its own); then usarLinhas() with the rows they are for. False, with
    // erro(), on a database error.
    bool lerFazendaEm(const QString &conexao);
    void usarLinhas(const FonteDados &animais);
    // After ler(): an animal's costs (all 0 for one not read).
    CustosDoAnimal custos(int idAnimal) const { return m_custos.value(idAnimal); }
    // After lerFazenda(): the costs of the animal of row `linha` of
    // `animais` (which must outlive them), made when asked for.
    CustosDoAnimal custosDaLinha(int linha) const;
    QSqlError erro() const { return m_erro; }

    // The statements for n animals (the ids bound in order, twice in the
    // second; SqlHistorico(0): every animal): the farm's cost per head, the
    // dates and the sanitary costs of each; the diet changes, entries and
    // exits.
    static QString SqlAnimais(int n);
    static QString SqlHistorico(int n);
    // The whole farm's, put together with each animal's farm and dates:
    // each farm's cost per head; the sanitary costs of each animal;
    // SqlHistorico(0). And each animal's farm and dates, for the whole farm
    // read without them.
    static QStringList SqlFazenda();
    static QString SqlFazendasAnimais();

private:
    // What the statements gave of an animal: its farm's cost per head, the
    // date its stay counts from without entries or exits, its sanitary
    // costs, its history.
    struct Animal
    {
        std::optional<double> porCabeca;
        QDate desde;
        qint64 centavos = 0; // the sanitary costs, exact
        std::vector<LinhaDieta> dieta;
        std::vector<LinhaEstadia> estadia;
    };
    CustosDoAnimal calcular(const Animal &a, std::optional<double> porCabeca, const QDate &desde) const;
    // Nothing read yet.
    void esquecer();
    // A farm's cost per head (none for no farm, or one without it).
    std::optional<double> PorCabeca(const QVariant &fazenda) const;
    // The date a stay counts from: the registration, else the birth.
    static QDate Desde(const QVariant &entrada, const QVariant &nascimento);
    // The animals of `lote`, or every animal when it is empty (without
    // `comAnimais`, not their farms and dates), into m_lidos, kept for the
    // ids of `pedidos` (none: every animal kept); on the reading thread, on
    // `conexao` (`curta`: in a short read-only transaction), each row
    // counted in `lidas`.
    bool lerLote(const QString &conexao, const QList<int> &lote, const QList<int> &pedidos, bool curta,
                 std::atomic<qint64> &lidas, bool comAnimais = true);
    QString m_conexao;
    QDate m_hoje;
    QHash<int, Animal> m_lidos;
    QHash<int, double> m_porCabeca; // of each farm that has one
    QHash<int, CustosDoAnimal> m_custos;
    // The rows lerFazenda was given, and their ID_ANIMAL, FG_ID_FAZENDA,
    // DATA_ENTRADA and DATA_NASCIMENTO.
    const FonteDados *m_linhas = nullptr;
    std::array<int, 4> m_colunasLinhas{};
    QSqlError m_erro;
};

// The printed rows of the cost report (below), each made from the kind's
// row when it is asked for.
class LinhasCusto final : public FonteDados
{
public:
    // custosDaLinha: the costs of the animal of a row of `animais`;
    // aoInterromper: what else stops with the layout (a read the costs wait for).
    LinhasCusto(const FonteDados &animais, std::function<CustosDoAnimal(int)> custosDaLinha, bool porManejo,
                std::function<void()> aoInterromper = {});
    // ANIMAL, COMPRA, FIXO, VARIAVEL, DIETA, TOTAL.
    static const QStringList &colunas();
    int quantidade() const override { return m_animais.quantidade(); }
    int indiceColuna(const QString &nome) const override;
    QVariant valor(int linha, int coluna) const override;
    // Rows read while they are laid out: as the animals' rows are.
    bool temLinha(int linha) const override { return m_animais.temLinha(linha); }
    void dispensarAntes(int linha) const override { m_animais.dispensarAntes(linha); }
    bool relivel() const override { return m_animais.relivel(); }
    void interromper() const override
    {
        m_animais.interromper();
        if (m_aoInterromper)
            m_aoInterromper();
    }
    QVariantList linha(int i) const;

private:
    const FonteDados &m_animais;
    std::function<CustosDoAnimal(int)> m_custos;
    std::function<void()> m_aoInterromper;
    int m_animal, m_compra;
    // The row made last.
    mutable QMutex m_trava;
    mutable int m_ultima = -1;
    mutable QVariantList m_linha;
};

// The printed rows from the rows of the "Custos" kind (ID_ANIMAL,
// COD_ANIMAL, NOME and the purchase value CUSTO_COMPRA or VALOR_COMPRA;
// names in any case): ANIMAL (NOME by management number, else COD_ANIMAL),
// COMPRA (0 when empty), FIXO, VARIAVEL, DIETA and TOTAL as numbers, each
// amount rounded to the cent it prints as, TOTAL the sum of the four
// (so the totals add what is printed).
TabelaDados LinhasCustoAnimais(const FonteDados &animais, const std::function<CustosDoAnimal(int)> &custos,
                               bool porManejo);

// The preview's layout: the six columns, then the totals of the five. The
// animal's column is as wide as the widest ANIMAL of `linhas` needs (a
// management name of 30 characters prints whole); the amounts keep 28 mm
// each while that leaves the animal enough, else share what it leaves.
LayoutRelatorio TfmPCustos(const ExecucaoRelatorio &e, const FonteDados &linhas);
// The same with the widest ANIMAL's width (mm) known beforehand.
LayoutRelatorio TfmPCustos(const ExecucaoRelatorio &e, double larguraAnimal);
// The widest of the texts `proximo` gives (false after the last), in the
// font of the cost report's rows, measured with a measurer of the caller's own.
double LarguraAnimalCustos(const ExecucaoRelatorio &e, const std::function<bool(QString &)> &proximo);
// When no animal's text of up to `caracteres` characters, all of them in
// ASCII, can be wide enough to widen the animal's column: a width to lay
// the report out with (the widest such text could have), the layout the
// same as the widest animal's. None when one could be.
std::optional<double> LarguraAnimalLimite(const ExecucaoRelatorio &e, int caracteres);

// The kind's rows to the preview with their costs (CustosAnimais): up to
// LimitePorChave animals read by key on the run's connection, past them
// with the whole farm's (lerFazenda when the rows give each animal's farm
// and dates). `lerMais`, when given, adds the next row of the kind to
// `animais` (false after the last one): the rows past the animals asked
// for by key are then read while the costs are. Vazio when there is no
// row, Erro (shown) on a database error.
FimRelatorio ImprimirCustos(ExecucaoRelatorio &e, const FonteDados &animais, const std::function<bool()> &lerMais = {});

// The same from rows read one at a time (`proxima` gives the next, false
// after the last). Past the animals asked for by key, on a connection of
// their own, the first page waits for the whole farm's costs and for the
// widest ANIMAL (`larguraAnimal`, meanwhile on a third connection: the
// kind's rows read in storage order, measured with LarguraAnimalCustos),
// not for every row: the rest are read as the pages are laid out. Inside a
// user action's transaction, or without other connections, as ImprimirCustos.
FimRelatorio ImprimirCustosLendo(ExecucaoRelatorio &e, const QStringList &colunas,
                                 const std::function<bool(QVariantList &)> &proxima,
                                 const std::function<QSqlError(const QString &conexao, double &larguraAnimal)> &larguraAnimal);

} // namespace bovanta
