#pragma once
// The reproduction queries that several windows share: a female's latest
// diagnosis, latest positive diagnosis and latest covering, and the racial
// composition of a new calf from its sire and dam. Each returns what it
// read; nothing (with erro) on a database error.
#include "core/regras/coberturas.h"
#include "core/dados/errobd.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace bovanta {

// A read that failed: the statement's error into `erro` (when given), and
// nothing read.
inline std::nullopt_t FalhaLeitura(const QSqlQuery &q, QString *erro)
{
    if (erro)
        *erro = TextoErroBD(q.lastError());
    return std::nullopt;
}

// A read's result into `destino`; false, with `destino` as it was, when the
// read failed.
template <typename T>
bool GuardarLeitura(T &destino, const std::optional<T> &lido)
{
    if (!lido)
        return false;
    destino = *lido;
    return true;
}

// The farm's reproduction parameters, which every check of a female starts
// from; false with the reason in `erro`.
bool LerParametrosFazenda(QSqlDatabase banco, ParametrosReproducao &parametros, QString *erro);

// The female's open covering; nothing, with the reason in `erro`, on a
// database error.
std::optional<CoberturaAberta> LerCoberturaAberta(QSqlDatabase banco, int animal, QString *erro);

struct UltimoDiagnostico
{
    bool existe = false;
    QDate data;
    QDate dataCobertura;   // the covering it judged
    QString prenha;        // 'S' or 'N'
    QString controle;      // mode 2: CONTROLE of that covering, empty when it no longer exists
};

// Mode 1: the female's latest diagnosis; mode 2: the same with its covering's
// state; any other mode reads nothing (no diagnosis).
std::optional<UltimoDiagnostico> AbrirUltimoDiagnostico(QSqlDatabase banco, int animal, int modo,
                                                        QString *erro = nullptr);

struct UltimaPrenhez
{
    bool existe = false;
    QDate data;
    QDate dataCobertura;
};
// The female's latest positive diagnosis.
std::optional<UltimaPrenhez> AbrirUltimaPrenhez(QSqlDatabase banco, int animal, QString *erro = nullptr);

struct UltimaCobertura
{
    bool existe = false;
    int id = 0;
    QDate data;
    QString controle;
    QVariant touro;   // FG_ID_TOURO, null without one
};
// The female's latest covering of any type and state (the greatest date).
std::optional<UltimaCobertura> AbrirUltimaCobertura(QSqlDatabase banco, int animal, QString *erro = nullptr);

// One breed's share of an animal (1 pure-bred, 0.5 half).
struct ParcelaRaca
{
    int raca = 0;
    double valor = 0.0;
    bool operator==(const ParcelaRaca &) const = default;
};

// The calf's composition from its parents' shares, summed per breed:
// - no sire: the dam's shares copied;
// - each parent of one breed: that breed with 1 when it is the same breed;
//   otherwise the crossing matrix's calf breed with 1, or the sire's breed
//   and the dam's breed with 0.5 each;
// - otherwise half of each parent's share per breed, summed (without a dam
//   the sire counts once: the calf gets half of each of his shares).
// cruzamento gives the matrix's calf breed of a sire breed and a dam breed.
QList<ParcelaRaca> ComposicaoRacialCria(bool temPai, const QList<ParcelaRaca> &pai, bool temMae,
                                        const QList<ParcelaRaca> &mae,
                                        const std::function<std::optional<int>(int racaPai, int racaMae)> &cruzamento);

// Writes the calf's composition rows (in one transaction, joining the
// caller's) from the composition of its sire and dam (0: none) and gives them.
std::optional<QList<ParcelaRaca>> GerarComposicaoRacialCria(QSqlDatabase banco, int cria, int pai, int mae,
                                                            QString *erro = nullptr);

} // namespace bovanta
