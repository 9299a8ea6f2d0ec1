/*
 * Runs the main window's animal commands: new, edit, delete, report and CSV export, all over the
 * animal data set. The card and the report filter are looked up by class name in the window
 * registry. The card's slots are called by name through the meta-object system, which sets its
 * fields before the card is run modally. During each command the main window's buttons stay locked
 * through an object whose destructor unlocks them. LigarComandosAnimais maps the window's command
 * numbers onto these functions.
 */
#include "core/janelas/comandosanimais.h"
#include "core/dados/comandobd.h"

#include "core/base/textos.h"
#include "core/base/variaveis.h"
#include "core/dados/consulta.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/dmbovanta.h"
#include "core/dados/errobd.h"
#include "core/janelas/botoes.h"
#include "core/janelas/exportarcsv.h"
#include "core/janelas/janelaanimais.h"
#include "core/janelas/registrojanelas.h"
#include "core/mensagens/mensagens.h"
#include "core/regras/exclusaoanimal.h"
#include "core/regras/ultimocadastro.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSqlQuery>

namespace bovanta {

namespace {

// For example, with mode 190 the caption becomes text 170, then " (", then text 190, then ")".
QString titulo(int modo)
{
    return TextoIdioma(170) + QStringLiteral(" (") + TextoIdioma(modo) + QLatin1Char(')');
}

// The card shown over the row the caller prepared; true when it was saved.
bool mostrarCartao(QDialog *cartao, Consulta &animais)
{
    // The flag is cleared before the card runs, so only a save made in this run can set it.
    AnimalGravado = false;
    const bool gravou = cartao->exec() == QDialog::Accepted;
    // An edit the card left open is cancelled, so the data set never stays in edit state after the
    // card closes.
    if (animais.editando())
        animais.cancelar();
    return gravou;
}

// The card, with the caption of the mode.
QDialog *obterCartao(int modo)
{
    // Null when the registry cannot provide the card.
    QDialog *cartao = RegistroJanelas::global().obter(QLatin1String(ClasseCartaoAnimal));
    if (cartao)
        cartao->setWindowTitle(titulo(modo));
    return cartao;
}

// The card's editable controls on (true) or a view-only card (false), for
// the row the data set holds now.
void habilitarCampos(QDialog *cartao, bool editavel)
{
    // DirectConnection runs the slot immediately, before the card is shown, so it sees the row
    // prepared for it.
    QMetaObject::invokeMethod(cartao, "HabilitarCamposAnimal", Qt::DirectConnection, Q_ARG(bool, editavel));
}

// The card's default racial composition, when the card offers it.
void aplicarComposicaoPadrao(QDialog *cartao)
{
    // A card without this slot is skipped instead of being sent a call it cannot take.
    if (cartao->metaObject()->indexOfMethod("AplicarComposicaoPadrao()") >= 0)
        QMetaObject::invokeMethod(cartao, "AplicarComposicaoPadrao", Qt::DirectConnection);
}

// The main window's tagged buttons off for the length of a command.
struct TravaTag
{
    // The tagged buttons are switched back on when the command's scope ends, on every return path.
    TravaTag() { HabilitarBotoes(JanelaPrincipal(), false); }
    ~TravaTag() { HabilitarBotoes(JanelaPrincipal(), true); }
};

bool temAnimalAtual(const Consulta &animais)
{
    // There is a current animal only when the set is open and its row carries an id.
    return animais.ativa() && !animais.valor(QStringLiteral("ID_ANIMAL")).isNull();
}

} // namespace

bool CartaoSomenteConsulta(const QVariant &categoria)
{
    return CategoriaInativa(categoria);
}

bool PrepararNovoAnimal(Consulta &animais, QSqlDatabase banco, int idFazenda, const QDate &hoje)
{
    // Opens the set if it is closed, then begins the insert; a failure at either step returns
    // false.
    if (!animais.ativa() && !animais.abrir())
        return false;
    if (!animais.inserir())
        return false;
    ComandoBD raca(banco);
    // The breed of the first farm by id is used; a null breed leaves the field at its default.
    if (raca.exec(QStringLiteral("SELECT FG_ID_RACA FROM FAZENDAS ORDER BY ID_FAZENDA")) && raca.next()
        && !raca.value(0).isNull())
        animais.definirValor(QStringLiteral("FG_ID_RACA"), raca.value(0));
    animais.definirValor(QStringLiteral("DATA_NASCIMENTO"), hoje);
    if (idFazenda > 0)
        animais.definirValor(QStringLiteral("FG_ID_FAZENDA"), idFazenda);
    // For example, a registration made on 1 March is due for re-identification on 30 May.
    animais.definirValor(QStringLiteral("DATA_REIDENTIFICACAO"), hoje.addDays(90));
    animais.definirValor(QStringLiteral("APARTE"), QStringLiteral("N"));
    // For example, id 42 becomes "000000000000042" (15 digits, zero-padded, base 10).
    if (animais.nulo(QStringLiteral("COD_ANIMAL")))
        animais.definirValor(QStringLiteral("COD_ANIMAL"),
                             QStringLiteral("%1").arg(animais.valor(QStringLiteral("ID_ANIMAL")).toLongLong(), 15, 10,
                                                      QLatin1Char('0')));
    return true;
}

bool IncluirAnimal(Consulta &animais, QSqlDatabase banco, int idFazenda, DadosUltimoCadastro *ultimo)
{
    // An unregistered card ends the command before any lock is taken or any row is touched.
    if (!RegistroJanelas::global().disponivel(QLatin1String(ClasseCartaoAnimal)))
        return false;
    TravaPrincipal trava;
    QDialog *cartao = obterCartao(190);
    if (!cartao)
        return false;
    // The error is reported only when the failure left a valid database error.
    if (!PrepararNovoAnimal(animais, banco, idFazenda, QDate::currentDate())) {
        if (animais.ultimoErro().isValid())
            TratarErroBD(animais.ultimoErro(), &animais);
        return false;
    }
    habilitarCampos(cartao, true);
    // The copy from the last registration runs only when one is given and the farm parameters ask
    // for it. The default composition is applied only when that copy reports success.
    if (ultimo && UsarUltimoCadastro(banco) && LembrarUltimoCadastro(1, *ultimo, animais))
        aplicarComposicaoPadrao(cartao);
    const bool gravou = mostrarCartao(cartao, animais);
    if (gravou && ultimo) {
        // Pending events are processed before the saved row is recorded as the new last
        // registration.
        QCoreApplication::processEvents();
        LembrarUltimoCadastro(0, *ultimo, animais);
    }
    return gravou;
}

bool EditarAnimal(Consulta &animais)
{
    if (!RegistroJanelas::global().disponivel(QLatin1String(ClasseCartaoAnimal)))
        return false;
    TravaPrincipal trava;
    if (!temAnimalAtual(animais)) {
        MostrarMensagem(false, 62);
        return false;
    }
    if (!animais.editar()) {
        TratarErroBD(animais.ultimoErro(), &animais);
        return false;
    }
    // The category decides between the edit card and the view-only card; message 2 tells the user
    // first.
    const bool editavel = !CartaoSomenteConsulta(animais.valor(QStringLiteral("FG_ID_CATEGORIA")));
    if (!editavel)
        MostrarMensagem(false, 2);
    // A dead or sold animal's card is a view ("Visualização"), not an edit.
    QDialog *cartao = obterCartao(editavel ? 289 : 632);
    // Without a card, the edit that was just opened is cancelled so the set does not stay in edit
    // state.
    if (!cartao) {
        animais.cancelar();
        return false;
    }
    habilitarCampos(cartao, editavel);
    const bool gravou = mostrarCartao(cartao, animais);
    // The list is refreshed whether or not the card saved.
    if (!animais.atualizar())
        TratarErroBD(animais.ultimoErro(), &animais);
    return gravou;
}

bool ExcluirAnimal(Consulta &animais)
{
    TravaTag trava;
    if (!temAnimalAtual(animais)) {
        MostrarMensagem(false, 62);
        return false;
    }
    QString erro;
    // Gives a message number, or 0 when the delete is allowed; erro receives the text of a failed
    // check.
    const unsigned recusa = RecusaExcluirAnimal(animais.banco(), animais.valor(QStringLiteral("ID_ANIMAL")),
                                                animais.valor(QStringLiteral("TEM_MOVIMENTO")), &erro);
    if (!erro.isEmpty()) {
        MostrarErro(erro);
        return false;
    }
    if (recusa) {
        MostrarMensagem(false, recusa);
        return false;
    }
    // Nothing is deleted unless the confirmation is answered yes.
    if (MostrarMensagem(true, 116) != RespostaSim)
        return false;
    // The events are processed so the wait cursor shows before the delete blocks.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    QSqlError falha;
    const bool excluiu = ExcluirAnimalComComposicao(animais, &falha);
    QApplication::restoreOverrideCursor();
    if (!excluiu)
        TratarErroBD(falha, &animais);
    return excluiu;
}

bool ImprimirAnimais(Consulta &animais)
{
    if (!RegistroJanelas::global().disponivel(QLatin1String(ClasseFiltroRelatorio)))
        return false;
    TravaTag trava;
    TipoListagem = QStringLiteral("ANIMAIS");
    QPointer<QDialog> filtro = RegistroJanelas::global().obter(QLatin1String(ClasseFiltroRelatorio));
    if (!filtro)
        return false;
    filtro->setWindowTitle(TextoIdioma(309));
    // With no current animal, message 118 is shown and the filter does not run.
    if (!temAnimalAtual(animais)) {
        MostrarMensagem(false, 118);
        return false;
    }
    filtro->exec();
    return true;
}

void LigarComandosAnimais(TfmANIMAIS &janela, TdmBovanta &dm)
{
    QPointer<TfmANIMAIS> j(&janela);
    // The connection's context is the window itself, so the handler goes away with the window.
    // Commands 1 to 4 are new, edit, delete and report; any other number is ignored.
    QObject::connect(&janela, &TfmANIMAIS::comandoAnimal, &janela, [j, &dm](int comando) {
        switch (comando) {
        case 1:
            IncluirAnimal(*dm.qrANI, dm.cnBD(), IdFazenda, &j->UltimoCadastro);
            break;
        case 2:
            EditarAnimal(*dm.qrANI);
            break;
        case 3:
            ExcluirAnimal(*dm.qrANI);
            break;
        case 4:
            ImprimirAnimais(*dm.qrANI);
            break;
        default:
            break;
        }
    });
    // The export runs from the menu through the registry and receives the window as the guarded
    // pointer j.
    RegistroJanelas::global().registrarAcao(QStringLiteral("miEXP"), [j, &dm](const QString &) {
        ExportarCSV(*dm.qrANI, j);
    });
}

} // namespace bovanta
