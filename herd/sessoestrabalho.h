#pragma once
// Work sessions without a screen: what F2 opens for each kind of session,
// whether a session may be deleted (and the report of what it still holds),
// and the export of everything recorded in one session to a CSV file.
#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <optional>

namespace bovanta {

class Consulta;

// ---- what F2 opens -------------------------------------------------------

struct DestinoSessao
{
    QString classe;        // window class in the window registry
    QString titulo;        // caption given to it; empty: the window titles itself
    std::optional<int> tag;
    bool moduloManejo = false;   // the handling module: gets the session id, paneCurral shown or not
    bool painelCurral = false;
};

// The list window of the kind of session (ModoOperacao, with
// TipoEventoSanitario for the sanitary kinds) for the session described so;
// nothing for an unknown kind.
std::optional<DestinoSessao> DestinoDaSessao(const QString &modoOperacao, int tipoEventoSanitario,
                                             const QString &descricao);

// ---- delete ----------------------------------------------------------------

struct RecusaExclusaoSessao
{
    unsigned mensagem = 0;   // 92 when refused, 0 when the session may go
    QString relatorio;       // what the session still holds, appended to message 92
    QSqlError erro;          // a failed check refuses too (mensagem 0, erro set)
    bool recusada() const { return mensagem != 0 || erro.isValid(); }
};

// Whether the session holds records. Weighings, medications, vaccinations,
// coverings (of any kind), inseminations, write-offs and external movements
// each refuse the delete; the report names each kind found, one line each:
// five blanks + "Ainda existem:", then CR + ten blanks + "- " + the kind,
// and CR + five blanks + "associados a ele." + CR at the end.
RecusaExclusaoSessao RecusaExcluirSessao(const QSqlDatabase &banco, const QVariant &idSessao);

// ---- export ---------------------------------------------------------------

// The file name proposed for the session's export: its description with
// each of  " * / : < > ? \ |  replaced by "_".
QString NomeArquivoExportacao(const QString &descricao);

// One field of a CSV line: as it stands, or between double quotes with its
// inner quotes doubled when it holds a comma, a double quote or a line break
// (a weight "312,5" would otherwise split into two columns).
QString CampoCSV(const QString &campo);

// The export's bytes, from the central data module's export cursor: header "Número Interno," + rotuloBrinco +
// ",Data,Hora,Operação,Dado,Resultado,Dado,Resultado,Dado,Resultado", one
// line per cursor row, CR LF between lines, windows-1252. A weight is
// written with two decimals and the decimal comma ("312,50"). Nothing and erro set on a
// database error. semCodificacao, when given, names the lines (line number of the file and
// the animal) holding characters windows-1252 lacks, which the bytes carry as "?".
std::optional<QByteArray> ExportacaoSessao(Consulta &curExportarSessao, const QVariant &idSessao,
                                           const QString &rotuloBrinco, QSqlError *erro = nullptr,
                                           QStringList *semCodificacao = nullptr);

} // namespace bovanta
