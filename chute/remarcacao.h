#pragma once
// Re-tagging: a new electronic tag was read for an animal that already
// exists under another number. The placeholder animal made for the new tag
// (COD_ANIMAL = the new tag) goes, and the chosen animal takes the new tag as
// its internal number (its TAG column is not changed), in one transaction.
// A placeholder that has records of its own (weighings, sanitary records,
// ...) or is another animal's sire or dam is not deleted: the re-tag is
// refused with the message the main window's delete gives, so no record is
// left pointing at no animal.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace bovanta {

enum class ResultadoRemarcacao {
    Remarcado,      // the chosen animal has the new tag, the placeholder is gone
    SemMudanca,     // the chosen animal is the placeholder itself: nothing changed
    SemAnimal,      // no animal chosen, or it no longer exists
    Recusado,       // the placeholder has records (message in *mensagem: 3, or 204 as a parent): nothing changed
    Falhou,         // a database error; everything rolled back
};

ResultadoRemarcacao RemarcarAnimal(const QSqlDatabase &banco, const QString &novaTag, const QVariant &idEscolhido,
                                   QString *erro = nullptr, unsigned *mensagem = nullptr);

// The re-tag dialog's list: ANIMAIS with the descriptions of lot, location,
// diet, category, coat and herd and the farm's name; the search condition
// (management number containing :P00).
QStringList SqlAnimaisRemarcacao();
QString CondicaoBuscaRemarcacao();

} // namespace bovanta
