#pragma once
// Rules of the task-tag table window and its card editor, without a screen:
// the orderings and searches of the list, the task file EVENTOS.TXT and its
// send through Taskpush, the checks and the derived columns of a card's save,
// and the reading of a card's tag through Tagsnap.
#include "chute/tarefas.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <QVariant>
#include <functional>

namespace bovanta {

class Consulta;

inline constexpr const char *ArquivoTarefas = "EVENTOS.TXT";
inline constexpr const char *ArquivoTag = "TAG.TXT";

// The three orderings of the card list: tag, operation (then tag), task, by
// the country's caption columns of the list (OPERACAO/TAREFA in Brazil,
// OPERACION/TAREA elsewhere).
QStringList OrdenacoesTabelaPeao(const QString &pais);
// The search condition of an ordering (1 tag, 2 operation, 3 task; a
// negative ordering counts as its ascending one), the text bound as P00;
// the caption searched is the country's. The list's own condition keeps the
// service rows out whatever is searched.
QString CondicaoBuscaTabelaPeao(int ordenacao, bool contem, const QString &pais);

// The lines of the task file for every card the list holds now (its search
// included), in list order; cards without a tag and service rows are left out.
// With the reader's setting (iso: ISO=1), a card stored in the other form of
// tag goes in the reader's (TagParaLeitor; the stored row is not changed)
// when the downloads find that card under it among all the farm's cards;
// otherwise (a form another card takes) it goes as it is stored.
QStringList LinhasArquivoTarefas(Consulta &qrTAB, const QString &pais, std::optional<bool> iso = std::nullopt);

// Sends the lines: EVENTOS.TXT (in any case) is removed from the folder, the
// lines are written anew and executarTaskpush runs the sender (false when it
// did not start; *naoGravado: the file and the reason when it ended unable
// to write one, as ExecutarCompanheiro gives them). The answer is "#OK#" as
// the file's last line, which only this run can have written.
// 196: no card to send; 197: not confirmed (not started, reader silent);
// 198: confirmed; MensagemTarefasNaoGravadas: the file could not be written
// and the sender was not started; MensagemTarefasNaoConfirmadas: the sender
// could not write a file (its mark of a whole send above all), a fault of
// the disk and not of the reader; both with the file and the reason in *erro.
inline constexpr unsigned MensagemTarefasNaoGravadas = 992;
inline constexpr unsigned MensagemTarefasNaoConfirmadas = 1041;
using ExecucaoTaskpush = std::function<bool(QString *naoGravado)>;
unsigned EnviarTabelaTarefas(const QString &pasta, const QStringList &linhas,
                             const ExecucaoTaskpush &executarTaskpush, QString *erro = nullptr);

// The card being saved.
struct DadosCartao
{
    QVariant id;        // ID_TABELA_PEAO; null for a new card not yet keyed
    QString tag;
    QVariant tarefa;    // FG_ID_TAREFA
    QVariant opcao;     // FG_ID_OPCAO
};

struct RecusaCartao
{
    enum Foco { Nenhum, Tag, Tarefa, Opcao };
    unsigned mensagem = 0;   // 0: the card may be saved
    QString extra;           // message 213: the tag of the card that has the task and option
    Foco foco = Nenhum;
    QString erroBanco;       // a check that could not run (the save is refused)
};

// The checks of a save, in order: 78 no tag; 79 the tag changed and another
// card has it; 83 a tag whose length is not 10 and is below 15; 245 no task;
// 187 a required option missing; 213 another card has the same task and
// option (for the tasks with one card per option). The card's own row never
// counts as "another card".
RecusaCartao RecusaGravarCartao(const QSqlDatabase &banco, const DadosCartao &cartao, const QString &tagOriginal,
                                const QString &modoTouro);

// What a save writes besides the typed columns, on the row qrTAB is inserting
// or editing: FG_ID_OPERACAO, TIPO and TAMANHO from the task model, the
// options a task clears, and OPCAO/OPCAO2/OPCAO3 from the texts shown
// (an empty second or third text leaves the column as it is).
struct TextosOpcoes
{
    QString opcao1, opcao2, opcao3;
};
void PrepararCartaoParaGravar(Consulta &qrTAB, const QString &pais, const QString &modoTouro, int tbrinco,
                              const QString &sisbovRaca, const TextosOpcoes &textos);

// A tag read through Tagsnap: TAG.TXT (in any case) is removed, executar
// runs the program, and the file's first line is the tag. mensagem 223 when
// nothing was read (no file, "0", or the reader's no-tag value "-1");
// iniciou false, and nothing said, when the program did not start.
struct LeituraTag
{
    bool iniciou = false;
    QString tag;
    unsigned mensagem = 0;
};
LeituraTag LerTagDoLeitor(const QString &pasta, const std::function<bool()> &executarTagsnap);

} // namespace bovanta
