#pragma once
// Movement records: the MOVIMENTACOES row that says one value of an animal
// (category, diet, location, group, farm, herd) changed from a previous to a
// new value, the weighing copy that category and group movements add to
// PESAGENS, and the entry and exit rows of MOVIMENTACOES_EXTERNAS. Every
// writer of these rows (animal card, deaths, weighings, movement editors,
// operations on selected animals, reader downloads) goes through here, so a
// row always fills exactly its kind's pair of columns.
//
// Nothing here begins or commits a transaction: every write joins the
// caller's. A writer opens a Transacao (or TransacaoBD) on the connection,
// calls these and commits once; a write called without an open transaction
// is refused (false, ultimoErro() says why), so no half of a user action can
// be committed on its own.
#include <QDate>
#include "core/dados/comandobd.h"
#include <QHash>
#include <QSqlQuery>
#include <memory>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <optional>

namespace bovanta {

// MOVIMENTACOES.TIPO
enum TipoMovimento : int {
    MovimentoCategoria = 1,
    MovimentoMotivoAparte = 2,   // the category pair holds drafting reasons
    MovimentoRegime = 3,
    MovimentoLocal = 4,
    MovimentoLote = 5,
    MovimentoVenda = 6,
    MovimentoFazenda = 7,
    MovimentoRebanho = 8,
};

// The pair of MOVIMENTACOES columns a kind fills and the ANIMAIS column its
// new value becomes (empty for the kinds no operation applies: 2 and 6).
struct ColunasMovimento
{
    QString anterior;
    QString atual;
    QString animal;
    int parametroAnterior = 0;   // index of the previous value in the insert's parameters
};
// nullopt for a kind outside 1..8.
std::optional<ColunasMovimento> ColunasDoTipo(int tipo);

// One movement as its writer states it. Ids that are null or not above 0
// are written as empty (0 means "none" for writers that keep ids as numbers).
struct Movimento
{
    int animal = 0;
    int tipo = 0;
    QDate data;
    QTime hora;
    QVariant anterior;
    QVariant atual;
    QString guia;        // NUMERO_DE_GUIA, kind 7 only
    QVariant fazenda;    // FG_ID_FAZENDA of the row: the farm chosen at login
};

// The values of the shared insert statement's :P00..:P17 for a movement:
// animal, date, time, kind, the six pairs (location, group, regime,
// category, farm, herd), guide number, farm of the row. Only the kind's pair
// (and for kind 7 the guide) carry values; every other value is a typed null.
QVector<QVariant> ParametrosInsereMovimento(const Movimento &m);

// The weighing a category or group movement repeats: the animal's latest
// weighing with a weight, dated on or before the reference date (later
// time, then the later row, first on the same date).
struct PesagemReferencia
{
    int id = 0;
    QDate data;
    QVariant peso;
    QVariant categoria;   // FG_ID_CATEGORIA of that weighing
    QVariant lote;        // FG_ID_LOTE of that weighing
};

// What a weighing copy is given by its writer: the reference date picks the
// source weighing; date, time, group and category are the copy's own.
struct CopiaPesagem
{
    int animal = 0;
    QDate dataReferencia;
    QDate data;
    QTime hora;
    QVariant lote;
    QVariant categoria;
};

// An entry ('E') or exit ('S') row of MOVIMENTACOES_EXTERNAS.
struct MovimentoExterno
{
    int animal = 0;
    char tipo = 'E';
    QDate data;
    QTime hora;
    QVariant origem;
    QVariant destino;
    QVariant sessao;
    QVariant gta;
};

// The animal's farm after its latest external movement: an exit's
// destination; an entry's destination when that is one of the
// installation's own farms (destinoProprio: MOSTRAR_DADOS 'S'); otherwise
// the farm chosen at login (empty when there is none).
QVariant FazendaAposMovimentoExterno(QChar tipo, const QVariant &destino, bool destinoProprio, int idFazenda);

class ServicoMovimentacoes
{
public:
    explicit ServicoMovimentacoes(QSqlDatabase banco);

    // Inserts the movement row alone (the caller sets the animal's column in
    // the same transaction, as the animal card does by posting the animal).
    // Refused without an animal, a kind 1..8 or a date.
    bool inserirMovimento(const Movimento &m);
    // The row and the animal's column of its kind set to the new value:
    // the row never exists without the change. Kinds 2 and 6 change no
    // column of the animal.
    bool registrarMovimento(const Movimento &m);

    // The source weighing of a copy; false on a database error, otherwise
    // true with saida empty when the animal has no such weighing.
    bool lerPesagemReferencia(int animal, const QDate &dataReferencia, std::optional<PesagemReferencia> &saida);
    // Adds the weighing copy: no work session, the source's weight, the
    // copy's own date, time, group and category. Without a source weighing
    // nothing is added (copiada false). False on a database error.
    bool copiarPesagem(const CopiaPesagem &c, bool *copiada = nullptr);

    // Inserts an entry or exit row (key `id`, or from GEN_MOV_EXT when 0);
    // gives the key.
    std::optional<int> inserirMovimentoExterno(const MovimentoExterno &e, int id = 0);
    // The animal's farm after its entries and exits changed: its latest
    // external movement (by date, time, then key) decides, as
    // FazendaAposMovimentoExterno says. An animal without external
    // movements keeps its farm.
    bool aplicarUltimoMovimentoExterno(int animal, int idFazenda);
    // The re-identification date becomes the later of its own and the
    // movement date + 30 days.
    bool adiarReidentificacao(int animal, const QDate &dataMovimento);

    // Text of the last failure (empty after a success).
    const QString &ultimoErro() const { return m_erro; }
    QSqlDatabase banco() const { return m_banco; }

    // A writer of many rows in one transaction (a reader download) has each
    // statement prepared once and run again; the service must then not
    // outlive that transaction.
    void reusarComandos(bool reusar) { m_reusar = reusar; }

private:
    bool emTransacao();
    bool falha(const QString &texto);
    ComandoBD &preparada(const QString &sql);

    QSqlDatabase m_banco;
    QString m_erro;
    QHash<QString, std::shared_ptr<ComandoBD>> m_preparadas;
    bool m_reusar = false;
};

} // namespace bovanta
