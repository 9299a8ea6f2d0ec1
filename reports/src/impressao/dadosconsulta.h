#pragma once
// A data set's rows as a report's rows (the rows it has read).
#include "impressao/layoutrelatorio.h"

namespace bovanta {

class Consulta;

class DadosConsulta : public FonteDados
{
public:
    explicit DadosConsulta(const Consulta &consulta) : m_consulta(consulta) {}
    int quantidade() const override;
    int indiceColuna(const QString &nome) const override;
    QVariant valor(int linha, int coluna) const override;

private:
    const Consulta &m_consulta;
};

} // namespace bovanta
