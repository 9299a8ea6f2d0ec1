#pragma once
// Breed rules without widgets: the enabled edits of each showing of the
// breed window, the save refusal, the reproduction parameters copied from
// another breed (the import and a new breed of the task cards), and the
// breed the animal card picks written into the animal being edited.
#include "core/dados/consulta.h"

#include <QSqlDatabase>
#include <QVariant>
#include <optional>

namespace bovanta {

enum class ModoRaca {
    Normal,
    TabelaPeao,   // a new breed of the task cards: the description comes filled and is not typed
};

struct EstadoCamposRaca
{
    enum Foco { Codigo, Descricao, GestacaoMinima };
    bool codigoHabilitado = false;
    bool descricaoHabilitada = false;
    Foco foco = Codigo;
    bool operator==(const EstadoCamposRaca &) const = default;
};
// Decided afresh for every showing by the row's state, its key and the mode
// of that showing: breed 98 keeps its code and description, and only a new
// breed of the task cards locks the description of a new row.
EstadoCamposRaca EstadoEdicaoRaca(Consulta::Estado estado, const QVariant &idRaca, ModoRaca modo);

// 21 when the code is null or blank.
unsigned RecusaGravarRaca(const QVariant &codigo);

// The reproduction parameters one breed lends another.
struct ParametrosRaca
{
    QVariant gestacaoMinima, gestacaoMedia, gestacaoMaxima, idadeReproducao, pesoReproducao;
};
// The breed's parameters; nothing when the breed does not exist or on an error.
std::optional<ParametrosRaca> LerParametrosRaca(const QSqlDatabase &banco, const QVariant &idRaca);
// The farm's default breed (FAZENDAS.FG_ID_RACA of the parameters row).
QVariant RacaPadraoFazenda(const QSqlDatabase &banco);
// Writes the five values into the breed being inserted or edited in qrRAC as
// whole numbers (a fractional weight is rounded to the nearest, halves away
// from zero; a null stays null). False when qrRAC is not editing a row.
bool CopiarParametrosRaca(Consulta &qrRAC, const ParametrosRaca &parametros);

// The breed chosen through the animal card's breed button, written into the
// animal qrANI is inserting or editing (its key and its code for the list);
// qrANI is left untouched when it is not editing or nothing was chosen.
bool AplicarRacaEscolhida(Consulta &qrANI, int idRaca, const QSqlDatabase &banco);

} // namespace bovanta
