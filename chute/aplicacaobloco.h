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
// dates out of order, a re-tag onto a tag in use) become notices; the card
// that has one writes nothing, since its checks run before any of its
// writes. The notices are given back whether or not the block wrote
// anything else.
//
// The block's lookups are read together: its animals by their numbers and
// the weighings of its days, in one statement per 64 animals;
// every statement is prepared once per apply.
#include "chute/blocosleitor.h"

#include "core/regras/coberturas.h"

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
// A value that cannot be read, is not above zero or does not fit its column
// (too long, not a number the column holds); TextoValorRecusado is appended.
constexpr unsigned MensagemValorInvalido = 986;

struct ResultadoAplicacao
{
    enum Situacao {
        Aplicado,     // committed, with its session
        NadaNovo,     // every row was in the database already (or refused with a notice): nothing written
        Recusado,     // a check refused the block: nothing written (recusa says why)
        Erro,         // a database error: nothing written (erro says why)
    };
    Situacao situacao = Erro;
    int sessao = 0;          // ID_SESSAO of the applied block
    QStringList avisos;      // the notices, each as RegistrarAviso makes it (Aplicado and NadaNovo)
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

// What message 986 gets appended, naming the line (the grid row, from 1;
// left out when not above 0), the field and the value as read:
// " 12 - Manejo/Brinco (NOME) - "ABC"".
QString TextoValorRecusado(int linha, const QString &campo, const QString &valor);

// ---- row writers ------------------------------------------------------------
// The rows every source of field records writes (a reader block, a
// field-application file, the record processor): one row each, every value
// bound, inside the caller's transaction; a database error throws
// FalhaComando (dados/comandospreparados.h) for the caller to roll back.

// Both download paths apply one download at a time per database: the first
// statement of an apply's transaction holds the farm parameter row
// (FAZENDAS), so another desk's apply waits for it (the bounded wait) and
// then reads what this one wrote, or gives up with the row in use (906)
// having written nothing. Without it two desks applying one file at once
// would each write its weighings and sessions.
void ReservarAplicacaoBaixa(ComandosPreparados &c);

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

// A covering or insemination read in the field (or estimated from a
// diagnosis or a birth): the row both download paths write.
struct CoberturaLida
{
    int animal = 0;
    QDate data;
    QTime hora;                 // invalid: none (an estimate)
    char tipo = TipoMonta;
    int numero = 1;             // NROCOBERTURA
    QVariant touro;             // FG_ID_TOURO, null when none
    QVariant funcionario;       // the inseminator
    QVariant sessao;
    QVariant lote;              // the female's group at the time
    QVariant fazenda;           // ID_FAZENDA: the female's farm
    char controle = ControleAberta;
};
// Inserts it (PRENHA 1 for a pregnant covering, else 0; PARIU 'S' once
// calved or aborted, else 'N'); its ID_COBERTURA.
int GravarCoberturaLida(ComandosPreparados &c, const CoberturaLida &d);

// A birth or abortion read in the field.
struct PartoLido
{
    int animal = 0;
    int numero = 1;             // NROPARTO
    QDate data;
    QTime hora;
    QDate dataCobertura;
    QVariant tipoParto;         // FG_ID_TIPO_PARTO (8: abortion)
    QVariant situacao;          // FG_ID_SITUACAO of the calf, null when none
};
void GravarPartoLido(ComandosPreparados &c, const PartoLido &p);

// A pregnancy diagnosis read in the field.
struct DiagnosticoLido
{
    int animal = 0;
    QDate data;
    QTime hora;
    bool prenhe = false;
    QDate dataCobertura;
    QVariant observacao;        // null when none
};
void GravarDiagnosticoLido(ComandosPreparados &c, const DiagnosticoLido &d);

// The birth type of a birth card: its option when that is a birth kind
// other than the abortion, else the usual type (6); 8 for an abortion.
QVariant TipoPartoDoCartao(const CartaoBaixa &c, bool aborto);

// Applies the block on the connection (see above).
ResultadoAplicacao AplicarBlocoLeitor(QSqlDatabase banco, const BlocoLeitor &bloco, const TabelaCartoes &cartoes,
                                      const QString &descricaoSessao, const OpcoesAplicacao &opcoes);

} // namespace bovanta
