#pragma once
// Rules of the staff and users windows: the columns the windows may see (never
// the password), the case of typed values, the search condition, why a staff
// member cannot be deleted, and the password kept as a salted hash.
//
// The stored password never leaves this file: the list and the edit window
// work on qrFUN, which selects TEM_SENHA ('S' when the row has a password)
// instead of SENHA; checking a typed password against the stored hash and
// writing a new one go through ServicoFuncionarios.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace bovanta {

// The condition line of qrFUN that lists every row.
QString CondicaoTodosFuncionarios();

// Ordering items of the list: 1 login, 2 name.
QStringList OrdenacoesFuncionarios();

// The search line for the ordering item (its absolute value) and mode, with
// the typed text as :P00; the condition that lists every row when the text
// is empty.
QString CondicaoBuscaFuncionarios(int ordenacao, bool contem, const QString &texto);

// Columns typed in upper case (LOGIN, NOME, ENDERECO, BAIRRO, CIDADE, UF) and
// in lower case (EMAIL).
bool ColunaMaiuscula(const QString &coluna);
bool ColunaMinuscula(const QString &coluna);
// A typed value as it is stored: forced to the column's case; an empty LOGIN
// is null.
QVariant ValorFuncionario(const QString &coluna, const QVariant &valor);

// Password boxes accept at most this many characters.
inline constexpr int TamanhoMaximoSenhaFuncionario = 8;

// Texts of a wrong current password, by country.
QString TextoSenhaAtualNaoConfere(const QString &pais);
// Text of the refusal to delete the last user who can log in, by country.
QString TextoUltimoUsuarioComAcesso(const QString &pais);

// Why the current staff member cannot be deleted, checked in this order:
//   62  no current row (idFuncionario null or 0);
//   60  the list holds exactly one row (the whole table, or what a search left);
//   199 a task-tag row of the inseminator task (116) names it;
//   214 a covering names it as inseminator;
//   -1  it is the last row that can log in (a login and a password): deleting
//       it would lock everybody out (the window shows TextoUltimoUsuarioComAcesso);
//   0   it may be deleted (after the confirmation, message 3).
// A database error while checking refuses too (-2, with the reason in erro).
int RecusaExcluirFuncionario(const QSqlDatabase &banco, const QVariant &idFuncionario, int linhasNaLista,
                             QString *erro = nullptr);

class ServicoFuncionarios
{
public:
    explicit ServicoFuncionarios(QSqlDatabase banco);

    // Whether the staff member has a password stored.
    bool temSenha(int idFuncionario) const;
    // Whether the typed password matches the stored one (a hash, or the
    // plain text of an older row). No password stored: never.
    bool senhaConfere(int idFuncionario, const QString &digitada) const;
    // Stores the hash of the password (an empty password stores null). Joins
    // the transaction open on the connection. False with the reason in erro().
    bool gravarSenha(int idFuncionario, const QString &senha);

    QString erro() const { return m_erro; }

private:
    QSqlDatabase m_banco;
    QString m_erro;
};

} // namespace bovanta
