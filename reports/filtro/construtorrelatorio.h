#pragma once
// The run of one report of the filter window (F1, btIMPClick), as a frame
// with one strategy per report kind (TipoListagem):
//   1. the kind's option dialog (analytic or summary, a period, ...); a
//      cancelled dialog ends the run before any statement;
//   2. the kind's statement: its SELECT, "WHERE" with the animal range, the
//      kind's own conditions and the shared conditions of the filter, its
//      ORDER BY, every value bound by name;
//   3. the statement opened on qrLISTA (logged at debug level), or, for a
//      kind that lays its rows out as they come, read on a thread of its own
//      (LeituraRelatorio; qrLISTA is then left closed); both bind each
//      parameter the statement names through SqlRelatorio::parametro, and a
//      named parameter without a value stops the run as an error;
//   4. the kind hands the rows on: a preview, a batch window, its caller.
// Steps 3 and 4 run under the report's wait (AndamentoRelatorio): the wait
// cursor, then a window with the rows read and pages laid out so far and
// Cancel. Cancel ends the run there (Cancelado): no preview, no window, no
// message, qrLISTA closed. The wait hides while a window of the kind shows.
// Nothing found: message 63 and the run ends. A database error is shown.
//
// A new report kind is one class derived from TipoRelatorio, registered
// once with RegistroTiposRelatorio::global() under its TipoListagem.
#include "reports/filtro/filtrorelatorio.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace bovanta {

class Consulta;
class LeituraRelatorio;

// What the report option dialogs answer (each gives nullopt when cancelled).
struct EscolhaPeriodo
{
    QDate inicio, fim;
    int ordem = 1;          // 1 by animal, 2 by date
};
struct EscolhaTipoMovimento
{
    int tipo = 5;           // movement kind: 5 lot, 4 local, 1 category, 3 regime, 7 farm
    QString subtipo;        // the chosen caption in upper case
    QDate inicio, fim;
    int fazendaOrigem = 0;  // farm kind: the chosen origin, 0 none
};
struct EscolhaSanitario
{
    QDate inicio, fim;
    int tipo = 3;           // 1 medicines, 2 vaccines, 3 all
    QString evento;         // CODIGO of the chosen event, empty for none
};

// The option dialogs a kind may ask; the filter window answers with the real
// dialogs, tests with their own answers.
struct PerguntasRelatorio
{
    // TfmTIPOREL with the caption of text `legenda`: 1 analytic, 2 summary.
    std::function<std::optional<int>(int legenda)> tipoRelatorio;
    std::function<std::optional<EscolhaPeriodo>(const QString &tipoListagem)> periodo;
    std::function<std::optional<EscolhaTipoMovimento>()> tipoMovimento;
    std::function<std::optional<EscolhaSanitario>()> sanitario;
};

// One run: what the filter window hands the kind, and what the kind keeps
// between its steps.
struct ExecucaoRelatorio
{
    FiltroRelatorio filtro;
    QString conexao;
    PerguntasRelatorio perguntas;
    QWidget *janela = nullptr;      // the filter window: parent of what the kind opens
    QString nomeFazenda;            // NomeFazendaRelatorio: the previews' header
    QString fazendaInicio, fazendaFim; // the farm range as chosen (codes), for the headers
    QString modoOperacao;           // ModoOperacao of the batch selection
    QString subtipo;                // SubtipoListagem
    int idFazenda = 0;              // the farm chosen at login
    QString pais;

    // Set by the kind while it runs.
    int estilo = 1;                 // 1 analytic, 2 summary
    int totalAnimais = 0, totalMachos = 0, totalFemeas = 0;
};

enum class FimRelatorio {
    Cancelado,     // an option dialog was cancelled: nothing built
    Vazio,         // nothing found: message 63 shown
    Entregue,      // a preview or a destination window was shown
    FecharFiltro,  // as Entregue, and the filter window closes (batch selections, the inventory)
    Erro,          // a database error, shown
};

class TipoRelatorio
{
public:
    virtual ~TipoRelatorio() = default;
    // The option dialog before the statement; false ends the run.
    virtual bool perguntarOpcoes(ExecucaoRelatorio &) { return true; }
    // The whole statement with its parameters.
    virtual SqlRelatorio montarSql(const ExecucaoRelatorio &e) const = 0;
    // The rows of the open qrLISTA handed on; Vazio when there was nothing
    // to hand (the frame then shows message 63).
    virtual FimRelatorio entregar(ExecucaoRelatorio &, Consulta &) { return FimRelatorio::Cancelado; }
    // Whether the kind lays its rows out while they are still read
    // (entregarLendo) instead of from qrLISTA read whole (entregar).
    virtual bool leEmParalelo(const ExecucaoRelatorio &) const { return false; }
    // The rows handed on as they are read; the frame has seen that there is
    // at least one (or that the kind accepts none). A row that cannot be read
    // throws FalhaLeituraRelatorio: the frame shows the error.
    virtual FimRelatorio entregarLendo(ExecucaoRelatorio &, LeituraRelatorio &) { return FimRelatorio::Cancelado; }
    // Whether an empty result is handed to the kind without message 63.
    virtual bool aceitaVazio() const { return false; }
    // Whether the kind can run now (the window it hands its rows to exists).
    virtual bool disponivel() const { return true; }
};

class RegistroTiposRelatorio
{
public:
    using Fabrica = std::function<std::unique_ptr<TipoRelatorio>()>;
    static RegistroTiposRelatorio &global();

    void registrar(const QString &tipoListagem, Fabrica fabrica);
    void remover(const QString &tipoListagem);
    bool existe(const QString &tipoListagem) const;
    std::unique_ptr<TipoRelatorio> criar(const QString &tipoListagem) const;
    QStringList tipos() const;

private:
    std::map<QString, Fabrica> m_fabricas;
};

// The style dialog (TfmTIPOREL, caption text `legenda`) answered into
// e.estilo; false when it was cancelled. No dialog to ask: true.
bool PerguntarEstiloRelatorio(ExecucaoRelatorio &e, int legenda);

// A statement of the animal reports: the SELECT lines, then "WHERE" with
// the animal range, the kind's own conditions and the shared ones, then
// the ordering (may be empty).
SqlRelatorio MontarSelecaoAnimais(const FiltroRelatorio &f, const QStringList &select,
                                  const QStringList &condicoesTipo, const QVariantMap &parametrosTipo,
                                  const QString &ordem);

// Opens the statement on qrLISTA (its parameters bound by name); false with
// qrLISTA's error.
bool AbrirListaRelatorio(Consulta &qrLISTA, const SqlRelatorio &sql);

// The run of the kind (steps above). An unknown kind builds nothing (Cancelado).
FimRelatorio ExecutarRelatorio(const QString &tipoListagem, ExecucaoRelatorio &e, Consulta &qrLISTA);

// Registers the kinds this library knows: "ANIMAIS", "MANEJO", "GTA".
void RegistrarTiposRelatorio(RegistroTiposRelatorio &registro);

} // namespace bovanta
