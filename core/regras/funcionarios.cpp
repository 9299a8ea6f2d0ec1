/*
 * Rules behind the staff windows: the search and ordering lines of the staff list, the case and
 * null rules for typed values, the checks that refuse deleting a staff member, and password
 * storage. RecusaExcluirFuncionario runs its checks in a fixed order and stops at the first
 * refusal or failed query. ServicoFuncionarios reads the stored password only through
 * senhaGuardada and writes it only as a hash from GerarHashSenha, or as null.
 */
#include "core/regras/funcionarios.h"
#include "core/dados/comandobd.h"
#include "core/dados/errobd.h"

#include "core/base/textos.h"
#include "core/dados/rotinasbd.h"
#include "core/dados/senha.h"

#include <QSqlError>
#include <QSqlQuery>

namespace bovanta {

namespace {

// Shared by the full-list condition and by a search with empty text, so both give the same line.
const QString TodasAsLinhas = QStringLiteral("WHERE 1 = 1");

} // namespace

QString CondicaoTodosFuncionarios()
{
    return TodasAsLinhas;
}

QStringList OrdenacoesFuncionarios()
{
    return {
        TextoIdioma(183) + QStringLiteral("=LOGIN;LOGIN DESC"),
        TextoIdioma(80) + QStringLiteral("=NOME;NOME DESC"),
    };
}

QString CondicaoBuscaFuncionarios(int ordenacao, bool contem, const QString &texto)
{
    if (texto.isEmpty())
        return TodasAsLinhas;
    // Any ordering item whose absolute value is not 1 searches by name: -1 (login descending)
    // searches LOGIN, while 2 and -2 search NOME.
    const QString coluna = qAbs(ordenacao) == 1 ? QStringLiteral("LOGIN") : QStringLiteral("NOME");
    return QStringLiteral("WHERE ") + coluna
        + (contem ? QStringLiteral(" CONTAINING :P00") : QStringLiteral(" STARTING WITH :P00"));
}

bool ColunaMaiuscula(const QString &coluna)
{
    static const QStringList colunas = {QStringLiteral("LOGIN"), QStringLiteral("NOME"),
                                        QStringLiteral("ENDERECO"), QStringLiteral("BAIRRO"),
                                        QStringLiteral("CIDADE"), QStringLiteral("UF")};
    return colunas.contains(coluna.toUpper());
}

bool ColunaMinuscula(const QString &coluna)
{
    return coluna.compare(QLatin1String("EMAIL"), Qt::CaseInsensitive) == 0;
}

QVariant ValorFuncionario(const QString &coluna, const QVariant &valor)
{
    // Nulls and non-text values pass through untouched; only strings get the case rule.
    if (valor.isNull() || valor.typeId() != QMetaType::QString)
        return valor;
    QString texto = valor.toString();
    if (ColunaMaiuscula(coluna))
        texto = texto.toUpper();
    else if (ColunaMinuscula(coluna))
        texto = texto.toLower();
    // Checked after the case change: a login of only blanks becomes a typed null string instead of
    // text.
    if (coluna.compare(QLatin1String("LOGIN"), Qt::CaseInsensitive) == 0 && texto.trimmed().isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return texto;
}

QString TextoSenhaAtualNaoConfere(const QString &pais)
{
    return pais == QLatin1String("br") ? QStringLiteral("Senha atual não confere.")
                                       : QStringLiteral("Contraseña actual incorrecto.");
}

QString TextoUltimoUsuarioComAcesso(const QString &pais)
{
    // The text is the same for every country.
    Q_UNUSED(pais);
    return TextoIdioma(1330);
}

int RecusaExcluirFuncionario(const QSqlDatabase &banco, const QVariant &idFuncionario, int linhasNaLista,
                             QString *erro)
{
    // A null id and an id of 0 both mean no current row.
    const int id = idFuncionario.isNull() ? 0 : idFuncionario.toInt();
    if (id == 0)
        return 62;
    if (linhasNaLista == 1)
        return 60;
    // motivo stays empty when a check ran; any text in it means the query failed, which refuses
    // with -2 before the check's answer is looked at.
    QString motivo;
    const bool tarefa = TarefaOpcaoEmUso(banco, 116, id, &motivo);
    if (!motivo.isEmpty()) {
        if (erro)
            *erro = motivo;
        return -2;
    }
    if (tarefa)
        return 199;
    const bool cobertura = RegistroEmUso(banco, QStringLiteral("COBERTURAS"), QStringLiteral("FG_ID_FUNCIONARIO"),
                                         id, &motivo);
    if (!motivo.isEmpty()) {
        if (erro)
            *erro = motivo;
        return -2;
    }
    if (cobertura)
        return 214;

    // The last row anybody can log in with stays.
    ComandoBD q(banco);
    q.setForwardOnly(true);
    // One pass gives how many rows can log in and whether this id is among them; the SUM is null,
    // read as 0, when no row qualifies.
    q.prepare(QStringLiteral(
        "SELECT COUNT(*), SUM(CASE WHEN ID_FUNCIONARIO = :P00 THEN 1 ELSE 0 END) FROM FUNCIONARIOS "
        "WHERE LOGIN IS NOT NULL AND LOGIN <> '' AND SENHA IS NOT NULL AND SENHA <> ''"));
    q.bindValue(QStringLiteral(":P00"), id);
    if (!q.exec() || !q.next()) {
        if (erro)
            *erro = TextoErroBD(q.lastError());
        return -2;
    }
    // Refuses only when exactly one row can log in and it is this one: counts 1 and 1 give -1,
    // counts 3 and 1 give 0, and 0 with a null sum also gives 0.
    if (q.value(0).toInt() == 1 && q.value(1).toInt() == 1)
        return -1;
    return 0;
}

ServicoFuncionarios::ServicoFuncionarios(QSqlDatabase banco) : m_banco(std::move(banco)) {}

namespace {

// The stored password of a row; null when it has none or the row is gone.
QVariant senhaGuardada(const QSqlDatabase &banco, int id, QString &erro)
{
    ComandoBD q(banco);
    // A failed query and a missing row both give a null value; the reason goes only to erro.
    if (!ExecutarComValores(q, QStringLiteral("SELECT SENHA FROM FUNCIONARIOS WHERE ID_FUNCIONARIO = :P00"), {id},
                            &erro))
        return {};
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

bool ServicoFuncionarios::temSenha(int idFuncionario) const
{
    QString erro;
    // The error is dropped, so a failed read answers as if no password were stored.
    return !senhaGuardada(m_banco, idFuncionario, erro).toString().isEmpty();
}

bool ServicoFuncionarios::senhaConfere(int idFuncionario, const QString &digitada) const
{
    QString erro;
    const QString guardada = senhaGuardada(m_banco, idFuncionario, erro).toString();
    return VerificarSenha(digitada, guardada);
}

bool ServicoFuncionarios::gravarSenha(int idFuncionario, const QString &senha)
{
    // Cleared first so erro() holds only the reason of this call.
    m_erro.clear();
    // Starts as a typed null string, so an empty password clears SENHA.
    QVariant valor(QMetaType::fromType<QString>());
    if (!senha.isEmpty()) {
        const QString hash = GerarHashSenha(senha);
        // An empty hash refuses before anything is written (text 1320).
        if (hash.isEmpty()) {
            m_erro = TextoIdioma(1320);
            return false;
        }
        valor = hash;
    }
    ComandoBD q(m_banco);
    if (!ExecutarComValores(q, QStringLiteral("UPDATE FUNCIONARIOS SET SENHA = :P01 WHERE ID_FUNCIONARIO = :P00"),
                            {idFuncionario, valor}, &m_erro))
        return false;
    // No row changed means no row has this id; the UPDATE ran but the call reports failure (text
    // 1328).
    if (q.numRowsAffected() != 1) {
        m_erro = TextoIdioma(1328);
        return false;
    }
    return true;
}

} // namespace bovanta
