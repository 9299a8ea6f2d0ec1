#pragma once
// The file a farm hand's phone exports (the field application): one record a
// line, fields separated by ";". A registration line names an animal
// (date;time;internal number;...); an event line (third field "EVE_...")
// carries date;time;event code;value and belongs to the animal of the line
// above it. Reading turns the file into the rows of the review grid and
// checks every value before anything is written; applying (see
// aplicacaoandroid.h) writes them.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVector>

#include <optional>

namespace bovanta {

// One row of the review grid gdTAR.
struct LinhaAndroid
{
    int linhaArquivo = 0;   // 1-based line of the file
    QString data;           // column 0, as written
    QString hora;           // column 1
    QString animal;         // column 2: COD_ANIMAL
    QString tarefa;         // column 3: "Cadastro" or the event's caption
    QString valor;          // column 4
    QString evento;         // column 5: the event code, empty on a registration line
    bool cadastro() const { return evento.isEmpty(); }
};

// The numbered messages of a file the import refuses.
constexpr unsigned MensagemEventoSemAnimal = 976;
constexpr unsigned MensagemNumeroVazio = 977;
constexpr unsigned MensagemNumeroLongo = 978;
constexpr unsigned MensagemPesoInvalido = 979;
constexpr unsigned MensagemArquivoNaoEncontrado = 980;

struct LeituraAndroid
{
    QVector<LinhaAndroid> linhas;
    int linhaErro = 0;      // 1-based line of the first malformed line, 0 when none
    // The numbered message saying what is wrong with it (976 event with no
    // animal above, 977 empty number, 978 number over 15 characters, 979
    // weight not a number), and the text appended to it: "Linha N", with
    // the offending value after ": " where there is one.
    unsigned mensagem = 0;
    QString erro;
    bool ok() const { return linhaErro == 0 && erro.isEmpty(); }
};

// The caption of an event code in the grid (from the text table; the
// management-number label for "EVE_NUME_MANEJO"); empty for a code the
// application does not know.
QString LegendaEventoAndroid(const QString &codigo, const QString &rotuloBrinco);

// Whether the code is one the import applies (any other "EVE" code is listed
// and changes nothing).
bool EventoAndroidConhecido(const QString &codigo);

// Reads the file's text. Blank lines are skipped. A line is malformed when
// its internal number is empty or longer than 15 characters, when an event
// line has no animal above it, or when a weighing's value is not a number;
// reading stops at the first one, naming its line.
LeituraAndroid LerTextoAndroid(const QString &texto, const QString &rotuloBrinco);

// Reads a file (UTF-8, or windows-1252 when it is not valid UTF-8). nullopt
// when it cannot be opened.
std::optional<LeituraAndroid> LerArquivoAndroid(const QString &caminho, const QString &rotuloBrinco);

// The weight of a weighing event: "." read as the decimal comma; nullopt
// when the text is not a number.
std::optional<double> PesoAndroid(const QString &valor);

// The date of a row: day/month/year (two or four digits), or day/month of
// the current year; today when it does not convert. A date after today goes
// back by the number of days of the current year (365 or 366).
QDate DataAndroid(const QString &texto, const QDate &hoje);
// The future-date rule alone.
QDate RecuarDataFutura(const QDate &data, const QDate &hoje);
// The time of a row (hh:mm[:ss]); agora when it does not convert.
QTime HoraAndroid(const QString &texto, const QTime &agora);

} // namespace bovanta
