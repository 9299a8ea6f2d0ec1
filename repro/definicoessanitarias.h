#pragma once
// Vaccines and medications (EVENTOS_SANITARIOS): the kind the menu chooses,
// the conditions of their list over the shared qrEVE_SAN, and the refusals
// of an edit, a save and a delete. No widgets: the windows and the tests
// call these.
#include "repro/consultasaude.h"
#include "core/regras/saidarebanho.h"   // EventoMorte: the death event, never listed, never offered

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace bovanta {

class Consulta;

// The kind of the definition windows, as the register menu sets
// TipoEventoSanitario for them: 0 vaccines, anything else medications.
enum class TipoDefinicaoSanitaria { Vacina, Medicamento };
TipoDefinicaoSanitaria TipoDefinicaoDe(int tipoEventoSanitario);

// VACINA of the kind: "S" vaccines, "N" medications.
QString MarcaVacina(TipoDefinicaoSanitaria tipo);
// The reader task whose options are definitions of the kind: 111 vaccines, 112 medications.
int TarefaDefinicaoSanitaria(TipoDefinicaoSanitaria tipo);

// Condition line of the list and of the entry's event choice (P00: VACINA).
// The death event is left out whatever the kind.
QString CondicaoDefinicoesSanitarias();
// Search condition of the list (P00: the text, P01: VACINA); ordenacao 1
// searches the code, 2 the name; an empty text lists the kind.
QString CondicaoBuscaDefinicoes(TipoBusca tipo, int ordenacao, bool comTexto);

// Refusal of an edit: 62 without a current row, 239 while a task card names
// the definition as the option of the kind's task; 0 otherwise. A check
// that cannot run refuses too.
unsigned RecusaEditarDefinicaoSanitaria(const QSqlDatabase &banco, TipoDefinicaoSanitaria tipo,
                                        const QVariant &id);
// Refusal of a delete: 62 without a current row; 215 while a sanitary record
// refers to it or a task card names it; 0 otherwise.
unsigned RecusaExcluirDefinicaoSanitaria(const QSqlDatabase &banco, TipoDefinicaoSanitaria tipo,
                                         const QVariant &id);
// Refusal of a save: 21 without a code.
unsigned RecusaGravarDefinicaoSanitaria(const QVariant &codigo);

// What the definition editor enables for one showing. The code is typed only
// for a new definition and stays as it is afterwards; the task list's mode
// (a new definition made from a task card) leaves the name alone.
struct EstadoEditorDefinicao
{
    bool codigo = false;
    bool nome = false;
    bool operator==(const EstadoEditorDefinicao &) const = default;
};
EstadoEditorDefinicao EstadoEditorDefinicaoSanitaria(bool inserindo, bool modoTabelaPeao);

// The save of the editor: VACINA from the kind, then the row in one
// transaction. False with the database error in erro; the row stays.
bool GravarDefinicaoSanitaria(Consulta &qrEVE_SAN, TipoDefinicaoSanitaria tipo, QSqlError *erro);
// The delete of the current definition with the answers that belong to it
// (AUXILIAR_SANITARIOS), in one transaction. False with the error.
bool ExcluirDefinicaoSanitaria(Consulta &qrEVE_SAN, QSqlError *erro);

} // namespace bovanta
