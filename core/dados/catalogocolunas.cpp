/*
 * Reads a table's column metadata and its one-column primary key from the engine's RDB$ system
 * tables, turning type codes, scale, precision, null flags and DEFAULT text into
 * `MetadadosColuna`. Results are kept in one static cache, keyed by connection name plus host,
 * port and database name. `colunas` and `chavePrimaria` each fill their own map on first use, and
 * only after a successful read. `esquecer` drops the entries of one connection name, or all of
 * them.
 */
#include "core/dados/catalogocolunas.h"
#include "core/dados/comandobd.h"
#include "core/dados/conexao.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bovanta {

namespace {

// What was read of one database, per table.
struct Catalogo
{
    // Column lists per upper-case table name, in field-position order.
    QHash<QString, QList<MetadadosColuna>> colunas;
    QHash<QString, QString> chaves;   // one-column primary keys; empty when none
};

// Cached per connection name and the database it is opened on: a name
// reused for another database (tests make one per case) reads afresh.
QHash<QString, Catalogo> &cache()
{
    static QHash<QString, Catalogo> c;
    return c;
}

QString chaveCache(const QString &conexao)
{
    const QString nome = NomeConexao(conexao);
    const QSqlDatabase db = QSqlDatabase::database(nome, false);
    // Newlines separate the parts so that `esquecer` can match a connection by the prefix `name\n`
    // without touching other names that share the same start.
    return nome + u'\n' + db.hostName() + u'\n' + QString::number(db.port()) + u'\n' + db.databaseName();
}

TipoColuna tipoDe(int tipo, int subtipo, int escala)
{
    switch (tipo) {
    case 7: case 8: case 16:   // SMALLINT, INTEGER, BIGINT (and NUMERIC/DECIMAL stored in them)
        // A negative scale means stored decimals, so a scale of -2 in an INTEGER makes it Decimal.
        return escala < 0 ? TipoColuna::Decimal : TipoColuna::Inteiro;
    case 10: case 27:          // FLOAT, DOUBLE PRECISION
        return TipoColuna::Real;
    case 12: return TipoColuna::Data;
    case 13: return TipoColuna::Hora;
    case 35: return TipoColuna::DataHora;
    case 14: case 37: return TipoColuna::Texto;
    case 23: return TipoColuna::Logico;
    // Only BLOB subtype 1 is text; every other subtype is binary.
    case 261: return subtipo == 1 ? TipoColuna::Memo : TipoColuna::Binario;
    default: return TipoColuna::Outro;
    }
}

// Largest magnitude of a number column of engine type `tipo`, `escala`
// decimals and `precisao` declared digits (0 when not declared).
double limiteNumero(int tipo, int escala, int precisao)
{
    double armazenamento = 0;
    switch (tipo) {
    case 7: armazenamento = 32767.0; break;
    case 8: armazenamento = 2147483647.0; break;
    case 16: armazenamento = 9223372036854775807.0; break;
    case 10: return double(std::numeric_limits<float>::max());
    default: return 0;
    }
    // Here `escala` is the positive count of decimals. For example, INTEGER with 2 decimals and 9
    // digits: the storage limit is 2147483647/100 = 21474836.47, the digit limit is (10^9 - 1)/100
    // = 9999999.99, and the smaller one wins.
    const double fator = std::pow(10.0, escala);
    double limite = armazenamento / fator;
    if (precisao > 0)
        limite = std::min(limite, (std::pow(10.0, precisao) - 1) / fator);
    return limite;
}

// The DEFAULT clause as the engine keeps it ("DEFAULT 'N'", "default 100")
// turned into a value of the column's type when it is a literal.
void lerPadrao(MetadadosColuna &m, const QString &fonte)
{
    QString t = fonte.trimmed();
    if (t.isEmpty())
        return;
    // Drops the seven-character DEFAULT keyword, in any case.
    if (t.startsWith(QLatin1String("DEFAULT"), Qt::CaseInsensitive))
        t = t.mid(7).trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return;
    // Any non-null default sets `temPadrao`, even one that never becomes a value in `padrao`.
    m.temPadrao = true;
    m.textoPadrao = t;
    // A quoted literal becomes its text with doubled quotes undone, whatever the column type:
    // `DEFAULT 'N'` gives `padrao` N and `textoPadrao` `'N'`.
    if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\'')) {
        QString s = t.mid(1, t.size() - 2);
        s.replace(QLatin1String("''"), QLatin1String("'"));
        m.padrao = s;
        return;
    }
    bool ok = false;
    switch (m.tipo) {
    case TipoColuna::Inteiro: {
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            m.padrao = n > INT_MAX || n < INT_MIN ? QVariant(n) : QVariant(int(n));
        break;
    }
    case TipoColuna::Decimal:
    case TipoColuna::Real: {
        const double d = t.toDouble(&ok);
        if (ok)
            m.padrao = d;
        break;
    }
    case TipoColuna::Texto:
    case TipoColuna::Memo:
        // A bare number as the default of a text column.
        t.toDouble(&ok);
        if (ok)
            m.padrao = t;
        break;
    default:
        break;   // CURRENT_DATE, USER and the like: the engine fills them
    }
}

} // namespace

QList<MetadadosColuna> CatalogoColunas::colunas(const QString &conexao, const QString &tabela, QSqlError *erro)
{
    const QString chave = chaveCache(conexao);
    const QString nomeTabela = tabela.trimmed().toUpper();
    // `operator[]` creates an empty cache entry for this key when it is missing.
    auto &porTabela = cache()[chave].colunas;
    const auto achou = porTabela.constFind(nomeTabela);
    // A table that does not exist reads zero rows without an error and is cached as an empty list.
    if (achou != porTabela.constEnd())
        return achou.value();

    ComandoBD q(conexao);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_SCALE,\n"
        "  F.RDB$FIELD_LENGTH, F.RDB$CHARACTER_LENGTH,\n"
        "  IIF(COALESCE(RF.RDB$NULL_FLAG, 0) = 1 OR COALESCE(F.RDB$NULL_FLAG, 0) = 1, 1, 0),\n"
        "  IIF(F.RDB$COMPUTED_BLR IS NULL, 0, 1),\n"
        "  CAST(COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) AS VARCHAR(2000)),\n"
        "  COALESCE(F.RDB$FIELD_PRECISION, 0)\n"
        "FROM RDB$RELATION_FIELDS RF\n"
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
        "WHERE RF.RDB$RELATION_NAME = :T\n"
        "ORDER BY RF.RDB$FIELD_POSITION"));
    q.bindValue(QStringLiteral(":T"), nomeTabela);
    if (!q.exec()) {
        if (erro)
            *erro = q.lastError();
        return {};
    }
    QList<MetadadosColuna> lista;
    while (q.next()) {
        MetadadosColuna m;
        m.nome = q.value(0).toString().trimmed().toUpper();
        const int escala = q.value(3).toInt();
        m.tipo = tipoDe(q.value(1).toInt(), q.value(2).toInt(), escala);
        m.escala = escala < 0 ? -escala : 0;
        m.limite = limiteNumero(q.value(1).toInt(), m.escala, q.value(9).toInt());
        if (m.tipo == TipoColuna::Texto)
            m.tamanho = q.value(5).isNull() ? q.value(4).toInt() : q.value(5).toInt();
        // Value 1 means a NOT NULL on either the column or its domain.
        m.anulavel = q.value(6).toInt() == 0;
        m.calculada = q.value(7).toInt() == 1;
        m.somenteLeitura = m.calculada;
        lerPadrao(m, q.value(8).toString());
        lista << m;
    }
    // An error while fetching discards every row read so far, and nothing is cached.
    if (q.lastError().isValid()) {
        if (erro)
            *erro = q.lastError();
        return {};
    }
    if (erro)
        *erro = QSqlError();
    porTabela.insert(nomeTabela, lista);
    return lista;
}

QSet<QString> CatalogoColunas::nomes(const QString &conexao, const QString &tabela)
{
    QSet<QString> r;
    for (const MetadadosColuna &m : colunas(conexao, tabela))
        r.insert(m.nome);
    return r;
}

QString CatalogoColunas::chavePrimaria(const QString &conexao, const QString &tabela)
{
    const QString nomeTabela = tabela.trimmed().toUpper();
    auto &chaves = cache()[chaveCache(conexao)].chaves;
    const auto achou = chaves.constFind(nomeTabela);
    if (achou != chaves.constEnd())
        return achou.value();
    ComandoBD q(conexao);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C\n"
                             "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME\n"
                             "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
    q.bindValue(QStringLiteral(":T"), nomeTabela);
    if (!q.exec())
        return QString();
    QStringList colunas;
    while (q.next())
        colunas << q.value(0).toString().trimmed().toUpper();
    if (q.lastError().isValid())
        return QString();
    // A key of several columns gives an empty name, and that empty result is cached just like a
    // one-column key; only a failed read is left uncached.
    const QString r = colunas.size() == 1 ? colunas.first() : QString();
    chaves.insert(nomeTabela, r);
    return r;
}

void CatalogoColunas::esquecer(const QString &conexao)
{
    // An empty name clears the cache for every connection.
    if (conexao.isEmpty()) {
        cache().clear();
        return;
    }
    const QString prefixo = NomeConexao(conexao) + u'\n';
    for (auto it = cache().begin(); it != cache().end();) {
        if (it.key().startsWith(prefixo))
            it = cache().erase(it);
        else
            ++it;
    }
}

} // namespace bovanta
