#pragma once
// Rules of the login dialog: the own farms and logins offered, the default
// choices remembered from the last login, and the password check.
#include "core/base/erros.h"
#include "core/dados/senha.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace bovanta {

struct FazendaPropria
{
    int id = 0;
    QString codigo;
};

// A statement of the login that the database refused (prepare, run or read):
// the text names the database file and the engine's reason.
class ErroLogin : public ErroBovanta
{
public:
    using ErroBovanta::ErroBovanta;
};

class ServicoLogin
{
public:
    // gerarHash: how a legacy plain password is turned into the hash stored
    // in its place (the program's own; tests make it fail).
    explicit ServicoLogin(QSqlDatabase banco,
                          std::function<QString(const QString &)> gerarHash = GerarHashSenha);

    // Each reading below throws ErroLogin when the database refuses it.

    // Own farms (MOSTRAR_DADOS = 'S') ordered by code.
    QList<FazendaPropria> fazendas() const;
    // Every non-empty login.
    QStringList logins() const;

    // The item to select: 'salvo' when it is one of 'opcoes', otherwise
    // 'padrao' when it is, otherwise empty (nothing selected).
    static QString escolhaPadrao(const QStringList &opcoes, const QString &salvo, const QString &padrao);

    enum class Resultado { Aceito, FazendaVazia, SenhaNaoConfere };

    // Checks the farm code and the password of 'login'. Passwords are kept as
    // salted hashes; a row that still holds a plain password (made by an older
    // program) is checked against it, trailing blanks ignored as the database
    // compared them, and rewritten as a hash of it when hashing succeeds (when
    // it fails the plain password stays: the row never loses its password).
    // A farm code that is not an own farm counts as no farm.
    Resultado verificar(const QString &codigoFazenda, const QString &login, const QString &senha) const;

    // Largest password the dialog accepts.
    static constexpr int TamanhoMaximoSenha = bovanta::TamanhoMaximoSenha;
    // Largest login kept by the main window.
    static constexpr int TamanhoMaximoLogin = 10;

private:
    QSqlDatabase m_banco;
    std::function<QString(const QString &)> m_gerarHash;
};

} // namespace bovanta
