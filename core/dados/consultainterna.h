#pragma once
// What the parts of the data set (consulta.cpp, consultasql.cpp,
// consultaleitura.cpp, consultaedicao.cpp) share. Not for other code.
#include "core/dados/analisesql.h"
#include "core/dados/consulta.h"
#include "core/dados/motorbd.h"
#include "core/dados/transacao.h"

#include <QSet>
#include <optional>

namespace bovanta {

// What the keyed reads know of the open statement.
struct Consulta::Leitura
{
    SelectAnalisado sel;
    QString chaveQualificada;       // ALIAS.KEY
    QSet<QString> colunasPrincipal; // columns of the first source
    std::vector<bool> opcional;     // per join: a LEFT JOIN on the joined table's key
};

namespace consulta_interna {

// Rows read by key in one statement at most.
inline constexpr int MaximoJanela = 500;

// Keeps a read's transaction short and read-only, unless the read belongs to
// the explicit transaction of a user action.
struct GuardaLeitura
{
    explicit GuardaLeitura(const QString &conexao)
    {
        if (!Transacao::emTransacao(conexao))
            leitura.emplace();
    }
    std::optional<LeituraCurta> leitura;
};

// Every data set alive, for the rows written outside them (linhaAlteradaFora).
QSet<Consulta *> &ConsultasVivas();

} // namespace consulta_interna

} // namespace bovanta
