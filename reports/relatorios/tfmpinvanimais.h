#pragma once
// The layout of the inventory report: the inventory's lines grouped by
// state, each group headed by its name and count ("Faltantes:",
// "Excedentes:", "Presentes:"), the animal's internal number, management
// number, breed, sex, category and farm on each line, the number of lines
// at the end.
#include "reports/relatorios/inventarioanimais.h"
#include "reports/impressao/dadosconsulta.h"
#include "reports/impressao/layoutrelatorio.h"
#include "reports/impressao/paginas.h"
#include "core/dados/consulta.h"

#include <QHash>

#include <memory>

namespace bovanta {

class TfmPInvAnimais
{
public:
    explicit TfmPInvAnimais(const QString &conexao = QString());

    // Reads the inventory's lines for the selection and the count of each
    // state; false on a database error (ultimoErro()).
    bool preparar(int idInventario, SelecaoInventario selecao);
    QSqlError ultimoErro() const { return m_erro; }

    const Consulta &qrInvDados() const { return m_qrInvDados; }
    QString descricao;            // the inventory's
    QHash<QString, int> contagens; // lines per state
    QString fazenda;              // the farm's name, in the page header

    LayoutRelatorio layout() const;
    ModeloPaginas paginas(const QDateTime &dataImpressao = QDateTime::currentDateTime()) const;
    // The preview of the lines, laid out as it shows them (the pages not
    // held whole: an inventory may list the whole herd).
    void visualizar(QWidget *pai) const;

    // "Faltantes:", "Excedentes:", "Presentes:" for A, E, P.
    static QString rotuloEstado(const QString &estado);

private:
    QString m_conexao;
    Consulta m_qrInvDados;
    std::unique_ptr<DadosConsulta> m_dados; // every row of qrInvDados
    SelecaoInventario m_selecao = SelecaoInventario::Todos;
    QSqlError m_erro;
};

} // namespace bovanta
