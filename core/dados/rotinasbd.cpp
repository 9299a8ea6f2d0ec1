/*
 * Helpers of the data layer for statements that need no data set. Most run through ComandoBD with
 * values bound by position as :P00, :P01 and so on, and report failure through an optional erro
 * string. consultar and definirErro fill that string with a non-blank text on failure and clear it
 * on success. On top of this sit reads of a single value and of generator values, checks of
 * whether a record or a task option is referenced, the SQL and C++ tests of an active animal,
 * zero-padding of numeric handling names in one transaction, and the list of required fields a
 * record lacks.
 */
#include "core/dados/rotinasbd.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"
#include "core/dados/consulta.h"
#include "core/dados/motorbd.h"
#include "core/base/textos.h"
#include "core/dados/transacaobd.h"
#include "core/base/variaveis.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>

namespace bovanta {

QVariant NuloDoTipo(QMetaType::Type tipo)
{
    // A null of the given type, so a bound parameter still carries its type.
    return QVariant(QMetaType(tipo));
}

QVariant IdOuNulo(const QVariant &valor)
{
    // Example: 12 or "12" give 12; null, 0, -3 or "abc" give a null Int.
    bool ok = false;
    const qlonglong id = valor.toLongLong(&ok);
    if (valor.isNull() || !ok || id <= 0)
        return NuloDoTipo(QMetaType::Int);
    return QVariant(static_cast<int>(id));
}

bool ExecutarComValores(QSqlQuery &q, const QString &sql, const QVariantList &valores, QString *erro)
{
    // The one way to the database: a lost connection is opened again first,
    // and told by the engine's codes (not as any error) when it fails.
    QSqlError falha;
    if (ExecutarPeloComando(q, sql, valores, falha))
        return true;
    if (erro)
        *erro = TextoErroBD(falha);
    return false;
}

bool ExecutarComValores(ComandoBD &q, const QString &sql, const QVariantList &valores, QString *erro)
{
    q.setForwardOnly(true);
    if (q.prepare(sql)) {
        for (int i = 0; i < valores.size(); ++i)
            q.bindValue(QStringLiteral(":P%1").arg(i, 2, 10, QLatin1Char('0')), valores.at(i));
        if (q.exec())
            return true;
    }
    // A failed prepare and a failed exec both report through lastError.
    if (erro)
        *erro = TextoErroBD(q.lastError());
    return false;
}

std::optional<QVariant> LerValor(const QSqlDatabase &banco, const QString &sql, const QVariantList &valores,
                                 QString *erro)
{
    ComandoBD q(banco);
    if (!ExecutarComValores(q, sql, valores, erro))
        return std::nullopt;
    // No row gives an invalid QVariant, which differs from std::nullopt for a failed statement.
    return q.next() ? q.value(0) : QVariant();
}

std::optional<int> ProximoValorGerador(const QSqlDatabase &banco, const char *gerador, QString *erro)
{
    // The generator's name goes into the SQL text because an identifier cannot be bound.
    // GEN_ID(..., 1) advances the generator by one and returns the new value.
    const auto valor = LerValor(
        banco, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(gerador)), {}, erro);
    if (!valor)
        return std::nullopt;
    // No row gives nullopt with erro cleared, so an empty erro tells this case apart from a failed
    // statement.
    if (!valor->isValid()) {
        if (erro)
            erro->clear();
        return std::nullopt;
    }
    return valor->toInt();
}

QStringList LinhasSQL(std::initializer_list<const char *> linhas)
{
    QStringList r;
    for (const char *s : linhas)
        r << QString::fromUtf8(s);
    return r;
}

Consulta *NovaConsultaDoModulo(const QString &conexao, QObject *dono, const char *nome, const QStringList &sql,
                               const QString &tabela, const QString &chave, const QString &gerador)
{
    auto *c = new Consulta(conexao, dono);
    c->setObjectName(QString::fromLatin1(nome));
    c->definirSQL(sql);
    // Without a table name, no table, key or generator is set on the query.
    if (!tabela.isEmpty())
        c->definirTabela(tabela, chave, gerador);
    return c;
}

namespace {

void definirErro(QString *erro, const QString &texto)
{
    // A blank text is replaced by a general message, so a failure never leaves erro empty.
    if (erro)
        *erro = texto.trimmed().isEmpty() ? TextoIdioma(1444) : texto;
}

// Runs the statement with its values (ExecutarComValores); on failure the
// database's text goes to erro, on success erro is cleared.
bool consultar(ComandoBD &q, const QString &sql, const QVariantList &valores, QString *erro)
{
    QString texto;
    if (!ExecutarComValores(q, sql, valores, &texto)) {
        definirErro(erro, texto);
        return false;
    }
    if (erro)
        erro->clear();
    return true;
}

bool identificadorSimples(const QString &nome)
{
    // A letter followed by up to 62 letters, digits or underscores: ANIMAIS passes, while "ID
    // ANIMAL" and "1X" fail.
    static const QRegularExpression padrao(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,62}$"));
    return padrao.match(nome).hasMatch();
}

// Whether `coluna` is a column of the user table `tabela` (both upper case).
std::optional<bool> colunaDeTabela(const QSqlDatabase &banco, const QString &tabela, const QString &coluna,
                                   QString *erro)
{
    ComandoBD q(banco);
    // TRIM is needed because the catalog keeps names in blank-padded CHAR columns; the system flag
    // test leaves out the engine's own tables.
    if (!consultar(q,
                   QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS F "
                                  "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = F.RDB$RELATION_NAME "
                                  "WHERE TRIM(F.RDB$RELATION_NAME) = :P00 AND TRIM(F.RDB$FIELD_NAME) = :P01 "
                                  "AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"),
                   {tabela, coluna}, erro))
        return std::nullopt;
    return q.next();
}

} // namespace

bool RegistroEmUso(const QSqlDatabase &banco, const QString &tabela, const QString &coluna,
                   const QVariant &id, QString *erro)
{
    if (!identificadorSimples(tabela) || !identificadorSimples(coluna)) {
        definirErro(erro, TextoIdioma(1331).arg(tabela, coluna));
        // Every failure answers true, as if the record were in use; only erro tells a failure from
        // a real use.
        return true;
    }
    // Upper case matches how the catalog stores names created without quotes.
    const QString t = tabela.toUpper();
    const QString c = coluna.toUpper();
    const auto existe = colunaDeTabela(banco, t, c, erro);
    if (!existe)
        return true;
    if (!*existe) {
        definirErro(erro, TextoIdioma(1332).arg(t, c));
        return true;
    }
    // Both names are now known identifiers of the database; the value is bound.
    ComandoBD q(banco);
    if (!consultar(q, QStringLiteral("SELECT ") + c + QStringLiteral(" FROM ") + t + QStringLiteral(" WHERE ") + c
                          + QStringLiteral(" = :P00"),
                   {id}, erro))
        return true;
    // Any matching row means the value is referenced.
    return q.next();
}

bool TarefaOpcaoEmUso(const QSqlDatabase &banco, int tarefa, int opcao, QString *erro)
{
    ComandoBD q(banco);
    if (!consultar(q,
                   QStringLiteral("SELECT FG_ID_TAREFA, FG_ID_OPCAO FROM TABELA_PEAO WHERE "
                                  "FG_ID_TAREFA = :P00 AND FG_ID_OPCAO = :P01"),
                   {tarefa, opcao}, erro))
        return true;
    // As in RegistroEmUso, a failed query counts as in use.
    return q.next();
}

void CamposChavePrimaria(const QSqlDatabase &banco, const QString &tabela, QString &saida, QString *erro)
{
    saida.clear();
    ComandoBD q(banco);
    if (!consultar(q,
                   QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C, "
                                  "RDB$INDEX_SEGMENTS S WHERE "
                                  "C.RDB$RELATION_NAME = :P00 AND "
                                  "C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                                  "AND S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                                  "ORDER BY RDB$FIELD_POSITION"),
                   {tabela}, erro))
        return;
    // Only the key column with the lowest position is given, so a key of several columns yields
    // its first column; a table without a key leaves saida empty.
    if (q.next())
        saida = q.value(0).toString();
}

bool CategoriaInativa(const QVariant &categoria)
{
    if (categoria.isNull())
        return false;
    bool ok = false;
    const int c = categoria.toInt(&ok);
    // Null and non-numeric categories count as active; only 5 and 14 are inactive, the same pair
    // CondicaoAnimalAtivo tests in SQL.
    return ok && (c == 5 || c == 14);
}

QString CondicaoAnimalAtivo(const QString &alias, SemCategoria semCategoria)
{
    const QString coluna = alias.isEmpty() ? QStringLiteral("FG_ID_CATEGORIA") : alias + QStringLiteral(".FG_ID_CATEGORIA");
    const QString ativa = u'(' + coluna + QStringLiteral(" <> 5 AND ") + coluna + QStringLiteral(" <> 14)");
    // With alias A this gives "(A.FG_ID_CATEGORIA <> 5 AND A.FG_ID_CATEGORIA <> 14)". The other
    // branch adds IS NULL, because NULL <> 5 is not true in SQL and animals without a category
    // would otherwise be dropped.
    if (semCategoria == SemCategoria::Excluido)
        return ativa;
    return u'(' + coluna + QStringLiteral(" IS NULL OR ") + ativa + u')';
}

bool AnimalInativo(const QSqlDatabase &banco, int idAnimal, QString *erro)
{
    ComandoBD q(banco);
    if (!consultar(q, QStringLiteral("SELECT FG_ID_CATEGORIA FROM ANIMAIS WHERE ID_ANIMAL = :P00"), {idAnimal}, erro))
        return false;
    // A failed read and an unknown animal both count as not inactive.
    return q.next() && CategoriaInativa(q.value(0));
}

QString NomeManejoPadronizado(const QString &nome, int minimo)
{
    if (nome.isEmpty())
        return nome;
    // Only names made wholly of the digits 0 to 9 change.
    for (const QChar c : nome)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return nome;
    bool ok = false;
    const qlonglong valor = nome.toLongLong(&ok);
    // A number above 2147483647 leaves the name as it is.
    if (!ok || valor > std::numeric_limits<qint32>::max())
        return nome;
    // Leading zeros are dropped and the number is padded to minimo: "007" with 5 gives "00007",
    // and "0042" with 2 gives "42". A longer number is never cut.
    return QString::number(valor).rightJustified(qMax(minimo, 0), QLatin1Char('0'));
}

int PadronizarNumerosManejo(const QSqlDatabase &banco, int minimo, QString *erro)
{
    TransacaoBD transacao(banco);
    if (!transacao.iniciar()) {
        definirErro(erro, transacao.erro());
        return -1;
    }
    // Every change is gathered before any update, and the reader's block ends before the updates
    // run.
    QList<QPair<int, QString>> mudancas;
    {
        ComandoBD q(banco);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT ID_ANIMAL, NOME FROM ANIMAIS WHERE NOME IS NOT NULL"))) {
            definirErro(erro, TextoErroBD(q.lastError()));
            return -1;
        }
        while (q.next()) {
            const QString nome = q.value(1).toString();
            const QString novo = NomeManejoPadronizado(nome, minimo);
            if (novo != nome)
                mudancas.append({q.value(0).toInt(), novo});
        }
    }
    ComandoBD u(banco);
    u.prepare(QStringLiteral("UPDATE ANIMAIS SET NOME = :P00 WHERE ID_ANIMAL = :P01"));
    // Any failed update returns -1 before the commit, so no new name is confirmed.
    for (const auto &[id, nome] : mudancas) {
        u.bindValue(QStringLiteral(":P00"), nome);
        u.bindValue(QStringLiteral(":P01"), id);
        if (!u.exec()) {
            definirErro(erro, TextoErroBD(u.lastError()));
            return -1;
        }
    }
    if (!transacao.confirmar()) {
        definirErro(erro, transacao.erro());
        return -1;
    }
    // Open lists show the new names, and an edit begun on one of these rows
    // takes the stored version instead of meeting a false conflict.
    for (const auto &m : std::as_const(mudancas))
        Consulta::linhaAlteradaFora(banco.connectionName(), QStringLiteral("ANIMAIS"), m.first);
    if (erro)
        erro->clear();
    // The count of renamed animals; 0 when none needed a change.
    return static_cast<int>(mudancas.size());
}

void CamposObrigatoriosFaltantes(const QString &tipo, const LeitorColuna &valor, QString &saida)
{
    const auto falta = [&valor](const QString &coluna) {
        // With no reader, every column counts as missing.
        const QVariant v = valor ? valor(coluna) : QVariant();
        // Missing means null or an empty string; a number zero counts as present.
        return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    };
    QStringList itens;
    if (tipo == QLatin1String("ANIMAIS")) {
        if (falta(QStringLiteral("COD_ANIMAL")))
            itens << TextoIdioma(64);
        if (falta(QStringLiteral("FG_ID_FAZENDA")))
            itens << TextoIdioma(797);
    } else if (tipo == QLatin1String("PERFIS")) {
        if (falta(QStringLiteral("DESCRICAO")))
            itens << TextoIdioma(247);
    } else if (tipo == QLatin1String("FUNCIONARIOS")) {
        if (falta(QStringLiteral("NOME")))
            itens << TextoIdioma(80);
    }
    saida.clear();
    // When nothing is missing, or the type is not one listed here, saida stays empty.
    if (itens.isEmpty())
        return;
    // The header follows the program's country: Portuguese for "br", Spanish for any other.
    const QString cabecalho = Pais == QLatin1String("br")
        ? QStringLiteral("\r    Os seguintes dados devem ser informados:\r\r")
        : QStringLiteral("\r    Los siguientes datos debem ser informados:\r\r");
    for (QString &item : itens)
        item = QStringLiteral("    - ") + item;
    // Lines are separated by CR only. The result begins with an empty line, then the indented
    // header, then one "    - " item per missing field.
    saida = QStringLiteral("\r") + cabecalho + itens.join(QLatin1Char('\r'));
}

} // namespace bovanta
