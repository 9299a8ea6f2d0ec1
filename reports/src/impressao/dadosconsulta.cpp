/*
 * Forwards row count, column lookup and cell reads to the wrapped Consulta.
 */
#include "impressao/dadosconsulta.h"

#include "dados/consulta.h"

namespace bovanta {

int DadosConsulta::quantidade() const
{
    return m_consulta.quantidadeCarregada();
}

int DadosConsulta::indiceColuna(const QString &nome) const
{
    return m_consulta.indiceColuna(nome);
}

QVariant DadosConsulta::valor(int linha, int coluna) const
{
    // A negative column reads as a null QVariant and never reaches the data set.
    return coluna < 0 ? QVariant() : m_consulta.valorEm(linha, coluna);
}

} // namespace bovanta
