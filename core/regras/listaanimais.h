#pragma once
// Rules of the main window's animal list: the filter built from the search
// box, the two check boxes and the farm, and the colour of each row's
// indicator cell under the five legends.
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>

namespace bovanta {

struct FiltroAnimais
{
    QString busca;               // search box text
    bool ocultarInativos = false; // ckINA
    bool somenteAparte = false;   // ckAPA
    QString codigoFazenda;        // empty when "Todas" is chosen
};

struct CondicaoSql
{
    QString condicao;        // to be placed after WHERE
    QVariantMap parametros;  // bound by name, never spliced
};

// The list condition. The search text and the farm travel only as bound
// parameters; LIKE wildcards and quotes in them match themselves.
CondicaoSql MontarFiltroAnimais(const FiltroAnimais &filtro);

// Escapes LIKE wildcards with '\' so a text matches itself (use with ESCAPE '\').
QString EscaparLike(const QString &texto);

// Drops the characters the search box refuses ("%" and "_").
QString LimparTextoBusca(const QString &texto);

enum class ModoLegenda { Status = 0, Sexo = 1, Reprodutivo = 2, Eras = 3, Personalizavel = 4 };

// Colour of the indicator cell: 0 none, 1 red, 2 blue, 3 yellow, 4 lime.
enum CorLegenda { SemCor = 0, Vermelho = 1, Azul = 2, Amarelo = 3, Verde = 4 };

struct FiltroLegenda
{
    QString nome = QStringLiteral("?");
    bool mostrar = false;
    QString campo = QStringLiteral("fg_id_animal");
    QString valor;
};

struct LegendaPersonalizada
{
    QString titulo = QStringLiteral("Filtro");
    std::array<FiltroLegenda, 4> filtros;
};

// Gives a column of the current row by name (case-insensitive); std::nullopt
// when the list has no such column, a null QVariant for a null value.
using ColunaDaLinha = std::function<std::optional<QVariant>(const QString &coluna)>;

// estadoCobertura: CONTROLE of the animal's latest covering, empty when it has none.
// The eras legend colours the age classes the farm database starts with by
// their key FG_ID_ERAS (1 red, 2 blue, 3 yellow, 4 lime), and the codes "01",
// "12", "24", "36" of older databases likewise.
CorLegenda CorDaLinha(ModoLegenda modo, const ColunaDaLinha &coluna,
                      const QString &estadoCobertura, const LegendaPersonalizada &personalizada);

} // namespace bovanta
