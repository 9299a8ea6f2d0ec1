#pragma once
// An animal leaving the herd (death, sale or exit) and coming back (an undo,
// a correction on the card, a deleted write-off), through one door.
//
// A leaving is the animal's category move into dead (5) or sold or gone (14)
// with the animal's category, and, as the path that records it asks, its
// write-off record (DADOS_SANITARIOS of kind 0), its exit row
// (MOVIMENTACOES_EXTERNAS 'S'), its farm move (MOVIMENTACOES of kind 7) and
// the animal's farm, exit date and cause of death. All of them carry the
// leaving's date and time. A comeback removes them together and puts the
// animal back in the category it had (or the one asked for, with a category
// move from the one it had). Every window, download and batch that records
// or undoes a death, a sale or an exit goes through here, so an animal has
// exactly the rows its state says: a live animal has no write-off, a dead
// one has one.
//
// Each operation reads the animal again inside the caller's transaction
// before writing: a second death, sale or exit of an animal another desk
// (or another path, or the same file applied again) took out of the herd
// is refused with MensagemForaDoRebanho, nothing written. A desk whose
// transaction meets the other's uncommitted change waits for it and is
// refused the same way once the other commits.
//
// Nothing here begins or commits a transaction: every write joins the
// caller's (a write called without one is refused).
#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantMap>

#include <optional>

#include "core/regras/liberacaocodigo.h"

namespace bovanta {

// The categories out of the herd, and the death event of a write-off.
inline constexpr int CategoriaMorto = 5;
inline constexpr int CategoriaVendida = 14;   // sold or gone
inline constexpr int EventoMorte = 84;

// "This animal is already dead, sold or gone (another user may have just
// recorded it): nothing was saved." The animal's number follows.
inline constexpr unsigned MensagemForaDoRebanho = 1020;
// "The animal is no longer on this farm (another user may have just recorded
// its exit): nothing was saved." The animal's number follows.
inline constexpr unsigned MensagemForaDaFazenda = 1021;

// "The animal is already on this farm (another user may have just undone
// its exit): nothing was saved." The animal's number follows.
inline constexpr unsigned MensagemJaNaFazenda = 1072;
// "The animal has a later entry or exit that rests on this one: nothing was
// deleted." The later movement (entry or exit and its date) follows.
inline constexpr unsigned MensagemMovimentoPosterior = 1073;

struct MovimentoExterno;

// The outcome of an entry or exit written or undone here.
struct ResultadoMovimentoFazenda
{
    unsigned recusa = 0;   // nothing written
    QString texto;         // with the refusal: the animal's number, or the later movement
    QString erro;          // database error: the caller rolls back
    bool ok() const { return recusa == 0 && erro.isEmpty(); }
};

// What a path records when an animal leaves.
struct SaidaRebanho
{
    int animal = 0;
    int categoria = CategoriaMorto;   // 5 death, 14 sale or exit
    QDate data;
    QTime hora;
    QVariant fazenda;                 // FG_ID_FAZENDA of the movement rows: the farm chosen at login
    QVariant sessao;                  // work session of the write-off and the exit row

    // The category move into `categoria` (kind 1); the animal card writes
    // none for an animal never saved with its initial category.
    bool movimentoCategoria = true;
    // The caller posts the animal's row itself (the animal card): the
    // service writes no column of the animal.
    bool animalPeloChamador = false;
    // The animal is being registered in this same transaction (the card's
    // new animal): nobody else can hold it, it has no category before.
    bool animalNovo = false;
    // The animal came back in this same transaction (registrarVolta with
    // animalPeloChamador, a correction from one way out to another): it
    // leaves again from categoriaDeVolta.
    bool aposVolta = false;
    QVariant categoriaDeVolta;
    // ID_CATEGORIA_ANTERIOR of the write-off when the animal has no category
    // (the downloads write 18).
    QVariant categoriaSemValor;
    // A write-off of the animal that is this leaving's own (the death
    // entry's row being saved again): kept when the others go.
    QVariant registroMantido;

    // The write-off record.
    bool registroBaixa = false;
    QVariant causa;                   // FG_ID_CAUSA_MORTIS
    QVariant evento;                  // FG_ID_EVENTO (84 for a death entered as such)
    QVariant custo;
    bool causaNoAnimal = false;       // the animal's FG_ID_CAUSA_MORTE := causa

    // The exit row: from `origem` (the animal's farm when empty) to `destino`.
    bool linhaSaida = false;
    QVariant origem;
    QVariant destino;
    QVariant gta;
    // The farm move (kind 7) from the animal's farm to `destino`.
    bool movimentoFazenda = false;
    bool fazendaParaDestino = false;  // the animal's FG_ID_FAZENDA := destino
    bool dataSaida = false;           // the animal's DATA_SAIDA := data

    bool liberarNumero = false;       // free the internal number (LiberarCodigoAnimal)
};

struct ResultadoSaida
{
    unsigned recusa = 0;              // MensagemForaDoRebanho: nothing written
    QString animal;                   // its number, for the refusal
    QVariant categoriaAnterior;       // the category the animal left from
    std::optional<int> registro;      // ID_DADO_SANITARIO of the write-off written
    ResultadoLiberacao liberacao;     // situacao SemAnimal when no release was asked
    QString erro;                     // database error: the caller rolls back
    QSqlError erroBanco;
    bool ok() const { return recusa == 0 && erro.isEmpty(); }
};

// How an animal comes back.
struct VoltaRebanho
{
    int animal = 0;
    // The category it comes back in; empty: the one it had before it left.
    // Another one than that is written as a category move from it, dated
    // by `data` and `hora`.
    QVariant categoria;
    QDate data;
    QTime hora;
    QVariant fazenda;                 // FG_ID_FAZENDA of that move
    // The category move undone (the movements list); 0: the animal's latest
    // move out of the herd.
    int movimento = 0;
    bool animalPeloChamador = false;  // as in SaidaRebanho
    // The write-off the caller deletes itself (the write-offs list): left
    // for it.
    QVariant registroDoChamador;
};

struct ResultadoVolta
{
    bool voltou = false;              // false: the animal was in the herd, nothing changed
    QVariant categoria;               // the category it is back in
    QVariant categoriaAnterior;       // the one it had before it left
    // With animalPeloChamador: the animal's columns the leaving had set and
    // the caller's post puts back (its farm, exit date, cause of death).
    QVariantMap colunas;
    QString erro;
    QSqlError erroBanco;
    bool ok() const { return erro.isEmpty(); }
};

class ServicoSaidaRebanho
{
public:
    explicit ServicoSaidaRebanho(QSqlDatabase banco);

    // The animal's category, farm and number as stored now, read inside the
    // caller's transaction; nullopt (erro set) on an error or an unknown animal.
    struct Situacao
    {
        QVariant categoria;
        QVariant fazenda;
        QString codigo;
        QDate dataSaida;
        bool fora() const;
    };
    std::optional<Situacao> lerSituacao(int animal, QString &erro, QSqlError *erroBanco = nullptr);

    // Records a leaving (above). The animal is read first: already out, it
    // is refused; in the herd, a write-off left over from an earlier
    // leaving that was undone without it is removed first.
    ResultadoSaida registrarSaida(const SaidaRebanho &s);
    // Brings an animal out of the herd back (above); an animal in the herd
    // is left as it is (voltou false).
    ResultadoVolta registrarVolta(const VoltaRebanho &v);

    // Moves a leaving to another moment (a death's date or time corrected
    // in the write-offs list): the category move out of the herd that
    // leaving wrote (the animal's latest) and every row of its moment (farm
    // move, exit rows, write-offs other than `registroMantido`, which the
    // caller posts itself) take the new date and time; so does the animal's
    // exit date when it was the leaving's. Nothing when the animal is in
    // the herd or has no such move.
    bool redatarSaida(int animal, const QDate &data, const QTime &hora, const QVariant &registroMantido, QString &erro);

    // Undoes an entry or exit of the entries and exits lists. A movement
    // followed by a later entry or exit of the animal (by date, then time,
    // an empty time first, then key) is refused with
    // MensagemMovimentoPosterior naming that later one: its origin rests on
    // this one. An exit that is the leaving of an animal out of the herd
    // brings it back (registrarVolta); otherwise the row goes with the farm
    // move (kind 7) of its moment, and the animal's farm follows the
    // external movements that remain (the latest decides, as when one is
    // saved, `idFazenda` the farm chosen at login); with none left it goes
    // back to the farm the undone row took it from. A row already gone
    // changes nothing.
    ResultadoMovimentoFazenda desfazerMovimentoExterno(int idMov, int idFazenda);

    // Records a new entry ('E') or exit ('S') of the entries and exits
    // editor (e.animal, e.tipo, date, time, origin, destination, work
    // session, guide; idMov the row's key, 0 for a new one from the
    // generator). The animal is read first (recusaMovimentoExterno); then
    // the row is written, the animal's farm follows its latest external
    // movement and its re-identification date is moved forward.
    ResultadoMovimentoFazenda registrarMovimentoExterno(const MovimentoExterno &e, int idMov, int idFazenda);
    // Refuses a new entry or exit of the animal as it is now: out of the
    // herd (MensagemForaDoRebanho); an entry to `idFazenda` of an animal
    // already there (MensagemJaNaFazenda); an exit from it of an animal on
    // another farm or taken off it by its latest movement
    // (MensagemForaDaFazenda). 0 when it may go on.
    std::optional<unsigned> recusaMovimentoExterno(int animal, bool entrada, int idFazenda, QString &erro,
                                                   QString *codigo = nullptr);

    // Refuses a record of an animal out of the herd (MensagemForaDoRebanho)
    // and, when `fazenda` is given, an exit from it of an animal whose
    // latest external movement already took it off that farm
    // (MensagemForaDaFazenda); 0 when it may go on. Read inside the caller's
    // transaction; nullopt with erro set on a database error.
    std::optional<unsigned> recusaSaidaFazenda(int animal, const QVariant &fazenda, QString &erro,
                                               QString *codigo = nullptr);

private:
    bool emTransacao(QString &erro);
    bool desfazerExterno(int idMov, int idFazenda, ResultadoMovimentoFazenda &r);
    // The category move out of the herd of the animal's leaving (the one
    // given, or its latest); movimento 0 when it has none.
    struct Ancora
    {
        bool existe = false;
        int movimento = 0;
        QDate data;
        QVariant hora;            // null when the rows have no time
        QVariant categoriaAnterior;
    };
    bool lerMovimentoSaida(int animal, int movimento, Ancora &ancora, QString &erro, QSqlError *erroBanco);

    QSqlDatabase m_banco;
};

// Whether a database error is another desk's change meeting ours (a held
// row, an update conflict): the leaving is then read again.
bool ConflitoDeOutraMesa(const QSqlError &erro);

// The deaths, one row per dead animal (category 5): ANIMAL, FAZENDA (the
// animal's farm), DATA and HORA of its death and CAUSA: its latest
// write-off record, or when it has none its latest category move into
// dead (no cause). The causes-of-death and the existence reports both count
// from here, so they cannot disagree. A derived table, without alias.
QStringList SqlMortes();

} // namespace bovanta
