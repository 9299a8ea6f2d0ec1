#pragma once
// The check of the reader's own task list (dados_eventos.txt) against the
// task-tag table before a download is reviewed: cards the table lacks are
// registered when their task and option resolve, cards whose option changed
// on the reader are brought up to date, and every option that cannot be
// resolved is listed for the user, who registers it in its reference table
// or goes on without it.
//
// An inseminator the farm does not know is created as a staff member with
// no login and no password (he cannot enter the system) and noted.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace bovanta {

// The columns of a listed entry (both grids of the missing-task list).
namespace colpend {
enum : int {
    Tarefa = 0,       // the label
    Descricao = 1,    // the option text
    NaTabela = 2,     // "S" when the card is in TABELA_PEAO
    Bovanta = 3,      // "N"
    Microchip = 4,    // the card's tag
    Operacao = 5,
    IdTarefa = 6,
    IdOpcao = 7,      // filled once the option is registered
    Opcao = 8,
    Tipo = 9,
    Tamanho = 10,
    Cadastrada = 11,  // "N" until the option is registered, then "S"
    Total = 12
};
}

// True when lido equals a prefix (one character or more) of armazenado:
// "Lote 1" confers with a stored "Lote 12"; an empty lido never does. The
// check compares a card's option as the task file wrote it
// (OpcaoArquivoTarefas), so "Vacina A;B" confers with the "Vacina A-B" the
// reader gives back; both are compared with their accents folded as the task
// sender folds them (TextoDobradoComoNoLeitor), so "Vacinação" confers with
// the folded name the reader gives back.
bool OpcaoConfere(const QString &armazenado, const QString &lido);

// Inserts the card (key from its generator) or, when the tag exists,
// updates its option id, option text and task. False with erro.
bool GravarTagTabelaPeao(const QSqlDatabase &banco, const QString &tag, int operacao, const QString &tamanho,
                         const QString &tipo, const QString &opcao, const QVariant &idOpcao, int tarefa,
                         QString *erro = nullptr);

struct ResultadoVerificacaoTarefas
{
    QList<QStringList> pendentes;   // the entries to list, colpend columns
    QStringList avisos;             // what was created on the way (inseminators)
    QString erro;                   // a database error: nothing of the check was written
};

// Runs the check over the lines of dados_eventos.txt (tag; label:option;
// type; operation; task). A line that lacks the operation or the task has
// none: it takes nothing from the line before it (a known card then keeps
// its own task). Everything the check writes is one transaction.
// iso: the reader's setting (ISO=1 of the device settings). The list gives a
// card as 15 digits whatever the setting; a card the farm lacks is registered
// (and listed) in the form the reader writes it into the downloads and the
// task sender takes it from the task file: the 15 digits with ISO, otherwise
// its 10 hexadecimal digits.
ResultadoVerificacaoTarefas VerificarEventosLeitor(const QSqlDatabase &banco, const QStringList &linhas,
                                                   const QString &pais, bool iso);

// The list window that registers an option of the label, and the reference
// table and key column where the option is then found (by DESCRICAO).
struct CadastroOpcao
{
    QString janela;
    QString tabela;
    QString chave;
    int tipoEventoSanitario = -1;   // vaccine 0, medication 1
};
std::optional<CadastroOpcao> CadastroDoRotulo(const QString &rotulo);

// The key of the row of the table whose DESCRICAO is the option.
QVariant IdOpcaoCadastrada(const QSqlDatabase &banco, const CadastroOpcao &cadastro, const QString &opcao);

} // namespace bovanta
