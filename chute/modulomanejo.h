#pragma once
// The rules of the chute-side handling module without a screen: what a tag
// read at the chute does (a task card for the current animal, a card before
// any animal as a global event, any other tag as the next animal), the
// current animal with its column changes kept until it is saved, the save
// of an animal with its movement rows in one transaction, the creation of a
// new animal from the attributes of the last one created here with its
// management number counted on, the corral movement of each animal, and the
// queries of its history.
#include "core/dados/comandobd.h"
#include "herd/indicespesagem.h"
#include "chute/tarefas.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QSqlQuery;
#include <memory>
#include <optional>

namespace bovanta {

// One card of the task-tag table with its task's description.
struct CartaoManejo
{
    int id = 0;
    QString tag;
    int tarefa = 0;
    QVariant opcao, opcao2, opcao3;         // FG_ID_OPCAO..3 (null when not set)
    QString textoOpcao, textoOpcao2, textoOpcao3;
    QVariant custo;
    QString descricao;                      // TAREFAS.DESCRICAO
    int idOpcao() const { return opcao.isNull() ? 0 : opcao.toInt(); }
};

// The card of a tag; nullopt when the tag is no card (or on a database
// error, then erro is set).
std::optional<CartaoManejo> LerCartaoManejo(const QSqlDatabase &banco, const QString &tag, QString *erro = nullptr);

// ---- management numbers of new animals -------------------------------------------

// The check digit of a SISBOV number over its first 14 digits: the digits
// weighed 7, 6, 5, 4, 3, 2, then 9, 8, ..., 2; d = 11 - (sum mod 11), 0 when
// d is 10 or 11.
int DigitoSisbov(const QString &numero);
// The text increment: the rightmost digit goes up with its carry; a carry
// that meets another character puts "1" after it, one past the first
// character puts "1" in front ("A9" "A10", "99" "100", "X12Y" "X13Y", "AB"
// "1AB").
QString IncrementarTextoManejo(const QString &nome);
// The next management number: with SISBOV numbering and 15 characters that
// are a number, the number plus 10 with its check digit set again
// (105350000000019 gives 105350000000023); otherwise the text increment.
QString ProximoNomeManejo(const QString &nome, bool numeracaoSisbov);

// What a new animal takes over from the last animal created here; -1, an
// empty text and an invalid date mean none.
struct ModeloNovoAnimal
{
    int categoria = -1, eras = -1, raca = -1, lote = -1, local = -1, rebanho = -1, pelagem = -1,
        origemDestino = -1;
    QString sexo, origem, nome;
    QDate nascimento, compra;
    double valorCompra = -1;
};

// The animal on the chute: its ANIMAIS columns as they stand (changes made by
// tasks stay here until the animal is saved) and the category, group,
// location and herd it was loaded with (-1 for none).
struct AnimalManejo
{
    int id = 0;
    QVariantMap colunas;
    int categoria = -1, lote = -1, local = -1, rebanho = -1;
    bool criado = false;   // created by this module
    bool alterado = false; // columns changed since it was read or saved

    QVariant valor(const char *coluna) const { return colunas.value(QLatin1String(coluna)); }
    int inteiro(const char *coluna) const;   // -1 when null
};

// The corral panel: its movement type (0 entry "E", 1 exit "S", -1 none) and
// the GTA, origin and destination chosen.
struct CurralManejo
{
    bool ativo = false;
    int tipo = -1;
    QVariant gta, origem, destino;
    bool completo() const;
    QString letraTipo() const;   // "E", "S" or empty
};

// What the event dialog has typed or chosen.
struct EntradaEvento
{
    QString caixa1;        // task 2: the birth date (dd/mm/yyyy); task 13: the management number
    QString caixa3;        // task 104: the days (option 5) or the note (option 6)
    QVariant escolhido;    // tasks 9 and 10: the sire or dam chosen
    QDate hoje = QDate::currentDate();
};

struct ResultadoEvento
{
    bool aplicado = false;
    unsigned mensagem = 0;   // a refusal by a numbered message (258, 24, 51)
    int texto = 0;           // a refusal by a text (918: not a female)
    QString erro;            // a database error: nothing of the task was written
};

// Why a task card is refused for an animal, as the office entries refuse
// it: a dead, sold or gone animal (category 5 or 14) takes no event at all
// (message 51); a male takes no covering, insemination, diagnosis, birth or
// abortion (text 918, "Este animal não é fêmea"). An animal of unknown sex
// is not refused. Nothing is written for a refused card.
struct RecusaEvento
{
    unsigned mensagem = 0;
    int texto = 0;
    explicit operator bool() const { return mensagem != 0 || texto != 0; }
};
RecusaEvento RecusarCartaoManejo(const AnimalManejo &animal, int tarefa);
// The tasks only a female takes.
bool TarefaDeFemea(int tarefa);

// The event dialog's boxes for a card.
struct PreparacaoEvento
{
    QString caixa[3];
    bool visivel[3] = {false, false, false};
    bool editavel[3] = {false, false, false};
    int rotulo[3] = {829, 830, 831};     // texts of the three labels
    QString mascara;                     // box 1 (task 2)
    int notaAnimal = 0;                  // 918: not a female
    int notaGrupo = 0;                   // animals not weighed yet in the group
    int naoPesados = 0;
    int notaCobertura = 0;               // 917: no covering of this cycle
    bool mostrarNotaCobertura = false;
};

// The covering note of the diagnosis while box 3 is typed: no covering
// ("---"); or not option 5 and the covering more than 330 days old; or
// option 5, days typed and today - days - 30 after the covering.
bool MostrarNotaCobertura(const QDate &cobertura, int opcao, const QString &dias, const QDate &hoje);

// The age text between two dates by the calendar: "1a 0m 5d", "2m 5d", "5d".
QString IdadeTextoEvento(const QDate &a, const QDate &b);

// A covering as the event rules read it.
struct CoberturaManejo
{
    int id = 0;
    QDate data;
    QString controle;
    int numero = 0;
};

// The weighing dialog's references.
struct ReferenciasPesagemManejo
{
    std::optional<ReferenciaPeso> anterior, primeira;
    ParametrosPeso parametros;
    double valorArroba = 0;
};

// The weighing dialog's results: gain since the previous and the first
// weighing and carcass arrobas as the weighing entry computes them, the days
// to slaughter in whole days ("##0": (slaughter weight - weight) / the gain
// since the first weighing, "0" without that gain), and the sale estimate:
// the weight in arrobas of the farm's unit x the arroba price x the carcass
// yield.
struct CalculoPesagemManejo
{
    QString ganho, ganhoPrimeira, carcaca, diasAbate, estimativa;
};
CalculoPesagemManejo CalcularPesagemManejo(double peso, const QDate &hoje, const ReferenciasPesagemManejo &r);

// Whether a candidate may be the animal's sire or dam: not the animal
// itself, and the animal is not among the candidate's ancestors up to four
// generations (a candidate that is its descendant). False on a database
// error.
bool VerificarAncestralManejo(const QSqlDatabase &banco, int animal, int candidato, int profundidade = 0);

// What processing a tag asks of the window.
enum class AcaoTag {
    Nenhuma,             // an empty tag
    EventoGlobal,        // a card before any animal: now in the global list
    Pesagem,             // show the weighing dialog for the card
    PerguntarRepesagem,  // message 263 first (this session weighed the animal)
    ProgramaExterno,     // weighing by the outside program (model 1): left out
    Evento,              // show the event dialog for the card
    Recusada,            // the card is refused for this animal (recusa says why)
    Remarcacao,          // show the re-tag dialog
    RemarcacaoRecusada,  // the animal has history: the refusal box
    Animal,              // the next animal is current (found or created)
    MesmoAnimal,         // the current animal's tag read again: nothing done
    Erro,                // a database error; erro says which
};

struct ResultadoTag
{
    AcaoTag acao = AcaoTag::Nenhuma;
    std::optional<CartaoManejo> cartao;
    QString erro;
    // Global events applied to the new animal (each the card and any error).
    QStringList globaisAplicados;
    // A card refused for the animal, or global cards passed over for it.
    RecusaEvento recusa;
};

class ModuloManejo
{
public:
    ModuloManejo(QSqlDatabase banco, const QVariant &sessao, int fazenda);
    ~ModuloManejo();
    ModuloManejo(const ModuloManejo &) = delete;
    ModuloManejo &operator=(const ModuloManejo &) = delete;

    QSqlDatabase banco() const { return m_banco; }
    QVariant sessao() const { return m_sessao; }
    // The work session of a new showing (the template and the global list stay).
    void definirSessao(const QVariant &sessao) { m_sessao = sessao; }
    int fazenda() const { return m_fazenda; }

    // [copia_tag] auto_inc and usa_sisbov, read by the window at each show.
    bool autoIncremento = true;
    bool numeracaoSisbov = true;
    // The global-event box (ticked at first).
    bool aplicarGlobais = true;
    // INDICADOR_BALANCA: 0 the weighing dialog, 1 the outside program.
    int modeloIndicador = 0;
    CurralManejo curral;
    ModeloNovoAnimal modelo;

    // A new showing: no animal current, no corral choice, no animal seen yet
    // (the template and the global list are kept).
    void reiniciar();

    // The whole processing of a tag but the dialogs: a card for the current
    // animal says which dialog to show (cartao holds it); a card before any
    // animal goes into the global list; any other tag saves the current
    // animal, finds or creates the next, applies the global events to it and
    // writes its corral row. An error while saving stops the processing with
    // the previous animal still current. The current animal's own tag read
    // again (a reader reads a tag more than once while the animal stands in
    // the chute) does nothing at all: no save, no global event, no corral
    // row.
    ResultadoTag processarTag(const QString &tag);
    // The tag is the current animal's internal number and no task card.
    bool tagDoAnimalAtual(const QString &tag) const;

    bool temAnimal() const { return m_animal.id > 0; }
    const AnimalManejo &animal() const { return m_animal; }
    // A column change of the current animal, written when it is saved.
    void definirColuna(const QString &coluna, const QVariant &valor);

    // Saves the current animal: its columns, DATA_ATUALIZACAO today, a
    // movement row (through the movement writer) for each of category (1),
    // group (5), location (4) and herd (8) that changed, the initial
    // category and group when empty, and in corral mode the animal's entry
    // or exit row with its farm set to the destination (once an animal and
    // kind in the session: an animal that comes back through the chute, in
    // this showing or after the module was closed and opened again, gets no
    // second row; a dead, sold or gone animal gets none), all in one
    // transaction. False with erro; nothing is written then.
    bool gravarAnimal(QString *erro = nullptr);
    // Creates the animal of a tag from the template (key from GEN_ANIMAL).
    bool incluirAnimal(const QString &tag, QString *erro = nullptr);
    // Reads the animal of an internal number; false when there is none.
    bool carregarAnimal(const QString &codigo, QString *erro = nullptr);
    // Reads the current animal again by its key (its loaded values kept);
    // changes not saved are dropped.
    bool recarregarAnimal(QString *erro = nullptr);

    // The global list: a tag once, in the order read; gives the count.
    int adicionarGlobal(const QString &tag);
    bool removerGlobal(const QString &tag);
    const QStringList &globais() const { return m_globais; }

    // F1: the next value of GEN_ANIMAL as 15 digits.
    QString proximoCodigoNovo(QString *erro = nullptr);

    // The session weighed the current animal already (re-weighing).
    bool pesadoNaSessao() const;
    // The current animal has rows in its history (re-tag refusal).
    bool temHistorico() const;

    // The last card read for the current animal (the dialogs' card).
    std::optional<CartaoManejo> cartaoAtual;

    // ---- events of the task cards (eventosmanejo.cpp) ----
    // Applies a card's task to the current animal: column changes (tasks 1
    // to 13) stay with the animal until it is saved; event rows are written
    // now, each task in one transaction with the animal's columns it sets.
    // A card refused for the animal (RecusarCartaoManejo) writes nothing.
    ResultadoEvento aplicarEvento(const CartaoManejo &cartao, const EntradaEvento &entrada = {});
    // Every card of the global list applied with its default values, each
    // card once an animal: a card whose row the animal already has in this
    // session (eventoNaSessao) is passed over, so an animal read again later
    // in the session, in this showing or after the module was closed and
    // opened again, gets no second vaccination; a column card once an
    // animal in a showing. Cards refused for the animal are passed over and
    // the refusal goes into `recusa`. The errors, one a card.
    QStringList aplicarEventosGlobais(RecusaEvento *recusa = nullptr);
    // The current animal has the row of the card's task in this session
    // already: the sanitary record of the same event and kind, a covering,
    // an exit or entry of the same kind (in this session); a diagnosis or a
    // birth (rows without a session) dated from the session's day on, so a
    // session worked across midnight gives none twice (dated today without
    // a session). False for the tasks that change columns.
    bool eventoNaSessao(const CartaoManejo &cartao, QString *erro = nullptr) const;
    // What the event dialog shows for the card.
    PreparacaoEvento prepararEvento(const CartaoManejo &cartao) const;
    // The animal's latest covering.
    std::optional<CoberturaManejo> ultimaCobertura(QString *erro = nullptr) const;

    // ---- the weighing dialog (eventosmanejo.cpp) ----
    // The previous and first weighings and the farm's parameters.
    bool lerReferenciasPesagem(ReferenciasPesagemManejo &saida, QString *erro = nullptr) const;
    // Saves the weight: 24 when it is not above 0, 51 for a dead, sold or
    // gone animal; this session's weighing
    // of the animal is overwritten, otherwise one is inserted. Its age
    // (IDADE) is the shared age text (IdadeEntreDatas) of today and the
    // birth date.
    // ref: the references the dialog read when it was shown (read again
    // when null).
    ResultadoEvento gravarPesagem(double peso, const QVariant &situacao, bool eletronica,
                                  const ReferenciasPesagemManejo *ref = nullptr);

    // The card of a tag (LerCartaoManejo, through the module's prepared read).
    std::optional<CartaoManejo> lerCartao(const QString &tag, QString *erro = nullptr) const;

private:
    bool lerAnimal(const QString &condicao, const QVariant &valor, QString *erro);
    // The reads every tag runs (its card, the animal) and the save of an
    // animal without movement rows are prepared once and kept: preparing
    // them costs more than running them. A read kept keeps the read-only,
    // read-committed transaction it was prepared in (it sees every commit and
    // holds back no garbage collection); the save runs on its own and
    // commits as it ends. A statement prepared once takes the transaction it
    // first runs in for good, so inside an explicit transaction the
    // statement is prepared afresh instead. Null with erro on failure.
    ComandoBD *executarPreparada(const QString &sql, const QVariantList &valores, bool leitura, QString *erro) const;
    void lembrarModelo();
    bool incluirCoberturaEvento(const QDateTime &momento, const CartaoManejo &cartao, QString *erro);
    bool fecharCobertura(int idCobertura, QString *erro);

    QSqlDatabase m_banco;
    QVariant m_sessao;
    int m_fazenda;
    AnimalManejo m_animal;
    QStringList m_globais;
    // This showing: the global cards applied to each animal, and the
    // animals (key * 2 + kind) whose corral row is written (the session's
    // rows in the database are the guard that outlives the showing).
    QHash<int, QStringList> m_globaisAplicados;
    QSet<int> m_curralGravado;
    // Prepared again on the connection opened anew after a lost one.
    mutable QHash<QString, std::shared_ptr<ComandoBD>> m_preparadas;
    mutable std::unique_ptr<ComandoBD> m_avulsa;
};

// ---- history ----------------------------------------------------------------------

// The history grid's kinds: 0 all, 1 weighings, 2 reproduction (3, 4, 5),
// 3 sanitary (2, 8), 4 movements (6, 7).
QString CondicaoTipoHistorico(int filtro);
// The animal's events (:P00 the animal, :P01 the session as text or "%"),
// newest first: FG_ID_ANIMAL, ID_TAREFA, EVENTO, DATA, HORA, DADO1..4,
// RESULT1..4, TIPO.
QString SqlHistoricoManejo(int filtro = 0);
// A cell of that statement (column `coluna` of a row of kind `tipo`) as the
// history grid shows it: dates dd/mm/yyyy, times HH:MM, and the weights (a
// weighing's RESULT1, a birth's calf weight RESULT3), which the statement
// gives as the engine writes numbers ("314.0000"), with two decimals and the
// decimal comma, as the card beside the grid shows them ("314,00").
QString TextoHistoricoManejo(const QVariant &valor, int coluna, const QString &tipo);

// The two latest weighings before today of an animal: PESO, DATA, GPD.
struct UltimoPeso
{
    double peso = 0;
    QDate data;
    double gpd = 0;
};
QList<UltimoPeso> LerUltimosPesos(const QSqlDatabase &banco, int animal, QString *erro = nullptr);

} // namespace bovanta
