/*
 * Opens the animal card from the window registry to add a row to the animal data set or change its
 * current row. IncluirAnimal fills a new row with defaults through PrepararNovoAnimal, and
 * EditarAnimal puts the current row into edit. Both then go through mostrarCartao, which tells the
 * card whether its fields are editable, runs it modally, and cancels any edit it leaves open. A
 * TravaPrincipal held on the stack keeps the main buttons locked from the start of a command until
 * it returns, on every exit path.
 */
#include "janelas/comandosanimais.h"

#include "base/textos.h"
#include "base/variaveis.h"
#include "dados/consulta.h"
#include "dados/rotinasbd.h"
#include "janelas/botoes.h"
#include "janelas/registrojanelas.h"
#include "mensagens/mensagens.h"

#include <QDialog>
#include <QSqlQuery>

namespace bovanta {

namespace {

QString titulo(int modo)
{
    // Built from language texts: a fixed heading followed, in brackets, by the text whose number
    // each command passes as modo.
    return TextoIdioma(170) + QStringLiteral(" (") + TextoIdioma(modo) + QLatin1Char(')');
}

// The card shown over the row the caller prepared; true when it was saved.
bool mostrarCartao(Consulta &animais, bool editavel, int modo)
{
    QDialog *cartao = RegistroJanelas::global().obter(QLatin1String(ClasseCartaoAnimal));
    // When the card cannot be made, the row the caller began is cancelled, so the data set is not
    // left in insert or edit.
    if (!cartao) {
        animais.cancelar();
        return false;
    }
    QMetaObject::invokeMethod(cartao, "HabilitarCamposAnimal", Qt::DirectConnection, Q_ARG(bool, editavel));
    cartao->setWindowTitle(titulo(modo));
    AnimalGravado = false;
    const bool gravou = cartao->exec() == QDialog::Accepted;
    // Whatever the card left unsaved is dropped here, so after the command the data set is no
    // longer in insert or edit.
    if (animais.editando())
        animais.cancelar();
    return gravou;
}

// Locks the main buttons for the length of a command.
struct TravaPrincipal
{
    TravaPrincipal() { BloquearBotoesPrincipais(true); }
    ~TravaPrincipal() { BloquearBotoesPrincipais(false); }
};

} // namespace

bool CartaoSomenteConsulta(const QVariant &categoria)
{
    return CategoriaInativa(categoria);
}

bool PrepararNovoAnimal(Consulta &animais, QSqlDatabase banco, int idFazenda, const QDate &hoje)
{
    if (!animais.ativa() && !animais.abrir())
        return false;
    if (!animais.inserir())
        return false;
    QSqlQuery raca(banco);
    // Takes the farm with the lowest id. A failed query, no farm, or a null breed leaves the breed
    // column unset.
    if (raca.exec(QStringLiteral("SELECT FG_ID_RACA FROM FAZENDAS ORDER BY ID_FAZENDA")) && raca.next()
        && !raca.value(0).isNull())
        animais.definirValor(QStringLiteral("FG_ID_RACA"), raca.value(0));
    animais.definirValor(QStringLiteral("DATA_NASCIMENTO"), hoje);
    // Zero or a negative id means no farm was chosen, so the column keeps what the insert gave it.
    if (idFazenda > 0)
        animais.definirValor(QStringLiteral("FG_ID_FAZENDA"), idFazenda);
    animais.definirValor(QStringLiteral("DATA_REIDENTIFICACAO"), hoje.addDays(90));
    animais.definirValor(QStringLiteral("APARTE"), QStringLiteral("N"));
    // Example: a new id of 42 gives "000000000000042", fifteen digits padded with zeros on the
    // left.
    if (animais.nulo(QStringLiteral("COD_ANIMAL")))
        animais.definirValor(QStringLiteral("COD_ANIMAL"),
                             QStringLiteral("%1").arg(animais.valor(QStringLiteral("ID_ANIMAL")).toLongLong(), 15, 10,
                                                      QLatin1Char('0')));
    return true;
}

bool IncluirAnimal(Consulta &animais, QSqlDatabase banco, int idFazenda)
{
    if (!RegistroJanelas::global().disponivel(QLatin1String(ClasseCartaoAnimal)))
        return false;
    // The lock is taken before the insert and released by its destructor on each return below,
    // including the early false.
    TravaPrincipal trava;
    if (!PrepararNovoAnimal(animais, banco, idFazenda, QDate::currentDate()))
        return false;
    return mostrarCartao(animais, true, 190);
}

bool EditarAnimal(Consulta &animais)
{
    if (!RegistroJanelas::global().disponivel(QLatin1String(ClasseCartaoAnimal)))
        return false;
    TravaPrincipal trava;
    // An inactive data set or a row without an id means there is no current animal to edit, so
    // message 62 is shown instead.
    if (!animais.ativa() || animais.valor(QStringLiteral("ID_ANIMAL")).isNull()) {
        MostrarMensagem(false, 62);
        return false;
    }
    if (!animais.editar())
        return false;
    const bool editavel = !CartaoSomenteConsulta(animais.valor(QStringLiteral("FG_ID_CATEGORIA")));
    // A view-only card still opens, after message 2, with its fields disabled.
    if (!editavel)
        MostrarMensagem(false, 2);
    const bool gravou = mostrarCartao(animais, editavel, 289);
    // The data set is refreshed whether or not the card saved, so the list shows what was written
    // or dropped.
    animais.atualizar();
    return gravou;
}

} // namespace bovanta
