#pragma once
// Sanitary records (DADOS_SANITARIOS) of a work session: vaccinations,
// medications and write-offs. The conditions of their list over the shared
// qrDAD_SAN, the checks of the entry in the order the user meets them, the
// animal's withdrawal end, which only ever moves later, and the save and
// delete, each in one transaction.
#include "repro/consultasaude.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

namespace bovanta {

class Consulta;

// TIPO of a record, as TipoEventoSanitario names it for the records' windows.
enum TipoRegistroSanitario { RegistroBaixa = 0, RegistroMedicacao = 1, RegistroVacinacao = 2 };

// The category a deleted write-off leaves its animal in (not classified).
inline constexpr int CategoriaAposExcluirBaixa = 18;

// Condition line of the list: the records of one kind in the work session
// (P01: TIPO; ID_SESSAO follows the work-session query).
QString CondicaoRegistrosSessao();
// Search condition (P00: text, P01: TIPO): ordenacao 1 the internal number,
// 3 the management name. Not limited to the work session.
QString CondicaoBuscaRegistros(TipoBusca tipo, int ordenacao, bool comTexto);
// Date search (P00 from, P02 to, P01: TIPO).
QString CondicaoBuscaRegistrosPorData();
// The list's ordering items (internal number, date, management name).
QStringList OrdenacoesRegistrosSanitarios();

// What the entry has typed.
struct EntradaSanitaria
{
    int tipo = RegistroVacinacao;   // 1 or 2
    QVariant id;                    // the record's key; null for a new record
    QVariant animal, data, evento;
};

// Which field a refusal sends the focus to.
enum class CampoSanitario { Nenhum, Animal, Data, Evento };

struct RecusaSanitaria
{
    unsigned mensagem = 0;
    CampoSanitario campo = CampoSanitario::Nenhum;
    bool operator==(const RecusaSanitaria &) const = default;
};

// The entry's checks in order: 11 no animal; 12 no date; 51 dead animal, 23
// sold animal; 6 born after the date, 9 date after hoje; 54 (medication) or
// 30 (vaccination) without event; 66 the animal already has this event on
// this date (another record than the one being changed). {0} when it may be saved.
RecusaSanitaria RecusaGravarRegistroSanitario(const QSqlDatabase &banco, const EntradaSanitaria &entrada,
                                             const QDate &hoje);

// The end of the withdrawal a record starts: its date plus the event's
// withdrawal days (none counts as 0).
QDate FimCarencia(const QDate &data, const QVariant &diasCarencia);
// The animal's withdrawal end after a record ending at fim: the later of
// the two; an animal without one takes fim.
QDate CarenciaAtualizada(const QDate &atual, const QDate &fim);

// The animal's withdrawal end after a record of the event on the date: the
// event's withdrawal days counted from the date, kept only when later than
// the animal's own. Joins the caller's transaction. False with the error.
bool AplicarCarencia(const QSqlDatabase &banco, const QVariant &animal, const QVariant &evento, const QDate &data,
                     QSqlError *erro);

// The save of a vaccination or medication being inserted or edited in
// qrDAD_SAN: TIPO, VACINA, the work session, the animal's age text, the row,
// and the animal's withdrawal end, all in one transaction. False with the
// database error; nothing is written and the row stays for the user.
bool GravarRegistroSanitario(Consulta &qrDAD_SAN, int tipo, const QVariant &sessao, QSqlError *erro);

// The delete of the current record in one transaction; a write-off (tipo 0)
// first brings its animal back into the herd in CategoriaAposExcluirBaixa
// through the herd's leaving service (its category move out and exit row go
// too; a category move from the one it had to 18 is written). An animal
// already in the herd (the write-off a fault left behind) keeps its
// category. False with the error.
bool ExcluirRegistroSanitario(Consulta &qrDAD_SAN, int tipo, QSqlError *erro);

// The manufacturer code of the electronic tags of the system's own maker,
// "[tag] fabricante" of configuracoes.ini of the program folder, "999" when
// it is not set.
QString CodigoFabricanteTags();
// Whether a write-off frees its animal's internal number: the user asked
// for it, and the number has 15 characters and begins with the maker's code.
bool LiberaNumeroAposBaixa(bool pedido, const QString &codigoAnimal, const QString &fabricante);
// After a write-off: frees the animal's internal number through the
// system's one number-freeing routine, in a transaction of its own, when
// LiberaNumeroAposBaixa says so for the number the animal holds now (a
// number the death entry freed already begins with "(": nothing happens).
// The limit message is shown; false with the error on a database error.
bool LiberarNumeroAposBaixa(const QSqlDatabase &banco, int idAnimal, bool pedido, const QString &fabricante,
                            QSqlError *erro);

} // namespace bovanta
