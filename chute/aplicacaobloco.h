#pragma once
// Applying one block of a reader download to the herd: a new work session,
// then row by row the animal (made current by its tag, created when not yet
// registered), the global tasks for it and each card read for it, each card
// through its task's writer.
//
// Every check of the block (the session's name, every card in the task-tag
// table, every date, time and value readable) runs before anything is
// written; then the whole block, its work session included, is written in
// one transaction: a refusal or a database error writes nothing and the
// block can be applied again. Applying a block whose rows are all in the
// database already adds nothing (not even a session). A date without a year
// that would lie after today is taken in the previous year, so no record is
// stored with a future date. Animals are changed by their key only.
//
// Problems that do not stop the block (a sire not found, reproductive
// dates out of order, a re-tag onto a tag in use) become notices.
#include "chute/blocosleitor.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>

namespace bovanta {

class ComandosPreparados;

struct OpcoesAplicacao
{
    int idFazenda = 0;                 // the farm of new animals and farm moves
    bool liberarNumero = false;        // checkLiberar: deaths and exits free the internal number
    int copiarInicio = 1;              // CopiarTagInicio: first character of a new animal's name
    int copiarLimite = 15;             // CopiarTagLimite: last character of it
    QDateTime agora = QDateTime::currentDateTime();
    // A re-tag read for an animal whose tag is not yet in use: the window
    // lets the user find the animal that takes the new tag (the re-tag
    // dialog); called before anything of the block is written.
    std::function<void(const QString &novaTag, const QString &busca)> remarcar;
    // Progress: row r (from 1) of n.
    std::function<void(int r, int n)> progresso;
};

// The numbered messages of a block the checks refuse.
constexpr unsigned MensagemSessaoSemNome = 981;
constexpr unsigned MensagemDataInvalida = 982;
constexpr unsigned MensagemHoraInvalida = 983;
constexpr unsigned MensagemAnimalSemIdentificacao = 984;
constexpr unsigned MensagemCartaoFora = 985;
constexpr unsigned MensagemValorInvalido = 986;

struct ResultadoAplicacao
{
    enum Situacao {
        Aplicado,     // committed, with its session
        NadaNovo,     // every row was in the database already: nothing written
        Recusado,     // a check refused the block: nothing written (recusa says why)
        Erro,         // a database error: nothing written (erro says why)
    };
    Situacao situacao = Erro;
    int sessao = 0;          // ID_SESSAO of the applied block
    QStringList avisos;      // the notices, each as RegistrarAviso makes it
    unsigned mensagem = 0;   // Recusado: the numbered message saying why (above)
    QString recusa;          // Recusado: what it refused (the value, in quotes), empty when nothing more
    QString erro;
    int linha = -1;          // the grid row (from 1) the refusal or error names
};

// "DADOS - " + block number + " - " + agora as "dd/mm/yy hh:mm".
QString DescricaoSessaoBloco(int numeroBloco, const QDateTime &agora);

// A notice: text 173 + ": " + internal number + ":" + line break + three blanks + text.
QString TextoAviso(const QString &codigoAnimal, const QString &texto);

// The notices' log file, relative to the program folder:
// "logs/Dados_" + agora as "dd_mm_yy_hh_nn_ss" + ".log".
QString ArquivoAvisos(const QDateTime &agora);

// A day and month "dd/mm" (or a whole date) of a reading: the year of
// agora, or the year before when that would lie after agora's day.
std::optional<QDate> DataDaLeitura(const QString &texto, const QDateTime &agora);

// ---- row writers ------------------------------------------------------------
// The rows every source of field records writes (a reader block, a
// field-application file, the record processor): one row each, every value
// bound, inside the caller's transaction; a database error throws
// FalhaComando (dados/comandospreparados.h) for the caller to roll back.

// A new work session; its ID_SESSAO.
int GravarSessaoTrabalho(ComandosPreparados &c, const QString &descricao, const QDate &data, const QTime &hora);

// A new animal with its internal number and the further ANIMAIS columns
// given (names from the program, never from the file); columns not given
// keep the table's defaults. Its ID_ANIMAL.
int GravarAnimalNovo(ComandosPreparados &c, const QString &codigo,
                     std::initializer_list<std::pair<const char *, QVariant>> colunas);

// A weighing read in the field, with the animal's values at the time.
struct PesagemLida
{
    int animal = 0;
    QVariant sessao;
    QDate data;
    QTime hora;
    double peso = 0;
    QString tipo;            // TIPO_LANCAMENTO: "E" electronic, "M" typed
    QVariant situacao;       // FG_ID_SITUACAO_PESAGEM
    QVariant regime, lote, local, categoria;   // null when none
};
// Inserts it; its ID_PESAGENS.
int GravarPesagemLida(ComandosPreparados &c, const PesagemLida &p);

// Applies the block on the connection (see above).
ResultadoAplicacao AplicarBlocoLeitor(QSqlDatabase banco, const BlocoLeitor &bloco, const TabelaCartoes &cartoes,
                                      const QString &descricaoSessao, const OpcoesAplicacao &opcoes);

} // namespace bovanta
