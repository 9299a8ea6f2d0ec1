#pragma once
// A data set's rows as a report's rows: every row of the statement, read
// when the source is made. A report prints only when ok(): a source that
// could not read all its rows says so (erro()) instead of printing part.
#include "reports/impressao/layoutrelatorio.h"

#include <QSqlError>

namespace bovanta {

class Consulta;

class DadosConsulta : public FonteDados
{
public:
    // Reads the rest of the open data set's rows.
    explicit DadosConsulta(Consulta &consulta);

    bool ok() const { return !m_erro.isValid(); }
    QSqlError erro() const { return m_erro; }

    int quantidade() const override;
    int indiceColuna(const QString &nome) const override;
    QVariant valor(int linha, int coluna) const override;

private:
    const Consulta &m_consulta;
    QSqlError m_erro;
};

} // namespace bovanta
