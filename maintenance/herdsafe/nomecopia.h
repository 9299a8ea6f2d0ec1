#pragma once
// The name of a backup file: what may be typed, the name offered, the
// refusals before a backup runs.
#include <QDate>
#include <QString>
#include <QValidator>

namespace bovanta::herdsafe {

// Longest name the backup dialog takes.
inline constexpr int TamanhoMaximoNome = 55;

// Messages of the backup name: empty name, a backup of that name already in the folder.
inline constexpr unsigned MensagemNomeVazio = 126;
inline constexpr unsigned MensagemCopiaExiste = 125;

// "BKPBOVANTA_" + YYYY + "_" + MM + "_" + DD.
QString NomePadraoCopia(const QDate &dia);

// Letters A-Z and a-z, digits and "_": the characters a backup name may hold,
// so that the name is a plain file name on any system.
bool CaractereNomeAceito(QChar c);

// The backup file of a name in a folder: <folder>/<name>.fbk.
QString ArquivoCopia(const QString &pasta, const QString &nome);

// 126 for an empty name, 125 when <folder>/<name>.fbk exists, else 0.
unsigned RecusaNomeCopia(const QString &pasta, const QString &nome);

// Refuses any text holding a character that is not accepted, so a key or a
// paste with one is dropped whole; longer than TamanhoMaximoNome is refused too.
class ValidadorNomeCopia : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &texto, int &posicao) const override;
};

} // namespace bovanta::herdsafe
