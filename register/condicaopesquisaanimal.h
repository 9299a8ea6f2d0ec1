#pragma once
// Which animals the animal picker offers to each of its callers: a condition
// on the picker's fixed statement with its values as bound parameters. A
// caller gives only its condition, so no caller can leave the picker's
// statement broken or filtered for the next one.
#include <QString>
#include <QVariantMap>
#include <vector>

namespace bovanta {

struct CondicaoPesquisaAnimal
{
    QString condicao;          // without WHERE; empty offers every animal
    QVariantMap parametros;
};

enum class ChamadorPesquisaAnimal {
    Todos,
    CartaoPai,             // animal card, sire
    CartaoMae,             // animal card, dam
    InseminacaoTouro,
    Diagnostico,
    Parto,
    InseminacaoFemea,
    Aborto,
    GestacaoTouro,
    Inventario,
    EntradaSaida,
    Sanitario,
    Morte,
    Pesagem,
    PesagemSessao,
    MovimentoInterno,
    Leite,
    Medidas,
    Apontamentos,
};

CondicaoPesquisaAnimal CondicaoDoChamador(ChamadorPesquisaAnimal chamador);
// Every caller, in the order above.
const std::vector<ChamadorPesquisaAnimal> &ChamadoresPesquisaAnimal();

} // namespace bovanta
