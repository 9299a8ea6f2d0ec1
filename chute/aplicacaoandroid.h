#pragma once
// Applying the rows read from a field-application file: one new work session
// "Android - " + date and time, and every row written in ONE transaction, so
// that an import either lands whole or leaves nothing. Animals are matched
// within the login farm; an animal of another farm is reported and left as
// it is. Rows already in the database (same animal, date, time and values)
// are not written again, so importing a file twice adds nothing.
#include "chute/importacaoandroid.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <functional>
#include <optional>

namespace bovanta {

// A reference value that does not exist yet: the code dialog shows the
// caption, the description and the proposed code, limited to tamanho.
struct PedidoCodigo
{
    QString tabela;        // CATEGORIAS, RACAS, ...
    QString titulo;        // dialog caption (text table)
    QString descricao;     // the description looked up (NOME for an establishment)
    QString codigoProposto;
    int tamanho = 0;
    QString erroAnterior;  // why the last code was refused (a duplicate), empty the first time
};

// Gives the code typed, or nullopt when the user cancels (the import stops
// and nothing is written).
using PerguntaCodigo = std::function<std::optional<QString>(const PedidoCodigo &)>;

struct ResultadoAndroid
{
    bool gravado = false;      // committed
    bool cancelado = false;    // the user cancelled a code dialog
    int linhaErro = 0;         // line of the file that failed (0: none / not a line)
    unsigned mensagem = 0;     // the numbered message of a refused value (erro is appended to it)
    QString erro;              // database error or reason, with the line
    int sessao = 0;            // ID_SESSAO of the new session (0 when nothing new was written)
    int linhasGravadas = 0;    // rows that wrote something new
    QStringList avisos;        // animals of another farm, not changed
};

struct OpcoesAndroid
{
    int fazenda = 0;           // the login farm (ORIGEM_DESTINOS key)
    QDate hoje = QDate::currentDate();
    QTime agora = QTime::currentTime();
    QString descricaoSessao;   // empty: "Android - " + date and time
    // Called before each row is applied (tests inject a failure here).
    std::function<bool(const LinhaAndroid &, QString &erro)> antesDaLinha;
};

// A value of the file that does not fit the column it would be written
// into (a text longer than it, a number it cannot hold); the line, the
// field, the value and what is wrong are appended.
constexpr unsigned MensagemValorNaoCabe = 990;

struct RecusaColunaAndroid
{
    int linhaArquivo = 0;
    QString texto;   // "Linha 4, Nro. Manejo: "..." (mais de 30 caracteres)"
    // The columns could not be read (a database error, as TextoErroBD tells
    // it): no verdict on the file, and texto is empty.
    QString erroBanco;
};

// Every value of the lines checked against its column (the animal's and a
// bull's number, a weight, the descriptions of reference values and
// establishments, the management number, RGD and RGN), before anything is
// written; the first one that does not fit, or none. conexao: the name of
// the database connection. Dates and times need no check: one that does not
// convert is taken as today and now.
std::optional<RecusaColunaAndroid> VerificarColunasAndroid(const QString &conexao, const QVector<LinhaAndroid> &linhas);

// The farm of the main window's farm list: the ORIGEM_DESTINOS key whose
// CODIGO is that text; nullopt when none.
std::optional<int> FazendaPorCodigo(QSqlDatabase banco, const QString &codigo);

// Writes the lines; a value that does not fit its column refuses the whole
// import first (mensagem MensagemValorNaoCabe, nothing written).
ResultadoAndroid AplicarImportacaoAndroid(QSqlDatabase banco, const QVector<LinhaAndroid> &linhas,
                                          const OpcoesAndroid &opcoes, const PerguntaCodigo &perguntar);

} // namespace bovanta
