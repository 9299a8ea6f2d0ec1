// docs/exemplo/lactacoes.cpp
#include "docs/exemplo/lactacoes.h"

#include "core/dados/consulta.h"
#include "core/dados/rotinasbd.h"   // NovaConsultaDoModulo, LinhasSQL

namespace bovanta {

Consulta *NovaConsultaLactacoes(const QString &conexao, QObject *dono)
{
    // The data set is named "qrLAC". Its statement ends in an always-true WHERE, and it edits
    // table LACTACOES, with key ID_LACTACAO filled from generator GEN_LACTACAO.
    return NovaConsultaDoModulo(conexao, dono, "qrLAC",
                                LinhasSQL({"SELECT ID_LACTACAO, CODIGO, DESCRICAO FROM LACTACOES", "WHERE 1 = 1"}),
                                QStringLiteral("LACTACOES"), QStringLiteral("ID_LACTACAO"),
                                QStringLiteral("GEN_LACTACAO"));
}

QString CondicaoBuscaLactacao(TipoBusca tipo, int ordenacao)
{
    // The ordering item is 1-based, negative when descending.
    const QString coluna = qAbs(ordenacao) == 2 ? QStringLiteral("DESCRICAO") : QStringLiteral("CODIGO");
    // Example: `Contem` with ordering -2 gives "DESCRICAO CONTAINING :P00". Any ordering other
    // than 2 or -2, including 0, searches CODIGO.
    return coluna + (tipo == TipoBusca::Contem ? QStringLiteral(" CONTAINING :P00") : QStringLiteral(" STARTING WITH :P00"));
}

unsigned RecusaGravarLactacao(const Consulta &linha)
{
    // A code made only of spaces is trimmed to empty and is refused like a missing one.
    if (linha.valor(QStringLiteral("CODIGO")).toString().trimmed().isEmpty())
        return 21;   // "Informe o código."
    return 0;
}

} // namespace bovanta
