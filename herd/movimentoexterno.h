#pragma once
// One entry ('E') or exit ('S') of one animal, as the entries and exits
// editor saves it: the row of the shared external movement data set, the
// other end set to the farm chosen at login, the animal's re-identification
// date moved forward and the animal's farm taken from its latest external
// movement, all in one transaction. Deleting a movement undoes it on the
// animal through the herd's leaving service.
#include <QDate>
#include <QSqlError>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <optional>

#include "core/regras/saidarebanho.h"

namespace bovanta {

class Consulta;

// An external movement as the farm rule reads it.
struct ResumoMovimentoExterno
{
    int id = 0;
    QDate data;
    QTime hora;       // invalid: no time (comes before any time of the same date)
    QChar tipo;       // 'E' or 'S'
    QVariant origem;
    QVariant destino;
    bool destinoProprio = false;   // the destination is one of the installation's own farms
};

// Whether a comes after b: later date, then later time (an empty time
// before any), then higher key.
bool MovimentoExternoPosterior(const ResumoMovimentoExterno &a, const ResumoMovimentoExterno &b);
// The latest of the movements; nothing for none.
std::optional<ResumoMovimentoExterno> UltimoMovimentoExterno(const QVector<ResumoMovimentoExterno> &movimentos);
// The animal's farm after its latest movement (FazendaAposMovimentoExterno);
// the login farm when there is no movement at all.
QVariant FazendaAposMovimentos(const std::optional<ResumoMovimentoExterno> &ultimo, int idFazenda);
// The re-identification date after a movement on dataMovimento: the later
// of the current date and dataMovimento + 30 days (an empty one takes the latter).
QDate DataReidentificacao(const QDate &atual, const QDate &dataMovimento);

// The animals the editor's combo offers for a new movement (own animals,
// neither dead nor sold; exits: of the login farm; entries: of another
// farm): the condition, without WHERE, on ANIMAIS, with its parameter :FAZENDA.
QString CondicaoAnimaisMovimentoExterno(bool entrada);

struct ResultadoMovimentoExterno
{
    unsigned recusa = 0;   // message that refused the save, nothing written
    QString animal;        // with MensagemForaDoRebanho / MensagemForaDaFazenda: the animal's number
    bool gravado = false;
    QVariant fazenda;      // the animal's farm after the save
    QDate reidentificacao;
    QSqlError erro;        // database error: everything rolled back
};

// Saves the movement of qrEXT (inserting or editing; TIPO 'E' or 'S'). Refusals:
// no animal (11), an entry without origin (254), an exit without destination
// (255), no date (12). A new movement is written by the herd's leaving
// service (ServicoSaidaRebanho::registrarMovimentoExterno), which reads the
// animal again inside the save's transaction and refuses an entry or exit
// of an animal out of the herd (MensagemForaDoRebanho), an entry of an
// animal already on the login farm (MensagemJaNaFazenda) and an exit of an
// animal no longer on it (MensagemForaDaFazenda); the data set's row is then
// dropped and the list read again on the stored one (after a refusal or a
// failure it holds the user's values). An edited movement (its other end,
// its guide) is posted over the version read, last. The other end becomes
// the login farm.
ResultadoMovimentoExterno GravarMovimentoExterno(Consulta &qrEXT, int idFazenda);

// Deletes the current movement of qrEXT in one transaction, undone on the
// animal (ServicoSaidaRebanho::desfazerMovimentoExterno: its farm follows
// the movements that remain, a leaving's exit brings it back). A movement
// a later entry or exit of the animal rests on is refused
// (MensagemMovimentoPosterior, the later one in texto); erro on a database
// error. Nothing changed unless ok().
ResultadoMovimentoFazenda ExcluirMovimentoExterno(Consulta &qrEXT, int idFazenda);

} // namespace bovanta
