#pragma once
// The rules of the birth and abortion entries, without widgets: what they
// read about the dam, the check of the date as a plain function whose
// questions and the bull dialog are callbacks, and the save of a new birth
// or abortion (the PARTOS row, the diagnosis correction and the covering's
// state, or the estimated covering) in one transaction.
#include "repro/consultasreproducao.h"
#include "core/regras/coberturas.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace bovanta {

class Consulta;

// Type and calving condition of a new birth.
inline constexpr int TipoPartoPadrao = 6;
inline constexpr int SituacaoPartoPadrao = 1;
// Category of a calf registered from a birth.
inline constexpr int CategoriaCria = 2;

// The birth type refused by the birth entry: 49 for type 1, else 0.
unsigned RecusaTipoParto(const QVariant &tipo);

// The reproduction attributes of the dam's breed (an animal without breed
// takes breed 99; a breed without average gestation, 260 days). Days; 0 is
// "not set" for the age and the minimum, and temMaxima says whether the
// maximum is set.
struct AtributosRaca
{
    int idadeReproducao = 0;
    int gestacaoMinima = 0;
    int gestacaoMedia = 260;
    int gestacaoMaxima = 0;
    bool temMaxima = false;
};

// A diagnosis of the dam's covering (the first found for its date).
struct DiagnosticoDaCobertura
{
    bool existe = false;
    int id = 0;
    QDate data;
    QString prenha;
};

// What the date check knows of the dam.
struct FatosParto
{
    QDate nascimento;               // invalid when empty
    QDate ultimoParto;              // her latest PARTOS row (births and abortions)
    int partos = 0;                 // how many PARTOS rows she has
    AtributosRaca raca;
    UltimaCobertura ultimaCobertura;
    DiagnosticoDaCobertura diagnostico;   // of her latest covering
    ParametrosReproducao parametros;
};
std::optional<FatosParto> LerFatosParto(QSqlDatabase banco, int mae, QString *erro = nullptr);
std::optional<AtributosRaca> LerAtributosRaca(QSqlDatabase banco, int animal, QString *erro = nullptr);

// Whether a birth or abortion may close the dam's latest covering: one that
// calved ('3') or aborted ('4') already counts as no covering at all.
bool CoberturaEmAberto(const UltimaCobertura &c);

// The dam's birth number: her PARTOS rows (abortions included) plus 1.
inline int NumeroParto(const FatosParto &f) { return f.partos + 1; }

// The questions of the check. An empty question answers No; an empty bull
// dialog cancels.
struct PerguntasParto
{
    std::function<void(unsigned mensagem)> avisar;      // OK box
    std::function<bool(unsigned mensagem)> perguntar;   // yes/no box: true for Yes
    // The gestation dialog asking only for the bull of an estimated
    // covering: nothing when cancelled, 0 when no bull was chosen.
    std::function<std::optional<int>(const QDate &data)> pedirTouro;
};

enum class FocoParto { Nenhum, Mae, Data, Tipo };

struct ResultadoParto
{
    bool confirmado = false;        // the date passed: the birth may be saved
    unsigned recusa = 0;            // the message that stopped the check, if any
    FocoParto foco = FocoParto::Nenhum;
    bool dataHoje = false;          // the date is reset to today (16)
    bool retirarMae = false;        // the dam is taken out of the entry (No to 48, dialog cancelled)
    QDate dataCobertura;            // the covering closed: her latest, or the estimate
    std::optional<int> dias;        // gestation days shown
    bool estimada = false;          // dataCobertura is an estimate to insert
    QVariant touro;                 // bull of that covering (the calf's sire), null without one
    bool corrigirDiagnostico = false;   // Yes to 131: the covering's diagnosis becomes positive
    int idDiagnostico = 0;
};

// The check of a new birth (aborto false) or abortion dated `data`, in this
// order: 12 no date; without a dam nothing more; 6 not after her birth; 9
// after today (also when her birth date is empty); 4 within the rest period
// after her latest birth; question 48 when younger than her breed's
// reproduction age (a birth treats an empty birth date as 0 days old, an
// abortion as old enough). With a latest covering: for births only the
// gestation questions (47 shorter than the minimum; without a maximum 268
// longer than the average, with one the notice 267 when longer than it);
// question 67 for an open covering; for an empty one with a diagnosis, 16
// when dated before the diagnosis and question 131 when it said not
// pregnant. Without any covering (or when the latest one calved or aborted
// already): question 43, the bull dialog, and 15 when the estimate (the date
// minus the average gestation) is not after her birth.
ResultadoParto VerificarDataParto(const FatosParto &f, bool temMae, const QDate &data, const QDate &hoje,
                                  bool aborto, const PerguntasParto &perguntas);

// What the save of a new birth or abortion writes besides its row.
struct PartoAGravar
{
    int mae = 0;
    bool aborto = false;            // the covering becomes '4' instead of '3'
    QDate dataCobertura;            // stored in the row's DATA_COBERTURA
    bool estimada = false;          // insert the estimated covering (TIPO '2', number 1)
    QVariant touro;                 // its bull
    QVariant sessao;                // its work session
    bool corrigirDiagnostico = false;
    int idDiagnostico = 0;          // the diagnosis to correct; 0: every one of the covering
};

// "Another user recorded a birth or abortion of this dam after she was
// chosen": the birth number shown no longer holds, nothing was saved.
inline constexpr unsigned MensagemPartoDeOutraMesa = 1023;

// Saves the new row of `partos` (in insert state) with DATA_COBERTURA set,
// then the diagnosis correction and the covering's state or the estimated covering, all in one
// transaction. The dam's births are counted again inside the transaction:
// a row whose NROPARTO is no longer her count + 1 (another desk recorded a
// birth or abortion of her since she was chosen) is refused with
// MensagemPartoDeOutraMesa in `recusa`, nothing written; so is one whose
// covering (not an estimated one) another desk deleted since it was read
// (MensagemCoberturaExcluida). False when
// anything failed: nothing is written, the row is again being inserted
// with the values it had, erro tells why and erroDaLinha says whether the
// row's own post failed (its error is then partos.ultimoErro() as well).
bool GravarParto(Consulta &partos, const PartoAGravar &p, QSqlError *erro = nullptr, bool *erroDaLinha = nullptr,
                 unsigned *recusa = nullptr);

} // namespace bovanta
