/*
 * Describes a database from its RDB$ system tables as a map from each item (table, column, index,
 * generator, trigger, procedure, collation, fixed row found) to a definition string, and compares
 * two such maps. DescreverModelo copies the template file to a temporary folder, opens the copy
 * under a connection name of its own and hands it to DescreverEsquema, the same function that
 * describes the farm. CompararComModelo walks only the template's map, and TextoDiferenca turns
 * each result into text for the user. LinhaFixaDoComando reads, from the scripts' inserts, the
 * fixed rows both descriptions look for.
 */
#include "maintenance/herdlift/conferencia.h"

#include "core/base/textos.h"
#include "core/dados/conexao.h"
#include "core/dados/errobd.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>

namespace bovanta::herdlift {

namespace {

// Runs `sql` and hands each row to `linha`; false with `erro` on failure.
bool paraCadaLinha(const QSqlDatabase &banco, const QString &sql, QString &erro,
                   const std::function<void(const QSqlQuery &)> &linha)
{
    QSqlQuery q(banco);
    // Forward-only because each row is read once in order.
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        // The failing statement comes first in the message, so the caller sees which of the many
        // queries broke.
        erro = sql + QLatin1Char('\n') + TextoErroLegivel(TextoErroBD(q.lastError()));
        return false;
    }
    while (q.next())
        linha(q);
    return true;
}

QString texto(const QSqlQuery &q, int i)
{
    // Names in the system tables come padded with blanks; trimming makes one name compare equal in
    // the template and the farm.
    return q.value(i).toString().trimmed();
}

} // namespace

std::optional<LinhaFixa> LinhaFixaDoComando(const QString &comando)
{
    // The statement must start with INSERT after any blanks, line comments and block comments;
    // dot-matches-all lets a block comment span lines.
    static const QRegularExpression insercao(QStringLiteral(R"(^(\s|--[^\n]*\n|/\*.*?\*/)*INSERT\s)"),
                                             QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::DotMatchesEverythingOption);
    // The guard must end the statement; the greedy condition runs to the last closing parenthesis,
    // so a condition with parentheses of its own is kept whole.
    static const QRegularExpression guarda(
        QStringLiteral(R"(\bWHERE\s+NOT\s+EXISTS\s*\(\s*SELECT\s+1\s+FROM\s+([A-Za-z][A-Za-z0-9_$]*)\s+WHERE\s+(.+)\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (!insercao.match(comando).hasMatch())
        return std::nullopt;
    const QRegularExpressionMatch m = guarda.match(comando);
    if (!m.hasMatch())
        return std::nullopt;
    // "WHERE NOT EXISTS (SELECT 1 FROM opcoes WHERE  ID = 5 )" gives table "OPCOES" and condition
    // "ID = 5": the table is upper-cased to meet the names read from RDB$RELATIONS, and the
    // condition keeps its case with its blanks collapsed.
    return LinhaFixa{m.captured(1).toUpper(), m.captured(2).simplified()};
}

bool DescreverEsquema(const QSqlDatabase &banco, const std::vector<LinhaFixa> &linhas, DescricaoEsquema &d,
                      QString &erro)
{
    // Whatever the map held before is dropped, so a failed call leaves only a partial description.
    d.clear();
    // operator[] adds the item with an empty definition; these types are compared by name only.
    const auto nome = [&](ItemEsquema::Tipo tipo, const QString &sql) {
        return paraCadaLinha(banco, sql, erro, [&](const QSqlQuery &q) { d[{tipo, texto(q, 0)}]; });
    };
    // The queries run in turn and stop at the first failure, whose message is then in erro; views
    // are left out with system relations.
    const bool ok =
        nome(ItemEsquema::Tabela, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                                 "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"))
        && paraCadaLinha(
            banco,
            QStringLiteral("SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, F.RDB$FIELD_TYPE, "
                           "COALESCE(F.RDB$FIELD_SUB_TYPE, 0), COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH), "
                           "COALESCE(F.RDB$FIELD_SCALE, 0), COALESCE(F.RDB$FIELD_PRECISION, 0), "
                           "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) "
                           "FROM RDB$RELATION_FIELDS RF "
                           "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                           "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                           "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL"),
            erro,
            [&](const QSqlQuery &q) {
                QStringList definicao;
                // Columns 2 to 7 give type, subtype, length (character length when set), scale,
                // precision and null flag (the column's own, else its domain's), joined with '|'.
                for (int i = 2; i < 8; ++i)
                    definicao << texto(q, i);
                d[{ItemEsquema::Coluna, texto(q, 0) + QLatin1Char('.') + texto(q, 1)}] = definicao.join(QLatin1Char('|'));
            })
        // an index's columns come in their order, one row each
        && paraCadaLinha(
            banco,
            QStringLiteral("SELECT I.RDB$INDEX_NAME, I.RDB$RELATION_NAME, COALESCE(I.RDB$UNIQUE_FLAG, 0), "
                           "COALESCE(I.RDB$INDEX_TYPE, 0), "
                           "CAST(COALESCE(I.RDB$EXPRESSION_SOURCE, '') AS VARCHAR(4000)), S.RDB$FIELD_NAME "
                           "FROM RDB$INDICES I LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                           "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 "
                           "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"),
            erro,
            [&](const QSqlQuery &q) {
                // The first row of an index finds an empty definition and writes its header; every
                // row then appends one column. Columns A and B of table T, unique, give
                // "T|1|0||A|B".
                QString &definicao = d[{ItemEsquema::Indice, texto(q, 0)}];
                // an expression as written, its line breaks and runs of blanks aside
                if (definicao.isEmpty())
                    definicao = QStringList{texto(q, 1), texto(q, 2), texto(q, 3), q.value(4).toString().simplified()}
                                    .join(QLatin1Char('|'));
                // An expression index has no segments, so the left join gives one row with an
                // empty column name and the definition ends in "|".
                definicao += QLatin1Char('|') + texto(q, 5);
            })
        && nome(ItemEsquema::Gerador, QStringLiteral("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS "
                                                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
        && nome(ItemEsquema::Objeto, QStringLiteral("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS "
                                                    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
        && nome(ItemEsquema::Objeto, QStringLiteral("SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES "
                                                    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
        && nome(ItemEsquema::Objeto, QStringLiteral("SELECT RDB$COLLATION_NAME FROM RDB$COLLATIONS "
                                                    "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    // On failure d keeps what was read so far and erro names the query.
    if (!ok)
        return false;
    for (const LinhaFixa &l : linhas) {
        // a row of a table that is not there is missing with it
        if (!d.count({ItemEsquema::Tabela, l.tabela}))
            continue;
        bool existe = false;
        // RDB$DATABASE holds one row, so the query returns a row only when the condition finds
        // one; table and condition go into the SQL as read from the scripts.
        if (!paraCadaLinha(banco,
                           QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM %1 WHERE %2)")
                               .arg(l.tabela, l.condicao),
                           erro, [&](const QSqlQuery &) { existe = true; }))
            return false;
        // A row found is marked by its key alone; a row not found is simply absent, and the
        // comparison reports it missing.
        if (existe)
            d[l.item()];
    }
    return true;
}

bool DescreverModelo(const QString &arquivo, const std::vector<LinhaFixa> &linhas, DescricaoEsquema &d, QString &erro)
{
    const QString nativo = QDir::toNativeSeparators(arquivo);
    // A missing file is reported before any copy is tried.
    if (!QFile::exists(arquivo)) {
        erro = TextoIdioma(1324).arg(nativo);
        return false;
    }
    // The temporary folder and the copy in it are removed when the function returns.
    QTemporaryDir pasta;
    const QString copia = pasta.filePath(QStringLiteral("modelo.fdb"));
    QFile origem(arquivo);
    if (!pasta.isValid() || !origem.copy(copia)) {
        // The reason comes from the folder when it could not be made, else from the copy.
        erro = TextoIdioma(1321).arg(nativo, MotivoArquivo(pasta.isValid() ? origem.errorString() : pasta.errorString()));
        return false;
    }
    // The copy carries the template's permissions; owner read and write let the engine open it
    // even when the template is read-only.
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
    // A fresh connection name keeps this one apart from the farm's and from any other call.
    const QString conexao = QStringLiteral("herdlift-modelo-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase banco = ConexaoArquivoBanco(conexao, copia);
        if (!banco.open()) {
            erro = TextoIdioma(1321).arg(nativo, TextoErroLegivel(TextoErroBD(banco.lastError())));
        } else {
            ok = DescreverEsquema(banco, linhas, d, erro);
            if (!ok)
                erro = TextoIdioma(1321).arg(nativo, erro);
            banco.close();
        }
    }
    QSqlDatabase::removeDatabase(conexao);
    return ok;
}

std::vector<Diferenca> CompararComModelo(const DescricaoEsquema &modelo, const DescricaoEsquema &banco)
{
    std::vector<Diferenca> diferencas;
    // Only the template's items are walked, so what the farm has besides never shows; the order is
    // the map's, by type then name.
    for (const auto &[item, definicao] : modelo) {
        const auto achado = banco.find(item);
        if (achado == banco.end())
            diferencas.push_back({item, false});
        else if (achado->second != definicao)
            diferencas.push_back({item, true});
    }
    return diferencas;
}

QString TextoDiferenca(const Diferenca &d)
{
    int n = 0;
    switch (d.item.tipo) {
    case ItemEsquema::Tabela: n = 1530; break;
    case ItemEsquema::Coluna: n = 1531; break;
    case ItemEsquema::Indice: n = 1532; break;
    case ItemEsquema::Gerador: n = 1533; break;
    case ItemEsquema::Objeto: n = 1534; break;
    case ItemEsquema::LinhaFixa: n = 1535; break;
    }
    QString t;
    if (d.item.tipo == ItemEsquema::LinhaFixa) {
        // "OPCOES: ID = 5" splits at the first ": " into "OPCOES" and "ID = 5", the message's two
        // arguments.
        const qsizetype dois = d.item.nome.indexOf(QStringLiteral(": "));
        t = TextoIdioma(n).arg(d.item.nome.left(dois), d.item.nome.mid(dois + 2));
    } else {
        t = TextoIdioma(n).arg(d.item.nome);
    }
    // A differing item gets its text wrapped in a second message.
    return d.diferente ? TextoIdioma(1536).arg(t) : t;
}

} // namespace bovanta::herdlift
