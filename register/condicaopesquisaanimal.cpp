/*
 * Maps each caller of the animal picker to an SQL condition and the parameter values it binds.
 * Conditions are assembled from a shared active-animal clause, whose :VENDIDO and :MORTO values
 * come from `inativas`, plus sex and origin tests. `com` adds one value to a copy of that map.
 */
#include "register/condicaopesquisaanimal.h"

namespace bovanta {

namespace {

// Dead (5) and sold or gone (14) animals are inactive.
const QVariantMap inativas{{QStringLiteral("MORTO"), 5}, {QStringLiteral("VENDIDO"), 14}};

// The map is taken by value, so the shared `inativas` is never changed.
QVariantMap com(QVariantMap base, const QString &nome, const QVariant &valor)
{
    base.insert(nome, valor);
    return base;
}

// Any condition that uses this clause must also bind the values in `inativas`.
const QString ativo = QStringLiteral("FG_ID_CATEGORIA <> :VENDIDO AND FG_ID_CATEGORIA <> :MORTO");

} // namespace

CondicaoPesquisaAnimal CondicaoDoChamador(ChamadorPesquisaAnimal chamador)
{
    using C = ChamadorPesquisaAnimal;
    const QString sexo = QStringLiteral("SEXO = :SEXO");
    switch (chamador) {
    case C::Todos:
        return {};
    case C::CartaoPai:
    case C::InseminacaoTouro:
        return {sexo, {{QStringLiteral("SEXO"), QStringLiteral("M")}}};
    case C::CartaoMae:
        return {sexo, {{QStringLiteral("SEXO"), QStringLiteral("F")}}};
    case C::Diagnostico:
    case C::Parto:
    case C::InseminacaoFemea:
    case C::Aborto:
        return {sexo + QStringLiteral(" AND ") + ativo, com(inativas, QStringLiteral("SEXO"), QStringLiteral("F"))};
    case C::GestacaoTouro:
        return {ativo + QStringLiteral(" AND ") + sexo, com(inativas, QStringLiteral("SEXO"), QStringLiteral("M"))};
    case C::Inventario:
    case C::EntradaSaida:
    case C::Sanitario:
        // Animals without a category are also offered, because a NULL category fails both <>
        // tests.
        return {QStringLiteral("(") + ativo + QStringLiteral(") OR FG_ID_CATEGORIA IS NULL"), inativas};
    case C::Morte:
    case C::Medidas:
    case C::Apontamentos:
        return {ativo, inativas};
    case C::Pesagem:
    case C::PesagemSessao:
    case C::MovimentoInterno:
        // Animals with a NULL ORIGEM fail the <> test here and are not offered; Leite accepts them
        // explicitly.
        return {ativo + QStringLiteral(" AND ORIGEM <> :EXTERNO"), com(inativas, QStringLiteral("EXTERNO"), QStringLiteral("E"))};
    case C::Leite:
        // Only cows give milk: a male is never offered for a milk record.
        return {QStringLiteral("((") + ativo + QStringLiteral(") OR FG_ID_CATEGORIA IS NULL)"
                                                             " AND (ORIGEM <> :EXTERNO OR ORIGEM IS NULL) AND ")
                    + sexo,
                com(com(inativas, QStringLiteral("EXTERNO"), QStringLiteral("E")), QStringLiteral("SEXO"), QStringLiteral("F"))};
    }
    // Reached only for a value outside the enumeration, which is then offered every animal.
    return {};
}

const std::vector<ChamadorPesquisaAnimal> &ChamadoresPesquisaAnimal()
{
    using C = ChamadorPesquisaAnimal;
    // Built once on first call; the order must follow the enumeration, as the header promises.
    static const std::vector<C> todos = {
        C::Todos, C::CartaoPai, C::CartaoMae, C::InseminacaoTouro, C::Diagnostico, C::Parto,
        C::InseminacaoFemea, C::Aborto, C::GestacaoTouro, C::Inventario, C::EntradaSaida, C::Sanitario,
        C::Morte, C::Pesagem, C::PesagemSessao, C::MovimentoInterno, C::Leite, C::Medidas, C::Apontamentos,
    };
    return todos;
}

} // namespace bovanta
