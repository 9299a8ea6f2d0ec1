#pragma once
// The rules of a weighing's entry without a screen: the reference weighings
// (previous and first), the save checks in their order, the change of group,
// location or diet that becomes movements, and the save itself: the
// weighing, the animal's new values and their movement rows in one
// transaction.
#include "herd/indicespesagem.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <optional>

namespace bovanta {

class Consulta;

// Which previous weighing a window compares with.
enum class ReferenciaAnterior {
    Ultima,        // inserting: the animal's latest weighing
    AntesDaData,   // editing: the latest one dated before the weighing's date
    UltimaSessao,  // inserting in a session: on the date of the latest one that has a session
};

struct PesagensReferencia
{
    std::optional<ReferenciaPeso> anterior;
    std::optional<ReferenciaPeso> primeira;   // only when its weight is > 0
};

// Reads the previous and the first weighing of the animal. False with erro
// on a database error.
bool CarregarPesagensReferencia(const QSqlDatabase &banco, const QVariant &idAnimal, ReferenciaAnterior tipo,
                                const QDate &data, PesagensReferencia &saida, QSqlError *erro = nullptr);

// The farm parameters of the weight indices (the one FAZENDAS row).
bool LerParametrosPeso(const QSqlDatabase &banco, ParametrosPeso &saida, QSqlError *erro = nullptr);

// ---- the save checks ----------------------------------------------------------

struct DadosPesagem
{
    QVariant animal;
    QVariant peso;
    QDate data;
    QDate nascimento;                             // invalid when the animal has none
    std::optional<ReferenciaPeso> anterior;
    bool inserindo = true;
    bool mesmaDataConfirmada = false;             // Yes given to message 55
    QDate hoje = QDate::currentDate();
};

struct RecusaPesagem
{
    enum Foco { Nenhum, Animal, Peso, Data };
    unsigned mensagem = 0;   // 0: the save goes on
    bool pergunta = false;   // a yes/no question (55): Yes sets mesmaDataConfirmada and checks again
    Foco foco = Nenhum;
};

// The first refusal, in this order: 11 no animal, 24 no weight (or not above
// 0), 12 no date, 56 the previous weighing dated after this one, 55 (a
// question, inserting only) the previous weighing on the same date, 6 birth
// after the date when there is no previous weighing, 9 date after today.
RecusaPesagem VerificarPesagem(const DadosPesagem &d);

// ---- change of group, location or diet ------------------------------------------

// The animal's values the weighing started from and the ones it holds now
// (0 or null: none).
struct ValoresManejo
{
    int lote = 0, local = 0, regime = 0;
};

struct AlteracoesManejo
{
    bool lote = false, local = false, regime = false;
    bool alguma() const { return lote || local || regime; }
};
AlteracoesManejo CompararManejo(const ValoresManejo &inicio, const ValoresManejo &agora);

// The question of message 38 (in TextoAuxiliar and as its extra text), in
// the language of pais ("br" Portuguese, anything else Spanish), one line
// per change in the order group, location, diet.
QString PerguntaMovimentacao(const AlteracoesManejo &a, const QString &pais);

// The weighing the animal already has in the work session (the latest of
// them), which the session's weighing entry offers to edit (message 263)
// instead of a second one: its ID_PESAGENS, null when there is none;
// nullopt with erro set when it cannot be read.
std::optional<QVariant> PesagemNaSessao(const QSqlDatabase &banco, const QVariant &animal, const QVariant &sessao,
                                        QSqlError *erro = nullptr);

// ---- the save -------------------------------------------------------------------

struct GravacaoPesagem
{
    QVariant animal;
    ValoresManejo inicio, agora;
    AlteracoesManejo alteracoes;
    bool moverAnimal = false;          // Yes to message 38
    int fazenda = 0;                   // IdFazenda of the movement rows
    QDateTime momento = QDateTime::currentDateTime();   // the movement rows' date and time
    // The work session that holds one weighing per animal: a new weighing
    // of an animal that has one there (another desk saved it after the
    // window's check) is refused with MensagemPesagemDeOutraMesa.
    QVariant sessaoUnica;
};

// "Another user saved this animal's weighing in this session after it was
// typed": nothing was saved; the next save offers to edit that weighing.
inline constexpr unsigned MensagemPesagemDeOutraMesa = 1025;

// Posts the weighing being inserted or edited in qrPES. With moverAnimal,
// for each change in the order group, location, diet: the animal takes the
// new value and a movement row of kind 5, 4 or 3 is written (previous value:
// the starting one, none when 0; new: the weighing's, none when empty).
// All in one transaction: on any failure everything is rolled back, qrPES
// keeps its row in its state and erro says why (a refusal of sessaoUnica as
// its numbered message, TextoMensagemErro).
// An edited weighing (its weight or date changed) has the animal's stored
// gains set again before the commit (RecalcularGanhosPesagem).
bool GravarPesagem(Consulta &qrPES, const GravacaoPesagem &g, QSqlError &erro);

// Sets again the gain each weighing of the animal stores (GANHO_DE_PESO: the
// gain per day since the first weighing, as the weighing entry computes it)
// after one of its weighings was deleted or changed: a weighing that stores a
// gain takes the one its weight and date give against the first weighing
// now, none when it has no earlier weighing left. Weighings that store no
// gain (a reader download's) stay without. Only rows whose gain changes are
// written, on the caller's transaction. False with erro on a database error.
bool RecalcularGanhosPesagem(const QSqlDatabase &banco, const QVariant &animal, QSqlError &erro);

// A column for a statement that reads animals before a download writes its
// weighings: the animal's first weighing date, only when a weighing dated on
// or after the one bound parameter (the download's earliest day) could
// become her first and leave stored gains measured from the old one (she has
// no weighing before that day and one that stores a gain); null otherwise.
// Most animals have an older weighing: one index step each, the weighings
// themselves read only for the few that may need it. animal is the outer
// statement's animal id column (e.g. "A.ID_ANIMAL").
QString PrimeiraPesagemARefazer(const QString &animal);

// Deletes the current weighing of qrPES and sets the animal's gains again,
// in one transaction: on any failure nothing is deleted, the row stays in
// the list and erro says why.
bool ExcluirPesagem(Consulta &qrPES, QSqlError &erro);

} // namespace bovanta
