#pragma once
// The causes-of-death report (menu "Causas Mortis"): the deaths of the farm
// chosen at login recorded in a period counted per cause, one line a cause,
// with the total. The period comes from TfmPERIODO ("MORTES"); it does not go
// through the report filter.
#include "reports/filtro/construtorrelatorio.h"
#include "reports/impressao/paginas.h"

#include <QSqlError>

#include <functional>
#include "core/base/classesqt.h"

namespace bovanta {

class RegistroJanelas;

// The condition that a write-off (`registro`, a DADOS_SANITARIOS row of
// kind 0) of the animal `animal` (its ANIMAIS row) records a death: its
// animal is dead. The write-off the animal card records with a sale, and
// one left behind by a death that was undone, are no death; every path
// that brings an animal back removes its write-off (ServicoSaidaRebanho).
QString CondicaoMorte(const QString &registro, const QString &animal);

// The deaths of the period per cause, one a dead animal as SqlMortes
// (core/regras/saidarebanho.h) gives them, the same deaths the existence
// report counts (a death without a write-off, or whose write-off has no
// cause, forms one line with an empty description), of the animals of the
// farm idFazenda (every farm's when it is not above 0). False on a database
// error (erro).
struct CausasMortis
{
    QStringList descricoes;
    QList<int> totais;
    int soma = 0;
};
bool ContarCausasMortis(const QString &conexao, const QDate &inicio, const QDate &fim, int idFazenda,
                        CausasMortis &causas, QSqlError *erro = nullptr);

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
// (nothing printed when cancelled), the deaths counted under the report's
// wait (nothing shown when it is cancelled), message 63 when no death of
// the login farm (IdFazenda) was recorded, else the preview under that
// farm's name; the buttons unlocked on every way out.
void ImprimirCausasMortis(const QString &conexao, QWidget *pai,
                          const std::function<std::optional<EscolhaPeriodo>()> &perguntarPeriodo);
void ImprimirCausasMortis();

} // namespace bovanta
