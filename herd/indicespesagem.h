#pragma once
// The weight indices of a weighing, computed without a screen: arrobas, the
// daily gain since the previous weighing (GPD) and since the first (GPM),
// the days left to the slaughter weight, the carcass arrobas and which class
// picture shows. The weighing windows and the chute-side dialogs show these
// values as they stand.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace bovanta {

// One arroba is 15 kg; in pounds the arroba value is the weight x this factor.
inline constexpr double FatorArrobaLibra = 0.030239491;

// The farm parameters the indices read (FAZENDAS).
struct ParametrosPeso
{
    bool libras = false;          // TIPO_PESO "L"
    double pesoAbate = 0;         // PESO_ABATE, farm unit
    double rendimentoCarcaca = 0; // RENDIMENTO_CARCACA, percent
    double pesoFundo = 0;         // PESO_FUNDO, carcass arrobas (lower class limit)
    double pesoCabeceira = 0;     // PESO_CABECEIRA, carcass arrobas (upper class limit)
};

struct ReferenciaPeso
{
    QDate data;
    double peso = 0;
};

struct EntradaIndices
{
    double peso = 0;
    QDate data;                                  // the weighing's date
    QDate nascimento;                            // invalid when the animal has none
    std::optional<ReferenciaPeso> anterior;   // the previous weighing
    std::optional<ReferenciaPeso> primeira;   // the first weighing (weight > 0)
    ParametrosPeso parametros;
    bool comIdades = true;                       // the session variant computes no ages
    bool comDiasAbate = true;                    //   and no days to slaughter
};

// Which class picture shows: the lower (imgFUNDO), the upper (imgCABECEIRA),
// none, or the pictures keep the state they had.
enum class ClasseCarcaca { Manter, Nenhuma, Fundo, Cabeceira };

struct IndicesPesagem
{
    QString arrobas;          // "##0.00"
    // Only with a previous weighing of weight > 0; empty otherwise.
    QString idadeAnterior, idadeAtual;
    QString gpd, gpm;         // "##0.00"
    QString diasAbate;        // "0.00"; empty when the GPM text is "0,00"
    // The GPM text goes into GANHO_DE_PESO unless it is "0,00" (the column then stays as it was).
    bool gravarGanho = false;
    QString carcaca;          // "##0.00", with a yield
    ClasseCarcaca classe = ClasseCarcaca::Manter;
    bool calculouGanhos = false;
};

// What a weighing stores as its gain (GANHO_DE_PESO): the gain per month
// the indices show ("0,00" included), null when none was computed (no
// previous weighing).
QVariant GanhoGravado(const IndicesPesagem &indices);

// "##0.00": at least one integer digit, two decimals, decimal comma, no thousands.
QString FormatarIndice(double valor);

// The weight in arrobas.
double Arrobas(double peso, bool libras);

// The indices of the weighing. A division by zero days (the previous or
// first weighing on the same date) gives no gain rather than an infinity.
IndicesPesagem CalcularIndicesPesagem(const EntradaIndices &e);

// The age text of the session's weighing entry: d = data - nascimento in
// days, (d div 30) + "m " + (d mod 30) + "d" (425 days give "14m 5d");
// empty without a birth date or weighing date.
QString IdadeMesesDias(const QDate &data, const QDate &nascimento);

} // namespace bovanta
