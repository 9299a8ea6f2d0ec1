#pragma once
// Applying a reviewed reader download (the grids of the review window) to
// the herd: animal by animal, found by its internal number or created, its
// records in grid order (attribute changes, events, appointments), its
// reproduction at its end, then the treatments ticked for all males or all
// females of the download.
//
// The whole download is written in one transaction: a database error stops
// it with nothing written, and the error is given back to be shown. Dates
// are checked before anything is written (a day and month without a year
// that would lie in the future goes to the year before; a date that then
// does not exist takes the collection date, asked once; Cancel applies
// nothing), and so is every value against the column it is written to (a
// value too long refuses the download, message 986). Records marked to skip
// are skipped. Every writer first looks for the row it would write, and the
// readings of a tag whose number was freed when its animal died or left are
// that animal's, so applying the same download twice adds and changes
// nothing. Animals are changed by their key, never by tag or name.
//
// A re-tag onto a number another animal has is refused with a notice (text
// 899); the readings stay with the animal of that number. Coverings and
// inseminations take the bull and inseminator of their card (else those of
// the animal's bull and inseminator cards); a birth takes its card's type.
// The treatments for all males or females skip the animals that died or
// left.
#include "chute/gradesbaixa.h"

#include "core/base/variaveis.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace bovanta {

class TabelaCartoes;

struct OpcoesProcessamento
{
    int idFazenda = IdFazenda;               // the farm of new animals, inventory and movements
    QString pais = Pais;                     // "br": Brazilian labels and SISBOV names
    QString modoTouro = ModoTouro;           // "e": a bull card's value is a tag or internal number
    bool copiarTagAtivo = CopiarTagAtivo;    // a new animal's name from part of its tag
    int copiarInicio = CopiarTagInicio;      // first character of that part
    int copiarLimite = CopiarTagLimite;      // its number of characters
    QDateTime agora = QDateTime::currentDateTime();
    // The collection date of records whose date does not exist (29/02 taken
    // back to a common year); asked once per download. nullopt (Cancel)
    // applies nothing.
    std::function<std::optional<QDate>()> dataColeta;
    // Message 112 for the animal's key: record a diagnosis over an earlier
    // empty one (true: yes). Without it message 112 itself is asked.
    std::function<bool(const QString &chave)> confirmarDiagnostico;
    // Message 987 lists the diagnoses left out, after the apply.
    bool mostrarAvisos = true;
    // Progress: animal r (from 1) of n.
    std::function<void(int r, int n)> progresso;
};

// The diagnoses left out for an option that is not known (the animal's key
// and the date of each appended).
inline constexpr unsigned MensagemDiagnosticoIndefinido = 987;

struct ResultadoProcessamento
{
    enum Situacao {
        Aplicado,        // committed
        DatasInvalidas,  // a date or time of a record does not convert (message 205): nothing written
        Cancelado,       // the collection date was not given: nothing written
        Recusado,        // a value the database cannot take (mensagem, recusa): nothing written
        Erro,            // a database error: nothing written (erro says why)
    };
    Situacao situacao = Erro;
    QString erro;
    unsigned mensagem = 0;   // Recusado: the numbered message (986)
    QString recusa;          // Recusado: what it appends (line, field and value)
    QStringList notas;       // notices of records that wrote nothing (a re-tag refused), as TextoAviso makes them
    QString animal;          // the key of the animal being applied when the error came
    QStringList datasInvalidas;   // "dd/mm hh:mm" of each refused record
    QStringList avisos;      // "key dd/mm/yyyy" of each diagnosis left out for an unknown option
    int animais = 0;         // animals applied
};

// Applies the download in the work session (ID_SESSAO) on the connection.
// The caller shows message 205 for DatasInvalidas, the message of Recusado
// and the error text for Erro; message 987 (diagnoses left out) and the
// notices are shown here when mostrarAvisos.
ResultadoProcessamento ProcessarDadosLeitor(QSqlDatabase banco, const GradesBaixa &grades, int sessao,
                                            const OpcoesProcessamento &opcoes = {});
// The same with the task cards already read (TABELA_PEAO).
ResultadoProcessamento ProcessarDadosLeitor(QSqlDatabase banco, const GradesBaixa &grades, int sessao,
                                            const TabelaCartoes &cartoes, const OpcoesProcessamento &opcoes);

// The date of a record read as "dd/mm" (or "dd/mm/yyyy"): the year of hoje,
// the year before when that lies after hoje. Empty when the day and month
// do not form a date in hoje's year; precisaColeta is set when the date
// taken back a year does not exist (29/02).
std::optional<QDate> DataDoRegistro(const QString &diaMes, const QDate &hoje, bool *precisaColeta);

} // namespace bovanta
