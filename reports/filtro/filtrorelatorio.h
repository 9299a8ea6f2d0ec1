#pragma once
// The choices of the report filter (TfmLSTANI) as plain data, and the
// conditions every animal report and batch selection shares: the animal
// range, the seven code ranges, the optional conditions and the ordering.
//
// A range end left empty is open: that side of the range gets no condition
// at all, so a code of any spelling (accents, lower case, longer than the
// old fill texts) passes it. A range open at one or both ends also lets the
// animals without a value in that column through; a range closed at both
// ends leaves them out. Every value reaches the statement as a bound
// parameter, by name.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace bovanta {

// The codes of one range (CODIGO of its lookup table); empty: that end is open.
struct FaixaCodigos
{
    QString inicio;
    QString fim;
    bool vazia() const { return inicio.isEmpty() && fim.isEmpty(); }
};

struct FiltroRelatorio
{
    // Animal range: COD_ANIMAL of the chosen rows, or their NOME when
    // porManejo (ckMAN); empty: open.
    QString animalInicio, animalFim;
    bool porManejo = true;

    FaixaCodigos local, lote, categoria, regime, raca, rebanho, fazenda;

    bool porNascimento = false;   // checkNascimento
    QDate nascimentoInicio, nascimentoFim;
    bool porCadastro = false;     // checkCadastro
    QDate cadastroInicio, cadastroFim;

    bool semInativos = false;     // ckINATIVO: leave out dead (5) and sold (14)
    bool machos = true, femeas = true;          // ckMACHO, ckFEMEA
    bool corte = true, leite = true;            // ckCORTE, ckLEITE
    bool nascidos = true, comprados = true, externos = true, transferidos = true; // ckNASC ckCOMP ckEXTE ckTRAN
    bool soApartados = false;     // ckAPAR
    int cobertura = 2;            // cbCOB of the covering reports: 0 pregnant, 1 empty, 2 all

    // Weight filter (ckPESO): the animal's last weighing of the period,
    // within the weight and daily-gain bounds (texts as typed).
    bool comPeso = false;
    QDate pesagemInicio, pesagemFim;
    QString pesoDe = QStringLiteral("0"), pesoAte = QStringLiteral("9999");
    QString gpdDe = QStringLiteral("-9999"), gpdAte = QStringLiteral("9999");

    // The weight filter is on when ckPESO is ticked and the upper bound is above 0.
    bool filtroPesoAtivo() const;
};

// A statement being assembled: its lines and its parameters by name.
struct SqlRelatorio
{
    QStringList linhas;
    QVariantMap parametros;

    QString texto() const { return linhas.join(QLatin1Char('\n')); }
};

// A management name as the animal range compares it: left-padded with "0"
// to 30 characters (lpad(a.NOME,30,'0')).
QString NomeManejoComparavel(const QString &nome);

// The animal range condition (empty when both ends are open) and its
// parameters P00/P01.
QString FaixaAnimais(const FiltroRelatorio &f, QVariantMap &parametros);

// The conditions every kind shares after its own opening, one per line,
// each a complete condition (the caller joins them with AND): the seven
// code ranges, then birth and registration dates, inactive animals, sex,
// aptitude, entry type and drafting mark, with their parameters.
QStringList CondicoesComuns(const FiltroRelatorio &f, QVariantMap &parametros);

// The weight-filter lines on the joined weighings `b` (P30..P33, PGPD1/2):
// the animal's last weighing of the period, inside the bounds.
QStringList CondicoesPeso(const FiltroRelatorio &f, QVariantMap &parametros, bool comGanho = true);

// "WHERE " + the conditions joined with AND; nothing when there is none.
QStringList ClausulaWhere(const QStringList &condicoes);

// The ordering of the animal lists: by management name or by internal number.
QString OrdemAnimais(const FiltroRelatorio &f);

} // namespace bovanta
