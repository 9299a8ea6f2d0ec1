#pragma once
// One internal movement of one animal (category, location, group, herd) as
// its editor saves it: the movement row of the shared movement data set,
// the animal's column of the kind and, for categories and groups, the
// weighing copy, all in one transaction. A back-dated movement, or a
// change of an older one, leaves the animal's column to the movement that
// is its latest of the kind, so the animal always carries the value of its
// latest movement.
#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QTime>
#include <QVariant>

namespace bovanta {

class Consulta;

// Caption of a movement editor: the movements title, the kind's text
// (textoTipo) and whether a row is inserted or changed, in brackets.
QString TituloEditorMovimento(int textoTipo, bool inserindo);

// The animal check of the editors: 11 without an animal, 51 when the
// animal is dead (5) or sold (14); 0 otherwise. A database error gives 0
// with erro set.
unsigned RecusaAnimalMovimento(QSqlDatabase banco, const QVariant &animal, QSqlError *erro = nullptr);

// Whether a movement of the animal and kind, saved with this date, time and
// key, is the animal's latest of its kind: no other movement of the same
// animal and kind comes after it by date, then time (an empty time before
// any); on the same date and time it is the latest. False with erro on a
// database error.
bool MovimentoMaisRecente(QSqlDatabase banco, int animal, int tipo, const QDate &data, const QTime &hora, int id,
                          bool &maisRecente, QSqlError &erro);

struct ResultadoMovimentoInterno
{
    unsigned recusa = 0;       // message number that refused the save, nothing written
    bool gravado = false;
    bool animalAtualizado = false;  // the animal's column took the new value
    bool pesagemCopiada = false;
    QSqlError erro;            // database error: everything rolled back
};

// Saves the movement of qrMOV (inserting or editing) of kind tipo (1, 4, 5
// or 8). Refusals, in order: no animal (11), dead or sold animal on a new
// movement (51), no new value (mensagemSemValor: 76, or 75 for the location
// change), no date (12). A new movement takes the animal's current value
// as its previous one; a changed one keeps its own. The weighing copy
// repeats the latest weight on or before the movement date, dated by the
// movement: kind 1 under the new category and no group, kind 5 under the
// new group and the animal's category. The movement row is posted last, so
// after any failure the data set still holds the user's values.
ResultadoMovimentoInterno GravarMovimentoInterno(Consulta &qrMOV, int tipo, unsigned mensagemSemValor = 76);

} // namespace bovanta
