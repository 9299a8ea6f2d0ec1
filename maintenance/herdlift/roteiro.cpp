/*
 * Splits upgrade scripts into statements and runs them one by one on m_banco, skipping what the
 * database already has. lerArquivo reads a script as UTF-8, and DividirComandos cuts it at the
 * current terminator, following SET TERM, quotes and comments. executarComando drops statements
 * with no effect, then asks jaAplicado, and only otherwise executes the statement, counting run
 * and skipped ones in m_executados and m_ignorados. jaAplicado reads from the text, through
 * ObjetosDoComando, the object a statement makes and looks it up in the system tables through
 * existe. ComandoDeEsquema tells whether a statement changes the schema.
 */
#include "maintenance/herdlift/roteiro.h"

#include "core/base/textos.h"
#include "core/dados/errobd.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace bovanta::herdlift {

namespace {

// Keywords and identifiers in the scripts may be written in any case.
const auto Opcoes = QRegularExpression::CaseInsensitiveOption;

// Turns a matched identifier into its catalogue form: animais becomes "ANIMAIS", and "Meu Campo"
// in double quotes becomes Meu Campo with the quotes cut off.
QString nome(const QString &capturado)
{
    // unquoted identifiers are stored in upper case; quoted ones as written
    if (capturado.startsWith(QLatin1Char('"')))
        return capturado.mid(1, capturado.size() - 2);
    return capturado.toUpper();
}

// A statement's text for a message: the start of it on one line.
QString resumo(const QString &comando)
{
    // simplified() folds newlines and runs of spaces into one space. Past 160 characters the text
    // is cut to 157 plus "...", exactly 160.
    QString s = comando.simplified();
    if (s.size() > 160)
        s = s.left(157) + QStringLiteral("...");
    return s;
}

} // namespace

// Walks the text once with a small state machine, so a terminator inside a string, a quoted name
// or a comment does not end a statement. Example: at the ";" of "SET TERM ^ ;" the collected text
// "SET TERM ^" matches trocaTermo, and the terminator becomes "^" instead of a statement being
// kept. Later "SET TERM ; ^" ends at "^" and sets ";" back.
QStringList DividirComandos(const QString &texto)
{
    // "SET TERM x ;" makes x the end of the statements that follow (blocks
    // of procedural code hold ";" of their own), "SET TERM ; x" undoes it.
    static const QRegularExpression trocaTermo(
        QStringLiteral(R"(^(?:\s|--[^\n]*\n|/\*.*?\*/)*SET\s+TERM\s+(\S+)\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList comandos;
    QString atual;
    QString termo = QStringLiteral(";");
    // Only Normal looks for the terminator; the other states copy characters until their closing
    // mark.
    enum { Normal, Aspas, AspasDuplas, Linha, Bloco } estado = Normal;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        const QChar seguinte = i + 1 < texto.size() ? texto.at(i + 1) : QChar();
        switch (estado) {
        case Normal:
            // Compares the whole terminator at i, so a terminator of several characters works. i
            // then skips its remaining characters, and the terminator itself is never kept in the
            // statement.
            if (QStringView(texto).mid(i).startsWith(termo)) {
                i += termo.size() - 1;
                // trocaTermo is tried on the text before the terminator. That text must hold
                // nothing but leading comments, SET TERM and the new terminator, or it is kept as
                // an ordinary statement.
                const QRegularExpressionMatch troca = trocaTermo.match(atual);
                if (troca.hasMatch())
                    termo = troca.captured(1);
                else
                    comandos << atual.trimmed();
                atual.clear();
                continue;
            }
            // The opening quote or the first '-' falls through and is appended below, so strings
            // and line comments stay in the statement's text.
            if (c == QLatin1Char('\''))
                estado = Aspas;
            else if (c == QLatin1Char('"'))
                estado = AspasDuplas;
            else if (c == QLatin1Char('-') && seguinte == QLatin1Char('-'))
                estado = Linha;
            else if (c == QLatin1Char('/') && seguinte == QLatin1Char('*')) {
                estado = Bloco;
                atual += c;
                atual += seguinte;
                ++i;
                continue;
            }
            break;
        case Aspas:
            if (c == QLatin1Char('\''))
                estado = Normal;  // a doubled quote leaves and enters again
            break;
        case AspasDuplas:
            if (c == QLatin1Char('"'))
                estado = Normal;
            break;
        case Linha:
            if (c == QLatin1Char('\n'))
                estado = Normal;
            break;
        case Bloco:
            if (c == QLatin1Char('*') && seguinte == QLatin1Char('/')) {
                estado = Normal;
                atual += c;
                atual += seguinte;
                ++i;
                continue;
            }
            break;
        }
        atual += c;
    }
    // Text after the last terminator is still kept, so a final statement without ";" is not lost.
    comandos << atual.trimmed();

    // a "statement" of comments alone is nothing to run
    static const QRegularExpression soComentarios(QStringLiteral(R"(^(\s|--[^\n]*(\n|$)|/\*.*?\*/)*$)"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    QStringList resultado;
    for (const QString &c : comandos) {
        // Empty pieces, e.g. from ";;" or a trailing terminator, are dropped as well.
        if (!c.isEmpty() && !soComentarios.match(c).hasMatch())
            resultado << c;
    }
    return resultado;
}

// Binds the values by position to the "?" markers. A query that fails to prepare or run counts as
// no row, the same as a missing object.
bool ExecutorRoteiro::existe(const QString &sql, const QStringList &valores)
{
    QSqlQuery q(m_banco);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    return q.exec() && q.next();
}

namespace {

// The parts of a table's body between its outer parentheses, split at the
// commas outside inner parentheses.
QStringList partesDoCorpo(const QString &texto, qsizetype inicio)
{
    QStringList partes;
    // Starts at the first '(' after inicio; with none there are no parts.
    const qsizetype abre = texto.indexOf(QLatin1Char('('), inicio);
    if (abre < 0)
        return partes;
    int nivel = 0;
    QString atual;
    for (qsizetype i = abre + 1; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('('))
            ++nivel;
        else if (c == QLatin1Char(')') && nivel-- == 0)
            break;
        if (c == QLatin1Char(',') && nivel == 0) {
            partes << atual.trimmed();
            atual.clear();
            continue;
        }
        atual += c;
    }
    // The last part has no comma after it, so it is added here; a body that never closes still
    // yields what was read.
    partes << atual.trimmed();
    return partes;
}

} // namespace

// Reads from a statement's text the schema objects it makes or widens; the first object is the one
// jaAplicado checks. For CREATE TABLE, the table's columns and named constraints follow it, each
// with the table in tabela. A statement that matches no pattern gives an empty list.
std::vector<ObjetoEsquema> ObjetosDoComando(const QString &comando)
{
    // comments in front of the statement (and of a column) do not count
    static const QRegularExpression inicio(QStringLiteral(R"(^(\s|--[^\n]*\n|/\*.*?\*/)*)"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QString c = comando.mid(inicio.match(comando).capturedLength());
    // An identifier is either a double-quoted name, kept as written, or a letter followed by
    // letters, digits, '_' or '$'.
    static const QString Id = QStringLiteral(R"(("[^"]+"|[A-Za-z][A-Za-z0-9_$]*))");

    static const QRegularExpression tabela(QStringLiteral(R"(^CREATE\s+TABLE\s+)") + Id, Opcoes);
    static const QRegularExpression restricao(
        QStringLiteral(R"(^ALTER\s+TABLE\s+)") + Id + QStringLiteral(R"(\s+ADD\s+CONSTRAINT\s+)") + Id, Opcoes);
    // The lookahead leaves "ADD CONSTRAINT" to restricao, so here ADD must be followed by a column
    // name.
    static const QRegularExpression coluna(
        QStringLiteral(R"(^ALTER\s+TABLE\s+)") + Id + QStringLiteral(R"(\s+ADD\s+(?!CONSTRAINT\s))") + Id, Opcoes);
    // Only a change to VARCHAR(n) that ends the statement counts. n goes into largura, so the
    // check can accept a column at least that wide.
    static const QRegularExpression largura(
        QStringLiteral(R"(^ALTER\s+TABLE\s+)") + Id + QStringLiteral(R"(\s+ALTER\s+(?:COLUMN\s+)?)") + Id
            + QStringLiteral(R"(\s+TYPE\s+VARCHAR\s*\(\s*(\d+)\s*\)\s*$)"),
        Opcoes);
    static const QRegularExpression gerador(QStringLiteral(R"(^CREATE\s+(?:GENERATOR|SEQUENCE)\s+)") + Id, Opcoes);
    static const QRegularExpression gatilho(QStringLiteral(R"(^CREATE\s+TRIGGER\s+)") + Id, Opcoes);
    static const QRegularExpression procedimento(QStringLiteral(R"(^CREATE\s+PROCEDURE\s+)") + Id, Opcoes);
    static const QRegularExpression indice(
        QStringLiteral(R"(^CREATE\s+(?:UNIQUE\s+)?(?:(?:ASC|ASCENDING|DESC|DESCENDING)\s+)?INDEX\s+)") + Id, Opcoes);
    static const QRegularExpression colacao(QStringLiteral(R"(^CREATE\s+COLLATION\s+)") + Id, Opcoes);
    static const QRegularExpression restricaoDoCorpo(QStringLiteral(R"(^CONSTRAINT\s+)") + Id, Opcoes);
    // Body parts that start an unnamed constraint are not columns and are skipped. \b keeps a
    // column such as CHECKED from matching CHECK.
    static const QRegularExpression semNome(QStringLiteral(R"(^(PRIMARY|UNIQUE|FOREIGN|CHECK)\b)"), Opcoes);
    static const QRegularExpression colunaDoCorpo(QStringLiteral("^") + Id);

    using O = ObjetoEsquema;
    QRegularExpressionMatch m;
    if ((m = tabela.match(c)).hasMatch()) {
        const QString t = nome(m.captured(1));
        std::vector<O> objetos{{O::Tabela, t, t}};
        for (QString parte : partesDoCorpo(c, m.capturedEnd())) {
            parte = parte.mid(inicio.match(parte).capturedLength());
            QRegularExpressionMatch p;
            if ((p = restricaoDoCorpo.match(parte)).hasMatch())
                objetos.push_back({O::Restricao, nome(p.captured(1)), t});
            else if (!semNome.match(parte).hasMatch() && (p = colunaDoCorpo.match(parte)).hasMatch())
                objetos.push_back({O::Coluna, nome(p.captured(1)), t});
        }
        return objetos;
    }
    if ((m = restricao.match(c)).hasMatch())
        return {{O::Restricao, nome(m.captured(2)), nome(m.captured(1))}};
    if ((m = coluna.match(c)).hasMatch())
        return {{O::Coluna, nome(m.captured(2)), nome(m.captured(1))}};
    if ((m = largura.match(c)).hasMatch())
        return {{O::Largura, nome(m.captured(2)), nome(m.captured(1)), m.captured(3).toInt()}};
    // The remaining kinds have only a name and no table, so one loop tries each pattern in turn
    // and the first match wins.
    const std::pair<const QRegularExpression *, O::Tipo> simples[] = {
        {&gerador, O::Gerador}, {&gatilho, O::Gatilho},   {&procedimento, O::Procedimento},
        {&indice, O::Indice},   {&colacao, O::Colacao},
    };
    for (const auto &[expressao, tipo] : simples)
        if ((m = expressao->match(c)).hasMatch())
            return {{tipo, nome(m.captured(1)), QString()}};
    return {};
}

// True only when the statement's first object is already in the catalogue. A statement with no
// recognised object, such as an INSERT or UPDATE, always runs.
bool ExecutorRoteiro::jaAplicado(const QString &comando)
{
    const std::vector<ObjetoEsquema> objetos = ObjetosDoComando(comando);
    if (objetos.empty())
        return false;
    // the statement is named after its first object: a table's columns come with it
    const ObjetoEsquema &o = objetos.front();
    switch (o.tipo) {
    case ObjetoEsquema::Tabela:
        return existe(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"), {o.nome});
    case ObjetoEsquema::Restricao:
        return existe(QStringLiteral("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = ?"), {o.nome});
    case ObjetoEsquema::Coluna:
        return existe(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                                     "AND RDB$FIELD_NAME = ?"),
                      {o.tabela, o.nome});
    case ObjetoEsquema::Largura:
        // A width counts as done when the column's field has type code 37 and a character length
        // of at least n, so a column already wider than the script asks is left alone. The number
        // is passed as text because valores is a QStringList.
        return existe(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                     "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                     "WHERE RF.RDB$RELATION_NAME = ? AND RF.RDB$FIELD_NAME = ? "
                                     "AND F.RDB$FIELD_TYPE = 37 AND F.RDB$CHARACTER_LENGTH >= ?"),
                      {o.tabela, o.nome, QString::number(o.largura)});
    case ObjetoEsquema::Gerador:
        return existe(QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?"), {o.nome});
    case ObjetoEsquema::Gatilho:
        return existe(QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?"), {o.nome});
    case ObjetoEsquema::Procedimento:
        return existe(QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ?"), {o.nome});
    case ObjetoEsquema::Indice:
        return existe(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"), {o.nome});
    case ObjetoEsquema::Colacao:
        return existe(QStringLiteral("SELECT 1 FROM RDB$COLLATIONS WHERE RDB$COLLATION_NAME = ?"), {o.nome});
    }
    return false;
}

// Returns true on success or on a skip, and false with erro set. The counters change only for
// statements the check skipped or the engine ran.
bool ExecutorRoteiro::executarComando(const QString &comando, QString &erro)
{
    static const QRegularExpression semEfeito(
        QStringLiteral(R"(^(COMMIT(\s+WORK)?|SET\s+SQL\s+DIALECT\s+\d+|SET\s+NAMES\s+\w+)$)"), Opcoes);
    const QString c = comando.simplified();
    // COMMIT, SET SQL DIALECT and SET NAMES count as done without running or counting. The match
    // is on the simplified text, so line breaks inside them do not matter.
    if (semEfeito.match(c).hasMatch())
        return true;
    // jaAplicado gets the original text; ObjetosDoComando cuts its own leading comments.
    if (jaAplicado(comando)) {
        ++m_ignorados;
        return true;
    }
    QSqlQuery q(m_banco);
    // exec runs the statement as written, with no bound values.
    if (q.exec(comando)) {
        ++m_executados;
        return true;
    }
    const QSqlError e = q.lastError();
    // The engine's own words go to the log; the window shows the program's.
    erro = resumo(comando) + QStringLiteral("\n") + TextoErroLegivel(TextoErroBD(e));
    return false;
}

bool ComandoDeEsquema(const QString &comando)
{
    // Skips leading whitespace and comments, then needs one of the listed words followed by a word
    // boundary, so CREATED does not count.
    static const QRegularExpression esquema(
        QStringLiteral(R"(^(\s|--[^\n]*\n|/\*.*?\*/)*(CREATE|ALTER|DROP|RECREATE|DECLARE|COMMENT|GRANT|REVOKE)\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return esquema.match(comando).hasMatch();
}

bool ExecutorRoteiro::lerArquivo(const QString &arquivo, QStringList &comandos, QString &erro)
{
    // On failure erro names the file and the reason, and comandos is left as it was.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        erro = TextoArquivoEMotivo(arquivo, f.errorString());
        return false;
    }
    // The whole file is taken as UTF-8; an empty file gives an empty list.
    comandos = DividirComandos(QString::fromUtf8(f.readAll()));
    return true;
}

} // namespace bovanta::herdlift
