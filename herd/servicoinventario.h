#pragma once
// Inventories (INVENTARIOS) and their lines (INVENTARIOANIMAIS): the state of
// a line when an animal is read, the three counts kept on the inventory, and
// every change an inventory allows while it is open.
//
// A line is "A" (expected, not read yet), "P" (expected and read) or "E"
// (read, not expected). Reading an animal turns its "A" line into "P" once,
// gives an animal without a line an "E" line, and changes nothing on a second
// reading. An inventory is open ("A") or closed ("E"); a closed inventory
// refuses every change of its lines and of its state (message 264).
//
// Each operation runs in one transaction (joining one the caller holds on
// the connection), recounts the inventory before it commits, and writes
// nothing when one of its statements fails; ultimoErro() then tells why.
#include "core/base/classesqt.h"
#include "core/dados/comandobd.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QTime>

#include <optional>

namespace bovanta {

class Transacao;

// PRESENTE of a line; Nenhuma: the animal has no line.
enum class EstadoLinha { Nenhuma, Faltante, Presente, Excedente, Outro };

EstadoLinha EstadoLinhaDeTexto(const QString &presente);
// "A", "P", "E"; empty for Nenhuma and Outro.
QString TextoEstadoLinha(EstadoLinha estado);

// What reading an animal does to its line.
struct TransicaoLeitura
{
    EstadoLinha novo = EstadoLinha::Nenhuma;
    bool inserir = false;    // a new line with the reading's date and time
    bool atualizar = false;  // the line takes the new state and the reading's date and time
    bool operator==(const TransicaoLeitura &) const = default;
};
TransicaoLeitura TransicaoAoLer(EstadoLinha atual);

struct ContagensInventario
{
    int presentes = 0;
    int faltantes = 0;
    int excedentes = 0;
    // The expected animals: present and missing.
    int selecionados() const { return presentes + faltantes; }
    bool operator==(const ContagensInventario &) const = default;
};

// The outcome of reading one code.
enum class ResultadoLeitura {
    NaoEncontrado,   // no animal has that code: nothing changes, no message
    Presente,        // an expected animal read for the first time
    Excedente,       // an animal outside the expected list: new "E" line
    Repetida,        // the animal's line was read before: nothing changes
    Encerrado,       // the inventory is closed (message 264): nothing changes
    Erro,            // database error (ultimoErro): nothing changes
};

// The outcome of adding expected animals.
struct ResultadoInclusao
{
    unsigned recusa = 0;  // message that refused it (264), else 0
    bool erro = false;    // database error (ultimoErro); nothing was added
    int incluidos = 0;    // new "A" lines
    int jaListados = 0;   // animals that had a line already (left as they were)
};

// Statement lines of the recount, :P00 the inventory.
QStringList SqlContarPresentes();
QStringList SqlContarFaltantes();
QStringList SqlContarExcedentes();

class ServicoInventario
{
public:
    explicit ServicoInventario(QSqlDatabase banco);
    // On the Qt SQL connection of that name (empty: the default connection).
    static QSqlDatabase banco(const QString &conexao);

    QSqlError ultimoErro() const { return m_erro; }

    // A new open inventory with today's date and the time now; its key, or
    // nothing on a database error.
    std::optional<int> criar(const QString &descricao, const QDate &data = QDate::currentDate(),
                             const QTime &hora = QTime::currentTime());

    // True when the inventory's ESTADO is "E". An inventory that does not
    // exist is not closed.
    bool encerrado(int idInventario);

    // The animal a reader code names: the animal whose internal number
    // (COD_ANIMAL) is the code, else the one whose electronic tag (TAG) is;
    // the whole herd is searched, whatever a list window shows. Leading and
    // trailing blanks are ignored; an empty code names no animal.
    std::optional<int> animalDoCodigo(const QString &codigo);

    // Reads one code (the animal's line follows TransicaoAoLer).
    ResultadoLeitura lerCodigo(int idInventario, const QString &codigo,
                               const QDateTime &momento = QDateTime::currentDateTime());
    // Reads the codes in order in one transaction; on a database error
    // nothing of them is kept. The result of each code, in order; empty on
    // an error or a closed inventory (see ultimaRecusa()).
    QList<ResultadoLeitura> lerCodigos(int idInventario, const QStringList &codigos,
                                       const QDateTime &momento = QDateTime::currentDateTime());
    // 264 when the last operation was refused because the inventory is closed.
    unsigned ultimaRecusa() const { return m_recusa; }

    // Gives each animal without a line in this inventory an "A" line; an
    // animal already listed (in any state) is left alone.
    ResultadoInclusao incluirEsperados(int idInventario, const QList<int> &animais);

    // Deletes the animal's line. 264 when the inventory is closed; false on
    // a database error.
    bool excluirLinha(int idInventario, int idAnimal);

    // Closes the inventory for good. False when it was closed already (264)
    // or on a database error.
    bool encerrar(int idInventario);

    // Deletes the inventory together with its lines.
    bool excluir(int idInventario);

    // Runs the three recount statements.
    bool recontar(int idInventario);
    // The counts as stored on the inventory (null counts read as 0).
    ContagensInventario contagens(int idInventario);

private:
    bool executar(const QStringList &linhas, int idInventario);
    // Runs sql with the values bound in order; on failure keeps its error.
    bool executar(ComandoBD &q, const QString &sql, const QVariantList &valores);
    // Whether the operation's transaction began / committed; on failure
    // keeps its error.
    bool iniciada(const Transacao &t);
    bool confirmada(Transacao &t);
    bool recusarSeEncerrado(int idInventario);
    ResultadoLeitura lerUm(int idInventario, const QString &codigo, const QDateTime &momento);

    QSqlDatabase m_banco;
    QSqlError m_erro;
    unsigned m_recusa = 0;
};

} // namespace bovanta
