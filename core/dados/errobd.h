#pragma once
// Database errors turned into the texts the user sees. Errors are told apart
// by the engine's error codes, not by the wording of its messages.
#include <QSqlError>
#include <QString>
#include <functional>
#include <vector>

namespace bovanta {

class Consulta;

enum class TipoErroBD {
    Nenhum,
    Duplicidade,           // unique or primary key already holds the value
    ValorObrigatorio,      // a column that must have a value got none
    Validacao,             // another value the column does not accept
    ChaveEstrangeira,      // reference to a row that does not exist / row still referenced
    RegistroNaoLocalizado, // the row to update or delete is gone
    NaoGravou,             // the data set could not post its row
    NaoCancelou,           // the data set could not cancel its row
    RegistroEmUso,         // another user holds the row (lock wait timed out, update conflict)
    RegistroAlterado,      // another user changed the row since it was read
    EdicaoPendente,        // refused: a row of the data set is being inserted or edited
    ConexaoPerdida,        // the server went away (or cannot be reached): nothing of the action was stored
    ReconexaoImpossivel,   // the connection was lost and could not be opened again but for a restart
    BancoSomenteLeitura,   // the farm database is marked read-only: no change can be stored
    Outro,
};

// nativeErrorCode may hold one code or several separated by commas (the
// engine's status codes and the SQL code, as the data-set layer reports them).
TipoErroBD ClassificarErroBD(const QSqlError &erro);

// Numbered messages of the two concurrency errors of a save: the row stays
// on the screen as typed.
inline constexpr unsigned MensagemRegistroEmUso = 906;
inline constexpr unsigned MensagemRegistroAlterado = 907;
// The same two errors of a delete: the row was not deleted.
inline constexpr unsigned MensagemExclusaoEmUso = 908;
inline constexpr unsigned MensagemExclusaoAlterada = 909;

// The error of a delete that failed, marked as such when it is one of the two
// concurrency errors, so that what is shown for it speaks of the deletion
// (908, 909 instead of 906, 907); its kind is unchanged, and any other error
// comes back as it is. The data set marks the errors of its own deletes.
QSqlError ErroNaExclusao(const QSqlError &erro);
bool ErroDeExclusao(const QSqlError &erro);
// Save or cancel the row being edited first (Consulta::CodigoEdicaoPendente).
inline constexpr unsigned MensagemEdicaoPendente = 975;
// The connection was lost; the typed values stay and the next action
// connects again.
inline constexpr unsigned MensagemConexaoPerdida = 993;
// The connection was lost and cannot be made again: the program must be restarted.
inline constexpr unsigned MensagemReiniciarPrograma = 994;
// The messages a lost connection is told with (ConexaoPerdida and
// ReconexaoImpossivel alike) in a program that stops at it and must be
// started again: the main program's (993, 994) speak of typed values that
// stay on the screen and of its next action. 0 gives the main program's back.
void DefinirMensagemConexaoPerdida(unsigned numero);
// The farm database is read-only: said at the login and for each write.
inline constexpr unsigned MensagemBancoSomenteLeitura = 995;
// Any other error of the engine: its text goes to the log, not to the user.
inline constexpr unsigned MensagemErroBanco = 997;
// The mark an error of a failed reconnection carries in nativeErrorCode.
inline constexpr char CodigoReconexaoImpossivel[] = "bovanta:reconexao";

// Writes the engine's own account of an error (its texts and codes, never
// shown to a farm user) to the program's log: logs/banco.log in the program
// folder, and the standard error.
void RegistrarErroBD(const QSqlError &erro);

// The column named by a missing-value error (upper case), empty when none.
QString ColunaDoErro(const QSqlError &erro);

// One thing to show: a numbered message when mensagem > 0, otherwise the
// error box with texto.
struct AvisoErroBD
{
    unsigned mensagem = 0;
    QString texto;
    bool operator==(const AvisoErroBD &) const = default;
};

// What TratarErroBD shows for an error, in order. consulta: the data set
// being posted (its column titles name the missing column), or null.
std::vector<AvisoErroBD> AvisosErroBD(const QSqlError &erro, const Consulta *consulta = nullptr);

// Restores the normal cursor and shows the error's messages. A lost
// connection marks the program's connections lost (MarcarConexoesPerdidas),
// so that the next action opens them again; an error shown without the
// engine's words has them written by RegistrarErroBD.
void TratarErroBD(const QSqlError &erro, const Consulta *consulta = nullptr);

// The text a service hands on for an error it keeps no QSqlError of: a
// numbered message travels as a marked text that MostrarErro shows as that
// message (read raw, it says "Mensagem <n>"); a text of the program or of a
// rule of the farm's database comes as it is. Like TratarErroBD, it marks a
// lost connection and writes the engine's own words to the log, so that no
// English text of the engine reaches a box.
QString TextoErroBD(const QSqlError &erro);
// The marked text of numbered message n, and the number a text so marked
// carries (0 for any other text).
QString TextoMensagemErro(unsigned numero);
unsigned MensagemDoTexto(const QString &texto);
// The text with every numbered message marked in it (TextoMensagemErro)
// replaced by that message's own words in the user's language, as the message
// files give them, its lines made one sentence after another: for a caller
// that puts an error's text into a sentence of its own ("... : <erro>"),
// where a marked text would read "Mensagem 997".
QString TextoErroLegivel(const QString &texto);

// The error box with the text, through the shower of the application-wide
// error handler (tests install a recorder there); a text made by
// TextoMensagemErro shows its numbered message instead, and a marked text
// inside a sentence is shown in words (TextoErroLegivel).
void MostrarErro(const QString &texto);

} // namespace bovanta
