/*
 * Runs the CSV export of a query for the user. It asks for a destination file, then writes it
 * through GravarCSV while the wait cursor shows and the window's repainting is held. It ends by
 * reporting the outcome with message 945, or 946 with the file and the reason.
 */
#include "core/janelas/exportarcsv.h"

#include "core/dados/exportacaocsv.h"
#include "core/janelas/desktop.h"
#include "core/mensagens/mensagens.h"
#include "core/base/textos.h"

#include <QDir>
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace bovanta {

bool ExportarCSV(Consulta &consulta, QWidget *pai)
{
    const QString arquivo = Desktop().arquivoParaGravar(pai, QStringLiteral("Arquivo/archivo"),
                                                        TextoIdioma(1455), QStringLiteral("csv"));
    if (arquivo.isEmpty())
        return false;
    // A guarded pointer, so a window destroyed while the file is written is not touched again when
    // painting is turned back on.
    QPointer<QWidget> janela = pai ? pai->window() : nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (janela)
        janela->setUpdatesEnabled(false);
    QString erro;
    const bool ok = GravarCSV(consulta, arquivo, &erro);
    if (janela)
        janela->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    // The reason follows the message's last sentence.
    if (ok)
        MostrarMensagem(false, 945);
    else
        MostrarMensagem(false, 946, QLatin1Char(' ') + TextoArquivoEMotivo(arquivo, erro));
    return ok;
}

} // namespace bovanta
