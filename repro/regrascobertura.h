#pragma once
// The rules of the covering and insemination entries, without widgets: what
// the entry reads about the female, the age text, the weight question, the
// check on leaving the date and the save checks in their order. The state
// and numbering of coverings themselves belong to ServicoCoberturas.
#include "core/regras/coberturas.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

namespace bovanta {

// The female's latest covering of any type and state (the previous-covering
// panel): the one of the greatest date.
struct CoberturaAnterior
{
    bool existe = false;
    QDate data;
    QTime hora;
    QDate dataCio;
    QTime horaCio;
    QString idade;      // the stored age text (inseminations)
    QString controle;
};

// What the entry knows of the chosen female when it checks a covering.
struct FatosCobertura
{
    QDate nascimento;
    QDate ultimoParto;            // latest PARTOS row of any kind (births and abortions)
    CoberturaAberta aberta;       // her open covering, if any
    CoberturaAnterior anterior;   // her latest covering
    ParametrosReproducao parametros;
    bool prenhe = false;          // a covering of hers is pregnant ('2')
};

// Reads the facts of a female (0: none, only the farm parameters). Nothing
// and erro on a database error.
std::optional<FatosCobertura> LerFatosCobertura(QSqlDatabase banco, int animal, QString *erro = nullptr);
std::optional<CoberturaAnterior> LerCoberturaAnterior(QSqlDatabase banco, int animal, QString *erro = nullptr);

// Age of the female at a date: whole months of 30 days and the days left,
// "26m 20d" for 800 days; empty without a birth date or a date.
QString TextoIdade(const QDate &nascimento, const QDate &data);

// The reproduction-weight question (message 108) is asked when the female's
// latest weight is above 0 and below the breed's reproduction weight, or when
// she has no weight above 0. A female without a breed weight but with a
// weight passes.
bool PerguntarPesoReprodutivo(const QVariant &pesoRaca, const QVariant &ultimoPeso);
struct PesoFemea
{
    QVariant pesoRaca;     // RACAS.PESO_REPRODUCAO of her breed, null without one
    QVariant ultimoPeso;   // PESO of her latest weighing, null without one
};
std::optional<PesoFemea> LerPesoFemea(QSqlDatabase banco, int animal, QString *erro = nullptr);

// Leaving the date box of a new covering or insemination: 12 (no date),
// 115 (not after her latest birth); otherwise the numbering, and whether
// the repeat question (53) is to be asked first.
struct VerificacaoDataCobertura
{
    unsigned recusa = 0;
    bool perguntarRepeticao = false;   // message 53: Yes keeps numeracao, No drops the female
    // Message 1074 (asked first): the female is diagnosed pregnant; No drops her.
    bool perguntarPrenhe = false;
    NumeracaoCobertura numeracao;
};
VerificacaoDataCobertura VerificarDataCobertura(const FatosCobertura &f, const QDate &data);

// What the save of a covering or insemination checks.
struct CoberturaAGravar
{
    QVariant animal;          // FG_ID_ANIMAL
    bool dataValida = false;  // the date box holds a date
    QDate data;
    bool nova = false;        // a new covering (else an existing one edited)
    bool inseminacao = false; // the insemination entry (no same-date check)
};

// The save checks in their order, stopping at the first: 11 no female,
// 12 no valid date, 115 not after her latest birth (new), 9 after today,
// 6 before her birth, 42 the date of her open covering (new covering only),
// 4 within the rest period after her latest birth (new), 13 before her
// latest covering (new). 0 when the covering may be saved.
unsigned RecusaGravarCobertura(const FatosCobertura &f, const CoberturaAGravar &c, const QDate &hoje);

} // namespace bovanta
