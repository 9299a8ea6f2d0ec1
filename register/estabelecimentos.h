#pragma once
// Rules of the establishments (own farms, neighbours, buyers, slaughterhouses:
// the rows of ORIGEM_DESTINOS) and of the transit guides (GTAS): what their
// lists show and search, what refuses a delete or a save, the daily cost of
// an animal, where a chosen establishment goes, and the main window's farm
// lists kept in step with the own farms. No widgets here.
#include "register/configuracaolista.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace bovanta {

// The list of establishments (TfmORIGEM_DESTINOS) and of guides (TfmGTAS).
const ConfiguracaoLista &ConfiguracaoEstabelecimentos();
const ConfiguracaoLista &ConfiguracaoGuias();

// Every column of the database that holds the key of an establishment,
// except the head-count history, which belongs to its farm and goes with it.
std::vector<UsoRegistro> UsosEstabelecimento();

// The refusals of a delete after the rows in use (message 136), in order:
// 114 it is the only establishment; 135 no other own farm would remain; 119
// it is the farm chosen at login (by key, or by code when no key is known).
// 0 when it may go. A check that cannot run refuses with its reason in erro.
unsigned RecusaExcluirEstabelecimento(const QSqlDatabase &banco, const QVariant &chave, const QVariant &codigo,
                                      int idFazendaLogin, const QString &codigoFazendaLogin, QString *erro = nullptr);

// The refusal of a save: 21 without a code (blanks are no code); 134 when the
// row is not (or no longer) an own farm and no other own farm exists, so the
// last own farm never stops being one. 0 when it may be saved.
unsigned RecusaGravarEstabelecimento(const QSqlDatabase &banco, const QVariant &chave, const QVariant &codigo,
                                     const QVariant &mostrarDados, QString *erro = nullptr);

// The daily cost of an animal, "#,##0.00": the annual cost spread over the
// average head count and the days of a year when both are above 0; the
// annual cost itself when there is no usable average; "0,00" without an
// annual cost.
QString TextoCustoDiario(const QVariant &custoAnual, const QVariant &mediaAnimais);

// Deletes the farm's head-count history except the row of today.
bool LimparHistoricoQuantidade(const QSqlDatabase &banco, const QVariant &fazenda, const QDate &hoje,
                               QString *erro = nullptr);

// Where the select key of the establishment list writes the chosen key: the
// data set of the central data module and its column. Tag 1: the animal's
// origin; 2: the animal's farm; 3: the external movement's origin when
// ModoOperacao is "Entrada", its destination otherwise. Empty for another tag.
struct DestinoEscolha
{
    QString consulta, coluna;
};
DestinoEscolha DestinoEscolhaEstabelecimento(int tag, const QString &modoOperacao);

// The main window's farm combo (the own farms' codes, then "Todas" last) and
// the ids of the same farms at the same positions. A new own farm goes just
// before "Todas" (without a combo its id is appended); a deleted one leaves
// both lists at its position (found by its id, else by its code); nothing
// changes when it is not there. Each gives the combo position it inserted or
// removed (-1 none).
int IncluirFazendaPropria(QStringList &itensCombo, QStringList &ids, const QString &codigo, const QVariant &id);
int RetirarFazendaPropria(QStringList &itensCombo, QStringList &ids, const QString &codigo, const QVariant &id);

// Refusal of a guide's save: 256 without a guide number.
unsigned RecusaGravarGuia(const QVariant &numero);

} // namespace bovanta
