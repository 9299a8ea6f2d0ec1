#pragma once
// The reference list windows as one table: for each window its table and
// shared data set, its captions, the rows it never deletes, the rows that
// still use one of its rows, what its select key writes and which lookup of
// the animal card follows it when it closes.
#include <QString>
#include <QSqlDatabase>
#include <QVariant>
#include <functional>
#include <vector>

namespace bovanta {

// A column of another table that holds keys of the list's table.
struct UsoRegistro
{
    QString tabela;
    QString coluna;
};

// A row the list never deletes, and the message that says so.
struct ProtecaoLinha
{
    enum Tipo {
        ChaveAte,     // key <= valor
        ChaveAbaixo,  // key < valor
        ChaveIgual,   // key == valor
        CodigoIgual,  // CODIGO == codigo
    };
    Tipo tipo;
    int valor = 0;
    QString codigo;
    unsigned mensagem = 92;

    bool protege(const QVariant &chave, const QString &codigoLinha) const;
};

// An ordering of a list: the text of its name and the column it sorts and
// searches by.
struct OrdenacaoReferencia
{
    int texto = 0;
    QString coluna;
};

// A refusal of a list beyond the rows in use: the message that refuses the
// delete of the row, or 0. A check that cannot run gives a message with the
// reason in erro.
using RecusaAdicional = std::function<unsigned(const QSqlDatabase &banco, const QVariant &chave,
                                               const QVariant &codigo, QString *erro)>;

enum class EditorLista {
    Geral,        // the shared code/description editor
    Dieta,        // the diet editor with its composition
    Raca,         // the breed window
    Laboratorio,  // the laboratory editor
};

struct ConfiguracaoLista
{
    QString classe;      // window class, e.g. "TfmLOTES"
    QString tabela;      // e.g. "LOTES"
    QString componente;  // shared data set of the central data module, e.g. "qrLOT"
    QString chave;       // e.g. "ID_LOTE"
    int textoTitulo = 0;        // caption of the window
    int textoTituloEditor = 0;  // first part of the editor's caption
    EditorLista editor = EditorLista::Geral;
    int tarefa = 0;             // reader task whose option is a row of the table; 0 none
    // The orderings offered, and the one (1-based) the list starts with.
    std::vector<OrdenacaoReferencia> ordenacoes = {{79, QStringLiteral("CODIGO")}, {247, QStringLiteral("DESCRICAO")}};
    int ordenacaoInicial = 2;

    std::vector<ProtecaoLinha> protecoes;
    // Every column of the database that refers to a row of the table. A row
    // referred to by any of them is never deleted (the refusal is
    // mensagemUso, as is a row named by a task card of the list's task).
    std::vector<UsoRegistro> usos;
    unsigned mensagemUso = 204;
    // Checked after the rows in use; empty: none.
    RecusaAdicional recusaAdicional;
    // Rows that belong to the row and go with it when it is deleted.
    std::vector<UsoRegistro> dependentes;
    unsigned mensagemPergunta = 3;

    // Select mode. Empty colunaAnimal: the animal is not written.
    bool somenteMenu = false;
    // Tags 1 to this one open the list in select mode (callers differ in
    // where the choice goes).
    int ultimaEtiquetaSelecao = 1;
    QString colunaAnimal;       // column of qrANI that receives the chosen key
    bool retornaChave = false;  // RetornoDialogo receives the chosen key
    // Lookup of the animal card refreshed when the window closes; empty none.
    QString lookup;

    // "No current row" is told by a null key instead of a null CODIGO.
    bool semLinhaPelaChave = false;
    // Select button: caption and hint; a text number, or a fixed text.
    int textoSelecionar = 244;
    int dicaSelecionar = 308;
    QString legendaSelecionarFixa, dicaSelecionarFixa;

    // The protection that refuses the row, or none.
    const ProtecaoLinha *protecao(const QVariant &chave, const QString &codigo) const;
};

// A column that refers to rows of a list's table.
UsoRegistro UsoDeColuna(const char *tabela, const char *coluna);
// A list's configuration with its window class, table, shared data set,
// key, caption (of the list and of its editor) and reader task; the rest
// as the defaults above.
ConfiguracaoLista ConfiguracaoBase(const char *classe, const char *tabela, const char *componente, const char *chave,
                                   int titulo, int tarefa = 0);

// The sixteen list windows, in the order of the reference tables.
const std::vector<ConfiguracaoLista> &ConfiguracoesListas();
// The configuration of a window class; null when none.
const ConfiguracaoLista *ConfiguracaoDaLista(const QString &classe);

} // namespace bovanta
