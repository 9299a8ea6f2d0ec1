/*
 * Registers the two XML export windows under their class names, each built on the current database
 * connection, and a menu action that starts a companion program.
 */
#include "exports/janelasexportacao.h"

#include "core/dados/dmbovanta.h"
#include "core/janelas/executar.h"
#include "exports/tfmgerarxml.h"

namespace bovanta {

namespace {

QString conexao()
{
    // Without the data module, the windows fall back to the connection named cnBD.
    return dmBovanta ? dmBovanta->nomeConexao() : QStringLiteral("cnBD");
}

} // namespace

void RegistrarJanelasExportacao(RegistroJanelas &registro)
{
    registro.registrar(QStringLiteral("TfmGerarXMLSag"), [](QWidget *pai) { return new TfmGerarXMLSag(conexao(), pai); });
    registro.registrar(QStringLiteral("TfmGerarXMLCruz"),
                       [](QWidget *pai) { return new TfmGerarXMLCruz(conexao(), pai); });
    // The reader-data XML program, started from the download menu and waited for.
    registro.registrarAcao(QStringLiteral("im0002f5"), [](const QString &) { ExecutarCompanheiro(QStringLiteral("Xmlforge")); });
}

} // namespace bovanta
