#pragma once
// Freeing an animal's internal number for a new animal: the animal that
// left the herd (dead, sold) is renamed "(A)" + characters 4 to 15 of its
// number, or "(B)"... up to "(Z)" when the earlier ones are taken, so its
// old number can be given again. The one routine of the whole system for
// it: the animal card's exit, the death entry and the write-offs all call
// it, inside their own transaction (it begins and commits none).
#include <QSqlDatabase>
#include <QString>

namespace bovanta {

struct ResultadoLiberacao
{
    enum Situacao {
        Liberado,         // renamed to codigoNovo
        JaLiberado,       // the number already carries a "(X)" prefix: changed nothing
        LimiteAtingido,   // "(A)" to "(Z)" are all taken: changed nothing
        SemAnimal,        // no such animal, or it has no internal number
        ErroBanco,        // database error in erro; the caller rolls back
    };
    Situacao situacao = ErroBanco;
    QString codigoAnterior;
    QString codigoNovo;
    QString tagNova;          // Liberado: the animal's TAG (TagLiberada)
    QString erro;
};

// Whether an internal number is already a freed one ("(" letter ")" ...).
bool CodigoJaLiberado(const QString &codigo);
// The candidate for a letter: "(" + letra + ")" + characters 4 to 15 of the
// number (a number shorter than 4 characters gives the bare prefix).
QString CodigoLiberado(const QString &codigo, QChar letra);

// The tag a freed animal keeps: the same letter before its whole number
// ("(A)" + "999000000000005"), so the number it wore is never lost and a
// reading of 982000000000005, whose last twelve characters are the same, is
// told apart from it.
QString TagLiberada(const QString &codigo, QChar letra);
// The whole number a freed animal wore, read from its tag; empty when the
// tag does not carry it (a number freed before tags kept it: the tag is the
// freed number itself, or was changed since).
QString NumeroAntesDaLiberacao(const QString &codigoLiberado, const QString &tag);
// Whether a freed animal (its freed number and its tag) wore the number: its
// whole number when its tag keeps it, else (an older freed form) characters
// 4 to 15 alike, all that form kept.
bool LiberadoDoNumero(const QString &codigoLiberado, const QString &tag, const QString &numero);

// Renames the animal (by its id, so no other animal is touched) to the
// first candidate from "(A)" to "(Z)" that no animal of the database holds
// as its internal number or its tag; COD_ANIMAL takes it and TAG the same
// letter before the whole number (TagLiberada). An animal whose number was
// freed before is left alone, so a number is never freed twice. Runs in
// the caller's transaction.
ResultadoLiberacao LiberarCodigoAnimal(QSqlDatabase banco, int idAnimal);

// The plain text shown when all 26 letters are taken.
QString TextoLimiteRemarcacoes(const QString &codigo);
// Shows what the user needs to hear of a release: the limit text (a plain
// box); nothing for the other outcomes (a database error is the caller's).
void AvisarResultadoLiberacao(const ResultadoLiberacao &r);

} // namespace bovanta
