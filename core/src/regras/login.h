#pragma once
// Rules of the login dialog: the own farms and logins offered, the default
// choices remembered from the last login, and the password check.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace bovanta {

struct FazendaPropria
{
    int id = 0;
    QString codigo;
};

class ServicoLogin
{
public:
    explicit ServicoLogin(QSqlDatabase banco);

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
    // program) is checked once against it and rewritten as a hash.
    // A farm code that is not an own farm counts as no farm.
    Resultado verificar(const QString &codigoFazenda, const QString &login, const QString &senha) const;

    // Largest password the dialog accepts.
    static constexpr int TamanhoMaximoSenha = 8;
    // Largest login kept by the main window.
    static constexpr int TamanhoMaximoLogin = 10;

private:
    QSqlDatabase m_banco;
};

} // namespace bovanta
