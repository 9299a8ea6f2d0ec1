#pragma once
// Undoing a movement from the movements list: only the animal's latest
// movement of that kind (by date, then time, then key) can be undone; the
// animal's column of the kind goes back to the movement's previous value
// and the row is deleted, both in one transaction. A category move out of
// the herd (into dead or sold) brings the animal back through the herd's
// leaving service: its write-off, exit row and farm move go with the move,
// in the same transaction, whatever path wrote them. The weighing copy the
// movement added stays.
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace bovanta {

struct ResultadoDesfazerMovimento
{
    bool desfeito = false;
    unsigned recusa = 0;   // 62: no such movement; 52: a later movement of the animal and kind exists
    QString erro;          // database error (nothing changed)
};

// Why the movement may not be undone (62, 52), 0 when it may; nullopt with
// erro set on a database error.
std::optional<unsigned> RecusaDesfazerMovimento(QSqlDatabase banco, int idMovimento, QString *erro = nullptr);

// Why the movement of this animal may not be changed in its editor: 222
// when the animal is inactive (dead or sold, category 5 or 14), 0 otherwise
// (also when it cannot be read: the editor then decides on its own row).
unsigned RecusaEditarMovimento(QSqlDatabase banco, const QVariant &idAnimal);

// Refuses as above, then reverts the animal and deletes the row in one
// transaction (joining the caller's when one is open).
ResultadoDesfazerMovimento DesfazerMovimento(QSqlDatabase banco, int idMovimento);

} // namespace bovanta
