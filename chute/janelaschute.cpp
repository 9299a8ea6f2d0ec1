/*
 * Registers the chute library's dialogs and menu routines in the global window registry, keyed by
 * class name or by menu item. Each dialog factory builds its window only while the database module
 * dmBovanta exists and returns nullptr otherwise. The port picker and the date-time correction
 * dialog are the exceptions: they need no database. The menu routines are thin wrappers that read
 * or write the device settings of the program folder, or run the drafting-list send or one of the
 * two download paths on the module's connection. They report the outcome through the numbered
 * message boxes.
 */
#include "chute/janelaschute.h"

#include "chute/apartacao.h"
#include "chute/baixaleitor.h"
#include "chute/fontesbaixa.h"
#include "chute/dialogoschute.h"
#include "chute/portas.h"
#include "chute/tfmbaixar_dados.h"
#include "chute/tfmimportarandroid.h"
#include "chute/tfmtabela_peao.h"
#include "chute/tformmodulomanejo.h"

#include "core/base/erros.h"
#include "core/base/variaveis.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/errobd.h"
#include "core/janelas/executar.h"
#include "core/janelas/menuprincipal.h"
#include "core/janelas/registrojanelas.h"
#include "core/mensagens/mensagens.h"
#include "core/mensagens/tratadorerros.h"

#include <QApplication>
#include <QFileInfo>
#include <QSqlDatabase>

namespace bovanta {

namespace {

// An item the menu does not know gives an empty caption instead of a null dereference.
QString legendaItem(const QString &item)
{
    const ItemMenu *i = ItemDoMenu(item);
    return i ? ExpandirLegenda(i->legenda) : QString();
}

QDialog *janela(const char *classe)
{
    return RegistroJanelas::global().obter(QLatin1String(classe));
}

// The reader's port (im0006j) or the indicator's port and model (im005).
void escolherPorta(const QString &item)
{
    auto *picker = qobject_cast<TfmSerial *>(janela("TfmSerial"));
    if (!picker)
        return;
    // Only im005 is the indicator. Any other item edits the reader's port, and the picker is then
    // given -1 instead of a stored model.
    const bool indicador = item == QLatin1String("im005");
    const char *chavePorta = indicador ? chavesdispositivo::PortaIndicador : chavesdispositivo::PortaLeitor;
    picker->preparar(legendaItem(item), LerValorDispositivo(PastaPrograma, chavePorta, PortaPadrao),
                     indicador ? LerValorDispositivo(PastaPrograma, chavesdispositivo::ModeloIndicador, 0) : -1);
    if (picker->exec() != QDialog::Accepted)
        return;
    // A failure writing the settings goes to the common exception handler. The port may already be
    // written when the model write fails.
    try {
        GravarValorDispositivo(PastaPrograma, chavePorta, picker->porta());
        if (indicador)
            GravarValorDispositivo(PastaPrograma, chavesdispositivo::ModeloIndicador, picker->modelo());
    } catch (...) {
        TratarExcecao(std::current_exception());
    }
}

void testarPorta(const QString &item)
{
    // miTES2 tests the indicator's port and any other item tests the reader's. A missing key falls
    // back to PortaPadrao.
    const char *chave = item == QLatin1String("miTES2") ? chavesdispositivo::PortaIndicador : chavesdispositivo::PortaLeitor;
    const int numero = LerValorDispositivo(PastaPrograma, chave, PortaPadrao);
    // The test blocks the event loop, so the wait cursor is shown around it and restored before
    // message 117 reports the result.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool funciona = TestarPorta(PastaPrograma, numero);
    QApplication::restoreOverrideCursor();
    MostrarMensagem(false, 117, TextoTestePorta(Pais, numero, funciona));
}

void enviarListaAparte(const QString &)
{
    if (!dmBovanta)
        return;
    ProgramasApartacao programas;
    // The reasons program is not part of this system: where it is not
    // installed the list goes without it.
    const QString motivos = CaminhoPrograma(QLatin1String(ProgramaMotivos));
    // The reasons step is offered only when its program exists and is executable; otherwise
    // programas.motivos stays empty.
    if (QFileInfo(motivos).isExecutable())
        programas.motivos = [motivos] { return ExecutarEEsperar(motivos); };
    programas.lista = [](QString *naoGravado) {
        return ExecutarCompanheiro(QLatin1String(ProgramaListaAparte), {}, {}, naoGravado);
    };
    const ResultadoApartacao r = EnviarListaAparte(dmBovanta->cnBD(), PastaPrograma, programas);
    if (!r.erro.isEmpty())
        MostrarErro(r.erro);
    else if (r.mensagem)
        MostrarMensagem(false, r.mensagem, r.arquivoEMotivo.isEmpty() ? QString() : QLatin1Char(' ') + r.arquivoEMotivo);
}

// The reader download by blocks: from the reader (itemNovoBaixarDadosLeitor)
// or from a file of the kind the file item names.
void baixarDadosLeitor(const QString &item)
{
    if (!dmBovanta)
        return;
    // The file items (imImpLeitor, imImpWB62, imImpCoimma) import, each with the filter
    // FiltroImportacao gives for it. The reader item downloads with an empty filter.
    const bool importar = item != QLatin1String("itemNovoBaixarDadosLeitor");
    BaixarDadosLeitor(dmBovanta->cnBD(), importar, importar ? FiltroImportacao(item) : QString());
}

// The older download path through the review window: the scale program
// (item im0002f3) or a file (the file menu's item of the routine im0002f6).
void baixarDadosRevisao(const QString &item)
{
    // im0002f3 passes false and reads from the scale program; im0002f6 passes true and reads a
    // file.
    if (dmBovanta)
        BaixarDadosRevisao(dmBovanta->cnBD(), item != QLatin1String("im0002f3"), ProcessadorRevisao());
}

} // namespace

void RegistrarJanelasChute()
{
    RegistroJanelas &r = RegistroJanelas::global();
    r.registrar(QStringLiteral("TfmTABELA_PEAO"), [](QWidget *pai) -> QDialog * {
        return dmBovanta ? new TfmTABELA_PEAO(dmBovanta->qrTAB, pai) : nullptr;
    });
    r.registrar(QStringLiteral("TfmSerial"), [](QWidget *pai) -> QDialog * { return new TfmSerial(pai); });
    r.registrar(QStringLiteral("TformRemarcar"), [](QWidget *pai) -> QDialog * {
        return dmBovanta ? new TformRemarcar(dmBovanta->cnBD().connectionName(), pai) : nullptr;
    });
    r.registrar(QStringLiteral("TfmManejo_Cad_Evento"), [](QWidget *pai) -> QDialog * {
        return dmBovanta ? new TfmManejo_Cad_Evento(dmBovanta->cnBD().connectionName(), pai) : nullptr;
    });
    r.registrar(QStringLiteral("TformBaixarDadosLeitor"), [](QWidget *pai) -> QDialog * {
        return dmBovanta ? new TformBaixarDadosLeitor(dmBovanta->cnBD(), PastaPrograma, pai) : nullptr;
    });
    r.registrar(QStringLiteral("TformCorrigirDataHora"), [](QWidget *pai) -> QDialog * {
        return new TformCorrigirDataHora(pai);
    });
    r.registrar(QStringLiteral("TfmConfirma_Atualizacao"), [](QWidget *pai) -> QDialog * {
        return dmBovanta ? new TfmConfirma_Atualizacao(dmBovanta->cnBD(), pai) : nullptr;
    });
    r.registrar(QStringLiteral("TformModuloManejo"), [](QWidget *pai) -> QDialog * {
        return dmBovanta ? new TformModuloManejo(dmBovanta->cnBD(), PastaPrograma, pai) : nullptr;
    });
    r.registrar(QStringLiteral("TfmImportarAndroid"), [](QWidget *pai) -> QDialog * {
        if (!dmBovanta)
            return nullptr;
        // Made anew for each opening: it frees itself when closed.
        auto *janela = new TfmImportarAndroid(dmBovanta->cnBD().connectionName(), IdFazenda, pai);
        // With WA_DeleteOnClose, Qt deletes the window once it is closed, so each opening gets a
        // fresh one.
        janela->setAttribute(Qt::WA_DeleteOnClose);
        // An applied file may have registered animals: the main window's
        // count of live animals is read again.
        QObject::connect(janela, &QDialog::accepted, janela, [] {
            if (dmBovanta)
                dmBovanta->atualizarQuantidade();
        });
        return janela;
    });
    r.registrarAcao(QStringLiteral("im0002f2"), enviarListaAparte);
    // Four items share one routine, which tells the reader download apart from the file imports by
    // the item name it receives.
    for (const char *item : {"itemNovoBaixarDadosLeitor", "imImpLeitor", "imImpWB62", "imImpCoimma"})
        r.registrarAcao(QLatin1String(item), baixarDadosLeitor);
    for (const char *rotina : {"im0002f3", "im0002f6"})
        r.registrarAcao(QLatin1String(rotina), baixarDadosRevisao);
    r.registrarAcao(QStringLiteral("im0006j"), escolherPorta);
    r.registrarAcao(QStringLiteral("im005"), escolherPorta);
    r.registrarAcao(QStringLiteral("miTES"), testarPorta);
}

} // namespace bovanta
