#pragma once
// The causes-of-death report (menu "Causas Mortis"): the deaths recorded in
// a period (sanitary records of kind 0) counted per cause, one line a cause,
// with the total. The period comes from TfmPERIODO ("MORTES"); it does not go
// through the report filter.
#include "reports/filtro/construtorrelatorio.h"
#include "reports/impressao/paginas.h"

#include <QSqlError>

#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

class RegistroJanelas;

// The deaths of the period per cause (deaths without a cause form one line
// with an empty description). False on a database error (erro).
struct CausasMortis
{
    QStringList descricoes;
    QList<int> totais;
    int soma = 0;
};
bool ContarCausasMortis(const QString &conexao, const QDate &inicio, const QDate &fim, CausasMortis &causas,
                        QSqlError *erro = nullptr);

// The preview: one line per cause with its count, "Total de Mortes no
// Período:" with the sum.
class TfmPCAUSAS_MORTIS
{
public:
    CausasMortis causas;
    QDate inicio, fim;
    QString fazenda;

    LayoutRelatorio layout() const;
    TabelaDados dados() const;
    ModeloPaginas paginas(const QDateTime &dataImpressao = QDateTime::currentDateTime()) const;
};

// The menu's routine: the main window's buttons locked, the period asked
// (nothing printed when cancelled), message 63 when no death was recorded,
// else the preview; the buttons unlocked on every way out.
void ImprimirCausasMortis(const QString &conexao, QWidget *pai,
                          const std::function<std::optional<EscolhaPeriodo>()> &perguntarPeriodo);
void ImprimirCausasMortis();

} // namespace bovanta
