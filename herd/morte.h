#pragma once
// The death of one animal, as the death entry saves it: the sanitary record
// of kind 0 with the death event (84), its cause, work session and the
// animal's category before the death; the animal's category 5 and the
// category movement to 5, both dated by the death; and, when asked, the
// release of the animal's internal number. All in one transaction.
#include "core/regras/liberacaocodigo.h"

#include <QSqlError>
#include <QString>
#include <QVariant>

namespace bovanta {

class Consulta;

inline constexpr int EventoMorte = 84;
inline constexpr int CategoriaMorto = 5;

// The refusals of the save, checked in this order; each is a plain text box.
enum class RecusaMorte { Nenhuma, SemAnimal, SemCausa, DataInvalida };
QString TextoRecusaMorte(RecusaMorte recusa);
RecusaMorte RecusaGravarMorte(const Consulta &qrDAD_SAN);

struct ResultadoMorte
{
    RecusaMorte recusa = RecusaMorte::Nenhuma;
    bool gravado = false;
    bool categoriaGravada = false;   // category 5 and its movement written by this save
    bool liberacaoPedida = false;
    ResultadoLiberacao liberacao;     // when liberacaoPedida
    QSqlError erro;                   // database error: everything rolled back
};

// Saves the death record of qrDAD_SAN (inserting or editing). The category
// and its movement are written only while the animal is not dead yet, so a
// second save of the same death writes no second movement; the stored
// previous category is never replaced by 5. The number release goes through
// LiberarCodigoAnimal, which frees a number once per animal. sessao: the
// current work session, taken by a new record. The record is posted last,
// so after a failure the data set holds the user's values.
ResultadoMorte GravarMorte(Consulta &qrDAD_SAN, const QVariant &sessao, int idFazenda, bool liberarNumero);

} // namespace bovanta
