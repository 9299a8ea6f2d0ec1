#pragma once
// Operations on the animals selected in the report filter (the batch window
// TfmMANEJO): a move to another category, location, group or herd, an entry
// to or exit from an establishment, the drafting mark, a vaccine or a
// medication, a covering or an insemination, applied to every animal.
//
// A batch is one transaction: either every selected animal gets the
// operation, once however often the selection names it, or, after any
// database error, none does and the error's own text is given back. Each
// animal is read again inside the transaction: one that another desk took
// out of the herd since the selection (dead, sold, gone) refuses the whole
// batch with MensagemForaDoRebanho, an exit of one no longer on the login
// farm with MensagemForaDaFazenda. A move into dead or sold goes through the
// herd's leaving service. Movement rows and their weighing copies carry the
// date and time the user chose.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>
#include <optional>

namespace bovanta {

enum class OperacaoManejo { Nenhuma, Categoria, Local, Lote, Rebanho, Entrada, Saida, Aparte, Sanitario, Cobertura, Inseminacao };

// The operation of a ModoOperacao ("Categoria", "Local", "Lote", "Rebanho",
// "Entrada", "Saida", "Aparte", "Sanitario", "Cobertura", "Inseminacao");
// Nenhuma for any other ("Baixa": the write-offs have no batch operation).
OperacaoManejo OperacaoDoModo(const QString &modoOperacao);
// Coverings and inseminations are entered on the second page.
bool OperacaoReprodutiva(OperacaoManejo operacao);
// The movement kind a move writes (1, 4, 5, 8; 7 for entries and exits); 0 for the others.
int TipoMovimentoManejo(OperacaoManejo operacao);
// The statement of the values offered for the operation (key, CODIGO and
// the description), empty for coverings and inseminations. vacina: the
// sanitary kind (vaccines or medications).
QString SqlValoresManejo(OperacaoManejo operacao, bool vacina);
// The label text of the value combo (777, 775, 774, 818, 778, 20, 803/804).
int TextoValorManejo(OperacaoManejo operacao, bool vacina);
// Moves ask before they write: 249, 247, 246, 252, 250; 0 for the others.
unsigned PerguntaManejo(OperacaoManejo operacao);

struct PedidoManejo
{
    OperacaoManejo operacao = OperacaoManejo::Nenhuma;
    QList<int> animais;
    QVariant valor;         // the chosen category, location, group, herd, establishment, reason or event
    QDate data;             // the date and time typed (moves, drafting, sanitary records)
    QTime hora;
    int idFazenda = 0;      // the farm chosen at login
    QVariant sessao;        // the current work session
    bool apartar = true;    // drafting: mark (true) or clear the mark
    bool vacina = true;     // sanitary: vaccine (TIPO 2) or medication (1)
    // Coverings and inseminations. The heat date and time are null when
    // their box was left blank; a box holding something that is no date or
    // time is marked invalid.
    QDate dataCobertura;
    QTime horaCobertura;
    QDate dataCio;
    QTime horaCio;
    bool dataCioInvalida = false, horaCioInvalida = false;
    QVariant touro, inseminador;
};

struct ResultadoManejo
{
    std::optional<unsigned> recusa; // a numbered message; nothing was written
    QString animalRecusado; // with MensagemForaDoRebanho / MensagemForaDaFazenda: the animal's number
    QString erro;           // a database error; nothing was written
    QSqlError erroBanco;    // the same error with the engine's codes, when the engine raised it
    int gravados = 0;       // animals that got the operation
    int ignorados = 0;      // vaccines and medications the animal already had on that date
    bool ok() const { return !recusa && erro.isEmpty(); }
};

// The refusal before anything is written: no animal (63); no value chosen
// (86, 75, 76, 253, 65 for the moves, 188 drafting without a reason, 0 a
// sanitary record without an event); no valid covering date or heat date
// (12); no valid covering time or heat time (132).
std::optional<unsigned> RecusaManejo(const PedidoManejo &p);

class ServicoManejo
{
public:
    explicit ServicoManejo(QSqlDatabase banco);

    ResultadoManejo aplicar(const PedidoManejo &p);

    // Called before each animal is written (its position and key); tests
    // use it to watch the order.
    std::function<void(int posicao, int animal)> antesDoAnimal;

private:
    bool aplicarAnimal(const PedidoManejo &p, int animal, ResultadoManejo &r);
    // The refusal of an animal another desk changed (above), read in the
    // batch's transaction; false on a database error.
    bool recusarAnimal(const PedidoManejo &p, int animal, ResultadoManejo &r);
    bool mover(const PedidoManejo &p, int animal);
    bool sanitario(const PedidoManejo &p, int animal, bool &ignorado);
    bool cobrir(const PedidoManejo &p, int animal);

    QSqlDatabase m_banco;
    QString m_erro;
    unsigned m_recusa = 0;   // a refusal met while writing an animal (another desk took it out)
    QString m_recusado;
};

} // namespace bovanta
