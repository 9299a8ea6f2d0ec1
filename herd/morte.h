#pragma once
// The death of one animal, as the death entry saves it: the sanitary record
// of kind 0 with the death event (84), its cause, work session and the
// animal's category before the death; the animal's category 5 and the
// category movement to 5, both dated by the death; and, when asked, the
// release of the animal's internal number. All in one transaction.
#include "core/regras/liberacaocodigo.h"
#include "core/regras/saidarebanho.h"

#include <QSqlError>
#include <QString>
#include <QVariant>

namespace bovanta {

class Consulta;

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
    unsigned mensagem = 0;            // MensagemForaDoRebanho: another desk or path took the animal out
    QString animal;                   // its number, for that message
    QSqlError erro;                   // database error: everything rolled back
};

// Saves the death record of qrDAD_SAN (inserting or editing) through the
// herd's leaving service (ServicoSaidaRebanho): the animal is read again in
// the save's transaction, and a new death of an animal already dead, sold or
// gone (another desk recorded it since the window opened) is refused with
// MensagemForaDoRebanho, nothing written. Saving an existing record again
// writes no second movement and never replaces the stored previous category
// by 5. The number release goes through LiberarCodigoAnimal, which frees a
// number once per animal. sessao: the current work session, taken by a new
// record. The record is posted last, so after a failure the data set holds
// the user's values.
ResultadoMorte GravarMorte(Consulta &qrDAD_SAN, const QVariant &sessao, int idFazenda, bool liberarNumero);

} // namespace bovanta
