/*
 * Wraps an open Consulta as a report row source: the constructor reads every remaining row at once
 * and records why it could not, so quantidade reports no rows unless all of them loaded. Column
 * lookups and values pass straight to the Consulta.
 */
#include "reports/impressao/dadosconsulta.h"

#include "core/dados/consulta.h"
#include "core/base/textos.h"

namespace bovanta {

DadosConsulta::DadosConsulta(Consulta &consulta)
    : m_consulta(consulta)
{
    if (!consulta.ativa()) {
        // An inactive data set keeps its own last error when it has one, else a statement error
        // with text 1429 stands in.
        m_erro = consulta.ultimoErro().isValid()
                     ? consulta.ultimoErro()
                     : QSqlError(TextoIdioma(1429), QString(),
                                 QSqlError::StatementError);
        return;
    }
    consulta.buscarTudo();
    if (consulta.ultimoErro().isValid())
        m_erro = consulta.ultimoErro();
    else if (!consulta.tudoCarregado())
        m_erro = QSqlError(TextoIdioma(1430), QString(),
                           QSqlError::StatementError);
}

int DadosConsulta::quantidade() const
{
    return ok() ? m_consulta.quantidadeCarregada() : 0;
}

int DadosConsulta::indiceColuna(const QString &nome) const
{
    return m_consulta.indiceColuna(nome);
}

QVariant DadosConsulta::valor(int linha, int coluna) const
{
    // A negative column, as a failed lookup may give, yields an empty value without reaching the
    // data set.
    return coluna < 0 ? QVariant() : m_consulta.valorEm(linha, coluna);
}

} // namespace bovanta
