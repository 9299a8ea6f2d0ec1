#pragma once
// Rules of the farm parameters window: the settings of configuracoes.ini it
// reads and writes (each key named once here), the default tag label, and the
// task captions rewritten from the label.
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace bovanta {

// A key of an ini file: section and name.
struct ChaveIni
{
    const char *secao;
    const char *nome;
};

namespace chaves {
inline constexpr ChaveIni IdiomaPadrao{"idioma", "padrao"};
inline constexpr ChaveIni IdiomaPais{"idioma", "pais"};
inline constexpr ChaveIni CopiaTagInicio{"copia_tag", "inicio"};
inline constexpr ChaveIni CopiaTagLimite{"copia_tag", "limite"};
inline constexpr ChaveIni CopiaTagMinManejo{"copia_tag", "min_manejo"};
inline constexpr ChaveIni CopiaTagAtivo{"copia_tag", "ativo"};
inline constexpr ChaveIni CopiaTagAutoInc{"copia_tag", "auto_inc"};
inline constexpr ChaveIni CopiaTagUsaSisbov{"copia_tag", "usa_sisbov"};
inline constexpr ChaveIni MascarasTBrinco{"mascaras", "tbrinco"};
} // namespace chaves

// What the window shows of configuracoes.ini, each value within its range.
struct ConfiguracaoParametros
{
    int idioma = 1;        // 1 Português (BR), 2 Español
    int inicio = 1;        // first tag character copied, 1 to 14
    int limite = 15;       // number of characters copied, 1 to 15
    int minimoManejo = 0;  // management-number length, 0 to 10
    bool autoIncremento = true;
    bool usaSisbov = true;
    int tbrinco = 10;      // visual-tag characters, 1 to 10
};

// Reads the file. inicio, limite and min_manejo default to the shared
// globals CopiarTagInicio, CopiarTagLimite and MinimoManejo; values out of
// range are brought into it.
ConfiguracaoParametros LerConfiguracaoParametros(const QString &arquivoIni);
// The country written for a language: "br" for 1, "co" for 2.
QString PaisDoIdioma(int idioma);
// What a save writes: [idioma] padrao and pais, [copia_tag] ativo (always
// true), inicio, limite, min_manejo, auto_inc, usa_sisbov. Not tbrinco.
void GravarConfiguracaoParametros(const QString &arquivoIni, const ConfiguracaoParametros &c);
// [mascaras] tbrinco, written whenever the window closes.
void GravarCaracteresBrinco(const QString &arquivoIni, int tbrinco);

// The tag label stored when the label box is left empty: RotuloBrincoPadrao
// (core/dados/novabase.h), the label a new farm of the country starts with.

// Task captions from the tag label: task 13 the label, 10 the label + " Mãe"
// (" Madre"), 9 + " Pai" (" Padre"); DESCRICAO in Brazil, ES_CAPTION
// otherwise. One transaction (joins an open one). False with the reason in erro.
bool AtualizarTarefasRotulo(const QSqlDatabase &banco, const QString &pais, const QString &rotulo,
                            QString *erro = nullptr);

// The breeds offered as the default breed (ID_RACA, CODIGO, DESCRICAO of
// RACAS, ordered by code). Empty with the reason in erro on a database error.
struct OpcaoRaca
{
    int id = 0;
    QString codigo, descricao;
};
QList<OpcaoRaca> RacasPadrao(const QSqlDatabase &banco, QString *erro = nullptr);

} // namespace bovanta
