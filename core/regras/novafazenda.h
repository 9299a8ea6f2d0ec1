#pragma once
// Rules of the new farm database: the farm name (letters, digits and "_"
// only, typed or pasted), the file it names inside the database folder, and
// the copy of the template that never overwrites a file.
#include <QString>
#include <QValidator>

namespace bovanta {

// Letters A-Z and a-z, digits and "_"; at least one character.
bool NomeFazendaValido(const QString &nome);

// The farm-name box: a text holding any other character is refused whole
// (so a pasted "../x" never reaches the box); an empty text is intermediate.
class ValidadorNomeFazenda : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &texto, int &posicao) const override;
};

// <pastaPrograma>bd/<nome>.FDB; empty when the name is not valid (so the
// path never leaves the database folder).
QString CaminhoNovaFazenda(const QString &pastaPrograma, const QString &nome);

// Whether the database folder already holds <nome>.FDB, in any case of
// letters (farm databases travel between machines that ignore case).
bool NovaFazendaExiste(const QString &pastaPrograma, const QString &nome);

enum class ResultadoNovaFazenda {
    Criada,
    NomeVazio,     // nothing happens
    NomeInvalido,  // a name that is not a farm name
    JaExiste,      // message 106
    SenhaRecusada, // a password the login could not take (erro says why); nothing made
    ErroCopia,     // "Erro ao copiar o arquivo !"
};

// Copies <pastaPrograma>BOVANTA.DAT to CaminhoNovaFazenda, refusing to
// overwrite, names its rows as a farm of the country `pais` names them
// (RotularFazendaNova), and stores the hash of senhaAdmin as the password of its user
// ADMIN (the template's has none usable), so the new database can be opened
// at the login. erro tells why a copy failed.
ResultadoNovaFazenda CriarNovaFazenda(const QString &pastaPrograma, const QString &nome,
                                      const QString &senhaAdmin, const QString &pais, QString *erro = nullptr);

// The first password of ADMIN is typed twice: message 955 when it is empty
// or the two differ, else 0.
unsigned RecusaSenhaNovaFazenda(const QString &senha, const QString &confirmacao);
inline constexpr unsigned MensagemSenhaNovaFazenda = 955;
// The question asked before the database is made (yes/no).
inline constexpr unsigned MensagemConfirmaNovaFazenda = 956;

// The plain text shown when the copy fails.
inline constexpr const char *TextoErroCopiaFazenda = "Erro ao copiar o arquivo !";

} // namespace bovanta
