#pragma once
// The history of one animal as the card's read-only pages show it, without
// a screen: weighings, reproduction, sanitary events, movements and body
// measures, every kind of event in the same grid of an event name, date,
// time and up to four pairs of a label and its result, newest first.
//
// The translated event names and labels reach the statements as bound
// parameters (:T<text number>), never as literals in the text, so a text
// holding a quote changes nothing; the same for the chosen measure. Each
// page's data set has no table: it is read whole when it opens, in one
// short read-only transaction, so an open card holds no transaction.
//
// The genealogy display: the dam's and sire's rows of the ancestor
// statement read by key, and the seven names or internal numbers of each
// side that the card's boxes show.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace bovanta {

class Consulta;

enum class PaginaHistorico { Pesagens, Reprodutivo, Sanitarios, Movimentacoes, Medidas };

// The kinds a page offers in its combo, the last one "Todos" (all):
// weighings manual, electronic; reproduction coverings, diagnoses, births
// and abortions; sanitary medications, vaccines; movements locations,
// groups, establishments, herds, entries, exits. The measures page offers
// the measure descriptions (LerTiposMedidas) before "Todos".
QStringList TiposHistorico(PaginaHistorico pagina);
// The descriptions of EVENTOS_MEDIDAS in the order the table returns them;
// false with erro on a database error.
bool LerTiposMedidas(const QString &conexao, QStringList &descricoes, QString *erro = nullptr);

struct FiltroHistorico
{
    QVariant animal;                 // ID_ANIMAL
    int tipo = -1;                   // index into the page's kinds; -1 or the last: all
    QDate inicio = QDate(1901, 1, 1);
    QDate fim = QDate::currentDate();
    QString medida;                  // measures page: the measure chosen; empty: all
};

struct SqlHistorico
{
    QStringList linhas;
    QVariantMap parametros;          // name without the colon -> value
};

// The statement of a page for a filter (the ordering is the data set's).
SqlHistorico MontarSqlHistorico(PaginaHistorico pagina, const FiltroHistorico &filtro);

// Gives the page's data set the statement, its parameters, the newest-first
// ordering and the grid's captions, and opens it. False with the data
// set's ultimoErro() when the read fails.
bool AbrirHistorico(Consulta &consulta, PaginaHistorico pagina, const FiltroHistorico &filtro);

// The columns every history statement returns, in order, with their caption
// text numbers and grid widths.
struct ColunaHistorico
{
    const char *nome;
    int texto;
    int largura;
};
const QList<ColunaHistorico> &ColunasHistorico();

// ---- genealogy --------------------------------------------------------------
// The dam ("MAE") or sire ("PAI") with its parents and grandparents, read by
// its key; an empty map when the key is empty or names no such animal.
// False with erro on a database error.
bool LerAncestrais(const QString &conexao, const QString &progenitor, const QVariant &id, QVariantMap &linha,
                   QString *erro = nullptr);
// What the seven boxes of one side show, in order: the parent, its dam and
// sire, then the dam's dam and sire and the sire's dam and sire; internal
// numbers (nomes false) or management names (nomes true).
QStringList TextosGenealogia(const QString &progenitor, const QVariantMap &linha, bool nomes);

} // namespace bovanta
