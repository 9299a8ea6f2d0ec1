// The data set's SQL text: its lines, condition and filter, the statement as
// it runs, its parameters, and the joined tables that bring the columns of
// a key column.
#include "core/dados/consulta.h"
#include "core/dados/consultainterna.h"

namespace bovanta {

namespace {

// Index of the last line that begins with the keyword WHERE, or -1.
int ultimaLinhaWhere(const QStringList &linhas)
{
    for (int i = int(linhas.size()) - 1; i >= 0; --i) {
        const QString t = linhas.at(i).trimmed();
        if (t.size() >= 5 && t.left(5).compare("WHERE", Qt::CaseInsensitive) == 0
            && (t.size() == 5 || t.at(5).isSpace() || t.at(5) == u'('))
            return i;
    }
    return -1;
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
                const qsizetype fim = l.indexOf(c, i + 1);
                i = fim < 0 ? n : fim;
            } else if (c == u'-' && i + 1 < n && l.at(i + 1) == u'-') {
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

} // namespace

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

bool Consulta::definirSQL(const QStringList &linhas)
{
    if (!fechar())
        return false;
    m_linhas = linhas;
    m_juncoesLidas = false;
    return true;
}

bool Consulta::substituirCondicao(const QString &linha)
{
    const int w = ultimaLinhaWhere(m_linhas);
    if (w < 0)
        return false;
    if (m_linhas.at(w) == linha)
        return true;
    if (!resolverEdicaoPendente())
        return false;
    m_linhas[w] = linha;
    return true;
}

bool Consulta::definirFiltro(const QString &condicao)
{
    const QString novo = condicao.trimmed();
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
            corpo.insert(fim, QStringLiteral(")"));
        } else {
            int fim = 0;
            while (fim < corpo.size() && !(nivel.at(fim) == 0 && fimDeCondicao(corpo.at(fim))))
                ++fim;
            corpo.insert(fim, "WHERE (" + m_filtro + u')');
        }
    }
    if (comOrdem && m_ordenacao != 0) {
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

QStringList Consulta::nomesParametros(const QString &sql)
{
    return ParametrosCitados(sql);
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
        const QVariant v = extras.contains(chave) ? extras.value(chave) : m_parametros.value(chave);
        q.bindValue(u':' + nome, v);
    }
    if (!q.exec()) {
        m_erro = ComCodigosMotor(q.lastError());
        return false;
    }
    return true;
}

const QHash<QString, Consulta::Juncao> &Consulta::juncoes()
{
    if (m_juncoesLidas)
        return m_juncoes;
    m_juncoesLidas = true;
    m_juncoes.clear();
    const SelectAnalisado a = AnalisarSelect(m_linhas.join(u'\n'));
    if (a.tabela.isEmpty() || a.tabela != m_tabela)
        return m_juncoes;
    // A join on one equality between its table's column and a column of the
    // data set's own table ("LEFT JOIN LOTES LT ON LT.ID_LOTE = A.FG_ID_LOTE"),
    // with the joins that hang on it, brings the select items of their tables.
    const auto ligada = [](const JuncaoSql &j) { return !j.colunaLigada.isEmpty(); };
    for (const JuncaoSql &raiz : a.juncoes) {
        if (!ligada(raiz) || raiz.aliasOutro != a.alias || !m_indices.contains(raiz.colunaOutra))
            continue;
        QSet<QString> ramo{raiz.alias};
        QStringList juncoesRamo;
        for (const JuncaoSql &j : a.juncoes) {
            if (&j != &raiz && ligada(j) && ramo.contains(j.aliasOutro)) {
                ramo.insert(j.alias);
                juncoesRamo << j.texto;
            }
        }
        Juncao jn;
        QStringList itens;
        for (const ColunaSelecionada &c : a.colunasDiretas) {
            if (ramo.contains(c.alias) && m_indices.contains(c.nome)) {
                itens << c.texto + u" AS "_qs + c.nome;
                jn.colunas << c.nome;
            }
        }
        if (itens.isEmpty())
            continue;
        jn.sql = u"SELECT "_qs + itens.join(u", ") + u"\nFROM "_qs + raiz.tabela + u' ' + raiz.alias
                 + (juncoesRamo.isEmpty() ? QString() : u'\n' + juncoesRamo.join(u'\n'))
                 + u"\nWHERE "_qs + raiz.alias + u'.' + raiz.colunaLigada + u" = :K__"_qs;
        m_juncoes.insert(raiz.colunaOutra, jn);
    }
    return m_juncoes;
}

} // namespace bovanta
