#pragma once
// Re-tagging: a new electronic tag was read for an animal that already
// exists under another number. The placeholder animal made for the new tag
// (COD_ANIMAL = the new tag) goes, and the chosen animal takes the new tag as
// its internal number (its TAG column is not changed), in one transaction.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace bovanta {

enum class ResultadoRemarcacao {
    Remarcado,      // the chosen animal has the new tag, the placeholder is gone
    SemMudanca,     // the chosen animal is the placeholder itself: nothing changed
    SemAnimal,      // no animal chosen, or it no longer exists
    Falhou,         // a database error; everything rolled back
};

ResultadoRemarcacao RemarcarAnimal(const QSqlDatabase &banco, const QString &novaTag, const QVariant &idEscolhido,
                                   QString *erro = nullptr);

// The re-tag dialog's list: ANIMAIS with the descriptions of lot, location,
// diet, category, coat and herd and the farm's name; the search condition
// (management number containing :P00).
QStringList SqlAnimaisRemarcacao();
QString CondicaoBuscaRemarcacao();

} // namespace bovanta
