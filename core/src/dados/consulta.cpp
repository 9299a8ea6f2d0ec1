/*
 * A data set over one SQL statement, read and written row by row by grids and forms. abrir() reads
 * the statement whole or, for a simple select of its own table, reads keys first and loads rows by
 * key in windows, holding a bounded number. A jump to the end may leave a gap of unread keys that
 * preencherLacuna fills. inserir or editar open a pending row that gravar writes against
 * RDB$RECORD_VERSION or cancelar drops; it is settled here and in details before any re-read.
 * Writes inside a transaction are remembered per connection so fimDaTransacao can restore the
 * buffers.
 */
#include "dados/consulta.h"
#include "dados/analisesql.h"
#include "dados/motorbd.h"
#include "dados/transacao.h"

#include "base/conversoes.h"
#include "base/variaveis.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <limits>
#include <optional>

namespace bovanta {

namespace {

// Strips the leading colon and spaces and upper-cases, so definirParametro(":lote", v) and
// parametro("LOTE") reach the same entry. executar, which upper-cases the names found in the text,
// finds it too.
QString normalizarNome(const QString &nome)
{
    QString n = nome.trimmed();
    if (n.startsWith(u':'))
        n.remove(0, 1);
    return n.toUpper();
}

// Index of the last line that begins with the keyword WHERE, or -1.
int ultimaLinhaWhere(const QStringList &linhas)
{
    for (int i = int(linhas.size()) - 1; i >= 0; --i) {
        const QString t = linhas.at(i).trimmed();
        // The word must stand alone or be followed by a space or a bracket: WHERE(A = 1) counts,
        // while a line starting WHERES does not.
        if (t.size() >= 5 && t.left(5).compare("WHERE", Qt::CaseInsensitive) == 0
            && (t.size() == 5 || t.at(5).isSpace() || t.at(5) == u'('))
            return i;
    }
    return -1;
}

// Every live Consulta, added by the constructor and removed by the destructor. fimDaTransacao and
// linhaAlteradaFora walk it to reach each data set of a connection and table.
QSet<Consulta *> &vivas()
{
    static QSet<Consulta *> s;
    return s;
}

// An empty connection name stands for Qt's default connection, so both spellings give the same key
// in toques() and compare equal between data sets.
QString nomeDe(const QString &conexao)
{
    return conexao.isEmpty() ? QString::fromLatin1(QSqlDatabase::defaultConnection) : conexao;
}

QSqlDatabase bancoDe(const QString &conexao)
{
    // The connection is only looked up, not opened (second argument false).
    return QSqlDatabase::database(conexao.isEmpty() ? QString::fromLatin1(QSqlDatabase::defaultConnection) : conexao, false);
}

bool caractereNome(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Parenthesis depth at the start of each line, skipping quoted text and
// comments (a block comment may span lines).
QVector<int> profundidades(const QStringList &linhas)
{
    QVector<int> r;
    r.reserve(linhas.size());
    int nivel = 0;
    bool emComentario = false;
    for (const QString &l : linhas) {
        r << nivel;
        const qsizetype n = l.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = l.at(i);
            if (emComentario) {
                if (c == u'*' && i + 1 < n && l.at(i + 1) == u'/') {
                    emComentario = false;
                    ++i;
                }
            } else if (c == u'\'' || c == u'"') {
                // A quote jumps to its closing quote on the same line, and an unclosed one ends
                // the line. A doubled quote closes and reopens, leaving the depth as it was.
                const qsizetype fim = l.indexOf(c, i + 1);
                i = fim < 0 ? n : fim;
            } else if (c == u'-' && i + 1 < n && l.at(i + 1) == u'-') {
                // A line comment ends the scan of the line, so a bracket inside it is not counted.
                break;
            } else if (c == u'/' && i + 1 < n && l.at(i + 1) == u'*') {
                emComentario = true;
                ++i;
            } else if (c == u'(') {
                ++nivel;
            } else if (c == u')') {
                --nivel;
            }
        }
    }
    return r;
}

// True when the line begins with one of the keywords (each a whole word).
bool comecaCom(const QString &linha, std::initializer_list<const char *> palavras)
{
    const QString t = linha.trimmed();
    for (const char *p : palavras) {
        const QLatin1String w(p);
        // A keyword matches only as a whole word: FOR takes FOR UPDATE but not FORMA. A phrase
        // such as WITH LOCK is compared as one text, its space included.
        if (t.size() >= w.size() && t.left(w.size()).compare(w, Qt::CaseInsensitive) == 0
            && (t.size() == w.size() || !caractereNome(t.at(w.size()))))
            return true;
    }
    return false;
}

// The clauses that end a WHERE condition.
bool fimDeCondicao(const QString &linha)
{
    return comecaCom(linha, {"GROUP", "HAVING", "PLAN", "UNION", "ORDER", "ROWS", "OFFSET", "FETCH", "FOR", "WITH LOCK"});
}

// The text a type-ahead compares with.
QString textoBusca(const QVariant &v)
{
    // Dates and times are compared in the text the program shows them in, so what the user types
    // matches what the grid displays.
    switch (v.typeId()) {
    case QMetaType::QDate: return FormatarData(v.toDate());
    case QMetaType::QDateTime: return FormatarDataHora(v.toDateTime());
    case QMetaType::QTime: return FormatarHora(v.toTime());
    default: return v.toString();
    }
}

TipoColuna tipoDoDriver(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short:
        return TipoColuna::Inteiro;
    case QMetaType::Double: case QMetaType::Float:
        // Floating columns that the driver gives a precision for are taken as Decimal; the others
        // are taken as Real.
        return f.precision() > 0 ? TipoColuna::Decimal : TipoColuna::Real;
    case QMetaType::QDate: return TipoColuna::Data;
    case QMetaType::QTime: return TipoColuna::Hora;
    case QMetaType::QDateTime: return TipoColuna::DataHora;
    case QMetaType::QString: return TipoColuna::Texto;
    case QMetaType::Bool: return TipoColuna::Logico;
    case QMetaType::QByteArray: return TipoColuna::Binario;
    default: return TipoColuna::Outro;
    }
}

} // namespace

// Escapes backslash, percent and underscore with a backslash and wraps the text in percents. A
// LIKE that names backslash as its escape character then finds the text anywhere, as typed: 10%_a
// becomes %10\%\_a%.
QString PadraoContendo(const QString &texto)
{
    QString e;
    e.reserve(texto.size() + 4);
    for (QChar c : texto) {
        if (c == u'\\' || c == u'%' || c == u'_')
            e += u'\\';
        e += c;
    }
    return u'%' + e + u'%';
}

const QString Consulta::CodigoRegistroNaoLocalizado = QStringLiteral("bovanta:registro_nao_localizado");
const QString Consulta::CodigoNaoGravou = QStringLiteral("bovanta:nao_gravou");
const QString Consulta::CodigoNaoCancelou = QStringLiteral("bovanta:nao_cancelou");
const QString Consulta::CodigoRegistroAlterado = QStringLiteral("bovanta:registro_alterado");
const QString Consulta::CodigoEdicaoPendente = QStringLiteral("bovanta:edicao_pendente");

Consulta::Consulta(const QString &conexao, QObject *pai)
    : QObject(pai), m_conexao(conexao)
{
    // Registered so that the transaction-end and outside-change refreshes can reach it.
    vivas().insert(this);
}

Consulta::~Consulta()
{
    vivas().remove(this);
}

void Consulta::antesDoFimDaTransacao(const QString &)
{
    // Lists hold no cursor across a transaction: each read is complete when
    // it returns, so nothing has to be fetched before the transaction ends.
}

namespace {

// What the data sets wrote inside the open transaction of each connection.
struct ToqueRegistrado
{
    QPointer<Consulta> dono;   // null: written by a routine of its own
    int tipo;                  // Consulta::Toque, or -1 for a routine's write
    QString tabela;
    // Key of the written row, compared with mesmaChave.
    QVariant chave;
};

// Touches per connection name (nomeDe), kept until fimDaTransacao takes that connection's list.
QHash<QString, std::vector<ToqueRegistrado>> &toques()
{
    static QHash<QString, std::vector<ToqueRegistrado>> t;
    return t;
}

bool mesmaChave(const QVariant &a, const QVariant &b)
{
    // Null never matches. Integer types are compared as numbers, so Int 5 and LongLong 5 match;
    // anything else is compared as text, so Int 5 and the string 5 match as well.
    if (a.isNull() || b.isNull())
        return false;
    const auto inteira = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short || t == QMetaType::UInt
               || t == QMetaType::ULongLong;
    };
    if (inteira(a) && inteira(b))
        return a.toLongLong() == b.toLongLong();
    return a.toString() == b.toString();
}

} // namespace

void Consulta::registrarToque(Toque t, const QVariant &chave)
{
    // Only a keyed write inside an open transaction is recorded: outside one there is nothing to
    // bring back at its end, and a row without a key cannot be found again.
    if (!chave.isNull() && Transacao::emTransacao(m_conexao))
        toques()[nomeDe(m_conexao)].push_back({this, int(t), m_tabela, chave});
}

int Consulta::linhaCarregada(const QVariant &chave) const
{
    const int c = m_indices.value(m_chave, -1);
    const auto &entradas = m_linhasDados.entradas;
    for (int i = 0; i < int(entradas.size()); ++i) {
        const Entrada &e = entradas[size_t(i)];
        // Uses the entry's key or, when it has none, the key column of the row in memory. Entries
        // are scanned in order and the first match wins.
        const QVariant k = !e.chave.isNull() || c < 0 || !e.linha ? e.chave : e.linha->at(c);
        if (mesmaChave(k, chave))
            return i;
    }
    return -1;
}

void Consulta::voltarAoArmazenado(const QVariant &chave)
{
    // Nothing to do on a closed data set or for a key it does not hold.
    const int i = ativa() ? linhaCarregada(chave) : -1;
    if (i < 0)
        return;
    Entrada &e = m_linhasDados.entradas[size_t(i)];
    if (editando() && i == m_linhaEdicao) {
        // The row is being edited: it takes the stored version, and the
        // stored values of the columns the user has not changed.
        qint64 versao = -1;
        QVector<QPair<int, QVariant>> valores;
        const QSqlError antes = m_erro;
        // Only an edit takes the stored values: a pending insert has no stored row, and
        // lerArmazenada gives 1 only when the row was found.
        if (m_estado == Editando && lerArmazenada(chave, versao, valores) == 1) {
            Linha &l = *e.linha;
            for (const auto &[c, v] : std::as_const(valores)) {
                // A column is untouched when the buffer and the original are both null or hold
                // equal values. Example: the user changed one column; every other column takes the
                // stored value and the changed one keeps the user's.
                const bool intocada = l[c].isNull() == m_original[c].isNull() && (l[c].isNull() || l[c] == m_original[c]);
                if (intocada)
                    l[c] = m_original[c] = v;
            }
            // With the stored version, the next post's RDB$RECORD_VERSION condition matches the
            // row as it is now stored.
            e.versao = versao;
            emit rowChanged(i);
        }
        // The refresh is a side effect: its own failure does not replace the error the data set
        // already reports.
        m_erro = antes;
        return;
    }
    if (!e.linha)
        return;   // read with its version when it is shown
    const QSqlError antes = m_erro;
    // A row in memory is read again by key, and the grid is told when that succeeds.
    if (reler(i))
        emit rowChanged(i);
    m_erro = antes;
}

void Consulta::fimDaTransacao(const QString &conexao, bool confirmada)
{
    // take() removes the connection's list, so each transaction's touches are handled once,
    // whether it committed or rolled back. After a commit a data set's own writes need nothing,
    // since its buffer already shows them.
    const std::vector<ToqueRegistrado> feitos = toques().take(nomeDe(conexao));
    QList<QPointer<Consulta>> reabrir;
    for (const ToqueRegistrado &t : feitos) {
        // A routine's write (tipo -1) refreshes the row in every data set of the same connection
        // and table, after a commit or a rollback alike.
        if (t.tipo < 0) {
            const QSet<Consulta *> todas = vivas();
            for (Consulta *c : todas)
                if (nomeDe(c->m_conexao) == nomeDe(conexao) && c->m_tabela == t.tabela)
                    c->voltarAoArmazenado(t.chave);
        } else if (!confirmada && t.dono) {
            // Rolled back: the buffer shows what the database holds.
            if (t.tipo == int(Toque::Gravada))
                t.dono->voltarAoArmazenado(t.chave);
            else if (!reabrir.contains(t.dono))
                reabrir << t.dono;
        }
    }
    // A rolled-back insert or delete cannot be put back row by row (the inserted row is in the
    // buffer but not stored, the deleted one stored but gone from it). Each such data set is
    // therefore reread once, if it is still open and has no pending row to lose.
    for (const QPointer<Consulta> &c : std::as_const(reabrir))
        if (c && c->ativa() && !c->editando())
            c->atualizar();
}

void Consulta::linhaAlteradaFora(const QString &conexao, const QString &tabela, const QVariant &chave)
{
    // A change without a key names no row, so there is nothing to refresh.
    if (chave.isNull())
        return;
    // Upper-cased to match m_tabela, which definirTabela stores upper-cased.
    const QString t = tabela.toUpper();
    // Inside a transaction the refresh waits for its end, where fimDaTransacao shows whatever the
    // commit or rollback leaves stored.
    if (Transacao::emTransacao(conexao)) {
        toques()[nomeDe(conexao)].push_back({nullptr, -1, t, chave});
        return;
    }
    const QSet<Consulta *> todas = vivas();
    for (Consulta *c : todas)
        if (nomeDe(c->m_conexao) == nomeDe(conexao) && c->m_tabela == t)
            c->voltarAoArmazenado(chave);
}

bool Consulta::definirConexao(const QString &conexao)
{
    // Closing first settles a pending row; when it can be neither posted nor given up, the
    // connection stays as it was. The column metadata belonged to the old connection, so it is
    // read again.
    if (!fechar())
        return false;
    m_conexao = conexao;
    m_metaLido = false;
    return true;
}

bool Consulta::resolverEdicaoPendente()
{
    if (!editando())
        return true;
    // With GravarAntes the pending row is posted. Otherwise the action is refused with
    // CodigoEdicaoPendente and a message in the country's language: Portuguese for br or no
    // country, Spanish for any other.
    if (m_politica == EdicaoPendente::GravarAntes)
        return gravar();
    const QString texto = Pais == QLatin1String("br") || Pais.isEmpty()
        ? QStringLiteral("Grave ou cancele o registro que está sendo editado antes de continuar.")
        : QStringLiteral("Grabe o cancele el registro que está siendo editado antes de continuar.");
    m_erro = QSqlError(QString(), texto, QSqlError::StatementError, CodigoEdicaoPendente);
    return false;
}

bool Consulta::liberarDetalhes()
{
    for (const QPointer<Consulta> &d : std::as_const(m_detalhes)) {
        // Only a detail still bound to this master and editing is asked. The first one that can
        // neither post nor give up its row stops the action, and its error becomes this one's.
        if (d && d->m_mestre == this && d->editando() && !d->resolverEdicaoPendente()) {
            m_erro = d->m_erro;
            return false;
        }
    }
    return true;
}

// ---- SQL ----------------------------------------------------------------

bool Consulta::definirSQL(const QStringList &linhas)
{
    // The new text takes effect at the next abrir(). The join lookups built from the old text are
    // dropped and rebuilt on demand.
    if (!fechar())
        return false;
    m_linhas = linhas;
    m_juncoesLidas = false;
    return true;
}

bool Consulta::substituirCondicao(const QString &linha)
{
    // The last line starting with WHERE is replaced whole; a statement without one is left alone
    // and false is returned.
    const int w = ultimaLinhaWhere(m_linhas);
    if (w < 0)
        return false;
    // The same text again needs no settling of a pending row.
    if (m_linhas.at(w) == linha)
        return true;
    if (!resolverEdicaoPendente())
        return false;
    // The list is not reopened here: the new condition is read at the next abrir() or atualizar().
    m_linhas[w] = linha;
    return true;
}

bool Consulta::definirFiltro(const QString &condicao)
{
    const QString novo = condicao.trimmed();
    // An unchanged filter does nothing, even with a row pending.
    if (novo == m_filtro)
        return true;
    if (!resolverEdicaoPendente())
        return false;
    m_filtro = novo;
    return true;
}

bool Consulta::definirFiltro(const QString &condicao, const QVariantMap &parametros)
{
    if (!definirFiltro(condicao))
        return false;
    // Parameters are set only once the filter could be changed; a refused change leaves them as
    // they were.
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        definirParametro(it.key(), it.value());
    return true;
}

QString Consulta::textoBase(bool comOrdem) const
{
    QStringList corpo = m_linhas;
    QVector<int> nivel = profundidades(corpo);
    // The statement's own ORDER BY (and what follows it: ROWS, FOR UPDATE...).
    QStringList ordemPropria, cauda;
    // Scans back from the end at depth 0. A UNION met first means the last branch has no ORDER BY
    // of its own, and nothing is taken. An ORDER BY runs until ROWS, OFFSET, FETCH, FOR or WITH
    // LOCK, which, with what follows, become the tail.
    for (int i = int(corpo.size()) - 1; i >= 0; --i) {
        if (nivel.at(i) != 0)
            continue;
        if (comecaCom(corpo.at(i), {"UNION"}))
            break;
        if (comecaCom(corpo.at(i), {"ORDER"})) {
            int fim = i + 1;
            while (fim < corpo.size() && !(nivel.at(fim) == 0 && comecaCom(corpo.at(fim), {"ROWS", "OFFSET", "FETCH", "FOR", "WITH LOCK"})))
                ++fim;
            ordemPropria = corpo.mid(i, fim - i);
            cauda = corpo.mid(fim);
            corpo = corpo.mid(0, i);
            nivel = nivel.mid(0, i);
            break;
        }
    }
    // The filter goes in one of three ways, chosen by the outer statement's lines at depth 0.
    if (!m_filtro.isEmpty()) {
        bool uniao = false;
        int where = -1;
        for (int i = 0; i < corpo.size(); ++i) {
            if (nivel.at(i) != 0)
                continue;
            if (comecaCom(corpo.at(i), {"UNION"}))
                uniao = true;
            else if (comecaCom(corpo.at(i), {"WHERE"}))
                where = i;
        }
        if (uniao) {
            // The filter names the united rows' columns.
            corpo.prepend(QStringLiteral("SELECT * FROM ("));
            // A united statement becomes a derived table Q__, so the filter applies to the rows of
            // every branch.
            corpo << QStringLiteral(") Q__") << "WHERE (" + m_filtro + u')';
        } else if (where >= 0) {
            int fim = where + 1;
            while (fim < corpo.size() && !(nivel.at(fim) == 0 && fimDeCondicao(corpo.at(fim))))
                ++fim;
            // The statement's own condition is bracketed, so an OR inside
            // cannot swallow the filter; the bracket closes on a line of its
            // own, out of reach of a comment at the end of the condition.
            corpo[where] = "WHERE (" + corpo.at(where).trimmed().mid(5);
            corpo.insert(fim, "AND (" + m_filtro + u')');
            // Both inserts go at fim, and the bracket goes second so that it lands first. Example:
            // WHERE A = 1 OR B = 2 / GROUP BY X becomes WHERE ( A = 1 OR B = 2 / ) / AND (filter)
            // / GROUP BY X.
            corpo.insert(fim, QStringLiteral(")"));
        } else {
            int fim = 0;
            while (fim < corpo.size() && !(nivel.at(fim) == 0 && fimDeCondicao(corpo.at(fim))))
                ++fim;
            // Without a WHERE, the filter becomes one, placed before the first clause that ends a
            // condition or else at the end.
            corpo.insert(fim, "WHERE (" + m_filtro + u')');
        }
    }
    // A chosen ordering item replaces the statement's own ORDER BY. With none chosen, the
    // statement's own stays when asked for, or when a tail such as ROWS needs it to pick the same
    // rows.
    if (comOrdem && m_ordenacao != 0) {
        // The sign chooses the direction and the magnitude chooses the item: m_ordenacao -2 uses
        // the second item's descending clauses.
        const Ordenacao &o = m_ordenacoes.at(size_t(qAbs(m_ordenacao) - 1));
        corpo << "ORDER BY " + (m_ordenacao > 0 ? o.asc : o.desc);
    } else if (comOrdem || !cauda.isEmpty()) {
        corpo << ordemPropria;
    }
    corpo << cauda;
    return corpo.join(u'\n');
}

QString Consulta::textoSQL() const
{
    return textoBase(true);
}

// ---- parameters ----------------------------------------------------------

void Consulta::definirParametro(const QString &nome, const QVariant &valor)
{
    // Kept under the normalized name until replaced or cleared; an open list keeps reading with
    // the copy taken at abrir().
    m_parametros.insert(normalizarNome(nome), valor);
}

QVariant Consulta::parametro(const QString &nome) const
{
    return m_parametros.value(normalizarNome(nome));
}

void Consulta::limparParametros()
{
    m_parametros.clear();
}

QStringList Consulta::nomesParametros(const QString &sql)
{
    QStringList nomes;
    const int n = int(sql.size());
    int i = 0;
    // Collects each :NAME outside quotes and comments once, in order of first appearance and in
    // its own case. Example: A = :lote AND B = ':x' -- :y gives only lote. A colon before a digit,
    // as in 10:30, is no parameter.
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // Quoted text or identifier; a doubled quote stays inside.
            ++i;
            while (i < n) {
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            // An unclosed block comment runs to the end of the text.
            const int fimComentario = int(sql.indexOf("*/", i + 2));
            i = fimComentario < 0 ? n : fimComentario + 2;
        } else if (c == u':' && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')) {
            int j = i + 1;
            while (j < n && caractereNome(sql.at(j)))
                ++j;
            const QString nome = sql.mid(i + 1, j - i - 1);
            if (!nomes.contains(nome))
                nomes << nome;
            i = j;
        } else {
            ++i;
        }
    }
    return nomes;
}

bool Consulta::executar(QSqlQuery &q, const QString &sql, const QHash<QString, QVariant> &extras)
{
    LimparCodigosMotor();
    if (!q.prepare(sql)) {
        m_erro = ComCodigosMotor(q.lastError());
        return false;
    }
    for (const QString &nome : nomesParametros(sql)) {
        const QString chave = nome.toUpper();
        // Extras, keyed upper-case, win over the data set's parameters. A name set in neither is
        // bound as a null value.
        const QVariant v = extras.contains(chave) ? extras.value(chave) : m_parametros.value(chave);
        q.bindValue(u':' + nome, v);
    }
    if (!q.exec()) {
        m_erro = ComCodigosMotor(q.lastError());
        return false;
    }
    return true;
}

// ---- ordering ---------------------------------------------------------------

void Consulta::definirOrdenacoes(const QStringList &itens)
{
    m_ordenacoes.clear();
    // Each item has the form Name=ascending;descending. Without ; the descending clause is the
    // ascending one plus DESC, so Number=A.CODIGO gives A.CODIGO and A.CODIGO DESC. Without = both
    // clauses are empty.
    for (const QString &item : itens) {
        const qsizetype igual = item.indexOf(u'=');
        Ordenacao o;
        o.nome = item.left(igual).trimmed();
        const QString clausulas = igual < 0 ? QString() : item.mid(igual + 1);
        const qsizetype pv = clausulas.indexOf(u';');
        o.asc = (pv < 0 ? clausulas : clausulas.left(pv)).trimmed();
        o.desc = pv < 0 ? o.asc + " DESC" : clausulas.mid(pv + 1).trimmed();
        m_ordenacoes.push_back(o);
    }
    // A new list starts with no item chosen, so the statement's own ORDER BY applies.
    m_ordenacao = 0;
    emit ordenacoesDefinidas(nomesOrdenacoes());
}

QStringList Consulta::nomesOrdenacoes() const
{
    QStringList r;
    for (const Ordenacao &o : m_ordenacoes)
        r << o.nome;
    return r;
}

bool Consulta::selecionarOrdenacao(int numero)
{
    // Valid numbers run from minus the item count to the item count, 0 meaning the statement's own
    // ordering.
    if (qAbs(numero) > int(m_ordenacoes.size()))
        return false;
    // Reordering reloads the rows, so pending rows here and in details are settled first.
    if (!resolverEdicaoPendente() || (ativa() && !liberarDetalhes()))
        return false;
    m_ordenacao = numero;
    emit ordenacaoMudou(numero);
    // An open list is reread by atualizar, which keeps the current row by its key when it is still
    // there.
    if (ativa())
        return atualizar();
    return true;
}

// ---- table ---------------------------------------------------------------------

void Consulta::definirTabela(const QString &tabela, const QString &chave, const QString &gerador)
{
    // Names are upper-cased to match the column names, which this class upper-cases as it reads
    // them. Metadata and join lookups depend on them and are read again.
    m_tabela = tabela.toUpper();
    m_chave = chave.toUpper();
    m_gerador = gerador.toUpper();
    m_metaLido = false;
    m_juncoesLidas = false;
}

void Consulta::definirColunasGravaveis(const QStringList &colunas)
{
    // An explicit list replaces the metadata's choice of writable columns; gravaveis() still drops
    // those the statement lacks.
    m_gravaveisDefinidas.clear();
    for (const QString &c : colunas)
        m_gravaveisDefinidas << c.toUpper();
}

void Consulta::definirCopiasCalculadas(const QStringList &colunas)
{
    // Copies of computed values: gravar writes them whenever it writes another column, and never
    // for their own sake. lerArmazenada leaves them out.
    m_copias.clear();
    for (const QString &c : colunas)
        m_copias.insert(c.trimmed().toUpper());
}

void Consulta::definirPermissoes(bool incluir, bool excluir)
{
    // inserir and excluir refuse while these are false.
    m_podeIncluir = incluir;
    m_podeExcluir = excluir;
}

void Consulta::definirPadrao(const QString &coluna, const QVariant &valor)
{
    // Applied by inserir after the catalog defaults and the generated key, so it can override
    // both.
    m_padroes.insert(coluna.toUpper(), valor);
}

QStringList Consulta::gravaveis()
{
    QStringList r;
    // An explicit list keeps its own order, filtered to the statement's columns.
    if (!m_gravaveisDefinidas.isEmpty()) {
        for (const QString &c : std::as_const(m_gravaveisDefinidas))
            if (m_indices.contains(c))
                r << c;
        return r;
    }
    const auto &m = meta();
    // Otherwise takes every column the metadata does not mark read-only; of a name repeated in the
    // select list, only its first occurrence, the one m_indices points at.
    for (int i = 0; i < m_colunas.size(); ++i)
        if (!m.at(size_t(i)).somenteLeitura && m_indices.value(m_colunas.at(i)) == i)
            r << m_colunas.at(i);
    return r;
}

const std::vector<MetadadosColuna> &Consulta::meta()
{
    // Cached while the metadata was read and the column count still matches; a change of columns
    // or table rebuilds it.
    if (m_metaLido && m_meta.size() == size_t(m_colunas.size()))
        return m_meta;
    m_meta.assign(size_t(m_colunas.size()), MetadadosColuna());
    QHash<QString, MetadadosColuna> daTabela;
    // Without a table every column stays read-only, and the result counts as read.
    bool lida = m_tabela.isEmpty();
    if (!lida) {
        QSqlError e;
        const auto lista = CatalogoColunas::colunas(m_conexao, m_tabela, &e);
        lida = !e.isValid();
        for (const MetadadosColuna &c : lista)
            daTabela.insert(c.nome, c);
    }
    for (int i = 0; i < m_colunas.size(); ++i) {
        MetadadosColuna &m = m_meta[size_t(i)];
        const QString origem = i < m_tabelasOrigem.size() ? m_tabelasOrigem.at(i) : QString();
        const auto t = daTabela.constFind(m_colunas.at(i));
        // A column of the table, unless the driver says it comes from
        // another one (a joined column that bears a name of the table).
        if (t != daTabela.constEnd() && (origem.isEmpty() || origem == m_tabela)) {
            m = t.value();
        } else {
            m.nome = m_colunas.at(i);
            m.somenteLeitura = true;
        }
    }
    // A catalog error leaves m_metaLido false, so the next call asks again.
    m_metaLido = lida;
    return m_meta;
}

MetadadosColuna Consulta::metadados(const QString &coluna)
{
    const int c = indiceColuna(coluna);
    if (c < 0)
        return MetadadosColuna();
    MetadadosColuna m = meta().at(size_t(c));
    if (m.tipo == TipoColuna::Outro && m.somenteLeitura && c < m_tiposDriver.size())
        m.tipo = m_tiposDriver.at(c);   // not the table's: the type the statement gives
    return m;
}

bool Consulta::gravavel(const QString &coluna)
{
    const QString c = coluna.trimmed().toUpper();
    return gravaveis().contains(c);
}

bool Consulta::proximoValorGerador(QVariant &valor)
{
    QSqlQuery q(bancoDe(m_conexao));
    q.setForwardOnly(true);
    // The generator name is one of the program's own constants.
    if (!executar(q, "SELECT GEN_ID(" + m_gerador + ", 1) FROM RDB$DATABASE") || !q.next()) {
        // No row and no error still fails with an error of its own, so the caller has something to
        // report.
        if (!q.lastError().isValid() && !m_erro.isValid())
            m_erro = QSqlError(u"generator"_qs, u"no value"_qs, QSqlError::StatementError);
        return false;
    }
    valor = q.value(0);
    return true;
}

// ---- opening ----------------------------------------------------------------------

// What the keyed reads know of the open statement.
struct Consulta::Leitura
{
    SelectAnalisado sel;
    QString chaveQualificada;       // ALIAS.KEY
    QSet<QString> colunasPrincipal; // columns of the first source
    std::vector<bool> opcional;     // per join: a LEFT JOIN on the joined table's key
};

namespace {

// Upper bound of a window, that is, rows read per statement and keys per IN list. m_lote is
// clamped to 1..500 wherever a window is sized.
constexpr int MaximoJanela = 500;

// Keeps a read's transaction short and read-only, unless the read belongs to
// the explicit transaction of a user action.
struct GuardaLeitura
{
    explicit GuardaLeitura(const QString &conexao)
    {
        if (!Transacao::emTransacao(conexao))
            leitura.emplace();
    }
    std::optional<LeituraCurta> leitura;
};

// The ordering as the statements of the keyed reads write it: bare names of
// the first table qualified by its alias; an item named in the select list
// ("RC.CODIGO AS RACA" ordered by RACA) stays a name, and its text joins
// `itens` (when given) for the statements that select the keys alone.
QString ordemDaLeitura(const SelectAnalisado &a, const QSet<QString> &colunasPrincipal, const QString &ordem,
                       QStringList *itens)
{
    QSet<QString> qualificar = colunasPrincipal;
    for (const QString &n : NomesSoltos(ordem))
        if (a.itensNomeados.contains(n)) {
            if (itens)
                *itens << a.itensNomeados.value(n);
            qualificar.remove(n);
        }
    return QualificarNomes(ordem, qualificar, a.alias);
}

} // namespace

QString Consulta::textoChave(const QVariant &v)
{
    // Keys are hashed and compared as text: Int 5 and the string 5 are the same key.
    return v.toString();
}

void Consulta::lerColunas(const QSqlQuery &q)
{
    lerColunas(q, 0);
}

void Consulta::lerColunas(const QSqlQuery &q, int extrasNoFim)
{
    const QSqlRecord r = q.record();
    m_colunas.clear();
    m_indices.clear();
    // extrasNoFim leaves out trailing helper columns (CHAVE__ and VERSAO__ of the keyed reads). A
    // name repeated in the record keeps the index of its first occurrence.
    for (int i = 0; i < r.count() - extrasNoFim; ++i) {
        const QString nome = r.fieldName(i).trimmed().toUpper();
        m_colunas << nome;
        if (!m_indices.contains(nome))
            m_indices.insert(nome, i);
    }
    lerOrigens(r);
}

void Consulta::lerOrigens(const QSqlRecord &r)
{
    m_tabelasOrigem.clear();
    m_tiposDriver.clear();
    for (int i = 0; i < qMin(r.count(), int(m_colunas.size())); ++i) {
        // The driver's source table of each column lets meta() tell a joined column that bears a
        // table column's name; metadata is read again for the new columns.
        m_tabelasOrigem << r.field(i).tableName().trimmed().toUpper();
        m_tiposDriver << tipoDoDriver(r.field(i));
    }
    m_metaLido = false;
}

Consulta::Linha Consulta::lerLinha(const QSqlQuery &q) const
{
    Linha l(m_colunas.size());
    for (int i = 0; i < l.size(); ++i)
        l[i] = q.value(i);
    return l;
}

int Consulta::linhasEmMemoria() const
{
    // An explicit limit wins; otherwise four windows, at least 2000. With the window capped at
    // 500, this comes to 2000 whatever m_lote is.
    if (m_emMemoria > 0)
        return m_emMemoria;
    return qMax(2000, 4 * qMin(m_lote, MaximoJanela));
}

QSet<QString> Consulta::colunasTabela(const QString &tabela) const
{
    // Cached per connection and table for the life of the program. An empty answer (an error or an
    // unknown table) is not cached, so it is asked again.
    static QHash<QString, QSet<QString>> cache;
    const QString k = nomeDe(m_conexao) + u'|' + tabela;
    const auto it = cache.constFind(k);
    if (it != cache.cend())
        return *it;
    QSet<QString> r;
    QSqlQuery q(bancoDe(m_conexao));
    q.setForwardOnly(true);
    GuardaLeitura g(m_conexao);
    if (q.prepare(u"SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T"_qs)) {
        q.bindValue(u":T"_qs, tabela);
        if (q.exec())
            while (q.next())
                r.insert(q.value(0).toString().trimmed().toUpper());
    }
    if (!r.isEmpty())
        cache.insert(k, r);
    return r;
}

QString Consulta::chavePrimaria(const QString &tabela) const
{
    static QHash<QString, QString> cache;
    const QString k = nomeDe(m_conexao) + u'|' + tabela;
    const auto it = cache.constFind(k);
    if (it != cache.cend())
        return *it;
    QSqlQuery q(bancoDe(m_conexao));
    q.setForwardOnly(true);
    GuardaLeitura g(m_conexao);
    QStringList colunas;
    bool lido = false;
    if (q.prepare(u"SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C\n"
                  "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME\n"
                  "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"_qs)) {
        q.bindValue(u":T"_qs, tabela);
        if (q.exec()) {
            lido = true;
            while (q.next())
                colunas << q.value(0).toString().trimmed().toUpper();
        }
    }
    // Only a one-column key makes a join on it yield at most one row.
    const QString r = colunas.size() == 1 ? colunas.first() : QString();
    // A query that ran is cached even when it found no single-column key (a composite key or
    // none), so the table is not asked again; a failed query is not cached.
    if (lido)
        cache.insert(k, r);
    return r;
}

bool Consulta::prepararLeitura()
{
    m_porChaves = false;
    m_leitura.reset();
    // Keyed reading needs a table and its key column; without them the list is read whole.
    if (m_chave.isEmpty() || m_tabela.isEmpty())
        return false;
    // A statement's own ORDER BY, in force while no ordering item is
    // chosen, stays in the text analysed: such a statement is read whole.
    const QString base = textoBase(m_ordenacao == 0);
    SelectAnalisado a = AnalisarSelect(base);
    // The analysis must find a simple select whose first source is the data set's table.
    if (!a.simples || a.tabela != m_tabela)
        return false;
    auto l = std::make_shared<Leitura>();
    l->chaveQualificada = a.alias + u'.' + m_chave;
    l->colunasPrincipal = colunasTabela(m_tabela);
    // The key must be one of the table's columns, as read from the catalog.
    if (l->colunasPrincipal.isEmpty() || !l->colunasPrincipal.contains(m_chave))
        return false;
    for (const JuncaoSql &j : a.juncoes)
        l->opcional.push_back(j.esquerda && !j.colunaLigada.isEmpty() && chavePrimaria(j.tabela) == j.colunaLigada);
    l->sel = std::move(a);
    m_leitura = l;
    return true;
}

// The joins a statement needs when it uses the text `usados` (its select
// list, condition and ordering): a LEFT JOIN on the joined table's key
// neither adds nor removes rows, so it stays out when nothing names it.
QString Consulta::juncoesNecessarias(const QString &usados) const
{
    const SelectAnalisado &a = m_leitura->sel;
    bool todas = false;
    // A bare name that belongs neither to the main table nor to the select list's named items may
    // be a joined column, so then every join is kept.
    for (const QString &n : NomesSoltos(usados))
        if (!m_leitura->colunasPrincipal.contains(n) && !a.itensNomeados.contains(n)) {
            todas = true;   // a bare name that may be a joined table's column
            break;
        }
    QSet<QString> citados = AliasesCitados(usados);
    std::vector<bool> manter(a.juncoes.size());
    // Otherwise an inner join stays, and so does an optional one whose alias the text names.
    for (size_t i = 0; i < manter.size(); ++i)
        manter[i] = todas || !m_leitura->opcional[i] || citados.contains(a.juncoes[i].alias);
    // Kept joins pull in the joins they refer to until nothing changes. Example: C is joined on
    // B.Y and B on A.X; a condition naming C.Z keeps C, and C's reference to B keeps B.
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (size_t i = 0; i < manter.size(); ++i)
            if (manter[i])
                citados.unite(a.juncoes[i].referencias);
        for (size_t i = 0; i < manter.size(); ++i)
            if (!manter[i] && citados.contains(a.juncoes[i].alias)) {
                manter[i] = true;
                mudou = true;
            }
    }
    QStringList r;
    for (size_t i = 0; i < manter.size(); ++i)
        if (manter[i])
            r << a.juncoes[i].texto;
    return r.join(u'\n');
}

QString Consulta::textoChaves(bool todas) const
{
    const SelectAnalisado &a = m_leitura->sel;
    // The key comes first, since consultarChaves reads column 0.
    QStringList itens{m_leitura->chaveQualificada};
    const QString ordem = m_ordenacao == 0 ? QString()
        : ordemDaLeitura(a, m_leitura->colunasPrincipal,
                         m_ordenacao > 0 ? m_ordenacoes.at(size_t(m_ordenacao - 1)).asc
                                         : m_ordenacoes.at(size_t(-m_ordenacao - 1)).desc,
                         &itens);
    const QString lista = itens.join(u", ");
    QString sql = u"SELECT "_qs + lista + u'\n' + a.origem;
    // The joins kept are those the list, the condition and the ordering need.
    const QString juncoes = juncoesNecessarias(lista + u'\n' + a.condicao + u'\n' + ordem);
    if (!juncoes.isEmpty())
        sql += u'\n' + juncoes;
    if (!a.condicao.isEmpty())
        sql += u"\nWHERE "_qs + a.condicao;
    if (!ordem.isEmpty())
        sql += u"\nORDER BY "_qs + ordem;
    // A partial read stops at primeirasChaves, and garantirChaves reads the rest later.
    if (!todas)
        sql += u"\nROWS "_qs + QString::number(primeirasChaves());
    return sql;
}

QString Consulta::textoContagem() const
{
    const SelectAnalisado &a = m_leitura->sel;
    // A count needs only the joins the condition uses, since an optional join changes no count.
    QString sql = u"SELECT COUNT(*)\n"_qs + a.origem;
    const QString juncoes = juncoesNecessarias(a.condicao);
    if (!juncoes.isEmpty())
        sql += u'\n' + juncoes;
    if (!a.condicao.isEmpty())
        sql += u"\nWHERE "_qs + a.condicao;
    return sql;
}

QString Consulta::listaDaLeitura() const
{
    const SelectAnalisado &a = m_leitura->sel;
    if (a.listaSelecao != u"*"_qs)
        return a.listaSelecao;
    // "*" takes no further item: name every source instead.
    QStringList fontes{a.alias + u".*"_qs};
    for (const JuncaoSql &j : a.juncoes)
        fontes << j.alias + u".*"_qs;
    return fontes.join(u", ");
}

QString Consulta::textoJanela(int quantidade, bool comCondicao) const
{
    const SelectAnalisado &a = m_leitura->sel;
    const QString lista = listaDaLeitura();
    // CHAVE__ and VERSAO__ follow the list. lerColunas(q, 2) leaves them out of the columns, and
    // the reads take the key and the version from them.
    QString sql = u"SELECT "_qs + lista + u",\n  "_qs + m_leitura->chaveQualificada + u" AS CHAVE__, "_qs + a.alias
                  + u".RDB$RECORD_VERSION AS VERSAO__\n"_qs + a.origem;
    // The condition is kept on a normal window so that a row which no longer meets it is noticed
    // and read again without it.
    const QString condicao = comCondicao ? a.condicao : QString();
    const QString juncoes = juncoesNecessarias(lista + u'\n' + condicao);
    if (!juncoes.isEmpty())
        sql += u'\n' + juncoes;
    sql += u"\nWHERE "_qs;
    if (!condicao.isEmpty())
        sql += u'(' + condicao + u"\n) AND "_qs;
    if (quantidade <= 0) {
        // No keys give a statement that returns no rows, since an empty IN list would not be valid
        // SQL.
        sql += u"1 = 0"_qs;
    } else {
        QStringList marcas;
        for (int i = 0; i < quantidade; ++i)
            marcas << u":K__"_qs + QString::number(i);
        // Example: with alias A and key ID, three keys give A.ID IN (:K__0, :K__1, :K__2), bound
        // by lerLinhasPorChave.
        sql += m_leitura->chaveQualificada + u" IN ("_qs + marcas.join(u", ") + u')';
    }
    return sql;
}

// Keys read when the list opens: a few screens, so that an ordering an
// index serves shows its first rows at once; the rest are read when the grid
// goes past them.
int Consulta::primeirasChaves() const
{
    // Example: m_lote 50 gives 300 keys; m_lote 200 gives 600.
    return qMax(300, 3 * m_lote);
}

void Consulta::falhaBusca(const QSqlError &erro)
{
    // Stores the error and signals it, since the reads that reach here mostly come from row access
    // that returns no status.
    m_erro = erro;
    emit erroAoBuscar(erro);
}

bool Consulta::consultarChaves(bool todas, std::vector<QVariant> &chaves)
{
    QSqlQuery q(bancoDe(m_conexao));
    q.setForwardOnly(true);
    GuardaLeitura g(m_conexao);
    // Uses the parameters taken at abrir(), so a parameter changed later does not alter the open
    // list's keys.
    if (!executar(q, textoChaves(todas), m_parametrosLeitura))
        return false;
    while (q.next())
        chaves.push_back(q.value(0));
    // An error while stepping through the rows fails the whole read, and none of the keys gathered
    // counts.
    if (q.lastError().isValid()) {
        m_erro = q.lastError();
        return false;
    }
    return true;
}

bool Consulta::lerChaves(bool todas)
{
    std::vector<QVariant> chaves;
    if (!consultarChaves(todas, chaves))
        return false;
    auto &entradas = m_linhasDados.entradas;
    // A first read fills the empty list; fewer keys than asked for means the list is complete.
    if (!todas && entradas.empty()) {
        m_chavesCompletas = int(chaves.size()) < primeirasChaves();
        entradas.clear();
        entradas.reserve(chaves.size());
        for (QVariant &c : chaves)
            entradas.push_back(Entrada{std::move(c), nullptr, -1});
        return true;
    }
    // The rows already handed to the grid keep their places; the others
    // follow in the order just read (rows written meanwhile by others find
    // their place there, rows gone stay empty until the list is refreshed).
    const int expostas = m_linhasDados.expostas;
    std::vector<Entrada> novas;
    novas.reserve(chaves.size() + size_t(expostas));
    // Integer keys (the usual case) are compared as numbers, others as text.
    const auto inteira = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short
               || t == QMetaType::UInt || t == QMetaType::ULongLong;
    };
    QSet<qint64> vistosNumeros;
    QSet<QString> vistosTextos;
    const auto guardar = [&](const QVariant &v) {
        if (inteira(v))
            vistosNumeros.insert(v.toLongLong());
        else
            vistosTextos.insert(textoChave(v));
    };
    const auto visto = [&](const QVariant &v) {
        return inteira(v) ? vistosNumeros.contains(v.toLongLong()) : vistosTextos.contains(textoChave(v));
    };
    // The exposed entries keep their places and their rows in memory, and their keys are marked
    // seen. Entries past them are dropped and come back from the new read.
    for (int i = 0; i < expostas; ++i) {
        if (!entradas[size_t(i)].chave.isNull())
            guardar(entradas[size_t(i)].chave);
        novas.push_back(std::move(entradas[size_t(i)]));
    }
    int emMemoria = 0;
    for (const Entrada &e : novas)
        emMemoria += e.linha ? 1 : 0;
    // New keys that are not among the exposed ones follow in read order.
    for (QVariant &c : chaves)
        if (!visto(c))
            novas.push_back(Entrada{std::move(c), nullptr, -1});
    entradas = std::move(novas);
    m_linhasDados.emMemoria = emMemoria;
    // The list is complete after a full read, or after a partial one that returned fewer keys than
    // primeirasChaves.
    m_chavesCompletas = todas || int(chaves.size()) < primeirasChaves();
    return true;
}

bool Consulta::garantirChaves(int linhas)
{
    // With a gap, rows up to its start are known; a row beyond it needs the gap filled first.
    if (m_linhasDados.lacuna >= 0)
        return linhas <= m_linhasDados.lacuna || preencherLacuna();
    // Nothing to read when every key is known or the rows asked for already have one.
    if (m_chavesCompletas || linhas <= int(m_linhasDados.entradas.size()))
        return true;
    m_erro = QSqlError();
    // A list opened with its first window alone learns the first keys before
    // all of them.
    while (!m_chavesCompletas && linhas > int(m_linhasDados.entradas.size())) {
        const int antes = int(m_linhasDados.entradas.size());
        // After the first batch, or for more rows than it holds, all keys are read.
        const bool todas = antes >= primeirasChaves() || linhas > primeirasChaves();
        if (!lerChaves(todas)) {
            falhaBusca(m_erro);
            return false;
        }
        // A partial read that brought nothing new, because its keys were all exposed already,
        // falls back to all keys so the loop ends.
        if (!todas && int(m_linhasDados.entradas.size()) <= antes && !m_chavesCompletas && !lerChaves(true)) {
            falhaBusca(m_erro);
            return false;
        }
    }
    return true;
}

void Consulta::expor(int quantidade)
{
    const int antes = m_linhasDados.expostas;
    // Clamped to the entries held. Example: with 50 exposed, 100 asked and 120 held, rows 50..119
    // are announced and 120 end up exposed.
    const int depois = int(qMin<qint64>(qint64(antes) + qMax(0, quantidade), qint64(m_linhasDados.entradas.size())));
    if (depois <= antes)
        return;
    emit aboutToAppend(antes, depois - 1);
    m_linhasDados.expostas = depois;
    emit appended();
}

bool Consulta::lerLinhasPorChave(const QVariantList &chaves, QHash<QString, std::pair<Linha, qint64>> &lidas,
                                 bool comCondicao)
{
    QSqlQuery q(bancoDe(m_conexao));
    q.setForwardOnly(true);
    GuardaLeitura g(m_conexao);
    // Later windows read with the parameters the keys were read with.
    QHash<QString, QVariant> extras = m_parametrosLeitura;
    for (int i = 0; i < chaves.size(); ++i)
        extras.insert(u"K__"_qs + QString::number(i), chaves.at(i));
    if (!executar(q, textoJanela(int(chaves.size()), comCondicao), extras))
        return false;
    // The first window of a keyed opening sets the columns, leaving out the two helper columns.
    if (m_colunas.isEmpty())
        lerColunas(q, 2);
    const int n = int(m_colunas.size());
    while (q.next()) {
        Linha l(n);
        for (int i = 0; i < n; ++i)
            l[i] = q.value(i);
        // Rows are indexed by the text of CHAVE__. A null version is stored as -1, and the version
        // is taken again at the next edit.
        lidas.insert(textoChave(q.value(n)), {std::move(l), q.value(n + 1).isNull() ? -1 : q.value(n + 1).toLongLong()});
    }
    if (q.lastError().isValid()) {
        m_erro = q.lastError();
        return false;
    }
    if (!comCondicao)
        return true;
    // A row another user took out of the list's condition after its key was
    // read (or changed so that the condition drops it) is shown as it is now,
    // with its version; a row that is gone from the table stays out.
    QVariantList fora;
    for (const QVariant &c : chaves)
        if (!c.isNull() && !lidas.contains(textoChave(c)))
            fora << c;
    // The second read has no condition and cannot recurse further.
    return fora.isEmpty() || lerLinhasPorChave(fora, lidas, false);
}

void Consulta::marcarAusente(Entrada &e)
{
    // No key in the row: nothing acts on it as on an existing row.
    if (e.linha)
        e.linha->fill(QVariant());
    else
        e.linha = std::make_unique<Linha>(m_colunas.size());
    e.versao = VersaoAusente;
}

bool Consulta::linhaAusente(int linha) const
{
    if (linha < 0 || linha >= int(m_linhasDados.size()))
        return false;
    valorEm(linha, 0);   // a row out of memory is read first
    return m_linhasDados.entradas[size_t(linha)].versao == VersaoAusente;
}

bool Consulta::carregarJanela(int linha)
{
    auto &entradas = m_linhasDados.entradas;
    if (linha < 0 || linha >= int(entradas.size()))
        return false;
    const int n = int(m_colunas.size());
    const int c = indiceColuna(m_chave);
    // A list read whole has no keys to read by, so a missing row becomes an empty one.
    if (!m_porChaves) {
        entradas[size_t(linha)].linha = std::make_unique<Linha>(n);
        ++m_linhasDados.emMemoria;
        return true;
    }
    const int janela = qBound(1, m_lote, MaximoJanela);
    // Windows are aligned to multiples of their size. Example: m_lote 100 and row 250 read rows
    // 200..299 that are not yet in memory and have a key.
    const int inicio = linha - linha % janela;
    const int fim = qMin(inicio + janela, int(entradas.size()));
    QVariantList chaves;
    for (int i = inicio; i < fim; ++i)
        if (!entradas[size_t(i)].linha && !entradas[size_t(i)].chave.isNull())
            chaves << entradas[size_t(i)].chave;
    QHash<QString, std::pair<Linha, qint64>> lidas;
    const QSqlError antes = m_erro;
    const bool ok = chaves.isEmpty() || lerLinhasPorChave(chaves, lidas);
    for (int i = inicio; i < fim; ++i) {
        Entrada &e = entradas[size_t(i)];
        if (e.linha)
            continue;
        const auto it = lidas.find(textoChave(e.chave));
        if (it != lidas.end() && !e.chave.isNull()) {
            e.linha = std::make_unique<Linha>(std::move(it->first));
            e.versao = it->second;
        } else if (ok && !e.chave.isNull()) {
            // Gone from the table since the keys were read.
            marcarAusente(e);
        } else {
            // Unreadable (the error is reported): an empty row, read again
            // when the list is.
            e.linha = std::make_unique<Linha>(n);
            // The key is kept in the empty row so that chaveDaLinha and later reads can still name
            // it.
            if (c >= 0)
                (*e.linha)[c] = e.chave;
            e.versao = -1;
        }
        ++m_linhasDados.emMemoria;
    }
    // On success any earlier error stays as it was; a failure is reported.
    if (!ok)
        falhaBusca(m_erro);
    else
        m_erro = antes;
    // Loading may push the count past the limit, so distant rows go.
    liberarDistantes(linha);
    return ok;
}

void Consulta::liberarDistantes(int centro)
{
    auto &l = m_linhasDados;
    const int limite = linhasEmMemoria();
    // Only keyed lists drop rows, since only they can read them back by key.
    if (!m_porChaves || l.emMemoria <= limite)
        return;
    const int meio = limite / 2;
    for (int i = 0; i < int(l.entradas.size()); ++i) {
        Entrada &e = l.entradas[size_t(i)];
        // Rows farther than half the limit from the row just read are dropped, except the row
        // being edited and rows without a key. Example: limit 2000 and row 5000 keep rows
        // 4000..6000.
        if (e.linha && qAbs(i - centro) > meio && i != m_linhaEdicao && !e.chave.isNull()) {
            e.linha.reset();
            --l.emMemoria;
        }
    }
}

Consulta::Linha &Consulta::Linhas::operator[](size_t i)
{
    // A row not in memory is read here, with its window, whenever anything indexes the list.
    if (!entradas[i].linha)
        m_dono->carregarJanela(int(i));
    // The grid shows the rows beside those not read yet: they come next.
    if (lacuna > 0 && (int(i) == lacuna - 1 || int(i) == lacuna))
        m_dono->pedirPreenchimento();
    return *entradas[i].linha;
}

void Consulta::Linhas::insert(Posicao p, const Linha &linha)
{
    // A gap after the new row moves down by one.
    if (lacuna >= 0 && p.i < lacuna)
        ++lacuna;
    const int c = m_dono->indiceColuna(m_dono->m_chave);
    // The new row counts as exposed and in memory. Its key is taken from its key column when the
    // statement has one.
    Entrada e{c >= 0 ? linha.value(c) : QVariant(), std::make_unique<Linha>(linha), -1};
    entradas.insert(entradas.begin() + p.i, std::move(e));
    ++expostas;
    ++emMemoria;
}

void Consulta::Linhas::erase(Posicao p)
{
    if (lacuna >= 0 && p.i < lacuna)
        --lacuna;
    if (entradas[size_t(p.i)].linha)
        --emMemoria;
    entradas.erase(entradas.begin() + p.i);
    --expostas;
}

void Consulta::Linhas::clear()
{
    // Also forgets the gap.
    lacuna = -1;
    entradas.clear();
    expostas = 0;
    emMemoria = 0;
}

QString Consulta::textoPrimeiraJanela(bool invertida) const
{
    const SelectAnalisado &a = m_leitura->sel;
    const QString lista = listaDaLeitura();
    // invertida turns the direction round for lerUltimaJanela; with no ordering chosen there is
    // none to turn.
    const bool ascendente = (m_ordenacao > 0) != invertida;
    const QString ordem = m_ordenacao == 0 ? QString()
        : ordemDaLeitura(a, m_leitura->colunasPrincipal,
                         ascendente ? m_ordenacoes.at(size_t(qAbs(m_ordenacao) - 1)).asc
                                    : m_ordenacoes.at(size_t(qAbs(m_ordenacao) - 1)).desc,
                         nullptr);
    QString sql = u"SELECT "_qs + lista + u",\n  "_qs + m_leitura->chaveQualificada + u" AS CHAVE__, "_qs + a.alias
                  + u".RDB$RECORD_VERSION AS VERSAO__\n"_qs + a.origem;
    const QString juncoes = juncoesNecessarias(lista + u'\n' + a.condicao + u'\n' + ordem);
    if (!juncoes.isEmpty())
        sql += u'\n' + juncoes;
    if (!a.condicao.isEmpty())
        sql += u"\nWHERE "_qs + a.condicao;
    if (!ordem.isEmpty())
        sql += u"\nORDER BY "_qs + ordem;
    // One window's worth of rows, the first in the chosen direction.
    return sql + u"\nROWS "_qs + QString::number(qBound(1, m_lote, MaximoJanela));
}

bool Consulta::abrirPorChaves()
{
    m_colunas.clear();
    m_indices.clear();
    const int janela = qBound(1, m_lote, MaximoJanela);
    {
        // When the engine reaches the rows in the list's ordering through an
        // index (its plan sorts nothing), the first window is read whole in
        // that ordering, as fast as the list's own statement would; the keys
        // after it are read when the grid goes past it. An ordering that
        // needs a sort reads the keys first, so the sort carries keys alone.
        const QString sql = textoPrimeiraJanela(false);
        auto &entradas = m_linhasDados.entradas;
        QSqlQuery q(bancoDe(m_conexao));
        q.setForwardOnly(true);
        GuardaLeitura g(m_conexao);
        // A plan that sorts shows SORT(. An empty plan is taken as unknown, and that list also
        // goes keys first.
        static const QRegularExpression ordena(u"\\bSORT\\s*\\("_qs);
        LimparCodigosMotor();
        bool semOrdenar = false;
        if (q.prepare(sql)) {
            const QString plano = PlanoDaConsulta(q);
            semOrdenar = !plano.isEmpty() && !plano.contains(ordena);
        }
        if (semOrdenar) {
            for (const QString &nome : nomesParametros(sql)) {
                const QString chave = nome.toUpper();
                q.bindValue(u':' + nome, m_parametrosLeitura.contains(chave) ? m_parametrosLeitura.value(chave)
                                                                             : m_parametros.value(chave));
            }
            if (q.exec()) {
                lerColunas(q, 2);
                const int n = int(m_colunas.size());
                // Without the key column in the result, rows cannot be told apart: the loop reads
                // nothing, and the keys-first path below refuses too.
                while (temColuna(m_chave) && q.next()) {
                    auto l = std::make_unique<Linha>(n);
                    for (int i = 0; i < n; ++i)
                        (*l)[i] = q.value(i);
                    entradas.push_back(Entrada{q.value(n), std::move(l), q.value(n + 1).isNull() ? -1 : q.value(n + 1).toLongLong()});
                }
                if (temColuna(m_chave) && !q.lastError().isValid()) {
                    // A short first window means the list ends there, so every key is known.
                    m_chavesCompletas = int(entradas.size()) < janela;
                    // Only a chosen ordering served by an index lets ultimo() read the last window
                    // backwards.
                    m_indiceServe = m_ordenacao != 0;
                    m_linhasDados.emMemoria = int(entradas.size());
                    // The grid is first shown one batch.
                    m_linhasDados.expostas = qMin(m_lote, int(entradas.size()));
                    return true;
                }
            }
        }
        // Whatever went wrong here, the keys-first reading below tells again.
        entradas.clear();
        m_colunas.clear();
        m_indices.clear();
    }
    // Keys first: the first batch of keys is read, then the rows of the first window by key.
    if (!lerChaves(false))
        return false;
    auto &entradas = m_linhasDados.entradas;
    const int primeiras = qMin(qBound(1, m_lote, MaximoJanela), int(entradas.size()));
    QVariantList chaves;
    for (int i = 0; i < primeiras; ++i)
        chaves << entradas[size_t(i)].chave;
    QHash<QString, std::pair<Linha, qint64>> lidas;
    if (!lerLinhasPorChave(chaves, lidas))
        return false;
    if (!temColuna(m_chave))
        return false;   // rows cannot be told apart: read the statement as it is
    const int n = int(m_colunas.size());
    for (int i = 0; i < primeiras; ++i) {
        Entrada &e = entradas[size_t(i)];
        const auto it = lidas.find(textoChave(e.chave));
        if (it != lidas.end()) {
            e.linha = std::make_unique<Linha>(std::move(it->first));
            e.versao = it->second;
        } else {
            e.linha = std::make_unique<Linha>(n);
            // A key read but gone before its row shows as gone.
            marcarAusente(e);
        }
    }
    m_linhasDados.emMemoria = primeiras;
    m_linhasDados.expostas = qMin(m_lote, int(entradas.size()));
    return true;
}

bool Consulta::abrirInteira()
{
    // Every row is read into memory now; keys come from the key column when the statement has one.
    m_porChaves = false;
    m_chavesCompletas = true;
    m_linhasDados.clear();
    QSqlQuery q(bancoDe(m_conexao));
    q.setForwardOnly(true);
    GuardaLeitura g(m_conexao);
    if (!executar(q, textoSQL()))
        return false;
    lerColunas(q);
    const int c = indiceColuna(m_chave);
    auto &entradas = m_linhasDados.entradas;
    while (q.next()) {
        auto l = std::make_unique<Linha>(lerLinha(q));
        QVariant chave = c >= 0 ? l->at(c) : QVariant();
        entradas.push_back(Entrada{std::move(chave), std::move(l), -1});
    }
    // A row the engine fails to produce ends the reading: the rows before it
    // stay, and abrir() reports the error (erroAoBuscar).
    if (q.lastError().isValid())
        m_erro = ComCodigosMotor(q.lastError());
    m_linhasDados.emMemoria = int(entradas.size());
    m_linhasDados.expostas = qMin(m_lote, int(entradas.size()));
    return true;
}

bool Consulta::abrir()
{
    // A pending row here or in a detail must be settled first, or nothing changes.
    if (!resolverEdicaoPendente() || !liberarDetalhes())
        return false;
    emit aboutToReset();
    m_linhasDados.clear();
    m_atual = -1;
    m_erro = QSqlError();
    m_conflito = false;
    m_chavesCompletas = true;
    m_indiceServe = false;
    // The parameters are copied for every later read of this opening, so changing one afterwards
    // needs a new abrir().
    m_parametrosLeitura = m_parametros;
    const bool estavaFechada = m_estado == Fechada;

    bool ok = false;
    if (prepararLeitura()) {
        m_porChaves = true;
        ok = abrirPorChaves();
        if (!ok) {
            // Whatever the keyed reading cannot do, the statement as written does.
            m_linhasDados.clear();
            m_chavesCompletas = true;
            m_erro = QSqlError();
        }
    }
    if (!ok)
        ok = abrirInteira();
    // Both ways failed: the data set is closed, its error is left in m_erro and the views are
    // told.
    if (!ok) {
        m_porChaves = false;
        m_linhasDados.clear();
        m_estado = Fechada;
        emit resetDone();
        emit linhaAtualMudou(-1);
        if (!estavaFechada)
            emit estadoMudou(Fechada);
        return false;
    }
    m_estado = Navegando;
    m_atual = m_linhasDados.empty() ? -1 : 0;
    m_fim = m_linhasDados.empty();
    emit resetDone();
    emit estadoMudou(Navegando);
    emit linhaAtualMudou(m_atual);
    // An error after some rows were read is reported once the list already shows those rows.
    if (m_erro.isValid())
        emit erroAoBuscar(m_erro);
    return true;
}

int Consulta::contarLinhas()
{
    // A list read whole counts the rows it holds.
    if (ativa() && !m_porChaves)
        return int(m_linhasDados.entradas.size());
    // A closed data set analyses its statement to count it with the current parameters; an open
    // keyed list counts with those of its opening. -1 when the statement cannot be analysed.
    if (!ativa() && !prepararLeitura())
        return -1;
    if (!m_leitura)
        return -1;
    QSqlQuery q(bancoDe(m_conexao));
    q.setForwardOnly(true);
    GuardaLeitura g(m_conexao);
    if (!executar(q, textoContagem(), ativa() ? m_parametrosLeitura : m_parametros) || !q.next()) {
        if (q.lastError().isValid())
            m_erro = q.lastError();
        return -1;
    }
    return q.value(0).toInt();
}

bool Consulta::executarComando()
{
    m_erro = QSqlError();
    m_afetadas = 0;
    QSqlQuery q(bancoDe(m_conexao));
    if (!executar(q, textoSQL()))
        return false;
    // Rows affected by the command; nothing is kept as a list.
    m_afetadas = q.numRowsAffected();
    return true;
}

bool Consulta::fechar()
{
    // Already closed and empty: no signals are sent.
    if (m_estado == Fechada && m_linhasDados.entradas.empty())
        return true;
    if (!resolverEdicaoPendente() || !liberarDetalhes())
        return false;
    emit aboutToReset();
    m_linhasDados.clear();
    m_porChaves = false;
    m_chavesCompletas = true;
    m_atual = -1;
    m_fim = true;
    m_estado = Fechada;
    emit resetDone();
    emit estadoMudou(Fechada);
    emit linhaAtualMudou(-1);
    return true;
}

bool Consulta::atualizar()
{
    if (!resolverEdicaoPendente())
        return false;
    QVariant chaveAtual;
    // The current row's key, to find it again after reading.
    if (!m_chave.isEmpty() && m_atual >= 0 && temColuna(m_chave))
        chaveAtual = valor(m_chave);
    if (!abrir())
        return false;
    // A row that is gone or filtered out leaves the first row current.
    if (!chaveAtual.isNull() && !localizar(m_chave, chaveAtual) && !m_linhasDados.empty())
        irPara(0);
    return true;
}

// ---- rows ----------------------------------------------------------------------------

int Consulta::buscarMais(int n)
{
    if (!ativa() || n <= 0)
        return 0;
    const int antes = m_linhasDados.expostas;
    // Keys first, then as many rows as those keys allow. The return value is the count newly
    // shown, 0 at the end.
    garantirChaves(antes + n);
    expor(n);
    return m_linhasDados.expostas - antes;
}

void Consulta::buscarTudo()
{
    if (!ativa())
        return;
    garantirChaves(std::numeric_limits<int>::max());
    expor(int(m_linhasDados.entradas.size()));
}

bool Consulta::vazia() const
{
    return m_linhasDados.empty();
}

void Consulta::mudarAtual(int linha, bool forcarSinal)
{
    // forcarSinal tells the views even for the same index, as after an insert or delete that put
    // another row there.
    if (linha == m_atual && !forcarSinal)
        return;
    m_atual = linha;
    emit linhaAtualMudou(linha);
}

bool Consulta::irPara(int linha)
{
    if (!ativa() || linha < 0)
        return false;
    // Moving to the current row again, with nothing pending, only clears the end mark.
    if (linha == m_atual && !editando()) {
        m_fim = false;
        return true;
    }
    if (linha != m_atual && !liberarDetalhes())
        return false;
    // A pending row is posted here, even when the target is the same row, whatever policy
    // resolverEdicaoPendente follows.
    if (editando() && !gravar())
        return false;
    // A row past the exposed ones fetches up to it and one batch more.
    if (linha >= int(m_linhasDados.size()))
        buscarMais(linha - int(m_linhasDados.size()) + m_lote);
    if (linha >= int(m_linhasDados.size()))
        return false;
    m_fim = false;
    mudarAtual(linha);
    return true;
}

bool Consulta::primeiro()
{
    if (irPara(0))
        return true;
    m_fim = true;
    return false;
}

bool Consulta::proximo()
{
    if (!ativa())
        return false;
    // At the last row before a gap, the gap is filled first, so the next row is the real next one
    // and not the tail's first.
    if (m_linhasDados.lacuna >= 0 && m_atual == m_linhasDados.lacuna - 1 && !editando() && !preencherLacuna())
        return false;
    if (irPara(m_atual + 1))
        return true;
    if (!editando())
        m_fim = true;
    return false;
}

bool Consulta::anterior()
{
    // The same applies going back from the tail's first row.
    if (m_linhasDados.lacuna >= 0 && m_atual == m_linhasDados.lacuna && !editando() && !preencherLacuna())
        return false;
    return m_atual > 0 && irPara(m_atual - 1);
}

bool Consulta::lerUltimaJanela()
{
    const int janela = qBound(1, m_lote, MaximoJanela);
    const QString sql = textoPrimeiraJanela(true);
    std::vector<Entrada> ultimas;
    {
        QSqlQuery q(bancoDe(m_conexao));
        q.setForwardOnly(true);
        GuardaLeitura g(m_conexao);
        static const QRegularExpression ordena(u"\\bSORT\\s*\\("_qs);
        LimparCodigosMotor();
        if (!q.prepare(sql))
            return false;
        const QString plano = PlanoDaConsulta(q);
        // Only an index-served plan is read backwards; anything else returns false with the list
        // unchanged.
        if (plano.isEmpty() || plano.contains(ordena))
            return false;
        for (const QString &nome : nomesParametros(sql))
            q.bindValue(u':' + nome, m_parametrosLeitura.value(nome.toUpper()));
        if (!q.exec())
            return false;
        const int n = int(m_colunas.size());
        // The reversed read must give the open list's columns plus the two helper columns.
        if (q.record().count() != n + 2)
            return false;
        while (q.next()) {
            auto l = std::make_unique<Linha>(n);
            for (int i = 0; i < n; ++i)
                (*l)[i] = q.value(i);
            ultimas.push_back(Entrada{q.value(n), std::move(l), q.value(n + 1).isNull() ? -1 : q.value(n + 1).toLongLong()});
        }
        if (q.lastError().isValid())
            return false;
    }
    // Read in reverse order, the window is turned back to the list's order.
    std::reverse(ultimas.begin(), ultimas.end());
    auto &entradas = m_linhasDados.entradas;
    QSet<QString> conhecidas;
    for (const Entrada &e : entradas)
        if (!e.chave.isNull())
            conhecidas.insert(textoChave(e.chave));
    // Fewer rows than a window, or rows the list already holds: the first
    // and the last rows meet, and every key is known.
    bool encontram = int(ultimas.size()) < janela;
    for (const Entrada &e : ultimas)
        encontram = encontram || conhecidas.contains(textoChave(e.chave));
    const int inicioCauda = int(entradas.size());
    for (Entrada &e : ultimas) {
        if (encontram && conhecidas.contains(textoChave(e.chave)))
            continue;
        entradas.push_back(std::move(e));
        ++m_linhasDados.emMemoria;
    }
    if (encontram)
        m_chavesCompletas = true;
    else
        m_linhasDados.lacuna = inicioCauda;
    expor(int(entradas.size()) - m_linhasDados.expostas);
    return true;
}

bool Consulta::preencherLacuna()
{
    auto &l = m_linhasDados;
    if (l.lacuna < 0)
        return true;
    std::vector<QVariant> todas;
    m_erro = QSqlError();
    if (!consultarChaves(true, todas)) {
        falhaBusca(m_erro);
        return false;
    }
    QSet<QString> conhecidas;
    for (const Entrada &e : l.entradas)
        if (!e.chave.isNull())
            conhecidas.insert(textoChave(e.chave));
    // Every key is read again, and those the list does not hold go into the gap in read order.
    std::vector<Entrada> meio;
    for (QVariant &c : todas)
        if (!conhecidas.contains(textoChave(c)))
            meio.push_back(Entrada{std::move(c), nullptr, -1});
    const int pos = l.lacuna;
    const int m = int(meio.size());
    l.lacuna = -1;
    m_chavesCompletas = true;
    if (m == 0)
        return true;
    emit aboutToAppend(pos, pos + m - 1);
    l.entradas.insert(l.entradas.begin() + pos, std::make_move_iterator(meio.begin()),
                      std::make_move_iterator(meio.end()));
    l.expostas += m;
    // The current and edited rows after the gap move down by the rows inserted. Example: with the
    // gap at 300 and 50 keys inserted, current row 320 becomes 370.
    const bool moveu = m_atual >= pos;
    if (moveu)
        m_atual += m;
    if (m_linhaEdicao >= pos)
        m_linhaEdicao += m;
    emit appended();
    if (moveu)
        emit linhaAtualMudou(m_atual);
    return true;
}

void Consulta::pedirPreenchimento()
{
    if (m_preenchimentoPedido)
        return;
    // Queued, so the fill does not run inside the grid's read of the row that asked for it; only
    // one request waits at a time.
    m_preenchimentoPedido = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_preenchimentoPedido = false;
            preencherLacuna();
        },
        Qt::QueuedConnection);
}

bool Consulta::ultimo()
{
    // A list an index serves reads its last window through the index in
    // the other direction, leaving the keys between for later.
    if (m_porChaves && m_indiceServe && !m_chavesCompletas && m_linhasDados.lacuna < 0 && !editando()
        && liberarDetalhes() && lerUltimaJanela()) {
        if (irPara(int(m_linhasDados.size()) - 1))
            return true;
        m_fim = true;
        return false;
    }
    // Otherwise every key is read and the last row taken.
    buscarTudo();
    if (irPara(int(m_linhasDados.size()) - 1))
        return true;
    m_fim = true;
    return false;
}

bool Consulta::localizar(const QString &coluna, const QVariant &alvo)
{
    const int c = indiceColuna(coluna);
    if (c < 0 || !ativa())
        return false;
    // Null never matches; a value of another type is compared as text.
    const auto igual = [&alvo](const QVariant &v) {
        return !v.isNull() && (v == alvo || (v.typeId() != alvo.typeId() && v.toString() == alvo.toString()));
    };
    if (m_porChaves && coluna.trimmed().compare(m_chave, Qt::CaseInsensitive) == 0) {
        // The key is known without reading the rows.
        for (int volta = 0; volta < 2; ++volta) {
            const auto &entradas = m_linhasDados.entradas;
            for (int i = 0; i < int(entradas.size()); ++i)
                if (igual(entradas[size_t(i)].chave)) {
                    if (i >= int(m_linhasDados.size()))
                        expor(i + 1 - int(m_linhasDados.size()));
                    return irPara(i);
                }
            // Not found among the keys held: all keys are read once and searched again.
            if (m_chavesCompletas || !garantirChaves(std::numeric_limits<int>::max()))
                return false;
        }
        return false;
    }
    // Other columns are scanned row by row in list order, so a gap is filled first.
    if (!preencherLacuna())
        return false;
    for (int i = 0;; ++i) {
        // Past the exposed rows, at least 1000 more are fetched; the scan reads every row it
        // passes.
        if (i >= int(m_linhasDados.size()) && buscarMais(qMax(m_lote, 1000)) == 0)
            return false;
        if (igual(m_linhasDados[size_t(i)][c]))
            return irPara(i);
    }
}

int Consulta::linhaDaChave(const QVariant &alvo)
{
    // Gives the row's index without moving the current row; a null key never matches.
    const int c = indiceColuna(m_chave);
    if (c < 0 || !ativa() || alvo.isNull())
        return -1;
    const QString procurada = textoChave(alvo);
    for (int volta = 0; volta < 2; ++volta) {
        const auto &entradas = m_linhasDados.entradas;
        for (int i = 0; i < int(entradas.size()); ++i) {
            // Keyed lists compare the entry's key; a list read whole compares its key column.
            const QVariant chave = m_porChaves || entradas[size_t(i)].linha == nullptr
                                       ? entradas[size_t(i)].chave
                                       : entradas[size_t(i)].linha->at(c);
            if (!chave.isNull() && textoChave(chave) == procurada) {
                if (i >= int(m_linhasDados.size()))
                    expor(i + 1 - int(m_linhasDados.size()));
                return i;
            }
        }
        if (m_chavesCompletas || !garantirChaves(std::numeric_limits<int>::max()))
            break;
    }
    return -1;
}

bool Consulta::relerLinha(int linha)
{
    // The row being edited is not read over, so the user's changes stay.
    if (!ativa() || linha < 0 || linha >= int(m_linhasDados.size()) || (editando() && linha == m_linhaEdicao))
        return false;
    const bool ok = reler(linha);
    if (ok)
        emit rowChanged(linha);
    return ok;
}

bool Consulta::localizarInicio(const QString &coluna, const QString &inicio)
{
    const int c = indiceColuna(coluna);
    if (c < 0 || !ativa())
        return false;
    // Empty text finds the current row, when there is one.
    if (inicio.isEmpty())
        return m_atual >= 0;
    if (!preencherLacuna())
        return false;
    auto confere = [&](int i) {
        const QVariant &v = m_linhasDados[size_t(i)][c];
        return !v.isNull() && textoBusca(v).startsWith(inicio, Qt::CaseInsensitive);
    };
    // Type-ahead starts at the current row and wraps to the top.
    const int partida = qMax(0, m_atual);
    for (int i = partida;; ++i) {
        if (i >= int(m_linhasDados.size()) && buscarMais(qMax(m_lote, 1000)) == 0)
            break;
        if (confere(i))
            return irPara(i);
    }
    for (int i = 0; i < partida && i < int(m_linhasDados.size()); ++i)
        if (confere(i))
            return irPara(i);
    return false;
}

// ---- columns ---------------------------------------------------------------------------

int Consulta::indiceColuna(const QString &nome) const
{
    return m_indices.value(nome.trimmed().toUpper(), -1);
}

QString Consulta::titulo(const QString &coluna) const
{
    const QString c = coluna.toUpper();
    // Without a title, the column's own upper-case name is shown.
    return m_titulos.value(c, c);
}

void Consulta::definirTitulo(const QString &coluna, const QString &titulo)
{
    m_titulos.insert(coluna.toUpper(), titulo);
    emit tituloMudou();
}

bool Consulta::visivel(const QString &coluna) const
{
    return !m_ocultas.contains(coluna.toUpper());
}

void Consulta::definirVisivel(const QString &coluna, bool mostrar)
{
    if (mostrar)
        m_ocultas.remove(coluna.toUpper());
    else
        m_ocultas.insert(coluna.toUpper());
    emit tituloMudou();
}

QVariant Consulta::valor(const QString &coluna) const
{
    return valorEm(m_atual, indiceColuna(coluna));
}

QVariant Consulta::valorEm(int linha, int coluna) const
{
    if (linha < 0 || linha >= int(m_linhasDados.size()) || coluna < 0 || coluna >= m_colunas.size())
        return QVariant();
    // A row out of memory is read (with its window) when asked for.
    return const_cast<Consulta *>(this)->m_linhasDados[size_t(linha)][coluna];
}

bool Consulta::definirValor(const QString &coluna, const QVariant &v)
{
    const int c = indiceColuna(coluna);
    if (c < 0 || !editando() || m_atual < 0)
        return false;
    QVariant valor = v;
    if (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty()) {
        // An emptied field is no value: never '' in a code column, never
        // an empty text given to a number or a date.
        const MetadadosColuna &m = meta().at(size_t(c));
        if (m.umCaractere() || (!m.textual() && m.tipo != TipoColuna::Outro)
            || (m.tipo == TipoColuna::Outro && c < m_tiposDriver.size() && m_tiposDriver.at(c) != TipoColuna::Texto))
            valor = QVariant();
    }
    Linha &linha = m_linhasDados[size_t(m_atual)];
    // Only a real change (between null and non-null, or between different values) reloads the
    // joined columns.
    const bool mudou = linha[c].isNull() != valor.isNull() || (!valor.isNull() && linha[c] != valor);
    linha[c] = valor;
    // An insert remembers the columns set, so a NULL the user chose is written even where the
    // engine would compute a default.
    if (m_estado == Inserindo)
        m_atribuidas.insert(c);
    if (mudou)
        completarJuncoes(c);
    emit rowChanged(m_atual);
    return true;
}

// ---- joined columns ----------------------------------------------------------------------

const QHash<QString, Consulta::Juncao> &Consulta::juncoes()
{
    // Built once per statement and table; definirSQL and definirTabela drop it.
    if (m_juncoesLidas)
        return m_juncoes;
    m_juncoesLidas = true;
    m_juncoes.clear();
    const QVector<int> nivel = profundidades(m_linhas);
    // The select list up to the FROM line, and the table with its alias.
    static const QRegularExpression reFrom(QStringLiteral(R"(^FROM\s+(\w+)(?:\s+(?:AS\s+)?(\w+))?\s*$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reJoin(
        QStringLiteral(R"(^(?:LEFT\s+(?:OUTER\s+)?|INNER\s+)?JOIN\s+(\w+)\s+(?:AS\s+)?(\w+)\s+ON\s+(\w+)\.(\w+)\s*=\s*(\w+)\.(\w+)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reItem(QStringLiteral(R"(^(\w+)\.(\w+)(?:\s+(?:AS\s+)?(\w+))?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString lista;
    QString alias;
    struct Uniao { QString tabela, alias, chave, pai, colunaPai, linha; };
    QList<Uniao> unioes;
    bool depoisDoFrom = false;
    for (int i = 0; i < m_linhas.size(); ++i) {
        const QString l = m_linhas.at(i).trimmed();
        if (!depoisDoFrom) {
            const auto f = reFrom.match(l);
            if (nivel.at(i) == 0 && f.hasMatch()) {
                // A statement of another table gives no lookups.
                if (f.captured(1).toUpper() != m_tabela)
                    return m_juncoes;
                alias = (f.captured(2).isEmpty() ? f.captured(1) : f.captured(2)).toUpper();
                depoisDoFrom = true;
            } else if (nivel.at(i) == 0 && comecaCom(l, {"FROM"})) {
                return m_juncoes;
            } else {
                lista += u' ' + l;
            }
            continue;
        }
        // Join lines inside brackets belong to subselects and are skipped.
        if (nivel.at(i) != 0)
            continue;
        const auto j = reJoin.match(l);
        if (!j.hasMatch()) {
            if (comecaCom(l, {"WHERE", "GROUP", "UNION", "ORDER", "HAVING", "PLAN"}))
                break;
            continue;
        }
        Uniao u;
        u.tabela = j.captured(1).toUpper();
        u.alias = j.captured(2).toUpper();
        u.linha = l;
        // Either side of the ON equality may be the joined alias; the other side is its parent.
        if (j.captured(3).toUpper() == u.alias) {
            u.chave = j.captured(4).toUpper();
            u.pai = j.captured(5).toUpper();
            u.colunaPai = j.captured(6).toUpper();
        } else if (j.captured(5).toUpper() == u.alias) {
            u.chave = j.captured(6).toUpper();
            u.pai = j.captured(3).toUpper();
            u.colunaPai = j.captured(4).toUpper();
        } else {
            // A join whose condition does not name its own alias is left out.
            continue;
        }
        unioes << u;
    }
    if (!depoisDoFrom)
        return m_juncoes;
    // The select list's plain items "ALIAS.COLUMN [AS NAME]".
    lista = lista.trimmed();
    if (comecaCom(lista, {"SELECT"}))
        lista = lista.mid(6);
    QList<QPair<QString, QString>> itens;   // alias, "ALIAS.COLUMN AS NAME"
    QStringList nomesItens;
    {
        int p = 0;
        QString atual;
        // The list is split at commas outside brackets; items other than a plain ALIAS.COLUMN [AS
        // NAME] are left out.
        for (QChar ch : lista) {
            if (ch == u'(') ++p;
            if (ch == u')') --p;
            if (ch == u',' && p == 0) {
                const auto m = reItem.match(atual.trimmed());
                if (m.hasMatch()) {
                    itens.append({m.captured(1).toUpper(), m.captured(1) + u'.' + m.captured(2)});
                    nomesItens << (m.captured(3).isEmpty() ? m.captured(2) : m.captured(3)).toUpper();
                }
                atual.clear();
            } else {
                atual += ch;
            }
        }
        const auto m = reItem.match(atual.trimmed());
        if (m.hasMatch()) {
            itens.append({m.captured(1).toUpper(), m.captured(1) + u'.' + m.captured(2)});
            nomesItens << (m.captured(3).isEmpty() ? m.captured(2) : m.captured(3)).toUpper();
        }
    }
    // Each join on the main alias whose linked column the statement selects gets one lookup, for
    // its columns and those of joins hanging on it. Example: LEFT JOIN R B ON B.ID = A.FK with
    // B.NOME AS NOME_R gives, under FK, SELECT B.NOME AS NOME_R FROM R B WHERE B.ID = :K__.
    for (const Uniao &raiz : std::as_const(unioes)) {
        if (raiz.pai != alias || !m_indices.contains(raiz.colunaPai))
            continue;
        // The joins that hang on this one, in the statement's order.
        QSet<QString> ramo{raiz.alias};
        QStringList linhas;
        for (const Uniao &u : std::as_const(unioes)) {
            // Joins hanging on the branch are found in statement order, so a join has to come
            // after the one it hangs on.
            if (u.alias != raiz.alias && ramo.contains(u.pai)) {
                ramo.insert(u.alias);
                linhas << u.linha;
            }
        }
        Juncao jn;
        QStringList select;
        for (int k = 0; k < itens.size(); ++k) {
            if (ramo.contains(itens.at(k).first) && m_indices.contains(nomesItens.at(k))) {
                select << itens.at(k).second + QStringLiteral(" AS ") + nomesItens.at(k);
                jn.colunas << nomesItens.at(k);
            }
        }
        // A branch none of whose columns the list selects gets no lookup.
        if (select.isEmpty())
            continue;
        jn.sql = "SELECT " + select.join(QStringLiteral(", ")) + "\nFROM " + raiz.tabela + u' ' + raiz.alias
                 + (linhas.isEmpty() ? QString() : u'\n' + linhas.join(u'\n'))
                 + "\nWHERE " + raiz.alias + u'.' + raiz.chave + " = :K__";
        m_juncoes.insert(raiz.colunaPai, jn);
    }
    return m_juncoes;
}

void Consulta::completarJuncoes(int coluna)
{
    const auto &js = juncoes();
    const auto it = js.constFind(m_colunas.at(coluna));
    // Only a column that carries a lookup, and only on the current row.
    if (it == js.constEnd() || m_atual < 0)
        return;
    Linha &linha = m_linhasDados[size_t(m_atual)];
    const QVariant chave = linha[coluna];
    QHash<QString, QVariant> lidos;
    // A null key clears the joined columns, and so does a lookup that fails or finds nothing.
    if (!chave.isNull()) {
        QSqlQuery q(bancoDe(m_conexao));
        q.setForwardOnly(true);
        const QSqlError antes = m_erro;
        if (executar(q, it->sql, {{u"K__"_qs, chave}}) && q.next())
            for (int k = 0; k < it->colunas.size(); ++k)
                lidos.insert(it->colunas.at(k), q.value(k));
        m_erro = antes;   // only what is shown; the post reads them again
    }
    for (const QString &c : it->colunas)
        linha[indiceColuna(c)] = lidos.value(c);
}

// ---- editing -----------------------------------------------------------------------------

void Consulta::definirEstado(Estado e)
{
    if (m_estado == e)
        return;
    m_estado = e;
    emit estadoMudou(e);
}

bool Consulta::inserir()
{
    if (!ativa() || !m_podeIncluir)
        return false;
    if (!liberarDetalhes())
        return false;
    if (editando() && !gravar())
        return false;
    m_erro = QSqlError();
    Linha nova(m_colunas.size());
    const auto &m = meta();
    // The row starts from the catalog defaults of the writable columns, then takes the generated
    // key, then the definirPadrao values, then the master's key.
    for (int c = 0; c < nova.size(); ++c)
        if (!m.at(size_t(c)).somenteLeitura)
            nova[c] = m.at(size_t(c)).padrao;
    if (!m_gerador.isEmpty() && temColuna(m_chave)) {
        QVariant chave;
        // The key is taken before the row is shown; a generator failure inserts nothing.
        if (!proximoValorGerador(chave))
            return false;
        nova[indiceColuna(m_chave)] = chave;
    }
    for (auto it = m_padroes.cbegin(); it != m_padroes.cend(); ++it) {
        const int c = indiceColuna(it.key());
        if (c >= 0)
            nova[c] = it.value();
    }
    const QString fk = colunaDetalhe();
    if (!fk.isEmpty())
        nova[indiceColuna(fk)] = m_mestre->valor(m_colunaMestre);
    // The new row goes at the current position, or at the top when there is no current row.
    const int pos = m_atual < 0 ? 0 : m_atual;
    emit aboutToInsertRow(pos);
    m_linhasDados.insert(m_linhasDados.begin() + pos, nova);
    emit rowInserted(pos);
    m_linhaEdicao = pos;
    m_original = Linha();
    m_atribuidas.clear();
    m_fim = false;
    definirEstado(Inserindo);
    mudarAtual(pos, true);
    // The joined columns of the keys the row starts with.
    bool juntou = false;
    // Keys already set by defaults show their joined columns at once.
    for (auto it = juncoes().cbegin(); it != juncoes().cend(); ++it) {
        const int c = indiceColuna(it.key());
        if (c >= 0 && !nova[c].isNull()) {
            completarJuncoes(c);
            juntou = true;
        }
    }
    if (juntou)
        emit rowChanged(pos);
    // aoInserir runs last, on the complete pending row.
    if (aoInserir)
        aoInserir(*this);
    return true;
}

bool Consulta::editar()
{
    if (!ativa() || m_atual < 0)
        return false;
    if (editando())
        return true;
    m_erro = QSqlError();
    m_linhasDados[size_t(m_atual)];   // in memory, with its version
    const qint64 versao = m_linhasDados.entradas[size_t(m_atual)].versao;
    if (versao == VersaoAusente) {
        m_erro = QSqlError(QString(), QStringLiteral("record was not found"), QSqlError::StatementError,
                           CodigoRegistroNaoLocalizado);
        return false;
    }
    // A row read without its version (a grouped or united statement, one
    // read whole) takes it now, and shows what is stored now.
    if (versao < 0 && !m_tabela.isEmpty() && temColuna(m_chave) && !tomarVersao(m_atual, false))
        return false;
    if (antesDeEditar)
        antesDeEditar(*this);
    m_original = m_linhasDados[size_t(m_atual)];
    m_linhaEdicao = m_atual;
    definirEstado(Editando);
    return true;
}

bool Consulta::gravar()
{
    if (!editando())
        return true;
    m_erro = QSqlError();
    // antesDeGravar may still change values; a data set without a table refuses after it.
    if (antesDeGravar)
        antesDeGravar(*this);
    if (m_tabela.isEmpty()) {
        m_erro = QSqlError(QString(), QStringLiteral("the data set has no table to write"),
                           QSqlError::StatementError, CodigoNaoGravou);
        return false;
    }
    const Linha &linha = m_linhasDados[size_t(m_linhaEdicao)];
    const qint64 versaoLida = m_linhasDados.entradas[size_t(m_linhaEdicao)].versao;
    const QStringList cols = gravaveis();
    QHash<QString, QVariant> valores;
    QStringList partes;
    QString sql;
    if (m_estado == Inserindo) {
        QStringList nomes;
        const auto &m = meta();
        for (const QString &c : cols) {
            const int i = indiceColuna(c);
            const QVariant &v = linha[i];
            // A null column is written as NULL (the user emptied it; a
            // literal DEFAULT was shown from the start), except one whose
            // DEFAULT only the engine can compute and nobody touched.
            if (v.isNull() && m.at(size_t(i)).temPadrao && m.at(size_t(i)).padrao.isNull()
                && !m_atribuidas.contains(i))
                continue;
            nomes << c;
            // NULL as a keyword: the driver sends a null parameter of a
            // NOT NULL column as '' or 0, which the engine would take.
            if (v.isNull()) {
                partes << QStringLiteral("NULL");
                continue;
            }
            // Parameters are numbered from 1 by position among the columns written.
            const QString p = "V__" + QString::number(nomes.size());
            partes << u':' + p;
            valores.insert(p, v);
        }
        // With every column skipped, the engine fills the row on its own.
        if (nomes.isEmpty())
            sql = "INSERT INTO " + m_tabela + " DEFAULT VALUES";
        else
            sql = "INSERT INTO " + m_tabela + " (" + nomes.join(", ") + ")\nVALUES (" + partes.join(", ") + u')';
    } else {
        // Only what the user changed, and then the stored copies of computed
        // values: a column another user changed meanwhile is not put back.
        bool mudou = false;
        for (const QString &c : cols) {
            const int i = indiceColuna(c);
            const QVariant &o = m_original[i];
            const QVariant &v = linha[i];
            // A change counts only in columns that are not copies, so copies alone never cause an
            // update.
            mudou = mudou || (!m_copias.contains(c) && (v.isNull() != o.isNull() || (!v.isNull() && v != o)));
        }
        for (const QString &c : cols) {
            const int i = indiceColuna(c);
            const QVariant &v = linha[i];
            const QVariant &o = m_original[i];
            // With a change, every copy is written too, along with each changed column, in column
            // order. Example: with only NOME changed and TOTAL a copy, the statement is SET NOME =
            // :V__0, TOTAL = :V__1.
            if (!mudou || (!m_copias.contains(c) && v.isNull() == o.isNull() && (v.isNull() || v == o)))
                continue;
            if (v.isNull()) {
                partes << c + QStringLiteral(" = NULL");
                continue;
            }
            const QString p = "V__" + QString::number(partes.size());
            partes << c + " = :" + p;
            valores.insert(p, v);
        }
        if (!partes.isEmpty()) {
            // The key comes from the original row, so a changed key still finds the stored row.
            valores.insert(u"K__"_qs, m_original[indiceColuna(m_chave)]);
            sql = "UPDATE " + m_tabela + " SET " + partes.join(", ") + "\nWHERE " + m_chave + " = :K__";
            // Written over only as it was read: a change by another user since
            // then is not overwritten.
            if (versaoLida >= 0) {
                valores.insert(u"RV__"_qs, versaoLida);
                sql += u" AND RDB$RECORD_VERSION = :RV__"_qs;
            }
        }
    }
    if (!sql.isEmpty()) {
        QSqlQuery q(bancoDe(m_conexao));
        if (!executar(q, sql, valores))
            return false;
        // No row updated: if the row is still present, another user changed it (a conflict);
        // otherwise it is gone.
        if (m_estado == Editando && q.numRowsAffected() == 0) {
            m_conflito = versaoLida >= 0 && versaoAtual(m_original[indiceColuna(m_chave)]) >= 0;
            if (m_conflito)
                m_erro = QSqlError(QString(), QStringLiteral("record was changed by another user"),
                                   QSqlError::StatementError, CodigoRegistroAlterado);
            else
                m_erro = QSqlError(QString(), QStringLiteral("record was not found"),
                                   QSqlError::StatementError, CodigoRegistroNaoLocalizado);
            return false;
        }
    }
    const int gravada = m_linhaEdicao;
    const bool inserida = m_estado == Inserindo;
    m_linhaEdicao = -1;
    m_original = Linha();
    m_conflito = false;
    definirEstado(Navegando);
    // Recorded so that a rollback of the caller's transaction brings the buffer back.
    if (!sql.isEmpty())
        registrarToque(inserida ? Toque::Inserida : Toque::Gravada, chaveDaLinha(gravada));
    // m_reler rereads the written row; otherwise a keyed list takes its stored version for the
    // next edit's check.
    if (m_reler)
        reler(gravada);
    else if (m_porChaves)
        lembrarVersao(gravada);
    // A row of a statement that does not return versions takes the stored
    // one at its next edit.
    if (!m_porChaves)
        m_linhasDados.entradas[size_t(gravada)].versao = -1;
    emit rowChanged(gravada);
    if (depoisDeGravar)
        depoisDeGravar(*this);
    return true;
}

qint64 Consulta::versaoAtual(const QVariant &chave)
{
    QSqlQuery q(bancoDe(m_conexao));
    q.setForwardOnly(true);
    GuardaLeitura g(m_conexao);
    const QSqlError antes = m_erro;
    // Table and key are the program's own constants; the key value is bound.
    if (!executar(q, "SELECT RDB$RECORD_VERSION FROM " + m_tabela + " WHERE " + m_chave + " = :K__",
                  {{u"K__"_qs, chave}})) {
        m_erro = antes;
        return -1;
    }
    // -1 when the row is not there or the read fails; a failure does not replace the current
    // error.
    return q.next() ? q.value(0).toLongLong() : -1;
}

void Consulta::lembrarVersao(int linha)
{
    Entrada &e = m_linhasDados.entradas[size_t(linha)];
    // The key is taken from the row, so an insert's generated key becomes known to the entry.
    e.chave = m_linhasDados[size_t(linha)][indiceColuna(m_chave)];
    e.versao = e.chave.isNull() ? -1 : versaoAtual(e.chave);
}

// Reads one saved row again by its key (joined columns follow). A failure
// is reported (erroAoBuscar) and leaves the row as it was written.
bool Consulta::reler(int linha)
{
    if (m_chave.isEmpty() || !temColuna(m_chave))
        return false;
    const QVariant chave = chaveDaLinha(linha);
    if (chave.isNull())
        return false;
    // A keyed list reads the row as the windows do, and its version comes with it.
    if (m_leitura) {
        QHash<QString, std::pair<Linha, qint64>> lidas;
        if (!lerLinhasPorChave({chave}, lidas)) {
            falhaBusca(m_erro);
            return false;
        }
        Entrada &e = m_linhasDados.entradas[size_t(linha)];
        e.chave = chave;
        const auto it = lidas.find(textoChave(chave));
        if (it == lidas.end()) {
            // Gone from the table (deleted by another user meanwhile).
            marcarAusente(e);
            return true;
        }
        *e.linha = std::move(it->first);
        e.versao = it->second;
        return true;
    }
    // A statement the keyed reads do not take apart (grouped, united): the
    // row is found in it as a whole.
    QSqlQuery q(bancoDe(m_conexao));
    q.setForwardOnly(true);
    GuardaLeitura g(m_conexao);
    const QString sql = "SELECT * FROM (\n" + textoBase(false) + "\n) Q__ WHERE Q__." + m_chave + " = :K__";
    if (!executar(q, sql, {{u"K__"_qs, chave}})) {
        falhaBusca(m_erro);
        return false;
    }
    if (!q.next()) {
        if (q.lastError().isValid())
            falhaBusca(q.lastError());
        return !q.lastError().isValid();
    }
    m_linhasDados[size_t(linha)] = lerLinha(q);
    m_linhasDados.entradas[size_t(linha)].chave = chave;
    m_linhasDados.entradas[size_t(linha)].versao = -1;   // taken at the next edit
    return true;
}

QVariant Consulta::chaveDaLinha(int linha)
{
    const int c = indiceColuna(m_chave);
    if (c < 0 || linha < 0 || linha >= int(m_linhasDados.entradas.size()))
        return QVariant();
    const Entrada &e = m_linhasDados.entradas[size_t(linha)];
    // A row shown as gone keeps its key in the entry alone.
    if (e.linha && !e.linha->at(c).isNull())
        return e.linha->at(c);
    return e.chave;
}

int Consulta::lerArmazenada(const QVariant &chave, qint64 &versao, QVector<QPair<int, QVariant>> &valores)
{
    valores.clear();
    QStringList nomes;
    QList<int> indices;
    // The key, by which the row is found, and the copies are not compared.
    for (const QString &c : gravaveis()) {
        if (c == m_chave || m_copias.contains(c))
            continue;
        nomes << c;
        indices << indiceColuna(c);
    }
    QSqlQuery q(bancoDe(m_conexao));
    q.setForwardOnly(true);
    GuardaLeitura g(m_conexao);
    // Table, key and columns are the program's own names; the key value is bound.
    const QString lista = nomes.isEmpty() ? QString() : u", "_qs + nomes.join(u", ");
    // Gives -1 on an error, 0 when the row is gone, and 1 with its version and values.
    if (!executar(q, "SELECT RDB$RECORD_VERSION" + lista + " FROM " + m_tabela + " WHERE " + m_chave + " = :K__",
                  {{u"K__"_qs, chave}}))
        return -1;
    if (!q.next()) {
        if (q.lastError().isValid()) {
            m_erro = ComCodigosMotor(q.lastError());
            return -1;
        }
        return 0;
    }
    versao = q.value(0).toLongLong();
    for (int i = 0; i < indices.size(); ++i)
        valores.append({indices.at(i), q.value(i + 1)});
    return 1;
}

bool Consulta::tomarVersao(int linha, bool comparar)
{
    const QVariant chave = chaveDaLinha(linha);
    Entrada &e = m_linhasDados.entradas[size_t(linha)];
    qint64 versao = -1;
    QVector<QPair<int, QVariant>> valores;
    const int achou = chave.isNull() ? 0 : lerArmazenada(chave, versao, valores);
    if (achou < 0)
        return false;
    if (achou == 0) {
        m_erro = QSqlError(QString(), QStringLiteral("record was not found"), QSqlError::StatementError,
                           CodigoRegistroNaoLocalizado);
        return false;
    }
    Linha &l = m_linhasDados[size_t(linha)];
    bool mudou = false;
    // Stored values replace differing buffered ones, and the stored version is taken.
    for (const auto &[c, v] : std::as_const(valores)) {
        if (l[c].isNull() != v.isNull() || (!v.isNull() && l[c] != v)) {
            l[c] = v;
            mudou = true;
        }
    }
    e.versao = versao;
    if (mudou)
        emit rowChanged(linha);
    // With comparar (a delete), a stored row that differs is refused after being shown; an edit
    // takes it quietly.
    if (mudou && comparar) {
        m_erro = QSqlError(QString(), QStringLiteral("record was changed by another user"),
                           QSqlError::StatementError, CodigoRegistroAlterado);
        return false;
    }
    return true;
}

void Consulta::cancelar()
{
    if (!editando())
        return;
    const int linha = m_linhaEdicao;
    const Estado era = m_estado;
    m_linhaEdicao = -1;
    m_estado = Navegando;
    // A pending insert is removed; the current row stays at its index, or moves to the last row.
    if (era == Inserindo) {
        emit aboutToRemoveRow(linha);
        m_linhasDados.erase(m_linhasDados.begin() + linha);
        emit rowRemoved(linha);
        emit estadoMudou(Navegando);
        const int novo = m_linhasDados.empty() ? -1 : qMin(linha, int(m_linhasDados.size()) - 1);
        mudarAtual(novo, true);
    } else {
        // An edit returns to the values read at editar().
        m_linhasDados[size_t(linha)] = m_original;
        m_original = Linha();
        // After a post refused because another user changed the row, the
        // cancelled row shows what is stored now.
        if (m_conflito && reler(linha))
            m_conflito = false;
        emit rowChanged(linha);
        emit estadoMudou(Navegando);
    }
}

bool Consulta::excluir()
{
    // Deleting a pending insert only cancels it.
    if (m_estado == Inserindo) {
        cancelar();
        return true;
    }
    if (!ativa() || m_atual < 0 || !m_podeExcluir || m_tabela.isEmpty())
        return false;
    if (!liberarDetalhes())
        return false;
    // An edit in progress is given up before the row is deleted.
    if (m_estado == Editando)
        cancelar();
    m_erro = QSqlError();
    const int linha = m_atual;
    m_linhasDados[size_t(linha)];   // in memory, with its version
    const QVariant chave = chaveDaLinha(linha);
    const auto naoLocalizado = [this] {
        m_erro = QSqlError(QString(), QStringLiteral("record was not found"),
                           QSqlError::StatementError, CodigoRegistroNaoLocalizado);
        return false;
    };
    if (chave.isNull() || m_linhasDados.entradas[size_t(linha)].versao == VersaoAusente)
        return naoLocalizado();
    // Deleted only as it was read: a row read without its version is
    // compared with the stored one first.
    if (m_linhasDados.entradas[size_t(linha)].versao < 0 && !tomarVersao(linha, true))
        return false;
    const qint64 versao = m_linhasDados.entradas[size_t(linha)].versao;
    if (antesDeExcluir)
        antesDeExcluir(*this);
    QSqlQuery q(bancoDe(m_conexao));
    if (!executar(q, "DELETE FROM " + m_tabela + " WHERE " + m_chave + " = :K__ AND RDB$RECORD_VERSION = :RV__",
                  {{u"K__"_qs, chave}, {u"RV__"_qs, versao}}))
        return false;
    // Nothing deleted: the row is either gone or changed since it was read, so its version
    // differs.
    if (q.numRowsAffected() == 0) {
        if (versaoAtual(chave) < 0)
            return naoLocalizado();
        // Changed by another user since it was read: it shows as it is now.
        m_erro = QSqlError(QString(), QStringLiteral("record was changed by another user"),
                           QSqlError::StatementError, CodigoRegistroAlterado);
        const QSqlError conflito = m_erro;
        if (reler(linha))
            emit rowChanged(linha);
        m_erro = conflito;
        return false;
    }
    registrarToque(Toque::Excluida, chave);
    emit aboutToRemoveRow(linha);
    m_linhasDados.erase(m_linhasDados.begin() + linha);
    emit rowRemoved(linha);
    // Deleting the last shown row brings the next batch when not everything is loaded.
    if (linha >= int(m_linhasDados.size()) && !tudoCarregado())
        buscarMais(m_lote);
    const int novo = m_linhasDados.empty() ? -1 : qMin(linha, int(m_linhasDados.size()) - 1);
    mudarAtual(novo, true);
    if (depoisDeExcluir)
        depoisDeExcluir(*this);
    return true;
}

// ---- master-detail --------------------------------------------------------------------------

void Consulta::definirMestre(Consulta *mestre, const QString &colunaMestre, const QString &parametro,
                             const QString &colunaDetalhe)
{
    // Any previous link is cut, and this data set leaves its old master's list of details.
    if (m_ligacaoMestre)
        disconnect(m_ligacaoMestre);
    if (m_mestre)
        m_mestre->m_detalhes.removeAll(QPointer<Consulta>(this));
    m_mestre = mestre;
    m_colunaMestre = colunaMestre;
    m_parametroMestre = parametro;
    m_colunaDetalhe = colunaDetalhe.trimmed().toUpper();
    if (mestre) {
        m_ligacaoMestre = connect(mestre, &Consulta::linhaAtualMudou, this, [this] { seguirMestre(); });
        mestre->m_detalhes << QPointer<Consulta>(this);
        // The parameter starts at the master's current row; the detail is not opened here.
        definirParametro(m_parametroMestre, mestre->valor(m_colunaMestre));
    }
}

QString Consulta::colunaDetalhe() const
{
    if (!m_mestre)
        return QString();
    if (!m_colunaDetalhe.isEmpty())
        return temColuna(m_colunaDetalhe) ? m_colunaDetalhe : QString();
    // The column the statement compares with the master's parameter.
    const QString p = QRegularExpression::escape(normalizarNome(m_parametroMestre));
    // Example: parameter ANIMAL and D.FG_ID_ANIMAL = :ANIMAL in the text give FG_ID_ANIMAL.
    // :ANIMAL_X does not match, since the word boundary needs a non-name character after the name.
    const QRegularExpression re(QStringLiteral(R"((?:\w+\.)?(\w+)\s*=\s*:)") + p + QStringLiteral(R"(\b)"),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(m_linhas.join(u'\n'));
    if (!m.hasMatch())
        return QString();
    const QString c = m.captured(1).toUpper();
    return temColuna(c) ? c : QString();
}

void Consulta::seguirMestre()
{
    if (!m_mestre)
        return;
    const QVariant novo = m_mestre->valor(m_colunaMestre);
    const QVariant antigo = parametro(m_parametroMestre);
    // An unchanged master value only sets the parameter again.
    if (novo.isNull() == antigo.isNull() && (novo.isNull() || novo == antigo)) {
        definirParametro(m_parametroMestre, novo);
        return;
    }
    // A closed detail keeps the value for when it opens.
    if (!ativa()) {
        definirParametro(m_parametroMestre, novo);
        return;
    }
    // The master asks its details before it moves; should a pending row
    // still be here (the master's insert was cancelled), it keeps its rows
    // and the parameter they were read with.
    if (editando() && !resolverEdicaoPendente())
        return;
    definirParametro(m_parametroMestre, novo);
    // Reopened with the new value.
    abrir();
}

} // namespace bovanta
