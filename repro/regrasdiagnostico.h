#pragma once
// The rules of the pregnancy-diagnosis entry, without widgets: what it reads
// about the female, and the check of a new diagnosis's date as a plain
// function whose questions and the gestation dialog are callbacks, so that it
// runs in tests without a screen.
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

// What the date check knows of the female.
struct FatosDiagnostico
{
    QDate nascimento;
    UltimaCobertura ultimaCobertura;       // her latest covering
    UltimoDiagnostico ultimoDiagnostico;   // her latest diagnosis, with its covering's state
    bool temCoberturaAberta = false;
    int idadeReproducao = 0;               // her breed's reproduction age, days (0: none)
    ParametrosReproducao parametros;
};
std::optional<FatosDiagnostico> LerFatosDiagnostico(QSqlDatabase banco, int animal, QString *erro = nullptr);

// The warning when the female was covered on the very day of the diagnosis
// (that covering cannot be judged yet): 20, or 0 (also when it cannot be read).
unsigned AvisoCoberturaNoDia(QSqlDatabase banco, int animal, const QDate &data);

// Why a stored diagnosis may not be edited: 51 when the female is dead or
// sold, 130 when the covering it judged ended in a birth or an abortion, 0
// when it may; nullopt with erro set when it cannot be read.
std::optional<unsigned> RecusaEditarDiagnostico(QSqlDatabase banco, int animal, const QVariant &dataCobertura,
                                                QSqlError *erro = nullptr);

// The female's covering of the date a stored diagnosis judged (its
// DATA_COBERTURA); invalid when there is none.
QDate CoberturaJulgada(QSqlDatabase banco, int animal, const QDate &dataCobertura);

// What the gestation dialog gives: the days typed and the bull chosen (0: none).
struct RespostaGestacao
{
    int dias = 0;
    QString diasTexto;
    int touro = 0;
};

// The questions of the check. Each may be left empty in a test that expects
// it not to be asked (an empty question answers No; an empty dialog cancels).
struct PerguntasDiagnostico
{
    std::function<void(unsigned mensagem)> avisar;              // OK box
    std::function<bool(unsigned mensagem)> perguntar;           // yes/no box: true for Yes
    // The gestation dialog for the diagnosis date; nothing when cancelled.
    std::function<std::optional<RespostaGestacao>(const QDate &data)> pedirGestacao;
};

enum class FocoDiagnostico { Nenhum, Femea, Data, Escolha };

struct ResultadoDiagnostico
{
    bool confirmado = false;         // the date passed: the diagnosis may be saved
    unsigned recusa = 0;             // the message that stopped the check, if any
    FocoDiagnostico foco = FocoDiagnostico::Nenhum;
    bool dataHoje = false;           // the date box is reset to today (17, 18)
    QDate coberturaJulgada;          // the covering the diagnosis judges (edULTCOB)
    std::optional<int> dias;         // days from that covering to the diagnosis (edTEMPO)
    bool estimada = false;           // coberturaJulgada is an estimate from the gestation days
    int touro = 0;                   // bull of the estimate
    bool marcarPrenhe = false;       // Yes to 8: the diagnosis becomes positive
};

// Message shown when the covering judged calved or aborted already and no
// covering of the new cycle was recorded or estimated.
inline constexpr unsigned MensagemCoberturaConcluida = 920;
// Message shown when the estimated covering is not after the covering of the
// female's latest diagnosis.
inline constexpr unsigned MensagemEstimativaAnterior = 921;

// The check of a new diagnosis dated `data`, in this order: 6 before her
// birth, 9 after today, 19 before her latest covering; with a covering, 7 when
// fewer days than the farm's minimum passed since it; without any covering the
// covering is estimated (43, then the gestation dialog). Then her latest
// diagnosis: 17 dated after this one, 18 on the same date; after a negative
// one (covering '1') question 8; when its covering calved or aborted, the
// covering judged is the new cycle's: her latest covering when it is later,
// else an estimate; after an open one ('0') an estimate. Without an earlier
// diagnosis and without an open covering: question 7 when she is younger than
// her breed's reproduction age, then an estimate. A diagnosis never judges a
// covering that calved or aborted (920).
// The estimate: question 43 (No stops), the dialog (cancelled: no estimate),
// an estimated date not after the covering of her latest diagnosis stops (921).
ResultadoDiagnostico VerificarDataDiagnostico(const FatosDiagnostico &f, const QDate &data, const QDate &hoje,
                                              const PerguntasDiagnostico &perguntas);

// The gestation dialog's confirmation in days-and-bull mode: the days typed
// (digits only) must be above 0 (message 46; "000" counts as 0); the covering
// date is the reference date (dd/mm/yyyy) minus the days, given back in the
// same format. A reference that is not a date refuses with 12.
struct ConfirmacaoGestacao
{
    unsigned recusa = 0;
    int dias = 0;
    QString dataCobertura;   // dd/mm/yyyy
};
ConfirmacaoGestacao ConfirmarDiasGestacao(const QString &diasTexto, const QString &dataReferencia);

} // namespace bovanta
