#pragma once
// The save of the animal card, without a screen: the checks in their fixed
// order (each refusal one numbered message, nothing written), the parent
// check through four generations, and the writes of one save in one
// transaction: the movement rows of every changed value, the farm-change
// row, the ages of the sanitary records, the weighing copy, the entry row,
// the exit rows (through the herd's leaving service, which also takes them
// away when a dead or sold animal is set back), the animal itself and the
// freeing of its internal number.
// When any write fails nothing of the save stays and the row is still being
// inserted or edited, so the card can stay open.
#include "register/composicaoracial.h"
#include "core/dados/rotinasbd.h"
#include "core/regras/liberacaocodigo.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

namespace bovanta {

class Consulta;

// The animal as the card was opened on it. A new animal has none (edicao
// false); ids are 0 when empty.
struct ValoresAbertura
{
    bool edicao = false;
    int lote = 0, local = 0, regime = 0, categoria = 0, fazenda = 0, rebanho = 0;
    QDate nascimento;
};
// Read from the row of qrANI being edited (edicao true) or inserted.
ValoresAbertura LerValoresAbertura(const Consulta &animal);

// The exit is written when the saved category is inactive and the animal
// was new or active when the card opened: never again for a dead animal.
bool SaidaNaGravacao(const ValoresAbertura &abertura, const QVariant &categoriaGravada);

// The draft mark and the list mark of the card exclude each other: the draft
// marked takes the list mark off (LISTAR 'N'), unmarked it drops its motive;
// the list mark set takes the draft mark off (APARTE 'N'). Nothing outside
// an insert or edit.
void MarcarAparte(Consulta &animal, bool marcado);
void MarcarListar(Consulta &animal, bool marcado);

// The dam and sire of an animal (-1 when empty); nullopt when the animal
// is unknown.
using LeitorParentes = std::function<std::optional<std::pair<int, int>>(int animal)>;
// True when `candidato` may be a parent of `animal`: it is neither the
// animal nor one of its descendants within four generations (the candidate
// and its ancestors up to the great-great-grandparents are compared).
bool VerificarAncestral(const LeitorParentes &parentes, int animal, int candidato, int profundidade = 0);
// The same lookup read from the database, one animal at a time.
LeitorParentes ParentesDoBanco(QSqlDatabase banco);

// A refusal of the save: the message and, for message 38, the list of
// missing fields; where the card puts the focus.
struct RecusaAnimal
{
    enum Foco { Nenhum, Categoria, Mae, Pai };
    unsigned mensagem = 0;
    QString extra;
    Foco foco = Nenhum;
    explicit operator bool() const { return mensagem != 0; }
};

// The checks of the save in their order, reading the row through `valor`:
// required fields (38 with the list), internal number of another animal
// (236), drafting without a reason (188), SISBOV number of another animal
// (149), and on an existing animal a dam or sire that is the animal or its
// descendant (258). A database error while checking refuses with 0 and
// erroBanco set.
RecusaAnimal VerificarGravacaoAnimal(QSqlDatabase banco, const LeitorColuna &valor, bool edicao,
                                     QString *erroBanco = nullptr);

// Whether another animal (a different ID_ANIMAL) has this internal number.
// nullopt on a database error (its text in erro).
std::optional<bool> CodigoAnimalDuplicado(QSqlDatabase banco, const QString &codigo, const QVariant &idAnimal,
                                          QString *erro = nullptr);

// When and by whom a save is made.
struct ContextoGravacao
{
    int idFazenda = 0;    // the farm chosen at login
    QDate hoje;
    QTime agora;
};

// The first weighing of a new animal, written by its save (peso above 0):
// date = the animal's birth date, age 0, the work session given.
struct PesoNascimento
{
    double peso = 0.0;
    QVariant sessao;
};

class ServicoGravacaoAnimal
{
public:
    explicit ServicoGravacaoAnimal(QSqlDatabase banco);

    // Writes the save of the row `animal` is inserting or editing (the
    // checks already passed). liberarNumero: the user agreed to free the
    // internal number of an animal that leaves now. On success the row is
    // posted and read again (its freed number included). On failure the
    // transaction is rolled back, erro() tells why and the row is again
    // being inserted or edited with the values it had.
    bool gravar(Consulta &animal, const ValoresAbertura &abertura, const ContextoGravacao &contexto,
                bool liberarNumero);

    const QString &erro() const { return m_erro; }
    // The database error behind erro(), when the engine refused a write
    // (invalid otherwise): what tells a row held or changed by another user.
    const QSqlError &erroBanco() const { return m_erroBanco; }
    // A refusal told as a numbered message (MensagemForaDoRebanho: another
    // desk took the animal out of the herd since the card opened) with its
    // extra text (the animal's number); 0 otherwise.
    unsigned mensagem() const { return m_mensagem; }
    const QString &extraMensagem() const { return m_extra; }

    // Racial composition rows kept by the card for a new animal: written
    // with the animal, in the same transaction, by the next gravar().
    void definirComposicaoNova(const QList<LinhaComposicaoRacial> &linhas) { m_composicaoNova = linhas; }

    // For the save of a new animal: its first weighing in the same transaction.
    void definirPesoNascimento(const PesoNascimento &p) { m_pesoNascimento = p; }
    // What the freeing of the number gave (situacao SemAnimal when none was asked).
    const ResultadoLiberacao &liberacao() const { return m_liberacao; }

private:
    bool falha(const QString &texto);
    bool falha(const QSqlError &erro);

    QSqlDatabase m_banco;
    QString m_erro;
    QSqlError m_erroBanco;
    unsigned m_mensagem = 0;
    QString m_extra;
    ResultadoLiberacao m_liberacao;
    QList<LinhaComposicaoRacial> m_composicaoNova;
    // The calf's birth weight.
    PesoNascimento m_pesoNascimento;
    bool gravarPesoNascimento(int animal, const QVariant &nascimento);
};

// Tells the user why the save failed, as every editor does: a row held by
// another user (906), changed by another user (907) or gone (973) in
// numbered messages, other database errors as TratarErroBD shows them, and
// a refusal of the service's own in the error box.
inline constexpr unsigned MensagemAnimalExcluido = 973;
void AvisarFalhaGravacaoAnimal(const ServicoGravacaoAnimal &servico, const Consulta *animal);

} // namespace bovanta
