/*
 * Splits SQL text into tokens and reads the parts of a SELECT out of them. `tokens` skips comments
 * and whitespace and records each token's kind, text, position and bracket depth. `AnalisarSelect`
 * only looks at depth-0 keywords to find FROM, WHERE and the clause that ends the first SELECT,
 * then slices the original text by token positions into the select list, condition, first source
 * and each join. It then tokenizes the select list again to collect named items and plain
 * `ALIAS.COLUMN` items. The smaller functions reuse the same tokens to list parameters, aliases
 * and bare names, or to qualify bare names.
 */
#include "core/dados/analisesql.h"

namespace bovanta {

namespace {

enum class Tipo { Nome, Texto, Parametro, Simbolo };

struct Token
{
    Tipo tipo;
    QString texto;   // names in upper case; quoted names without the quotes
    int inicio, fim; // position in the statement
    int nivel;       // bracket depth at the token
    bool aspas = false;
};

bool letra(QChar c) { return c.isLetter() || c == u'_'; }
bool parteNome(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Walks the text once, building tokens from whichever rule matches the current character; the
// positions are indices into `s`, so callers can cut the original text with `mid`.
std::vector<Token> tokens(const QString &s)
{
    std::vector<Token> r;
    int nivel = 0;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            // A `--` comment runs up to the newline; the newline itself is then skipped as
            // whitespace.
            while (i < n && s.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const qsizetype f = s.indexOf(QLatin1String("*/"), i + 2);
            i = f < 0 ? n : int(f) + 2;
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote inside quotes is an escaped quote, so `'it''s'` is one token. Its
            // text keeps the doubled quote as written, and an unterminated quote runs to the end.
            int j = i + 1;
            while (j < n) {
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            Token t{c == u'"' ? Tipo::Nome : Tipo::Texto, s.mid(i + 1, j - i - 1), i, qMin(j + 1, n), nivel};
            t.aspas = c == u'"';
            r.push_back(t);
            i = qMin(j + 1, n);
        } else if (c == u':' && i + 1 < n && parteNome(s.at(i + 1))) {
            int j = i + 1;
            while (j < n && parteNome(s.at(j)))
                ++j;
            r.push_back({Tipo::Parametro, s.mid(i + 1, j - i - 1), i, j, nivel});
            i = j;
        } else if (letra(c)) {
            int j = i + 1;
            while (j < n && parteNome(s.at(j)))
                ++j;
            r.push_back({Tipo::Nome, s.mid(i, j - i).toUpper(), i, j, nivel});
            i = j;
        } else if (c.isDigit()) {
            int j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == u'.'))
                ++j;
            r.push_back({Tipo::Simbolo, s.mid(i, j - i), i, j, nivel});
            i = j;
        } else {
            // The depth is lowered before `)` is pushed and raised after `(` is pushed, so both
            // brackets carry the depth outside them and the tokens between carry one more.
            if (c == u')')
                --nivel;
            r.push_back({Tipo::Simbolo, QString(c), i, i + 1, c == u')' ? nivel : nivel});
            if (c == u'(')
                ++nivel;
            ++i;
        }
    }
    return r;
}

// Matches only an unquoted name. Name tokens are already upper case, so `palavra` must be upper
// case too.
bool e(const Token &t, const char *palavra)
{
    return t.tipo == Tipo::Nome && !t.aspas && t.texto == QLatin1String(palavra);
}

bool simbolo(const Token &t, QChar c)
{
    return t.tipo == Tipo::Simbolo && t.texto.size() == 1 && t.texto.at(0) == c;
}

// Built once on first use; `NomesSoltos` uses it to skip SQL words.
const QSet<QString> &palavrasSql()
{
    static const QSet<QString> p = [] {
        QSet<QString> s;
        for (const char *w : {"AND", "OR", "NOT", "NULL", "IS", "LIKE", "ESCAPE", "IN", "BETWEEN", "STARTING",
                              "WITH", "CONTAINING", "CASE", "WHEN", "THEN", "ELSE", "END", "CAST", "AS", "ASC",
                              "ASCENDING", "DESC", "DESCENDING", "NULLS", "FIRST", "LAST", "EXISTS", "SELECT",
                              "FROM", "WHERE", "TRUE", "FALSE", "UNKNOWN", "DISTINCT", "SIMILAR", "TO", "COLLATE",
                              "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "ALL", "ANY",
                              "SOME", "SINGULAR", "INTEGER", "INT", "SMALLINT", "BIGINT", "VARCHAR", "CHAR",
                              "CHARACTER", "DATE", "TIME", "TIMESTAMP", "NUMERIC", "DECIMAL", "DOUBLE",
                              "PRECISION", "FLOAT", "BLOB", "SUB_TYPE", "TEXT", "VARYING", "LEFT", "RIGHT",
                              "JOIN", "ON", "OUTER", "INNER", "FULL", "CROSS", "NATURAL", "USING", "FOR", "ROWS",
                              "SKIP", "ORDER", "BY", "GROUP", "HAVING", "UNION", "PLAN", "INTO", "TRIM", "BOTH",
                              "LEADING", "TRAILING", "SUBSTRING", "POSITION", "EXTRACT", "YEAR", "MONTH", "DAY",
                              "HOUR", "MINUTE", "SECOND", "WEEKDAY", "YEARDAY", "CHARACTER_SET", "LOCALTIME",
                              "LOCALTIMESTAMP", "ROW_COUNT", "GEN_ID", "COALESCE", "NULLIF", "IIF"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return p;
}

// The words that can open a join; OUTER is missing on purpose, since it never starts one.
bool inicioJuncao(const Token &t)
{
    return e(t, "LEFT") || e(t, "RIGHT") || e(t, "FULL") || e(t, "INNER") || e(t, "CROSS")
           || e(t, "NATURAL") || e(t, "JOIN");
}

} // namespace

SelectAnalisado AnalisarSelect(const QString &sql)
{
    SelectAnalisado a;
    const std::vector<Token> t = tokens(sql);
    const int n = int(t.size());
    // Four tokens is the least a statement can have (SELECT x FROM t), and this guard also makes
    // `t[1]` safe to read.
    if (n < 4 || !e(t[0], "SELECT"))
        return a;
    bool simples = !(e(t[1], "DISTINCT") || e(t[1], "FIRST") || e(t[1], "SKIP"));
    // The first SELECT ends at the clause after its condition.
    int from = -1, where = -1, fim = n;
    for (int i = 1; i < n && fim == n; ++i) {
        // Only unquoted names outside brackets count as clauses, so a subquery's FROM or WHERE is
        // ignored.
        if (t[size_t(i)].nivel != 0 || t[size_t(i)].tipo != Tipo::Nome || t[size_t(i)].aspas)
            continue;
        const Token &k = t[size_t(i)];
        // A UNION before the first FROM returns a result with `tabela` empty.
        if (from < 0) {
            if (e(k, "FROM"))
                from = i;
            else if (e(k, "UNION"))
                return a;
            continue;
        }
        for (const char *w : {"UNION", "GROUP", "HAVING", "ORDER", "ROWS", "PLAN", "FOR", "WINDOW", "INTO"})
            if (e(k, w))
                fim = i;
        // A WHERE after the ending clause belongs to it and is not taken as the condition.
        if (fim == n && where < 0 && e(k, "WHERE"))
            where = i;
    }
    // Nothing between FROM and the ending clause means there is no source to read.
    if (from < 0 || from + 1 >= fim)
        return a;
    simples = simples && fim == n;
    // The condition's text stops where the ending clause starts, or at the end of the statement.
    const int fimTexto = fim < n ? t[size_t(fim)].inicio : int(sql.size());
    const int fimOrigem = where < 0 ? fim : where;
    a.listaSelecao = sql.mid(t[0].fim, t[size_t(from)].inicio - t[0].fim).trimmed();
    a.condicao = where < 0 ? QString() : sql.mid(t[size_t(where)].fim, fimTexto - t[size_t(where)].fim).trimmed();

    // The first source: a named table with an optional alias.
    int i = from + 1;
    // A bracketed or otherwise unnamed first source stops the reading here, leaving `tabela`
    // empty.
    if (t[size_t(i)].tipo != Tipo::Nome)
        return a;
    // A quoted name keeps its case as written; an unquoted token is already upper case.
    a.tabela = t[size_t(i)].aspas ? t[size_t(i)].texto : t[size_t(i)].texto.toUpper();
    a.alias = a.tabela;
    ++i;
    if (i < fimOrigem && e(t[size_t(i)], "AS"))
        ++i;
    // The next depth-0 name is the alias unless it opens a join. With no alias, the alias stays
    // equal to the table name.
    if (i < fimOrigem && t[size_t(i)].tipo == Tipo::Nome && t[size_t(i)].nivel == 0 && !inicioJuncao(t[size_t(i)])
        && !simbolo(t[size_t(i)], u',')) {
        a.alias = t[size_t(i)].texto;
        ++i;
    }
    // Anything else before the first join (a second source after a comma,
    // a bracketed source) keeps the statement as written.
    if (i < fimOrigem && !inicioJuncao(t[size_t(i)]))
        return a;
    const int fimPrimeira = i < fimOrigem ? t[size_t(i)].inicio : (fimOrigem < n ? t[size_t(fimOrigem)].inicio : int(sql.size()));
    a.origem = sql.mid(t[size_t(from)].inicio, fimPrimeira - t[size_t(from)].inicio).trimmed();

    // The joins, each from its first word to the next join at this level.
    while (i < fimOrigem) {
        // Finds where this join ends: the next depth-0 join word not preceded by another join
        // word. So in `LEFT OUTER JOIN` only LEFT starts a join, and the JOIN after OUTER does
        // not.
        int j = i + 1;
        while (j < fimOrigem && !(t[size_t(j)].nivel == 0 && inicioJuncao(t[size_t(j)])
                                  && !(e(t[size_t(j - 1)], "LEFT") || e(t[size_t(j - 1)], "RIGHT")
                                       || e(t[size_t(j - 1)], "FULL") || e(t[size_t(j - 1)], "INNER")
                                       || e(t[size_t(j - 1)], "OUTER") || e(t[size_t(j - 1)], "CROSS")
                                       || e(t[size_t(j - 1)], "NATURAL"))))
            ++j;
        const int fimJuncao = j < n ? t[size_t(j)].inicio : int(sql.size());
        JuncaoSql jn;
        jn.texto = sql.mid(t[size_t(i)].inicio, fimJuncao - t[size_t(i)].inicio).trimmed();
        int k = i;
        // Only a join whose first word is LEFT counts as a left join.
        jn.esquerda = e(t[size_t(k)], "LEFT");
        // Skips past JOIN; when the join has no JOIN word, `k` passes `j` and nothing more is
        // read.
        while (k < j && !e(t[size_t(k)], "JOIN"))
            ++k;
        ++k;
        if (k < j && t[size_t(k)].tipo == Tipo::Nome) {
            jn.tabela = t[size_t(k)].texto;
            jn.alias = jn.tabela;
            ++k;
            if (k < j && e(t[size_t(k)], "AS"))
                ++k;
            if (k < j && t[size_t(k)].tipo == Tipo::Nome && !e(t[size_t(k)], "ON")) {
                jn.alias = t[size_t(k)].texto;
                ++k;
            }
            if (k < j && e(t[size_t(k)], "ON")) {
                const int on = k + 1;
                // Each name directly in front of a dot anywhere in ON is collected as a referenced
                // alias.
                for (int m = on; m + 1 < j; ++m)
                    if (t[size_t(m)].tipo == Tipo::Nome && simbolo(t[size_t(m + 1)], u'.'))
                        jn.referencias.insert(t[size_t(m)].texto);
                // "ON X.A = Y.B" exactly: the column of the joined table.
                if (j - on == 7 && simbolo(t[size_t(on + 1)], u'.') && simbolo(t[size_t(on + 3)], u'=')
                    && simbolo(t[size_t(on + 5)], u'.')) {
                    // The side whose alias is the joined source's alias is the linked side; when
                    // neither side is, the three fields stay empty.
                    const int ligada = t[size_t(on)].texto == jn.alias ? on : t[size_t(on + 4)].texto == jn.alias ? on + 4 : -1;
                    if (ligada >= 0) {
                        const int outra = ligada == on ? on + 4 : on;
                        jn.colunaLigada = t[size_t(ligada + 2)].texto;
                        jn.aliasOutro = t[size_t(outra)].texto;
                        jn.colunaOutra = t[size_t(outra + 2)].texto;
                    }
                }
            }
        }
        a.juncoes.push_back(jn);
        i = j;
    }

    // Named select items, and the items that are one column of a source.
    const std::vector<Token> ts = tokens(a.listaSelecao);
    const auto nomeLivre = [&ts](int k) { return ts[size_t(k)].tipo == Tipo::Nome && !ts[size_t(k)].aspas; };
    int ini = 0;
    // The extra pass with `m == ts.size()` ends the last item as if a comma followed it; each item
    // is the tokens from `ini` to `m - 1`.
    for (int m = 0; m <= int(ts.size()); ++m) {
        if (m < int(ts.size()) && !(ts[size_t(m)].nivel == 0 && simbolo(ts[size_t(m)], u',')))
            continue;
        // An item whose last two tokens are `AS NAME` is recorded under NAME with its whole text,
        // for example `A.X + 1 AS TOTAL`.
        if (m - ini >= 3 && e(ts[size_t(m - 2)], "AS") && ts[size_t(m - 1)].tipo == Tipo::Nome) {
            const int fimItem = m < int(ts.size()) ? ts[size_t(m)].inicio : int(a.listaSelecao.size());
            a.itensNomeados.insert(ts[size_t(m - 1)].texto,
                                   a.listaSelecao.mid(ts[size_t(ini)].inicio, fimItem - ts[size_t(ini)].inicio).trimmed());
        }
        const int tamanho = m - ini;
        // Accepts only `A.X` (3 tokens), `A.X NAME` (4) or `A.X AS NAME` (5), all with unquoted
        // names. For example, `B.Y AS Z` gives alias B, column Y and name Z.
        if ((tamanho == 3 || tamanho == 4 || (tamanho == 5 && e(ts[size_t(ini + 3)], "AS"))) && nomeLivre(ini)
            && simbolo(ts[size_t(ini + 1)], u'.') && nomeLivre(ini + 2) && (tamanho == 3 || nomeLivre(m - 1))) {
            ColunaSelecionada c;
            // The text covers only `ALIAS.COLUMN`, never the output name.
            c.texto = a.listaSelecao.mid(ts[size_t(ini)].inicio, ts[size_t(ini + 2)].fim - ts[size_t(ini)].inicio);
            c.alias = ts[size_t(ini)].texto;
            c.coluna = ts[size_t(ini + 2)].texto;
            c.nome = tamanho == 3 ? c.coluna : ts[size_t(m - 1)].texto;
            a.colunasDiretas.push_back(c);
        }
        ini = m + 1;
    }
    a.simples = simples;
    return a;
}

QStringList ParametrosCitados(const QString &sql)
{
    QStringList nomes;
    // A parameter starting with a digit or `$` is skipped, for example `:1`; its text is never
    // empty, since the tokenizer needs a name character after the colon.
    for (const Token &t : tokens(sql))
        if (t.tipo == Tipo::Parametro && letra(t.texto.at(0)) && !nomes.contains(t.texto))
            nomes << t.texto;
    return nomes;
}

QSet<QString> AliasesCitados(const QString &texto)
{
    QSet<QString> r;
    const std::vector<Token> t = tokens(texto);
    // Only the first name of a dotted chain counts, so `S.T.C` gives S alone.
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i].tipo == Tipo::Nome && simbolo(t[i + 1], u'.') && (i == 0 || !simbolo(t[i - 1], u'.')))
            r.insert(t[i].texto);
    return r;
}

QStringList NomesSoltos(const QString &texto)
{
    QStringList r;
    const std::vector<Token> t = tokens(texto);
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].tipo != Tipo::Nome)
            continue;
        const bool depoisPonto = i > 0 && simbolo(t[i - 1], u'.');
        const bool antesPonto = i + 1 < t.size() && simbolo(t[i + 1], u'.');
        const bool funcao = i + 1 < t.size() && simbolo(t[i + 1], u'(');
        // Quoted names are never treated as SQL words, so `"DATE"` is kept while a bare DATE is
        // dropped.
        if (depoisPonto || antesPonto || funcao || (!t[i].aspas && palavrasSql().contains(t[i].texto)))
            continue;
        if (!r.contains(t[i].texto))
            r << t[i].texto;
    }
    return r;
}

QString QualificarNomes(const QString &texto, const QSet<QString> &colunas, const QString &alias)
{
    QString r = texto;
    const std::vector<Token> t = tokens(texto);
    // Runs backwards so each insertion only shifts text after tokens still to be visited, keeping
    // their `inicio` valid. For example, `CODIGO = 1` with CODIGO in `colunas` and alias A becomes
    // `A.CODIGO = 1`.
    for (size_t k = t.size(); k-- > 0;) {
        const Token &tk = t[k];
        if (tk.tipo != Tipo::Nome || tk.aspas || !colunas.contains(tk.texto))
            continue;
        const bool depoisPonto = k > 0 && simbolo(t[k - 1], u'.');
        const bool antesPonto = k + 1 < t.size() && simbolo(t[k + 1], u'.');
        const bool funcao = k + 1 < t.size() && simbolo(t[k + 1], u'(');
        if (depoisPonto || antesPonto || funcao)
            continue;
        r.insert(tk.inicio, alias + u'.');
    }
    return r;
}

} // namespace bovanta
