#pragma once
// Deleting an animal from the main window: the refusals, and the delete of
// the animal with its racial composition in one transaction.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

namespace bovanta {

class Consulta;

// The message that refuses deleting the animal, 0 when it may be deleted:
// 62 without an animal (null id); 3 when it is marked as having movements
// (TEM_MOVIMENTO "S") or has records of its own: weighings, movement rows,
// external movements other than the entry row its registration wrote,
// corral movements, coverings, diagnoses, births, sanitary records, body
// measures, milk production, semen stock, inventory readings or
// appointments; 204 when another row names it as sire or dam (of an
// animal, or as the bull of a covering). Rows left behind by a deleted
// animal would point at nothing and spoil every list and report that
// counts them. A check that cannot run refuses (3) with the reason in erro.
unsigned RecusaExcluirAnimal(const QSqlDatabase &banco, const QVariant &idAnimal, const QVariant &temMovimento,
                             QString *erro = nullptr);

// Deletes the current animal of the data set in one transaction: its racial
// composition, the entry row its registration wrote, then the animal through
// the data set. Any failure rolls the whole back (the composition stays) and
// gives false with the database's error in erro; a commit that fails reads
// the list again.
bool ExcluirAnimalComComposicao(Consulta &animais, QSqlError *erro = nullptr);

} // namespace bovanta
