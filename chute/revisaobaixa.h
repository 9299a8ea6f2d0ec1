#pragma once
// The review of a download before it is applied (the older download path):
// the grids of gradesbaixa.h built from the lines of dados.txt, the invalid
// dates and times and their repair and undo, the rows the user marks to
// skip, and the apply: a work session "DADOS - " + now, the record processor
// on the grids, the freeing of the numbers of dead or sold animals, and an
// empty session removed again.
//
// Everything here runs without a screen; the review window only shows the
// grids and wires its keys to these routines.
#include "chute/blocosleitor.h"
#include "chute/gradesbaixa.h"
#include "chute/processadorleitor.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace bovanta {

inline constexpr const char *ArquivoCopiaDataHora = "COPIA_DATA_HORA_INVALIDAS.TXT";

// ---- building the grids ---------------------------------------------------------

// The position of a reader record: its first ten bytes as packed decimal
// (latitude: bytes 1 to 4 and the hemisphere letter of byte 5; longitude:
// bytes 6 to 9 and byte 10), each written "ddd°dd.dddd" behind its sign.
// "**********" gives "LT ***°**.****" and "LG ***°**.****". A value shorter
// than ten bytes has no position: both empty.
void Decodifica_GPS(const QByteArray &valor, QString *latitude, QString *longitude);
// The same on a value read as text: each character back to its byte.
QString PosicaoGPS(const QString &valor);

// The captions a card row of the grid shows: the task's caption of the
// country (DESCRICAO in Brazil, ES_CAPTION elsewhere).
QString LegendaCartao(const CartaoBaixa &c, const QString &pais);

struct MontagemGrades
{
    GradesBaixa grades;
    // One line per invalid cell: the text read + ";COL:" + 0 (day/month) or
    // 1 (time) + ";LIN:" + the gdTAR row.
    QStringList invalidas;
    // The notice of each line left out: a reading whose tag is no reader
    // tag (TextoLeituraRecusada), or a line that is no whole record
    // (TextoLinhaIncompleta), with the cards read after it; a card's line
    // that is no whole record alone.
    QStringList recusadas;
    // The readings the user said were a card saved in the other form (the
    // tag read and the card's ID_TABELA_PEAO), to be kept (GuardarLeiturasDeCartao).
    QList<std::pair<QString, int>> leiturasDeCartao;
};

// The question for a reading that may be a card saved in the other form of
// tag or a new animal of its tag batch (TabelaCartoes::duvida): its line of
// the file and the tag; true: the card.
using PerguntaCartaoOuAnimal = std::function<bool(int linha, const QString &tag, const CartaoBaixa &cartao)>;

// gdANI and gdTAR (title rows included) from the lines of dados.txt:
//  - a day/month that is no date of anoAtual is listed and flagged "D", a
//    time that is no time listed and flagged "H";
//  - an empty line is skipped; a line that is no whole record
//    (LinhaNaFormaDoLeitor: a line cut short), or a reading whose tag is no
//    reader tag (15 digits, or 10 hexadecimal ones) nor a registered
//    animal's number, is left out with the cards read after it, and listed
//    in recusadas with its line; a card's line cut short is left out alone;
//  - a tag found among the cards is a card row (task caption, the value or
//    the card's option, the animal row last seen above it), any other tag
//    an animal row (its position decoded from the value), each distinct
//    animal once in gdANI in order of first appearance;
//  - the value is read without the blanks the download program pads it
//    with: a blank value is no value (the card's option, no position).
// registrado: whether a code is an animal's internal number (a reading of
// a registered animal whose number is no reader tag is kept); none: no code
// is. A reading that may be a card or an animal (TabelaCartoes::duvida,
// the cards knowing the lines' numbers) is asked once per tag: the card (its
// rows carry the card's own tag, listed in leiturasDeCartao) or an animal;
// without perguntar it is left out with its cards and its notice.
MontagemGrades MontarGradesBaixa(const QStringList &linhas, const TabelaCartoes &cartoes, const QString &pais,
                                 int anoAtual, const std::function<bool(const QString &)> &registrado = {},
                                 const PerguntaCartaoOuAnimal &perguntar = {});

// Keeps the user's answers: each reading said to be a card becomes a card
// row of its own (a copy of the card under the tag read), so the question
// never comes again. In one transaction (the caller's, or its own): every
// answer or none; false with erro.
bool GuardarLeiturasDeCartao(const QSqlDatabase &banco, const QList<std::pair<QString, int>> &leituras,
                             QString *erro = nullptr);

// Whether a code is the internal number of an animal of the database.
std::function<bool(const QString &)> AnimalRegistrado(const QSqlDatabase &banco);

// A re-tagging card (the task's caption in either language).
bool EhRemarcacao(const QString &legenda);

// Moves every re-tagging card of an animal right under the animal's row.
void AgruparRemarcacoes(GradeTexto &gdTAR);

// The animal a re-tag card names by its management number: NOME and TAG.
struct AnimalRemarcar
{
    QString nome;
    QString tag;
};
using BuscaPorNome = std::function<std::optional<AnimalRemarcar>(const QString &nome)>;

// For each animal with a re-tagging card: "S" in column 11 of the row just
// above the card, and the NOME and TAG of the animal the card names.
void MarcarRemarcacoes(GradesBaixa &grades, const BuscaPorNome &buscar);

// The first animal whose management number (NOME) is nome; nothing when none.
std::optional<AnimalRemarcar> BuscarAnimalPorNome(const QSqlDatabase &banco, const QString &nome);

// gdVAC and gdMED: one row per vaccination (111) and medication (112) card
// of TABELA_PEAO, flags empty. False with erro on a database error.
bool PreencherSanitarios(const QSqlDatabase &banco, GradesBaixa &grades, QString *erro = nullptr);

// ---- marks --------------------------------------------------------------------

// A click on column 6 of gdTAR: an unmarked animal row marks itself and
// every later row of its animal ("S", "D1"); a marked one unmarks them
// ("N", "E1"); a card row is marked alone ("S", "D2") unless its animal
// marked it, and unmarked ("N", "E1") only when it was marked alone.
void AlternarMarca(GradeTexto &gdTAR, int linha);
// A click on a flag column (2 or 3) of gdVAC or gdMED: "S" and back.
void AlternarFlag(GradeTexto &grade, int linha, int coluna);

// The grids the processor applies: gdTAR without the rows marked "S", and
// gdANI without the animals no row is left for.
GradesBaixa GradesSemMarcados(const GradesBaixa &grades);

// ---- dates and times ----------------------------------------------------------

// The typed day/month ("ddmm" digits or "dd/mm") and time of the date
// dialog: message 168 when either is not valid in hoje's year; otherwise
// the date is placed in the latest year (this one or the last) that does
// not put it after hoje: a December record repaired in January belongs to
// last year. Message 9 when no such year exists (29/02 in a leap year typed
// before the day, the last year being a common one).
struct DataHoraInformada
{
    unsigned mensagem = 0;
    QDate data;
    QString diaMes;   // "dd/mm"
    QString hora;     // "hh:mm"
};
DataHoraInformada VerificarDataHoraInformada(const QString &diaMes, const QString &hora, const QDate &hoje);

// Writes the confirmed day/month and time into every invalid cell of gdTAR
// (a day/month that is no date of anoAtual, a time that is no time), each
// taking its line off the invalid list and clearing its flag.
void CorrigirDatasHoras(GradeTexto &gdTAR, QStringList &invalidas, const QString &diaMes, const QString &hora,
                        int anoAtual);
// Undo: puts each old text of the undo list back into its cell with its
// flag; the invalid list gets the undo list when it is empty.
void DesfazerCorrecoes(GradeTexto &gdTAR, QStringList &invalidas, const QStringList &desfazer);

// ---- the apply ------------------------------------------------------------------

// What the record processor gets besides the grids.
struct ContextoProcessamento
{
    QSqlDatabase banco;
    int idSessao = 0;                 // the work session the rows belong to
    QDateTime agora;
    // The collection date for records whose date cannot be worked out
    // (the collection-date dialog); nothing when the user cancels, which
    // stops the apply.
    std::function<std::optional<QDate>()> pedirDataColeta;
    // Progress: animal n (from 1) of total.
    std::function<void(int n, int total)> progresso;
};

// The record processor the review window's apply runs on the grids.
using ProcessadorDadosLeitor = std::function<ResultadoProcessamento(const GradesBaixa &, const ContextoProcessamento &)>;

// ProcessarDadosLeitor with the login's farm settings (the settings read
// when it runs); a record date that does not convert is shown with 205 and
// applies nothing.
ProcessadorDadosLeitor ProcessadorRevisao();

// "DADOS - " + agora as "dd/MM/yyyy hh:mm:ss".
QString DescricaoSessaoRevisao(const QDateTime &agora);

struct ResultadoRevisao
{
    ResultadoProcessamento::Situacao situacao = ResultadoProcessamento::Erro;
    QString erro;
    unsigned mensagem = 0;       // Recusado: the processor's message and what it appends
    QString recusa;
    QStringList notas;           // the processor's notices
    int idSessao = 0;            // the session, 0 when it was removed (nothing written in it)
    int numerosLiberados = 0;
};

// The apply of the reviewed grids: inserts the session, runs the processor
// on GradesSemMarcados, then (liberar) frees the numbers of the download's
// maker-tag animals that are dead or sold, and removes the session when
// nothing refers to it. Without a processor nothing is applied (erro).
ResultadoRevisao AplicarRevisao(QSqlDatabase banco, const GradesBaixa &grades, bool liberar,
                                const ProcessadorDadosLeitor &processador, ContextoProcessamento contexto);

} // namespace bovanta
