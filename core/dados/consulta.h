#pragma once
// The data set every window works on: a query whose SQL is kept as lines,
// with named parameters, ordering items, a lazily fetched row buffer, a
// current row shared by whoever holds the query, and insert/edit/post/cancel/
// delete on one table of the statement.
//
// A data set with a table and key whose statement is a plain SELECT (no
// UNION, GROUP BY or DISTINCT, and no ORDER BY of its own in force while
// no ordering item is chosen) reads by keys: opening
// reads the keys of the first rows in the current ordering (the statement's
// select list reduced to the key and the ordering's columns, joins nothing
// else needs left out), and the rows themselves are read by key, a window at
// a time, when they are first shown. All keys are read when the list goes
// past the first ones; jumping to the end of a list whose ordering an index
// serves reads its last window through that index in the other direction
// instead, and the keys between when the list goes into them. Only the
// windows near the rows in use stay in memory. Every read runs in its own short
// read-only transaction, so an open list holds no transaction. Other
// statements are read whole when they open.
//
// A row being inserted or edited is never dropped behind the user's back:
// reopening, refreshing, closing, changing the statement, its condition,
// filter or ordering, and moving the master of a detail that is editing
// either post the row first or are refused, as definirEdicaoPendente says.
// Moving between the rows of the data set itself posts the row first.
#include "core/dados/catalogocolunas.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace bovanta {

class Consulta : public QObject
{
    Q_OBJECT
public:
    enum Estado { Fechada, Navegando, Inserindo, Editando };
    using Gancho = std::function<void(Consulta &)>;

    // conexao: name of the Qt SQL connection; empty for the default one.
    explicit Consulta(const QString &conexao = QString(), QObject *pai = nullptr);
    ~Consulta() override;

    QString conexao() const { return m_conexao; }
    // The Qt SQL connection the data set works on (the default one when it
    // names none): what the rules it feeds are handed.
    QSqlDatabase banco() const;
    // Closes the query first; false when a pending edit refuses that.
    bool definirConexao(const QString &conexao);

    // ---- a pending edit ---------------------------------------------------
    // What the operations that reopen, close or change the statement do
    // while a row is being inserted or edited. Recusar (the default): they
    // do nothing and return false, ultimoErro() has CodigoEdicaoPendente
    // (TratarErroBD shows message 975). GravarAntes: the row is posted first; when
    // the post fails they return false with the post's error. Either way the
    // row and its state are kept.
    enum class EdicaoPendente { Recusar, GravarAntes };
    void definirEdicaoPendente(EdicaoPendente politica) { m_politica = politica; }
    EdicaoPendente edicaoPendente() const { return m_politica; }

    // ---- SQL ----------------------------------------------------------
    // The statement, one clause a line (a line that begins with WHERE,
    // GROUP BY, HAVING, UNION, ORDER BY... begins that clause). A statement
    // may end with an ORDER BY of its own; a chosen ordering item replaces
    // it. Closes the query; false when a pending edit refuses that.
    bool definirSQL(const QStringList &linhas);
    const QStringList &sql() const { return m_linhas; }
    // Replaces the last line that begins with WHERE by linha (which begins
    // with WHERE itself). Values go in as parameters, never in the text.
    // False when the statement has no such line, or when a pending edit
    // refuses the change (the same condition again is no change).
    bool substituirCondicao(const QString &linha);
    // An extra condition ANDed with the statement's own WHERE condition,
    // wherever the clauses after it (GROUP BY, HAVING, ORDER BY...) are.
    // On a statement with UNION it applies to the united rows and names
    // their column names (the statement becomes a derived table). Empty
    // removes it. False when a pending edit refuses a change.
    bool definirFiltro(const QString &condicao);
    // The same with the condition's parameters.
    bool definirFiltro(const QString &condicao, const QVariantMap &parametros);
    QString filtro() const { return m_filtro; }
    // The statement as it is executed (lines, filter, current ordering).
    QString textoSQL() const;

    // ---- parameters ---------------------------------------------------
    // Name with or without the colon ("P00" or ":P00"). Every parameter
    // named in the statement is bound; one never set is bound as null.
    // Compare a parameter with a column ("COL = :P00"), not inside an
    // arithmetic expression ("COL - 3 = :P00"): the engine describes such a
    // parameter as not nullable and the driver then sends a null as zero.
    void definirParametro(const QString &nome, const QVariant &valor);
    QVariant parametro(const QString &nome) const;
    void limparParametros();
    // The parameter names of a statement, in first-appearance order,
    // skipping quoted text and comments.
    static QStringList nomesParametros(const QString &sql);

    // ---- ordering -----------------------------------------------------
    // Items "Title=clause;descending clause". The descending clause may be
    // left out (clause + " DESC" is used).
    void definirOrdenacoes(const QStringList &itens);
    QStringList nomesOrdenacoes() const;
    // 1-based item; negative for the item in descending order; 0 for none.
    // Reopens the query when it is open (a pending edit may refuse).
    bool selecionarOrdenacao(int numero);
    int ordenacao() const { return m_ordenacao; }

    // ---- the table the rows are written to ------------------------------
    // gerador: the generator whose next value is the key of a new row
    // (taken when the row is begun); empty when the caller supplies it.
    void definirTabela(const QString &tabela, const QString &chave, const QString &gerador = QString());
    QString tabela() const { return m_tabela; }
    QString chave() const { return m_chave; }
    // Columns written by insert and update. Default: the columns of the
    // statement that are stored columns of the table.
    void definirColunasGravaveis(const QStringList &colunas);
    void definirPermissoes(bool incluir, bool excluir);
    // Value a new row starts with. A new row starts with the table's own
    // DEFAULT values first, then these, then the generator key and the
    // master's key.
    void definirPadrao(const QString &coluna, const QVariant &valor);
    // After a post the row is read again through the statement (joined
    // columns follow). On by default.
    void definirReleituraAposGravar(bool reler) { m_reler = reler; }
    // Stored copies of computed values (a total the statement computes):
    // an update that writes a column the user changed writes these too,
    // and they are never compared with the stored row.
    void definirCopiasCalculadas(const QStringList &colunas);

    // ---- opening --------------------------------------------------------
    // Both refuse (false) while a row is pending, as definirEdicaoPendente
    // says, and while a detail of this query holds one.
    // A read that finds the connection lost (the server restarted under the
    // program) opens it again and reads once more, outside a user action's
    // transaction.
    bool abrir();
    bool fechar();
    // Reopens, keeping the current row on the same key when it is still there.
    bool atualizar();
    bool ativa() const { return m_estado != Fechada; }
    // Runs the statement as a command (insert, update, delete, upsert) with
    // its parameters; the query stays closed. Rows it touched in linhasAfetadas.
    bool executarComando();
    int linhasAfetadas() const { return m_afetadas; }
    // Rows fetched when the query opens and by each step of navigation.
    void definirTamanhoLote(int linhas) { m_lote = qMax(1, linhas); }
    int tamanhoLote() const { return m_lote; }
    // Rows of a list read by keys that stay in memory at most (besides the
    // row being edited); windows far from the one in use are dropped and
    // read again when shown.
    void definirLinhasEmMemoria(int linhas) { m_emMemoria = qMax(1, linhas); }
    int linhasEmMemoria() const;
    // Number of rows of the statement as it is open, without reading them
    // (a count when not all keys are read yet); -1 on error (ultimoErro()).
    int contarLinhas();
    // Whether the open statement is read by keys (see above).
    bool lidaPorChaves() const { return m_porChaves; }

    // ---- rows -----------------------------------------------------------
    int quantidadeCarregada() const { return int(m_linhasDados.size()); }
    // True also while the rows between the first and the last ones are still
    // to be read after a jump to the end: they are read when the list goes
    // into them (moving, locating, the grid showing the rows beside them).
    bool tudoCarregado() const
    {
        return (m_chavesCompletas || m_linhasDados.lacuna >= 0)
               && int(m_linhasDados.entradas.size()) == m_linhasDados.expostas;
    }
    // Fetches up to n further rows; returns how many came.
    int buscarMais(int n);
    void buscarTudo();
    bool vazia() const;
    int linhaAtual() const { return m_atual; }
    bool irPara(int linha);
    bool primeiro();
    bool proximo();
    bool anterior();
    bool ultimo();
    // True after proximo() was asked to go past the last row, or when empty.
    bool fim() const { return m_fim; }
    // Moves to the first row (from the start) whose column equals valor.
    bool localizar(const QString &coluna, const QVariant &valor);
    // The row holding the key, without moving to it (rows up to it are
    // handed to the grid); -1 when the list has no such row.
    int linhaDaChave(const QVariant &chave);
    // Reads the row again from the database (not the row being edited);
    // false, with erroAoBuscar, when the read fails.
    bool relerLinha(int linha);
    // The row's key was read but the row is gone from the table (deleted by
    // another user): it shows empty and cannot be edited; the list drops it
    // when it is read again.
    bool linhaAusente(int linha) const;
    // Type-ahead: moves to the first row, from the current one (included)
    // on and then from the top, whose column's text begins with inicio
    // without regard to case (dates as dd/mm/yyyy). Fetches rows as it
    // goes. False, and the row unchanged, when none begins so.
    bool localizarInicio(const QString &coluna, const QString &inicio);

    // ---- columns ----------------------------------------------------------
    QStringList colunas() const { return m_colunas; }
    int indiceColuna(const QString &nome) const;
    bool temColuna(const QString &nome) const { return indiceColuna(nome) >= 0; }
    QString titulo(const QString &coluna) const;
    void definirTitulo(const QString &coluna, const QString &titulo);
    bool visivel(const QString &coluna) const;
    void definirVisivel(const QString &coluna, bool visivel);
    // Value of the current row; null when there is none.
    QVariant valor(const QString &coluna) const;
    QVariant valorEm(int linha, int coluna) const;
    bool nulo(const QString &coluna) const { return valor(coluna).isNull(); }
    // Only while inserting or editing. An empty (or blank) text given to a
    // column that is not a text column, or to a one-character code column,
    // is stored as null. A key column that another table is joined on
    // (a line "LEFT JOIN LOTES LT ON LT.ID_LOTE = A.FG_ID_LOTE" with
    // "LT.CODIGO AS LOTE" in the select list) brings the joined columns of
    // the new key at once, through joins chained on that one too; a joined
    // column may also be set by hand, for show: only the table's stored
    // columns are written.
    bool definirValor(const QString &coluna, const QVariant &valor);

    // What the database says of a column of the statement: the table's
    // column (see CatalogoColunas) when the statement reads it from the
    // data set's table, otherwise a read-only column of the type the
    // statement gives. Read once per table and connection.
    MetadadosColuna metadados(const QString &coluna);
    // Stored, not computed, read from the table: written by insert/update.
    bool gravavel(const QString &coluna);

    // ---- editing ----------------------------------------------------------
    Estado estado() const { return m_estado; }
    bool editando() const { return m_estado == Inserindo || m_estado == Editando; }
    bool inserir();
    bool editar();
    // Writes the row being inserted or edited. An insert names every
    // writable column of the statement, a null one as NULL, so a value the
    // user emptied is stored empty rather than as the table's DEFAULT (a
    // new row shows the DEFAULTs from the start). On a database error the
    // row stays in its state, ultimoErro() tells why, and false is returned.
    bool gravar();
    void cancelar();
    bool excluir();
    QSqlError ultimoErro() const { return m_erro; }

    // Held over a post or a delete and the end of the transaction it runs
    // in (see Retomada below); the shared save and delete of the editors
    // hold one.
    class Retomada;

    // Codes of the errors the data set raises itself (nativeErrorCode).
    static const QString CodigoRegistroNaoLocalizado; // row to update/delete is gone
    static const QString CodigoNaoGravou;             // the row cannot be posted
    static const QString CodigoNaoCancelou;
    static const QString CodigoRegistroAlterado;      // changed by another user since it was read
    static const QString CodigoEdicaoPendente;         // refused: a row is being edited

    Gancho antesDeEditar;   // before an edit begins
    Gancho aoInserir;       // after a new row is begun (defaults and key set)
    Gancho antesDeGravar;   // before insert/update is written
    Gancho depoisDeGravar;  // after it was written
    Gancho antesDeExcluir;
    Gancho depoisDeExcluir;

    // The explicit transaction of conexao ended (Transacao calls it). After
    // a rollback the rows the data sets posted or deleted inside it are read
    // again as stored; the rows changed outside the data sets (below) are
    // read again either way.
    static void fimDaTransacao(const QString &conexao, bool confirmada);
    // A routine wrote the row of tabela with this key through a statement
    // of its own: the data sets on conexao that hold it read it again (its
    // values and version), at once or, inside a transaction, when it ends.
    static void linhaAlteradaFora(const QString &conexao, const QString &tabela, const QVariant &chave);

    // ---- master-detail ------------------------------------------------------
    // This query's parameter follows column colunaMestre of the master's
    // current row; the query reopens whenever that row changes. The master
    // does not leave its row (nor reopen or close) while this query holds a
    // pending edit that its policy refuses to drop. A new row of this query
    // takes the master's value in colunaDetalhe; when that is empty, in the
    // column the statement compares with the parameter ("FG_ID_REGIME =
    // :ID_REGIME").
    void definirMestre(Consulta *mestre, const QString &colunaMestre, const QString &parametro,
                       const QString &colunaDetalhe = QString());
    Consulta *mestre() const { return m_mestre; }
    // The column of a new row that takes the master's key; empty when none.
    QString colunaDetalhe() const;

signals:
    void aboutToReset();
    void resetDone();
    void aboutToAppend(int primeira, int ultima);
    void appended();
    void aboutToInsertRow(int linha);
    void rowInserted(int linha);
    void aboutToRemoveRow(int linha);
    void rowRemoved(int linha);
    void rowChanged(int linha);
    void linhaAtualMudou(int linha);
    void estadoMudou(int estado);
    void ordenacoesDefinidas(const QStringList &nomes);
    void ordenacaoMudou(int numero);
    void tituloMudou();
    // Reading rows failed after the open succeeded (a window of rows, the
    // rest of the keys, the re-read of a saved row); ultimoErro() is set.
    void erroAoBuscar(const QSqlError &erro);
    // A routine changed rows of this data set's table through statements of
    // its own (linhaAlteradaFora), and they are stored: once per action,
    // after the rows held were read again.
    void alteradaFora();

private:
    bool abrirUmaVez();
    struct Ordenacao { QString nome, asc, desc; };
    using Linha = QVector<QVariant>;
    struct Entrada
    {
        QVariant chave;
        std::unique_ptr<Linha> linha;   // null while not in memory
        qint64 versao = -1;             // the row version read with it; -1 unknown, VersaoAusente gone
    };
    static constexpr qint64 VersaoAusente = -2;
    // The rows of the list in order: every key known, the rows near the ones
    // in use in memory. size() is the number of rows handed to the grid.
    class Linhas
    {
    public:
        struct Posicao
        {
            int i;
            Posicao operator+(int d) const { return {i + d}; }
        };
        explicit Linhas(Consulta *dono) : m_dono(dono) {}
        size_t size() const { return size_t(expostas); }
        bool empty() const { return expostas == 0; }
        Posicao begin() const { return {0}; }
        Linha &operator[](size_t i);
        void insert(Posicao p, const Linha &linha);
        void erase(Posicao p);
        void clear();

        std::vector<Entrada> entradas;
        int expostas = 0;
        int emMemoria = 0;
        // After a jump to the end of a list an index serves: the entries from
        // here on are its last rows, read before the rows between; -1 none.
        int lacuna = -1;

    private:
        Consulta *m_dono;
    };
    friend class Linhas;

    bool executar(QSqlQuery &q, const QString &sql, const QHash<QString, QVariant> &extras = {});
    void lerColunas(const QSqlQuery &q);
    void lerColunas(const QSqlQuery &q, int extrasNoFim);
    void lerOrigens(const QSqlRecord &r);
    Linha lerLinha(const QSqlQuery &q) const;
    void definirEstado(Estado e);
    void mudarAtual(int linha, bool forcarSinal = false);
    QStringList gravaveis();
    bool reler(int linha);
    bool proximoValorGerador(QVariant &valor);
    void seguirMestre();
    QString textoBase(bool comOrdem) const;
    // A pending edit before the statement changes: posted or refused.
    bool resolverEdicaoPendente();
    // The same for the details that follow this query's current row.
    bool liberarDetalhes();
    const std::vector<MetadadosColuna> &meta();
    void completarJuncoes(int coluna);
    struct Juncao { QString sql; QStringList colunas; };
    const QHash<QString, Juncao> &juncoes();

    // ---- keyed reads ----
    bool prepararLeitura();
    // The first window of rows read whole in the list's ordering (invertida:
    // in the other direction, its last window), with key and version.
    QString textoPrimeiraJanela(bool invertida) const;
    bool abrirPorChaves();
    bool consultarChaves(bool todas, std::vector<QVariant> &chaves);
    // The last window through the ordering's index in the other direction;
    // false when that needs a sort (the keys are then read as before).
    bool lerUltimaJanela();
    // Reads the keys between the first and the last rows after a jump.
    bool preencherLacuna();
    void pedirPreenchimento();
    bool abrirInteira();
    bool lerChaves(bool todas);
    bool garantirChaves(int linhas);
    void expor(int quantidade);
    bool carregarJanela(int linha);
    // The rows of the keys through the list's statement; the keys its
    // condition no longer returns are read again without it.
    bool lerLinhasPorChave(const QVariantList &chaves, QHash<QString, std::pair<Linha, qint64>> &lidas,
                           bool comCondicao = true);
    void marcarAusente(Entrada &e);
    void liberarDistantes(int centro);
    void falhaBusca(const QSqlError &erro);
    int primeirasChaves() const;
    QString textoJanela(int quantidade, bool comCondicao = true) const;
    // The statement's select list, "*" written as every source's.
    QString listaDaLeitura() const;
    QString textoChaves(bool todas) const;
    QString textoContagem() const;
    QString juncoesNecessarias(const QString &alemDe) const;
    qint64 versaoAtual(const QVariant &chave);
    void lembrarVersao(int linha);
    QVariant chaveDaLinha(int linha);
    // The stored row of the key: its version and the writable columns that
    // are compared with the buffer (column index, value). 1 found, 0 gone,
    // -1 error (ultimoErro()).
    int lerArmazenada(const QVariant &chave, qint64 &versao, QVector<QPair<int, QVariant>> &valores);
    // Takes the version of a row read without one, with the stored values
    // into the buffer (or, when comparar, false with 907 when they differ).
    bool tomarVersao(int linha, bool comparar);
    // The row of the key among the rows held, without reading; -1 when none.
    int linhaCarregada(const QVariant &chave) const;
    // Reads a held row again after it was written outside its edits.
    void voltarAoArmazenado(const QVariant &chave);
    enum class Toque { Gravada, Inserida, Excluida };
    void registrarToque(Toque t, const QVariant &chave);
    static QString textoChave(const QVariant &v);
    // Puts the data set back as the guard took it (see Retomada).
    void retomar(Retomada &r);

    QString m_conexao;
    QStringList m_linhas;
    QString m_filtro;
    QHash<QString, QVariant> m_parametros;
    std::vector<Ordenacao> m_ordenacoes;
    int m_ordenacao = 0;

    QString m_tabela, m_chave, m_gerador;
    QStringList m_gravaveisDefinidas;
    bool m_podeIncluir = true, m_podeExcluir = true;
    QHash<QString, QVariant> m_padroes;
    EdicaoPendente m_politica = EdicaoPendente::Recusar;
    QStringList m_tabelasOrigem;              // per column, the table the driver reads it from
    QVector<TipoColuna> m_tiposDriver;        // per column, the type the driver gives
    std::vector<MetadadosColuna> m_meta;      // per column, once read
    bool m_metaLido = false;
    QHash<QString, Juncao> m_juncoes;         // key column -> its joined columns
    bool m_juncoesLidas = false;
    QSet<int> m_atribuidas;                   // columns given a value since the insert began
    bool m_reler = true;
    QSet<QString> m_copias;                   // stored copies of computed values

    QStringList m_colunas;
    QHash<QString, int> m_indices;
    QHash<QString, QString> m_titulos;
    QSet<QString> m_ocultas;
    Linhas m_linhasDados{this};
    int m_atual = -1;
    bool m_fim = true;
    int m_lote = 100;
    int m_emMemoria = 0;
    int m_afetadas = 0;

    // keyed reads of the open statement
    bool m_porChaves = false;
    bool m_chavesCompletas = true;
    bool m_indiceServe = false;     // the open ordering is read through an index, sorting nothing
    bool m_preenchimentoPedido = false;
    QString m_analisado;            // the statement the fields below were made from
    struct Leitura;
    std::shared_ptr<Leitura> m_leitura;
    bool m_conflito = false;        // the last post found the row changed by another user
    QHash<QString, QVariant> m_parametrosLeitura;   // the parameters the list was opened with

    Estado m_estado = Fechada;
    Linha m_original;   // the row as it was before edit
    int m_linhaEdicao = -1;
    QSqlError m_erro;

    Consulta *m_mestre = nullptr;
    QString m_colunaMestre, m_parametroMestre, m_colunaDetalhe;
    QMetaObject::Connection m_ligacaoMestre;
    QList<QPointer<Consulta>> m_detalhes;
    Retomada *m_retomada = nullptr;   // the guard of the post or delete under way
};

// A post or delete whose transaction may yet be rolled back. Made before
// gravar() or excluir(), armar() once that succeeded, kept until the
// transaction ended. When it is rolled back while the guard is armed (the
// commit failed because the server went away, or a later write of the same
// action failed), nothing of the action was stored, and the data set goes
// back to what the guard took instead of reading what the database holds:
// the row being inserted or edited is in that state again with every value
// as typed and the version it was read with (a new row is not left in the
// list as if it were stored), a deleted row is back in its place, and the
// current row is that row. The next post then writes the row once, as the
// first one would have.
class Consulta::Retomada
{
public:
    explicit Retomada(Consulta &consulta);
    ~Retomada();
    Retomada(const Retomada &) = delete;
    Retomada &operator=(const Retomada &) = delete;

    void armar();
    // The rollback put the data set back.
    bool retomou() const { return m_retomou; }

private:
    friend class Consulta;
    QPointer<Consulta> m_consulta;
    Retomada *m_anterior;
    bool m_armada = false;
    bool m_retomou = false;
    Estado m_estado;
    int m_posicao = -1;       // the row taken; -1 none
    int m_posicaoArmada = -1; // the current row when armed (a new row without key)
    Linha m_linha, m_original;
    QSet<int> m_atribuidas;
    QVariant m_chave;
    qint64 m_versao = -1;
    bool m_conflito = false;
};

// A LIKE pattern that finds text exactly as typed anywhere in a column:
// "%" and "_" in the text are escaped with "\"; use with ESCAPE '\'.
QString PadraoContendo(const QString &texto);

} // namespace bovanta
