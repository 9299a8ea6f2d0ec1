#pragma once
// The layout of the stock-existence report: one detail band per category
// or group with its start count, entries, exits, births, deaths, net moves
// and end count, and the summed weights at both dates when asked for; the
// summary adds them up (moves: the number of moves).
#include "reports/relatorios/existencia.h"
#include "reports/impressao/layoutrelatorio.h"
#include "reports/impressao/paginas.h"

namespace bovanta {

class TfmPExistencia
{
public:
    ParametrosExistencia parametros;
    std::vector<LinhaExistencia> linhas;
    QString fazenda; // the farm's name, in the page header

    // text 867 + " - " + text 425.
    static QString tituloRelatorio();

    LayoutRelatorio layout() const;
    // Columns ANI, SALDO, ENTRADA, SAIDA, NASC, BAIXA, MOV, TOTALANI,
    // SALDOPESO, TOTALANIPESO (numbers), MOVMAIS, MOVMENOS.
    TabelaDados dados() const;
    ModeloPaginas paginas(const QDateTime &dataImpressao = QDateTime::currentDateTime()) const;
};

// "#,##0.00".
QString FormatarPesoExistencia(double valor);

} // namespace bovanta
